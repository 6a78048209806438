/*
 * Drives the PTZ functions of one current camera, which SetCamera chooses before anything else can
 * work. A device command checks valid(), calls the stream on the caller's thread and hands the
 * result to finish(), which shows a failure or writes the operation log. The running and on/off
 * flags take another path: they are read and written on the camera's own state object and send
 * nothing to the device. Patrol and preset requests are emitted as signals to a worker object in a
 * second thread, and its answers come back as signals of this class. The direct commands and the
 * worker share one stream object.
 */
#include "src/Calvia/FW/ptz/PTZControl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtWidgets/QPushButton>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "src/Calvia/FW/ptz/BasicPTZWnd.h"

namespace OrvoPlayWindow {

namespace {

// The operation-log type of every PTZ operation.
constexpr int kPtzLogType = 300;

// Command codes this layer looks at; the rest pass through.
constexpr unsigned int kCmdDirectionFirst = 21; // up
// Both ends belong to the range: Control drops repeated starts for commands 21 to 28 and for no
// others.
constexpr unsigned int kCmdDirectionLast = 28; // down-right
constexpr unsigned int kCmdMenu = 56;
constexpr unsigned int kCmdCallPreset = 39;
// Called through kCmdCallPreset when the device refuses kCmdMenu; see OpenMenu.
constexpr unsigned int kMenuPreset = 95;
constexpr unsigned int kCmdCruiseLogged1 = 30;
constexpr unsigned int kCmdCruiseRun = 37;
constexpr unsigned int kCmdPatternRecord = 34;
constexpr unsigned int kCmdPatternRun = 36;

// Failure texts, translated in the QObject context.
constexpr const char* kControllingFailed = QT_TRANSLATE_NOOP("QObject", "ControllingPTZFailed");
constexpr const char* kFocusFailed = QT_TRANSLATE_NOOP("QObject", "AuxiliaryFocusFailed");
constexpr const char* kLensFailed = QT_TRANSLATE_NOOP("QObject", "LensInitializationFailed");
constexpr const char* kManualTrackFailed = QT_TRANSLATE_NOOP("QObject", "ManualTrackingFailed");
constexpr const char* kPresetSetFailed = QT_TRANSLATE_NOOP("QObject", "SettingThePresetFailed");

// Shared by Track and TrackEx, so both log the same two commands, 34 and 36. Other commands they
// send leave no entry in the operation log, though their failures are still shown.
bool isPatternLogged(unsigned int cmd)
{
    return cmd == kCmdPatternRecord || cmd == kCmdPatternRun;
}

} // namespace

CPTZControl::CPTZControl(QWidget* msgParent, CBasicPTZWnd* owner)
    : QObject(nullptr)
    , m_pMsgParent(msgParent)
    , m_pOwnerWnd(owner)
{
    // Created once and kept until the destructor; a change of camera only points it at another
    // camera, so the worker's pointer to it stays good.
    m_pPTZStream = new Lantor::CPTZCtrlStream();
    m_infoConfig.moveToThread(&m_thread);
    // Runs in the worker thread as it ends. The direct connection matters: a queued call would
    // wait for this object's thread, which the destructor keeps blocked in wait(). The destructor
    // takes the same mutex after the wait, so it goes on only when this handler has let go of it.
    connect(
        &m_thread, &QThread::finished, this, [this] { std::lock_guard<std::mutex> joined(m_joinMutex); },
        Qt::DirectConnection);
    m_infoConfig.SetPTZCtrlStream(m_pPTZStream);

    // The camera travels by pointer in every request and answer; it is not
    // a QObject, so its pointer type is registered by name.
    qRegisterMetaType<orvo7731::ICamera*>("orvo7731::ICamera*");
    // Arguments that cross threads are copied into an event, which needs their meta types; a type
    // Qt cannot find there cannot be queued.
    qRegisterMetaType<Pellox::Patrol>("Pellox::Patrol");
    qRegisterMetaType<Pellox::Preset>("Pellox::Preset");
    // The receiver lives in m_thread, so emitting one of these signals only queues the call and
    // returns at once; the slot then runs in the worker thread.
    connect(this, &CPTZControl::signalSetDevicePatrol, &m_infoConfig, &CPTZInfoConfig::onSetDevicePatrol);
    connect(this, &CPTZControl::signalGetDevicePatrol, &m_infoConfig, &CPTZInfoConfig::onGetDevicePatrol);
    connect(this, &CPTZControl::signalGetDevicePatrolByNo, &m_infoConfig, &CPTZInfoConfig::onGetDevicePatrolByNo);
    connect(this, &CPTZControl::signalGetDevicePreset, &m_infoConfig, &CPTZInfoConfig::onGetDevicePreset);
    connect(this, &CPTZControl::signalDelDevicePatrolByNo, &m_infoConfig, &CPTZInfoConfig::onDelDevicePatrolByNo);

    qRegisterMetaType<Base::Error::ErrorCode>("Base::Error::ErrorCode");
    qRegisterMetaType<std::vector<CruisePathStruct>>("std::vector<CruisePathStruct>");
    qRegisterMetaType<CruisePathStruct>("CruisePathStruct");
    qRegisterMetaType<std::vector<PresetStruct>>("std::vector<PresetStruct>");
    // Signal to signal: the worker's answers are queued to this object's
    // thread and re-emitted there, so the panel takes them on the GUI thread.
    const auto unique = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);
    connect(&m_infoConfig, &CPTZInfoConfig::signalSetDevicePatrolFinish, this,
        &CPTZControl::signalSetDevicePatrolFinish, unique);
    connect(&m_infoConfig, &CPTZInfoConfig::signalGetDevicePatrolFinish, this,
        &CPTZControl::signalGetDevicePatrolFinish, unique);
    connect(&m_infoConfig, &CPTZInfoConfig::signalGetDevicePatrolByNoFinish, this,
        &CPTZControl::signalGetDevicePatrolByNoFinish, unique);
    connect(&m_infoConfig, &CPTZInfoConfig::signalGetDevicePresetFinish, this,
        &CPTZControl::signalGetDevicePresetFinish, unique);
    connect(&m_infoConfig, &CPTZInfoConfig::signalDelDevicePatrolByNoFinish, this,
        &CPTZControl::signalDelDevicePatrolByNoFinish, unique);
}

