/*
 * Plays back a camera's record files by rendering the simulated site at a moving picture time.
 * SetParams has to come first, because it stores the sorted file spans that StartSequencePlayback
 * needs before it launches the playback thread. On each 40 ms tick that thread advances the time,
 * renders and decorates a frame, adds it to an open clip and queues it to the GUI thread, where
 * DeliverFrame shows it. Calls on the GUI thread change the state in Core under its mutex and post
 * reports, which reach the observers through Flush. StopThread ends a run and prepares the next
 * one, so restarts, new parameters and destruction all pass through it.
 */
#include "platform/Tambrel/Playback.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPainter>

#include "platform/Base/Error.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/Lantor/Lantor.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Render.h"
#include "platform/Sirrow/RecordContainer.h"
#include "platform/Tambrel/Errors.h"
#include "platform/Tambrel/SiteCamera.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ISystemConfig.h"

namespace Tambrel {

namespace {

// Ports count up from 1, so -1 is free to mean "no stream" in GetStreamHandle.
std::atomic<long> g_nextPort { 1 };
// Busy answers still to be given by Frame; the count is shared by all playbacks of the process.
std::atomic<int> g_frameBusyAnswers { 0 };

constexpr int kFrameMs = 40; // 25 frames per second of the surface
// Speeds are exponents of two: -4 runs at 1/16 of real time, 0 at real time and 4 at 16 times.
constexpr int kMinSpeed = -4;
constexpr int kMaxSpeed = 4;
// Wider streams are scaled down to this width before drawing, so clips and snapshots are no wider
// either.
constexpr int kMaxRenderWidth = 640;

// Times and id copied out of a CPlaybackFile, so that playback does not depend on the caller's
// file objects after SetParams.
struct FileSpan {
    std::time_t begin = 0;
    std::time_t end = 0;
    unsigned long long id = 0;
};

// Takes the configured folder and falls back to one under the temp directory when there is no
// manager, no config or an empty path. The folder is created if missing; should that fail, the
// path is still returned and the failure shows when the caller writes its file.
QString SavedFolder(bool video)
{
    QString folder;
    if (orvo7731::ILocalDataManager* manager = Lantor::GetLocalDataManager()) {
        if (orvo7731::ISystemConfig* config = manager->getSystemConfig()) {
            folder = QString::fromStdString(video ? config->getVideoSavedPath() : config->getPictureSavedPath());
        }
    }
    if (folder.isEmpty()) {
        folder = QDir(QDir::tempPath()).filePath(video ? QStringLiteral("AtelonVideo") : QStringLiteral("AtelonPicture"));
    }
    QDir().mkpath(folder);
    return folder;
}

// The buffer writes into bytes, so bytes is declared first and outlives it.
std::vector<std::uint8_t> JpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The whole second of a time summed from frame steps (which carry rounding).
std::time_t Seconds(double time)
{
    // Adding 0.04 twenty-five times may give 0.9999999 instead of 1; the small offset lifts it
    // over the boundary so that floor gives 1, not 0.
    return static_cast<std::time_t>(std::floor(time + 1e-6));
}

void SetError(int module, int code)
{
    Base::Error::SetLastError(module, code);
}

} // namespace

void SetFrameBusyAnswersForTesting(int count)
{
    // Replaces what is left of an earlier count; a negative count acts as 0.
    g_frameBusyAnswers = std::max(0, count);
}

// What the GUI thread and the playback thread share; guarded by mutex
// unless atomic.
struct CBasePlayback::Core {
    // Held here as well as by the wrapper, so that Flush can notify the observers without touching
    // the CBasePlayback object.
    std::shared_ptr<CObserverableWrap<CPlaybackObserver>::Calls> calls;
    const long port = g_nextPort++;

    std::mutex mutex;
    // Parameters.
    bool enabled = false;
    SiteTarget target;
    orvo7731::CameraInfo camera;
    // Sorted by begin, each with end >= begin, as SetParams leaves them; FileAt and the step to
    // the next file rely on that order. Replaced or cleared only after StopThread has joined the
    // thread.
    std::vector<FileSpan> files;
    // The running playback.
    bool starting = false;
    bool playing = false;
    bool paused = false;
    bool frameMode = false;
    bool stepPending = false; // a frame step not yet shown
    int steps = 0; // frame steps asked, not yet made
    int speed = 0;
    double osd = -1; // seconds since 1970; -1 unknown
    // Index into files of the span being played. The thread uses it without a range check, so it
    // must stay below files.size() while a playback runs.
    std::size_t fileIndex = 0;
    bool sound = false;
    // The part of the picture shown, in fractions of its width and height; the default is the
    // whole picture.
    QRectF region { 0, 0, 1, 1 };
    std::vector<Sirrow::Sharp> shapes; // in pixels of a surface of shapeSurface
    QSizeF shapeSurface;
    std::vector<PlaybackEventRecord> pending; // reports of GUI-thread calls
    // The clip: opened on the GUI thread, written by the thread.
    std::unique_ptr<Sirrow::CRecordWriter> clip;
    std::string clipPath;
    std::time_t clipBegin = 0;
    std::time_t clipLast = 0;

