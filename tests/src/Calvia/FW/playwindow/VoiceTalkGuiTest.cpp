/*
 * Checks how voice talks are started, handed over and stopped, at the level of the controller and
 * of a single intercom. The tests start talks for fake cameras and then compare four traces: the
 * counters of the voice SDK, the state signals, the log entries and the answers of IsTalking. The
 * controller is shared between tests, so the fixture stops a running talk and resets the voice
 * channel around them. The flag passed to StartVoiceTalk chooses between a talk with the device
 * and a talk with one camera, and each kind has its own signal.
 */
#include "src/Calvia/FW/playwindow/VoiceTalkController.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

// Lets Reports read the camera id out of the QVariant in which the spy stores it.
Q_DECLARE_METATYPE(std::string)

namespace {

using pwtest::FakeCamera;

// Gives each test a silent controller on voice channel 1, an empty log and three cameras on two
// devices.
class VoiceTalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_controller = CCameraVoiceTalkController::Get();
        m_controller->GetIntercom()->StopVoice(false);
        // The channel survives in the shared intercom, and one test sets it to 9, so it is put
        // back to 1 here.
        m_controller->GetIntercom()->SetVoiceChannel(1);
        // Cleared after StopVoice, so that an entry for ending an earlier talk is not counted in
        // the new test.
        m_log.Clear();
        m_camA.m_deviceInfo.iDeviceKind = orvo7731::CameraDeviceInfo::DEVICE_KIND_IP_CHANNEL;
        m_camB.m_deviceInfo.iDeviceKind = orvo7731::CameraDeviceInfo::DEVICE_KIND_IP_CHANNEL;
        for (FakeCamera* c : { &m_camA, &m_camB }) {
            c->m_param.iStartVoiceChannel = 1;
        }
    }

    // The controller outlives the fixture. Stopping here ends the talk while the fake cameras it
    // was started with still exist.
    void TearDown() override { m_controller->GetIntercom()->StopVoice(false); }

    // (camera id, talking) of each report of a signal.
    static std::vector<std::pair<std::string, bool>> Reports(const QSignalSpy& spy)
    {
        std::vector<std::pair<std::string, bool>> out;
        for (const QList<QVariant>& args : spy) {
            out.emplace_back(args.at(0).value<std::string>(), args.at(1).toBool());
        }
        return out;
    }

    pwtest::Environment m_env;
    // A reference into m_env, which must therefore be declared before it.
    pwtest::LogSink& m_log = m_env.m_log;
    CCameraVoiceTalkController* m_controller = nullptr;
    QWidget m_parent;
    // Two IP channels of the recorder N (one connection), and a camera of
    // another device.
    FakeCamera m_camA { "cam-a", "dev-n", 2, 1002 };
    FakeCamera m_camB { "cam-b", "dev-n", 3, 1002 };
    FakeCamera m_other { "cam-x", "dev-a", 1, 1001 };
};

TEST_F(VoiceTalkTest, ADeviceTalkPassesToAnotherCameraOfTheDeviceOnItsOneConnection)
{
    QSignalSpy device(m_controller, &CCameraVoiceTalkController::SignalCameraVoiceTalkStateChanged);
    // The number of started talks is compared as a difference, so talks of earlier tests do not
    // matter.
    const MIXEP_VOICE_FOR_TESTING before = MIXEP_GetVoiceComForTesting();
    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_camA, &m_parent, true));
    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_camB, &m_parent, true));
    const MIXEP_VOICE_FOR_TESTING after = MIXEP_GetVoiceComForTesting();
    EXPECT_EQ(after.started - before.started, 1);
    EXPECT_EQ(after.open, 1);
    // A loses the talk before B gets it, so a listener does not see two cameras talking at once,
    // although the connection stays open throughout.
    EXPECT_EQ(Reports(device),
        (std::vector<std::pair<std::string, bool>> { { "cam-a", true }, { "cam-a", false }, { "cam-b", true } }));
    EXPECT_TRUE(m_controller->IsTalking(&m_camB, true));
    EXPECT_FALSE(m_controller->IsTalking(&m_camA, true));
    // The two kinds of talk are told apart: B has the device talk, but no camera talk.
    EXPECT_FALSE(m_controller->IsTalking(&m_camB, false));
    // A's talk started, its end logged for B, then B's start.
    EXPECT_EQ(m_log.Types(), (std::vector<int> { 400, 401, 400 }));

    m_controller->StopVoiceTalk(&m_camB, &m_parent);
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().open, 0);
    EXPECT_FALSE(m_controller->IsTalking(&m_camB, true));
    EXPECT_EQ(m_log.Types().back(), 401);
}