CPTZControl::~CPTZControl()
{
    // A request the worker carries out ends first; the site's calls never
    // block, so the wait is short.
    m_thread.quit();
    // Returns at once if no request ever started the thread.
    m_thread.wait();
    {
        std::lock_guard<std::mutex> joined(m_joinMutex);
    }
    // The worker thread has ended by now, so this direct call cannot meet a running slot. The
    // worker object lets go of the stream before the stream is deleted.
    m_infoConfig.SetPTZCtrlStream(nullptr);
    delete m_pPTZStream;
    m_pPTZStream = nullptr;
}

bool CPTZControl::isCameraValid(orvo7731::ICamera* camera)
{
    return camera && !camera->GetID().empty();
}

// The validity test comes first because the device info can only be read through a camera that is
// not null.
bool CPTZControl::isZeroChannelCamera(orvo7731::ICamera* camera)
{
    return isCameraValid(camera)
        && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
}

// Selects the camera for the later commands; null means none. A zero-channel camera is treated as
// null, so the commands are then refused, yet the result is still true.
bool CPTZControl::SetCamera(orvo7731::ICamera* camera)
{
    // Selecting the current camera again keeps the remembered direction and the cached parameters.
    if (camera == m_pCamera)
        return true;
    if (isZeroChannelCamera(camera))
        camera = nullptr;
    m_pCamera = camera;
    m_pPTZStream->SetStream(camera);
    // With no camera the old parameters stay in place; writeLog returns before using them in that
    // case.
    if (camera)
        m_struCameraParam = camera->GetCameraParam();
    // The new camera has not received the held direction. If command 21 at speed 4 went to the old
    // camera, the same start must go out again to this one.
    m_iLastCommand = 0;
    m_iLastSpeed = -1;
    m_infoConfig.SetCamera(camera);
    return true;
}

