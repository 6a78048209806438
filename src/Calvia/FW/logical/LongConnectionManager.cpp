#include "src/Calvia/FW/logical/LongConnectionManager.h"

#include <memory>

#include <QtCore/QDebug>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Dorvane/GroupListCopy.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"

namespace clientframework {

CLongConnectionManager* CLongConnectionManager::getInstance()
{
    static CLongConnectionManager instance;
    return &instance;
}

CLongConnectionManager::CLongConnectionManager()
{
    m_client.RegisterObserver(this);
}

CLongConnectionManager::~CLongConnectionManager()
{
    m_client.SyncUnregisterObserver(this);
}

bool CLongConnectionManager::connect(const std::string& host, std::uint16_t port)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_host = host;
        m_port = port;
    }
    expectOwnClose();
    // The client's copy of the groups belongs to the session being left.
    Dorvane::CGroupListCopy::Instance().setPushChannelOpen(false);
    m_client.connect(host, port, [] {
        return std::map<std::string, std::string>{
            {protocol::contract::kQuerySid, CSessionManager::getInstance()->makeSID()}};
    });
    return true;
}

void CLongConnectionManager::expectOwnClose()
{
    // Closing an open channel posts its CLOSED event to the Notify loop,
    // which may run it only after the next log-in has started a new session;
    // a close of our own must not be reported as the loss of that session.
    if (!m_client.isClosed()) {
        serverCloseExpected.store(true);
    }
}

void CLongConnectionManager::disconnect()
{
    expectOwnClose();
    Dorvane::CGroupListCopy::Instance().setPushChannelOpen(false);
    m_client.close();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_host.clear();
    m_port = 0;
}

void CLongConnectionManager::onWebSocketEvent(const Param& param)
{
    switch (param.code) {
    case WS_EVENT_ESTABLISHED:
        // From here on every change of groups reaches the client as a push.
        Dorvane::CGroupListCopy::Instance().setPushChannelOpen(true);
        break;
    case WS_EVENT_ERROR:
        // Pushes may be lost until the channel is established again.
        Dorvane::CGroupListCopy::Instance().setPushChannelOpen(false);
        onConnectionError();
        break;
    case WS_EVENT_CLOSED:
        Dorvane::CGroupListCopy::Instance().setPushChannelOpen(false);
        onClosed();
        break;
    case WS_EVENT_TEXT:
        parseNotification(param.message);
        break;
    case WS_EVENT_BINARY:
        onBinary(param.message);
        break;
    default:
        break;
    }
}

void CLongConnectionManager::onConnectionError()
{
    if (CKeepAliveComm::Request(true)) {
        return; // the service still answers; the library keeps trying
    }
    if (serverCloseExpected.exchange(false)) {
        return;
    }
    CSessionManager::getInstance()->notifySessionAbnormal();
    disconnect();
}

void CLongConnectionManager::onClosed()
{
    if (serverCloseExpected.exchange(false)) {
        return;
    }
    CSessionManager::getInstance()->notifySessionAbnormal();
}

void CLongConnectionManager::parseNotification(const std::string& text)
{
    protocol::WebSocketNotifyData envelope;
    if (!envelope.Parse(text) || !envelope.data) {
        // A push not understood may have told of a change of groups.
        Dorvane::CGroupListCopy::Instance().onPush(std::string());
        return;
    }
    const char* type = envelope.data->GetTypeName();
    Dorvane::CGroupListCopy::Instance().onPush(type ? type : "");
    CNotifyCenterManager::Instance()->addNotify(envelope.data);
}

void CLongConnectionManager::onBinary(const std::string& message)
{
    if (message.empty() || message[0] != protocol::contract::kBinaryPushMark) {
        return;
    }
    const auto aes = CSessionKeyManager::getInstance()->getAES();
    if (!aes) {
        qCritical() << "Get AES Failed.";
        return;
    }
    std::string plain;
    if (aes->Decrypt(message.substr(1), plain) != 0) {
        qCritical() << "Decrypt Msg Failed.";
        return;
    }
    parseNotification(plain);
}

} // namespace clientframework
