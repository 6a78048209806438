#pragma once

// The thermometry blocks of the standard-configuration commands, as the
// camera lays them out (little-endian, packed). The simulated device writes
// them and the client reads them through these same records.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Condition of the commands that name a channel and a preset (3624, 3625,
// 3627, 3628).
struct MIXEP_PRESET_COND {
    std::uint32_t size; // 72
    std::int32_t channel;
    std::uint16_t preset;
    std::uint8_t reserved[62];
};

// Basic thermometry parameters of a channel (3621). Temperatures in Celsius.
struct MIXEP_BASICPARAM_BLOCK {
    std::uint32_t size; // 136
    std::uint8_t head[8]; // 5 stream overlay, 7 range index, 8 temperature unit
    float emissivity;
    std::uint8_t distanceUnit; // 0 metre, 1 foot, 2 centimetre
    std::uint8_t flags[32]; // humidity, colour type, range, overlay switches
    std::uint8_t reflectiveEnable;
    std::uint16_t distance; // in distanceUnit
    float reflective;
    float alert;
    float alarm;
    std::uint8_t tail[72];
};

// One measuring rule of a preset.
struct MIXEP_RULE_ENTRY {
    std::uint8_t enabled; // 0: the slot is free
    std::uint8_t ruleId; // 0: none
    std::uint16_t distance; // in distanceUnit
    float emissivity;
    std::uint8_t distanceUnit;
    std::uint8_t reserved1[2];
    std::uint8_t reflectiveEnable;
    float reflective; // Celsius
    char name[32]; // zero-terminated when shorter than 32 bytes
    std::uint8_t reserved2[63];
    std::uint8_t regionType; // 0 point, 1 area, 2 line
    float pointX;
    float pointY;
    std::int32_t pointCount;
    float points[20]; // ten points, each x then y
};

// The measuring rules of a preset (3624 get, 3625 set); rule id n in entry n - 1.
struct MIXEP_RULE_TABLE {
    std::uint32_t size; // 8168
    std::uint8_t reserved[4];
    MIXEP_RULE_ENTRY entries[40];
};

// The alarm rule of a measuring rule.
struct MIXEP_ALARM_RULE_ENTRY {
    std::uint8_t enabled;
    std::uint8_t ruleId;
    std::uint8_t condition; // 0..7; 6 and 7 compare temperature differences
    std::uint8_t reserved1;
    char name[32];
    float alert; // Celsius, or a difference for conditions 6 and 7
    float alarm;
    float hysteresis; // at least 1.0 on the device
    std::uint8_t reserved2[64];
};

// The alarm rules of a preset (3627 get, 3628 set); rule id n in entry n - 1.
struct MIXEP_ALARM_RULE_TABLE {
    std::uint32_t size; // 4612
    MIXEP_ALARM_RULE_ENTRY entries[40];
    std::uint8_t reserved[128];
};

// Thermometry mode and ROI switch of a channel (6765 get, 6766 set): the two
// mode bytes carry one value 0..3 (A 0 B 0: 0, A 1: 1, B 2: 2, B 1: 3).
struct MIXEP_MODE_BLOCK {
    std::uint32_t size; // 68
    std::uint8_t modeA;
    std::uint8_t modeB;
    std::uint8_t reserved[62];
};

#pragma pack(pop)

static_assert(sizeof(MIXEP_PRESET_COND) == 72, "preset condition");
static_assert(offsetof(MIXEP_PRESET_COND, preset) == 8, "preset condition");
static_assert(sizeof(MIXEP_BASICPARAM_BLOCK) == 136, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, emissivity) == 12, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, distanceUnit) == 16, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, reflectiveEnable) == 49, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, distance) == 50, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, reflective) == 52, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, alert) == 56, "basic parameters");
static_assert(offsetof(MIXEP_BASICPARAM_BLOCK, alarm) == 60, "basic parameters");
static_assert(sizeof(MIXEP_RULE_ENTRY) == 204, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, distance) == 2, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, emissivity) == 4, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, distanceUnit) == 8, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, reflectiveEnable) == 11, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, reflective) == 12, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, name) == 16, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, regionType) == 111, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, pointX) == 112, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, pointCount) == 120, "rule entry");
static_assert(offsetof(MIXEP_RULE_ENTRY, points) == 124, "rule entry");
static_assert(sizeof(MIXEP_RULE_TABLE) == 8168, "rule table");
static_assert(offsetof(MIXEP_RULE_TABLE, entries) == 8, "rule table");
static_assert(sizeof(MIXEP_ALARM_RULE_ENTRY) == 112, "alarm entry");
static_assert(offsetof(MIXEP_ALARM_RULE_ENTRY, condition) == 2, "alarm entry");
static_assert(offsetof(MIXEP_ALARM_RULE_ENTRY, name) == 4, "alarm entry");
static_assert(offsetof(MIXEP_ALARM_RULE_ENTRY, alert) == 36, "alarm entry");
static_assert(offsetof(MIXEP_ALARM_RULE_ENTRY, alarm) == 40, "alarm entry");
static_assert(offsetof(MIXEP_ALARM_RULE_ENTRY, hysteresis) == 44, "alarm entry");
static_assert(sizeof(MIXEP_ALARM_RULE_TABLE) == 4612, "alarm table");
static_assert(offsetof(MIXEP_ALARM_RULE_TABLE, entries) == 4, "alarm table");
static_assert(sizeof(MIXEP_MODE_BLOCK) == 68, "mode block");
static_assert(offsetof(MIXEP_MODE_BLOCK, modeA) == 4, "mode block");
