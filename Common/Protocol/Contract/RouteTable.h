#pragma once

// Every REST route between the client and the local service, in one table
// that the client's own requests, the communication layer (tirel) and the
// service all read, so that the two sides can never disagree on a path, a
// method, whether the session id travels or under which wire name the
// request body is wrapped.
//
// A path is written after kPathPrefix. Placeholders in braces ({dev}, {no},
// {guid}, {id} ...) are filled, in order, by ComposePath, which
// percent-encodes every value: an id that came from the service or the user
// can never add a segment, a query or a fragment to the path.
//
// Routing on the service matches literal segments ("refresh", "syncName",
// "stream", "export", "backup", "hotplug") before placeholder segments.

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/Base/StringUtil.h"

namespace protocol {
namespace routes {

constexpr const char kPathPrefix[] = "/atelon/v1/";

// Method numbers as the request record carries them: only GET and POST go on
// the wire, a read or a deletion is a POST naming its method in "MT".
enum Method : int {
    kPost = 1,       // POST
    kPostGet = 2,    // POST with the query MT=GET
    kPostDelete = 3, // POST with the query MT=DELETE
};

struct Route {
    const char* path;              // after kPathPrefix, with {placeholders}
    int method;                    // Method
    bool sid;                      // the request carries the session id "SID"
    const char* wireName = nullptr; // wire name of the request body; null: no body
};

// --- Paths the client composes itself -------------------------------------
constexpr Route kUserPreInfo{"framework/users/preinfo", kPost, false};
constexpr Route kUserLogin{"framework/users/login?sessionID={id}", kPost, false, "userRequestInfo"};
constexpr Route kUserRegister{"framework/users/register?sessionID={id}", kPost, false, "userRequestInfo"};
constexpr Route kUserKeepAlive{"framework/users/keepalive", kPost, true};
constexpr Route kUserLogout{"framework/users/logout", kPost, true};
constexpr Route kServerTime{"framework/users/time", kPost, false};
constexpr Route kUserAdd{"framework/users", kPost, true, "userInfo"};
constexpr Route kUserDelete{"framework/users", kPostDelete, true, "userList"};
constexpr Route kUserList{"framework/users", kPostGet, true, "userInfo"};
constexpr Route kUserGet{"framework/users/{guid}", kPostGet, true};
constexpr Route kUserModify{"framework/users/{guid}", kPost, true, "userInfo"};
constexpr Route kPermissions{"framework/permissions", kPostGet, true, "permissionCodeInfos"};
constexpr Route kPermissionItems{"framework/permissions/items", kPostGet, true};
constexpr Route kSystemConfigGet{"framework/system/configs", kPostGet, true};
constexpr Route kSystemConfigSet{"framework/system/configs", kPost, true, "systemConfigAdd"};
constexpr Route kDeviceRefresh{"deviceManagement/devices/{dev}/refresh", kPost, true};
constexpr Route kDeviceList{"deviceManagement/devices", kPostGet, true, "deviceQueryCondition"};
constexpr Route kDeviceGet{"deviceManagement/devices/{dev}", kPostGet, true, "deviceQueryCondition"};
constexpr Route kChannelGet{"deviceManagement/devices/{dev}/channels/{no}", kPostGet, true};
// Raw JPEG bytes on success; an error is a JSON envelope.
constexpr Route kChannelPictureTake{"deviceManagement/devices/{dev}/channels/{no}/pictures", kPost, true};
constexpr Route kChannelPictureRead{"deviceManagement/devices/{dev}/channels/{no}/pictures", kPostGet, true};
// Answered with 1-401 before log-in.
constexpr Route kLogWrite{"log/logs", kPost, true, "log"};

// --- Typed requests of the communication layer ----------------------------
// Where the client composes the same resource itself, the same route serves.
constexpr Route kDeviceAdd{"deviceManagement/devices", kPost, true, "deviceAddReq"};
constexpr Route kDeviceDelete{"deviceManagement/devices", kPostDelete, true, "deviceList"};
constexpr Route kComDeviceSearch{"deviceManagement/comDevices", kPostGet, true, "searchComDeviceReq"};
constexpr Route kComDeviceTempParamGet{"deviceManagement/devices/{dev}/tempParams", kPostGet, true};
constexpr Route kComDeviceTempParamSet{"deviceManagement/devices/{dev}/tempParams", kPost, true, "comDeviceTempParamReq"};
constexpr Route kDeviceGetSingle = kDeviceGet;
constexpr Route kDeviceModify{"deviceManagement/devices/{dev}", kPost, true, "deviceBasicInfo"};
constexpr Route kComPortHotPlug{"deviceManagement/comPorts/hotplug", kPost, true, "serialPortHotPlugEventNotify"};
constexpr Route kDeviceRefreshSingle = kDeviceRefresh;
constexpr Route kDeviceRefreshAll{"deviceManagement/devices/refresh", kPost, true};
// {chan} is a channel number or a channel GUID.
constexpr Route kChannelInfo{"deviceManagement/devices/{dev}/channels/{chan}", kPostGet, true};
constexpr Route kGuardList{"deviceManagement/guards", kPostGet, true};
constexpr Route kGuardModify{"deviceManagement/guards", kPost, true, "deviceGuard"};
constexpr Route kAlarmOutputList{"deviceManagement/alarmOutputs", kPostGet, true};
constexpr Route kAlarmOutputControl{"deviceManagement/devices/{dev}/alarmOutputs/{out}", kPost, true, "alarmOutputControl"};
constexpr Route kAlarmLogs{"alarmManagement/alarmLogs", kPostGet, true, "alarmLogCondition"};
// Raw JPEG bytes on success.
constexpr Route kPicStoragePicture{"alarmManagement/picStorage/pictures", kPostGet, true, "picStorageSource"};
// Raw JPEG bytes, or the picture-id text (text/plain), depending on the GUID.
constexpr Route kAlarmPictureByGuid{"alarmManagement/alarmPictures/{guid}", kPostGet, true};
constexpr Route kLogSearch{"log/logs", kPostGet, true, "logCodition"};
constexpr Route kLogBackup{"log/logs/backup", kPostGet, true};
constexpr Route kUserListAll = kUserList;
constexpr Route kGroupList{"resourceManagement/groups", kPostGet, true, "queryGroupCondition"};
constexpr Route kGroupElementGet{"resourceManagement/groups/{gid}/elements/{eid}", kPostGet, true, "querySingleElementCondition"};
constexpr Route kServerLanguage{"framework/system/language", kPost, true, "setserverlang"};
constexpr Route kServerClose{"framework/system/close", kPost, true};
constexpr Route kRealTimeTemp{"temperatureManagement/realtime/{id}", kPost, true, "realTimeDataReq"};
constexpr Route kHistoricalTemp{"temperatureManagement/history/{target}", kPostGet, true, "HistoricalTempDataReq"};
// Answered with the data size first, then the data comes as WebSocket pushes.
constexpr Route kHistoricalTempStream{"temperatureManagement/history/{target}/stream", kPostGet, true, "HistoricalTempDataReq"};
constexpr Route kHistoricalTempExport{"temperatureManagement/history/{target}/export", kPost, true, "HistoricalTempDataReq"};
constexpr Route kHistoricalRules{"temperatureManagement/rules", kPostGet, true};

// --- Requests of the client's group manager -------------------------------
constexpr Route kGroupCreate{"resourceManagement/groups", kPost, true, "groupAdd"};
constexpr Route kGroupModify{"resourceManagement/groups/{gid}", kPost, true, "groupModify"};
constexpr Route kGroupDelete{"resourceManagement/groups", kPostDelete, true, "groupDelete"};
constexpr Route kGroupElementsAdd{"resourceManagement/groups/{gid}/elements", kPost, true, "resourceToGroup"};
constexpr Route kGroupElementModify{"resourceManagement/groups/{gid}/elements/{eid}", kPost, true, "elementModify"};
constexpr Route kGroupElementsDelete{"resourceManagement/groups/{gid}/elements", kPostDelete, true, "elementDelete"};
constexpr Route kGroupElementsSyncName{"resourceManagement/groups/{gid}/elements/syncName", kPost, true, "syncElementNameReq"};

// Every distinct route once (the aliases above are left out), for the
// service's dispatcher and for checks over the whole table.
constexpr Route kAllRoutes[] = {
    kUserPreInfo, kUserLogin, kUserRegister, kUserKeepAlive, kUserLogout, kServerTime, kUserAdd,
    kUserDelete, kUserList, kUserGet, kUserModify, kPermissions, kPermissionItems, kSystemConfigGet,
    kSystemConfigSet, kDeviceRefresh, kDeviceList, kDeviceGet, kChannelGet, kChannelPictureTake,
    kChannelPictureRead, kLogWrite, kDeviceAdd, kDeviceDelete, kComDeviceSearch,
    kComDeviceTempParamGet, kComDeviceTempParamSet, kDeviceModify, kComPortHotPlug,
    kDeviceRefreshAll, kChannelInfo, kGuardList, kGuardModify, kAlarmOutputList,
    kAlarmOutputControl, kAlarmLogs, kPicStoragePicture, kAlarmPictureByGuid, kLogSearch,
    kLogBackup, kGroupList, kGroupElementGet, kServerLanguage, kServerClose, kRealTimeTemp,
    kHistoricalTemp, kHistoricalTempStream, kHistoricalTempExport, kHistoricalRules, kGroupCreate,
    kGroupModify, kGroupDelete, kGroupElementsAdd, kGroupElementModify, kGroupElementsDelete,
    kGroupElementsSyncName,
};
constexpr std::size_t kRouteCount = sizeof(kAllRoutes) / sizeof(kAllRoutes[0]);

// Number of {placeholders} in a path.
constexpr std::size_t PlaceholderCount(const char* path)
{
    std::size_t n = 0;
    for (; *path; ++path)
        if (*path == '{')
            ++n;
    return n;
}

// Percent-encodes a path segment or a query value (see Base::StringUtil::PercentEncode:
// "." is encoded too, so that no value can become a "." or ".." segment).
inline std::string PercentEncode(const std::string& value)
{
    return Base::StringUtil::PercentEncode(value);
}

// The absolute path of a route: kPathPrefix, then the route's path with its
// placeholders replaced in order by the percent-encoded values. Returns false
// (and leaves `out` empty) when the number of values does not match the
// number of placeholders, or when a value is empty: an empty id would turn
// ".../devices/{dev}" into the collection's own path.
inline bool ComposePath(std::string& out, const Route& route,
                        std::initializer_list<std::string> values = {})
{
    out.clear();
    if (values.size() != PlaceholderCount(route.path))
        return false;
    std::string path(kPathPrefix);
    auto value = values.begin();
    for (const char* p = route.path; *p; ++p) {
        if (*p != '{') {
            path.push_back(*p);
            continue;
        }
        while (*p && *p != '}')
            ++p;
        if (!*p || value->empty())
            return false;
        path += PercentEncode(*value);
        ++value;
    }
    out = std::move(path);
    return true;
}

} // namespace routes
} // namespace protocol
