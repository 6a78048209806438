/*
 * Controls the playback of one camera's recorded files in a play window and keeps its controls in
 * step. Operations such as StartPlayback, Pause and Frame call the playback object; its reports
 * reach Notify, which emits them as a Qt signal, and OnPlaybackEvent then updates the controls,
 * writes logs and file records and calls the delegate. Control state lives in two places, the
 * mapped values and the playback menu, which the Show methods change together. SetDisplayWidget
 * must come before SetParams, and SetParams before StartPlayback. The derived controllers add a
 * file search, and the instant one chains search, parameters and start.
 */
#include "src/Calvia/FW/playwindow/PlaybackController.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/Windows.h"
#include "platform/Tambrel/Errors.h"
#include "platform/Zyr/Zyr.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ILocalFile.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "src/Calvia/FW/playwindow/CameraPermission.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"
#include "src/Calvia/FW/playwindow/PlaybackDelegate.h"
#include "src/Calvia/FW/playwindow/PlaybackMenuManager.h"
#include "src/Calvia/FW/playwindow/SearchFileController.h"

namespace OrvoPlayWindow {

namespace {

// Client playback codes.
enum : int {
    kStartRequested = 1,
    kStreamStarted = 2,
    kStartingAgain = 3,
    kNextFile = 4,
    kStopped = 5,
    kEndOfFiles = 6,
    kStreamLost = 7,
    kPaused = 8,
    kSyncPaused = 9,
    kPauseCancelled = 10,
    kSpeedChanged = 11,
    kSingleFrame = 12,
    kNormalPlay = 13,
    kClipStarted = 15,
    kClipStopped = 16,
    kClipSaved = 17,
    kClipFailed = 18,
    kClipFailed2 = 19,
    kSoundOpened = 20,
    kSoundClosed = 21,
    kSoundAvailableEvent = 23,
    kPictureSize = 24,
    kSnapshotSaved = 25,
    kVcaEnded = 29,
};

// Operation-log types.
constexpr int kLogPlaybackStarted = 200;
constexpr int kLogPlaybackStopped = 201;
constexpr int kLogSnapshot = 204;
constexpr int kLogClipStarted = 205;
constexpr int kLogClipStopped = 206;

constexpr int kTimerMs = 300;
// One wait step of Frame. Its limits count steps, so a change here also changes how long it can
// wait in all.
constexpr unsigned kStepMs = 10;
constexpr unsigned kRestorePauseMs = 200;
// The preview settings' speed-range value of cameras that play 0..3.
constexpr int kNarrowSpeedRange = 8;

// A function-local static exists from its first use, whatever the order of static initialisation.
// An empty function means the real sleep.
CBaseCameraPlaybackController::Sleeper& SleeperRef()
{
    static CBaseCameraPlaybackController::Sleeper sleeper;
    return sleeper;
}

// Both kinds of separator are looked for, so "C:\pics/a.jpg" gives "a.jpg". A path without one
// comes back whole, and a path that ends in one gives an empty name.
std::string FileNameOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Turns text in the local 8-bit encoding into the UTF-8 handed to the file index. It goes through
// c_str, so the text ends at the first zero byte.
std::string Utf8(const std::string& local)
{
    return QString::fromLocal8Bit(local.c_str()).toStdString();
}

// Null while no local-data manager is set; the callers then go on with an empty record id.
orvo7731::ILocalFile* LocalFile()
{
    orvo7731::ILocalDataManager* manager = CPlayWindowContext::Instance()->GetLocalDataManager();
    return manager ? manager->getLocalFile() : nullptr;
}

// Gives the folder for saved videos or pictures, or an empty path while there is no system
// configuration.
std::string Folder(bool video)
{
    orvo7731::ISystemConfig* config = CPlayWindowContext::Instance()->GetSystemConfig();
    if (!config) {
        return std::string();
    }
    return video ? config->getVideoSavedPath() : config->getPictureSavedPath();
}

bool RecordSpaceEnough()
{
    return Dorvane::CSystemStatusMonitor::IsRecordSpaceEnough(Folder(true));
}

// A negative time, the default, picks the log call without a time; OnClipSaved passes an earlier
// time to log a clip's start after the fact. The place of the record id depends on the entry:
// clips pass it as first, snapshots as second.
void WriteCameraLog(int type, const orvo7731::ICamera& camera, const std::string& first, const std::string& second,
    std::time_t time = -1)
{
    const orvo7731::CameraParam param = camera.GetCameraParam();
    Dorvane::CLocalLogManager& log = Dorvane::CLocalLogManager::Instance();
    if (time < 0) {
        log.writeOperationLog(type, param.strDeviceName, param.iDeviceCategory, camera.GetCameraInfo().strGroupName,
            camera.GetName(), 0, camera.GetID(), first, second, std::string());
    } else {
        log.writeOperationLogWithTime(time, type, param.strDeviceName, param.iDeviceCategory,
            camera.GetCameraInfo().strGroupName, camera.GetName(), 0, camera.GetID(), first, second, std::string());
    }
}

} // namespace

void CBaseCameraPlaybackController::SetSleeperForTesting(Sleeper sleeper)
{
    SleeperRef() = std::move(sleeper);
}

CBaseCameraPlaybackController::CBaseCameraPlaybackController(QObject* parent, bool flag)
    : CAbstractPlaybackController(parent)
    , m_pPlayback(new Tambrel::CPlaybackCamera(flag))
    , m_tClipStart(std::time(nullptr))
{
    m_pOSDTimer = new QTimer(this);
    m_pOSDTimer->setInterval(kTimerMs);
    m_pDelegate = new CCameraPlaybackDelegate(this);
    m_pPlayback->RegisterObserver(this);
    // An event emitted on another thread is queued by the auto connection as a copy, and Qt can
    // queue only a type registered under the name used in the signal.
    qRegisterMetaType<CPlaybackRemoteEvent>("OrvoPlayWindow::CPlaybackRemoteEvent");
    connect(this, &CBaseCameraPlaybackController::SignalPlaybackEvent, this,
        &CBaseCameraPlaybackController::OnPlaybackEvent, Qt::AutoConnection);
    connect(m_pOSDTimer, &QTimer::timeout, this, &CBaseCameraPlaybackController::OnTimerout, Qt::AutoConnection);
}

// Goes through the steps of ClearParams and then lets go of the playback object. The order
// matters: the stop and the state updates still use that object, and this observer must be
// unregistered before the object is deleted.
CBaseCameraPlaybackController::~CBaseCameraPlaybackController()
{
    StopPlayback();
    emit SignalAboutToClear(m_cameraInfo.strCameraID);
    m_pPlayback->DisableParams();
    m_pCamera = nullptr;
    ShowInitState();
    emit SignalParamChanged();
    m_bSetTime = false;
    // Returns once a report in flight has been queued; reports still queued
    // die with this object.
    m_pPlayback->AsyncUnregisterObserver(this);
    delete m_pPlayback;
    m_pPlayback = nullptr;
}

// Goes through the test hook when one is set, so that tests of the waits in Frame and Restore need
// not take real time.
void CBaseCameraPlaybackController::Sleep(unsigned ms)
{
    if (SleeperRef()) {
        SleeperRef()(ms);
    } else {
        Zyr_Sleep(ms);
    }
}

// Only emits, so it can be called on a thread of the library: if that is not this object's thread,
// the auto connection queues the event and OnPlaybackEvent handles it there.
void CBaseCameraPlaybackController::Notify(const Tambrel::CPlaybackObserver::Param& param)
{
    emit SignalPlaybackEvent(CPlaybackRemoteEvent(param));
}

int CBaseCameraPlaybackController::GetPort()
{
    return m_pPlayback ? static_cast<int>(m_pPlayback->GetPort()) : -1;
}

bool CBaseCameraPlaybackController::RegisterDrawFun(Tambrel::DrawFun callback, void* user, unsigned flags)
{
    return m_pPlayback && m_pPlayback->RegisterDrawFun(callback, user, flags);
}

bool CBaseCameraPlaybackController::SetDisplayRegion(float left, float top, float right, float bottom)
{
    if (!IsPlaybacking()) {
        return false;
    }
    if (!m_pPlayback->SetDisplayRegion(left, top, right, bottom)) {
        ShowFailure("");
        return false;
    }
    return true;
}

void CBaseCameraPlaybackController::SetDelegate(QObject* delegate)
{
    m_pDelegate = delegate;
}

// StopPlayback clears the camera's name but not its id, so SignalAboutToClear can still say which
// camera goes. The stop comes first because ShowInitState resets the full set of controls only
// when no playback is running or starting.
void CBaseCameraPlaybackController::ClearParams()
{
    StopPlayback();
    emit SignalAboutToClear(m_cameraInfo.strCameraID);
    if (m_pPlayback) {
        m_pPlayback->DisableParams();
    }
    m_pCamera = nullptr;
    ShowInitState();
    emit SignalParamChanged();
    m_bSetTime = false;
}

void CBaseCameraPlaybackController::SetDisplayWidget(QWidget* widget)
{
    if (m_pDisplayWidget.data() != widget) {
        m_pDisplayWidget = widget;
    }
}

// --- Control state -------------------------------------------------------

CPlaybackMenuManager* CBaseCameraPlaybackController::PlaybackMenu() const
{
    return qobject_cast<CPlaybackMenuManager*>(m_pMenu.data());
}

// Does nothing without a playback menu, so callers need no test of their own. The mapped values
// are set separately.
void CBaseCameraPlaybackController::MenuEnabled(int id, bool on)
{
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionEnabled(id, on);
    }
}

