/*
 * Carries requests for live video from the page to the live-view controller, after finding the
 * cameras in the bound group model and, for a whole group, a fitting division in the layout
 * controller. Camera removals take a slower path: the model's removal signal puts an entry in
 * m_pendingRemovals and starts a timer, an add signal with the same ID takes the entry out, and
 * SettleRemoval closes the tiles if the entry is still there and the model no longer knows the ID.
 * SetGroupModel has to come before group playback and camera lookup, which find nothing without a
 * model.
 */
#include "src/Calvia/FW/mainview/MainViewController.h"

#include <vector>

#include <QtCore/QTimer>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IGroup.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/mainview/MWLiveViewController.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

namespace clientframework {

namespace {

// The element-kind role of the tree and its value on camera rows.

// The camera behind an element of the logic model, or null.
orvo7731::ICamera* asCamera(orvo7731::IElement* element)
{
    if (!element || element->GetElementType() != orvo7731::IElement::ELEMENT_TYPE_CAMERA)
        return nullptr;
    // The type value picks the candidates and the cast proves the interface: an element marked as
    // a camera that is no ICamera still gives null, so callers need just one null test.
    return dynamic_cast<orvo7731::ICamera*>(element);
}

// The cameras of a group in model order.
std::vector<orvo7731::ICamera*> camerasOf(const CMainViewGroupModel& model, const std::string& groupId)
{
    std::vector<orvo7731::ICamera*> cameras;
    for (orvo7731::IElement* element : model.GetAllElementsByAreaID(groupId))
        if (orvo7731::ICamera* camera = asCamera(element))
            cameras.push_back(camera);
    return cameras;
}

} // namespace

CMainViewController::CMainViewController(CMWController* layoutController, QWidget* parentPage)
    : QObject(parentPage)
    , m_pParentPage(parentPage)
    , m_pLiveViewController(new CMWLiveViewController(layoutController, parentPage))
    , m_pLayoutController(layoutController)
{
    // Owned by this facade (not by the page, which could delete it first);
    // its notices still go over the page.
    m_pLiveViewController->setParent(this);
}

CMainViewController::~CMainViewController()
{
    // Stopping needs the controller alive, so it comes first. The explicit delete also takes the
    // child off this object's list, so the QObject destructor does not delete it a second time.
    m_pLiveViewController->StopAllLiveView();
    delete m_pLiveViewController;
}

void CMainViewController::SetGroupModel(CMainViewGroupModel* model)
{
    // Binding the same model again changes nothing; without this test it would cut short the wait
    // of removals still pending.
    if (model == m_pGroupModel)
        return;
    if (m_pGroupModel) {
        disconnect(m_pGroupModel, &CMainViewGroupModel::SignalCameraRemoved, this,
            &CMainViewController::OnGroupRowsAboutToBeRemoved);
        disconnect(m_pGroupModel, &CMainViewGroupModel::SignalCameraAdd, this, &CMainViewController::OnCameraAdded);
    }
    // The removals of the previous model close their tiles now: its
    // cameras do not come back in this one.
    std::map<std::string, PendingRemoval> pending;
    // The member is empty before the first RemoveCamera runs: timers already started find no entry
    // and return, and the loop walks a local map that calls back into this object cannot change.
    pending.swap(m_pendingRemovals);
    for (const auto& removal : pending)
        m_pLiveViewController->RemoveCamera(removal.second.camera);
    m_pGroupModel = model;
    if (m_pGroupModel) {
        connect(m_pGroupModel, &CMainViewGroupModel::SignalCameraRemoved, this,
            &CMainViewController::OnGroupRowsAboutToBeRemoved);
        connect(m_pGroupModel, &CMainViewGroupModel::SignalCameraAdd, this, &CMainViewController::OnCameraAdded);
    }
}

void CMainViewController::OnGroupRowsAboutToBeRemoved(const QModelIndex& miCamera)
{
    if (!m_pGroupModel || !miCamera.isValid()
        || miCamera.data(Dorvane::LogicElementKindRole).toInt() != Dorvane::LogicNodeElement)
        return;
    // The signal comes before the row goes, so the index still leads to its element here.
    orvo7731::ICamera* camera = asCamera(m_pGroupModel->FindElementByElementIndex(miCamera));
    if (!camera || camera->GetID().empty())
        return;
    // The service tells a move as a removal from the old group, then an
    // add to the new one once the element is read again: the tiles wait
    // for that add before they close.
    const std::string id = camera->GetID();
    // Timers are not cancelled; the ticket makes outdated ones do nothing. Removed at 0 ms (ticket
    // 1), back at 500, removed again at 1500 (ticket 2): the timer firing at 2000 finds ticket 2
    // and returns, the one at 3500 settles the removal.
    const unsigned ticket = ++m_lastTicket;
    m_pendingRemovals[id] = PendingRemoval { camera, ticket };
    // With this object as context, the call is dropped once the controller is destroyed. The ID is
    // captured by value because the timer fires after this function has returned.
    QTimer::singleShot(kMoveGraceMs, this, [this, id, ticket] { SettleRemoval(id, ticket); });
}

void CMainViewController::OnCameraAdded(const QModelIndex& miCamera)
{
    // A row that is no camera gives an empty ID, which is not a key here since removals without an
    // ID are not recorded, so the erase then does nothing.
    if (m_pGroupModel && miCamera.isValid())
        m_pendingRemovals.erase(m_pGroupModel->CameraIdOf(miCamera));
}

void CMainViewController::SettleRemoval(const std::string& cameraId, unsigned ticket)
{
    const auto it = m_pendingRemovals.find(cameraId);
    if (it == m_pendingRemovals.end() || it->second.ticket != ticket)
        return;
    orvo7731::ICamera* camera = it->second.camera;
    // The erase ends the entry, hence the copy of the pointer above.
    m_pendingRemovals.erase(it);
    // Back by another way (a refresh of the model): the tiles stay.
    if (m_pGroupModel && m_pGroupModel->FindElementByElementID(cameraId))
        return;
    m_pLiveViewController->RemoveCamera(camera);
}

bool CMainViewController::StartCameraLiveView(orvo7731::ICamera* camera, CStreamPlayWindow* tile, bool force)
{
    return m_pLiveViewController->StartLiveView(camera, tile, force);
}

bool CMainViewController::StartGroupLiveView(orvo7731::IGroup* group)
{
    if (!group || group->GetID().empty() || !m_pGroupModel || !m_pLayoutController)
        return false;
    const std::vector<orvo7731::ICamera*> cameras = camerasOf(*m_pGroupModel, group->GetID());
    if (cameras.empty())
        return false;
    // Reached only when the group has cameras: the returns above leave running video alone.
    StopAllLiveView();
    std::vector<orvo7731::ICamera*> permitted;
    m_pLiveViewController->SelectPermittedCameras(cameras, permitted, true);
    if (permitted.empty())
        return true;
    // The division is set before playback because the tiles are those of the current layout. It
    // goes by the permitted cameras, not the group's size: 12 cameras of which 9 are permitted ask
    // for a division that suits 9.
    m_pLayoutController->SelectSplitType(m_pLayoutController->GetSuitableSplitType(static_cast<int>(permitted.size())));
    return m_pLiveViewController->StartLiveViewOnPlayWindows(permitted);
}

void CMainViewController::StopPlayWindowLiveView(CStreamPlayWindow* tile)
{
    m_pLiveViewController->StopLiveView(tile);
}

void CMainViewController::StopAllLiveView()
{
    m_pLiveViewController->StopAllLiveView();
}

bool CMainViewController::HasWorkingPlayWindow() const
{
    return m_pLiveViewController->HasWorkingPlayWindow();
}

bool CMainViewController::ExchangePlayWindows(int a, int b)
{
    if (!m_pLayoutController)
        return false;
    return m_pLiveViewController->ExchangeLiveView(
        m_pLayoutController->GetPlayWindowByIndex(a), m_pLayoutController->GetPlayWindowByIndex(b));
}

void CMainViewController::SetPlayWindowStreamType(CStreamPlayWindow* tile)
{
    if (!tile || !m_pLayoutController)
        return;
    if (CLiveViewController* controller = tile->GetLiveViewController())
        controller->SetStreamType(m_pLayoutController->ChooseStreamType(tile, tile->GetPreviewCamera()));
}

orvo7731::ICamera* CMainViewController::FindCameraByDeviceChannel(const std::string& deviceId, int channel) const
{
    // An empty device ID is refused, or it would match a camera whose information names no device.
    if (deviceId.empty() || !m_pGroupModel)
        return nullptr;
    for (const auto& area : m_pGroupModel->GetAllAreaModels())
        for (orvo7731::ICamera* camera : camerasOf(*m_pGroupModel, area.strAreaID)) {
            const orvo7731::CameraInfo info = camera->GetCameraInfo();
            if (info.strDeviceID == deviceId && info.iChannelNo == channel)
                return camera;
        }
    return nullptr;
}

} // namespace clientframework
