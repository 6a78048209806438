// The session table driven directly, with a client side built from the
// shared codec: its own ECDH key pair, sInfo and SID as the client makes them.

#include "platform/Caddon/SessionTable.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/SteadyClock.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/SimSite/Clock.h"

namespace {

namespace contract = protocol::contract;
namespace routes = protocol::routes;
namespace fs = std::filesystem;
using caddon::HttpReply;
using caddon::HttpRequest;
using caddon::RouteCall;

// The value is a whole number of seconds, so offsets in whole seconds divide by 1000 without a
// remainder and an offset of 1 ms still names the same second.
constexpr std::int64_t kT0Ms = 1765000000000LL; // a fixed service clock
constexpr std::uint16_t kWsPort = 9123;
const std::string kAdmin = "admin";
const std::string kDigest = contract::PasswordDigest("secret pass");
const std::string kWrongDigest = contract::PasswordDigest("other pass");

// Boils a reply down to the text of its error pair, such as "0-0" or "1-401". A body that does not
// parse gives a word that equals no expected pair, so the comparison fails and prints it.
std::string Pair(const HttpReply& reply)
{
    protocol::ReturnData envelope;
    if (!envelope.Parse(reply.body))
        return "unparsed";
    return protocol::ErrorCode2Str(envelope.code);
}

// The client's half: a key pair of its own in the ECDH singleton, the key
// agreed with a preinfo's public key, and the token of its session.
struct Client {
    // The key pair lives in the process-wide ECDH singleton under keyId, so the running serial
    // keeps clients that are alive together from overwriting one another's keys.
    Client() : keyId("test.client." + std::to_string(++serial))
    {
        const std::string point = Base::CSingleton<Base::ECDH>::Instance().GeneratePublicKey(keyId);
        publicKey = Base::Encrypt::Base64EncodeEx(point);
    }
    // Frees the key pair by its id. One object must own one id: a copy going out of scope would
    // take the key from the original.
    ~Client() { Base::CSingleton<Base::ECDH>::Instance().FreeResource(keyId); }

    // Fills aes from this client's private key and the server's public key. It must run before
    // Sid, before an sInfo is made and before a token is opened, since those work with that key.
    bool Agree(const std::string& serverKey) { return contract::AgreeSessionKey(aes, keyId, serverKey); }
    // `when` is the time written into the SID, so a test can claim a skewed clock without moving
    // the service's. The session id and token come from Keep, or are set by hand to forge a SID.
    std::string Sid(std::time_t when) const
    {
        std::string sid;
        contract::MakeSID(sid, aes, sessionId, plainToken, when);
        return sid;
    }

    static inline std::atomic<int> serial{0};
    std::string keyId;
    std::string publicKey;
    Base::Encrypt::CAES aes;
    std::string sessionId; // of the log-in that succeeded
    std::string plainToken;
};

// Fixture with a real store, user repository and session table, whose handlers are called directly
// with a RouteCall. Both clocks are faked, so time moves only through At, Pass and MoveWallClock,
// and sessions that end are recorded by the hook in m_ended.
class SessionTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        // The process id and the test name keep runs side by side out of each other's database.
        // Removing the directory first means the test begins with no users, which needRegister
        // depends on.
        m_dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
                ("session-table-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Must be set before the first registration derives a credential. Unlike the two clocks,
        // it is not put back in TearDown.
        caddon::SetCredentialIterationsForTesting(1000);
        simsite::Clock::fix(kT0Ms);
        s_steadyMs = 0;
        // The lambda captures nothing and so can read only static state, which is why s_steadyMs
        // is a static member.
        caddon::SetSteadyClockForTesting([] { return s_steadyMs.load(); });
        caddon::StoreOptions options;
        options.path = (m_dir / "ServiceData.db").string();
        ASSERT_TRUE(m_store.Open(options));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // closed store or a table that did not start.
        ASSERT_TRUE(m_table.Start(kWsPort));
    }
    void TearDown() override
    {
        simsite::Clock::set(nullptr);
        caddon::SetSteadyClockForTesting(nullptr);
        // The database file lies inside m_dir, so the store is closed before the directory is
        // removed.
        m_store.Close();
        fs::remove_all(m_dir);
    }

    // Time passes: the wall clock and the steady clock both stand at
    // `offsetMs` after the start.
    static void At(std::int64_t offsetMs)
    {
        // Sets both clocks from the fixed start, not from where they stand now, so it also cancels
        // an earlier MoveWallClock. Pass keeps such a move.
        simsite::Clock::fix(kT0Ms + offsetMs);
        s_steadyMs = offsetMs;
    }
    // The wall clock alone is moved (set by hand, or by time service).
    static void MoveWallClock(std::int64_t deltaMs) { simsite::Clock::fix(simsite::Clock::nowMs() + deltaMs); }
    // Time passes by `deltaMs` on both clocks.
    static void Pass(std::int64_t deltaMs)
    {
        // Adds to the present state of both clocks: after MoveWallClock(3600000), Pass(1000)
        // leaves the wall clock 3601 s and the steady clock 1 s past where they were.
        MoveWallClock(deltaMs);
        s_steadyMs += deltaMs;
    }
    // Seconds of the faked wall clock. It follows MoveWallClock, so a SID or sInfo stamped with
    // Now() stays inside the time window after the clock is moved.
    static std::time_t Now() { return static_cast<std::time_t>(simsite::Clock::nowMs() / 1000); }

