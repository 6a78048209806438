/*
 * Tests the client's push channel end to end against a scripted WebSocket peer: the upgrade,
 * delivery of pushes, closing, retries and teardown. The fixture opens a session without HTTP, and
 * connect() then brings up the manager's channel, while some tests drive a CWebSocketClient of
 * their own. Events arrive asynchronously, so recording observers store them under a mutex and
 * tests wait for a cumulative count. Checks that something did not happen come after
 * flushNotifyLoop, once queued tasks have run. The managers are singletons, so state changed by a
 * test has to be put back.
 */
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/Task.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/WebSocketClient.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/PeerTest.h"

using namespace testpeer;
using namespace clientframework;

namespace {

// Upper bound for a wait, ten seconds; a wait whose condition is met returns at once, so the full
// time is spent only on a failure.
constexpr int kWaitMs = 10000;

struct RecordingClientObserver final : IWebSocketClientObserver {
    void onWebSocketEvent(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(param);
        cv.notify_all();
    }
    std::size_t count(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::size_t n = 0;
        for (const auto& e : events) {
            n += e.code == code;
        }
        return n;
    }
    // n is a total since the observer was created, not a number of new events. Callers therefore
    // take count(code) first and wait for that plus one; an event that arrives before the wait
    // begins is still counted.
    bool waitFor(int code, std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
            std::size_t seen = 0;
            for (const auto& e : events) {
                seen += e.code == code;
            }
            return seen >= n;
        });
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Param> events;
};

// Shared by all centre observers, so that g_order shows how their deliveries interleave; it guards
// their bodies too.
std::mutex g_orderMutex;
std::vector<std::string> g_order; // "<observer>:<type>" in delivery order

struct RecordingCentreObserver final : INotifyCenterManagerObserver {
    explicit RecordingCentreObserver(std::string n) : name(std::move(n)) {}
    void onNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(g_orderMutex);
        g_order.push_back(name + ":" + param.type);
        bodies.push_back(param.data);
        cv.notify_all();
    }
    bool waitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(g_orderMutex);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return bodies.size() >= n; });
    }
    std::string name;
    std::condition_variable cv;
    std::vector<std::shared_ptr<protocol::IWebsocketData>> bodies;
};

// Has no condition variable, so a test that expects a report flushes the Notify loop before it
// reads seen().
struct RecordingSessionObserver final : ISessionObserver {
    void onSessionNotify(const Param&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
    }
    int seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
    std::mutex mutex;
    int count = 0;
};

class LongConnectionTest : public PeerTest {
protected:
    static void TearDownTestSuite()
    {
        // The channel must go down while the peer and the runtime still exist; the base class
        // deletes the one and stops the other.
        CLongConnectionManager::getInstance()->disconnect();
        PeerTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        pointClientAtPeer();
        openSessionDirectly(m_peer, s_peer->wsPort());
        CLongConnectionManager::getInstance()->clientForTesting().RegisterObserver(&m_events);
        CSessionManager::getInstance()->RegisterObserver(&m_session);
    }
    void TearDown() override
    {
        CSessionManager::getInstance()->stop();
        CLongConnectionManager::getInstance()->disconnect();
        // Lets records queued by the disconnect run while the observers are still registered. Both
        // observers are members of the fixture and die with it, so they must be unregistered
        // before TearDown ends.
        flushNotifyLoop();
        CLongConnectionManager::getInstance()->clientForTesting().SyncUnregisterObserver(&m_events);
        CSessionManager::getInstance()->SyncUnregisterObserver(&m_session);
        CSessionManager::getInstance()->stop();
        // The flag lives in a singleton and would otherwise carry over into the next test.
        CLongConnectionManager::getInstance()->serverCloseExpected = false;
    }
    // Connects the long connection and waits until both ends see it.
    void connect()
    {
        // Both baselines are read before connecting, so that an upgrade or event from an earlier
        // connection in the same test cannot satisfy the waits. A failed ASSERT here leaves
        // connect() but not the test that called it.
        const std::size_t upgrades = s_peer->wsUpgrades().size();
        const std::size_t established = m_events.count(WS_EVENT_ESTABLISHED);
        const auto address = CSessionManager::getInstance()->getWebSocketAddress();
        ASSERT_TRUE(CLongConnectionManager::getInstance()->connect(address.host, address.port));
        ASSERT_TRUE(s_peer->waitForUpgrades(upgrades + 1, kWaitMs));
        ASSERT_TRUE(m_events.waitFor(WS_EVENT_ESTABLISHED, established + 1));
    }
    // Builds a binary push: the prefix "0", then the envelope encrypted under the session key, so
    // the session must already be open.
    std::string sealedEnvelope(const std::string& type)
    {
        std::string sealed;
        m_peer.aes.Encrypt("{\"guid\":\"g2\",\"type\":\"" + type + "\",\"data\":{}}", sealed);
        return "0" + sealed;
    }

