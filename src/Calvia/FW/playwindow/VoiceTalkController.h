#pragma once

#include <string>

#include <QObject>
#include <QString>

#include "platform/Glimmet/ObjectSingleton.h"

class QWidget;

namespace orvo7731 {
class ICamera;
using UserID = int;
} // namespace orvo7731

namespace OrvoPlayWindow {

// The device SDK's voice connection of the one two-way audio of the client:
// its talk handle (-1 none), the device log-in handle it runs on and the
// device voice channel chosen by the tile (default 1). GUI thread.
class CVoiceIntercom final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVoiceIntercom)

public:
    explicit CVoiceIntercom(QObject* parent = nullptr);
    ~CVoiceIntercom() override;

    // Starts a talk with the camera's device: to the device on the stored
    // voice channel, or to the camera behind a recorder's IP channel on
    // that camera's voice channel. A running talk is stopped first. False
    // for a null camera or a handle of -1 (no SDK call), and with the last
    // error {50, SDK error} when the SDK refuses.
    bool StartVoice(int deviceHandle, orvo7731::ICamera* camera, bool toDevice);
    void StopVoice(bool exception);
    void SetVoiceChannel(int channel) { m_iVoiceChannel = channel; }
    int GetVoiceChannel() const { return m_iVoiceChannel; }
    int GetTalkHandle() const { return m_iTalkHandle; }
    int GetLastUserID() const { return m_iDeviceHandle; }

signals:
    void SignalVoiceStarted(orvo7731::UserID userID, bool bVoiceToDevice);
    void SignalVoiceStopped(orvo7731::UserID userID, bool bException);

private:
    int m_iTalkHandle = -1;
    int m_iDeviceHandle = -1;
    int m_iVoiceChannel = 1;
};

} // namespace OrvoPlayWindow

// The one two-way audio of the client: which camera talks in which mode,
// its start and stop with their operation log (400, 401), and the state
// signals per camera GUID. Created on first use without parent, kept for
// the process. GUI thread.
class CCameraVoiceTalkController final : public QObject,
                                         public Glimmet::CObjectSingleton<CCameraVoiceTalkController> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCameraVoiceTalkController)

public:
    // The live controller, created when none lives.
    static CCameraVoiceTalkController* Get();

    bool IsTalking(orvo7731::ICamera* camera, bool toDevice) const;
    bool StartVoiceTalk(orvo7731::ICamera* camera, QWidget* parent, bool toDevice);
    void StopVoiceTalk(orvo7731::ICamera* camera, QWidget* parent);
    OrvoPlayWindow::CVoiceIntercom* GetIntercom() const { return m_pIntercom; }

signals:
    void SignalCameraVoiceTalkStateChanged(std::string strCameraGuid, bool bTalk);
    void SignalIPCameraVoiceTalkStateChanged(std::string strCameraGuid, bool bTalk);

public slots:
    void OnVoiceStarted(orvo7731::UserID userID, bool bVoiceToDevice);
    void OnVoiceStopped(orvo7731::UserID userID, bool bException);

private:
    friend class Glimmet::CObjectSingleton<CCameraVoiceTalkController>;
    explicit CCameraVoiceTalkController(QObject* parent = nullptr);
    ~CCameraVoiceTalkController() override;

    std::string m_strCameraId;
    int m_iDeviceHandle = -1;
    QString m_strCameraName;
    bool m_bToDevice = false;
    OrvoPlayWindow::CVoiceIntercom* m_pIntercom = nullptr;
};
