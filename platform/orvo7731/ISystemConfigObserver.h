#pragma once

// Observer of the client's system options. Notified on the Notify loop.

#include <cstdint>

#include "platform/orvo7731/IBaseObserver.h"

namespace orvo7731 {

class ISystemConfigObserver : public IBaseObserver {
public:
    // Kinds of change the system options announce.
    enum ChangeKind : std::int32_t {
        CHANGE_DISPLAY_SCALE = 0,
    };

    struct Param {
        std::int32_t kind = CHANGE_DISPLAY_SCALE;
    };

    virtual void onSystemConfigChanged(const Param& param) = 0;

protected:
    ~ISystemConfigObserver() = default;
};

} // namespace orvo7731
