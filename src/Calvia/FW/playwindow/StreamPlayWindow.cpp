/*
 * Runs one tile of the live view: a video surface, an optional instant playback window and
 * temperature views share its area, with tip, state icons, close button and tool bar laid over
 * them. Reports of the live view controller arrive as numbered events, and HandleLiveViewEvent
 * turns each into changes of these parts. m_pCurrentDisplay tells whether live view or playback is
 * in front; GotoPlayback and GotoLiveView switch it together with menus, icons and cursor. Mouse
 * and wheel input goes to the on-screen PTZ while one of its modes is on; otherwise a left drag
 * moves the tile.
 */
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/Wait.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/Pellox/ThermometryModeCap.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/playwindow/CameraPermission.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/LiveViewEventTip.h"
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBar.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBarSupportTimeSlider.h"
#include "src/Calvia/FW/playwindow/StreamPlayToolBar.h"
#include "src/Calvia/FW/playwindow/TempConfigDelegate.h"
#include "src/Calvia/FW/playwindow/VideoSurface.h"
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"

namespace {

using OrvoPlayWindow::Permitted;

// The dynamic properties of a drag's payload.
const char* const kDragFrom = "CStreamPlayWindowDragFrom";
// A drag that carries this property is accepted from a source that is not kin to the tile.
const char* const kViewId = "ViewID";
// A drag that carries this property and none of the window, view or camera ones is refused.
const char* const kSplitType = "iSplitType";
constexpr int kCloseButtonSide = 24;
// CentrePlayButton subtracts 17, half of this side rounded down; change both together.
constexpr int kPlayButtonSide = 35;
// The live-menu entry of instant playback and the playback menu's return to
// live view.
constexpr int kInstantPlaybackAction = 16;
// The one playback menu id that OnPlaybackMenu acts on.
constexpr int kSwitchToLiveViewMenuId = 11;
// A device whose channel 1 is optical and channel 2 thermal.
constexpr int kDualDeviceModelKind = 2;
// The device's answer when the channel holds its most point rules.
constexpr int kRulesFullCode = 3006;
// PTZ zoom in / out, and a wheel step's hold and pause.
constexpr int kPtzZoomIn = 3;
constexpr int kPtzZoomOut = 4;
// Used twice for each wheel step, once between start and stop and once after the stop, so the
// steps are at least about 200 ms apart.
constexpr int kWheelStepMs = 100;
// More voice channels than this is a bad record: two are offered.
constexpr unsigned kMostVoiceChannels = 100;
constexpr unsigned kFallbackVoiceChannels = 2;
// The service's answer for a channel it no longer holds.
const Base::Error::ErrorCode kChannelGone(protocol::contract::kDeviceModule,
                                          protocol::contract::kCodeDeviceOrChannelGone);
// The preview's draw kinds of the on-screen PTZ and the rule layer.
constexpr int kPtzDrawType = 1;
// The two layers use different kinds, so that registering or removing one leaves the other drawn.
constexpr int kRuleDrawType = 5;
// The pattern command that ends a running cruise.
constexpr unsigned kStopCruise = 35;
// Auto pan, whose stop flag comes from the camera's PTZ state.
constexpr int kPtzAutoPan = 9;
// The bottom bar leaves at least this much of the tile above it.
constexpr int kToolBarRoom = 20;

} // namespace

