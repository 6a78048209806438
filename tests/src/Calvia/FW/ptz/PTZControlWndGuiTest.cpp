// The PTZ panel over a small site of its own: binding a camera and its
// abilities, the commands its controls send (heard from the PTZ stream),
// the gate of the manager's permission, the preset, pattern and patrol tabs
// and two panels on one camera.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/TableWidget.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/PTZWndSyncMgr.h"
#include "src/Calvia/FW/ptz/PatrolTableModel.h"
#include "src/Calvia/FW/ptz/PatrolTableView.h"
#include "src/Calvia/FW/ptz/PatternTableModel.h"
#include "src/Calvia/FW/ptz/PatternTableView.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/ptz/PtzTestSite.h"

namespace {

using ptztest::PtzCamera;

// D: a 3D dome keeping 300 named presets (its ability names more), patterns
// 3 to 5, patrols 1 to 4, a heater on PoE; L: a dome without preset
// ability; N: no dome (error 23); Q: a device that does not answer (1000);
// B: an ability read that fails otherwise (17).
constexpr const char* kPanelSite = R"({"devices": [
  {"id": "D", "guid": "dev-d", "category": "IPC", "loginHandle": 1201, "channels": [
    {"no": 1, "guid": "ch-d1", "name": "Dome", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "presets": [{"no": 1, "name": "Gate", "pan": 0, "tilt": 10, "zoom": 1},
                 {"no": 2, "name": "", "pan": 20, "tilt": 5, "zoom": 1},
                 {"no": 5, "name": "Wipe", "pan": 0, "tilt": 0, "zoom": 1}],
     "patrols": [{"no": 1, "points": [{"preset": 1, "stay": 5, "speed": 10}]}],
     "patterns": {"low": 3, "high": 5},
     "ptz": {"presets": {"support": true, "max": 400, "namesOnDevice": true, "special": [5]},
             "patrols": {"support": true, "count": 4, "points": [1, 32]},
             "patterns": {"support": true, "low": 3, "high": 5},
             "threeD": {"device": true, "channel": true},
             "regionalExposure": true,
             "deicing": {"support": true, "powerMode": "poe"}}}]},
  {"id": "L", "guid": "dev-l", "category": "IPC", "loginHandle": 1202, "channels": [
    {"no": 1, "guid": "ch-l1", "name": "Plain", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "presets": [{"no": 1, "name": "One", "pan": 10, "tilt": 10, "zoom": 1}],
     "ptz": {"patrols": {"support": true, "count": 2}}}]},
  {"id": "N", "guid": "dev-n", "category": "IPC", "loginHandle": 1203, "channels": [
    {"no": 1, "guid": "ch-n1", "name": "Bullet", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}}}]},
  {"id": "Q", "guid": "dev-q", "category": "IPC", "loginHandle": 1204, "channels": [
    {"no": 1, "guid": "ch-q1", "name": "Mute", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "ptz": {"error": 1000}}]},
  {"id": "B", "guid": "dev-b", "category": "IPC", "loginHandle": 1205, "channels": [
    {"no": 1, "guid": "ch-b1", "name": "Broken", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
     "ptz": {"error": 17}}]}
]})";

// Keeps every command the PTZ streams send.
class StreamCalls {
public:
    // The recorder is installed for the object's whole life. As a fixture member it is built
    // before the test body runs, so commands sent while a panel is being bound are caught too.
    StreamCalls()
    {
        // The callback holds the address of this object, so the object must not be moved or copied
        // while the recorder is installed.
        Lantor::SetPtzCallRecorderForTesting([this](const std::string& call) {
            // One mutex guards this append and the swap in take(), so a command reported from
            // another thread lands wholly in the earlier batch or wholly in the next one.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(call);
        });
    }
    // Passing nullptr uninstalls the callback before the members go. Left in place, it would write
    // into a destroyed vector on the next command.
    ~StreamCalls() { Lantor::SetPtzCallRecorderForTesting(nullptr); }
    // Hands over the commands heard since the previous take() and forgets them. Tests therefore
    // use it in two ways: to compare a batch, and with the result ignored to drop the commands of
    // a preparation step.
    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        // Swapping with the empty local vector both empties m_calls and fills the result, with no
        // copying of strings while the lock is held.
        out.swap(m_calls);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

using Calls = std::vector<std::string>;

// Owns the cameras, the command recorder and the panels a test makes. The declaration order
// matters: m_panels comes last, so even without the explicit clear in TearDown the panels would be
// destroyed before the cameras they point to.
class PTZControlWndTest : public ptztest::PtzSiteTest {
protected:
    void SetUp() override
    {
        PtzSiteTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a site that did not load.
        ASSERT_TRUE(simsite::Site::instance().loadText(kPanelSite));
        // The ability cache and its read counter outlast a single test. Clearing them lets a test
        // expect absolute numbers, such as exactly one read after the first binding.
        Pellox::PTZAbility::ClearCacheForTesting();
        Glimmet::ResetDialogAnswersForTesting();
    }
    void TearDown() override
    {
        // Panels go first, while the cameras and the site they are bound to still exist. The
        // dialog reset follows, so that a dialog raised during their destruction is not left for
        // the next test.
        m_panels.clear();
        Glimmet::ResetDialogAnswersForTesting();
        PtzSiteTest::TearDown();
    }

