/*
 * Runs the client's session singletons (key manager, service clock, session manager) against a
 * scripted peer and checks both ends of each exchange. The client makes a value such as a login
 * text or a SID, and a CPeerSession holding the service's half of the keys opens it. A session is
 * built in a fixed order: pre-log-in values, local key pair, session key, sealed login text, then
 * start with the token. The singletons outlive a test, so the tests stop sessions and put back
 * clocks and periods. Notifications and peer handlers run on other threads, so results are read
 * only after a lock or a flush.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/PeerTest.h"

using namespace testpeer;
using clientframework::CSessionManager;

namespace {

class SessionTest : public PeerTest {
protected:
    void SetUp() override
    {
        resetPeer();
    }
    void TearDown() override
    {
        // The managers are singletons: a session left running here would send its ticks into the
        // next test's request counts.
        CSessionManager::getInstance()->stop();
        // Some tests install a clock that refers to a local variable, so it must not stay
        // installed for the next test.
        CServerTime::getInstance()->setSteadyClockForTesting(nullptr);
    }
};

// The peer, with the codec's service half, derives the key the client
// derived, for every pair of keys; the client's sInfo opens there.
TEST_F(SessionTest, KeyAgreementMatchesTheServiceHalf)
{
    // A fixed time in whole seconds survives the trip through the UTC text, so it can be compared
    // exactly below.
    const std::time_t now = 1750000000;
    for (int pair = 0; pair < 4; ++pair) {
        SCOPED_TRACE(pair);
        CPeerSession peer("peer-" + std::to_string(pair));
        CSessionKeyManager::getInstance()->freeResource(); // a new client pair per row
        const std::string clientKey = CSessionKeyManager::getInstance()->generateLocalPublicKey();
        std::string point;
        ASSERT_TRUE(Base::Encrypt::Base64Decode(point, clientKey));
        // The key travels as Base64 text, so the size is checked on the decoded bytes.
        EXPECT_EQ(point.size(), 65u);
        CSessionKeyManager::getInstance()->computeSessionKey(peer.publicKey());
        const auto aes = CSessionKeyManager::getInstance()->getAES();
        ASSERT_TRUE(aes);
        // Two calls hand out the same object, so code that keeps the pointer works with the key
        // the manager holds.
        EXPECT_EQ(aes, CSessionKeyManager::getInstance()->getAES());

        // The service half works from its own key and the client's public key, so the client's
        // pair must exist before this step.
        ASSERT_TRUE(protocol::contract::AgreeSessionKey(peer.aes, peer.keyId(), clientKey));
        EXPECT_EQ(peer.aes.GetAesKey(), aes->GetAesKey());
        EXPECT_EQ(peer.aes.GetAesVector(), aes->GetAesVector());

        const std::string digest = protocol::contract::PasswordDigest("secret");
        // The login text is sealed with the session key, so it can only be made after
        // computeSessionKey; without a key makeLoginInfo returns an empty string.
        const std::string sInfo =
            makeLoginInfo(peer.sessionID, "admin", digest, Base::TimeUtil::TimeT2StrUTCDatetime(now));
        std::string name, gotDigest, gotSession;
        std::time_t time = 0;
        ASSERT_TRUE(protocol::contract::OpenSInfo(sInfo, peer.aes, name, gotDigest, gotSession, time));
        EXPECT_EQ(name, "admin");
        EXPECT_EQ(gotDigest, digest);
        EXPECT_EQ(gotSession, peer.sessionID);
        EXPECT_EQ(time, now);

        // The key pair released, the derived key stays in force.
        CSessionKeyManager::getInstance()->freeResource();
        std::string sealed, plain;
        ASSERT_EQ(aes->Encrypt("x", sealed), 0);
        ASSERT_EQ(peer.aes.Decrypt(sealed, plain), 0);
        EXPECT_EQ(plain, "x");
    }
}

// A good key is put in force first, so the first malformed one is seen to remove a key and not
// merely to fail to set one. Without a key, calls that must seal fields fail before anything is
// sent.
TEST_F(SessionTest, MalformedServiceKeyLeavesNoSessionKey)
{
    CPeerSession good;
    CSessionKeyManager::getInstance()->generateLocalPublicKey();
    CSessionKeyManager::getInstance()->computeSessionKey(good.publicKey());
    ASSERT_TRUE(CSessionKeyManager::getInstance()->getAES());

    // Not Base64; Base64 of no point; a point cut short.
    const std::string cut = good.publicKey().substr(0, 40);
    for (const std::string& bad : {std::string("***"), std::string("AAAA"), cut}) {
        SCOPED_TRACE(bad);
        CSessionKeyManager::getInstance()->computeSessionKey(bad);
        EXPECT_FALSE(CSessionKeyManager::getInstance()->getAES());
        EXPECT_EQ(makeLoginInfo("id", "admin", "digest", "2026-01-01T00:00:00Z"), "");

        // Cleared per row, so that the zero count at the end speaks for this row alone.
        s_peer->clearRequests();
        protocol::UserinfoResult result;
        protocol::UserInfo user;
        user.sname = "bob";
        user.spasswd = "pw";
        EXPECT_FALSE(clientframework::CAddUserComm::Request(result, user));
        EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 6));
        // A request that succeeds leaves sealed text in the caller's struct; one that fails for
        // want of a key leaves the name as it was.
        EXPECT_EQ(user.sname, "bob");
        EXPECT_FALSE(clientframework::CModifyUserInfoComm::Request(user, "g1"));
        EXPECT_EQ(s_peer->requestCount(), 0u);
    }
}

// Two SIDs made one fake second apart are opened by the peer to read the time inside. Tokens that
// are misshapen or whose hash does not match must then yield an empty SID.
TEST_F(SessionTest, SessionIdCarriesTheClockAndNeedsAMatchingToken)
{
    CPeerSession peer;
    openSessionDirectly(peer);
    std::atomic<std::int64_t> steadyNs{0};
    // The fake clock goes in before setServerTime, because the service time is tied to the steady
    // reading at that moment. Here 1760000000 belongs to reading 0, and one second later the SID
    // carries 1760000001.
    CServerTime::getInstance()->setSteadyClockForTesting([&] { return steadyNs.load(); });
    CServerTime::getInstance()->setServerTime(1760000000);

    const std::string first = CSessionManager::getInstance()->makeSID();
    steadyNs += 1000000000; // one second later
    const std::string second = CSessionManager::getInstance()->makeSID();
    EXPECT_NE(first, second);
    std::time_t t1 = 0, t2 = 0;
    ASSERT_TRUE(peer.openSid(first, t1));
    ASSERT_TRUE(peer.openSid(second, t2));
    EXPECT_EQ(t1, 1760000000);
    EXPECT_EQ(t2, 1760000001);

    // Tokens that do not hold give no SID, and one log line without the token.
    std::string sealed;
    peer.aes.Encrypt("other", sealed);
    // The first part decrypts with the right key but holds "other", while the hash is that of the
    // real token. Only the comparison after decryption can refuse it.
    const std::string wrongHash = sealed + "," + Base::Encrypt::Sha256AndBase64(peer.plainToken, 1);
    struct Row {
        std::string token;
        const char* line;
    };
    // The first two rows have no comma and two commas: a token must have exactly two parts.
    const Row rows[] = {
        {"no-comma", "Failed to parse sToken."},
        {"a,b,c", "Failed to parse sToken."},
        {wrongHash, "Failed to check hash."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token);
        CLogCapture log;
        EXPECT_EQ(makeSessionSID(row.token, peer.sessionID, "2026-01-01T00:00:00Z"), "");
        EXPECT_EQ(log.count(row.line), 1u);
        for (const auto& line : log.lines()) {
            // The token is a credential, so it must not show up in any captured line, whatever the
            // line says.
            EXPECT_EQ(line.find(row.token), std::string::npos);
        }
    }
}

// The SID keeps the id the log-in was sent with: a probe that fetches a new
// pre-log-in id afterwards does not change the running session's SIDs.
TEST_F(SessionTest, LoginSessionIdSurvivesALaterPreInfo)
{
    CPeerSession peer;
    // The handler holds the peer by reference, so the change of sessionID further down alters the
    // next preinfo reply without a new handler.
    s_peer->setHandler([&](const RecordedRequest& r) {
        if (r.path == "/atelon/v1/framework/users/preinfo") {
            return jsonReply("0-0", peer.preInfoData(std::time(nullptr)));
        }
        if (r.path == "/atelon/v1/framework/users/login") {
            std::string name, digest, id;
            std::time_t t = 0;
            // The id must be right in both places, in the query and sealed inside the body, or the
            // log-in is refused.
            if (r.param("sessionID") != peer.sessionID || !peer.openLogin(r.body, name, digest, id, t)
                || id != peer.sessionID) {
                return jsonReply("1-401");
            }
            return jsonReply("0-0", peer.loginReplyData(s_peer->wsPort()));
        }
        return jsonReply("0-0");
    });
    protocol::PreInfoData info;
    ASSERT_TRUE(clientframework::CPreInfoComm::Request(info, 0));
    auto* session = CSessionManager::getInstance();
    session->setPreInfo(info.preInfo);
    // The service's clock is taken over before the login text is made, since that text carries the
    // time from CServerTime.
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));

    protocol::UserRequestInfo request;
    request.clientPublicKey = CSessionKeyManager::getInstance()->generateLocalPublicKey();
    // The service's public key comes from the preinfo reply stored above, and the local pair was
    // made one line earlier; both are needed here, and the result is needed by makeLoginInfo.
    CSessionKeyManager::getInstance()->computeSessionKey(session->getServerPublicKey());
    request.sInfo = makeLoginInfo(session->getSessionID(), "admin", protocol::contract::PasswordDigest("pw"),
        CServerTime::getInstance()->getUTCTimeString());
    protocol::UserResponseInfoData reply;
    ASSERT_TRUE(clientframework::CLoginComm::login(reply, request));
    // From here on the session is bound to the id of this log-in. The cast loses nothing, as a
    // reply with a port beyond 16 bits fails the log-in.
    session->start(reply.userResponseInfo.sToken, static_cast<std::uint16_t>(reply.userResponseInfo.websocketPort));
    const std::string loginId = peer.sessionID;

    peer.sessionID = "probe-id"; // the service makes a new pre-session for every preinfo
    ASSERT_TRUE(clientframework::CPreInfoComm::probeService(info, 1000));
    session->setPreInfo(info.preInfo);
    // Two ids now exist side by side: the stored pre-log-in id is the new one, while the SID made
    // below must still carry the old one.
    EXPECT_EQ(session->getSessionID(), "probe-id");

    std::string id, sealed;
    ASSERT_TRUE(protocol::contract::SplitSID(session->makeSID(), id, sealed));
    EXPECT_EQ(id, loginId);
}

// Collects notification codes. They arrive on the notification loop while the test runs on its own
// thread, so the list is touched only under the mutex.
struct RecordingSessionObserver final : clientframework::ISessionObserver {
    void onSessionNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        codes.push_back(param.code);
        cv.notify_all();
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> codes;
};

// Follows one session through its states: none, running, refused by the service, reported as
// abnormal, stopped. The request count after each tick shows whether that state sends.
TEST_F(SessionTest, KeepAliveTicksAndAbnormalNotification)
{
    auto* session = CSessionManager::getInstance();
    // No session: a tick sends nothing.
    EXPECT_TRUE(session->keepAliveTick());
    EXPECT_EQ(s_peer->requestCount(), 0u);

    CPeerSession peer;
    openSessionDirectly(peer, 4321);
    EXPECT_TRUE(session->keepAliveTick());
    ASSERT_EQ(s_peer->requestCount(), 1u);
    EXPECT_EQ(s_peer->requests()[0].path, "/atelon/v1/framework/users/keepalive");
    std::time_t t = 0;
    EXPECT_TRUE(peer.openSid(s_peer->requests()[0].param("SID"), t));

    {
        CLogCapture log;
        s_peer->setHandler([](const RecordedRequest&) { return jsonReply("1-401"); });
        // A refused keep-alive is logged, yet the tick still returns true: one failure does not
        // end the keep-alive.
        EXPECT_TRUE(session->keepAliveTick());
        EXPECT_EQ(log.count("Failed to send keppalive request. [ 1 - 401 ]"), 1u);
    }

    RecordingSessionObserver observer;
    session->RegisterObserver(&observer);
    EXPECT_TRUE(session->notifySessionAbnormal());
    // One session reports itself abnormal once; the second call returns false and posts nothing,
    // so the observer sees a single code.
    EXPECT_FALSE(session->notifySessionAbnormal());
    // The notification is delivered on another thread; the flush makes sure it has arrived before
    // the codes are read.
    flushNotifyLoop();
    {
        std::lock_guard<std::mutex> lock(observer.mutex);
        EXPECT_EQ(observer.codes, std::vector<int>{0});
    }
    // After the notification the thread runs on, but ticks send nothing.
    s_peer->clearRequests();
    EXPECT_TRUE(session->keepAliveTick());
    EXPECT_EQ(s_peer->requestCount(), 0u);
    // The observer is a local object and must be unregistered before it goes out of scope.
    session->SyncUnregisterObserver(&observer);

    // stop keeps the pre-log-in values and the address, drops the token.
    session->stop();
    EXPECT_EQ(session->getSessionID(), peer.sessionID);
    EXPECT_EQ(session->getServerPublicKey(), peer.publicKey());
    EXPECT_EQ(session->getWebSocketAddress().host, "127.0.0.1");
    // The session was opened with port 4321; the port goes back to 0 while the host stays.
    EXPECT_EQ(session->getWebSocketAddress().port, 0);
    EXPECT_EQ(session->makeSID(), "");
    EXPECT_FALSE(session->notifySessionAbnormal());
}

// Restarts the session with a short period and waits for two requests to reach the peer. The 5000
// limit is only a ceiling for a slow machine, not the expected time.
TEST_F(SessionTest, KeepAliveThreadTicksAtItsPeriod)
{
    CPeerSession peer;
    openSessionDirectly(peer);
    auto* session = CSessionManager::getInstance();
    // The session opened above started with the ordinary period, so it is stopped and then started
    // again under the short one.
    session->stop();
    std::mutex mutex;
    std::condition_variable cv;
    int seen = 0;
    s_peer->setHandler([&](const RecordedRequest&) {
        // The handler runs on the peer's thread, so the counter shares a mutex with the waiting
        // test.
        std::lock_guard<std::mutex> lock(mutex);
        ++seen;
        cv.notify_all();
        return jsonReply("0-0");
    });
    session->setKeepAlivePeriodForTesting(20);
    peer.plainToken = protocol::contract::NewPlainToken();
    std::string sToken;
    // A new token sealed with the agreed key stands in for a second log-in; its hash matches, so
    // the ticks can make SIDs again.
    protocol::contract::MakeSToken(sToken, peer.aes, peer.plainToken);
    session->start(sToken, 0);
    EXPECT_TRUE(waitUntil(mutex, cv, 5000, [&] { return seen >= 2; }));
    // The handler refers to locals of this test, so the ticks must end before they go.
    session->stop();
    // The period lives in a singleton. Left at 20, it would add stray requests to later tests that
    // count them.
    session->setKeepAlivePeriodForTesting(3600 * 1000);
}

// Elapsed time is cut to whole seconds, not rounded: 1000 plus 2.9 s gives 1002, which is 16
// minutes 42 seconds after the epoch. The steady clock starts at a value other than zero to show
// that only the difference counts.
TEST_F(SessionTest, ServiceClockCountsWholeSteadySeconds)
{
    std::atomic<std::int64_t> steadyNs{5000000000};
    CServerTime::getInstance()->setSteadyClockForTesting([&] { return steadyNs.load(); });
    CServerTime::getInstance()->setServerTime(1000);
    steadyNs += 2900000000; // 2.9 s
    EXPECT_EQ(CServerTime::getInstance()->now(), 1002);
    EXPECT_EQ(CServerTime::getInstance()->getUTCTimeString(), "1970-01-01T00:16:42Z");
}

// Without a session there is no SID to send, so log-out fails inside the client. The last error is
// cleared first, so that an older one cannot satisfy the check.
TEST_F(SessionTest, LogoutWithoutSessionSendsNothing)
{
    Base::Error::ClearLastError();
    EXPECT_FALSE(clientframework::CLogoutComm::Request());
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 3));
    EXPECT_EQ(s_peer->requestCount(), 0u);
}

TEST_F(SessionTest, EveryAutoLoginToggleNotifiesOnce)
{
    struct Observer final : clientframework::CEnableAutoLoginMgrObserver {
        void onAutoLoginChanged(const Param& param) override { values.push_back(param.value); }
        std::vector<int> values; // written on the Notify loop, read after a flush
    } observer;
    auto* notifier = clientframework::CEnableAutoLoginMgr::getInstance();
    notifier->notifyAutoLoginChanged(); // nobody observes: still posted, harmlessly
    // The earlier notification must be finished before the observer registers, or it could be
    // counted as a third value.
    flushNotifyLoop();
    notifier->RegisterObserver(&observer);
    notifier->notifyAutoLoginChanged();
    notifier->notifyAutoLoginChanged();
    flushNotifyLoop();
    notifier->SyncUnregisterObserver(&observer);
    // Two toggles give two entries: equal notifications in a row are not merged into one.
    EXPECT_EQ(observer.values, (std::vector<int>{0, 0}));
}

} // namespace
