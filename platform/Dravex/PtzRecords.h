#pragma once

// The PTZ records of the device configuration commands, as the camera lays
// them out (little-endian, packed). The simulated device writes them and the
// client reads them through these same records.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One preset of a dome (read as an array, preset n in record n - 1).
struct tagMIXEP_PRESET_NAME {
    std::uint32_t dwSize; // 104
    std::uint16_t wPresetNum;
    std::uint8_t byRes1[2];
    char byName[32]; // the device's 8-bit code page, not always zero-terminated
    std::uint16_t wPanPos; // position words, non-zero when the preset is set
    std::uint16_t wTiltPos;
    std::uint16_t wZoomPos;
    std::uint8_t byRes2;
    std::uint8_t byPositionExists; // non-zero: the float position below holds
    float fPanPos; // degrees
    float fTiltPos; // degrees
    float fZoomPos; // magnification
    std::uint32_t dwFocus;
    std::uint8_t byRes3[40];
};

#pragma pack(pop)

static_assert(sizeof(tagMIXEP_PRESET_NAME) == 104, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, wPresetNum) == 4, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, byName) == 8, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, wPanPos) == 40, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, byPositionExists) == 47, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, fPanPos) == 48, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, dwFocus) == 60, "preset record");

// The records a device holds at most (preset numbers 1..300).
constexpr int MIXEP_MAX_PRESET_RECORDS = 300;