    // Null until the first start, hence the checks before each Wake on the GUI thread.
    std::shared_ptr<Lantor::IPreviewClock> clock;
    std::atomic<bool> stop { false };
    // Tells the waiting thread that there is a report, a new position or a stop to look at before
    // the next frame is due.
    std::atomic<bool> attention { false };

    // The newest frame for the GUI thread.
    std::mutex frameMutex;
    QImage newest;
    // True while a DeliverFrame call is queued and has not yet fetched its frame; keeps the GUI
    // thread's queue to one such call.
    bool posted = false;

    std::mutex drawMutex; // held while draw callbacks run
    // Keyed by the flags value given to RegisterDrawFun, which is also the order in which the
    // callbacks draw.
    std::map<unsigned, std::pair<DrawFun, void*>> drawFuns;

    PlaybackEventRecord Record(int code) const
    {
        PlaybackEventRecord record;
        record.iCode = code;
        record.camera = camera;
        return record;
    }
    // Caller holds mutex.
    void Post(const PlaybackEventRecord& record)
    {
        // Queues the report without notifying anyone: the caller holds mutex, and an observer that
        // asked the playback for its state would lock it again. The flag is set before the wake so
        // that the thread finds it when it looks.
        pending.push_back(record);
        attention = true;
        if (clock) {
            clock->Wake();
        }
    }
    void Post(int code) { Post(Record(code)); }
    // Must be called without mutex held. The reports are swapped out under the lock and delivered
    // after it is released, so observers may call getters that lock it, and reports posted
    // meanwhile wait for the next Flush.
    void Flush()
    {
        std::vector<PlaybackEventRecord> reports;
        {
            std::lock_guard<std::mutex> lock(mutex);
            reports.swap(pending);
        }
        for (const PlaybackEventRecord& record : reports) {
            calls->Notify(record);
        }
    }
    // Caller holds mutex: the file that holds t, or the next one; files.size() when none.
    std::size_t FileAt(double t) const
    {
        // The last second of a file counts as part of it, hence the 0.999. With files 100-200 and
        // 300-400, a time of 200.5 gives index 0, 250 lies in the gap and gives 1, and 401 gives
        // 2, which means none.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (t <= static_cast<double>(files[i].end) + 0.999) {
                return i;
            }
        }
        return files.size();
    }
};

namespace {

// Lives on the GUI thread; frames are queued to it.
class Receiver final : public QObject {
};

} // namespace

// Has to run on the GUI thread: a QObject belongs to the thread that creates it, and the
// receiver's thread is where the queued frames are delivered.
CBasePlayback::CBasePlayback()
    : m_core(std::make_shared<Core>())
    , m_receiver(std::make_unique<Receiver>())
{
    m_core->calls = CallsHandle();
}

CBasePlayback::~CBasePlayback()
{
    // Joining comes first, since the thread uses the receiver. Destroying the receiver afterwards
    // drops a DeliverFrame call still queued to it, so that call cannot reach a destroyed
    // playback.
    StopThread(false);
    std::lock_guard<std::mutex> lock(m_core->drawMutex);
    m_core->drawFuns.clear();
}

long CBasePlayback::GetPort() const
{
    return m_core->port;
}

// Ends a run and leaves the object ready for another; harmless when nothing runs. It locks mutex
// itself and joins the thread, so it must be called neither with mutex held nor from an observer
// or draw callback, which would run on the very thread being joined. With report set, kPlayStopped
// is posted only if a playback was running or starting, so not after the files have ended by
// themselves.
void CBasePlayback::StopThread(bool report)
{
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        // This path reports that the clip stopped but sends no kPlayClipSaved record; that comes
        // from StopClips alone.
        if (m_core->clip) {
            // A clip still open is finished, not lost.
            m_core->clip->Close();
            m_core->clip.reset();
            m_core->Post(kPlayClipStopped);
        }
        if (report && (m_core->playing || m_core->starting)) {
            m_core->Post(kPlayStopped);
        }
        m_core->playing = false;
        m_core->starting = false;
        m_core->paused = false;
        m_core->frameMode = false;
        m_core->stepPending = false;
        m_core->steps = 0;
        m_core->speed = 0;
        m_core->sound = false;
    }
    // Stop is set before the wake, so the woken thread sees it and leaves its loop. Reports posted
    // above go out in the thread's own Flush or in the one below.
    m_core->stop = true;
    m_core->attention = true;
    if (m_core->clock) {
        m_core->clock->Wake();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Reports left after the thread ended still come on a thread of the
    // library, never on the caller's.
    std::shared_ptr<Core> core = m_core;
    std::thread([core] { core->Flush(); }).join();
    // Cleared only once the thread has ended, or the thread could miss it. The end of the last
    // file sets the flag too, and without this reset the next playback would leave its loop at
    // once.
    m_core->stop = false;
}

