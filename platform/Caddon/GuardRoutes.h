#pragma once

// Arming ("guards") and alarm outputs of the added devices. The arming
// asked for and the output switch states are held by the service; a device
// that does not answer now is reported (and refused) with 17-4501.

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CDeviceRepository;
class CResourceAccess;

class CGuardRoutes final {
public:
    CGuardRoutes(CDeviceRepository& devices, const CResourceAccess& access);

    // deviceManagement/guards, read: every device the user sees.
    HttpReply List(const RouteCall& call);
    // deviceManagement/guards, change: one result per listed device, in
    // order; each needs "DeviceParamCfg" on its device.
    HttpReply Modify(const RouteCall& call);

private:
    CDeviceRepository& m_devices;
    const CResourceAccess& m_access;
};

class CAlarmOutputRoutes final {
public:
    CAlarmOutputRoutes(CDeviceRepository& devices, const CResourceAccess& access);

    // deviceManagement/alarmOutputs: every output of every device the user
    // sees, with its switch state.
    HttpReply List(const RouteCall& call);
    // deviceManagement/devices/{dev}/alarmOutputs/{out}: switches one output;
    // needs "AlarmoutputControl" on the device.
    HttpReply Control(const RouteCall& call);

private:
    CDeviceRepository& m_devices;
    const CResourceAccess& m_access;
};

} // namespace caddon
