// The PTZ command layer over the site's dome: repeated direction starts,
// the operation log, failure messages naming the camera, the cameras that
// get no PTZ and the camera's PTZ state.

#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/ptz/PTZControl.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/ptz/PtzTestSite.h"

namespace {

using OrvoPlayWindow::CPTZControl;
using ptztest::PtzSiteTest;

class PTZControlTest : public PtzSiteTest {
protected:
    void SetUp() override
    {
        PtzSiteTest::SetUp();
        Glimmet::ResetDialogAnswersForTesting();
    }
    void TearDown() override
    {
        Glimmet::ResetDialogAnswersForTesting();
        PtzSiteTest::TearDown();
    }

    // The dome took a command at the current site time.
    bool tookCommandNow(const char* id) { return dome(id).sinceMs == m_siteMs.load(); }

    void takeOffline(const char* id, std::int64_t fromMs, std::int64_t toMs)
    {
        simsite::TimelineEvent off;
        off.atMs = fromMs;
        off.target = id;
        off.kind = simsite::EventKind::Offline;
        simsite::Site::instance().scheduleForTesting(off);
        simsite::TimelineEvent on = off;
        on.atMs = toMs;
        on.kind = simsite::EventKind::Online;
        simsite::Site::instance().scheduleForTesting(on);
    }

    QWidget m_parent;
    CPTZControl m_control { &m_parent, nullptr };
};

// A held direction that the mouse or keyboard reports again and again
// reaches the device once; a change of direction or speed, a stop and any
// other command go out at once and end the memory.
TEST_F(PTZControlTest, RepeatedDirectionStartsReachTheDomeOnce)
{
    struct Step {
        const char* what;
        unsigned int cmd;
        int stop;
        int speed;
        bool sent;
    };
    const Step steps[] = {
        { "left at 4", 23, 0, 4, true },
        { "left at 4 again", 23, 0, 4, false },
        { "left at 5", 23, 0, 5, true },
        { "stop left", 23, 1, 5, true },
        { "left at 5 after the stop", 23, 0, 5, true },
        { "zoom in between", 11, 0, 4, true },
        { "left at 5 after the zoom", 23, 0, 5, true },
        { "left at 5 held", 23, 0, 5, false },
        { "right at 5", 24, 0, 5, true },
    };
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        advanceMs(1000);
        EXPECT_TRUE(m_control.Control(step.cmd, step.stop, step.speed));
        EXPECT_EQ(tookCommandNow("P"), step.sent);
    }
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
}

TEST_F(PTZControlTest, RebindingTheSameCameraKeepsTheMemoryAndAnotherCameraEndsIt)
{
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    advanceMs(1000);
    ASSERT_TRUE(m_control.Control(25, 0, 3));
    ASSERT_TRUE(tookCommandNow("P"));

    advanceMs(1000);
    EXPECT_TRUE(m_control.SetCamera(&m_domeP));
    EXPECT_TRUE(m_control.Control(25, 0, 3));
    EXPECT_FALSE(tookCommandNow("P")) << "the same camera keeps the held start";

    advanceMs(1000);
    EXPECT_TRUE(m_control.SetCamera(&m_domeL));
    EXPECT_TRUE(m_control.SetCamera(&m_domeP));
    EXPECT_TRUE(m_control.Control(25, 0, 3));
    EXPECT_TRUE(tookCommandNow("P")) << "a new binding sends the start again";
}

// The fault this guards against: the start was remembered before the
// device answered, so after a refusal the same start returned true and
// never reached the device again.
TEST_F(PTZControlTest, AStartTheDomeRefusedIsSentAgain)
{
    takeOffline("P", ptztest::kSiteMs + 1000, ptztest::kSiteMs + 3000);
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    advanceMs(1500);
    EXPECT_FALSE(m_control.Control(24, 0, 4));
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "ControllingPTZFailed" });

    advanceMs(2000);
    EXPECT_TRUE(m_control.Control(24, 0, 4));
    EXPECT_TRUE(tookCommandNow("P"));
    EXPECT_EQ(dome("P").motion, simsite::DomeState::Motion::Move);
    EXPECT_EQ(dome("P").move, simsite::DomeMove::Right);
}

