/*
 * Turns an anonymous client into a logged-in session and answers for that session until it ends.
 * PreInfo hands out an id and the run's public point; Login and Register, both through Enter,
 * spend that id, agree an AES key and store a session under the same id. Later requests prove
 * themselves through OpenSid, which decrypts the SID's sealed part and compares the token inside.
 * One mutex guards both maps, so slow work runs unlocked on copies and the map is looked up again
 * before its result counts. Start has to run first: without a public point PreInfo refuses.
 */
#include "platform/Caddon/SessionTable.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/SteadyClock.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/SimSite/Clock.h"

namespace caddon {

namespace {

namespace contract = protocol::contract;

// Log-in and registration refusals of the service's own module.
constexpr int kCodeUnknownUser = 450;
constexpr int kCodeWrongPassword = 452;
constexpr int kCodeUserLocked = 454;
constexpr int kCodeRegistrationClosed = 455;

// The one text of every 1-401: a caller learns nothing about which check
// failed (the session cipher has no authentication tag, so telling a
// padding failure from a later mismatch would be an oracle).
constexpr char kUnauthorisedText[] = "unauthorized";
constexpr char kTimeWindowText[] = "The request time is outside the service's time window.";

// The client stops its own push connection after a log-out; closing ours at
// once would race it.
constexpr int kLogoutGraceMs = 5000;
constexpr int kImmediateGraceMs = 0;
// The long long factor makes the product 64-bit, matching the steady-clock differences it is
// compared with.
constexpr std::int64_t kPreSessionLifetimeMs = contract::kPreSessionLifetimeSeconds * 1000LL;

// Each table keeps its key pair in the ECDH singleton under its own id, so a
// client in the same process (id "1") or a second table never shares it.
std::atomic<unsigned> g_tableSerial{0};

HttpReply Unauthorised() { return EnvelopeReply(contract::kServiceModule, contract::kCodeUnauthorised, kUnauthorisedText); }
HttpReply OutsideTimeWindow()
{
    return EnvelopeReply(contract::kServiceModule, contract::kCodeTimeWindow, kTimeWindowText);
}
HttpReply BadRequest(const std::string& text)
{
    return EnvelopeReply(contract::kServiceModule, contract::kCodeBadRequest, text);
}

// Wall-clock time in whole seconds, the fraction dropped: 1999 ms gives 1. Time windows and user
// locks are judged on this clock, session and pre-session ages on the steady one.
std::time_t NowSeconds() { return static_cast<std::time_t>(simsite::Clock::nowMs() / 1000); }

// CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not tell
// how much of a token was right. The sizes are compared first because it reads the same length
// from both sides. Two empty strings do not match, which keeps an unknown session, whose expected
// token is empty, from being accepted.
bool SameSecret(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsBase64Text(const std::string& text)
{
    for (const char c : text) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && c != '+' && c != '/' && c != '=')
            return false;
    }
    return true;
}

// The registration's name and digest: a name the user bodies accept (1 to 32
// bytes, no control or reserved characters) without the sInfo separator, and
// a digest of the client's one form (44 Base64 characters, 32 bytes).
bool ValidateRegistration(std::string& error, const std::string& name, const std::string& digest)
{
    if (!protocol::CheckName(error, "name", name) || !protocol::CheckNoSInfoSeparator(error, "name", name))
        return false;
    std::string raw;
    // The decoded size is checked as well as the text length: 44 characters are 11 groups of four
    // and can hold 33, 32 or 31 bytes, depending on whether they end in no, one or two "=".
    if (digest.size() != contract::kPasswordDigestChars || !IsBase64Text(digest) ||
        !Base::Encrypt::Base64Decode(raw, digest) || raw.size() != contract::kSessionDigestBytes) {
        error = "password digest is not valid.";
        return false;
    }
    return true;
}

} // namespace

