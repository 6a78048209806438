// The push channel: pushes reach the client's notification centre (text and
// sealed binary frames), a push to one session reaches only that one, a push
// to all reaches every logged-in session and nobody else, and the upgrade
// refusals.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;
using clientframework::CLongConnectionManager;
using clientframework::CNotifyCenterManager;
using clientframework::CSessionManager;

namespace {

constexpr int kWaitMs = 10000;
// How long a push that must not arrive is given to arrive anyway.
constexpr int kQuietMs = 500;

struct CentreObserver final : clientframework::INotifyCenterManagerObserver {
    void onNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        types.push_back(param.type);
        bodies.push_back(param.data);
        cv.notify_all();
    }
    bool waitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return types.size() >= n; });
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return types.size();
    }
    std::mutex mutex; // guards types and bodies
    std::condition_variable cv;
    std::vector<std::string> types;
    std::vector<std::shared_ptr<protocol::IWebsocketData>> bodies;
};

class PushTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        CNotifyCenterManager::Instance()->RegisterObserver(&first);
        CNotifyCenterManager::Instance()->RegisterObserver(&second);
        registerAdmin();
        ASSERT_TRUE(waitForSessions(1));
        clientSession = caddon::control::sessionIds().front();
    }
    void TearDown() override
    {
        AcceptanceTest::TearDown();
        testpeer::flushNotifyLoop();
        CNotifyCenterManager::Instance()->SyncUnregisterObserver(&first);
        CNotifyCenterManager::Instance()->SyncUnregisterObserver(&second);
    }
    // Until the client's push channel is up and `n` sessions exist.
    static bool waitForSessions(std::size_t n)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!CLongConnectionManager::getInstance()->clientForTesting().isConnected()
            || caddon::control::sessionIds().size() < n) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The envelope type of a raw frame, opening a binary one with `aes`.
    static std::string frameType(const std::string& frame, bool binary, const Base::Encrypt::CAES& aes)
    {
        std::string text = frame;
        if (binary) {
            if (frame.empty() || frame[0] != '0' || aes.Decrypt(frame.substr(1), text) != 0) {
                return "unopened";
            }
        }
        return testpeer::jsonField(text, "", "type");
    }

    CentreObserver first;
    CentreObserver second;
    std::string clientSession;
};

TEST_F(PushTest, TextAndBinaryPushesReachEveryObserver)
{
    struct Row {
        const char* type;
        const char* data;
        bool binary;
    };
    const Row rows[] = {
        {"LogUpdateUserInfo", "{\"updateUser\":true}", false},
        {"NetworkPerformance", "{\"NetPerformance\":2}", true},
    };
    std::size_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ASSERT_TRUE(caddon::control::injectPush(row.type, row.data, row.binary));
        ++n;
        ASSERT_TRUE(first.waitFor(n));
        ASSERT_TRUE(second.waitFor(n));
        std::lock_guard<std::mutex> lock(first.mutex);
        EXPECT_EQ(first.types.back(), row.type);
        EXPECT_EQ(first.bodies.back(), second.bodies.back()); // one body shared by both
    }
    std::lock_guard<std::mutex> lock(first.mutex);
    const auto* user = dynamic_cast<const protocol::LogUpdateUserInfoNotifyData*>(first.bodies[0].get());
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->updateUser);
    const auto* net = dynamic_cast<const protocol::NetworkPerformanceNotifyData*>(first.bodies[1].get());
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->NetPerformance, 2);
}

