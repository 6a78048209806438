#include "src/Calvia/FW/logical/WebSocketClient.h"

#include <QtCore/QDebug>

#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "Common/Protocol/Contract/Constants.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Brantix/Brantix.h"

namespace contract = protocol::contract;

namespace clientframework {

namespace details {

namespace {
// Task type 1 of the pool: one thread, not stealable; still run at a stop,
// so that no handle is left unreleased.
constexpr std::int32_t kHandleTaskThreads = 1;
constexpr std::int32_t kHandleTaskMaxQueued = 10000;
} // namespace

CDestroyWebSocketClientHandleTask::CDestroyWebSocketClientHandleTask(int handle)
    : comm_method::CInnerTask(kHandleTaskThreads, false, kHandleTaskMaxQueued, "CDestroyWebSocketClientHandleTask",
          true),
      m_handle(handle)
{
}

void CDestroyWebSocketClientHandleTask::run()
{
    if (m_handle != -1) {
        brantix::CBrantix::WebsocketClientStop(m_handle);
        m_handle = -1;
    }
}

} // namespace details

CWebSocketClient::~CWebSocketClient()
{
    close();
    {
        std::lock_guard<std::mutex> lock(m_providerMutex);
        m_provider = nullptr;
    }
    m_taskFactory.RevokeAll();
}

bool CWebSocketClient::connect(const std::string& host, std::uint16_t port, ParamProvider provider)
{
    close();
    {
        std::lock_guard<std::mutex> lock(m_providerMutex);
        m_provider = std::move(provider);
    }
    const std::string url = "ws://" + host + ":" + std::to_string(static_cast<unsigned>(port));
    brantix::WebsocketClientParam param;
    param.url = url;
    param.reconnect = true;
    param.connectTimeoutMs = kConnectTimeoutMs;
    param.idleTimeoutMs = m_idleTimeoutMs;
    param.reconnectDelayMs = m_reconnectDelayMs;
    param.pingIntervalMs = m_pingIntervalMs;
    param.userData = this;

    int handle = -1;
    const int result = brantix::CBrantix::WebsocketClientSynCreat(handle, param, &CWebSocketClient::onLibraryEvent);
    if (handle == -1) {
        Base::Error::SetLastError(contract::kNetworkModule, result);
        qCritical() << "Failed to ConnectServer. url: " << QString::fromStdString(url) << ", error code: " << result
                    << ".";
        post(WS_EVENT_ERROR, std::string(), Base::Error::GetLastError());
        return false;
    }
    m_established.store(false);
    m_handle.store(handle);
    applyParams(handle);
    brantix::CBrantix::WebsocketClientStart(handle);
    return true;
}

bool CWebSocketClient::close()
{
    const int handle = m_handle.exchange(-1);
    if (handle == -1) {
        return true;
    }
    brantix::CBrantix::WebsocketClientStop(handle);
    m_established.store(false);
    {
        std::lock_guard<std::mutex> lock(m_providerMutex);
        m_provider = nullptr;
    }
    post(WS_EVENT_CLOSED, std::string(), Base::Error::ErrorCode());
    return true;
}

bool CWebSocketClient::send(const std::string& text)
{
    const int handle = m_handle.load();
    if (handle != -1 && m_established.load()) {
        const int result = brantix::CBrantix::WebsocketClientSend(handle, brantix::TEXT_MSG, text.data(),
            static_cast<std::uint32_t>(text.size()), true);
        if (result == 0) {
            return true;
        }
        Base::Error::SetLastError(contract::kNetworkModule, result);
        qCritical() << "Failed to SendMsgToServer. length: [" << text.size() << "], Error Code: [" << result << "].";
        return false;
    }
    qCritical() << "Connect is not establish.Failed to SendMsgToServer. length: [" << text.size() << "].";
    Base::Error::SetLastError(contract::kNetworkModule, contract::kCodeWebSocketNotEstablished);
    return false;
}

void CWebSocketClient::onLibraryEvent(int handle, const brantix::WebsocketRecv& recv, void* userData)
{
    if (handle == -1 || !userData) {
        return;
    }
    static_cast<CWebSocketClient*>(userData)->handleEvent(handle, recv);
}

void CWebSocketClient::applyParams(int handle)
{
    std::map<std::string, std::string> params;
    {
        std::lock_guard<std::mutex> lock(m_providerMutex);
        if (!m_provider) {
            return;
        }
        params = m_provider();
    }
    for (const auto& kv : params) {
        brantix::CBrantix::WebsocketClientSetParam(handle, kv.first, kv.second);
    }
}

void CWebSocketClient::handleEvent(int handle, const brantix::WebsocketRecv& recv)
{
    // Events of a handle that close has already taken over belong to no
    // connection of this client any more.
    if (handle != m_handle.load()) {
        return;
    }
    switch (recv.type) {
    case brantix::TEXT_MSG:
    case brantix::BINARY_MSG:
        if (!recv.data || recv.len == 0) {
            return;
        }
        post(recv.type == brantix::TEXT_MSG ? WS_EVENT_TEXT : WS_EVENT_BINARY, std::string(recv.data, recv.len),
            Base::Error::ErrorCode());
        return;
    case brantix::CLOSE_MSG: {
        int expected = handle;
        if (!m_handle.compare_exchange_strong(expected, -1)) {
            return; // close stops this handle itself
        }
        m_established.store(false);
        post(WS_EVENT_CLOSED, std::string(), Base::Error::ErrorCode());
        auto* task = new (std::nothrow) details::CDestroyWebSocketClientHandleTask(handle);
        if (task) {
            comm_method::CThreadPoolSteal::getInstance().postTask(task);
        }
        qWarning() << "WebSocketClient CLOSE_MSG";
        return;
    }
    case brantix::ESTABLISH_MSG:
        m_established.store(true);
        post(WS_EVENT_ESTABLISHED, std::string(), Base::Error::ErrorCode());
        qInfo() << "WebSocketClient ESTABLISH_MSG";
        return;
    case brantix::RECONN_START:
        qInfo() << "WebSocketClient RECONN_START";
        return;
    case brantix::RECONN_SUCC:
        applyParams(handle);
        qInfo() << "WebSocketClient RECONN_SUCC";
        return;
    case brantix::NO_TYPE:
        m_established.store(false);
        post(WS_EVENT_ERROR, std::string(),
            Base::Error::ErrorCode(contract::kNetworkModule, contract::kCodeWebSocketNotEstablished));
        qWarning() << "WebSocketClient NO_TYPE";
        return;
    default:
        return;
    }
}

void CWebSocketClient::post(int code, std::string message, const Base::Error::ErrorCode& error)
{
    IWebSocketClientObserver::Param param;
    param.code = code;
    param.message = std::move(message);
    param.error = error;
    auto* task = m_taskFactory.NewRunnableMethod(&CWebSocketClient::notifyObservers, param);
    if (task) {
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }
}

void CWebSocketClient::notifyObservers(const IWebSocketClientObserver::Param& param)
{
    NotifyObservers(&IWebSocketClientObserver::onWebSocketEvent, param);
}

bool startBrantix()
{
    brantix::CBrantix::BrantixInit();
    return true;
}

bool stopBrantix()
{
    brantix::CBrantix::BrantixUnInit();
    return true;
}

} // namespace clientframework
