#pragma once

// Walking the processes of the machine, optionally only those of one
// executable name.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/OsUtil.h"

namespace Base {
namespace ProcessUtil {

class CNamedProcessIterator final {
public:
    // The table the iterator walks; os::ListProcesses unless a test replaced it.
    using ProcessTableProvider = std::function<std::vector<os::ProcessInfo>()>;

    // `exeName` empty: every process; otherwise only processes whose
    // executable file name equals it exactly. The table is read once, here.
    explicit CNamedProcessIterator(const std::string& exeName = std::string());
    CNamedProcessIterator(const CNamedProcessIterator&) = delete;
    CNamedProcessIterator& operator=(const CNamedProcessIterator&) = delete;

    // The next matching process, or null at the end. The entry stays valid
    // while the iterator lives.
    const os::ProcessInfo* NextProcessEntry();

    // Replaces the table of every iterator made afterwards; an empty
    // function restores os::ListProcesses. Not for use while iterators are
    // being made on other threads.
    static void SetProcessTableProviderForTesting(ProcessTableProvider provider);

private:
    std::string m_exeName;
    std::vector<os::ProcessInfo> m_table;
    std::size_t m_next = 0;
};

} // namespace ProcessUtil
} // namespace Base
