/*
 * Adds a manual temperature measuring point to a thermal channel of a logged-in device. The call
 * checks login, channel and coordinates in that order, then appends the point to a list in the
 * stored state, provided the channel's limit allows it. Each outcome goes to both errorCode and
 * status, so the two agree.
 */
#include "platform/Pellox/JsonConfigApp.h"

#include <json/value.h>

#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

namespace Pellox {

JsonStatus::JsonStatus(const std::string&) {}

ManualClickThermometry::ManualClickThermometry(const std::string&) {}

bool JsonConfigApp::SetMaunalClickThermomtry(JsonStatus& status, const ManualClickThermometry& point,
    int& errorCode, long userId, int channel)
{
    auto fail = [&](int code) {
        errorCode = code;
        status.SetStatusCode(code);
        return false;
    };
    simsite::Site& site = simsite::Site::instance();
    simsite::Site::DeviceRef dev = site.deviceByLoginHandle(static_cast<int>(userId));
    if (!dev || !site.isOnline(*dev.device)) {
        return fail(kNotLoggedIn);
    }
    const simsite::Channel* ch = dev->channel(channel);
    if (!ch || ch->kind != "thermal") {
        return fail(kNoSuchChannel);
    }
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // refused as well.
    if (!(point.m_fX >= 0 && point.m_fX <= 1 && point.m_fY >= 0 && point.m_fY <= 1)) {
        return fail(kBadParameter);
    }
    int described = 0;
    const auto preset = ch->rules.find(1);
    if (preset != ch->rules.end()) {
        for (const simsite::Rule& rule : preset->second) {
            described += rule.type == 0 ? 1 : 0;
        }
    }
    const int maximum = ch->capabilities.maxPoints;
    bool full = false;
    const bool written = simsite::State::instance().update(
        {"devices", dev->guid, "channels", std::to_string(ch->no), "manualPoints"}, [&](const Json::Value& old) {
            Json::Value points = old.isArray() ? old : Json::Value(Json::arrayValue);
            // Described point rules and stored points share one limit: with a maximum of 10, 7
            // rules and 3 points are full. A maximum of 0 sets no limit.
            if (maximum > 0 && described + static_cast<int>(points.size()) >= maximum) {
                full = true;
                return points;
            }
            Json::Value p(Json::objectValue);
            p["x"] = point.m_fX;
            p["y"] = point.m_fY;
            points.append(p);
            return points;
        });
    // Tested before written, so that a full channel reports its own code whatever the update
    // returned.
    if (full) {
        return fail(kRulesFull);
    }
    if (!written) {
        return fail(kBadParameter);
    }
    errorCode = kNoError;
    status.SetStatusCode(kNoError);
    return true;
}

} // namespace Pellox
