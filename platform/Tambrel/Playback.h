#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/Sirrow/Types.h"
#include "platform/Tambrel/Observable.h"
#include "platform/Tambrel/PlaybackFile.h"
#include "platform/Tambrel/PlaybackRecords.h"
#include "platform/orvo7731/IBaseObserver.h"
#include "platform/os/Gdi.h"

class QObject;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace Tambrel {

// The codes of PlaybackEventRecord::iCode this library reports.
enum PlaybackCode : int {
    kPlayStartRequested = 1,
    kPlayStreamStarted = 2,
    kPlayNextFile = 4,
    kPlayStopped = 5,
    kPlayEndOfFiles = 6, // the last file played to its end (file flag set)
    kPlayStreamLost = 7, // the device went away during playback
    kPlayPaused = 8,
    kPlayPauseCancelled = 10,
    kPlaySpeedChanged = 11,
    kPlaySingleFrame = 12,
    kPlayNormal = 13,
    kPlaySnapshot = 17, // path in strFilePath
    kPlayClipStarted = 18,
    kPlayClipStopped = 19,
    kPlayClipSaved = 20, // file, cover, begin and end
    kPlayClipFailed = 22,
    kPlaySoundOpened = 24,
    kPlaySoundClosed = 25,
    kPlayVolume = 26,
    kPlayPictureSize = 27,
};

// Receives a playback's reports on the library's thread.
class CPlaybackObserver : public orvo7731::IBaseObserver {
public:
    using Param = PlaybackEventRecord;
    virtual void Notify(const Param& param) = 0;

protected:
    CPlaybackObserver() = default;
    ~CPlaybackObserver() = default;
};

// How a sequence playback starts.
struct PlaybackParam {
    std::time_t tmStart = -1; // -1: the first file's begin
    bool bSync = false;
    bool bReserved = false;
    std::uint8_t byReserved[8] = {};
    int iReserved = 0;
    int iMode = -1;
};

// A draw callback: called on the playback's thread for every frame with a
// device context on the frame; the port names the playback.
using DrawFun = void (*)(long port, HDC dc, void* user);

// Installs the answer of the next `count` Frame calls: the "try again"
// pair {54, 31}, as a device gives it while it is still busy.
void SetFrameBusyAnswersForTesting(int count);

// The playback of record files on a surface, rendered from the simulated
// site: the scene of the camera's channel at the OSD time, which starts at
// the time asked and runs at 2^speed seconds per second (speed -4..4).
// Frames and reports are made on a thread of the playback; every operation
// runs on the GUI thread. Reports come in this order: 1 once a start was
// asked, 2 with 27 once the stream runs, 4 at each next file, 6 after the
// last one, 7 when the device goes offline, 5 after StopPlayback.
class CBasePlayback : public CObserverableWrap<CPlaybackObserver> {
public:
    CBasePlayback();
    virtual ~CBasePlayback();

    long GetPort() const;
    // False without files, or when the start time lies after the last file.
    bool StartSequencePlayback(const PlaybackParam& param, bool flag);
    bool Pause(bool pause);
    bool Normal();
    // The next frame while in single-frame mode (entered by the first call);
    // {54, 31} while the previous step has not been shown yet.
    bool Frame();
    bool SetPlaybackTime(std::time_t time, bool reserved1, bool reserved2);
    bool SetPlaybackByFile(unsigned long long fileId, bool reserved);
    bool OpenSound();
    bool CloseSound();
    bool IsOpenSound() const;
    bool SetVolume(unsigned short volume);
    unsigned short GetVolume() const;
    // A JPEG of the frame shown, in the picture folder.
    bool Snapshot();
    std::string GetLastSnapshotPath() const;
    // A clip of what plays, in the video folder (the recording container).
    bool StartClips();
    bool StopClips();
    bool IsClips() const;
    bool SetDisplayRegion(float left, float top, float right, float bottom);
    bool SetRegion(const std::vector<Sirrow::Sharp>& shapes, unsigned reserved);
    // One callback per flag value; a null callback removes it, returning
    // once a callback in flight has returned.
    bool RegisterDrawFun(DrawFun callback, void* user, unsigned flags);
    // Shows the playback on another window too (add; index 1 and up), or no
    // longer (!add).
    bool DisplayOnAnotherWindow(unsigned index, HWND window, bool add);
    bool GetPictureSize(unsigned& width, unsigned& height) const;
    std::time_t GetOSDTime() const; // -1 when no picture time is known
    int GetPlaybackSpeed() const;
    bool IsPlaybacking() const;
    bool IsReversePlaybacking() const;
    bool IsPause() const;
    bool IsFrame() const;
    bool IsEnable() const;
    bool IsAbortToPlayback() const; // a start is in progress
    long GetStreamHandle() const;
    bool GetPTZInfo(Sirrow::PTZInfo& info) const;
    bool RefreshPlay();
    bool ClearAllBuffer();
    bool Rotate(int angle);

    // The last frame handed to the GUI thread, and how many were.
    QImage GetLastFrameForTesting() const;
    int GetFrameCountForTesting() const;

protected:
    struct Core;
    // GUI thread.
    void StopThread(bool report);
    void DeliverFrame();
    std::shared_ptr<Core> m_core;
    std::unique_ptr<QObject> m_receiver;
    std::thread m_thread;
    QPointer<QWidget> m_surface;
    std::map<unsigned, QPointer<QWidget>> m_extra;
    QImage m_lastFrame;
    int m_frameCount = 0;
    std::string m_lastSnapshotPath;
    unsigned short m_volume = 50;
};

// The playback of one camera's record files.
class CPlaybackCamera final : public CBasePlayback {
public:
    explicit CPlaybackCamera(bool flag);
    ~CPlaybackCamera() override;

    // Takes the surface and copies of the files' times; false (last error
    // set) for a camera the site does not describe or without files.
    bool SetParams(HWND surface, const orvo7731::ICamera* camera, const std::vector<CPlaybackFile*>& files);
    void DisableParams();
    bool StopPlayback(bool reserved1, int reserved2, int reserved3, bool reserved4);
    void SetPlaybackCamera(orvo7731::ICamera* camera);
    bool Fast();
    bool Slow();
    // The speed clamped to -4..4; non-zero on success.
    int SetSpeedTo(int speed);

private:
    orvo7731::ICamera* m_pCamera = nullptr;
};

} // namespace Tambrel