    // A panel that answers its confirmations with `m_confirm` and keeps its
    // message boxes' texts.
    CPTZControlWnd& panel(bool cache = false)
    {
        // The vector holds pointers, so the reference returned here stays valid when later calls
        // make the vector grow. Tests with two or three panels rely on that.
        m_panels.push_back(std::make_unique<CPTZControlWnd>(nullptr, cache));
        CPTZControlWnd& p = *m_panels.back();
        // The lambda reads m_confirm when the question is asked, not when the panel is made, so a
        // test can switch between declining and accepting on the same panel.
        p.setConfirmForTesting([this](const QString&, const QString&) { return m_confirm; });
        p.setMessageForTesting([this](const QString&, const QString& text) { m_messages << text; });
        return p;
    }
    // Bound and enabled, as the manager leaves it for an operator with the
    // PTZ permission.
    CPTZControlWnd& bound(PtzCamera& camera, bool cache = false)
    {
        // Binding does not open the permission gate, so it has to be opened separately after
        // setCamera(). The recorder is emptied last, which means a test starts with no commands
        // from the binding. It also discards pending commands of panels bound earlier, so compare
        // those before calling this again.
        CPTZControlWnd& p = panel(cache);
        p.setCamera(&camera);
        p.setControlEnabled(true);
        m_calls.take();
        return p;
    }
    template <typename T> static T* child(CPTZControlWnd& p, const char* name)
    {
        T* widget = p.findChild<T*>(QString::fromLatin1(name));
        // EXPECT is used because ASSERT can only return from a void function. The message carries
        // the object name, which tells which lookup went wrong.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The point is the same for every event because the tests hand the disc's section number to
    // the handler as a separate argument.
    static QMouseEvent leftButton(QEvent::Type type)
    {
        return QMouseEvent(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    }
    static void key(CPTZControlWnd& p, QEvent::Type type, int code, bool repeat)
    {
        // The last argument marks the event as an auto-repeat, which is how the panel can tell a
        // held key from a new press. sendEvent() delivers it directly to the panel before
        // returning, so neither keyboard focus nor a running event loop is needed.
        QKeyEvent event(type, code, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&p, &event);
    }
    // The patrol tab shown (patrols and presets read) and back.
    static void loadPatrols(CPTZControlWnd& p)
    {
        child<QTabWidget>(p, "m_pTabWidget")->setCurrentIndex(2);
        // The wait has to stand between the two tab changes: the patrol and preset answers must be
        // in before the caller uses a patrol.
        settle(p);
        child<QTabWidget>(p, "m_pTabWidget")->setCurrentIndex(0);
    }
    // The worker's answers have all arrived.
    static void settle(CPTZControlWnd& p)
    {
        // The panel is disabled while a worker request is out, so being enabled means that no
        // request is pending at this moment. One check is not enough, because an answer can start
        // the next request: the 100 ms pause lets that happen and the next round then waits for
        // it. The ASSERT returns from this helper only, and the calling test carries on.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.isEnabled(); }, ptztest::kWaitMs));
            QTest::qWait(100);
        }
    }
    // Preset n stands in row n - 1, with its number in column 0, its name in column 1 and its
    // icons in column 2. Row 2 is therefore preset 3.
    static QString rowName(CPTZControlWnd& p, int row) { return p.presetTable()->item(row, 1)->text(); }
    static bool hasIcon(CPTZControlWnd& p, int row, int role)
    {
        // An icon is shown when its role holds a valid value. In this table OperationIcon1Role is
        // clear, OperationIcon2Role is save and OperationIcon3Role is call.
        return p.presetTable()->item(row, 2)->data(role).isValid();
    }

    // The device guid, the channel number and the login handle must agree with the entry in
    // kPanelSite. A changed handle there, for example 1201 for dev-d, has to be changed here as
    // well.
    PtzCamera m_d { "cam-d", "dev-d", 1, 1201 };
    PtzCamera m_l { "cam-l", "dev-l", 1, 1202 };
    PtzCamera m_n { "cam-n", "dev-n", 1, 1203 };
    PtzCamera m_q { "cam-q", "dev-q", 1, 1204 };
    PtzCamera m_b { "cam-b", "dev-b", 1, 1205 };
    StreamCalls m_calls;
    // True by default, so tests that don't care about the question get their action carried out.
    bool m_confirm = true;
    QStringList m_messages;
    std::vector<std::unique_ptr<CPTZControlWnd>> m_panels;
};

// Binding reads the abilities once per camera: from the device without the
// cache, from the cache when it holds all four; a partial cache only asks
// the host to read; 23 and 1000 are silent and cached, other errors shown.
TEST_F(PTZControlWndTest, BindingACameraReadsItsAbilitiesOnce)
{
    // Expected results of one binding: device reads, requests to the host and dialogs shown. With
    // the cache enabled but empty the panel reads nothing itself and emits one request, hence 0
    // reads and 1 signal.
    struct Case {
        const char* what;
        PtzCamera* camera;
        bool cache;
        int reads;
        int needSignals;
        int dialogs;
    };
    const Case cases[] = {
        { "no cache: from the device", &m_d, false, 1, 0, 0 },
        { "cache empty: the host is asked", &m_d, true, 0, 1, 0 },
        { "no dome (23): silent", &m_n, false, 1, 0, 0 },
        { "no answer (1000): silent", &m_q, false, 1, 0, 0 },
        { "another error: shown", &m_b, false, 1, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing also sets the read counter back to zero, which is why the rows state absolute
        // counts instead of differences.
        Pellox::PTZAbility::ClearCacheForTesting();
        Glimmet::ResetDialogAnswersForTesting();
        CPTZControlWnd& p = panel(c.cache);
        // The spy must exist before setCamera(), because the request is emitted during that call
        // and would otherwise be missed.
        QSignalSpy need(&p, &CPTZControlWnd::SignalNeedGetAbilityFromDevice);
        p.setCamera(c.camera);
        EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), c.reads);
        EXPECT_EQ(need.count(), c.needSignals);
        EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(
                Glimmet::AnsweredDialogTitlesForTesting().value(0), QStringLiteral("FailedToGetThePTZCapability"));
        }
        // Registration does not depend on the abilities: a panel whose read failed, or was left to
        // the host, still takes part in the synchronisation.
        EXPECT_TRUE(CPTZWndSyncMgr::Instance()->isRegisteredForTesting(&p));
    }

