#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/Site.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"
#include "src/Calvia/FW/playwindow/SelectBoderWnd.h"
#include "src/Calvia/FW/playwindow/VideoSurface.h"

namespace {

constexpr std::int64_t kSiteMs = 1718000000000;
constexpr int kTimeoutMs = 10000;

// A camera of the test's own making.
class FakeCamera final : public orvo7731::ICamera {
public:
    FakeCamera(std::string id, std::string device, int channel)
        : m_id(std::move(id))
        , m_device(std::move(device))
        , m_channel(channel)
    {
    }

    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return "Camera " + m_id; }
    std::string GetGroupID() const override { return "group-1"; }
    std::string GetResourceID() const override { return "ch-" + m_id; }
    std::string GetDeviceGuid() const override { return m_device; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return "source"; }
    int GetChannelNo() const override { return m_channel; }
    std::string GetChannelID() const override { return "ch-" + m_id; }
    std::string GetDeviceID() const override { return m_device; }
    int GetHighTempType() const override { return m_highTemp; }
    orvo7731::CameraInfo GetCameraInfo() const override { return {}; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return m_config; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override
    {
        orvo7731::CameraDeviceInfo info;
        info.iDeviceKind = m_kind;
        return info;
    }
    orvo7731::CameraParam GetCameraParam() const override { return {}; }
    int GetDeviceUserID() const override { return 1001; }
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool) override { return false; }
    bool IsRVStreamOpen() const override { return false; }
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    int GetThermalFlag() const override { return 1; }

    orvo7731::PreviewConfig m_config;
    int m_kind = orvo7731::CameraDeviceInfo::DEVICE_KIND_OWN_CHANNEL;
    int m_highTemp = 0;

private:
    std::string m_id;
    std::string m_device;
    int m_channel;
    orvo7731::PtzState m_ptz;
};

class FakeHost final : public CLiveViewControllerPlugin {
public:
    orvo7731::ICamera* GetCamera(const std::string& guid) override
    {
        auto it = m_cameras.find(guid);
        return it == m_cameras.end() ? nullptr : it->second;
    }
    std::map<std::string, orvo7731::ICamera*> m_cameras;
};

// Grants every resource permission but those listed.
class FakeUserConfig final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string& code) override
    {
        for (int denied : m_denied) {
            const std::string text = protocol::contract::PermissionCodeText(1, denied);
            if (code.size() >= text.size() && code.compare(code.size() - text.size(), text.size(), text) == 0) {
                return false;
            }
        }
        return true;
    }
    std::set<int> m_denied;
};

// A steady pace that never moves: every stream renders its first frame and
// then waits until it is stopped.
class StandingClock final : public Lantor::IPreviewClock {
public:
    std::int64_t NowMs() override { return 0; }
    bool WaitUntil(std::int64_t, const std::atomic<bool>& cancelled) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return cancelled.load(); });
        return false;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

constexpr const char* kSite = R"({"devices": [
  {"id": "A", "guid": "dev-a", "category": "IPC", "channels": [
    {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal",
     "streams": {"main": {"w": 48, "h": 36, "fps": 5}, "sub": {"w": 24, "h": 18, "fps": 5}},
     "scene": {"background": 21, "hotSpots": [{"x": 0.5, "y": 0.5, "radius": 0.2, "peak": 25}], "seed": 3}}]}
]})";

class StreamPlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        simsite::Clock::fix(kSiteMs);
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        Lantor::SetPreviewClock(std::make_shared<StandingClock>());
        Dorvane::CPermissionManager::CreateInstance();
        Dorvane::CPermissionManager::Instance()->init(&m_user);
        m_host.m_cameras = { { "cam-live", &m_live }, { "cam-temp", &m_temp }, { "cam-zero", &m_zero } };
        m_temp.m_config.iPreviewMode = 1;
        m_zero.m_kind = orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
        m_tile = std::make_unique<CStreamPlayWindow>(QList<int> { 1, 2, 5 }, QList<int> { 1, 2 }, &m_host);
        m_tile->SetWindowIndex(3);
        m_tile->resize(200, 150);
        m_tile->show();
    }

    void TearDown() override
    {
        m_tile.reset();
        Dorvane::CPermissionManager::DeleteInstance();
        Lantor::SetPreviewClock(nullptr);
        simsite::Clock::set(nullptr);
    }

    OrvoPlayWindow::CVideoSurface* Surface() const
    {
        return static_cast<OrvoPlayWindow::CVideoSurface*>(m_tile->GetVideoSurface());
    }

    FakeUserConfig m_user;
    FakeHost m_host;
    FakeCamera m_live { "cam-live", "dev-a", 1 };
    FakeCamera m_temp { "cam-temp", "dev-a", 1 };
    FakeCamera m_zero { "cam-zero", "dev-a", 1 };
    FakeCamera m_temp2 { "cam-temp2", "dev-a", 1 };
    std::unique_ptr<CStreamPlayWindow> m_tile;
};

TEST_F(StreamPlayWindowTest, StartPreviewStartsKnownLiveCamerasAndShowsTheSitesPicture)
{
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);

    EXPECT_FALSE(m_tile->StartPreview("cam-unknown"));
    EXPECT_FALSE(m_tile->IsWorking());

    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    EXPECT_TRUE(m_tile->IsWorking());
    EXPECT_TRUE(m_tile->IsLiveViewWorking());
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_live);
    EXPECT_FALSE(m_tile->IsTempTableVisible());
    // The first frame of the sub-stream, the renderer's picture of the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Surface()->GetFrame().isNull(); }, kTimeoutMs));
    simsite::RenderOptions options;
    options.size = QSize(24, 18);
    const auto device = simsite::Site::instance().deviceById("A");
    EXPECT_EQ(Surface()->GetFrame(), simsite::renderFrame(*device->channel(1), kSiteMs, options));
    // The library's start is passed on with the tile's index.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.isEmpty(); }, kTimeoutMs));
    EXPECT_EQ(states.first().at(0).value<CLiveViewEvent>().GetState(), 0);
    EXPECT_EQ(states.first().at(0).value<CLiveViewEvent>().GetCameraID(), "cam-live");
    EXPECT_EQ(states.first().at(1).toInt(), 3);

    // Stopping reports state 1 at once and empties the surface.
    states.clear();
    m_tile->StopPreview();
    EXPECT_FALSE(m_tile->IsWorking());
    EXPECT_EQ(m_tile->GetPreviewCamera(), nullptr);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first().at(0).value<CLiveViewEvent>().GetState(), 1);
    EXPECT_EQ(states.first().at(0).value<CLiveViewEvent>().GetCameraID(), "cam-live");
    EXPECT_TRUE(Surface()->GetFrame().isNull());

    // The stream asked for, the camera's own (100), and always the main
    // stream of a zero channel.
    m_live.m_config.iStreamType = 1;
    struct Case {
        const char* camera;
        unsigned asked;
        int streamed;
    };
    for (const Case& c : { Case { "cam-live", 0, 0 }, Case { "cam-live", 100, 1 }, Case { "cam-zero", 1, 0 } }) {
        SCOPED_TRACE(std::string(c.camera) + " " + std::to_string(c.asked));
        ASSERT_TRUE(m_tile->StartPreview(c.camera, c.asked));
        EXPECT_EQ(m_tile->GetLiveViewController()->GetPreview()->GetStreamType(), c.streamed);
    }
}