void CBaseCameraPlaybackController::MenuVisible(int id, bool on)
{
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionVisible(id, on);
    }
}

// Moves the control mappings from the old menu to the new one. The old actions must be unmapped
// before m_pMenu changes, because PlaybackMenu reads that pointer.
void CBaseCameraPlaybackController::SetPlaybackMenu(QObject* menu)
{
    if (m_pMenu.data() == menu) {
        return;
    }
    if (CPlaybackMenuManager* old = PlaybackMenu()) {
        // The same action ids as in kBindings below. An id added there must be added here too, or
        // the old menu's action keeps its mapping.
        for (int id : { 1, 2, 3, 6, 4, 5, 10 }) {
            if (QAction* action = old->FindAction(id)) {
                RemoveMapping(action);
            }
        }
    }
    m_pMenu = menu;
    if (CPlaybackMenuManager* bound = PlaybackMenu()) {
        struct Binding {
            int id;
            const char* property;
            int action;
        };
        // Ties a control id to one property of a menu action: 1 is play, 2 pause, 3 stop, 6 frame,
        // 4 fast, 5 slow and 10 sound. Sound has an enabled row but no visible one. Actions the
        // menu does not have are skipped.
        static const Binding kBindings[] = {
            { kPlayEnabled, "enabled", 1 },
            { kPlayVisible, "visible", 1 },
            { kPauseEnabled, "enabled", 2 },
            { kPauseVisible, "visible", 2 },
            { kStopEnabled, "enabled", 3 },
            { kStopVisible, "visible", 3 },
            { kFrameEnabled, "enabled", 6 },
            { kFrameVisible, "visible", 6 },
            { kFastEnabled, "enabled", 4 },
            { kFastVisible, "visible", 4 },
            { kSlowEnabled, "enabled", 5 },
            { kSlowVisible, "visible", 5 },
            { kSoundAvailable, "enabled", 10 },
        };
        for (const Binding& b : kBindings) {
            if (QAction* action = bound->FindAction(b.action)) {
                AddMapping(b.id, b.property, action);
            }
        }
    }
    ShowInitState();
}

// The event is made here, not by the library, yet takes the same way as a report. OnPlaybackEvent
// has no case for this code and so just passes it on to the delegate.
void CBaseCameraPlaybackController::SetSoundAvailable(bool available, bool withEvent)
{
    if (SetMappedValue(kSoundAvailable, available) && withEvent) {
        CPlaybackRemoteEvent event(kSoundAvailableEvent);
        event.SetClientFlag(available);
        emit SignalPlaybackEvent(event);
    }
}

// Gives the extra windows back. The playback object is told to drop a display only while a
// playback is running or starting; the widget's own painting, which AddExtraDisplay switched off,
// comes back either way. Widgets already gone are skipped, and a failure is shown without ending
// the loop.
void CBaseCameraPlaybackController::ReleaseExtraDisplays()
{
    const bool running = IsPlaybacking() || IsAbortToPlayback();
    for (auto it = m_extraDisplays.begin(); it != m_extraDisplays.end(); ++it) {
        QWidget* widget = it.value().data();
        if (!widget) {
            continue;
        }
        if (running && !m_pPlayback->DisplayOnAnotherWindow(it.key(), static_cast<HWND>(widget->winId()), false)) {
            ShowFailure("");
        }
        widget->setUpdatesEnabled(true);
    }
    m_extraDisplays.clear();
}

// Changes the controls only when no playback is running or starting, so a stop report handled late
// does not reset the controls of a newer start. The timer is stopped in either case;
// ShowPlayingState starts it again.
void CBaseCameraPlaybackController::ShowStoppedState()
{
    if (!IsPlaybacking() && !IsAbortToPlayback()) {
        const bool notSync = !m_bSync;
        // Qt paints the widget again from here on; ShowPlayingState had switched that off.
        if (m_pDisplayWidget) {
            m_pDisplayWidget->setUpdatesEnabled(true);
        }
        ReleaseExtraDisplays();
        SetMappedValue(kPlayVisible, true);
        SetMappedValue(kPlayEnabled, IsEnable());
        SetMappedValue(kFrameVisible, false);
        SetMappedValue(kFrameEnabled, false);
        SetMappedValue(kFastVisible, notSync);
        SetMappedValue(kSlowVisible, notSync);
        SetMappedValue(kPauseVisible, false);
        SetMappedValue(kPauseEnabled, false);
        SetMappedValue(kStopEnabled, false);
        if (CPlaybackMenuManager* menu = PlaybackMenu()) {
            menu->SetActionVisible(1, true);
            menu->SetActionEnabled(1, IsEnable());
            menu->SetActionEnabled(6, false);
            menu->SetActionVisible(4, notSync);
            menu->SetActionVisible(5, notSync);
            menu->SetActionVisible(2, false);
            menu->SetActionEnabled(2, false);
            menu->SetActionEnabled(3, false);
            // With no playback running, this call switches fast and slow off.
            UpdateSpeedControls();
            menu->SetActionEnabled(7, false);
            menu->SetActionEnabled(8, false);
            menu->SetActionEnabled(9, false);
            menu->SetRecordState(false);
            SetSoundAvailable(false, true);
            menu->hide();
        }
    }
    m_pOSDTimer->stop();
}

