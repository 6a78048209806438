#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "platform/orvo7731/IBaseObserver.h"

class QObject;
class QWidget;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace Lantor {

// One report of a preview, as its observers receive it: the state code (0
// started, 1 stopped, 2 recording started, 3 recording stopped, 7 stream
// lost, 8 device connection lost, 10 sound opened, 11 sound closed, ...), the
// camera's GUID, a text (a file path for the finished-file codes) and three
// numbers: the origin (0 from the library) and the error pair of codes 7
// and 8.
struct PreviewState {
    int iCode = 0;
    std::string strCameraId;
    std::string strText;
    int iOrigin = 0;
    int iFirstErrorCode = 0;
    int iSecondErrorCode = 0;
};

// The state codes this library reports.
enum PreviewCode : int {
    kPreviewStarted = 0,
    kPreviewStopped = 1,
    kRecordStarted = 2,
    kRecordStopped = 3,
    kStreamLost = 7,
    kStreamConnected = 6,
    kDeviceLost = 8,
    kSoundOpened = 10,
    kSoundClosed = 11,
};

// The error pairs this library sets (module 50, as the device SDK's): a
// device that does not answer (codes 8 and a refused start), a lost stream
// (code 7), a call that names no usable camera or stream type, and a
// channel without video.
constexpr int kErrorModule = 50;
constexpr int kErrorDeviceOffline = 3;
constexpr int kErrorStreamLost = 10;
constexpr int kErrorParameter = 17;
constexpr int kErrorNotSupported = 23;

// Receives the reports of a preview on the library's own thread. A report
// is delivered to every observer registered when it is made; none arrives
// after StopPreview or AsyncUnregisterObserver returned.
class CPreviewObserver : public orvo7731::IBaseObserver {
public:
    virtual void OnPreviewStateChanged(const PreviewState& state) = 0;

protected:
    CPreviewObserver() = default;
    ~CPreviewObserver() = default;
};

// Where a preview's pictures go: the GUI thread receives each frame as a
// QImage. A surface given to StartPreview that implements this interface is
// handed every frame; a surface that does not only keeps the last one
// (GetLastFrame).
class IFrameSurface {
public:
    virtual ~IFrameSurface() = default;
    virtual void ShowFrame(const QImage& frame) = 0;
};

// The time of the preview threads: a steady millisecond count that paces
// the frames, and a wait on it that a Wake cuts short. The site's own clock
// (simsite::Clock) gives the pictures' time, not their pace. Tests install
// a clock they step by hand (SetPreviewClock).
class IPreviewClock {
public:
    virtual ~IPreviewClock() = default;
    virtual std::int64_t NowMs() = 0;
    // Blocks until NowMs() reaches dueMs (true) or `cancelled` is seen set
    // after a Wake (false).
    virtual bool WaitUntil(std::int64_t dueMs, const std::atomic<bool>& cancelled) = 0;
    // Makes every running WaitUntil look at its cancel flag again.
    virtual void Wake() = 0;
};

// The clock every preview started from now on uses; null returns to the
// real steady clock. Previews already running keep theirs.
void SetPreviewClock(std::shared_ptr<IPreviewClock> clock);
std::shared_ptr<IPreviewClock> GetPreviewClock();

// The stream of one camera on a surface, rendered from the simulated site:
// frames of simsite::renderFrame at the stream's frame rate on a thread of
// the preview, handed to the GUI thread. Recording and sound are states of
// the preview. The site's timeline drives codes 7 (streamLost) and 8
// (offline); 0 is reported once the stream runs and 1 when it stops.
// Every operation but the observer callbacks runs on the GUI thread.
class CBasePreview {
public:
    // 0 main stream, 1 sub-stream, 100 the camera's own preview setting.
    enum StreamType : int { kMainStream = 0, kSubStream = 1, kCameraStream = 100 };

    CBasePreview();
    virtual ~CBasePreview();
    CBasePreview(const CBasePreview&) = delete;
    CBasePreview& operator=(const CBasePreview&) = delete;

    // The camera of this preview (CPreviewICamera::SetParam).
    virtual orvo7731::ICamera* GetPreviewCamera() const = 0;

    // Starts the stream of the camera on the surface (not owned; may be
    // null, then frames are only kept). A running stream is stopped first.
    // False, with GetLastError set, without a camera, for a camera the site
    // does not describe, a channel without video, a device that is offline
    // now, or another stream type.
    bool StartPreview(QWidget* surface, int streamType);
    // Stops the stream; its thread has ended and reported code 1 when this
    // returns, and no frame of it reaches the surface afterwards. Ends
    // recording and sound first.
    void StopPreview();
    bool IsPreview() const;
    // The stream type of the running stream (0 or 1, 100 resolved); false
    // for another value or when no stream runs.
    bool SetStreamType(int streamType);
    int GetStreamType() const;
    // Drops the frame kept for the surface.
    void ClearAllBuffer();
    // The last frame handed to the GUI thread; null when none or cleared.
    QImage GetLastFrame() const;
    // Frames handed to the GUI thread since the stream started.
    int GetFrameCount() const;

    bool StartRecord();
    bool StopRecord();
    bool IsRecord() const;

    bool OpenSound();
    bool CloseSound();
    bool IsOpenSound() const;
    int GetVolume() const;

    // Registration of observers; a repeated registration is ignored.
    // AsyncUnregisterObserver returns once a running callback to that
    // observer has finished (unless it is called from that callback).
    void RegisterObserver(CPreviewObserver* observer);
    void AsyncUnregisterObserver(CPreviewObserver* observer);

    // The error pair of the last failed operation ({0, 0} after a success).
    std::pair<int, int> GetLastError() const;

protected:
    // What a start needs of the camera: its GUID, its device's GUID (or
    // site id), its channel number and its own stream setting (0 or 1).
    struct Target {
        std::string cameraId;
        std::string deviceId;
        int channelNo = 0;
        int previewStreamType = 0;
    };
    // False without a camera.
    virtual bool GetTarget(Target& target) const = 0;

private:
    struct Shared;
    struct Stream;

    void RunStream(std::shared_ptr<Stream> stream);
    // GUI thread: a frame of the stream arrives.
    void DeliverFrame(const std::shared_ptr<Stream>& stream, const QImage& frame);
    void SetError(int module, int code);

    std::shared_ptr<Shared> m_shared;
    // Lives on the GUI thread: the frames' queued hand-over runs in its
    // context, and its end drops those still queued.
    std::unique_ptr<QObject> m_receiver;
    std::shared_ptr<Stream> m_stream;
    std::thread m_thread;
    QImage m_lastFrame;
    int m_frameCount = 0;
    std::pair<int, int> m_lastError { 0, 0 };
};

} // namespace Lantor
