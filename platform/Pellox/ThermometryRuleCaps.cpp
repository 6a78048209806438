/*
 * Answers three capability queries for a thermal channel by copying numbers and texts out of the
 * simulated site's device description. Each GetThermalCapability names its section and goes
 * through channelCapabilities, which turns the log-in into a device, then a channel, then its
 * typed capabilities, or sets an error status. The query then copies the values it needs through
 * the small converters. On failure it returns before touching `cap`, so the caller keeps what was
 * there.
 */
#include "platform/Pellox/ThermometryRuleCaps.h"

#include <climits>

#include <json/value.h>

#include "platform/Pellox/ThermometryModeCap.h"
#include "platform/SimSite/Site.h"

namespace Pellox {

namespace {

// The typed capabilities of the channel of the device logged in as
// `userId`; null (and `status` set) when there are none to read now. The
// description may script the refusal of the whole query ("error") or of one
// section ("<section>Error").
const simsite::Capabilities* channelCapabilities(
    simsite::Site::DeviceRef& device, unsigned int& status, long userId, int channel, const char* section)
{
    // Checked before the cast to int below, since a wider value could otherwise be narrowed to the
    // handle of another device.
    if (userId < 0 || userId > INT_MAX) {
        status = ThermometryModeCap::kNotLoggedIn;
        return nullptr;
    }
    simsite::Site& site = simsite::Site::instance();
    device = site.deviceByLoginHandle(static_cast<int>(userId));
    // The handle is compared again with the device's present one, so a lookup result that does not
    // carry this log-in counts as not logged in.
    if (!device || site.loginHandle(*device.device) != userId) {
        status = ThermometryModeCap::kNotLoggedIn;
        return nullptr;
    }
    const simsite::Channel* ch = device->channel(channel);
    if (!ch) {
        status = ThermometryModeCap::kNoSuchChannel;
        return nullptr;
    }
    // A channel of another kind is refused even when it describes capabilities.
    if (!ch->capabilities.present || ch->kind != "thermal") {
        status = ThermometryModeCap::kNotSupported;
        return nullptr;
    }
    const Json::Value& raw = ch->raw["capabilities"];
    // The general refusal is looked up first and wins over the section's own. For "scene" the keys
    // are "error", then "sceneError"; a missing, zero or non-numeric entry refuses nothing.
    for (const std::string& key : {std::string("error"), std::string(section) + "Error"}) {
        if (raw[key].isUInt() && raw[key].asUInt() != 0) {
            status = raw[key].asUInt();
            return nullptr;
        }
    }
    status = ThermometryModeCap::kNoError;
    return &ch->capabilities;
}

CapRange rangeOf(const simsite::CapabilityRange& r)
{
    return {static_cast<float>(r.lo), static_cast<float>(r.hi)};
}

// Negative values are caught first because converting them to unsigned is undefined; fractions are
// cut off, so 150.9 gives 150.
unsigned int centimetres(double value) { return value <= 0 ? 0u : static_cast<unsigned int>(value); }

// The conditions offered for a kind of rule: the kind's own list when the
// description gives one, else the common list.
std::vector<std::string> conditionsOf(const simsite::Channel& ch, const char* kind)
{
    const Json::Value& own = ch.raw["capabilities"]["alarmRule"][kind];
    // Only a missing or non-array entry falls back to the common list. An empty array stays empty,
    // so the kind then offers no conditions.
    if (!own.isArray())
        return ch.capabilities.conditions;
    std::vector<std::string> list;
    for (const Json::Value& c : own) {
        if (c.isString())
            list.push_back(c.asString());
    }
    return list;
}

} // namespace

// The text is ignored in these three constructors; the members keep their defaults until
// GetThermalCapability fills them.
ThermometryBasicParamCap::ThermometryBasicParamCap(const std::string& /*text*/) { }
ThermometrySceneCap::ThermometrySceneCap(const std::string& /*text*/) { }
ThermometryAlarmRuleCap::ThermometryAlarmRuleCap(const std::string& /*text*/) { }

bool ThermometryBasicParamCap::GetThermalCapability(
    ThermometryBasicParamCap& cap, unsigned int& status, long userId, int channel)
{
    simsite::Site::DeviceRef device;
    const simsite::Capabilities* caps = channelCapabilities(device, status, userId, channel, "basicRanges");
    if (!caps)
        return false;
    cap.alert = rangeOf(caps->alert);
    cap.alarm = rangeOf(caps->alarm);
    cap.emissivity = rangeOf(caps->emissivity);
    cap.reflective = rangeOf(caps->reflective);
    cap.distanceMin = centimetres(caps->distance.lo);
    cap.distanceMax = centimetres(caps->distance.hi);
    return true;
}

bool ThermometrySceneCap::GetThermalCapability(ThermometrySceneCap& cap, unsigned int& status, long userId, int channel)
{
    simsite::Site::DeviceRef device;
    const simsite::Capabilities* caps = channelCapabilities(device, status, userId, channel, "scene");
    if (!caps)
        return false;
    cap.maxPoints = caps->maxPoints;
    cap.maxLines = caps->maxLines;
    cap.maxAreas = caps->maxAreas;
    // A rule's own parameters take the channel's basic ranges.
    cap.distanceMin = centimetres(caps->distance.lo);
    cap.distanceMax = centimetres(caps->distance.hi);
    cap.emissivity = rangeOf(caps->emissivity);
    cap.reflective = rangeOf(caps->reflective);
    return true;
}

bool ThermometryAlarmRuleCap::GetThermalCapability(
    ThermometryAlarmRuleCap& cap, unsigned int& status, long userId, int channel)
{
    simsite::Site::DeviceRef device;
    const simsite::Capabilities* caps = channelCapabilities(device, status, userId, channel, "alarmRule");
    if (!caps)
        return false;
    // The lookup needs no null test: channelCapabilities has just found this channel on the same
    // device.
    const simsite::Channel& ch = *device->channel(channel);
    // Rules have their own temperature ranges, separate from the alert and alarm ranges of the
    // basic parameters.
    cap.alert = rangeOf(caps->ruleAlert);
    cap.alarm = rangeOf(caps->ruleAlarm);
    cap.pointConditions = conditionsOf(ch, "point");
    cap.lineConditions = conditionsOf(ch, "line");
    cap.areaConditions = conditionsOf(ch, "area");
    return true;
}

} // namespace Pellox
