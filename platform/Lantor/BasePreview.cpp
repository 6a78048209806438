#include "platform/Lantor/BasePreview.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/Site.h"

namespace Lantor {
namespace {

// The real pace: the steady clock, waits cut short by Wake.
class CSteadyPreviewClock final : public IPreviewClock {
public:
    std::int64_t NowMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool WaitUntil(std::int64_t dueMs, const std::atomic<bool>& cancelled) override
    {
        const std::chrono::steady_clock::time_point due { std::chrono::milliseconds(dueMs) };
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_wake.wait_until(lock, due, [&] { return cancelled.load(); });
    }

    void Wake() override
    {
        {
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

// Frames handed to the GUI thread and not yet taken there, per stream; a
// slower GUI thread makes the stream drop frames instead of queueing them.
constexpr int kMaxFramesInFlight = 2;
// The frame rate of a stream that gives none.
constexpr int kDefaultFps = 25;
// The volume of an open sound (the simulated stream has no level).
constexpr int kDefaultVolume = 50;

bool TargetsDevice(const simsite::TimelineEvent& event, const simsite::Device& device)
{
    return event.target == device.id || event.target == device.guid;
}

} // namespace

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
    std::vector<CPreviewObserver*> observers; // guarded by callMutex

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
    simsite::Site::DeviceRef device;
    const simsite::Channel* channel = nullptr;
    std::shared_ptr<IPreviewClock> clock;

    std::atomic<bool> stop { false };
    // Set with stop or a pending code: cuts the thread's wait short.
    std::atomic<bool> attention { false };
    std::atomic<int> streamType { 0 };
    std::atomic<bool> recording { false };
    std::atomic<bool> sound { false };
    std::atomic<int> framesInFlight { 0 };

    std::mutex pendingMutex; // guards pending
    std::vector<int> pending; // codes of GUI-thread operations, reported by the thread

    // GUI thread only.
    QPointer<QWidget> surface;
    bool closed = false; // StopPreview ran: frames still queued are dropped

    void Post(int code)
    {
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            pending.push_back(code);
        }
        attention = true;
        clock->Wake();
    }

    std::vector<int> TakePending()
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        std::vector<int> codes;
        codes.swap(pending);
        return codes;
    }

