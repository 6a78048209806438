// The alarm pop-up: its details and navigation over the alarms with linked
// cameras, the hold that keeps a newer alarm out, the chart fill (stale
// results dropped, the first of several cameras), the full-pane toggle, the
// check boxes, and where it opens (a stored screen out of range clamped).

#include <memory>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QThreadPool>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "src/Calvia/FW/alarms/AlarmPlayWidget.h"
#include "src/Calvia/FW/alarms/AlarmPopupDlg.h"
#include "src/Calvia/FW/alarms/ThreadReadTempDates.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/src/Calvia/FW/alarms/AlarmViewFixture.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

#include "ui_AlarmPopupDlg.h"

namespace {

using clientframework::AlarmPopupDlg;
using clientframework::CAlarmConfig;
using clientframework::CAlarmWindowConfig;
using clientframework::ThreadReadTempDates;
namespace sg = scriptedgroups;

// Drives the alarm pop-up over an in-memory alarm model and checks what it shows, what it stores
// and how it reopens. The fixture installs scripted groups, clears the stored window record and
// sets the pop-up's options before each test. Tests add alarms, hand them to showAlarmIndex() and
// read the result through the dialog's form. Chart results come either from the dialog's own pool
// reads, which drainChartReads() waits out, or from deliver(), which plays a finished worker.
// Placement is checked on real dialogs and, with made-up screens, on the static placementOf().
constexpr std::uint32_t kT = 1718000000;

class UserDataEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::string component;
        ASSERT_TRUE(testsupport::PrepareUserData(dir, "Varnok Atelon", component));
    }
    QTemporaryDir dir;
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new UserDataEnv);

// Changes only the pop-up's two flags. The check-box test relies on that: the other pair must
// still hold what it held before.
void setPopupOptions(bool followNewest, bool autoPlay)
{
    CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    flags.popupAutoUpdateLatest = followNewest;
    flags.popupAutoPlayVideo = autoPlay;
    CAlarmConfig::Instance()->setConfig(flags);
}

// Lets the dialog's own chart reads finish and be drawn.
void drainChartReads()
{
    // The reads run in the global pool and hand their results over as events on this thread. Hence
    // the wait for the pool first, then several rounds of events, since handling one event may
    // post another.
    QThreadPool::globalInstance()->waitForDone(5000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class AlarmPopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        sg::install();
        sg::setGroups({ sg::group("{G1}", "One", 0, "abc") });
        CAlarmWindowConfig::clear();
        setPopupOptions(false, true);
        // With an interval of 60 a camera's chart has one point a second from 600 s before the
        // alarm to 59 s after it, the 660 points checked below.
        CClientConfigMgr::Instance()->getSystemConfig()->setTempDataSaveInterval(60);
    }
    // The dialog goes first so that it starts no new read, then the running reads are drained, and
    // only then are the groups they look cameras up in removed.
    void TearDown() override
    {
        m_dialog.reset();
        drainChartReads();
        sg::uninstall();
    }
    // Built on first use, so a test can set options or stored state before the dialog reads them.
    AlarmPopupDlg& dialog()
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<AlarmPopupDlg>(&m_model, nullptr);
            m_dialog->setAlarmModel(&m_model);
        }
        return *m_dialog;
    }
    Ui::AlarmPopupDlg& ui() { return *dialog().formForTesting(); }
    // The newest row: alarm `guid` with linked cameras `cameras`.
    QModelIndex add(const std::string& guid, const std::string& cameras, std::uint32_t time = kT, int eventType = 1)
    {
        alarmview::Alarm a { guid, cameras, time, eventType, 0, 0, 0 };
        alarmview::addAlarm(m_model, a);
        return alarmview::rowOf(m_model, 0);
    }
    QModelIndex row(int r) const { return alarmview::rowOf(m_model, r); }
    // A finished read for `time` with one sample, as the dialog receives it.
    void deliver(std::uint32_t time, const QString& cameras)
    {
        auto* worker = new ThreadReadTempDates;
        clientframework::AlarmTempRequest request;
        request.tmAlarm = time;
        request.strCameraGuid = cameras;
        worker->setRequest(request);
        ThreadReadTempDates::Series s;
        s.times1 = { time - 5.0 };
        s.values1 = { 42.0 };
        worker->setResultForTesting(s, { "G" });
        // Turns null if the receiving slot deletes the worker. Deleting a null pointer does
        // nothing, so the worker is freed exactly once either way.
        QPointer<ThreadReadTempDates> alive(worker);
        // Both objects live on this thread, so the slot runs inside the emit and has accepted or
        // dropped the result when the emit returns.
        QObject::connect(
            worker, &ThreadReadTempDates::signalFinished, &dialog(), &AlarmPopupDlg::onThreadReadTempFinish);
        emit worker->signalFinished();
        delete alive.data(); // a dropped result is the caller's to free here
    }
    bool charted() { return ui().widgetChart->seriesTimes().count("FIRST") == 1; }

    pwtest::Environment m_env;
    QStandardItemModel m_model;
    std::unique_ptr<AlarmPopupDlg> m_dialog;
};