bool CBasePlayback::StartSequencePlayback(const PlaybackParam& param, bool /*flag*/)
{
    // The old thread must be joined even if its playback already ended by itself: assigning to a
    // std::thread that is still joinable terminates the program.
    StopThread(false);
    std::shared_ptr<Core> core = m_core;
    {
        std::lock_guard<std::mutex> lock(core->mutex);
        if (!core->enabled || core->files.empty() || !core->target.channel) {
            SetError(kErrorModule, kErrorOrder);
            return false;
        }
        // A negative tmStart begins at the first file, whatever position an earlier
        // SetPlaybackTime chose.
        double start = param.tmStart < 0 ? static_cast<double>(core->files.front().begin) : static_cast<double>(param.tmStart);
        const std::size_t index = core->FileAt(start);
        if (index == core->files.size()) {
            SetError(kErrorModule, kErrorNoFile);
            return false;
        }
        // A start in a gap moves to the next file: with files 100-200 and 300-400, asking for 250
        // starts at 300.
        start = std::max(start, static_cast<double>(core->files[index].begin));
        core->osd = start;
        core->fileIndex = index;
        core->starting = true;
        // Drops reports left from before, so that kPlayStartRequested is the first one of this
        // run.
        core->pending.clear();
        core->clock = Lantor::GetPreviewClock();
    }
    QPointer<QObject> receiver(m_receiver.get());
    CBasePlayback* self = this;
    // The thread keeps Core alive through its own shared pointer. It passes self on to the queued
    // call but does not use the object itself. The target is read without the lock, which holds
    // because SetParams joins the thread before changing it.
    m_thread = std::thread([core, receiver, self] {
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            core->Post(kPlayStartRequested);
        }
        core->Flush();
        simsite::Site& site = simsite::Site::instance();
        auto online = [&] { return site.isOnline(*core->target.device.device); };
        // Leaves the playback neither starting nor playing and delivers the report before the
        // thread returns. An open clip stays open until StopClips or StopThread closes it.
        auto lost = [&] {
            PlaybackEventRecord record;
            {
                std::lock_guard<std::mutex> lock(core->mutex);
                core->starting = false;
                core->playing = false;
                record = core->Record(kPlayStreamLost);
                record.iFirstErrorCode = kErrorModule;
                record.iSecondErrorCode = kErrorDeviceOffline;
                core->Post(record);
            }
            core->Flush();
        };
        if (!online()) {
            lost();
            return;
        }
        // The pace starts before the start is reported: a caller that moves
        // on at the report finds the playback's time already running.
        std::int64_t last = core->clock->NowMs();
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            core->starting = false;
            core->playing = true;
            core->Post(kPlayStreamStarted);
            core->Post(kPlayPictureSize);
        }
        core->Flush();
        while (!core->stop) {
            // Waits for the next frame time, counted from the last frame; due tells whether that
            // time came or the wait was cut short.
            const bool due = core->clock->WaitUntil(last + kFrameMs, core->attention);
            // Reset before the Flush, not after it: a report posted in between sets the flag again
            // and gets another pass, where the other order could leave it waiting until the next
            // frame is due.
            core->attention = false;
            core->Flush();
            if (core->stop) {
                break;
            }
            // Woken for a report or a change: frames keep their pace.
            if (!due) {
                continue;
            }
            const std::int64_t now = core->clock->NowMs();
            // Clamped at 0 so that a clock set back does not move the picture time backwards.
            // Because last follows now in every mode, time spent paused or in single-frame mode is
            // not added on resuming. A late tick is caught up in one step: after 100 ms at speed 0
            // the picture moves 0.1 s.
            const std::int64_t elapsed = std::max<std::int64_t>(0, now - last);
            last = now;
            if (!online()) {
                lost();
                return;
            }
            double osd = 0;
            QRectF region;
            std::vector<Sirrow::Sharp> shapes;
            QSizeF surfaceSize;
            bool render = true;
            bool writeClip = false;
            {
                // Everything the frame needs is taken under one lock, so rendering, which is slow,
                // runs without it and does not hold up GUI-thread calls.
                std::lock_guard<std::mutex> lock(core->mutex);
                // Single-frame mode goes before paused: without a step asked for nothing is
                // rendered, and a step moves 0.04 s whatever the speed. While merely paused, the
                // same moment is rendered again on each tick, so a new region or new shapes still
                // show.
                if (core->frameMode) {
                    render = core->steps > 0;
                    if (render) {
                        --core->steps;
                        core->osd += kFrameMs / 1000.0;
                    }
                } else if (!core->paused) {
                    // At speed 2 a tick of 40 ms moves the picture 0.04 * 4 = 0.16 s; at -4 it
                    // moves 0.0025 s.
                    core->osd += elapsed / 1000.0 * std::pow(2.0, core->speed);
                }
                // Past the current file: the next one, or the end.
                if (core->osd > static_cast<double>(core->files[core->fileIndex].end) + 0.999) {
                    if (core->fileIndex + 1 < core->files.size()) {
                        ++core->fileIndex;
                        // Skips the gap between files: leaving 100-200 at 201.0 with the next file
                        // at 300 jumps to 300. Where the next file begins at 201 or earlier, the
                        // time simply runs on. One tick moves on by at most one file.
                        core->osd = std::max(core->osd, static_cast<double>(core->files[core->fileIndex].begin));
                        core->Post(kPlayNextFile);
                    } else {
                        core->playing = false;
                        PlaybackEventRecord record = core->Record(kPlayEndOfFiles);
                        record.bFileFlag = true;
                        core->Post(record);
                        // The time shown after the end is the last file's end, not the overshoot
                        // of the last tick.
                        core->osd = static_cast<double>(core->files.back().end);
                        // Ends the loop from inside; the Flush after the loop then delivers the
                        // end report. The finished thread remains joinable until StopThread
                        // collects it.
                        core->stop = true;
                        render = false;
                    }
                }
                osd = core->osd;
                region = core->region;
                shapes = core->shapes;
                surfaceSize = core->shapeSurface;
                writeClip = core->clip != nullptr;
            }
            if (!render) {
                continue;
            }
            const simsite::Channel& channel = *core->target.channel;
            QSize size(channel.mainStream.w, channel.mainStream.h);
            if (size.width() <= 0 || size.height() <= 0) {
                size = QSize(simsite::kFallbackRenderWidth, simsite::kFallbackRenderHeight);
            }
            if (size.width() > kMaxRenderWidth) {
                // Keeps the aspect ratio: 1920x1080 becomes 640x360. The minimum of 1 guards very
                // flat streams, whose height would otherwise round down to 0.
                size = QSize(kMaxRenderWidth, std::max(1, size.height() * kMaxRenderWidth / size.width()));
            }
            simsite::RenderOptions options;
            options.size = size;
            QImage picture = simsite::renderFrame(channel, static_cast<std::int64_t>(osd * 1000), options);
            if (picture.isNull()) {
                continue;
            }
            const bool whole = region.width() <= 0 || region.height() <= 0
                || (region.left() <= 0 && region.top() <= 0 && region.right() >= 1 && region.bottom() >= 1);
            if (!whole) {
                // Cuts out the region and stretches it to the full frame size: left and top 0.25
                // with width and height 0.5 on 640x360 give the part at 160,90 of 320x180, shown
                // at twice the size. At least one pixel is kept each way, so a tiny region still
                // yields a picture.
                const QRect part(qRound(region.left() * size.width()), qRound(region.top() * size.height()),
                    std::max(1, qRound(region.width() * size.width())), std::max(1, qRound(region.height() * size.height())));
                picture = picture.copy(part).scaled(size);
            }
            picture = picture.convertToFormat(QImage::Format_RGB32);
            {
                // The inner block ends the painter before the picture is encoded or handed over.
                // Shapes are drawn after the crop, so they keep their place on the surface
                // whatever region is shown.
                QPainter painter(&picture);
                painter.setPen(QColor(255, 255, 0));
                for (const Sirrow::Sharp& shape : shapes) {
                    if (shape.points.size() >= 2 && !surfaceSize.isEmpty()) {
                        QPolygonF line;
                        for (const Sirrow::PixelPoint& p : shape.points) {
                            // Scales surface pixels to frame pixels: the point 100,50 on an
                            // 800x600 surface lands at 80,30 in a 640x360 frame.
                            line << QPointF(p.x * size.width() / surfaceSize.width(), p.y * size.height() / surfaceSize.height());
                        }
                        // Kind 1 takes the first two points as opposite corners of a rectangle;
                        // the other kinds join their points with lines.
                        if (shape.iKind == 1) {
                            painter.drawRect(QRectF(line[0], line[1]));
                        } else {
                            painter.drawPolyline(line);
                        }
                    }
                }
                // Held during the callbacks so that RegisterDrawFun returns only after they have
                // finished. A callback must therefore not call RegisterDrawFun, which would lock
                // the same mutex on the same thread; mutex is free here, so it may ask for the
                // playback's state.
                std::lock_guard<std::mutex> lock(core->drawMutex);
                if (!core->drawFuns.empty()) {
                    os::CGdiContext context(&painter);
                    for (const auto& entry : core->drawFuns) {
                        entry.second.first(core->port, context.dc(), entry.second.second);
                    }
                }
            }
            if (writeClip) {
                std::lock_guard<std::mutex> lock(core->mutex);
                // Checked again, because StopClips may have closed the clip while the frame was
                // being rendered.
                if (core->clip) {
                    // A frame that cannot be written ends the clip with kPlayClipFailed, while the
                    // playback goes on.
                    if (!core->clip->AppendFrame(static_cast<std::int64_t>(osd * 1000), JpegOf(picture))) {
                        core->clip->Close();
                        core->clip.reset();
                        core->Post(kPlayClipFailed);
                    }
                    core->clipLast = Seconds(osd);
                }
            }
            bool post = false;
            {
                std::lock_guard<std::mutex> lock(core->frameMutex);
                core->newest = picture;
                // If a call is still queued, it will pick up this newer frame; a slow GUI thread
                // thus skips frames rather than piling them up.
                post = !core->posted;
                core->posted = true;
            }
            {
                std::lock_guard<std::mutex> lock(core->mutex);
                // Set from steps and not simply to false: a Frame call that came while an ordinary
                // frame was rendering has its step still to be made and must stay pending.
                core->stepPending = core->steps > 0;
            }
            if (post && receiver) {
                QMetaObject::invokeMethod(receiver.data(), [self] { self->DeliverFrame(); }, Qt::QueuedConnection);
            }
        }
        core->Flush();
    });
    SetError(0, 0);
    return true;
}