TEST_F(StreamPlayWindowTest, ATemperatureModeCameraGetsTheTableInsteadOfAStream)
{
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));

    EXPECT_FALSE(m_tile->StartPreview("cam-temp"));
    EXPECT_TRUE(m_tile->IsTempTableVisible());
    EXPECT_TRUE(m_tile->IsWorking());
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_temp);
    EXPECT_FALSE(m_tile->GetLiveViewController()->GetPreview()->IsPreview()); // the live stream ended
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().at(0).value<CLiveViewEvent>().GetState(), 0);
    EXPECT_EQ(states.last().at(0).value<CLiveViewEvent>().GetCameraID(), "cam-temp");

    // Rows arrive while the table shows, in first-seen order.
    m_tile->UpdateTempTable({ "P1", 36.54f, 20.0f, 25.0f });
    m_tile->UpdateTempTable({ "L2", -3.0f, -5.0f, -4.0f });
    m_tile->UpdateTempTable({ "P1", 37.0f, 20.0f, 25.0f });
    const OrvoPlayWindow::CTempPreviewWindow* table = m_tile->GetTempTable();
    ASSERT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->CellText(0, 0), "P1");
    EXPECT_EQ(table->CellText(0, 1), QStringLiteral("37.0\u2103"));
    EXPECT_EQ(table->CellText(1, 1), QStringLiteral("-3.0\u2103"));

    // Another temperature camera takes the tile over with an empty table;
    // the same one again keeps it.
    m_host.m_cameras["cam-temp2"] = &m_temp2;
    m_temp2.m_config.iPreviewMode = 1;
    EXPECT_FALSE(m_tile->StartPreview("cam-temp2"));
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_temp2);
    EXPECT_TRUE(m_tile->IsTempTableVisible());
    EXPECT_EQ(table->RowCount(), 0);
    m_tile->UpdateTempTable({ "P1", 30.0f, 20.0f, 25.0f });
    EXPECT_FALSE(m_tile->StartPreview("cam-temp2"));
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_temp2);
    EXPECT_EQ(table->RowCount(), 1);

    // Stopping hides and empties it; rows are then ignored.
    m_tile->StopPreview();
    EXPECT_FALSE(m_tile->IsTempTableVisible());
    EXPECT_FALSE(m_tile->IsWorking());
    m_tile->UpdateTempTable({ "P1", 1.0f, 1.0f, 1.0f });
    EXPECT_EQ(table->RowCount(), 0);
}

TEST_F(StreamPlayWindowTest, WithoutLiveViewPermissionTheTileStaysEmptyAndTheNoticeShows)
{
    m_user.m_denied = { 6 };
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    for (const char* camera : { "cam-live", "cam-temp" }) {
        SCOPED_TRACE(camera);
        notices.clear();
        EXPECT_FALSE(m_tile->StartPreview(camera));
        EXPECT_FALSE(m_tile->IsWorking());
        EXPECT_FALSE(m_tile->IsTempTableVisible());
        EXPECT_EQ(notices.count(), 1);
    }
}

TEST_F(StreamPlayWindowTest, RecordingNeedsItsPermissionAndARunningPreview)
{
    CLiveViewController* controller = m_tile->GetLiveViewController();
    EXPECT_FALSE(controller->StartRecord()); // nothing previewed
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));

    m_user.m_denied = { 9 };
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    EXPECT_FALSE(controller->StartRecord());
    EXPECT_FALSE(controller->IsRecord());
    EXPECT_EQ(notices.count(), 1);

    m_user.m_denied.clear();
    EXPECT_TRUE(controller->StartRecord());
    EXPECT_TRUE(controller->IsRecord());
    EXPECT_TRUE(controller->StartRecord()); // already recording
    controller->StopRecord();
    EXPECT_FALSE(controller->IsRecord());

    EXPECT_TRUE(controller->OpenSound());
    EXPECT_TRUE(controller->IsOpenSound());
    EXPECT_TRUE(controller->SetStreamType(1));
    EXPECT_FALSE(controller->ZeroChannelZoom(0.5f, 0.5f, true));
}