// Each failing command shows its own text under the camera's name, with
// the device's error; nothing is logged.
TEST_F(PTZControlTest, FailuresAreShownWithTheirTextAndTheCameraName)
{
    takeOffline("P", ptztest::kSiteMs + 1000, ptztest::kSiteMs + 100000);
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    advanceMs(2000);
    tagMIXEP_PRESET_NAME record {};
    record.dwSize = sizeof(record);
    record.wPresetNum = 1;
    struct Case {
        const char* key;
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        { "ControllingPTZFailed", [&] { return m_control.Control(21, 0, 4); } },
        { "ControllingPTZFailed", [&] { return m_control.Control(21, 1, 4); } }, // a refused stop too
        { "ControllingPTZFailed", [&] { return m_control.Preset(39, 1); } },
        { "ControllingPTZFailed", [&] { return m_control.TrackEx(36, 1); } },
        { "AuxiliaryFocusFailed", [&] { return m_control.FocusOnePush(); } },
        { "LensInitializationFailed", [&] { return m_control.ResetLens(); } },
        { "ManualTrackingFailed", [&] { return m_control.ManualTrack(0.1f, 0.1f, 0.5f, 0.5f, 0); } },
        { "SettingThePresetFailed", [&] { return m_control.SetPresetName(&record, 1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Glimmet::ResetDialogAnswersForTesting();
        EXPECT_FALSE(c.call());
        ASSERT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { c.key });
        const QString text = Glimmet::AnsweredDialogTextsForTesting().value(0);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\nCamera cam-p"))) << text.toStdString();
        EXPECT_GT(text.size(), QStringLiteral("\nCamera cam-p").size()) << "the device's error comes first";
    }
    // The silent ones.
    Glimmet::ResetDialogAnswersForTesting();
    EXPECT_FALSE(m_control.GetPresetName(&record, 1));
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
    EXPECT_TRUE(m_log.entries().empty());
}

// Successful operations log type 300: most from the records copied at the
// binding, patrol and pattern runs and pattern recording from the camera as
// it is at that moment.
TEST_F(PTZControlTest, SuccessesWriteOneOperationLogEntryWhenTheyAreDue)
{
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    // Renamed after the binding: only the fresh read of the second group
    // sees the new name.
    m_domeP.m_param.strDeviceName = "Renamed";
    struct Case {
        const char* what;
        std::function<bool()> call;
        const char* deviceName; // null: no entry
    };
    const std::vector<Case> cases = {
        { "call preset", [&] { return m_control.Preset(39, 1); }, "Device dev-p" },
        { "start up", [&] { return m_control.Control(21, 0, 2); }, "Device dev-p" },
        { "stop up", [&] { return m_control.Control(21, 1, 2); }, nullptr },
        { "light on", [&] { return m_control.Control(2, 0, 4); }, "Device dev-p" },
        { "run patrol", [&] { return m_control.Cruise(37, 1, 0, 0); }, "Renamed" },
        { "stop patrol", [&] { return m_control.Cruise(38, 1, 0, 0); }, nullptr },
        { "record pattern", [&] { return m_control.TrackEx(34, 2); }, "Renamed" },
        { "end the recording", [&] { return m_control.TrackEx(35, 2); }, nullptr },
        { "run pattern", [&] { return m_control.TrackEx(36, 2); }, "Renamed" },
        { "stop pattern", [&] { return m_control.Track(44); }, nullptr },
        { "run pattern without number", [&] { return m_control.Track(36); }, "Renamed" },
        { "reset lens", [&] { return m_control.ResetLens(); }, "Device dev-p" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        advanceMs(1000);
        ASSERT_TRUE(c.call());
        const std::vector<Json::Value> entries = m_log.entries();
        if (!c.deviceName) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        const Json::Value& e = entries[0];
        EXPECT_EQ(e["logType"].asInt(), 300);
        EXPECT_EQ(e["deviceName"].asString(), c.deviceName);
        EXPECT_EQ(e["deviceCategory"].asInt(), 7);
        EXPECT_EQ(e["groupName"].asString(), "Group 1") << "the group by its name";
        EXPECT_EQ(e["elementName"].asString(), "Camera cam-p");
        EXPECT_EQ(e["elementType"].asInt(), 0);
        EXPECT_EQ(e["elementGUID"].asString(), "cam-p");
        EXPECT_EQ(e["detailInfo"].asString(), "");
    }
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
}

// The domes refuse the on-screen menu command: preset 95 is called instead,
// and the fall-back is one operation with one entry. A dome whose presets
// end at 8 has no preset 95 either: the menu fails.
TEST_F(PTZControlTest, TheMenuFallsBackToPreset95WithOneEntry)
{
    ASSERT_TRUE(m_control.SetCamera(&m_domeL));
    EXPECT_TRUE(m_control.OpenMenu());
    EXPECT_EQ(m_log.entries().size(), 1u);
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);

    m_log.clear();
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    EXPECT_FALSE(m_control.OpenMenu());
    EXPECT_TRUE(m_log.entries().empty());
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "ControllingPTZFailed" });
}

