#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Lantor/BasePreview.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Render.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Dravex/ThermometryBlocks.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

namespace {

constexpr std::int64_t kSiteMs = 1718000000000; // the site clock of every test, unless moved
constexpr auto kTimeout = std::chrono::seconds(10);

// A pace stepped by the test. It records where each wait of the preview
// thread is due, so a test knows the thread finished a frame's work.
class ManualClock final : public Lantor::IPreviewClock {
public:
    std::int64_t NowMs() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }

    bool WaitUntil(std::int64_t dueMs, const std::atomic<bool>& cancelled) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_dues.push_back(dueMs);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_now >= dueMs || cancelled.load(); });
        return m_now >= dueMs;
    }

    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }

    void Advance(std::int64_t ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += ms;
        m_changed.notify_all();
    }

    // Waits until the preview thread waits for a frame due at `dueMs`.
    bool WaitForWaitAt(std::int64_t dueMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(
            lock, kTimeout, [&] { return std::find(m_dues.begin(), m_dues.end(), dueMs) != m_dues.end(); });
    }

    std::vector<std::int64_t> Dues()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dues;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_now = 1000;
    std::vector<std::int64_t> m_dues;
};

// A preview of a fixed target, without a camera object.
class TargetPreview final : public Lantor::CBasePreview {
public:
    orvo7731::ICamera* GetPreviewCamera() const override { return nullptr; }
    bool GetTarget(Target& target) const override
    {
        target = m_target;
        return m_hasTarget;
    }

    Target m_target;
    bool m_hasTarget = true;
};

// Collects the reports with the thread they came on.
class Recorder final : public Lantor::CPreviewObserver {
public:
    void OnPreviewStateChanged(const Lantor::PreviewState& state) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back(state);
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    }

    bool WaitForCode(int code, std::size_t count = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kTimeout, [&] {
            return static_cast<std::size_t>(std::count_if(m_states.begin(), m_states.end(),
                       [&](const Lantor::PreviewState& s) { return s.iCode == code; }))
                >= count;
        });
    }

    std::vector<int> Codes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int> codes;
        for (const auto& s : m_states) {
            codes.push_back(s.iCode);
        }
        return codes;
    }

    std::vector<Lantor::PreviewState> States()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }

    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Lantor::PreviewState> m_states;
    std::vector<std::thread::id> m_threads;
};

class CountingSurface final : public QWidget, public Lantor::IFrameSurface {
public:
    void ShowFrame(const QImage& frame) override
    {
        m_last = frame;
        ++m_count;
    }
    QImage m_last;
    int m_count = 0;
};

// Runs the GUI thread's queue until `done` or the time-out.
template <typename Predicate> bool ProcessUntil(Predicate done)
{
    QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout).count());
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A thermal camera whose streams differ in size and rate, a gateway, a
// device that is offline from the start.
constexpr const char* kSite = R"({"devices": [
  {"id": "A", "guid": "dev-a", "category": "IPC", "loginHandle": 4101, "channels": [
    {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal",
     "streams": {"main": {"w": 64, "h": 48, "fps": 5}, "sub": {"w": 32, "h": 24, "fps": 2}},
     "scene": {"background": 20, "hotSpots": [{"x": 0.3, "y": 0.6, "radius": 0.2, "peak": 30, "period": 7}],
               "noise": 0.5, "seed": 9}},
    {"no": 2, "guid": "ch-a2", "name": "Yard", "kind": "optical",
     "streams": {"main": {"w": 40, "h": 30, "fps": 4}}}]},
  {"id": "P", "guid": "dev-p", "category": "pyrometer", "channels": [{"no": 1, "guid": "ch-p1"}]},
  {"id": "O", "guid": "dev-o", "category": "IPC", "online": false, "channels": [{"no": 1, "guid": "ch-o1"}]}
]})";

class BasePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_siteMs = kSiteMs;
        simsite::Clock::set([this] { return simsite::Clock::TimePoint(std::chrono::milliseconds(m_siteMs.load())); });
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        m_clock = std::make_shared<ManualClock>();
        Lantor::SetPreviewClock(m_clock);
        m_preview.m_target = { "cam-a1", "dev-a", 1, 1 };
        m_preview.RegisterObserver(&m_recorder);
    }

    void TearDown() override
    {
        m_preview.StopPreview();
        m_preview.AsyncUnregisterObserver(&m_recorder);
        Lantor::SetPreviewClock(nullptr);
        simsite::Clock::set(nullptr);
    }

    const simsite::Channel& Channel(const char* device, int no)
    {
        m_holder = simsite::Site::instance().deviceById(device);
        return *m_holder->channel(no);
    }

    std::atomic<std::int64_t> m_siteMs { kSiteMs };
    std::shared_ptr<ManualClock> m_clock;
    TargetPreview m_preview;
    Recorder m_recorder;
    simsite::Site::DeviceRef m_holder;
};