// ---- device commands ----

bool CPTZControl::finish(bool ok, const char* failureKey, bool log, LogGroup group)
{
    // A null failureKey makes the failure silent; the caller still gets false. A failed command is
    // not written to the operation log.
    if (!ok) {
        if (failureKey)
            showFailure(failureKey);
        return false;
    }
    if (log)
        writeLog(group);
    return true;
}

void CPTZControl::showFailure(const char* key)
{
    // Read before anything else can replace the stream's last error.
    const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfo();
    const QString camera = m_pCamera ? QString::fromStdString(m_pCamera->GetName()) : QString();
    // The key was only marked for translation where it was defined; the lookup happens here, in
    // the same QObject context, so it follows the language in use at the time of the failure.
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
        error, camera, QCoreApplication::translate("QObject", key), m_pMsgParent);
}

// Fills one operation-log entry. The default values mix the device parameters cached by SetCamera
// with camera info read now; kCameraNow, used by Cruise, Track and TrackEx, also reads the
// parameters, name and ID from the camera at this moment.
void CPTZControl::writeLog(LogGroup group)
{
    if (!m_pCamera)
        return;
    m_struCameraInfo = m_pCamera->GetCameraInfo();
    std::string device = m_struCameraParam.strDeviceName;
    int category = m_struCameraParam.iDeviceCategory;
    std::string first = m_struCameraInfo.strGroupName;
    std::string second = m_struCameraInfo.strCameraName;
    std::string third = m_struCameraInfo.strCameraID;
    if (group == LogGroup::kCameraNow) {
        const orvo7731::CameraParam param = m_pCamera->GetCameraParam();
        device = param.strDeviceName;
        category = param.iDeviceCategory;
        first = m_struCameraInfo.strGroupName;
        second = m_pCamera->GetName();
        third = m_pCamera->GetID();
    }
    Dorvane::CLocalLogManager::Instance().writeOperationLog(
        kPtzLogType, device, category, first, second, 0, third, std::string(), std::string(), std::string());
}

// Only stop == 1 is a stop; any other value starts. Traced: (21, 0, 4) is sent and remembered; the
// same call again returns true with nothing sent or logged; (21, 0, 5) is sent because the speed
// differs; (21, 1, 5) stops and clears the memory, so a later (21, 0, 5) is sent again.
bool CPTZControl::Control(unsigned int cmd, int stop, int speed)
{
    if (!valid())
        return false;
    const bool directionStart = cmd >= kCmdDirectionFirst && cmd <= kCmdDirectionLast && stop != 1;
    // A stop or a command outside the directions may end the movement, so the next direction start
    // must not be taken for a repeat. Command 0 lies outside 21 to 28 and therefore matches no
    // start.
    if (!directionStart) {
        m_iLastCommand = 0;
        m_iLastSpeed = -1;
    } else if (static_cast<int>(cmd) == m_iLastCommand && speed == m_iLastSpeed) {
        // A held direction reported again: the device already moves so.
        return true;
    }
    const bool ok = m_pPTZStream->Control(cmd, stop == 1, speed);
    // Remembered only once the device took it: a refused start must go out
    // again when it is repeated.
    if (ok && directionStart) {
        m_iLastCommand = static_cast<int>(cmd);
        m_iLastSpeed = speed;
    }
    // Stops are not logged, so a press and its release leave one entry; a failed stop is still
    // shown.
    return finish(ok, kControllingFailed, stop != 1);
}

bool CPTZControl::Control3D(tagKB3DPTZCONTROL* record, int stop)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->Control(record, stop == 1), kControllingFailed, stop != 1);
}

