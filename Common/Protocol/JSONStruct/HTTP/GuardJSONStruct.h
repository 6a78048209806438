#pragma once

// Arming ("guard") bodies: the arming state of every device, the order that
// arms or disarms a set of devices, and the per-device result of that order.
// "autoGuard" is the arming asked for (kept by the service), "guard" whether
// the device is armed now.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// The arming state of one device.
struct DeviceGuardState final : IReturnData {
    explicit DeviceGuardState(const cJSON* item = nullptr) { Parse(item); }

    std::string guid;
    std::string name;
    int deviceCategory = 0;
    bool autoGuard = false;
    bool guard = false;
    std::string code; // "module-code", read with Str2ErrorCode

    PROTOCOL_KEY_TABLE(DeviceGuardState)
};

struct DeviceGuardStateListData final : IReturnData {
    explicit DeviceGuardStateListData(const cJSON* item = nullptr) { Parse(item); }

    std::vector<DeviceGuardState> deviceGuardStateList;

    PROTOCOL_KEY_TABLE(DeviceGuardStateListData)
};

// The arming asked for one device: true arms, false disarms.
struct Guard final : IInboundData {
    explicit Guard(const cJSON* item = nullptr) { Parse(item); }

    std::string deviceGuid;
    bool autoGuard = false;

    PROTOCOL_KEY_TABLE(Guard)
    const char* GetTypeName() const override { return "guard"; }
};

// The order: one Guard per device to change.
struct DeviceGuard final : IInboundData {
    explicit DeviceGuard(const cJSON* item = nullptr) { Parse(item); }

    std::vector<Guard> guardList;

    PROTOCOL_KEY_TABLE(DeviceGuard)
    const char* GetTypeName() const override { return "deviceGuard"; }
};

// The outcome for one device.
struct GuardResult final : IReturnData {
    explicit GuardResult(const cJSON* item = nullptr) { Parse(item); }

    std::string deviceGuid;
    bool guard = false;
    std::string errorCode; // text "module-code", not a number

    PROTOCOL_KEY_TABLE(GuardResult)
};

struct GuardResultListData final : IReturnData {
    explicit GuardResultListData(const cJSON* item = nullptr) { Parse(item); }

    std::vector<GuardResult> guardResultList;

    PROTOCOL_KEY_TABLE(GuardResultListData)
};

} // namespace protocol