    // The host's read fills the cache; a later binding takes it from there,
    // also for a device that has no abilities (23).
    for (PtzCamera* camera : { &m_d, &m_n }) {
        Pellox::PTZAbility::ClearCacheForTesting();
        CPTZControlWnd& first = panel(true);
        first.setCamera(camera);
        // The return value reads the other way round from what the name suggests: true means the
        // abilities are still missing and the device has to be asked, false means the cache
        // supplied them.
        EXPECT_TRUE(first.getAbilityFromCache(camera));
        // Plays the host's part by doing the read that the panel only asked for. The counter then
        // stands at 1 and must still be 1 after the second panel is bound.
        first.getAbilityFromDevice(camera);
        EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), 1);
        CPTZControlWnd& second = panel(true);
        QSignalSpy need(&second, &CPTZControlWnd::SignalNeedGetAbilityFromDevice);
        second.setCamera(camera);
        EXPECT_FALSE(second.getAbilityFromCache(camera));
        EXPECT_EQ(need.count(), 0);
        EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), 1) << "nothing asked again";
    }
    // An error other than 23 and 1000 is not cached.
    Pellox::PTZAbility::ClearCacheForTesting();
    CPTZControlWnd& broken = panel(true);
    broken.setCamera(&m_b);
    broken.getAbilityFromDevice(&m_b);
    // Still true after a read that failed with 17, so the failure was not stored and a later
    // binding will ask for the abilities again.
    EXPECT_TRUE(broken.getAbilityFromCache(&m_b));
}

// The panel compares cameras by identifier, not by address. Binding an equal identifier leaves
// everything alone, another identifier resets and reads again, and no camera also closes the
// permission gate.
TEST_F(PTZControlWndTest, TheSameCameraKeepsItsStateAndNoneResetsThePanel)
{
    CPTZControlWnd& p = bound(m_d);
    auto* tabs = child<QTabWidget>(p, "m_pTabWidget");
    auto* content = child<QWidget>(p, "m_pContentFrame");
    // Tab 1 serves as a marker: a real rebinding goes back to tab 0, so an unchanged index shows
    // that the second setCamera() did nothing.
    tabs->setCurrentIndex(1);
    const int reads = Pellox::PTZAbility::ReadCountForTesting();
    // A second object with the identifier cam-d, so a comparison of pointers would take it for a
    // new camera.
    PtzCamera again { "cam-d", "dev-d", 1, 1201 };
    p.setCamera(&again);
    EXPECT_EQ(tabs->currentIndex(), 1) << "same identifier: nothing re-read";
    EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), reads);

    p.setCamera(&m_l);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), reads + 1);
    EXPECT_TRUE(content->isEnabled()) << "binding leaves the gate as it was";

    p.setCamera(nullptr);
    // The gate is closed here by losing the camera. That is different from changing to another
    // camera above, where the gate stayed open.
    EXPECT_FALSE(content->isEnabled());
    EXPECT_FALSE(p.isControlEnabled());
    EXPECT_FALSE(CPTZWndSyncMgr::Instance()->isRegisteredForTesting(&p));
    EXPECT_EQ(p.presetTable()->rowCount(), 0) << "tables back to their defaults";
    p.setCamera(&m_d);
    EXPECT_FALSE(content->isEnabled()) << "only the manager enables it";
}

// The list emptied for want of a camera says why, until a camera is bound.
TEST_F(PTZControlWndTest, TheEmptyPresetListSaysWhyUntilACameraIsBound)
{
    CPTZControlWnd& p = bound(m_d);
    auto* hint = child<QLabel>(p, "m_pLabelPresetHint");
    ASSERT_NE(hint, nullptr);
    // isHidden() asks for the label's own hidden flag. isVisible() would be false here in either
    // case, since the panel itself is not shown in these tests.
    EXPECT_TRUE(hint->isHidden()) << "a camera with presets";
    p.setCamera(nullptr);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), QStringLiteral("SelectATileWithAPTZCameraToSeeItsPresets"));
    p.setCamera(&m_l);
    EXPECT_TRUE(hint->isHidden());
    EXPECT_GT(p.presetTable()->rowCount(), 0);
}

