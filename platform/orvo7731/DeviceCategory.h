#pragma once

// Device category numbers as the service sends them ("deviceCategory") and
// the operation log records them. Other numbers may arrive; callers keep
// and pass on whatever integer they receive.

namespace orvo7731 {
namespace Device {

enum DeviceCategory : int {
    DEVICE_CATEGORY_NONE = -1, // no device (user and system log entries)
    DEVICE_CATEGORY_CAMERA = 0, // network and thermal cameras
    DEVICE_CATEGORY_PYROMETER = 1, // pyrometer (high-temperature gateway) devices
};

} // namespace Device
} // namespace orvo7731
