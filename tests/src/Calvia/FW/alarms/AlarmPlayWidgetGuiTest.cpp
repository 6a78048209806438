// The alarm video widget: the layout of 0 to 6 linked cameras, the play
// buttons when the video does not start by itself, the one-tile view of a
// double click, and the 5-second hold after an automatic switch.

#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "platform/Quarrin/DeviceUserIDManager.h"
#include "src/Calvia/FW/alarms/AlarmPlayWidget.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/src/Calvia/FW/alarms/AlarmViewFixture.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

#include "ui_AlarmPlayWidget.h"

namespace {

using clientframework::AlarmPlayWidget;
using clientframework::CAlarmConfig;
namespace sg = scriptedgroups;

// One user-data root (the alarm options live in its database) for the run.
class UserDataEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::string component;
        ASSERT_TRUE(testsupport::PrepareUserData(dir, "Varnok Atelon", component));
    }
    // A member and not a local of SetUp, because QTemporaryDir removes its directory when
    // destroyed and the root has to last for the whole run.
    QTemporaryDir dir;
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new UserDataEnv);

// Starts from the current flags and overwrites only these four, so other flags keep their values.
// The first two arguments belong to the widget's normal mode, the last two to the pop-up.
void setOptions(bool followNewest, bool autoPlay, bool popupFollowNewest, bool popupAutoPlay)
{
    CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    flags.autoUpdateLatest = followNewest;
    flags.autoPlayVideo = autoPlay;
    flags.popupAutoUpdateLatest = popupFollowNewest;
    flags.popupAutoPlayVideo = popupAutoPlay;
    CAlarmConfig::Instance()->setConfig(flags);
}

class AlarmPlayWidgetTest : public testing::Test {
protected:
    void SetUp() override
    {
        sg::install();
        // Cameras a to f are nowhere on the site; t is channel 1 of the
        // small site's thermal device A, whose live view really runs.
        quarrin::GroupRecord g = sg::group("{G1}", "One", 0, "abcdef");
        quarrin::GroupElementRecord t = sg::camera("t", "Gate", 6);
        t.groupGuid = "{G1}";
        t.deviceGuid = "dev-a";
        t.resourceGuid = "ch-a1";
        g.elements.push_back(t);
        sg::setGroups({ g });
        // By default nothing follows the newest alarm and video plays by itself in both modes. An
        // automatic switch then starts no hold unless a test turns following on.
        setOptions(false, true, false, true);
        m_widget = std::make_unique<AlarmPlayWidget>();
        m_widget->resize(673, 485);
        m_widget->show();
    }
    // The widget goes first, so that its tiles are gone before the scripted groups that hold their
    // cameras are removed.
    void TearDown() override
    {
        m_widget.reset();
        sg::uninstall();
    }
    // Adds an alarm and returns row 0, where the newest alarm stands. Calls without a GUID all
    // make alarms named g1, so a test that changes only the cameras shows that the widget lays
    // itself out anew even when the GUID is the same.
    QModelIndex alarm(const std::string& cameras, const std::string& guid = "g1")
    {
        alarmview::addAlarm(m_model, { guid, cameras });
        return alarmview::rowOf(m_model, 0);
    }
    std::vector<bool> visibleContainers() const
    {
        std::vector<bool> out;
        for (int i = 0; i < AlarmPlayWidget::kMaxPlayWnd; ++i)
            out.push_back(m_widget->containerForTesting(i)->isVisibleTo(m_widget.get()));
        return out;
    }
    bool spacersShown() const
    {
        const Ui::AlarmPlayWidget* ui = m_widget->formForTesting();
        return ui->widTopSpace->isVisibleTo(m_widget.get()) && ui->widBottomSpace->isVisibleTo(m_widget.get());
    }
    // Gives the GUID only for a tile that exists and no longer shows its play button; otherwise
    // the text is empty, so comparing it with a GUID checks all three at once.
    std::string started(int i) const
    {
        CStreamPlayWindow* tile = m_widget->playWindowForTesting(i);
        return tile && !tile->IsPlayButtonShown() ? tile->GetCameraGuid() : std::string();
    }

    pwtest::Environment m_env;
    QStandardItemModel m_model;
    std::unique_ptr<AlarmPlayWidget> m_widget;
};

