/*
 * Plays a simulated camera channel: a stream thread renders, paints and records frames at the
 * stream's pace, the GUI thread shows them, and a raw writer thread stores raw captures.
 * StartPreview resolves the camera, fills a Stream and starts RunStream, which posts DeliverFrame
 * to the GUI thread. GUI operations change the Stream's atomics and queue their codes with Post,
 * so that the stream thread reports them in order with its own. Observers are thus called from the
 * stream and raw writer threads, one round at a time. StopPreview joins the stream thread before
 * the raw recording is finished.
 */
#include "platform/Lantor/BasePreview.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMetaObject>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/Lantor/Lantor.h"
#include "platform/Sirrow/RecordContainer.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Disk.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/SimSite/WrittenRules.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "src/Rastrel/EngineLog.h"
#include "src/Rastrel/offline_lib/offline_engine.h"

namespace Lantor {
namespace {

// The engine writes through the process log from the first picture on.
[[maybe_unused]] const bool kEngineLogRouted = rastrel::routeEngineLog();

// The real pace: the steady clock, waits cut short by Wake.
class CSteadyPreviewClock final : public IPreviewClock {
public:
    // Milliseconds of the steady clock have no calendar meaning; WaitUntil turns them back into a
    // time point of the same clock, so both must use the same epoch.
    std::int64_t NowMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // True when the due time came with `cancelled` unset, false as soon as it is set, also when it
    // was set before the call. A due time in the past returns at once.
    bool WaitUntil(std::int64_t dueMs, const std::atomic<bool>& cancelled) override
    {
        const std::chrono::steady_clock::time_point due { std::chrono::milliseconds(dueMs) };
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_wake.wait_until(lock, due, [&] { return cancelled.load(); });
    }

    void Wake() override
    {
        {
            // The flag is set outside this mutex. Taking it once makes sure a waiter that has just
            // found the flag unset is really waiting before the notification goes out; otherwise
            // the wake could be lost until the due time.
            std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

std::mutex g_clockMutex; // guards g_clock
std::shared_ptr<IPreviewClock> g_clock;

// The frame rate of a stream that gives none.
constexpr int kDefaultFps = 25;

// How often a recording looks at the free space of its volume.
constexpr std::int64_t kSpaceCheckMs = 1000;

std::mutex g_limitsMutex; // guards g_rawLimits
RawLimits g_rawLimits;

bool TargetsDevice(const simsite::TimelineEvent& event, const simsite::Device& device)
{
    return event.target == device.id || event.target == device.guid;
}

std::atomic<long> g_nextPort { 1 };

// The folder of the client's settings for videos or pictures, created when
// missing; the temporary folder without settings.
QString SavedFolder(bool video)
{
    QString folder;
    if (orvo7731::ILocalDataManager* manager = GetLocalDataManager()) {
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

// The suffix of a snapshot by the stored picture type: 1 a bitmap, any other
// value JPEG.
QString SnapshotSuffix()
{
    if (orvo7731::ILocalDataManager* manager = GetLocalDataManager()) {
        if (orvo7731::ISystemConfig* config = manager->getSystemConfig()) {
            if (config->getSnapshotPicType() == 1)
                return QStringLiteral(".bmp");
        }
    }
    return QStringLiteral(".jpg");
}

// `path` names a file that need not exist yet, so the volume of its folder is measured.
std::uint64_t FreeBytes(const std::string& path)
{
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    const std::string folder = QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath().toLocal8Bit().toStdString();
    if (!simsite::volumeSpace(folder, total, available)) {
        return UINT64_MAX; // an unknown volume is not taken for a full one
    }
    return available;
}

// Empty when the image is null or cannot be encoded; WritePicture and RVSnapshot test for that.
std::vector<std::uint8_t> JpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85)) {
        return {};
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

// A raw recording copies the limits when it opens, so a change applies from the next recording on.
void SetRawLimitsForTesting(const RawLimits& limits)
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_rawLimits = limits;
}

RawLimits GetRawLimits()
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_rawLimits;
}

// A running stream keeps the clock it was started with; the new one is used by the next
// StartPreview. Null brings back the steady clock, which GetPreviewClock then creates.
void SetPreviewClock(std::shared_ptr<IPreviewClock> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

std::shared_ptr<IPreviewClock> GetPreviewClock()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (!g_clock) {
        g_clock = std::make_shared<CSteadyPreviewClock>();
    }
    return g_clock;
}

// The observers of a preview, shared with its stream thread.
struct CBasePreview::Shared {
    // Held while observers are called, so that a removal waits for a running
    // callback; recursive, so that a callback may remove its observer.
    std::recursive_mutex callMutex;
    // The pointers are not owned: an observer must be unregistered before it is destroyed.
    std::vector<CPreviewObserver*> observers; // guarded by callMutex

    // What is drawn over the picture, set on the GUI thread.
    mutable std::mutex overlayMutex; // guards the five below
    QRectF displayRegion { 0, 0, 1, 1 };
    // Points of shapes and polygons are in surface pixels; RunStream scales them to the picture by
    // `surfaceSize`.
    std::vector<Sirrow::Sharp> shapes;
    std::vector<Sirrow::TempPolygon> polygons;
    bool showRegion = false;
    QSize surfaceSize; // the surface's size when the last frame was shown

    // Held while draw callbacks run, so that a removal waits for them.
    std::mutex drawMutex;
    std::map<int, std::pair<DrawFun, void*>> drawFuns; // guarded by drawMutex
    // Handed to draw callbacks as their port; the counter gives each preview a number of its own.
    const long port = g_nextPort++;

    // The loop runs over a copy because a callback may add or remove observers and so invalidate
    // iterators of the list. An observer added during the round gets its first state with the next
    // one. The lock is held throughout, so calls from the stream thread and the raw writer thread
    // do not overlap.
    void Notify(const PreviewState& state)
    {
        std::lock_guard<std::recursive_mutex> lock(callMutex);
        const std::vector<CPreviewObserver*> copy = observers;
        for (CPreviewObserver* observer : copy) {
            // An observer removed by an earlier one of this round is skipped.
            if (std::find(observers.begin(), observers.end(), observer) != observers.end()) {
                observer->OnPreviewStateChanged(state);
            }
        }
    }
};

// One running stream: written by the GUI thread before its thread starts,
// then shared through the atomics and the pending-code list.
struct CBasePreview::Stream {
    std::string cameraId;
    // Its holder keeps the site data alive that `channel` points into.
    simsite::Site::DeviceRef device;
    const simsite::Channel* channel = nullptr;
    std::shared_ptr<IPreviewClock> clock;

    std::atomic<bool> stop { false };
    // Set with stop or a pending code: cuts the thread's wait short.
    std::atomic<bool> attention { false };
    std::atomic<int> streamType { 0 };
    std::atomic<bool> recording { false };
    std::atomic<bool> sound { false };
    std::atomic<bool> rawOpen { false };
    // Frames replaced by a newer one before the GUI thread took them.
    std::atomic<int> dropped { 0 };
    std::atomic<int> pictureWidth { 0 };
    std::atomic<int> pictureHeight { 0 };

    // The newest frame for the GUI thread: a newer one replaces it.
    std::mutex frameMutex; // guards newest and posted
    QImage newest;
    // True while a DeliverFrame call is queued, which keeps the queue at one call per stream
    // however slow the GUI thread is.
    bool posted = false;

    // The manual recording: opened on the GUI thread, written by the thread.
    std::mutex recordMutex; // guards writer and recordPath
    std::unique_ptr<Sirrow::CRecordWriter> writer;
    std::string recordPath;

    // The newest raw frame while the raw stream is open.
    std::mutex rawMutex; // guards raw and rawMs
    std::vector<std::uint8_t> raw;
    std::int64_t rawMs = 0;

    std::mutex pendingMutex; // guards pending
    std::vector<PreviewState> pending; // reports of GUI-thread operations, made by the thread

    // GUI thread only.
    QPointer<QWidget> surface;
    bool closed = false; // StopPreview ran: frames still queued are dropped

    // The state is queued before `attention` is set, so a thread that clears the flag and then
    // takes the list cannot miss it. Without the wake, the code would wait for the next frame's
    // due time.
    void Post(int code, const std::string& text = std::string())
    {
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            PreviewState state;
            state.iCode = code;
            state.strCameraId = cameraId;
            state.strText = text;
            pending.push_back(state);
        }
        attention = true;
        clock->Wake();
    }

    // Swapping the list out lets the caller notify observers without this lock, so a callback that
    // leads to another Post does not deadlock.
    std::vector<PreviewState> TakePending()
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        std::vector<PreviewState> codes;
        codes.swap(pending);
        return codes;
    }

