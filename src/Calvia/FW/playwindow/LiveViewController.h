#pragma once

#include <atomic>
#include <ctime>
#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QVector>

#include "platform/Lantor/BasePreview.h"
#include "platform/Sirrow/Types.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"

class QWidget;
class CLiveViewControllerPlugin;
class CCameraVoiceTalkController;

namespace Lantor {
class CPreviewICamera;
} // namespace Lantor

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

// The name the signal and slot signatures use for the event type.
using CLiveViewEvent = OrvoPlayWindow::CLiveViewEvent;

// The live-view engine of one tile: owns the tile's preview, observes it and
// turns each report into a CLiveViewEvent delivered on the GUI thread, where
// it keeps the tile's menu in step, shows notices and finishes the files the
// preview wrote (final name, cover, local index, operation log). Cameras are
// resolved through the tile's host by GUID and never owned. Every operation
// runs on the GUI thread; only the observer callback runs on the preview's
// thread.
class CLiveViewController final : public QObject, public Lantor::CPreviewObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLiveViewController)

public:
    // `videoSurface` receives the frames (not owned); `menu` is the tile's
    // menu (may be null); `host` resolves camera GUIDs (may be null: then
    // nothing starts).
    CLiveViewController(QObject* parent, QWidget* videoSurface, CLiveViewMenuMgr* menu,
        CLiveViewControllerPlugin* host);
    CLiveViewController(QObject* parent, QWidget* videoSurface, CLiveViewControllerPlugin* host);
    ~CLiveViewController() override;

    // Resolves the camera ({2, 202} through SignalShowErrorInfo when the
    // host does not know it), stops a running preview, checks live-view
    // permission, then starts the stream: type 0 for a zero-channel camera,
    // else `streamType`. "LiveViewFailed" on failure; log 200 on success.
    bool StartPreview(const std::string& cameraId, int streamType);
    // Closes the raw stream, ends recording, sound and two-way audio, stops
    // the stream, forgets the camera (log 201); an attached camera is only
    // forgotten.
    void StopPreview();
    bool AttachCamera(const std::string& cameraId);
    void ReleaseCamera(const std::string& cameraId);

    bool IsActive() const;
    bool IsAttachedWithoutStream() const { return m_bAttachedWithoutStream; }
    bool IsReconnecting() const { return m_bReconnecting.load(); }
    orvo7731::ICamera* GetPreviewCamera() const;
    Lantor::CPreviewICamera* GetPreview() const { return m_pPreview.get(); }
    std::time_t GetOperationStart() const { return m_tOperationStart; }

    bool IsRecord() const;
    bool StartRecord();
    void StopRecord();
    // 6 while manually recording, -1 otherwise.
    int GetRecordType() const;
    bool StartRVRecord();
    void StopRVRecord();
    void OpenRVStream();
    void CloseRVStream();
    bool Snapshot();
    bool RVSnapshot();
    bool OpenSound();
    bool CloseSound();
    bool IsOpenSound() const;
    bool SetStreamType(int streamType);
    bool SetDisplayRegion(float left, float top, float right, float bottom);
    bool RegisterDrawFun(Lantor::DrawFun callback, void* user, int type);
    bool RefreshPlay();
    void ClearAllBuffer();

    // Two-way audio through the process-wide voice-talk controller.
    bool ToggleVoiceTalk(bool toDevice);
    bool IsVoiceTalkWith(orvo7731::ICamera* camera, bool toDevice) const;
    void StopVoiceTalk(orvo7731::ICamera* camera, QWidget* parent);
    bool IsAnyVoiceTalkRunning() const;
    void SetVoiceChannel(int channel);

    // Device options: the zero channel's zoom (previewed camera), the
    // temperatures the device draws, its overlay, a manual point.
    bool ZeroChannelZoom(float xFraction, float yFraction, bool zoomIn);
    bool IsZeroChannelZoomed() const;
    bool IsZeroChannelZoomBlocked() const;
    static bool GetThermometryDisplayFlags(orvo7731::ICamera* camera, bool& max, bool& min, bool& average);
    static bool SetThermometryDisplayFlag(orvo7731::ICamera* camera, int item, bool on);
    static bool IsTemperatureOverlayEnabled(orvo7731::ICamera* camera);
    bool SetTemperatureOverlay(orvo7731::ICamera* camera, bool on);
    static bool SetManualThermometryPoint(orvo7731::ICamera* camera, float x, float y);

    // Finishing of the preview's files (state codes 4, 26/27/30 and 28).
    void FinishRecordFile(const CLiveViewEvent& eventLiveView);
    void FinishRawRecordFile(const CLiveViewEvent& eventLiveView, const QString& reason);
    void FinishRawCapture(const CLiveViewEvent& eventLiveView);

    // Preview thread: copies the report into an event and emits it.
    void OnPreviewStateChanged(const Lantor::PreviewState& state) override;

signals:
    void SignalUpdateLiveViewState(CLiveViewEvent eventLiveView);
    void SignalUpdateVoiceTalkState(bool bTalk);
    void SignalRecordFinishFileState();
    void SignalCloseShow();
    void SignalShowErrorInfo(int iFirstErrorCode, int iSecondErrorCode);

public slots:
    void OnUpdateLiveViewState(CLiveViewEvent eventLiveView);
    void OnUpdateVoiceTalkState(std::string strCameraGuid, bool bTalk);
    void OnUpdateIPVoiceTalkState(std::string strCameraGuid, bool bTalk);
    void OnRecordSpaceNotEnough();
    void OnDrawDigitalZoom(QVector<Sirrow::Sharp> vsSharp);
    void OnDrawTempPolygon(QVector<Sirrow::TempPolygon> vsTempPolygon);

private:
    QWidget* ParentWidget() const;
    void ShowFailure(const char* key, orvo7731::ICamera* camera, int module, int code);
    void ShowLastFailure(const char* key, orvo7731::ICamera* camera);
    void UpdateRawStreamMenu();
    void UpdateRecordMenu();
    void UpdateRawRecordMenu();
    void LiveViewStartedMenu(orvo7731::ICamera* camera);
    void LiveViewStoppedMenu(orvo7731::ICamera* camera);
    bool ZeroChannelRecord(unsigned char* record) const;

    QWidget* m_pVideoSurface = nullptr;
    std::unique_ptr<Lantor::CPreviewICamera> m_pPreview;
    std::atomic<bool> m_bReconnecting { false };
    // Set by the callback when a code 6 ends a reconnection; taken by the
    // GUI thread's handling of that code.
    std::atomic<bool> m_bReconnectedMark { false };
    CLiveViewMenuMgr* m_pMenu = nullptr;
    CLiveViewControllerPlugin* m_pHost = nullptr;
    std::time_t m_tOperationStart = 0;
    CCameraVoiceTalkController* m_pVoiceTalk = nullptr;
    bool m_bAttachedWithoutStream = false;
};

Q_DECLARE_METATYPE(QVector<Sirrow::Sharp>)
Q_DECLARE_METATYPE(QVector<Sirrow::TempPolygon>)