CStreamPlayWindow::CStreamPlayWindow(const QList<int>& menuActions, const QList<int>& toolButtons,
    CLiveViewControllerPlugin* host, QWidget* parent, bool /*flag*/)
    : QFrame(parent)
    , m_pHost(host)
    , m_listMenuActions(menuActions)
    , m_listToolButtons(toolButtons)
{
    setObjectName(QStringLiteral("m_pStreamPlayWindow_NotSelected"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Without tracking, moves arrive only while a button is down, and the on-screen PTZ could not
    // change the cursor as the pointer passes over the picture.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Right clicks come as customContextMenuRequested, which is connected to OnShowMenu below.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    // A queued call needs its argument types registered; this allows std::string among them.
    qRegisterMetaType<std::string>("std::string");

    m_pLiveViewWindow = new OrvoPlayWindow::CVideoSurface(this);
    m_pLiveViewWindow->move(1, 1);
    m_pLiveViewWindow->installEventFilter(this);

    m_pCloseBtn = new QPushButton(this);
    m_pCloseBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_pCloseBtn->setFixedSize(kCloseButtonSide, kCloseButtonSide);
    m_pCloseBtn->setStyleSheet(QStringLiteral("CStreamPlayWindow QPushButton#m_pCloseBtn{ "
                                              "border-image:url(:/Orvo7731/MainView/Images/MainView/Clear_dis.svg); }"
                                              "CStreamPlayWindow QPushButton:hover#m_pCloseBtn{ "
                                              "border-image:url(:/Orvo7731/MainView/Images/MainView/Clear.svg); }"));
    m_pCloseBtn->hide();
    m_pCloseBtn->installEventFilter(this);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &CStreamPlayWindow::OnCloseBtnClicked);

    m_pStateBar = new CStreamPlayStateBar(1, this, 0);
    m_pStateBar->setObjectName(QStringLiteral("Windows_m_pStateBar"));
    m_pStateBar->installEventFilter(this);
    m_pStateBar->setMouseTracking(true);
    m_pStateBar->SetRightOffset(0);

    m_pEventTip = new CLiveViewEventTip(this);
    m_pEventTip->setObjectName(QStringLiteral("m_pLiveViewEventTip"));

    m_pTempPreviewWindow = new OrvoPlayWindow::CTempPreviewWindow(this);
    m_pTempPreviewWindow->hide();
    connect(m_pTempPreviewWindow, &OrvoPlayWindow::CTempPreviewWindow::signalClicked, this,
        &CStreamPlayWindow::onTempPrevewClicked);
    connect(m_pTempPreviewWindow, &OrvoPlayWindow::CTempPreviewWindow::signalStartClicked, this,
        &CStreamPlayWindow::onTempPrevewStartClicked);
    connect(m_pTempPreviewWindow, &OrvoPlayWindow::CTempPreviewWindow::signalMouseMove, this,
        &CStreamPlayWindow::onTempPrevewMouseMove);
    connect(m_pTempPreviewWindow, &OrvoPlayWindow::CTempPreviewWindow::signalDoubleClicked, this,
        &CStreamPlayWindow::onTempPrevewDoubleClicked);
    // A right click on the table opens the tile's menu.
    connect(m_pTempPreviewWindow, &QWidget::customContextMenuRequested, this, &QWidget::customContextMenuRequested);
    m_pSingleTempPreviewWindow = new OrvoPlayWindow::CSingleTempPreviewWindow(this);
    m_pSingleTempPreviewWindow->hide();

    // Only a tile whose action list holds 16 gets a playback window. In other tiles
    // m_pInstantPlaybackWnd stays null, IsPlaybackShown is false, and code that uses the pointer
    // must test it first.
    m_bHasInstantPlayback = m_listMenuActions.contains(kInstantPlaybackAction);
    // This manager exists in every tile, with or without a playback window, but its entries are
    // filled in later by InstallMenus, on the first preview or playback.
    m_pPlaybackMenuMgr = new OrvoPlayWindow::CPlaybackMenuManager(this);
    connect(m_pPlaybackMenuMgr, &OrvoPlayWindow::CPlaybackMenuManager::SignalPlaybackMenuTriggered, this,
        &CStreamPlayWindow::OnPlaybackMenu);
    if (m_bHasInstantPlayback) {
        m_pInstantPlaybackWnd = new OrvoPlayWindow::CInstantPlaybackDisplayWnd(m_pPlaybackMenuMgr, this);
        m_pInstantPlaybackWnd->move(1, 1);
        m_pInstantPlaybackWnd->installEventFilter(this);
        m_pInstantPlaybackWnd->setMouseTracking(true);
        m_pInstantPlaybackWnd->hide();
        m_pInstantPlaybackWnd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        using Wnd = OrvoPlayWindow::CInstantPlaybackDisplayWnd;
        connect(m_pInstantPlaybackWnd, &Wnd::SignalPlaybackStarted, this, &CStreamPlayWindow::OnPlaybackStarted);
        connect(m_pInstantPlaybackWnd, &Wnd::SignalPlaybackStopped, this, &CStreamPlayWindow::OnPlaybackStopped);
        connect(m_pInstantPlaybackWnd, &Wnd::SignalStartPlaybackFailed, this, &CStreamPlayWindow::OnPlaybackFailed);
        connect(m_pInstantPlaybackWnd, &Wnd::SignalSoundChanged, this, &CStreamPlayWindow::OnPlaybackSoundOpened);
        connect(m_pInstantPlaybackWnd, &Wnd::SignalSoundValueChanged, this,
            &CStreamPlayWindow::OnPlaybackSoundValueChanged);
        connect(m_pInstantPlaybackWnd, &Wnd::SignalRecordChanged, this, &CStreamPlayWindow::OnPlaybackRecord);
        connect(m_pInstantPlaybackWnd, &Wnd::SignalPlaySpeedChanged, this, &CStreamPlayWindow::OnPlaybackSpeedChanged);
        connect(
            m_pInstantPlaybackWnd, &Wnd::SignalScaleTypeChanged, this, &CStreamPlayWindow::OnPlaybackResolutionChanged);
    }
    m_pCurrentDisplay = m_pLiveViewWindow;
    connect(this, &QWidget::customContextMenuRequested, this, &CStreamPlayWindow::OnShowMenu);

    // The video lies under everything; over it the tip, the state icons and
    // the close button, in that order; the temperature windows on top.
    m_pEventTip->raise();
    m_pStateBar->raise();
    m_pCloseBtn->raise();
    m_pTempPreviewWindow->raise();
    m_pSingleTempPreviewWindow->raise();

    // With an empty action list there is no live menu manager at all. The tool bar is then never
    // allowed to show, and each use of the manager has to test for null.
    if (!m_listMenuActions.isEmpty()) {
        m_pLiveViewMenuMgr = new CLiveViewMenuMgr(this);
        QList<CLiveViewMenuMgr::LiveViewActionType> actions;
        for (int id : m_listMenuActions) {
            actions.append(static_cast<CLiveViewMenuMgr::LiveViewActionType>(id));
        }
        m_pLiveViewMenuMgr->InitMenu(actions);
        using Menu = CLiveViewMenuMgr;
        connect(m_pLiveViewMenuMgr, &Menu::SignalLiveViewActionTriggered, this,
            &CStreamPlayWindow::OnLiveViewActionTriggered);
        connect(m_pLiveViewMenuMgr, &Menu::siganlStreamTyperActionTriggered, this,
            &CStreamPlayWindow::onStreamTypeActionTriggered);
        connect(m_pLiveViewMenuMgr, &Menu::siganlTempInfoShowActionTriggered, this,
            &CStreamPlayWindow::onTempInfoShowActionTriggered);
        connect(m_pLiveViewMenuMgr, &Menu::signalTempInfoMenuAbaoutToShow, this,
            &CStreamPlayWindow::onTempInfoMenuAbaoutToShow);
        connect(m_pLiveViewMenuMgr, &Menu::siganlPreviewModeActionTriggered, this,
            &CStreamPlayWindow::onPreviewModeActionTriggered);
        connect(m_pLiveViewMenuMgr, &Menu::signalPreviewModeMenuAbaoutToShow, this,
            &CStreamPlayWindow::onPreviewModeMenuAbaoutToShow);
    }
    m_pToolBar = new OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider(
        m_pLiveViewMenuMgr, m_pPlaybackMenuMgr, m_pInstantPlaybackWnd, this);
    // The mode is set before the height signal is connected. OnChangedToolBarHeight asks the live
    // view controller for its camera, and that controller is not created until further down.
    m_pToolBar->SetPlayMode(0);
    connect(m_pToolBar, &OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider::SignalChangedToolBarHeight, this,
        &CStreamPlayWindow::OnChangedToolBarHeight);
    // The bar has two signals of this name, and QOverload picks the one without an argument.
    // Connecting both would select the tile twice for one press.
    connect(m_pToolBar, QOverload<>::of(&OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider::SignalToolButtonPressed),
        this, &CStreamPlayWindow::OnToolBarButtonPressed);
    m_pToolBar->installEventFilter(this);
    m_pToolBar->setMouseTracking(true);
    m_pToolBar->hide();

    // Must come after the surface and the live menu, which it is given, and before the connections
    // below that name it.
    m_pLiveViewController = new CLiveViewController(this, m_pLiveViewWindow, m_pLiveViewMenuMgr, host);

    m_pOnScreenPtz = new COnScreenPtzController(this, m_pLiveViewMenuMgr);
    m_pOnScreenPtz->setOperateType(COnScreenPtzController::OPERATE_NONE, true, false);
    using Ptz = COnScreenPtzController;
    connect(
        m_pOnScreenPtz, &Ptz::SignalDrawDigitalZoom, m_pLiveViewController, &CLiveViewController::OnDrawDigitalZoom);
    connect(m_pOnScreenPtz, &Ptz::SignalOnScreenPtzCtrl, this, &CStreamPlayWindow::OnPtzControl);
    connect(m_pOnScreenPtz, &Ptz::SignalEZoomCtrl, this, &CStreamPlayWindow::OnEZoomControl);
    connect(m_pOnScreenPtz, &Ptz::Signal3DPosition, this, &CStreamPlayWindow::On3DPositionControl);
    connect(m_pOnScreenPtz, &Ptz::SignalRestoreMouseCursor, this, &CStreamPlayWindow::OnRestoreMouseCursor);
    connect(m_pOnScreenPtz, &Ptz::SignalRegionalExposurePosition, this,
        &CStreamPlayWindow::OnRegionalExposurePositionControl);
    connect(
        m_pOnScreenPtz, &Ptz::SignalRegionalFocusPosition, this, &CStreamPlayWindow::OnRegionalFocusPositionControl);
    connect(m_pOnScreenPtz, &Ptz::SignalManualTrack, this, &CStreamPlayWindow::OnManualTrackControl);
    connect(m_pOnScreenPtz, &Ptz::SignalBallLinkage, this, &CStreamPlayWindow::OnBallLinkageControl);
    connect(m_pOnScreenPtz, &Ptz::SignalManualTherData, this, &CStreamPlayWindow::OnManualTherData);
    // Made after the controller's own connection, so the controller handles
    // each event first.
    connect(m_pLiveViewController, &CLiveViewController::SignalUpdateLiveViewState, this,
        &CStreamPlayWindow::OnUpdateLiveViewState, Qt::QueuedConnection);
    connect(
        m_pLiveViewController, &CLiveViewController::SignalShowErrorInfo, this, &CStreamPlayWindow::OnShowErrorInfo);
    connect(m_pLiveViewController, &CLiveViewController::SignalUpdateVoiceTalkState, this,
        &CStreamPlayWindow::OnUpdateVoiceTalkState, Qt::QueuedConnection);
    connect(m_pLiveViewController, &CLiveViewController::SignalRecordFinishFileState, this,
        &CStreamPlayWindow::SignalRecordFinishFileState, Qt::QueuedConnection);
}

CStreamPlayWindow::~CStreamPlayWindow()
{
    // No drawing pass may reach the rule layer while it goes.
    if (m_pTempConfigDelegate) {
        m_pLiveViewController->RegisterDrawFun(nullptr, m_pTempConfigDelegate, kRuleDrawType);
    }
    m_pLiveViewController->RegisterDrawFun(nullptr, m_pOnScreenPtz, kPtzDrawType);
    // The stream ends while the tile is still whole; its last reports are
    // no longer passed to the tile.
    disconnect(m_pLiveViewController, nullptr, this, nullptr);
    delete m_pLiveViewController;
}

QWidget* CStreamPlayWindow::GetVideoSurface() const
{
    return m_pLiveViewWindow;
}

// True as soon as a camera is attached, with a stream or, in temperature mode, without one.
bool CStreamPlayWindow::HasCamera() const
{
    return m_pLiveViewController->GetPreviewCamera() != nullptr;
}

// isVisibleTo asks whether the table would show if the tile did. A tile on a hidden page therefore
// still counts its table as shown, where isVisible would say no.
bool CStreamPlayWindow::IsTempTableVisible() const
{
    return m_pTempPreviewWindow->isVisibleTo(this);
}

bool CStreamPlayWindow::IsLiveViewWorking() const
{
    return m_pLiveViewController->IsActive() || IsTempTableVisible();
}

// Narrower than IsLiveViewWorking: a stream that is reconnecting does not count, nor does a
// temperature table on its own.
bool CStreamPlayWindow::IsLivePreviewActive() const
{
    return m_pLiveViewController->IsActive() && !m_pLiveViewController->IsReconnecting();
}

orvo7731::ICamera* CStreamPlayWindow::GetPreviewCamera() const
{
    return m_pLiveViewController->GetPreviewCamera();
}

// Shows a camera in this tile and returns what the controller's start returns. A camera whose
// preview mode is 1 is handed to SwitchToTemperatureMode instead, and the result is false even
// though the tile then shows temperatures, since no stream was started. With keepCurrent set, the
// camera lookup, the mode test and the stop of the current view are all skipped.
bool CStreamPlayWindow::StartPreview(const std::string& cameraGuid, unsigned streamType, bool keepCurrent)
{
    InstallMenus();
    // Stored before the mode test because SwitchToTemperatureMode compares the camera it was given
    // with this id.
    m_strCameraGuid = cameraGuid;
    m_pSingleTempPreviewWindow->ClearTemperature();
    if (m_pPlayBtn) {
        m_pPlayBtn->hide();
    }
    ClearTip();
    if (!keepCurrent) {
        orvo7731::ICamera* camera = m_pHost ? m_pHost->GetCamera(cameraGuid) : nullptr;
        if (!camera) {
            return false;
        }
        if (camera->GetPreviewConfig().iPreviewMode == 1) {
            // Another camera's temperatures give way first; the same camera
            // stays as it is.
            if (m_pLiveViewController->IsAttachedWithoutStream() && GetPreviewCamera() != camera) {
                StopPreview();
            }
            SwitchToTemperatureMode(camera);
            return false;
        }
        StopPreview();
    }
    // A rectangle mode of the panel survives a change of camera; after the
    // stop above, which switches the mode off and remembers it.
    if (isDragOperateType(m_pOnScreenPtz->lastOperateType())) {
        m_pOnScreenPtz->setOperateType(m_pOnScreenPtz->lastOperateType(), true, false);
    }
    return m_pLiveViewController->StartPreview(cameraGuid, static_cast<int>(streamType));
}

// Ends whatever the tile shows, a stream or a temperature view, and reports state 1 once for the
// camera it had. The order matters: the PTZ mode is remembered and switched off, the camera id is
// copied, the temperature windows are hidden, and only then is the controller stopped and the
// event handled.
void CStreamPlayWindow::StopPreview()
{
    m_pSingleTempPreviewWindow->ClearTemperature();
    ClearTip();
    if (const int type = m_pOnScreenPtz->operateType()) {
        // StartPreview reads this value to bring a rectangle mode back for the next camera.
        m_pOnScreenPtz->setLastOperateType(type);
        m_pOnScreenPtz->setOperateType(type, false, false);
    }
    // Copied while the camera is still attached; after the stop the controller may have none to
    // ask for the id needed by the event below.
    std::string guid;
    if (orvo7731::ICamera* camera = m_pLiveViewController->GetPreviewCamera()) {
        guid = camera->GetID();
    }
    const bool tableShown = IsTempTableVisible();
    const bool singleShown = m_pSingleTempPreviewWindow->isVisibleTo(this);
    // A camera attached without a stream whose temperature windows are both hidden is the state
    // SwitchToLiveViewMode leaves behind. Nothing on screen needs ending then, and no stop is
    // reported.
    if (m_pLiveViewController->IsAttachedWithoutStream() && !tableShown && !singleShown) {
        return;
    }
    // An empty tile has nothing to stop and reports nothing.
    if (!m_pLiveViewController->IsActive() && !tableShown && !singleShown) {
        return;
    }
    // HandleStopped returns early while a temperature window is visible, so both must be hidden
    // before the event is handled at the end, or the tile would not be reset.
    if (tableShown) {
        m_pTempPreviewWindow->ClearRows();
        m_pTempPreviewWindow->hide();
    }
    if (singleShown) {
        m_pSingleTempPreviewWindow->hide();
    }
    m_pLiveViewController->StopPreview();
    const CLiveViewEvent stopped(1, guid);
    // Listeners hear of the stop before the tile resets itself. HandleLiveViewEvent is called
    // directly and not through OnUpdateLiveViewState, which would emit the signal a second time.
    emit SignalUpdateLiveViewState(stopped, m_iIndex);
    HandleLiveViewEvent(stopped);
}

// Replaces the stream by a temperature view: one large value for a camera whose temperature device
// type or high-temperature type is 1, a table of rules for the others. The camera is then attached
// without a stream. Does nothing when the tile is already in that state, so choosing the mode
// again keeps the rows collected so far.
void CStreamPlayWindow::SwitchToTemperatureMode(orvo7731::ICamera* camera)
{
    if (!m_pHost || m_pLiveViewController->IsAttachedWithoutStream() || !camera) {
        return;
    }
    m_pLiveViewController->StopPreview();
    // Looked up again after the stop. If the tile's stored id no longer leads to this camera, no
    // temperature view is opened and the tile stays stopped.
    if (m_pHost->GetCamera(m_strCameraGuid) != camera) {
        return;
    }
    if (camera->GetTempDeviceType() == 1 || camera->GetHighTempType() == 1) {
        m_pSingleTempPreviewWindow->FitToParent();
        m_pSingleTempPreviewWindow->show();
        m_pSingleTempPreviewWindow->raise();
    } else {
        m_pTempPreviewWindow->ClearRows();
        bool max = true;
        bool min = true;
        bool average = true;
        // The three flags matter only when the read succeeds; on a failure the columns stay as
        // they were.
        if (CLiveViewController::GetThermometryDisplayFlags(camera, max, min, average)) {
            m_pTempPreviewWindow->SetValueColumnsVisible(max, min, average);
        }
        m_pTempPreviewWindow->FitToParent();
        m_pTempPreviewWindow->show();
        m_pTempPreviewWindow->raise();
    }
    // The window is already visible here. A stop report queued by the StopPreview above arrives
    // later, finds the window shown and leaves the tile alone, as HandleStopped returns early in
    // that case.
    if (!m_pLiveViewController->AttachCamera(m_strCameraGuid)) {
        // A refused permission leaves the tile empty (the manager shows
        // why): no table without its camera.
        m_pTempPreviewWindow->hide();
        // Hidden before HandleStopped for the same reason as in StopPreview: a visible temperature
        // window would turn that call into a no-op.
        m_pSingleTempPreviewWindow->hide();
        HandleStopped(camera);
        return;
    }
    m_pToolBar->hide();
    UpdateCloseButton(underMouse());
    UpdateMenuVisibility();
    // No stream means that the controller is not relied on to report a start, so the tile
    // announces state 0 itself.
    emit SignalUpdateLiveViewState(CLiveViewEvent(0, camera->GetID()), m_iIndex);
}

// Closes the tile only when it shows this very camera; an empty id matches nothing. The controller
// is told to release the id in either case.
void CStreamPlayWindow::RemoveCamera(const std::string& cameraGuid)
{
    orvo7731::ICamera* camera = m_pLiveViewController->GetPreviewCamera();
    if (camera && !cameraGuid.empty() && camera->GetID() == cameraGuid) {
        OnCloseBtnClicked();
    }
    m_pLiveViewController->ReleaseCamera(cameraGuid);
}

void CStreamPlayWindow::OnCloseBtnClicked()
{
    // Taken before the stop, because the signal below names the camera that was closed.
    orvo7731::ICamera* camera = m_pLiveViewController->GetPreviewCamera();
    StopPreview();
    SetSelected(true);
    emit SignalPlayClosedByBtn(camera);
}

// Listeners get the event only if the tile could match it to a camera of the host; a report for an
// unknown camera resets the tile and ends here.
void CStreamPlayWindow::OnUpdateLiveViewState(CLiveViewEvent eventLiveView)
{
    if (HandleLiveViewEvent(eventLiveView)) {
        emit SignalUpdateLiveViewState(eventLiveView, m_iIndex);
    }
}

// Applies one numbered event to the tile's parts and returns false when there is no host or the
// host does not know the camera. It is reached two ways: queued from the controller through
// OnUpdateLiveViewState, and directly from StopPreview. States without a case of their own change
// nothing but still return true, so they are passed on to listeners.
bool CStreamPlayWindow::HandleLiveViewEvent(const CLiveViewEvent& eventLiveView)
{
    if (!m_pHost) {
        return false;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    if (!camera) {
        HandleStopped(nullptr);
        return false;
    }
    switch (eventLiveView.GetState()) {
    case 0:
        if (IsPlaybackShown()) {
            // The live picture comes to the front without an explicit StopPlayback call, which is
            // what false selects.
            GotoLiveView(false);
        }
        UpdateMenuVisibility();
        if (underMouse() && IsToolBarAllowed()) {
            m_pToolBar->show();
        }
        UpdateCloseButton(underMouse());
        break;
    case 1:
        HandleStopped(camera);
        break;
    case 6:
        if (camera->GetPreviewConfig().bRawStream) {
            m_pLiveViewController->OpenRVStream();
        }
        // The tip belongs to the camera on screen. An event of another camera, still queued while
        // the tile changed over, must not clear it.
        if (orvo7731::ICamera* shown = GetPreviewCamera(); shown && shown->GetID() == eventLiveView.GetCameraID()) {
            ClearTip();
        }
        break;
    case 7:
        ShowConnectionTip(QT_TR_NOOP("Reconnecting"), eventLiveView, camera);
        break;
    case 8: {
        // The device went away: a channel the service no longer holds
        // closes its tile; one it still holds waits for the device.
        protocol::ChannelInfoData info;
        // Both conditions are needed: the request has to fail, and with exactly this error. A
        // request that fails for another reason, such as the service being out of reach, keeps the
        // tile and shows the connecting tip.
        if (!tirel::CGetChannelInfoComm::request(info, camera->GetDeviceID(), camera->GetChannelID())
            && Base::Error::GetLastError() == kChannelGone) {
            OnCloseBtnClicked();
            HandleStopped(nullptr);
        }
        m_pLiveViewController->CloseRVStream();
        ShowConnectionTip(QT_TR_NOOP("ConnectingToTheDevice"), eventLiveView, camera);
        break;
    }
    case 9:
        // The stream started: its picture follows the device's overlay flag.
        if (CLiveViewController::IsTemperatureOverlayEnabled(GetPreviewCamera())) {
            ShowRuleOverlay();
        } else {
            HideRuleOverlay();
        }
        break;
    case 13:
        // The picture size is known now.
        LayoutVideo();
        break;
    case 10:
        m_pStateBar->AddState(CStreamPlayStateBar::Voice);
        break;
    case 11:
        m_pStateBar->RemoveState(CStreamPlayStateBar::Voice);
        break;
    default:
        break;
    }
    return true;
}

// Resets the tile after a stream has ended: bar, cruise, frame, icons, playback, PTZ mode and
// close button. While a temperature window is visible it does nothing, since the stop then belongs
// to the stream which that view replaced. The camera may be null; only the cruise step uses it.
void CStreamPlayWindow::HandleStopped(orvo7731::ICamera* camera)
{
    if (IsTempTableVisible() || m_pSingleTempPreviewWindow->isVisibleTo(this)) {
        return;
    }
    m_pToolBar->hide();
    HandleCruiseOnStop(camera, true);
    // The last frame is wiped only when no camera is attached. With one still attached, as during
    // a change of stream, the old picture stays.
    if (!HasCamera()) {
        m_pLiveViewWindow->ClearFrame();
    }
    m_pStateBar->ClearStates();
    if (IsPlaybackShown()) {
        // Cannot loop: GotoLiveView makes the live display current before it may start a preview,
        // so a stop caused by that start finds no playback shown.
        GotoLiveView(true);
    }
    update();
    m_pOnScreenPtz->setOperateType(COnScreenPtzController::OPERATE_NONE, true, true);
    m_pStateBar->SetRightOffset(0);
    m_pCloseBtn->hide();
}

// Sends the stop only when the camera's state says a cruise is running and gives its number; 0
// means there is none to name. A failure is just logged, as the tile closes anyway.
void CStreamPlayWindow::HandleCruiseOnStop(orvo7731::ICamera* camera, bool stop)
{
    // A cruise the camera runs for this tile ends with the tile's view.
    orvo7731::PtzState* state = camera && stop ? camera->GetPtzState() : nullptr;
    if (!state || !state->bCruiseRunning || state->iCruiseNo == 0) {
        return;
    }
    if (!Lantor::TrackEx(camera, kStopCruise, state->iCruiseNo)) {
        qCritical() << "STO_MEM_CRUISE failed";
    }
}

void CStreamPlayWindow::ShowConnectionTip(
    const char* key, const CLiveViewEvent& eventLiveView, orvo7731::ICamera* camera)
{
    const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(
        eventLiveView.GetFirstErrorCode(), eventLiveView.GetSecondErrorCode());
    // The state on its first line, the device's reason under it.
    ShowTipOverLiveDisplay(error.isEmpty() ? tr(key) : tr(key) + QLatin1Char('\n') + error);
    // The event list names the camera, the state and the reason.
    Dorvane::CInformationMgr::Instance()->ShowEventInformation(camera
            ? QString::fromStdString(camera->GetName()) + QLatin1Char(' ') + tr(key) + QLatin1Char(' ') + error
            : QString());
    m_pLiveViewWindow->setUpdatesEnabled(true);
    if (camera) {
        emit signalDeleteTempCurve(std::make_pair(camera->GetDeviceID(), camera->GetChannelNo()));
    }
}

void CStreamPlayWindow::ClearTip()
{
    m_pEventTip->ClearTip();
}

void CStreamPlayWindow::OnShowErrorInfo(int first, int second)
{
    const QString text = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(first, second);
    if (text.isEmpty()) {
        return;
    }
    ShowTipOverLiveDisplay(text);
}

// The text is stored even when a playback hides it. GotoLiveView shows the tip again if its text
// is not empty, and GotoPlayback hides it without clearing the text, so a message that comes up
// during playback is still there on return.
void CStreamPlayWindow::ShowTipOverLiveDisplay(const QString& text)
{
    m_pEventTip->SetTipText(text);
    // A playback shown keeps its picture: the tip waits for the live view.
    if (IsPlaybackShown()) {
        return;
    }
    m_pEventTip->show();
    if (m_pPlayBtn) {
        m_pPlayBtn->hide();
    }
}

QString CStreamPlayWindow::GetEventTipText() const
{
    return m_pEventTip->isVisibleTo(this) ? m_pEventTip->GetShownText() : QString();
}

void CStreamPlayWindow::CloseRVStream()
{
    m_pLiveViewController->CloseRVStream();
}

// Goes further than CloseRVStream: the camera's own open flag is cleared too. Returns false when
// the tile has no camera.
bool CStreamPlayWindow::ReleaseRVStream()
{
    m_pLiveViewController->CloseRVStream();
    orvo7731::ICamera* camera = GetPreviewCamera();
    return camera ? camera->SetRVStreamOpen(false) : false;
}

void CStreamPlayWindow::ClearAllBuffer()
{
    m_pLiveViewController->ClearAllBuffer();
    if (!HasCamera()) {
        m_pLiveViewWindow->ClearFrame();
    }
}

void CStreamPlayWindow::ClearTempTable()
{
    m_pTempPreviewWindow->ClearRows();
}

// Rows that arrive while the table is hidden are dropped, not kept for later; the table starts
// empty when it is opened.
void CStreamPlayWindow::UpdateTempTable(const OrvoPlayWindow::TempPreviewRow& row)
{
    if (IsTempTableVisible()) {
        m_pTempPreviewWindow->UpdateRuleRow(row);
    }
}

// Shows one decimal, so 36.54 becomes 36.5. The rule name is read in the local 8-bit encoding and
// not as UTF-8.
void CStreamPlayWindow::ShowSingleTemperature(const float& value, const std::string& ruleName)
{
    m_pSingleTempPreviewWindow->SetTemperature(
        QString::number(static_cast<double>(value), 'f', 1), QString::fromLocal8Bit(ruleName.c_str()));
}

QString CStreamPlayWindow::GetSingleTemperatureText() const
{
    return m_pSingleTempPreviewWindow->GetTemperatureText() + QLatin1Char('\n')
        + m_pSingleTempPreviewWindow->GetNameText();
}

void CStreamPlayWindow::UpdateAlarmState(
    const std::string& cameraGuid, int alarmType, const QString& alarmName, bool start)
{
    OnUpdateAlarmState(cameraGuid, alarmType, alarmName, start);
}

// Alarms of other cameras are ignored by comparing ids; an empty id never matches, so a camera
// without one gets no icon. Start adds the icon of this alarm type and stop removes it by type
// alone, without the name.
void CStreamPlayWindow::OnUpdateAlarmState(std::string cameraGuid, int alarmType, QString alarmName, bool start)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera && !IsTempTableVisible()) {
        return;
    }
    if (!camera || camera->GetID().empty() || camera->GetID() != cameraGuid) {
        return;
    }
    if (start) {
        m_pStateBar->AddAlarm(alarmType, alarmName);
    } else {
        m_pStateBar->RemoveAlarm(alarmType);
    }
}

