/*
 * Runs a CLiveViewController against fake cameras and a simulated site and checks the traces it
 * leaves: codes, notices, dialogs, files, index rows and operation logs. Reports of the preview
 * arrive on the GUI thread as events, which CodeRecorder keeps in order; a test acts, waits for a
 * code while the event loop runs, then looks at the records in the fixture's environment. Free
 * space, raw limits and dialog answers are shared by the process, so SetUp or TearDown resets them
 * for the next test. AnalyzerTest adds a stub program and reads back the arguments it was started
 * with.
 */
#include "src/Calvia/FW/playwindow/LiveViewController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include "platform/Base/Error.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/Quarrin/ConfigMgr.h"
#include "platform/SimSite/Disk.h"
#include "platform/Sirrow/RecordContainer.h"
#include "src/Calvia/FW/playwindow/OpenAnalyzer.h"
#include "src/Rastrel/offline_lib/offline_engine.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace {

using pwtest::FakeCamera;
using pwtest::kTimeoutMs;

// Codes reaching the GUI thread, in order.
class CodeRecorder : public QObject {
public:
    // The recorder is the context of the connection: an event emitted on another thread is queued
    // and stored on the recorder's own thread, and the connection ends with the recorder, so
    // nothing is appended after it is gone.
    explicit CodeRecorder(CLiveViewController* controller)
    {
        connect(controller, &CLiveViewController::SignalUpdateLiveViewState, this,
            [this](CLiveViewEvent e) { m_events.push_back(e); });
    }
    // count is the total since the recorder was made, not a number of new events: after a second
    // start a test waits for 2. The wait runs the event loop, which delivers the queued events,
    // and gives false at the timeout.
    bool WaitFor(int code, int count = 1)
    {
        return QTest::qWaitFor([&] { return Count(code) >= count; }, kTimeoutMs);
    }
    int Count(int code) const
    {
        return static_cast<int>(std::count_if(
            m_events.begin(), m_events.end(), [&](const CLiveViewEvent& e) { return e.GetState() == code; }));
    }
    // The newest event with this code, or a default-made one when there is none, so wait for the
    // code before asking.
    CLiveViewEvent Last(int code) const
    {
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
            if (it->GetState() == code) {
                return *it;
            }
        }
        return CLiveViewEvent();
    }
    std::vector<CLiveViewEvent> m_events;
};

class LiveViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list of answered dialogs outlives a test, and some tests compare it as a whole, so
        // it has to start empty.
        Glimmet::ResetDialogAnswersForTesting();
        // The host gets plain pointers to the cameras of the fixture; an id not listed here, such
        // as cam-unknown, is one it cannot find.
        m_host.m_cameras = { { "cam-a", &m_camA }, { "cam-zero", &m_zero }, { "cam-d1", &m_d1 }, { "cam-d2", &m_d2 },
            { "cam-off", &m_off } };
        m_zero.m_deviceInfo.iDeviceKind = orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
        m_d1.m_param.iDeviceModelKind = 2;
        m_d2.m_param.iDeviceModelKind = 2;
        // cam-d1 and cam-d2 are channels 1 and 2 of one device on the same login, 1003; the
        // thermometry settings of the first are kept under channel 2.
        m_d1.m_deviceInfo.iThermometryChannel = 2;
        m_camA.m_param.iVoiceChannels = 2;
        m_surface.resize(64, 48);
        m_menu.InitMenu({ CLiveViewMenuMgr::LIVE_ACTION_STOP_PREVIEW, CLiveViewMenuMgr::LIVE_ACTION_SNAPSHOT,
            CLiveViewMenuMgr::LIVE_ACTION_RECORD, CLiveViewMenuMgr::LIVE_ACTION_PTZ,
            CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM, CLiveViewMenuMgr::LIVE_ACTION_TWO_WAY_AUDIO,
            CLiveViewMenuMgr::LIVE_ACTION_SOUND, CLiveViewMenuMgr::LIVE_ACTION_SHOW_TEMP_RULES,
            CLiveViewMenuMgr::LIVE_ACTION_RAW_RECORD, CLiveViewMenuMgr::LIVE_ACTION_RAW_SNAPSHOT,
            CLiveViewMenuMgr::LIVE_ACTION_RAW_STREAM });
        m_controller = std::make_unique<CLiveViewController>(&m_tile, &m_surface, &m_menu, &m_host);
        m_codes = std::make_unique<CodeRecorder>(m_controller.get());
    }

    void TearDown() override
    {
        // The recorder and the controller go first, so the controller does not see limits and disk
        // space change back while it is alive.
        m_codes.reset();
        m_controller.reset();
        Lantor::SetRawLimitsForTesting(Lantor::RawLimits());
        simsite::setFreeBytesOverride(std::nullopt);
        Dorvane::CSystemStatusMonitor::SetSpaceProviderForTesting(nullptr);
    }

    // Builds the path only; a test that writes there itself makes the folder first.
    QString Folder(const char* name) const { return m_env.m_folder.filePath(QLatin1String(name)); }

    // Notices shown at the bottom right, by text.
    QStringList Notices(const QSignalSpy& spy) const
    {
        QStringList texts;
        for (const QList<QVariant>& args : spy) {
            texts << args.at(0).toString();
        }
        return texts;
    }

    // Members are built top down and destroyed bottom up, so the host, cameras, widgets and menu
    // the controller points to outlive it.
    pwtest::Environment m_env;
    pwtest::FakeHost m_host;
    FakeCamera m_camA { "cam-a", "dev-a", 1, 1001 };
    FakeCamera m_zero { "cam-zero", "dev-n", 1, 1002 };
    FakeCamera m_d1 { "cam-d1", "dev-d", 1, 1003 };
    FakeCamera m_d2 { "cam-d2", "dev-d", 2, 1003 };
    FakeCamera m_off { "cam-off", "dev-o", 1, 1004 };
    QWidget m_tile;
    QWidget m_surface;
    CLiveViewMenuMgr m_menu { &m_tile };
    std::unique_ptr<CLiveViewController> m_controller;
    std::unique_ptr<CodeRecorder> m_codes;
};

