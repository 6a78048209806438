// The service killed without warning in the middle of user changes: the
// store stays sound, every acknowledged change is there, the old session is
// gone, a new log-in works.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

using namespace acceptance;
using namespace clientframework;

namespace {

// caddon_host in a process of its own on `folder` and two ports.
class CHostProcess final {
public:
    bool start(const std::string& folder, std::uint16_t http, std::uint16_t ws)
    {
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0) {
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            const std::string h = std::to_string(http);
            const std::string w = std::to_string(ws);
            execl(CADDON_HOST, CADDON_HOST, folder.c_str(), h.c_str(), w.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        FILE* reader = fdopen(out[0], "r");
        // Log lines may come first; the host's verdict starts its own line.
        char line[1024] = {};
        bool ready = false;
        while (reader && fgets(line, sizeof line, reader)) {
            const std::string text(line);
            if (text.rfind("ready", 0) == 0 || text.rfind("failed", 0) == 0) {
                ready = text.rfind("ready", 0) == 0;
                break;
            }
        }
        // The host logs on: keep reading, or its writes would fail.
        if (reader) {
            m_drain = std::thread([reader] {
                char rest[1024];
                while (fgets(rest, sizeof rest, reader)) {
                }
                fclose(reader);
            });
        }
        return ready;
    }
    void kill9()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
        if (m_drain.joinable()) {
            m_drain.join();
        }
    }
    ~CHostProcess() { kill9(); }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    std::thread m_drain;
};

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
        std::this_thread::sleep_for(std::chrono::milliseconds(400 + 150 * round));
        host.kill9();
        stop.store(true);
        writer.join();
        EXPECT_FALSE(acknowledged.empty());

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

} // namespace
