/*
 * Carries the bodies for arming devices, listing their arming state and taking a camera picture.
 * An arming request holds DevGuard elements and its answer holds GuardResp elements, linked by
 * deviceGuid. Element structs come before the bodies that list them, because the inline
 * constructors need the complete element type.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Component messages that arm devices and capture camera pictures. Every body records the keys it finds.

namespace protocol {

// One device to arm or disarm.
struct DevGuard final : ILPCData {
    DevGuard() { Parse(nullptr); }
    std::string deviceGuid;
    bool autoGuard = false;
    PROTOCOL_KEY_TABLE(DevGuard)
};

struct DeviceGuardRequestData final : ILPCData {
    DeviceGuardRequestData() { Parse(nullptr); }
    std::vector<DevGuard> devGuardList;
    PROTOCOL_KEY_TABLE(DeviceGuardRequestData)
    const char* GetMethodName() const override { return "deviceGuard"; }
};

// The arming result of one device.
struct GuardResp final : ILPCData {
    GuardResp() { Parse(nullptr); }
    // Match results to the request by this value and not by list position, since the struct
    // promises no order.
    std::string deviceGuid;
    bool onGuard = false;
    // Independent of onGuard and empty until set; as text it has to be compared as a string.
    std::string errorCode;
    PROTOCOL_KEY_TABLE(GuardResp)
};

struct DeviceGuardResponseData final : ILPCData {
    DeviceGuardResponseData() { Parse(nullptr); }
    std::vector<GuardResp> guardRespList;
    PROTOCOL_KEY_TABLE(DeviceGuardResponseData)
    const char* GetMethodName() const override { return "deviceGuard"; }
};

// One device with its arming state.
struct GuardDevice final : ILPCData {
    GuardDevice() { Parse(nullptr); }
    std::string deviceGuid;
    std::string deviceName;
    int deviceCategory = 0;
    // autoGuard and guard are separate flags, so autoGuard = true with guard = false can be
    // represented and neither may be inferred from the other.
    bool autoGuard = false;
    bool guard = false;
    std::string errorCode;
    std::string componentId;
    PROTOCOL_KEY_TABLE(GuardDevice)
};

// The method has no request body.
struct GetGuardDevicesResponseData final : ILPCData {
    GetGuardDevicesResponseData() { Parse(nullptr); }
    std::vector<GuardDevice> guardDeviceList;
    PROTOCOL_KEY_TABLE(GetGuardDevicesResponseData)
    const char* GetMethodName() const override { return "getGuardDevices"; }
};

struct CameraCaptureRequestData final : ILPCData {
    CameraCaptureRequestData() { Parse(nullptr); }
    std::string cameraGuid;
    PROTOCOL_KEY_TABLE(CameraCaptureRequestData)
    const char* GetMethodName() const override { return "cameraCapture"; }
};

struct CameraCaptureResponseData final : ILPCData {
    CameraCaptureResponseData() { Parse(nullptr); }
    // Carries the location of the picture and not its bytes; an empty text means that no location
    // was set.
    std::string pictureUrl;
    PROTOCOL_KEY_TABLE(CameraCaptureResponseData)
    const char* GetMethodName() const override { return "cameraCapture"; }
};

} // namespace protocol
