/*
 * Builds the live-view page with its tiles and turns outside events into changes on them. The
 * constructor registers the observers and starts the alarm timer; InitUi makes the model, page,
 * plug-in and tiles in that order, AttachPlayWindows gives the tiles to the page, and UnInit takes
 * them down again. Observer callbacks arrive on other threads and just emit signals, so the slots
 * that touch widgets run on the container's own thread. Those slots share m_playWindows, whose
 * entries can be null. m_lastAlarms times the end of each alarm, while m_alarmMarked records which
 * cameras already carry a tree mark.
 */
#include "src/Calvia/FW/mainview/MainViewContainer.h"

#include <easylogging++.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDesktopWidget>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/Wait.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/AlarmTypeName.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/MainViewLiveViewPlugin.h"
#include "src/Calvia/FW/mainview/MainViewMulit.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerModel.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

namespace clientframework {

namespace {

// The entries of every tile's context menu and of its playback menu: 16
// (instant playback) and 18 to 20 (raw data) among them, so that a tile of
// the main view can play back at once and record raw data.
const QList<int> kMenuActions = { 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 16, 17, 18, 19, 20, 21 };
const QList<int> kTools = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

CSystemConfig* systemConfig()
{
    return CClientConfigMgr::Instance() ? CClientConfigMgr::Instance()->getSystemConfig() : nullptr;
}

} // namespace

CMainViewContainer::CMainViewContainer(QObject* parent)
    : QObject(parent)
{
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    Base::CSingleton<quarrin::CNotifyCenterManager>::Instance().registerObserver(this);
    // The result is kept so that the destructor unregisters only what was registered.
    if (CSystemConfig* config = systemConfig())
        m_bSystemConfigObserved = config->RegisterObserver(this);
    // signalNotify crosses threads, so Qt queues it and has to copy its argument, which needs a
    // registered type.
    qRegisterMetaType<quarrin::INotifyCenterObserver::Param>("quarrin::INotifyCenterManagerObserver::Param");
    qRegisterMetaType<quarrin::INotifyCenterObserver::Param>("quarrin::INotifyCenterObserver::Param");
    connect(this, &CMainViewContainer::signalNotify, this, &CMainViewContainer::onSignalNotify);
    m_pAlarmTimer = new QTimer(this);
    connect(m_pAlarmTimer, &QTimer::timeout, this, &CMainViewContainer::onAlarmTimeout);
    m_pAlarmTimer->start(kAlarmTickMs);
}

CMainViewContainer::~CMainViewContainer()
{
    // The observers go first, so that no callback reaches a container being taken apart.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    // Waits until no notification to the container runs.
    Base::CSingleton<quarrin::CNotifyCenterManager>::Instance().asyncUnregisterObserver(this);
    if (m_bSystemConfigObserved)
        if (CSystemConfig* config = systemConfig())
            config->SyncUnregisterObserver(this);
    // Must run while m_playWindows still exists, because each deleted tile emits destroyed, which
    // calls ReleasePlayWindow.
    UnInit();
    delete m_pAlarmTimer;
    m_pAlarmTimer = nullptr;
    m_lastAlarms.clear();
    m_alarmMarked.clear();
}

void CMainViewContainer::setAlarmTickForTesting(int ms)
{
    m_pAlarmTimer->start(ms);
}

void CMainViewContainer::InitUi(quarrin::CGroupManagerDeletage* delegate, QObject* parent)
{
    LOG(INFO) << "Begin To Init UI.";
    // Taken over before the first return, so the delegate is deleted on that path and also when a
    // model already exists.
    std::unique_ptr<quarrin::CGroupManagerDeletage> owned(delegate);
    // The page is tested as well as the flag, because a run that ends for lack of a system
    // configuration has made the page but not set the flag.
    if (m_bInitialised || m_pages[0])
        return;
    m_pParent = parent;
    // The model outlives UnInit, being a child of `parent`, so a second InitUi reuses it and drops
    // the new delegate.
    if (!m_pGroupModel && owned) {
        // The model holds the delegate from here on: it goes with the last
        // copy of the shared pointer.
        std::shared_ptr<orvo7731::IGroupManager> groupManager(owned.release());
        m_pGroupModel = new CMainViewGroupModel(groupManager, parent, true);
        LOG(INFO) << "Create MainView GroupModel.";
    }
    qRegisterMetaType<Glimmet::CAddCustomLayoutWidget::ConfigChangedType>("CCustomLayoutEdit::ConfigChangedType");
    qRegisterMetaType<SplitTypeData::SplitType>("SplitTypeData::SplitType");

    if (!CSplitBtnContainerModel::Instance()) {
        CSplitBtnContainerModel::CreateInstance(this)->initButtons();
        LOG(INFO) << "Finish init SplitBtnStatusInToolBar";
    }

    auto* page = new CMainViewMulit(0, nullptr);
    m_pages[0] = page;
    page->setStyleSheet(Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/MainViewPlugin/MainViewPlugin.qss"))
        + Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/OrvoPlayWindow/OrvoPlayWindow.qss")));
    page->SetGroupModel(GetGroupModel());
    connect(page, &CMainViewMulit::SignalMainViewCustomLayoutConfigChanged, this,
        &CMainViewContainer::OnMainViewCustomLayoutConfigChanged);

    // The plug-in comes before the tiles, which are given a raw pointer to it; UnInit therefore
    // resets it after them.
    m_pPlugin = std::make_unique<CMainViewLiveViewPlugin>(GetGroupModel());
    LOG(INFO) << "Create MainView LiveView Plugin.";
    m_menuActions = kMenuActions;
    m_tools = kTools;

    CSystemConfig* config = systemConfig();
    if (!config)
        return;
    LOG(INFO) << "Begin To Create PlayWindows.";
    for (int i = 0; i < kPlayWindowCount; ++i) {
        // No parent is passed, so until the page takes the tiles, the array is what UnInit deletes
        // them through.
        auto* tile = new CStreamPlayWindow(m_menuActions, m_tools, m_pPlugin.get(), nullptr, true);
        tile->SetWindowIndex(i);
        tile->SetScaleType(config->getDisplayScale());
        m_playWindows[static_cast<size_t>(i)] = tile;
        connect(tile, &CStreamPlayWindow::SignalUpdateLiveViewState, this, &CMainViewContainer::OnUpdateLiveViewState);
        connect(tile, &CStreamPlayWindow::signalChangeToPreviewMode, this, &CMainViewContainer::onChangeToPreviewMode);
        // A tile deleted by whoever holds it leaves its slot.
        connect(tile, &QObject::destroyed, this, [this, tile] { ReleasePlayWindow(tile); });
    }
    LOG(INFO) << "Finish Create PlayWindows.";
    if (CMainViewGroupModel* model = GetGroupModel())
        connect(model, &CMainViewGroupModel::SignalCameraStateChanged, this, &CMainViewContainer::OnCameraStateChanged);
    // UniqueConnection matters because these signals belong to the container, which outlives
    // UnInit: a second InitUi must not connect the slot twice.
    connect(this, &CMainViewContainer::SignalDisplayScaleChanged, this, &CMainViewContainer::OnScaleTypeChanged,
        Qt::UniqueConnection);
    connect(this, &CMainViewContainer::signalUpdateFramePermession, this,
        &CMainViewContainer::onUpdateFramePermession, Qt::UniqueConnection);
    connect(this, &CMainViewContainer::signalStopWorking, this, &CMainViewContainer::onStopWorking,
        Qt::UniqueConnection);
    if (Dorvane::CSystemStatusMonitor* monitor = Dorvane::CSystemStatusMonitor::Instance()) {
        connect(monitor, &Dorvane::CSystemStatusMonitor::SignalMemoryNotEnough, this,
            &CMainViewContainer::OnMemoryNotEnough, Qt::UniqueConnection);
        connect(monitor, &Dorvane::CSystemStatusMonitor::SignalRecordSpaceNotEnough, this,
            &CMainViewContainer::OnRecordSpaceNotEnough, Qt::UniqueConnection);
    }
    m_bInitialised = true;
}

QWidget* CMainViewContainer::GetMainView()
{
    CMainViewMulit* page = m_pages[0];
    if (!page)
        return nullptr;
    // Not a plain getter: each call asks the page to activate itself, which GetPage does not.
    page->RequestActivation();
    return page;
}

CMainViewMulit* CMainViewContainer::GetPage() const
{
    return m_pages[0].data();
}

void CMainViewContainer::AttachPlayWindows(int pageIndex, const std::string&)
{
    if (pageIndex != 0)
        return;
    CMainViewMulit* page = m_pages[0];
    // SetActive(true) below closes this gate, so a page that is already active is not handed the
    // tiles again.
    if (!page || page->IsActive())
        return;
    QVector<CStreamPlayWindow*> tiles;
    // Null slots are passed on too, so the list has 64 entries and tile i stands at position i.
    for (CStreamPlayWindow* tile : m_playWindows)
        tiles << tile;
    page->SetPlayWindows(tiles);
    page->SetActive(true);
}

void CMainViewContainer::UnInit()
{
    // A second call does nothing, such as the destructor's after an explicit UnInit.
    if (!m_bInitialised && !m_pages[0])
        return;
    CSplitBtnContainerModel::DeleteInstance();
    if (CMainViewMulit* page = m_pages[0]) {
        page->SetPlayWindows({});
        // Tiles deleted with the page clear their own slots through destroyed, so the loop below
        // meets the remaining ones.
        delete page;
        m_pages[0] = nullptr;
    }
    // Tiles the page never held.
    for (CStreamPlayWindow*& tile : m_playWindows) {
        // The slot is emptied before the delete, so that nothing run by the tile's destructor can
        // find the dying tile in the array.
        CStreamPlayWindow* held = tile;
        tile = nullptr;
        delete held;
    }
    m_pPlugin.reset();
    m_bInitialised = false;
}

bool CMainViewContainer::HandOverRVStream(orvo7731::ICamera* camera)
{
    // With tiles showing A, A and B and `camera` A, the tile with B releases its stream. A null
    // `camera` makes every previewing tile release.
    for (CStreamPlayWindow* tile : m_playWindows) {
        orvo7731::ICamera* shown = tile ? tile->GetPreviewCamera() : nullptr;
        if (shown && shown != camera)
            tile->ReleaseRVStream();
    }
    return false;
}

bool CMainViewContainer::HandOverRVStream(orvo7731::ICamera* camera, CStreamPlayWindow* keyTile)
{
    // For the same three tiles, with A and the first tile as `keyTile`, the second closes its
    // stream and B is left alone. A null `camera` changes nothing.
    for (CStreamPlayWindow* tile : m_playWindows) {
        if (tile && tile != keyTile && camera && tile->GetPreviewCamera() == camera)
            tile->CloseRVStream();
    }
    return false;
}

void CMainViewContainer::ReleasePlayWindow(CStreamPlayWindow* tile)
{
    if (!tile)
        return;
    // Also called from the destroyed signal, when the tile is no longer a whole object, so the
    // pointer is compared and never dereferenced. The other tiles keep their index.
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
    // The plug-in is missing before InitUi and after UnInit, so a late signal finds no camera
    // then.
    return id.empty() || !m_pPlugin ? nullptr : m_pPlugin->GetCamera(id);
}

CStreamPlayWindow* CMainViewContainer::GetPlayWindow(int index) const
{
    return index >= 0 && index < kPlayWindowCount ? m_playWindows[static_cast<size_t>(index)] : nullptr;
}

// --- Observers (off the GUI thread) ------------------------------------------

void CMainViewContainer::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    // This thread may not touch widgets, so the work is left to the slots, which Qt queues to the
    // container's thread. Other kinds are ignored.
    if (param.kind == CSwitchUserMgrObserver::kStopWorking)
        emit signalStopWorking();
    else if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

void CMainViewContainer::onSystemConfigChanged(const orvo7731::ISystemConfigObserver::Param& param)
{
    if (param.kind == orvo7731::ISystemConfigObserver::CHANGE_DISPLAY_SCALE)
        emit SignalDisplayScaleChanged();
}

void CMainViewContainer::onNotify(const quarrin::INotifyCenterObserver::Param& param)
{
    emit signalNotify(param);
}

// --- Alarm marks -------------------------------------------------------------

void CMainViewContainer::onSignalNotify(const quarrin::INotifyCenterObserver::Param& struParam)
{
    // The type name selects alarm messages; the cast below confirms the class, and a mismatch is
    // dropped.
    if (!struParam.data || std::string(struParam.data->GetTypeName()) != "alarmMessage")
        return;
    const auto* body = dynamic_cast<const protocol::AlarmMessageNotifyData*>(struParam.data.get());
    if (body)
        OnAlarmMessage(body->alarmContent.objectGuid, body->alarmContent.eventType);
}

void CMainViewContainer::OnAlarmMessage(const std::string& cameraGuid, int alarmType)
{
    // Each message overwrites the time and so restarts the hold for that camera.
    m_lastAlarms[cameraGuid] = now();
    SetCameraAlarmState(cameraGuid, true, alarmType);
}

void CMainViewContainer::SetCameraAlarmState(const std::string& cameraGuid, bool start, int alarmType)
{
    const QString name = getAlarmTypeName(alarmType);
    for (CStreamPlayWindow* tile : m_playWindows)
        if (tile)
            tile->UpdateAlarmState(cameraGuid, alarmType, name, start);
    // The tiles above follow each message, but the tree is redrawn for the first one alone until
    // the mark is cleared.
    if (start && m_alarmMarked.count(cameraGuid))
        return;
    if (orvo7731::ICamera* camera = cameraOf(cameraGuid)) {
        UpdateCameraTreeState(camera, true, start, alarmType, name);
        // A camera that is not found stays unmarked, so the next message tries the tree again.
        if (start)
            m_alarmMarked.insert(cameraGuid);
    }
}

void CMainViewContainer::onAlarmTimeout()
{
    const std::time_t current = now();
    const QString name = getAlarmTypeName(1);
    for (auto it = m_lastAlarms.begin(); it != m_lastAlarms.end();) {
        // With messages at seconds 100 and 106, the difference at 115 is 9 and the entry stays; at
        // 116 it is 10 and the alarm ends.
        if (current - it->second < kAlarmHoldSeconds) {
            ++it;
            continue;
        }
        const std::string guid = it->first;
        for (CStreamPlayWindow* tile : m_playWindows)
            if (tile)
                tile->UpdateAlarmState(guid, 1, name, false);
        if (orvo7731::ICamera* camera = cameraOf(guid))
            UpdateCameraTreeState(camera, true, false, 1, name);
        // Without this, the camera's next alarm would find the old mark and never reach the tree.
        m_alarmMarked.erase(guid);
        // The end was sent: the entry goes, so that it is sent once.
        it = m_lastAlarms.erase(it);
    }
}

void CMainViewContainer::ClearAlarmMark(const std::string& cameraGuid)
{
    // The time in m_lastAlarms stays, so the end is still sent; the next message draws the tree
    // mark anew.
    m_alarmMarked.erase(cameraGuid);
}

// --- Tree icons --------------------------------------------------------------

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

// Previewing and recording are worked out anew on each redraw, so callers pass in just the alarm
// part. The alarm handlers set alarmInfo; the state handlers leave it false with an empty text.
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
    // Cleared for every state code, even those that redraw nothing, so that a running alarm is
    // drawn again at its next message.
    ClearAlarmMark(camera->GetID());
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
    if (orvo7731::ICamera* camera = cameraOf(idCamera)) {
        ClearAlarmMark(idCamera);
        UpdateCameraTreeState(camera, false, false, 1, QString());
    }
}

// --- Shortages ---------------------------------------------------------------

void CMainViewContainer::OnMemoryNotEnough()
{
    LOG(ERROR) << "[CMainViewContainer::SetMemNotEnoughStopPlay]Not enough memory, StopAllWorking.";
    QDesktopWidget* desktop = QApplication::desktop();
    if (!desktop)
        return;
    // Maps screen number to page index, so a screen gets one notice. A working page on screen 1
    // gives the entry 1 to 0, hence one notice and one wait of 1000 ms.
    std::map<int, int> screens;
    if (CMainViewMulit* page = m_pages[0]) {
        // Asked before the stop, since afterwards no tile would be working and the notice would be
        // lost.
        if (page->HasWorkingPlayWindow())
            screens[desktop->screenNumber(page)] = 0;
        page->StopAllLiveView();
    }
    for (const auto& entry : screens) {
        CMainViewMulit* page = m_pages[static_cast<size_t>(entry.second)];
        if (!page)
            continue;
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(
            tr("SystemResourceIsNotEnoughAllTheLiveViewIsStopped"), page);
        if (m_wait)
            m_wait(kMemoryNoticeWaitMs);
        else
            Glimmet::qWait(kMemoryNoticeWaitMs);
    }
}

void CMainViewContainer::OnRecordSpaceNotEnough()
{
    // Remembers that something stopped, so that several ended recordings give one notice. The
    // tiles are not told to end their preview.
    bool stopped = false;
    for (CStreamPlayWindow* tile : m_playWindows) {
        CLiveViewController* controller = tile ? tile->GetLiveViewController() : nullptr;
        if (controller && controller->IsRecord()) {
            controller->StopRecord();
            stopped = true;
        }
    }
    if (stopped)
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("NoEnoughDiskSpaceForRecording"), m_pages[0].data(), false, false, false, false);
}