// All state of the table. The mutex guards the maps, the public key, the port and the serial;
// `hooks` and `keyId` are const and `needRegister` is atomic, so these are read without it.
struct CSessionTable::Impl {
    // createdMs and lastSeenMs are on the steady clock (SteadyNowMs): a
    // moved wall clock neither ends nor prolongs a session or pre-session.
    struct PreSession {
        std::int64_t createdMs = 0;
        std::uint64_t serial = 0; // order of creation: the oldest is evicted first
    };
    // A session is stored under the id of the pre-session it grew from. Its AES key is shared, so
    // a caller that copied `info` can go on using the key after the session has been erased.
    struct Session {
        SessionInfo info;
        // The token a SID must contain once decrypted; the client receives it only sealed, as the
        // sToken.
        std::string plainToken;
        // Moved forward by OpenSid when it also checks the time, and by nothing else after log-in.
        // ExpireIdle measures idleness from here.
        std::int64_t lastSeenMs = 0;
    };

    // The serial is raised before use, so the first table of a process gets "caddon.session.1".
    // `hooks` is moved from the by-value parameter, and `keyId` stays fixed for the table's life
    // because the destructor frees the key pair by it.
    Impl(CUserRepository& u, Hooks h) : users(u), hooks(std::move(h)), keyId("caddon.session." + std::to_string(++g_tableSerial))
    {
        // Unknown sessions are decrypted under this key too, so that they
        // meet the same steps as a known one before their refusal.
        unsigned char bytes[contract::kSessionDigestBytes] = {};
        RAND_bytes(bytes, sizeof bytes);
        const std::string raw(reinterpret_cast<const char*>(bytes), sizeof bytes);
        // One random block serves both purposes: its first kAesKeyBytes are the key and the rest
        // is the IV.
        decoyAes.SetAesKeyAndVector(raw.substr(0, contract::kAesKeyBytes), raw.substr(contract::kAesKeyBytes));
        OPENSSL_cleanse(bytes, sizeof bytes);
    }

    HttpReply Enter(const RouteCall& call, bool registration);
    bool PreSessionLive(const std::string& id, std::int64_t nowMs) const;
    void DropExpiredPreSessions(std::int64_t nowMs);
    // The SID checks shared by the HTTP routes and the WebSocket upgrade.
    // Code 0 on success, else 401 or (time check only) 12.
    int OpenSid(const std::string& sid, bool checkTime, SessionInfo* out, std::string& sessionId);
    // Call it without the mutex held. std::mutex is not recursive, so a hook that called back into
    // the table would deadlock.
    void Notify(const std::vector<std::string>& ended, int graceMs) const;

    CUserRepository& users;
    const Hooks hooks;
    const std::string keyId;
    Base::Encrypt::CAES decoyAes;
    // True until Start has asked the store. PreInfo reports it to clients, and Enter uses it to
    // turn registrations away early.
    std::atomic<bool> needRegister{true};

    // Lock order: m_mutex is the only lock of the table; no store call, key
    // derivation, PBKDF2 or hook runs while it is held.
    mutable std::mutex mutex; // guards everything below
    std::string publicKey;    // Base64 of this run's public point; empty before Start
    std::uint16_t webSocketPort = 0;
    // Raised under the mutex for each new pre-session. Two of them can share a millisecond, so the
    // creation time alone would not give a strict order.
    std::uint64_t preSessionSerial = 0;
    std::map<std::string, PreSession> preSessions;
    std::map<std::string, Session> sessions;
};

bool CSessionTable::Impl::PreSessionLive(const std::string& id, std::int64_t nowMs) const
{
    const auto it = preSessions.find(id);
    // The exact opposite of the test in DropExpiredPreSessions: a pre-session whose age equals the
    // lifetime is already dead here, even if it has not been swept yet.
    return it != preSessions.end() && nowMs - it->second.createdMs < kPreSessionLifetimeMs;
}

void CSessionTable::Impl::DropExpiredPreSessions(std::int64_t nowMs)
{
    for (auto it = preSessions.begin(); it != preSessions.end();) {
        if (nowMs - it->second.createdMs >= kPreSessionLifetimeMs)
            it = preSessions.erase(it);
        else
            ++it;
    }
}