bool CPTZControl::OpenMenu()
{
    if (!valid())
        return false;
    // The first refusal is not reported, because the preset call may still open the menu. Only
    // when both fail does finish() show a message, with the error left by the second attempt.
    bool ok = m_pPTZStream->Control(kCmdMenu, false, -1);
    if (!ok)
        ok = m_pPTZStream->Preset(kCmdCallPreset, kMenuPreset);
    return finish(ok, kControllingFailed, true);
}

bool CPTZControl::FocusOnePush()
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->FocusOnePush(), kFocusFailed, true);
}

bool CPTZControl::ResetLens()
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->ResetLens(), kLensFailed, true);
}

bool CPTZControl::Preset(unsigned int cmd, unsigned int presetNo)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->Preset(cmd, presetNo), kControllingFailed, true);
}

bool CPTZControl::Cruise(unsigned int cmd, unsigned char cruiseNo, unsigned char pointNo, unsigned short value)
{
    if (!valid())
        return false;
    // Only commands 30 and 37 are logged; a failure is shown for every cruise command.
    const bool log = cmd == kCmdCruiseLogged1 || cmd == kCmdCruiseRun;
    return finish(
        m_pPTZStream->Cruise(cmd, cruiseNo, pointNo, value, false), kControllingFailed, log, LogGroup::kCameraNow);
}

bool CPTZControl::Track(unsigned int cmd)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->Track(cmd), kControllingFailed, isPatternLogged(cmd), LogGroup::kCameraNow);
}

bool CPTZControl::TrackEx(unsigned int cmd, int patternNo)
{
    if (!valid())
        return false;
    return finish(
        m_pPTZStream->TrackEx(cmd, patternNo), kControllingFailed, isPatternLogged(cmd), LogGroup::kCameraNow);
}

bool CPTZControl::ManualTrack(float x1, float y1, float x2, float y2, int type)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->ManualTrack(x1, y1, x2, y2, type), kManualTrackFailed, true);
}

bool CPTZControl::SelZoomIn(MIXEP_POINT_FRAME* frame)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->SelZoomIn(frame), kControllingFailed, true);
}

bool CPTZControl::RegionalExposure(int x1, int y1, int x2, int y2)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->RegionalExposure(x1, y1, x2, y2), kControllingFailed, true);
}

bool CPTZControl::RegionalFocus(int x1, int y1, int x2, int y2)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->RegionalFocus(x1, y1, x2, y2), kControllingFailed, true);
}

bool CPTZControl::OneTouchCurise(bool on)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->OneTouchCurise(on), kControllingFailed, true);
}

bool CPTZControl::OneTouchLightHouse(bool on)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->OneTouchLightHouse(on), kControllingFailed, true);
}

bool CPTZControl::SetManualFaceSnap(bool on)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->SetManualFaceSnap(on), kControllingFailed, true);
}

bool CPTZControl::SetSynchronizeFOV(bool on)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->SetSynchronizeFOV(on), kControllingFailed, true);
}

bool CPTZControl::SetPresetName(tagMIXEP_PRESET_NAME* records, int count)
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->SetPresetName(records, count), kPresetSetFailed, true);
}

bool CPTZControl::GetPresetName(tagMIXEP_PRESET_NAME* records, int count)
{
    // An empty request is refused here without reaching the device, and no message appears.
    if (!valid() || count == 0)
        return false;
    // The null key keeps a failed read silent, while a successful one is logged.
    return finish(m_pPTZStream->GetPresetName(records, count, false), nullptr, true);
}

// ---- probes and device state ----

bool CPTZControl::IsSupportRegionalExposure()
{
    if (!valid())
        return false;
    // A negative answer passes through finish() like a failed command, so the user sees the
    // ControllingPTZFailed message. The same holds for the two probes below.
    return finish(m_pPTZStream->IsSupportRegionalExposure(), kControllingFailed, false);
}

