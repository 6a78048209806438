#include "src/Calvia/FW/mainview/MainViewContainer.h"

#include <easylogging++.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/MainViewLiveViewPlugin.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

namespace clientframework {

namespace {

// The entries of every tile's context menu (14 stands before 13) and of its
// playback menu.
const QList<int> kMenuActions = { 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 17, 21 };
const QList<int> kTools = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

} // namespace

CMainViewContainer::CMainViewContainer(QObject* parent)
    : QObject(parent)
{
}

CMainViewContainer::~CMainViewContainer()
{
    UnInit();
}

void CMainViewContainer::InitUi(quarrin::CGroupManagerDeletage* delegate, QObject* parent)
{
    LOG(INFO) << "Begin To Init UI.";
    std::unique_ptr<quarrin::CGroupManagerDeletage> owned(delegate);
    if (m_bInitialised || m_pPage)
        return;
    m_pParent = parent;
    if (!m_pGroupModel && owned) {
        // The model holds the delegate from here on: it goes with the last
        // copy of the shared pointer.
        std::shared_ptr<orvo7731::IGroupManager> groupManager(owned.release());
        m_pGroupModel = new CMainViewGroupModel(groupManager, parent, true);
        LOG(INFO) << "Create MainView GroupModel.";
    }

    auto* page = new QWidget(qobject_cast<QWidget*>(parent));
    page->setObjectName(QStringLiteral("MainView"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("MainView"), page));
    m_pPage = page;

    m_pPlugin = std::make_unique<CMainViewLiveViewPlugin>(GetGroupModel());
    LOG(INFO) << "Create MainView LiveView Plugin.";
    m_menuActions = kMenuActions;
    m_tools = kTools;

    CSystemConfig* systemConfig = CClientConfigMgr::Instance()->getSystemConfig();
    if (!systemConfig)
        return;
    LOG(INFO) << "Begin To Create PlayWindows.";
    for (int i = 0; i < kPlayWindowCount; ++i) {
        auto* tile = new CStreamPlayWindow(m_menuActions, m_tools, m_pPlugin.get(), nullptr, true);
        tile->SetWindowIndex(i);
        tile->SetScaleType(systemConfig->getDisplayScale());
        m_playWindows[static_cast<size_t>(i)] = tile;
        connect(tile, &CStreamPlayWindow::SignalUpdateLiveViewState, this, &CMainViewContainer::OnUpdateLiveViewState);
        // A tile deleted by whoever holds it leaves its slot.
        connect(tile, &QObject::destroyed, this, [this, tile] { ReleasePlayWindow(tile); });
    }
    LOG(INFO) << "Finish Create PlayWindows.";
    if (CMainViewGroupModel* model = GetGroupModel())
        connect(model, &CMainViewGroupModel::SignalCameraStateChanged, this, &CMainViewContainer::OnCameraStateChanged);
    m_bInitialised = true;
}

void CMainViewContainer::UnInit()
{
    if (!m_bInitialised)
        return;
    for (CStreamPlayWindow*& tile : m_playWindows) {
        delete tile;
        tile = nullptr;
    }
    delete m_pPage.data();
    m_pPlugin.reset();
    m_bInitialised = false;
}

void CMainViewContainer::ReleasePlayWindow(CStreamPlayWindow* tile)
{
    if (!tile)
        return;
    for (CStreamPlayWindow*& slot : m_playWindows)
        if (slot == tile)
            slot = nullptr;
}

CMainViewGroupModel* CMainViewContainer::GetGroupModel() const
{
    return static_cast<CMainViewGroupModel*>(m_pGroupModel.data());
}

orvo7731::ICamera* CMainViewContainer::cameraOf(const std::string& id) const
{
    return id.empty() || !m_pPlugin ? nullptr : m_pPlugin->GetCamera(id);
}

bool CMainViewContainer::IsCameraPreviewing(orvo7731::ICamera* camera) const
{
    if (!camera || camera->GetID().empty())
        return false;
    for (CStreamPlayWindow* tile : m_playWindows)
        if (tile && tile->IsWorking() && tile->GetPreviewCamera() == camera)
            return true;
    return false;
}

bool CMainViewContainer::IsCameraRecording(orvo7731::ICamera* camera) const
{
    if (!camera || camera->GetID().empty())
        return false;
    for (CStreamPlayWindow* tile : m_playWindows)
        if (tile && tile->IsWorking() && tile->GetPreviewCamera() == camera)
            return tile->GetLiveViewController() && tile->GetLiveViewController()->IsRecord();
    return false;
}

void CMainViewContainer::UpdateCameraTreeState(
    orvo7731::ICamera* camera, bool alarmInfo, bool alarmActive, int /*alarmType*/, const QString& alarmText)
{
    CMainViewGroupModel* model = GetGroupModel();
    if (!model || !camera || camera->GetID().empty())
        return;
    const QModelIndex index = model->GetElementIndexByElementID(camera->GetID());
    if (!index.isValid())
        return;
    model->UpdateCameraState(
        index, IsCameraPreviewing(camera), IsCameraRecording(camera), alarmInfo, alarmActive, alarmText);
}

void CMainViewContainer::OnUpdateLiveViewState(const OrvoPlayWindow::CLiveViewEvent& eventLiveView, int /*nIndex*/)
{
    orvo7731::ICamera* camera = cameraOf(eventLiveView.GetCameraID());
    if (!camera)
        return;
    switch (eventLiveView.GetState()) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
        UpdateCameraTreeState(camera, false, false, 1, QString());
        break;
    default:
        break;
    }
}

void CMainViewContainer::OnCameraStateChanged(const std::string& idCamera)
{
    if (orvo7731::ICamera* camera = cameraOf(idCamera))
        UpdateCameraTreeState(camera, false, false, 1, QString());
}

CStreamPlayWindow* CMainViewContainer::GetPlayWindow(int index) const
{
    return index >= 0 && index < kPlayWindowCount ? m_playWindows[static_cast<size_t>(index)] : nullptr;
}

} // namespace clientframework
