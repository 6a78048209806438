/*
 * Runs the live view of one video surface: it checks rights, drives a CPreviewICamera, writes the
 * operation log and keeps the context menu in step. Requests such as StartPreview, StartRecord and
 * Snapshot act on the preview directly. Its reports come back through OnPreviewStateChanged on the
 * preview's thread and are queued as CLiveViewEvent to OnUpdateLiveViewState, where menus, notices
 * and finished files are handled on the GUI thread. A camera is in use either with a stream or
 * attached without one, and IsActive covers both. Menu and host may be null and are tested before
 * use.
 */
#include "src/Calvia/FW/playwindow/LiveViewController.h"

#include <cstring>
#include <vector>

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QWidget>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Error.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/Pellox/JsonConfigApp.h"
#include "platform/Quarrin/ThermometryBasicParamKeldaWraper.h"
#include "platform/Sirrow/PlayLocalFile.h"
#include "platform/Zyr/Zyr.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ILocalFile.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "src/Calvia/FW/playwindow/CameraPermission.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/OpenAnalyzer.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"
#include "src/Calvia/FW/playwindow/VoiceTalkController.h"

namespace {

using Menu = CLiveViewMenuMgr;
using OrvoPlayWindow::Permitted;

// The right checked before a voice talk.
constexpr int kPermissionVoiceTalk = 10;
// The service's permission table has no raw-data entries of their own: a raw
// capture is a snapshot's right, a raw recording a recording's.
constexpr int kPermissionRawCapture = protocol::contract::kFuncChannelPicture;
constexpr int kPermissionRawRecord = protocol::contract::kFuncRecord;
// Operation-log types.
constexpr int kLogLiveViewStarted = 200;
constexpr int kLogLiveViewStopped = 201;
constexpr int kLogSnapshot = 204;
constexpr int kLogRecordStarted = 205;
constexpr int kLogRecordStopped = 206;
constexpr int kLogRawCapture = 212;
constexpr int kLogRawRecordStarted = 213;
constexpr int kLogRawRecordStopped = 214;
// The client's pair for a camera GUID its host cannot resolve.
constexpr int kErrorClientModule = 2;
constexpr int kErrorUnknownCamera = 202;
constexpr int kSdkModule = 50;
// The record type of a manual recording.
constexpr int kRecordTypeManual = 6;
// Device records.
constexpr std::size_t kOverlayByte = 5;
constexpr std::size_t kShowMaxByte = 72;
constexpr std::size_t kShowMinByte = 73;
constexpr std::size_t kShowAverageByte = 74;
constexpr std::size_t kOpticalOverlayByte = 85;
constexpr int kDualDeviceKind = 2;

// A `time` of zero or more is passed on as the entry's time; the default of -1 selects the log
// call without one. The finished-file handlers use this to log a recording's start after the fact.
void WriteLog(int type, const orvo7731::ICamera& camera, const std::string& videoId = std::string(),
    const std::string& pictureId = std::string(), std::time_t time = -1)
{
    const orvo7731::CameraParam param = camera.GetCameraParam();
    Dorvane::CLocalLogManager& log = Dorvane::CLocalLogManager::Instance();
    if (time < 0) {
        log.writeOperationLog(type, param.strDeviceName, param.iDeviceCategory, camera.GetCameraInfo().strGroupName,
            camera.GetName(), 0, camera.GetID(), std::string(), videoId, pictureId);
    } else {
        log.writeOperationLogWithTime(time, type, param.strDeviceName, param.iDeviceCategory,
            camera.GetCameraInfo().strGroupName, camera.GetName(), 0, camera.GetID(), std::string(), videoId,
            pictureId);
    }
}

// Null when there is no data manager. The callers then skip the index and still write their log
// entry, with an empty record id.
orvo7731::ILocalFile* LocalFile()
{
    orvo7731::ILocalDataManager* manager = CPlayWindowContext::Instance()->GetLocalDataManager();
    return manager ? manager->getLocalFile() : nullptr;
}

// An empty result can also mean that there is no system config.
std::string FolderOf(bool video)
{
    orvo7731::ISystemConfig* config = CPlayWindowContext::Instance()->GetSystemConfig();
    if (!config) {
        return std::string();
    }
    return video ? config->getVideoSavedPath() : config->getPictureSavedPath();
}

// The part of a path after its last backslash or slash.
std::string FileNameOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("\\/");
    // "C:\rec\a.mp4" gives "a.mp4"; a path that ends in a separator gives an empty name.
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Paths are kept in the system's local 8-bit encoding, which the file calls below receive. Names
// and paths go to the index through this conversion, so the two forms must not be mixed.
std::string Utf8(const std::string& local)
{
    return QString::fromLocal8Bit(local.c_str()).toStdString();
}

// The thermometry channel and the SDK's 3621 record of a camera's channel.
bool ReadBasicRecord(int handle, int channel, std::uint8_t* record)
{
    // Cleared first, so bytes that the call leaves unfilled read as 0.
    std::memset(record, 0, MIXEP_BASICPARAM_SIZE);
    // The channel is handed over by address, so this variable has to outlive the call.
    std::int32_t condition = channel;
    MIXEP_STD_CONFIG request;
    request.condBuffer = &condition;
    request.condSize = sizeof(condition);
    request.outBuffer = record;
    request.outSize = MIXEP_BASICPARAM_SIZE;
    if (MIXEP_GetSTDConfig(handle, MIXEP_GET_THERMOMETRY_BASICPARAM, &request) == 0) {
        // The return value says just that the read failed; the reason is left in Base::Error under
        // the SDK's module for the caller to fetch.
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    return true;
}

// The optical channel of a dual device shows its temperatures through
// channel 2.
bool IsDualOptical(const orvo7731::ICamera& camera)
{
    return camera.GetCameraParam().iDeviceModelKind == kDualDeviceKind && camera.GetChannelNo() == 1;
}

} // namespace

// A controller without a menu: the null pointer makes the menu updates do nothing, while signals
// and notices still work.
CLiveViewController::CLiveViewController(QObject* parent, QWidget* videoSurface, CLiveViewControllerPlugin* host)
    : CLiveViewController(parent, videoSurface, nullptr, host)
{
}

CLiveViewController::CLiveViewController(
    QObject* parent, QWidget* videoSurface, CLiveViewMenuMgr* menu, CLiveViewControllerPlugin* host)
    : QObject(parent)
    , m_pVideoSurface(videoSurface)
    , m_pPreview(std::make_unique<Lantor::CPreviewICamera>())
    , m_pMenu(menu)
    , m_pHost(host)
    , m_tOperationStart(std::time(nullptr))
    , m_pVoiceTalk(CCameraVoiceTalkController::Get())
{
    // The types must be known to Qt before a queued signal can carry them, so they are registered
    // ahead of the observer and the connections.
    OrvoPlayWindow::CLiveViewEvent::RegisterMetaType();
    qRegisterMetaType<QVector<Sirrow::Sharp>>("QVector<Sirrow::Sharp>");
    qRegisterMetaType<QVector<Sirrow::TempPolygon>>("QVector<Sirrow::TempPolygon>");
    m_pPreview->RegisterObserver(this);
    // These actions start out disabled. LiveViewStartedMenu enables most of them; the raw
    // recording and raw snapshot wait for UpdateRawStreamMenu to see an open raw stream.
    if (m_pMenu) {
        m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_SNAPSHOT, false);
        m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_RECORD, false);
        m_pMenu->SetRawRecordEnabled(false);
        m_pMenu->SetRawSnapshotEnabled(false);
        for (Menu::LiveViewActionType type : { Menu::LIVE_ACTION_RAW_STREAM, Menu::LIVE_ACTION_PTZ,
                 Menu::LIVE_ACTION_TWO_WAY_AUDIO, Menu::LIVE_ACTION_SOUND }) {
            m_pMenu->SetActionEnabled(type, false);
        }
    }
    // Automatic: emitted on the preview's thread, so the copy is queued.
    connect(this, &CLiveViewController::SignalUpdateLiveViewState, this, &CLiveViewController::OnUpdateLiveViewState);
    connect(m_pVoiceTalk, &CCameraVoiceTalkController::SignalCameraVoiceTalkStateChanged, this,
        &CLiveViewController::OnUpdateVoiceTalkState);
    connect(m_pVoiceTalk, &CCameraVoiceTalkController::SignalIPCameraVoiceTalkStateChanged, this,
        &CLiveViewController::OnUpdateIPVoiceTalkState);
    if (Dorvane::CSystemStatusMonitor* monitor = Dorvane::CSystemStatusMonitor::Instance()) {
        connect(monitor, &Dorvane::CSystemStatusMonitor::SignalRecordSpaceNotEnough, this,
            &CLiveViewController::OnRecordSpaceNotEnough);
    }
}