// One widget goes through the cases in order, so each case also checks the change from the layout
// before it, growing up to six cameras and then falling back to one.
TEST_F(AlarmPlayWidgetTest, LinkedCamerasChooseTheGrid)
{
    struct Case {
        const char* cameras;
        bool videoPage;
        std::vector<bool> containers;
        bool spacers;
        std::vector<std::string> tiles; // the GUID each tile was started with
    };
    // The camera GUIDs are joined with ##. Four tiles are the limit: with a##b##c##d##e the first
    // four are started and e is left out. The text ## alone names no camera, yet it still brings
    // up the video page with one container.
    const Case cases[] = {
        { "", false, {}, false, {} },
        { "##", true, { true, false, false, false }, false, {} }, // one empty container, no video
        { "a", true, { true, false, false, false }, false, { "a" } },
        { "a##b", true, { true, true, false, false }, true, { "a", "b" } },
        { "a##b##c", true, { true, true, true, false }, false, { "a", "b", "c" } },
        { "a##b##c##d", true, { true, true, true, true }, false, { "a", "b", "c", "d" } },
        { "a##b##c##d##e", true, { true, true, true, true }, false, { "a", "b", "c", "d" } },
        { "a##b##c##d##e##f", true, { true, true, true, true }, false, { "a", "b", "c", "d" } },
        { "b", true, { true, false, false, false }, false, { "b" } }, // fewer again: the others stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameras);
        m_widget->setAlarmIndex(alarm(c.cameras), true);
        EXPECT_EQ(m_widget->isVideoPageShownForTesting(), c.videoPage);
        if (!c.videoPage) {
            EXPECT_EQ(m_widget->formForTesting()->labelTip->text(), "NoVideo");
            EXPECT_FALSE(m_widget->formForTesting()->widLink->isVisibleTo(m_widget.get()));
            continue;
        }
        EXPECT_EQ(visibleContainers(), c.containers);
        EXPECT_EQ(spacersShown(), c.spacers);
        for (int i = 0; i < AlarmPlayWidget::kMaxPlayWnd; ++i) {
            const std::string want = i < static_cast<int>(c.tiles.size()) ? c.tiles[i] : std::string();
            CStreamPlayWindow* tile = m_widget->playWindowForTesting(i);
            // Tiles are created when first needed and then kept, so an unused place has either no
            // tile yet or a stopped one left from an earlier case.
            if (want.empty()) {
                EXPECT_TRUE(!tile || !tile->IsWorking()) << i;
            } else {
                ASSERT_NE(tile, nullptr) << i;
                EXPECT_EQ(tile->GetCameraGuid(), want) << i;
            }
        }
    }
    // An invalid row: the no-video page again, every tile stopped.
    m_widget->setAlarmIndex(QModelIndex(), true);
    EXPECT_FALSE(m_widget->isVideoPageShownForTesting());
}

// The widget's own auto-play is off and the pop-up's is on, so the two halves of the test show
// that each mode reads its own option.
TEST_F(AlarmPlayWidgetTest, WithoutAutoPlayEachTileWaitsForItsPlayButton)
{
    setOptions(false, false, false, true);
    m_widget->setAlarmIndex(alarm("a##b##c"), false);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m_widget->playWindowForTesting(i), nullptr);
        EXPECT_TRUE(m_widget->playWindowForTesting(i)->IsPlayButtonShown()) << i;
    }
    EXPECT_EQ(m_widget->playWindowForTesting(3), nullptr);
    EXPECT_FALSE(m_widget->isHoldRunningForTesting());

    // The second tile's button starts its camera only.
    emit m_widget->playWindowForTesting(1)->signalBtnToPlay();
    EXPECT_EQ(started(1), "b");
    EXPECT_TRUE(m_widget->playWindowForTesting(0)->IsPlayButtonShown());
    EXPECT_TRUE(m_widget->playWindowForTesting(2)->IsPlayButtonShown());

    // In the pop-up its own option governs: it plays by itself.
    AlarmPlayWidget popup;
    // Mode 1 is the pop-up's. It is set before the alarm, because the mode decides which auto-play
    // option the tiles start by.
    popup.setPlayWidgetMode(1);
    popup.setAlarmIndex(alarm("c"), false);
    ASSERT_NE(popup.playWindowForTesting(0), nullptr);
    EXPECT_FALSE(popup.playWindowForTesting(0)->IsPlayButtonShown());
    EXPECT_EQ(popup.playWindowForTesting(0)->GetCameraGuid(), "c");
}