    // Closes the manual recording; its path, empty when none ran.
    std::string CloseRecord()
    {
        // Waits for a frame being appended by the stream thread; afterwards that thread finds no
        // writer and skips the frame.
        std::lock_guard<std::mutex> lock(recordMutex);
        if (!writer) {
            return std::string();
        }
        writer->Close();
        writer.reset();
        std::string path;
        path.swap(recordPath);
        return path;
    }

    // A sub stream without a size falls back to the main stream: a request for the sub stream with
    // w = 0 gets the main stream's size and rate.
    const simsite::Stream& Params(int type) const
    {
        if (type == CBasePreview::kSubStream && channel->subStream.w > 0 && channel->subStream.h > 0) {
            return channel->subStream;
        }
        return channel->mainStream;
    }
};


// The raw writer of a preview: a thread of its own that writes raw captures
// and raw recordings with the container engine and reports their codes.
struct CBasePreview::RawWriter {
    explicit RawWriter(std::shared_ptr<Shared> shared)
        : shared(std::move(shared))
        , thread([this] { Run(); })
    {
    }

    // Run leaves its loop only with an empty queue, so jobs pushed earlier are still carried out.
    // After the join no other thread uses the writer's fields, and Finish may run here.
    ~RawWriter()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
        if (file) {
            Finish(std::string()); // a recording still open is finished, not lost
        }
    }

    // The job runs later on the writer thread and must own or keep alive what it uses; the writer
    // itself outlives its jobs because its destructor joins the thread.
    void Push(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }

    // Waits until every job pushed before has run.
    void Drain()
    {
        // These locals are captured by reference, which holds because Drain does not return before
        // the job has set `finished`. Notifying under the lock keeps `done` alive until the job is
        // through with it. Must not be called on the writer thread, which would wait for itself.
        std::mutex doneMutex;
        std::condition_variable done;
        bool finished = false;
        Push([&] {
            std::lock_guard<std::mutex> lock(doneMutex);
            finished = true;
            done.notify_all();
        });
        std::unique_lock<std::mutex> lock(doneMutex);
        done.wait(lock, [&] { return finished; });
    }

    // Runs the observers on the calling thread, which for a queued job is the writer thread.
    void Report(int code, const std::string& text = std::string())
    {
        PreviewState state;
        state.iCode = code;
        state.strCameraId = cameraId;
        state.strText = text;
        shared->Notify(state);
    }

    // The picture record of a raw frame: its rendered JPEG, the raw pixels
    // and the environment of its second. The data stays owned by the caller.
    static void FillPicture(OFFLINE_PIC_INFO_V2& info, std::vector<std::uint8_t>& frame,
        std::vector<std::uint8_t>& jpeg, const simsite::Channel& channel)
    {
        // Cleared first, so that each has_ flag not set below stays 0.
        std::memset(&info, 0, sizeof(info));
        FRAME_PAYLOAD_HEADER head;
        // `frame` must hold at least the header. It is copied out because a byte buffer gives no
        // alignment guarantee for the struct.
        std::memcpy(&head, frame.data(), sizeof(head));
        info.has_thermal_JPEG_flag = 1;
        info.thermal_JPEG.length = static_cast<std::int32_t>(jpeg.size());
        // `info` points into `jpeg` here and into `frame` below; neither vector may be resized or
        // destroyed while the engine still uses `info`.
        info.thermal_JPEG.data = jpeg.data();
        info.has_rawData_flag = 1;
        info.ifr_raw_pack_header.headerSize = 40;
        info.ifr_raw_pack_header.occupyBits = 16;
        info.ifr_raw_pack_header.w = static_cast<std::uint32_t>(head.Width);
        // The height stored is two less than the header's, so 290 gives 288, while the lengths
        // below cover the whole payload behind the header.
        info.ifr_raw_pack_header.h = static_cast<std::uint32_t>(head.Height - 2);
        info.ifr_raw_pack_header.rawTotLen = static_cast<std::uint32_t>(head.Len);
        info.ifr_raw_pack_header.totalLen = static_cast<std::uint32_t>(frame.size() - sizeof(head));
        info.rawData.raw_data_len = static_cast<std::int32_t>(frame.size() - sizeof(head));
        info.rawData.data = frame.data() + sizeof(head);
        info.has_temp_info_flag = 1;
        info.temp_cfg_word[0] = 13; // the layout of the temperature block the readers know
        info.has_device_info_flag = 1;
        info.temp_ctrl_cfg.emission_ratio = channel.basic.emissivity;
        info.temp_ctrl_cfg.enviro_temp = static_cast<float>(channel.scene.environment);
        info.temp_ctrl_cfg.humidity_temp = static_cast<float>(channel.scene.humidity);
        info.temp_ctrl_cfg.distance = static_cast<float>(channel.basic.distance);
    }