    // Asks the table for a new pre-session and returns its id, the server's public key and the
    // needRegister flag. As it returns a value it can only use EXPECT, so after a failure the
    // caller goes on with whatever was parsed.
    protocol::PreInfo PreInfo()
    {
        HttpRequest request;
        const RouteCall call{request, routes::kUserPreInfo, {}, nullptr};
        const HttpReply reply = m_table.PreInfo(call);
        auto data = std::make_shared<protocol::PreInfoData>();
        // The envelope shares `data`, so Parse fills the object that is read below.
        protocol::ReturnData envelope(data);
        EXPECT_TRUE(envelope.Parse(reply.body));
        EXPECT_EQ(protocol::ErrorCode2Str(envelope.code), "0-0");
        return data->preInfo;
    }

    // A log-in or registration request with the given sInfo text.
    HttpReply EnterWith(bool registration, const std::string& preId, const std::string& sInfo,
                        const std::string& clientKey, int languageType = 0)
    {
        // Nothing is checked or matched here: the id, the sInfo and the public key are sent as
        // given, so a test can combine parts that do not belong together.
        protocol::UserRequestInfo body;
        body.sInfo = sInfo;
        body.clientPublicKey = clientKey;
        body.languageType = languageType;
        HttpRequest request;
        // The pre-session id travels twice, in the clear in the query and encrypted inside the
        // sInfo. The two must agree or the request is refused.
        request.query = {{contract::kQuerySessionId, preId}};
        request.body = protocol::BuildRequestText(body);
        const RouteCall call{request, registration ? routes::kUserRegister : routes::kUserLogin, {}, nullptr};
        return registration ? m_table.Register(call) : m_table.Login(call);
    }

    // The client's whole log-in: preinfo, key agreement, sInfo at the client's
    // clock (`skewS` off the service), the request; on success the client
    // keeps its session id and token.
    HttpReply Enter(bool registration, Client& client, const std::string& name, const std::string& digest,
                    std::time_t skewS = 0, const protocol::PreInfo* pre = nullptr)
    {
        // With `pre` null a new pre-session is fetched. Passing one lets a test use an id twice,
        // or let it age before the log-in.
        const protocol::PreInfo info = pre ? *pre : PreInfo();
        EXPECT_TRUE(client.Agree(info.serverPublicKey));
        std::string sInfo;
        // The skew changes only the time inside the sInfo; the service's clock stays where it is.
        EXPECT_TRUE(contract::MakeSInfo(sInfo, client.aes, name, digest, info.sessionID, Now() + skewS));
        const HttpReply reply = EnterWith(registration, info.sessionID, sInfo, client.publicKey);
        // A successful log-in turns the pre-session id into the session id, so that id is what the
        // client keeps.
        Keep(client, info.sessionID, reply);
        return reply;
    }

    static void Keep(Client& client, const std::string& preId, const HttpReply& reply)
    {
        auto data = std::make_shared<protocol::UserResponseInfoData>();
        protocol::ReturnData envelope(data);
        // A refusal is an expected outcome in many tests, so it returns without a failure and
        // leaves the client's earlier session id and token as they were.
        if (!envelope.Parse(reply.body) || envelope.code != Base::Error::ErrorCode(0, 0))
            return;
        client.sessionId = preId;
        // The token arrives encrypted under the agreed key, so opening it also shows that both
        // sides derived the same one.
        EXPECT_TRUE(contract::OpenSToken(data->userResponseInfo.sToken, client.aes, client.plainToken));
        EXPECT_EQ(data->userResponseInfo.websocketPort, kWsPort);
        EXPECT_FALSE(data->userResponseInfo.guid.empty());
    }

    // Creates the user that most log-ins here use. A registration also opens a session, which
    // Clear drops while the user stays in the store.
    void RegisterAdmin()
    {
        Client client;
        ASSERT_EQ(Pair(Enter(true, client, kAdmin, kDigest)), "0-0");
        m_table.Clear(); // the tests count their own sessions
    }

