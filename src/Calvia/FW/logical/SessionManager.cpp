/*
 * Holds what the client knows of its session with the service and drives the keep-alive thread.
 * start builds on what setServerAddress, setPreInfo and setLoginSessionID stored earlier: it fixes
 * the session's id, begins the thread and raises m_running, after which makeSID builds SIDs from
 * the fixed id and token. m_mutex guards the texts and ports, while the atomic m_running is read
 * by the tick without the lock. stop undoes start; the address and the pre-log-in data outlive it.
 */
#include "src/Calvia/FW/logical/SessionManager.h"

#include <QtCore/QDebug>

#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"

namespace clientframework {

CSessionManager* CSessionManager::getInstance()
{
    return &Base::CSingleton<CSessionManager>::Instance();
}

CSessionManager::CSessionManager() = default;

CSessionManager::~CSessionManager()
{
    // The thread calls keepAliveTick of this object: it ends before the
    // members it reads go.
    EndThread();
    m_taskFactory.RevokeAll();
}

void CSessionManager::setServerAddress(const Address& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_host = address.host;
    m_httpPort = address.port;
    // The WebSocket shares the HTTP host, but its port comes from start, so getWebSocketAddress
    // gives port 0 before a log-in and after stop.
    m_webSocketHost = address.host;
}

CSessionManager::Address CSessionManager::getServerAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Address{m_host, m_httpPort};
}

CSessionManager::Address CSessionManager::getWebSocketAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Address{m_webSocketHost, m_webSocketPort};
}

void CSessionManager::setPreInfo(const protocol::PreInfo& preInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionID = preInfo.sessionID;
    m_needRegister = preInfo.needRegister;
    m_serverPublicKey = preInfo.serverPublicKey;
    const std::int64_t issued = Base::TimeUtil::StrUTCDatetime2TimeT(preInfo.serverTime);
    m_preInfoServerTime = issued > 0 ? issued : 0;
}

std::int64_t CSessionManager::getPreInfoServerTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_preInfoServerTime;
}

std::string CSessionManager::getSessionID() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionID;
}

std::string CSessionManager::getServerPublicKey() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serverPublicKey;
}

bool CSessionManager::needRegister() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_needRegister;
}

void CSessionManager::setLoginSessionID(const std::string& sessionID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginSessionID = sessionID;
}

void CSessionManager::start(const std::string& token, std::uint16_t webSocketPort)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_token = token;
        m_webSocketPort = webSocketPort;
        // The service keeps the id of the pre-session its log-in consumed.
        m_activeSessionID = m_loginSessionID.empty() ? m_sessionID : m_loginSessionID;
        // Used up by this start. If the log-in was sent with id A and a later probe stored B, this
        // session runs under A, and a next start without a new setLoginSessionID takes
        // m_sessionID.
        m_loginSessionID.clear();
    }
    // A tick that comes before m_running is raised sends nothing, so the thread may begin first.
    BeginThread(m_periodMs.load());
    m_running.store(true);
}

void CSessionManager::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_token.clear();
        m_webSocketPort = 0;
        m_activeSessionID.clear();
    }
    // Lowered before EndThread, so a tick that begins meanwhile skips its request; m_mutex is
    // already free while the thread ends.
    m_running.store(false);
    EndThread();
}

std::string CSessionManager::makeSID() const
{
    std::string token;
    std::string sessionID;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        token = m_token;
        sessionID = m_activeSessionID;
    }
    // Works on the copies, so neither the clock nor the SID building runs under m_mutex.
    return makeSessionSID(token, sessionID, CServerTime::getInstance()->getUTCTimeString());
}

bool CSessionManager::notifySessionAbnormal()
{
    // The exchange makes the check and the clear one step: of two callers
    // racing on one session, only one posts.
    if (!m_running.exchange(false)) {
        return false;
    }
    // From here the tick sends nothing until the next start raises m_running again, while token
    // and active id stay until stop.
    auto* task = m_taskFactory.NewRunnableMethod(&CSessionManager::notifyObservers,
        ISessionObserver::Param{kKeepAliveAbnormal});
    if (!task) {
        return false;
    }
    return Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
}

void CSessionManager::notifyObservers(const ISessionObserver::Param& param)
{
    NotifyObservers(&ISessionObserver::onSessionNotify, param);
}

bool CSessionManager::keepAliveTick()
{
    if (!m_running.load()) {
        return true;
    }
    if (!CKeepAliveComm::Request(false)) {
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        qWarning() << "Failed to send keppalive request. [" << error.module << "-" << error.code << "]";
    }
    return true;
}

} // namespace clientframework