void CSessionTable::Impl::Notify(const std::vector<std::string>& ended, int graceMs) const
{
    if (!hooks.sessionEnded)
        return;
    for (const auto& id : ended)
        hooks.sessionEnded(id, graceMs);
}

// Works in three steps: copy the key and token under the lock, decrypt and compare without it,
// then lock again to confirm and hand out the session. `out` and `sessionId` are written only on
// success.
int CSessionTable::Impl::OpenSid(const std::string& sid, bool checkTime, SessionInfo* out, std::string& sessionId)
{
    constexpr int kRefused = contract::kCodeUnauthorised;
    std::string id;
    std::string sealed;
    // Text that does not split into an id and a sealed part is refused before any lookup or
    // decryption.
    if (!contract::SplitSID(sid, id, sealed))
        return kRefused;

    bool known = false;
    std::shared_ptr<const Base::Encrypt::CAES> aes;
    std::string expected;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = sessions.find(id);
        if (it != sessions.end()) {
            known = true;
            // Copying the shared pointer keeps the key alive during the unlocked decryption, even
            // if a log-out erases the session meanwhile.
            aes = it->second.info.aes;
            expected = it->second.plainToken;
        }
    }
    std::string token;
    std::time_t time = 0;
    // An unknown id is decrypted under the decoy key and compared with an empty `expected`.
    // `known` is examined only afterwards, so the work done does not reveal whether the id exists.
    const bool opened = contract::OpenSID(sealed, known ? *aes : decoyAes, token, time);
    const bool matched = opened && SameSecret(token, expected);
    if (!known || !matched)
        return kRefused;
    // Comes after the token match on purpose: only a caller that has proved its session learns
    // that its clock is off, others get the plain 401.
    if (checkTime && !contract::WithinTimeWindow(time, NowSeconds()))
        return contract::kCodeTimeWindow;

    std::lock_guard<std::mutex> lock(mutex);
    const auto it = sessions.find(id);
    // Comparing the token as well as the id catches a session that ended and was replaced under
    // the same id while the lock was free.
    if (it == sessions.end() || it->second.plainToken != expected)
        return kRefused; // ended (or replaced) while the SID was being opened
    // The WebSocket upgrade passes false here, so opening a push connection does not by itself
    // postpone the idle expiry.
    if (checkTime)
        it->second.lastSeenMs = SteadyNowMs();
    if (out)
        *out = it->second.info;
    sessionId = id;
    return 0;
}