// The stored picture type and folder are read at each snapshot: BMP gives a
// bitmap file, a new folder takes the next picture.
TEST_F(LiveViewControllerTest, ASnapshotFollowsThePictureTypeAndFolderInEffect)
{
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    // A snapshot takes its picture from the stream, so one frame has to be in first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_controller->GetPreview()->GetFrameCount() > 0; }, kTimeoutMs));
    struct Row {
        int picType;
        const char* folder;
        const char* suffix;
        const char* format;
    };
    // One thing changes at a time in the first three rows, all on one running preview: the folder
    // in the second, the type in the third.
    const Row rows[] = {
        {1, "Capture", ".bmp", "BMP"},
        {1, "New pictures", ".bmp", "BMP"},
        {0, "New pictures", ".jpg", "JPG"},
        {7, "Capture", ".jpg", "JPG"}, // a type outside the list stays JPEG
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picType);
        SCOPED_TRACE(row.folder);
        m_env.m_data.config.m_picType = row.picType;
        m_env.m_data.config.m_picture = Folder(row.folder).toStdString();
        ASSERT_TRUE(m_controller->Snapshot());
        const QString path = QString::fromStdString(m_controller->GetPreview()->GetLastSnapshotPath());
        EXPECT_EQ(QFileInfo(path).absolutePath(), Folder(row.folder));
        EXPECT_TRUE(path.endsWith(row.suffix)) << path.toStdString();
        QImage picture;
        EXPECT_TRUE(picture.load(path, row.format));
        // The size of the stream's frame, not of the 64 x 48 surface.
        EXPECT_EQ(picture.size(), QSize(32, 24));
    }
}

TEST_F(LiveViewControllerTest, StartAndStopLogAndAZeroChannelAlwaysAsksForTheMainStream)
{
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 1));
    EXPECT_EQ(m_controller->GetPreview()->GetStreamType(), 1);
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kPreviewStarted));
    // The live look: the entries of a live camera enabled, talk shown.
    EXPECT_TRUE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_SNAPSHOT)->isEnabled());
    EXPECT_TRUE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_PTZ)->isEnabled());
    EXPECT_TRUE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_SOUND)->isEnabled());
    EXPECT_TRUE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_TWO_WAY_AUDIO)->isVisible());

    // A second start stops the first (201) before its own permission check.
    ASSERT_TRUE(m_controller->StartPreview("cam-zero", 1));
    EXPECT_EQ(m_controller->GetPreview()->GetStreamType(), 0);
    // Two, because the start of cam-a is counted as well.
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kPreviewStarted, 2));
    // A zero channel has no PTZ and no sound.
    EXPECT_FALSE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_PTZ)->isEnabled());
    EXPECT_FALSE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_SOUND)->isEnabled());
    EXPECT_TRUE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_DIGITAL_ZOOM)->isEnabled());

    // With permission 6 refused, the running cam-zero is stopped before the check fails, so the
    // call leaves no preview at all instead of the old one.
    m_env.m_user.m_denied = { 6 };
    EXPECT_FALSE(m_controller->StartPreview("cam-a", 0));
    EXPECT_FALSE(m_controller->IsActive());
    EXPECT_EQ(m_controller->GetPreviewCamera(), nullptr);
    // cam-a starts (200), the second start stops it (201) and starts cam-zero (200), and the
    // refused third only stops (201).
    EXPECT_EQ(m_env.m_log.Types(), (std::vector<int> { 200, 201, 200, 201 }));
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kPreviewStopped, 2));
    EXPECT_FALSE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_SNAPSHOT)->isEnabled());
}

TEST_F(LiveViewControllerTest, UnknownCamerasAndAMissingHostStartNothing)
{
    QSignalSpy errors(m_controller.get(), &CLiveViewController::SignalShowErrorInfo);
    EXPECT_FALSE(m_controller->StartPreview("cam-unknown", 0));
    EXPECT_FALSE(m_controller->AttachCamera("cam-unknown"));
    // One error per call. An unknown camera is reported by this signal and opens no dialog, as the
    // exact title list at the end of the test shows.
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.first().at(0).toInt(), 2);
    EXPECT_EQ(errors.first().at(1).toInt(), 202);

    CLiveViewController lonely(&m_tile, &m_surface, nullptr, nullptr);
    QSignalSpy lonelyErrors(&lonely, &CLiveViewController::SignalShowErrorInfo);
    EXPECT_FALSE(lonely.StartPreview("cam-a", 0));
    EXPECT_FALSE(lonely.AttachCamera("cam-a"));
    // Without a host there is nobody to ask for the camera, so both calls fail silently, with no
    // error signal and no log row.
    EXPECT_TRUE(lonelyErrors.isEmpty());
    EXPECT_TRUE(m_env.m_log.Types().empty());

    // An offline device: the library refuses, the failure is shown.
    EXPECT_FALSE(m_controller->StartPreview("cam-off", 0));
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "LiveViewFailed" });
}

