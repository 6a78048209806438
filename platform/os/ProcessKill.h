#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// One row of the process table with its owner, as the kill by name sees it.
struct OwnedProcess {
    std::uint32_t pid = 0;
    std::uint32_t uid = 0;
    std::string exeName;
};

// The processes of the table that KillProcessesByName would end: same file
// name (letter case significant), same owner, never the caller itself.
std::vector<std::uint32_t> SelectProcessesToKill(const std::vector<OwnedProcess>& table, const std::string& exeName,
                                                 std::uint32_t ownUid, std::uint32_t ownPid);

// The running processes with their owners (from /proc).
std::vector<OwnedProcess> ListOwnedProcesses();

// Sends SIGTERM to every process of the calling user whose executable file
// is named exeName, except the calling process. Returns how many were
// signalled. A name of another user's process is never touched, so a
// client cannot end what another session runs.
int KillProcessesByName(const std::string& exeName);

} // namespace os