    // The frame and JPEG are taken by value because FillPicture needs modifiable buffers, while
    // the capture job holds const copies. The engine is asked for the size first, then fills a
    // buffer of that size and returns the length in fact used, which is what gets written.
    static bool WritePicture(const std::string& path, std::vector<std::uint8_t> frame, std::vector<std::uint8_t> jpeg,
        const simsite::Channel& channel)
    {
        if (frame.size() <= sizeof(FRAME_PAYLOAD_HEADER) || jpeg.empty()) {
            return false;
        }
        auto info = std::make_unique<OFFLINE_PIC_INFO_V2>();
        FillPicture(*info, frame, jpeg, channel);
        unsigned int size = 0;
        // The generator takes the length as an int, so a size above the int range is refused
        // before the conversion.
        if (Offline_Pic_Get_Size(info.get(), &size) != 0 || size == 0 || size > 0x7FFFFFFFu) {
            return false;
        }
        std::vector<unsigned char> out(size);
        int length = static_cast<int>(size);
        if (Offline_Pic_Generate_V2(info.get(), out.data(), &length) != 0 || length <= 0) {
            return false;
        }
        QFile file(QString::fromLocal8Bit(path.c_str()));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char*>(out.data()), length) != length || !file.flush()) {
            file.close();
            file.remove(); // a cut picture is no picture
            return false;
        }
        return true;
    }

    // Writer thread: a raw recording starts.
    void Open(const std::string& recordPath, std::shared_ptr<const simsite::SiteData> site,
        const simsite::Channel* recordChannel, int fps)
    {
        // Replaced before `channel`, so the site data behind the new channel is held for as long
        // as the recording needs it.
        holder = std::move(site);
        limits = GetRawLimits();
        if (Offline_Video_Generate_Construction(recordPath.c_str(), &file) != 0) {
            file = nullptr;
            // StartRVRecord raised the flag before this job ran. Left set, it would make the next
            // start return true without opening a file.
            recording = false;
            Report(kRawWriteFailed);
            return;
        }
        path = recordPath;
        channel = recordChannel;
        frames = 0;
        firstMs = 0;
        streamFps = fps;
        coverWritten = false;
        nextSpaceCheckMs = 0;
        Report(kRawRecordStarted);
        // Only a notice: the recording goes on, and Append thins the frames down to the limit.
        if (fps > limits.maxFps) {
            Report(kRawFrameRate);
        }
    }

    // Writer thread: one raw frame of the stream (its number in the stream).
    void Append(std::vector<std::uint8_t> frame, std::vector<std::uint8_t> jpeg, std::int64_t ms, std::int64_t no)
    {
        // Frames still queued after a failed Open or after Finish arrive here and are dropped.
        if (!file) {
            return;
        }
        // A stream faster than the limit keeps every frame whose share of
        // the limit moves on to the next whole number.
        if (streamFps > limits.maxFps && no > 0 && (no * limits.maxFps) / streamFps == ((no - 1) * limits.maxFps) / streamFps) {
            // At 30 frames per second with a limit of 25, frame 1 gives 25/30 = 0 as frame 0 does
            // and is dropped; frame 2 gives 50/30 = 1 and is kept. One frame in six is dropped,
            // and frame 0 stays.
            return;
        }
        // The due time is 0 after Open, so the first frame is checked, and later ones once per
        // kSpaceCheckMs of frame time.
        if (ms >= nextSpaceCheckMs) {
            nextSpaceCheckMs = ms + kSpaceCheckMs;
            if (FreeBytes(path) < limits.minFreeBytes) {
                Finish(std::string(), kRawRecordNoSpace);
                return;
            }
        }
        if (!coverWritten) {
            // Set whether or not the cover can be written, so it is tried once per recording.
            coverWritten = true;
            const QString rv = QString::fromLocal8Bit(path.c_str());
            // The cover lies beside the recording under the same name: "TR_1_x.rv" gets
            // "TR_1_x.jpeg".
            const QString cover = rv.left(rv.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".jpeg");
            WritePicture(cover.toLocal8Bit().toStdString(), frame, jpeg, *channel);
            if (!load.empty()) {
                load.clear();
            }
            // The first frame and its JPEG are kept because Finish needs a picture for the load
            // information after the stream's frames are gone.
            load = frame;
            loadJpeg = jpeg;
        }
        FRAME_PAYLOAD_HEADER head;
        std::memcpy(&head, frame.data(), sizeof(head));
        // Zero means no frame so far; the first frame's time becomes the origin of the offsets
        // below.
        if (firstMs == 0) {
            firstMs = ms;
        }
        frame_header fh;
        std::memset(&fh, 0, sizeof(fh));
        // Frames are numbered without gaps in the file, also when thinning left some out; the time
        // offset keeps their real distance. If frames 0 and 2 of the stream are kept, they become
        // 0 and 1.
        fh.frame_index = frames;
        fh.time_offset = static_cast<std::int32_t>(ms - firstMs);
        head.FrmNum = frames;
        head.FrameRate = std::min(streamFps, limits.maxFps);
        const unsigned payloadLength = static_cast<unsigned>(frame.size() - sizeof(head));
        std::fflush(file);
        // The end of the last complete frame, to which the file is cut back if the next write
        // fails. The flush before it puts buffered bytes into the file first.
        const long before = std::ftell(file);
        const int rc = limits.failWrites
            ? OFFLINE_VIDEO_PUT_FRAME_PAYLOAD_ERR
            : Offline_Video_Generate_One_Raw_Frame(&fh, &head, frame.data() + sizeof(head), payloadLength, file);
        if (rc != 0) {
            // The frames written stay: the partial one is cut off.
            if (before > 0) {
                // Bytes still in the stream's buffer have to be out before the cut, or they would
                // be written behind it later.
                std::fflush(file);
                if (::ftruncate(::fileno(file), before) == 0) {
                    // Cutting the file does not move the write position; without the seek the
                    // closing information would be written behind a hole.
                    std::fseek(file, before, SEEK_SET);
                }
            }
            Report(kRawWriteFailed);
            // Observers get the write failure first, then the codes of an ordinary end. With
            // earlier frames, the file is closed properly and its path reported.
            Finish(std::string());
            return;
        }
        ++frames;
        std::fflush(file);
        const long size = std::ftell(file);
        // Tested after the frame is written, so the file may pass the limit by that frame and the
        // closing information.
        if (size > 0 && static_cast<std::uint64_t>(size) >= limits.maxFileBytes) {
            Finish(std::string(), kRawRecordSizeLimit);
        }
    }

    // Writer thread: ends the raw recording with its load information and
    // general information; 25, then `code` with the path (none without a
    // frame: the empty file is removed).
    void Finish(const std::string&, int code = kRawRecordFinished)
    {
        // A stop can be queued while Append ends the recording by itself; the second Finish then
        // finds no file and reports nothing.
        if (!file) {
            return;
        }
        bool ok = frames > 0;
        if (ok) {
            auto info = std::make_unique<OFFLINE_PIC_INFO_V2>();
            // Relies on `load` being filled, which holds once a frame was written: Append stores
            // it before the first write.
            FillPicture(*info, load, loadJpeg, *channel);
            ok = Offline_Video_Generate_Load_Info(info.get(), file) == 0 && Offline_Video_Update_General_Info(file) == 0;
        }
        Offline_Video_Generate_Deconstruction(&file);
        file = nullptr;
        // Cleared before the codes go out, so an observer that asks during the report no longer
        // sees a running recording.
        recording = false;
        Report(kRawRecordStopped);
        if (frames == 0) {
            // Without a frame there is nothing to play, so the file goes and no path is reported.
            QFile::remove(QString::fromLocal8Bit(path.c_str()));
            if (code == kRawRecordNoSpace) {
                Report(kRawRecordNoSpace); // no file: the code without a path
            }
            return;
        }
        (void)ok;
        Report(code, path);
    }

    bool Recording() const { return recording.load(); }

    std::shared_ptr<Shared> shared;
    std::string cameraId; // of the running preview, written before each job
    // Raised by StartRVRecord on the GUI thread, ahead of the queued Open, and cleared by the
    // writer. It can therefore be true while no file is open yet.
    std::atomic<bool> recording { false };

    // Writer thread only.
    std::FILE* file = nullptr;
    std::string path;
    const simsite::Channel* channel = nullptr;
    std::shared_ptr<const simsite::SiteData> holder; // keeps channel valid
    std::int32_t frames = 0;
    std::int64_t firstMs = 0;
    std::int64_t nextSpaceCheckMs = 0;
    int streamFps = 25;
    bool coverWritten = false;
    std::vector<std::uint8_t> load;
    std::vector<std::uint8_t> loadJpeg;
    RawLimits limits;

private:
    // Each job is moved out and run without the lock, so Push does not wait for file work. `quit`
    // is acted on only when the queue is empty.
    void Run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quit || !jobs.empty(); });
                if (jobs.empty()) {
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    std::mutex mutex; // guards jobs and quit
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool quit = false;
    // Declared last, so that the mutex, condition and queue exist when the thread starts to use
    // them.
    std::thread thread;
};

CBasePreview::CBasePreview()
    : m_shared(std::make_shared<Shared>())
    , m_receiver(std::make_unique<QObject>())
{
}

CBasePreview::~CBasePreview()
{
    // The stream thread uses `this` and the raw writer, so it has to be joined before either goes.
    StopPreview();
    // Runs the captures still queued and joins the writer thread. DeliverFrame calls still in the
    // event queue are dropped by Qt when their receiver object is destroyed.
    m_rawWriter.reset();
}

// Module 0 clears this preview's own error and leaves the shared last error as it was.
void CBasePreview::SetError(int module, int code)
{
    m_lastError = { module, code };
    if (module != 0) {
        Base::Error::SetLastError(module, code);
    }
}

bool CBasePreview::StartPreview(HWND surface, int streamType)
{
    return StartPreview(surface ? QWidget::find(static_cast<WId>(surface)) : nullptr, streamType);
}

