#pragma once

// What "maximise" means for the client's windows: 0 the screen's available
// area, 1 full screen. Set from the system configuration at start.

#include <atomic>

#include "platform/Glimmet/UiSingleton.h"

namespace Glimmet {

class CWidgetMaximizeManager final : public CUiSingleton<CWidgetMaximizeManager> {
public:
    enum MaximizeMode : int {
        kMaximize = 0,
        kFullScreen = 1,
    };

    // Any mode but 1 is taken as 0.
    void SetMaximizeMode(int mode) { m_mode.store(mode == kFullScreen ? kFullScreen : kMaximize); }
    int GetMaximizeMode() const { return m_mode.load(); }
    // The options page's name for SetMaximizeMode.
    void SetWidgetMaximizeMode(int mode) { SetMaximizeMode(mode); }

private:
    friend class CUiSingleton<CWidgetMaximizeManager>;
    CWidgetMaximizeManager() = default;
    ~CWidgetMaximizeManager() override = default;

    std::atomic<int> m_mode{kMaximize};
};

} // namespace Glimmet
