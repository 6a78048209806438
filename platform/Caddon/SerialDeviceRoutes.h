#pragma once

// RS-485 devices on the site's serial buses: the COM-port search by decoder
// address, the measuring parameters of a serial high-temperature device
// (read from and written to the site), and the hot-plug notices of the
// client's serial-port watch.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CDeviceRepository;
class CResourceAccess;

class CSerialDeviceRoutes final {
public:
    CSerialDeviceRoutes(CDeviceRepository& devices, const CResourceAccess& access);

    // deviceManagement/comDevices: the device answering at "decoderAddr" on
    // "comPort" (one result), or none (an empty list).
    HttpReply Search(const RouteCall& call);
    // deviceManagement/devices/{dev}/tempParams, read and write.
    HttpReply TempParams(const RouteCall& call);
    HttpReply SetTempParams(const RouteCall& call);
    // deviceManagement/comPorts/hotplug: recorded, answered 0-0.
    HttpReply HotPlug(const RouteCall& call);

    // The last notice per port: true came, false went; absent when none.
    bool HotPlugStateForTesting(const std::string& comPort, bool& present) const;

private:
    CDeviceRepository& m_devices;
    const CResourceAccess& m_access;

    struct Notice {
        bool present = false;
        std::int64_t atMs = 0; // service clock
    };
    mutable std::mutex m_mutex; // guards m_notices
    std::map<std::string, Notice> m_notices;
};

} // namespace caddon
