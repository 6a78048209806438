#pragma once

#include <string>
#include <vector>

#include <QtCore/QMetaType>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Pushes of users, network performance, failures to put devices into a group and the log user.

namespace protocol {

// One resource that was not put into the group.
struct FailedResource final : IWebsocketData {
    explicit FailedResource(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    PROTOCOL_KEY_TABLE(FailedResource)
};

// "code" has the text form of a reply code, module and code joined by "-".
struct DeviceToGroupFailedNotifyData final : IWebsocketData {
    explicit DeviceToGroupFailedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    std::string code;
    std::vector<FailedResource> failedResourceList;
    PROTOCOL_KEY_TABLE(DeviceToGroupFailedNotifyData)
    const char* GetTypeName() const override { return "deviceToGroupFailed"; }
};

// The value travels under "NetPerformance", not under the type name.
struct NetworkPerformanceNotifyData final : IWebsocketData {
    explicit NetworkPerformanceNotifyData(const cJSON* item = nullptr) { Parse(item); }
    int NetPerformance = 0;
    PROTOCOL_KEY_TABLE(NetworkPerformanceNotifyData)
    const char* GetTypeName() const override { return "NetworkPerformance"; }
};

struct LogUpdateUserInfoNotifyData final : IWebsocketData {
    explicit LogUpdateUserInfoNotifyData(const cJSON* item = nullptr) { Parse(item); }
    bool updateUser = false;
    PROTOCOL_KEY_TABLE(LogUpdateUserInfoNotifyData)
    const char* GetTypeName() const override { return "LogUpdateUserInfo"; }
};

struct PermissionInfo final : IWebsocketData {
    explicit PermissionInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string permissionCode;
    std::string mainResource;
    std::string subResource;
    PROTOCOL_KEY_TABLE(PermissionInfo)
};

// Not registered with the message factory: a push of type "UserInfo" gives no body.
struct UserInfoNotifyData final : IWebsocketData {
    explicit UserInfoNotifyData(const cJSON* item = nullptr) { Parse(item); }
    int notifyType = 0;
    int userRole = 0;
    std::string userName;
    std::vector<std::string> userIdList;
    std::vector<PermissionInfo> addedPermissionInfoList;
    std::vector<PermissionInfo> deletedPermissionInfoList;
    PROTOCOL_KEY_TABLE(UserInfoNotifyData)
    const char* GetTypeName() const override { return "UserInfo"; }
};

} // namespace protocol

// Travels by value through a queued signal of the local log controller.
Q_DECLARE_METATYPE(protocol::DeviceToGroupFailedNotifyData)
