/*
 * Keeps a channel's gain settings as typed fields; they start at zero, and getAGCParam returns a
 * copy that does not follow a later load.
 */
#pragma once

#include <cstdint>

#include "platform/Quarrin/BaseKeldaWraper.h"

namespace quarrin {

// Automatic gain settings of a thermal channel.
struct AgcParam {
    std::uint8_t mode = 0;
    std::uint8_t mode2 = 0;
    float highTemperature = 0;
    float lowTemperature = 0;
};

class AgcParamKeldaWraper final : public BaseKeldaWraper {
public:
    AgcParam getAGCParam() const { return m_param; }

protected:
    bool load(int userId, int channel) override;

private:
    AgcParam m_param;
};

} // namespace quarrin
