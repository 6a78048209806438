#pragma once

// Follows the online state of the added devices as the simulated site and
// its timeline give it, once per site tick. A device that stops answering
// gives "deviceLogout" and, per channel, "channelOnlineState" (and
// "elementOnlineChanged" for its cameras' elements); one that answers again
// gives "deviceLogin" and the same channel and element pushes with online
// true. Nothing is stored: the devices, channels and groups stay as they are.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace caddon {

class CDeviceLogins;
class CDeviceRepository;
class CPushHub;
class CResourceAccess;
struct DeviceRow;

class CDeviceOnlineWatch final {
public:
    CDeviceOnlineWatch(CDeviceRepository& devices, CPushHub& pushes, const CResourceAccess& access,
                       CDeviceLogins& logins);

    // Runs the site's timeline up to now and pushes every change of a device's
    // online state since the previous tick; the device log-ins follow it. A
    // device not seen before is as its log-in left it (online when none is
    // held: its add logged it in).
    void Tick();
    // Called on the ticking thread after the pushes of a device that stopped
    // answering (the alarm engine's offline alarm). Set before ticks run.
    void SetWentOffline(std::function<void(const DeviceRow&)> wentOffline) { m_wentOffline = std::move(wentOffline); }

private:
    CDeviceRepository& m_devices;
    CPushHub& m_pushes;
    const CResourceAccess& m_access;
    CDeviceLogins& m_logins;

    std::mutex m_mutex; // guards m_online and serialises ticks
    std::map<std::string, bool> m_online; // device GUID -> online at the last tick
    std::function<void(const DeviceRow&)> m_wentOffline;
};

} // namespace caddon