// What each control sends to the dome, in order.
TEST_F(PTZControlWndTest, ControlsSendTheirCommands)
{
    // Both panels stay bound through the whole table, so a case inherits the speed and running
    // functions left by the one before it. The order of the rows matters, and a row that changes a
    // setting has to put it back.
    CPTZControlWnd& dome3D = bound(m_d);
    CPTZControlWnd& plain = bound(m_l);
    auto* zoomIn = child<QPushButton>(plain, "m_pBtnFocusDistanceAdd");
    auto* irisSub = child<QPushButton>(plain, "m_pBtnApertureSub");
    struct Case {
        const char* what;
        CPTZControlWnd* panel;
        std::function<void(CPTZControlWnd&)> act;
        Calls calls;
    };
    const std::vector<Case> cases = {
        { "disc up, pressed and released", &plain,
            [](CPTZControlWnd& p) {
                // Section 2 of the disc is command 21. The recorded text gives the command, then 0
                // for start or 1 for stop, then the speed, so press and release become "21 0 4"
                // and "21 1 4".
                QMouseEvent press = leftButton(QEvent::MouseButtonPress);
                QMouseEvent release = leftButton(QEvent::MouseButtonRelease);
                p.onPressSection(&press, 2);
                p.onReleaseSection(&release, 2);
            },
            { "Control 21 0 4", "Control 21 1 4" } },
        { "disc down-right", &plain,
            [](CPTZControlWnd& p) {
                QMouseEvent press = leftButton(QEvent::MouseButtonPress);
                // Section 9 maps to command 28. The button is not released in this row, so only
                // the start is expected.
                p.onPressSection(&press, 9);
            },
            { "Control 28 0 4" } },
        { "zoom in button", &plain,
            [&](CPTZControlWnd&) {
                // Press and release are separate events because the start belongs to the first and
                // the stop to the second.
                QTest::mousePress(zoomIn, Qt::LeftButton);
                QTest::mouseRelease(zoomIn, Qt::LeftButton);
            },
            { "Control 11 0 4", "Control 11 1 4" } },
        { "iris minus at speed 7", &plain,
            [&](CPTZControlWnd& p) {
                // The slider's value goes out with both the start and the stop, hence 7 in both
                // commands. It is set back to 4 at the end because the later rows expect speed 4.
                child<QSlider>(p, "m_pSliderSpeed")->setValue(7);
                QTest::mousePress(irisSub, Qt::LeftButton);
                QTest::mouseRelease(irisSub, Qt::LeftButton);
                child<QSlider>(p, "m_pSliderSpeed")->setValue(4);
            },
            { "Control 16 0 7", "Control 16 1 7" } },
        { "a held arrow key: one start, one stop", &plain,
            [](CPTZControlWnd& p) {
                // Holding a key yields repeated release and press events between the real press
                // and the real release. Both middle events carry the repeat flag and must be
                // ignored, so four events give two commands. Without that check the dome would
                // stop and start again during the hold.
                key(p, QEvent::KeyPress, Qt::Key_Left, false);
                key(p, QEvent::KeyRelease, Qt::Key_Left, true);
                key(p, QEvent::KeyPress, Qt::Key_Left, true);
                key(p, QEvent::KeyRelease, Qt::Key_Left, false);
            },
            { "Control 23 0 4", "Control 23 1 4" } },
        { "on-video direction on the 3D dome: swallowed", &dome3D,
            [](CPTZControlWnd& p) { EXPECT_TRUE(p.ptzControl(CPTZControlWnd::PTZ_UP, false, -1, -1, true)); }, {} },
        { "the same from the keys: sent", &dome3D,
            [](CPTZControlWnd& p) { p.ptzControl(CPTZControlWnd::PTZ_UP, false, -1, -1, false); },
            { "Control 21 0 4" } },
        { "on-video zoom on a plain dome: sent", &plain,
            [](CPTZControlWnd& p) { p.ptzControl(CPTZControlWnd::PTZ_ZOOM_OUT, true, -1, 3, true); },
            { "Control 12 1 3" } },
        { "command 0 and one-key focus", &plain,
            [](CPTZControlWnd& p) {
                // A false result does not mean that nothing was sent: both calls return false, yet
                // one-key focus reaches the stream as FocusOnePush, while command 0 sends nothing.
                EXPECT_FALSE(p.ptzControl(CPTZControlWnd::PTZ_NONE, false, 0, 0, false));
                EXPECT_FALSE(p.ptzControl(CPTZControlWnd::PTZ_ONE_KEY_FOCUS, false, 0, 0, false));
            },
            { "FocusOnePush" } },
        { "light on and off", &plain,
            [](CPTZControlWnd& p) {
                // The button toggles: the first click sends stop flag 0 for on, the second sends 1
                // for off. Two clicks leave the light off for the rows that follow.
                child<QPushButton>(p, "m_pBtnLight")->click();
                child<QPushButton>(p, "m_pBtnLight")->click();
            },
            { "Control 2 0 4", "Control 2 1 4" } },
        { "wiper", &plain, [](CPTZControlWnd& p) { child<QPushButton>(p, "m_pBtnWiper")->click(); },
            { "Control 3 0 4" } },
        { "auto pan then a preset: the pan state ends without a stop", &plain,
            [](CPTZControlWnd& p) {
                // Section 5 of the disc starts auto pan, command 29. The preset call then ends the
                // remembered pan state by itself, so no "Control 29 1" appears between the two
                // commands.
                QMouseEvent press = leftButton(QEvent::MouseButtonPress);
                p.onPressSection(&press, 5);
                EXPECT_TRUE(p.callPreset(1));
            },
            { "Control 29 0 4", "Preset 39 1" } },
        { "a running patrol is stopped before a preset call", &dome3D,
            [](CPTZControlWnd& p) {
                // The patrols have to be read first. Reading them leaves nothing in the recorder,
                // which is why the expected list begins with the start of the patrol.
                loadPatrols(p);
                EXPECT_TRUE(p.doPTZControl(37, 1, 0));
                // Created after the patrol has started, so the single count belongs to the stop
                // that callPreset() makes before it sends its own command.
                QSignalSpy stopped(&p, &CPTZControlWnd::SinalStopPratrol);
                EXPECT_TRUE(p.callPreset(2));
                EXPECT_EQ(stopped.count(), 1);
            },
            { "Cruise 37 1 0", "Cruise 38 1 0", "Preset 39 2" } },
        { "3D positioning", &dome3D, [](CPTZControlWnd& p) { EXPECT_TRUE(p.position3D(10, 20, 200, 120)); },
            { "SelZoomIn 10 20 200 120" } },
        { "lens initialisation and the menu", &plain,
            [](CPTZControlWnd& p) {
                // The menu button yields two entries: command 56 goes out first and, as the dome
                // refuses it, preset 95 is called. The recorder hears a command even when the
                // device turns it down.
                child<QPushButton>(p, "m_pBtnResetPos")->click();
                child<QPushButton>(p, "m_pBtnMenu")->click();
            },
            { "ResetLens", "Control 56 0 -1", "Preset 39 95" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advanceMs(1000);
        c.act(*c.panel);
        // Comparing also empties the recorder, so a command from one row cannot be counted in the
        // next.
        EXPECT_EQ(m_calls.take(), c.calls);
    }
}

// The heater asks first; a declined box sends nothing, a PoE supply gets
// the power-mode message and the button stays off.
TEST_F(PTZControlWndTest, TheDeicingHeaterAsksAndTellsThePowerSupplyCase)
{
    CPTZControlWnd& p = bound(m_d);
    auto* button = child<QPushButton>(p, "m_pBtnDeicing");
    m_confirm = false;
    button->click();
    // The question comes before the command, so a declined box must leave the stream untouched.
    EXPECT_EQ(m_calls.take(), Calls {});
    m_confirm = true;
    button->click();
    // The command does go out on a PoE supply. The power-mode message follows from the device's
    // answer, not from a check made in advance.
    EXPECT_EQ(m_calls.take(), Calls { "SetManualDeicingStatus 1" });
    EXPECT_EQ(m_messages,
        QStringList {
            QStringLiteral("ManualDe-icingHeaterIsNotSupportedSwitchPOEModeToPOE+24VACOr12VDCPowerSupplyMode") });
    // Timer 2 belongs to the heater's icon, and -1 means that no timer is running for it.
    EXPECT_EQ(p.iconTimerIntervalForTesting(2), -1) << "not animated";
}

// Without the manager's permission every control, key, tab and icon is
// silent.
TEST_F(PTZControlWndTest, WithoutTheGateNothingReachesTheDome)
{
    CPTZControlWnd& p = panel();
    p.setCamera(&m_d);
    p.setControlEnabled(false);
    m_calls.take();
    // click() has no effect on a disabled button, so this loop covers the widgets only. The calls
    // further down go straight into the handlers and show that those check the permission as well.
    for (const char* name : { "m_pBtnLight", "m_pBtnWiper", "m_pBtnKeyFocus", "m_pBtnResetPos", "m_pBtnMenu",
             "m_pBtnCurise", "m_pBtnLighthouse", "m_pBtnDeicing", "m_pBtnManualFaceSnap", "m_pBtnSynchronizeFOV",
             "m_pBtnRegionalExposure", "m_pBtn3D", "m_pBtnManualTrack" })
        child<QPushButton>(p, name)->click();
    key(p, QEvent::KeyPress, Qt::Key_Up, false);
    key(p, QEvent::KeyRelease, Qt::Key_Up, false);
    QMouseEvent press = leftButton(QEvent::MouseButtonPress);
    p.onPressSection(&press, 2);
    EXPECT_FALSE(p.ptzControl(CPTZControlWnd::PTZ_UP, false, -1, -1, false));
    EXPECT_FALSE(p.doPTZControl(39, 1, 0));
    EXPECT_FALSE(p.callPreset(1));
    // A valid row is selected first. Without one the handlers could stay silent merely for want of
    // a selection, and the test would prove nothing about the permission.
    p.presetTable()->setCurrentIndex(p.presetTable()->model()->index(0, 0));
    p.onPresetTableClicked(p.presetTable()->model()->index(0, 2), Glimmet::OperationIcon2Role);
    // m_confirm is still true here, so the clear action is not held back by a declined question:
    // only the closed gate can stop it.
    p.onPresetTableClicked(p.presetTable()->model()->index(0, 2), Glimmet::OperationIcon1Role);
    auto* patterns = child<OrvoPlayWindow::CPatternTableView>(p, "m_pPatternView");
    p.onPatternPlayCtl(patterns->model()->index(0, 2), true);
    auto* patrols = child<OrvoPlayWindow::CPatrolTableView>(p, "m_pPatrolView");
    p.onPatrolPlayCtl(patrols->model()->index(0, 2), true);
    // With the gate open this tab change starts a worker request for the patrols, which would
    // disable the panel. That is what the isEnabled() check at the end looks for.
    child<QTabWidget>(p, "m_pTabWidget")->setCurrentIndex(2);
    EXPECT_EQ(m_calls.take(), Calls {});
    EXPECT_FALSE(p.is3DPosOpen());
    EXPECT_TRUE(p.isEnabled()) << "no worker request was made";
}

// One-touch patrol and park flip their flag only when the device took it.
TEST_F(PTZControlWndTest, OneTouchFlagsFollowTheDevice)
{
    simsite::TimelineEvent off;
    // The first two clicks fall before this moment and succeed. The later advance by 10000 ms
    // passes the 5000 ms mark, so the next two meet an offline dome.
    off.atMs = ptztest::kSiteMs + 5000;
    off.target = "D";
    off.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(off);
    CPTZControlWnd& p = bound(m_d);
    child<QPushButton>(p, "m_pBtnCurise")->click();
    child<QPushButton>(p, "m_pBtnLighthouse")->click();
    EXPECT_TRUE(p.isOneTouchPatrolOn());
    EXPECT_TRUE(p.isOneTouchParkOn());
    EXPECT_EQ(m_calls.take(), (Calls { "OneTouchCurise 1", "OneTouchLightHouse 1" }));
    advanceMs(10000);
    child<QPushButton>(p, "m_pBtnCurise")->click();
    child<QPushButton>(p, "m_pBtnLighthouse")->click();
    EXPECT_TRUE(p.isOneTouchPatrolOn()) << "refused: unchanged";
    EXPECT_TRUE(p.isOneTouchParkOn());
    // Both switch-off commands were sent, as the flags were on, but the device refused them. A
    // flag changed before the answer came would now claim that the function is off.
    EXPECT_EQ(m_calls.take(), (Calls { "OneTouchCurise 0", "OneTouchLightHouse 0" }));
}

// The preset table: 255 default rows without ability (local names count),
// the device's names and positions otherwise, capped at the 300 records.
TEST_F(PTZControlWndTest, ThePresetTableFollowsTheAbilityAndTheRecords)
{
    // Set before the binding, because the table is filled when the camera is bound.
    m_l.m_state.SetLocalPresetName(3, "Door");
    CPTZControlWnd& plain = bound(m_l);
    ASSERT_EQ(plain.presetTable()->rowCount(), 255);
    // Numbers are padded to two digits, so 7 reads "07", while three-digit numbers stay as they
    // are.
    EXPECT_EQ(plain.presetTable()->item(6, 0)->text(), QStringLiteral("07"));
    EXPECT_EQ(plain.presetTable()->item(254, 0)->text(), QStringLiteral("255"));
    EXPECT_EQ(rowName(plain, 6), QStringLiteral("Preset 7"));
    EXPECT_EQ(rowName(plain, 2), QStringLiteral("Door"));
    // Having a name is what makes a row callable: preset 3 gets the call icon from its local name,
    // and the unnamed preset 7 offers only saving.
    EXPECT_TRUE(hasIcon(plain, 2, Glimmet::OperationIcon3Role));
    EXPECT_FALSE(hasIcon(plain, 6, Glimmet::OperationIcon3Role));
    EXPECT_TRUE(hasIcon(plain, 6, Glimmet::OperationIcon2Role));
    EXPECT_EQ(plain.getPresetCount(), 1);

    CPTZControlWnd& dome = bound(m_d);
    EXPECT_TRUE(dome.hasDevicePresetNames());
    EXPECT_EQ(dome.presetNum(), 300) << "the ability's 400 is limited to the records";
    ASSERT_EQ(dome.presetTable()->rowCount(), 300);
    struct Row {
        // Rows are zero-based: 0, 1, 2 and 4 are presets 1, 2, 3 and 5. Preset 2 is set on the
        // device but has no name, and so gets the same icons as preset 3, which is not set.
        int row;
        const char* name;
        bool call, clear, save;
    };
    const Row rows[] = {
        { 0, "Gate", true, true, true }, // set and named
        { 1, "", false, false, true }, // set without a name
        { 2, "", false, false, true }, // not set
        { 4, "Wipe", true, false, false }, // special and named
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(rowName(dome, r.row), QString::fromUtf8(r.name));
        EXPECT_EQ(hasIcon(dome, r.row, Glimmet::OperationIcon3Role), r.call);
        EXPECT_EQ(hasIcon(dome, r.row, Glimmet::OperationIcon1Role), r.clear);
        EXPECT_EQ(hasIcon(dome, r.row, Glimmet::OperationIcon2Role), r.save);
    }
    // Presets 1, 2 and 5 are counted. Preset 2 counts although its row shows no call icon, so this
    // number cannot be worked out from the icons.
    EXPECT_EQ(dome.getPresetCount(), 3) << "two set and the special one";
}

// A failed name read is shown and the table is filled as without names.
TEST_F(PTZControlWndTest, AFailedNameReadIsShownAndKeepsNoStaleNames)
{
    // With the cache enabled and empty, this binding reads nothing. The ability has to be cached
    // while the dome is online: otherwise the later binding would stop at the ability and never
    // come to the names.
    CPTZControlWnd& first = bound(m_d, true);
    first.getAbilityFromDevice(&m_d); // caches the ability that keeps names
    simsite::TimelineEvent off;
    // Counted from the current site time and not from the start, so the event lies ahead whatever
    // the clock shows. The following advance of 1000 ms passes it.
    off.atMs = m_siteMs.load() + 10;
    off.target = "D";
    off.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(off);
    advanceMs(1000);
    Glimmet::ResetDialogAnswersForTesting();
    // A local name is the only one the table can still show once the device's names are
    // unavailable, so it must reappear in row 1.
    m_d.m_state.SetLocalPresetName(2, "Local");
    CPTZControlWnd& p = bound(m_d, true);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { QStringLiteral("GettingThePresetFailed") });
    EXPECT_FALSE(p.hasDevicePresetNames());
    // The first panel had this camera's device names within reach. "Preset 1" instead of "Gate"
    // shows that a failed read falls back to the default text.
    EXPECT_EQ(rowName(p, 0), QStringLiteral("Preset 1"));
    EXPECT_EQ(rowName(p, 1), QStringLiteral("Local"));
}

TEST_F(PTZControlWndTest, PresetNamesAreChecked)
{
    CPTZControlWnd& p = bound(m_d);
    // The row being named is left out of the duplicate search, so "Gate" is accepted for row 0,
    // which already has that name.
    const QModelIndex row0 = p.presetTable()->model()->index(0, 1);
    const QString invalid = QStringLiteral("InvalidPresetPointName");
    struct Case {
        const char* what;
        QString name;
        QString problem;
    };
    // The limit is 32 bytes of UTF-8, although the message speaks of characters. Thirty-two
    // letters x take 32 bytes and pass; eleven Chinese characters take 3 bytes apiece, 33 in all,
    // and are refused.
    const Case cases[] = {
        { "a fine name", QStringLiteral("North"), QString() },
        { "its own name", QStringLiteral("Gate"), QString() },
        { "empty", QString(), QStringLiteral("NameCanNotBeEmpty") },
        { "blanks", QStringLiteral("   "), QStringLiteral("NameCanNotBeEmpty") },
        { "a slash", QStringLiteral("a/b"),
            invalid + QStringLiteral("TheInputCannotContainAnyOfTheFollowingCharacters / \\ : * ? \" < > |") },
        { "32 bytes", QString(32, QLatin1Char('x')), QString() },
        { "65 characters", QString(65, QLatin1Char('x')),
            invalid + QStringLiteral("NoMoreThan32CharactersCanBeInput") },
        { "11 characters, 33 bytes of UTF-8", QString::fromUtf8("预置点预置点预置点预置"),
            invalid + QStringLiteral("NoMoreThan32CharactersCanBeInput") },
        { "a duplicate far down the table", QStringLiteral("Far"), QStringLiteral("PresetNameAlreadyExists") },
    };
    // Row 280 lies beyond the 255 default rows, so the duplicate is found only if the search runs
    // over the whole table of 300.
    p.presetTable()->item(280, 1)->setText(QStringLiteral("Far"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.presetNameProblem(c.name, row0), c.problem);
    }
}

// Save, rename in place, clear and call, heard on the dome and in the table.
TEST_F(PTZControlWndTest, PresetsAreSavedRenamedClearedAndCalled)
{
    CPTZControlWnd& p = bound(m_d);
    Glimmet::CTableWidget* table = p.presetTable();
    QSignalSpy saved(&p, &CPTZControlWnd::SignalSetPreset);
    QSignalSpy called(&p, &CPTZControlWnd::SignalCallPreset);
    // Row 2 and the number 3 passed below name the same preset. The two have to agree whenever a
    // preset is saved.
    table->setCurrentIndex(table->model()->index(2, 1));
    p.OnSavePresetData(QStringLiteral("Gate"), 3, QPoint());
    EXPECT_EQ(m_calls.take(), Calls {}) << "a name that stands in another row is refused";
    p.OnSavePresetData(QStringLiteral("North"), 3, QPoint());
    // The position is stored first with command 8, and the name follows as a second command. The
    // refused attempt above sent neither and emitted no signal, so the spy counts one save.
    EXPECT_EQ(m_calls.take(), (Calls { "Preset 8 3", "SetPresetName 1" }));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(rowName(p, 2), QStringLiteral("North"));
    EXPECT_TRUE(hasIcon(p, 2, Glimmet::OperationIcon3Role));

    // An inline rename that fails the check puts the old name back.
    p.OnDoubleClickedPreset(table->model()->index(2, 1));
    table->item(2, 1)->setText(QStringLiteral("a/b"));
    emit table->SignalEditingFinished(table->model()->index(2, 1));
    EXPECT_EQ(rowName(p, 2), QStringLiteral("North"));
    // The cell can be edited only during the rename. Ending it must take the flag away again, also
    // when the new name was rejected.
    EXPECT_FALSE(table->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(m_calls.take(), Calls {});

    p.onPresetTableClicked(table->model()->index(2, 2), Glimmet::OperationIcon3Role);
    EXPECT_EQ(m_calls.take(), Calls { "Preset 39 3" });
    EXPECT_EQ(called.count(), 1);

    m_confirm = false;
    p.onPresetTableClicked(table->model()->index(2, 2), Glimmet::OperationIcon1Role);
    EXPECT_EQ(m_calls.take(), Calls {});
    m_confirm = true;
    p.onPresetTableClicked(table->model()->index(2, 2), Glimmet::OperationIcon1Role);
    EXPECT_EQ(m_calls.take(), Calls { "Preset 9 3" });
    // A cleared row gets the default text with its number, not an empty name as an unset row has
    // after binding. Its icons shrink to saving alone.
    EXPECT_EQ(rowName(p, 2), QStringLiteral("Preset 3"));
    EXPECT_FALSE(hasIcon(p, 2, Glimmet::OperationIcon3Role));
    EXPECT_FALSE(hasIcon(p, 2, Glimmet::OperationIcon1Role));
    EXPECT_TRUE(hasIcon(p, 2, Glimmet::OperationIcon2Role));
}

// Pattern rows start at the ability's lowest number: the running pattern is
// found by its number, and the selected row runs with its own number.
TEST_F(PTZControlWndTest, PatternsAreAddressedByTheirNumber)
{
    CPTZControlWnd& p = bound(m_d);
    auto* view = child<OrvoPlayWindow::CPatternTableView>(p, "m_pPatternView");
    auto* model = qobject_cast<OrvoPlayWindow::CPatternTableModel*>(view->model());
    // Numbers 3 to 5 give three rows, and a row's pattern number is the row plus 3. Using row + 1,
    // as for presets, would address the wrong pattern.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 2).data(OrvoPlayWindow::CPatternTableModel::kPatternNoRole).toInt(), 3);

    // The running pattern is written into the camera's state directly, as if started elsewhere, so
    // the panel learns of it only through OnUpdateBtnsState(). Number 4 must then light up row 4 -
    // 3 = 1.
    m_d.m_state.SetPatternRunning(true);
    m_d.m_state.SetPatternRunningNo(4);
    p.OnUpdateBtnsState();
    EXPECT_EQ(model->playingRow(), 1);

    p.onPatternRecordCtl(model->index(2, 2), true);
    p.onPatternRecordCtl(model->index(2, 2), false);
    // Pattern 4 was still marked as running, so recording first stops it with command 44. Then 34
    // begins and 35 ends the recording of row 2, which is pattern 5.
    EXPECT_EQ(m_calls.take(), (Calls { "Track 44", "TrackEx 34 5", "TrackEx 35 5" }));
    view->setCurrentIndex(model->index(2, 1));
    // This command carries no pattern number: the panel takes it from the view's current row, so
    // the row has to be selected beforehand.
    p.ptzControl(CPTZControlWnd::PTZ_RUN_SELECTED_PATTERN, false, 0, 0, false);
    EXPECT_EQ(m_calls.take(), (Calls { "TrackEx 36 5" }));
    EXPECT_EQ(model->playingRow(), 2);
}

// A patrol edited and saved through the worker comes back from the site.
TEST_F(PTZControlWndTest, APatrolIsEditedSavedAndReadBack)
{
    CPTZControlWnd& p = bound(m_d);
    auto* tabs = child<QTabWidget>(p, "m_pTabWidget");
    auto* view = child<OrvoPlayWindow::CPatrolTableView>(p, "m_pPatrolView");
    auto* model = qobject_cast<OrvoPlayWindow::CPatrolTableModel*>(view->model());
    tabs->setCurrentIndex(2);
    settle(p);
    // The rows follow the ability's count of 4, although the site holds points for patrol 1 alone.
    // The configured role tells the two kinds of row apart.
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(model->index(0, 2).data(OrvoPlayWindow::CPatrolTableModel::kConfiguredRole).toBool());
    EXPECT_FALSE(model->index(1, 2).data(OrvoPlayWindow::CPatrolTableModel::kConfiguredRole).toBool());

    view->setCurrentIndex(model->index(1, 0));
    p.onPatrolEdit(model->index(1, 0));
    settle(p);
    // isVisibleTo() answers whether the frame would be visible if the panel were, which works
    // although the panel is never shown.
    EXPECT_TRUE(child<QWidget>(p, "m_pEditFrame")->isVisibleTo(&p));
    p.onPatrolAddPreset();
    p.onPatrolAddPreset();
    // Fatal, because saving makes no sense without two points. The titles of answered dialogs are
    // printed, as a refused addition would have reported its reason there.
    ASSERT_EQ(child<QAbstractItemView>(p, "m_pPatrolEditView")->model()->rowCount(), 2)
        << Glimmet::AnsweredDialogTitlesForTesting().join(QLatin1Char(',')).toStdString();
    p.onFinishEditPatrolPath();
    settle(p);
    EXPECT_FALSE(child<QWidget>(p, "m_pEditFrame")->isVisibleTo(&p));
    EXPECT_TRUE(model->index(1, 2).data(OrvoPlayWindow::CPatrolTableModel::kConfiguredRole).toBool());

    // Read again by a second panel.
    CPTZControlWnd& other = bound(m_d);
    child<QTabWidget>(other, "m_pTabWidget")->setCurrentIndex(2);
    auto* otherModel = qobject_cast<OrvoPlayWindow::CPatrolTableModel*>(
        child<OrvoPlayWindow::CPatrolTableView>(other, "m_pPatrolView")->model());
    // Waits for the flag as well as for the panel to be enabled, because the panel may also be
    // enabled at a moment when the saved patrol has not yet arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return other.isEnabled()
                && otherModel->index(1, 2).data(OrvoPlayWindow::CPatrolTableModel::kConfiguredRole).toBool();
        },
        ptztest::kWaitMs));
}

