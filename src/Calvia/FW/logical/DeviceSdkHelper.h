#pragma once

#include <string>

struct LDEVICE_LOGIN_INFO;

namespace clientframework {

// Start and stop of the cloud pass-through library; its own results are not
// examined, both return true.
bool initZirk();
bool finiZirk();

// Asks a device found on the LAN for its capability domains through the
// cloud pass-through: true when the answer names "RailwayPatrol" anywhere.
// An empty user name or password is replaced by the default credentials.
// Reports nothing of its own: an unresolvable address, a refused log-in or
// an answer without the domain all give false.
bool isRailwayPatrolDevice(const LDEVICE_LOGIN_INFO& info);

// Sets the device SDK's connect time-out and network environment from the
// network-performance option: 0 → 3000 ms / 0, 1 → 15000 ms / 0,
// 2 → 30000 ms / 1. Any other value changes nothing and returns false
// without a last error; a refusal of the SDK gives {50, its error}.
bool setDeviceConnectTime(int networkPerformance);

// The credentials the probe uses for a record without them: a client
// setting, by default "admin" and "wqmz5817". Never logged.
struct DeviceProbeCredentials {
    std::string userName = "admin";
    std::string defaultDevicePassword = "wqmz5817";
};
DeviceProbeCredentials deviceProbeCredentials();
void setDeviceProbeCredentials(const DeviceProbeCredentials& credentials);

} // namespace clientframework