TEST_F(AlarmPopupTest, ShowsTheAlarmsDetailsAndOpensHidden)
{
    dialog();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(dialog().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog().GetTitle(), "AlarmInfo");
    EXPECT_FALSE(ui().btnPre->isEnabled());
    EXPECT_FALSE(ui().btnNext->isEnabled());
    EXPECT_TRUE(ui().checkBoxAutoPlay->isChecked());
    EXPECT_FALSE(ui().checkBoxAutoLatest->isChecked());

    dialog().showAlarmIndex(add("g1", "a"));
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().currentAlarmGuid(), "g1");
    EXPECT_EQ(ui().labelSource->text(), "Source g1");
    EXPECT_EQ(ui().labelEventType->text(), "Type g1");
    EXPECT_EQ(ui().labelTime->text(), QDateTime::fromSecsSinceEpoch(kT).toString("yyyy/MM/dd hh:mm:ss"));
    EXPECT_EQ(ui().labelPopupEventDetail->text(), "Detail g1");
    EXPECT_TRUE(ui().widgetChart->isVisibleTo(&dialog()));
    EXPECT_TRUE(ui().widgetVideo->isVideoPageShownForTesting());

    // An event of type 3 has no chart.
    dialog().showAlarmIndex(add("g2", "b", kT + 1, 3));
    EXPECT_EQ(dialog().currentAlarmGuid(), "g2");
    EXPECT_FALSE(ui().widgetChart->isVisibleTo(&dialog()));
}

// The newest alarm is row 0, so Next moves to a lower row and Previous to a higher one, and rows
// without a linked camera are passed over.
TEST_F(AlarmPopupTest, PreviousAndNextStepThroughTheAlarmsWithCameras)
{
    add("g1", "a", kT);
    add("quiet", "", kT + 1); // no linked camera: not in the list
    // g1 is at row 1 here, behind quiet, and at row 3 once two more alarms have come in; the
    // dialog has to keep to the alarm, not to the row number.
    dialog().showAlarmIndex(row(1));
    EXPECT_FALSE(ui().btnPre->isEnabled()); // one alarm with cameras
    EXPECT_FALSE(ui().btnNext->isEnabled());

    add("g2", "b", kT + 2);
    add("g3", "c", kT + 3); // rows: g3, g2, quiet, g1
    dialog().updatePrevNextButtons();
    EXPECT_TRUE(ui().btnNext->isEnabled()); // g1 is the list's last row
    EXPECT_FALSE(ui().btnPre->isEnabled());

    QTest::mouseClick(ui().btnNext, Qt::LeftButton);
    EXPECT_EQ(dialog().currentAlarmGuid(), "g2");
    EXPECT_TRUE(ui().btnPre->isEnabled());
    EXPECT_TRUE(ui().btnNext->isEnabled());
    QTest::mouseClick(ui().btnNext, Qt::LeftButton);
    EXPECT_EQ(dialog().currentAlarmGuid(), "g3");
    EXPECT_FALSE(ui().btnNext->isEnabled()); // the newest
    // Called directly, because a disabled button ignores clicks: the slot itself must stay put
    // when there is no newer alarm.
    dialog().onBtnNext();
    EXPECT_EQ(dialog().currentAlarmGuid(), "g3");
    QTest::mouseClick(ui().btnPre, Qt::LeftButton);
    EXPECT_EQ(dialog().currentAlarmGuid(), "g2");
    // From g2 at row 1 this skips quiet at row 2 and lands on g1 at row 3.
    dialog().onBtnPre();
    EXPECT_EQ(dialog().currentAlarmGuid(), "g1");
    dialog().onBtnPre();
    EXPECT_EQ(dialog().currentAlarmGuid(), "g1");
}

