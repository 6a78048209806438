#pragma once

#include <string>

namespace Base {
namespace ProcessUtil {

// Decides per process id whether a matching process may be ended; null ends all.
class IProcessFilter {
public:
    virtual ~IProcessFilter() = default;
    virtual bool accept(unsigned int pid) const = 0;
};

// Ends the processes of the calling user whose executable is named name
// (SIGTERM; the calling process is never among them). exitCode is what
// Windows would give the ended processes; signals carry none, so it is
// ignored. Returns false when no process was ended.
bool KillProcesses(const std::string& name, int exitCode, const IProcessFilter* filter);

} // namespace ProcessUtil
} // namespace Base