    // CheckSid on a request carrying `sid` (none when null): the pair it
    // refuses with, or "ok".
    std::string Check(const std::string* sid, caddon::SessionInfo* out = nullptr)
    {
        HttpRequest request;
        // A null pointer leaves the parameter out altogether, which is a different request from
        // one with an empty SID.
        if (sid)
            request.query = {{contract::kQuerySid, *sid}};
        caddon::SessionInfo session;
        HttpReply refusal;
        if (m_table.CheckSid(request, session, refusal)) {
            if (out)
                *out = session;
            return "ok";
        }
        // The raw body is kept so that EveryRefusalIsTheSame401 can compare bytes, not just the
        // pair. A check that passes leaves the previous value in place.
        m_lastRefusal = refusal.body;
        return Pair(refusal);
    }
    // Check(nullptr) still reaches the pointer version, because a pointer conversion is preferred
    // to constructing a std::string.
    std::string Check(const std::string& sid, caddon::SessionInfo* out = nullptr) { return Check(&sid, out); }

    fs::path m_dir;
    // The order of these members matters: the repository refers to the store, the table to the
    // repository, and the hook to m_ended. Members are destroyed in reverse, so the table goes
    // before the things it uses.
    caddon::CStore m_store;
    caddon::CUserRepository m_users{m_store};
    // One entry for each run of the end hook: the session id and the grace, which is 0 for an idle
    // expiry and 5000 for a log-out.
    std::vector<std::pair<std::string, int>> m_ended;
    caddon::CSessionTable m_table{
        m_users, caddon::CSessionTable::Hooks{[this](const std::string& id, int grace) { m_ended.emplace_back(id, grace); }}};
    std::string m_lastRefusal;
    static std::atomic<std::int64_t> s_steadyMs;
};
std::atomic<std::int64_t> SessionTableTest::s_steadyMs { 0 };