TEST_F(BasePreviewTest, FramesAreTheRenderersPicturesOfThatSecondAtTheStreamsRate)
{
    struct Case {
        const char* name;
        int channelNo;
        int cameraSetting; // the camera's own stream choice
        int asked;
        QSize size;
        int periodMs;
    };
    const Case cases[] = {
        { "main stream", 1, 1, 0, { 64, 48 }, 200 },
        { "sub-stream", 1, 0, 1, { 32, 24 }, 500 },
        { "the camera's setting: sub", 1, 1, 100, { 32, 24 }, 500 },
        { "the camera's setting: main", 1, 0, 100, { 64, 48 }, 200 },
        { "optical channel", 2, 0, 0, { 40, 30 }, 250 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clock = std::make_shared<ManualClock>();
        Lantor::SetPreviewClock(m_clock);
        m_preview.m_target = { "cam", "dev-a", c.channelNo, c.cameraSetting };
        CountingSurface surface;
        const std::int64_t t0 = m_clock->NowMs();
        ASSERT_TRUE(m_preview.StartPreview(&surface, c.asked));
        EXPECT_TRUE(m_preview.IsPreview());

        // The first frame comes at once, the next one period later.
        ASSERT_TRUE(m_clock->WaitForWaitAt(t0 + c.periodMs));
        ASSERT_TRUE(ProcessUntil([&] { return surface.m_count == 1; }));
        simsite::RenderOptions options;
        options.size = c.size;
        EXPECT_EQ(surface.m_last, simsite::renderFrame(Channel("A", c.channelNo), m_siteMs, options));
        EXPECT_EQ(m_preview.GetLastFrame(), surface.m_last);

        // The site moves on: the next frame is the picture of the new time.
        m_siteMs += 1000;
        m_clock->Advance(c.periodMs);
        ASSERT_TRUE(m_clock->WaitForWaitAt(t0 + 2 * c.periodMs));
        ASSERT_TRUE(ProcessUntil([&] { return surface.m_count == 2; }));
        EXPECT_EQ(surface.m_last, simsite::renderFrame(Channel("A", c.channelNo), m_siteMs, options));
        EXPECT_EQ(m_clock->Dues(), (std::vector<std::int64_t> { t0 + c.periodMs, t0 + 2 * c.periodMs }));
        EXPECT_EQ(m_preview.GetFrameCount(), 2);

        m_preview.ClearAllBuffer();
        EXPECT_TRUE(m_preview.GetLastFrame().isNull());
        m_preview.StopPreview();
        EXPECT_FALSE(m_preview.IsPreview());
    }
}

// Rules handed in the surface's pixels land on the same place of a picture
// of another size: the measured shapes and what a draw callback paints.
static void DrawCallbackLine(long, HDC dc, void*)
{
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 91, nullptr);
    LineTo(dc, 127, 91);
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST_F(BasePreviewTest, ShapesInSurfacePixelsAreScaledOntoThePicture)
{
    CountingSurface surface;
    surface.resize(128, 96); // twice the main stream's 64 x 48
    Sirrow::TempPolygon rectangle;
    rectangle.bClosed = true;
    for (const auto& p : { std::pair<int, int> { 64, 40 }, { 120, 40 }, { 120, 80 }, { 64, 80 } }) {
        Sirrow::PixelPoint pixel;
        pixel.x = p.first;
        pixel.y = p.second;
        rectangle.points.push_back(pixel);
    }
    ASSERT_TRUE(m_preview.SetTempPolygon({ rectangle }));
    ASSERT_TRUE(m_preview.RegisterDrawFun(&DrawCallbackLine, nullptr, 5));
    const std::int64_t t0 = m_clock->NowMs();
    ASSERT_TRUE(m_preview.StartPreview(&surface, 0));
    // The surface's size is taken when the first frame reaches it; the next
    // frame is drawn against it.
    ASSERT_TRUE(m_clock->WaitForWaitAt(t0 + 200));
    ASSERT_TRUE(ProcessUntil([&] { return surface.m_count == 1; }));
    m_clock->Advance(200);
    ASSERT_TRUE(ProcessUntil([&] { return surface.m_count == 2; }));
    const QImage& frame = surface.m_last;
    ASSERT_EQ(frame.size(), QSize(64, 48));
    // The rectangle's top and left edges at half the surface's coordinates.
    EXPECT_EQ(frame.pixel(45, 20), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(32, 30), qRgb(0, 255, 0));
    // The callback's line, 2 pixels wide around y 91 of the surface: row 45
    // of the picture.
    EXPECT_EQ(frame.pixel(10, 45), qRgb(255, 0, 0));
    m_preview.RegisterDrawFun(nullptr, nullptr, 5);
}

// A rule written to the camera (as the rule editor saves it) is drawn on the
// tile's next frames with the rule display on; the site describes none.
TEST_F(BasePreviewTest, ARuleWrittenToTheCameraIsDrawnWithTheRuleDisplayOn)
{
    char folder[] = "/tmp/preview-rules-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    simsite::State::instance().setPath(std::string(folder) + "/site-state.json");
    MIXEP_PRESET_COND cond {};
    cond.size = sizeof cond;
    cond.channel = 1;
    cond.preset = 1;
    auto table = std::make_unique<MIXEP_RULE_TABLE>();
    std::memset(table.get(), 0, sizeof *table);
    table->size = sizeof *table;
    MIXEP_RULE_ENTRY& spot = table->entries[4];
    spot.enabled = 1;
    spot.ruleId = 5;
    std::memcpy(spot.name, "Spot5", 5);
    spot.regionType = 0;
    spot.pointX = 0.75F;
    spot.pointY = 0.75F;
    spot.pointCount = 1;
    spot.points[0] = 0.75F;
    spot.points[1] = 0.75F;
    spot.emissivity = 0.95F;
    MIXEP_STD_CONFIG request;
    request.condBuffer = &cond;
    request.condSize = sizeof cond;
    request.inBuffer = table.get();
    request.inSize = sizeof *table;
    ASSERT_EQ(MIXEP_SetSTDConfig(4101, MIXEP_SET_THERMOMETRY_RULES, &request), 1);

    CountingSurface surface;
    ASSERT_TRUE(m_preview.OpenShowRegion());
    const std::int64_t t0 = m_clock->NowMs();
    ASSERT_TRUE(m_preview.StartPreview(&surface, 0));
    ASSERT_TRUE(m_clock->WaitForWaitAt(t0 + 200));
    ASSERT_TRUE(ProcessUntil([&] { return surface.m_count >= 1; }));
    const QImage frame = surface.m_last;
    ASSERT_EQ(frame.size(), QSize(64, 48));
    // The spot's cross at (48, 36): its lower arm, clear of the readings.
    EXPECT_EQ(frame.pixel(48, 38), qRgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(48, 39), qRgb(0, 255, 0));
    m_preview.StopPreview();
    m_preview.CloseShowRegion();
    simsite::State::instance().setPath(std::string(folder) + "/unwritten.json");
}

TEST_F(BasePreviewTest, ARefusedStartSetsItsErrorAndRunsNothing)
{
    struct Case {
        const char* name;
        bool hasCamera;
        const char* device;
        int channelNo;
        int streamType;
        int error;
    };
    const Case cases[] = {
        { "no camera", false, "dev-a", 1, 0, Lantor::kErrorParameter },
        { "unknown device", true, "dev-x", 1, 0, Lantor::kErrorParameter },
        { "missing channel", true, "dev-a", 7, 0, Lantor::kErrorParameter },
        { "gateway channel without video", true, "dev-p", 1, 0, Lantor::kErrorNotSupported },
        { "device offline", true, "dev-o", 1, 0, Lantor::kErrorDeviceOffline },
        { "unknown stream type", true, "dev-a", 1, 2, Lantor::kErrorParameter },
        { "device by its site id", true, "A", 1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_preview.m_hasTarget = c.hasCamera;
        m_preview.m_target = { "cam", c.device, c.channelNo, 0 };
        const bool started = m_preview.StartPreview(nullptr, c.streamType);
        EXPECT_EQ(started, c.error == 0);
        EXPECT_EQ(m_preview.IsPreview(), started);
        EXPECT_EQ(m_preview.GetLastError(), std::make_pair(c.error == 0 ? 0 : Lantor::kErrorModule, c.error));
        m_preview.StopPreview();
    }
    // Only the started stream reported anything: its start, what its thread
    // got to before the stop (connected and the rest, when the machine is
    // slow to stop it), its stop.
    std::vector<int> codes = m_recorder.Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), Lantor::kPreviewStarted);
    EXPECT_EQ(codes.back(), Lantor::kPreviewStopped);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Lantor::kPreviewStarted), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Lantor::kPreviewStopped), 1);
}

