#pragma once

// The capabilities of a thermometry channel that bound its basic parameters
// and its measuring rules, as the capability library answers them for a
// device log-in (the SDK user id) and a channel. Temperatures are Celsius.

#include <string>
#include <vector>

namespace Pellox {

struct CapRange {
    float min = 0;
    float max = 0;
};

// The ranges of the channel's basic parameters.
class ThermometryBasicParamCap {
public:
    explicit ThermometryBasicParamCap(const std::string& text = std::string());
    // As ThermometryModeCap::GetThermalCapability (same status numbers).
    static bool GetThermalCapability(ThermometryBasicParamCap& cap, unsigned int& status, long userId, int channel);

    CapRange alert, alarm, emissivity, reflective;
    unsigned int distanceMin = 0; // centimetres
    unsigned int distanceMax = 0;
};

// How many rules of each kind a preset takes, and the ranges of a rule's own
// measuring parameters.
class ThermometrySceneCap {
public:
    explicit ThermometrySceneCap(const std::string& text = std::string());
    static bool GetThermalCapability(ThermometrySceneCap& cap, unsigned int& status, long userId, int channel);

    int maxPoints = 0;
    int maxLines = 0;
    int maxAreas = 0;
    unsigned int distanceMin = 0; // centimetres
    unsigned int distanceMax = 0;
    CapRange emissivity, reflective;
};

// The ranges of a rule's alarm temperatures and the alarm conditions the
// device offers for point, line and area rules.
class ThermometryAlarmRuleCap {
public:
    explicit ThermometryAlarmRuleCap(const std::string& text = std::string());
    static bool GetThermalCapability(ThermometryAlarmRuleCap& cap, unsigned int& status, long userId, int channel);

    CapRange alert, alarm;
    std::vector<std::string> pointConditions;
    std::vector<std::string> lineConditions;
    std::vector<std::string> areaConditions;
};

} // namespace Pellox
