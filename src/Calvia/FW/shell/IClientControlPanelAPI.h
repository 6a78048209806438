#pragma once

// Which control-panel (home page) frame the client uses. The built-in form
// is CDefaultClientControlPanelAPI; a layout plug-in may supply another.

class QWidget;

namespace clientframework {

class IControlPanelManager;

class IClientControlPanelAPI {
public:
    virtual ~IClientControlPanelAPI() {}

    // The frame; null after releaseControlPanelFrame.
    virtual QWidget* getControlPanelFrame() = 0;
    virtual void initControlPanel() = 0;
    // Deletes the frame and forgets it.
    virtual void releaseControlPanelFrame() = 0;
    // Binds the frame to the manager whose entries it shows.
    virtual void setControlPanelManager(IControlPanelManager* manager) = 0;
};

} // namespace clientframework
