#pragma once

// A device as the client-logic library hands it out: its identity and the
// kind that decides which device functions apply to it.

#include <string>

namespace orvo7731 {

class IAbstractDevice {
public:
    // What getDeviceKind answers.
    enum DeviceKind : int {
        DEVICE_KIND_NETWORK = 0,   // every network device but a pyrometer gateway
        DEVICE_KIND_PYROMETER = 1, // a pyrometer (high-temperature) gateway
        DEVICE_KIND_RS485 = 2,     // a device on an RS-485 bus
    };

    virtual ~IAbstractDevice() = default;

    virtual std::string getDeviceGuid() const = 0;
    virtual std::string getDeviceName() const = 0;
    virtual int getDeviceKind() const = 0;
};

} // namespace orvo7731