// The shared path of log-in and registration. The checks run from cheap to costly: live
// pre-session, body, key agreement, sInfo, time window, and only then the store and the
// credential. The pre-session is spent at the very end, so a refused attempt, such as a mistyped
// password, can be repeated on the same id while it lives.
HttpReply CSessionTable::Impl::Enter(const RouteCall& call, bool registration)
{
    // Taken on entry, so the time spent on the key agreement below does not count against the
    // client's time window.
    const std::int64_t nowMs = simsite::Clock::nowMs();
    // Points into the request's query, which outlives this call; null when the parameter is
    // absent.
    const std::string* preId = QueryValue(call.request, contract::kQuerySessionId);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An early look that spares the key agreement for dead ids. It reserves nothing, so the
        // same test is made again before the session is stored.
        if (!preId || !PreSessionLive(*preId, SteadyNowMs()))
            return Unauthorised();
    }

    protocol::UserRequestInfo body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadRequest("Failed to parse the userRequestInfo body.");
    std::string error;
    if (!body.Validate(error))
        return BadRequest(error);
    if (!protocol::CheckValueAllowed(error, "languageType", body.languageType,
                                     {contract::kLanguageEnglish, contract::kLanguageChinese}))
        return BadRequest(error);

    auto aes = std::make_shared<Base::Encrypt::CAES>();
    std::string name;
    std::string digest;
    std::string infoSessionId;
    std::time_t infoTime = 0;
    // The order matters: AgreeSessionKey fills `aes`, and OpenSInfo needs it to decrypt. Comparing
    // the id inside sInfo with the query's id ties the encrypted log-in to this pre-session, so an
    // sInfo made for another one is refused. All three failures give the same 401.
    if (!contract::AgreeSessionKey(*aes, keyId, body.clientPublicKey) ||
        !contract::OpenSInfo(body.sInfo, *aes, name, digest, infoSessionId, infoTime) || infoSessionId != *preId)
        return Unauthorised();
    if (!contract::WithinTimeWindow(infoTime, static_cast<std::time_t>(nowMs / 1000)))
        return OutsideTimeWindow();

    SessionInfo info;
    info.languageType = body.languageType;
    if (!registration) {
        // The row is a copy taken without the table's mutex; another log-in can change the stored
        // user while this one is verifying.
        const std::optional<UserRow> user = users.FindByName(name);
        if (!user) {
            DummyVerify(); // an unknown name costs what a known one does
            return EnvelopeReply(contract::kServiceModule, kCodeUnknownUser, "The user does not exist.");
        }
        const std::time_t now = NowSeconds();
        // Refuses a locked user before the costly verification. The lock ends at `lockedUntil`
        // itself: with a value of 100, second 99 is refused and second 100 goes on.
        if (user->lockedUntil > now) {
            LOG(INFO) << "Log-in refused, the user is locked [" << user->guid << "].";
            return EnvelopeReply(contract::kServiceModule, kCodeUserLocked, "The user is locked.");
        }
        // The row read above may be stale by now: log-ins of the same user
        // race each other. Whether the user is locked is decided again in the
        // same store transaction that counts the failure or clears the count.
        if (!VerifyCredential(digest, user->credential)) {
            // The same `now` as in the check above is passed on, so the time spent verifying does
            // not shift the decision.
            switch (users.RecordFailure(user->guid, now)) {
            case CUserRepository::FailureResult::AlreadyLocked:
                LOG(INFO) << "Log-in refused, the user is locked [" << user->guid << "].";
                return EnvelopeReply(contract::kServiceModule, kCodeUserLocked, "The user is locked.");
            // The attempt that brings on the lock is still answered with 452; 454 starts with the
            // next one.
            case CUserRepository::FailureResult::Locked:
                LOG(INFO) << "Log-in refused, wrong password [" << user->guid << "], now locked.";
                break;
            case CUserRepository::FailureResult::Counted:
                LOG(INFO) << "Log-in refused, wrong password [" << user->guid << "].";
                break;
            // A failure that could not be counted still ends in the wrong-password reply below; a
            // store error must not let the caller in.
            case CUserRepository::FailureResult::Error:
            default:
                LOG(ERROR) << "Failed to count a wrong password [" << user->guid << "].";
                break;
            }
            return EnvelopeReply(contract::kServiceModule, kCodeWrongPassword, "The password is wrong.");
        }
        // A correct password is not enough: failures of parallel log-ins may have locked the user
        // since the row was read.
        if (!users.AcceptLogin(user->guid, now)) {
            LOG(INFO) << "Log-in refused, the user is locked [" << user->guid << "].";
            return EnvelopeReply(contract::kServiceModule, kCodeUserLocked, "The user is locked.");
        }
        info.userGuid = user->guid;
        info.userName = user->name;
        info.userType = user->type;
    } else {
        // A quick refusal only. Requests that pass it together are settled by the store, whose
        // UserExists answer below closes registration for the later ones.
        if (!needRegister.load())
            return EnvelopeReply(contract::kServiceModule, kCodeRegistrationClosed, "A user exists already.");
        if (!ValidateRegistration(error, name, digest))
            return BadRequest(error);
        std::string guid;
        switch (users.RegisterSuperUser(name, digest, guid)) {
        case CUserRepository::RegisterResult::Ok:
            break;
        case CUserRepository::RegisterResult::UserExists:
            // Corrects the flag when the store knows better, so the next PreInfo no longer offers
            // registration.
            needRegister.store(false);
            return EnvelopeReply(contract::kServiceModule, kCodeRegistrationClosed, "A user exists already.");
        case CUserRepository::RegisterResult::Error:
        default:
            LOG(ERROR) << "Failed to register the first user.";
            return BadRequest("The user could not be stored.");
        }
        needRegister.store(false);
        LOG(INFO) << "The first user was registered [" << guid << "].";
        info.userGuid = guid;
        info.userName = name;
        // A registered first user is logged in at once, with the same kind of session as after a
        // log-in.
        info.userType = contract::kSuperUser;
    }

    // The plain token stays in the table and the client gets it sealed under the agreed key. Later
    // SIDs are checked by decrypting them and comparing with this value.
    const std::string plainToken = contract::NewPlainToken();
    std::string sToken;
    if (plainToken.empty() || !contract::MakeSToken(sToken, *aes, plainToken))
        return Unauthorised();

    auto reply = std::make_shared<protocol::UserResponseInfoData>();
    reply->userResponseInfo.sToken = sToken;
    reply->userResponseInfo.guid = info.userGuid;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A second log-in on the same pre-session may have won meanwhile.
        if (!PreSessionLive(*preId, SteadyNowMs()))
            return Unauthorised();
        preSessions.erase(*preId);
        info.sessionId = *preId;
        info.aes = aes;
        Session& session = sessions[*preId];
        session.info = info;
        session.plainToken = plainToken;
        // Idleness counts from here and not from the start of the request, so the verification
        // time is not charged to the new session.
        session.lastSeenMs = SteadyNowMs();
        // Read under the lock because Start can set another port.
        reply->userResponseInfo.websocketPort = webSocketPort;
    }
    LOG(INFO) << "Session started [" << info.userGuid << "].";
    return SuccessReply(reply);
}

