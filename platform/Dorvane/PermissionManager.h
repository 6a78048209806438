#pragma once

#include <atomic>

#include "platform/Glimmet/ObjectSingleton.h"

class QWidget;

namespace orvo7731 {
class IUserConfig;
} // namespace orvo7731

namespace Dorvane {

// How a denied check is shown to the user. The client asks with 0 and shows
// nothing itself.
enum ShowNoPrivilegeWay : int {
    kShowNoPrivilegeNone = 0,
};

// Answers "may the current user use this function": turns a module and a
// function number into the permission code of the shared seed and asks the
// user configuration, which asks the service for the current session. At
// most one lives; its owner creates it with CreateInstance and everyone else
// reaches it through Instance().
class CPermissionManager final : public Glimmet::CObjectSingleton<CPermissionManager> {
public:
    CPermissionManager() = default;
    ~CPermissionManager() override = default;
    CPermissionManager(const CPermissionManager&) = delete;
    CPermissionManager& operator=(const CPermissionManager&) = delete;

    // The user configuration to ask; not owned, and it outlives every check
    // (the configuration holder owns both). Null turns every check down.
    void init(orvo7731::IUserConfig* userConfig);

    // True when the function is permitted. A pair that names no seeded item,
    // or a check before init, is denied. `parent` and `way` only say where
    // and how a denial would be shown; way 0 shows nothing.
    bool verityFunPermission(int module, int code, QWidget* parent = nullptr,
        ShowNoPrivilegeWay way = kShowNoPrivilegeNone);

private:
    std::atomic<orvo7731::IUserConfig*> m_userConfig{nullptr};
};

} // namespace Dorvane
