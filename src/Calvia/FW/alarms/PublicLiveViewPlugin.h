#pragma once

// The tile host used outside the main view (the alarm centre, the alarm
// video widget, the rule editors): it finds a camera among all encoding
// channels the client's groups know. Each user creates its own.

#include <string>

#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"

namespace clientframework {

class CCheckedEncodeGroupModel;

class CPublicLiveViewPlugin : public CLiveViewControllerPlugin {
public:
    CPublicLiveViewPlugin();
    ~CPublicLiveViewPlugin() override;
    CPublicLiveViewPlugin(const CPublicLiveViewPlugin&) = delete;
    CPublicLiveViewPlugin& operator=(const CPublicLiveViewPlugin&) = delete;

    // The camera element of that id; null for an unknown id or an element
    // that is not a camera. The groups own the camera.
    orvo7731::ICamera* getCamera(const std::string& id);
    orvo7731::ICamera* GetCamera(const std::string& guid) override;

private:
    CCheckedEncodeGroupModel* m_pEncodeGroupModel;
};

} // namespace clientframework