TEST_F(PushTest, AudiencesAreKept)
{
    CRawSession other("push-other");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    CRawWebSocket otherWs;
    ASSERT_EQ(otherWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))), 101);

    ASSERT_TRUE(waitForSessions(2));

    std::string frame;
    bool binary = false;
    // To the other session only, as text and as binary.
    for (const bool asBinary : {false, true}) {
        SCOPED_TRACE(asBinary);
        ASSERT_TRUE(caddon::control::injectPush("LogUpdateUserInfo", "{\"updateUser\":true}", asBinary,
            other.sessionID()));
        ASSERT_TRUE(otherWs.read(frame, binary, kWaitMs));
        EXPECT_EQ(binary, asBinary);
        EXPECT_EQ(frameType(frame, binary, other.aes()), "LogUpdateUserInfo");
    }
    // To the client's session only.
    ASSERT_TRUE(caddon::control::injectPush("NetworkPerformance", "{\"NetPerformance\":1}", false, clientSession));
    ASSERT_TRUE(first.waitFor(1));
    EXPECT_EQ(first.types[0], "NetworkPerformance");
    // To all: both logged-in sessions, and nothing to the logged-out one.
    ASSERT_TRUE(caddon::control::injectPush("LogUpdateUserInfo", "{\"updateUser\":false}", false));
    ASSERT_TRUE(first.waitFor(2));
    EXPECT_EQ(first.types[1], "LogUpdateUserInfo");
    ASSERT_TRUE(otherWs.read(frame, binary, kWaitMs));
    EXPECT_EQ(frameType(frame, binary, other.aes()), "LogUpdateUserInfo");
    // The other session got none of the client's pushes: the next frame it
    // reads was the push to all (checked above); nothing follows.
    EXPECT_FALSE(otherWs.read(frame, binary, kQuietMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    testpeer::flushNotifyLoop();
    EXPECT_EQ(first.count(), 2u);
}

// A session that logged out keeps its connection for the grace time, but it
// is not logged in any more: a push to all passes it by.
TEST_F(PushTest, PushToAllSkipsALoggedOutSession)
{
    CRawSession gone("push-gone");
    ASSERT_EQ(gone.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    CRawWebSocket goneWs;
    ASSERT_EQ(goneWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(gone.sid(gone.serverNow()))), 101);
    ASSERT_EQ(rawRequest(service.httpPort(), "POST",
                  "/atelon/v1/framework/users/logout?SID=" + percentEncode(gone.sid(gone.serverNow())))
                  .code(),
        "0-0");
    ASSERT_TRUE(caddon::control::injectPush("LogUpdateUserInfo", "{\"updateUser\":false}", false));
    ASSERT_TRUE(first.waitFor(1));
    std::string frame;
    bool binary = false;
    EXPECT_FALSE(goneWs.read(frame, binary, kQuietMs)) << frame;
}

// A second connection of one session replaces the first.
TEST_F(PushTest, SecondConnectionOfASessionReplacesTheFirst)
{
    CRawSession other("push-twice");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    CRawWebSocket one;
    CRawWebSocket two;
    ASSERT_EQ(one.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))), 101);
    ASSERT_EQ(two.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))), 101);
    EXPECT_TRUE(one.waitClosed(kWaitMs));
    ASSERT_TRUE(caddon::control::injectPush("LogUpdateUserInfo", "{\"updateUser\":true}", false, other.sessionID()));
    std::string frame;
    bool binary = false;
    ASSERT_TRUE(two.read(frame, binary, kWaitMs));
    EXPECT_EQ(testpeer::jsonField(frame, "", "type"), "LogUpdateUserInfo");
}

TEST_F(PushTest, UpgradeRefusals)
{
    CRawSession other("push-refused");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    const std::string good = "/?SID=" + percentEncode(other.sid(other.serverNow()));
    const std::string port = std::to_string(service.webSocketPort());
    std::string unknown = other.sid(other.serverNow());
    unknown.replace(0, unknown.find(','), protocol::contract::NewSessionId());
    std::string tampered = other.sid(other.serverNow());
    tampered[tampered.size() - 6] = tampered[tampered.size() - 6] == 'A' ? 'B' : 'A';

    struct Row {
        const char* name;
        std::string target;
        std::string host;
        std::string origin;
        int expected;
    };
    const Row rows[] = {
        {"with Origin", good, "", "http://127.0.0.1:" + port, 403},
        {"with a null Origin", good, "", "null", 403},
        {"foreign Host", good, "example.com:" + port, "", 403},
        {"loopback Host on another port", good, "127.0.0.1:1", "", 403},
        {"unknown session", "/?SID=" + percentEncode(unknown), "", "", 403},
        {"tampered SID", "/?SID=" + percentEncode(tampered), "", "", 403},
        {"no SID", "/", "", "", 403},
        {"localhost Host", good, "localhost:" + port, "", 101},
        {"raw SID, not encoded", "/?SID=" + other.sid(other.serverNow()), "", "", 101},
        // The upgrade applies no time check: a reconnection carries an old SID.
        {"SID from an hour ago", "/?SID=" + percentEncode(other.sid(other.serverNow() - 3600)), "", "", 101},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRawWebSocket ws;
        EXPECT_EQ(ws.connect(service.webSocketPort(), row.target, row.host, row.origin), row.expected);
    }
}

} // namespace
