// The permission step's table: routes that share a path differ by method,
// and a route missing from the table is refused rather than let through.
#include "platform/Caddon/RoutePermissions.h"

#include <gtest/gtest.h>

namespace {

namespace r = protocol::routes;
using K = caddon::RoutePermission::Kind;

// A route no table row names.
constexpr r::Route kNoRow{"nowhere/listed", r::kPost, true};

// Asks PermissionOf for each route and compares the answer with a table written out here by hand.
// A changed permission therefore fails until it is changed in this table as well.
TEST(RoutePermissions, EachServedRouteNeedsWhatItsRowSays)
{
    // func has a meaning only with K::Function, where it is the number of the required function;
    // the other kinds expect 0. Reading the configuration takes just a session, for example, while
    // writing it takes function 3. Log search and log backup share function 11, and both COM
    // routes share 14. The route member is a reference, so each entry tests the declared route
    // itself and not a copy.
    const struct {
        const char* name;
        const r::Route& route;
        K kind;
        int func;
    } cases[] = {
        {"keep-alive", r::kUserKeepAlive, K::SessionOnly, 0},
        {"log-out", r::kUserLogout, K::SessionOnly, 0},
        {"permission check", r::kPermissions, K::SessionOnly, 0},
        {"permission items", r::kPermissionItems, K::SessionOnly, 0},
        {"configuration read", r::kSystemConfigGet, K::SessionOnly, 0},
        {"configuration write", r::kSystemConfigSet, K::Function, 3},
        {"language", r::kServerLanguage, K::SessionOnly, 0},
        {"close", r::kServerClose, K::Function, 2},
        {"user add", r::kUserAdd, K::Handler, 0},
        {"user delete", r::kUserDelete, K::Handler, 0},
        {"user list", r::kUserList, K::Handler, 0},
        {"user read", r::kUserGet, K::Handler, 0},
        {"user change", r::kUserModify, K::Handler, 0},
        {"channel by number", r::kChannelGet, K::SessionOnly, 0},
        {"channel by GUID", r::kChannelInfo, K::SessionOnly, 0},
        {"picture taken", r::kChannelPictureTake, K::Handler, 0},
        {"picture read", r::kChannelPictureRead, K::Handler, 0},
        {"guards read", r::kGuardList, K::SessionOnly, 0},
        {"guards set", r::kGuardModify, K::Handler, 0},
        {"alarm outputs read", r::kAlarmOutputList, K::SessionOnly, 0},
        {"alarm output switched", r::kAlarmOutputControl, K::Handler, 0},
        {"temperature parameters read", r::kComDeviceTempParamGet, K::SessionOnly, 0},
        {"temperature parameters written", r::kComDeviceTempParamSet, K::Handler, 0},
        {"COM search", r::kComDeviceSearch, K::Function, 14},
        {"COM hot-plug", r::kComPortHotPlug, K::Function, 14},
        {"log record", r::kLogWrite, K::SessionOnly, 0},
        {"log search", r::kLogSearch, K::Function, 11},
        {"log backup", r::kLogBackup, K::Function, 11},
        {"alarm logs", r::kAlarmLogs, K::SessionOnly, 0},
        {"alarm picture by storage", r::kPicStoragePicture, K::SessionOnly, 0},
        {"alarm picture by GUID", r::kAlarmPictureByGuid, K::SessionOnly, 0},
        {"a route without a row", kNoRow, K::Unlisted, 0},
    };
    for (const auto& c : cases) {
        // A lookup without a match still returns a value, of kind Unlisted with func 0. Callers
        // have to look at kind first, since func 0 also comes with SessionOnly and Handler.
        const caddon::RoutePermission p = caddon::PermissionOf(c.route);
        // Non-fatal checks with the case name let one run show all the routes that differ.
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.func, c.func) << c.name;
    }
}

} // namespace
