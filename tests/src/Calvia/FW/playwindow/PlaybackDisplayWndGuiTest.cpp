/*
 * Exercises the instant playback window from the outside: menu entries go in as signals, and the
 * results are read from the controller, the window's signals, the index and the dialogs answered
 * during the test. Most tests build a PlaybackEnvironment first and then a WindowRig, start a
 * playback and wait for a signal or a frame before checking, because starts and recordings finish
 * later than the call that asks for them. The scaling test needs neither and paints a picture
 * straight into a bare display window.
 */
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"

#include <gtest/gtest.h>

#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

#include "platform/Glimmet/InformationDlg.h"
#include "src/Calvia/FW/playwindow/DigitalZoomDelegate.h"
#include "src/Calvia/FW/playwindow/PlaybackController.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/playwindow/PlaybackSite.h"

namespace {

using namespace pbtest;
using OrvoPlayWindow::CInstantPlaybackController;
using OrvoPlayWindow::CInstantPlaybackDisplayWnd;
using OrvoPlayWindow::CPlaybackMenuManager;
using OrvoPlayWindow::PlaybackMenuParam;

// Counts the pictures the library hands to the window.
class CountingWindow final : public CInstantPlaybackDisplayWnd {
public:
    using CInstantPlaybackDisplayWnd::CInstantPlaybackDisplayWnd;
    // Counts first, then passes the frame on, so the window still behaves as it does without the
    // counter.
    void ShowFrame(const QImage& frame) override
    {
        ++frames;
        CInstantPlaybackDisplayWnd::ShowFrame(frame);
    }
    int frames = 0;
};

// A tile's parts: the playback menu and the instant playback window.
struct WindowRig {
    // The menu must exist before the window, which takes it as an argument. The rig keeps plain
    // pointers and deletes neither of them itself. The dialog answers are reset because tests
    // compare the whole list of titles, and one left by an earlier test would spoil that.
    WindowRig()
    {
        menu = new CPlaybackMenuManager(&tile);
        menu->InitPlaybackMenu({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        window = new CountingWindow(menu, &tile);
        window->resize(64, 48);
        controller = qobject_cast<CInstantPlaybackController*>(window->GetController());
        Glimmet::ResetDialogAnswersForTesting();
    }
    // Plays from three minutes before kNow within a window of one hour. The spy is attached before
    // the call so that a start reported during StartPlayback is counted too. False means either a
    // refused start or a start that was not reported in time.
    bool Play(orvo7731::ICamera* camera)
    {
        QSignalSpy started(window, &CInstantPlaybackDisplayWnd::SignalPlaybackStarted);
        return window->StartPlayback(camera, kNow - 3600, kNow, kNow - 180)
            && WaitFor([&] { return started.count() > 0; });
    }
    // Emits the menu's signal directly, so it makes no difference whether the entry is visible or
    // enabled at that moment.
    void Menu(int id)
    {
        PlaybackMenuParam param;
        param.iMenuId = id;
        emit menu->SignalPlaybackMenuTriggered(param);
    }
    QWidget tile;
    CPlaybackMenuManager* menu = nullptr;
    CountingWindow* window = nullptr;
    CInstantPlaybackController* controller = nullptr;
};

TEST(PlaybackDisplayWnd, MenuEntriesDriveTheController)
{
    PlaybackEnvironment env;
    WindowRig rig;
    ASSERT_NE(rig.controller, nullptr);
    EXPECT_EQ(rig.window->GetMenu(), rig.menu);
    EXPECT_EQ(rig.controller->GetDisplayWidget(), rig.window);
    ASSERT_TRUE(rig.Play(&env.yard));
    EXPECT_GE(rig.controller->GetOSDTime(), kNow - 180);
    ASSERT_TRUE(WaitFor([&] { return rig.window->frames > 0; }));

    // The state expected after one entry. A paused playback still counts as playing, and speed is
    // a signed step with 0 as normal speed.
    struct Step {
        int id;
        bool paused, playing;
        int speed;
    };
    // Each entry after the one before it.
    const Step steps[] = {
        { 2, true, true, 0 }, // pause
        { 2, false, true, 0 }, // pause again toggles back
        { 4, false, true, 1 }, // faster
        { 1, false, true, 0 }, // Play while playing: normal speed
        { 2, true, true, 0 },
        { 1, false, true, 0 }, // Play while paused: resume
        { 11, false, true, 0 }, // back to live: nothing here
        { 5, false, true, -1 }, // slower
        { 3, false, false, 0 }, // stop
    };
    // The steps build on each other, so their order matters: entry 4 takes the speed from 0 to 1,
    // Play brings it back to 0, entry 5 takes it to -1 and stop leaves it at 0.
    for (const Step& s : steps) {
        rig.Menu(s.id);
        EXPECT_EQ(rig.controller->IsPause(), s.paused) << "menu " << s.id;
        EXPECT_EQ(rig.controller->IsPlaybacking(), s.playing) << "menu " << s.id;
        EXPECT_EQ(rig.controller->GetPlaybackSpeed(), s.speed) << "menu " << s.id;
    }
    // Play with nothing played: from the first file's begin (-1).
    QSignalSpy started(rig.window, &CInstantPlaybackDisplayWnd::SignalPlaybackStarted);
    // The spy was created after the first start, so a count of 1 can only come from this restart.
    rig.Menu(1);
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1; }));
    std::vector<Tambrel::CPlaybackFile*> files;
    ASSERT_TRUE(rig.controller->GetSearchedFiles(files));
    ASSERT_FALSE(files.empty());
    // The restart does not return to kNow - 180, where the first start began. The margin lets the
    // time run on by up to two whole seconds before it is read.
    EXPECT_LT(rig.controller->GetOSDTime(), files.front()->GetFileBegTime() + 3);