// Deleting the patrol that plays stops it first.
TEST_F(PTZControlWndTest, DeletingThePlayingPatrolStopsIt)
{
    CPTZControlWnd& p = bound(m_d);
    auto* view = child<OrvoPlayWindow::CPatrolTableView>(p, "m_pPatrolView");
    auto* model = qobject_cast<OrvoPlayWindow::CPatrolTableModel*>(view->model());
    loadPatrols(p);
    p.onPatrolPlayCtl(model->index(0, 2), true);
    EXPECT_EQ(model->playingRow(), 0);
    // Drops the patrol's start command, so that what is recorded from here on comes from the
    // deletion.
    m_calls.take();
    QSignalSpy stopped(&p, &CPTZControlWnd::SinalStopPratrol);
    // Deleting relies on the confirmation being accepted, which is the fixture's default.
    p.onPatrolDelete(model->index(0, 2));
    settle(p);
    const Calls calls = m_calls.take();
    EXPECT_EQ(stopped.count(), 1) << calls.size() << " " << (calls.empty() ? "" : calls.back()) << " "
                                  << model->playingRow() << " " << view->currentIndex().row();
    // Fatal on purpose: back() on an empty vector is undefined, so the test must end here if
    // nothing was sent.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Cruise 38 1 0");
    // Minus one means that no row is playing. A row still marked as playing would point to a
    // patrol that no longer has points.
    EXPECT_EQ(model->playingRow(), -1);
    EXPECT_FALSE(model->index(0, 2).data(OrvoPlayWindow::CPatrolTableModel::kConfiguredRole).toBool());
}

