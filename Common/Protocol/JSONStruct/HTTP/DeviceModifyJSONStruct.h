#pragma once

// Device bodies that are not about adding or listing: the reply wrapper of one
// device's record, the change of a device's basics, the short name record, a
// failure record, and the question whether a device exists.

#include <string>

#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// "data" of a single-device query.
struct DeviceResponseData final : IReturnData {
    explicit DeviceResponseData(const cJSON* item = nullptr) { Parse(item); }

    DeviceResponse deviceResponse;

    PROTOCOL_KEY_TABLE(DeviceResponseData)
};

// A device's editable basics. A change sends only what changed: the sender
// sets mode 1 and lists the changed keys; "addMode" is filled but not listed.
struct DeviceBasicInfo final : IInboundData {
    explicit DeviceBasicInfo(const cJSON* item = nullptr) { Parse(item); }

    std::string alias;
    int addMode = 0;
    std::string address;
    int port = 0;
    std::string username;
    std::string password;

    PROTOCOL_KEY_TABLE(DeviceBasicInfo)
    const char* GetTypeName() const override { return "deviceBasicInfo"; }
};

struct DeviceModificationReq final : IInboundData {
    explicit DeviceModificationReq(const cJSON* item = nullptr) { Parse(item); }

    DeviceBasicInfo deviceBasicInfo;

    PROTOCOL_KEY_TABLE(DeviceModificationReq)
    const char* GetTypeName() const override { return "deviceModificationReq"; }
};

// The short name record of a device.
struct DeviceNameInfo final : IReturnData {
    explicit DeviceNameInfo(const cJSON* item = nullptr) { Parse(item); }

    std::string alias;
    int deviceCategory = 0;

    PROTOCOL_KEY_TABLE(DeviceNameInfo)
};

// The failure record of one device.
struct DeviceFailure final : IReturnData {
    explicit DeviceFailure(const cJSON* item = nullptr) { Parse(item); }

    std::string alias;
    std::string guid;
    std::string code; // text, not a number

    PROTOCOL_KEY_TABLE(DeviceFailure)
};

// Whether a device exists at this address and port with this login.
struct DeviceExisted final : IInboundData {
    explicit DeviceExisted(const cJSON* item = nullptr) { Parse(item); }

    std::string ipAddress;
    int loginPort = 0;
    std::string username;
    std::string password;

    PROTOCOL_KEY_TABLE(DeviceExisted)
    const char* GetTypeName() const override { return "deviceExisted"; }
};

struct DeviceExistedResult final : IReturnData {
    explicit DeviceExistedResult(const cJSON* item = nullptr) { Parse(item); }

    std::string guid;
    bool logined = false;
    int loginID = -1;

    PROTOCOL_KEY_TABLE(DeviceExistedResult)
};

struct DeviceExistedResultData final : IReturnData {
    explicit DeviceExistedResultData(const cJSON* item = nullptr) { Parse(item); }

    DeviceExistedResult deviceExistedResult;

    PROTOCOL_KEY_TABLE(DeviceExistedResultData)
};

} // namespace protocol