// --- User switch, scale, preview mode, custom layouts ------------------------

void CMainViewContainer::onStopWorking()
{
    CMainViewMulit* page = m_pages[0];
    if (page)
        page->StopAllWork();
}

void CMainViewContainer::onUpdateFramePermession()
{
    CMainViewMulit* page = m_pages[0];
    if (!page || !page->HasWorkingPlayWindow() || !page->GetLayoutController())
        return;
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    QVector<CStreamPlayWindow*> tiles;
    page->GetLayoutController()->GetPlayWindows(tiles);
    for (CStreamPlayWindow* tile : tiles) {
        orvo7731::ICamera* camera = tile ? tile->GetPreviewCamera() : nullptr;
        if (!camera)
            continue;
        // Tiles whose camera is now denied stop, and the others play on. A missing permission
        // manager counts as a denial, so then each previewing tile stops.
        if (!permissions
            || !permissions->verityResPermission(
                protocol::contract::kPermissionModule, protocol::contract::kFuncPreview, camera->GetID(), nullptr, 0))
            tile->StopPreview();
    }
}

void CMainViewContainer::OnScaleTypeChanged()
{
    CSystemConfig* config = systemConfig();
    // Without a system configuration the scale falls back to 0. Tiles outside the current layout
    // are set too, so they match when shown later.
    const int scale = config ? config->getDisplayScale() : 0;
    for (CStreamPlayWindow* tile : m_playWindows)
        if (tile)
            tile->SetScaleType(scale);
}

void CMainViewContainer::onChangeToPreviewMode()
{
    CMainViewMulit* page = m_pages[0];
    if (!page || !page->GetLayoutController())
        return;
    // The signal names no tile, so the layout's current tile is the one restarted with its own
    // camera.
    CStreamPlayWindow* tile = page->GetLayoutController()->GetCurrentPlayWindow();
    if (!tile)
        return;
    if (orvo7731::ICamera* camera = tile->GetPreviewCamera())
        page->StartLiveViewInTile(camera, tile, 0);
}

void CMainViewContainer::OnMainViewCustomLayoutConfigChanged(int iMainViewIndex,
    Glimmet::CAddCustomLayoutWidget::ConfigChangedType enumChangedType, SplitTypeData::SplitType enumSplitType)
{
    // Page 0 made the change itself.
    if (iMainViewIndex == 0)
        return;
    CMainViewMulit* page = m_pages[0];
    if (page && page->GetLayoutController())
        page->GetLayoutController()->OnCustomLayoutChanged(enumChangedType, enumSplitType, page->IsActive());
}

} // namespace clientframework
