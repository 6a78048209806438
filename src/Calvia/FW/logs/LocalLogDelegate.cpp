#include "src/Calvia/FW/logs/LocalLogDelegate.h"

#include <easylogging++.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Brantix/Brantix.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"

namespace clientframework {

namespace {

constexpr const char* kLogRoute = "/atelon/v1/log/logs";
constexpr int kClientChecksModule = 2;
constexpr int kNoCurrentUser = 1;

} // namespace

void CLocalLogDelegate::sendLog(const std::string& record)
{
    HttpRequestParam request;
    // Without a session the record goes without "SID"; the service refuses
    // it, and that refusal is logged below.
    request.initFromSession(true);
    request.method = HTTP_POST;
    request.path = kLogRoute;
    request.body = record;

    brantix::CBrantix library;
    HttpResponseParam response;
    if (!CHTTPBreaker::filterWithDefaultTimeout(library, response, request)) {
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        LOG(ERROR) << "Faild to send log request. Body: [" << record << "]. Error code: [" << error.module << "-"
                   << error.code << "]";
    }
}

bool CLocalLogDelegate::getLogUser(std::string& userGuid, std::string& encryptedUserName)
{
    userGuid.clear();
    encryptedUserName.clear();
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    UserInfoRecord* user = users ? users->getCurrentUser() : nullptr;
    if (!user) {
        Base::Error::SetLastError(kClientChecksModule, kNoCurrentUser);
        LOG(ERROR) << "Faild to get current user info.";
        return false;
    }
    // The user is known: the record names them, in plain text until the
    // session key can encrypt the name.
    userGuid = user->getGuid();
    encryptedUserName = user->getName();

    const std::shared_ptr<Base::Encrypt::CAES> aes = CSessionKeyManager::getInstance()->getAES();
    if (!aes) {
        LOG(ERROR) << "null aes params.";
        return false;
    }
    std::string cipher;
    // A name that cannot be encrypted is no valid encrypted name: the call
    // fails and the plain name stays, as without a session key.
    if (aes->Encrypt(encryptedUserName, cipher) != 0 || cipher.empty()) {
        LOG(ERROR) << "Failed to encrypt the log user name.";
        return false;
    }
    encryptedUserName = cipher;
    return true;
}

} // namespace clientframework