CLiveViewController::~CLiveViewController()
{
    // Done first, while the camera is still set, so that recording, sound and voice talk are ended
    // and the stop is logged.
    if (IsActive()) {
        StopPreview();
    }
    m_pPreview->SetParam(nullptr);
    // Returns once a callback in flight has ended; none follows.
    m_pPreview->AsyncUnregisterObserver(this);
    // The callbacks of types 1 and 5 are dropped so that the preview, which is destroyed after
    // this body, cannot call into owners that may already be gone.
    m_pPreview->RegisterDrawFun(nullptr, nullptr, 1);
    m_pPreview->RegisterDrawFun(nullptr, nullptr, 5);
}

// Null when the parent is not a widget; the dialogs and notices then get a null parent.
QWidget* CLiveViewController::ParentWidget() const
{
    return qobject_cast<QWidget*>(parent());
}

// `key` is an untranslated text: callers mark it with QT_TR_NOOP and tr() looks it up here. A null
// camera leaves the name in the message empty.
void CLiveViewController::ShowFailure(const char* key, orvo7731::ICamera* camera, int module, int code)
{
    const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(module, code);
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
        error, camera ? QString::fromStdString(camera->GetName()) : QString(), tr(key), ParentWidget());
}

// Reads the shared last error, so call it right after the failure, before another operation
// overwrites the error.
void CLiveViewController::ShowLastFailure(const char* key, orvo7731::ICamera* camera)
{
    const Base::Error::ErrorCode error = Dorvane::CErrorInfoMgr::Instance().GetErrorCode();
    ShowFailure(key, camera, error.module, error.code);
}

bool CLiveViewController::IsActive() const
{
    return m_pPreview->IsPreview() || m_bAttachedWithoutStream;
}

// The preview can still hold a camera after a failed start. The IsActive test hides it, so callers
// get a camera just while it is in use.
orvo7731::ICamera* CLiveViewController::GetPreviewCamera() const
{
    return IsActive() ? m_pPreview->GetPreviewCamera() : nullptr;
}

