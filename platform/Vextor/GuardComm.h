#pragma once

// Typed arming requests: the arming state of every device, and the order that
// arms or disarms devices.

namespace protocol {
struct DeviceGuard;
struct DeviceGuardStateListData;
struct GuardResultListData;
} // namespace protocol

namespace tirel {

class CGetDeviceGuards final {
public:
    static bool request(protocol::DeviceGuardStateListData& out);
};

class CModifyDeviceGuards final {
public:
    static bool request(protocol::GuardResultListData& out, const protocol::DeviceGuard& body);
};

} // namespace tirel
