/*
 * Translates a preset's thermometry tables into the client's rule records and converts single
 * values in both directions. ParseThermometryRuleTables first builds one record per usable rule
 * entry, then goes through the alarm entries and fills in the records with the same id.
 * Temperatures pass through the shared unit converter, except alarm values that are differences,
 * which are scaled here. The writing direction has value conversions only, and they do not round
 * temperatures to a tenth as the alarm reads do.
 */
#include "src/Calvia/FW/temperature/rules/ThermometryRuleTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Dravex/ThermometryBlocks.h"
#include "src/Calvia/FW/utilities/TempUnitConverter.h"

namespace clientframework {

namespace {

constexpr int kCelsius = 0;
constexpr int kFahrenheit = 1;
constexpr int kRuleCount = 40;

float tenth(double value) { return static_cast<float>(CTempUnitConverter::Instance().roundToTenth(value)); }
bool isDifference(int condition) { return condition == 6 || condition == 7; }

} // namespace

float FromCelsius(int unit, float value)
{
    return static_cast<float>(CTempUnitConverter::Instance().convert(kCelsius, unit, value));
}

float ToCelsius(int unit, float value)
{
    return static_cast<float>(CTempUnitConverter::Instance().convert(unit, kCelsius, value));
}

float AlarmValueFromDevice(int condition, int unit, float value)
{
    // A difference has no 32-degree offset: 10 degrees Celsius apart is 18 in Fahrenheit, while
    // converting it as a temperature would give 50. In any other unit the difference is returned
    // unrounded.
    if (isDifference(condition))
        return unit == kFahrenheit ? tenth(value * 1.8) : value;
    return tenth(FromCelsius(unit, value));
}

float AlarmValueToDevice(int condition, int unit, float value)
{
    if (isDifference(condition))
        return unit == kFahrenheit ? static_cast<float>(value / 1.8) : value;
    return ToCelsius(unit, value);
}

float DeviceDistanceToMetres(unsigned int value, int unit)
{
    if (unit == 1)
        return static_cast<float>(value * 0.3048);
    if (unit == 2)
        return static_cast<float>(value * 0.01);
    return static_cast<float>(value);
}

unsigned int MetresToDeviceDistance(float metres, int unit)
{
    double value = metres;
    if (unit == 1)
        value = metres / 0.3048;
    else if (unit == 2)
        value = metres * 100.0;
    // The negated test also catches NaN, for which every comparison is false; zero and negative
    // distances end here too.
    if (!(value > 0)) // also not a number
        return 0;
    // The inner limit keeps the value within what lround can return where long has 32 bits; the
    // outer one caps the result at 65535. For example, 1.5 metres in feet is about 4.92 and
    // becomes 5.
    return static_cast<unsigned int>(std::min(std::lround(std::min(value, 1e9)), 65535L));
}

std::string RuleEntryName(const char (&field)[32])
{
    // A name that fills all 32 bytes has no terminator, so the search is bounded by the field and
    // the full length is used when no zero is found.
    const void* end = std::memchr(field, 0, sizeof field);
    const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : sizeof field;
    return std::string(field, length);
}

int ClampedRulePointCount(std::int32_t count) { return std::clamp<std::int32_t>(count, 0, kTempRuleMaxPoints); }

std::vector<TempRuleParam> ParseThermometryRuleTables(
    const MIXEP_RULE_TABLE& rules, const MIXEP_ALARM_RULE_TABLE& alarms, int tempUnit)
{
    std::vector<TempRuleParam> list;
    for (const MIXEP_RULE_ENTRY& e : rules.entries) {
        if (e.enabled == 0 || e.ruleId < 1 || e.ruleId > kRuleCount)
            continue;
        TempRuleParam p;
        p.iRuleId = e.ruleId;
        p.strName = RuleEntryName(e.name);
        p.iRegionType = e.regionType;
        p.fPointX = e.pointX;
        p.fPointY = e.pointY;
        p.iPointNum = ClampedRulePointCount(e.pointCount);
        // Coordinates lie in pairs, x before y: point 3 is read from elements 6 and 7.
        for (int i = 0; i < p.iPointNum; ++i)
            p.points[static_cast<std::size_t>(i)] = {e.points[2 * i], e.points[2 * i + 1]};
        p.fEmissivity = e.emissivity;
        p.fDistance = DeviceDistanceToMetres(e.distance, e.distanceUnit);
        p.bReflectiveEnable = e.reflectiveEnable != 0;
        p.fReflectiveTemperature = FromCelsius(tempUnit, e.reflective);
        list.push_back(p);
    }
    // Each rule takes the alarm values of the entries of its id; a later
    // entry of the same id overwrites an earlier one.
    for (const MIXEP_ALARM_RULE_ENTRY& a : alarms.entries) {
        // The condition has to come from the same alarm entry as the values, since it decides how
        // they convert. A rule without an alarm entry keeps condition 0 and both temperatures at
        // 0; an alarm entry without a matching rule is dropped.
        for (TempRuleParam& p : list) {
            if (p.iRuleId != a.ruleId)
                continue;
            p.iAlarmCondition = a.condition;
            p.fAlertTemperature = AlarmValueFromDevice(a.condition, tempUnit, a.alert);
            p.fAlarmTemperature = AlarmValueFromDevice(a.condition, tempUnit, a.alarm);
        }
    }
    return list;
}

} // namespace clientframework
