/*
 * Makes one control-panel frame at construction and hands out that same pointer until it is
 * released here or deleted elsewhere; from then on the getter returns null and a manager passed in
 * is dropped.
 */
#include "src/Calvia/FW/shell/DefaultClientControlPanelAPI.h"

#include "src/Calvia/FW/controlpanel/PanelFrame.h"

namespace clientframework {

CDefaultClientControlPanelAPI::CDefaultClientControlPanelAPI()
    : m_pFrame(new CPanelFrame(nullptr))
{
}

QWidget* CDefaultClientControlPanelAPI::getControlPanelFrame()
{
    return m_pFrame;
}

void CDefaultClientControlPanelAPI::releaseControlPanelFrame()
{
    delete m_pFrame.data();
    m_pFrame = nullptr;
}

void CDefaultClientControlPanelAPI::setControlPanelManager(IControlPanelManager* manager)
{
    if (m_pFrame)
        m_pFrame->setControlPanelManager(manager);
}

} // namespace clientframework
