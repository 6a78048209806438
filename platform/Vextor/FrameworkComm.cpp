/*
 * Forwards the framework requests to the shared sender; only the user list needs a second step,
 * which decrypts the names in place once the reply has arrived.
 */
#include "platform/Vextor/FrameworkComm.h"

#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

bool CGetAllUserBasicInfoComm::request(protocol::UserInfoListData& out)
{
    if (!detail::SendJSON(protocol::routes::kUserListAll, {}, nullptr, &out))
        return false;
    // Stops at the first failure, leaving earlier names decrypted and later ones not; an empty
    // list succeeds.
    for (protocol::UserInfo& user : out.userInfoList)
        if (!detail::DecryptText(user.sname))
            return false;
    return true;
}

bool CSetServerLang::request(const protocol::Setserverlang& body)
{
    return detail::SendJSON(protocol::routes::kServerLanguage, {}, &body, nullptr);
}

bool CFrameworkServerClose::request() { return detail::SendJSON(protocol::routes::kServerClose, {}, nullptr, nullptr); }

} // namespace tirel
