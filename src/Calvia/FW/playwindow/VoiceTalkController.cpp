/*
 * Runs the client's single two-way talk in two layers: CVoiceIntercom opens and closes the SDK's
 * voice connection, and CCameraVoiceTalkController remembers which camera it belongs to, writes
 * the operation log and reports the state per camera. StartVoiceTalk stores the camera and calls
 * StartVoice; the intercom's signals come back through OnVoiceStarted and OnVoiceStopped, which
 * announce whatever camera is stored at that moment. These slots run inside the emitting call, so
 * the camera and the handles have to be set before a signal goes out.
 */
#include "src/Calvia/FW/playwindow/VoiceTalkController.h"

#include <QDebug>
#include <QMetaType>
#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dravex/Dravex.h"
#include "platform/orvo7731/ICamera.h"

Q_DECLARE_METATYPE(std::string)

namespace {

constexpr int kSdkModule = 50;
constexpr int kLogVoiceTalkStarted = 400;
constexpr int kLogVoiceTalkStopped = 401;
constexpr int kFirstIPChannel = 1;

// The SDK's audio of the device: nothing is played here.
void OnVoiceData(int, char*, unsigned int, unsigned char, void*) {}

void WriteLog(int type, orvo7731::ICamera* camera)
{
    const orvo7731::CameraParam param = camera->GetCameraParam();
    Dorvane::CLocalLogManager::Instance().writeOperationLog(type, param.strDeviceName, param.iDeviceCategory,
        camera->GetCameraInfo().strGroupName, camera->GetName(), 0, camera->GetID(), std::string(), std::string(),
        std::string());
}

} // namespace

