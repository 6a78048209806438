#include "src/Calvia/FW/mainview/MWLiveViewController.h"

namespace clientframework {

CMWLiveViewController::CMWLiveViewController(CMWController* layoutController, QWidget* parentPage)
    : QObject(parentPage)
    , m_pLayoutController(layoutController)
    , m_pParentPage(parentPage)
{
}

CMWLiveViewController::~CMWLiveViewController() = default;

bool CMWLiveViewController::StartLiveView(orvo7731::ICamera*, CStreamPlayWindow*, bool)
{
    return false;
}
bool CMWLiveViewController::StartLiveViewOnPlayWindows(const std::vector<orvo7731::ICamera*>&)
{
    return false;
}
void CMWLiveViewController::SelectPermittedCameras(
    const std::vector<orvo7731::ICamera*>&, std::vector<orvo7731::ICamera*>& out, bool) const
{
    out.clear();
}
bool CMWLiveViewController::ExchangeLiveView(CStreamPlayWindow*, CStreamPlayWindow*)
{
    return false;
}
void CMWLiveViewController::RemoveCamera(orvo7731::ICamera*) { }
void CMWLiveViewController::StopLiveView(CStreamPlayWindow*) { }
void CMWLiveViewController::StopAllLiveView() { }
bool CMWLiveViewController::HasWorkingPlayWindow() const
{
    return false;
}
std::vector<CStreamPlayWindow*> CMWLiveViewController::shownPlayWindows() const
{
    return {};
}
std::vector<CStreamPlayWindow*> CMWLiveViewController::playWindows() const
{
    return {};
}

} // namespace clientframework
