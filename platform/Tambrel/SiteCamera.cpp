/*
 * Finds a camera on the simulated site: first its device, by GUID and then by id, then the channel
 * by number. `target` is written only when both are found.
 */
#include "platform/Tambrel/SiteCamera.h"

#include "platform/orvo7731/ICamera.h"

namespace Tambrel {

bool ResolveCamera(const orvo7731::ICamera* camera, SiteTarget& target)
{
    if (!camera) {
        return false;
    }
    simsite::Site& site = simsite::Site::instance();
    simsite::Site::DeviceRef device = site.deviceByGuid(camera->GetDeviceID());
    if (!device) {
        device = site.deviceById(camera->GetDeviceID());
    }
    if (!device) {
        return false;
    }
    const simsite::Channel* channel = device->channel(camera->GetChannelNo());
    // Channel number 0 falls back to the first channel only when the device has no channel 0 of
    // its own.
    if (!channel && camera->GetChannelNo() == 0 && !device->channels.empty()) {
        channel = &device->channels.front();
    }
    if (!channel) {
        return false;
    }
    target.device = device;
    target.channel = channel;
    return true;
}

} // namespace Tambrel
