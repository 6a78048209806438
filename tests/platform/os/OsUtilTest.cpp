/*
 * Tests the system helpers for socket tables, the process list and autostart entries. Socket
 * parsing is checked first on fixed table texts with a made-up inode-to-process map, then on
 * sockets this process opens itself. The autostart tests write, read back and remove entries in a
 * temporary folder, and check the folder choice through environment variables.
 */
#include "platform/os/OsUtil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Addresses are hex with the bytes of the 32-bit word reversed: 0100007F reads as 7F 00 00 01, so
// 127.0.0.1. Ports are plain hex, 1F90 being 8080. The inode column (111, 222, 0) links a row to
// its owner.
const char* kTcp4 =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 111 1 0\n"
    "   1: 0200000A:15B3 0300000A:01BB 01 00000000:00000000 00:00000000 00000000  1000        0 222 1 0\n"
    "   2: 0100007F:1F91 0100007F:C350 06 00000000:00000000 03:00000000 00000000     0        0 0 3 0\n"
    "   3: garbage\n";
// The IPv6 address is four such words, each reversed on its own: the last one, 01000000, becomes
// 00000001 and the whole is ::1.
const char* kTcp6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000001000000:1F92 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 333 1 0\n";
const char* kUdp4 =
    "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "  5: 00000000:0035 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 444 2 0 0\n";

TEST(OsSocketTable, ParsesRowsOfEveryFamily)
{
    // Inode to process id, standing in for the lookup of open sockets, so the expected owners are
    // fixed.
    const std::map<std::uint64_t, std::uint32_t> owners = {{111, 42}, {222, 43}, {333, 44}, {444, 45}};
    const auto tcp = os::ParseProcNetTable(kTcp4, os::kTransportTcp, false, owners);
    ASSERT_EQ(tcp.size(), 3u) << "the malformed line is skipped";

    EXPECT_EQ(tcp[0].localAddress, "127.0.0.1");
    EXPECT_EQ(tcp[0].localPort, 8080);
    EXPECT_EQ(tcp[0].state, os::kTcpStateListen);
    EXPECT_EQ(tcp[0].remotePort, 0);
    EXPECT_EQ(tcp[0].owningPid, 42u);

    EXPECT_EQ(tcp[1].localAddress, "10.0.0.2");
    EXPECT_EQ(tcp[1].localPort, 5555);
    EXPECT_EQ(tcp[1].remoteAddress, "10.0.0.3");
    EXPECT_EQ(tcp[1].remotePort, 443);
    EXPECT_EQ(tcp[1].state, os::kTcpStateEstablished);

    EXPECT_EQ(tcp[2].state, os::kTcpStateTimeWait);
    EXPECT_EQ(tcp[2].owningPid, 0u) << "a socket without inode has no owner";

    const auto tcp6 = os::ParseProcNetTable(kTcp6, os::kTransportTcp, true, owners);
    ASSERT_EQ(tcp6.size(), 1u);
    EXPECT_EQ(tcp6[0].localAddress, "::1");
    EXPECT_EQ(tcp6[0].localPort, 8082);
    EXPECT_EQ(tcp6[0].owningPid, 44u);

    const auto udp = os::ParseProcNetTable(kUdp4, os::kTransportUdp, false, owners);
    ASSERT_EQ(udp.size(), 1u);
    EXPECT_EQ(udp[0].localPort, 53);
    // The table has 07 in the state column, but UDP rows carry no TCP state, and the remote
    // address stays empty too.
    EXPECT_EQ(udp[0].state, 0);
    EXPECT_EQ(udp[0].remoteAddress, "");
    EXPECT_EQ(udp[0].owningPid, 45u);
}