    const simsite::Stream& Params(int type) const
    {
        if (type == CBasePreview::kSubStream && channel->subStream.w > 0 && channel->subStream.h > 0) {
            return channel->subStream;
        }
        return channel->mainStream;
    }
};

CBasePreview::CBasePreview()
    : m_shared(std::make_shared<Shared>())
    , m_receiver(std::make_unique<QObject>())
{
}

CBasePreview::~CBasePreview()
{
    StopPreview();
}

void CBasePreview::SetError(int module, int code)
{
    m_lastError = { module, code };
    if (module != 0) {
        Base::Error::SetLastError(module, code);
    }
}

bool CBasePreview::StartPreview(QWidget* surface, int streamType)
{
    StopPreview();
    Target target;
    if (!GetTarget(target)) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    if (streamType == kCameraStream) {
        streamType = target.previewStreamType == kSubStream ? kSubStream : kMainStream;
    }
    if (streamType != kMainStream && streamType != kSubStream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    simsite::Site& site = simsite::Site::instance();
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
    const simsite::Channel* channel = device->channel(target.channelNo);
    if (!channel) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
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
    m_stream = stream;
    m_frameCount = 0;
    m_thread = std::thread([this, stream] { RunStream(stream); });
    SetError(0, 0);
    return true;
}

void CBasePreview::StopPreview()
{
    if (!m_stream) {
        return;
    }
    if (m_stream->recording.exchange(false)) {
        m_stream->Post(kRecordStopped);
    }
    if (m_stream->sound.exchange(false)) {
        m_stream->Post(kSoundClosed);
    }
    m_stream->closed = true;
    m_stream->stop = true;
    m_stream->attention = true;
    m_stream->clock->Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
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
    m_stream->streamType = streamType;
    return true;
}

int CBasePreview::GetStreamType() const
{
    return m_stream ? m_stream->streamType.load() : kMainStream;
}

void CBasePreview::ClearAllBuffer()
{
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

bool CBasePreview::StartRecord()
{
    if (!m_stream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
    if (!m_stream->recording.exchange(true)) {
        m_stream->Post(kRecordStarted);
    }
    return true;
}

bool CBasePreview::StopRecord()
{
    if (!m_stream || !m_stream->recording.exchange(false)) {
        return false;
    }
    m_stream->Post(kRecordStopped);
    return true;
}

bool CBasePreview::IsRecord() const
{
    return m_stream && m_stream->recording.load();
}

bool CBasePreview::OpenSound()
{
    if (!m_stream) {
        SetError(kErrorModule, kErrorParameter);
        return false;
    }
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
    return IsOpenSound() ? kDefaultVolume : 0;
}

void CBasePreview::RegisterObserver(CPreviewObserver* observer)
{
    if (!observer) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_shared->callMutex);
    auto& list = m_shared->observers;
    if (std::find(list.begin(), list.end(), observer) == list.end()) {
        list.push_back(observer);
    }
}

void CBasePreview::AsyncUnregisterObserver(CPreviewObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_shared->callMutex);
    auto& list = m_shared->observers;
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

std::pair<int, int> CBasePreview::GetLastError() const
{
    return m_lastError;
}

void CBasePreview::DeliverFrame(const std::shared_ptr<Stream>& stream, const QImage& frame)
{
    --stream->framesInFlight;
    if (stream->closed || stream != m_stream) {
        return;
    }
    m_lastFrame = frame;
    ++m_frameCount;
    if (auto* target = dynamic_cast<IFrameSurface*>(stream->surface.data())) {
        target->ShowFrame(frame);
    }
}

void CBasePreview::RunStream(std::shared_ptr<Stream> stream)
{
    const std::shared_ptr<Shared> shared = m_shared;
    const simsite::Device& device = *stream->device.device;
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
        for (int code : stream->TakePending()) {
            report(code);
        }
    };

    report(kPreviewStarted);
    std::int64_t lastSiteMs = simsite::Clock::nowMs();
    bool timelineLost = false; // a streamLost of the timeline not yet followed by reconnected
    bool offline = false; // as last reported
    bool lost = false;
    int type = -1;
    std::int64_t startMs = 0;
    std::int64_t frameNo = 0;
    double periodMs = 40;
    QImage cached;
    std::int64_t cachedSecond = 0;
    QSize cachedSize;
    while (!stream->stop) {
        reportPending();

        // The site's timeline: offline and online events give the device's
        // state, streamLost and reconnected those of this stream since it
        // started.
        const std::int64_t siteMs = simsite::Clock::nowMs();
        if (siteMs > lastSiteMs) {
            const auto holder = site.data();
            for (const simsite::TimelineEvent& e : holder->timeline) {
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
        if (wasDown && !down) {
            report(kStreamConnected);
        }

        const int nowType = stream->streamType.load();
        const simsite::Stream& params = stream->Params(nowType);
        if (nowType != type) {
            type = nowType;
            periodMs = 1000.0 / (params.fps > 0 ? params.fps : kDefaultFps);
            startMs = clock.NowMs();
            frameNo = 0;
        }
        if (!down && stream->framesInFlight.load() < kMaxFramesInFlight) {
            simsite::RenderOptions options;
            if (params.w > 0 && params.h > 0) {
                options.size = QSize(params.w, params.h);
            }
            // An optical picture changes only with the second: it is drawn
            // once a second and handed on again in between.
            const std::int64_t second = siteMs >= 0 ? siteMs / 1000 : (siteMs - 999) / 1000;
            const bool optical = stream->channel->kind == "optical";
            if (!optical || second != cachedSecond || options.size != cachedSize || cached.isNull()) {
                cached = simsite::renderFrame(*stream->channel, siteMs, options);
                cachedSecond = second;
                cachedSize = options.size;
            }
            const QImage frame = cached;
            ++stream->framesInFlight;
            QMetaObject::invokeMethod(
                m_receiver.get(), [this, stream, frame] { DeliverFrame(stream, frame); }, Qt::QueuedConnection);
        }

        // The next frame is due one period after this one; frames the
        // thread is too late for are skipped.
        ++frameNo;
        std::int64_t due = startMs + std::llround(frameNo * periodMs);
        const std::int64_t now = clock.NowMs();
        if (due <= now - std::llround(periodMs)) {
            frameNo = static_cast<std::int64_t>(std::ceil((now - startMs) / periodMs));
            due = startMs + std::llround(frameNo * periodMs);
        }
        // Codes of the GUI thread's operations are reported while waiting.
        while (!stream->stop && !clock.WaitUntil(due, stream->attention)) {
            stream->attention = false;
            if (!stream->stop) {
                reportPending();
            }
        }
    }
    reportPending();
    report(kPreviewStopped);
}

} // namespace Lantor