bool CLiveViewController::StartPreview(const std::string& cameraId, int streamType)
{
    if (!m_pHost) {
        return false;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(cameraId);
    if (!camera) {
        emit SignalShowErrorInfo(kErrorClientModule, kErrorUnknownCamera);
        return false;
    }
    // An unknown GUID has already returned above and leaves a running view alone. A refused
    // permission below comes after this stop, so the surface is then left without a view.
    if (IsActive()) {
        StopPreview();
    }
    if (!Permitted(protocol::contract::kFuncPreview, cameraId, ParentWidget())) {
        return false;
    }
    m_pPreview->SetParam(camera);
    // A zero channel is started on the main stream whatever `streamType` asks for.
    const bool zeroChannel
        = camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    // The surface itself, not its native handle: asking a child widget for
    // its handle makes it a native window, which would cover the tile's
    // overlays.
    if (!m_pPreview->StartPreview(m_pVideoSurface, zeroChannel ? Lantor::CBasePreview::kMainStream : streamType)) {
        // The camera stays set until the next start or stop.
        const std::pair<int, int> error = m_pPreview->GetLastError();
        ShowFailure(QT_TR_NOOP("LiveViewFailed"), camera, error.first, error.second);
        return false;
    }
    // Just the log is written here. The menu follows when the preview reports kPreviewStarted.
    WriteLog(kLogLiveViewStarted, *camera);
    return true;
}

// Takes everything down in dependency order: raw stream, recording, sound and voice talk before
// the stream that they rest on. It does nothing when no camera is in use, so it may be called
// repeatedly.
void CLiveViewController::StopPreview()
{
    if (!IsActive()) {
        return;
    }
    // Comes first because UpdateRawStreamMenu returns early once the controller is inactive, which
    // would leave the raw actions enabled.
    if (m_pPreview->IsRVStreamOpen()) {
        m_pPreview->closeRVStream();
        UpdateRawStreamMenu();
    }
    // An attached camera has no stream, so there is nothing to stop and no live view to log;
    // dropping the camera is enough.
    if (m_bAttachedWithoutStream) {
        m_bAttachedWithoutStream = false;
        m_pPreview->SetParam(nullptr);
        return;
    }
    // Fetched now because SetParam(nullptr) below clears it, while the voice talk and the log
    // entry still need it.
    orvo7731::ICamera* camera = m_pPreview->GetPreviewCamera();
    if (IsRecord()) {
        StopRecord();
    }
    if (m_pPreview->IsOpenSound()) {
        m_pPreview->CloseSound();
    }
    // Asks for both directions, since a talk runs either to the device or not and one call to
    // StopVoiceTalk serves both.
    if (camera && (IsVoiceTalkWith(camera, true) || IsVoiceTalkWith(camera, false))) {
        m_pVoiceTalk->StopVoiceTalk(camera, ParentWidget());
    }
    m_pPreview->StopPreview();
    m_pPreview->SetParam(nullptr);
    if (camera) {
        WriteLog(kLogLiveViewStopped, *camera);
    }
}

// Takes a camera into use without starting a stream, after the same host, GUID and permission
// checks as StartPreview. No live view entry is logged.
bool CLiveViewController::AttachCamera(const std::string& cameraId)
{
    if (!m_pHost) {
        return false;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(cameraId);
    if (!camera) {
        emit SignalShowErrorInfo(kErrorClientModule, kErrorUnknownCamera);
        return false;
    }
    if (!Permitted(protocol::contract::kFuncPreview, cameraId, ParentWidget())) {
        return false;
    }
    m_pPreview->SetParam(camera);
    // Set before the menu call, because UpdateRecordMenu at its end tests IsActive. The menu is
    // updated directly here, as no stream is started whose report could do it.
    m_bAttachedWithoutStream = true;
    LiveViewStartedMenu(camera);
    return true;
}

// Lets go of a camera by GUID and ignores a GUID other than the held one. It does not ask
// IsActive, so it also frees a camera that a failed start left set, and it writes no log entry.
void CLiveViewController::ReleaseCamera(const std::string& cameraId)
{
    orvo7731::ICamera* camera = m_pPreview->GetPreviewCamera();
    // Compared by GUID: the host may no longer resolve a removed camera.
    if (!camera || cameraId.empty() || camera->GetID() != cameraId) {
        return;
    }
    if (IsVoiceTalkWith(camera, true) || IsVoiceTalkWith(camera, false)) {
        m_pVoiceTalk->StopVoiceTalk(camera, ParentWidget());
    }
    m_pPreview->StopPreview();
    m_pPreview->SetParam(nullptr);
    m_bAttachedWithoutStream = false;
}

bool CLiveViewController::IsRecord() const
{
    return m_pPreview->IsRecord();
}

// Gives 6 while recording and -1 otherwise.
int CLiveViewController::GetRecordType() const
{
    return IsRecord() ? kRecordTypeManual : -1;
}

// Gives true when a recording is running at the end, whether it was started here or earlier. The
// right is checked first, so a running recording does not get round a refusal.
bool CLiveViewController::StartRecord()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera) {
        return false;
    }
    if (!Permitted(protocol::contract::kFuncRecord, camera->GetID(), ParentWidget())) {
        return false;
    }
    if (m_pPreview->IsRecord()) {
        return true;
    }
    // Overwrites any older error, so that ShowLastFailure cannot report a stale one if the start
    // fails without setting its own.
    Base::Error::SetLastError(4, 0);
    if (m_pPreview->StartRecord()) {
        return true;
    }
    ShowLastFailure(QT_TR_NOOP("StartingRecordingFailed"), camera);
    return false;
}

// Just ends the recording. The file is renamed, indexed and logged later, when kRecordFinished
// brings its path to FinishRecordFile.
void CLiveViewController::StopRecord()
{
    if (m_pPreview->IsRecord()) {
        m_pPreview->StopRecord();
    }
}

// Like StartRecord, a running recording counts as success, but a failed start shows no message
// here.
bool CLiveViewController::StartRVRecord()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || !Permitted(kPermissionRawRecord, camera->GetID(), ParentWidget())) {
        return false;
    }
    if (m_pPreview->IsRVRecord()) {
        return true;
    }
    return m_pPreview->StartRVRecord();
}

void CLiveViewController::StopRVRecord()
{
    if (m_pPreview->IsRVRecord()) {
        m_pPreview->StopRVRecord();
    }
}

void CLiveViewController::OpenRVStream()
{
    if (!m_pPreview->IsRVStreamOpen()) {
        m_pPreview->openRVStream();
        if (orvo7731::ICamera* camera = GetPreviewCamera()) {
            camera->SetRVStreamOpen(true);
        }
    }
    // Also runs when the stream was already open. It reads the real state, so after an open that
    // failed the raw actions stay disabled.
    UpdateRawStreamMenu();
}

void CLiveViewController::CloseRVStream()
{
    if (m_pPreview->IsRVStreamOpen()) {
        m_pPreview->closeRVStream();
        UpdateRawStreamMenu();
    }
}

// Checks the right, the free space and the config before capturing, then announces the picture,
// indexes it and logs it. False means that no picture was taken; a missing index does not count as
// a failure.
bool CLiveViewController::Snapshot()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || !Permitted(protocol::contract::kFuncChannelPicture, camera->GetID(), ParentWidget())) {
        return false;
    }
    if (!Dorvane::CSystemStatusMonitor::IsSnapshotSpaceEnough(FolderOf(false))) {
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(tr("NoEnoughHDDSpace"), ParentWidget());
        return false;
    }
    if (!CPlayWindowContext::Instance()->GetSystemConfig()) {
        return false;
    }
    if (!m_pPreview->Snapshot()) {
        const std::pair<int, int> error = m_pPreview->GetLastError();
        ShowFailure(QT_TR_NOOP("CaptureFailed"), camera, error.first, error.second);
        return false;
    }
    // Taken from the preview after the capture, since the preview chooses the file name itself.
    const std::string path = m_pPreview->GetLastSnapshotPath();
    Dorvane::CInformationMgr::Instance()->ShowSnapshotAtScreenRightBottom(
        QString::fromLocal8Bit(path.c_str()), ParentWidget());
    std::string recordId;
    if (orvo7731::ILocalFile* index = LocalFile()) {
        const orvo7731::CameraInfo info = camera->GetCameraInfo();
        std::string id;
        recordId = index->addPictureFile(
            id, info.strCameraID, info.strGroupID, Utf8(FileNameOf(path)), Utf8(path), std::time(nullptr));
    }
    WriteLog(kLogSnapshot, *camera, std::string(), recordId);
    return true;
}

// Success means that the capture was accepted. The notice, index entry and log entry follow in
// FinishRawCapture when kRawCaptureFinished arrives.
bool CLiveViewController::RVSnapshot()
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || !Permitted(kPermissionRawCapture, camera->GetID(), ParentWidget())) {
        return false;
    }
    if (!CPlayWindowContext::Instance()->GetSystemConfig()) {
        return false;
    }
    if (m_pPreview->RVSnapshot()) {
        return true;
    }
    const std::pair<int, int> error = m_pPreview->GetLastError();
    ShowFailure(QT_TR_NOOP("CaptureFailed"), camera, error.first, error.second);
    return false;
}

