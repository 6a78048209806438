/*
 * Reads and writes a thermal channel's measuring parameters, rule names and gain settings against
 * the simulated site, addressed by login handle and channel number. The base wrapper keeps
 * parameters as text by key: init fills the map through the derived load, set_value changes
 * entries in memory, and set hands the map to store, which merges it into the site's saved state.
 * So init comes before get_value, and set after the last set_value. Lookups share findThermal,
 * which leaves an SDK-style last error when it fails.
 */
#include "platform/Quarrin/AgcParamKeldaWraper.h"
#include "platform/Quarrin/BaseKeldaWraper.h"
#include "platform/Quarrin/ExpertRuleKeldaProtoWraper.h"
#include "platform/Quarrin/ThermometryBasicParamKeldaWraper.h"

#include <cstdlib>
#include <sstream>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/SimSite/WrittenRules.h"

namespace quarrin {

// Keys of the value map. load, store and the getters meet only through these strings, so a value
// filed under another key is never written.
const char* const kdistanceMode = "distanceMode";
const char* const kemissivity = "emissivity";
const char* const kdistance = "distance";
const char* const kdistanceUnit = "distanceUnit";
const char* const kreflectiveEnable = "reflectiveEnable";
const char* const kreflectiveTemperature = "reflectiveTemperature";
const char* const kalert = "alert";
const char* const kalarm = "alarm";
const char* const kdisplayMaxTemperatureEnabled = "displayMaxTemperatureEnabled";
const char* const kdisplayMinTemperatureEnabled = "displayMinTemperatureEnabled";
const char* const kdisplayAverageTemperatureEnabled = "displayAverageTemperatureEnabled";
const char* const kstreamOverlay = "streamOverlay";
const char* const kdisplayTemperatureInOpticalChannelEnabled = "displayTemperatureInOpticalChannelEnabled";

namespace {

// Device SDK error numbers, module 50 of the last error.
constexpr int kSdkModule = 50;
constexpr int kNotLoggedIn = 47;
constexpr int kOffline = 7;
constexpr int kBadChannel = 17;

// The range each index of the camera stands for, low first.
const char* const kRanges[] = {"", "-20~150", "0~550", "0~650", "-40~150", "0~1200", "-20~120", "20~350", "20~45",
                               "30~45"};

// Checks in order login, online state, then channel, so the last error names the first obstacle:
// an unknown handle gives 47, an offline device 7, a missing or non-thermal channel 17. The caller
// keeps ref alongside the returned channel, since it needs the device as well.
const simsite::Channel* findThermal(int userId, int channel, simsite::Site::DeviceRef& ref)
{
    ref = simsite::Site::instance().deviceByLoginHandle(userId);
    if (!ref) {
        Base::Error::SetLastError(kSdkModule, kNotLoggedIn);
        return nullptr;
    }
    if (!ref->online) {
        Base::Error::SetLastError(kSdkModule, kOffline);
        return nullptr;
    }
    const simsite::Channel* ch = ref->channel(channel);
    if (!ch || ch->kind != "thermal") {
        Base::Error::SetLastError(kSdkModule, kBadChannel);
        return nullptr;
    }
    return ch;
}

// Uses the stream's default six significant digits, so 0.95 becomes "0.95" but 1234567 becomes
// "1.23457e+06". A value that passes through the map and back to the state carries this rounding.
std::string text(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// The device SDK's own read of the channel's basic parameters: a failure
// leaves the SDK's last error, as a failed call of the camera's interface
// does.
bool sdkReachable(int userId, int channel)
{
    // The record is thrown away; only the call's success counts. The request points at these
    // locals, so they must outlive the call.
    std::uint8_t record[MIXEP_BASICPARAM_SIZE] = {};
    std::int32_t condition = channel;
    MIXEP_STD_CONFIG request;
    request.condBuffer = &condition;
    request.condSize = sizeof(condition);
    request.outBuffer = record;
    request.outSize = sizeof(record);
    return MIXEP_GetSTDConfig(userId, MIXEP_GET_THERMOMETRY_BASICPARAM, &request) != 0;
}

} // namespace

// Clears first, so a failed load leaves no values of an earlier channel and get_value then answers
// with its defaults.
bool BaseKeldaWraper::init(int userId, int channel)
{
    m_values.clear();
    return load(userId, channel);
}

void BaseKeldaWraper::set_value(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void BaseKeldaWraper::set_value(const std::string& key, bool value)
{
    m_values[key] = value ? "true" : "false";
}

void BaseKeldaWraper::set_value(const std::string& key, int value)
{
    m_values[key] = std::to_string(value);
}

void BaseKeldaWraper::set_value(const std::string& key, double value)
{
    m_values[key] = text(value);
}

bool BaseKeldaWraper::set(int userId, int channel)
{
    return store(userId, channel);
}

// A wrapper that does not override store is read-only: its set reports false.
bool BaseKeldaWraper::store(int, int)
{
    return false;
}

std::string BaseKeldaWraper::get_value(const std::string& key, const std::string& defaultValue) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

// Numbers and switches all become text, switches as exactly "true" or "false", because store
// compares with "true". The range text is the channel's own if it has one, otherwise the table
// entry: index 2 gives "0~550", while index 0 or anything outside 0 to 9 gives an empty text.
bool ThermometryBasicParamKeldaWraper::load(int userId, int channel)
{
    if (!sdkReachable(userId, channel))
        return false;
    simsite::Site::DeviceRef dev;
    const simsite::Channel* ch = findThermal(userId, channel, dev);
    if (!ch)
        return false;
    const simsite::BasicParams b = simsite::Site::instance().basicParams(*dev.device, *ch);
    m_values[kdistanceMode] = ch->distanceMode;
    m_values[kemissivity] = text(b.emissivity);
    m_values[kdistance] = std::to_string(b.distance);
    m_values[kdistanceUnit] = std::to_string(b.distanceUnit);
    m_values[kreflectiveEnable] = b.reflectiveEnabled ? "true" : "false";
    m_values[kreflectiveTemperature] = text(b.reflective);
    m_values[kalert] = text(b.alert);
    m_values[kalarm] = text(b.alarm);
    m_values[kdisplayMaxTemperatureEnabled] = b.showMax ? "true" : "false";
    m_values[kdisplayMinTemperatureEnabled] = b.showMin ? "true" : "false";
    m_values[kdisplayAverageTemperatureEnabled] = b.showAverage ? "true" : "false";
    m_values[kstreamOverlay] = b.streamOverlay ? "true" : "false";
    {
        // This switch is read straight from the saved state, under the same path and field store
        // writes. With nothing saved it is false.
        const Json::Value basic = simsite::State::instance().get(
            {"devices", dev->guid, "channels", std::to_string(ch->no), "basic"});
        m_values[kdisplayTemperatureInOpticalChannelEnabled] =
            basic.isObject() && basic.get("opticalOverlay", false).asBool() ? "true" : "false";
    }
    // A channel may name its range text itself (some cameras give none).
    if (ch->raw.isMember("tempRangeText"))
        m_range = ch->raw["tempRangeText"].asString();
    else
        m_range = b.rangeIndex >= 0 && b.rangeIndex < 10 ? kRanges[b.rangeIndex] : "";
    return true;
}

// Writes only keys present in the map, so after init it writes the loaded values back together
// with the changed ones. Distance mode and distance unit are loaded but not written. A switch text
// other than "true" is stored as false, and number text that does not parse becomes 0.
bool ThermometryBasicParamKeldaWraper::store(int userId, int channel)
{
    if (!sdkReachable(userId, channel))
        return false;
    simsite::Site::DeviceRef dev;
    const simsite::Channel* ch = findThermal(userId, channel, dev);
    if (!ch)
        return false;
    // The switches this wrapper writes, by their field in the basic
    // parameters of the site's state.
    static const std::pair<const char*, const char*> kFields[] = {
        {kdisplayMaxTemperatureEnabled, "showMax"},
        {kdisplayMinTemperatureEnabled, "showMin"},
        {kdisplayAverageTemperatureEnabled, "showAverage"},
        {kstreamOverlay, "streamOverlay"},
        {kdisplayTemperatureInOpticalChannelEnabled, "opticalOverlay"},
    };
    // findThermal looked at the flag on the device record; this asks the site itself before
    // anything is written.
    if (!simsite::Site::instance().isOnline(*dev.device)) {
        Base::Error::SetLastError(kSdkModule, kOffline);
        return false;
    }
    // The measuring values, by their field likewise.
    static const std::pair<const char*, const char*> kNumbers[] = {
        {kemissivity, "emissivity"},
        {kreflectiveTemperature, "reflective"},
        {kalert, "alert"},
        {kalarm, "alarm"},
    };
    const std::map<std::string, std::string> values = m_values;
    // Merges into the saved object instead of replacing it, so fields this wrapper does not know
    // survive. If nothing usable was saved, it starts from an empty object holding just the keys
    // in the map.
    return simsite::State::instance().update(
        {"devices", dev->guid, "channels", std::to_string(ch->no), "basic"}, [&](const Json::Value& old) {
            Json::Value basic = old.isObject() ? old : Json::Value(Json::objectValue);
            for (const auto& field : kFields) {
                const auto it = values.find(field.first);
                if (it != values.end())
                    basic[field.second] = it->second == "true";
            }
            for (const auto& field : kNumbers) {
                const auto it = values.find(field.first);
                if (it != values.end())
                    basic[field.second] = std::strtod(it->second.c_str(), nullptr);
            }
            auto it = values.find(kdistance);
            if (it != values.end())
                basic["distance"] = std::atoi(it->second.c_str());
            it = values.find(kreflectiveEnable);
            if (it != values.end())
                basic["reflectiveEnabled"] = it->second == "true";
            return basic;
        });
}

std::string ThermometryBasicParamKeldaWraper::get_TempRange() const { return m_range; }

int ThermometryBasicParamKeldaWraper::get_DistanceUnit() const
{
    return std::atoi(get_value(kdistanceUnit, "0").c_str());
}

bool ExpertRuleKeldaProtoWraper::init(int userId, int channel)
{
    // Emptied before the checks, so after a failed init every rule id answers with an empty name.
    m_names.clear();
    if (!sdkReachable(userId, channel))
        return false;
    simsite::Site::DeviceRef dev;
    const simsite::Channel* ch = findThermal(userId, channel, dev);
    if (!ch)
        return false;
    // The expert rules are the channel's rules as the camera holds them now
    // (a saved table, else the described ones); where presets repeat an id,
    // the lowest preset names it.
    const simsite::Channel ruled = simsite::withWrittenRules(dev->guid, *ch);
    // emplace keeps the first name for an id: if presets 1 and 2 both hold rule 3, preset 1's name
    // stays. Assigning through operator[] would let the last preset win.
    for (const auto& preset : ruled.rules) {
        for (const simsite::Rule& rule : preset.second)
            m_names.emplace(rule.id, rule.name);
    }
    return true;
}

std::string ExpertRuleKeldaProtoWraper::get_ruleName(int ruleId) const
{
    const auto it = m_names.find(ruleId);
    return it == m_names.end() ? std::string() : it->second;
}

// Copies the gain settings into m_param only after the lookup succeeded, so a failure leaves the
// previous contents. The modes are narrowed to one byte.
bool AgcParamKeldaWraper::load(int userId, int channel)
{
    simsite::Site::DeviceRef dev;
    const simsite::Channel* ch = findThermal(userId, channel, dev);
    if (!ch)
        return false;
    m_param.mode = static_cast<std::uint8_t>(ch->agc.mode);
    m_param.mode2 = static_cast<std::uint8_t>(ch->agc.mode2);
    m_param.highTemperature = ch->agc.hi;
    m_param.lowTemperature = ch->agc.lo;
    return true;
}

} // namespace quarrin
