// The service killed without warning in the middle of user changes: the
// store stays sound, every acknowledged change is there, the old session is
// gone, a new log-in works. At its open-file limit, silent connections on
// either port never keep a log-in out.

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"

using namespace acceptance;
using namespace clientframework;

namespace {

TEST(KillTest, AcknowledgedChangesSurviveAKill)
{
    startClientRuntime();
    const std::string folder = makeTempFolder("caddon-kill");
    // guid -> the names it may have: the acknowledged one, and the name of a
    // change whose reply the kill cut off (its outcome is unknown).
    std::map<std::string, std::set<std::string>> acknowledged;
    std::string lastSid;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::uint16_t http = freePort();
        const std::uint16_t ws = freePort();
        CHostProcess host;
        ASSERT_TRUE(host.start(folder, http, ws));
        pointClientAt(http);
        if (round == 0) {
            ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, true, nullptr, false)) << lastPair().first << "-" << lastPair().second;
        } else {
            // The session of the killed run is gone.
            const RawReply old = rawRequest(http, "POST", "/atelon/v1/framework/users/keepalive?SID=" + percentEncode(lastSid));
            EXPECT_EQ(old.code(), "1-401");
            clientDrop();
            ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, false, nullptr, false));
            // Every change acknowledged before the kill is there.
            protocol::UserInfoListData list;
            protocol::UserInfo query;
            ASSERT_TRUE(CGetAllUserBasicInfoComm::Request(list, query));
            std::map<std::string, std::string> listed; // guid -> name
            for (const auto& user : list.userInfoList) {
                listed[user.guid] = user.sname;
            }
            for (auto& entry : acknowledged) {
                const auto found = listed.find(entry.first);
                ASSERT_NE(found, listed.end()) << entry.first;
                EXPECT_EQ(entry.second.count(found->second), 1u) << found->second;
                entry.second = {found->second};
            }
        }
        lastSid = CSessionManager::getInstance()->makeSID();

        // Additions and changes on a thread; the kill lands among them.
        const std::size_t knownBefore = acknowledged.size();
        std::atomic<bool> stop{false};
        std::mutex mutex; // guards acknowledged
        std::thread writer([&] {
            for (int i = 0; !stop.load(); ++i) {
                protocol::UserInfo user;
                user.type = 3;
                user.sname = "u" + std::to_string(round) + "-" + std::to_string(i);
                const std::string name = user.sname;
                user.spasswd = protocol::contract::PasswordDigest("pw");
                protocol::UserinfoResult result;
                if (!CAddUserComm::Request(result, user)) {
                    break;
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    acknowledged[result.guid] = {name, name + "x"}; // the change may land or not
                }
                protocol::UserInfo change;
                change.sname = name + "x";
                if (!CModifyUserInfoComm::Request(change, result.guid)) {
                    break;
                }
                std::lock_guard<std::mutex> lock(mutex);
                acknowledged[result.guid] = {name + "x"};
            }
        });
        // The kill lands after this round's first acknowledged addition, so
        // that a slow machine (an instrumented build beside other work) still
        // has changes to check; then a little later each round.
        const auto firstBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (acknowledged.size() > knownBefore) {
                    break;
                }
            }
            if (std::chrono::steady_clock::now() > firstBy) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 150 * round));
        host.kill9();
        stop.store(true);
        writer.join();
        EXPECT_GT(acknowledged.size(), knownBefore);

        Ostrel::CSQLite3Conn db;
        ASSERT_TRUE(db.OpenPlain(folder + "/ServiceData.db", false));
        Ostrel::CSQLite3Recordset rs;
        ASSERT_TRUE(db.Execute("PRAGMA integrity_check", rs));
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(rs.GetString(0), "ok");
    }
    clientDrop();
    stopClientRuntime();
}

// The open files of a process (-1 when they cannot be listed).
int OpenFiles(pid_t pid)
{
    DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir)
        return -1;
    int n = 0;
    while (const dirent* entry = ::readdir(dir))
        n += entry->d_name[0] != '.';
    ::closedir(dir);
    return n;
}

// `count` connections to 127.0.0.1:port that send nothing.
std::vector<int> SilentConnections(std::uint16_t port, int count)
{
    std::vector<int> fds;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        fds.push_back(fd);
    }
    return fds;
}

// The service at a 512-file limit (room for 384 connections of both
// listeners) with more silent connections than that on one of its ports:
// every pre-log-in request and a log-in still get through, since the
// connections that only wait (for their upgrade first, then for a request)
// make room, the oldest first.
TEST(FileBudgetTest, SilentConnectionsOnEitherPortNeverKeepALogInOut)
{
    constexpr rlim_t kLimit = 512;
    constexpr int kSilent = 480;
    constexpr int kRequests = 60;
    startClientRuntime();
    const std::string folder = makeTempFolder("caddon-file-budget");
    const std::uint16_t http = freePort();
    const std::uint16_t ws = freePort();
    CHostProcess host;
    ASSERT_TRUE(host.start(folder, http, ws, {}, kLimit));
    pointClientAt(http);
    ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, true, nullptr, false));
    clientDrop();
    const int base = OpenFiles(host.pid());
    ASSERT_GT(base, 0);
    for (const std::uint16_t flooded : {ws, http}) {
        SCOPED_TRACE(flooded == ws ? "silent WebSocket connections" : "silent HTTP connections");
        std::vector<int> silent = SilentConnections(flooded, kSilent);
        ASSERT_EQ(silent.size(), static_cast<std::size_t>(kSilent));
        // Until the service holds its whole budget of connections.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (OpenFiles(host.pid()) < base + 300 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(OpenFiles(host.pid()), base + 300);
        int answered = 0;
        for (int i = 0; i < kRequests; ++i)
            answered += rawRequest(http, "POST", "/atelon/v1/framework/users/preinfo").code() == "0-0";
        EXPECT_EQ(answered, kRequests);
        EXPECT_TRUE(clientLogin(kAdminName, kAdminPassword, false, nullptr, false));
        clientDrop();
        for (const int fd : silent)
            ::close(fd);
    }
    host.kill9();
    stopClientRuntime();
}

} // namespace
