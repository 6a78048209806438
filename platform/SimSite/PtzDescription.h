#pragma once

#include <string>
#include <vector>

namespace simsite {

// A closed range of whole numbers of a PTZ ability.
struct IntRange {
    bool present = false;
    int lo = 0;
    int hi = 0;
};

// What a channel's dome can do, as its device reports it ("ptz" "ability").
// Absent parts keep these defaults; Pellox's PTZ ability is made from it.
struct PtzAbility {
    bool present = false; // the channel describes a PTZ ability

    // Presets.
    bool presetSupport = false;
    bool presetMaxPresent = false;
    int presetMax = 0; // the highest preset number
    bool presetNamesOnDevice = false; // the device keeps the preset names
    int presetNameLimit = 32; // bytes of a name
    std::vector<int> specialPresets; // numbers reserved for camera functions

    // Patrols.
    bool patrolSupport = false;
    int patrolCount = 0;
    IntRange patrolPoints; // point numbers of one patrol (1..n)
    IntRange patrolStay; // seconds
    IntRange patrolSpeed;

    // Patterns.
    bool patternSupport = false;
    int patternLow = 0;
    int patternHigh = 0;

    // Wiper status: its "opt" and "attri" lists, present or not.
    bool wiperStatusPresent = false;
    std::vector<std::string> wiperStatusOpt;
    std::vector<std::string> wiperStatusAttri;

    // 3D positioning, on the device and on this channel.
    bool threeDDevice = false;
    bool threeDChannel = false;

    bool regionalExposure = false;
    bool regionalFocus = false;
    bool synchronizeFov = false;
    bool deicing = false;
    // The heater's power supply: "poe" cannot heat (the device answers
    // kDeicingPowerModeRefused), "poe+", "24vac" and "12vdc" can.
    std::string deicingPowerMode = "12vdc";
};

// One point of a described patrol.
struct PatrolPointDescription {
    int preset = 0;
    int stay = 0; // seconds
    int speed = 0;
};

struct PatrolDescription {
    int no = 0; // 1-based
    std::vector<PatrolPointDescription> points;
};

// The PTZ of a channel: its ability and the patrols and pattern numbers it
// starts with (its presets are Channel::presets).
struct PtzDescription {
    PtzAbility ability;
    std::vector<PatrolDescription> patrols; // by number, each number once
    bool patternsPresent = false;
    int patternLow = 0; // pattern numbers patternLow..patternHigh
    int patternHigh = 0;
    bool deicing = false; // the heater at the start
    bool linkage = false; // linkage at the start
};

} // namespace simsite