TEST_F(BasePreviewTest, StatesAreReportedInOrderOnThePreviewsThreadAndNothingAfterTheStop)
{
    CountingSurface surface;
    EXPECT_FALSE(m_preview.StartRecord()); // no stream
    EXPECT_FALSE(m_preview.OpenSound());
    ASSERT_TRUE(m_preview.StartPreview(&surface, 0));
    ASSERT_TRUE(m_recorder.WaitForCode(Lantor::kPreviewStarted));
    EXPECT_TRUE(m_preview.StartRecord());
    EXPECT_TRUE(m_preview.StartRecord()); // already recording: no second report
    EXPECT_TRUE(m_preview.IsRecord());
    EXPECT_TRUE(m_preview.OpenSound());
    EXPECT_TRUE(m_preview.IsOpenSound());
    EXPECT_GT(m_preview.GetVolume(), 0);
    // Reported while the thread waits for its next frame.
    ASSERT_TRUE(m_recorder.WaitForCode(Lantor::kSoundOpened));
    EXPECT_TRUE(m_preview.SetStreamType(1));
    EXPECT_EQ(m_preview.GetStreamType(), 1);
    EXPECT_FALSE(m_preview.SetStreamType(7));

    // Frames handed over but not yet taken when the stop returns are dropped.
    const std::int64_t t0 = m_clock->NowMs();
    m_clock->Advance(200);
    ASSERT_TRUE(m_clock->WaitForWaitAt(t0 + 200 + 500)); // the sub-stream's pace from here
    m_preview.StopPreview();
    const int shown = surface.m_count;
    QCoreApplication::processEvents();
    EXPECT_EQ(surface.m_count, shown);
    EXPECT_FALSE(m_preview.IsRecord());
    EXPECT_FALSE(m_preview.IsOpenSound());

    EXPECT_EQ(m_recorder.Codes(),
        (std::vector<int> { Lantor::kPreviewStarted, Lantor::kStreamConnected, Lantor::kPictureSize,
            Lantor::kOverlayState, Lantor::kRecordStarted, Lantor::kSoundOpened, Lantor::kRecordStopped,
            Lantor::kRecordFinished, Lantor::kSoundClosed, Lantor::kPreviewStopped }));
    for (const auto& id : m_recorder.Threads()) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
    for (const auto& s : m_recorder.States()) {
        EXPECT_EQ(s.strCameraId, "cam-a1");
    }
}