TEST_F(LiveViewControllerTest, ALostStreamGivesOneMessageAndAReconnectionOneNotice)
{
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    QSignalSpy closes(m_controller.get(), &CLiveViewController::SignalCloseShow);
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kStreamConnected));
    // Notices given while the preview was starting are dropped, leaving those of the reports
    // below.
    notices.clear();
    // The library's thread: two losses, then the stream is back.
    auto report = [&](int code) {
        Lantor::PreviewState state;
        state.iCode = code;
        state.strCameraId = "cam-a";
        state.iFirstErrorCode = 50;
        state.iSecondErrorCode = 10;
        // The thread is joined before the lambda returns, so the references to state and
        // controller hold and the reports keep their order. What they queue for the GUI thread is
        // handled once the wait below runs the event loop.
        std::unique_ptr<QThread> thread(QThread::create([&] { m_controller->OnPreviewStateChanged(state); }));
        thread->start();
        thread->wait();
    };
    report(Lantor::kStreamLost);
    report(Lantor::kStreamLost);
    report(Lantor::kStreamConnected);
    report(Lantor::kPictureSize);
    report(Lantor::kStreamConnected); // no loss before it: no notice
    // One from the real start and two from the reports.
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kStreamConnected, 3));
    // A little more time for a surplus event to show up; without it the exact counts below would
    // prove less.
    QTest::qWait(50);
    // The second loss in a row is swallowed: one event, one close and one notice for two reports.
    EXPECT_EQ(m_codes->Count(Lantor::kStreamLost), 1);
    EXPECT_EQ(closes.count(), 1);
    const QStringList texts = Notices(notices);
    EXPECT_EQ(texts.filter("FailedToGetStreamStartReconnection").size(), 1);
    EXPECT_EQ(texts.filter("Reconnected").size(), 1);
    EXPECT_TRUE(texts.contains("Camera cam-aReconnected"));
}

TEST_F(LiveViewControllerTest, TheDevicesOutageMidPreviewGivesEightThenSixAndThirteen)
{
    simsite::Site& site = simsite::Site::instance();
    // Event times are on the site's clock, which the test moves by hand: kSiteMs + 1500 lies
    // between the outage and the return, kSiteMs + 2500 after both.
    site.scheduleForTesting({ pwtest::kSiteMs + 1000, "A", simsite::EventKind::Offline });
    site.scheduleForTesting({ pwtest::kSiteMs + 2000, "A", simsite::EventKind::Online });
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    // The start must be complete before the outage; otherwise its own codes could land behind
    // kDeviceLost in the list checked below.
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kPictureSize));
    simsite::Clock::fix(pwtest::kSiteMs + 1500);
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kDeviceLost));
    EXPECT_TRUE(m_controller->IsReconnecting());
    simsite::Clock::fix(pwtest::kSiteMs + 2500);
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kPictureSize, 2));
    EXPECT_FALSE(m_controller->IsReconnecting());
    std::vector<int> after;
    bool seen = false;
    // Keeps everything from the first kDeviceLost on, that event included, so an extra code in
    // between fails the comparison.
    for (const CLiveViewEvent& e : m_codes->m_events) {
        seen = seen || e.GetState() == Lantor::kDeviceLost;
        if (seen) {
            after.push_back(e.GetState());
        }
    }
    EXPECT_EQ(after, (std::vector<int> { 8, 6, 13 }));
    const QStringList texts = Notices(notices);
    EXPECT_EQ(texts.filter("FailedToGetStreamStartReconnection").size(), 1);
    EXPECT_EQ(texts.filter("Reconnected").size(), 1);
}

TEST_F(LiveViewControllerTest, ASnapshotWritesItsPictureIndexesItAndLogsTheRow)
{
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_controller->GetPreview()->GetFrameCount() > 0; }, kTimeoutMs));
    ASSERT_TRUE(m_controller->Snapshot());
    const std::string path = m_controller->GetPreview()->GetLastSnapshotPath();
    EXPECT_TRUE(QString::fromStdString(path).startsWith(Folder("Capture")));
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(path), "JPG"));
    EXPECT_EQ(picture.size(), QSize(32, 24));
    ASSERT_EQ(m_env.m_data.index.pictures.size(), 1u);
    EXPECT_EQ(m_env.m_data.index.pictures[0].FilePath, path);
    EXPECT_EQ(m_env.m_data.index.pictures[0].CameraID, "cam-a");
    EXPECT_EQ(m_env.m_data.index.pictures[0].FileName, QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    // The log row has to name the index row, here picture-1.
    EXPECT_NE(m_env.m_log.Record(204).find("picture-1"), std::string::npos);

    // Too little space: the notice, nothing written.
    Dorvane::CSystemStatusMonitor::SetSpaceProviderForTesting([](const std::string&, std::uint64_t& total,
                                                                  std::uint64_t& free) {
        // 1 GiB in all with 1 MiB left counts as too little for a snapshot.
        total = 1u << 30;
        free = 1u << 20;
        return 0;
    });
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    EXPECT_FALSE(m_controller->Snapshot());
    EXPECT_EQ(Notices(notices), QStringList { "NoEnoughHDDSpace" });
    EXPECT_EQ(m_env.m_data.index.pictures.size(), 1u);

    // Refused permission: nothing either.
    Dorvane::CSystemStatusMonitor::SetSpaceProviderForTesting(nullptr);
    // The space provider is taken off first, so the low space set above cannot be what refuses
    // this snapshot.
    m_env.m_user.m_denied = { 8 };
    EXPECT_FALSE(m_controller->Snapshot());
    EXPECT_EQ(m_env.m_data.index.pictures.size(), 1u);
}

