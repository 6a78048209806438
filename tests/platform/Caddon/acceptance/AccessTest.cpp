// Getting in: registration on an empty store, the state before the store is
// ready, the log-in refusals and the lock-out, the clock resynchronisation,
// and the one refusal every broken session text gets.

#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

using namespace acceptance;
using clientframework::CPreInfoComm;
using clientframework::CSessionManager;

namespace {

const std::string kPrefix = "/atelon/v1/";
using Pair = std::pair<int, int>;

class AccessTest : public AcceptanceTest {};

TEST_F(AccessTest, EmptyStoreRegistersOnceThenLogsIn)
{
    protocol::PreInfoData info;
    ASSERT_TRUE(CPreInfoComm::Request(info, 0));
    EXPECT_TRUE(info.preInfo.needRegister);
    EXPECT_EQ(info.preInfo.sessionID.size(), 32u);

    registerAdmin();
    clientDrop();
    ASSERT_TRUE(CPreInfoComm::Request(info, 0));
    EXPECT_FALSE(info.preInfo.needRegister);

    ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
    clientDrop();
    // A user exists: a second registration, even of a new name, is refused.
    EXPECT_FALSE(clientLogin("second", "pw-second", true));
    EXPECT_EQ(lastPair(), Pair(1, 455));
    EXPECT_FALSE(clientLogin(kAdminName, kAdminPassword, true));
    EXPECT_EQ(lastPair(), Pair(1, 455));
}

// Two registrations racing over one empty store: exactly one wins.
TEST_F(AccessTest, RacingRegistrationsGiveOneSuperUser)
{
    CRawSession a("race-a");
    CRawSession b("race-b");
    ASSERT_TRUE(a.fetchPreInfo(service.httpPort()));
    ASSERT_TRUE(b.fetchPreInfo(service.httpPort()));
    const std::string keyA = a.agreeKey();
    const std::string keyB = b.agreeKey();
    const std::string infoA = a.makeSInfo("first", "pw-first", a.serverNow());
    const std::string infoB = b.makeSInfo("second", "pw-second", b.serverNow());
    auto ra = std::async(std::launch::async,
        [&] { return a.sendLogin(service.httpPort(), a.sessionID(), infoA, keyA, true); });
    auto rb = std::async(std::launch::async,
        [&] { return b.sendLogin(service.httpPort(), b.sessionID(), infoB, keyB, true); });
    const std::multiset<std::string> codes{ra.get(), rb.get()};
    EXPECT_EQ(codes, (std::multiset<std::string>{"0-0", "1-455"}));
}

TEST_F(AccessTest, PreInfoAnswers500UntilTheStoreIsReady)
{
    service.stop();
    caddon::control::holdMigration(true);
    ASSERT_TRUE(service.startFirstStage());
    pointClientAt(service.httpPort());
    auto rest = std::async(std::launch::async, [&] { return service.finishStart(); });

    protocol::PreInfoData info;
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(CPreInfoComm::Request(info, 0));
        EXPECT_EQ(lastPair(), Pair(1, 500));
    }
    // Every other route answers the same while the store is blocked.
    const RawReply time = rawRequest(service.httpPort(), "POST", kPrefix + "framework/users/time");
    EXPECT_EQ(time.status, 200);
    EXPECT_EQ(time.code(), "1-500");

    caddon::control::holdMigration(false);
    ASSERT_TRUE(rest.get());
    ASSERT_TRUE(CPreInfoComm::Request(info, 0));
    EXPECT_TRUE(info.preInfo.needRegister);
}