TEST_F(StreamPlayWindowTest, DropsFromKinEmitTheirSignalsAndOthersNeedAView)
{
    qRegisterMetaType<QDropEvent*>("QDropEvent*");
    int owner = 0;
    int otherOwner = 0;
    m_tile->SetOwnerView(&owner);
    CStreamPlayWindow sibling({}, {}, &m_host);
    sibling.SetOwnerView(&owner);
    sibling.SetWindowIndex(7);
    CStreamPlayWindow stranger({}, {}, &m_host);
    stranger.SetOwnerView(&otherOwner);
    QTreeView tree;
    m_tile->SetWidgetList({ &tree });

    struct Case {
        const char* name;
        QObject* source;
        std::map<const char*, QVariant> properties;
        int exchanges;
        int drops;
    };
    const Case cases[] = {
        { "tile of the same view", &sibling, { { "CStreamPlayWindowDragFrom", 7 } }, 1, 0 },
        { "camera from the tree", tree.viewport(), { { "GroupGUID", "g1" }, { "CameraGUID", "cam-live" } }, 0, 1 },
        { "group from the tree", &tree, { { "GroupGUID", "g1" }, { "CameraGUID", QString() } }, 0, 1 },
        { "view from the tree", &tree, { { "ViewID", "v1" } }, 0, 1 },
        { "tile of another view", &stranger, { { "CStreamPlayWindowDragFrom", 2 } }, 0, 0 },
        { "view from elsewhere", &stranger, { { "ViewID", "v2" } }, 0, 1 },
        { "the tile itself", m_tile.get(), { { "CStreamPlayWindowDragFrom", 3 } }, 0, 0 },
        { "no source", nullptr, { { "ViewID", "v3" } }, 0, 0 },
        { "a division of the tool bar", &tree, { { "iSplitType", 4 } }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy exchanges(m_tile.get(), &CStreamPlayWindow::SignalExchangePlayWindow);
        QSignalSpy drops(m_tile.get(), &CStreamPlayWindow::SignalDropEvent);
        QMimeData data;
        for (const auto& p : c.properties) {
            data.setProperty(p.first, p.second);
        }
        EXPECT_EQ(m_tile->AcceptsDragFrom(c.source, &data), c.exchanges + c.drops > 0);
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        m_tile->HandleDrop(c.source, &drop);
        EXPECT_EQ(drop.isAccepted(), c.exchanges + c.drops > 0);
        ASSERT_EQ(exchanges.count(), c.exchanges);
        if (c.exchanges) {
            EXPECT_EQ(exchanges.first(), (QList<QVariant> { 7, 3 }));
        }
        EXPECT_EQ(drops.count(), c.drops);
    }

    // A tile's own drag names its index.
    std::unique_ptr<QMimeData> payload(m_tile->CreateDragMimeData());
    EXPECT_EQ(payload->property("CStreamPlayWindowDragFrom"), QVariant(3));
}

TEST_F(StreamPlayWindowTest, PressSelectsAndDoubleClickReportsThePointAndTheZeroChannelFlag)
{
    QSignalSpy selected(m_tile.get(), &CStreamPlayWindow::SignalPlayWindowSelected);
    QSignalSpy doubleClicks(m_tile.get(), &CStreamPlayWindow::SignalLiveViewPlayWindowDoubleClick);
    QTest::mousePress(m_tile.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(m_tile->IsSelected());

    struct Case {
        const char* camera;
        Qt::KeyboardModifiers modifiers;
        bool zeroChannel;
    };
    const Case cases[] = {
        { nullptr, Qt::ControlModifier, false }, // nothing shown
        { "cam-live", Qt::ControlModifier, false },
        { "cam-zero", Qt::NoModifier, false },
        { "cam-zero", Qt::ControlModifier, true },
    };
    m_tile->SetScaleType(1); // 4:3 inside 198 x 148: the video sits 1 px in, 1 px down
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera ? c.camera : "empty");
        if (c.camera) {
            ASSERT_TRUE(m_tile->StartPreview(c.camera));
        }
        doubleClicks.clear();
        QTest::mouseDClick(m_tile.get(), Qt::LeftButton, c.modifiers, QPoint(50, 40));
        ASSERT_EQ(doubleClicks.count(), 1);
        const QPoint inVideo = QPoint(50, 40) - m_tile->GetSavedRect().topLeft();
        EXPECT_EQ(doubleClicks.first(), (QList<QVariant> { inVideo.x(), inVideo.y(), c.zeroChannel }));
    }
    EXPECT_EQ(m_tile->GetSavedRect(), QRect(1, 1, 197, 148));
}