// A recording of the container as the preview writes it.
std::string WriteRecording(const QString& path, std::int64_t beginMs, std::int64_t endMs)
{
    // The two frames sit at beginMs and endMs, so these are the ends of the range read back. Each
    // holds just the JPEG start and end markers, no picture. EXPECT is used because ASSERT cannot
    // leave a function that returns a value.
    Sirrow::CRecordWriter writer;
    EXPECT_TRUE(writer.Open(path.toStdString(), "cam-a", beginMs));
    const std::vector<std::uint8_t> jpeg { 0xFF, 0xD8, 0xFF, 0xD9 };
    EXPECT_TRUE(writer.AppendFrame(beginMs, jpeg));
    EXPECT_TRUE(writer.AppendFrame(endMs, jpeg));
    // Closed before returning, so the file is complete when a test hands it to FinishRecordFile.
    writer.Close();
    return path.toStdString();
}

TEST_F(LiveViewControllerTest, AFinishedRecordingGetsItsRangeCoverRowAndBothLogs)
{
    QDir().mkpath(Folder("Video"));
    const std::int64_t beginMs = 1718000000000;
    const std::int64_t endMs = beginMs + 65000;
    const std::string b = Base::TimeUtil::TimeT2StrShortDatetime(beginMs / 1000);
    const std::string e = Base::TimeUtil::TimeT2StrShortDatetime(endMs / 1000);
    const QString path = QDir(Folder("Video")).filePath("CAM_x.mp4");
    // The range goes in front of the last part of the name: CAM_x.mp4 becomes CAM_begin_end_x.mp4.
    const QString expected = QDir(Folder("Video")).filePath(QString::fromStdString("CAM_" + b + "_" + e + "_x.mp4"));
    QSignalSpy finished(m_controller.get(), &CLiveViewController::SignalRecordFinishFileState);

    // Operation start from code 2; 205 carries it.
    m_controller->OnUpdateLiveViewState(CLiveViewEvent(Lantor::kRecordStarted, "cam-a"));
    // Taken from the start event: the 205 row names the index row and so is written once the file
    // is finished, yet it has to carry the time the recording began.
    const std::time_t start = m_controller->GetOperationStart();
    WriteRecording(path, beginMs, endMs);
    // Called directly with a finished event, so no running preview or stream takes part.
    m_controller->FinishRecordFile(CLiveViewEvent(Lantor::kRecordFinished, "cam-a", path.toStdString()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(expected));
    ASSERT_EQ(m_env.m_data.index.videos.size(), 1u);
    const LocalVideoRecord& row = m_env.m_data.index.videos[0];
    EXPECT_EQ(row.FilePath, expected.toStdString());
    EXPECT_EQ(row.PicturePath, QDir(Folder("Video")).filePath(QString::fromStdString("CAM_" + b + "_" + e + "_x.jpg")).toStdString());
    EXPECT_EQ(row.BeginTime, beginMs / 1000);
    // The container counts in milliseconds, the row in seconds: 1718000065000 becomes 1718000065.
    EXPECT_EQ(row.EndTime, endMs / 1000);
    EXPECT_EQ(finished.count(), 1);
    const std::string started = m_env.m_log.Record(205);
    EXPECT_NE(started.find(QDateTime::fromSecsSinceEpoch(start).toString("yyyy-MM-ddTHH:mm:ss").toStdString()),
        std::string::npos);
    EXPECT_NE(started.find("video-1"), std::string::npos);
    EXPECT_NE(m_env.m_log.Record(206).find("video-1"), std::string::npos);

    // The same range again: the taken name gets "-1", the first stays.
    WriteRecording(path, beginMs, endMs);
    m_controller->FinishRecordFile(CLiveViewEvent(Lantor::kRecordFinished, "cam-a", path.toStdString()));
    const QString second = QDir(Folder("Video")).filePath(QString::fromStdString("CAM_" + b + "_" + e + "_x-1.mp4"));
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_TRUE(QFile::exists(second));
    ASSERT_EQ(m_env.m_data.index.videos.size(), 2u);
    EXPECT_EQ(m_env.m_data.index.videos[1].FilePath, second.toStdString());
}

TEST_F(LiveViewControllerTest, ARefusedOrUnrenamableRecordingIsKept)
{
    QDir().mkpath(Folder("Video"));
    // Not a recording: kept, not indexed, the failure shown.
    const QString broken = QDir(Folder("Video")).filePath("CAM_y.mp4");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a recording");
    }
    m_controller->FinishRecordFile(CLiveViewEvent(Lantor::kRecordFinished, "cam-a", broken.toStdString()));
    EXPECT_TRUE(QFile::exists(broken));
    EXPECT_TRUE(m_env.m_data.index.videos.empty());
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList { "RecordingFailed" });
    // Neither 205 nor 206: a file that could not be read as a recording leaves no row in the log.
    EXPECT_TRUE(m_env.m_log.Types().empty());

    // A name that cannot take the range (too long for the file system):
    // indexed and announced under its first name.
    const QString longName = QDir(Folder("Video")).filePath(QString(230, QLatin1Char('L')) + "_z.mp4");
    WriteRecording(longName, 1718000000000, 1718000001000);
    QSignalSpy finished(m_controller.get(), &CLiveViewController::SignalRecordFinishFileState);
    m_controller->FinishRecordFile(CLiveViewEvent(Lantor::kRecordFinished, "cam-a", longName.toStdString()));
    EXPECT_TRUE(QFile::exists(longName));
    ASSERT_EQ(m_env.m_data.index.videos.size(), 1u);
    EXPECT_EQ(m_env.m_data.index.videos[0].FilePath, longName.toStdString());
    EXPECT_EQ(finished.count(), 1);
}