void CBasePlayback::DeliverFrame()
{
    QImage frame;
    {
        // Fetching the frame and clearing posted share one lock, so a frame stored afterwards
        // queues a new call and is not missed. The surfaces draw after the lock is released, which
        // keeps the playback thread from waiting for them.
        std::lock_guard<std::mutex> lock(m_core->frameMutex);
        frame = m_core->newest;
        m_core->posted = false;
    }
    if (frame.isNull()) {
        return;
    }
    m_lastFrame = frame;
    // Counts frames handed over, which may be fewer than were rendered.
    ++m_frameCount;
    if (auto* surface = dynamic_cast<Lantor::IFrameSurface*>(m_surface.data())) {
        surface->ShowFrame(frame);
    }
    // A window closed meanwhile leaves a null QPointer; the cast then gives null and the entry is
    // passed over.
    for (const auto& extra : m_extra) {
        if (auto* surface = dynamic_cast<Lantor::IFrameSurface*>(extra.second.data())) {
            surface->ShowFrame(frame);
        }
    }
}

bool CBasePlayback::Pause(bool pause)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    m_core->paused = pause;
    // Resuming also leaves single-frame mode, or the picture would go on waiting for steps.
    if (!pause) {
        m_core->frameMode = false;
    }
    m_core->Post(pause ? kPlayPaused : kPlayPauseCancelled);
    SetError(0, 0);
    return true;
}