// The stopped look with Play switched off, for a window that has nothing to play. ShowStoppedState
// sets Play by IsEnable, so it must run first and be overridden here.
void CBaseCameraPlaybackController::ShowInitState()
{
    ShowStoppedState();
    SetMappedValue(kPlayVisible, true);
    SetMappedValue(kPlayEnabled, false);
    MenuVisible(1, true);
    MenuEnabled(1, false);
    MenuVisible(9, true);
    emit SignalInitPlayState();
    emit SignalPlayStateChanged();
}

// Files are set and Play can be used: StartPlayback refuses to start until the Play value is on.
// In sync play the frame and speed controls stay hidden.
void CBaseCameraPlaybackController::ShowReadyState()
{
    const bool notSync = !m_bSync;
    SetMappedValue(kPlayVisible, true);
    SetMappedValue(kPlayEnabled, true);
    SetMappedValue(kPauseVisible, false);
    SetMappedValue(kStopVisible, true);
    SetMappedValue(kFrameVisible, notSync);
    SetMappedValue(kFastVisible, notSync);
    SetMappedValue(kSlowVisible, notSync);
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionVisible(1, true);
        menu->SetActionEnabled(1, true);
        menu->SetActionVisible(2, false);
        menu->SetActionVisible(3, true);
        menu->SetActionVisible(6, notSync);
        menu->SetActionVisible(4, notSync);
        menu->SetActionVisible(5, notSync);
        menu->SetActionVisible(7, true);
        menu->SetActionVisible(8, true);
        menu->SetActionVisible(10, true);
        menu->SetActionVisible(11, true);
        menu->SetActionVisible(9, true);
    }
    emit SignalReadyPlayState();
    emit SignalPlayStateChanged();
    // Makes the next timer tick that has a valid time send SignalSetPlayTime, once.
    m_bSetTime = true;
}

// Covers the time between a start request and the running stream. Stop stays on so that the start
// can be given up, while play, pause, frame and speed are off until a later state switches them on
// again.
void CBaseCameraPlaybackController::ShowStartingState()
{
    SetMappedValue(kPlayEnabled, false);
    SetMappedValue(kPauseEnabled, false);
    SetMappedValue(kStopEnabled, true);
    SetMappedValue(kFrameEnabled, false);
    SetMappedValue(kFastEnabled, false);
    SetMappedValue(kSlowEnabled, false);
    SetMappedValue(kSpeedActive, false);
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionEnabled(3, true);
        menu->SetActionEnabled(6, false);
        menu->SetActionEnabled(4, false);
        menu->SetActionEnabled(5, false);
        menu->SetActionEnabled(1, false);
        menu->SetActionEnabled(2, false);
        menu->SetActionEnabled(10, true);
    }
    // No event here, unlike in ShowStoppedState, so the delegate is not told of this change.
    SetSoundAvailable(false, false);
}

// StartPlayback calls this right after an accepted start, and the kStreamStarted report calls it
// again once the stream runs. If the playback object does not report a playback, the call changes
// nothing.
void CBaseCameraPlaybackController::ShowPlayingState()
{
    if (!IsPlaybacking()) {
        return;
    }
    const bool notSync = !m_bSync;
    // The playback draws into this widget's native window, so Qt must not paint over it.
    // ShowStoppedState switches the updates on again.
    if (m_pDisplayWidget) {
        m_pDisplayWidget->setUpdatesEnabled(false);
    }
    m_pOSDTimer->start(kTimerMs);
    // In sync play the window hides its own play and frame controls here, and its pause control
    // just below.
    if (m_bSync) {
        SetMappedValue(kPlayVisible, false);
        MenuVisible(1, false);
        MenuVisible(6, false);
        SetMappedValue(kFrameVisible, false);
    }
    SetMappedValue(kPauseVisible, notSync);
    SetMappedValue(kPauseEnabled, true);
    MenuVisible(2, notSync);
    MenuEnabled(2, true);
    SetMappedValue(kStopEnabled, true);
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionEnabled(3, true);
        UpdateSpeedControls();
        menu->SetActionEnabled(7, true);
        menu->SetActionEnabled(8, true);
        menu->SetActionVisible(9, true);
        menu->SetActionEnabled(9, true);
        SetSoundAvailable(true, true);
    }
    emit SignalPlaySpeedChanged(GetPlaybackSpeed());
}

// Like ShowPlayingState and ShowFrameState, it asks the playback object first, so a report handled
// after the pause has ended changes nothing.
void CBaseCameraPlaybackController::ShowPausedState()
{
    if (!IsPause()) {
        return;
    }
    SetMappedValue(kPlayVisible, true);
    SetMappedValue(kPlayEnabled, true);
    SetMappedValue(kPauseVisible, false);
    SetMappedValue(kPauseEnabled, false);
    SetMappedValue(kStopEnabled, true);
    SetMappedValue(kFrameEnabled, true);
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionVisible(1, true);
        menu->SetActionEnabled(1, true);
        menu->SetActionVisible(2, false);
        menu->SetActionEnabled(2, false);
        menu->SetActionEnabled(3, true);
        menu->SetActionEnabled(6, false);
        UpdateSpeedControls();
        menu->SetActionEnabled(7, true);
        menu->SetActionEnabled(8, true);
        menu->SetActionVisible(9, true);
        menu->SetActionEnabled(9, true);
    }
}

// Frame stays on for the next step and Play leads back to normal playing. UpdateSpeedControls
// switches fast and slow off here, as it does while IsFrame holds.
void CBaseCameraPlaybackController::ShowFrameState()
{
    if (!IsFrame()) {
        return;
    }
    SetMappedValue(kPlayVisible, true);
    SetMappedValue(kPlayEnabled, true);
    SetMappedValue(kPauseVisible, false);
    SetMappedValue(kPauseEnabled, false);
    SetMappedValue(kStopEnabled, true);
    SetMappedValue(kFrameEnabled, true);
    UpdateSpeedControls();
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionVisible(1, true);
        menu->SetActionEnabled(1, true);
        menu->SetActionVisible(2, false);
        menu->SetActionEnabled(2, false);
        menu->SetActionEnabled(3, true);
        menu->SetActionEnabled(6, true);
        menu->SetActionEnabled(7, true);
        menu->SetActionEnabled(8, true);
        menu->SetActionVisible(9, true);
        menu->SetActionEnabled(9, true);
    }
}

// Outside sync play this changes nothing. In sync play both Play and Pause are hidden, and Stop
// stays on.
void CBaseCameraPlaybackController::ShowSyncPauseState()
{
    if (!m_bSync) {
        return;
    }
    SetMappedValue(kPlayVisible, false);
    SetMappedValue(kPauseVisible, false);
    SetMappedValue(kStopEnabled, true);
    MenuVisible(1, false);
    MenuVisible(2, false);
    MenuEnabled(3, true);
}