TEST_F(SessionTableTest, PreInfoGivesFreshIdsUnderOneKey)
{
    const protocol::PreInfo a = PreInfo();
    const protocol::PreInfo b = PreInfo();
    EXPECT_EQ(a.sessionID.size(), 32u);
    EXPECT_EQ(a.sessionID.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    EXPECT_NE(a.sessionID, b.sessionID);
    EXPECT_EQ(a.serverTime, Base::TimeUtil::TimeT2StrUTCDatetime(kT0Ms / 1000));
    EXPECT_TRUE(a.needRegister);
    std::string point;
    ASSERT_TRUE(Base::Encrypt::Base64Decode(point, a.serverPublicKey));
    // 65 bytes led by 0x04 is the uncompressed form of a curve point: the marker and two
    // coordinates of 32 bytes.
    ASSERT_EQ(point.size(), 65u);
    EXPECT_EQ(point[0], '\x04');
    // The key belongs to the run of the table and not to a preinfo, which is what lets the log-in
    // below mix the key of one with the id of another.
    EXPECT_EQ(a.serverPublicKey, b.serverPublicKey);

    // A key agreed with the first preinfo serves a log-in on the second's id.
    RegisterAdmin();
    Client client;
    ASSERT_TRUE(client.Agree(a.serverPublicKey));
    const protocol::PreInfo c = PreInfo();
    EXPECT_FALSE(c.needRegister);
    std::string sInfo;
    ASSERT_TRUE(contract::MakeSInfo(sInfo, client.aes, kAdmin, kDigest, c.sessionID, Now()));
    EXPECT_EQ(Pair(EnterWith(false, c.sessionID, sInfo, client.publicKey)), "0-0");
}

TEST_F(SessionTableTest, RegistrationValidatesNameAndDigest)
{
    struct Case {
        const char* label;
        std::string name;
        std::string digest;
    };
    // The digest cases fail for different reasons. A 32-byte digest takes 44 Base64 characters,
    // the last of them "=". The stars keep that length but leave the alphabet, while 44 times 'A'
    // has no padding and decodes to 44 / 4 * 3 = 33 bytes, one too many.
    const Case cases[] = {
        {"empty name", "", kDigest},
        {"name of 33 bytes", std::string(33, 'n'), kDigest},
        {"name with a control character", "ad\tmin", kDigest},
        {"name with a reserved character", "ad/min", kDigest},
        {"name with a comma", "ad,min", kDigest},
        {"digest of 43 characters", kAdmin, kDigest.substr(0, 43)},
        {"digest not Base64", kAdmin, std::string(43, '*') + "="},
        {"digest of 33 bytes", kAdmin, std::string(44, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Client client;
        const protocol::PreInfo pre = PreInfo();
        ASSERT_TRUE(client.Agree(pre.serverPublicKey));
        // Built by hand: the client's own MakeSInfo already refuses a comma.
        std::string sInfo;
        ASSERT_EQ(client.aes.Encrypt(c.name + "," + c.digest + "," + pre.sessionID + "," +
                                         Base::TimeUtil::TimeT2StrUTCDatetime(Now()),
                                     sInfo),
                  0);
        EXPECT_EQ(Pair(EnterWith(true, pre.sessionID, sInfo, client.publicKey)), "1-400");
        // A refused registration must leave no user behind, or the next case would be refused for
        // another reason than its own.
        EXPECT_TRUE(m_table.NeedRegister());
    }
    EXPECT_FALSE(m_users.AnyUser());

    Client first;
    // Pairs with the 33-byte case above to fix the limit from both sides.
    EXPECT_EQ(Pair(Enter(true, first, std::string(32, 'n'), kDigest)), "0-0") << "32 bytes is the limit";
    EXPECT_FALSE(m_table.NeedRegister());
    EXPECT_FALSE(PreInfo().needRegister);
    Client second;
    // The name is free, yet the answer is 1-455: registration is open only while there is no user
    // at all.
    EXPECT_EQ(Pair(Enter(true, second, "other", kDigest)), "1-455");
}

TEST_F(SessionTableTest, LogInAnswersPerCase)
{
    RegisterAdmin();
    struct Case {
        const char* label;
        std::string name;
        std::string digest;
        const char* pair;
    };
    // A name that registration would reject as malformed is merely unknown to a log-in, hence
    // 1-450 and not 1-400. The right password comes last and shows that the single failure before
    // it does not stand in the way.
    const Case cases[] = {
        {"unknown user", "nobody", kDigest, "1-450"},
        {"empty name is no user", "", kDigest, "1-450"},
        {"name holding a comma is no user", "ad,min", kDigest, "1-450"},
        {"wrong password", kAdmin, kWrongDigest, "1-452"},
        {"right password", kAdmin, kDigest, "0-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Client client;
        const protocol::PreInfo pre = PreInfo();
        ASSERT_TRUE(client.Agree(pre.serverPublicKey));
        std::string sInfo;
        // Encrypted by hand because MakeSInfo does not accept a name with a comma.
        ASSERT_EQ(client.aes.Encrypt(c.name + "," + c.digest + "," + pre.sessionID + "," +
                                         Base::TimeUtil::TimeT2StrUTCDatetime(Now()),
                                     sInfo),
                  0);
        EXPECT_EQ(Pair(EnterWith(false, pre.sessionID, sInfo, client.publicKey)), c.pair);
    }
}

TEST_F(SessionTableTest, FiveFailuresLockForTenMinutes)
{
    RegisterAdmin();
    // Four failures and a success start the count again.
    for (int round = 0; round < 2; ++round) {
        // Two rounds are needed to see the reset. If the success did not clear the count, the
        // first failure of the second round would be the fifth, and the rest of that round would
        // be answered 1-454.
        for (int i = 0; i < 4; ++i) {
            Client client;
            EXPECT_EQ(Pair(Enter(false, client, kAdmin, kWrongDigest)), "1-452");
        }
        Client client;
        EXPECT_EQ(Pair(Enter(false, client, kAdmin, kDigest)), "0-0") << "round " << round;
    }
    // The fifth failure itself is still answered 1-452; the lock shows from the next attempt on,
    // even with the right password.
    for (int i = 0; i < 5; ++i) {
        Client client;
        EXPECT_EQ(Pair(Enter(false, client, kAdmin, kWrongDigest)), "1-452") << "failure " << i + 1;
    }
    Client locked;
    EXPECT_EQ(Pair(Enter(false, locked, kAdmin, kDigest)), "1-454");
    // The lock began at offset 0, so it holds at 599 s and is over at 600 s. The attempt made here
    // must not extend it, or the last log-in would be refused.
    At(599 * 1000);
    EXPECT_EQ(Pair(Enter(false, locked, kAdmin, kDigest)), "1-454");
    At(600 * 1000);
    EXPECT_EQ(Pair(Enter(false, locked, kAdmin, kDigest)), "0-0");
}

TEST_F(SessionTableTest, FailedLogInKeepsItsPreSessionASuccessConsumesIt)
{
    RegisterAdmin();
    Client client;
    const protocol::PreInfo pre = PreInfo();
    // The three attempts share one pre-session. A wrong password and an sInfo 300 s off the clock
    // are both refused without using it up, so the third attempt succeeds.
    EXPECT_EQ(Pair(Enter(false, client, kAdmin, kWrongDigest, 0, &pre)), "1-452");
    EXPECT_EQ(Pair(Enter(false, client, kAdmin, kDigest, 300, &pre)), "1-12");
    EXPECT_EQ(Pair(Enter(false, client, kAdmin, kDigest, 0, &pre)), "0-0");
    Client again;
    // The credentials are right, so the refusal is due to the consumed id alone. The check that
    // follows shows that the session now living under that id is unharmed.
    EXPECT_EQ(Pair(Enter(false, again, kAdmin, kDigest, 0, &pre)), "1-401");
    EXPECT_EQ(Check(client.Sid(Now())), "ok");
}

TEST_F(SessionTableTest, TimeWindowIsPlusMinus120Seconds)
{
    RegisterAdmin();
    // Both ends are inclusive: 120 s off passes and 121 s is refused, in either direction. The
    // same table serves the sInfo and the SID checks.
    const std::pair<std::time_t, const char*> offsets[] = {
        {-121, "1-12"}, {-120, "0-0"}, {120, "0-0"}, {121, "1-12"}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(o.first);
        // Enter fetches a new pre-session for each offset, because a success consumes the one it
        // used.
        Client client;
        EXPECT_EQ(Pair(Enter(false, client, kAdmin, kDigest, o.first)), o.second) << "sInfo";
    }
    Client client;
    ASSERT_EQ(Pair(Enter(false, client, kAdmin, kDigest)), "0-0");
    for (const auto& o : offsets) {
        SCOPED_TRACE(o.first);
        // Check reports a pass as "ok" where a log-in reports "0-0", so the expected text is
        // translated.
        const std::string expected = std::string(o.second) == "0-0" ? "ok" : o.second;
        EXPECT_EQ(Check(client.Sid(Now() + o.first)), expected) << "SID";
        std::string id;
        EXPECT_TRUE(m_table.CheckUpgradeSid(client.Sid(Now() + o.first), id)) << "the upgrade has no time check";
        EXPECT_EQ(id, client.sessionId);
    }
}

TEST_F(SessionTableTest, EveryRefusalIsTheSame401)
{
    RegisterAdmin();
    Client client;
    ASSERT_EQ(Pair(Enter(false, client, kAdmin, kDigest)), "0-0");
    // The unchanged SID is shown to pass first, so a refusal of a variant comes from what was
    // altered in it.
    const std::string good = client.Sid(Now());
    ASSERT_EQ(Check(good), "ok");

    std::string tampered = good;
    // A SID is the 32-character session id, a comma and Base64 text. With at least 33 characters
    // the index is 16 + 20 = 36 or more, so the flipped bit is past the id and the comma.
    tampered[tampered.size() / 2 + 20] ^= 0x01;
    std::string lastBlock = good;
    // The fourth character from the end opens the last Base64 group, so it is never "=" padding.
    // Choosing between 'A' and 'B' ensures that it really changes.
    lastBlock[lastBlock.size() - 4] = lastBlock[lastBlock.size() - 4] == 'A' ? 'B' : 'A';
    Client stranger;
    // A well-formed id that the table never issued, sent with a token that is genuine for another
    // session.
    stranger.sessionId = "0123456789ABCDEF0123456789ABCDEF";
    stranger.plainToken = client.plainToken;
    ASSERT_TRUE(stranger.Agree(PreInfo().serverPublicKey));
    Client wrongToken;
    wrongToken.sessionId = client.sessionId;
    wrongToken.plainToken = contract::NewPlainToken();
    ASSERT_TRUE(wrongToken.Agree(PreInfo().serverPublicKey));
    const std::map<std::string, std::string> sids = {
        {"tampered SID", tampered},
        {"tampered padding", lastBlock},
        {"unknown session", stranger.Sid(Now())},
        {"foreign key", [&] {
             // The id and the token are those of the live session and only the key differs, so
             // knowing both is not enough without the key agreed at log-in.
             Client other;
             other.sessionId = client.sessionId;
             other.plainToken = client.plainToken;
             other.Agree(PreInfo().serverPublicKey);
             return other.Sid(Now());
         }()},
        {"wrong token", wrongToken.Sid(Now())},
        {"no comma", client.sessionId},
        {"empty rest", client.sessionId + ","},
        {"not Base64", client.sessionId + ",%%%%"},
    };
    // Collects the raw refusal bodies. One element at the end means that a caller cannot tell from
    // the reply which check failed.
    std::set<std::string> bodies;
    for (const auto& s : sids) {
        SCOPED_TRACE(s.first);
        EXPECT_EQ(Check(s.second), "1-401");
        bodies.insert(m_lastRefusal);
        std::string id;
        // The upgrade check skips the time window but refuses these just as CheckSid does.
        EXPECT_FALSE(m_table.CheckUpgradeSid(s.second, id));
    }
    EXPECT_EQ(Check(nullptr), "1-401") << "no SID";
    bodies.insert(m_lastRefusal);

    // The log-in side: each failure gives the very same bytes.
    const protocol::PreInfo pre = PreInfo();
    Client c;
    ASSERT_TRUE(c.Agree(pre.serverPublicKey));
    std::string sInfo;
    ASSERT_TRUE(contract::MakeSInfo(sInfo, c.aes, kAdmin, kDigest, pre.sessionID, Now()));
    std::string otherId;
    // Made with the right key and credentials, but it names a different pre-session from the one
    // that will stand in the query.
    ASSERT_TRUE(contract::MakeSInfo(otherId, c.aes, kAdmin, kDigest, PreInfo().sessionID, Now()));
    // Without an authentication tag a garbled name would decrypt to another
    // name; the tamper is put in the block that carries the session id and
    // the time, which every sInfo check reads.
    std::string raw;
    ASSERT_TRUE(Base::Encrypt::Base64Decode(raw, sInfo));
    ASSERT_GE(raw.size(), 32u);
    // The index is the first byte of the last but one 16-byte block. In the plain text "admin,"
    // takes bytes 0 to 5, the digest 6 to 49, a comma 50 and the session id 51 to 82, so the id
    // ends inside the block that starts at byte 80.
    raw[raw.size() - 32] = static_cast<char>(raw[raw.size() - 32] ^ 0x01);
    const std::string tamperedInfo = Base::Encrypt::Base64EncodeEx(raw);
    // Has the length and the leading byte of an uncompressed point, so looking at those two alone
    // would let it through.
    const std::string notAPoint = Base::Encrypt::Base64EncodeEx(std::string(65, '\x04'));
    // The requests run in the order written, while the map is being built, and most of them use
    // the same pre-session.
    const std::map<std::string, HttpReply> logins = {
        {"tampered sInfo", EnterWith(false, pre.sessionID, tamperedInfo, c.publicKey)},
        {"invalid public key", EnterWith(false, pre.sessionID, sInfo, notAPoint)},
        {"public key not Base64", EnterWith(false, pre.sessionID, sInfo, "***")},
        {"no public key", EnterWith(false, pre.sessionID, sInfo, "")},
        {"sInfo of another pre-session", EnterWith(false, pre.sessionID, otherId, c.publicKey)},
        {"unknown pre-session", EnterWith(false, "0123456789ABCDEF0123456789ABCDEF", sInfo, c.publicKey)},
        {"consumed pre-session", EnterWith(false, client.sessionId, sInfo, c.publicKey)},
        {"registration, tampered sInfo", EnterWith(true, pre.sessionID, tamperedInfo, c.publicKey)},
    };
    for (const auto& l : logins) {
        SCOPED_TRACE(l.first);
        EXPECT_EQ(Pair(l.second), "1-401");
        bodies.insert(l.second.body);
    }
    EXPECT_EQ(bodies.size(), 1u) << "every refusal must carry the same bytes";
    // Seven refused log-ins come before this one, more than the five failures that lock a user. It
    // still succeeds, so a 1-401 does not count as a wrong password.
    EXPECT_EQ(Pair(EnterWith(false, pre.sessionID, sInfo, c.publicKey)), "0-0") << "the pre-session outlived them";
}

TEST_F(SessionTableTest, IdleSessionsAndOldPreSessionsExpire)
{
    RegisterAdmin();
    Client client;
    ASSERT_EQ(Pair(Enter(false, client, kAdmin, kDigest)), "0-0");
    // Drops anything recorded during the set-up, so that the counts below concern only this
    // session.
    m_ended.clear();
    At(100 * 1000);
    ASSERT_EQ(Check(client.Sid(Now())), "ok"); // a keep-alive stamps lastSeen
    const protocol::PreInfo pre = PreInfo();
    // Last seen at 100 s, the session has been idle for 129 s here and survives. At 230 s it
    // reaches 130 s and ends, so the limit itself already counts as expired.
    At(229 * 1000);
    m_table.ExpireIdle();
    EXPECT_TRUE(m_ended.empty());
    At(230 * 1000);
    m_table.ExpireIdle();
    m_table.ExpireIdle();
    ASSERT_EQ(m_ended.size(), 1u) << "the hook runs once";
    EXPECT_EQ(m_ended[0], std::make_pair(client.sessionId, 0));
    EXPECT_EQ(Check(client.Sid(Now())), "1-401");
    caddon::SessionInfo gone;
    EXPECT_FALSE(m_table.Find(client.sessionId, gone));
    // Pushing to a session that has ended gives an empty string and not an error.
    EXPECT_TRUE(m_table.SealPush(client.sessionId, "{}").empty());

    // `pre` was issued at 100 s, so it is 299 s old here and outlives the ExpireIdle call.
    At(399 * 1000);
    m_table.ExpireIdle();
    Client late;
    EXPECT_EQ(Pair(Enter(false, late, kAdmin, kDigest, 0, &pre)), "0-0") << "299 s old";
    const protocol::PreInfo old = PreInfo();
    // `old` was issued at 399 s. ExpireIdle is not called before this log-in, so the age must be
    // checked by the log-in itself and not only by the sweep.
    At(699 * 1000);
    EXPECT_EQ(Pair(Enter(false, late, kAdmin, kDigest, 0, &old)), "1-401") << "300 s old";
}

// A moved wall clock neither ends a session or pre-session nor keeps one
// alive: only time that passes on the steady clock counts.
TEST_F(SessionTableTest, AMovedWallClockNeitherEndsNorProlongsASession)
{
    RegisterAdmin();
    // Each move is longer than the idle period, and an hour also exceeds the 300 s of a
    // pre-session. The clocks are not reset between cases, so the moves add up.
    const struct {
        const char* what;
        std::int64_t deltaMs;
    } cases[] = {
        { "forward an hour", 3600 * 1000 },
        { "forward three minutes", 180 * 1000 },
        { "back an hour", -3600 * 1000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Client client;
        ASSERT_EQ(Pair(Enter(false, client, kAdmin, kDigest)), "0-0");
        const protocol::PreInfo pre = PreInfo();
        m_ended.clear();
        MoveWallClock(c.deltaMs);
        m_table.ExpireIdle();
        EXPECT_TRUE(m_ended.empty());
        // The SID is stamped with the moved clock, so it passes the time window, and the check
        // renews the session's idle time.
        EXPECT_EQ(Check(client.Sid(Now())), "ok") << "a keep-alive after the move";
        Client late;
        EXPECT_EQ(Pair(Enter(false, late, kAdmin, kDigest, 0, &pre)), "0-0") << "the pre-session outlived the move";
        // No steady time has passed since the check and the second log-in, so both sessions are
        // one second short of the limit here and reach it together with the next step.
        Pass(contract::kServiceIdleExpiryMs - 1000);
        m_table.ExpireIdle();
        EXPECT_TRUE(m_ended.empty());
        Pass(1000);
        m_table.ExpireIdle();
        // The two are `client` and `late`. With both gone, the next case starts without sessions.
        EXPECT_EQ(m_ended.size(), 2u) << "idle for the whole period";
        EXPECT_EQ(Check(client.Sid(Now())), "1-401");
    }
}

TEST_F(SessionTableTest, PreSessionsAreBoundedOldestFirst)
{
    RegisterAdmin();
    const protocol::PreInfo first = PreInfo();
    const protocol::PreInfo second = PreInfo();
    // Counting from 2, the loop adds kMaxPreSessions - 1 to the two above, one more than the table
    // holds. Exactly one has to go, and the log-ins below show that it is the first and not the
    // second.
    for (int i = 2; i < contract::kMaxPreSessions + 1; ++i)
        PreInfo();
    Client client;
    EXPECT_EQ(Pair(Enter(false, client, kAdmin, kDigest, 0, &first)), "1-401");
    EXPECT_EQ(Pair(Enter(false, client, kAdmin, kDigest, 0, &second)), "0-0");
}

TEST_F(SessionTableTest, LogOutEndsTheSessionWithGrace)
{
    RegisterAdmin();
    Client client;
    ASSERT_EQ(Pair(Enter(false, client, kAdmin, kDigest)), "0-0");
    caddon::SessionInfo session;
    ASSERT_EQ(Check(client.Sid(Now()), &session), "ok");
    m_ended.clear();
    HttpRequest request;
    // The handlers take the session that CheckSid filled in from the RouteCall; the request itself
    // carries no SID.
    EXPECT_EQ(Pair(m_table.KeepAlive(RouteCall{request, routes::kUserKeepAlive, {}, &session})), "0-0");
    EXPECT_EQ(Pair(m_table.Logout(RouteCall{request, routes::kUserLogout, {}, &session})), "0-0");
    ASSERT_EQ(m_ended.size(), 1u);
    EXPECT_EQ(m_ended[0], std::make_pair(client.sessionId, 5000));
    EXPECT_EQ(Check(client.Sid(Now())), "1-401");
    // Without a session Logout answers 1-401 by itself, and the unchanged count shows that the
    // hook did not run again.
    EXPECT_EQ(Pair(m_table.Logout(RouteCall{request, routes::kUserLogout, {}, nullptr})), "1-401");
    EXPECT_EQ(m_ended.size(), 1u);
}

TEST_F(SessionTableTest, TimeNeverRefusesAndFollowsTheClock)
{
    HttpRequest request;
    // A SID that CheckSid would refuse, to show that the time route pays no attention to it.
    request.query = {{contract::kQuerySid, "garbage"}};
    // Each step moves the clock; the reply names the second of the clock at
    // that moment, also when the clock goes back or moves within a second.
    const std::int64_t steps[] = {-3600 * 1000, -3600 * 1000 + 999, -3599 * 1000, 0, 1, -3600 * 1000, 86400 * 1000};
    for (const std::int64_t offset : steps) {
        At(offset);
        auto data = std::make_shared<protocol::ServerTime>();
        protocol::ReturnData envelope(data);
        ASSERT_TRUE(envelope.Parse(m_table.Time(RouteCall{request, routes::kServerTime, {}, nullptr}).body));
        EXPECT_EQ(protocol::ErrorCode2Str(envelope.code), "0-0");
        // The expected text is worked out from the offset: -3600000 and -3599001 ms fall in the
        // same second, and -3599000 ms in the next one.
        EXPECT_EQ(data->serverTime, Base::TimeUtil::TimeT2StrUTCDatetime((kT0Ms + offset) / 1000)) << offset;
    }
}

TEST_F(SessionTableTest, SessionsFollowTheirUser)
{
    RegisterAdmin();
    Client a;
    Client b;
    ASSERT_EQ(Pair(Enter(false, a, kAdmin, kDigest, 0)), "0-0");
    // A second log-in of the same user does not end the first session.
    ASSERT_EQ(Pair(Enter(false, b, kAdmin, kDigest, 0)), "0-0");
    caddon::SessionInfo session;
    ASSERT_EQ(Check(a.Sid(Now()), &session), "ok");
    EXPECT_EQ(session.userName, kAdmin);
    EXPECT_EQ(session.userType, contract::kSuperUser);
    EXPECT_EQ(m_table.Sessions().size(), 2u);

    const std::string sealed = m_table.SealPush(a.sessionId, "{\"type\":\"x\"}");
    ASSERT_FALSE(sealed.empty());
    // A sealed push is the character '0' followed by the text encrypted under the session's key,
    // so the first character is cut off before decrypting.
    EXPECT_EQ(sealed[0], '0');
    std::string plain;
    ASSERT_EQ(a.aes.Decrypt(sealed.substr(1), plain), 0);
    EXPECT_EQ(plain, "{\"type\":\"x\"}");

    m_table.SetLanguage(a.sessionId, 1);
    // Changes the name and type held in the user's live sessions, found by guid, so they take
    // effect without a new log-in.
    m_table.UpdateUser(session.userGuid, "renamed", contract::kAdministrator);
    ASSERT_TRUE(m_table.Find(a.sessionId, session));
    EXPECT_EQ(session.userName, "renamed");
    EXPECT_EQ(session.userType, contract::kAdministrator);
    EXPECT_EQ(session.languageType, 1);

    m_ended.clear();
    // Both sessions are found by the user's guid, though one was renamed through the other's
    // entry, and the hook runs once for each.
    m_table.EndSessionsOfUser(session.userGuid);
    EXPECT_EQ(m_ended.size(), 2u);
    EXPECT_TRUE(m_table.Sessions().empty());
}

TEST_F(SessionTableTest, ANewRunHasANewKeyAndNoSessions)
{
    RegisterAdmin();
    Client client;
    const protocol::PreInfo before = PreInfo();
    ASSERT_EQ(Pair(Enter(false, client, kAdmin, kDigest, 0, &before)), "0-0");
    const protocol::PreInfo pending = PreInfo();
    // Starting again replaces the server's key pair and forgets sessions and pre-sessions. The
    // users are in the store and stay, so needRegister remains false.
    ASSERT_TRUE(m_table.Start(kWsPort));
    EXPECT_EQ(Check(client.Sid(Now())), "1-401");
    const protocol::PreInfo after = PreInfo();
    EXPECT_NE(after.serverPublicKey, before.serverPublicKey);
    EXPECT_FALSE(after.needRegister);
    Client stale;
    // The id is fresh and the credentials are right; only the server key used for the agreement is
    // from before the restart.
    ASSERT_TRUE(stale.Agree(before.serverPublicKey));
    std::string sInfo;
    ASSERT_TRUE(contract::MakeSInfo(sInfo, stale.aes, kAdmin, kDigest, after.sessionID, Now()));
    EXPECT_EQ(Pair(EnterWith(false, after.sessionID, sInfo, stale.publicKey)), "1-401");
    // `pending` was never used to log in and no time has passed, so nothing but the restart can
    // have ended it.
    EXPECT_EQ(Pair(Enter(false, stale, kAdmin, kDigest, 0, &pending)), "1-401") << "pre-sessions of the last run";
}

TEST_F(SessionTableTest, RacingRegistrationsGiveOneSuccess)
{
    constexpr int kRacers = 4;
    // Sized up front, so each thread writes its own element and the vector does not reallocate
    // under them.
    std::vector<std::string> pairs(kRacers);
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::pair<protocol::PreInfo, std::string>> requests;
    // The pre-sessions, keys and sInfo texts are prepared here, before any user exists, so that
    // the threads do nothing but register and have the best chance to collide.
    for (int i = 0; i < kRacers; ++i) {
        clients.push_back(std::make_unique<Client>());
        const protocol::PreInfo pre = PreInfo();
        ASSERT_TRUE(clients.back()->Agree(pre.serverPublicKey));
        std::string sInfo;
        ASSERT_TRUE(contract::MakeSInfo(sInfo, clients.back()->aes, "user" + std::to_string(i), kDigest,
                                        pre.sessionID, Now()));
        requests.emplace_back(pre, sInfo);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kRacers; ++i)
        threads.emplace_back([&, i] {
            pairs[i] = Pair(EnterWith(true, requests[i].first.sessionID, requests[i].second, clients[i]->publicKey));
        });
    for (auto& t : threads)
        t.join();
    // One winner, 1-455 for the other three and a single stored user mean that looking for an
    // existing user and adding one act as a single step.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), "0-0"), 1);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), "1-455"), kRacers - 1);
    EXPECT_EQ(m_users.All().size(), 1u);
}

} // namespace