bool CLiveViewController::OpenSound()
{
    if (!IsActive()) {
        return false;
    }
    // Sound that is already open counts as success, and the short circuit keeps it from being
    // opened twice.
    if (m_pPreview->IsOpenSound() || m_pPreview->OpenSound()) {
        return true;
    }
    if (orvo7731::ICamera* camera = GetPreviewCamera()) {
        const std::pair<int, int> error = m_pPreview->GetLastError();
        ShowFailure(QT_TR_NOOP("OpeningSoundFailed"), camera, error.first, error.second);
    }
    return false;
}

bool CLiveViewController::CloseSound()
{
    return m_pPreview->CloseSound();
}

bool CLiveViewController::IsOpenSound() const
{
    return m_pPreview->IsOpenSound();
}

bool CLiveViewController::SetStreamType(int streamType)
{
    return m_pPreview->SetStreamType(streamType);
}

bool CLiveViewController::SetDisplayRegion(float left, float top, float right, float bottom)
{
    return m_pPreview->SetDisplayRegion(left, top, right, bottom);
}

bool CLiveViewController::RegisterDrawFun(Lantor::DrawFun callback, void* user, int type)
{
    if (!callback) {
        // Removal always goes through: nothing may call a callback whose
        // owner is going.
        return m_pPreview->RegisterDrawFun(nullptr, user, type);
    }
    // A new callback needs a camera in use, a condition that the removal above deliberately does
    // not have.
    if (!GetPreviewCamera()) {
        return false;
    }
    return m_pPreview->RegisterDrawFun(callback, user, type);
}

bool CLiveViewController::RefreshPlay()
{
    return m_pPreview->RefreshPlay();
}

void CLiveViewController::ClearAllBuffer()
{
    m_pPreview->ClearAllBuffer();
}

// The same direction again stops the talk; the other direction switches over. True means that the
// requested change was made.
bool CLiveViewController::ToggleVoiceTalk(bool toDevice)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || !m_pVoiceTalk) {
        return false;
    }
    // Stopping needs no permission, so a user whose right was withdrawn can still end a running
    // talk.
    if (m_pVoiceTalk->IsTalking(camera, toDevice)) {
        m_pVoiceTalk->StopVoiceTalk(camera, ParentWidget());
        return true;
    }
    // One direction has to end before the other starts. If the permission is then refused, no talk
    // is left running.
    if (m_pVoiceTalk->IsTalking(camera, !toDevice)) {
        m_pVoiceTalk->StopVoiceTalk(camera, ParentWidget());
    }
    if (!Permitted(kPermissionVoiceTalk, camera->GetID(), ParentWidget())) {
        return false;
    }
    return m_pVoiceTalk->StartVoiceTalk(camera, ParentWidget(), toDevice);
}

bool CLiveViewController::IsVoiceTalkWith(orvo7731::ICamera* camera, bool toDevice) const
{
    return m_pVoiceTalk && m_pVoiceTalk->IsTalking(camera, toDevice);
}

void CLiveViewController::StopVoiceTalk(orvo7731::ICamera* camera, QWidget* parent)
{
    if (m_pVoiceTalk) {
        m_pVoiceTalk->StopVoiceTalk(camera, parent);
    }
}

// Looks at the intercom's handle and not at this controller's camera, so a talk with another
// camera counts too. A handle of -1 means that none is running.
bool CLiveViewController::IsAnyVoiceTalkRunning() const
{
    return m_pVoiceTalk && m_pVoiceTalk->GetIntercom()->GetTalkHandle() != -1;
}

void CLiveViewController::SetVoiceChannel(int channel)
{
    if (m_pVoiceTalk) {
        m_pVoiceTalk->GetIntercom()->SetVoiceChannel(channel);
    }
}

// --- Menu updates ---

void CLiveViewController::UpdateRawStreamMenu()
{
    // Without a camera in use the menu is left as it is. Code that closes the raw stream must
    // therefore call this before the camera is dropped, as StopPreview does.
    if (!m_pMenu || !IsActive()) {
        return;
    }
    const bool open = m_pPreview->IsRVStreamOpen();
    m_pMenu->SetRawStreamState(open);
    m_pMenu->SetRawRecordEnabled(open);
    m_pMenu->SetRawSnapshotEnabled(open);
}

void CLiveViewController::UpdateRecordMenu()
{
    // Skipped while inactive; LiveViewStoppedMenu clears the record state itself.
    if (m_pMenu && IsActive()) {
        m_pMenu->SetRecordState(IsRecord());
    }
}

void CLiveViewController::UpdateRawRecordMenu()
{
    if (m_pMenu) {
        // Unlike UpdateRecordMenu, this writes "off" when inactive. A finish report that arrives
        // after the live view has stopped therefore still clears the raw record state.
        m_pMenu->SetRawRecordState(IsActive() && m_pPreview->IsRVRecord());
    }
}

// Called for kPreviewStarted and directly from AttachCamera. The order matters: the loop enables
// whole groups, and the zero-channel corrections after it take some of them back.
void CLiveViewController::LiveViewStartedMenu(orvo7731::ICamera* camera)
{
    if (!m_pMenu || !camera) {
        return;
    }
    // Outside preview mode 0 the visibility of two-way audio stays as it was. Within it, a camera
    // without voice channels has the action hidden.
    if (camera->GetPreviewConfig().iPreviewMode == 0) {
        if (camera->GetCameraParam().iVoiceChannels > 0) {
            m_pMenu->SetActionVisible(Menu::LIVE_ACTION_TWO_WAY_AUDIO, true);
            m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_TWO_WAY_AUDIO, true);
            m_pMenu->SetVoiceTalkState(IsVoiceTalkWith(camera, true));
        } else {
            m_pMenu->SetActionVisible(Menu::LIVE_ACTION_TWO_WAY_AUDIO, false);
        }
    }
    for (Menu::LiveViewActionType type :
        { Menu::LIVE_ACTION_RECORD, Menu::LIVE_ACTION_SNAPSHOT, Menu::LIVE_ACTION_PTZ, Menu::LIVE_ACTION_DIGITAL_ZOOM,
            Menu::LIVE_ACTION_SOUND, Menu::LIVE_ACTION_STOP_PREVIEW, Menu::LIVE_ACTION_DISPLAY_MODE,
            Menu::LIVE_ACTION_EDIT_TEMP_RULES, Menu::LIVE_ACTION_SHOW_TEMP_RULES, Menu::LIVE_ACTION_MANUAL_THERMOMETRY,
            Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, Menu::LIVE_ACTION_RAW_STREAM }) {
        m_pMenu->SetActionEnabled(type, true);
    }
    // Just the "on" state is restored here; "off" is set by LiveViewStoppedMenu and by the
    // kSoundClosed report.
    if (m_pPreview->IsOpenSound()) {
        m_pMenu->SetSoundState(true);
    }
    const bool zeroChannel
        = camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    // Overrides the loop above: a zero channel has neither PTZ nor sound, but keeps digital zoom.
    m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_PTZ, !zeroChannel);
    m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_DIGITAL_ZOOM, true);
    m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_SOUND, !zeroChannel);
    m_pMenu->SetActionEnabled(Menu::LIVE_ACTION_TWO_WAY_AUDIO, true);
    UpdateRecordMenu();
}

