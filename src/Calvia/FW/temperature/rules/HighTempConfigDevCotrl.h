#pragma once

// The client's direct line to a thermal camera's measuring settings. So far
// only the read of the channel's thermometry mode capability.

#include "platform/Base/Noncopyable.h"

namespace clientframework {

class CHighTempConfigDevCotrl final : private Base::CNoncopyable {
public:
    static CHighTempConfigDevCotrl& Instance();

    // The measuring mode the channel offers: 0 normal, 1 expert (expert wins
    // when both are offered; `mode` is kept when neither is). False when the
    // capability cannot be read; the error {50, reason} is then the last one.
    bool getThermometryModeCap(long userId, int channel, unsigned char& mode);

private:
    CHighTempConfigDevCotrl() = default;
};

} // namespace clientframework