void CStreamPlayWindow::OnUpdateVoiceTalkState(bool talk)
{
    if (talk) {
        m_pStateBar->AddState(CStreamPlayStateBar::Talk);
    } else {
        m_pStateBar->RemoveState(CStreamPlayStateBar::Talk);
    }
}

void CStreamPlayWindow::SetRecordState(orvo7731::ICamera* /*camera*/)
{
    if (!IsWorking()) {
        m_pStateBar->RemoveState(CStreamPlayStateBar::ScheduleRecord);
        return;
    }
    // A clip of the playback, or 6 while the live view records (-1
    // otherwise).
    const bool recording
        = IsPlaybackShown() ? m_pInstantPlaybackWnd->IsClips() : m_pLiveViewController->GetRecordType() == 6;
    if (recording) {
        m_pStateBar->AddState(CStreamPlayStateBar::ManualRecord);
    } else {
        m_pStateBar->RemoveState(CStreamPlayStateBar::ScheduleRecord);
    }
}

void CStreamPlayWindow::SetFullScreen(bool fullScreen)
{
    m_bFullScreen = fullScreen;
    // The rule-editor and two-colour entries are off in full screen.
    if (m_pLiveViewMenuMgr) {
        m_pLiveViewMenuMgr->SetFullScreen(fullScreen);
    }
}

