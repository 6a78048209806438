#include "platform/Caddon/RoutePermissions.h"

#include <cstring>

#include "Common/Protocol/Contract/PermissionSeed.h"

namespace caddon {

namespace {

namespace r = protocol::routes;

struct Entry {
    const r::Route& route;
    RoutePermission permission;
};

using K = RoutePermission::Kind;

// Routes without a SID (preinfo, log-in, registration, time) never reach
// this table. The routes of later work add their rows here.
const Entry kTable[] = {
    {r::kUserKeepAlive, {K::SessionOnly, 0}},
    {r::kUserLogout, {K::SessionOnly, 0}},
    {r::kPermissions, {K::SessionOnly, 0}},
    {r::kPermissionItems, {K::SessionOnly, 0}},
    {r::kSystemConfigGet, {K::SessionOnly, 0}},
    {r::kServerLanguage, {K::SessionOnly, 0}},
    {r::kLogWrite, {K::SessionOnly, 0}},
    {r::kUserAdd, {K::Handler, 0}},
    {r::kUserDelete, {K::Handler, 0}},
    {r::kUserList, {K::Handler, 0}},
    {r::kUserGet, {K::Handler, 0}},
    {r::kUserModify, {K::Handler, 0}},
    {r::kSystemConfigSet, {K::Function, protocol::contract::kFuncLocalParamCfg}},
    {r::kServerClose, {K::Function, protocol::contract::kFuncCloseSoftware}},
    // Channels, pictures, guards, alarm outputs and serial devices: the
    // handlers check the resource entries on the device or camera and show
    // only what the user may see.
    {r::kChannelGet, {K::SessionOnly, 0}},
    {r::kChannelInfo, {K::SessionOnly, 0}},
    {r::kChannelPictureTake, {K::Handler, 0}},
    {r::kChannelPictureRead, {K::Handler, 0}},
    {r::kGuardList, {K::SessionOnly, 0}},
    {r::kGuardModify, {K::Handler, 0}},
    {r::kAlarmOutputList, {K::SessionOnly, 0}},
    {r::kAlarmOutputControl, {K::Handler, 0}},
    {r::kComDeviceTempParamGet, {K::SessionOnly, 0}},
    {r::kComDeviceTempParamSet, {K::Handler, 0}},
    {r::kComDeviceSearch, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kComPortHotPlug, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kGroupList, {K::SessionOnly, 0}},
    {r::kGroupElementGet, {K::SessionOnly, 0}},
    {r::kGroupCreate, {K::Function, protocol::contract::kFuncGroupManagement}},
    {r::kGroupModify, {K::Function, protocol::contract::kFuncGroupManagement}},
    {r::kGroupDelete, {K::Function, protocol::contract::kFuncGroupManagement}},
    {r::kGroupElementsAdd, {K::Function, protocol::contract::kFuncGroupManagement}},
    {r::kGroupElementModify, {K::Function, protocol::contract::kFuncGroupManagement}},
    {r::kGroupElementsDelete, {K::Function, protocol::contract::kFuncGroupManagement}},
    {r::kGroupElementsSyncName, {K::Function, protocol::contract::kFuncGroupManagement}},
    // Lists show only what the user may see; the credential query (type 2)
    // needs device management, which the handler checks.
    {r::kDeviceList, {K::SessionOnly, 0}},
    {r::kDeviceGet, {K::Handler, 0}},
    {r::kDeviceAdd, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kDeviceDelete, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kDeviceModify, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kDeviceRefresh, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kDeviceRefreshAll, {K::Function, protocol::contract::kFuncDeviceManagement}},
    {r::kLogSearch, {K::Function, protocol::contract::kFuncOperatorLog}},
    {r::kLogBackup, {K::Function, protocol::contract::kFuncOperatorLog}},
    // Alarm logs and pictures: a session; the handlers show only the
    // cameras and devices the user may see.
    {r::kAlarmLogs, {K::SessionOnly, 0}},
    {r::kPicStoragePicture, {K::SessionOnly, 0}},
    {r::kAlarmPictureByGuid, {K::SessionOnly, 0}},
    // Temperature history: the handlers answer and list only the cameras
    // the user may see.
    {r::kRealTimeTemp, {K::SessionOnly, 0}},
    {r::kHistoricalTemp, {K::Function, protocol::contract::kFuncHistoryTempSearch}},
    {r::kHistoricalTempStream, {K::Function, protocol::contract::kFuncHistoryTempSearch}},
    {r::kHistoricalTempExport, {K::Function, protocol::contract::kFuncHistoryTempSearch}},
    {r::kHistoricalRules, {K::Function, protocol::contract::kFuncHistoryTempSearch}},
};

} // namespace

RoutePermission PermissionOf(const protocol::routes::Route& route)
{
    for (const Entry& e : kTable)
        if (e.route.method == route.method && std::strcmp(e.route.path, route.path) == 0)
            return e.permission;
    return RoutePermission {};
}

} // namespace caddon
