/*
 * Answers questions about the system from sources read afresh on each call: process names and
 * socket owners from /proc, the screen size from the X server, log-on entries from .desktop files.
 * Results are therefore snapshots that can be out of date by the time a caller uses them. For
 * sockets, the fd links of the visible processes first give a map from inode to process id, and
 * the parsed /proc/net rows are then joined to it by inode. For log-on entries, writing, reading
 * and removing derive the same file name from the value name, and unescapeExec undoes what
 * escapeExec did.
 */
#include "platform/os/OsUtil.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/XcbDisplay.h"

namespace os {

namespace {

// Reads to the end of the stream rather than asking for a size first, because /proc files report a
// size of 0. An empty file gives true with an empty `out`; when the file cannot be opened, `out`
// keeps its old value.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Picks the numbered entries out of a /proc listing: "1234" passes, while "self", "." and an empty
// name do not.
bool allDigits(const char* s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

std::vector<std::uint32_t> listPids()
{
    std::vector<std::uint32_t> pids;
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return pids;
    while (dirent* e = ::readdir(dir)) {
        if (allDigits(e->d_name))
            pids.push_back(static_cast<std::uint32_t>(std::strtoul(e->d_name, nullptr, 10)));
    }
    ::closedir(dir);
    return pids;
}

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The exe link may be unreadable for another user's process, and then the command line is asked. A
// kernel thread offers neither, so its name comes out empty and ListProcesses leaves it out.
std::string exeNameOf(std::uint32_t pid)
{
    const std::string base = "/proc/" + std::to_string(pid);
    char buf[PATH_MAX + 1];
    const ssize_t n = ::readlink((base + "/exe").c_str(), buf, PATH_MAX);
    if (n > 0) {
        // readlink writes no terminating NUL, so the string is built from the returned length.
        std::string target(buf, static_cast<std::size_t>(n));
        // A replaced executable reads "<path> (deleted)"; the name is still its own.
        const std::string deleted = " (deleted)";
        if (target.size() > deleted.size() &&
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        return baseName(target);
    }
    std::string cmdline;
    if (readFile(base + "/cmdline", cmdline) && !cmdline.empty())
        return baseName(std::string(cmdline.c_str()));
    return {};
}

// "0100007F:1F90" (IPv4) or 32 hex digits (IPv6) with a hex port.
bool parseAddress(const std::string& field, bool ipv6, std::string& address, int& port)
{
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string hex = field.substr(0, colon);
    char* end = nullptr;
    const unsigned long p = std::strtoul(field.c_str() + colon + 1, &end, 16);
    if (end == field.c_str() + colon + 1 || p > 65535)
        return false;
    // Unlike the address, the port is printed as a plain number and needs no byte swap: "1F90" is
    // 8080.
    port = static_cast<int>(p);
    if (!ipv6) {
        if (hex.size() != 8)
            return false;
        // The kernel prints the address word in host byte order.
        const std::uint32_t word = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), &end, 16));
        if (*end)
            return false;
        in_addr a {};
        // On a little-endian machine "0100007F" parses to the word 0x0100007F, whose bytes in
        // memory are 7F 00 00 01. That is already network order, so it is stored unswapped and
        // prints as 127.0.0.1.
        a.s_addr = word;
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &a, text, sizeof text))
            return false;
        address = text;
        return true;
    }
    if (hex.size() != 32)
        return false;
    in6_addr a {};
    // The address is printed as four words of 8 digits, each in host byte order, so each word is
    // converted alone and copied to its own 4 bytes. Parsing it as one long number would mix up
    // the bytes. On a little-endian machine a last word of "01000000" gives 00 00 00 01, the end
    // of ::1.
    for (int w = 0; w < 4; ++w) {
        const std::string part = hex.substr(static_cast<std::size_t>(w) * 8, 8);
        const std::uint32_t word = static_cast<std::uint32_t>(std::strtoul(part.c_str(), &end, 16));
        if (*end)
            return false;
        std::memcpy(reinterpret_cast<unsigned char*>(&a) + w * 4, &word, 4);
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET6, &a, text, sizeof text))
        return false;
    address = text;
    return true;
}

