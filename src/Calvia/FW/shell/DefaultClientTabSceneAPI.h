#pragma once

// The built-in tab look: icon and text, the tab bar running horizontally.

#include "src/Calvia/FW/shell/IClientTabSceneAPI.h"

namespace clientframework {

class CDefaultClientTabSceneAPI final : public IClientTabSceneAPI {
public:
    CDefaultClientTabSceneAPI() = default;
    ~CDefaultClientTabSceneAPI() override = default;

    int getTabDisplayMode() override { return kDisplayIconAndText; }
    int getTabOrientation() override { return kOrientationHorizontal; }
};

} // namespace clientframework
