#include "src/Calvia/FW/login/AutoLogin.h"

#include "platform/Dorvane/LocalLogManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"

namespace clientframework {

bool autoLogin()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CUserConfig* userConfig = holder ? holder->getUserConfig() : nullptr;
    if (!userConfig)
        return false;
    UserInfoRecord* remembered = userConfig->getCurrentUser();
    if (!remembered)
        return false;
    // The record keeps the digest as it was sent at the last log-in: it goes
    // out as it is, not digested again. Copies, because the log-in replaces
    // the current record.
    const std::string name = remembered->getName();
    const std::string digest = remembered->getPassword();
    if (!userConfig->login(name, digest))
        return false;
    Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemLogIn);
    return true;
}

} // namespace clientframework