TEST_F(AlarmPlayWidgetTest, ADoubleClickShowsOneTileAndASecondBringsAllBack)
{
    QSignalSpy clicked(m_widget.get(), &AlarmPlayWidget::signalPlayWndDClicked);
    m_widget->setAlarmIndex(alarm("a##b"), true);
    emit m_widget->playWindowForTesting(1)->SignalLiveViewPlayWindowDoubleClick(1, 1, false);
    EXPECT_EQ(visibleContainers(), (std::vector<bool> { false, true, false, false }));
    EXPECT_FALSE(spacersShown());
    EXPECT_TRUE(m_widget->isSingleWndMaxForTesting());
    // This double click comes from the other tile, the one now hidden: while one tile is enlarged,
    // the next double click restores the grid whichever tile sent it.
    emit m_widget->playWindowForTesting(0)->SignalLiveViewPlayWindowDoubleClick(1, 1, false);
    EXPECT_EQ(visibleContainers(), (std::vector<bool> { true, true, false, false }));
    EXPECT_TRUE(spacersShown());
    EXPECT_EQ(clicked.count(), 2);

    // One camera: only the signal.
    m_widget->setAlarmIndex(alarm("c"), true);
    // With a single camera there is nothing to enlarge, so the signal is passed on, raising the
    // count to 3, and the one-tile state stays off.
    emit m_widget->playWindowForTesting(0)->SignalLiveViewPlayWindowDoubleClick(1, 1, false);
    EXPECT_EQ(visibleContainers(), (std::vector<bool> { true, false, false, false }));
    EXPECT_FALSE(m_widget->isSingleWndMaxForTesting());
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(AlarmPlayWidgetTest, AnAutomaticSwitchHoldsNewerAlarmsOffForItsPeriod)
{
    struct Case {
        bool followNewest;
        bool autoPlay;
        bool userSelect;
        bool held;
    };
    // A hold needs all three: following the newest alarm, playing by itself, and a switch not made
    // by a person. The first case has all of them; each other case lacks one.
    const Case cases[] = {
        { true, true, false, true }, { true, true, true, false }, // a person's choice stops the hold
        { false, true, false, false }, { true, false, false, false }, // play buttons: no hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.followNewest << c.autoPlay << c.userSelect);
        setOptions(c.followNewest, c.autoPlay, false, true);
        m_widget->setAlarmIndex(QModelIndex(), true); // no video: the hold ends
        m_widget->setAlarmIndex(alarm("a"), c.userSelect);
        EXPECT_EQ(m_widget->isHoldRunningForTesting(), c.held);
        EXPECT_EQ(m_widget->isAlarmSwitchAllowed(), !c.held);
    }

    // The hold runs out: the widget reports its mode and switching is free.
    setOptions(true, true, false, true);
    m_widget->setPlayWidgetMode(1);
    // Now only the pop-up follows the newest alarm. As the widget is in mode 1, the hold below can
    // only come from the pop-up's options.
    setOptions(false, true, true, true);
    m_widget->setPreviewHoldForTesting(30);
    QSignalSpy timeOut(m_widget.get(), &AlarmPlayWidget::signalPreviewTimeOut);
    m_widget->setAlarmIndex(alarm("b", "g2"), false);
    EXPECT_FALSE(m_widget->isAlarmSwitchAllowed());
    ASSERT_TRUE(timeOut.wait(2000));
    EXPECT_EQ(timeOut.takeFirst().at(0).toInt(), 1);
    EXPECT_TRUE(m_widget->isAlarmSwitchAllowed());

    // Stopping everything also ends a hold.
    m_widget->setPreviewHoldForTesting(AlarmPlayWidget::kPreviewHoldMs);
    m_widget->setAlarmIndex(alarm("c", "g3"), false);
    EXPECT_TRUE(m_widget->isHoldRunningForTesting());
    m_widget->stopAllVideo();
    EXPECT_FALSE(m_widget->isHoldRunningForTesting());
}

TEST_F(AlarmPlayWidgetTest, TheSameAlarmAgainKeepsItsVideoAndAPauseResumesIt)
{
    // The live view needs a logged-in device; 1001 is the login it gets here. The manager outlives
    // the test, so the last line sets it back to -1.
    quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("dev-a", 1001);

    const QModelIndex row = alarm("t");
    m_widget->setAlarmIndex(row, false);
    CStreamPlayWindow* tile = m_widget->playWindowForTesting(0);
    ASSERT_NE(tile, nullptr);
    // Starting is asynchronous: poll up to 200 times 10 ms, 2 seconds in all, with events running,
    // and return the state found at the end.
    const auto working = [&] {
        for (int i = 0; i < 200 && !(tile->IsWorking() && tile->GetPreviewCamera()); ++i)
            QTest::qWait(10);
        return tile->IsWorking() && tile->GetPreviewCamera() != nullptr;
    };
    ASSERT_TRUE(working()) << tile->GetEventTipText().toStdString();
    orvo7731::ICamera* shown = tile->GetPreviewCamera();

    // Once the start has reported all it does, the same alarm again gives
    // no stop and no new start.
    {
        // wait(300) returns false once 300 ms pass without a signal, so the loop ends when the
        // start has gone quiet. The second spy then counts from zero.
        QSignalSpy settling(tile, &CStreamPlayWindow::SignalUpdateLiveViewState);
        while (settling.wait(300)) { }
    }
    QSignalSpy states(tile, &CStreamPlayWindow::SignalUpdateLiveViewState);
    m_widget->setAlarmIndex(row, false);
    QTest::qWait(50);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(tile->GetPreviewCamera(), shown);

    // A pause stops the tile but marks it for resumeAllVideo(); stopAllVideo() leaves no such mark
    // behind.
    m_widget->pauseAllVideo();
    EXPECT_FALSE(tile->IsWorking());
    m_widget->resumeAllVideo();
    EXPECT_TRUE(working());
    EXPECT_EQ(tile->GetCameraGuid(), "t");
    // A second resume has nothing marked to start.
    m_widget->stopAllVideo();
    m_widget->resumeAllVideo();
    EXPECT_FALSE(tile->IsWorking());
    quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("dev-a", -1);
}

} // namespace
