// Closing the service from the client: the reply arrives, every route then
// answers 13, the push channel is closed, the close callback fires once, and
// a client that expected the close reports no lost session.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Caddon/Caddon.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;
using clientframework::CLongConnectionManager;
using clientframework::CSessionManager;

namespace {

// Drives a service through its own close request and watches the result from three sides: a close
// callback that counts its calls under a mutex, an observer that counts session notifications, and
// a second raw session whose socket and requests bypass the client. The fixture hooks the callback
// and observer up before each test and detaches them afterwards. Two tests share one helper and
// differ only in whether the close was announced beforehand; the third tries a fresh socket
// upgrade once the callback has fired.
constexpr int kWaitMs = 10000;

struct CloseCount {
    std::mutex mutex; // guards calls
    std::condition_variable cv;
    int calls = 0;
};

// The context is the fixture's CloseCount, handed over in SetUp. Counting under the mutex means a
// test waiting on the condition variable cannot miss the call between checking its predicate and
// going to sleep.
void onClose(void* context)
{
    auto* count = static_cast<CloseCount*>(context);
    std::lock_guard<std::mutex> lock(count->mutex);
    ++count->calls;
    count->cv.notify_all();
}

struct SessionObserver final : clientframework::ISessionObserver {
    void onSessionNotify(const Param&) override { ++reports; }
    // Atomic because notifications may arrive on another thread while the test reads the count
    // without a lock.
    std::atomic<int> reports{0};
};

class CloseTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        setCloseCallback(&onClose, &closes);
        CSessionManager::getInstance()->RegisterObserver(&observer);
        // 100 ms leaves room for several reconnection attempts within the 800 ms pause in
        // closeAndWatch.
        CLongConnectionManager::getInstance()->clientForTesting().setReconnectDelayForTesting(100);
    }
    void TearDown() override
    {
        // The base goes down first, while the callback and observer are still registered and their
        // targets alive. Both must be detached before the fixture dies, since they point at its
        // members.
        AcceptanceTest::TearDown();
        setCloseCallback(nullptr, nullptr);
        testpeer::flushNotifyLoop();
        CSessionManager::getInstance()->SyncUnregisterObserver(&observer);
        // The flag sits in a singleton that outlives the test, so a leftover true would carry over
        // into the next one.
        CLongConnectionManager::getInstance()->serverCloseExpected.store(false);
    }
    static bool waitConnected()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        // The connection is tested before the deadline, so a channel that is already up returns
        // true without sleeping.
        while (!CLongConnectionManager::getInstance()->clientForTesting().isConnected()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The close request, then: 13 everywhere, the channel closed, the
    // callback once. Returns the lost-session reports the client made.
    int closeAndWatch(bool expected)
    {
        registerAdmin();
        EXPECT_TRUE(waitConnected());
        CRawSession other("close-other");
        EXPECT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
        CRawWebSocket otherWs;
        EXPECT_EQ(otherWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))),
            101);

        // Set before the request goes out, since the channel may drop before the reply has been
        // handled.
        CLongConnectionManager::getInstance()->serverCloseExpected.store(expected);
        HttpResponseParam reply;
        EXPECT_TRUE(clientRequest(reply, protocol::routes::kServerClose));
        EXPECT_EQ(lastPair(), std::make_pair(0, 0));
        {
            // The inner scope releases the mutex early; held through the later pause, it would
            // block the very second callback that the pause is there to catch.
            std::unique_lock<std::mutex> lock(closes.mutex);
            EXPECT_TRUE(closes.cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return closes.calls > 0; }));
        }
        EXPECT_TRUE(otherWs.waitClosed(kWaitMs));

        const std::string prefix = protocol::routes::kPathPrefix;
        const std::string sid = "?SID=" + percentEncode(other.sid(other.serverNow()));
        struct Row {
            const char* name;
            std::string target;
        };
        // The rows mix targets with and without a SID, so 13 must come back whether or not a
        // session is named. The refusal is carried in the body: the HTTP status stays 200 and the
        // code reads "1-13".
        const Row rows[] = {
            {"preinfo", prefix + "framework/users/preinfo"},
            {"time", prefix + "framework/users/time"},
            {"keep-alive", prefix + "framework/users/keepalive" + sid},
            {"keep-alive without SID", prefix + "framework/users/keepalive"},
            {"user list", prefix + "framework/users" + sid + "&MT=GET"},
            {"close again", prefix + "framework/system/close" + sid},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const RawReply r = rawRequest(service.httpPort(), "POST", row.target);
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.code(), "1-13");
        }
        // Time for a late second callback or a reconnection attempt.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        testpeer::flushNotifyLoop();
        std::lock_guard<std::mutex> lock(closes.mutex);
        // The earlier wait only asked for more than zero calls; exactly one is checked here, after
        // the pause.
        EXPECT_EQ(closes.calls, 1);
        return observer.reports.load();
    }

    CloseCount closes;
    SessionObserver observer;
};

TEST_F(CloseTest, ExpectedCloseIsNotReportedAsALostSession)
{
    EXPECT_EQ(closeAndWatch(true), 0);
}

// The same close, unannounced: the client reports its session lost once.
TEST_F(CloseTest, UnexpectedCloseIsReportedOnce)
{
    EXPECT_EQ(closeAndWatch(false), 1);
}

// A closing service takes no new push channel (the client's automatic
// reconnection would otherwise hold one open until the stop).
TEST_F(CloseTest, NoUpgradeWhileClosing)
{
    registerAdmin();
    CRawSession other("close-late");
    // Logged in before the close, so the later 403 cannot be put down to a session that never
    // existed.
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    HttpResponseParam reply;
    CLongConnectionManager::getInstance()->serverCloseExpected.store(true);
    ASSERT_TRUE(clientRequest(reply, protocol::routes::kServerClose));
    {
        std::unique_lock<std::mutex> lock(closes.mutex);
        ASSERT_TRUE(closes.cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return closes.calls > 0; }));
    }
    CRawWebSocket late;
    EXPECT_EQ(late.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))), 403);
}

} // namespace