// The action may be set before or after the menus exist. Before, it is just kept and InstallMenus
// adds it; after, it goes into both menus right away.
void CStreamPlayWindow::SetHostData(QAction* action)
{
    m_pSharedAction = action;
    // Menus filled already take the new action at once.
    if (m_bPlaybackMenuInstalled) {
        InstallExtraAction();
    }
}

void CStreamPlayWindow::InstallExtraAction()
{
    if (m_pLiveViewMenuMgr) {
        m_pLiveViewMenuMgr->SetExtraAction(m_pSharedAction);
    }
    m_pPlaybackMenuMgr->SetExtraAction(m_pSharedAction);
}

void CStreamPlayWindow::SetScaleType(int scaleType)
{
    m_iScaleType = scaleType;
    LayoutVideo();
}

// Selecting announces the tile and takes the keyboard focus; deselecting merely stores the flag
// and sends nothing.
void CStreamPlayWindow::SetSelected(bool selected)
{
    m_bSelected = selected;
    if (selected) {
        emit SignalPlayWindowSelected();
        setFocus();
    }
}

void CStreamPlayWindow::SetVideoUpdatesEnabled(bool enabled)
{
    m_pLiveViewWindow->setUpdatesEnabled(enabled);
}

void CStreamPlayWindow::SetWidgetList(const QList<QWidget*>& widgets)
{
    m_listWidgets = widgets;
}

bool CStreamPlayWindow::ZeroChannelZoomIn() const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    return camera && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL
        && m_pLiveViewController->IsZeroChannelZoomed();
}

bool CStreamPlayWindow::ZeroChannelZoomOut() const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    return camera && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL
        && m_pLiveViewController->IsZeroChannelZoomBlocked();
}

bool CStreamPlayWindow::ZoomZeroChannelAt(double x, double y, bool zoomIn)
{
    if (!m_pLiveViewController || !IsWorking()) {
        return false;
    }
    return m_pLiveViewController->ZeroChannelZoom(static_cast<float>(x), static_cast<float>(y), zoomIn);
}

// Fits a picture into the tile inside a border of one pixel on each side. Types 1 and 2 force 4:3
// and 16:9, type 3 uses the picture's own size if it is known, and the rest fill the area. A tile
// of 402 x 302 leaves 400 x 300. At 16:9 the full height would need 533 columns, more than 400, so
// the width is kept and the height becomes 400 * 9 / 16 = 225. The result starts at x 1 and y 75 /
// 2 + 1 = 38.
QRect CStreamPlayWindow::VideoRect(int pictureW, int pictureH) const
{
    const int w = width() - 2;
    const int h = height() - 2;
    int ratioW = 0;
    int ratioH = 0;
    if (m_iScaleType == 1) {
        ratioW = 4;
        ratioH = 3;
    } else if (m_iScaleType == 2) {
        ratioW = 16;
        ratioH = 9;
    } else if (m_iScaleType == 3 && pictureW > 0 && pictureH > 0) {
        ratioW = pictureW;
        ratioH = pictureH;
    }
    int videoW = w;
    int videoH = h;
    if (ratioW > 0 && ratioH > 0) {
        if (h * ratioW / ratioH < w) {
            videoW = h * ratioW / ratioH;
        } else {
            videoH = w * ratioH / ratioW;
        }
    }
    return QRect((w - videoW) / 2 + 1, (h - videoH) / 2 + 1, videoW, videoH);
}

// Recomputes the rectangles of both displays and of the on-screen PTZ. It has to run again
// whenever one of its inputs changes: the tile's size, the scale type, or the picture size of the
// stream or of the playback.
void CStreamPlayWindow::LayoutVideo()
{
    // The picture's own proportions once the stream reports its size; the
    // tile is filled until then.
    int pictureW = 0;
    int pictureH = 0;
    if (!m_pLiveViewController->GetPreview()->GetPictureSize(pictureW, pictureH)) {
        pictureW = pictureH = 0;
    }
    m_rcVideo = VideoRect(pictureW, pictureH);
    m_pLiveViewWindow->setGeometry(m_rcVideo);
    m_pOnScreenPtz->setPictureSize(pictureW, pictureH);
    // The PTZ directions end above the bottom bar when the bar would cover
    // more than half of the picture.
    const QRect surface(QPoint(0, 0), m_rcVideo.size());
    QRect aboveBar = surface;
    const int barHeight = m_pToolBar->GetBarHeight();
    // Measured from the tile's centre, this asks whether the bar's top lies above the picture's
    // bottom. In a tile 302 high with a picture of 225, a bar of 32 gives 151 - 32 = 119, not
    // below 112, and the area stays whole. A bar of 56 gives 95, so the height is cut to 151 + 225
    // - 56 - 112 = 208.
    if (height() / 2 - barHeight < surface.height() / 2) {
        aboveBar.setHeight(std::max(0, height() / 2 + surface.height() - barHeight - surface.height() / 2));
    }
    m_pOnScreenPtz->setVideoRects(surface, aboveBar);
    if (m_pInstantPlaybackWnd) {
        unsigned playbackW = 0;
        unsigned playbackH = 0;
        if (!m_pInstantPlaybackWnd->GetPictureSize(playbackW, playbackH)) {
            playbackW = playbackH = 0;
        }
        // The playback window gets its own rectangle, because the recording may have other
        // proportions than the live stream.
        m_pInstantPlaybackWnd->setGeometry(VideoRect(static_cast<int>(playbackW), static_cast<int>(playbackH)));
    }
}

void CStreamPlayWindow::UpdateCloseButton(bool pointerInside)
{
    const bool shown = pointerInside && m_bShowCloseBtn && IsWorking();
    m_pCloseBtn->setVisible(shown);
    // The state icons make room for the button while it shows.
    m_pStateBar->SetRightOffset(shown ? m_pCloseBtn->width() : 0);
}

// Gathers the states in which the bar must stay away: a temperature view, a visible tip, a camera
// without a stream, and manual thermometry, where the whole picture has to stay clickable. A tile
// without a live menu never shows it. The test on the menu pointer must stay ahead of the last
// term, which uses it.
bool CStreamPlayWindow::IsToolBarAllowed() const
{
    return m_bToolBarEnabled && m_pLiveViewMenuMgr && !IsTempTableVisible()
        && !m_pSingleTempPreviewWindow->isVisibleTo(this) && !m_pEventTip->isVisibleTo(this)
        && !m_pLiveViewController->IsAttachedWithoutStream() && !m_pLiveViewMenuMgr->GetManualThermometryState();
}

// Places the bar at the bottom edge and limits its height so that a low tile is not filled by it.
// In a tile 60 high a bar of 56 is cut to 40 and starts at 60 - 40 - 1 = 19. If the pointer is
// inside and there is something to control, the bar and the close button come up at once, as no
// new Enter event will follow.
void CStreamPlayWindow::OnChangedToolBarHeight(int height)
{
    const int h = std::min(height, this->height() - kToolBarRoom);
    m_pToolBar->setGeometry(1, this->height() - h - 1, width() - 2, h);
    if ((HasCamera() || IsTempTableVisible() || IsPlaybackShown()) && underMouse()) {
        if (IsToolBarAllowed()) {
            m_pToolBar->show();
            m_pToolBar->raise();
        }
        UpdateCloseButton(true);
    }
}

bool CStreamPlayWindow::event(QEvent* e)
{
    if (e->type() == QEvent::Enter) {
        if ((IsWorking() || IsPlaybackShown()) && IsToolBarAllowed()) {
            m_pToolBar->show();
            m_pToolBar->raise();
        }
        // Run on each entry so that the bar's place fits the current tile size and mode before it
        // is used.
        OnChangedToolBarHeight(m_pToolBar->GetBarHeight());
        UpdateCloseButton(true);
    } else if (e->type() == QEvent::Leave) {
        // The pointer may have left for the bar's pop-up menu or its
        // extension area; the bar stays then.
        if (!m_pToolBar->IsMouseEnterExtend() && !m_pToolBar->GetToolBar()->IsPopup()) {
            m_pToolBar->hide();
            m_pCloseBtn->hide();
            m_pStateBar->SetRightOffset(0);
        }
    } else if (e->type() == QEvent::Show) {
        CentrePlayButton();
    }
    // The base class handles the event in every case; without this call the normal dispatch to the
    // mouse, paint and drop handlers would end here.
    return QFrame::event(e);
}

// Watches the child widgets that lie over the picture. Nothing is swallowed here: the base class
// decides the result, so the children still react as usual.
bool CStreamPlayWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Over the state icons and the close button the mouse is not the
    // on-screen PTZ's.
    if (watched == m_pStateBar || watched == m_pCloseBtn || watched == m_pToolBar) {
        if (e->type() == QEvent::Enter) {
            m_pOnScreenPtz->setOverOverlay(true);
            setCursor(Qt::ArrowCursor);
        } else if (e->type() == QEvent::Leave) {
            m_pOnScreenPtz->setOverOverlay(false);
        }
    }
    // A press on the bar selects the tile as a press on the tile does.
    if (watched == m_pToolBar && e->type() == QEvent::MouseButtonPress) {
        SetSelected(true);
    }
    return QFrame::eventFilter(watched, e);
}

void CStreamPlayWindow::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    m_pCloseBtn->move(width() - m_pCloseBtn->width() - 1, 1);
    m_pTempPreviewWindow->FitToParent();
    m_pSingleTempPreviewWindow->FitToParent();
    m_pStateBar->UpdatePosition();
    m_pEventTip->UpdateTipLayout();
    // Parts anchored to the right or bottom edge must follow the new size; the bar is moved before
    // the video is laid out, and both take the bar's height from GetBarHeight.
    OnChangedToolBarHeight(m_pToolBar->GetBarHeight());
    LayoutVideo();
    CentrePlayButton();
}

// All three must hold: a PTZ mode is on, the tile is working, and the live picture is the current
// display. During playback the same clicks belong to the playback window.
bool CStreamPlayWindow::OnScreenPtzTakesInput() const
{
    return m_pOnScreenPtz->operateType() != COnScreenPtzController::OPERATE_NONE && IsWorking()
        && m_pCurrentDisplay == m_pLiveViewWindow;
}

void CStreamPlayWindow::SetPtzDrawing(bool on)
{
    m_pLiveViewController->RegisterDrawFun(
        on ? &COnScreenPtzController::DrawCallback : nullptr, m_pOnScreenPtz, kPtzDrawType);
}