TEST_F(AccessTest, LogInRefusalsAndTheLockOut)
{
    registerAdmin();
    clientDrop();

    struct Row {
        const char* name;
        const char* user;
        const char* password;
        Pair expected;
    };
    const Row rows[] = {
        {"unknown user", "nobody", kAdminPassword, {1, 450}},
        {"wrong password", kAdminName, "wrong", {1, 452}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(clientLogin(row.user, row.password));
        EXPECT_EQ(lastPair(), row.expected);
    }

    // One failure above; four more make five in a row.
    for (int attempt = 2; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(clientLogin(kAdminName, "wrong"));
        EXPECT_EQ(lastPair(), Pair(1, 452));
    }
    // Locked now: the right password too, and an unknown user is still 450.
    EXPECT_FALSE(clientLogin(kAdminName, kAdminPassword));
    EXPECT_EQ(lastPair(), Pair(1, 454));
    EXPECT_FALSE(clientLogin("nobody", kAdminPassword));
    EXPECT_EQ(lastPair(), Pair(1, 450));

    caddon::control::advanceClockMs(599 * 1000);
    EXPECT_FALSE(clientLogin(kAdminName, kAdminPassword));
    EXPECT_EQ(lastPair(), Pair(1, 454));
    caddon::control::advanceClockMs(2 * 1000);
    EXPECT_TRUE(clientLogin(kAdminName, kAdminPassword));
}

// Fifty wrong passwords of one user sent at once: the lock-out judges five
// of them, however the log-ins interleave, and refuses the rest as locked.
TEST_F(AccessTest, WrongPasswordsSentAtOnceAreJudgedFiveTimes)
{
    registerAdmin();
    clientDrop();
    constexpr int kAttempts = 50;
    struct Attempt {
        std::unique_ptr<CRawSession> session;
        std::string key;
        std::string sInfo;
        std::string code;
    };
    std::vector<Attempt> attempts(kAttempts);
    for (int i = 0; i < kAttempts; ++i) {
        Attempt& a = attempts[static_cast<std::size_t>(i)];
        a.session = std::make_unique<CRawSession>("burst-" + std::to_string(i));
        ASSERT_TRUE(a.session->fetchPreInfo(service.httpPort()));
        a.key = a.session->agreeKey();
        a.sInfo = a.session->makeSInfo(kAdminName, "wrong", a.session->serverNow());
    }

    // Every thread waits at the gate, so that the log-ins reach the service
    // together.
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool open = false;
    std::vector<std::thread> threads;
    for (Attempt& a : attempts) {
        threads.emplace_back([&] {
            {
                std::unique_lock<std::mutex> lock(gateMutex);
                gateOpened.wait(lock, [&] { return open; });
            }
            a.code = a.session->sendLogin(service.httpPort(), a.session->sessionID(), a.sInfo, a.key);
        });
    }
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        open = true;
    }
    gateOpened.notify_all();
    for (std::thread& t : threads)
        t.join();

    std::map<std::string, int> counts;
    for (const Attempt& a : attempts)
        ++counts[a.code];
    EXPECT_EQ(counts, (std::map<std::string, int>{{"1-452", 5}, {"1-454", kAttempts - 5}}));
    // The lock holds for the right password too.
    EXPECT_FALSE(clientLogin(kAdminName, kAdminPassword));
    EXPECT_EQ(lastPair(), Pair(1, 454));
}

// A success clears the failure count: four failures, a success, four more
// failures leave the user unlocked.
TEST_F(AccessTest, SuccessResetsTheFailureCount)
{
    registerAdmin();
    clientDrop();
    for (int round = 0; round < 2; ++round) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            EXPECT_FALSE(clientLogin(kAdminName, "wrong"));
            EXPECT_EQ(lastPair(), Pair(1, 452));
        }
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword)) << round;
        clientDrop();
    }
}

// The client's clock 300 s off: the request is answered 12, the client asks
// the time once, resends once and succeeds.
TEST_F(AccessTest, ClockOffByFiveMinutesResyncsOnce)
{
    registerAdmin();
    const std::int64_t good = CServerTime::getInstance()->now();
    for (const int offset : {-300, 300}) {
        SCOPED_TRACE(offset);
        CServerTime::getInstance()->setServerTime(good + offset);
        const std::size_t from = serviceLogText().size();
        protocol::PermissionItemListData items;
        ASSERT_TRUE(clientframework::CGetPermissionItemsComm::Request(items));
        EXPECT_FALSE(items.permissionItemList.empty());
        EXPECT_LE(std::llabs(CServerTime::getInstance()->now() - good), 2);
        EXPECT_EQ(countLinesInLog("framework/users/time", from), 1u);
        EXPECT_EQ(countLinesInLog("framework/permissions/items", from), 2u);
    }
}