bool CPTZControl::IsSupportRegionalFocus()
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->IsSupportRegionalFocus(), kControllingFailed, false);
}

bool CPTZControl::SupportSynchronizeFOV()
{
    if (!valid())
        return false;
    return finish(m_pPTZStream->SupportSynchronizeFOV(), kControllingFailed, false);
}

bool CPTZControl::IsManualDeicingOn()
{
    if (!valid() || !m_pPTZStream)
        return false;
    // Only 1 counts as on; any other status reads as off.
    return m_pPTZStream->GetManualDeicingStatus() == 1;
}

int CPTZControl::SetManualDeicingStatus(bool on)
{
    if (!valid() || !m_pPTZStream)
        return -1;
    // The stream's own result is passed on, with neither message nor log entry; -1 is also what
    // the caller gets without a valid camera.
    return m_pPTZStream->SetManualDeicingStatus(on);
}

int CPTZControl::GetLinkageStatus()
{
    if (!valid())
        return -1;
    return m_pPTZStream->GetLinkageStatus();
}

bool CPTZControl::SetLinkageStatus(bool on)
{
    if (!valid())
        return false;
    return m_pPTZStream->SetLinkageStatus(on);
}

bool CPTZControl::GetManualFaceSnap()
{
    if (!valid())
        return false;
    bool on = false;
    // The call fills the flag before the right-hand side reads it. A failed query and a
    // switched-off function both give false, so the caller cannot tell them apart.
    return m_pPTZStream->GetManualFaceSnap(on) && on;
}

bool CPTZControl::GetCruise(int cruiseNo, MIXEP_CRUISEPOINT_V50& record, int flag)
{
    if (!valid())
        return false;
    if (m_pPTZStream->GetCruise(&record, cruiseNo, flag))
        return true;
    // Read straight after the failed call, before another call can replace the last error. The
    // failure goes only to the debug output, as module and code joined by a dash; the user sees no
    // message.
    const Base::Error::ErrorCode error = Dorvane::CErrorInfoMgr::Instance().GetErrorCode();
    qCritical().noquote().nospace() << "Failed to get patrol information. Error code is " << error.module << "-"
                                    << error.code;
    return false;
}

// ---- the camera's PTZ state ----

orvo7731::CameraPTZState* CPTZControl::state() const
{
    // Null without a valid camera. The getters below then answer false or an empty name, and the
    // setters do nothing. It is fetched on each call, so after SetCamera the flags are those of
    // the new camera.
    return valid() ? m_pCamera->GetCameraPTZState() : nullptr;
}

bool CPTZControl::IsAutoPanRunning() const
{
    orvo7731::CameraPTZState* s = state();
    return s && s->IsAutoPanRunning();
}

// Records the state only. The command that moves the device has to be sent separately, and the
// same goes for the other setters in this group.
void CPTZControl::SetAutoPanRunning(bool on)
{
    if (orvo7731::CameraPTZState* s = state())
        s->SetAutoPanRunning(on);
}

bool CPTZControl::IsLightOn() const
{
    orvo7731::CameraPTZState* s = state();
    return s && s->IsLightOn();
}

void CPTZControl::SetLightOn(bool on)
{
    if (orvo7731::CameraPTZState* s = state())
        s->SetLightOn(on);
}

bool CPTZControl::IsWiperOn() const
{
    orvo7731::CameraPTZState* s = state();
    return s && s->IsWiperOn();
}

void CPTZControl::SetWiperOn(bool on)
{
    if (orvo7731::CameraPTZState* s = state())
        s->SetWiperOn(on);
}

bool CPTZControl::IsPatternRecording() const
{
    orvo7731::CameraPTZState* s = state();
    return s && s->IsPatternRecording();
}