bool CBasePreview::StartPreview(QWidget* surface, int streamType)
{
    // The running preview ends first, also when one of the checks below then refuses the new one.
    StopPreview();
    Target target;
    if (!GetTarget(target)) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    // Resolves "as the camera is set" to a concrete type; a setting other than the sub stream
    // counts as the main stream.
    if (streamType == kCameraStream) {
        streamType = target.previewStreamType == kSubStream ? kSubStream : kMainStream;
    }
    if (streamType != kMainStream && streamType != kSubStream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    simsite::Site& site = simsite::Site::instance();
    // The target's device id may be a guid or a site id; the guid is tried first.
    simsite::Site::DeviceRef device = site.deviceByGuid(target.deviceId);
    if (!device) {
        device = site.deviceById(target.deviceId);
    }
    if (!device) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    // Serial and gateway channels carry temperatures only.
    if (device->category == simsite::Category::Pyrometer || device->category == simsite::Category::RS485) {
        SetError(kErrorModule, kErrorNotSupported);
        return false;
    }
    // A zero channel (channel 0) shows the device's main channel.
    const simsite::Channel* channel = device->channel(target.channelNo);
    if (!channel && target.channelNo == 0 && !device->channels.empty()) {
        channel = &device->channels.front();
    }
    if (!channel) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    // Checked at the start only; a device that goes offline later is followed by RunStream and
    // reported as a code.
    if (!site.isOnline(*device.device)) {
        SetError(kErrorModule, kErrorDeviceOffline);
        return false;
    }

    auto stream = std::make_shared<Stream>();
    stream->cameraId = target.cameraId;
    stream->device = device;
    stream->channel = channel;
    stream->clock = GetPreviewClock();
    stream->streamType = streamType;
    stream->surface = surface;
    // Published before the thread starts: DeliverFrame accepts frames only of the stream held
    // here.
    m_stream = stream;
    m_frameCount = 0;
    m_lastFrame = QImage();
    // The thread shares ownership of the stream but holds a plain `this`, so it must be joined
    // before the preview is destroyed.
    m_thread = std::thread([this, stream] { RunStream(stream); });
    SetError(0, 0);
    return true;
}

void CBasePreview::StopPreview()
{
    if (!m_stream) {
        return;
    }
    // The stream thread ends a recording for lack of space with the same exchange, so exactly one
    // side sees true and closes the file.
    if (m_stream->recording.exchange(false)) {
        const std::string path = m_stream->CloseRecord();
        // Queued before `stop` is set; RunStream reports what is pending once more after its loop,
        // so these codes come before kPreviewStopped.
        m_stream->Post(kRecordStopped);
        if (!path.empty()) {
            m_stream->Post(kRecordFinished, path);
        }
    }
    if (m_stream->sound.exchange(false)) {
        m_stream->Post(kSoundClosed);
    }
    m_stream->closed = true;
    // `stop` goes first: a thread woken by `attention` clears that flag and then looks at `stop`,
    // which must be set by then.
    m_stream->stop = true;
    m_stream->attention = true;
    m_stream->clock->Wake();
    if (m_thread.joinable()) {
        // Waits for an observer callback in progress. StopPreview must therefore not be called
        // from a callback on the stream thread, nor with a lock held that such a callback needs.
        m_thread.join();
    }
    // The raw recording ends with the stream: its frames are written first.
    StopRawRecord(true);
    m_stream->rawOpen = false;
    m_stream.reset();
}

bool CBasePreview::IsPreview() const
{
    return m_stream != nullptr;
}

bool CBasePreview::SetStreamType(int streamType)
{
    if (!m_stream) {
        return false;
    }
    if (streamType == kCameraStream) {
        Target target;
        streamType = GetTarget(target) && target.previewStreamType == kSubStream ? kSubStream : kMainStream;
    }
    if (streamType != kMainStream && streamType != kSubStream) {
        return false;
    }
    // The stream thread picks the type up at its next pass and restarts its frame schedule with
    // the new rate.
    m_stream->streamType = streamType;
    return true;
}

int CBasePreview::GetStreamType() const
{
    return m_stream ? m_stream->streamType.load() : kMainStream;
}

void CBasePreview::ClearAllBuffer()
{
    // The stream's own newest frame stays, so a Snapshot during the preview can still find a
    // picture, while RefreshPlay has nothing to show until the next delivery.
    m_lastFrame = QImage();
}

QImage CBasePreview::GetLastFrame() const
{
    return m_lastFrame;
}

int CBasePreview::GetFrameCount() const
{
    return m_frameCount;
}

// For prefix "TR_", channel 1 and suffix ".rv" this gives "TR_1_yyyyMMddHHmmss.rv" with the site's
// time filled in. Two calls within one second give the same name. Without a stream the channel is
// 0.
std::string CBasePreview::FileName(const char* prefix, const char* suffix) const
{
    const QString stamp
        = QDateTime::fromMSecsSinceEpoch(simsite::Clock::nowMs()).toString(QStringLiteral("yyyyMMddHHmmss"));
    const int channel = m_stream ? m_stream->channel->no : 0;
    return std::string(prefix) + std::to_string(channel) + "_" + stamp.toStdString() + suffix;
}

bool CBasePreview::StartRecord()
{
    if (!m_stream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    // A recording already running counts as success; no second file or start code is made.
    if (m_stream->recording.load()) {
        return true;
    }
    const QString folder = SavedFolder(true);
    const std::string path = QDir(folder).filePath(QString::fromStdString(FileName("", ".mp4"))).toLocal8Bit().toStdString();
    // Checked before the file is created; RunStream applies the same minimum while recording.
    if (FreeBytes(path) < kRecordMinFreeBytes) {
        SetError(kErrorModule, kErrorNoSpace);
        return false;
    }
    auto writer = std::make_unique<Sirrow::CRecordWriter>();
    if (!writer->Open(path, m_stream->cameraId, simsite::Clock::nowMs())) {
        SetError(kErrorModule, kErrorFileCreate);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_stream->recordMutex);
        m_stream->writer = std::move(writer);
        m_stream->recordPath = path;
    }
    // Raised after the writer is in place, so the stream thread finds a writer as soon as it sees
    // a recording. The start code is queued last.
    m_stream->recording = true;
    m_stream->Post(kRecordStarted);
    SetError(0, 0);
    return true;
}

bool CBasePreview::StopRecord()
{
    // False also when the stream thread has just ended the recording for lack of space; it then
    // reports the codes itself.
    if (!m_stream || !m_stream->recording.exchange(false)) {
        return false;
    }
    const std::string path = m_stream->CloseRecord();
    m_stream->Post(kRecordStopped);
    if (!path.empty()) {
        m_stream->Post(kRecordFinished, path);
    }
    return true;
}

bool CBasePreview::IsRecord() const
{
    return m_stream && m_stream->recording.load();
}

bool CBasePreview::Snapshot()
{
    if (!m_stream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    const QString folder = SavedFolder(false);
    const QString suffix = SnapshotSuffix();
    QString path = QDir(folder).filePath(QString::fromStdString(FileName("", "")) + suffix);
    // Several snapshots in one second keep each picture.
    for (int n = 1; QFileInfo::exists(path); ++n) {
        path = QDir(folder).filePath(QString::fromStdString(FileName("", "")) + QStringLiteral("-%1").arg(n) + suffix);
    }
    return Snapshot(path.toLocal8Bit().toStdString());
}

bool CBasePreview::Snapshot(const std::string& path)
{
    // The last delivered frame outlives StopPreview, so a snapshot is possible after the end.
    // Before the first delivery the stream's newest frame is used instead.
    QImage frame = m_lastFrame;
    if (frame.isNull() && m_stream) {
        std::lock_guard<std::mutex> lock(m_stream->frameMutex);
        frame = m_stream->newest;
    }
    if (frame.isNull()) {
        SetError(kErrorModule, kErrorNoPicture);
        return false;
    }
    const QString target = QString::fromLocal8Bit(path.c_str());
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The file's suffix names its format: ".bmp" a bitmap, anything else JPEG.
    const bool bitmap = target.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    if (!(bitmap ? frame.save(target, "BMP") : frame.save(target, "JPG", 90))) {
        SetError(kErrorModule, kErrorFileCreate);
        return false;
    }
    m_lastSnapshotPath = path;
    SetError(0, 0);
    return true;
}

std::string CBasePreview::GetLastSnapshotPath() const
{
    return m_lastSnapshotPath;
}

bool CBasePreview::openRVStream()
{
    // Raw frames need a thermal channel with a known sensor size.
    if (!m_stream || m_stream->channel->kind != "thermal" || m_stream->channel->sensorW <= 0) {
        SetError(kErrorModule, kErrorNotSupported);
        return false;
    }
    // Made before the stream thread can see the raw stream open: that
    // thread reads the writer only while it is.
    if (!m_rawWriter) {
        m_rawWriter = std::make_unique<RawWriter>(m_shared);
    }
    m_stream->rawOpen = true;
    return true;
}

bool CBasePreview::closeRVStream()
{
    if (!m_stream || !m_stream->rawOpen.load()) {
        return false;
    }
    // Finished while the stream is still open. Frames the stream thread pushes in the meantime
    // reach the writer after Finish and are dropped there.
    StopRawRecord(true);
    m_stream->rawOpen = false;
    std::lock_guard<std::mutex> lock(m_stream->rawMutex);
    m_stream->raw.clear();
    return true;
}

bool CBasePreview::IsRVStreamOpen() const
{
    return m_stream && m_stream->rawOpen.load();
}

bool CBasePreview::RVSnapshot()
{
    if (!IsRVStreamOpen()) {
        SetError(kErrorModule, kErrorNotSupported);
        return false;
    }
    std::vector<std::uint8_t> frame;
    std::int64_t ms = 0;
    {
        std::lock_guard<std::mutex> lock(m_stream->rawMutex);
        frame = m_stream->raw;
        ms = m_stream->rawMs;
    }
    // Right after opening, the stream thread may not have stored a raw frame yet; one is then made
    // for the current time.
    if (frame.empty()) {
        ms = simsite::Clock::nowMs();
        frame = simsite::rawFrame(*m_stream->channel, ms, 0, m_stream->Params(m_stream->streamType).fps);
    }
    // Rendered for the raw frame's own time, so that picture and temperatures belong together.
    std::vector<std::uint8_t> jpeg = JpegOf(simsite::renderFrame(*m_stream->channel, ms));
    if (frame.empty() || jpeg.empty()) {
        SetError(kErrorModule, kErrorNoPicture);
        return false;
    }
    const std::string path
        = QDir(SavedFolder(false)).filePath(QString::fromStdString(FileName("TR_", ".jpeg"))).toLocal8Bit().toStdString();
    if (!m_rawWriter) {
        m_rawWriter = std::make_unique<RawWriter>(m_shared);
    }
    RawWriter* writer = m_rawWriter.get();
    const std::string cameraId = m_stream->cameraId;
    // Captured by the job, because the preview may have stopped and released the site data before
    // the job runs.
    auto holder = m_stream->device.holder;
    const simsite::Channel* channel = m_stream->channel;
    // True from this method means the capture is queued; whether the file was written is told
    // later by kRawCaptureFinished or kRawWriteFailed.
    writer->Push([writer, cameraId, holder, channel, path, frame, jpeg] {
        writer->cameraId = cameraId;
        if (RawWriter::WritePicture(path, frame, jpeg, *channel)) {
            writer->Report(kRawCaptureFinished, path);
        } else {
            writer->Report(kRawWriteFailed);
        }
    });
    SetError(0, 0);
    return true;
}

bool CBasePreview::StartRVRecord()
{
    if (!IsRVStreamOpen()) {
        SetError(kErrorModule, kErrorNotSupported);
        return false;
    }
    if (!m_rawWriter) {
        m_rawWriter = std::make_unique<RawWriter>(m_shared);
    }
    // The flag goes up before the Open job is queued, so a second call returns here. A frame
    // pushed in between finds no file in Append and is dropped.
    if (m_rawWriter->recording.exchange(true)) {
        return true;
    }
    const std::string path
        = QDir(SavedFolder(true)).filePath(QString::fromStdString(FileName("TR_", ".rv"))).toLocal8Bit().toStdString();
    RawWriter* writer = m_rawWriter.get();
    const std::string cameraId = m_stream->cameraId;
    auto holder = m_stream->device.holder;
    const simsite::Channel* channel = m_stream->channel;
    const int fps = m_stream->Params(m_stream->streamType).fps > 0 ? m_stream->Params(m_stream->streamType).fps : kDefaultFps;
    // Frames pushed after this job are appended to the file it opens, since one thread runs the
    // jobs in order.
    writer->Push([writer, cameraId, holder, channel, path, fps] {
        writer->cameraId = cameraId;
        writer->Open(path, holder, channel, fps);
    });
    SetError(0, 0);
    return true;
}

void CBasePreview::StopRawRecord(bool wait)
{
    if (!m_rawWriter || !m_rawWriter->recording.load()) {
        return;
    }
    RawWriter* writer = m_rawWriter.get();
    // Queued behind the frames already pushed, so these still get into the file. `recording` stays
    // true until the job has run.
    writer->Push([writer] { writer->Finish(std::string()); });
    if (wait) {
        // Needed where the caller goes on to close the raw stream or the preview: the stop codes
        // are out when this returns.
        writer->Drain();
    }
}

bool CBasePreview::StopRVRecord()
{
    if (!IsRVRecord()) {
        return false;
    }
    // Does not wait: the file is complete when kRawRecordFinished is reported, not when this
    // returns.
    StopRawRecord(false);
    return true;
}

bool CBasePreview::IsRVRecord() const
{
    return m_rawWriter && m_rawWriter->recording.load();
}

bool CBasePreview::SetDisplayRegion(float left, float top, float right, float bottom)
{
    QRectF region(0, 0, 1, 1);
    // (0, 0, 1, 1), (0, 0, 0, 0) and the zoom's reset (1, 1, 0, 0) show
    // the whole picture.
    const bool reset = left == 1 && top == 1 && right == 0 && bottom == 0;
    const bool whole = reset || (left == 0 && top == 0 && (right == 0 || right == 1) && (bottom == 0 || bottom == 1));
    if (!whole) {
        // Written as a negated test, so that NaN, for which each comparison is false, is refused
        // too. A refused region leaves the former one in force.
        if (!(left >= 0 && top >= 0 && right <= 1 && bottom <= 1 && left < right && top < bottom)) {
            SetError(kErrorModule, kErrorParameter);
            return false;
        }
        // (0.25, 0.25, 0.75, 0.75) shows the middle half of the picture at twice its size.
        region = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
    m_shared->displayRegion = region;
    return true;
}

bool CBasePreview::SetRegion(const std::vector<Sirrow::Sharp>& shapes, int)
{
    // The whole list is replaced; an empty one removes the shapes. The stream thread copies it for
    // each frame, so the change shows from the next one on.
    std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
    m_shared->shapes = shapes;
    return true;
}

bool CBasePreview::SetTempPolygon(const std::vector<Sirrow::TempPolygon>& polygons)
{
    std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
    m_shared->polygons = polygons;
    return true;
}

std::vector<Sirrow::TempPolygon> CBasePreview::GetTempPolygon() const
{
    std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
    return m_shared->polygons;
}

bool CBasePreview::OpenShowRegion()
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
        changed = !m_shared->showRegion;
        m_shared->showRegion = true;
    }
    // A code goes out only for a real change on a thermal channel, and after the overlay lock is
    // released.
    if (changed && m_stream && m_stream->channel->kind == "thermal") {
        m_stream->Post(kOverlayState);
    }
    return true;
}

bool CBasePreview::CloseShowRegion()
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
        changed = m_shared->showRegion;
        m_shared->showRegion = false;
    }
    if (changed && m_stream && m_stream->channel->kind == "thermal") {
        m_stream->Post(kOverlayState);
    }
    return true;
}