// Reads a raw capture with the recorder's reader.
bool ReadCapture(const std::string& path, float& environment)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    // Zeroed before the call, so a field the reader leaves alone is 0 and not garbage.
    auto info = std::make_unique<OFFLINE_PIC_INFO_V2>();
    std::memset(info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    const int rc = Offline_Pic_Decompose_V2(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), info.get());
    if (rc != 0) {
        return false;
    }
    // Set as soon as the file was decoded, even when the result is then false because the capture
    // holds no raw data.
    environment = info->temp_ctrl_cfg.enviro_temp;
    return info->has_rawData_flag != 0;
}

// The whole frames of a raw recording by the recorder's reader; -1 when it
// cannot be opened.
int ReadRawRecording(const std::string& path)
{
    FILE* f = nullptr;
    if (Offline_Video_Decompose_Construction(path.c_str(), &f) != 0) {
        return -1;
    }
    OFFLINE_VIDEO_INFO info {};
    const int rc = Offline_Video_Decompose_Video_Info(f, &info);
    // Closes the file before the result is looked at, so a failed read does not leave it open.
    // That failure gives -1 as well.
    Offline_Video_Decompose_Deconstruction(&f);
    return rc == 0 ? static_cast<int>(info.general_info.frame_total) : -1;
}

TEST_F(LiveViewControllerTest, RawCapturesAndRecordingsOpenWithTheRecordersReaders)
{
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    // Without the raw stream both refuse.
    EXPECT_FALSE(m_controller->GetPreview()->RVSnapshot());
    EXPECT_FALSE(m_controller->GetPreview()->StartRVRecord());
    m_controller->OpenRVStream();
    EXPECT_TRUE(m_camA.m_rvOpen);
    EXPECT_TRUE(m_menu.GetAction(CLiveViewMenuMgr::LIVE_ACTION_RAW_RECORD)->isEnabled());

    ASSERT_TRUE(m_controller->RVSnapshot());
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kRawCaptureFinished));
    // The path of the file travels in the text of the finishing event.
    const std::string capture = m_codes->Last(Lantor::kRawCaptureFinished).GetText();
    float environment = 0;
    ASSERT_TRUE(ReadCapture(capture, environment));
    EXPECT_FLOAT_EQ(environment, 24.5f);
    ASSERT_EQ(m_env.m_data.index.pictures.size(), 1u);
    EXPECT_EQ(m_env.m_data.index.pictures[0].FilePath, capture);
    EXPECT_NE(m_env.m_log.Record(212).find("picture-1"), std::string::npos);
    ASSERT_NE(Glimmet::CSnapshotInfoWnd::Current(), nullptr);

    ASSERT_TRUE(m_controller->StartRVRecord());
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kRawRecordStarted));
    // Gives frames time to arrive, so that the total read back below can be above 0.
    QTest::qWait(300);
    m_controller->StopRVRecord();
    ASSERT_TRUE(m_codes->WaitFor(Lantor::kRawRecordFinished));
    const std::string raw = m_codes->Last(Lantor::kRawRecordFinished).GetText();
    EXPECT_TRUE(QString::fromStdString(raw).endsWith(".rv"));
    EXPECT_GT(ReadRawRecording(raw), 0);
    ASSERT_EQ(m_env.m_data.index.videos.size(), 1u);
    const LocalVideoRecord& row = m_env.m_data.index.videos[0];
    // Drops the three characters of .rv: a.rv has its cover in a.jpeg.
    EXPECT_EQ(row.PicturePath, raw.substr(0, raw.size() - 3) + ".jpeg");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(row.PicturePath)));
    // The row of a raw recording has one time in all three fields, unlike the separate begin and
    // end of an ordinary recording.
    EXPECT_EQ(row.OccurTime, row.BeginTime);
    EXPECT_EQ(row.BeginTime, row.EndTime);
    EXPECT_NE(m_env.m_log.Record(213).find("video-1"), std::string::npos);
    EXPECT_NE(m_env.m_log.Record(214).find("video-1"), std::string::npos);
    EXPECT_FALSE(m_controller->GetPreview()->IsRVRecord());
}

