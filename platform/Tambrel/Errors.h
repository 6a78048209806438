#pragma once

namespace Tambrel {

// The error pairs this library leaves in the last error (Base::Error).
constexpr int kErrorModule = 50; // the device SDK's module
constexpr int kErrorDeviceOffline = 3;
constexpr int kErrorOrder = 12; // a call out of order (nothing to play, nothing running)
constexpr int kErrorParameter = 17;
constexpr int kErrorNoFile = 19; // no record file in the time asked
constexpr int kErrorFileCreate = 34;
constexpr int kErrorNoPicture = 43;
// A single-frame step asked before the previous one was shown: try again.
constexpr int kErrorFrameModule = 54;
constexpr int kErrorFrameBusy = 31;

} // namespace Tambrel