bool CBasePreview::IsShowRegion() const
{
    std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
    return m_shared->showRegion;
}

bool CBasePreview::RegisterDrawFun(DrawFun callback, void* user, int type)
{
    // Waits for a callback in flight: after this returns the old one is
    // not called again.
    std::lock_guard<std::mutex> lock(m_shared->drawMutex);
    // One callback per `type`: a new one replaces the old, null removes it. As the mutex is held
    // while callbacks run and is not recursive, a callback must not call this method.
    if (callback) {
        m_shared->drawFuns[type] = { callback, user };
    } else {
        m_shared->drawFuns.erase(type);
    }
    return true;
}

bool CBasePreview::RefreshPlay()
{
    if (!m_stream || m_lastFrame.isNull()) {
        return false;
    }
    // With the display off, or with a surface that shows no frames, nothing is drawn and the
    // result is still true.
    if (m_display) {
        if (auto* target = dynamic_cast<IFrameSurface*>(m_stream->surface.data())) {
            target->ShowFrame(m_lastFrame);
        }
    }
    return true;
}

bool CBasePreview::Display(bool on)
{
    // Affects showing only: DeliverFrame still keeps and counts the frames, and recordings go on.
    m_display = on;
    return true;
}

bool CBasePreview::GetPictureSize(int& width, int& height) const
{
    // RunStream sets the size before it reports kPictureSize, so a receiver of that code can ask
    // for it at once.
    if (!m_stream || m_stream->pictureWidth.load() <= 0) {
        return false;
    }
    width = m_stream->pictureWidth.load();
    height = m_stream->pictureHeight.load();
    return true;
}

