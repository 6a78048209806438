/*
 * Ties the JSON keys of the user, permission, network, log and device-to-group pushes to the
 * struct fields that hold their values. Each Keys() pairs a key text with a pointer to member, so
 * a single table covers numbers, texts, flags and lists alike. Nested lists rest on further
 * tables: the elements of failedResourceList have the one of FailedResource, both permission lists
 * that of PermissionInfo. The key text is the wire name, so renaming a field changes the pointer
 * while the text must stay.
 */
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(FailedResource)

const KeyTable<FailedResource>& FailedResource::Keys()
{
    using T = FailedResource;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ runs this construction once even when several threads arrive together.
    static const KeyTable<T> keys(
        {
            {"name", &T::name},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceToGroupFailedNotifyData)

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

PROTOCOL_KEY_TABLE_METHODS(NetworkPerformanceNotifyData)

const KeyTable<NetworkPerformanceNotifyData>& NetworkPerformanceNotifyData::Keys()
{
    using T = NetworkPerformanceNotifyData;
    static const KeyTable<T> keys(
        {
            {"NetPerformance", &T::NetPerformance},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(LogUpdateUserInfoNotifyData)

const KeyTable<LogUpdateUserInfoNotifyData>& LogUpdateUserInfoNotifyData::Keys()
{
    using T = LogUpdateUserInfoNotifyData;
    static const KeyTable<T> keys(
        {
            {"updateUser", &T::updateUser},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PermissionInfo)

const KeyTable<PermissionInfo>& PermissionInfo::Keys()
{
    using T = PermissionInfo;
    // Passes KeyRecording::None, as does UserInfoNotifyData, which holds lists of this struct; the
    // other tables here keep the default.
    static const KeyTable<T> keys(
        {
            {"permissionCode", &T::permissionCode},
            {"mainResource", &T::mainResource},
            {"subResource", &T::subResource},
        },
        KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserInfoNotifyData)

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
