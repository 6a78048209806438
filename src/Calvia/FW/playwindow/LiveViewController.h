#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <QObject>

#include "platform/Lantor/BasePreview.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"

class QWidget;
class CLiveViewControllerPlugin;

namespace Lantor {
class CPreviewICamera;
} // namespace Lantor

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

// The name the signal and slot signatures use for the event type.
using CLiveViewEvent = OrvoPlayWindow::CLiveViewEvent;

// The live-view engine of one tile: owns the tile's preview, observes it and
// turns each report into a CLiveViewEvent delivered on the GUI thread.
// Cameras are resolved through the tile's host by GUID and never owned.
// Every operation runs on the GUI thread; only the observer callback runs on
// the preview's thread.
class CLiveViewController final : public QObject, public Lantor::CPreviewObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLiveViewController)

public:
    // `videoSurface` receives the frames (not owned); `host` resolves camera
    // GUIDs (may be null: then nothing starts).
    CLiveViewController(QObject* parent, QWidget* videoSurface, CLiveViewControllerPlugin* host);
    ~CLiveViewController() override;

    // Resolves the camera, stops a running preview, checks live-view
    // permission (6 of resource kind 1, with its notice), then starts the
    // stream: type 0 for a zero-channel camera, else `streamType` (0 main,
    // 1 sub, 100 the camera's preview setting). "LiveViewFailed" on failure.
    bool StartPreview(const std::string& cameraId, int streamType);
    // Ends recording and sound, stops the stream, forgets the camera; an
    // attached camera is only forgotten.
    void StopPreview();
    // Binds the camera without a stream (temperature read-out of the tile).
    bool AttachCamera(const std::string& cameraId);
    // When the previewed camera has this GUID: stops its stream and forgets
    // it, without the stopped handling of StopPreview.
    void ReleaseCamera(const std::string& cameraId);

    // Previewing, or a camera is attached without stream.
    bool IsActive() const;
    bool IsAttachedWithoutStream() const { return m_bAttachedWithoutStream; }
    bool IsReconnecting() const { return m_bReconnecting.load(); }
    // The previewed or attached camera, or null.
    orvo7731::ICamera* GetPreviewCamera() const;
    Lantor::CPreviewICamera* GetPreview() const { return m_pPreview.get(); }

    bool IsRecord() const;
    // Checks manual-recording permission (9 of kind 1); true when recording
    // already runs; "StartingRecordingFailed" when the preview refuses.
    bool StartRecord();
    // Only while recording.
    void StopRecord();
    // False when not active; no-op when open; "OpeningSoundFailed" on failure.
    bool OpenSound();
    bool CloseSound();
    bool IsOpenSound() const;
    bool SetStreamType(int streamType);
    void ClearAllBuffer();

    // The zero-channel picture zoom is not supported by this preview: all
    // three answer false.
    bool ZeroChannelZoom(float xFraction, float yFraction, bool on);
    bool IsZeroChannelZoomed() const;
    bool IsZeroChannelZoomBlocked() const;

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

private:
    QWidget* ParentWidget() const;
    void ShowFailure(const char* key, orvo7731::ICamera* camera, int module, int code);

    QWidget* m_pVideoSurface = nullptr;
    std::unique_ptr<Lantor::CPreviewICamera> m_pPreview;
    std::atomic<bool> m_bReconnecting { false };
    CLiveViewControllerPlugin* m_pHost = nullptr;
    bool m_bAttachedWithoutStream = false;
};