int CBasePreview::droppedFramesForTesting() const
{
    return m_stream ? m_stream->dropped.load() : 0;
}

bool CBasePreview::OpenSound()
{
    if (!m_stream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    // The exchange lets a code go out only when the state changes, so opening twice reports once.
    if (!m_stream->sound.exchange(true)) {
        m_stream->Post(kSoundOpened);
    }
    return true;
}

bool CBasePreview::CloseSound()
{
    if (!m_stream || !m_stream->sound.exchange(false)) {
        return false;
    }
    m_stream->Post(kSoundClosed);
    return true;
}

bool CBasePreview::IsOpenSound() const
{
    return m_stream && m_stream->sound.load();
}

int CBasePreview::GetVolume() const
{
    // Reads 0 while the sound is closed; the stored volume is kept and returns with the next
    // OpenSound.
    return IsOpenSound() ? m_volume.load() : 0;
}

bool CBasePreview::SetVolume(unsigned short volume)
{
    if (!IsOpenSound())
        return false;
    ++m_setVolumeCalls;
    // Values above 100 are cut, so 150 is stored as 100.
    m_volume = std::min<int>(volume, 100);
    return true;
}

void CBasePreview::RegisterObserver(CPreviewObserver* observer)
{
    if (!observer) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_shared->callMutex);
    auto& list = m_shared->observers;
    // A second registration is ignored, so an observer is called once per state.
    if (std::find(list.begin(), list.end(), observer) == list.end()) {
        list.push_back(observer);
    }
}

void CBasePreview::AsyncUnregisterObserver(CPreviewObserver* observer)
{
    // Waits for a round of callbacks on another thread, so the observer may be destroyed after
    // this returns. Within a callback the lock is already held by the same thread and the call
    // goes through.
    std::lock_guard<std::recursive_mutex> lock(m_shared->callMutex);
    auto& list = m_shared->observers;
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

std::pair<int, int> CBasePreview::GetLastError() const
{
    return m_lastError;
}

void CBasePreview::DeliverFrame(const std::shared_ptr<Stream>& stream)
{
    QImage frame;
    {
        std::lock_guard<std::mutex> lock(stream->frameMutex);
        frame = stream->newest;
        // Cleared under the lock with which the frame is taken: a frame stored after this finds
        // the flag down and posts a new call.
        stream->posted = false;
    }
    // Drops calls left in the event queue by a stopped stream, which may run after a new preview
    // has begun.
    if (stream->closed || stream != m_stream || frame.isNull()) {
        return;
    }
    m_lastFrame = frame;
    ++m_frameCount;
    QWidget* surface = stream->surface.data();
    if (surface) {
        std::lock_guard<std::mutex> lock(m_shared->overlayMutex);
        // The widget is asked on the GUI thread, and the stream thread uses the stored size to
        // scale the shapes of later frames.
        m_shared->surfaceSize = surface->size();
    }
    if (!m_display) {
        return;
    }
    if (auto* target = dynamic_cast<IFrameSurface*>(surface)) {
        target->ShowFrame(frame);
    }
}

// `at` is the start of the text's baseline. For text of 100 x 16 with ascent 12 in an area of 640
// x 480, (600, -4) becomes (538, 14). The outer max wins when the text is larger than the area, so
// its beginning stays visible.
QPoint KeepReadingInside(const QPoint& at, const QSize& textSize, int ascent, const QSize& area)
{
    constexpr int kMargin = 2;
    QPoint place = at;
    place.setX(std::max(kMargin, std::min(place.x(), area.width() - kMargin - textSize.width())));
    place.setY(std::max(kMargin + ascent, std::min(place.y(), area.height() - kMargin - (textSize.height() - ascent))));
    return place;
}

namespace {

// The site's rules of preset 1 with their maximum, minimum and average.
void DrawRuleReadings(QPainter& painter, const simsite::Channel& channel, std::int64_t ms, const QSize& size)
{
    const auto it = channel.rules.find(1);
    if (it == channel.rules.end()) {
        return;
    }
    painter.setPen(QColor(255, 255, 255));
    QFont font = painter.font();
    // Grows with the picture but not below 10 pixels: a height of 1080 gives 27, a height of 288
    // would give 7 and gets 10.
    font.setPixelSize(std::max(10, size.height() / 40));
    painter.setFont(font);
    for (const simsite::Rule& rule : it->second) {
        if (!rule.enabled || rule.points.empty()) {
            continue;
        }
        const simsite::RuleStats stats = simsite::ruleStatistics(channel, rule, ms);
        if (stats.samples == 0) {
            continue;
        }
        // Rule points are fractions of the picture, so 0.5 of a width of 640 is pixel 320; the
        // reading starts slightly right of and above the first point.
        const QPoint at(static_cast<int>(rule.points.front().x * size.width()) + 4,
            static_cast<int>(rule.points.front().y * size.height()) - 4);
        const QString text = QStringLiteral("max %1 min %2 avg %3")
                                 .arg(stats.max, 0, 'f', 1)
                                 .arg(stats.min, 0, 'f', 1)
                                 .arg(stats.avg, 0, 'f', 1);
        // A rule near the right or top edge keeps its reading whole.
        const QFontMetrics metrics(font);
        painter.drawText(
            KeepReadingInside(at, QSize(metrics.horizontalAdvance(text), metrics.height()), metrics.ascent(), size),
            text);
    }
}

// The highest temperature inside a shape, sampled on a coarse grid of the
// sensor over its bounding box.
double PolygonMaximum(const simsite::Channel& channel, const QPolygon& shape, const QSize& size, std::int64_t ms)
{
    // Parts outside the picture are not measured; a shape wholly outside gives 0.
    const QRect box = shape.boundingRect().intersected(QRect(QPoint(0, 0), size));
    if (box.isEmpty()) {
        return 0;
    }
    const int w = channel.sensorW > 0 ? channel.sensorW : simsite::kFallbackRenderWidth;
    const int h = channel.sensorH > 0 ? channel.sensorH : simsite::kFallbackRenderHeight;
    // The scene as the dome looks at it, as the frames show it.
    const simsite::Scene scene = simsite::viewedScene(channel, ms);
    const simsite::SceneSampler sampler(scene, w, h, ms / 1000.0);
    constexpr int kSteps = 12;
    double best = -1e9;
    // Both ends are included, which gives at most 13 x 13 samples whatever the shape's size; a hot
    // spot between them can be missed.
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const QPoint p(box.left() + box.width() * i / kSteps, box.top() + box.height() * j / kSteps);
            // Points and lines enclose no area, and a box one pixel thin hardly any, so the inside
            // test is left out for them.
            if (shape.size() > 2 && !shape.containsPoint(p, Qt::OddEvenFill) && box.width() > 1 && box.height() > 1) {
                continue;
            }
            // Maps a picture pixel to the sensor: x = 320 of 640 on a sensor 160 wide is column
            // 80. The clamp catches the last sample, which can lie one pixel beyond the box.
            const int px = std::min(w - 1, std::max(0, p.x() * w / std::max(1, size.width())));
            const int py = std::min(h - 1, std::max(0, p.y() * h / std::max(1, size.height())));
            best = std::max(best, sampler.pixel(px, py));
        }
    }
    // The start value is still there when no sample fell inside the shape.
    return best < -1e8 ? 0 : best;
}

} // namespace

