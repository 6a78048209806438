#include "src/Calvia/FW/mainview/MainViewController.h"

#include "src/Calvia/FW/mainview/MWLiveViewController.h"

namespace clientframework {

CMainViewController::CMainViewController(CMWController* layoutController, QWidget* parentPage)
    : QObject(parentPage)
    , m_pParentPage(parentPage)
    , m_pLiveViewController(new CMWLiveViewController(layoutController, parentPage))
    , m_pLayoutController(layoutController)
{
}

CMainViewController::~CMainViewController()
{
    delete m_pLiveViewController;
}

void CMainViewController::SetGroupModel(CMainViewGroupModel* model)
{
    m_pGroupModel = model;
}
bool CMainViewController::StartCameraLiveView(orvo7731::ICamera*, CStreamPlayWindow*, bool)
{
    return false;
}
bool CMainViewController::StartGroupLiveView(orvo7731::IGroup*)
{
    return false;
}
void CMainViewController::StopPlayWindowLiveView(CStreamPlayWindow*) { }
void CMainViewController::StopAllLiveView() { }
bool CMainViewController::HasWorkingPlayWindow() const
{
    return false;
}
bool CMainViewController::ExchangePlayWindows(int, int)
{
    return false;
}
void CMainViewController::SetPlayWindowStreamType(CStreamPlayWindow*) { }
orvo7731::ICamera* CMainViewController::FindCameraByDeviceChannel(const std::string&, int) const
{
    return nullptr;
}
void CMainViewController::OnGroupRowsAboutToBeRemoved(const QModelIndex&) { }

} // namespace clientframework