CSessionTable::CSessionTable(CUserRepository& users, Hooks hooks) : m_impl(new Impl(users, std::move(hooks))) {}

// The ECDH singleton outlives the table, so its key pair has to be freed by id here.
CSessionTable::~CSessionTable() { Base::CSingleton<Base::ECDH>::Instance().FreeResource(m_impl->keyId); }

// Begins a run: drops the old sessions, makes a new key pair and asks the store whether a first
// user is still needed. Returns false when no key pair could be made; `publicKey` is then empty
// and PreInfo refuses, so no new log-in can begin.
bool CSessionTable::Start(std::uint16_t webSocketPort)
{
    Clear();
    auto& ecdh = Base::CSingleton<Base::ECDH>::Instance();
    // A new run gets a new key pair: keys derived under the last run's pair
    // stop working with it.
    ecdh.FreeResource(m_impl->keyId);
    const std::string point = ecdh.GeneratePublicKey(m_impl->keyId);
    // Asked before the lock is taken, as store calls stay outside it.
    const bool anyUser = m_impl->users.AnyUser();
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->webSocketPort = webSocketPort;
    m_impl->publicKey = point.empty() ? std::string() : Base::Encrypt::Base64EncodeEx(point);
    m_impl->needRegister.store(!anyUser);
    if (point.empty())
        LOG(ERROR) << "Failed to make the session key pair.";
    return !point.empty();
}

// Drops sessions and pre-sessions without calling the sessionEnded hook, unlike the other ways a
// session ends. Connections tied to those sessions have to be closed by the caller.
void CSessionTable::Clear()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->sessions.clear();
    m_impl->preSessions.clear();
}