// A camera talk is bound to the voice channel of its camera, so moving to B needs a second start,
// unlike the device talk above. The channel goes from 2 to 3 (1 + 3 - 1), and one connection
// remains open.
TEST_F(VoiceTalkTest, ACameraTalkRestartsOnTheOtherCamerasVoiceChannel)
{
    QSignalSpy ip(m_controller, &CCameraVoiceTalkController::SignalIPCameraVoiceTalkStateChanged);
    const MIXEP_VOICE_FOR_TESTING before = MIXEP_GetVoiceComForTesting();
    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_camA, &m_parent, false));
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().lastChannel, 2); // first voice channel 1 + channel 2 - first IP channel 1
    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_camB, &m_parent, false));
    const MIXEP_VOICE_FOR_TESTING after = MIXEP_GetVoiceComForTesting();
    EXPECT_EQ(after.started - before.started, 2);
    EXPECT_EQ(after.lastChannel, 3);
    EXPECT_EQ(after.open, 1);
    const auto reports = Reports(ip);
    // Guards the index below. The second report must be the end of A's talk; reports after it are
    // not fixed here.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(std::string("cam-a"), false));
    EXPECT_TRUE(m_controller->IsTalking(&m_camB, false));
}

// A repeated start for the same camera opens a new talk but logs no end, giving 400, 400. Changing
// to a camera of another device logs the end of the first talk (401) before the new start.
TEST_F(VoiceTalkTest, TheSameCameraRestartsWithoutAStopEntryAndAnotherDeviceStopsTheFirst)
{
    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_camA, &m_parent, true));
    const int started = MIXEP_GetVoiceComForTesting().started;
    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_camA, &m_parent, true));
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().started, started + 1);
    EXPECT_EQ(m_log.Types(), (std::vector<int> { 400, 400 }));

    ASSERT_TRUE(m_controller->StartVoiceTalk(&m_other, &m_parent, true));
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().open, 1);
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().lastUserId, 1001);
    EXPECT_EQ(m_log.Types(), (std::vector<int> { 400, 400, 401, 400 }));
}

// Two ways to fail: the camera's handle is -1 and the SDK is not reached, or the SDK itself
// refuses. The first leaves the start counter and the log untouched.
TEST_F(VoiceTalkTest, AnUnknownHandleFailsWithoutAnSdkCallAndShowsTheFailure)
{
    FakeCamera offline { "cam-off", "dev-a", 1, -1 };
    const int started = MIXEP_GetVoiceComForTesting().started;
    // Empties the list of dialog titles, so the comparison below sees just the dialog of this
    // call.
    Glimmet::ResetDialogAnswersForTesting();
    EXPECT_FALSE(m_controller->StartVoiceTalk(&offline, &m_parent, true));
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().started, started);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "FailedToEnableVoiceTalk" });
    EXPECT_FALSE(m_controller->IsTalking(&offline, true));
    EXPECT_TRUE(m_log.Types().empty());

    // A channel the device lacks: the SDK refuses with its error.
    m_controller->GetIntercom()->SetVoiceChannel(9);
    EXPECT_FALSE(m_controller->StartVoiceTalk(&m_camA, &m_parent, true));
    EXPECT_EQ(Base::Error::GetLastError().module, 50);
    EXPECT_EQ(Base::Error::GetLastError().code, static_cast<int>(MIXEP_NOSUPPORT));
}

// Uses an intercom of its own, because the shared one cannot be destroyed. The camera is declared
// first and so outlives it.
TEST_F(VoiceTalkTest, AnIntercomDestroyedDuringATalkStopsItAndAnnouncesTheStop)
{
    FakeCamera camera { "cam-d", "dev-a", 1, 1001 };
    auto* intercom = new OrvoPlayWindow::CVoiceIntercom;
    intercom->SetVoiceChannel(1);
    QSignalSpy stopped(intercom, &OrvoPlayWindow::CVoiceIntercom::SignalVoiceStopped);
    // The number open before the start is the baseline: one more during the talk, and the same
    // again after the deletion.
    const int open = MIXEP_GetVoiceComForTesting().open;
    ASSERT_TRUE(intercom->StartVoice(1001, &camera, true));
    ASSERT_EQ(MIXEP_GetVoiceComForTesting().open, open + 1);
    // The stop must be announced before QObject's destructor drops the connections, or the spy
    // would miss it. The spy keeps copies of the arguments, so they can be read after the intercom
    // is gone.
    delete intercom;
    EXPECT_EQ(MIXEP_GetVoiceComForTesting().open, open);
    // A device handle other than 0: announced as an exceptional stop.
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).value<orvo7731::UserID>(), 1001);
    EXPECT_TRUE(stopped.at(0).at(1).toBool());
}

} // namespace