// Back to real time from pause, single-frame mode or a changed speed; a step not yet made is
// dropped.
bool CBasePlayback::Normal()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    m_core->paused = false;
    m_core->frameMode = false;
    m_core->steps = 0;
    m_core->stepPending = false;
    m_core->speed = 0;
    m_core->Post(kPlayNormal);
    SetError(0, 0);
    return true;
}

bool CBasePlayback::Frame()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    int busy = g_frameBusyAnswers.load();
    // Takes one busy answer without letting the count fall below 0. A failed exchange reloads
    // busy, so the loop ends either with an answer taken, busy still above 0, or with none left.
    while (busy > 0 && !g_frameBusyAnswers.compare_exchange_weak(busy, busy - 1)) {
    }
    if (busy > 0 || m_core->stepPending) {
        SetError(kErrorFrameModule, kErrorFrameBusy);
        return false;
    }
    // The first call switches to single-frame mode and already asks for a step, so it moves the
    // picture too. Clearing paused makes IsPause false while stepping.
    m_core->frameMode = true;
    m_core->paused = false;
    ++m_core->steps;
    m_core->stepPending = true;
    m_core->Post(kPlaySingleFrame);
    SetError(0, 0);
    return true;
}

bool CBasePlayback::SetPlaybackTime(std::time_t time, bool, bool)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Needs parameters but no running playback. When stopped it only moves the stored time, which
    // GetOSDTime then returns.
    if (!m_core->enabled || time < 0) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    const std::size_t index = m_core->FileAt(static_cast<double>(time));
    if (index == m_core->files.size()) {
        SetError(kErrorModule, kErrorNoFile);
        return false;
    }
    m_core->fileIndex = index;
    // As at the start, a time in a gap moves on to the begin of the next file.
    m_core->osd = std::max(static_cast<double>(time), static_cast<double>(m_core->files[index].begin));
    // The stream starts anew from the new position, and says so as at the
    // start: a caller waits for that to follow the time again.
    if (m_core->playing) {
        m_core->Post(kPlayStreamStarted);
    }
    m_core->attention = true;
    if (m_core->clock) {
        m_core->clock->Wake();
    }
    SetError(0, 0);
    return true;
}