void CBasePreview::RunStream(std::shared_ptr<Stream> stream)
{
    // Everything the loop shares with the GUI thread is reached through this, the stream's atomics
    // and its locked fields.
    const std::shared_ptr<Shared> shared = m_shared;
    const simsite::Device& device = *stream->device.device;
    const simsite::Channel& channel = *stream->channel;
    const bool thermal = channel.kind == "thermal";
    simsite::Site& site = simsite::Site::instance();
    IPreviewClock& clock = *stream->clock;
    auto report = [&](int code, int firstError = 0, int secondError = 0) {
        PreviewState state;
        state.iCode = code;
        state.strCameraId = stream->cameraId;
        state.iFirstErrorCode = firstError;
        state.iSecondErrorCode = secondError;
        shared->Notify(state);
    };
    auto reportPending = [&] {
        // The codes are taken out of the list first, so observers run without the pending lock.
        for (const PreviewState& state : stream->TakePending()) {
            shared->Notify(state);
        }
    };
    auto connected = [&](bool start) {
        report(kStreamConnected);
        // The size is known when it is reported: a receiver asks for it at
        // once, before the first frame may have been drawn.
        const simsite::Stream& connectedParams = stream->Params(stream->streamType.load());
        if (connectedParams.w > 0 && connectedParams.h > 0) {
            stream->pictureWidth = connectedParams.w;
            stream->pictureHeight = connectedParams.h;
        }
        report(kPictureSize);
        if (start && thermal) {
            report(kOverlayState);
        }
    };

    report(kPreviewStarted);
    // Events up to this moment are history: a stream loss before the start does not affect this
    // stream.
    std::int64_t lastSiteMs = simsite::Clock::nowMs();
    bool timelineLost = false; // a streamLost of the timeline not yet followed by reconnected
    bool offline = false; // as last reported
    bool lost = false;
    int type = -1;
    std::int64_t startMs = 0;
    std::int64_t frameNo = 0;
    // Counts on across a change of stream type, unlike `frameNo`, and stands still while the
    // stream is down. The raw writer thins its frames by this number.
    std::int64_t streamFrameNo = 0; // frames rendered since the start
    std::int64_t nextSpaceCheckMs = 0;
    double periodMs = 40;
    int fps = kDefaultFps;
    QImage cached;
    std::int64_t cachedSecond = 0;
    QSize cachedSize;
    bool cachedRules = false;
    simsite::Channel ruled; // the channel with the rules the device holds
    std::int64_t ruledGeneration = -1; // the state generation `ruled` was read at
    bool started = false;
    while (!stream->stop) {
        // The site's timeline: offline and online events give the device's
        // state, streamLost and reconnected those of this stream since it
        // started.
        const std::int64_t siteMs = simsite::Clock::nowMs();
        // Handles the events after the last look up to now, each once; if the site's clock has not
        // moved on there is nothing to do.
        if (siteMs > lastSiteMs) {
            const auto holder = site.data();
            for (const simsite::TimelineEvent& e : holder->timeline) {
                // Leaving at the first future event relies on the timeline being in order of time.
                if (e.atMs > siteMs) {
                    break;
                }
                if (e.atMs <= lastSiteMs || !TargetsDevice(e, device)) {
                    continue;
                }
                if (e.kind == simsite::EventKind::StreamLost) {
                    timelineLost = true;
                } else if (e.kind == simsite::EventKind::Reconnected) {
                    timelineLost = false;
                }
            }
            lastSiteMs = siteMs;
        }
        // Codes go out on transitions. A stream loss is reported only if the stream was up before,
        // so a loss during an offline phase adds no second code.
        const bool wasDown = offline || lost;
        const bool nowOffline = !site.isOnline(device);
        if (nowOffline && !offline) {
            report(kDeviceLost, kErrorModule, kErrorDeviceOffline);
        } else if (!nowOffline && timelineLost && !wasDown) {
            report(kStreamLost, kErrorModule, kErrorStreamLost);
        }
        offline = nowOffline;
        lost = timelineLost;
        const bool down = offline || lost;
        // The device may go offline between StartPreview's check and this pass; the connection is
        // then reported when it first comes up. Later recoveries go through the branch below,
        // without the overlay state.
        if (!started && !down) {
            started = true;
            connected(true);
        } else if (started && wasDown && !down) {
            connected(false);
        }
        // Reports of the GUI thread's operations follow the stream's own.
        reportPending();

        const int nowType = stream->streamType.load();
        const simsite::Stream& params = stream->Params(nowType);
        // `type` starts at -1, so the first pass sets up the schedule as well.
        if (nowType != type) {
            type = nowType;
            fps = params.fps > 0 ? params.fps : kDefaultFps;
            // Kept as a fraction: 30 frames per second give 33.33 ms, and each due time is
            // computed from `startMs`, so rounding errors do not add up.
            periodMs = 1000.0 / fps;
            startMs = clock.NowMs();
            frameNo = 0;
        }
        if (!down) {
            simsite::RenderOptions options;
            if (params.w > 0 && params.h > 0) {
                options.size = QSize(params.w, params.h);
            }
            QRectF region;
            std::vector<Sirrow::Sharp> shapes;
            std::vector<Sirrow::TempPolygon> polygons;
            bool showRegion = false;
            QSize surfaceSize;
            {
                // Copied, so that rendering and painting do not hold up the GUI thread's setters.
                std::lock_guard<std::mutex> lock(shared->overlayMutex);
                region = shared->displayRegion;
                shapes = shared->shapes;
                polygons = shared->polygons;
                showRegion = shared->showRegion;
                surfaceSize = shared->surfaceSize;
            }
            options.drawRules = thermal && showRegion;
            // An optical picture changes only with the second: it is drawn
            // once a second and handed on again in between.
            const std::int64_t second = siteMs >= 0 ? siteMs / 1000 : (siteMs - 999) / 1000;
            // The rules drawn are those the device holds now: a rule saved
            // in the editor shows from the next frame on. They are read
            // again only when the site's state was written since.
            if (options.drawRules) {
                const std::int64_t generation = simsite::State::instance().generation();
                if (generation != ruledGeneration) {
                    ruled = simsite::withWrittenRules(device.guid, channel);
                    ruledGeneration = generation;
                }
            }
            // Without drawn rules, or before any were read, the channel of the site data is used
            // as it is.
            const simsite::Channel& drawn = options.drawRules && ruledGeneration >= 0 ? ruled : channel;
            if (thermal || second != cachedSecond || options.size != cachedSize || cached.isNull()
                || cachedRules != options.drawRules) {
                cached = simsite::renderFrame(drawn, siteMs, options);
                cachedSecond = second;
                cachedSize = options.size;
                cachedRules = options.drawRules;
            }
            // The images share their pixels until one is changed; painting below detaches `frame`,
            // and `cached` stays without overlays for the next pass and the raw writer.
            QImage frame = cached;
            if (!frame.isNull()) {
                const QSize size = frame.size();
                stream->pictureWidth = size.width();
                stream->pictureHeight = size.height();
                if (region != QRectF(0, 0, 1, 1)) {
                    // A region from 0.25 to 0.75 of a 640 x 480 picture cuts out 320 x 240 pixels
                    // at (160, 120), which are then scaled back to 640 x 480. The lower bound of 1
                    // keeps a tiny region from giving an empty cut.
                    const QRect crop(qRound(region.left() * size.width()), qRound(region.top() * size.height()),
                        std::max(1, qRound(region.width() * size.width())),
                        std::max(1, qRound(region.height() * size.height())));
                    frame = frame.copy(crop).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                }
                // QPainter cannot paint on some formats, indexed ones for example, so others are
                // converted first.
                if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32_Premultiplied) {
                    frame = frame.convertToFormat(QImage::Format_RGB32);
                }
                QPainter painter(&frame);
                if (options.drawRules) {
                    DrawRuleReadings(painter, drawn, siteMs, size);
                }
                // Shapes of the surface, scaled onto the picture.
                const double sx = surfaceSize.width() > 0 ? double(size.width()) / surfaceSize.width() : 1.0;
                // With a surface of 320 x 240 and a picture of 640 x 480 both factors are 2. Until
                // a delivered frame has told the surface's size they are 1.
                const double sy = surfaceSize.height() > 0 ? double(size.height()) / surfaceSize.height() : 1.0;
                for (const Sirrow::Sharp& shape : shapes) {
                    painter.setPen(QColor(GetRValue(shape.colour), GetGValue(shape.colour), GetBValue(shape.colour)));
                    painter.setBrush(Qt::NoBrush);
                    QPolygonF line;
                    for (const Sirrow::PixelPoint& p : shape.points) {
                        line << QPointF(p.x * sx, p.y * sy);
                    }
                    // Kind 1 is a rectangle given by two opposite corners, normalized because they
                    // may come in either order. Other kinds become an open line; fewer than two
                    // points draw nothing.
                    if (shape.iKind == 1 && line.size() >= 2) {
                        painter.drawRect(QRectF(line[0], line[1]).normalized());
                    } else if (line.size() >= 2) {
                        painter.drawPolyline(line);
                    }
                }
                // Measured shapes come in pixels of the surface too: scaled
                // onto the picture, where their maximum is read.
                for (const Sirrow::TempPolygon& polygon : polygons) {
                    QPolygon shape;
                    for (const Sirrow::PixelPoint& p : polygon.points) {
                        shape << QPoint(qRound(p.x * sx), qRound(p.y * sy));
                    }
                    if (shape.isEmpty()) {
                        continue;
                    }
                    painter.setPen(polygon.bSelected ? QColor(255, 255, 0) : QColor(0, 255, 0));
                    // A single point has no line to draw and is marked by a small circle.
                    if (shape.size() == 1) {
                        painter.drawEllipse(shape[0], 3, 3);
                    } else if (polygon.bClosed) {
                        painter.drawPolygon(shape);
                    } else {
                        painter.drawPolyline(shape);
                    }
                    if (thermal) {
                        painter.drawText(shape.boundingRect().topRight() + QPoint(4, 12),
                            QString::number(PolygonMaximum(channel, shape, size, siteMs), 'f', 1));
                    }
                }
                {
                    // A draw callback paints in the surface's pixels, as on
                    // a window of that size.
                    std::lock_guard<std::mutex> lock(shared->drawMutex);
                    // Saved and restored, so the scaling for the callbacks does not outlast this
                    // block.
                    painter.save();
                    painter.scale(sx, sy);
                    for (const auto& entry : shared->drawFuns) {
                        os::CGdiContext context(&painter);
                        entry.second.first(shared->port, context.dc(), entry.second.second);
                    }
                    painter.restore();
                }
                // Ended here because the image is encoded and handed to the GUI thread below.
                painter.end();

                if (stream->recording.load()) {
                    if (siteMs >= nextSpaceCheckMs) {
                        nextSpaceCheckMs = siteMs + kSpaceCheckMs;
                        std::string path;
                        {
                            std::lock_guard<std::mutex> lock(stream->recordMutex);
                            path = stream->recordPath;
                        }
                        // The path is empty when the GUI thread has closed the recording since the
                        // test above. The exchange settles who closes it, as StopRecord and
                        // StopPreview use it too.
                        if (!path.empty() && FreeBytes(path) < kRecordMinFreeBytes
                            && stream->recording.exchange(false)) {
                            const std::string closed = stream->CloseRecord();
                            // Reported directly, being on the stream thread already: first the
                            // reason, then the stop, then the finished file.
                            report(kRecordNoSpace);
                            report(kRecordStopped);
                            if (!closed.empty()) {
                                PreviewState finished;
                                finished.iCode = kRecordFinished;
                                finished.strCameraId = stream->cameraId;
                                finished.strText = closed;
                                shared->Notify(finished);
                            }
                        }
                    }
                    std::lock_guard<std::mutex> lock(stream->recordMutex);
                    // Tested again under the lock, as the recording may have been closed by either
                    // side since the flag was read. The frame recorded carries the crop and
                    // overlays as shown.
                    if (stream->writer) {
                        stream->writer->AppendFrame(siteMs, JpegOf(frame));
                    }
                }

                if (stream->rawOpen.load()) {
                    std::vector<std::uint8_t> raw
                        = simsite::rawFrame(channel, siteMs, static_cast<std::uint32_t>(streamFrameNo), fps);
                    RawWriter* writer = m_rawWriter.get();
                    if (writer && writer->recording.load() && !raw.empty()) {
                        const std::int64_t no = streamFrameNo;
                        // The job gets a copy of the raw data, since the original is moved into
                        // the stream below. Its JPEG comes from `cached`, so it has neither the
                        // crop nor the shapes painted above.
                        writer->Push([writer, raw, jpeg = JpegOf(cached), siteMs, no]() mutable {
                            writer->Append(std::move(raw), std::move(jpeg), siteMs, no);
                        });
                    }
                    std::lock_guard<std::mutex> lock(stream->rawMutex);
                    stream->raw = std::move(raw);
                    stream->rawMs = siteMs;
                }
                ++streamFrameNo;

                bool post = false;
                {
                    std::lock_guard<std::mutex> lock(stream->frameMutex);
                    if (!stream->newest.isNull() && stream->posted) {
                        ++stream->dropped; // the GUI thread did not take the one before
                    }
                    stream->newest = frame;
                    // A call already queued will pick up this newer frame, so no second one is
                    // needed.
                    post = !stream->posted;
                    stream->posted = true;
                }
                if (post) {
                    QMetaObject::invokeMethod(
                        m_receiver.get(), [this, stream] { DeliverFrame(stream); }, Qt::QueuedConnection);
                }
            }
        }

        // The next frame is due one period after this one; frames the
        // thread is too late for are skipped.
        ++frameNo;
        // For a period of 40 ms and frame 5 the due time is startMs + 200.
        std::int64_t due = startMs + std::llround(frameNo * periodMs);
        const std::int64_t now = clock.NowMs();
        // A delay of less than one period is made up for; beyond that the schedule jumps ahead.
        // With startMs 0, a period of 40, frame 5 due at 200 and now 330, the number becomes 9 and
        // the due time 360.
        if (due <= now - std::llround(periodMs)) {
            frameNo = static_cast<std::int64_t>(std::ceil((now - startMs) / periodMs));
            due = startMs + std::llround(frameNo * periodMs);
        }
        // Codes of the GUI thread's operations are reported while waiting.
        while (!stream->stop && !clock.WaitUntil(due, stream->attention)) {
            // Cleared before the pending list is taken: a Post that comes after the clearing
            // raises the flag again and cuts the next wait short, so its code is not left lying.
            stream->attention = false;
            if (!stream->stop) {
                reportPending();
            }
        }
    }
    // Reports what StopPreview queued before it set `stop`, so that kPreviewStopped is the last
    // code this thread sends.
    reportPending();
    report(kPreviewStopped);
}

} // namespace Lantor
