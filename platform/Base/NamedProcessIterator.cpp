#include "platform/Base/NamedProcessIterator.h"

#include <mutex>
#include <utility>

namespace Base {
namespace ProcessUtil {

namespace {

// Guards the provider: the service launcher makes iterators on the GUI
// thread and on the log-in window's worker task.
std::mutex& providerMutex()
{
    static std::mutex m;
    return m;
}

CNamedProcessIterator::ProcessTableProvider& provider()
{
    static CNamedProcessIterator::ProcessTableProvider p;
    return p;
}

} // namespace

CNamedProcessIterator::CNamedProcessIterator(const std::string& exeName) : m_exeName(exeName)
{
    ProcessTableProvider table;
    {
        std::lock_guard<std::mutex> lock(providerMutex());
        table = provider();
    }
    m_table = table ? table() : os::ListProcesses();
}

const os::ProcessInfo* CNamedProcessIterator::NextProcessEntry()
{
    while (m_next < m_table.size()) {
        const os::ProcessInfo& entry = m_table[m_next++];
        if (m_exeName.empty() || entry.exeName == m_exeName)
            return &entry;
    }
    return nullptr;
}

void CNamedProcessIterator::SetProcessTableProviderForTesting(ProcessTableProvider table)
{
    std::lock_guard<std::mutex> lock(providerMutex());
    provider() = std::move(table);
}

} // namespace ProcessUtil
} // namespace Base
