#pragma once

// The session scheme, service side: pre-sessions, the service's ECDH key
// pair (one per run), log-in and registration, the SID check that runs
// before any effect, keep-alive, idle expiry, log-out and time.
//
// No oracle: every failure to find a session or pre-session, to decrypt or
// unpad, to match a SID, sInfo or token, and every invalid public key gives
// the same 1-401 with the same text after the same checks; 1-12 comes only
// from the time checks, and only after the token matched.
//
// Preinfo, time, keep-alive and the SID check never touch the store.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CUserRepository;

class CSessionTable {
public:
    struct Hooks {
        // A session ended: close its push connection after `graceMs`
        // (5000 after a log-out, 0 on idle expiry or when its user is gone).
        std::function<void(const std::string& sessionId, int graceMs)> sessionEnded;
    };

    CSessionTable(CUserRepository& users, Hooks hooks);
    ~CSessionTable();

    // Makes this run's key pair and reads whether a user exists. False when
    // the key pair cannot be made.
    bool Start(std::uint16_t webSocketPort);
    // Ends every session and pre-session (no hooks are called).
    void Clear();

    // R1 .. R6. Login and registration need no SID; keep-alive and log-out
    // run after CheckSid succeeded (call.session set).
    HttpReply PreInfo(const RouteCall& call);
    HttpReply Login(const RouteCall& call);
    HttpReply Register(const RouteCall& call);
    HttpReply KeepAlive(const RouteCall& call);
    HttpReply Logout(const RouteCall& call);
    HttpReply Time(const RouteCall& call);

    // S4 up to (not including) the permission step: on success fills
    // `session` and stamps lastSeen; otherwise `refusal` is 1-401 or 1-12.
    bool CheckSid(const HttpRequest& request, SessionInfo& session, HttpReply& refusal);
    // S6: the session, decryption and token checks of a WebSocket upgrade's
    // SID, without the time check.
    bool CheckUpgradeSid(const std::string& sid, std::string& sessionId);

    // Ends the sessions whose lastSeen is older than 130 s (the hook closes
    // their push connections at once) and drops expired pre-sessions; both
    // ages are measured on the steady clock (SteadyClock.h).
    void ExpireIdle();
    // Ends every session of a user (deleted user).
    void EndSessionsOfUser(const std::string& userGuid);
    // A user's name or type changed: the running sessions follow.
    void UpdateUser(const std::string& userGuid, const std::string& name, int type);

    // "0" + AES text of the envelope under the session's key; empty when
    // the session is gone.
    std::string SealPush(const std::string& sessionId, const std::string& envelope) const;
    bool Find(const std::string& sessionId, SessionInfo& session) const;
    std::vector<SessionInfo> Sessions() const;
    void SetLanguage(const std::string& sessionId, int languageType);
    // Registration made the first user: preinfo's needRegister turns false.
    bool NeedRegister() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace caddon
