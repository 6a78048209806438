#include "platform/Pellox/ThermometryModeCap.h"

#include <climits>

#include <json/value.h>

#include "platform/SimSite/Site.h"

namespace Pellox {

namespace {

// The capability description of a channel of the device logged in as
// `userId`; null (and `status` set) when there is none to read now.
const Json::Value* channelCapabilities(
    const simsite::Site::DeviceRef& device, unsigned int& status, long userId, int channel)
{
    simsite::Site& site = simsite::Site::instance();
    if (!device || site.loginHandle(*device.device) != userId) {
        status = ThermometryModeCap::kNotLoggedIn;
        return nullptr;
    }
    const simsite::Channel* ch = device->channel(channel);
    if (!ch) {
        status = ThermometryModeCap::kNoSuchChannel;
        return nullptr;
    }
    const Json::Value& caps = ch->raw["capabilities"];
    if (!caps.isObject() || !caps["modes"].isObject()) {
        status = ThermometryModeCap::kNotSupported;
        return nullptr;
    }
    // A description may script the device's refusal of the request.
    if (caps["error"].isUInt() && caps["error"].asUInt() != 0) {
        status = caps["error"].asUInt();
        return nullptr;
    }
    return &caps;
}

} // namespace

ThermometryModeCap::ThermometryModeCap(const std::string& /*text*/) { }

bool ThermometryModeCap::GetThermalCapability(ThermometryModeCap& cap, unsigned int& status, long userId, int channel)
{
    if (userId < 0 || userId > INT_MAX) {
        status = kNotLoggedIn;
        return false;
    }
    const simsite::Site::DeviceRef device = simsite::Site::instance().deviceByLoginHandle(static_cast<int>(userId));
    const Json::Value* caps = channelCapabilities(device, status, userId, channel);
    if (!caps)
        return false;
    const Json::Value& modes = (*caps)["modes"];
    cap.m_bNormal = modes["normal"].isBool() && modes["normal"].asBool();
    cap.m_bExpert = modes["expert"].isBool() && modes["expert"].asBool();
    status = kNoError;
    return true;
}

} // namespace Pellox