TEST_F(BasePreviewTest, TheTimelinesStreamLossAndOfflineGiveSevenAndEight)
{
    simsite::Site& site = simsite::Site::instance();
    site.scheduleForTesting({ kSiteMs + 1000, "A", simsite::EventKind::StreamLost });
    site.scheduleForTesting({ kSiteMs + 2000, "dev-a", simsite::EventKind::Reconnected });
    site.scheduleForTesting({ kSiteMs + 3000, "A", simsite::EventKind::Offline });
    site.scheduleForTesting({ kSiteMs + 4000, "A", simsite::EventKind::Online });
    CountingSurface surface;
    const std::int64_t t0 = m_clock->NowMs();
    ASSERT_TRUE(m_preview.StartPreview(&surface, 0));
    std::int64_t due = t0;
    // One frame period at each site second; returns the frames shown.
    auto step = [&] {
        m_siteMs += 1000;
        m_clock->Advance(200);
        due += 200;
        EXPECT_TRUE(m_clock->WaitForWaitAt(due + 200));
        QCoreApplication::processEvents();
        return surface.m_count;
    };
    ASSERT_TRUE(m_clock->WaitForWaitAt(t0 + 200));
    ASSERT_TRUE(ProcessUntil([&] { return surface.m_count == 1; }));

    EXPECT_EQ(step(), 1); // lost: no frame
    EXPECT_EQ(step(), 2); // reconnected
    EXPECT_EQ(step(), 2); // offline
    EXPECT_EQ(step(), 3); // online again
    m_preview.StopPreview();

    EXPECT_EQ(m_recorder.Codes(),
        (std::vector<int> { Lantor::kPreviewStarted, Lantor::kStreamConnected, Lantor::kPictureSize,
            Lantor::kOverlayState, Lantor::kStreamLost, Lantor::kStreamConnected, Lantor::kPictureSize,
            Lantor::kDeviceLost, Lantor::kStreamConnected, Lantor::kPictureSize, Lantor::kPreviewStopped }));
    const auto states = m_recorder.States();
    EXPECT_EQ(std::make_pair(states[4].iFirstErrorCode, states[4].iSecondErrorCode),
        std::make_pair(Lantor::kErrorModule, Lantor::kErrorStreamLost));
    EXPECT_EQ(std::make_pair(states[7].iFirstErrorCode, states[7].iSecondErrorCode),
        std::make_pair(Lantor::kErrorModule, Lantor::kErrorDeviceOffline));
}

