/*
 * Sends SIGTERM to processes chosen by name, through the os helper or, with a filter, one process
 * id at a time.
 */
#include "platform/Base/KillProcesses.h"

#include "platform/os/ProcessKill.h"

#include <signal.h>
#include <unistd.h>

namespace Base {
namespace ProcessUtil {

bool KillProcesses(const std::string& name, int /*exitCode*/, const IProcessFilter* filter)
{
    if (!filter)
        return os::KillProcessesByName(name) > 0;
    int count = 0;
    for (std::uint32_t pid : os::SelectProcessesToKill(os::ListOwnedProcesses(), name,
                                                       static_cast<std::uint32_t>(::getuid()),
                                                       static_cast<std::uint32_t>(::getpid()))) {
        // The filter is asked before the signal goes out, and only delivered signals count;
        // nothing waits for the process to exit.
        if (filter->accept(pid) && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0)
            ++count;
    }
    return count > 0;
}

} // namespace ProcessUtil
} // namespace Base