// First step of a log-in: issues a fresh id and the public point the client needs for the key
// agreement. It needs no session, so the number of stored pre-sessions is capped here.
HttpReply CSessionTable::PreInfo(const RouteCall&)
{
    const std::string id = contract::NewSessionId();
    const std::int64_t nowMs = simsite::Clock::nowMs();
    const std::int64_t steadyMs = SteadyNowMs();
    auto reply = std::make_shared<protocol::PreInfoData>();
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (id.empty() || m_impl->publicKey.empty())
            return Unauthorised();
        // Expired entries go first, so a live pre-session is evicted only when the table is full
        // of live ones.
        m_impl->DropExpiredPreSessions(steadyMs);
        auto& pre = m_impl->preSessions;
        // Stops one below the cap to leave room for the new entry: with a cap of 3 and serials 4,
        // 5 and 6 stored, 4 is erased and 7 is added. The scan is needed because the map is
        // ordered by id, not by age.
        while (pre.size() >= static_cast<std::size_t>(contract::kMaxPreSessions)) {
            auto oldest = pre.begin();
            for (auto it = pre.begin(); it != pre.end(); ++it)
                if (it->second.serial < oldest->second.serial)
                    oldest = it;
            pre.erase(oldest);
        }
        pre[id] = Impl::PreSession { steadyMs, ++m_impl->preSessionSerial };
        reply->preInfo.serverPublicKey = m_impl->publicKey;
    }
    reply->preInfo.sessionID = id;
    // Clients get the wall-clock time, since the time inside their sInfo is checked against that
    // clock; the steady time above serves only the pre-session's age.
    reply->preInfo.serverTime = Base::TimeUtil::TimeT2StrUTCDatetime(static_cast<std::time_t>(nowMs / 1000));
    reply->preInfo.needRegister = m_impl->needRegister.load();
    return SuccessReply(reply);
}

HttpReply CSessionTable::Login(const RouteCall& call) { return m_impl->Enter(call, false); }

HttpReply CSessionTable::Register(const RouteCall& call) { return m_impl->Enter(call, true); }

// Has nothing to store itself: the SID check that produced `call.session` has already renewed
// `lastSeenMs`.
HttpReply CSessionTable::KeepAlive(const RouteCall& call)
{
    if (!call.session)
        return Unauthorised();
    return SuccessReply();
}

HttpReply CSessionTable::Logout(const RouteCall& call)
{
    if (!call.session)
        return Unauthorised();
    std::vector<std::string> ended;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // erase reports whether this call removed the session. Of two simultaneous log-outs only
        // one notifies the hook, yet both are answered with success.
        if (m_impl->sessions.erase(call.session->sessionId))
            ended.push_back(call.session->sessionId);
    }
    if (!ended.empty())
        LOG(INFO) << "Session ended by log-out [" << call.session->userGuid << "].";
    m_impl->Notify(ended, kLogoutGraceMs);
    return SuccessReply();
}

HttpReply CSessionTable::Time(const RouteCall&)
{
    // The reply is the same for every request within one second (clients
    // ask for it before every log-in and to correct their clocks): the
    // printed reply of the current second is kept per thread.
    struct Printed {
        // -1 differs from the current second, so a thread's first call prints a reply.
        std::time_t second = -1;
        HttpReply reply;
    };
    thread_local Printed printed;
    const std::time_t now = NowSeconds();
    if (printed.second != now) {
        auto reply = std::make_shared<protocol::ServerTime>();
        reply->serverTime = Base::TimeUtil::TimeT2StrUTCDatetime(now);
        printed.reply = SuccessReply(reply);
        // Set last, so that if building the reply throws, the old text is not taken for the
        // current second's.
        printed.second = now;
    }
    return printed.reply;
}

// Guards the HTTP routes. On true `session` is filled and `refusal` untouched, on false the other
// way round. A missing SID gets the same 401 as a wrong one.
bool CSessionTable::CheckSid(const HttpRequest& request, SessionInfo& session, HttpReply& refusal)
{
    const std::string* sid = QueryValue(request, contract::kQuerySid);
    std::string id;
    const int code = sid ? m_impl->OpenSid(*sid, true, &session, id) : contract::kCodeUnauthorised;
    if (code == 0)
        return true;
    refusal = code == contract::kCodeTimeWindow ? OutsideTimeWindow() : Unauthorised();
    return false;
}

// `sessionId` is cleared first, so a refusal does not leave an earlier value in it. The SID's time
// is ignored here, so one made long ago still opens a push connection as long as its session
// lives.
bool CSessionTable::CheckUpgradeSid(const std::string& sid, std::string& sessionId)
{
    sessionId.clear();
    return m_impl->OpenSid(sid, false, nullptr, sessionId) == 0;
}