// The first press selects the tile, even when it is empty. After that a left press goes either to
// the on-screen PTZ, in the coordinates of the video surface, or is remembered in m_ptPress as the
// possible start of a drag.
void CStreamPlayWindow::mousePressEvent(QMouseEvent* e)
{
    SetSelected(true);
    if (!HasCamera()) {
        return;
    }
    const int type = m_pOnScreenPtz->operateType();
    if (OnScreenPtzTakesInput()) {
        if (e->button() == Qt::LeftButton) {
            QCursor pointer = cursor();
            if (m_pOnScreenPtz->onMousePress(m_pLiveViewWindow->mapFrom(this, e->pos()), pointer)) {
                setCursor(pointer);
            }
            if (type == COnScreenPtzController::OPERATE_EZOOM || type == COnScreenPtzController::OPERATE_3D_POSITION) {
                SetPtzDrawing(true);
            }
        }
    } else if (!(IsPlaybackShown() && m_pInstantPlaybackWnd->IsDrawDelegateStarted(1))) {
        // A press with another button clears the point, so moving with the right button down
        // cannot start a drag.
        m_ptPress = e->button() == Qt::LeftButton ? e->pos() : QPoint();
    }
    QFrame::mousePressEvent(e);
}

// With no PTZ mode on and the left button down, the move counts towards dragging the tile; in
// other cases it goes to the on-screen PTZ, including moves without a button, which only change
// the cursor. The drag begins once the pointer is startDragDistance() away, counted as the sum of
// both axes, so a shaky click does not move the tile.
void CStreamPlayWindow::mouseMoveEvent(QMouseEvent* e)
{
    const bool left = (e->buttons() & Qt::LeftButton) != 0;
    const int type = m_pOnScreenPtz->operateType();
    if (type == COnScreenPtzController::OPERATE_NONE && left) {
        if (HasCamera() && !m_ptPress.isNull() && m_bDragEnabled
            && (e->pos() - m_ptPress).manhattanLength() >= QApplication::startDragDistance()) {
            StartDrag();
        }
    } else if (IsWorking() && m_pCurrentDisplay == m_pLiveViewWindow) {
        QCursor pointer = cursor();
        if (m_pOnScreenPtz->onMouseMove(m_pLiveViewWindow->mapFrom(this, e->pos()), pointer, left)) {
            setCursor(pointer);
        }
        // These two modes turn their drawing on while the pointer moves, whereas digital zoom and
        // 3D positioning do so on the press.
        if (type == COnScreenPtzController::OPERATE_MANUAL_TRACK
            || type == COnScreenPtzController::OPERATE_BALL_LINKAGE) {
            SetPtzDrawing(true);
        }
    }
    QFrame::mouseMoveEvent(e);
}

// Ends what mousePressEvent began: without a PTZ mode it forgets the drag point, otherwise it
// completes the PTZ gesture and removes the rectangle drawn for zoom and 3D positioning.
void CStreamPlayWindow::mouseReleaseEvent(QMouseEvent* e)
{
    const int type = m_pOnScreenPtz->operateType();
    if (type == COnScreenPtzController::OPERATE_NONE || IsPlaybackShown()) {
        m_ptPress = QPoint();
    } else if (e->button() == Qt::LeftButton) {
        m_pOnScreenPtz->onMouseRelease(m_pLiveViewWindow->mapFrom(this, e->pos()));
        if (type == COnScreenPtzController::OPERATE_EZOOM || type == COnScreenPtzController::OPERATE_3D_POSITION) {
            SetPtzDrawing(false);
        }
    }
    QFrame::mouseReleaseEvent(e);
}

void CStreamPlayWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    const bool zeroChannel = (e->modifiers() & Qt::ControlModifier) && IsWorking() && camera
        && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    // Measured from the corner of the video surface and not of the tile, so the values fit the
    // picture even when it is letterboxed.
    const QPoint point = m_pLiveViewWindow->mapFromGlobal(e->globalPos());
    emit SignalLiveViewPlayWindowDoubleClick(point.x(), point.y(), zeroChannel);
    QFrame::mouseDoubleClickEvent(e);
}

// The tile's index travels as a dynamic property of the object and not as data in a MIME format,
// so it can be read only within this process.
QMimeData* CStreamPlayWindow::CreateDragMimeData() const
{
    auto* data = new QMimeData;
    data->setProperty(kDragFrom, m_iIndex);
    return data;
}