// Two panels on one camera: the light blinks on both; a preset saved in one
// renames the row in the other; a panel on another camera is left alone.
TEST_F(PTZControlWndTest, TwoPanelsOnOneCameraStayInStep)
{
    CPTZControlWnd& one = bound(m_d);
    CPTZControlWnd& two = bound(m_d);
    CPTZControlWnd& elsewhere = bound(m_l);
    child<QPushButton>(one, "m_pBtnLight")->click();
    for (CPTZControlWnd* p : { &one, &two }) {
        // Timer 0 drives the light's icon at 500 ms. Only panel one was clicked, so its running on
        // panel two shows that the change was passed on.
        EXPECT_EQ(p->iconTimerIntervalForTesting(0), 500);
        EXPECT_TRUE(child<QPushButton>(*p, "m_pBtnLight")->styleSheet().contains(QStringLiteral("1px solid")));
    }
    EXPECT_EQ(elsewhere.iconTimerIntervalForTesting(0), -1);

    one.presetTable()->setCurrentIndex(one.presetTable()->model()->index(3, 1));
    one.OnSavePresetData(QStringLiteral("Roof"), 4, QPoint());
    // Panel two was neither rebound nor told to read again, so the new name reached its table
    // through the save in panel one. Row 3 is preset 4.
    EXPECT_EQ(rowName(two, 3), QStringLiteral("Roof"));
    EXPECT_EQ(rowName(elsewhere, 3), QStringLiteral("Preset 4"));

    // Auto pan cleared by a command of one panel unchecks the other's disc.
    QMouseEvent press = leftButton(QEvent::MouseButtonPress);
    one.onPressSection(&press, 5);
    // The flag is held by the camera and not by the panel that started the pan, which is why a
    // preset call from panel two can end it.
    EXPECT_TRUE(m_d.m_state.IsAutoPanRunning());
    two.callPreset(1);
    EXPECT_FALSE(m_d.m_state.IsAutoPanRunning());
}