bool CBasePlayback::SetPlaybackByFile(unsigned long long fileId, bool)
{
    std::time_t begin = -1;
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        for (const FileSpan& file : m_core->files) {
            if (file.id == fileId) {
                begin = file.begin;
            }
        }
    }
    // The lock ends with the block above because SetPlaybackTime takes the same mutex, which
    // cannot be locked twice by one thread.
    if (begin < 0) {
        SetError(kErrorModule, kErrorNoFile);
        return false;
    }
    return SetPlaybackTime(begin, false, false);
}

bool CBasePlayback::OpenSound()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    // Opening sound that is already open succeeds without a second report.
    if (!m_core->sound) {
        m_core->sound = true;
        m_core->Post(kPlaySoundOpened);
    }
    return true;
}

bool CBasePlayback::CloseSound()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->sound) {
        return false;
    }
    m_core->sound = false;
    m_core->Post(kPlaySoundClosed);
    return true;
}

bool CBasePlayback::IsOpenSound() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->sound;
}

bool CBasePlayback::SetVolume(unsigned short volume)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // The volume can be changed only while sound is open. Values above 100 are stored as 100, and
    // the volume outlasts both closing the sound and stopping.
    if (!m_core->sound) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    m_volume = std::min<unsigned short>(volume, 100);
    m_core->Post(kPlayVolume);
    return true;
}

unsigned short CBasePlayback::GetVolume() const
{
    return m_volume;
}

bool CBasePlayback::Snapshot()
{
    // Saves the frame last delivered to the GUI thread, with shapes and callback drawings
    // included. It needs no running playback, just a frame that ClearAllBuffer has not dropped.
    if (m_lastFrame.isNull()) {
        SetError(kErrorModule, kErrorNoPicture);
        return false;
    }
    int channel = 0;
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        channel = m_core->target.channel ? m_core->target.channel->no : 0;
    }
    // The stamp goes down to milliseconds so that snapshots taken in quick succession get
    // different names.
    const QString stamp = QDateTime::fromMSecsSinceEpoch(simsite::Clock::nowMs()).toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const QString path = QDir(SavedFolder(false)).filePath(QStringLiteral("%1_%2.jpg").arg(channel).arg(stamp));
    if (!m_lastFrame.save(path, "JPEG", 90)) {
        SetError(kErrorModule, kErrorFileCreate);
        return false;
    }
    m_lastSnapshotPath = path.toLocal8Bit().toStdString();
    SetError(0, 0);
    return true;
}

std::string CBasePlayback::GetLastSnapshotPath() const
{
    return m_lastSnapshotPath;
}

bool CBasePlayback::StartClips()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    // A clip already running is kept, and the call counts as a success without a new report.
    if (m_core->clip) {
        return true;
    }
    const int channel = m_core->target.channel ? m_core->target.channel->no : 0;
    const QString stamp = QDateTime::fromMSecsSinceEpoch(simsite::Clock::nowMs()).toString(QStringLiteral("yyyyMMddHHmmss"));
    const std::string path
        = QDir(SavedFolder(true)).filePath(QStringLiteral("%1_%2.mp4").arg(channel).arg(stamp)).toLocal8Bit().toStdString();
    auto writer = std::make_unique<Sirrow::CRecordWriter>();
    if (!writer->Open(path, m_core->camera.strCameraID, static_cast<std::int64_t>(m_core->osd * 1000))) {
        SetError(kErrorModule, kErrorFileCreate);
        return false;
    }
    // Stored only after Open succeeded, so the playback thread, which writes whenever clip is set,
    // does not meet an unopened writer.
    m_core->clip = std::move(writer);
    m_core->clipPath = path;
    m_core->clipBegin = Seconds(m_core->osd);
    m_core->clipLast = m_core->clipBegin;
    m_core->Post(kPlayClipStarted);
    SetError(0, 0);
    return true;
}