TEST_F(PTZControlTest, CamerasWithoutPtzDoNothingAndShowNothing)
{
    ptztest::PtzCamera zero("cam-z", "dev-p", 1, 1101);
    zero.m_deviceInfo.iDeviceKind = orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
    ptztest::PtzCamera unnamed("", "dev-p", 1, 1101);
    for (orvo7731::ICamera* camera : { static_cast<orvo7731::ICamera*>(&zero), static_cast<orvo7731::ICamera*>(&unnamed),
             static_cast<orvo7731::ICamera*>(nullptr) }) {
        EXPECT_TRUE(m_control.SetCamera(camera));
        advanceMs(1000);
        EXPECT_FALSE(m_control.Control(23, 0, 4));
        EXPECT_FALSE(m_control.Preset(39, 1));
        EXPECT_FALSE(m_control.OpenMenu());
        EXPECT_FALSE(m_control.IsSupportRegionalExposure());
        EXPECT_EQ(m_control.GetLinkageStatus(), -1);
        EXPECT_EQ(m_control.SetManualDeicingStatus(true), -1);
        m_control.SetAutoPanRunning(true);
        EXPECT_FALSE(m_control.IsAutoPanRunning());
        EXPECT_FALSE(m_control.SetLocalPresetName(QStringLiteral("x"), 1));
        EXPECT_FALSE(tookCommandNow("P"));
    }
    EXPECT_EQ(m_control.GetCamera(), nullptr);
    EXPECT_FALSE(zero.m_state.IsAutoPanRunning());
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
    EXPECT_TRUE(m_log.entries().empty());
}

// The running functions and local names live in the camera: a second
// layer on the same camera sees them; numbers are kept only while running.
TEST_F(PTZControlTest, TheCamerasPtzStateIsSharedByEveryLayerOnIt)
{
    CPTZControl other(nullptr, nullptr);
    ASSERT_TRUE(m_control.SetCamera(&m_domeP));
    ASSERT_TRUE(other.SetCamera(&m_domeP));

    m_control.SetPatrolRunning(true, 3);
    m_control.SetPatternRecording(true, 2);
    m_control.SetLightOn(true);
    EXPECT_TRUE(other.IsPatrolRunning());
    EXPECT_EQ(m_domeP.m_state.GetPatrolRunningNo(), 3);
    EXPECT_TRUE(other.IsPatternRecording());
    EXPECT_EQ(m_domeP.m_state.GetPatternRecordingNo(), 2);
    EXPECT_TRUE(other.IsLightOn());
    m_control.SetPatrolRunning(false, 3);
    EXPECT_FALSE(other.IsPatrolRunning());
    EXPECT_EQ(m_domeP.m_state.GetPatrolRunningNo(), 0);

    EXPECT_TRUE(m_control.SetLocalPresetName(QStringLiteral("Tür Süd"), 5));
    EXPECT_EQ(other.GetLocalPresetName(5), QStringLiteral("Tür Süd"));
    EXPECT_EQ(m_domeP.m_state.GetLocalPresetName(5), "T\xc3\xbcr S\xc3\xbc" "d");

    m_domeP.m_hasState = false;
    EXPECT_FALSE(other.IsLightOn());
    EXPECT_TRUE(other.GetLocalPresetName(5).isEmpty());
    EXPECT_FALSE(other.SetLocalPresetName(QStringLiteral("y"), 5));
}

} // namespace
