#pragma once

// Makes the device-list pictures compiled into this library available;
// idempotent.
namespace Dorvane {
void InitDevicePictures();
} // namespace Dorvane