TEST_F(StreamPlayWindowTest, RemovingTheShownCameraClosesTheTile)
{
    std::vector<orvo7731::ICamera*> closed;
    QObject::connect(m_tile.get(), &CStreamPlayWindow::SignalPlayClosedByBtn,
        [&](orvo7731::ICamera* camera) { closed.push_back(camera); });
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    m_tile->RemoveCamera("cam-zero");
    EXPECT_TRUE(m_tile->IsWorking());
    EXPECT_TRUE(closed.empty());

    // The host no longer knows the camera when it is removed.
    m_host.m_cameras.erase("cam-live");
    m_tile->RemoveCamera("cam-live");
    EXPECT_FALSE(m_tile->IsWorking());
    EXPECT_EQ(closed, std::vector<orvo7731::ICamera*> { &m_live });
}

TEST_F(StreamPlayWindowTest, ConnectionReportsShowTheirTipAndDropTheCurves)
{
    std::vector<std::pair<std::string, int>> curves;
    QObject::connect(m_tile.get(), &CStreamPlayWindow::signalDeleteTempCurve,
        [&](std::pair<std::string, int> camera) { curves.push_back(camera); });
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 1; }, kTimeoutMs)); // started
    CLiveViewController* controller = m_tile->GetLiveViewController();

    // Reports as the library makes them, on its thread.
    auto report = [&](int code) {
        Lantor::PreviewState state;
        state.iCode = code;
        state.strCameraId = "cam-live";
        state.iFirstErrorCode = 50;
        state.iSecondErrorCode = 3;
        std::thread([&] { controller->OnPreviewStateChanged(state); }).join();
    };
    report(7);
    report(7); // a repeat while reconnecting is dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 2; }, kTimeoutMs));
    EXPECT_TRUE(controller->IsReconnecting());
    EXPECT_FALSE(m_tile->IsLivePreviewActive());
    EXPECT_TRUE(m_tile->GetEventTipText().startsWith(CStreamPlayWindow::tr("Reconnecting")));
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves.front(), std::make_pair(std::string("dev-a"), 1));

    report(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 3; }, kTimeoutMs));
    EXPECT_FALSE(controller->IsReconnecting());
    EXPECT_TRUE(m_tile->GetEventTipText().isEmpty());

    report(8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 4; }, kTimeoutMs));
    EXPECT_TRUE(m_tile->GetEventTipText().startsWith(CStreamPlayWindow::tr("ConnectingToTheDevice")));
    EXPECT_EQ(curves.size(), 2u);
    EXPECT_EQ(states.last().at(0).value<CLiveViewEvent>().GetState(), 8);

    // A report about a camera the host does not know is not passed on.
    Lantor::PreviewState stranger;
    stranger.iCode = 0;
    stranger.strCameraId = "cam-gone";
    std::thread([&] { controller->OnPreviewStateChanged(stranger); }).join();
    report(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == 5; }, kTimeoutMs));
    EXPECT_EQ(states.last().at(0).value<CLiveViewEvent>().GetCameraID(), "cam-live");
}

TEST(LiveViewEvent, DefaultsAndTheLibrarysReportCarryTheirValues)
{
    const OrvoPlayWindow::CLiveViewEvent none;
    EXPECT_EQ(none.type(), QEvent::Type(1000));
    EXPECT_EQ(none.GetState(), 1);
    EXPECT_EQ(none.GetCameraID(), "");
    EXPECT_EQ(none.GetOrigin(), 1);
    EXPECT_EQ(std::make_pair(none.GetFirstErrorCode(), none.GetSecondErrorCode()), std::make_pair(4, 0));

    Lantor::PreviewState state { 8, "cam", "text", 0, 50, 3 };
    const OrvoPlayWindow::CLiveViewEvent copy(OrvoPlayWindow::CLiveViewEvent { state });
    EXPECT_EQ(copy.GetState(), 8);
    EXPECT_EQ(copy.GetCameraID(), "cam");
    EXPECT_EQ(copy.GetText(), "text");
    EXPECT_EQ(copy.GetOrigin(), 0);
    EXPECT_EQ(std::make_pair(copy.GetFirstErrorCode(), copy.GetSecondErrorCode()), std::make_pair(50, 3));
    EXPECT_NE(QMetaType::type("CLiveViewEvent"), QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::type("CLiveViewEvent"), QMetaType::type("OrvoPlayWindow::CLiveViewEvent"));
}