TEST_F(AlarmPopupTest, TheVideoHoldKeepsANewerAlarmOut)
{
    // Options come before the first dialog() call. Following and playing by itself together are
    // what make an automatic switch start the hold.
    setPopupOptions(true, true);
    dialog().showAlarmIndex(add("g1", "a", kT));
    EXPECT_EQ(dialog().currentAlarmGuid(), "g1");
    dialog().showAlarmIndex(add("g2", "b", kT + 1));
    EXPECT_EQ(dialog().currentAlarmGuid(), "g1"); // held
    EXPECT_TRUE(ui().btnNext->isEnabled()); // but the buttons follow the list
    // A person may still step to it.
    QTest::mouseClick(ui().btnNext, Qt::LeftButton);
    EXPECT_EQ(dialog().currentAlarmGuid(), "g2");

    // The hold over, a newer alarm comes in.
    ui().widgetVideo->stopAllVideo();
    // stopAllVideo() ends a hold at once, so the test need not wait for the period to run out.
    dialog().showAlarmIndex(add("g3", "c", kT + 2));
    EXPECT_EQ(dialog().currentAlarmGuid(), "g3");
}

TEST_F(AlarmPopupTest, OnlyTheReadOfTheAlarmShownIsDrawn)
{
    add("g1", "a", kT);
    dialog().showAlarmIndex(add("g2", "a##b", kT + 10));
    drainChartReads(); // its own reads found no temperatures
    ASSERT_FALSE(charted());

    // The dialog shows the alarm of kT + 10, so a read made for kT must leave the chart untouched.
    // This happens when a slow read ends after the user has moved on.
    deliver(kT, QStringLiteral("a")); // for an alarm no longer shown
    EXPECT_FALSE(charted());
    // Several linked cameras: the first is the chart's camera.
    deliver(kT + 10, QStringLiteral("a##b"));
    ASSERT_TRUE(charted());
    EXPECT_EQ(ui().widgetChart->seriesValues().at("FIRST"), (std::vector<double> { 42.0 }));
    EXPECT_EQ(ui().widgetChart->timeAxis().size(), 660u);

    // No camera to be found: the axis without a curve.
    deliver(kT + 10, QStringLiteral("zz"));
    // The curve drawn before is gone, so this result was accepted although its camera is not one
    // the alarm links: the alarm time decides, not the camera text.
    EXPECT_FALSE(charted());
    EXPECT_EQ(ui().widgetChart->timeAxis().size(), 660u);
}

