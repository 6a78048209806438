#include "platform/Quarrin/AgcParamKeldaWraper.h"
#include "platform/Quarrin/BaseKeldaWraper.h"
#include "platform/Quarrin/ThermometryBasicParamKeldaWraper.h"

#include <cstdlib>
#include <sstream>

#include "platform/Base/Error.h"
#include "platform/SimSite/Site.h"

namespace quarrin {

const char* const kdistanceMode = "distanceMode";
const char* const kemissivity = "emissivity";
const char* const kdistance = "distance";
const char* const kdistanceUnit = "distanceUnit";
const char* const kreflectiveEnable = "reflectiveEnable";
const char* const kreflectiveTemperature = "reflectiveTemperature";
const char* const kalert = "alert";
const char* const kalarm = "alarm";

namespace {

// Device SDK error numbers, module 50 of the last error.
constexpr int kSdkModule = 50;
constexpr int kNotLoggedIn = 47;
constexpr int kOffline = 7;
constexpr int kBadChannel = 17;

// The range each index of the camera stands for, low first.
const char* const kRanges[] = {"", "-20~150", "0~550", "0~650", "-40~150", "0~1200", "-20~120", "20~350", "20~45",
                               "30~45"};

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

std::string text(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

} // namespace

bool BaseKeldaWraper::init(int userId, int channel)
{
    m_values.clear();
    return load(userId, channel);
}

std::string BaseKeldaWraper::get_value(const std::string& key, const std::string& defaultValue) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

bool ThermometryBasicParamKeldaWraper::load(int userId, int channel)
{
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
    // A channel may name its range text itself (some cameras give none).
    if (ch->raw.isMember("tempRangeText"))
        m_range = ch->raw["tempRangeText"].asString();
    else
        m_range = b.rangeIndex >= 0 && b.rangeIndex < 10 ? kRanges[b.rangeIndex] : "";
    return true;
}

std::string ThermometryBasicParamKeldaWraper::get_TempRange() const { return m_range; }

int ThermometryBasicParamKeldaWraper::get_DistanceUnit() const
{
    return std::atoi(get_value(kdistanceUnit, "0").c_str());
}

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