// The two numberings overlap with different meanings, so a raw kernel value must not be compared
// with the kTcpState constants: the kernel's 0x0A (listening) becomes 2, while its own 0x02 (SYN
// sent) becomes 3. A state not listed here gives 0.
int mapTcpState(int linuxState)
{
    switch (linuxState) {
    case 0x01: return kTcpStateEstablished;
    case 0x02: return kTcpStateSynSent;
    case 0x03: return kTcpStateSynRcvd;
    case 0x04: return kTcpStateFinWait1;
    case 0x05: return kTcpStateFinWait2;
    case 0x06: return kTcpStateTimeWait;
    case 0x07: return kTcpStateClosed;
    case 0x08: return kTcpStateCloseWait;
    case 0x09: return kTcpStateLastAck;
    case 0x0A: return kTcpStateListen;
    case 0x0B: return kTcpStateClosing;
    default: return 0;
    }
}

std::vector<SocketOwnerRow> readTables(int transport, const char* v4, const char* v6)
{
    // Walking every process is the costly part, so the owners are collected once for both files. A
    // socket opened after this walk can appear in the tables with process id 0.
    const auto owners = SocketInodeOwners();
    std::vector<SocketOwnerRow> rows;
    for (const auto& [path, ipv6] : {std::pair<const char*, bool>{v4, false}, {v6, true}}) {
        std::string text;
        if (!readFile(path, text))
            continue;
        auto part = ParseProcNetTable(text, transport, ipv6, owners);
        rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
}

// A variable that is set but empty counts as unset, as the XDG base directory rules ask.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// Creates the folder level by level, and a level that already exists is no failure. Empty parts
// are skipped, so "/a//b/" makes "/a/" and then "/a/b/". A relative path stays relative, because
// only a leading slash puts the root in front.
bool makeDirs(const std::string& folder)
{
    std::string path;
    std::stringstream ss(folder);
    std::string part;
    if (!folder.empty() && folder[0] == '/')
        path = "/";
    while (std::getline(ss, part, '/')) {
        if (part.empty())
            continue;
        path += part + "/";
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Desktop-entry value of an Exec line: reserved characters inside a quoted
// argument get a backslash, then every backslash is doubled for the string
// level, and "%" (field codes) is doubled.
std::string escapeExec(const std::string& command)
{
    std::string quoted;
    const bool isQuoted = command.size() >= 2 && command.front() == '"' && command.back() == '"';
    if (isQuoted) {
        quoted.push_back('"');
        // The outer quotes delimit the argument and stay bare; only what lies between them is
        // escaped.
        for (std::size_t i = 1; i + 1 < command.size(); ++i) {
            const char c = command[i];
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted.push_back('\\');
            quoted.push_back(c);
        }
        quoted.push_back('"');
    } else {
        quoted = command;
    }
    std::string out;
    // This pass must come second, since the backslashes added above need doubling too: "/opt/a$b"
    // in quotes first becomes "/opt/a\$b" and then "/opt/a\\$b". An unquoted command gets this
    // pass alone.
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}

// Undoes escapeExec in reverse order: first the string level together with the doubled "%", then
// the backslashes inside a quoted argument. The order matters, because the quoting level can be
// recognised only once the doubled backslashes are single again.
std::string unescapeExec(const std::string& value)
{
    std::string level1;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            level1.push_back(n == 'n' ? '\n' : n);
        } else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            level1.push_back('%');
            ++i;
        } else {
            level1.push_back(c);
        }
    }
    const bool isQuoted = level1.size() >= 2 && level1.front() == '"' && level1.back() == '"';
    if (!isQuoted)
        return level1;
    std::string out = "\"";
    for (std::size_t i = 1; i + 1 < level1.size(); ++i) {
        // The bound keeps a backslash that stands directly before the closing quote as an ordinary
        // character, so the loop does not step onto that quote.
        if (level1[i] == '\\' && i + 2 < level1.size())
            ++i;
        out.push_back(level1[i]);
    }
    out.push_back('"');
    return out;
}