    CPeerSession m_peer;
    RecordingClientObserver m_events;
    RecordingSessionObserver m_session;
};

TEST_F(LongConnectionTest, UpgradeCarriesTheSessionId)
{
    connect();
    const std::string target = s_peer->wsUpgrades().back();
    // rfind with position 0 tests for a prefix. "/?SID=" has six characters, hence substr(6) below
    // for the value.
    ASSERT_EQ(target.rfind("/?SID=", 0), 0u) << target;
    std::time_t t = 0;
    EXPECT_TRUE(m_peer.openSid(percentDecode(target.substr(6)), t));
}

TEST_F(LongConnectionTest, PushesReachEveryObserverInRegistrationOrder)
{
    RecordingCentreObserver first("first");
    RecordingCentreObserver second("second");
    CNotifyCenterManager::Instance()->RegisterObserver(&first);
    CNotifyCenterManager::Instance()->RegisterObserver(&second);
    {
        std::lock_guard<std::mutex> lock(g_orderMutex);
        g_order.clear();
    }
    connect();
    CLogCapture log;
    ASSERT_TRUE(s_peer->wsSendText("{\"guid\":\"g1\",\"type\":\"alarmMessage\",\"data\":{}}"));
    ASSERT_TRUE(s_peer->wsSendText("{\"guid\":\"g0\",\"type\":\"noSuchType\",\"data\":{}}"));
    // Apart from its first character this is a valid deviceAdded push, so a client that overlooked
    // the prefix would deliver that type twice. It and the unknown type are sent before the last
    // good push, which puts a wrong delivery in g_order.
    ASSERT_TRUE(s_peer->wsSendBinary("1" + sealedEnvelope("deviceAdded").substr(1))); // not a "0" frame: ignored
    ASSERT_TRUE(s_peer->wsSendBinary(sealedEnvelope("deviceAdded")));
    ASSERT_TRUE(second.waitFor(2));
    ASSERT_TRUE(s_peer->waitWsWritten(kWaitMs));
    flushNotifyLoop();

    std::lock_guard<std::mutex> lock(g_orderMutex);
    const std::vector<std::string> expected{"first:alarmMessage", "second:alarmMessage", "first:deviceAdded",
        "second:deviceAdded"};
    EXPECT_EQ(g_order, expected);
    ASSERT_EQ(first.bodies.size(), 2u);
    EXPECT_EQ(first.bodies[0], second.bodies[0]); // one shared body
    EXPECT_EQ(first.bodies[1], second.bodies[1]);
    EXPECT_EQ(log.count("Decrypt Msg Failed."), 0u);
    EXPECT_EQ(log.count("Get AES Failed."), 0u);
    CNotifyCenterManager::Instance()->SyncUnregisterObserver(&first);
    CNotifyCenterManager::Instance()->SyncUnregisterObserver(&second);
}