void CLiveViewController::LiveViewStoppedMenu(orvo7731::ICamera* camera)
{
    // The stop report is queued, so a camera may have been attached without a stream before it is
    // handled. The menu then describes that camera and must not be switched off.
    if (m_bAttachedWithoutStream) {
        return;
    }
    if (m_pMenu) {
        for (Menu::LiveViewActionType type : { Menu::LIVE_ACTION_TWO_WAY_AUDIO, Menu::LIVE_ACTION_RECORD,
                 Menu::LIVE_ACTION_SNAPSHOT, Menu::LIVE_ACTION_PTZ, Menu::LIVE_ACTION_DIGITAL_ZOOM,
                 Menu::LIVE_ACTION_SOUND, Menu::LIVE_ACTION_STOP_PREVIEW, Menu::LIVE_ACTION_DISPLAY_MODE,
                 Menu::LIVE_ACTION_EDIT_TEMP_RULES, Menu::LIVE_ACTION_SHOW_TEMP_RULES,
                 Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, Menu::LIVE_ACTION_RAW_STREAM }) {
            m_pMenu->SetActionEnabled(type, false);
        }
        m_pMenu->SetRecordState(false);
        m_pMenu->SetVoiceTalkState(false);
        m_pMenu->SetPtzControlState(false);
        m_pMenu->SetDigitalZoomState(false);
        m_pMenu->SetSoundState(false);
        m_pMenu->SetTempRuleShowState(false);
        m_pMenu->SetManualThermometryState(false);
    }
    // Does nothing when StopPreview has already ended the talk, as both questions then give false.
    if (camera && (IsVoiceTalkWith(camera, true) || IsVoiceTalkWith(camera, false))) {
        m_pVoiceTalk->StopVoiceTalk(camera, ParentWidget());
    }
}

// --- Reports ---

void CLiveViewController::OnPreviewStateChanged(const Lantor::PreviewState& state)
{
    // Runs on the preview's thread and just touches the two flags before handing the event over.
    // For a loss, a second loss and a reconnection, the first is reported, the second dropped, and
    // the third sets the mark, is reported and clears the flag for the next outage.
    switch (state.iCode) {
    case Lantor::kStreamLost:
        // One loss of the stream gives one report.
        if (m_bReconnecting.exchange(true)) {
            return;
        }
        break;
    case Lantor::kPreviewStopped:
        m_bReconnecting = false;
        break;
    case Lantor::kDeviceLost:
        // A lost device is reported each time, but it sets the flag, so stream losses that follow
        // it are not reported as well.
        m_bReconnecting = true;
        break;
    case Lantor::kStreamConnected:
        // Marked here, where the flag is still that of the loss: the GUI
        // thread takes the mark, so each reconnection gives one notice.
        if (m_bReconnecting.load()) {
            m_bReconnectedMark = true;
        }
        break;
    default:
        break;
    }
    emit SignalUpdateLiveViewState(CLiveViewEvent(state));
    // Cleared after the mark is set; the other way round, the test above would find no
    // reconnection and the notice would be missing.
    if (state.iCode == Lantor::kStreamConnected) {
        m_bReconnecting = false;
    }
}

void CLiveViewController::OnUpdateLiveViewState(CLiveViewEvent eventLiveView)
{
    if (!m_pHost) {
        return;
    }
    // Null when the host no longer knows the camera. The cases below test for that where they need
    // the camera itself.
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    Dorvane::CInformationMgr* notices = Dorvane::CInformationMgr::Instance();
    auto notice = [&](const char* key) {
        notices->ShowInformationAtScreenRightBottom(tr(key), ParentWidget(), false, false, false, false);
    };
    switch (eventLiveView.GetState()) {
    case Lantor::kPreviewStarted:
        LiveViewStartedMenu(camera);
        break;
    case Lantor::kPreviewStopped:
        LiveViewStoppedMenu(camera);
        break;
    case Lantor::kRecordStarted:
        // Kept for the log entry of the recording's start, which is written once the file is
        // finished and its record id is known.
        m_tOperationStart = std::time(nullptr);
        UpdateRecordMenu();
        break;
    case Lantor::kRecordStopped:
        UpdateRecordMenu();
        break;
    case Lantor::kRecordFinished:
        FinishRecordFile(eventLiveView);
        break;
    case Lantor::kRecordNoSpace:
        notice(QT_TR_NOOP("InsufficientHDDSpaceForFiles"));
        break;
    case Lantor::kStreamConnected:
        // The mark is taken before the camera is tested, so it is used up even if the camera has
        // gone. A first connection has no mark and gives no notice.
        if (m_bReconnectedMark.exchange(false) && camera) {
            notices->ShowInfoAtRightBottomANDAddEvent(
                QString::fromStdString(camera->GetName()) + tr("Reconnected"), ParentWidget());
        }
        break;
    case Lantor::kStreamLost:
    case Lantor::kDeviceLost:
        if (m_pMenu) {
            emit SignalCloseShow();
        }
        // A notice, not the modal error dialog: an outage of a site would
        // otherwise stack one dialog per tile.
        if (camera) {
            const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(
                eventLiveView.GetFirstErrorCode(), eventLiveView.GetSecondErrorCode());
            notices->ShowInformationAtScreenRightBottom(QString::fromStdString(camera->GetName()) + QStringLiteral(" ")
                    + tr("FailedToGetStreamStartReconnection") + error,
                ParentWidget());
        }
        break;
    case Lantor::kSoundOpened:
        if (m_pMenu) {
            m_pMenu->SetSoundState(true);
        }
        break;
    case Lantor::kSoundClosed:
        if (m_pMenu) {
            m_pMenu->SetSoundState(false);
        }
        break;
    case Lantor::kPictureSize:
        // A picture size also ends a reconnection. This write comes from the GUI thread while the
        // others come from the preview's, which is why the flag is used through atomic operations.
        m_bReconnecting = false;
        break;
    case Lantor::kRawRecordStarted:
        m_tOperationStart = std::time(nullptr);
        UpdateRawRecordMenu();
        break;
    case Lantor::kRawRecordStopped:
        UpdateRawRecordMenu();
        break;
    case Lantor::kRawRecordFinished:
        FinishRawRecordFile(eventLiveView, QString());
        UpdateRawRecordMenu();
        break;
    case Lantor::kRawRecordNoSpace:
        // The text is the path of the recording. If there is one, a file exists and is finished
        // like a normal recording, with the reason in its notice; if it is empty there is just the
        // shortage to report.
        if (!eventLiveView.GetText().empty()) {
            FinishRawRecordFile(eventLiveView, tr("InsufficientdiskspMsg") + QStringLiteral("\r"));
        } else {
            notice(QT_TR_NOOP("NoEnoughHDDSpace"));
        }
        UpdateRawRecordMenu();
        break;
    case Lantor::kRawCaptureFinished:
        FinishRawCapture(eventLiveView);
        break;
    case Lantor::kRawRecordSizeLimit:
        FinishRawRecordFile(eventLiveView, tr("ThevideofilesizeMsg") + QStringLiteral("\r"));
        UpdateRawRecordMenu();
        break;
    case Lantor::kRawWriteFailed:
        notice(QT_TR_NOOP("FileWriteFailedTiSovRoBkU"));
        UpdateRawRecordMenu();
        break;
    case Lantor::kRawFrameRate:
        notice(QT_TR_NOOP("ThesetframrateoMsg"));
        UpdateRawRecordMenu();
        break;
    default:
        break;
    }
}