    // Sound and single frame.
    QSignalSpy sound(rig.window, &CInstantPlaybackDisplayWnd::SignalSoundChanged);
    // Entry 10 toggles the sound, and the signal carries the new state: true after the first
    // press, false after the second.
    rig.Menu(10);
    ASSERT_TRUE(WaitFor([&] { return sound.count() == 1; }));
    EXPECT_TRUE(sound.at(0).at(0).toBool());
    EXPECT_TRUE(rig.window->IsOpenSound());
    rig.Menu(10);
    ASSERT_TRUE(WaitFor([&] { return sound.count() == 2; }));
    EXPECT_FALSE(sound.at(1).at(0).toBool());
    rig.Menu(6);
    EXPECT_TRUE(rig.controller->IsFrame());
    // None of the entries used so far may have raised a dialog.
    EXPECT_TRUE(Glimmet::AnsweredDialogTitlesForTesting().isEmpty());
}

TEST(PlaybackDisplayWnd, ScreenshotRecordingAndZoomEntries)
{
    PlaybackEnvironment env;
    WindowRig rig;
    ASSERT_TRUE(rig.Play(&env.yard));
    // A frame has to have arrived before entry 8, so that there is a picture to take.
    ASSERT_TRUE(WaitFor([&] { return rig.controller->GetPlayback()->GetFrameCountForTesting() > 0; }));

    rig.Menu(8);
    ASSERT_EQ(env.m_data.index.pictures.size(), 1u) << "one snapshot";
    ASSERT_NE(Glimmet::CSnapshotInfoWnd::Current(), nullptr);
    // The information window must name the very file that was entered in the index.
    EXPECT_EQ(Glimmet::CSnapshotInfoWnd::Current()->GetPath().toStdString(), env.m_data.index.pictures[0].FilePath);

    QSignalSpy record(rig.window, &CInstantPlaybackDisplayWnd::SignalRecordChanged);
    // Entry 9 toggles recording. The first press is confirmed by the signal; the video is looked
    // for in the index only after the second press ends the clip.
    rig.Menu(9);
    ASSERT_TRUE(WaitFor([&] { return record.count() == 1; }));
    EXPECT_TRUE(rig.window->IsClips());
    rig.Menu(9);
    ASSERT_TRUE(WaitFor([&] { return env.m_data.index.videos.size() == 1; }));
    EXPECT_FALSE(rig.window->IsClips());

    // The zoom: started and stopped by entry 7; one delegate however often added.
    QObject* zoom = rig.window->FindDrawDelegate(1);
    ASSERT_NE(zoom, nullptr);
    // The delegate is already in place, and adding it again still answers true.
    EXPECT_TRUE(rig.window->AddDrawDelegate(zoom));
    rig.Menu(7);
    EXPECT_TRUE(rig.window->IsDrawDelegateStarted(1));
    // A region the library refuses: one message, the zoom reset, the whole picture.
    auto* digital = qobject_cast<OrvoPlayWindow::CDigitalZoomDelegate*>(zoom);
    ASSERT_NE(digital, nullptr);
    // The signal is emitted by hand, which saves drawing a region in the window.
    emit digital->SignalDigitalZoomRegion(0.6f, 0.6f, 0.2f, 0.2f);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "" });
    // Entry 7 toggles, so this press ending the zoom shows that the refused region had left it
    // started.
    rig.Menu(7);
    EXPECT_FALSE(rig.window->IsDrawDelegateStarted(1));
    // A stop closes every draw.
    rig.Menu(7);
    EXPECT_TRUE(rig.window->IsDrawDelegateStarted(1));
    QSignalSpy stopped(rig.window, &CInstantPlaybackDisplayWnd::SignalPlaybackStopped);
    rig.Menu(3);
    // At least one report is enough; how often a stop is reported is not fixed here.
    ASSERT_TRUE(WaitFor([&] { return stopped.count() >= 1; }));
    EXPECT_FALSE(rig.window->IsDrawDelegateStarted(1));
}