QPixmap CStreamPlayWindow::DragPixmap() const
{
    QPixmap picture(QStringLiteral(":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.png"));
    if (picture.isNull()) {
        // The skins ship the tree's camera as a drawing only.
        picture = QPixmap(QStringLiteral(":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.svg"));
    }
    if (picture.isNull()) {
        // Without a skin: a small copy of the tile itself.
        picture = const_cast<CStreamPlayWindow*>(this)->grab().scaled(
            64, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

void CStreamPlayWindow::StartDrag()
{
    // Cleared before exec(), which blocks until the drop: a move handled meanwhile cannot start a
    // second drag from the same press.
    m_ptPress = QPoint();
    auto* drag = new QDrag(this);
    drag->setMimeData(CreateDragMimeData());
    drag->setPixmap(DragPixmap());
    drag->exec(Qt::MoveAction);
}

// Kin are tiles with the same owner view and the widgets given to SetWidgetList. The walk up the
// parents is needed because a drag out of a list or tree view often names its viewport as the
// source. For a tile the owner view alone decides, and the widget list is not searched.
bool CStreamPlayWindow::IsKinSource(QObject* source) const
{
    if (!source) {
        return false;
    }
    if (const auto* tile = qobject_cast<const CStreamPlayWindow*>(source)) {
        return tile->m_pOwnerView == m_pOwnerView;
    }
    // A widget of the list, or a part of one (a view's viewport).
    for (QObject* object = source; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object); widget && m_listWidgets.contains(widget)) {
            return true;
        }
    }
    return false;
}

// Used on entry and again on the drop. A drag from another application has a null source and is
// refused, as is the tile's own drag.
bool CStreamPlayWindow::AcceptsDragFrom(QObject* source, const QMimeData* data) const
{
    if (!source || source == this || !data) {
        return false;
    }
    // A division of the division tool bar is no resource.
    if (data->property(kSplitType).isValid() && !data->property(kDragFrom).isValid()
        && !data->property(kViewId).isValid() && !data->property("CameraGUID").isValid()) {
        return false;
    }
    return IsKinSource(source) || data->property(kViewId).isValid();
}

// Settles a drop in one of two ways. If a kin tile was dragged, its index is in the data, and the
// two tiles are reported for exchange: tile 3 dropped on tile 0 emits (3, 0). Everything else that
// is accepted goes out as SignalDropEvent for the owner to read, and the tile is selected when the
// source is kin.
void CStreamPlayWindow::HandleDrop(QObject* source, QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // A drop from here or from kin ends a drag the temperature table armed.
    if (!source || source == this || IsKinSource(source)) {
        m_bTempDragArmed = false;
    }
    if (!AcceptsDragFrom(source, data)) {
        event->ignore();
        return;
    }
    if (IsKinSource(source)) {
        const QVariant from = data->property(kDragFrom);
        if (from.isValid()) {
            emit SignalExchangePlayWindow(from.toInt(), m_iIndex);
        } else {
            emit SignalDropEvent(event);
            SetSelected(true);
        }
    } else {
        emit SignalDropEvent(event);
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CStreamPlayWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (AcceptsDragFrom(e->source(), e->mimeData())) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// Looser than the test on entry, which has already turned away unsuitable drags; HandleDrop checks
// in full once more before it acts.
void CStreamPlayWindow::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() && e->source() != this) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void CStreamPlayWindow::dropEvent(QDropEvent* e)
{
    HandleDrop(e->source(), e);
}

// The rule layer is created on the first edit and kept for later ones, so its signals are
// connected once. The vector type is registered to allow it as an argument of queued calls.
// Returns whether the preview accepted the drawing callback.
bool CStreamPlayWindow::StartTempRuleEdit()
{
    if (!m_pTempConfigDelegate) {
        m_pTempConfigDelegate = new OrvoPlayWindow::CTempConfigDelegate(this);
        connect(m_pTempConfigDelegate, &OrvoPlayWindow::CTempConfigDelegate::SignalSelectDraw, this,
            &CStreamPlayWindow::signalTempConfigSelect);
        connect(m_pTempConfigDelegate, &OrvoPlayWindow::CTempConfigDelegate::SignalDeleteDraw, this,
            &CStreamPlayWindow::signalTempConfigDelete);
        qRegisterMetaType<QVector<Sirrow::TempPolygon>>("QVector<Sirrow::TempPolygon>");
        connect(m_pTempConfigDelegate, &OrvoPlayWindow::CTempConfigDelegate::SignalDrawTempPolygon,
            m_pLiveViewController, &CLiveViewController::OnDrawTempPolygon);
    }
    m_pTempConfigDelegate->StartEdit(this);
    return m_pLiveViewController->RegisterDrawFun(
        &OrvoPlayWindow::CTempConfigDelegate::DrawCallback, m_pTempConfigDelegate, kRuleDrawType);
}

bool CStreamPlayWindow::StopTempRuleEdit()
{
    if (m_pTempConfigDelegate) {
        m_pTempConfigDelegate->StopEdit();
    }
    // The layer's own draw kind is removed: the preview keeps one callback
    // per kind, so removing another kind would leave the rules drawn.
    return m_pLiveViewController->RegisterDrawFun(nullptr, m_pTempConfigDelegate, kRuleDrawType);
}

void CStreamPlayWindow::ClearTempRules()
{
    if (m_pTempConfigDelegate) {
        m_pTempConfigDelegate->ClearRules();
    }
}

// Rules passed in before the first StartTempRuleEdit are dropped, because no layer exists yet to
// hold them.
void CStreamPlayWindow::SetTempRules(const std::map<int, TempRuleInfo>& rules)
{
    if (m_pTempConfigDelegate) {
        m_pTempConfigDelegate->SetRules(rules);
    }
}

void CStreamPlayWindow::SelectTempRule(int ruleId)
{
    if (m_pTempConfigDelegate) {
        m_pTempConfigDelegate->SelectRule(ruleId);
    }
}

void CStreamPlayWindow::SetTempRuleDrawType(int drawType)
{
    if (m_pTempConfigDelegate) {
        m_pTempConfigDelegate->SetDrawType(drawType);
    }
}

// Without a rule layer the caller's rule is left untouched; with one, an unknown id overwrites it
// with a default rule.
void CStreamPlayWindow::GetTempRule(int ruleId, TempRuleInfo& rule) const
{
    if (!m_pTempConfigDelegate) {
        return;
    }
    TempRuleInfoMap rules;
    m_pTempConfigDelegate->GetRules(rules);
    const auto it = rules.find(ruleId);
    rule = it != rules.end() ? it->second : TempRuleInfo();
}

// Counts by number of points. Kinds 1 and 2 want exactly that many, kinds 3 and 4 both count rules
// with more than two, and other kinds give 0. For rules of 1, 2, 4 and 5 points, kind 1 gives 1
// and kind 3 gives 2.
int CStreamPlayWindow::CountTempRules(int kind) const
{
    if (!m_pTempConfigDelegate || kind < 1 || kind > 4) {
        return 0;
    }
    TempRuleInfoMap rules;
    m_pTempConfigDelegate->GetRules(rules);
    return static_cast<int>(std::count_if(rules.begin(), rules.end(), [kind](const auto& entry) {
        const int points = entry.second.iPointNum;
        return kind <= 2 ? points == kind : points > 2;
    }));
}

// The table covers the tile and takes its mouse events, so dragging from it has its own small
// state: this arms it, a click disarms it, and the first move after arming starts the drag.
void CStreamPlayWindow::onTempPrevewStartClicked()
{
    m_bTempDragArmed = true;
}

void CStreamPlayWindow::onTempPrevewClicked()
{
    SetSelected(true);
    m_bTempDragArmed = false;
}

void CStreamPlayWindow::onTempPrevewMouseMove()
{
    if (m_bTempDragArmed && IsTempTableVisible() && m_bDragEnabled) {
        // Disarmed before StartDrag, which does not return until the drop; further moves would
        // otherwise start another one.
        m_bTempDragArmed = false;
        StartDrag();
    }
}

void CStreamPlayWindow::onTempPrevewDoubleClicked()
{
    emit SignalLiveViewPlayWindowDoubleClick(0, 0, false);
}

// Empties the tile and offers a button to start it again. The button is made on first use and then
// reused; StartPreview, StartCameraPlayback and a shown tip hide it.
void CStreamPlayWindow::ShowPlayButton()
{
    StopPreview();
    if (!m_pPlayBtn) {
        m_pPlayBtn = new QPushButton(this);
        m_pPlayBtn->setFixedSize(kPlayButtonSide, kPlayButtonSide);
        m_pPlayBtn->setStyleSheet(
            QStringLiteral("border:none;image:url(\":/Orvo7731/Icon/Images/Public/Icon/PlayVideo.svg\");"));
        connect(m_pPlayBtn, &QPushButton::clicked, this, &CStreamPlayWindow::signalBtnToPlay);
    }
    m_pPlayBtn->show();
    m_pPlayBtn->raise();
    CentrePlayButton();
    ClearTip();
}

bool CStreamPlayWindow::IsPlayButtonShown() const
{
    return m_pPlayBtn && m_pPlayBtn->isVisibleTo(this);
}

void CStreamPlayWindow::CentrePlayButton()
{
    if (m_pPlayBtn && m_pPlayBtn->isVisibleTo(this)) {
        // A tile of 400 x 300 puts the corner of the 35-pixel button at 183, 133. A hidden button
        // is not moved, which is why showing it or the tile calls this again.
        m_pPlayBtn->move(width() / 2 - 17, height() / 2 - 17);
    }
}

// --- Instant playback ---

bool CStreamPlayWindow::IsPlaybackShown() const
{
    return m_pInstantPlaybackWnd && m_pCurrentDisplay == m_pInstantPlaybackWnd;
}

// Fills the playback menu once, on the first preview or playback, and then hands both menus to the
// bar. That order is needed because the bar makes a button only for an entry that exists.
// SetPlayMode(0) afterwards lays out the buttons just made.
void CStreamPlayWindow::InstallMenus()
{
    if (m_bPlaybackMenuInstalled) {
        return;
    }
    m_pPlaybackMenuMgr->InitPlaybackMenu(m_listToolButtons);
    // The bar's buttons are linked to the entries of both menus.
    if (m_pSharedAction) {
        InstallExtraAction();
    }
    m_pToolBar->SetMenus(m_pLiveViewMenuMgr, m_pPlaybackMenuMgr);
    m_pToolBar->SetPlayMode(0);
    m_bPlaybackMenuInstalled = true;
}

// Plays a recording around an alarm. The times go into members, and m_bAlarmPlayback is true just
// for the length of the call, which is how StartInstantPlaybackNow knows to use them instead of
// the last 24 hours. An unknown camera leaves the tile as it is.
void CStreamPlayWindow::StartAlarmPreview(
    const std::string& cameraGuid, unsigned relaySeconds, std::time_t begin, std::time_t end, std::time_t reference)
{
    orvo7731::ICamera* camera = m_pHost ? m_pHost->GetCamera(cameraGuid) : nullptr;
    if (!camera) {
        return;
    }
    m_tmAlarmBegin = begin;
    m_tmAlarmEnd = end;
    m_tmAlarmReference = reference;
    m_bAlarmPlayback = true;
    StartCameraPlayback(camera, relaySeconds);
    m_bAlarmPlayback = false;
}

void CStreamPlayWindow::EndAlarmPreview()
{
    if (!m_pPlaybackCamera) {
        GotoLiveView(true);
    }
    m_pPlaybackCamera = nullptr;
}

// Playback of a camera that need not be previewed here. It is remembered in m_pPlaybackCamera,
// which StartInstantPlaybackNow uses when the tile has no preview and GotoLiveView uses to start
// one. Zero-channel devices are left out.
void CStreamPlayWindow::StartCameraPlayback(orvo7731::ICamera* camera, unsigned relaySeconds)
{
    if (!camera) {
        OnShowErrorInfo(2, 202);
        return;
    }
    if (camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL) {
        return;
    }
    InstallMenus();
    if (m_pPlayBtn) {
        m_pPlayBtn->hide();
    }
    ClearTip();
    m_pPlaybackCamera = camera;
    m_iPlaybackOffset = -static_cast<int>(relaySeconds);
    StartInstantPlaybackNow();
}

// The offset is kept as a negative number of seconds, so 30 is stored as -30 and later added to
// the base time.
bool CStreamPlayWindow::StartInstantPlayback(int relaySeconds)
{
    InstallMenus();
    m_iPlaybackOffset = -relaySeconds;
    return StartInstantPlaybackNow();
}

// Works out the range to search and the moment to start from, then asks the playback window to
// begin. True means that the request was taken; the switch of display follows in
// OnPlaybackStarted, and a failure reported later goes back to live view through OnPlaybackFailed.
bool CStreamPlayWindow::StartInstantPlaybackNow()
{
    if (!m_pInstantPlaybackWnd) {
        return false;
    }
    std::time_t begin = 0;
    std::time_t end = 0;
    std::time_t base = 0;
    orvo7731::ICamera* previewed = GetPreviewCamera();
    if (m_bAlarmPlayback) {
        const std::time_t start = m_tmAlarmReference + m_iPlaybackOffset;
        // The search must reach back to the start position. With a reference of 1000 and an offset
        // of -30 the start is 970; an alarm that begins at 980 is widened to 970, one that begins
        // at 900 keeps 900.
        begin = m_tmAlarmBegin < start ? m_tmAlarmBegin : start;
        end = m_tmAlarmEnd;
        base = m_tmAlarmReference;
    } else {
        if (!previewed) {
            return false;
        }
        // This computer's clock is the fallback, kept when the device does not answer or its
        // fields do not form a valid date.
        end = static_cast<std::time_t>(QDateTime::currentSecsSinceEpoch());
        // The device's own clock when it can be read (fields in UTC).
        std::int32_t record[6] = {};
        unsigned returned = 0;
        if (MIXEP_GetDVRConfig(previewed->GetDeviceUserID(), MIXEP_GET_TIMECFG, -1, record, sizeof record, &returned)
            != 0) {
            const QDateTime device(
                QDate(record[0], record[1], record[2]), QTime(record[3], record[4], record[5]), Qt::UTC);
            if (device.isValid()) {
                end = static_cast<std::time_t>(device.toSecsSinceEpoch());
            }
        }
        // The search covers the 24 hours up to now, and playback starts the offset before now: an
        // offset of -30 begins 30 seconds back.
        begin = end - 24 * 3600;
        base = end;
    }
    orvo7731::ICamera* camera = previewed ? previewed : m_pPlaybackCamera;
    if (!camera) {
        return false;
    }
    if (!m_pInstantPlaybackWnd->StartPlayback(camera, begin, end, base + m_iPlaybackOffset)) {
        return false;
    }
    // The slider may show the searched days.
    m_pToolBar->SetTimeRange(QDateTime::fromSecsSinceEpoch(begin).date(), QDateTime::fromSecsSinceEpoch(end).date());
    return true;
}

// Brings the playback window to the front. The live stream is not stopped, only its display is
// switched off, which lets GotoLiveView return to it without a new start. The live icons for
// recording and sound give way to the playback icon with its speed.
void CStreamPlayWindow::GotoPlayback()
{
    if (!m_pInstantPlaybackWnd) {
        return;
    }
    m_pLiveViewController->GetPreview()->Display(false);
    if (!m_pEventTip->GetTipText().isEmpty()) {
        m_pEventTip->hide();
    }
    m_pLiveViewWindow->hide();
    m_pInstantPlaybackWnd->show();
    // Sent to the bottom of the stack, so that the icons, the close button and the bar stay above
    // the picture.
    m_pInstantPlaybackWnd->lower();
    // Set before LayoutVideo and the signal, so that IsPlaybackShown already answers true for
    // whatever they call.
    m_pCurrentDisplay = m_pInstantPlaybackWnd;
    LayoutVideo();
    m_pStateBar->RemoveState(CStreamPlayStateBar::ScheduleRecord);
    m_pStateBar->RemoveState(CStreamPlayStateBar::Voice);
    m_pStateBar->AddState(CStreamPlayStateBar::Playback);
    m_pStateBar->SetPlaybackSpeed(m_pInstantPlaybackWnd->GetPlaybackSpeed());
    setCursor(Qt::ArrowCursor);
    emit SignalPlayTypeChanged(true);
}

// Returns to the live picture from any state and may also run when live view is already in front.
// The argument tells whether the playback is stopped first. If the tile has no preview but
// remembers a playback camera, a preview of that camera is started, provided the user may view it.
// The bar, icons, cursor and tip are then set back to live view.
void CStreamPlayWindow::GotoLiveView(bool stopPlayback)
{
    if (stopPlayback && m_pInstantPlaybackWnd) {
        m_pInstantPlaybackWnd->StopPlayback();
    }
    // The live display is current before a preview may start again, so the
    // preview's reports no longer count as leaving a playback.
    m_pCurrentDisplay = m_pLiveViewWindow;
    if (!GetPreviewCamera() && m_pPlaybackCamera) {
        const std::string guid = m_pPlaybackCamera->GetID();
        Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
        if (permissions
            && permissions->verityResPermission(protocol::contract::kPermissionModule, protocol::contract::kFuncPreview,
                guid, this, Dorvane::kShowNoPrivilegeNotice)) {
            StartPreview(guid, 100, false);
        }
    }
    m_pLiveViewController->GetPreview()->Display(true);
    // Brings back a tip that GotoPlayback hid or that arrived during the playback.
    if (!m_pEventTip->GetTipText().isEmpty()) {
        m_pEventTip->show();
    }
    if (m_pInstantPlaybackWnd) {
        m_pInstantPlaybackWnd->hide();
    }
    m_pLiveViewWindow->show();
    m_pToolBar->SetPlayMode(0);
    SetRecordState(GetPreviewCamera());
    m_pStateBar->RemoveState(CStreamPlayStateBar::Playback);
    // The cursor of the on-screen PTZ mode under the pointer.
    QCursor pointer(Qt::ArrowCursor);
    m_pOnScreenPtz->getCursor(m_pLiveViewWindow->mapFromGlobal(QCursor::pos()), pointer);
    setCursor(pointer);
    emit SignalPlayTypeChanged(false);
    // The icon may still reflect the playback's sound, so it is set anew from the live preview.
    if (m_pLiveViewController->GetPreview()->IsOpenSound()) {
        m_pStateBar->AddState(CStreamPlayStateBar::Voice);
    } else {
        m_pStateBar->RemoveState(CStreamPlayStateBar::Voice);
    }
}

// Playback entries other than the return to live view need nothing from the tile. The lookup
// ignores an id that the menu does not hold.
void CStreamPlayWindow::OnPlaybackMenu(OrvoPlayWindow::PlaybackMenuParam struPlaybackMenuParam)
{
    if (struPlaybackMenuParam.iMenuId == kSwitchToLiveViewMenuId
        && m_pPlaybackMenuMgr->FindAction(struPlaybackMenuParam.iMenuId)) {
        GotoLiveView(true);
    }
}

void CStreamPlayWindow::OnPlaybackStarted()
{
    GotoPlayback();
}

void CStreamPlayWindow::OnPlaybackStopped() { }

void CStreamPlayWindow::OnPlaybackFailed()
{
    GotoLiveView(true);
}

void CStreamPlayWindow::OnPlaybackSoundOpened(bool open)
{
    if (open) {
        m_pStateBar->AddState(CStreamPlayStateBar::Voice);
    } else {
        m_pStateBar->RemoveState(CStreamPlayStateBar::Voice);
    }
    emit SignalUpdatePlaybackSoundState();
}

void CStreamPlayWindow::OnPlaybackSoundValueChanged(uint /*value*/)
{
    emit SignalUpdatePlaybackSoundState();
}

void CStreamPlayWindow::OnPlaybackRecord(bool /*record*/)
{
    SetRecordState(GetPreviewCamera());
}

void CStreamPlayWindow::OnPlaybackSpeedChanged(int /*speed*/)
{
    // The window's own speed, whatever the report says.
    if (IsPlaybackShown()) {
        m_pStateBar->SetPlaybackSpeed(m_pInstantPlaybackWnd->GetPlaybackSpeed());
    }
}

// The playback's proportions have changed, and its window must be fitted again.
void CStreamPlayWindow::OnPlaybackResolutionChanged()
{
    LayoutVideo();
}

// During playback the playback window opens its own menu. In live view the check marks and the
// visible entries are brought up to date just before the menu opens. It opens for a running
// preview, and also without one when the camera's high-temperature type is 1.
void CStreamPlayWindow::OnShowMenu(QPoint point)
{
    SetSelected(true);
    if (IsPlaybackShown()) {
        m_pInstantPlaybackWnd->OnPopupMenu();
        return;
    }
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!m_pLiveViewMenuMgr || !camera) {
        return;
    }
    MarkStreamType(camera);
    if (IsLivePreviewActive() || camera->GetHighTempType() == 1) {
        UpdateMenuVisibility();
        m_pLiveViewMenuMgr->ShowMenu(mapToGlobal(point));
    }
}

void CStreamPlayWindow::OnToolBarButtonPressed()
{
    SetSelected(true);
    if (orvo7731::ICamera* camera = GetPreviewCamera()) {
        MarkStreamType(camera);
    }
}

// The cast relies on the check values of the streams being the stream type plus one, so stream
// type 1 marks value 2. The automatic stream has its own entry and wins over the stored type. The
// camera must not be null.
void CStreamPlayWindow::MarkStreamType(orvo7731::ICamera* camera)
{
    if (!m_pLiveViewMenuMgr) {
        return;
    }
    const orvo7731::PreviewConfig config = camera->GetPreviewConfig();
    m_pLiveViewMenuMgr->SetStreamTypeChecked(config.bAutoStream
            ? CLiveViewMenuMgr::CHECK_ACTION_AUTO_STREAM
            : static_cast<CLiveViewMenuMgr::CheckActionType>(config.iStreamType + 1));
}

// A camera of temperature device type 1 counts without a query. For the others the capability has
// to be read successfully and name the normal or the expert mode; a failed read counts as
// unsupported.
bool CStreamPlayWindow::IsThermometrySupported() const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera) {
        return false;
    }
    if (camera->GetTempDeviceType() == 1) {
        return true;
    }
    Pellox::ThermometryModeCap cap { std::string() };
    unsigned int status = 0;
    return Pellox::ThermometryModeCap::GetThermalCapability(
               cap, status, camera->GetDeviceUserID(), camera->GetChannelNo())
        && (cap.SupportsNormalMode() || cap.SupportsExpertMode());
}