// Play is shown only where nothing is running or starting. Pause and frame are hidden, and
// UpdateSpeedControls hides fast and slow if a playback is running.
void CBaseCameraPlaybackController::ShowSyncOnState()
{
    const bool idle = !IsPlaybacking() && !IsAbortToPlayback();
    SetMappedValue(kPlayVisible, idle);
    SetMappedValue(kPauseVisible, false);
    SetMappedValue(kFrameVisible, false);
    if (CPlaybackMenuManager* menu = PlaybackMenu()) {
        menu->SetActionVisible(1, idle);
        menu->SetActionVisible(6, false);
        menu->SetActionVisible(2, false);
        UpdateSpeedControls();
    }
}

// Changes the visibility of fast and slow only during playback; ShowStoppedState and
// ShowReadyState set it otherwise. Paused, single-frame and stopped playback get both buttons
// switched off, matching Fast and Slow, which refuse in those states.
void CBaseCameraPlaybackController::UpdateSpeedControls()
{
    const bool notSync = !m_bSync;
    const bool playing = IsPlaybacking();
    if (playing) {
        SetMappedValue(kFastVisible, notSync);
        SetMappedValue(kSlowVisible, notSync);
        MenuVisible(4, notSync);
        MenuVisible(5, notSync);
    }
    if (!playing || IsFrame() || IsPause()) {
        SetMappedValue(kFastEnabled, false);
        SetMappedValue(kSlowEnabled, false);
        SetMappedValue(kSpeedActive, false);
        MenuEnabled(4, false);
        MenuEnabled(5, false);
        return;
    }
    SetMappedValue(kSpeedActive, true);
    const int speed = GetPlaybackSpeed();
    // Speeds run from -4 to 4, or from 0 to 3 for a camera with the narrow range, and a button
    // goes off at its end. At speed 3 a narrow-range camera has fast off and slow on, while
    // another camera has both on.
    const bool narrow = m_previewConfig.iPlaybackSpeedRange == kNarrowSpeedRange;
    const int fastest = narrow ? 3 : 4;
    const int slowest = narrow ? 0 : -4;
    const bool fast = speed != fastest;
    const bool slow = speed != slowest;
    SetMappedValue(kFastEnabled, fast);
    SetMappedValue(kSlowEnabled, slow);
    MenuEnabled(4, fast);
    MenuEnabled(5, slow);
}

// Works out the controls afresh from the playback object. Single-frame and paused playback also
// count as playing, so they must be tested before IsPlaybacking, or both would get the playing
// look.
void CBaseCameraPlaybackController::RefreshState()
{
    if (IsFrame()) {
        ShowFrameState();
    } else if (IsPause()) {
        ShowPausedState();
    } else if (IsPlaybacking()) {
        ShowPlayingState();
    } else if (IsAbortToPlayback()) {
        ShowStartingState();
    } else if (!m_pPlayback || !IsEnable()) {
        ShowInitState();
    } else {
        ShowReadyState();
    }
    // Set last because the Show methods above do not all set the frame control by the sync flag;
    // ShowInitState, for one, hides it.
    SetMappedValue(kFrameVisible, !m_bSync);
    if (PlaybackMenu()) {
        MenuVisible(6, !m_bSync);
        UpdateSpeedControls();
    }
}

// Changes the flag and the controls, but tells a running playback nothing. StartPlayback hands the
// flag to the library at the next start.
void CBaseCameraPlaybackController::SetSyncPlay(bool sync)
{
    if (m_bSync == sync) {
        return;
    }
    m_bSync = sync;
    if (sync) {
        ShowSyncOnState();
    } else {
        RefreshState();
    }
    emit SignalPlayStateChanged();
}

// --- Operations ----------------------------------------------------------

QWidget* CBaseCameraPlaybackController::ParentWindow() const
{
    return Glimmet::GetParentWindow(Glimmet::GetOwnerWidget(this));
}

void CBaseCameraPlaybackController::ShowFailure(const char* key)
{
    ShowFailureByCode(key, -1, -1, QString::fromStdString(m_cameraInfo.strCameraName));
}

// A negative module means the error manager's current error, so ShowFailure belongs right after
// the call that failed. Otherwise the error is looked up by module and code. The key must not be
// null; an empty key shows the error without a text for the operation.
void CBaseCameraPlaybackController::ShowFailureByCode(const char* key, int module, int code, const QString& cameraName)
{
    const QString error = module < 0 ? Dorvane::CErrorInfoMgr::Instance().GetErrorInfo()
                                     : Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(module, code);
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(error, cameraName, *key ? tr(key) : QString(), ParentWindow());
}

// The display widget has to be set first, since its native window is passed to the playback
// object. On success the camera's data is copied for later reports, logs and speed limits. On
// failure the camera is dropped and Play stays off from ShowInitState, so StartPlayback refuses.
bool CBaseCameraPlaybackController::SetParams(orvo7731::ICamera* camera, const std::vector<Tambrel::CPlaybackFile*>& files)
{
    if (!m_pDisplayWidget || !camera || !m_pPlayback) {
        return false;
    }
    ShowInitState();
    const orvo7731::CameraInfo info = camera->GetCameraInfo();
    const bool ok
        = m_pPlayback->SetParams(static_cast<HWND>(m_pDisplayWidget->winId()), camera, files);
    if (ok) {
        m_cameraInfo = info;
        m_pCamera = camera;
        m_cameraParam = camera->GetCameraParam();
        m_deviceInfo = camera->GetDeviceInfo();
        m_previewConfig = camera->GetPreviewConfig();
        // Listeners hear of the new camera before the controls become ready, and once more
        // afterwards.
        emit SignalParamChanged();
        ShowReadyState();
        emit SignalParamChanged();
    } else {
        m_cameraInfo = orvo7731::CameraInfo();
        m_pCamera = nullptr;
        ShowFailure("");
        emit SignalParamChanged();
    }
    return ok;
}

bool CBaseCameraPlaybackController::StartPlayback(std::time_t start, bool flag)
{
    // The Play value is the gate here: ShowStartingState and ShowInitState switch it off, and the
    // ready, paused and frame states switch it on. A start is refused while Play is off, even when
    // code and not the user asks for it. ApplyPlayState counts on that refusal.
    if (!m_pPlayback || !m_pCamera || !GetMappedValue(kPlayEnabled).toBool() || IsAbortToPlayback()) {
        return false;
    }
    Tambrel::PlaybackParam param;
    param.tmStart = start;
    param.bSync = m_bSync;
    param.bReserved = false;
    param.iReserved = 0;
    // The settings count the modes from 1 and the playback parameter from 0, so 1, 2 and 3 become
    // 0, 1 and 2. Any other setting becomes -1.
    switch (m_previewConfig.iPlaybackMode) {
    case 1:
        param.iMode = 0;
        break;
    case 2:
        param.iMode = 1;
        break;
    case 3:
        param.iMode = 2;
        break;
    default:
        param.iMode = -1;
        break;
    }
    if (!m_pPlayback->StartSequencePlayback(param, flag)) {
        ShowFailure(QT_TR_NOOP("PlaybackFailed"));
        return false;
    }
    ShowPlayingState();
    emit SignalPlayStateChanged();
    return true;
}

