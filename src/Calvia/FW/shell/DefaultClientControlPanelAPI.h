#pragma once

// The built-in control panel: the shell's own control-panel frame, made
// without parent when the API is first requested.

#include <QtCore/QPointer>

#include "src/Calvia/FW/shell/IClientControlPanelAPI.h"

namespace clientframework {

class CPanelFrame;

class CDefaultClientControlPanelAPI final : public IClientControlPanelAPI {
public:
    CDefaultClientControlPanelAPI();
    // Leaves the frame alone: it is released by the GUI clean-up
    // (releaseControlPanelFrame) while the application object still exists,
    // or left to the end of the process.
    ~CDefaultClientControlPanelAPI() override = default;
    CDefaultClientControlPanelAPI(const CDefaultClientControlPanelAPI&) = delete;
    CDefaultClientControlPanelAPI& operator=(const CDefaultClientControlPanelAPI&) = delete;

    QWidget* getControlPanelFrame() override;
    void initControlPanel() override {}
    void releaseControlPanelFrame() override;
    void setControlPanelManager(IControlPanelManager* manager) override;

private:
    // Weak, so that a frame deleted by whoever took it in is not deleted again.
    QPointer<CPanelFrame> m_pFrame;
};

} // namespace clientframework
