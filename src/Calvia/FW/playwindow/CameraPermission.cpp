/*
 * Forwards a permission question to the permission manager under one fixed module; the null test
 * comes first, so a missing manager yields false with no notice.
 */
#include "src/Calvia/FW/playwindow/CameraPermission.h"

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/PermissionManager.h"

namespace OrvoPlayWindow {

bool Permitted(int code, const std::string& resource, QWidget* parent)
{
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::Instance();
    return manager
        && manager->verityResPermission(
            protocol::contract::kPermissionModule, code, resource, parent, Dorvane::kShowNoPrivilegeNotice);
}

} // namespace OrvoPlayWindow