// Keeps a value on its own line; a line break in a value name would otherwise start a new key in
// the entry, even an "Exec=" line ahead of the real one.
std::string singleLine(const std::string& text)
{
    std::string out;
    for (char c : text)
        out.push_back((c == '\n' || c == '\r') ? ' ' : c);
    return out;
}

} // namespace

std::vector<ProcessInfo> ListProcesses()
{
    std::vector<ProcessInfo> out;
    for (std::uint32_t pid : listPids()) {
        ProcessInfo info;
        info.pid = pid;
        info.exeName = exeNameOf(pid);
        if (!info.exeName.empty())
            out.push_back(std::move(info));
    }
    return out;
}

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

// Id 0 means "no process" here, as it does in SocketOwnerRow::owningPid, so /proc is not asked for
// it.
std::string ProcessExeName(std::uint32_t pid)
{
    return pid == 0 ? std::string() : exeNameOf(pid);
}

// The effective user id is what file permission checks go by, so a program started by another user
// but running as root counts as root.
bool IsUserAnAdmin() { return ::geteuid() == 0; }

bool GetDisplaySize(int& width, int& height)
{
    width = height = 0;
#ifdef ATELON_OS_HAVE_XCB
    int screenNumber = 0;
    xcb_connection_t* conn = detail::ConnectToDisplay(screenNumber);
    if (!conn)
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; it.rem && i < screenNumber; ++i)
        xcb_screen_next(&it);
    // `rem` counts the screens left, including the current one; 0 means the display has no screen
    // of that number, and the sizes stay 0.
    const bool ok = it.rem > 0;
    if (ok) {
        width = it.data->width_in_pixels;
        height = it.data->height_in_pixels;
    }
    xcb_disconnect(conn);
    return ok;
#else
    return false;
#endif
}

std::map<std::uint64_t, std::uint32_t> SocketInodeOwners()
{
    std::map<std::uint64_t, std::uint32_t> owners;
    for (std::uint32_t pid : listPids()) {
        const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
        DIR* dir = ::opendir(fdDir.c_str());
        // The fd folder of another user's process normally opens only for root. Such a process is
        // passed over, and its sockets end up without an owner.
        if (!dir)
            continue;
        while (dirent* e = ::readdir(dir)) {
            if (!allDigits(e->d_name))
                continue;
            char buf[64];
            const std::string link = fdDir + "/" + e->d_name;
            // One byte is held back for the terminator that sscanf needs. Links to files, pipes
            // and the like do not match the "socket:[...]" pattern and are ignored.
            const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
            if (n <= 0)
                continue;
            buf[n] = '\0';
            unsigned long long inode = 0;
            if (std::sscanf(buf, "socket:[%llu]", &inode) == 1)
                owners.emplace(inode, pid); // the first holder found answers
        }
        ::closedir(dir);
    }
    return owners;
}

