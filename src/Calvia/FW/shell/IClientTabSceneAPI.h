#pragma once

// How the tabs of a tab host show themselves and which way the tab bar runs.
// The built-in form is CDefaultClientTabSceneAPI; a layout plug-in may supply
// another.

namespace clientframework {

class IClientTabSceneAPI {
public:
    // Display codes of getTabDisplayMode.
    enum DisplayMode { kDisplayIcon = 0, kDisplayText = 1, kDisplayIconAndText = 2 };
    // Orientation codes of getTabOrientation.
    enum Orientation { kOrientationHorizontal = 0, kOrientationVertical = 2 };

    virtual ~IClientTabSceneAPI() {}

    virtual int getTabDisplayMode() = 0;
    virtual int getTabOrientation() = 0;
};

} // namespace clientframework