// Blocks in its first report until released.
class BlockingObserver final : public Lantor::CPreviewObserver {
public:
    void OnPreviewStateChanged(const Lantor::PreviewState& state) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_calls;
        m_codes.push_back(state.iCode);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released; });
        m_finished = true;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
    std::vector<int> m_codes;
    bool m_released = false;
    bool m_finished = false;
};

TEST_F(BasePreviewTest, ARemovedObserverHearsNothingOnceTheRemovalReturned)
{
    BlockingObserver blocking;
    m_preview.RegisterObserver(&blocking);
    m_preview.RegisterObserver(&blocking); // once only
    ASSERT_TRUE(m_preview.StartPreview(nullptr, 0));
    {
        std::unique_lock<std::mutex> lock(blocking.m_mutex);
        ASSERT_TRUE(blocking.m_changed.wait_for(lock, kTimeout, [&] { return blocking.m_calls == 1; }));
    }
    // The removal, made while the callback runs, returns after it.
    bool finishedAtReturn = false;
    std::vector<int> heardAtReturn;
    std::thread remover([&] {
        m_preview.AsyncUnregisterObserver(&blocking);
        std::lock_guard<std::mutex> lock(blocking.m_mutex);
        finishedAtReturn = blocking.m_finished;
        heardAtReturn = blocking.m_codes;
    });
    {
        std::lock_guard<std::mutex> lock(blocking.m_mutex);
        blocking.m_released = true;
        blocking.m_changed.notify_all();
    }
    remover.join();
    EXPECT_TRUE(finishedAtReturn);

    m_preview.StartRecord();
    m_preview.StopPreview();
    // The reports of the start may reach it before the removal gets in;
    // none after the removal returned.
    EXPECT_EQ(blocking.m_codes, heardAtReturn);
    EXPECT_EQ(blocking.m_codes.front(), Lantor::kPreviewStarted);
    // The other observer heard everything.
    EXPECT_EQ(m_recorder.Codes(),
        (std::vector<int> { Lantor::kPreviewStarted, Lantor::kStreamConnected, Lantor::kPictureSize,
            Lantor::kOverlayState, Lantor::kRecordStarted, Lantor::kRecordStopped, Lantor::kRecordFinished,
            Lantor::kPreviewStopped }));
}

} // namespace

TEST_F(BasePreviewTest, TheDisplayRegionTakesFractionsAndTheWholePictureInItsThreeForms)
{
    struct Case {
        float left, top, right, bottom;
        bool taken;
    };
    const Case cases[] = {
        { 0.1F, 0.2F, 0.5F, 0.6F, true },
        { 0, 0, 1, 1, true },
        { 0, 0, 0, 0, true },
        { 1, 1, 0, 0, true }, // the electronic zoom's reset
        { 0.5F, 0, 0.2F, 1, false },
        { -0.1F, 0, 0.5F, 1, false },
        { 0, 0, 1.5F, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.top << " " << c.right << " " << c.bottom);
        EXPECT_EQ(m_preview.SetDisplayRegion(c.left, c.top, c.right, c.bottom), c.taken);
    }
}

namespace {

// A reading drawn by a rule near an edge moves to stay whole in the picture;
// one with room stays where the rule puts it.
TEST(RuleReadings, StayWholeInsideThePicture)
{
    const QSize area(320, 240);
    const QSize text(150, 12);
    const int ascent = 10;
    struct Case {
        QPoint at;
        QPoint placed;
    };
    const Case cases[] = {
        { { 40, 100 }, { 40, 100 } }, // room enough
        { { 300, 100 }, { 168, 100 } }, // past the right edge
        { { 40, 3 }, { 40, 12 } }, // above the top
        { { 40, 239 }, { 40, 236 } }, // below the bottom
        { { -5, 100 }, { 2, 100 } }, // left of the picture
    };
    for (const Case& c : cases) {
        const QPoint placed = Lantor::KeepReadingInside(c.at, text, ascent, area);
        EXPECT_EQ(placed, c.placed) << c.at.x() << "," << c.at.y();
        EXPECT_LE(placed.x() + text.width(), area.width() - 2);
        EXPECT_GE(placed.y() - ascent, 2);
    }
}

} // namespace
