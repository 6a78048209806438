#pragma once

// The PTZ records of the device SDK, as the camera lays them out
// (little-endian, packed): presets, the frame of a zoom into part of the
// picture, one patrol path and the 3D movement record. The simulated device
// writes them and the client reads them through these same records; the
// named offsets say where each field lies for code that reads raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>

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

// Where the preset record's fields lie.
constexpr std::size_t MIXEP_PRESET_NAME_SIZE = 104;
constexpr std::size_t MIXEP_PRESET_NAME_NUMBER_OFFSET = 4; // 16 bits
constexpr std::size_t MIXEP_PRESET_NAME_NAME_OFFSET = 8;
constexpr std::size_t MIXEP_PRESET_NAME_NAME_SIZE = 32;
static_assert(sizeof(tagMIXEP_PRESET_NAME) == MIXEP_PRESET_NAME_SIZE, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, wPresetNum) == MIXEP_PRESET_NAME_NUMBER_OFFSET, "preset record");
static_assert(offsetof(tagMIXEP_PRESET_NAME, byName) == MIXEP_PRESET_NAME_NAME_OFFSET, "preset record");
static_assert(sizeof(tagMIXEP_PRESET_NAME::byName) == MIXEP_PRESET_NAME_NAME_SIZE, "preset record");

// The name of a preset record: its bytes up to the first zero, at most the
// field's 32 (a name that fills the field has no closing zero).
inline std::string MIXEP_PresetRecordName(const tagMIXEP_PRESET_NAME& record)
{
    std::size_t length = 0;
    while (length < sizeof(record.byName) && record.byName[length] != '\0')
        ++length;
    return std::string(record.byName, length);
}

// The records a device holds at most (preset numbers 1..300).
constexpr int MIXEP_MAX_PRESET_RECORDS = 300;

#pragma pack(push, 1)

// The part of the picture a dome turns to and zooms into: start and end
// corner in 1/255 of the picture's width and height (0..255, origin at the
// top left), then a counter the caller leaves 0.
struct MIXEP_POINT_FRAME {
    std::int32_t xTop;
    std::int32_t yTop;
    std::int32_t xBottom;
    std::int32_t yBottom;
    std::int32_t bCounter;
};

// One point slot of a patrol path: the preset the dome visits (0: the slot is
// empty unless its flag is 1), how long it stays and how fast it moves there.
struct MIXEP_CRUISEPOINT_PARAM {
    std::uint16_t wPresetNo;
    std::uint16_t wDwell;
    std::uint8_t bySpeed;
    std::uint8_t bySupport; // 1: the slot holds a point even with preset 0
    std::uint8_t byRes[6];
};

// One patrol path of a dome, 3140 bytes: its size, then 261 point slots in
// the order the dome visits them, then reserved bytes.
constexpr std::size_t MIXEP_CRUISEPOINT_SLOTS = 261;
struct MIXEP_CRUISEPOINT_V50 {
    std::uint32_t dwSize; // 3140
    MIXEP_CRUISEPOINT_PARAM struCruisePoint[MIXEP_CRUISEPOINT_SLOTS];
    std::uint8_t byRes[4];
};

// A continuous 3D movement of a dome: signed speeds of pan (positive to the
// right), tilt (positive up) and zoom (positive in), each -7..7, 0 holding
// that axis. A record of this system's own, handed through unchanged from
// the caller to the dome.
struct tagKB3DPTZCONTROL {
    std::uint32_t dwSize; // 32
    std::int32_t iPanSpeed;
    std::int32_t iTiltSpeed;
    std::int32_t iZoomSpeed;
    std::uint8_t byRes[16];
};

#pragma pack(pop)

constexpr std::size_t MIXEP_POINT_FRAME_SIZE = 20;
static_assert(sizeof(MIXEP_POINT_FRAME) == MIXEP_POINT_FRAME_SIZE, "frame record");
static_assert(offsetof(MIXEP_POINT_FRAME, yTop) == 4, "frame record");
static_assert(offsetof(MIXEP_POINT_FRAME, xBottom) == 8, "frame record");
static_assert(offsetof(MIXEP_POINT_FRAME, yBottom) == 12, "frame record");
static_assert(offsetof(MIXEP_POINT_FRAME, bCounter) == 16, "frame record");

// Where the patrol record's fields lie: slot k starts at
// MIXEP_CRUISEPOINT_SLOT_OFFSET + k * MIXEP_CRUISEPOINT_SLOT_SIZE.
constexpr std::size_t MIXEP_CRUISEPOINT_SIZE = 3140;
constexpr std::size_t MIXEP_CRUISEPOINT_SLOT_OFFSET = 4;
constexpr std::size_t MIXEP_CRUISEPOINT_SLOT_SIZE = 12;
constexpr std::size_t MIXEP_CRUISEPOINT_PRESET_OFFSET = 0; // within a slot, 16 bits
constexpr std::size_t MIXEP_CRUISEPOINT_STAY_OFFSET = 2; // 16 bits
constexpr std::size_t MIXEP_CRUISEPOINT_SPEED_OFFSET = 4; // 8 bits
constexpr std::size_t MIXEP_CRUISEPOINT_FLAG_OFFSET = 5; // 8 bits
static_assert(sizeof(MIXEP_CRUISEPOINT_PARAM) == MIXEP_CRUISEPOINT_SLOT_SIZE, "patrol slot");
static_assert(offsetof(MIXEP_CRUISEPOINT_PARAM, wPresetNo) == MIXEP_CRUISEPOINT_PRESET_OFFSET, "patrol slot");
static_assert(offsetof(MIXEP_CRUISEPOINT_PARAM, wDwell) == MIXEP_CRUISEPOINT_STAY_OFFSET, "patrol slot");
static_assert(offsetof(MIXEP_CRUISEPOINT_PARAM, bySpeed) == MIXEP_CRUISEPOINT_SPEED_OFFSET, "patrol slot");
static_assert(offsetof(MIXEP_CRUISEPOINT_PARAM, bySupport) == MIXEP_CRUISEPOINT_FLAG_OFFSET, "patrol slot");
static_assert(sizeof(MIXEP_CRUISEPOINT_V50) == MIXEP_CRUISEPOINT_SIZE, "patrol record");
static_assert(offsetof(MIXEP_CRUISEPOINT_V50, struCruisePoint) == MIXEP_CRUISEPOINT_SLOT_OFFSET, "patrol record");
static_assert(MIXEP_CRUISEPOINT_SLOT_OFFSET + MIXEP_CRUISEPOINT_SLOTS * MIXEP_CRUISEPOINT_SLOT_SIZE + 4
        == MIXEP_CRUISEPOINT_SIZE,
    "patrol record");

constexpr std::size_t MIXEP_3DPTZCONTROL_SIZE = 32;
static_assert(sizeof(tagKB3DPTZCONTROL) == MIXEP_3DPTZCONTROL_SIZE, "3D record");
static_assert(offsetof(tagKB3DPTZCONTROL, iPanSpeed) == 4, "3D record");
static_assert(offsetof(tagKB3DPTZCONTROL, iTiltSpeed) == 8, "3D record");
static_assert(offsetof(tagKB3DPTZCONTROL, iZoomSpeed) == 12, "3D record");
