/*
 * Plays the client's part of a log-in: ReadPreInfo takes the session id and server key from the
 * preinfo reply, and MakeLogInBody uses them to agree the session key and seal the sInfo, which
 * LogInBodyText wraps as JSON.
 */
#include "tests/platform/Caddon/host/LogInRequest.h"

#include <initializer_list>

#include <cjson/cJSON.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"

namespace caddontest {

namespace {

// A missing key makes `item` null and it stays null to the end of the path, so a null root, a gap
// or a value that is no string all give an empty string.
std::string textAt(const cJSON* item, std::initializer_list<const char*> path)
{
    for (const char* key : path)
        item = item ? cJSON_GetObjectItemCaseSensitive(item, key) : nullptr;
    return cJSON_IsString(item) ? item->valuestring : std::string();
}

} // namespace

PreInfo ReadPreInfo(const std::string& replyBody)
{
    PreInfo pre;
    cJSON* root = cJSON_Parse(replyBody.c_str());
    pre.sessionId = textAt(root, {"data", "preInfo", "sessionID"});
    pre.serverPublicKey = textAt(root, {"data", "preInfo", "serverPublicKey"});
    const std::string serverTime = textAt(root, {"data", "preInfo", "serverTime"});
    // textAt returned copies, so nothing points into the tree any more.
    cJSON_Delete(root);
    if (!serverTime.empty())
        pre.serverTime = Base::TimeUtil::StrUTCDatetime2TimeT(serverTime);
    return pre;
}

std::string LogInBodyText(const std::string& sInfo, const std::string& clientKey)
{
    cJSON* root = cJSON_CreateObject();
    cJSON* info = cJSON_AddObjectToObject(root, "userRequestInfo");
    cJSON_AddStringToObject(info, "sInfo", sInfo.c_str());
    cJSON_AddStringToObject(info, "clientPublicKey", clientKey.c_str());
    cJSON_AddNumberToObject(info, "languageType", 0);
    char* text = cJSON_PrintUnformatted(root);
    // Copied because the printed buffer belongs to cJSON and is released with cJSON_free.
    std::string body = text;
    cJSON_free(text);
    cJSON_Delete(root);
    return body;
}

bool MakeLogInBody(std::string& body, Base::Encrypt::CAES& aes, const std::string& keyId, const PreInfo& pre,
                   const std::string& name, const std::string& password, std::time_t now)
{
    namespace contract = protocol::contract;
    const std::string clientKey =
        Base::Encrypt::Base64EncodeEx(Base::CSingleton<Base::ECDH>::Instance().GeneratePublicKey(keyId));
    std::string sInfo;
    // The order matters: `aes` must hold the agreed key before MakeSInfo seals with it. On failure
    // `body` stays untouched.
    if (!contract::AgreeSessionKey(aes, keyId, pre.serverPublicKey) ||
        !contract::MakeSInfo(sInfo, aes, name, contract::PasswordDigest(password), pre.sessionId, now))
        return false;
    body = LogInBodyText(sInfo, clientKey);
    return true;
}

} // namespace caddontest
