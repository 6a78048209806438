/*
 * Ends processes by executable name in three steps: the process list is joined with the owner of
 * each /proc folder, the matching rows are selected, and each selected process gets a SIGTERM. The
 * selection makes no system calls and works on whatever table it is given, so the rule for who may
 * be signalled stands in one place.
 */
#include "platform/os/ProcessKill.h"

#include "platform/os/OsUtil.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

std::vector<std::uint32_t> SelectProcessesToKill(const std::vector<OwnedProcess>& table, const std::string& exeName,
                                                 std::uint32_t ownUid, std::uint32_t ownPid)
{
    std::vector<std::uint32_t> out;
    if (exeName.empty())
        return out;
    for (const OwnedProcess& p : table) {
        // Id 0 must never get through, because kill() with 0 signals the caller's whole process
        // group.
        if (p.pid == ownPid || p.pid == 0 || p.uid != ownUid || p.exeName != exeName)
            continue;
        out.push_back(p.pid);
    }
    return out;
}

std::vector<OwnedProcess> ListOwnedProcesses()
{
    std::vector<OwnedProcess> out;
    for (const ProcessInfo& info : ListProcesses()) {
        struct stat st {};
        // The owner of /proc/<pid> is the real owner of the process; a
        // process that ended meanwhile is left out.
        if (::stat(("/proc/" + std::to_string(info.pid)).c_str(), &st) != 0)
            continue;
        OwnedProcess p;
        p.pid = info.pid;
        p.uid = static_cast<std::uint32_t>(st.st_uid);
        p.exeName = info.exeName;
        out.push_back(std::move(p));
    }
    return out;
}

int KillProcessesByName(const std::string& exeName)
{
    int count = 0;
    const auto pids = SelectProcessesToKill(ListOwnedProcesses(), exeName, static_cast<std::uint32_t>(::getuid()),
                                            CurrentProcessId());
    for (std::uint32_t pid : pids) {
        // Counts the signals that were accepted; a process may still be shutting down, or may
        // handle SIGTERM and keep running.
        if (::kill(static_cast<pid_t>(pid), SIGTERM) == 0)
            ++count;
    }
    return count;
}

} // namespace os
