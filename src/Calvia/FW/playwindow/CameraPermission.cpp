#include "src/Calvia/FW/playwindow/CameraPermission.h"

#include "platform/Dorvane/PermissionManager.h"

namespace OrvoPlayWindow {

namespace {

// The resource kind of a camera in the permission tables.
constexpr int kResourceCamera = 1;

} // namespace

bool Permitted(int code, const std::string& resource, QWidget* parent)
{
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::Instance();
    return manager
        && manager->verityResPermission(kResourceCamera, code, resource, parent, Dorvane::kShowNoPrivilegeNotice);
}

} // namespace OrvoPlayWindow
