#pragma once

// What a video tile asks of whoever created it: the camera object behind a
// camera GUID. Tiles know cameras only by their GUID text; the creator (the
// main view, the alarm views, the rule editor) answers from its own model.

#include <string>

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

class CLiveViewControllerPlugin {
public:
    virtual ~CLiveViewControllerPlugin() = default;
    // The camera of `guid`, or null when the host knows none. The caller does
    // not own the camera.
    virtual orvo7731::ICamera* GetCamera(const std::string& guid) = 0;
};