// The voice talk controller serves more than this camera, so reports with another GUID or an empty
// one are ignored. With no camera in use nothing matches.
void CLiveViewController::OnUpdateVoiceTalkState(std::string strCameraGuid, bool bTalk)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (strCameraGuid.empty() || !camera || camera->GetID() != strCameraGuid) {
        return;
    }
    if (m_pMenu) {
        m_pMenu->SetVoiceTalkState(bTalk);
    }
    emit SignalUpdateVoiceTalkState(bTalk);
}

void CLiveViewController::OnUpdateIPVoiceTalkState(std::string strCameraGuid, bool bTalk)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (strCameraGuid.empty() || !camera || camera->GetID() != strCameraGuid) {
        return;
    }
    if (m_pMenu) {
        // The menu state is cleared whatever `bTalk` says, while the signal below passes the real
        // value on. LiveViewStartedMenu likewise sets this state from the to-device talk alone.
        m_pMenu->SetVoiceTalkState(false);
    }
    emit SignalUpdateVoiceTalkState(bTalk);
}

void CLiveViewController::OnRecordSpaceNotEnough() { }

void CLiveViewController::OnDrawDigitalZoom(QVector<Sirrow::Sharp> vsSharp)
{
    m_pPreview->SetRegion(std::vector<Sirrow::Sharp>(vsSharp.begin(), vsSharp.end()), 0);
}

void CLiveViewController::OnDrawTempPolygon(QVector<Sirrow::TempPolygon> vsTempPolygon)
{
    m_pPreview->SetTempPolygon(std::vector<Sirrow::TempPolygon>(vsTempPolygon.begin(), vsTempPolygon.end()));
}

// --- Finished files ---

namespace {

// `path` with `insert` before its last "_" (before its last "." when it has
// no "_"; at its end without either).
std::string InsertRange(const std::string& path, const std::string& insert)
{
    // With "_B_E" to insert, "C:\v\cam_01.mp4" becomes "C:\v\cam_B_E_01.mp4", and "C:\v\cam.mp4"
    // becomes "C:\v\cam_B_E.mp4".
    const std::size_t name = path.find_last_of("\\/");
    const std::size_t from = name == std::string::npos ? 0 : name + 1;
    std::size_t at = path.rfind('_');
    // A "_" in a folder name lies before `from` and is passed over; otherwise "C:\my_v\cam.mp4"
    // would have its folder changed. The "." is treated the same way below.
    if (at == std::string::npos || at < from) {
        at = path.rfind('.');
        if (at == std::string::npos || at < from) {
            at = path.size();
        }
    }
    return path.substr(0, at) + insert + path.substr(at);
}

// `path` with the text from its last "." (of the file name) replaced.
std::string ReplaceSuffix(const std::string& path, const std::string& suffix)
{
    const std::size_t name = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // A dot that belongs to a folder is no suffix: "D:\a.b\clip" with ".jpg" gives
    // "D:\a.b\clip.jpg".
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) {
        return path + suffix;
    }
    return path.substr(0, dot) + suffix;
}

// A name not taken: "-1", "-2" ... before the last "." of the file name.
std::string FreeName(const std::string& path)
{
    // Zyr_AccessFile gives 0 for a file that is there, so any other result means that the name can
    // be used.
    if (Zyr_AccessFile(path.c_str()) != 0) {
        return path;
    }
    const std::size_t name = path.find_last_of("\\/");
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) {
        dot = path.size();
    }
    // Counts up until a name is free: with "clip.mp4" and "clip-1.mp4" taken, the result is
    // "clip-2.mp4".
    for (int n = 1;; ++n) {
        const std::string candidate = path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
        if (Zyr_AccessFile(candidate.c_str()) != 0) {
            return candidate;
        }
    }
}

} // namespace