// Needs to be called repeatedly, since sessions do not end by themselves: OpenSid does not look at
// idleness, so an overdue session still works, and is renewed, until this sweep removes it.
void CSessionTable::ExpireIdle()
{
    const std::int64_t nowMs = SteadyNowMs();
    std::vector<std::string> ended;
    // The GUIDs are kept for the log lines, which are written after the lock is released, when the
    // sessions are already gone.
    std::vector<std::string> users;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto it = m_impl->sessions.begin(); it != m_impl->sessions.end();) {
            if (nowMs - it->second.lastSeenMs >= contract::kServiceIdleExpiryMs) {
                ended.push_back(it->first);
                users.push_back(it->second.info.userGuid);
                it = m_impl->sessions.erase(it);
            } else {
                ++it;
            }
        }
        m_impl->DropExpiredPreSessions(nowMs);
    }
    for (const auto& guid : users)
        LOG(INFO) << "Session ended, idle [" << guid << "].";
    m_impl->Notify(ended, kImmediateGraceMs);
}

// Ends every session the user has, as one user can be logged in several times. Sessions are keyed
// by id, so the whole map is searched.
void CSessionTable::EndSessionsOfUser(const std::string& userGuid)
{
    std::vector<std::string> ended;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (auto it = m_impl->sessions.begin(); it != m_impl->sessions.end();) {
            if (it->second.info.userGuid == userGuid) {
                ended.push_back(it->first);
                it = m_impl->sessions.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_impl->Notify(ended, kImmediateGraceMs);
}

// Carries a changed name or type into the running sessions, which hold their own copies.
// SessionInfo copies handed out earlier keep the old values.
void CSessionTable::UpdateUser(const std::string& userGuid, const std::string& name, int type)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (auto& entry : m_impl->sessions) {
        if (entry.second.info.userGuid == userGuid) {
            entry.second.info.userName = name;
            entry.second.info.userType = type;
        }
    }
}

// Encrypts a push under the session's own key and puts the one-byte mark, unencrypted, in front.
// Returns an empty string when the session is gone or the encryption fails, so callers must test
// for that before sending.
std::string CSessionTable::SealPush(const std::string& sessionId, const std::string& envelope) const
{
    std::shared_ptr<const Base::Encrypt::CAES> aes;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        const auto it = m_impl->sessions.find(sessionId);
        if (it == m_impl->sessions.end())
            return std::string();
        // Only the key is taken under the lock; encrypting a large push then does not hold up
        // other requests.
        aes = it->second.info.aes;
    }
    std::string sealed;
    if (!aes || aes->Encrypt(envelope, sealed) != 0 || sealed.empty())
        return std::string();
    return std::string(1, contract::kBinaryPushMark) + sealed;
}

// Hands out a copy, which may be out of date as soon as the lock is released. `session` is
// untouched when the id is unknown.
bool CSessionTable::Find(const std::string& sessionId, SessionInfo& session) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const auto it = m_impl->sessions.find(sessionId);
    if (it == m_impl->sessions.end())
        return false;
    session = it->second.info;
    return true;
}

// A snapshot in order of session id. Callers can walk it without the lock, but a session in it may
// have ended by then.
std::vector<SessionInfo> CSessionTable::Sessions() const
{
    std::vector<SessionInfo> out;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    out.reserve(m_impl->sessions.size());
    for (const auto& entry : m_impl->sessions)
        out.push_back(entry.second.info);
    return out;
}

void CSessionTable::SetLanguage(const std::string& sessionId, int languageType)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const auto it = m_impl->sessions.find(sessionId);
    // An id that has ended meanwhile is ignored; indexing with [] instead would create an empty
    // session under it.
    if (it != m_impl->sessions.end())
        it->second.info.languageType = languageType;
}

bool CSessionTable::NeedRegister() const { return m_impl->needRegister.load(); }

} // namespace caddon