TEST(PlaybackDisplayWnd, AWindowSmallerThanThePictureKeepsItsThinStrokes)
{
    // One-pixel white lines four pixels apart, as the strokes of the time
    // text, shown in a window of 0.77 of the picture's width.
    QImage picture(100, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int x = 2; x < 100; x += 4) {
        for (int y = 0; y < 20; ++y) {
            picture.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    OrvoPlayWindow::CBasePlayDisplayWnd window;
    window.resize(77, 20);
    window.ShowFrame(picture);
    const QImage shown = window.grab().toImage();
    // The scan below reads columns up to 76, so the grab must be 77 pixels wide. A screen with a
    // device pixel ratio other than 1 would fail here.
    ASSERT_EQ(shown.width(), 77);
    for (int x = 2; x < 100; x += 4) {
        // Maps the centre of a source column to its window column: x = 2 gives 2.5 * 0.77 = 1.925,
        // so column 1, and x = 98 gives column 75.
        const int at = static_cast<int>((x + 0.5) * 0.77);
        int brightest = 0;
        // One column to each side allows for a line that falls between two. Neighbouring lines
        // land at least three columns apart, so these ranges never overlap.
        for (int c = std::max(0, at - 1); c <= std::min(76, at + 1); ++c) {
            brightest = std::max(brightest, qGray(shown.pixel(c, 10)));
        }
        // Area averaging would leave a white line at about 196 (0.77 * 255) in one column, or
        // about 98 in each of two when split evenly. A limit of 80 accepts that softening but not
        // a dropped line.
        EXPECT_GT(brightest, 80) << "the line at " << x << " is lost";
    }
}

TEST(PlaybackDisplayWnd, ResizesRefreshOnlyWhilePlaying)
{
    PlaybackEnvironment env;
    WindowRig rig;
    ASSERT_TRUE(rig.Play(&env.yard));
    ASSERT_TRUE(WaitFor([&] { return rig.window->frames > 0; }));
    rig.window->StopPlayback();
    // Lets frames that are still queued arrive before the count is taken; otherwise a late one
    // would look like a refresh caused by the resize.
    QCoreApplication::processEvents();
    const int frames = rig.window->frames;
    QResizeEvent resize(QSize(80, 60), QSize(64, 48));
    // sendEvent delivers at once, so the count can be compared directly afterwards.
    QCoreApplication::sendEvent(rig.window, &resize);
    EXPECT_EQ(rig.window->frames, frames) << "no refresh while stopped";
    EXPECT_FALSE(rig.window->IsPlaybacking());
    // Cleared: the entries were hidden, and the stop's report leaves Play
    // shown but disabled (nothing to play any more).
    ASSERT_TRUE(WaitFor([&] { return rig.menu->IsActionVisible(1); }));
    EXPECT_FALSE(rig.menu->IsActionEnabled(1));
    EXPECT_FALSE(rig.menu->IsActionVisible(3));
    EXPECT_FALSE(rig.menu->IsActionVisible(8));
}

TEST(PlaybackDisplayWnd, FailuresReachTheTileAsOneSignal)
{
    PlaybackEnvironment env;
    WindowRig rig;
    QSignalSpy failed(rig.window, &CInstantPlaybackDisplayWnd::SignalStartPlaybackFailed);
    // A missing camera is refused in the call itself, yet the signal is still emitted.
    EXPECT_FALSE(rig.window->StartPlayback(nullptr, kNow - 100, kNow, kNow - 50));
    EXPECT_EQ(failed.count(), 1);
    // The offline camera is accepted first and fails later, so this failure has to be waited for.
    // Only one dialog title is expected for the two failures.
    ASSERT_TRUE(rig.window->StartPlayback(&env.away, kNow - 100, kNow, kNow - 50));
    ASSERT_TRUE(WaitFor([&] { return failed.count() == 2; }));
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "SearchingTheFileFailed" });
    EXPECT_FALSE(rig.window->IsPlaybacking());
    EXPECT_EQ(rig.window->GetPlaybackSpeed(), 0);
    unsigned w = 0, h = 0;
    EXPECT_FALSE(rig.window->GetPictureSize(w, h));
}

// Destroys the rig in the middle of its work. Each round speeds up, pauses, resumes and starts
// recording, then waits 0, 15, 30, 45 or 60 ms so that the destruction meets a different moment.
// Events still queued are processed afterwards; the test passes when nothing crashes.
TEST(PlaybackDisplayWnd, DestroyedWhileFramesAndEventsFlow)
{
    PlaybackEnvironment env;
    for (int round = 0; round < 5; ++round) {
        auto rig = std::make_unique<WindowRig>();
        ASSERT_TRUE(rig->Play(&env.yard));
        rig->Menu(4);
        rig->Menu(2);
        rig->Menu(2);
        rig->Menu(9);
        QTest::qWait(15 * round);
        rig.reset();
        QCoreApplication::processEvents();
    }
}

} // namespace
