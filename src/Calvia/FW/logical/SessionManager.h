#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Base/ObserverableWrap.h"
#include "platform/Base/SingleBaseThread.h"
#include "platform/Base/Singleton.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace protocol {
struct PreInfo;
} // namespace protocol

namespace clientframework {

class ISessionObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        int code = 0; // 0: keep-alive abnormal, the only event sent
    };
    virtual void onSessionNotify(const Param& param) = 0;

protected:
    ~ISessionObserver() = default;
};

// The client's session with the service: where the service is, what its
// pre-log-in information said, the token and WebSocket port of the log-in
// reply, and whether a session runs. While one runs, its own thread sends a
// keep-alive once per period.
class CSessionManager final : public Base::CSingleton<CSessionManager>,
                              public Base::CObserverableWrap<CSessionManager, ISessionObserver>,
                              public Base::CSingleBaseThread {
public:
    struct Address {
        std::string host;
        std::uint16_t port = 0;
    };
    static constexpr int kKeepAlivePeriodMs = 40000;
    enum EventCode : int { kKeepAliveAbnormal = 0 };

    static CSessionManager* getInstance();

    CSessionManager();
    ~CSessionManager() override;

    void setServerAddress(const Address& address);
    Address getServerAddress() const;
    Address getWebSocketAddress() const;

    void setPreInfo(const protocol::PreInfo& preInfo);
    std::string getSessionID() const;
    // The service time (seconds since 1970 UTC) at which the last pre-log-in
    // information was issued, which is when its pre-session began; 0 when
    // none was set or its time did not parse.
    std::int64_t getPreInfoServerTime() const;
    std::string getServerPublicKey() const;
    bool needRegister() const;

    // The session id a log-in was sent with; the session that its start
    // opens keeps it, so that a pre-log-in probe made later does not change
    // the id in the session's SIDs.
    void setLoginSessionID(const std::string& sessionID);

    void start(const std::string& token, std::uint16_t webSocketPort);
    void stop();
    bool isRunning() const { return m_running.load(); }

    // A fresh SID for one request; empty when no session exists.
    std::string makeSID() const;

    // Posts the keep-alive-abnormal notification once per session; false
    // when no session runs (or the post failed).
    bool notifySessionAbnormal();

    // One keep-alive period: sends the keep-alive while a session runs.
    bool keepAliveTick() override;

    // The keep-alive period of the next start (tests make it short or long).
    void setKeepAlivePeriodForTesting(int periodMs) { m_periodMs.store(periodMs); }

private:
    void notifyObservers(const ISessionObserver::Param& param);

    // Guards every text and port below; held only for a copy.
    mutable std::mutex m_mutex;
    std::string m_host;
    std::uint16_t m_httpPort = 0;
    std::string m_webSocketHost;
    std::uint16_t m_webSocketPort = 0;
    std::string m_token;
    std::string m_sessionID; // of the last pre-log-in information
    std::string m_loginSessionID; // the one the last log-in was sent with
    std::string m_activeSessionID; // the running session's, used by makeSID
    bool m_needRegister = false;
    std::string m_serverPublicKey;
    std::int64_t m_preInfoServerTime = 0;

    std::atomic<bool> m_running{false};
    std::atomic<int> m_periodMs{kKeepAlivePeriodMs};
    Base::CScopedRunnableMethodFactory<CSessionManager> m_taskFactory{this};
};

} // namespace clientframework