std::vector<SocketOwnerRow> ParseProcNetTable(const std::string& text, int transport, bool ipv6,
                                              const std::map<std::uint64_t, std::uint32_t>& owners)
{
    std::vector<SocketOwnerRow> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // column header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, st, queues, timer, retr, uid, timeout, inodeText;
        // Columns are split at blanks. The two queue sizes are joined by a colon and so form one
        // word, as do the timer and its expiry, which makes the inode the tenth word.
        if (!(fields >> slot >> local >> remote >> st >> queues >> timer >> retr >> uid >> timeout >> inodeText))
            continue;
        SocketOwnerRow row;
        row.transport = transport;
        if (!parseAddress(local, ipv6, row.localAddress, row.localPort))
            continue;
        char* end = nullptr;
        row.inode = std::strtoull(inodeText.c_str(), &end, 10);
        if (*end)
            continue;
        // UDP rows skip this block and so keep the defaults: no remote address, remote port 0 and
        // state 0.
        if (transport == kTransportTcp) {
            const int linuxState = static_cast<int>(std::strtol(st.c_str(), &end, 16));
            row.state = mapTcpState(linuxState);
            int remotePort = 0;
            if (!parseAddress(remote, ipv6, row.remoteAddress, remotePort))
                continue;
            row.remotePort = row.state == kTcpStateListen ? 0 : remotePort;
        }
        const auto it = owners.find(row.inode);
        // Inode 0 names no socket file, as with connections in TIME_WAIT, so it must not be looked
        // up as if it had a holder.
        row.owningPid = (row.inode != 0 && it != owners.end()) ? it->second : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SocketOwnerRow> ReadTcpOwnerTable()
{
    return readTables(kTransportTcp, "/proc/net/tcp", "/proc/net/tcp6");
}

std::vector<SocketOwnerRow> ReadUdpOwnerTable()
{
    return readTables(kTransportUdp, "/proc/net/udp", "/proc/net/udp6");
}

std::string AutoStartFolder(bool machineWide)
{
    if (machineWide) {
        std::string dirs = envOr("XDG_CONFIG_DIRS", "/etc/xdg");
        // The list is in order of preference, so "/a:/b" gives "/a/autostart".
        const std::size_t colon = dirs.find(':');
        if (colon != std::string::npos)
            dirs.resize(colon);
        return dirs + "/autostart";
    }
    const std::string home = envOr("HOME", "/root");
    return envOr("XDG_CONFIG_HOME", home + "/.config") + "/autostart";
}

// Works byte by byte, so "My App" becomes "My-App.desktop" and a two-byte UTF-8 letter becomes two
// dashes. Slashes are replaced too, which keeps the entry inside its folder.
std::string AutoStartFileName(const std::string& valueName)
{
    std::string name;
    for (char c : valueName) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        name.push_back(ok ? c : '-');
    }
    // A leading dot would make a hidden file, and an empty name would leave a bare ".desktop". The
    // dash turns ".x" into "-.x.desktop".
    if (name.empty() || name[0] == '.')
        name.insert(name.begin(), '-');
    return name + ".desktop";
}

bool WriteAutoStartEntry(const std::string& folder, const std::string& valueName,
                         const std::string& command)
{
    if (folder.empty() || valueName.empty() || !makeDirs(folder))
        return false;
    const std::string path = folder + "/" + AutoStartFileName(valueName);
    // The temporary file lies in the target folder so that the rename stays within one file
    // system, where it replaces an old entry in a single step.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << singleLine(valueName) << "\n"
            << "X-Atelon-ValueName=" << singleLine(valueName) << "\n"
            << "Exec=" << escapeExec(command) << "\n"
            << "X-GNOME-Autostart-enabled=true\n";
        // Buffered text may reach the disk only now, so a full disk shows up after the flush. The
        // inner block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool RemoveAutoStartEntry(const std::string& folder, const std::string& valueName)
{
    const std::string path = folder + "/" + AutoStartFileName(valueName);
    if (std::remove(path.c_str()) == 0)
        return true;
    // A missing file or folder is success, since the entry is gone either way. errno must be read
    // before any other call can change it.
    return errno == ENOENT;
}

// The first "Exec=" line gives the answer, and `command` is untouched when the result is false.
bool ReadAutoStartEntry(const std::string& folder, const std::string& valueName, std::string& command)
{
    std::string text;
    if (!readFile(folder + "/" + AutoStartFileName(valueName), text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Exec=", 0) == 0) {
            command = unescapeExec(line.substr(5));
            return true;
        }
    }
    return false;
}

} // namespace os
