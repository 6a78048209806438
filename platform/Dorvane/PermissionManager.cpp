#include "platform/Dorvane/PermissionManager.h"

#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/orvo7731/IUserConfig.h"

namespace Dorvane {

void CPermissionManager::init(orvo7731::IUserConfig* userConfig)
{
    m_userConfig.store(userConfig);
}

bool CPermissionManager::verityFunPermission(int module, int code, QWidget* parent, ShowNoPrivilegeWay way)
{
    const bool permitted = check(module, code);
    if (!permitted && way == kShowNoPrivilegeNotice) {
        CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            QCoreApplication::translate("Dorvane::CPermissionManager", "TheUserHasNoPermission"), parent);
    }
    return permitted;
}

bool CPermissionManager::check(int module, int code) const
{
    orvo7731::IUserConfig* userConfig = m_userConfig.load();
    if (!userConfig) {
        qWarning().nospace() << "Failed to verityFunPermission. No user configuration. module: [" << module
                               << "], function: [" << code << "].";
        return false;
    }
    const std::string codeText = protocol::contract::PermissionCodeText(module, code);
    if (codeText.empty()) {
        qWarning().nospace() << "Failed to verityFunPermission. Unknown function. module: [" << module
                               << "], function: [" << code << "].";
        return false;
    }
    return userConfig->hasPermission(codeText);
}

} // namespace Dorvane
