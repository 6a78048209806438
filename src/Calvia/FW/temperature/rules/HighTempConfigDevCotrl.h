#pragma once

// The client's direct line to a thermal camera's measuring settings: the
// basic parameters of a channel, the measuring and alarm rules of a preset,
// the thermometry mode and ROI switch, rule names and the capability limits
// the rule editor checks against. Every call is one synchronous exchange
// with the device; nothing is kept between calls.
//
// Temperatures are in the user's unit (the system options), distances in
// metres. Every operation returns false with the reason as the last error:
// {2, 3} not logged in, {2, 203} no system options, {2, 204} a rule id
// outside 1 to 40, {50, n} a failed device command or capability query.

#include <map>
#include <string>
#include <vector>

#include "platform/Base/Noncopyable.h"
#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

namespace clientframework {

struct ThermometryBasicParam {
    float fEmissivity = 0.0F;
    float fDistance = 0.0F; // metres
    float fAlertTemperature = 0.0F;
    float fAlarmTemperature = 0.0F;
    bool bReflectiveEnable = false;
    float fReflectiveTemperature = 0.0F;
};

struct ThermometryBasicParamLimits {
    float fAlertMin = 0.0F;
    float fAlertMax = 0.0F;
    float fAlarmMin = 0.0F;
    float fAlarmMax = 0.0F;
    float fEmissivityMin = 0.0F;
    float fEmissivityMax = 0.0F;
    float fReflectiveMin = 0.0F;
    float fReflectiveMax = 0.0F;
    unsigned int uDistanceMin = 0; // centimetres
    unsigned int uDistanceMax = 0;
};

struct ThermometryRuleLimits {
    int iMaxPoints = 0;
    int iMaxLines = 0;
    int iMaxAreas = 0;
    unsigned int uDistanceMin = 0; // centimetres
    unsigned int uDistanceMax = 0;
    float fEmissivityMin = 0.0F;
    float fEmissivityMax = 0.0F;
    float fReflectiveMin = 0.0F;
    float fReflectiveMax = 0.0F;
    float fAlertMin = 0.0F;
    float fAlertMax = 0.0F;
    float fAlarmMin = 0.0F;
    float fAlarmMax = 0.0F;
    std::vector<std::string> pointConditions;
    std::vector<std::string> lineConditions;
    std::vector<std::string> areaConditions;
};

// Error codes of module 2 set here.
constexpr int kErrorNotLoggedIn = 3;
constexpr int kErrorNoSystemOptions = 203;
constexpr int kErrorRuleIdOutOfRange = 204;

class CHighTempConfigDevCotrl final : private Base::CNoncopyable {
public:
    static CHighTempConfigDevCotrl& Instance();

    // The names of `ruleIds`, in their order, from the preset's rule table;
    // ids the device lacks add nothing.
    bool getRuleNames(int loginId, int channel, int preset, const std::vector<int>& ruleIds,
        std::vector<std::string>& names);
    // The same through the camera's expert rules; one name per id, appended.
    bool getExpertRuleNames(int loginId, int channel, int preset, const std::vector<int>& ruleIds,
        std::vector<std::string>& names);
    // The measuring mode the channel offers: 0 normal, 1 expert (expert wins
    // when both are offered; `mode` is kept when neither is).
    bool getThermometryModeCap(long userId, int channel, unsigned char& mode);
    bool getBasicParamLimits(int loginId, int channel, ThermometryBasicParamLimits& limits);
    // Scene limits; the alarm-rule limits and conditions stay as they were
    // when only their query fails (the call still succeeds).
    bool getRuleLimits(int loginId, int channel, ThermometryRuleLimits& limits);
    bool getBasicParams(int loginId, int channel, ThermometryBasicParam& params);
    bool setBasicParams(int loginId, int channel, const ThermometryBasicParam& params);
    // Adds the preset's rules with their alarm parameters to `rules`; ids
    // already in the map keep their value.
    bool getRules(int loginId, int channel, int preset, TempRuleParamMap& rules);
    // Makes the map the preset's rules: ids not in it are disabled. Either
    // both tables are written or the rule table is put back as it was.
    bool setRules(int loginId, int channel, int preset, const TempRuleParamMap& rules);
    // 0 normal, 1 expert, 2 ROI measuring on, 3 off.
    bool getROIMode(int loginId, int channel, unsigned& mode);
    bool setROIMode(int loginId, int channel, int mode);

private:
    CHighTempConfigDevCotrl() = default;
};

} // namespace clientframework
