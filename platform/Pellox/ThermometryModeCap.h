#pragma once

// The thermometry capabilities of a device channel, as the capability
// library answers them for a device log-in (the SDK user id) and a channel.

#include <string>

namespace Pellox {

// Which measuring modes a channel offers.
class ThermometryModeCap {
public:
    // Built from the capability text; an empty text gives no modes.
    explicit ThermometryModeCap(const std::string& text = std::string());

    bool SupportsNormalMode() const { return m_bNormal; }
    bool SupportsExpertMode() const { return m_bExpert; }

    // Fills `cap` for the channel `channel` of the device logged in as
    // `userId`. False (and `status` set to the error) when the device is
    // unknown or offline, the channel does not exist or describes no
    // thermometry; `status` is 0 on success.
    static bool GetThermalCapability(ThermometryModeCap& cap, unsigned int& status, long userId, int channel);

    // Error numbers put into `status`.
    enum : unsigned int {
        kNoError = 0,
        kNotLoggedIn = 7, // unknown or offline log-in
        kNoSuchChannel = 23,
        kNotSupported = 1000,
    };

private:
    bool m_bNormal = false;
    bool m_bExpert = false;
};

} // namespace Pellox