namespace OrvoPlayWindow {

CVoiceIntercom::CVoiceIntercom(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<orvo7731::UserID>("orvo7731::UserID");
}

CVoiceIntercom::~CVoiceIntercom()
{
    // A talk still running is stopped and announced as an exceptional stop
    // (for a device handle other than 0), so that a receiver other than the
    // parent controller, whose connections are gone by now, hears of it.
    if (m_iTalkHandle != -1 && m_iDeviceHandle != -1) {
        MIXEP_StopVoiceCom(m_iTalkHandle);
        m_iTalkHandle = -1;
        emit SignalVoiceStopped(m_iDeviceHandle, m_iDeviceHandle != 0);
    }
}

bool CVoiceIntercom::StartVoice(int deviceHandle, orvo7731::ICamera* camera, bool toDevice)
{
    if (!camera) {
        return false;
    }
    const orvo7731::CameraParam param = camera->GetCameraParam();
    if (deviceHandle == -1) {
        return false;
    }
    // The handle is reset before the signal, so a receiver that asks for the talk handle already
    // sees no talk.
    if (m_iTalkHandle != -1) {
        MIXEP_StopVoiceCom(m_iTalkHandle);
        m_iTalkHandle = -1;
        emit SignalVoiceStopped(m_iDeviceHandle, m_iDeviceHandle != 0);
    }
    // Stays -1 for a camera talk when the parameter record names no voice channel or the camera is
    // not a recorder's IP channel. Otherwise a first voice channel of 30 and a channel number of 3
    // give 30 + 3 - 1 = 32.
    int channel = -1;
    if (toDevice) {
        channel = m_iVoiceChannel;
    } else if (param.iStartVoiceChannel != 0
        && camera->GetDeviceInfo().iDeviceKind == orvo7731::CameraDeviceInfo::DEVICE_KIND_IP_CHANNEL) {
        // The recorder's IP channels are numbered from 1 here: the camera's
        // parameter record names no first IP channel of its own.
        channel = param.iStartVoiceChannel + camera->GetChannelNo() - kFirstIPChannel;
    }
    m_iTalkHandle = MIXEP_StartVoiceCom_V30(deviceHandle, channel, 1, &OnVoiceData, this);
    if (m_iTalkHandle == -1) {
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    // Set before the signal, because OnVoiceStarted drops a user ID that differs from
    // GetLastUserID. After a refused start the previous device's handle stays in place.
    m_iDeviceHandle = deviceHandle;
    emit SignalVoiceStarted(deviceHandle, toDevice);
    return true;
}

// Does nothing when no talk runs, so it may be called twice. The device handle is kept after the
// stop, because OnVoiceStopped compares against it.
void CVoiceIntercom::StopVoice(bool exception)
{
    if (m_iTalkHandle == -1 || m_iDeviceHandle == -1) {
        return;
    }
    MIXEP_StopVoiceCom(m_iTalkHandle);
    m_iTalkHandle = -1;
    emit SignalVoiceStopped(m_iDeviceHandle, exception);
}

} // namespace OrvoPlayWindow

CCameraVoiceTalkController* CCameraVoiceTalkController::Get()
{
    return CreateInstance();
}

CCameraVoiceTalkController::CCameraVoiceTalkController(QObject* parent)
    : QObject(parent)
    , m_pIntercom(new OrvoPlayWindow::CVoiceIntercom(this))
{
    qRegisterMetaType<std::string>("std::string");
    connect(m_pIntercom, &OrvoPlayWindow::CVoiceIntercom::SignalVoiceStarted, this,
        &CCameraVoiceTalkController::OnVoiceStarted);
    connect(m_pIntercom, &OrvoPlayWindow::CVoiceIntercom::SignalVoiceStopped, this,
        &CCameraVoiceTalkController::OnVoiceStopped);
}

CCameraVoiceTalkController::~CCameraVoiceTalkController() = default;

bool CCameraVoiceTalkController::IsTalking(orvo7731::ICamera* camera, bool toDevice) const
{
    // The stored camera ID outlives a stopped talk, so the talk handle is tested as well; without
    // that the last camera would still count as talking.
    if (m_pIntercom->GetTalkHandle() == -1 || !camera || camera->GetID().empty()) {
        return false;
    }
    return camera->GetID() == m_strCameraId && toDevice == m_bToDevice;
}

bool CCameraVoiceTalkController::StartVoiceTalk(orvo7731::ICamera* camera, QWidget* parent, bool toDevice)
{
    if (!camera) {
        return false;
    }
    const int newHandle = camera->GetDeviceUserID();
    // Becomes false only when a device talk passes to another camera of the same device. The SDK
    // connection then goes on untouched, and just the stored camera, the signals and the log
    // change.
    bool restart = true;
    if (m_pIntercom->GetTalkHandle() != -1) {
        if (newHandle == m_pIntercom->GetLastUserID()) {
            if (!m_strCameraId.empty() && m_strCameraId != camera->GetID()) {
                // Another camera of the same device: a device talk passes on
                // to it, a camera talk restarts on its channel.
                if (m_bToDevice) {
                    emit SignalCameraVoiceTalkStateChanged(m_strCameraId, false);
                    restart = false;
                } else {
                    // Announced here for the old camera, since m_strCameraId already names the new
                    // one when StartVoice stops the running talk.
                    emit SignalIPCameraVoiceTalkStateChanged(m_strCameraId, false);
                }
                WriteLog(kLogVoiceTalkStopped, camera);
            }
        } else {
            qDebug() << "Voice talk moves to another device. old:" << m_pIntercom->GetLastUserID()
                     << "new:" << newHandle;
            const int oldHandle = m_pIntercom->GetLastUserID();
            // Called while m_strCameraId still names the old camera, so that OnVoiceStopped
            // reports the end for that one. StartVoice then finds no talk left to stop.
            m_pIntercom->StopVoice(oldHandle != 0);
            WriteLog(kLogVoiceTalkStopped, camera);
        }
    }
    // Stored ahead of StartVoice, whose started signal makes OnVoiceStarted send this ID.
    m_strCameraId = camera->GetID();
    m_iDeviceHandle = newHandle;
    m_strCameraName = QString::fromStdString(camera->GetName());
    if (restart) {
        qDebug() << "Start voice talk. handle:" << newHandle << "to device:" << toDevice;
        if (!m_pIntercom->StartVoice(newHandle, camera, toDevice)) {
            m_strCameraId.clear();
            m_iDeviceHandle = -1;
            m_strCameraName.clear();
            const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfo();
            Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
                error, QString(), tr("FailedToEnableVoiceTalk"), parent);
            return false;
        }
        m_bToDevice = toDevice;
    } else if (toDevice) {
        emit SignalCameraVoiceTalkStateChanged(m_strCameraId, true);
    } else {
        emit SignalIPCameraVoiceTalkStateChanged(m_strCameraId, true);
    }
    WriteLog(kLogVoiceTalkStarted, camera);
    return true;
}

void CCameraVoiceTalkController::StopVoiceTalk(orvo7731::ICamera* camera, QWidget*)
{
    // Either mode counts, but only for the camera that holds the talk; a request for another
    // camera leaves the running talk alone.
    if (!camera || camera->GetID().empty() || (!IsTalking(camera, true) && !IsTalking(camera, false))) {
        return;
    }
    m_pIntercom->StopVoice(false);
    WriteLog(kLogVoiceTalkStopped, camera);
}

void CCameraVoiceTalkController::OnVoiceStarted(orvo7731::UserID userID, bool bVoiceToDevice)
{
    if (userID != m_pIntercom->GetLastUserID()) {
        return;
    }
    if (bVoiceToDevice) {
        emit SignalCameraVoiceTalkStateChanged(m_strCameraId, true);
    } else {
        emit SignalIPCameraVoiceTalkStateChanged(m_strCameraId, true);
    }
}

void CCameraVoiceTalkController::OnVoiceStopped(orvo7731::UserID userID, bool)
{
    if (userID != m_pIntercom->GetLastUserID()) {
        return;
    }
    // The stop signal does not carry the mode, so both state signals go out with false.
    emit SignalCameraVoiceTalkStateChanged(m_strCameraId, false);
    emit SignalIPCameraVoiceTalkStateChanged(m_strCameraId, false);
}
