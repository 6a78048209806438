#pragma once

#include <cstdint>

#include "platform/SimSite/Site.h"

namespace simsite {

// The statistics of one measuring rule at one time, in degrees Celsius, taken
// on the channel's sensor grid from the same pixel values as its frames: a
// point gives the value of its pixel (max = min = avg = point), a line is
// sampled at one pixel per step between its points, an area is the pixels
// whose centres lie inside its polygon (the pixel of its first point when
// none does). The same (channel, rule, second) always gives the same values.
struct RuleStats {
    double max = 0;
    double min = 0;
    double avg = 0;
    int samples = 0; // 0 when the rule has no points
};

RuleStats ruleStatistics(const Channel& channel, const Rule& rule, std::int64_t msSinceEpoch);

// The statistic an alarm condition compares: max for 0 and 1, min for 2 and
// 3, avg for 4 and 5, max - min for 6 and 7.
double conditionValue(const RuleStats& stats, int condition);

// The rule with that id in a preset, or null.
const Rule* ruleById(const Channel& channel, int preset, int id);

// The first preset of a channel that has rules (1 when none has).
int firstPresetWithRules(const Channel& channel);

// The preset a channel measures in now: the preset its device's dome was
// last sent to (Dome.h), and before any the first preset with rules.
int currentPreset(const Channel& channel);

} // namespace simsite
