#pragma once

// The one object through which every pan/tilt/zoom operation of the client
// reaches a camera. Each PTZ panel owns one; the panel points it at the
// camera of the selected tile, and the panel, the tile's on-video PTZ and
// the preset, patrol and pattern tabs call it. It wraps the preview
// library's PTZ stream and adds what every operation shares: the camera
// check, an operation-log entry on success and a failure message naming the
// camera. Repeated direction starts reach the device once. The slow preset
// and patrol reads and writes go to the worker on a thread this object
// owns; their answers come back as queued signals on the GUI thread.
//
// GUI thread only, apart from the worker.

#include <mutex>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThread>

#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"

class QWidget;

namespace OrvoPlayWindow {

class CBasicPTZWnd;

class CPTZControl final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPTZControl)

public:
    // The failure messages are parented to msgParent; owner is the panel
    // that is disabled while a worker request runs (either may be null).
    CPTZControl(QWidget* msgParent, CBasicPTZWnd* owner);
    // Stops the worker thread, waiting for a request it carries out; the
    // requests queued behind it are dropped.
    ~CPTZControl() override;

    // Points the layer, its stream and its worker at a camera (null: none).
    // A camera of a zero channel is taken as none. Always true.
    bool SetCamera(orvo7731::ICamera* camera);
    orvo7731::ICamera* GetCamera() const { return m_pCamera; }
    orvo7731::CameraParam GetCameraParam() const { return m_struCameraParam; }

    // Given and with a non-empty identifier.
    static bool isCameraValid(orvo7731::ICamera* camera);
    // A valid camera of a device's zero channel: it gets no PTZ.
    static bool isZeroChannelCamera(orvo7731::ICamera* camera);

    // Device commands: true when done. stop 1 ends a movement or switches a
    // function off, anything else starts or switches on.
    bool Control(unsigned int cmd, int stop, int speed);
    bool Control3D(tagKB3DPTZCONTROL* record, int stop);
    // The camera's on-screen menu; a device that refuses the menu command
    // gets a call of preset 95.
    bool OpenMenu();
    bool FocusOnePush();
    bool ResetLens();
    bool Preset(unsigned int cmd, unsigned int presetNo);
    bool Cruise(unsigned int cmd, unsigned char cruiseNo, unsigned char pointNo, unsigned short value);
    bool Track(unsigned int cmd);
    bool TrackEx(unsigned int cmd, int patternNo);
    // Fractions of the picture (0 to 1, origin top left).
    bool ManualTrack(float x1, float y1, float x2, float y2, int type);
    bool SelZoomIn(MIXEP_POINT_FRAME* frame);
    // Thousandths of the picture (0 to 1000).
    bool RegionalExposure(int x1, int y1, int x2, int y2);
    bool RegionalFocus(int x1, int y1, int x2, int y2);
    bool OneTouchCurise(bool on);
    bool OneTouchLightHouse(bool on);
    bool SetManualFaceSnap(bool on);
    bool SetSynchronizeFOV(bool on);
    bool SetPresetName(tagMIXEP_PRESET_NAME* records, int count);
    // Silent on failure; count 0 reads nothing.
    bool GetPresetName(tagMIXEP_PRESET_NAME* records, int count);

    // Capability probes; a "no" is shown as a PTZ failure.
    bool IsSupportRegionalExposure();
    bool IsSupportRegionalFocus();
    bool SupportSynchronizeFOV();

    // Device state, without log or message.
    bool IsManualDeicingOn();
    int SetManualDeicingStatus(bool on);
    int GetLinkageStatus();
    bool SetLinkageStatus(bool on);
    bool GetManualFaceSnap();
    bool GetCruise(int cruiseNo, MIXEP_CRUISEPOINT_V50& record, int flag);

    // The camera's PTZ state (shared by every panel on the camera).
    bool IsAutoPanRunning() const;
    void SetAutoPanRunning(bool on);
    bool IsLightOn() const;
    void SetLightOn(bool on);
    bool IsWiperOn() const;
    void SetWiperOn(bool on);
    bool IsPatternRecording() const;
    void SetPatternRecording(bool on, int patternNo);
    bool IsPatternRunning() const;
    void SetPatternRunning(bool on, int patternNo);
    bool IsPatrolRunning() const;
    void SetPatrolRunning(bool on, int cruiseNo);
    QString GetLocalPresetName(unsigned int presetNo) const;
    bool SetLocalPresetName(const QString& name, unsigned int presetNo);

    // Worker requests; each answers with its finish signal.
    void GetDevicePreset(orvo7731::ICamera* camera, Pellox::Preset ability);
    void GetDevicePatrol(orvo7731::ICamera* camera, int cruiseCount, Pellox::Patrol ability);
    void GetDevicePatrolByNo(orvo7731::ICamera* camera, int cruiseNo, Pellox::Patrol ability);
    void DelDevicePatrolByNo(orvo7731::ICamera* camera, int cruiseNo, Pellox::Patrol ability);
    void SetDevicePatrol(orvo7731::ICamera* camera, int patrolPresetCap, CruisePathStruct path);

    bool isWorkerRunningForTesting() const { return m_thread.isRunning(); }

signals:
    void signalSetDevicePatrol(orvo7731::ICamera* pICamera, int iPatrolPresetCap, CruisePathStruct struCruisePath);
    void signalSetDevicePatrolFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode);
    void signalGetDevicePatrol(orvo7731::ICamera* pICamera, int iCruiseCount, Pellox::Patrol struCap);
    void signalGetDevicePatrolFinish(
        orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, std::vector<CruisePathStruct> vecCruisePath);
    void signalGetDevicePatrolByNo(orvo7731::ICamera* pICamera, int iCruiseNo, Pellox::Patrol struCap);
    void signalGetDevicePatrolByNoFinish(
        orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, CruisePathStruct struCruisePath);
    void signalGetDevicePreset(orvo7731::ICamera* pICamera, Pellox::Preset struCap);
    void signalGetDevicePresetFinish(
        orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, std::vector<PresetStruct> vecPreset);
    void signalDelDevicePatrolByNo(orvo7731::ICamera* pICamera, int iCruiseNo, Pellox::Patrol struCap);
    void signalDelDevicePatrolByNoFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode);

private:
    // Which fields an operation-log entry takes.
    enum class LogGroup { kCameraRecords, kCameraNow };

    bool valid() const { return isCameraValid(m_pCamera); }
    // The end of every device command: the message on failure, the log
    // entry on success when it is due.
    bool finish(bool ok, const char* failureKey, bool log, LogGroup group = LogGroup::kCameraRecords);
    void showFailure(const char* key);
    void writeLog(LogGroup group);
    orvo7731::CameraPTZState* state() const;
    // Starts the worker when needed and disables the owner.
    void beginRequest();

    orvo7731::ICamera* m_pCamera = nullptr;
    QWidget* m_pMsgParent = nullptr;
    CBasicPTZWnd* m_pOwnerWnd = nullptr;
    Lantor::CPTZCtrlStream* m_pPTZStream = nullptr;
    int m_iLastCommand = 0;
    int m_iLastSpeed = -1;
    orvo7731::CameraInfo m_struCameraInfo;
    orvo7731::CameraParam m_struCameraParam;
    QThread m_thread;
    // Taken by the worker thread as it finishes and by the destructor after the join, so
    // that the thread checker sees the worker's last reads before the worker is freed
    // (QThread's own join is invisible to it).
    std::mutex m_joinMutex;
    CPTZInfoConfig m_infoConfig;
};

} // namespace OrvoPlayWindow