TEST_F(LiveViewControllerTest, TheRawWritersLimitsEndOrMarkARecording)
{
    enum class Disk { Free, FullAtStart, FullLater };
    struct Case {
        const char* name;
        Lantor::RawLimits limits;
        Disk disk;
        int code; // reported besides 24 and 25
        const char* notice; // the notice it gives
    };
    Lantor::RawLimits small;
    // The first frame already passes one byte, yet it is kept: this case expects an indexed file
    // with at least one frame.
    small.maxFileBytes = 1;
    Lantor::RawLimits failing;
    // No frame gets into the file, so this case expects no new index row.
    failing.failWrites = true;
    Lantor::RawLimits slow;
    slow.maxFps = 5;
    const Case cases[] = {
        { "full at the start", Lantor::RawLimits(), Disk::FullAtStart, Lantor::kRawRecordNoSpace, "NoEnoughHDDSpace" },
        { "full while recording", Lantor::RawLimits(), Disk::FullLater, Lantor::kRawRecordNoSpace,
            "InsufficientdiskspMsg" },
        { "size limit", small, Disk::Free, Lantor::kRawRecordSizeLimit, "ThevideofilesizeMsg" },
        { "write failure", failing, Disk::Free, Lantor::kRawWriteFailed, "FileWriteFailedTiSovRoBkU" },
        { "frame rate", slow, Disk::Free, Lantor::kRawFrameRate, "ThesetframrateoMsg" },
    };
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    m_controller->OpenRVStream();
    // Kept outside the loop, so the site's clock moves forward from case to case and not back.
    std::int64_t siteMs = pwtest::kSiteMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lantor::SetRawLimitsForTesting(c.limits);
        if (c.disk == Disk::FullAtStart) {
            simsite::setFreeBytesOverride(0);
        }
        // New for each case, so a notice signalled in an earlier case cannot satisfy this one.
        QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        const int stopped = m_codes->Count(Lantor::kRawRecordStopped);
        // The recorder keeps its events across the cases, and the first two share
        // kRawRecordNoSpace. The wait must be for one more than before, or the second case would
        // pass on the event of the first.
        const int before = m_codes->Count(c.code);
        const std::size_t indexed = m_env.m_data.index.videos.size();
        // The start is accepted even on a full disk; the refusal arrives later as a code.
        ASSERT_TRUE(m_controller->StartRVRecord());
        if (c.disk == Disk::FullLater) {
            ASSERT_TRUE(m_codes->WaitFor(Lantor::kRawRecordStarted, m_codes->Count(Lantor::kRawRecordStarted) + 1));
            // Lets frames into the file before the disk fills, since this case expects the
            // recording to be kept.
            QTest::qWait(200);
            simsite::setFreeBytesOverride(0);
            siteMs += 2000; // the next look at the volume
            simsite::Clock::fix(siteMs);
        }
        ASSERT_TRUE(m_codes->WaitFor(c.code, before + 1));
        if (c.code == Lantor::kRawFrameRate) {
            QTest::qWait(400); // frames at the lower rate
        }
        // Also called when a limit has already ended the recording; the stopped code has to come
        // in either case.
        m_controller->StopRVRecord();
        ASSERT_TRUE(m_codes->WaitFor(Lantor::kRawRecordStopped, stopped + 1));
        QTest::qWait(20);
        // A notice may come through the signal or stand in an information window, so either one
        // counts. A window left by an earlier case is told apart by its text.
        const bool shown = std::any_of(notices.begin(), notices.end(),
                               [&](const QList<QVariant>& args) { return args.at(0).toString().contains(c.notice); })
            || (Glimmet::CInformationDlg::Current()
                && Glimmet::CInformationDlg::Current()->GetText().contains(c.notice));
        EXPECT_TRUE(shown);
        // A file with frames is kept and indexed, whatever ended it; one
        // that never got a frame is not.
        if (c.disk == Disk::FullAtStart || c.code == Lantor::kRawWriteFailed) {
            EXPECT_EQ(m_env.m_data.index.videos.size(), indexed);
        } else {
            // The row may arrive after the stopped code, so it is waited for and not just
            // compared.
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_env.m_data.index.videos.size() == indexed + 1; }, kTimeoutMs));
            EXPECT_GT(ReadRawRecording(m_env.m_data.index.videos.back().FilePath), 0);
        }
        // Lifted before the next case. An ASSERT that leaves the loop early skips this, and
        // TearDown then does it.
        simsite::setFreeBytesOverride(std::nullopt);
        Lantor::SetRawLimitsForTesting(Lantor::RawLimits());
    }
}

