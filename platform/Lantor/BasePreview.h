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

#include "platform/Sirrow/Types.h"
#include "platform/orvo7731/IBaseObserver.h"
#include "platform/os/Gdi.h"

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
    kRecordFinished = 4, // text: the recording's path
    kRecordNoSpace = 5, // the recording stopped for lack of disk space
    kStreamConnected = 6,
    kStreamLost = 7,
    kDeviceLost = 8,
    kOverlayState = 9, // a thermal stream's temperature overlay is to be applied
    kSoundOpened = 10,
    kSoundClosed = 11,
    kPictureSize = 13,
    kRawRecordStarted = 24,
    kRawRecordStopped = 25,
    kRawRecordFinished = 26, // text: the raw recording's path
    kRawRecordNoSpace = 27, // text: the raw recording's path
    kRawCaptureFinished = 28, // text: the raw capture's path
    kRawRecordSizeLimit = 30, // text: the raw recording's path
    kRawWriteFailed = 31,
    kRawFrameRate = 32, // the raw recording runs below the stream's frame rate
};

// A draw callback: called on the preview's thread for every frame with a
// device context on the frame; the port names the preview.
using DrawFun = void (*)(long port, HDC dc, void* user);

// What the raw writer accepts; tests inject smaller values.
struct RawLimits {
    std::uint64_t maxFileBytes = 2ull * 1024 * 1024 * 1024; // a raw recording ends here (code 30)
    std::uint64_t minFreeBytes = 256ull * 1024 * 1024; // below this a raw recording ends (code 27)
    int maxFps = 30; // frames per second a raw recording keeps (code 32 above)
    bool failWrites = false; // every raw frame write fails (code 31)
};
void SetRawLimitsForTesting(const RawLimits& limits);
RawLimits GetRawLimits();

// Free bytes below which a manual recording ends (code 5).
constexpr std::uint64_t kRecordMinFreeBytes = 64ull * 1024 * 1024;

// The error pairs this library sets (module 50, as the device SDK's): a
// device that does not answer (codes 8 and a refused start), a lost stream
// (code 7), a call that names no usable camera or stream type, and a
// channel without video.
constexpr int kErrorModule = 50;
constexpr int kErrorDeviceOffline = 3;
constexpr int kErrorStreamLost = 10;
constexpr int kErrorParameter = 17;
constexpr int kErrorNotSupported = 23;
constexpr int kErrorFileCreate = 34; // a file that cannot be written
constexpr int kErrorNoSpace = 41; // too little free space on the volume
constexpr int kErrorNoPicture = 43; // no frame to take a snapshot of yet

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
    // The same on the surface whose native window handle this is (0: none).
    bool StartPreview(HWND surface, int streamType);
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
    // Frames replaced by a newer one before the GUI thread took them.
    int droppedFramesForTesting() const;

    // The part of the picture shown, as fractions (0 <= left < right <= 1,
    // the same for top and bottom); (0, 0, 0, 0) or (0, 0, 1, 1) the whole.
    bool SetDisplayRegion(float left, float top, float right, float bottom);
    // Shapes drawn over the picture (kind 1 a rectangle of its first two
    // points, else a polyline), in pixels of the surface; empty removes them.
    bool SetRegion(const std::vector<Sirrow::Sharp>& shapes, int reserved);
    // Shapes measured and drawn over a thermal picture, in pixels of the
    // surface as SetRegion's (their maximum is written beside them).
    bool SetTempPolygon(const std::vector<Sirrow::TempPolygon>& polygons);
    std::vector<Sirrow::TempPolygon> GetTempPolygon() const;
    // The temperature overlay: the site's rules with their maximum, minimum
    // and average drawn on a thermal picture. A change is reported as code 9.
    bool OpenShowRegion();
    bool CloseShowRegion();
    bool IsShowRegion() const;
    // One callback per draw type; a null callback removes that type. The
    // removal returns once a callback in flight has returned, and none
    // follows. Callbacks must not wait on the GUI thread.
    bool RegisterDrawFun(DrawFun callback, void* user, int type);
    // Hands the last frame to the surface again.
    bool RefreshPlay();
    // False stops handing frames to the surface (they are still counted).
    bool Display(bool on);
    // The picture size of the running stream.
    bool GetPictureSize(int& width, int& height) const;

    // A JPEG of the last frame into the picture folder of the client's
    // settings (else the temporary folder), named "<channel>_<time>.jpg", or
    // to the path given. False without a frame or when it cannot be written.
    bool Snapshot();
    bool Snapshot(const std::string& path);
    // The last snapshot's path (local 8-bit).
    std::string GetLastSnapshotPath() const;

    // A manual recording in the video folder: "<channel>_<yyyyMMddHHmmss>.mp4"
    // (the recording container of the player library). Codes 2 at the start,
    // 3 at the end followed by 4 with the path; 5 then 3 and 4 when the
    // volume runs low.
    bool StartRecord();
    bool StopRecord();
    bool IsRecord() const;

    // The raw frames of a thermal channel. Without an open raw stream the
    // raw capture and recording fail ("not supported").
    bool openRVStream();
    bool closeRVStream();
    bool IsRVStreamOpen() const;
    // A raw capture "TR_<channel>_<time>.jpeg" (thermal picture container)
    // in the picture folder, reported as code 28 with its path.
    bool RVSnapshot();
    // A raw recording "TR_<channel>_<time>.rv" (raw video container) with its
    // cover "TR_<channel>_<time>.jpeg" in the video folder: codes 24, then
    // 25 and 26 with the path at the end; 27, 30 and 31 when the volume runs
    // low, the size limit is reached or a write fails; 32 when the stream is
    // faster than a raw recording keeps.
    bool StartRVRecord();
    bool StopRVRecord();
    bool IsRVRecord() const;

    bool OpenSound();
    bool CloseSound();
    bool IsOpenSound() const;
    int GetVolume() const;
    // The volume of the open sound (0 to 100; more is taken as 100); false
    // while the sound is closed.
    bool SetVolume(unsigned short volume);
    int setVolumeCountForTesting() const { return m_setVolumeCalls.load(); }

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
    std::atomic<int> m_volume { 50 };
    std::atomic<int> m_setVolumeCalls { 0 };
    struct Shared;
    struct Stream;
    struct RawWriter;

    void RunStream(std::shared_ptr<Stream> stream);
    // GUI thread: the newest frame of the stream is taken.
    void DeliverFrame(const std::shared_ptr<Stream>& stream);
    void SetError(int module, int code);
    std::string FileName(const char* prefix, const char* suffix) const;
    void StopRawRecord(bool wait);

    std::shared_ptr<Shared> m_shared;
    // Lives on the GUI thread: the frames' queued hand-over runs in its
    // context, and its end drops those still queued.
    std::unique_ptr<QObject> m_receiver;
    std::shared_ptr<Stream> m_stream;
    std::thread m_thread;
    std::unique_ptr<RawWriter> m_rawWriter; // made on the first raw capture or recording
    QImage m_lastFrame;
    int m_frameCount = 0;
    bool m_display = true;
    std::string m_lastSnapshotPath;
    std::pair<int, int> m_lastError { 0, 0 };
};

// Where a reading's text of `textSize` goes that should start at `at` (its
// base line's left end) inside a picture of `area`: moved left and down as
// far as needed to stay whole inside, a margin of 2 pixels kept.
QPoint KeepReadingInside(const QPoint& at, const QSize& textSize, int ascent, const QSize& area);

} // namespace Lantor