// False for channel 1 of a dual device, for a camera whose high-temperature type is 1, and for an
// empty tile. Channel 2 of the same dual device gives true.
bool CStreamPlayWindow::IsNotOpticalChannel() const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || camera->GetHighTempType() == 1) {
        return false;
    }
    return !(camera->GetChannelNo() == 1 && camera->GetCameraParam().iDeviceModelKind == kDualDeviceModelKind);
}

// Derives the entries from five facts about the camera, each read once into a local. For channel 1
// of a dual device that supports thermometry, t is true and d is false: the entry that shows the
// rules appears, while editing, temperature info, display mode and manual thermometry are hidden.
// With b true, a camera without a stream, the entries that need a picture or sound are hidden, but
// stopping stays available.
void CStreamPlayWindow::UpdateMenuVisibility()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!m_pLiveViewMenuMgr || !camera) {
        return;
    }
    using Menu = CLiveViewMenuMgr;
    const bool a = camera->GetHighTempType() == 0;
    const bool p = camera->GetTempDeviceType() == 1;
    const bool t = IsThermometrySupported();
    const bool d = IsNotOpticalChannel();
    const bool b = m_pLiveViewController->IsAttachedWithoutStream();
    const bool thermal = !p && t;
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_SHOW_TEMP_RULES, thermal);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_EDIT_TEMP_RULES, thermal && d);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_TEMP_INFO, thermal && d);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_DISPLAY_MODE, p ? a : t && d);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_MANUAL_THERMOMETRY, thermal && !b && d);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, !a);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_SNAPSHOT, a && !b);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_RECORD, a && !b);
    m_pLiveViewMenuMgr->SetActionVisible(Menu::LIVE_ACTION_STOP_PREVIEW, true);
    for (Menu::LiveViewActionType type : { Menu::LIVE_ACTION_PTZ, Menu::LIVE_ACTION_DIGITAL_ZOOM,
             Menu::LIVE_ACTION_STREAM_TYPE, Menu::LIVE_ACTION_TWO_WAY_AUDIO, Menu::LIVE_ACTION_SOUND }) {
        m_pLiveViewMenuMgr->SetActionVisible(type, !b && !p);
    }
    UpdateVoiceChannelMenu();
}

// A negative count becomes 0, 100 is still taken as it is, and 101 is replaced by 2.
void CStreamPlayWindow::UpdateVoiceChannelMenu()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!m_pLiveViewMenuMgr || !camera) {
        return;
    }
    const int count = camera->GetCameraParam().iVoiceChannels;
    const unsigned channels = count < 0 ? 0U : static_cast<unsigned>(count);
    m_pLiveViewMenuMgr->SetVoiceChannelCount(channels > kMostVoiceChannels ? kFallbackVoiceChannels : channels);
}

void CStreamPlayWindow::ShowNotice(const QString& text)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

// Runs one live menu entry, whether it came from the menu or from a linked tool button. An entry
// the menu does not hold is ignored. Entries with two states read the current state from the
// controller, the menu or the PTZ and ask for the opposite one. The entries that change
// thermometry ask for a permission first, by device id for the settings and by camera id for the
// manual measurement.
void CStreamPlayWindow::OnLiveViewActionTriggered(
    CLiveViewMenuMgr::LiveViewActionType type, int iRelayTime, uint iVoiceChannel)
{
    using Menu = CLiveViewMenuMgr;
    if (!m_pLiveViewMenuMgr || !m_pLiveViewMenuMgr->GetAction(type)) {
        return;
    }
    orvo7731::ICamera* camera = GetPreviewCamera();
    CLiveViewController* controller = m_pLiveViewController;
    switch (type) {
    case Menu::LIVE_ACTION_STOP_PREVIEW:
        if (camera) {
            StopPreview();
            emit SignalPlayClosedByBtn(camera);
        }
        break;
    case Menu::LIVE_ACTION_SNAPSHOT:
        controller->Snapshot();
        break;
    case Menu::LIVE_ACTION_RECORD:
        if (controller->IsRecord()) {
            controller->StopRecord();
        } else {
            controller->StartRecord();
        }
        break;
    case Menu::LIVE_ACTION_TWO_WAY_AUDIO:
        // The channel has to be chosen before the talk is toggled, so that it starts on the
        // channel the user picked.
        controller->SetVoiceChannel(static_cast<int>(iVoiceChannel));
        controller->ToggleVoiceTalk(true);
        break;
    case Menu::LIVE_ACTION_SOUND:
        if (controller->IsOpenSound()) {
            controller->CloseSound();
        } else {
            controller->OpenSound();
        }
        break;
    case Menu::LIVE_ACTION_EDIT_TEMP_RULES:
        if (camera && Permitted(protocol::contract::kFuncDeviceParamCfg, camera->GetDeviceID(), this)) {
            if (IsThermometrySupported()) {
                emit signalShowTempConfig(camera->GetID());
            } else {
                ShowNotice(tr("DeviceNotSupportedplymmJqB"));
            }
        }
        break;
    case Menu::LIVE_ACTION_SHOW_TEMP_RULES:
        if (camera && Permitted(protocol::contract::kFuncDeviceParamCfg, camera->GetDeviceID(), this)) {
            if (!IsThermometrySupported()) {
                ShowNotice(tr("DeviceNotSupportedplymmJqB"));
            } else if (CLiveViewController::IsTemperatureOverlayEnabled(camera)) {
                HideRuleOverlay();
            } else {
                ShowRuleOverlay();
            }
        }
        break;
    case Menu::LIVE_ACTION_PTZ:
    case Menu::LIVE_ACTION_DIGITAL_ZOOM: {
        const int ptzType = type == Menu::LIVE_ACTION_PTZ ? COnScreenPtzController::OPERATE_DIRECTION
                                                          : COnScreenPtzController::OPERATE_EZOOM;
        // Chosen again while its mode is on, the entry switches it off; chosen while another mode
        // is on, it asks for the new one.
        m_pOnScreenPtz->setOperateType(ptzType, m_pOnScreenPtz->operateType() != ptzType, false);
        break;
    }
    case Menu::LIVE_ACTION_INSTANT_PLAYBACK:
        StartInstantPlayback(iRelayTime);
        break;
    case Menu::LIVE_ACTION_MANUAL_THERMOMETRY:
        if (camera && Permitted(protocol::contract::kFuncManualTemp, camera->GetID(), this)) {
            const bool on = !m_pLiveViewMenuMgr->GetManualThermometryState();
            m_pLiveViewMenuMgr->SetManualThermometryState(on);
            m_pOnScreenPtz->setOperateType(COnScreenPtzController::OPERATE_MANUAL_THERMOMETRY, on, false);
            // The picture is clicked now; the bar would take clicks near its bottom.
            if (on) {
                m_pToolBar->hide();
            }
        }
        break;
    case Menu::LIVE_ACTION_RAW_RECORD:
        if (controller->GetPreview()->IsRVRecord()) {
            controller->StopRVRecord();
        } else {
            controller->StartRVRecord();
        }
        break;
    case Menu::LIVE_ACTION_RAW_SNAPSHOT:
        controller->RVSnapshot();
        break;
    case Menu::LIVE_ACTION_RAW_STREAM:
        if (controller->GetPreview()->IsRVStreamOpen()) {
            controller->CloseRVStream();
        } else {
            controller->OpenRVStream();
        }
        break;
    case Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG:
        // The high-temperature parameters are thermometry settings: the
        // same permission as the entries beside it.
        if (camera && Permitted(protocol::contract::kFuncDeviceParamCfg, camera->GetDeviceID(), this)) {
            emit signalShowTwoColorTempConfig(camera->GetID());
        }
        break;
    default:
        break;
    }
}

// The menu changes only if the overlay was really switched off. Manual thermometry goes with it:
// its mode is ended and its entry disabled, as otherwise the mode would stay on with no usable
// entry to leave it.
void CStreamPlayWindow::HideRuleOverlay()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (camera && m_pLiveViewController->SetTemperatureOverlay(camera, false) && m_pLiveViewMenuMgr) {
        m_pLiveViewMenuMgr->SetManualThermometryState(false);
        m_pOnScreenPtz->setOperateType(COnScreenPtzController::OPERATE_MANUAL_THERMOMETRY, false, false);
        m_pLiveViewMenuMgr->SetActionEnabled(CLiveViewMenuMgr::LIVE_ACTION_MANUAL_THERMOMETRY, false);
    }
}