// The dome taken offline by the timeline while bound: commands show the
// failure with the camera's name, a worker request gives the panel back with
// its error, and once online again the commands work.
TEST_F(PTZControlWndTest, ADomeOfflineWhileBound)
{
    CPTZControlWnd& p = bound(m_d);
    // The element type is deduced from the first pair, which therefore has to spell it out. The
    // second may then be a plain braced pair.
    for (const auto& [kind, at] : { std::pair<simsite::EventKind, std::int64_t> { simsite::EventKind::Offline, 1000 },
             { simsite::EventKind::Online, 60000 } }) {
        simsite::TimelineEvent event;
        event.atMs = ptztest::kSiteMs + at;
        event.target = "D";
        event.kind = kind;
        simsite::Site::instance().scheduleForTesting(event);
    }
    // The clock now stands at 2000 ms, inside the offline span from 1000 to 60000 ms. The later
    // advance of 60000 ms brings it to 62000 ms, just past the return.
    advanceMs(2000);
    Glimmet::ResetDialogAnswersForTesting();
    EXPECT_FALSE(p.callPreset(1));
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { QStringLiteral("ControllingPTZFailed") });
    EXPECT_TRUE(Glimmet::AnsweredDialogTextsForTesting().value(0).endsWith(QStringLiteral("Camera cam-d")));

    Glimmet::ResetDialogAnswersForTesting();
    child<QTabWidget>(p, "m_pTabWidget")->setCurrentIndex(2);
    settle(p);
    // A failed request must enable the panel again too, or one unanswered read would lock the
    // operator out.
    EXPECT_TRUE(p.isEnabled());
    EXPECT_TRUE(Glimmet::AnsweredDialogTitlesForTesting().contains(QStringLiteral("FailedToGetPatrolInformation")))
        << Glimmet::AnsweredDialogTitlesForTesting().join(QLatin1Char(',')).toStdString();

    advanceMs(60000);
    // Drops the commands attempted while the dome was offline, since the recorder keeps refused
    // ones as well.
    m_calls.take();
    EXPECT_TRUE(p.callPreset(1));
    EXPECT_EQ(m_calls.take(), Calls { "Preset 39 1" });
}

// After the form is built the preset page is current and every page shows
// only its icon with its name as tool tip.
TEST_F(PTZControlWndTest, TheFormsPagesShowIconsWithToolTips)
{
    // No camera is bound, so what is checked comes from building the form alone.
    CPTZControlWnd& p = panel();
    auto* tabs = child<QTabWidget>(p, "m_pTabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QStringList tips = { QStringLiteral("Preset"), QStringLiteral("Pattern"), QStringLiteral("Patrol") };
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tabs->tabText(i).isEmpty());
        EXPECT_EQ(tabs->tabToolTip(i), tips[i]);
        // A missing icon resource yields a null pixmap and no error. As the tabs carry no text,
        // such a page could not be recognised at all.
        EXPECT_FALSE(tabs->tabIcon(i).pixmap(24, 24).isNull());
    }
    p.removePatrolPatternTabs();
    p.setPresetOnlyMode();
    EXPECT_EQ(tabs->count(), 1);
    // With the panel never shown, the frame's own hidden flag is the one to ask; it shows that
    // setPresetOnlyMode() hid the buttons explicitly.
    EXPECT_TRUE(child<QWidget>(p, "m_pFrameButton")->isHidden());
}

} // namespace