// Drops a state still waiting to be restored, so that the next start does not take over the old
// speed, pause or sound. ApplyPlayState must therefore not stop through this method.
void CBaseCameraPlaybackController::StopPlayback()
{
    m_savedState = PlayState();
    m_bRestorePending = false;
    if (m_pPlayback && (IsPlaybacking() || IsAbortToPlayback())) {
        // The stop has to come before ShowStoppedState, which leaves the controls alone while a
        // playback is still running.
        m_pPlayback->StopPlayback(false, 4, 0, false);
        ShowStoppedState();
        emit SignalPlayStateChanged();
    }
    if (m_pPlayback) {
        // Done even when nothing was running. The rest of the camera data stays;
        // SignalAboutToClear needs the id.
        m_cameraInfo.strCameraName.clear();
    }
}

// Also resumes, with pause false: a paused playback still counts as playing and so passes the
// test. Single-frame mode is refused here; Normal is the way out of it.
bool CBaseCameraPlaybackController::Pause(bool pause)
{
    if (m_pPlayback && IsPlaybacking() && !IsFrame()) {
        if (!m_pPlayback->Pause(pause)) {
            ShowFailure(QT_TR_NOOP("PlaybackFailed"));
            return false;
        }
        if (pause) {
            ShowPausedState();
        } else {
            ShowPlayingState();
        }
        emit SignalPlayStateChanged();
        return true;
    }
    qWarning() << "CBaseCameraPlaybackController::Pause";
    return false;
}

// Unlike Fast and Slow, this accepts a paused or single-frame playback, so it can lead back to
// normal playing from either.
bool CBaseCameraPlaybackController::Normal()
{
    if (!IsPlaybacking()) {
        return false;
    }
    if (!m_pPlayback->Normal()) {
        ShowFailure(QT_TR_NOOP("PlaybackFailed"));
        return false;
    }
    ShowPlayingState();
    emit SignalPlayStateChanged();
    return true;
}

// Needs plain playing, neither paused nor single-frame. The speed buttons are not changed here but
// in UpdateSpeedControls, when OnPlaybackEvent handles kSpeedChanged.
bool CBaseCameraPlaybackController::Fast()
{
    if (!IsNormalPlaying()) {
        return false;
    }
    if (!m_pPlayback->Fast()) {
        ShowFailure(QT_TR_NOOP("PlaybackFailed"));
        return false;
    }
    emit SignalPlayStateChanged();
    return true;
}

bool CBaseCameraPlaybackController::Slow()
{
    if (!IsNormalPlaying()) {
        return false;
    }
    if (!m_pPlayback->Slow()) {
        ShowFailure(QT_TR_NOOP("PlaybackFailed"));
        return false;
    }
    emit SignalPlayStateChanged();
    return true;
}

// Shows no message on failure, unlike Fast and Slow. Restore calls it and goes on whatever the
// result.
bool CBaseCameraPlaybackController::SetSpeed(int speed)
{
    return IsNormalPlaying() && m_pPlayback->SetSpeedTo(speed) != 0;
}

// Has two bounded waits in steps of 10 ms: one for a start in progress, one for a busy playback
// object. Both hold the calling thread. Running out of either shows the failure message and
// returns false.
bool CBaseCameraPlaybackController::Frame()
{
    if (!m_pPlayback) {
        return false;
    }
    // A start in progress ends within its bound, or the step is given up.
    int waits = 0;
    while (IsAbortToPlayback()) {
        if (++waits > kStartWaitTries) {
            ShowFailure(QT_TR_NOOP("PlaybackFailed"));
            return false;
        }
        Sleep(kStepMs);
    }
    // A step can begin from running playback or follow an earlier step; a paused playback is
    // turned away without a message.
    if (!IsPlaybacking() || IsPause()) {
        return false;
    }
    for (int tries = 0;; ++tries) {
        if (m_pPlayback->Frame()) {
            ShowFrameState();
            emit SignalPlayStateChanged();
            return true;
        }
        // The error must be read right after the failed call, before another call can replace it.
        // Only the busy error earns a new try; any other ends the loop at once. With a limit of 3,
        // the step is tried three times with two sleeps between.
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        const bool busy = error.module == Tambrel::kErrorFrameModule && error.code == Tambrel::kErrorFrameBusy;
        if (!busy || tries + 1 >= kFrameRetryTries) {
            ShowFailure(QT_TR_NOOP("PlaybackFailed"));
            return false;
        }
        Sleep(kStepMs);
    }
}

bool CBaseCameraPlaybackController::SetPlaybackTime(std::time_t time)
{
    // A time of -1 means no time. During a start in progress the jump is refused, so the start
    // keeps the time it was given.
    if (time == -1 || !m_pPlayback || !IsEnable() || IsAbortToPlayback()) {
        return false;
    }
    const bool ok = m_pPlayback->SetPlaybackTime(time, false, false);
    // Keeps further ticks from sending positions around the jump. The timer starts again in
    // ShowPlayingState, when the stream reports that it runs.
    m_pOSDTimer->stop();
    if (ok) {
        emit SignalPlayStateChanged();
    }
    return ok;
}

bool CBaseCameraPlaybackController::SetPlaybackByFile(unsigned long long fileId)
{
    if (!m_pPlayback || IsAbortToPlayback()) {
        return false;
    }
    if (!m_pPlayback->SetPlaybackByFile(fileId, false)) {
        ShowFailure(QT_TR_NOOP("PlaybackFailed"));
        return false;
    }
    emit SignalPlayStateChanged();
    return true;
}

// The menu's sound mark follows the kSoundOpened report, not this call.
bool CBaseCameraPlaybackController::OpenSound()
{
    if (!IsPlaybacking()) {
        return false;
    }
    if (!m_pPlayback->OpenSound()) {
        ShowFailure(QT_TR_NOOP("OpeningSoundFailed"));
        return false;
    }
    return true;
}

void CBaseCameraPlaybackController::CloseSound()
{
    if (m_pPlayback) {
        m_pPlayback->CloseSound();
    }
}

bool CBaseCameraPlaybackController::SetVolume(unsigned short volume)
{
    if (!IsPlaybacking()) {
        return false;
    }
    if (!m_pPlayback->SetVolume(volume)) {
        ShowFailure(QT_TR_NOOP("FailedToSetVolumn"));
        return false;
    }
    return true;
}

unsigned short CBaseCameraPlaybackController::GetVolume() const
{
    return m_pPlayback ? m_pPlayback->GetVolume() : 0;
}

bool CBaseCameraPlaybackController::IsOpenSound() const
{
    return m_pPlayback && m_pPlayback->IsOpenSound();
}

// Serves both Snapshot and the kSnapshotSaved report. Without a file index the log entry is still
// written, with an empty record id; without a camera only the index gets the picture.
void CBaseCameraPlaybackController::AddPictureRecord(const std::string& path)
{
    std::string recordId;
    if (orvo7731::ILocalFile* index = LocalFile()) {
        std::string id;
        recordId = index->addPictureFile(
            id, m_cameraInfo.strCameraID, m_cameraInfo.strGroupID, Utf8(FileNameOf(path)), Utf8(path), std::time(nullptr));
    }
    if (m_pCamera) {
        WriteCameraLog(kLogSnapshot, *m_pCamera, std::string(), recordId);
    }
}

