#pragma once

// The kind of a device resource put into a group, as the service's
// resource "type" numbers it; other numbers are passed on unchanged.

namespace orvo7731 {
namespace Device {

enum ResourceType : int {
    RESOURCE_TYPE_ENCODE_CHANNEL = 1, // an encoding (video) channel of a device
};

} // namespace Device
} // namespace orvo7731