// Gives a finished recording its final name, cover picture, index entry and log entries, then
// announces it. Without a host or a known camera the file stays where it is under its first name.
void CLiveViewController::FinishRecordFile(const CLiveViewEvent& eventLiveView)
{
    if (!m_pHost) {
        return;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    if (!camera) {
        return;
    }
    const std::string path = eventLiveView.GetText();
    const orvo7731::CameraInfo info = camera->GetCameraInfo();
    // The file is opened just to read its begin and end times, so the range in the name comes from
    // the recording itself and not from m_tOperationStart.
    Sirrow::CPlayLocalFile player;
    if (!player.StartPlay(path, 0, camera->GetCameraParam().strPlayerText)) {
        // Kept as it is (unindexed): what was recorded is not thrown away.
        qCritical().noquote() << "Failed to open the recorded file. path:" << QString::fromLocal8Bit(path.c_str())
                              << ",";
        player.StopPlay();
        ShowFailure(QT_TR_NOOP("RecordingFailed"), camera, kSdkModule, MIXEP_PARAMETER_ERROR);
        Q_UNUSED(info);
        return;
    }
    const std::time_t begin = player.GetBegTime();
    const std::time_t end = player.GetEndTime();
    // Closed before the rename below, which an open file can block on Windows.
    player.StopPlay();
    const std::string range
        = "_" + Base::TimeUtil::TimeT2StrShortDatetime(begin) + "_" + Base::TimeUtil::TimeT2StrShortDatetime(end);
    // A taken name (a second recording of the same range) gets a number;
    // nothing is deleted.
    const std::string wanted = InsertRange(path, range);
    const std::string newPath = wanted == path ? path : FreeName(wanted);
    // The cover takes the video's new name with its own free number. For "cam_B_E_01.mp4" it is
    // "cam_B_E_01.jpg", or "cam_B_E_01-1.jpg" if that is taken.
    const std::string cover = FreeName(ReplaceSuffix(newPath, ".jpg"));
    // The cover is a snapshot of the live picture at this moment, not a frame of the file. A
    // failure is just written to the debug output, and the recording is still indexed.
    if (!m_pPreview->Snapshot(cover)) {
        const std::pair<int, int> error = m_pPreview->GetLastError();
        qInfo().noquote() << "SnapShot failed!, snapshot file path is: " + QString::fromLocal8Bit(cover.c_str())
                + "error code is: " + Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(error.first, error.second);
    }
    std::string finalPath = newPath;
    if (newPath != path && Zyr_RenameFile(path.c_str(), newPath.c_str()) == -1) {
        // The recording stays under its first name, and is indexed and
        // announced so.
        qWarning().noquote() << "Failed to rename the recording. from:" << QString::fromLocal8Bit(path.c_str())
                             << "to:" << QString::fromLocal8Bit(newPath.c_str());
        finalPath = path;
    }
    std::string recordId;
    // Uses finalPath, not newPath, so that the entry points to the file that really exists after a
    // failed rename.
    if (orvo7731::ILocalFile* index = LocalFile()) {
        std::string id;
        recordId = index->addVideoFile(id, info.strCameraID, info.strGroupID, Utf8(FileNameOf(finalPath)),
            Utf8(finalPath), Utf8(cover), std::time(nullptr), begin, end);
    }
    // Start and stop are logged together here because both entries carry the record id, which
    // exists only now. The first is given the remembered start time.
    WriteLog(kLogRecordStarted, *camera, recordId, std::string(), m_tOperationStart);
    WriteLog(kLogRecordStopped, *camera, recordId);
    // If another file finishes without a new kRecordStarted in between, its start is logged as
    // this moment.
    m_tOperationStart = std::time(nullptr);
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        QString::fromLocal8Bit(finalPath.c_str()), ParentWidget(), true, false, false, false);
    emit SignalRecordFinishFileState();
}

// Indexes, logs and announces a raw recording under the name it already has. `reason` is empty for
// a normal finish; for a full disk or the size limit it holds the text to show with the path.
void CLiveViewController::FinishRawRecordFile(const CLiveViewEvent& eventLiveView, const QString& reason)
{
    if (!m_pHost) {
        return;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    if (!camera) {
        return;
    }
    const std::string path = eventLiveView.GetText();
    // Just a name derived from the recording's path; no picture is written here.
    const std::string cover = ReplaceSuffix(path, ".jpeg");
    const orvo7731::CameraInfo info = camera->GetCameraInfo();
    std::string recordId;
    if (orvo7731::ILocalFile* index = LocalFile()) {
        // The file is not opened to read its times, so one current time stands for the creation,
        // the begin and the end.
        const std::time_t now = std::time(nullptr);
        std::string id;
        recordId = index->addVideoFile(
            id, info.strCameraID, info.strGroupID, Utf8(FileNameOf(path)), Utf8(path), Utf8(cover), now, now, now);
    }
    WriteLog(kLogRawRecordStarted, *camera, recordId, std::string(), m_tOperationStart);
    WriteLog(kLogRawRecordStopped, *camera, recordId);
    m_tOperationStart = std::time(nullptr);
    // Has no parent until the notice exists, as the notice needs the launcher's callback to be
    // created; setParent below then hands over the ownership.
    auto* launcher = new clientframework::OpenAnalyzer();
    Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
        QString::fromLocal8Bit(path.c_str()), ParentWidget(), launcher->GetRecordingCallback(), reason);
    // The launcher lives as long as its notice can call it.
    launcher->setParent(notice);
}

void CLiveViewController::FinishRawCapture(const CLiveViewEvent& eventLiveView)
{
    const std::string path = eventLiveView.GetText();
    auto* launcher = new clientframework::OpenAnalyzer();
    Glimmet::CSnapshotInfoWnd* notice = Glimmet::CSnapshotInfoWnd::ShowInformationAtScreenRightBottom(
        QString::fromLocal8Bit(path.c_str()), ParentWidget(), launcher->GetCaptureCallback());
    launcher->setParent(notice);
    // The notice is already up at this point, so the user learns of the capture in any case.
    // Without a host or a known camera just the index and log entries are left out.
    if (!m_pHost) {
        return;
    }
    orvo7731::ICamera* camera = m_pHost->GetCamera(eventLiveView.GetCameraID());
    if (!camera) {
        return;
    }
    std::string recordId;
    if (orvo7731::ILocalFile* index = LocalFile()) {
        const orvo7731::CameraInfo info = camera->GetCameraInfo();
        std::string id;
        recordId = index->addPictureFile(
            id, info.strCameraID, info.strGroupID, Utf8(FileNameOf(path)), Utf8(path), std::time(nullptr));
    }
    WriteLog(kLogRawCapture, *camera, std::string(), recordId);
}

// --- Device options ---

bool CLiveViewController::GetThermometryDisplayFlags(orvo7731::ICamera* camera, bool& max, bool& min, bool& average)
{
    // A user id of -1 is treated as having no device to ask. On failure the three outputs are not
    // touched, so callers must check the result before using them.
    if (!camera || camera->GetDeviceUserID() == -1) {
        return false;
    }
    std::uint8_t record[MIXEP_BASICPARAM_SIZE];
    if (!ReadBasicRecord(camera->GetDeviceUserID(), camera->GetDeviceInfo().iThermometryChannel, record)) {
        return false;
    }
    max = record[kShowMaxByte] != 0;
    min = record[kShowMinByte] != 0;
    average = record[kShowAverageByte] != 0;
    return true;
}