// The flag showNotice governs the failure message and the picture notice, but not the record: a
// silent snapshot is indexed and logged as well. Missing space, playback or permission returns
// false before the library is asked.
bool CBaseCameraPlaybackController::Snapshot(bool showNotice)
{
    if (!Dorvane::CSystemStatusMonitor::IsSnapshotSpaceEnough(Folder(false)) || !IsPlaybacking()) {
        return false;
    }
    // Playback snapshots need the snapshot right, as live view's do.
    if (!m_pCamera
        || !Permitted(protocol::contract::kFuncChannelPicture, m_pCamera->GetID(), Glimmet::GetOwnerWidget(this))) {
        return false;
    }
    if (!m_pPlayback->Snapshot()) {
        if (showNotice) {
            ShowFailure(QT_TR_NOOP("CaptureFailed"));
        }
        return false;
    }
    const std::string path = m_pPlayback->GetLastSnapshotPath();
    if (showNotice) {
        Dorvane::CInformationMgr::Instance()->ShowSnapshotAtScreenRightBottom(
            QString::fromLocal8Bit(path.c_str()), ParentWindow());
    }
    AddPictureRecord(path);
    return true;
}

std::string CBaseCameraPlaybackController::GetLastSnapshotPath() const
{
    return m_pPlayback ? m_pPlayback->GetLastSnapshotPath() : std::string();
}

// True means that the library accepted the start. The menu mark, SignalRecordChanged and the start
// time for the log wait for the kClipStarted report. A second clip is refused while one is
// running.
bool CBaseCameraPlaybackController::StartClips()
{
    if (!RecordSpaceEnough() || !IsPlaybacking() || IsClips()) {
        return false;
    }
    // Playback clips need the recording right, as live view's do.
    if (!m_pCamera || !Permitted(protocol::contract::kFuncRecord, m_pCamera->GetID(), Glimmet::GetOwnerWidget(this))) {
        return false;
    }
    if (!m_pPlayback->StartClips()) {
        ShowFailure(QT_TR_NOOP("StartingRecordingFailed"));
        return false;
    }
    return true;
}

bool CBaseCameraPlaybackController::StopClips()
{
    return m_pPlayback && m_pPlayback->StopClips();
}

bool CBaseCameraPlaybackController::IsClips() const
{
    return m_pPlayback && m_pPlayback->IsClips();
}

bool CBaseCameraPlaybackController::GetPictureSize(unsigned& width, unsigned& height)
{
    if (!IsPlaybacking()) {
        return false;
    }
    if (!m_pPlayback->GetPictureSize(width, height)) {
        ShowFailure("");
        return false;
    }
    return true;
}

// While nothing plays, only bPlaying and bSync are written, so the caller should pass a fresh
// PlayState. The result can later be given to ApplyPlayState to go on from the same time.
void CBaseCameraPlaybackController::GetPlayState(PlayState& state) const
{
    state.bPlaying = IsPlaybacking();
    state.bSync = m_bSync;
    if (state.bPlaying) {
        state.bReverse = m_pPlayback->IsReversePlaybacking();
        state.bPaused = IsPause();
        state.bSingleFrame = IsFrame();
        state.bClipping = IsClips();
        state.iSpeed = GetPlaybackSpeed();
        state.tmOSD = GetOSDTime();
        state.bSoundOpen = IsOpenSound();
        state.usVolume = GetVolume();
        state.strCameraGuid = m_cameraInfo.strCameraID;
    }
}

// Works in two stages: the start or jump happens here, while speed, pause, single frame, clip and
// sound need a running stream and wait in m_savedState until OnPlaybackEvent calls Restore.
bool CBaseCameraPlaybackController::ApplyPlayState(const PlayState& state)
{
    if (!IsEnable()) {
        return false;
    }
    m_savedState = state;
    if (state.bPlaying) {
        // A clip still running would make the StartClips in Restore refuse, so it is ended first.
        if (IsClips()) {
            StopClips();
        }
        // Set before the start, so that the stream's report finds it, however soon it comes.
        m_bRestorePending = true;
        // An accepted start already begins at the saved time. The jump is
        // for a playback that runs on (Play refused): its stream starts
        // anew there and reports it. After an accepted start whose stream
        // already runs it would start that stream a second time and report
        // a second start.
        if (!StartPlayback(state.tmOSD, true)) {
            SetPlaybackTime(state.tmOSD);
        }
    } else if (IsPlaybacking() || IsAbortToPlayback()) {
        // Calls the playback object directly, because StopPlayback would also clear the saved
        // state and the camera's name.
        m_pPlayback->StopPlayback(false, 4, 0, false);
        ShowStoppedState();
        emit SignalPlayStateChanged();
    } else if (state.bSync) {
        ShowStoppedState();
    }
    return true;
}

// An index already in use gives true without a look at the widget, so the old entry must be
// released before another widget can take its index. ShowStoppedState releases them all.
bool CBaseCameraPlaybackController::AddExtraDisplay(unsigned index, QWidget* widget)
{
    if (!widget || !IsPlaybacking()) {
        return false;
    }
    if (m_extraDisplays.contains(index)) {
        return true;
    }
    // Only a display the library took is kept, so a retry tries again.
    if (!m_pPlayback->DisplayOnAnotherWindow(index, static_cast<HWND>(widget->winId()), true)) {
        ShowFailure("");
        return false;
    }
    m_extraDisplays.insert(index, widget);
    // The playback draws into this window from now on, so Qt must not paint over it.
    widget->setUpdatesEnabled(false);
    return true;
}

void CBaseCameraPlaybackController::OnDrawDigitalZoom(const QVector<Sirrow::Sharp>& vsSharp)
{
    if (m_pPlayback) {
        m_pPlayback->SetRegion(std::vector<Sirrow::Sharp>(vsSharp.begin(), vsSharp.end()), 0);
    }
}

bool CBaseCameraPlaybackController::IsPlaybacking() const
{
    return m_pPlayback && m_pPlayback->IsPlaybacking();
}

bool CBaseCameraPlaybackController::IsPause() const
{
    return m_pPlayback && m_pPlayback->IsPause();
}

bool CBaseCameraPlaybackController::IsFrame() const
{
    return m_pPlayback && m_pPlayback->IsFrame();
}

bool CBaseCameraPlaybackController::IsEnable() const
{
    return m_pPlayback && m_pPlayback->IsEnable();
}

bool CBaseCameraPlaybackController::IsAbortToPlayback() const
{
    return m_pPlayback && m_pPlayback->IsAbortToPlayback();
}

// Gives 0 without a playback object. The object itself can report -1, which OnTimerout takes as no
// time.
std::time_t CBaseCameraPlaybackController::GetOSDTime() const
{
    return m_pPlayback ? m_pPlayback->GetOSDTime() : 0;
}

int CBaseCameraPlaybackController::GetPlaybackSpeed() const
{
    return m_pPlayback ? m_pPlayback->GetPlaybackSpeed() : 0;
}

long CBaseCameraPlaybackController::GetStreamHandle() const
{
    return m_pPlayback ? m_pPlayback->GetStreamHandle() : 0;
}