TEST_F(LiveViewControllerTest, DeviceOptionsReadAndWriteTheBasicParameterBytes)
{
    // Each flag starts opposite to the value expected of it, so one that is not written gets
    // noticed.
    bool max = false;
    bool min = true;
    bool average = true;
    ASSERT_TRUE(CLiveViewController::GetThermometryDisplayFlags(&m_camA, max, min, average));
    EXPECT_TRUE(max);
    EXPECT_FALSE(min);
    EXPECT_FALSE(average);
    struct Case {
        int item;
        bool on;
        bool max, min, average;
    };
    // The settings add up from row to row, so the order matters: from (1, 0, 0), item 5 on gives
    // (1, 1, 0), 6 on gives (1, 1, 1) and 4 off gives (0, 1, 1). Item 9 is none of the three
    // flags: the call succeeds and changes nothing.
    for (const Case& c : { Case { 5, true, true, true, false }, Case { 6, true, true, true, true },
             Case { 4, false, false, true, true }, Case { 9, true, false, true, true } }) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(CLiveViewController::SetThermometryDisplayFlag(&m_camA, c.item, c.on));
        ASSERT_TRUE(CLiveViewController::GetThermometryDisplayFlags(&m_camA, max, min, average));
        EXPECT_EQ(std::make_tuple(max, min, average), std::make_tuple(c.max, c.min, c.average));
    }

    // Overlay: byte 5 of the thermometry channel, 85 for a dual device's
    // optical channel; the picture follows a successful write only.
    Lantor::CPreviewICamera* preview = m_controller->GetPreview();
    EXPECT_FALSE(CLiveViewController::IsTemperatureOverlayEnabled(&m_camA));
    ASSERT_TRUE(m_controller->SetTemperatureOverlay(&m_camA, true));
    EXPECT_TRUE(CLiveViewController::IsTemperatureOverlayEnabled(&m_camA));
    EXPECT_TRUE(preview->IsShowRegion());
    // cam-d1 is the optical channel, so its flag goes to byte 85 in the record of channel 2.
    // cam-d2 is channel 2 itself and reads byte 5, which stays 0, so switching one does not switch
    // the other.
    ASSERT_TRUE(m_controller->SetTemperatureOverlay(&m_d1, true));
    EXPECT_TRUE(CLiveViewController::IsTemperatureOverlayEnabled(&m_d1));
    EXPECT_FALSE(CLiveViewController::IsTemperatureOverlayEnabled(&m_d2));
    std::uint8_t record[MIXEP_BASICPARAM_SIZE] = {};
    // The device is asked for channel 2, the thermometry channel, though the flag was set through
    // cam-d1.
    std::int32_t channel = 2;
    MIXEP_STD_CONFIG request;
    request.condBuffer = &channel;
    request.condSize = 4;
    request.outBuffer = record;
    request.outSize = sizeof(record);
    ASSERT_NE(MIXEP_GetSTDConfig(1003, MIXEP_GET_THERMOMETRY_BASICPARAM, &request), 0);
    EXPECT_EQ(record[85], 1);
    EXPECT_EQ(record[5], 0);

    EXPECT_FALSE(m_controller->SetTemperatureOverlay(&m_off, false));
    // The refused call asked for false. Had the picture been switched before the write, this would
    // be false now.
    EXPECT_TRUE(preview->IsShowRegion());
    EXPECT_EQ(Base::Error::GetLastError().module, 50);
    // With -1 for a login, both writing and reading fail.
    FakeCamera notLoggedIn { "cam-n", "dev-a", 1, -1 };
    EXPECT_FALSE(m_controller->SetTemperatureOverlay(&notLoggedIn, false));
    EXPECT_FALSE(CLiveViewController::GetThermometryDisplayFlags(&notLoggedIn, max, min, average));

    // Manual points: the channel takes two point rules, one is described.
    EXPECT_TRUE(CLiveViewController::SetManualThermometryPoint(&m_camA, 0.2f, 0.3f));
    // The first point took the one described rule, so none is left for a second. The reason is
    // read from the last error at once, before another call can replace it.
    EXPECT_FALSE(CLiveViewController::SetManualThermometryPoint(&m_camA, 0.4f, 0.5f));
    EXPECT_EQ(Base::Error::GetLastError().module, 50);
    EXPECT_EQ(Base::Error::GetLastError().code, 3006);
}

