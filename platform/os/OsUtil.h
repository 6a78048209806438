#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The few operating-system services the service host needs, in one place so
// that no other code reads /proc, X11 or the autostart folders directly.
namespace os {

// ---- processes -------------------------------------------------------------

struct ProcessInfo {
    std::uint32_t pid = 0;
    std::string exeName; // file name of the executable, without folder
};

// Every process visible in /proc with the file name of its executable (from
// the /proc/<pid>/exe link, else the first word of its command line).
std::vector<ProcessInfo> ListProcesses();
std::uint32_t CurrentProcessId();
// The executable's file name of one process, found as ListProcesses finds
// it; empty when no process has that id (or it is a zombie).
std::string ProcessExeName(std::uint32_t pid);

// True when the running user may write machine-wide settings (root).
bool IsUserAnAdmin();

// Size of the default X screen in pixels; false when no display answers.
// Usable before any GUI object exists.
bool GetDisplaySize(int& width, int& height);

// ---- socket owner tables ---------------------------------------------------

enum : int { kTransportTcp = 0, kTransportUdp = 1 };

// TCP states in the numbering of the owner tables of the other platform, so
// that callers see one set of values (2 = listening).
enum : int {
    kTcpStateClosed = 1,
    kTcpStateListen = 2,
    kTcpStateSynSent = 3,
    kTcpStateSynRcvd = 4,
    kTcpStateEstablished = 5,
    kTcpStateFinWait1 = 6,
    kTcpStateFinWait2 = 7,
    kTcpStateCloseWait = 8,
    kTcpStateClosing = 9,
    kTcpStateLastAck = 10,
    kTcpStateTimeWait = 11,
};

struct SocketOwnerRow {
    int transport = kTransportTcp;
    std::string localAddress;  // dotted decimal, or the IPv6 text form
    int localPort = 0;
    std::string remoteAddress; // empty for UDP rows
    int remotePort = 0;        // 0 for listeners and UDP rows
    int state = 0;             // 0 for UDP rows
    std::uint64_t inode = 0;
    std::uint32_t owningPid = 0; // 0 when no visible process holds the socket
};

// Socket inode -> owning process id, from the /proc/<pid>/fd links.
std::map<std::uint64_t, std::uint32_t> SocketInodeOwners();

// Parses the text of one /proc/net/{tcp,tcp6,udp,udp6} file. Malformed lines
// are skipped.
std::vector<SocketOwnerRow> ParseProcNetTable(const std::string& text, int transport, bool ipv6,
                                              const std::map<std::uint64_t, std::uint32_t>& owners);

// The current TCP (tcp + tcp6) and UDP (udp + udp6) tables; an unreadable
// file contributes no rows.
std::vector<SocketOwnerRow> ReadTcpOwnerTable();
std::vector<SocketOwnerRow> ReadUdpOwnerTable();

// ---- automatic start at log-on ---------------------------------------------

// Machine-wide entries live in the first folder of $XDG_CONFIG_DIRS (default
// /etc/xdg) + "/autostart"; per-user ones in $XDG_CONFIG_HOME (default
// ~/.config) + "/autostart".
std::string AutoStartFolder(bool machineWide);

// File name of the entry for a value name: unsafe characters become "-".
std::string AutoStartFileName(const std::string& valueName);

// Writes "<folder>/<AutoStartFileName(valueName)>" atomically; `command` is
// the program path exactly as the entry should start it (it may already be
// in double quotes). False when the folder or file cannot be written.
bool WriteAutoStartEntry(const std::string& folder, const std::string& valueName,
                         const std::string& command);
// Removes the entry; true when it is gone afterwards (also when it never was).
bool RemoveAutoStartEntry(const std::string& folder, const std::string& valueName);
// The command of an existing entry, unescaped; false when there is none.
bool ReadAutoStartEntry(const std::string& folder, const std::string& valueName, std::string& command);

} // namespace os
