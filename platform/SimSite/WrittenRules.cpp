/*
 * Overlays the rule and alarm tables kept as hex text in the shared state on the lists a channel
 * is described with. presetRules and presetAlarmRules each fetch one table by device, channel
 * number and preset, decode it and turn its usable entries into Rule or AlarmRule values, falling
 * back to the described list when no table decodes. withWrittenRules runs both for each preset
 * found in either source and puts the results in a copy of the channel. Each table is a separate
 * State::get, so a write between two of them can show in one list and not yet in the other.
 */
#include "platform/SimSite/WrittenRules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <json/value.h>

#include "platform/Dravex/ThermometryBlocks.h"
#include "platform/SimSite/State.h"

namespace simsite {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A written table (the rule or the alarm table), when the state holds one of
// the right length.
template <class Table>
bool writtenTable(const std::string& deviceGuid, const Channel& channel, int preset, const char* name, Table& table)
{
    const Json::Value stored = State::instance().get(
        {"devices", deviceGuid, "channels", std::to_string(channel.no), "thermometry", std::to_string(preset), name});
    if (!stored.isString())
        return false;
    const std::string text = stored.asString();
    // Two digits stand for one byte, so a 100-byte table needs exactly 200 characters; this also
    // keeps the indexes below in range.
    if (text.size() != 2 * sizeof table)
        return false;
    // The bytes go straight over the struct, so stored text is tied to its exact layout. A bad
    // digit midway leaves the table half filled; callers must not use it after false.
    auto* bytes = reinterpret_cast<unsigned char*>(&table);
    for (std::size_t i = 0; i < sizeof table; ++i) {
        const int hi = hexDigit(text[2 * i]);
        const int lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // The high digit comes first: "4b" gives 4 << 4 | 11 = 75.
        bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

// The described list of `preset`, empty where the site describes none.
template <class Item>
std::vector<Item> describedFor(const std::map<int, std::vector<Item>>& described, int preset)
{
    const auto it = described.find(preset);
    return it == described.end() ? std::vector<Item>() : it->second;
}

// `items` as the list of `preset`; an empty list takes the preset out.
template <class Item>
void setOrErase(std::map<int, std::vector<Item>>& lists, int preset, std::vector<Item> items)
{
    if (items.empty())
        lists.erase(preset);
    else
        lists[preset] = std::move(items);
}

} // namespace

std::vector<Rule> presetRules(const std::string& deviceGuid, const Channel& channel, int preset)
{
    auto table = std::make_unique<MIXEP_RULE_TABLE>();
    // A table that decodes wins even when none of its entries is usable: the result is then empty,
    // not the described list.
    if (!writtenTable(deviceGuid, channel, preset, "ruleTable", *table)) {
        return describedFor(channel.rules, preset);
    }
    std::vector<Rule> rules;
    for (const MIXEP_RULE_ENTRY& e : table->entries) {
        if (e.enabled == 0 || e.ruleId < 1 || e.ruleId > 40)
            continue;
        Rule r;
        r.id = e.ruleId;
        // A name may fill its whole field with no terminating zero, so the search stops at the
        // field's size.
        const void* end = std::memchr(e.name, 0, sizeof e.name);
        r.name.assign(e.name, end ? static_cast<const char*>(end) - e.name : sizeof e.name);
        r.type = e.regionType;
        // Coordinates are stored as x, y pairs, so point 3 sits at indexes 6 and 7; the clamp
        // keeps the index at 19 or below.
        const int count = std::clamp<int>(e.pointCount, 0, 10);
        for (int i = 0; i < count; ++i)
            r.points.push_back({e.points[2 * i], e.points[2 * i + 1]});
        if (r.type == 0 && r.points.empty())
            r.points.push_back({e.pointX, e.pointY});
        r.emissivity = e.emissivity;
        r.distance = e.distance;
        r.distanceUnit = e.distanceUnit;
        r.reflective = e.reflective;
        r.reflectiveEnabled = e.reflectiveEnable != 0;
        rules.push_back(r);
    }
    return rules;
}

std::vector<AlarmRule> presetAlarmRules(const std::string& deviceGuid, const Channel& channel, int preset)
{
    auto table = std::make_unique<MIXEP_ALARM_RULE_TABLE>();
    if (!writtenTable(deviceGuid, channel, preset, "alarmTable", *table)) {
        return describedFor(channel.alarmRules, preset);
    }
    std::vector<AlarmRule> alarms;
    for (const MIXEP_ALARM_RULE_ENTRY& e : table->entries) {
        // An unused entry is all zero; a switched-off rule keeps its values.
        if (e.ruleId < 1 || e.ruleId > 40)
            continue;
        AlarmRule a;
        a.id = e.ruleId;
        a.condition = e.condition;
        a.alert = e.alert;
        a.alarm = e.alarm;
        // Carried along rather than filtered on, whereas presetRules drops entries that are not
        // enabled.
        a.enabled = e.enabled != 0;
        alarms.push_back(a);
    }
    return alarms;
}

Channel withWrittenRules(const std::string& deviceGuid, const Channel& channel)
{
    std::set<int> presets;
    for (const auto& entry : channel.rules)
        presets.insert(entry.first);
    for (const auto& entry : channel.alarmRules)
        presets.insert(entry.first);
    const Json::Value written
        = State::instance().get({"devices", deviceGuid, "channels", std::to_string(channel.no), "thermometry"});
    if (written.isObject()) {
        for (const std::string& preset : written.getMemberNames()) {
            char* end = nullptr;
            const long no = std::strtol(preset.c_str(), &end, 10);
            // Takes only keys that are a number to their last character: "12" passes, "12a" and ""
            // do not. The range is checked before the narrowing to int.
            if (end != preset.c_str() && *end == 0 && no >= 0 && no <= 1000)
                presets.insert(static_cast<int>(no));
        }
    }
    Channel copy = channel;
    for (const int preset : presets) {
        // Reads from channel, not copy, so the fallback sees the described lists untouched.
        setOrErase(copy.rules, preset, presetRules(deviceGuid, channel, preset));
        setOrErase(copy.alarmRules, preset, presetAlarmRules(deviceGuid, channel, preset));
    }
    return copy;
}

} // namespace simsite