TEST_F(LiveViewControllerTest, TheZeroChannelZoomWritesItsRecordAndKeepsTheRest)
{
    EXPECT_FALSE(m_controller->ZeroChannelZoom(0.5f, 0.5f, true)); // nothing previewed
    ASSERT_TRUE(m_controller->StartPreview("cam-a", 0));
    EXPECT_FALSE(m_controller->IsZeroChannelZoomed());
    EXPECT_FALSE(m_controller->IsZeroChannelZoomBlocked());
    // cam-a is not a zero channel, so there is nothing to zoom although a preview runs.
    EXPECT_FALSE(m_controller->ZeroChannelZoom(0.5f, 0.5f, true));

    ASSERT_TRUE(m_controller->StartPreview("cam-zero", 0));
    // A byte no field names, as the device keeps it.
    std::uint8_t record[MIXEP_ZERO_ZOOM_SIZE] = {};
    unsigned int returned = 0;
    ASSERT_NE(MIXEP_GetDVRConfig(1002, MIXEP_GET_ZERO_ZOOM, 1, record, sizeof(record), &returned), 0);
    EXPECT_EQ(record[13], 1);
    // The zoom has to read the record, change its own fields and write it back; a record built
    // from zeros would lose this byte.
    record[40] = 0x5A;
    ASSERT_NE(MIXEP_SetDVRConfig(1002, MIXEP_SET_ZERO_ZOOM, 1, record, sizeof(record)), 0);

    EXPECT_FALSE(m_controller->IsZeroChannelZoomed());
    ASSERT_TRUE(m_controller->ZeroChannelZoom(0.75f, 0.25f, true));
    EXPECT_TRUE(m_controller->IsZeroChannelZoomed());
    // Cleared so that the bytes checked below can only come from the device.
    std::memset(record, 0, sizeof(record));
    ASSERT_NE(MIXEP_GetDVRConfig(1002, MIXEP_GET_ZERO_ZOOM, 1, record, sizeof(record), &returned), 0);
    float x = 0;
    float y = 0;
    // The point is stored as two 4-byte floats, x from byte 4 and y from byte 8, copied out rather
    // than read through a cast pointer.
    std::memcpy(&x, record + 4, 4);
    std::memcpy(&y, record + 8, 4);
    EXPECT_FLOAT_EQ(x, 0.75f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    EXPECT_EQ(record[12], 1);
    EXPECT_EQ(record[13], 1);
    EXPECT_EQ(record[40], 0x5A);

    // A blocked zoom reads as zoomed and blocked.
    record[12] = 0;
    record[13] = 0;
    ASSERT_NE(MIXEP_SetDVRConfig(1002, MIXEP_SET_ZERO_ZOOM, 1, record, sizeof(record)), 0);
    EXPECT_TRUE(m_controller->IsZeroChannelZoomed());
    EXPECT_TRUE(m_controller->IsZeroChannelZoomBlocked());
}

// The analysis program: a stub that answers the probe and records the
// arguments of its real start.
class AnalyzerTest : public LiveViewControllerTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since it builds the controller; TearDown goes the other
        // way round.
        LiveViewControllerTest::SetUp();
        clientframework::OpenAnalyzer::SetBaseFolderForTesting(m_base.path());
        clientframework::OpenAnalyzer::SetProbeTimeoutsForTesting(5000, 5000);
        m_args = m_base.filePath("args.txt");
        Base::CSingleton<harrowin::CUserDataPath>::Instance().init(m_base.path().toStdString() + "/Client", "Atelon", "Brovin");
    }

    void TearDown() override
    {
        clientframework::OpenAnalyzer::SetBaseFolderForTesting(QString());
        clientframework::OpenAnalyzer::SetProbeTimeoutsForTesting(0, 0);
        LiveViewControllerTest::TearDown();
    }

    // The script prints help and exits when its first argument is --help; otherwise it writes its
    // arguments one per line. The help text and the path stand in single quotes there, so neither
    // may contain one.
    void InstallStub(const char* help)
    {
        QDir().mkpath(m_base.filePath("Analyzer Tool"));
        const QString program = m_base.filePath("Analyzer Tool/Varnok Analyzer");
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The list is written under a .part name and then renamed, so a waiting test does not find
        // it half written.
        file.write(QStringLiteral("#!/bin/sh\nif [ \"$1\" = \"--help\" ]; then echo '%1'; exit 0; fi\n"
                                  "for a in \"$@\"; do echo \"$a\"; done > '%2.part' && mv '%2.part' '%2'\n")
                       .arg(QLatin1String(help), m_args)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Waits for the argument list, then removes it so that the next call waits for a new start.
    // Gives an empty list at the timeout. Empty lines are dropped, the one after the last line
    // break among them, so an empty argument would not show.
    QStringList StartedWith()
    {
        if (!QTest::qWaitFor([&] { return QFile::exists(m_args); }, kTimeoutMs)) {
            return {};
        }
        QFile file(m_args);
        file.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        lines.removeAll(QString());
        QFile::remove(m_args);
        return lines;
    }

    QTemporaryDir m_base;
    QString m_args;
};

TEST_F(AnalyzerTest, ANoticeClickStartsTheProgramWithTheFileAndTheLanguagesOptions)
{
    // This help text names -t, -F and -H, unlike the one in the next test, with which nothing is
    // started.
    InstallStub("usage: -t -F file -H home");
    m_controller->FinishRawRecordFile(CLiveViewEvent(Lantor::kRawRecordFinished, "cam-a", "/data/TR_1_x.rv"), QString());
    Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::Current();
    ASSERT_NE(notice, nullptr);
    const QString home = QFileInfo(m_base.path()).absoluteFilePath();
    const QStringList common { "-t", "-F", "/data/TR_1_x.rv", "-H", home, "--UT", "0", "--UD", "0", "--openFrom",
        "atelon" };
    struct Case {
        std::uint32_t language;
        QStringList tail;
    };
    for (const Case& c : { Case { 0, { "-L", "31", "-S", "0" } }, Case { 1, { "-L", "25", "-S", "5" } },
             Case { 2, {} } }) {
        SCOPED_TRACE(c.language);
        quarrin::ConfigParams params;
        params.languageId = c.language;
        Base::CSingleton<quarrin::CConfigMgr>::Instance().init(params);
        m_controller->FinishRawRecordFile(
            CLiveViewEvent(Lantor::kRawRecordFinished, "cam-a", "/data/TR_1_x.rv"), QString());
        // Fetched anew and not taken from notice, since each finished recording may bring its own
        // window in place of the one checked above.
        Glimmet::CInformationDlg::Current()->clickForTesting();
        // Compared as whole lists, so order and surplus arguments count too; language 2 adds
        // neither -L nor -S.
        EXPECT_EQ(StartedWith(), common + c.tail);
    }
}

TEST_F(AnalyzerTest, AMissingProgramWarnsAndAnOldOneStartsNothing)
{
    clientframework::OpenAnalyzer launcher;
    // No stub is installed yet, so the program is not found and the warning is the only result.
    launcher.OpenFile("/data/TR_1_x.jpeg");
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList { "VarnokAnalyzerisnotinstalledMsg" });

    InstallStub("usage: -t file");
    launcher.GetCaptureCallback()("/data/TR_1_x.jpeg");
    // Nothing signals that a start did not happen, so the test leaves time for one to show: the
    // stub would write the argument file.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(m_args));
}

} // namespace
