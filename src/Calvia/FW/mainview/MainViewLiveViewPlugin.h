#pragma once

// The main view's host plug-in: tiles turn camera GUIDs into the cameras of
// the main view's group tree through it.

#include <string>

#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"

namespace Dorvane {
class CEncodeLogicModel;
} // namespace Dorvane

namespace clientframework {

class CMainViewLiveViewPlugin final : public CLiveViewControllerPlugin {
public:
    // The model is not owned and must outlive the plug-in.
    explicit CMainViewLiveViewPlugin(Dorvane::CEncodeLogicModel* groupModel);
    ~CMainViewLiveViewPlugin() override = default;

    // The camera element of `guid` in the group model; null for an empty
    // GUID, an unknown element, an element that is no camera or a camera
    // without an ID. The model keeps the camera.
    orvo7731::ICamera* GetCamera(const std::string& guid) override;

private:
    Dorvane::CEncodeLogicModel* m_pGroupModel = nullptr;
};

} // namespace clientframework