// Changes one of the three display flags on the device. Nothing is written if init fails, and
// either failure leaves the SDK's code in Base::Error.
bool CLiveViewController::SetThermometryDisplayFlag(orvo7731::ICamera* camera, int item, bool on)
{
    if (!camera || camera->GetDeviceUserID() == -1) {
        return false;
    }
    const int handle = camera->GetDeviceUserID();
    const int channel = camera->GetDeviceInfo().iThermometryChannel;
    quarrin::ThermometryBasicParamKeldaWraper wrapper;
    if (!wrapper.init(handle, channel)) {
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    switch (item) {
    case Menu::CHECK_ACTION_MAX_TEMP:
        wrapper.set_value(quarrin::kdisplayMaxTemperatureEnabled, on);
        break;
    case Menu::CHECK_ACTION_MIN_TEMP:
        wrapper.set_value(quarrin::kdisplayMinTemperatureEnabled, on);
        break;
    case Menu::CHECK_ACTION_AVG_TEMP:
        wrapper.set_value(quarrin::kdisplayAverageTemperatureEnabled, on);
        break;
    default:
        break;
    }
    if (!wrapper.set(handle, channel)) {
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    return true;
}

// False also stands for a missing camera or a failed read, so it does not prove that the overlay
// is off.
bool CLiveViewController::IsTemperatureOverlayEnabled(orvo7731::ICamera* camera)
{
    if (!camera || camera->GetDeviceUserID() == -1) {
        return false;
    }
    const bool optical = IsDualOptical(*camera);
    const int channel = optical ? 2 : camera->GetDeviceInfo().iThermometryChannel;
    std::uint8_t record[MIXEP_BASICPARAM_SIZE];
    if (!ReadBasicRecord(camera->GetDeviceUserID(), channel, record)) {
        return false;
    }
    // The channel and the byte go together: the optical channel of a dual device is read through
    // channel 2 at byte 85, others through their thermometry channel at byte 5.
    return record[optical ? kOpticalOverlayByte : kOverlayByte] == 1;
}

bool CLiveViewController::SetTemperatureOverlay(orvo7731::ICamera* camera, bool on)
{
    if (!camera || camera->GetDeviceUserID() == -1) {
        return false;
    }
    const int handle = camera->GetDeviceUserID();
    const bool optical = IsDualOptical(*camera);
    // Must stay the same choice as in IsTemperatureOverlayEnabled, or the state read back would
    // come from a different channel than the one written.
    const int channel = optical ? 2 : camera->GetDeviceInfo().iThermometryChannel;
    quarrin::ThermometryBasicParamKeldaWraper wrapper;
    if (!wrapper.init(handle, channel)) {
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    wrapper.set_value(optical ? quarrin::kdisplayTemperatureInOpticalChannelEnabled : quarrin::kstreamOverlay, on);
    if (!wrapper.set(handle, channel)) {
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    // The picture follows the device only once it took the setting.
    if (on) {
        m_pPreview->OpenShowRegion();
    } else {
        m_pPreview->CloseShowRegion();
    }
    // Reached just after the device accepted the change; on the failure paths above the menu keeps
    // its earlier state.
    if (m_pMenu) {
        m_pMenu->SetTempRuleShowState(on);
    }
    return true;
}

// Sends the point as given, without scaling or range checks. The error code comes back through a
// reference and is stored under the SDK's module, so the caller can show it.
bool CLiveViewController::SetManualThermometryPoint(orvo7731::ICamera* camera, float x, float y)
{
    if (!camera) {
        return false;
    }
    Pellox::JsonStatus status { std::string() };
    Pellox::ManualClickThermometry point { std::string() };
    point.m_fX = x;
    point.m_fY = y;
    int errorCode = 0;
    if (!Pellox::JsonConfigApp::SetMaunalClickThermomtry(
            status, point, errorCode, camera->GetDeviceUserID(), camera->GetChannelNo())) {
        Base::Error::SetLastError(kSdkModule, errorCode);
        return false;
    }
    return true;
}

// Reads the zoom record of the zero channel in use; `record` must have room for
// MIXEP_ZERO_ZOOM_SIZE bytes. Any other kind of camera, or none, gives false without asking the
// device.
bool CLiveViewController::ZeroChannelRecord(unsigned char* record) const
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || camera->GetDeviceInfo().iDeviceKind != orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL) {
        return false;
    }
    unsigned int returned = 0;
    return MIXEP_GetDVRConfig(camera->GetDeviceUserID(), MIXEP_GET_ZERO_ZOOM, camera->GetChannelNo(), record,
               MIXEP_ZERO_ZOOM_SIZE, &returned)
        != 0;
}

// Reads the zoom record, changes the point and the direction, and writes it back, so the remaining
// bytes return to the device as they were read.
bool CLiveViewController::ZeroChannelZoom(float xFraction, float yFraction, bool zoomIn)
{
    orvo7731::ICamera* camera = GetPreviewCamera();
    if (!camera || camera->GetID().empty()
        || camera->GetDeviceInfo().iDeviceKind != orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL) {
        return false;
    }
    std::uint8_t record[MIXEP_ZERO_ZOOM_SIZE] = {};
    unsigned int returned = 0;
    const int handle = camera->GetDeviceUserID();
    const int channel = camera->GetChannelNo();
    bool ok = MIXEP_GetDVRConfig(handle, MIXEP_GET_ZERO_ZOOM, channel, record, MIXEP_ZERO_ZOOM_SIZE, &returned) != 0;
    if (ok) {
        // Bytes 4 to 7 take x, 8 to 11 take y, and byte 12 is 1 for zooming in and 0 for out. The
        // floats are copied bytewise because the record is a plain byte array.
        std::memcpy(record + 4, &xFraction, 4);
        std::memcpy(record + 8, &yFraction, 4);
        record[12] = zoomIn ? 1 : 0;
        ok = MIXEP_SetDVRConfig(handle, MIXEP_SET_ZERO_ZOOM, channel, record, MIXEP_ZERO_ZOOM_SIZE) != 0;
    }
    // A failed read skips the write and ends here too, so both failures give the same message with
    // the SDK's last error.
    if (!ok) {
        ShowFailure(QT_TR_NOOP("ScalingFailed"), camera, kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    return true;
}

// Byte 12 at 1 or byte 13 at 0 counts as zoomed, so a blocked channel also counts. A failed read
// gives false.
bool CLiveViewController::IsZeroChannelZoomed() const
{
    std::uint8_t record[MIXEP_ZERO_ZOOM_SIZE] = {};
    return ZeroChannelRecord(record) && (record[12] == 1 || record[13] == 0);
}

// Tests byte 13 alone. The result of the read is checked first, because the zeroed buffer would
// otherwise look blocked.
bool CLiveViewController::IsZeroChannelZoomBlocked() const
{
    std::uint8_t record[MIXEP_ZERO_ZOOM_SIZE] = {};
    return ZeroChannelRecord(record) && record[13] == 0;
}
