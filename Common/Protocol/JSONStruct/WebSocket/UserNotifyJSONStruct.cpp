#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"

namespace protocol {

const KeyTable<FailedResource>& FailedResource::Keys()
{
    using T = FailedResource;
    static const KeyTable<T> keys(
        {
            {"name", &T::name},
        });
    return keys;
}

const KeyTable<DeviceToGroupFailedNotifyData>& DeviceToGroupFailedNotifyData::Keys()
{
    using T = DeviceToGroupFailedNotifyData;
    static const KeyTable<T> keys(
        {
            {"name", &T::name},
            {"code", &T::code},
            {"failedResourceList", &T::failedResourceList},
        });
    return keys;
}

const KeyTable<NetworkPerformanceNotifyData>& NetworkPerformanceNotifyData::Keys()
{
    using T = NetworkPerformanceNotifyData;
    static const KeyTable<T> keys(
        {
            {"NetPerformance", &T::NetPerformance},
        });
    return keys;
}

const KeyTable<LogUpdateUserInfoNotifyData>& LogUpdateUserInfoNotifyData::Keys()
{
    using T = LogUpdateUserInfoNotifyData;
    static const KeyTable<T> keys(
        {
            {"updateUser", &T::updateUser},
        });
    return keys;
}

const KeyTable<PermissionInfo>& PermissionInfo::Keys()
{
    using T = PermissionInfo;
    static const KeyTable<T> keys(
        {
            {"permissionCode", &T::permissionCode},
            {"mainResource", &T::mainResource},
            {"subResource", &T::subResource},
        },
        KeyRecording::None);
    return keys;
}

const KeyTable<UserInfoNotifyData>& UserInfoNotifyData::Keys()
{
    using T = UserInfoNotifyData;
    static const KeyTable<T> keys(
        {
            {"notifyType", &T::notifyType},
            {"userRole", &T::userRole},
            {"userName", &T::userName},
            {"userIdList", &T::userIdList},
            {"addedPermissionInfoList", &T::addedPermissionInfoList},
            {"deletedPermissionInfoList", &T::deletedPermissionInfoList},
        },
        KeyRecording::None);
    return keys;
}

} // namespace protocol
