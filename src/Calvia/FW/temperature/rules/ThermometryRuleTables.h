#pragma once

// Conversions between the device's thermometry blocks and the client's
// records: temperatures between Celsius and the user's unit, distances
// between the device's unit and metres, and the parse of a preset's rule
// and alarm-rule tables.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

struct MIXEP_RULE_TABLE;
struct MIXEP_ALARM_RULE_TABLE;

namespace clientframework {

float FromCelsius(int unit, float value);
float ToCelsius(int unit, float value);

// Alarm values of a rule: conditions 6 and 7 compare temperature
// differences, which scale by 1.8 in Fahrenheit (and not otherwise); every
// other condition's values convert as temperatures. Reads round to a tenth.
float AlarmValueFromDevice(int condition, int unit, float value);
float AlarmValueToDevice(int condition, int unit, float value);

// The device's distance in metres and back (rounded to the nearest unit);
// units other than 1 foot and 2 centimetres count as metres.
float DeviceDistanceToMetres(unsigned int value, int unit);
unsigned int MetresToDeviceDistance(float metres, int unit);

// A name field's text up to its first zero byte, at most its 32 bytes.
std::string RuleEntryName(const char (&field)[32]);
int ClampedRulePointCount(std::int32_t count);

// The rules of a pair of device tables in the temperature unit `tempUnit`,
// in entry order. Entries with an id outside 1 to 40 are skipped, point
// counts are clamped to 0..10.
std::vector<TempRuleParam> ParseThermometryRuleTables(
    const MIXEP_RULE_TABLE& rules, const MIXEP_ALARM_RULE_TABLE& alarms, int tempUnit);

} // namespace clientframework
