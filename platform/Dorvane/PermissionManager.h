#pragma once

#include <atomic>
#include <string>

#include "platform/Glimmet/ObjectSingleton.h"

class QWidget;

namespace orvo7731 {
class IUserConfig;
} // namespace orvo7731

namespace Dorvane {

// How a denied check is shown to the user: 0 shows nothing (the caller
// reacts itself), 1 shows the missing-permission notice at the bottom right
// of the screen.
enum ShowNoPrivilegeWay : int {
    kShowNoPrivilegeNone = 0,
    kShowNoPrivilegeNotice = 1,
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
    orvo7731::IUserConfig* userConfig() const { return m_userConfig.load(); }

    // True when the function is permitted. A pair that names no seeded item,
    // or a check before init, is denied. With way 1 a denial shows the
    // notice "TheUserHasNoPermission" (context "Dorvane::CPermissionManager")
    // with `parent` as its owner.
    bool verityFunPermission(int module, int code, QWidget* parent = nullptr,
        ShowNoPrivilegeWay way = kShowNoPrivilegeNone);
    // True when the current user holds the permission of (module, code) on
    // the resource of that GUID (a camera element or a device). An empty
    // GUID, a pair that names no seeded item, or a check before init is
    // denied; `mode` is a ShowNoPrivilegeWay, as above.
    bool verityResPermission(
        int module, int code, const std::string& guid, QWidget* parent = nullptr, int mode = kShowNoPrivilegeNone);

private:
    bool check(int module, int code) const;
    void showDenied(QWidget* parent, int way) const;

    std::atomic<orvo7731::IUserConfig*> m_userConfig{nullptr};
};

} // namespace Dorvane
