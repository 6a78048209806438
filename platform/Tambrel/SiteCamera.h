#pragma once

#include "platform/SimSite/Site.h"

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace Tambrel {

// A camera's device and channel on the simulated site.
struct SiteTarget {
    simsite::Site::DeviceRef device;
    const simsite::Channel* channel = nullptr;
};

// False for a null camera or one the site does not describe. A recorder's
// zero channel (0) stands for its first channel.
bool ResolveCamera(const orvo7731::ICamera* camera, SiteTarget& target);

} // namespace Tambrel
