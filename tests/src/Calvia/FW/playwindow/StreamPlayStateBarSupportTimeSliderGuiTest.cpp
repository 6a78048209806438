/*
 * Tests the state bar that carries a time slider, mostly against a simulated recorder. Starting a
 * playback on the display window triggers a file search; its reply fills the slider with segments
 * and puts the bar in mode 1, which changes its height. From then on the controller's play times
 * move the slider's marker, and a click on the slider sends the playback to the time under the
 * mouse. Replies arrive from a worker, so the tests run the GUI queue with WaitFor before they
 * look at results. The last test checks the mapping from record type to colour, code and name
 * without any playback.
 */
#include "src/Calvia/FW/playwindow/StreamPlayStateBarSupportTimeSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "platform/Glimmet/MultiTimeSlider.h"
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"
#include "src/Calvia/FW/playwindow/ParsePlaybackFile.h"
#include "src/Calvia/FW/playwindow/PlaybackController.h"
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/playwindow/PlaybackSite.h"

namespace {

using namespace pbtest;
using OrvoPlayWindow::CInstantPlaybackController;
using OrvoPlayWindow::CInstantPlaybackDisplayWnd;
using OrvoPlayWindow::CParsePlaybackFile;
using OrvoPlayWindow::CPlaybackMenuManager;
using OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider;
using Segment = Glimmet::struTimeSliderData::TimeSegmentParam;

// A tile's parts: both menus, the instant playback window and the bar.
struct BarRig {
    // The bar takes both menus and the display in its constructor, so it is created last. Without
    // a display it receives null, the case of a tile that has no instant playback.
    explicit BarRig(bool withDisplay = true)
    {
        live = new CLiveViewMenuMgr(&tile);
        playback = new CPlaybackMenuManager(&tile);
        playback->InitPlaybackMenu({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
        if (withDisplay) {
            display = new CInstantPlaybackDisplayWnd(playback, &tile);
            display->resize(64, 48);
        }
        bar = new CStreamPlayStateBarSupportTimeSlider(live, playback, display, &tile);
        bar->setGeometry(0, 100, 480, 56);
        tile.resize(480, 160);
        tile.show();
        Glimmet::ResetDialogAnswersForTesting();
    }
    CInstantPlaybackController* Controller() const
    {
        // Null when the rig has no display, so tests that pass false must not use the result.
        return display ? qobject_cast<CInstantPlaybackController*>(display->GetController()) : nullptr;
    }
    // Parent of the menus, the window and the bar. Destroying it deletes them, which is why the
    // members below are plain pointers.
    QWidget tile;
    CLiveViewMenuMgr* live = nullptr;
    CPlaybackMenuManager* playback = nullptr;
    CInstantPlaybackDisplayWnd* display = nullptr;
    CStreamPlayStateBarSupportTimeSlider* bar = nullptr;
};

TEST(StreamPlayStateBar, SearchedFilesBecomeSegmentsAndThePlaybackMode)
{
    // Declared before the rig so that the site is loaded before the widgets exist and outlives
    // them.
    PlaybackEnvironment env;
    BarRig rig;
    EXPECT_EQ(rig.bar->GetBarHeight(), 32);
    EXPECT_FALSE(rig.bar->GetTimeSlider()->isVisibleTo(&rig.tile));
    EXPECT_EQ(rig.bar->GetTimeSlider()->GetSpanType(), 14);
    EXPECT_TRUE(rig.bar->GetTimeSlider()->IsSimplifyMode());
    EXPECT_FALSE(rig.bar->GetTimeSlider()->IsSynTime());
    EXPECT_EQ(rig.bar->GetTimeSlider()->height(), rig.bar->GetTimeSlider()->GetHintHeight());

    struct Case {
        std::time_t begin, end;
        int files;
    };
    // Three files; then a window the plan does not reach: no file, still mode 1.
    const Case cases[] = { { FileBegin(20), FileEnd(22), 3 }, { kToday - 5000, kToday - 1, 0 } };
    for (const Case& c : cases) {
        // The previous round left mode 1, which would satisfy the wait below at once. The reset
        // comes before the spy is created, so its height signal is not counted.
        rig.bar->SetPlayMode(0);
        QSignalSpy height(rig.bar, &CStreamPlayStateBarSupportTimeSlider::SignalChangedToolBarHeight);
        // The first window runs from kToday + 12000 to kToday + 13799 and covers files 20, 21 and
        // 22. The second ends one second before today, where the plan has no recordings.
        ASSERT_TRUE(rig.display->StartPlayback(&env.yard, c.begin, c.end, c.begin));
        ASSERT_TRUE(WaitFor([&] { return rig.bar->GetPlayMode() == 1; }));
        const QList<Segment> segments = rig.bar->GetTimeSlider()->GetTime(0);
        // Must stop the test on a mismatch, because the loop below indexes the list up to the
        // expected count.
        ASSERT_EQ(segments.size(), c.files);
        for (int i = 0; i < c.files; ++i) {
            EXPECT_EQ(segments[i].begin.toSecsSinceEpoch(), FileBegin(20 + i));
            // Ends are inclusive: file 20 runs from kToday + 12000 to kToday + 12599, and the next
            // begins one second later.
            EXPECT_EQ(segments[i].end.toSecsSinceEpoch(), FileEnd(20 + i));
            EXPECT_EQ(segments[i].type, 1) << "the record type";
            EXPECT_EQ(segments[i].brush.color(), QColor(248, 71, 126));
        }
        // The search's reply and the failed start of an empty window come from
        // the worker in either order; a stop seen while still live repeats the
        // live height, so only the one change to the playback height is counted.
        std::vector<int> heights;
        for (const QList<QVariant>& h : height) {
            heights.push_back(h.at(0).toInt());
        }
        ASSERT_FALSE(heights.empty());
        EXPECT_EQ(std::count(heights.begin(), heights.end(), 56), 1);
        EXPECT_EQ(heights.back(), 56);
        // Whatever came before the final 56 must be 32. Both {56} and {32, 56} pass, while a fall
        // back to the live height after the change does not.
        EXPECT_EQ(std::count(heights.begin(), heights.end(), 32), static_cast<long>(heights.size()) - 1);
        EXPECT_TRUE(rig.bar->GetTimeSlider()->isVisibleTo(&rig.tile));
        EXPECT_EQ(rig.bar->GetBarHeight(), 56);
        QSignalSpy stopped(rig.display, &CInstantPlaybackDisplayWnd::SignalPlaybackStopped);
        // Read before the stop, which changes it. An empty window may have failed already and
        // would then have no stop to report, so waiting for one would run into the timeout.
        const bool playing = rig.display->IsPlaybacking();
        rig.display->StopPlayback();
        if (playing) {
            // Waiting here keeps a late report of this round from reaching the bar during the next
            // one.
            ASSERT_TRUE(WaitFor([&] { return stopped.count() >= 1; })) << "the stop's report is in";
        }
    }
}

TEST(StreamPlayStateBar, ThePlayTimeRecentresOnceAfterEachStop)
{
    PlaybackEnvironment env;
    BarRig rig;
    Glimmet::CMultiTimeSlider* slider = rig.bar->GetTimeSlider();
    // Used as the clock of this test: when a play time has been signalled, the slider is expected
    // to have taken it.
    QSignalSpy osd(rig.Controller(), &OrvoPlayWindow::CBaseCameraPlaybackController::SignalUpdateOSDTime);
    ASSERT_TRUE(rig.display->StartPlayback(&env.yard, kNow - 3600, kNow, kNow - 1800));
    ASSERT_TRUE(WaitFor([&] { return osd.count() >= 1; }));
    const std::time_t first = static_cast<std::time_t>(slider->GetPlayTime(0));
    EXPECT_GE(first, kNow - 1800);
    // The first play time centres the view. One second of difference is allowed between the view
    // and the marker.
    EXPECT_NEAR(static_cast<double>(slider->GetCurrentTime().toSecsSinceEpoch()), static_cast<double>(first), 1.0);
    // Move the view away: later play times move only the marker.
    slider->SetCurrentTime(QDateTime::fromSecsSinceEpoch(kToday));
    // The count includes the earlier signals. The view must stay at kToday, far from the playing
    // position, while the marker goes on.
    ASSERT_TRUE(WaitFor([&] { return osd.count() >= 3; }));
    EXPECT_EQ(slider->GetCurrentTime().toSecsSinceEpoch(), kToday);
    EXPECT_GE(slider->GetPlayTime(0), first);

    // A stop in playback mode emits nothing and keeps the slider.
    QSignalSpy height(rig.bar, &CStreamPlayStateBarSupportTimeSlider::SignalChangedToolBarHeight);
    rig.Controller()->StopPlayback();
    ASSERT_TRUE(WaitFor([&] { return rig.bar->GetPlayMode() == 1 && !rig.Controller()->IsPlaybacking(); }));
    // Delivers anything still queued, so that a late height signal would be seen before the count
    // is compared with 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(height.count(), 0);
    EXPECT_TRUE(slider->isVisibleTo(&rig.tile));
    // The next play time centres again.
    osd.clear();
    // The spy was cleared just before, so the wait below can be met only by a play time of this
    // new start.
    ASSERT_TRUE(rig.Controller()->StartPlayback(kNow - 600, true));
    ASSERT_TRUE(WaitFor([&] { return osd.count() >= 1; }));
    EXPECT_GE(slider->GetPlayTime(0), kNow - 600);
    EXPECT_EQ(slider->GetCurrentTime().toSecsSinceEpoch(), slider->GetPlayTime(0));

    // A click on the slider moves the playback there.
    // A quarter of an hour before the centre (12 hours across).
    const QPoint at(slider->width() / 2 - slider->width() / 48, 5);
    // The slider shows 43200 seconds, so a 48th of its width is 900 seconds. At a width of 480
    // that is 10 pixels left of the centre, at x = 230.
    const std::time_t target = slider->TimeAt(at.x());
    // The searched range began at kNow - 3600. The centre lies near kNow - 600, which puts the
    // target around kNow - 1500, well inside it.
    ASSERT_GT(target, kNow - 3600);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    // The position is read straight after the click, without waiting for another play time. The
    // upper bound leaves two seconds for the playback to run on.
    EXPECT_GE(rig.Controller()->GetOSDTime(), target);
    EXPECT_LE(rig.Controller()->GetOSDTime(), target + 2);
}

TEST(StreamPlayStateBar, LiveModeAndATileWithoutInstantPlayback)
{
    PlaybackEnvironment env;
    BarRig rig(false);
    QSignalSpy height(rig.bar, &CStreamPlayStateBarSupportTimeSlider::SignalChangedToolBarHeight);
    struct Case {
        int mode;
        int height;
        bool slider;
    };
    // Going from mode 1 to 2 keeps the height at 56 and still must emit once, so the signal
    // follows the mode change and not a difference in height. The slider belongs to mode 1 alone.
    const Case cases[] = { { 1, 56, true }, { 2, 56, false }, { 0, 32, false } };
    for (const Case& c : cases) {
        height.clear();
        rig.bar->SetPlayMode(c.mode);
        ASSERT_EQ(height.count(), 1);
        EXPECT_EQ(height.at(0).at(0).toInt(), c.height) << c.mode;
        EXPECT_EQ(rig.bar->GetBarHeight(), c.height);
        EXPECT_EQ(rig.bar->GetTimeSlider()->isVisibleTo(&rig.tile), c.slider) << c.mode;
    }
    // Clicks do nothing without a controller.
    QTest::mouseClick(rig.bar->GetTimeSlider(), Qt::LeftButton);
    // The last row of the table left mode 0, and the click must not change it.
    EXPECT_EQ(rig.bar->GetPlayMode(), 0);
}

TEST(StreamPlayStateBar, RecordFilesAreColouredAndNamedByRecordType)
{
    struct Case {
        int recordType;
        QColor colour; // invalid: unchanged
        int code;
        QString name;
    };
    // The segment keeps the raw record type, while the code is a separate numbering: type 0 has
    // code 1 and type 6 has code 8. Types 7 and 255 have no code and give -1, yet 255 still has a
    // name.
    const Case cases[] = {
        { 0, QColor("#2196f3"), 1, "Timming" },
        { 1, QColor(248, 71, 126), 2, "MotionDetection" },
        { 4, QColor(248, 71, 126), 5, "Alarm & Motion" },
        { 5, QColor(21, 184, 155), 6, "Command" },
        { 6, QColor(247, 199, 5), 8, "ManualRecording" },
        { 13, QColor(248, 71, 126), 7, "AllEvents" },
        { 17, QColor(248, 71, 126), 19, "VCADetection" },
        { 26, QColor(), 26, "Tag" },
        { 7, QColor(), -1, "" },
        { 255, QColor(), -1, "All" },
    };
    for (const Case& c : cases) {
        Tambrel::CDVRContinuousFile file(100, 200, 0, c.recordType);
        Segment segment;
        // Black is used by none of the types, so a brush that is still black afterwards shows that
        // FillTimeSegment left it alone.
        segment.brush = QBrush(Qt::black);
        CParsePlaybackFile::FillTimeSegment(&file, segment);
        EXPECT_EQ(segment.type, c.recordType);
        EXPECT_EQ(segment.brush.color(), c.colour.isValid() ? c.colour : QColor(Qt::black)) << c.recordType;
        EXPECT_EQ(CParsePlaybackFile::GetFileTypeCode(&file), c.code) << c.recordType;
        EXPECT_EQ(CParsePlaybackFile::GetFileTypeName(&file), c.name) << c.recordType;
    }
    // This function returns 9 for type 9, the number unchanged.
    EXPECT_EQ(CParsePlaybackFile::GetRecordTypeCode(9), 9);
    // A null file is accepted and gives the same -1 as a type without a code.
    EXPECT_EQ(CParsePlaybackFile::GetFileTypeCode(nullptr), -1);
}

} // namespace