bool CBasePlayback::StopClips()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Asks for an open clip, not for a running playback, so a clip can still be saved after the
    // last file has ended.
    if (!m_core->clip) {
        return false;
    }
    m_core->clip->Close();
    m_core->clip.reset();
    m_core->Post(kPlayClipStopped);
    PlaybackEventRecord saved = m_core->Record(kPlayClipSaved);
    saved.strFilePath = m_core->clipPath;
    // The path was stored in the local 8-bit encoding and is read back in the same one. The cover
    // sits beside the clip, with .jpg in place of .mp4.
    const QString video = QString::fromLocal8Bit(m_core->clipPath.c_str());
    const QString cover = video.left(video.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".jpg");
    // Without a frame, or if saving fails, the record goes out with no picture path set; the clip
    // counts as saved all the same.
    if (!m_lastFrame.isNull() && m_lastFrame.save(cover, "JPEG", 85)) {
        saved.strPicturePath = cover.toLocal8Bit().toStdString();
    }
    saved.file.strCameraId = m_core->camera.strCameraID;
    saved.file.tBegin = m_core->clipBegin;
    saved.file.tEnd = m_core->clipLast;
    saved.bFileFlag = true;
    m_core->Post(saved);
    return true;
}

bool CBasePlayback::IsClips() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->clip != nullptr;
}

bool CBasePlayback::SetDisplayRegion(float left, float top, float right, float bottom)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Four times -1 restores the whole picture.
    if (left == -1 && top == -1 && right == -1 && bottom == -1) {
        m_core->region = QRectF(0, 0, 1, 1);
        return true;
    }
    // Written as a negated list of conditions so that a NaN, for which each comparison is false,
    // is refused as well.
    if (!(left >= 0 && top >= 0 && right <= 1 && bottom <= 1 && left < right && top < bottom)) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    m_core->region = QRectF(QPointF(left, top), QPointF(right, bottom));
    return true;
}

bool CBasePlayback::SetRegion(const std::vector<Sirrow::Sharp>& shapes, unsigned)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->shapes = shapes;
    // The surface size is stored with the shapes because their points are pixels of it; resizing
    // the window later still scales them correctly. Without a surface the size is empty and the
    // thread draws no shapes.
    m_core->shapeSurface = m_surface ? QSizeF(m_surface->size()) : QSizeF();
    return true;
}

bool CBasePlayback::RegisterDrawFun(DrawFun callback, void* user, unsigned flags)
{
    // Waits for callbacks in progress, so after a removal the caller may free what user points to,
    // provided it is not registered under another flag.
    std::lock_guard<std::mutex> lock(m_core->drawMutex);
    if (callback) {
        m_core->drawFuns[flags] = { callback, user };
    } else {
        m_core->drawFuns.erase(flags);
    }
    return true;
}

bool CBasePlayback::DisplayOnAnotherWindow(unsigned index, HWND window, bool add)
{
    // Removal works whether or not a playback runs, and returns false for an index not in use.
    if (!add) {
        return m_extra.erase(index) > 0;
    }
    // Index 0 is the playback's own surface.
    QWidget* widget = window ? QWidget::find(static_cast<WId>(window)) : nullptr;
    if (index == 0 || !widget || !IsPlaybacking()) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    m_extra[index] = widget;
    return true;
}

bool CBasePlayback::GetPictureSize(unsigned& width, unsigned& height) const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing || !m_core->target.channel) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    // The size of the stream itself, which may exceed that of the rendered frames: a 1920x1080
    // stream is reported as such but drawn at 640x360.
    const simsite::Stream& stream = m_core->target.channel->mainStream;
    width = static_cast<unsigned>(stream.w > 0 ? stream.w : simsite::kFallbackRenderWidth);
    height = static_cast<unsigned>(stream.h > 0 ? stream.h : simsite::kFallbackRenderHeight);
    return true;
}

std::time_t CBasePlayback::GetOSDTime() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // The time stays readable after a stop; SetParams and DisableParams set it back to unknown.
    return m_core->osd < 0 ? -1 : Seconds(m_core->osd);
}

int CBasePlayback::GetPlaybackSpeed() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->speed;
}

bool CBasePlayback::IsPlaybacking() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->playing;
}

bool CBasePlayback::IsReversePlaybacking() const
{
    // Even at negative speeds the time moves forward, only slower, since 2^speed is above 0.
    return false;
}

