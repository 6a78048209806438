/*
 * Decides permission questions by turning a module and function number into a code text and asking
 * the user configuration for it. Function checks ask for the code alone, resource checks for the
 * GUID and code joined by a comma. Whatever cannot be asked counts as denied, and both kinds of
 * denial end in showDenied.
 */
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
    // The outcome is the same whichever way is chosen; the way affects just what the user sees.
    const bool permitted = check(module, code);
    if (!permitted)
        showDenied(parent, way);
    return permitted;
}

bool CPermissionManager::verityResPermission(int module, int code, const std::string& guid, QWidget* parent, int mode)
{
    // Starts as denied, so a refused question takes the same path to showDenied as a real denial.
    bool permitted = false;
    orvo7731::IUserConfig* userConfig = m_userConfig.load();
    const std::string codeText = protocol::contract::PermissionCodeText(module, code);
    // A GUID with a "," would make another entry of the "guid,code" form.
    if (!userConfig || codeText.empty() || guid.empty() || guid.find(',') != std::string::npos) {
        qWarning().nospace() << "Failed to verityResPermission. module: [" << module << "], function: [" << code
                             << "], resource: [" << QString::fromStdString(guid) << "].";
    } else {
        // For GUID "A1" and code text "X" the question is "A1,X"; the GUID has to come first.
        permitted = userConfig->hasPermission(guid + "," + codeText);
    }
    if (!permitted)
        showDenied(parent, mode);
    return permitted;
}

void CPermissionManager::showDenied(QWidget* parent, int way) const
{
    // Any value other than 1 shows nothing, which matters because verityResPermission passes its
    // mode on as a plain int.
    if (way == kShowNoPrivilegeNotice) {
        CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            QCoreApplication::translate("Dorvane::CPermissionManager", "TheUserHasNoPermission"), parent);
    }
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
    // An empty code text marks a pair without a permission item, so it is denied here and the
    // configuration is not asked.
    if (codeText.empty()) {
        qWarning().nospace() << "Failed to verityFunPermission. Unknown function. module: [" << module
                               << "], function: [" << code << "].";
        return false;
    }
    return userConfig->hasPermission(codeText);
}

} // namespace Dorvane