void CPTZControl::SetPatternRecording(bool on, int patternNo)
{
    if (orvo7731::CameraPTZState* s = state()) {
        // The number is stored before the flag, so it is already in place when the flag turns on.
        // Switching off stores 0 whatever number is passed: (false, 3) leaves 0. Pattern running
        // and patrol running follow the same order.
        s->SetPatternRecordingNo(on ? patternNo : 0);
        s->SetPatternRecording(on);
    }
}

bool CPTZControl::IsPatternRunning() const
{
    orvo7731::CameraPTZState* s = state();
    return s && s->IsPatternRunning();
}

void CPTZControl::SetPatternRunning(bool on, int patternNo)
{
    if (orvo7731::CameraPTZState* s = state()) {
        s->SetPatternRunningNo(on ? patternNo : 0);
        s->SetPatternRunning(on);
    }
}

bool CPTZControl::IsPatrolRunning() const
{
    orvo7731::CameraPTZState* s = state();
    return s && s->IsPatrolRunning();
}

void CPTZControl::SetPatrolRunning(bool on, int cruiseNo)
{
    if (orvo7731::CameraPTZState* s = state()) {
        s->SetPatrolRunningNo(on ? cruiseNo : 0);
        s->SetPatrolRunning(on);
    }
}

QString CPTZControl::GetLocalPresetName(unsigned int presetNo) const
{
    orvo7731::CameraPTZState* s = state();
    // An empty result can mean no valid camera or an empty stored name.
    return s ? QString::fromStdString(s->GetLocalPresetName(presetNo)) : QString();
}

bool CPTZControl::SetLocalPresetName(const QString& name, unsigned int presetNo)
{
    orvo7731::CameraPTZState* s = state();
    return s && s->SetLocalPresetName(presetNo, name.toStdString());
}

// ---- worker requests ----

void CPTZControl::beginRequest()
{
    // The thread starts with the first request and then keeps running until the destructor, so
    // later requests skip this.
    if (!m_thread.isRunning())
        m_thread.start(QThread::InheritPriority);
    // Blocks further input while the request is under way. Nothing here enables the window again;
    // that is left to whoever takes the finish signal.
    if (m_pOwnerWnd)
        m_pOwnerWnd->setEnabled(false);
}

// Works on the camera passed in, not on the one from SetCamera, and makes no valid() check. Only
// the pointer is queued, so the camera must live until the worker has answered; the other requests
// below share this rule.
void CPTZControl::GetDevicePreset(orvo7731::ICamera* camera, Pellox::Preset ability)
{
    beginRequest();
    emit signalGetDevicePreset(camera, ability);
}

void CPTZControl::GetDevicePatrol(orvo7731::ICamera* camera, int cruiseCount, Pellox::Patrol ability)
{
    beginRequest();
    emit signalGetDevicePatrol(camera, cruiseCount, ability);
}

void CPTZControl::GetDevicePatrolByNo(orvo7731::ICamera* camera, int cruiseNo, Pellox::Patrol ability)
{
    beginRequest();
    emit signalGetDevicePatrolByNo(camera, cruiseNo, ability);
}

void CPTZControl::DelDevicePatrolByNo(orvo7731::ICamera* camera, int cruiseNo, Pellox::Patrol ability)
{
    beginRequest();
    emit signalDelDevicePatrolByNo(camera, cruiseNo, ability);
}

void CPTZControl::SetDevicePatrol(orvo7731::ICamera* camera, int patrolPresetCap, CruisePathStruct path)
{
    beginRequest();
    if (m_pOwnerWnd) {
        // Found by object name among all descendants of the owner window, so renaming the button
        // would silently lose the "Saving" text; the request itself goes out either way. The old
        // text is not restored here.
        if (auto* confirm = m_pOwnerWnd->findChild<QPushButton*>(QStringLiteral("m_pConfirmBtn")))
            confirm->setText(tr("Saving"));
    }
    emit signalSetDevicePatrol(camera, patrolPresetCap, path);
}

} // namespace OrvoPlayWindow