// Enables the entry of manual thermometry but does not start that mode; the user has to choose it
// again after the overlay was hidden.
void CStreamPlayWindow::ShowRuleOverlay()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (camera && m_pLiveViewController->SetTemperatureOverlay(camera, true) && m_pLiveViewMenuMgr) {
        m_pLiveViewMenuMgr->SetActionEnabled(CLiveViewMenuMgr::LIVE_ACTION_MANUAL_THERMOMETRY, true);
    }
}

// Two settings are written in turn, the automatic flag and then the stream type. If the first
// write fails the second is skipped, and no success notice appears.
void CStreamPlayWindow::onStreamTypeActionTriggered(CLiveViewMenuMgr::CheckActionType type)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera) {
        return;
    }
    bool written = false;
    if (type == CLiveViewMenuMgr::CHECK_ACTION_SUB_STREAM) {
        written = camera->SetAutoStream(false) && camera->SetPreviewStreamType(1);
    } else if (type == CLiveViewMenuMgr::CHECK_ACTION_AUTO_STREAM && !camera->GetPreviewConfig().bAutoStream) {
        written = camera->SetAutoStream(true);
    } else {
        // The main stream, and the automatic stream chosen again.
        written = camera->SetAutoStream(false) && camera->SetPreviewStreamType(0);
    }
    if (written) {
        ShowNotice(tr("SavingCompleted;GetTheStreamAgainToTakeEffect"));
    }
}

void CStreamPlayWindow::onTempInfoShowActionTriggered(CLiveViewMenuMgr::CheckActionType type, bool checked)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || !Permitted(protocol::contract::kFuncDeviceParamCfg, camera->GetDeviceID(), this)) {
        return;
    }
    if (!IsThermometrySupported()) {
        ShowNotice(tr("DeviceNotSupportedplymmJqB"));
        return;
    }
    // The flags are read back after the write, so the table's columns follow what the camera
    // reports and not what was clicked.
    CLiveViewController::SetThermometryDisplayFlag(camera, type, checked);
    bool max = false;
    bool min = false;
    bool average = false;
    if (CLiveViewController::GetThermometryDisplayFlags(camera, max, min, average)) {
        m_pTempPreviewWindow->SetValueColumnsVisible(max, min, average);
    }
}

// Refreshes the check marks at the moment the menu opens. If the flags cannot be read, the old
// marks stay.
void CStreamPlayWindow::onTempInfoMenuAbaoutToShow()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    bool max = false;
    bool min = false;
    bool average = false;
    if (!m_pLiveViewMenuMgr || !camera || !CLiveViewController::GetThermometryDisplayFlags(camera, max, min, average)) {
        return;
    }
    m_pLiveViewMenuMgr->SetTempInfoChecked(CLiveViewMenuMgr::CHECK_ACTION_MAX_TEMP, max);
    m_pLiveViewMenuMgr->SetTempInfoChecked(CLiveViewMenuMgr::CHECK_ACTION_MIN_TEMP, min);
    m_pLiveViewMenuMgr->SetTempInfoChecked(CLiveViewMenuMgr::CHECK_ACTION_AVG_TEMP, average);
}

void CStreamPlayWindow::OnManualTherData(float x, float y)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || CLiveViewController::SetManualThermometryPoint(camera, x, y)) {
        return;
    }
    // Read directly after the failed call, before another call can replace the last error. 3006
    // gets its own text; any other code is shown as a number.
    const int code = Base::Error::GetLastError().code;
    ShowNotice(code == kRulesFullCode ? tr("NoMoreRulesAllowed") : tr("SettingRuleFailed%1").arg(code));
}

// The common way out for PTZ commands from the panel, the picture and the wheel. It needs a
// working live picture in front, a camera and the PTZ permission, and returns false if one is
// missing. True says that these checks passed, even when no ptzControl callback is set.
bool CStreamPlayWindow::SendPtzCommand(int command, bool stop, int param1, int param2, bool judge3D)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!m_pLiveViewController || !IsWorking() || m_pCurrentDisplay != m_pLiveViewWindow || !camera) {
        return false;
    }
    // The stop half of a moving command follows its start: it asks
    // without a second notice.
    const bool silent = stop && ((command >= 1 && command <= 6) || command == 10 || (command >= 12 && command <= 17));
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::Instance();
    if (!manager
        || !manager->verityResPermission(protocol::contract::kPermissionModule, protocol::contract::kFuncPtzControl,
            camera->GetID(), this, silent ? Dorvane::kShowNoPrivilegeNone : Dorvane::kShowNoPrivilegeNotice)) {
        return false;
    }
    if (m_ptzCalls.ptzControl) {
        m_ptzCalls.ptzControl(command, stop, param1, param2, judge3D);
    }
    return true;
}

// One wheel event becomes a short zoom movement: start, wait 100 ms, stop, wait again.
// m_bWheelBusy refuses further events meanwhile, since the waits let events through and a fast
// wheel would otherwise nest these steps. A mainly horizontal turn does neither zoom.
void CStreamPlayWindow::wheelEvent(QWheelEvent* e)
{
    if (m_bWheelBusy) {
        e->ignore();
        return;
    }
    const QPoint delta = e->angleDelta();
    const bool vertical = delta.y() != 0 && std::abs(delta.y()) >= std::abs(delta.x());
    // With the digital zoom on, the wheel belongs to the on-screen zoom.
    const bool digitalZoom
        = m_pLiveViewMenuMgr && m_pLiveViewMenuMgr->IsActionStateOn(CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM);
    if (vertical && digitalZoom) {
        const QPoint at = m_pLiveViewWindow->mapFrom(this, e->position().toPoint());
        if (delta.y() > 0) {
            m_pOnScreenPtz->onWheelZoomIn(at);
        } else {
            m_pOnScreenPtz->onWheelZoomOut(at);
        }
        m_pOnScreenPtz->updateEZoomRect();
    } else if (vertical) {
        const int command = delta.y() > 0 ? kPtzZoomIn : kPtzZoomOut;
        // The tile can be deleted while qWait processes events. The guarded pointer turns null
        // then, and the method leaves without touching a member.
        QPointer<CStreamPlayWindow> alive(this);
        m_bWheelBusy = true;
        SendPtzCommand(command, false, -1, -1, false);
        Glimmet::qWait(kWheelStepMs);
        if (!alive) {
            return;
        }
        SendPtzCommand(command, true, -1, -1, false);
        Glimmet::qWait(kWheelStepMs);
        if (!alive) {
            return;
        }
        m_bWheelBusy = false;
    }
    QFrame::wheelEvent(e);
}

// A null panel is ignored, so a panel set earlier stays in use.
void CStreamPlayWindow::SetPtzControlWnd(CPTZControlWnd* panel)
{
    if (!panel) {
        return;
    }
    m_pPtzControlWnd = panel;
    m_pOnScreenPtz->setPTZControlWnd(panel);
}

void CStreamPlayWindow::OnPtzControl(CPTZControlWnd::PtzControlType command, bool stop, bool judge3D)
{
    if (static_cast<int>(command) == kPtzAutoPan) {
        orvo7731::ICamera* camera = GetPreviewCamera();
        orvo7731::PtzState* state = camera && !camera->GetID().empty() ? camera->GetPtzState() : nullptr;
        if (!state) {
            return;
        }
        // Auto pan is a toggle: the caller's stop value is replaced by the one in the camera's
        // state, and without a state nothing is sent.
        stop = state->bStopFlag;
    }
    SendPtzCommand(static_cast<int>(command), stop, -1, -1, judge3D);
}

void CStreamPlayWindow::OnEZoomControl(float left, float top, float right, float bottom)
{
    m_pLiveViewController->SetDisplayRegion(left, top, right, bottom);
}

void CStreamPlayWindow::On3DPositionControl(int x1, int y1, int x2, int y2)
{
    if (m_ptzCalls.position3D) {
        m_ptzCalls.position3D(x1, y1, x2, y2);
    }
}

void CStreamPlayWindow::OnRegionalExposurePositionControl(int x1, int y1, int x2, int y2)
{
    if (m_ptzCalls.regionalExposure) {
        m_ptzCalls.regionalExposure(x1, y1, x2, y2);
    }
}

void CStreamPlayWindow::OnRegionalFocusPositionControl(int x1, int y1, int x2, int y2)
{
    if (m_ptzCalls.regionalFocus) {
        m_ptzCalls.regionalFocus(x1, y1, x2, y2);
    }
}

// Shares its callback with OnBallLinkageControl; the last argument tells them apart, fixed at 0
// here and passed through there.
void CStreamPlayWindow::OnManualTrackControl(float x1, float y1, float x2, float y2)
{
    if (m_ptzCalls.manualTrack) {
        m_ptzCalls.manualTrack(x1, y1, x2, y2, 0);
    }
}

void CStreamPlayWindow::OnBallLinkageControl(float x1, float y1, float x2, float y2, int type)
{
    if (m_ptzCalls.manualTrack) {
        m_ptzCalls.manualTrack(x1, y1, x2, y2, type);
    }
}

void CStreamPlayWindow::OnRestoreMouseCursor()
{
    setCursor(Qt::ArrowCursor);
}

// Hides the temperature windows before it emits the signal. A StopPreview called in answer then
// finds a camera without a stream and no window, and returns without reporting a stop.
void CStreamPlayWindow::SwitchToLiveViewMode(orvo7731::ICamera* /*camera*/)
{
    // Only the temperature-only view goes back; a running stream stays.
    if (!m_pLiveViewController->IsAttachedWithoutStream()) {
        return;
    }
    if (IsTempTableVisible()) {
        m_pTempPreviewWindow->ClearRows();
        m_pTempPreviewWindow->hide();
    }
    m_pSingleTempPreviewWindow->hide();
    emit signalChangeToPreviewMode();
}

// The mode is written to the camera first, and the view changes only after that has worked, so
// tile and camera do not disagree. The stored mode also decides the next StartPreview, which opens
// the temperature view for mode 1.
void CStreamPlayWindow::onPreviewModeActionTriggered(CLiveViewMenuMgr::CheckActionType type, bool /*checked*/)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera) {
        return;
    }
    if (!IsThermometrySupported()) {
        ShowNotice(tr("DeviceNotSupportedplymmJqB"));
        return;
    }
    const bool live = type == CLiveViewMenuMgr::CHECK_ACTION_LIVE_MODE;
    // A mode the camera did not take is not shown.
    if (!camera->SetPreviewMode(live ? 0 : 1)) {
        return;
    }
    if (live) {
        SwitchToLiveViewMode(camera);
    } else if (type == CLiveViewMenuMgr::CHECK_ACTION_TEMP_MODE) {
        SwitchToTemperatureMode(camera);
    }
}

// Reads the mode from the camera each time the menu opens; a value other than 1 is marked as live
// mode.
void CStreamPlayWindow::onPreviewModeMenuAbaoutToShow()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!m_pLiveViewMenuMgr || !camera) {
        return;
    }
    m_pLiveViewMenuMgr->SetPreviewModeChecked(camera->GetPreviewConfig().iPreviewMode == 1
            ? CLiveViewMenuMgr::CHECK_ACTION_TEMP_MODE
            : CLiveViewMenuMgr::CHECK_ACTION_LIVE_MODE);
}