bool CBaseCameraPlaybackController::GetPTZInfo(Sirrow::PTZInfo& info) const
{
    return m_pPlayback && m_pPlayback->GetPTZInfo(info);
}

bool CBaseCameraPlaybackController::RefreshPlay()
{
    return m_pPlayback && m_pPlayback->RefreshPlay();
}

bool CBaseCameraPlaybackController::ClearAllBuffer()
{
    return m_pPlayback && m_pPlayback->ClearAllBuffer();
}

bool CBaseCameraPlaybackController::Rotate(int angle)
{
    return m_pPlayback && m_pPlayback->Rotate(angle);
}

void CBaseCameraPlaybackController::SetPlaybackCamera(orvo7731::ICamera* camera)
{
    if (m_pPlayback) {
        m_pPlayback->SetPlaybackCamera(camera);
    }
}

// Guards Fast, Slow and SetSpeed. A paused or single-frame playback still counts as playing for
// IsPlaybacking, so both are ruled out separately.
bool CBaseCameraPlaybackController::IsNormalPlaying() const
{
    return IsPlaybacking() && !IsPause() && !IsFrame();
}

// Read from the control value and not from the playback object, so it agrees with what the sound
// control shows.
bool CBaseCameraPlaybackController::IsSoundAvailable() const
{
    return GetMappedValue(kSoundAvailable).toBool();
}

// --- Reports -------------------------------------------------------------

void CBaseCameraPlaybackController::OnTimerout()
{
    // The tick also watches the disk during a clip and ends the clip when space runs out. That
    // tick sends no time.
    if (IsClips() && !RecordSpaceEnough()) {
        StopClips();
        return;
    }
    const std::time_t osd = m_pPlayback ? GetOSDTime() : 0;
    // Without a valid time nothing is sent and m_bSetTime stays set, so the first good time still
    // goes out through SignalSetPlayTime.
    if (osd == -1) {
        return;
    }
    qDebug().noquote() << QDateTime::fromSecsSinceEpoch(osd).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (m_bSetTime) {
        emit SignalSetPlayTime(osd);
        m_bSetTime = false;
    }
    emit SignalUpdateOSDTime(osd);
}

// Second stage of ApplyPlayState, run once the stream plays. The flag pauseFirst adds a 200 ms
// wait before the pause; it is set after a stream start and not after a change of file.
void CBaseCameraPlaybackController::Restore(bool pauseFirst)
{
    // A copy, because the signals sent below can lead a listener to StopPlayback, which resets
    // m_savedState.
    const PlayState saved = m_savedState;
    // The speed must come first: SetSpeed refuses once the playback is paused or in single-frame
    // mode. A saved speed of 0 needs no call.
    if (saved.iSpeed != 0) {
        SetSpeed(saved.iSpeed);
    }
    if (saved.bPaused) {
        if (pauseFirst) {
            Sleep(kRestorePauseMs);
        }
        Pause(true);
    }
    if (saved.bSingleFrame) {
        Frame();
    }
    if (saved.bSync) {
        SetSyncPlay(true);
    }
    if (saved.bClipping) {
        StartClips();
    }
    if (saved.bSoundOpen) {
        OpenSound();
        SetVolume(saved.usVolume);
    }
    // The state is restored once per ApplyPlayState; later stream or file reports leave the
    // playback as the user has it.
    m_bRestorePending = false;
}

// The camera's name, group and id come from the event, since StopPlayback may already have cleared
// the name held here. The device data is the copy made by SetParams.
void CBaseCameraPlaybackController::WriteEventLog(int type, const CPlaybackRemoteEvent& event)
{
    const orvo7731::CameraInfo info = event.GetCameraInfo();
    Dorvane::CLocalLogManager::Instance().writeOperationLog(type, m_cameraParam.strDeviceName,
        m_cameraParam.iDeviceCategory, info.strGroupName, info.strCameraName, 0, info.strCameraID, std::string(),
        std::string(), std::string());
}

// Both log entries are written now, since the record id they share is known only after the file
// has been indexed. The start entry carries the earlier time kept in m_tClipStart, the stop entry
// no time of its own.
void CBaseCameraPlaybackController::OnClipSaved(const CPlaybackRemoteEvent& event)
{
    const std::string path = event.GetFilePath();
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        QString::fromLocal8Bit(path.c_str()), ParentWindow(), true, false, false, false);
    std::string recordId;
    if (orvo7731::ILocalFile* index = LocalFile()) {
        const orvo7731::CameraInfo info = event.GetCameraInfo();
        std::string id;
        recordId = index->addVideoFile(id, info.strCameraID, info.strGroupID, Utf8(FileNameOf(path)), Utf8(path),
            Utf8(event.GetPicturePath()), std::time(nullptr), event.GetBeginTime(), event.GetEndTime());
    }
    if (m_pCamera) {
        WriteCameraLog(kLogClipStarted, *m_pCamera, recordId, std::string(), m_tClipStart);
        WriteCameraLog(kLogClipStopped, *m_pCamera, recordId, std::string());
    }
    // If another file is saved without a new kClipStarted report, its clip is taken to begin here.
    m_tClipStart = std::time(nullptr);
}

