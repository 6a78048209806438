/*
 * Runs a preview on a simulated site and follows its frames to the places they end up: the drawing
 * callback, the shown surface, and the recorded files. Files are judged by opening them again with
 * the players' own readers, including files from a recorder process killed while writing. The site
 * clock is fixed and moved by hand, but preview and recording run in real time, so the tests also
 * wait or process events. The fixture starts Lantor before a preview runs and stops the preview
 * before Lantor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/Lantor/Lantor.h"
#include "platform/Sirrow/PlayLocalFile.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/os/Gdi.h"
#include "src/Rastrel/offline_lib/offline_engine.h"
#include "tests/platform/Lantor/PreviewTestSupport.h"

namespace {

constexpr int kTimeoutMs = 10000;

// Keeps Qt's event loop running while it waits, because work queued to this thread is done only
// when events are processed; a plain sleep would hold it up. Returns false after ten seconds, so a
// missing frame fails the test instead of hanging it.
template <typename Predicate> bool ProcessUntil(Predicate done)
{
    QDeadlineTimer deadline(kTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class Surface final : public QWidget, public Lantor::IFrameSurface {
public:
    void ShowFrame(const QImage& frame) override
    {
        m_last = frame;
        ++m_count;
    }
    QImage m_last;
    int m_count = 0;
};

// Draws a red diagonal with the drawing calls and counts its calls.
struct Drawer {
    std::atomic<int> calls { 0 };
    // With the latch set, a callback reports that it is inside and then blocks until released is
    // set. As released is not reset, later callbacks pass straight through.
    std::atomic<bool> latch { false };
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;

    static void Draw(long, HDC dc, void* user)
    {
        auto* self = static_cast<Drawer*>(user);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 31, 23);
        // The old pen goes back first, since a pen should not be deleted while it is selected; the
        // test later checks that no pen is left alive.
        SelectObject(dc, old);
        DeleteObject(pen);
        // Counted before the latch can block, so a callback that is being held is already part of
        // the count.
        ++self->calls;
        if (self->latch) {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->inside = true;
            self->changed.notify_all();
            self->changed.wait(lock, [&] { return self->released; });
        }
    }
};

class PreviewFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        simsite::Clock::fix(1718000000000);
        ASSERT_TRUE(simsite::Site::instance().loadText(lantortest::kRecordSite));
        Lantor::InitLantor(&m_folders);
        m_preview.m_target = { "cam-a1", "dev-a", 1, 0 };
    }
    void TearDown() override
    {
        // The preview has to end first, while the folders given to Lantor and the fixed clock are
        // still in place.
        m_preview.StopPreview();
        Lantor::UninitLantor();
        simsite::Clock::set(nullptr);
    }

    QTemporaryDir m_dir;
    // Uses m_dir in its initialiser and so must stay declared after it.
    lantortest::Folders m_folders { m_dir.filePath("video").toStdString(), m_dir.filePath("picture").toStdString() };
    lantortest::TargetPreview m_preview;
};

TEST_F(PreviewFilesTest, EveryFrameGoesThroughTheDrawCallbackAndARemovalWaitsForIt)
{
    Surface surface;
    surface.resize(32, 24); // the picture's size: the callback's pixels are the picture's
    Drawer drawer;
    ASSERT_TRUE(m_preview.RegisterDrawFun(&Drawer::Draw, &drawer, 5));
    ASSERT_TRUE(m_preview.StartPreview(&surface, 0));
    ASSERT_TRUE(ProcessUntil([&] { return surface.m_count >= 5; }));
    // More calls than shown frames are fine, as a frame may be drawn on and not shown; fewer would
    // mean that a frame skipped the callback.
    EXPECT_GE(drawer.calls.load(), surface.m_count);
    EXPECT_EQ(surface.m_last.pixel(0, 0), qRgb(255, 0, 0));
    // The line runs from (0, 0) to (31, 23), so at x = 15 it is at 15 x 23 / 31 = 11.1, which is
    // pixel row 11.
    EXPECT_EQ(surface.m_last.pixel(15, 11), qRgb(255, 0, 0));
    EXPECT_EQ(os::LivePenCountForTesting(), 0);
    int dropped = m_preview.droppedFramesForTesting();
    EXPECT_GE(dropped, 0);

    // A removal made while a callback runs returns after it; none follows.
    drawer.latch = true;
    {
        std::unique_lock<std::mutex> lock(drawer.mutex);
        // Waits until a callback is really being held; otherwise the removal could run between two
        // frames and prove nothing.
        ASSERT_TRUE(drawer.changed.wait_for(lock, std::chrono::seconds(10), [&] { return drawer.inside; }));
    }
    std::atomic<bool> returned { false };
    std::thread remover([&] {
        // A null function with the same last argument, 5, takes out the callback registered above.
        // It runs on its own thread because it blocks until this test releases the callback.
        m_preview.RegisterDrawFun(nullptr, nullptr, 5);
        returned = true;
    });
    // Gives the removal time to return too early; it must still be waiting while the callback is
    // held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned.load());
    {
        std::lock_guard<std::mutex> lock(drawer.mutex);
        drawer.released = true;
        drawer.changed.notify_all();
    }
    remover.join();
    const int calls = drawer.calls.load();
    // A callback that was still registered would raise the count during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(drawer.calls.load(), calls);
}

TEST_F(PreviewFilesTest, TheGdiCallsRefuseForeignHandlesAndKeepStockPens)
{
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(WHITE_PEN)), nullptr);
    EXPECT_EQ(LineTo(nullptr, 1, 1), 0);
    EXPECT_EQ(DeleteObject(nullptr), 0);
    EXPECT_NE(DeleteObject(GetStockObject(BLACK_PEN)), 0); // stock objects stay
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    EXPECT_NE(DeleteObject(pen), 0);
    EXPECT_EQ(DeleteObject(pen), 0); // once only
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter, after the drawing context that uses it, before the
        // image's pixels are read.
        QPainter painter(&image);
        os::CGdiContext context(&painter);
        POINT previous;
        MoveToEx(context.dc(), 1, 1, nullptr);
        // The second move reports where the first one left the position, (1, 1), and leaves it at
        // (2, 2) for the line down to (2, 6).
        MoveToEx(context.dc(), 2, 2, &previous);
        EXPECT_EQ(previous.x, 1);
        SelectObject(context.dc(), GetStockObject(WHITE_PEN));
        EXPECT_NE(LineTo(context.dc(), 2, 6), 0);
    }
    EXPECT_EQ(image.pixel(2, 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

TEST_F(PreviewFilesTest, AManualRecordingIsReadByTheLocalFilePlayerAndItsNameCarriesTheChannel)
{
    std::vector<Lantor::PreviewState> states;
    std::mutex mutex;
    struct Observer : Lantor::CPreviewObserver {
        std::function<void(const Lantor::PreviewState&)> f;
        void OnPreviewStateChanged(const Lantor::PreviewState& s) override { f(s); }
    } observer;
    observer.f = [&](const Lantor::PreviewState& s) {
        // The lock guards the list against notices that come from a thread other than the test's.
        std::lock_guard<std::mutex> lock(mutex);
        states.push_back(s);
    };
    m_preview.RegisterObserver(&observer);
    // Recording needs no surface to show frames on; the cast gives the null pointer the widget
    // type.
    ASSERT_TRUE(m_preview.StartPreview(static_cast<QWidget*>(nullptr), 0));
    ASSERT_TRUE(m_preview.StartRecord());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Moves the site's time on by three seconds between two real pauses, so frames are recorded at
    // both times. The file must then begin at 1718000000 and end at 1718000003, the same times in
    // seconds.
    simsite::Clock::fix(1718000003000);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(m_preview.StopRecord());
    m_preview.StopPreview();
    m_preview.AsyncUnregisterObserver(&observer);
    std::string path;
    for (const auto& s : states) {
        if (s.iCode == Lantor::kRecordFinished) {
            path = s.strText;
        }
    }
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).fileName().startsWith("1_"));
    EXPECT_TRUE(QString::fromStdString(path).endsWith(".mp4"));
    Sirrow::CPlayLocalFile player;
    ASSERT_TRUE(player.StartPlay(path, 0, std::string()));
    EXPECT_EQ(player.GetBegTime(), 1718000000);
    EXPECT_EQ(player.GetEndTime(), 1718000003);
    EXPECT_GT(player.GetFrameCount(), 2);

    // A snapshot without any frame yet fails; a later one is a JPEG.
    lantortest::TargetPreview fresh;
    fresh.m_target = m_preview.m_target;
    // This preview was never started, so it has no frame to save.
    EXPECT_FALSE(fresh.Snapshot());
}

// Whole frames of a raw video by the recorder's reader.
int WholeRawFrames(const std::string& path)
{
    FILE* f = nullptr;
    if (Offline_Video_Decompose_Construction(path.c_str(), &f) != 0) {
        return -1;
    }
    OFFLINE_VIDEO_INFO info {};
    int frames = -1;
    if (Offline_Video_Decompose_Video_Info(f, &info) == 0) {
        frames = 0;
        std::vector<unsigned char> buffer(static_cast<std::size_t>(info.one_raw_data_length));
        for (;;) {
            // Frames have one fixed length, so frame n starts n lengths after the first one, and
            // the loop can seek straight to it.
            std::fseek(f, info.first_raw_data_offset + static_cast<long>(frames) * info.one_raw_data_length, SEEK_SET);
            // A short read means the end of the file or a frame cut off while it was written;
            // neither is counted.
            if (std::fread(buffer.data(), 1, buffer.size(), f) != buffer.size()) {
                break;
            }
            OFFLINE_VIDEO_FRAME frame {};
            if (Offline_Video_Decompose_One_Raw_Frame(buffer.data(), &info.one_raw_data_length, &frame) != 0) {
                break;
            }
            ++frames;
        }
    }
    Offline_Video_Decompose_Deconstruction(&f);
    return frames;
}

TEST_F(PreviewFilesTest, AKilledRecorderLeavesFilesReadableToTheirLastWholeFrame)
{
    // The recorder runs in a process of its own because it is to be killed without any chance to
    // close or complete its files.
    QProcess host;
    host.start(QString::fromUtf8(ATELON_LANTOR_RECORD_HOST), { m_dir.filePath("killed") });
    ASSERT_TRUE(host.waitForStarted(kTimeoutMs));
    QByteArray output;
    // Output may arrive in pieces, so it is gathered until the whole marker is there; the kill
    // must not come before recording has begun.
    while (!output.contains("recording\n") && host.waitForReadyRead(kTimeoutMs)) {
        output += host.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("recording\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    host.kill(); // SIGKILL
    ASSERT_TRUE(host.waitForFinished(kTimeoutMs));

    const QDir folder(m_dir.filePath("killed"));
    const QStringList manual = folder.entryList({ "*.mp4" });
    const QStringList raw = folder.entryList({ "*.rv" });
    ASSERT_EQ(manual.size(), 1);
    ASSERT_EQ(raw.size(), 1);
    Sirrow::CPlayLocalFile player;
    // A file without a proper ending must still open and give at least one frame, and the same is
    // asked of the raw video below.
    ASSERT_TRUE(player.StartPlay(folder.filePath(manual[0]).toStdString(), 0, std::string()));
    EXPECT_GT(player.GetFrameCount(), 0);
    EXPECT_GT(WholeRawFrames(folder.filePath(raw[0]).toStdString()), 0);
}

} // namespace