TEST_F(AlarmPopupTest, ADoubleClickLetsOnePaneFillTheDialog)
{
    dialog().showAlarmIndex(add("g1", "a"));
    emit ui().widgetVideo->signalPlayWndDClicked();
    EXPECT_FALSE(ui().widgetDetail->isVisible());
    EXPECT_FALSE(ui().widgetPic->isVisible());
    EXPECT_FALSE(ui().checkBoxAutoPlay->isVisible());
    EXPECT_TRUE(ui().widgetVideo->isVisible());
    emit ui().widgetVideo->signalPlayWndDClicked();
    EXPECT_TRUE(ui().widgetDetail->isVisible());
    EXPECT_TRUE(ui().widgetPic->isVisible());
    EXPECT_TRUE(ui().checkBoxAutoPlay->isVisible());

    // From the normal layout the picture pane can fill the dialog as well, and then the video is
    // the one hidden.
    emit ui().widgetPic->signalPicWndDClicked();
    EXPECT_FALSE(ui().widgetVideo->isVisible());
    EXPECT_TRUE(ui().widgetPic->isVisible());
}

TEST_F(AlarmPopupTest, TheCheckBoxesStoreThePopupsOwnOptions)
{
    // Both calls reverse the state SetUp chose. That matters because a check box reports a change
    // only when its state really changes.
    ui().checkBoxAutoLatest->setChecked(true);
    ui().checkBoxAutoPlay->setChecked(false);
    CAlarmConfig::Flags flags = CAlarmConfig::Instance()->getConfig();
    EXPECT_TRUE(flags.popupAutoUpdateLatest);
    EXPECT_FALSE(flags.popupAutoPlayVideo);
    EXPECT_FALSE(flags.autoUpdateLatest); // the tab's stay
    EXPECT_TRUE(flags.autoPlayVideo);
    CAlarmConfig::Instance()->reload();
    flags = CAlarmConfig::Instance()->getConfig();
    EXPECT_TRUE(flags.popupAutoUpdateLatest);
    EXPECT_FALSE(flags.popupAutoPlayVideo);
}

