#pragma once

// The four abilities the PTZ panel is built from (presets, patrols, patterns
// and the wiper's status) read together from the process-wide capability
// cache for one camera channel. No widget, no signal: the panel and its
// worker thread both use it, and the cache may be read from any thread.

#include <string>

#include "platform/Pellox/PTZAbility.h"

// The panel's abilities. Default-constructed: nothing supported.
struct PtzPanelAbilities {
    Pellox::Preset preset;
    Pellox::Patrol patrol;
    Pellox::Pattern pattern;
    Pellox::OptElement<std::string> wiperStatus;
};

class CPtzAbilityReader final {
public:
    // The cache key of a camera channel: the device id and firmware texts of
    // its parameter record and the channel number.
    CPtzAbilityReader(std::string deviceId, std::string firmware, int channel);

    // Reads all four abilities into `out`. True when every one was cached;
    // one that was not leaves its field in `out` as it was.
    bool ReadCached(PtzPanelAbilities& out) const;

    // True when at least one of the four is missing from the cache.
    bool AnyMissing() const;

private:
    std::string m_deviceId;
    std::string m_firmware;
    int m_channel;
};
