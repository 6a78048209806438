// The session's life: the client's keep-alive holds it, idle expiry ends it
// by closing the push channel (and the client reports that once), a log-out
// ends it without a report.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;
using clientframework::CLongConnectionManager;
using clientframework::CSessionManager;

namespace {

using Pair = std::pair<int, int>;
constexpr int kWaitMs = 10000;
constexpr int kLongPeriodMs = 3600 * 1000;

struct SessionObserver final : clientframework::ISessionObserver {
    void onSessionNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        codes.push_back(param.code);
        cv.notify_all();
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return codes.size();
    }
    std::mutex mutex; // guards codes
    std::condition_variable cv;
    std::vector<int> codes;
};

class KeepAliveTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        CSessionManager::getInstance()->RegisterObserver(&observer);
        CLongConnectionManager::getInstance()->clientForTesting().setReconnectDelayForTesting(100);
    }
    void TearDown() override
    {
        CSessionManager::getInstance()->setKeepAlivePeriodForTesting(kLongPeriodMs);
        CLongConnectionManager::getInstance()->clientForTesting().setIdleTimeoutForTesting(
            clientframework::CWebSocketClient::kIdleTimeoutMs, clientframework::CWebSocketClient::kPingIntervalMs);
        AcceptanceTest::TearDown();
        testpeer::flushNotifyLoop();
        CSessionManager::getInstance()->SyncUnregisterObserver(&observer);
    }
    static bool waitConnected()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!CLongConnectionManager::getInstance()->clientForTesting().isConnected()
            || caddon::control::sessionIds().empty()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Lets a reconnection attempt or a late event arrive, then runs what
    // the Notify loop holds.
    static void settle()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        testpeer::flushNotifyLoop();
    }
    SessionObserver observer;
};

// With a 1 s period the session lives through four idle periods' worth of
// service clock: every step waits for a keep-alive sent after the step.
TEST_F(KeepAliveTest, KeepAliveHoldsTheSession)
{
    CSessionManager::getInstance()->setKeepAlivePeriodForTesting(1000);
    registerAdmin();
    ASSERT_TRUE(waitConnected());
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        caddon::control::advanceClockMs(60 * 1000);
        const std::size_t from = serviceLogText().size();
        ASSERT_TRUE(waitForLogLines("framework/users/keepalive", from, 1));
        caddon::control::runSiteTick();
        EXPECT_EQ(caddon::control::sessionIds().size(), 1u);
    }
    settle();
    EXPECT_EQ(observer.count(), 0u);
    EXPECT_TRUE(CLongConnectionManager::getInstance()->clientForTesting().isConnected());
}

// With no pushes the channel carries only the client's pings and the
// service's answers; those keep it open well past the client's idle time-out.
TEST_F(KeepAliveTest, QuietPushChannelOutlivesTheClientIdleTimeOut)
{
    CSessionManager::getInstance()->setKeepAlivePeriodForTesting(kLongPeriodMs);
    CLongConnectionManager::getInstance()->clientForTesting().setIdleTimeoutForTesting(400, 100);
    registerAdmin();
    ASSERT_TRUE(waitConnected());
    std::this_thread::sleep_for(std::chrono::milliseconds(1600)); // four idle time-outs
    settle();
    EXPECT_EQ(observer.count(), 0u);
    EXPECT_TRUE(CLongConnectionManager::getInstance()->clientForTesting().isConnected());
    EXPECT_EQ(caddon::control::sessionIds().size(), 1u);
}

TEST_F(KeepAliveTest, IdleExpiryClosesThePushChannelAndIsReportedOnce)
{
    CSessionManager::getInstance()->setKeepAlivePeriodForTesting(kLongPeriodMs);
    registerAdmin();
    ASSERT_TRUE(waitConnected());

    // Just short of the expiry nothing happens.
    caddon::control::advanceClockMs(129 * 1000);
    caddon::control::runSiteTick();
    EXPECT_EQ(caddon::control::sessionIds().size(), 1u);

    caddon::control::advanceClockMs(2 * 1000);
    caddon::control::runSiteTick();
    EXPECT_TRUE(caddon::control::sessionIds().empty());
    {
        std::unique_lock<std::mutex> lock(observer.mutex);
        ASSERT_TRUE(observer.cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return !observer.codes.empty(); }));
    }
    settle();
    EXPECT_EQ(observer.codes, std::vector<int>{CSessionManager::kKeepAliveAbnormal});

    // The session is gone for its SIDs as well.
    EXPECT_FALSE(clientframework::CKeepAliveComm::Request(false));
    EXPECT_EQ(lastPair(), Pair(1, 401));
}

TEST_F(KeepAliveTest, LogOutIsNotReported)
{
    CSessionManager::getInstance()->setKeepAlivePeriodForTesting(1000);
    registerAdmin();
    ASSERT_TRUE(waitConnected());
    const std::string sid = CSessionManager::getInstance()->makeSID();
    ASSERT_TRUE(clientLogout());
    EXPECT_TRUE(caddon::control::sessionIds().empty());
    settle();
    EXPECT_EQ(observer.count(), 0u);
    // The old SID is dead.
    const RawReply reply = rawRequest(service.httpPort(), "POST",
        "/atelon/v1/framework/users/keepalive?SID=" + percentEncode(sid));
    EXPECT_EQ(reply.code(), "1-401");
}

// The service closes the push channel of a logged-out session itself when
// the client leaves it open.
TEST_F(KeepAliveTest, LogOutClosesALingeringPushChannel)
{
    registerAdmin();
    CRawSession raw("lingering");
    ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    CRawWebSocket ws;
    ASSERT_EQ(ws.connect(static_cast<std::uint16_t>(raw.webSocketPort()),
                  "/?SID=" + percentEncode(raw.sid(raw.serverNow()))),
        101);
    const RawReply reply = rawRequest(service.httpPort(), "POST",
        "/atelon/v1/framework/users/logout?SID=" + percentEncode(raw.sid(raw.serverNow())));
    EXPECT_EQ(reply.code(), "0-0");
    EXPECT_TRUE(ws.waitClosed(kWaitMs));
    // The client's own session is untouched.
    EXPECT_TRUE(clientframework::CKeepAliveComm::Request(false));
}

} // namespace
