#include "src/Calvia/FW/shell/LockPassword.h"

#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/login/PasswordRules.h"

namespace clientframework {

namespace {

UserInfoRecord* currentUser()
{
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    return users ? users->getCurrentUser() : nullptr;
}

} // namespace

bool HasCurrentUser()
{
    return currentUser() != nullptr;
}

bool IsCurrentUserPassword(const QString& password)
{
    UserInfoRecord* user = currentUser();
    if (!user)
        return false;
    return CPasswordRules::digest(password).toStdString() == user->getPassword();
}

} // namespace clientframework