// Updates the controls, signals and logs by the event's code and then passes the event to the
// delegate, which so finds the controls up to date. Codes without a case reach the delegate too.
void CBaseCameraPlaybackController::OnPlaybackEvent(const CPlaybackRemoteEvent& eventPlayback)
{
    switch (eventPlayback.GetState()) {
    case kStartRequested:
        ShowStartingState();
        WriteEventLog(kLogPlaybackStarted, eventPlayback);
        break;
    case kStreamStarted:
        ShowPlayingState();
        m_pOSDTimer->start(kTimerMs);
        emit SignalPlaybackStarted();
        emit SignalPlayStateChanged();
        // Comes after the signals, so listeners hear of the start before Restore pauses or steps
        // the playback.
        if (m_bRestorePending) {
            Restore(true);
        }
        break;
    case kStartingAgain:
        ShowStartingState();
        break;
    case kNextFile:
        ShowPlayingState();
        m_pOSDTimer->start(kTimerMs);
        emit SignalSwitchFile();
        if (m_bRestorePending) {
            // Normal playing comes first, because SetSpeed in Restore refuses in a paused or
            // single-frame playback.
            Normal();
            Restore(false);
        }
        break;
    // The four ways to end share one look, one signal and one log entry. The delegate still gets
    // the code and can tell them apart.
    case kStopped:
    case kEndOfFiles:
    case kStreamLost:
    case kVcaEnded:
        ShowStoppedState();
        emit SignalPlaybackStopped();
        emit SignalPlayStateChanged();
        WriteEventLog(kLogPlaybackStopped, eventPlayback);
        break;
    case kPaused:
        ShowPausedState();
        emit SignalPlayStateChanged();
        break;
    case kSyncPaused:
        // Changes the controls only in sync play, the one case in which SignalSyncPause is sent as
        // well.
        ShowSyncPauseState();
        if (m_bSync) {
            emit SignalSyncPause();
        }
        emit SignalPlayStateChanged();
        break;
    case kPauseCancelled:
        ShowPlayingState();
        emit SignalCancelPause();
        emit SignalPlayStateChanged();
        break;
    case kSpeedChanged:
        // Sends the speed the playback object has now, not one from the event, so several queued
        // reports all give the latest speed.
        emit SignalPlaySpeedChanged(GetPlaybackSpeed());
        UpdateSpeedControls();
        break;
    case kSingleFrame:
        ShowFrameState();
        emit SignalPlayStateChanged();
        break;
    case kNormalPlay:
        ShowPlayingState();
        emit SignalPlayStateChanged();
        break;
    case kClipStarted:
        if (CPlaybackMenuManager* menu = PlaybackMenu()) {
            menu->SetRecordState(true);
        }
        emit SignalRecordChanged(true);
        // The clip counts from this report, not from the StartClips call; OnClipSaved logs this
        // time as the start.
        m_tClipStart = std::time(nullptr);
        break;
    case kClipStopped:
        if (CPlaybackMenuManager* menu = PlaybackMenu()) {
            menu->SetRecordState(false);
        }
        emit SignalRecordChanged(false);
        break;
    case kClipSaved:
        OnClipSaved(eventPlayback);
        break;
    case kClipFailed:
    case kClipFailed2:
        // Uses the error carried by the event: by the time a queued report is handled, the current
        // error may belong to another call.
        ShowFailureByCode(QT_TR_NOOP("ClippingFailed"), eventPlayback.GetFirstErrorCode(), eventPlayback.GetSecondErrorCode(),
            QString::fromStdString(eventPlayback.GetCameraInfo().strCameraName));
        break;
    case kSoundOpened:
        if (CPlaybackMenuManager* menu = PlaybackMenu()) {
            menu->SetSoundState(true);
        }
        break;
    case kSoundClosed:
        if (CPlaybackMenuManager* menu = PlaybackMenu()) {
            menu->SetSoundState(false);
        }
        break;
    case kPictureSize:
        emit SignalPictureSizeChanged();
        break;
    case kSnapshotSaved:
        // A snapshot reported this way is indexed and logged without a notice on the screen.
        AddPictureRecord(eventPlayback.GetFilePath());
        break;
    default:
        break;
    }
    if (auto* delegate = qobject_cast<CAbstractCameraPlaybackDelegate*>(m_pDelegate.data())) {
        delegate->OnPlaybackEvent(eventPlayback);
    }
}

// --- With a search -------------------------------------------------------

void CBaseCameraWithSearchController::SetSearchController(QObject* controller)
{
    m_pSearchController = controller;
}

CAbstractSearchFileController* CBaseCameraWithSearchController::GetSearchController() const
{
    return qobject_cast<CAbstractSearchFileController*>(m_pSearchController.data());
}

// With bClearSearch false the search keeps its found files while the playback lets go of them.
void CBaseCameraWithSearchController::ClearParams(bool bClearSearch)
{
    CBaseCameraPlaybackController::ClearParams();
    if (bClearSearch) {
        if (CAbstractSearchFileController* search = GetSearchController()) {
            search->ClearSearch();
        }
    }
}

// A failed and an interrupted search reach listeners as the same signal. A successful one goes to
// OnSearchFileSucc, which starts the playback.
CInstantPlaybackController::CInstantPlaybackController(QObject* playbackMenu, QObject* parent)
    : CBaseCameraWithSearchController(parent, false)
{
    auto* search = new CSearchCameraFileController(this);
    SetSearchController(search);
    connect(search, &CAbstractSearchFileController::SignalSearchFileFailed, this,
        &CInstantPlaybackController::SignalSearchCameraFileFailed, Qt::AutoConnection);
    connect(search, &CAbstractSearchFileController::SignalSearchFileInterrupt, this,
        &CInstantPlaybackController::SignalSearchCameraFileFailed, Qt::AutoConnection);
    connect(search, &CAbstractSearchFileController::SignalSearchFileSucc, this,
        &CInstantPlaybackController::OnSearchFileSucc, Qt::AutoConnection);
    SetPlaybackMenu(playbackMenu);
}

// Stops and clears while the search controller can still be reached. The base destructor repeats
// the steps on a playback that has already stopped.
CInstantPlaybackController::~CInstantPlaybackController()
{
    StopPlayback();
    ClearParams();
}

// True means that the search has begun, not that anything plays. The times begin and end bound the
// search; the playback itself starts in OnSearchFileSucc.
bool CInstantPlaybackController::StartInstantPlayback(
    QWidget* displayWidget, orvo7731::ICamera* camera, std::time_t begin, std::time_t end, std::time_t start)
{
    // Kept for OnSearchFileSucc and set before the search begins, so that it is in place however
    // soon the result comes.
    m_tStart = start;
    SetDisplayWidget(displayWidget);
    return SearchFiles(camera, begin, end);
}

// Ends the current playback and drops the files of the last search before the new one begins.
// Without a search controller the failure is both signalled and returned.
bool CInstantPlaybackController::SearchFiles(orvo7731::ICamera* camera, std::time_t begin, std::time_t end)
{
    if (IsPlaybacking()) {
        StopPlayback();
    }
    ClearParams();
    auto* search = qobject_cast<CSearchCameraFileController*>(m_pSearchController.data());
    if (!search) {
        emit SignalSearchCameraFileFailed();
        return false;
    }
    return search->SearchFiles(camera, begin, end);
}

void CInstantPlaybackController::StopInstantPlayback()
{
    StopPlayback();
    ClearParams();
}

// Clears the search along with the playback, so GetSearchedFiles must be called before it if the
// found files are still wanted.
void CInstantPlaybackController::ClearParams()
{
    if (CAbstractSearchFileController* search = GetSearchController()) {
        search->ClearSearch();
    }
    CBaseCameraPlaybackController::ClearParams();
}

// Without a search controller the list is emptied, so the caller does not go on with old entries.
bool CInstantPlaybackController::GetSearchedFiles(std::vector<Tambrel::CPlaybackFile*>& files)
{
    CAbstractSearchFileController* search = GetSearchController();
    if (!search) {
        files.clear();
        return false;
    }
    return search->GetFiles(files);
}

bool CInstantPlaybackController::IsSearching() const
{
    CAbstractSearchFileController* search = GetSearchController();
    return search && search->IsSearching();
}

// Second half of StartInstantPlayback: takes the files and the camera from the search, gives them
// to SetParams and starts at m_tStart. The order is fixed, since StartPlayback refuses until
// SetParams has set the camera and switched Play on.
void CInstantPlaybackController::OnSearchFileSucc()
{
    auto* search = qobject_cast<CSearchCameraFileController*>(m_pSearchController.data());
    if (search) {
        std::vector<Tambrel::CPlaybackFile*> files;
        search->GetFiles(files);
        orvo7731::ICamera* camera = search->GetCamera();
        if (!camera) {
            return;
        }
        if (!SetParams(camera, files)) {
            emit SignalSignalStartPlaybackFailed();
        }
    }
    // Sent before the start, so listeners can take the found files before the first playback
    // report.
    emit SignalSearchFileSucc();
    if (!StartPlayback(m_tStart, true)) {
        emit SignalSignalStartPlaybackFailed();
    }
}

} // namespace OrvoPlayWindow
