/*
 * Builds the encrypted credentials that accompany requests, sets the local service clock from a
 * server reply, and announces changes of automatic log-in. Both credential builders take the
 * session's AES object and a UTC time text, and return an empty string when any step fails. The
 * clock is changed only by a readable reply. The announcement is posted as a task, so observers
 * run on the Notify loop and not in the caller.
 */
#include "src/Calvia/FW/logical/RequestCredentials.h"

#include <QtCore/QDebug>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/StringUtil.h"
#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"

namespace contract = protocol::contract;

std::string makeSessionSID(const std::string& token, const std::string& sessionID, const std::string& timeText)
{
    const std::vector<std::string> parts = Base::StringUtil::SplitString(token, ",");
    // The split serves only to check the shape: "a,b" passes, "a" and "a,b,c" do not. The whole
    // token is what gets opened below.
    if (parts.size() != 2) {
        // The token itself is a credential: it never goes to the log.
        qCritical() << "Failed to parse sToken.";
        return std::string();
    }
    const auto aes = CSessionKeyManager::getInstance()->getAES();
    std::string plainToken;
    // The null test must come first, since the call dereferences aes. A missing key and a failed
    // hash check share one log line.
    if (!aes || !contract::OpenSToken(token, *aes, plainToken)) {
        qCritical() << "Failed to check hash.";
        return std::string();
    }
    std::string sid;
    const std::time_t time = Base::TimeUtil::StrUTCDatetime2TimeT(timeText);
    // An unreadable time stops here, before it could be sealed into the SID. Only this step sets
    // the last error; the earlier failures just log.
    if (time == -1 || !contract::MakeSID(sid, *aes, sessionID, plainToken, time)) {
        Base::Error::SetLastError(contract::kAesModule, contract::kAesEncryptFailed);
        return std::string();
    }
    return sid;
}

std::string makeLoginInfo(const std::string& sessionID, const std::string& userName, const std::string& password,
    const std::string& timeText)
{
    // Unlike makeSessionSID, this function neither logs nor sets the last error, so the empty
    // result is the caller's only sign of failure.
    const auto aes = CSessionKeyManager::getInstance()->getAES();
    if (!aes) {
        return std::string();
    }
    std::string sInfo;
    const std::time_t time = Base::TimeUtil::StrUTCDatetime2TimeT(timeText);
    if (time == -1 || !contract::MakeSInfo(sInfo, *aes, userName, password, sessionID, time)) {
        return std::string();
    }
    return sInfo;
}

void CServerTime::resync()
{
    protocol::ServerTime reply;
    // The exchange runs without the clock's mutex, which setServerTime takes only for the store,
    // so readers of the time do not wait for the network. On failure the clock keeps running from
    // its last setting.
    if (!clientframework::CGetServerTimeComm::Request(reply)) {
        return;
    }
    const std::time_t t = Base::TimeUtil::StrUTCDatetime2TimeT(reply.serverTime);
    if (t == -1) {
        return; // an unreadable time would move the clock to 1969
    }
    setServerTime(static_cast<std::int64_t>(t));
}

namespace clientframework {

CEnableAutoLoginMgr* CEnableAutoLoginMgr::getInstance()
{
    static CEnableAutoLoginMgr instance;
    return &instance;
}

// The notification carries no on or off state, so observers must look up the setting themselves.
void CEnableAutoLoginMgr::notifyAutoLoginChanged()
{
    auto* task = m_taskFactory.NewRunnableMethod(&CEnableAutoLoginMgr::notifyObservers,
        CEnableAutoLoginMgrObserver::Param{0});
    // Without a task there is nothing to post, and this change goes unannounced.
    if (task) {
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }
}

void CEnableAutoLoginMgr::notifyObservers(const CEnableAutoLoginMgrObserver::Param& param)
{
    NotifyObservers(&CEnableAutoLoginMgrObserver::onAutoLoginChanged, param);
}

} // namespace clientframework