TEST_F(LongConnectionTest, BinaryFramesArriveWholeAtTheClient)
{
    connect();
    // The explicit length keeps the zero bytes: without it the string would end at the first one
    // and hold 2 bytes instead of 6.
    const std::string payload("ab\0cd\0", 6);
    ASSERT_TRUE(s_peer->wsSendBinary(payload));
    ASSERT_TRUE(s_peer->wsSendText(std::string("t\0x", 3)));
    ASSERT_TRUE(m_events.waitFor(WS_EVENT_TEXT, 1));
    ASSERT_TRUE(m_events.waitFor(WS_EVENT_BINARY, 1));
    // Taken after both waits, because waitFor locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(m_events.mutex);
    for (const auto& e : m_events.events) {
        if (e.code == WS_EVENT_BINARY) {
            EXPECT_EQ(e.message, payload);
        }
        if (e.code == WS_EVENT_TEXT) {
            EXPECT_EQ(e.message, std::string("t\0x", 3));
        }
    }
}

TEST_F(LongConnectionTest, ServiceClosingReportsTheSessionOnceUnlessExpected)
{
    struct Row {
        const char* name;
        bool expected;
        bool reset; // a TCP reset instead of a close frame
        int reports;
    };
    const Row rows[] = {
        {"close frame", false, false, 1},
        {"reset", false, true, 1},
        {"announced close", true, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openSessionDirectly(m_peer, s_peer->wsPort());
        // The counter runs on across the rows, so each row compares against its own starting
        // value.
        const int before = m_session.seen();
        connect();
        CLongConnectionManager::getInstance()->serverCloseExpected = row.expected;
        const std::size_t closes = m_events.count(WS_EVENT_CLOSED);
        if (row.reset) {
            s_peer->wsReset();
        } else {
            s_peer->wsClose();
        }
        ASSERT_TRUE(m_events.waitFor(WS_EVENT_CLOSED, closes + 1));
        // The report may still be queued when the closed event is seen. Flushing also gives a
        // surplus closed event time to arrive before the count is checked again.
        flushNotifyLoop();
        EXPECT_EQ(m_session.seen() - before, row.reports);
        // The expectation covers a single close: in the third row the flag goes from true back to
        // false.
        EXPECT_FALSE(CLongConnectionManager::getInstance()->serverCloseExpected.load());
        EXPECT_EQ(m_events.count(WS_EVENT_CLOSED), closes + 1);
        EXPECT_TRUE(CLongConnectionManager::getInstance()->clientForTesting().isClosed());
    }
}

// A refused push channel while the service still answers over HTTP: the
// quick keep-alive succeeds, nothing is reported and the library retries.
TEST_F(LongConnectionTest, RefusedChannelWhileTheServiceAnswersReportsNothing)
{
    CTestPeer refusing;
    ASSERT_TRUE(refusing.start());
    refusing.wsRefuse();
    s_peer->clearRequests();
    const std::size_t errors = m_events.count(WS_EVENT_ERROR);
    CLongConnectionManager::getInstance()->clientForTesting().setReconnectDelayForTesting(50);
    CLongConnectionManager::getInstance()->connect("127.0.0.1", refusing.wsPort());
    // Two further errors prove a retry, since the first attempt accounts for just one of them. The
    // short delay set above keeps this quick.
    ASSERT_TRUE(m_events.waitFor(WS_EVENT_ERROR, errors + 2));
    flushNotifyLoop();
    EXPECT_EQ(m_session.seen(), 0);
    EXPECT_TRUE(CSessionManager::getInstance()->isRunning());
    // Log-out order: the session stops before the channel closes.
    CSessionManager::getInstance()->stop();
    CLongConnectionManager::getInstance()->disconnect();
    // This client belongs to the singleton manager, so the normal delay is restored for later
    // tests.
    CLongConnectionManager::getInstance()->clientForTesting().setReconnectDelayForTesting(
        CWebSocketClient::kReconnectDelayMs);
    EXPECT_GE(s_peer->requestCount(), 2u); // one quick keep-alive per error
    EXPECT_EQ(s_peer->requests()[0].path, "/atelon/v1/framework/users/keepalive");
}

// close racing the library's CLOSE_MSG, and close during reconnection
// attempts: each handle is stopped once and exactly one closed event is seen.
TEST_F(LongConnectionTest, HandleIsReleasedOnceWhateverStopsIt)
{
    CWebSocketClient client;
    RecordingClientObserver events;
    client.RegisterObserver(&events);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::size_t upgrades = s_peer->wsUpgrades().size();
        ASSERT_TRUE(client.connect("127.0.0.1", s_peer->wsPort(), nullptr));
        ASSERT_TRUE(s_peer->waitForUpgrades(upgrades + 1, kWaitMs));
        ASSERT_TRUE(events.waitFor(WS_EVENT_ESTABLISHED, round + 1));
        s_peer->wsClose();
        // Odd rounds call close() while the peer's close may still be in progress; even rounds
        // leave the ending to the peer. The close() after the wait hits a finished connection and
        // must add no event, so round 3 ends with exactly 4.
        if (round % 2) {
            client.close();
        }
        ASSERT_TRUE(events.waitFor(WS_EVENT_CLOSED, round + 1));
        client.close();
        flushNotifyLoop();
        EXPECT_EQ(events.count(WS_EVENT_CLOSED), static_cast<std::size_t>(round + 1));
    }

    CTestPeer refusing;
    ASSERT_TRUE(refusing.start());
    refusing.wsRefuse();
    client.setReconnectDelayForTesting(20);
    for (int round = 0; round < 5; ++round) {
        const std::size_t errors = events.count(WS_EVENT_ERROR);
        ASSERT_TRUE(client.connect("127.0.0.1", refusing.wsPort(), nullptr));
        // Even rounds close after one error, before a retry is required; odd rounds wait for two,
        // so at least one retry has failed by then.
        ASSERT_TRUE(events.waitFor(WS_EVENT_ERROR, errors + 1 + round % 2));
        client.close();
        EXPECT_TRUE(client.isClosed());
    }
    flushNotifyLoop();
    client.SyncUnregisterObserver(&events);
}

