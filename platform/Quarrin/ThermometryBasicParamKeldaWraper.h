#pragma once

#include <string>

#include "platform/Quarrin/BaseKeldaWraper.h"

namespace quarrin {

// The basic thermometry parameters of a channel as the camera's parameter
// interface gives them, including its distance mode and temperature range.
class ThermometryBasicParamKeldaWraper final : public BaseKeldaWraper {
public:
    // The current range: low and high joined by "~" (empty before init).
    std::string get_TempRange() const;
    int get_DistanceUnit() const;

protected:
    bool load(int userId, int channel) override;
    bool store(int userId, int channel) override;

private:
    std::string m_range;
};

} // namespace quarrin
