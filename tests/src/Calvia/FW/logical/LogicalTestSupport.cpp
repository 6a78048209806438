/*
 * Plays the service's half of a session inside the test process. A CPeerSession gets its AES key
 * and plain token either from openLogin followed by loginReplyData, or from openSessionDirectly,
 * and openSid later checks a client's SID against them. The remaining helpers run and drain the
 * Notify loop around the tests and collect Qt messages in globals that one mutex guards.
 */
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

#include <future>

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <cjson/cJSON.h>

#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/Task.h"
#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/WebSocketClient.h"

namespace testpeer {

namespace contract = protocol::contract;

CPeerSession::CPeerSession(const std::string& keyId) : m_keyId(keyId)
{
    m_publicKey = Base::Encrypt::Base64EncodeEx(Base::CSingleton<Base::ECDH>::Instance().GeneratePublicKey(m_keyId));
    sessionID = contract::NewSessionId();
}

CPeerSession::~CPeerSession()
{
    Base::CSingleton<Base::ECDH>::Instance().FreeResource(m_keyId);
}

std::string CPeerSession::preInfoData(std::time_t serverTime, bool needRegister) const
{
    return "{\"preInfo\":{\"sessionID\":\"" + sessionID + "\",\"serverTime\":\""
        + Base::TimeUtil::TimeT2StrUTCDatetime(serverTime) + "\",\"needRegister\":" + (needRegister ? "1" : "0")
        + ",\"serverPublicKey\":\"" + m_publicKey + "\"}}";
}

// Key agreement has to come first because it sets up aes, which then opens sInfo. If it fails, &&
// skips OpenSInfo and the four outputs keep their old values.
bool CPeerSession::openLogin(const std::string& body, std::string& name, std::string& digest,
    std::string& infoSessionID, std::time_t& time)
{
    const std::string clientKey = jsonField(body, "userRequestInfo", "clientPublicKey");
    const std::string sInfo = jsonField(body, "userRequestInfo", "sInfo");
    return contract::AgreeSessionKey(aes, m_keyId, clientKey)
        && contract::OpenSInfo(sInfo, aes, name, digest, infoSessionID, time);
}

// Needs the key that openLogin put into aes. Each call replaces plainToken, so openSid then
// expects the newest token.
std::string CPeerSession::loginReplyData(int websocketPort)
{
    plainToken = contract::NewPlainToken();
    std::string sToken;
    contract::MakeSToken(sToken, aes, plainToken);
    return "{\"userResponseInfo\":{\"sToken\":\"" + sToken + "\",\"websocketPort\":" + std::to_string(websocketPort)
        + ",\"guid\":\"user-guid-1\"}}";
}

// The id is compared before the sealed part is opened. The token is compared last, when time may
// already be written, so use time only after a true result.
bool CPeerSession::openSid(const std::string& sid, std::time_t& time) const
{
    std::string id;
    std::string sealed;
    std::string token;
    return contract::SplitSID(sid, id, sealed) && id == sessionID && contract::OpenSID(sealed, aes, token, time)
        && token == plainToken;
}

namespace {

std::mutex g_logMutex; // guards g_lines and g_capturing
std::vector<std::string> g_lines;
bool g_capturing = false;

void captureHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_capturing) {
        g_lines.push_back(message.toStdString());
    }
}

class CPromiseTask final : public Base::CTask {
public:
    explicit CPromiseTask(std::promise<void>& done) : m_done(done) {}
    void Run() override { m_done.set_value(); }

private:
    std::promise<void>& m_done;
};

} // namespace

CLogCapture::CLogCapture()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_lines.clear();
    g_capturing = true;
    qInstallMessageHandler(captureHandler);
}

CLogCapture::~CLogCapture()
{
    // A thread already inside captureHandler may still be waiting for the lock; once g_capturing
    // is false it drops its message instead of adding to the cleared list.
    qInstallMessageHandler(nullptr);
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_capturing = false;
    g_lines.clear();
}

std::vector<std::string> CLogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_lines;
}

// Counts lines, not occurrences: a line that holds part twice adds one.
std::size_t CLogCapture::count(const std::string& part) const
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::size_t n = 0;
    for (const auto& l : g_lines) {
        if (l.find(part) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void startRuntime()
{
    // The pool is started once per process because stopRuntime leaves it running, while the loop
    // and the library start again for each suite.
    static std::once_flag pool;
    std::call_once(pool, [] { comm_method::CThreadPoolSteal::getInstance().start(1); });
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Start();
    clientframework::startBrantix();
}

void stopRuntime()
{
    clientframework::stopBrantix();
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Stop();
}

// If task A posts B, pass 1 waits behind A and pass 2 behind B; tasks that B posts are not
// covered. Calling this from the Notify loop itself would block it on its own queue.
void flushNotifyLoop()
{
    for (int pass = 0; pass < 2; ++pass) {
        std::promise<void> done;
        auto future = done.get_future();
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(new CPromiseTask(done));
        future.wait();
    }
}

std::string jsonField(const std::string& json, const std::string& wrapper, const std::string& key)
{
    cJSON* root = cJSON_Parse(json.c_str());
    if (!root) {
        return std::string();
    }
    // A missing wrapper, a missing key and a non-string value such as a number all end as an empty
    // string. The text is copied out before cJSON_Delete frees the tree that owns it.
    const cJSON* object = wrapper.empty() ? root : cJSON_GetObjectItemCaseSensitive(root, wrapper.c_str());
    const cJSON* item = object ? cJSON_GetObjectItemCaseSensitive(object, key.c_str()) : nullptr;
    std::string value = cJSON_IsString(item) ? item->valuestring : "";
    cJSON_Delete(root);
    return value;
}

} // namespace testpeer

#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"

namespace testpeer {

void openSessionDirectly(CPeerSession& peer, std::uint16_t webSocketPort)
{
    // The two sides swap public keys and each derives the session key. This must precede
    // MakeSToken, which seals the token under peer.aes for the client to open in start.
    const std::string clientKey = CSessionKeyManager::getInstance()->generateLocalPublicKey();
    CSessionKeyManager::getInstance()->computeSessionKey(peer.publicKey());
    protocol::contract::AgreeSessionKey(peer.aes, peer.keyId(), clientKey);
    protocol::PreInfo info;
    info.sessionID = peer.sessionID;
    info.serverPublicKey = peer.publicKey();
    auto* session = clientframework::CSessionManager::getInstance();
    session->setPreInfo(info);
    peer.plainToken = protocol::contract::NewPlainToken();
    std::string sToken;
    protocol::contract::MakeSToken(sToken, peer.aes, peer.plainToken);
    session->setKeepAlivePeriodForTesting(3600 * 1000);
    session->start(sToken, webSocketPort);
}

} // namespace testpeer