bool CBasePlayback::IsPause() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->playing && m_core->paused;
}

bool CBasePlayback::IsFrame() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->playing && m_core->frameMode;
}

bool CBasePlayback::IsEnable() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->enabled;
}

bool CBasePlayback::IsAbortToPlayback() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->starting;
}

long CBasePlayback::GetStreamHandle() const
{
    return IsPlaybacking() ? m_core->port : -1;
}

bool CBasePlayback::GetPTZInfo(Sirrow::PTZInfo&) const
{
    SetError(kErrorModule, kErrorParameter);
    return false;
}

bool CBasePlayback::RefreshPlay()
{
    if (m_lastFrame.isNull()) {
        return false;
    }
    // Shows the last frame again on the main surface; the extra windows are left as they are.
    if (auto* surface = dynamic_cast<Lantor::IFrameSurface*>(m_surface.data())) {
        surface->ShowFrame(m_lastFrame);
    }
    return true;
}

bool CBasePlayback::ClearAllBuffer()
{
    m_lastFrame = QImage();
    return true;
}

bool CBasePlayback::Rotate(int)
{
    return IsPlaybacking();
}

QImage CBasePlayback::GetLastFrameForTesting() const
{
    return m_lastFrame;
}

int CBasePlayback::GetFrameCountForTesting() const
{
    return m_frameCount;
}

CPlaybackCamera::CPlaybackCamera(bool)
{
}

CPlaybackCamera::~CPlaybackCamera()
{
    StopThread(false);
}

bool CPlaybackCamera::SetParams(HWND surface, const orvo7731::ICamera* camera, const std::vector<CPlaybackFile*>& files)
{
    SiteTarget target;
    // Everything is checked before StopThread below, so a refused call leaves a running playback
    // and its parameters untouched.
    if (!ResolveCamera(camera, target)) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    std::vector<FileSpan> spans;
    for (const CPlaybackFile* file : files) {
        // Null entries and files that end before they begin are left out; the call fails only if
        // none remain.
        if (file && file->GetFileEndTime() >= file->GetFileBegTime()) {
            spans.push_back({ file->GetFileBegTime(), file->GetFileEndTime(), file->GetFileID() });
        }
    }
    if (spans.empty()) {
        SetError(kErrorModule, kErrorNoFile);
        return false;
    }
    std::sort(spans.begin(), spans.end(), [](const FileSpan& a, const FileSpan& b) { return a.begin < b.begin; });
    // Must come before the lock, which StopThread takes itself, and before target and files
    // change, since the thread reads the target unlocked.
    StopThread(false);
    m_surface = surface ? QWidget::find(static_cast<WId>(surface)) : nullptr;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->target = target;
    m_core->camera = camera->GetCameraInfo();
    m_core->files = std::move(spans);
    m_core->enabled = true;
    m_core->osd = -1;
    m_pCamera = const_cast<orvo7731::ICamera*>(camera);
    SetError(0, 0);
    return true;
}

void CPlaybackCamera::DisableParams()
{
    // The thread indexes files on each tick, so it has to be gone before they are cleared.
    StopThread(false);
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->enabled = false;
    m_core->files.clear();
    m_core->osd = -1;
    m_extra.clear();
}

bool CPlaybackCamera::StopPlayback(bool, int, int, bool)
{
    // The parameters stay in place, so the playback can be started again without another
    // SetParams; the extra windows have to be added anew.
    StopThread(true);
    m_extra.clear();
    return true;
}

void CPlaybackCamera::SetPlaybackCamera(orvo7731::ICamera* camera)
{
    m_pCamera = camera;
}

bool CPlaybackCamera::Fast()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // At the limit the call fails and leaves the speed as it is, unlike SetSpeedTo, which clamps.
    if (!m_core->playing || m_core->speed >= kMaxSpeed) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    ++m_core->speed;
    m_core->Post(kPlaySpeedChanged);
    return true;
}

bool CPlaybackCamera::Slow()
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing || m_core->speed <= kMinSpeed) {
        SetError(kErrorModule, kErrorOrder);
        return false;
    }
    --m_core->speed;
    m_core->Post(kPlaySpeedChanged);
    return true;
}

int CPlaybackCamera::SetSpeedTo(int speed)
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (!m_core->playing) {
        SetError(kErrorModule, kErrorOrder);
        return 0;
    }
    // A request for 9 becomes 4 and one for -7 becomes -4. The report goes out even if the speed
    // stays the same.
    m_core->speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    m_core->Post(kPlaySpeedChanged);
    return 1;
}

} // namespace Tambrel
