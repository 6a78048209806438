/*
 * Declares the data of the pushes about devices, element refreshes and channels, one struct for
 * each push type. Constructing a struct from a cJSON item first gives the members their defaults
 * and then runs Parse in the constructor body, so the object can be read as soon as it exists.
 * GetTypeName gives the name of the push, which matters because several structs have the same
 * fields. The key for each member is set in the Keys table of the struct, so a new field has to be
 * added in both places.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Pushes about devices, element refreshes and channels. The device password of "deviceAdded" and "deviceModified" is carried for the client-logic library only and is never written to a log.

namespace protocol {

struct DeviceAddedNotifyData final : IWebsocketData {
    // Parse has to run here and not in a base constructor: only in this body are the members
    // constructed and the overrides of this struct in effect. Without an argument the item is null
    // and Parse still runs.
    explicit DeviceAddedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string alias;
    int addMode = 0;
    std::string address;
    int port = 0;
    std::string deviceInfo;
    std::string username;
    std::string password;
    PROTOCOL_KEY_TABLE(DeviceAddedNotifyData)
    const char* GetTypeName() const override { return "deviceAdded"; }
};

// Has the same single field as the logout push, so the type name alone separates a removed device
// from one that logged out.
struct DeviceRemovedNotifyData final : IWebsocketData {
    explicit DeviceRemovedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    PROTOCOL_KEY_TABLE(DeviceRemovedNotifyData)
    const char* GetTypeName() const override { return "deviceRemoved"; }
};

// Repeats the fields of DeviceAddedNotifyData instead of inheriting them, so a change to the
// common part must be made in both structs.
struct DeviceModifiedNotifyData final : IWebsocketData {
    explicit DeviceModifiedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string alias;
    int addMode = 0;
    std::string address;
    int port = 0;
    std::string deviceInfo;
    std::string username;
    std::string password;
    int encryptLevel = 0;
    // False is also the default, so the value alone doesn't tell a sent false from a key that was
    // left out.
    bool connectParamChanged = false;
    PROTOCOL_KEY_TABLE(DeviceModifiedNotifyData)
    const char* GetTypeName() const override { return "deviceModified"; }
};

// -1 stands for "not given" in loginID and realTimeThermalType.
struct DeviceLoginNotifyData final : IWebsocketData {
    explicit DeviceLoginNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int deviceCategory = 0;
    std::string serailNo;
    std::string loginIp;
    int loginPort = 0;
    int encryptLevel = 0;
    // The default lies outside the usual zero start, so a sent 0 stays distinct from a missing ID.
    int loginID = -1;
    int deviceTypeEx = 0;
    // As with loginID, a zero default would look the same as a type 0 that was really sent.
    int realTimeThermalType = -1;
    PROTOCOL_KEY_TABLE(DeviceLoginNotifyData)
    const char* GetTypeName() const override { return "deviceLogin"; }
};

struct DeviceLoginFailedNotifyData final : IWebsocketData {
    explicit DeviceLoginFailedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    // Kept as text, unlike the int counters below, so compare it with strings.
    std::string code;
    std::string loginIp;
    bool lock = false;
    int retryTimes = 0;
    int lockTime = 0;
    PROTOCOL_KEY_TABLE(DeviceLoginFailedNotifyData)
    const char* GetTypeName() const override { return "deviceLoginFailed"; }
};

struct DeviceLogoutNotifyData final : IWebsocketData {
    explicit DeviceLogoutNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    PROTOCOL_KEY_TABLE(DeviceLogoutNotifyData)
    const char* GetTypeName() const override { return "deviceLogout"; }
};

// Reports success for one element; a failed refresh arrives as a separate type and not as a flag
// in this one.
struct ElementRefreshNotifyData final : IWebsocketData {
    explicit ElementRefreshNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    PROTOCOL_KEY_TABLE(ElementRefreshNotifyData)
    const char* GetTypeName() const override { return "elementRefresh"; }
};

struct ElementRefreshFailedNotifyData final : IWebsocketData {
    explicit ElementRefreshFailedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    // Empty by default, so a failure without a text is still a failure: the type name decides, not
    // this field.
    std::string error;
    PROTOCOL_KEY_TABLE(ElementRefreshFailedNotifyData)
    const char* GetTypeName() const override { return "elementRefreshFailed"; }
};

struct ChannelAddedNotifyData final : IWebsocketData {
    explicit ChannelAddedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    // Refers to the guid of a device push, which lets the receiver find the owner of the channel.
    std::string deviceGuid;
    PROTOCOL_KEY_TABLE(ChannelAddedNotifyData)
    const char* GetTypeName() const override { return "channelAdded"; }
};

// Still names the device, so the owner can be found without looking up the channel first.
struct ChannelRemovedNotifyData final : IWebsocketData {
    explicit ChannelRemovedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string deviceGuid;
    PROTOCOL_KEY_TABLE(ChannelRemovedNotifyData)
    const char* GetTypeName() const override { return "channelRemoved"; }
};

struct ChannelNameChangedNotifyData final : IWebsocketData {
    explicit ChannelNameChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string deviceGuid;
    std::string name;
    PROTOCOL_KEY_TABLE(ChannelNameChangedNotifyData)
    const char* GetTypeName() const override { return "channelNameChanged"; }
};

struct ChannelOnlineStateNotifyData final : IWebsocketData {
    explicit ChannelOnlineStateNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string deviceGuid;
    // Starts as false, so a default-constructed object reads as offline.
    bool online = false;
    PROTOCOL_KEY_TABLE(ChannelOnlineStateNotifyData)
    const char* GetTypeName() const override { return "channelOnlineState"; }
};

// The service spells the device key of this push with a trailing blank.
struct ChannelEnableStateNotifyData final : IWebsocketData {
    explicit ChannelEnableStateNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string deviceGuid; // key "deviceGuid " ends in a blank
    // Separate from the online state, which has its own push; neither value is derived from the
    // other here.
    bool enable = false;
    PROTOCOL_KEY_TABLE(ChannelEnableStateNotifyData)
    const char* GetTypeName() const override { return "channelEnableState"; }
};

// The number can change while the guid identifies the channel, so the guid is the one to look up
// by.
struct ChannelNoChangedNotifyData final : IWebsocketData {
    explicit ChannelNoChangedNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string deviceGuid;
    int no = 0;
    PROTOCOL_KEY_TABLE(ChannelNoChangedNotifyData)
    const char* GetTypeName() const override { return "channelNoChanged"; }
};

} // namespace protocol