TEST_F(LongConnectionTest, SendNeedsAnEstablishedConnection)
{
    CWebSocketClient client;
    EXPECT_FALSE(client.send("hello"));
    // Read directly after the failed send, before another call can replace the last error.
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(64, 7));
    RecordingClientObserver events;
    client.RegisterObserver(&events);
    ASSERT_TRUE(client.connect("127.0.0.1", s_peer->wsPort(), nullptr));
    ASSERT_TRUE(events.waitFor(WS_EVENT_ESTABLISHED, 1));
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(client.send("hello"));
    client.close();
    flushNotifyLoop();
    client.SyncUnregisterObserver(&events);
}

// Records still queued when their client is destroyed reach no observer.
TEST_F(LongConnectionTest, RecordsQueuedForADestroyedClientReachNoOne)
{
    // Holds up the Notify loop until the promise is fulfilled, so that whatever is posted after it
    // stays queued.
    struct CBlockTask final : Base::CTask {
        explicit CBlockTask(std::shared_future<void> r) : release(std::move(r)) {}
        void Run() override { release.wait(); }
        std::shared_future<void> release;
    };
    RecordingClientObserver events;
    std::promise<void> release;
    {
        CWebSocketClient client;
        client.RegisterObserver(&events);
        ASSERT_TRUE(client.connect("127.0.0.1", s_peer->wsPort(), nullptr));
        ASSERT_TRUE(events.waitFor(WS_EVENT_ESTABLISHED, 1));
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(
            new CBlockTask(release.get_future().share()));
        client.close(); // queues a closed record behind the blocking task
        client.SyncUnregisterObserver(&events);
        // Registered again so that the observer is attached when the client is destroyed; the
        // silence checked below is then not due to a missing registration.
        client.RegisterObserver(&events);
    }
    // Comes after the client's scope has ended. Released earlier, the loop could deliver the
    // closed record while the client still existed.
    release.set_value();
    flushNotifyLoop();
    EXPECT_EQ(events.count(WS_EVENT_CLOSED), 0u);
}

} // namespace