TEST(SelectBoderWnd, FramesTheAttachedTileAndFollowsItsResizes)
{
    QWidget page;
    QWidget first(&page);
    QWidget second(&page);
    first.setGeometry(10, 10, 100, 80);
    second.setGeometry(120, 10, 100, 80);
    page.show(); // hidden widgets get their resize events only when shown
    OrvoPlayWindow::CSelectBoderWnd frame(&page);
    frame.AttachTo(nullptr); // ignored
    EXPECT_EQ(frame.GetAttached(), nullptr);

    frame.AttachTo(&first);
    EXPECT_EQ(frame.geometry(), QRect(9, 9, 102, 82));
    frame.AttachTo(&second);
    EXPECT_EQ(frame.geometry(), QRect(119, 9, 102, 82));
    first.resize(50, 50); // no longer followed
    EXPECT_EQ(frame.geometry(), QRect(119, 9, 102, 82));
    second.resize(60, 40);
    EXPECT_EQ(frame.geometry(), QRect(119, 9, 62, 42));
}

// System options that give a temperature unit.
class UnitConfig final : public orvo7731::ISystemConfig {
public:
    int getLogRetentionTime() override { return 0; }
    int getTempDataSaveInterval() override { return 0; }
    int getApplicationMaximizationType() override { return 0; }
    int getNetworkPerformance() override { return 0; }
    bool isEnableAutoLogin() override { return false; }
    int getServiceTempUnit() override { return m_unit; }
    int getSnapshotPicType() override { return 0; }
    int getDisplayScale() override { return 0; }
    int getPlayPerformance() override { return 0; }
    bool isEnableHardDecode() override { return false; }
    std::string getVideoSavedPath() override { return {}; }
    std::string getPictureSavedPath() override { return {}; }
    bool isEnableAlarmPicSave() override { return false; }
    std::string getDiskName() override { return {}; }
    std::string getAlarmSoundSavedPath() override { return {}; }
    bool RegisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool AsyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    bool SyncUnregisterObserver(orvo7731::ISystemConfigObserver*) override { return true; }
    int m_unit = 0;
};

class UnitData final : public orvo7731::ILocalDataManager {
public:
    orvo7731::ILocalFile* getLocalFile() override { return nullptr; }
    orvo7731::ISystemConfig* getSystemConfig() override { return &m_config; }
    UnitConfig m_config;
};

TEST(TempPreviewWindow, RowsKeepTheirPlaceAndShowTheUnitOfTheOptions)
{
    struct Case {
        int unit;
        bool withOptions;
        QString value;
    };
    const Case cases[] = {
        { 0, false, QStringLiteral("36.5\u2103") },
        { 1, true, QStringLiteral("36.5\u2109") },
        { 2, true, QStringLiteral("36.5K") },
        { 7, true, QStringLiteral("36.5\u2103") },
    };
    UnitData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        data.m_config.m_unit = c.unit;
        CPlayWindowContext::Instance()->SetLocalDataManager(c.withOptions ? &data : nullptr);
        OrvoPlayWindow::CTempPreviewWindow table;
        table.UpdateRuleRow({ "P1", 36.54f, 1.0f, 2.0f });
        table.UpdateRuleRow({ "L2", 1.0f, 1.0f, 1.0f });
        table.UpdateRuleRow({ "P1", 36.46f, 1.0f, 2.0f });
        ASSERT_EQ(table.RowCount(), 2);
        EXPECT_EQ(table.CellText(0, 0), "P1");
        EXPECT_EQ(table.CellText(0, 1), c.value);
        EXPECT_EQ(table.CellText(1, 0), "L2");
        table.ClearRows();
        table.UpdateRuleRow({ "L2", 1.0f, 1.0f, 1.0f });
        EXPECT_EQ(table.CellText(0, 0), "L2");
    }
    CPlayWindowContext::Instance()->SetLocalDataManager(nullptr);
}
} // namespace