TEST_F(AlarmPopupTest, QuitStoresWhereItStoodAndTheNextDialogOpensThere)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    dialog().showAlarmIndex(add("g1", "a"));
    dialog().move(screen.left() + 7, screen.top() + 9);
    QTest::mouseClick(ui().btnExit, Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    CAlarmWindowConfig stored;
    ASSERT_TRUE(CAlarmWindowConfig::load(stored));
    EXPECT_EQ(stored.x, screen.left() + 7);
    EXPECT_EQ(stored.y, screen.top() + 9);
    EXPECT_EQ(stored.screen, 0);
    EXPECT_FALSE(stored.maximized);

    // The dialog (960 x 736) cannot lie wholly inside the test screen, so
    // every normal case is centred on it; a stored screen number out of
    // range must still name a screen.
    struct Case {
        const char* name;
        CAlarmWindowConfig record;
        bool maximized;
    };
    // Worked out from the real screen list, so last + 1 and last + 5 are out of range however many
    // screens the test runs with.
    const int last = static_cast<int>(QGuiApplication::screens().size()) - 1;
    const Case cases[] = {
        { "stored", { 7, 9, 960, 620, 0, false }, false },
        { "screen past the last", { 7, 9, 960, 620, last + 5, false }, false },
        { "negative screen", { 7, 9, 960, 620, -3, false }, false },
        { "off every screen", { -5000, -5000, 960, 620, 0, false }, false },
        { "no record", { -1, -1, 960, 620, 0, false }, false },
        { "maximised", { 7, 9, 960, 620, 0, true }, true },
        { "maximised on a screen past the last", { 7, 9, 960, 620, last + 1, true }, true },
        { "maximised off every screen", { -5000, -5000, 960, 620, 0, true }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before the dialog is built, because its constructor already decides size, place
        // and whether it will open maximised.
        CAlarmWindowConfig::save(c.record);
        AlarmPopupDlg next(&m_model, nullptr);
        EXPECT_FALSE(next.isVisible());
        // The records hold a height of 620, yet the dialog is 736 high: the stored size is not
        // used.
        EXPECT_EQ(next.size(), QSize(AlarmPopupDlg::kNormalWidth, AlarmPopupDlg::kNormalHeight));
        EXPECT_EQ(next.opensMaximizedForTesting(), c.maximized);
        if (c.maximized)
            continue;
        EXPECT_EQ(next.pos().x(), screen.left() + (screen.width() - next.width()) / 2);
        EXPECT_EQ(next.pos().y(), screen.top() + (screen.height() - next.height()) / 2);
    }
}

TEST(AlarmPopupPlacement, StoredPlaceOnTheStoredScreenElseCentredOnTheParents)
{
    using P = AlarmPopupDlg::Placement;
    const QList<QRect> screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    const QSize size(AlarmPopupDlg::kNormalWidth, AlarmPopupDlg::kNormalHeight);
    const QRect parent(1920, 0, 1280, 1024);
    // This is (2080, 144): 1920 + 160 across and 144 down, centred on the second screen, where the
    // parent lies.
    const QPoint centred(1920 + (1280 - 960) / 2, (1024 - 736) / 2);
    struct Case {
        const char* name;
        CAlarmWindowConfig record;
        QList<QRect> screens;
        P::Kind kind;
        QPoint pos;
    };
    // A place counts only when the whole 960 x 736 dialog fits on the screen named. At (960, 344)
    // it ends exactly at 1920 and 1080, so it is kept; at x = 961 it is one pixel too far. A
    // number outside the list is brought to the nearest one, 5 to 1 and -2 to 0, but a valid
    // number is not corrected: (100, 100) with screen 1 is centred.
    const Case cases[] = {
        { "first screen", { 100, 100, 960, 620, 0, false }, screens, P::Stored, { 100, 100 } },
        { "second screen", { 2000, 50, 960, 620, 1, false }, screens, P::Stored, { 2000, 50 } },
        { "to the right edge", { 960, 344, 960, 620, 0, false }, screens, P::Stored, { 960, 344 } },
        { "a screen past the last", { 2000, 50, 960, 620, 5, false }, screens, P::Stored, { 2000, 50 } },
        { "a negative screen", { 100, 100, 960, 620, -2, false }, screens, P::Stored, { 100, 100 } },
        { "one pixel over the edge", { 961, 100, 960, 620, 0, false }, screens, P::Centred, centred },
        { "on another screen than stored", { 100, 100, 960, 620, 1, false }, screens, P::Centred, centred },
        { "off every screen", { -5000, -5000, 960, 620, 0, false }, screens, P::Centred, centred },
        { "no record", { -1, -1, 960, 620, 0, false }, screens, P::Centred, centred },
        { "maximised", { 100, 100, 960, 620, 1, true }, screens, P::Centred, centred }, // stored on screen 0
        { "maximised on its screen", { 2000, 50, 960, 620, 1, true }, screens, P::Maximized, {} },
        { "no screens", { 100, 100, 960, 620, 0, false }, {}, P::Centred, centred },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const P p = AlarmPopupDlg::placementOf(c.record, c.screens, size, parent);
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind != P::Maximized) {
            EXPECT_EQ(p.pos, c.pos);
        }
    }
}

TEST_F(AlarmPopupTest, MaximiseAndBackAndItsButtonsPicture)
{
    dialog().showAlarmIndex(add("g1", "a"));
    dialog().onMaxNormalSwitch();
    EXPECT_TRUE(dialog().IsMaximize());
    dialog().onMaxNormalSwitch();
    EXPECT_FALSE(dialog().IsMaximize());
    EXPECT_EQ(dialog().size(), QSize(AlarmPopupDlg::kNormalWidth, AlarmPopupDlg::kNormalHeight));

    // Closed while maximised: the next dialog opens maximised.
    dialog().onMaxNormalSwitch();
    // Closing stores the maximised state, which the next dialog reads when it is built and applies
    // when it is shown.
    dialog().closeIfVisible();
    EXPECT_FALSE(dialog().isVisible());
    AlarmPopupDlg next(&m_model, nullptr);
    EXPECT_TRUE(next.opensMaximizedForTesting());
    next.showAlarmIndex(row(0));
    EXPECT_TRUE(next.IsMaximize());
    next.closeIfVisible();
}

} // namespace