// Every broken session text gets the same 1-401 with the same text; none
// gets 12, even when its time is far off.
TEST_F(AccessTest, BrokenSessionTextsGetOneRefusal)
{
    registerAdmin();
    const std::string sid = CSessionManager::getInstance()->makeSID();
    const std::size_t comma = sid.find(',');
    ASSERT_NE(comma, std::string::npos);
    const std::string id = sid.substr(0, comma);
    const std::string sealed = sid.substr(comma + 1);
    std::string flipped = sealed;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';

    // A second session's texts: its own SID under its key, and sInfo pieces.
    CRawSession other("broken-other");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    const std::time_t now = other.serverNow();
    const std::string otherSealed = other.sid(now).substr(other.sid(now).find(',') + 1);

    struct Row {
        const char* name;
        std::string sid; // empty: none sent
    };
    const Row sidRows[] = {
        {"no SID", ""},
        {"tampered SID", id + "," + flipped},
        {"SID of an unknown session", protocol::contract::NewSessionId() + "," + sealed},
        {"SID sealed under another session's key", id + "," + otherSealed},
        {"SID cut short", id + "," + sealed.substr(0, sealed.size() - 4)},
        {"SID without its sealed half", id},
        {"SID not Base64", id + ",@@@@"},
    };
    std::set<std::string> texts;
    for (const Row& row : sidRows) {
        SCOPED_TRACE(row.name);
        const std::string target = kPrefix + "framework/users/keepalive"
            + (row.sid.empty() ? std::string() : "?SID=" + percentEncode(row.sid));
        const RawReply reply = rawRequest(service.httpPort(), "POST", target);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.code(), "1-401");
        texts.insert(envelopeMsg(reply.body));
    }

    // Log-in texts: a fresh pre-session for each row.
    struct LoginRow {
        const char* name;
        int variant;
    };
    const LoginRow loginRows[] = {
        {"tampered sInfo", 0},
        {"sInfo under another key", 1},
        {"sInfo naming another pre-session", 2},
        {"public key not on the curve", 3},
        {"unknown pre-session", 4},
        {"sInfo far off in time and tampered", 5},
    };
    for (const LoginRow& row : loginRows) {
        SCOPED_TRACE(row.name);
        CRawSession raw(std::string("broken-") + std::to_string(row.variant));
        ASSERT_TRUE(raw.fetchPreInfo(service.httpPort()));
        std::string clientKey = raw.agreeKey();
        std::string sInfo = raw.makeSInfo(kAdminName, kAdminPassword, raw.serverNow());
        std::string preSession = raw.sessionID();
        switch (row.variant) {
        case 0:
            sInfo[sInfo.size() / 2] = sInfo[sInfo.size() / 2] == 'A' ? 'B' : 'A';
            break;
        case 1:
            sInfo = other.makeSInfo(kAdminName, kAdminPassword, raw.serverNow());
            break;
        case 2: {
            std::string s;
            protocol::contract::MakeSInfo(s, raw.aes(), kAdminName, protocol::contract::PasswordDigest(kAdminPassword),
                protocol::contract::NewSessionId(), raw.serverNow());
            sInfo = s;
            break;
        }
        case 3:
            clientKey = "BAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==";
            break;
        case 4:
            preSession = protocol::contract::NewSessionId();
            break;
        case 5: {
            std::string s = raw.makeSInfo(kAdminName, kAdminPassword, raw.serverNow() - 3600);
            s[s.size() / 2] = s[s.size() / 2] == 'A' ? 'B' : 'A';
            sInfo = s;
            break;
        }
        default:
            break;
        }
        std::string msg;
        EXPECT_EQ(raw.sendLogin(service.httpPort(), preSession, sInfo, clientKey, false, &msg), "1-401");
        texts.insert(msg);
    }
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts.begin()->empty());

    // The client's own session outlived all of it.
    EXPECT_TRUE(clientframework::CKeepAliveComm::Request(false));
}

// A SID whose time is outside the window is answered 12 only once the token
// matched, and a log-in whose sInfo time is off gets 12.
TEST_F(AccessTest, OnlyTheTimeChecksGive12)
{
    registerAdmin();
    CRawSession raw("time-12");
    ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    const std::time_t now = raw.serverNow();
    struct Row {
        const char* name;
        std::time_t offset;
        const char* expected;
    };
    const Row rows[] = {
        {"in the window", 100, "0-0"},
        {"past the window", 200, "1-12"},
        {"before the window", -200, "1-12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RawReply reply = rawRequest(service.httpPort(), "POST",
            kPrefix + "framework/users/keepalive?SID=" + percentEncode(raw.sid(now + row.offset)));
        EXPECT_EQ(reply.code(), row.expected);
    }
    // The time route never answers 12.
    EXPECT_EQ(rawRequest(service.httpPort(), "POST", kPrefix + "framework/users/time").code(), "0-0");

    CRawSession late("time-12-login");
    ASSERT_TRUE(late.fetchPreInfo(service.httpPort()));
    const std::string key = late.agreeKey();
    EXPECT_EQ(late.sendLogin(service.httpPort(), late.sessionID(),
                  late.makeSInfo(kAdminName, kAdminPassword, late.serverNow() - 300), key),
        "1-12");
    // The pre-session survives a refused log-in: the rebuilt sInfo gets in.
    EXPECT_EQ(late.sendLogin(service.httpPort(), late.sessionID(),
                  late.makeSInfo(kAdminName, kAdminPassword, late.serverNow()), key),
        "0-0");
}

} // namespace
