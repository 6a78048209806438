#pragma once

// Bodies for putting devices into the service and taking them out again: the
// add order, the per-device result list of an add, a COM search or a delete,
// and the GUID list of a delete.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// How a device is reached ("addMode").
enum DeviceAddMode : int {
    kAddByAddress = 0,  // IP address or domain name
    kAddByCloud = 1,    // through the cloud pass-through
    kAddBySerial = 2,   // an RS-485 device on a COM port
};

// The order to add one or more devices.
struct DeviceAddReq final : IInboundData {
    explicit DeviceAddReq(const cJSON* item = nullptr) { Parse(item); }

    std::string alias;
    int addMode = kAddByAddress;
    std::vector<std::string> addressList; // one device per address (modes 0 and 1)
    int port = 0;
    std::string username;
    std::string password;
    bool importGroup = false;
    std::string comPort; // mode 2
    int comDevAddr = 0;  // mode 2: slave address on the bus

    PROTOCOL_KEY_TABLE(DeviceAddReq)
    const char* GetTypeName() const override { return "deviceAddReq"; }
    // Meant for a receiver that parsed the order: a body filled in code has
    // not found "addMode" and never validates.
    bool Validate(std::string& error) const override;
};

// The result of an add, a search or a delete for one device.
struct DeviceResult final : IReturnData {
    explicit DeviceResult(const cJSON* item = nullptr) { Parse(item); }

    std::string alias;
    std::string guid;
    int deviceCategory = -1;
    int comSlaveDevAddr = 0;
    std::string code; // "module-code", read with Str2ErrorCode

    PROTOCOL_KEY_TABLE(DeviceResult)
};

struct DeviceResultListData final : IReturnData {
    explicit DeviceResultListData(const cJSON* item = nullptr) { Parse(item); }

    std::vector<DeviceResult> deviceResultList;

    PROTOCOL_KEY_TABLE(DeviceResultListData)
};

// The GUIDs of the devices to delete.
struct DeviceList final : IInboundData {
    explicit DeviceList(const cJSON* item = nullptr) { Parse(item); }

    std::vector<std::string> guidList;

    PROTOCOL_KEY_TABLE(DeviceList)
    const char* GetTypeName() const override { return "deviceList"; }
};

} // namespace protocol