// Opens a loopback socket and hands its descriptor to the caller, who closes it; -1 means failure.
// The port is left at 0, so the kernel picks a free one, and getsockname reads it back.
int boundSocket(int type, int& port)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return -1;
    // A TCP socket has to listen to show up in the listen state; a bound UDP socket needs no such
    // step.
    if (type == SOCK_STREAM)
        ::listen(fd, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

TEST(OsSocketTable, LiveTablesNameThisProcessAsOwner)
{
    int tcpPort = 0, udpPort = 0;
    const int tcpFd = boundSocket(SOCK_STREAM, tcpPort);
    const int udpFd = boundSocket(SOCK_DGRAM, udpPort);
    ASSERT_GE(tcpFd, 0);
    ASSERT_GE(udpFd, 0);

    const auto tcp = os::ReadTcpOwnerTable();
    const auto t = std::find_if(tcp.begin(), tcp.end(), [&](const os::SocketOwnerRow& r) { return r.localPort == tcpPort; });
    ASSERT_NE(t, tcp.end());
    EXPECT_EQ(t->state, os::kTcpStateListen);
    EXPECT_EQ(t->owningPid, os::CurrentProcessId());

    const auto udp = os::ReadUdpOwnerTable();
    const auto u = std::find_if(udp.begin(), udp.end(), [&](const os::SocketOwnerRow& r) { return r.localPort == udpPort; });
    ASSERT_NE(u, udp.end());
    EXPECT_EQ(u->owningPid, os::CurrentProcessId());

    ::close(tcpFd);
    ::close(udpFd);
    // Read after the close, so a result kept from the first call would still show the listener.
    const auto after = os::ReadTcpOwnerTable();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const os::SocketOwnerRow& r) {
        return r.localPort == tcpPort && r.state == os::kTcpStateListen;
    })) << "the tables are read afresh";
}

TEST(OsProcesses, ListHoldsThisProgramByFileName)
{
    const auto list = os::ListProcesses();
    const auto me = std::find_if(list.begin(), list.end(),
                                 [](const os::ProcessInfo& p) { return p.pid == os::CurrentProcessId(); });
    ASSERT_NE(me, list.end());
    // The name is 27 characters long, beyond the 15 the kernel keeps as a process's short name, so
    // a list built from that one would fail here.
    EXPECT_EQ(me->exeName, "test_platform_os_OsUtilTest");
}

TEST(OsAutoStart, EntryRoundTripsAwkwardPathsAndIsRemoved)
{
    QTemporaryDir dir;
    // The folder does not exist yet, so the first write has to create it.
    const std::string folder = dir.path().toStdString() + "/autostart";
    const std::string name = "Varnok Atelon.S";
    // The blank becomes a dash and the dot stays; the Name line inside the file keeps the original
    // spelling.
    EXPECT_EQ(os::AutoStartFileName(name), "Varnok-Atelon.S.desktop");

    // The second command holds the characters that need escaping in an Exec line: dollar,
    // backtick, backslash, quote and percent. The inner quote belongs to the path and does not end
    // it.
    for (const std::string& command : {std::string("\"/opt/Program Files/Server/Brovin\""),
                                      std::string("\"/srv/a$b`c\\d\"e%f/Brovin\"")}) {
        ASSERT_TRUE(os::WriteAutoStartEntry(folder, name, command));
        std::string back;
        ASSERT_TRUE(os::ReadAutoStartEntry(folder, name, back));
        EXPECT_EQ(back, command);
    }
    // Both commands went to the same file name, so what is left is the second one.
    std::ifstream in(folder + "/Varnok-Atelon.S.desktop");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.str().find("\nName=Varnok Atelon.S\n"), std::string::npos);
    // Two layers of escaping: quoting puts a backslash before the character, then the string value
    // doubles each backslash. A dollar thus gets two backslashes in the file, and a single
    // backslash becomes four. Percent is doubled to keep it from being read as a field code.
    EXPECT_NE(text.str().find("\nExec=\"/srv/a\\\\$b\\\\`c\\\\\\\\d\\\\\"e%%f/Brovin\"\n"), std::string::npos)
        << text.str();

    EXPECT_TRUE(os::RemoveAutoStartEntry(folder, name));
    std::string gone;
    EXPECT_FALSE(os::ReadAutoStartEntry(folder, name, gone));
    EXPECT_TRUE(os::RemoveAutoStartEntry(folder, name)) << "removing a missing entry is not a failure";
    // No folder can be created under /proc, so the write must report failure.
    EXPECT_FALSE(os::WriteAutoStartEntry("/proc/no-such-folder", name, "\"/x\""));
}

TEST(OsAutoStart, FoldersFollowTheXdgSettings)
{
    ::setenv("XDG_CONFIG_DIRS", "/tmp/sysconf:/other", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/userconf", 1);
    // Of the colon-separated list just the first folder is used; true picks the system-wide
    // setting, false the user's own.
    EXPECT_EQ(os::AutoStartFolder(true), "/tmp/sysconf/autostart");
    EXPECT_EQ(os::AutoStartFolder(false), "/tmp/userconf/autostart");
    ::unsetenv("XDG_CONFIG_DIRS");
    // With the variable unset, the default of the XDG base directory rules applies.
    EXPECT_EQ(os::AutoStartFolder(true), "/etc/xdg/autostart");
}

} // namespace
