/*
 * Drives one play window tile against a simulated site: starting and stopping previews, the
 * temperature read-outs, permissions, menus, drag and drop, mouse and wheel modes, rule drawing
 * and the layout of the overlays. The fixture replaces the cameras, the host, the user's
 * permissions and the stream clock with its own, so a test sets a field of a fake, calls the tile
 * and reads its state, its signals or the shown notices. Stream reports come from another thread
 * and reach the tile through the event loop, so tests wait for them, while direct calls are
 * checked at once. The clock, site and permission manager are shared by the whole process and are
 * set up and taken down around each tile.
 */
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <thread>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/Wait.h"
#include "platform/Lantor/PreviewICamera.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/ILocalDataManager.h"
#include "platform/orvo7731/ISystemConfig.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/LiveViewEventTip.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"
#include "src/Calvia/FW/playwindow/SelectBoderWnd.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBar.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBarSupportTimeSlider.h"
#include "src/Calvia/FW/playwindow/TempConfigDelegate.h"
#include "src/Calvia/FW/playwindow/VideoSurface.h"
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

namespace {

// The one moment at which the site stands still. The expected picture of the first test is
// rendered for this same time, which is why it can be compared with the streamed frame for
// equality.
constexpr std::int64_t kSiteMs = 1718000000000;
// An upper limit for waits on queued reports. A wait ends as soon as its condition holds, so a
// passing run does not spend this time.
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
    int GetTempDeviceType() const override { return m_tempDevice; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return m_config; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override
    {
        orvo7731::CameraDeviceInfo info;
        info.iDeviceKind = m_kind;
        info.iThermometryChannel = m_thermometryChannel;
        return info;
    }
    orvo7731::CameraParam GetCameraParam() const override { return m_param; }
    int GetDeviceUserID() const override { return m_userId; }
    bool SetPreviewStreamType(int type) override
    {
        // The three setting writers share this switch. While it is set they give false and leave
        // m_config as it was, so a test can tell a refused write from a stored one.
        if (m_writesFail) {
            return false;
        }
        m_config.iStreamType = type;
        return true;
    }
    bool SetPreviewMode(int mode) override
    {
        if (m_writesFail) {
            return false;
        }
        m_config.iPreviewMode = mode;
        return true;
    }
    bool SetAutoStream(bool on) override
    {
        if (m_writesFail) {
            return false;
        }
        m_config.bAutoStream = on;
        return true;
    }
    bool SetRVStreamOpen(bool open) override
    {
        // The write is recorded before the answer is given, so a refused one is counted too.
        // Nothing else changes here: IsRVStreamOpen stays false whatever was written.
        m_rvStreamWrites.push_back(open);
        return m_rvStreamAnswer;
    }
    bool IsRVStreamOpen() const override { return false; }
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    int GetThermalFlag() const override { return 1; }

    orvo7731::PreviewConfig m_config;
    int m_kind = orvo7731::CameraDeviceInfo::DEVICE_KIND_OWN_CHANNEL;
    int m_thermometryChannel = 0; // none: the device's options are not read
    int m_highTemp = 0;
    int m_tempDevice = 0;
    // A number the simulated site has no login for, which makes the camera one without
    // thermometry. Tests that need thermometry put the site's own login handle here.
    int m_userId = 1001;
    // Writes fail unless a test asks otherwise, so a test that expects a setting to be stored has
    // to clear this first.
    bool m_writesFail = true;
    orvo7731::CameraParam m_param;
    std::vector<bool> m_rvStreamWrites;
    bool m_rvStreamAnswer = false;

private:
    std::string m_id;
    std::string m_device;
    int m_channel;
    orvo7731::PtzState m_ptz;
};

// Finds cameras by the key they are registered under and gives null for an unknown one. The
// pointers are borrowed from the fixture or the test, so a camera must be taken out of the map
// before it goes.
class FakeHost final : public CLiveViewControllerPlugin {
public:
    orvo7731::ICamera* GetCamera(const std::string& guid) override
    {
        auto it = m_cameras.find(guid);
        return it == m_cameras.end() ? nullptr : it->second;
    }
    std::map<std::string, orvo7731::ICamera*> m_cameras;
};

// Grants every resource permission but those listed; tells the test of
// every question first.
class FakeUserConfig final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string& code) override
    {
        // Asked before the denied list is looked at, so the callback sees the tile exactly as it
        // stands at the moment of the question, whatever the answer will be.
        if (m_onAsk) {
            m_onAsk(code);
        }
        for (int denied : m_denied) {
            const std::string text = protocol::contract::PermissionCodeText(1, denied);
            // The code is matched by its ending, so anything in front of the permission text does
            // not matter. The length is compared first because a shorter code would make the
            // unsigned subtraction wrap round and compare would throw.
            if (code.size() >= text.size() && code.compare(code.size() - text.size(), text.size(), text) == 0) {
                return false;
            }
        }
        return true;
    }
    std::set<int> m_denied;
    std::function<void(const std::string&)> m_onAsk;
};

// A steady pace that never moves: every stream renders its first frame and
// then waits until it is stopped.
class StandingClock final : public Lantor::IPreviewClock {
public:
    std::int64_t NowMs() override { return 0; }
    // The requested time is ignored; the wait ends when the stream is cancelled and Wake is
    // called. A stream already cancelled returns at once, because the condition is tested before
    // sleeping. The answer is false in both cases, as the awaited time never comes.
    bool WaitUntil(std::int64_t, const std::atomic<bool>& cancelled) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return cancelled.load(); });
        return false;
    }
    void Wake() override
    {
        // Taken so that the call cannot fall between the waiter's test of the flag and its going
        // to sleep, where the notification would be lost. The flag has to be set before this is
        // called.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

// Device guid "dev-a" and channel 1 are what the fake cameras name as their own. The two streams
// differ in size, 48 x 36 and 24 x 18, so the size of a frame tells which of them is playing.
constexpr const char* kSite = R"({"devices": [
  {"id": "A", "guid": "dev-a", "category": "IPC", "channels": [
    {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal",
     "streams": {"main": {"w": 48, "h": 36, "fps": 5}, "sub": {"w": 24, "h": 18, "fps": 5}},
     "scene": {"background": 21, "hotSpots": [{"x": 0.5, "y": 0.5, "radius": 0.2, "peak": 25}], "seed": 3}}]}
]})";

class StreamPlayWindowTest : public ::testing::Test {
protected:
    // The clock, the site and the permission manager are in place before the tile is made, because
    // a start asks for permission and streams from the site. All three cameras point at the same
    // channel and differ in how the tile has to treat them.
    void SetUp() override
    {
        simsite::Clock::fix(kSiteMs);
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
        Lantor::SetPreviewClock(std::make_shared<StandingClock>());
        Dorvane::CPermissionManager::CreateInstance();
        Dorvane::CPermissionManager::Instance()->init(&m_user);
        m_host.m_cameras = { { "cam-live", &m_live }, { "cam-temp", &m_temp }, { "cam-zero", &m_zero } };
        // Preview mode 1 makes the tile show temperatures in place of a video; the other cameras
        // keep the default mode.
        m_temp.m_config.iPreviewMode = 1;
        m_zero.m_kind = orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
        m_tile = std::make_unique<CStreamPlayWindow>(QList<int> { 1, 2, 5 }, QList<int> { 1, 2 }, &m_host);
        // Index 3 is the number the tests look for in the state signal, in the exchange signal and
        // in the tile's drag data.
        m_tile->SetWindowIndex(3);
        // The tile keeps a frame of one pixel, so the space for the video is 198 x 148.
        m_tile->resize(200, 150);
        m_tile->show();
    }

    void TearDown() override
    {
        // The tile goes first, while the permission manager and the clock its stream is waiting on
        // are still there. The shared objects are then put back for the next test.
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
    // Declared after the host and the cameras it points to, so it would be destroyed before them
    // even if TearDown had not already let it go.
    std::unique_ptr<CStreamPlayWindow> m_tile;
};

TEST_F(StreamPlayWindowTest, StartPreviewStartsKnownLiveCamerasAndShowsTheSitesPicture)
{
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);

    // An unknown camera is refused by the tile without changing it. Asking the controller directly
    // takes the other path, where the refusal comes back as a report and fills the tip.
    EXPECT_FALSE(m_tile->StartPreview("cam-unknown"));
    EXPECT_FALSE(m_tile->IsWorking());
    // The controller's {2, 202} for a GUID its host does not know reaches
    // the tile's tip.
    EXPECT_FALSE(m_tile->GetLiveViewController()->StartPreview("cam-unknown", 0));
    EXPECT_FALSE(m_tile->GetEventTipText().isEmpty());

    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    EXPECT_TRUE(m_tile->IsWorking());
    EXPECT_TRUE(m_tile->IsLiveViewWorking());
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_live);
    EXPECT_FALSE(m_tile->IsTempTableVisible());
    // The first frame of the sub-stream, the renderer's picture of the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Surface()->GetFrame().isNull(); }, kTimeoutMs));
    simsite::RenderOptions options;
    // The size of the sub-stream, which was asked for with 1 above. The main stream would give a
    // picture of 48 x 36 and the comparison would fail.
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
        // Each pass starts over a preview that is still running, except for the first; the new
        // start replaces it without a stop in between.
        ASSERT_TRUE(m_tile->StartPreview(c.camera, c.asked));
        EXPECT_EQ(m_tile->GetLiveViewController()->GetPreview()->GetStreamType(), c.streamed);
    }
}

TEST_F(StreamPlayWindowTest, ATemperatureModeCameraGetsTheTableInsteadOfAStream)
{
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));

    // The false result says that no stream was started, not that the camera was refused: the tile
    // works afterwards and names cam-temp as its camera. Callers must not take the result as a
    // sign of an empty tile.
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
    // The table is the same object for the tile's whole life in this test, so the pointer stays
    // good through the camera changes and the stop below.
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
    // One row is put in so that the repeated start can be told from a change of camera: had the
    // table been emptied again, the count below would be 0.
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

// The read-out is on the tile before the camera is attached: the live-view
// permission the attachment asks is asked over the read-out, not over the
// stopped picture.
TEST_F(StreamPlayWindowTest, TheTemperatureReadOutShowsBeforeTheCameraIsAttached)
{
    struct Case {
        const char* name;
        int tempDeviceType;
        bool table;
    };
    // Permission 6 is the one that live view asks for; the same number is denied in the test for a
    // missing permission.
    const std::string liveView = protocol::contract::PermissionCodeText(1, 6);
    for (const Case& c : { Case { "table", 0, true }, Case { "single read-out", 1, false } }) {
        SCOPED_TRACE(c.name);
        m_temp.m_tempDevice = c.tempDeviceType;
        std::vector<bool> shownWhenAsked;
        // Runs inside StartPreview, at the moment the permission is asked. What it records is
        // therefore the state between showing the read-out and attaching the camera, which cannot
        // be seen after the call returns.
        m_user.m_onAsk = [&](const std::string& code) {
            if (code.size() >= liveView.size() && code.compare(code.size() - liveView.size(), liveView.size(), liveView) == 0) {
                // Visibility is measured relative to the tile, so it tells whether the read-out
                // itself has been shown, whatever state the window around it is in.
                shownWhenAsked.push_back(c.table ? m_tile->IsTempTableVisible()
                                                 : m_tile->GetSingleReadOut()->isVisibleTo(m_tile.get()));
            }
        };
        EXPECT_FALSE(m_tile->StartPreview("cam-temp"));
        // The callback holds references to locals of this pass, so it must be taken away before
        // the pass ends.
        m_user.m_onAsk = nullptr;
        // A single true: the question was asked exactly once, and the read-out was already
        // showing.
        EXPECT_EQ(shownWhenAsked, std::vector<bool> { true });
        EXPECT_EQ(m_tile->GetPreviewCamera(), &m_temp);
        EXPECT_EQ(m_tile->IsTempTableVisible(), c.table);
        EXPECT_EQ(m_tile->GetSingleReadOut()->isVisibleTo(m_tile.get()), !c.table);
        m_tile->StopPreview();
    }
}

TEST_F(StreamPlayWindowTest, WithoutLiveViewPermissionTheTileStaysEmptyAndTheNoticeShows)
{
    m_user.m_denied = { 6 };
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    // Both ways of showing a camera, by video and by temperature, have to ask for the permission.
    // Each refusal gives one notice and leaves nothing behind, not even an empty table.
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

    // Recording asks for permission 9. The preview goes on running, so the refusal below can come
    // from nothing but the permission, and the user is told once.
    m_user.m_denied = { 9 };
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    EXPECT_FALSE(controller->StartRecord());
    EXPECT_FALSE(controller->IsRecord());
    EXPECT_EQ(notices.count(), 1);

    m_user.m_denied.clear();
    EXPECT_TRUE(controller->StartRecord());
    EXPECT_TRUE(controller->IsRecord());
    // A start while recording counts as a success and leaves the recording running, so callers
    // need not ask for the state first.
    EXPECT_TRUE(controller->StartRecord()); // already recording
    controller->StopRecord();
    EXPECT_FALSE(controller->IsRecord());

    EXPECT_TRUE(controller->OpenSound());
    EXPECT_TRUE(controller->IsOpenSound());
    EXPECT_TRUE(controller->SetStreamType(1));
    // The running camera is an ordinary channel, not a zero channel, and the zoom meant for the
    // latter gives false for it.
    EXPECT_FALSE(controller->ZeroChannelZoom(0.5f, 0.5f, true));
}

TEST_F(StreamPlayWindowTest, DropsFromKinEmitTheirSignalsAndOthersNeedAView)
{
    // The signal spy stores arguments as variants, so the pointer type has to be known to the
    // meta-type system before a spy is put on SignalDropEvent.
    qRegisterMetaType<QDropEvent*>("QDropEvent*");
    // The two numbers serve as owner views by their addresses alone. Tiles given the same address
    // belong to one view.
    int owner = 0;
    int otherOwner = 0;
    m_tile->SetOwnerView(&owner);
    CStreamPlayWindow sibling({}, {}, &m_host);
    sibling.SetOwnerView(&owner);
    sibling.SetWindowIndex(7);
    CStreamPlayWindow stranger({}, {}, &m_host);
    stranger.SetOwnerView(&otherOwner);
    QTreeView tree;
    // The tree's own address and its viewport both count as coming from a listed widget, as the
    // cases below use one and the other. Qt names the viewport as the source when a drag begins
    // inside an item view.
    m_tile->SetWidgetList({ &tree });

    struct Case {
        const char* name;
        QObject* source;
        std::map<const char*, QVariant> properties;
        int exchanges;
        int drops;
    };
    // Tiles of one view change places, and camera, group and view data are handed on as a drop. A
    // tile's index from another view, the tile itself, a drag without a source and unknown data
    // are turned down. A view is taken even from a source that is not in the widget list.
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
        // The answer given while hovering must agree with what the drop then does, so both are
        // checked against the same sum: a case is accepted exactly when one of the two signals
        // follows.
        EXPECT_EQ(m_tile->AcceptsDragFrom(c.source, &data), c.exchanges + c.drops > 0);
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Arms the drag anew for each case, so that the check after the drop can see whether it
        // was cleared.
        m_tile->onTempPrevewStartClicked();
        m_tile->HandleDrop(c.source, &drop);
        // A drag the temperature table armed ends with any drop but one from
        // another view's tile.
        EXPECT_EQ(m_tile->IsTempDragArmed(), c.source == &stranger);
        EXPECT_EQ(drop.isAccepted(), c.exchanges + c.drops > 0);
        ASSERT_EQ(exchanges.count(), c.exchanges);
        if (c.exchanges) {
            // The source's index comes first, 7 as read from the drag data, and the receiving
            // tile's own index 3 second.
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
    // The last signal argument needs both a zero channel and the Ctrl key. An empty tile still
    // reports the double click, with the flag off.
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
        // The reported point counts from the corner of the video, not of the tile. With the video
        // at (1, 1) a click at (50, 40) is reported as (49, 39).
        const QPoint inVideo = QPoint(50, 40) - m_tile->GetSavedRect().topLeft();
        EXPECT_EQ(doubleClicks.first(), (QList<QVariant> { inVideo.x(), inVideo.y(), c.zeroChannel }));
    }
    // A height of 148 at 4:3 gives 148 * 4 / 3 = 197 pixels of width, rounded down. The one spare
    // pixel of the 198 halves to 0, so the video starts right at the frame.
    EXPECT_EQ(m_tile->GetSavedRect(), QRect(1, 1, 197, 148));
}

TEST_F(StreamPlayWindowTest, RemovingTheShownCameraClosesTheTile)
{
    std::vector<orvo7731::ICamera*> closed;
    QObject::connect(m_tile.get(), &CStreamPlayWindow::SignalPlayClosedByBtn,
        [&](orvo7731::ICamera* camera) { closed.push_back(camera); });
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    // A camera the tile does not show is removed: the preview runs on and nothing is reported as
    // closed.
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
    // Collects the device guid and channel number for which temperature curves are to be dropped.
    std::vector<std::pair<std::string, int>> curves;
    QObject::connect(m_tile.get(), &CStreamPlayWindow::signalDeleteTempCurve,
        [&](std::pair<std::string, int> camera) { curves.push_back(camera); });
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    // The start's reports: 0, then 6, 13 and, for a thermal channel, 9.
    constexpr int started = 4;
    // The four reports of the start must have been handled before any are injected. Otherwise the
    // counts below would mix both sources and a late 6 would end the reconnecting state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == started; }, kTimeoutMs));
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
    QSignalSpy events(Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalAddEvent);
    report(7);
    report(7); // a repeat while reconnecting is dropped
    // Two reports went in and the count rises by one. The event list and the curves below confirm
    // that the repeat had no effect there either.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == started + 1; }, kTimeoutMs));
    // The event list: the camera's name, the state and the reason.
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events.first().at(0).toString(),
        QString::fromStdString(m_live.GetName()) + " " + CStreamPlayWindow::tr("Reconnecting") + " "
            + Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(50, 3));
    EXPECT_TRUE(controller->IsReconnecting());
    EXPECT_FALSE(m_tile->IsLivePreviewActive());
    EXPECT_TRUE(m_tile->GetEventTipText().startsWith(CStreamPlayWindow::tr("Reconnecting")));
    ASSERT_EQ(curves.size(), 1u);
    // The camera's device guid and channel, by which a curve is known, not the camera's own id.
    EXPECT_EQ(curves.front(), std::make_pair(std::string("dev-a"), 1));

    // Report 6 means connected: it ends the reconnecting state and clears the tip, and no further
    // curve is dropped.
    report(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == started + 2; }, kTimeoutMs));
    EXPECT_FALSE(controller->IsReconnecting());
    EXPECT_TRUE(m_tile->GetEventTipText().isEmpty());

    // The tip reads in the user's words (here Chinese): the state on its
    // first line, the device's reason under it.
    const QVector<QTranslator*> chinese
        = Dorvane::loadTranslations(1, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    report(8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == started + 3; }, kTimeoutMs));
    EXPECT_EQ(m_tile->GetEventTipText(),
        QStringLiteral("正在连接设备...\n") + Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(50, 3));
    EXPECT_FALSE(m_tile->GetEventTipText().contains(QLatin1String("ConnectingToTheDevice")));
    // The translators are installed for the whole application, so they are taken out before other
    // texts are compared with their untranslated form.
    Dorvane::unloadTranslations(chinese);
    EXPECT_EQ(curves.size(), 2u);
    EXPECT_EQ(states.last().at(0).value<CLiveViewEvent>().GetState(), 8);

    // A report about a camera the host does not know is not passed on.
    Lantor::PreviewState stranger;
    stranger.iCode = 0;
    stranger.strCameraId = "cam-gone";
    std::thread([&] { controller->OnPreviewStateChanged(stranger); }).join();
    // A known report sent after the unknown one marks the end of the queue. Had the unknown one
    // been passed on, it would be the fourth, and either the count or the last camera id would
    // give it away.
    report(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() == started + 4; }, kTimeoutMs));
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

    // The fields in order are the state, the camera id, the text, the origin and the two error
    // codes; the event has to carry every one of them through its constructor and through a copy.
    Lantor::PreviewState state { 8, "cam", "text", 0, 50, 3 };
    const OrvoPlayWindow::CLiveViewEvent copy(OrvoPlayWindow::CLiveViewEvent { state });
    EXPECT_EQ(copy.GetState(), 8);
    EXPECT_EQ(copy.GetCameraID(), "cam");
    EXPECT_EQ(copy.GetText(), "text");
    EXPECT_EQ(copy.GetOrigin(), 0);
    EXPECT_EQ(std::make_pair(copy.GetFirstErrorCode(), copy.GetSecondErrorCode()), std::make_pair(50, 3));
    EXPECT_NE(QMetaType::type("CLiveViewEvent"), QMetaType::UnknownType);
    // Both spellings must name one type. Signals are declared with the short name while code may
    // use the qualified one, and queued delivery looks the argument type up by name.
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
    // The frame lies one pixel outside the tile on each side: (10 - 1, 10 - 1) for the corner and
    // 100 + 2 by 80 + 2 for the size.
    EXPECT_EQ(frame.geometry(), QRect(9, 9, 102, 82));
    frame.AttachTo(&second);
    EXPECT_EQ(frame.geometry(), QRect(119, 9, 102, 82));
    // Attaching to the second tile must end the watch on the first, or this resize would pull the
    // frame back to it.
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
    // Missing options and an unknown unit such as 7 both fall back to degrees Celsius. The unit
    // changes the sign and not the number, which stays 36.5 in each row.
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
        // The table is built after the options are set, because it has to find the unit of this
        // case. Passing null stands for a program without options.
        CPlayWindowContext::Instance()->SetLocalDataManager(c.withOptions ? &data : nullptr);
        OrvoPlayWindow::CTempPreviewWindow table;
        table.UpdateRuleRow({ "P1", 36.54f, 1.0f, 2.0f });
        table.UpdateRuleRow({ "L2", 1.0f, 1.0f, 1.0f });
        // Updates the existing row. 36.46 shows as 36.5, which proves rounding: cutting off after
        // one decimal would give 36.4.
        table.UpdateRuleRow({ "P1", 36.46f, 1.0f, 2.0f });
        ASSERT_EQ(table.RowCount(), 2);
        EXPECT_EQ(table.CellText(0, 0), "P1");
        EXPECT_EQ(table.CellText(0, 1), c.value);
        EXPECT_EQ(table.CellText(1, 0), "L2");
        // Clearing also forgets the places of the names, so L2, which was in row 1, now gets row
        // 0.
        table.ClearRows();
        table.UpdateRuleRow({ "L2", 1.0f, 1.0f, 1.0f });
        EXPECT_EQ(table.CellText(0, 0), "L2");
    }
    // The context is shared by the whole process and would otherwise keep pointing at the local
    // options after they are gone.
    CPlayWindowContext::Instance()->SetLocalDataManager(nullptr);
}

TEST(TempPreviewWindow, ColumnsFollowTheFlagsAndPressesArmAClick)
{
    OrvoPlayWindow::CTempPreviewWindow table;
    table.resize(300, 200);
    table.show();
    // The three flags stand for columns 1 to 3; column 0 holds the names and has no flag.
    table.SetValueColumnsVisible(true, false, true);
    EXPECT_TRUE(table.IsColumnShown(1));
    EXPECT_FALSE(table.IsColumnShown(2));
    EXPECT_TRUE(table.IsColumnShown(3));
    table.SetValueColumnsVisible(false, true, true);
    EXPECT_FALSE(table.IsColumnShown(1));
    EXPECT_TRUE(table.IsColumnShown(2));

    QSignalSpy starts(&table, &OrvoPlayWindow::CTempPreviewWindow::signalStartClicked);
    QSignalSpy clicks(&table, &OrvoPlayWindow::CTempPreviewWindow::signalClicked);
    QSignalSpy moves(&table, &OrvoPlayWindow::CTempPreviewWindow::signalMouseMove);
    QSignalSpy doubles(&table, &OrvoPlayWindow::CTempPreviewWindow::signalDoubleClicked);
    // An item view gets its mouse events on the viewport, so they are sent there and not to the
    // table widget.
    auto* viewport = table.findChild<QTableWidget*>(QStringLiteral("m_pTableWidgetTemp"))->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Built by hand because a move during a drag has to carry the held left button in its button
    // state while no button caused the event.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(doubles.count(), 1);
}

TEST(TempPreviewWindow, TheSingleReadOutShowsPlaceholdersAndElidesLongNames)
{
    UnitData data;
    data.m_config.m_unit = 2;
    CPlayWindowContext::Instance()->SetLocalDataManager(&data);
    QWidget host;
    host.resize(400, 300);
    // Owned by its parent, which deletes it at the end of the test.
    auto* single = new OrvoPlayWindow::CSingleTempPreviewWindow(&host);
    // The options are taken away again before any text is set, yet the texts below still end in K.
    // The read-out therefore takes the unit when it is built, and a later change does not reach
    // it.
    CPlayWindowContext::Instance()->SetLocalDataManager(nullptr);
    EXPECT_EQ(single->objectName(), QStringLiteral("SingleTempPreviewWindow"));
    EXPECT_EQ(single->geometry(), QRect(0, 0, 400, 300)) << "fits its parent";

    single->ClearTemperature();
    EXPECT_EQ(single->GetTemperatureText(), QStringLiteral("- - - K"));
    EXPECT_EQ(single->GetNameText(), QStringLiteral("- - - - - -"));

    single->SetTemperature(QStringLiteral("-12.5"), QStringLiteral("Furnace"));
    EXPECT_EQ(single->GetTemperatureText(), QStringLiteral("-12.5K"));
    EXPECT_EQ(single->GetNameText(), QStringLiteral("Furnace"));
    EXPECT_EQ(single->GetNameToolTip(), QStringLiteral("Furnace"));

    // Ten times 13 characters and the three of "end" make 133, far too wide for one line in 400
    // pixels. The label keeps both ends of the name and the tool tip the whole of it.
    const QString longName = QStringLiteral("Furnace line ").repeated(10) + QStringLiteral("end");
    single->SetTemperature(QStringLiteral("1.0"), longName);
    EXPECT_NE(single->GetNameText(), longName);
    EXPECT_TRUE(single->GetNameText().contains(QChar(0x2026))) << "shortened in the middle";
    EXPECT_TRUE(single->GetNameText().startsWith(QStringLiteral("Furnace")));
    EXPECT_TRUE(single->GetNameText().endsWith(QStringLiteral("end")));
    EXPECT_EQ(single->GetNameToolTip(), longName);
}
} // namespace

TEST_F(StreamPlayWindowTest, TheVideoSitsCentredByTheScaleTypeAndResizesMoveTheOverlays)
{
    // A stream four times as wide as high, unlike 4:3 and 16:9.
    ASSERT_TRUE(simsite::Site::instance().loadText(R"({"devices": [
      {"id": "A", "guid": "dev-a", "category": "IPC", "channels": [
        {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal",
         "streams": {"main": {"w": 40, "h": 10, "fps": 5}}, "scene": {"background": 21, "seed": 3}}]}]})"));
    struct Case {
        QSize tile;
        int scale;
        QRect before; // surface before the picture size is known
        QRect after;
    };
    // The video fits inside the tile less one pixel on each side. In 402 x 302 scale 2 (16:9)
    // gives 400 * 9 / 16 = 225 rows, starting at 1 + (300 - 225) / 2 = 38. In 602 x 202 scale 1
    // (4:3) gives 200 * 4 / 3 = 266 columns, starting at 1 + (600 - 266) / 2 = 168. Scale 3 takes
    // the picture's own 4:1, so 400 columns have 100 rows from 101 on. It alone changes once the
    // picture is known; until then it fills the space, as scale 0 does.
    const Case cases[] = {
        { { 402, 302 }, 1, { 1, 1, 400, 300 }, { 1, 1, 400, 300 } },
        { { 402, 302 }, 2, { 1, 38, 400, 225 }, { 1, 38, 400, 225 } },
        { { 402, 302 }, 0, { 1, 1, 400, 300 }, { 1, 1, 400, 300 } },
        { { 402, 302 }, 3, { 1, 1, 400, 300 }, { 1, 101, 400, 100 } },
        { { 602, 202 }, 1, { 168, 1, 266, 200 }, { 168, 1, 266, 200 } },
        { { 602, 202 }, 2, { 123, 1, 355, 200 }, { 123, 1, 355, 200 } },
        { { 602, 202 }, 3, { 1, 1, 600, 200 }, { 1, 26, 600, 150 } },
        { { 202, 402 }, 2, { 1, 145, 200, 112 }, { 1, 145, 200, 112 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tile.width()) + "x" + std::to_string(c.tile.height()) + " scale "
            + std::to_string(c.scale));
        // The stop also makes the tile forget the picture size. Without it the second case with
        // scale 3 would already start in its final layout and not in the filled one.
        m_tile->StopPreview();
        m_tile->resize(c.tile);
        m_tile->SetScaleType(c.scale);
        EXPECT_EQ(m_tile->GetSavedRect(), c.before);
        EXPECT_EQ(Surface()->geometry(), c.before);
        ASSERT_TRUE(m_tile->StartPreview("cam-live", 0));
        // The library reports the picture size (13); the layout follows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_tile->GetSavedRect() == c.after; }, kTimeoutMs));
        EXPECT_EQ(m_tile->GetSavedRect(), c.after);
    }

    // Resizing moves the close button, the state bar, the tip and the table.
    m_tile->UpdateAlarmState("cam-live", 1, QStringLiteral("Fire"), true);
    m_tile->OnShowErrorInfo(50, 3);
    m_tile->resize(500, 400);
    auto* close = m_tile->findChild<QPushButton*>(QStringLiteral("m_pCloseBtn"));
    ASSERT_NE(close, nullptr);
    // The button is 24 pixels wide and one pixel off the edge, so it starts at 500 - 24 - 1 = 475.
    EXPECT_EQ(close->pos(), QPoint(500 - 24 - 1, 1));
    EXPECT_EQ(m_tile->GetStateBar()->geometry().right(), 500 - 2);
    EXPECT_EQ(m_tile->GetStateBar()->y(), 1);
    // The tip leaves the one pixel frame free and is 498 x 398, while the two temperature
    // read-outs below cover the whole tile.
    EXPECT_EQ(m_tile->GetEventTip()->geometry(), QRect(1, 1, 498, 398));
    EXPECT_EQ(m_tile->GetSingleReadOut()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_EQ(m_tile->GetTempTable()->geometry(), QRect(0, 0, 500, 400));
}

// The close button carries no picture of its own: its style sheet names the
// dimmed cross, which must load and show over a dark picture.
TEST_F(StreamPlayWindowTest, TheCloseButtonShowsItsCross)
{
    auto* close = m_tile->findChild<QPushButton*>(QStringLiteral("m_pCloseBtn"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->styleSheet().contains(QLatin1String("Clear_dis.svg")));
    EXPECT_TRUE(close->styleSheet().contains(QLatin1String("Clear.svg")));
    // On black, light pixels can come from nothing but the button's own picture.
    m_tile->setStyleSheet(QStringLiteral("CStreamPlayWindow { background-color: #000000; }"));
    close->show();
    const QImage face = close->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(face.size(), QSize(24, 24));
    // Counts pixels brighter than 120 of 255. A cross needs more than 10 of the 576 pixels; a
    // picture that failed to load would leave the face dark.
    int light = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            light += qGray(face.pixel(x, y)) > 120 ? 1 : 0;
    EXPECT_GT(light, 10) << "the close button shows no cross";
}

namespace {

// Delivers the event before it returns, with the button that caused it and the buttons still held
// given separately, so presses, drags and plain moves can all be written out.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Press, one move and release. With equal points it amounts to a click, which is how several tests
// use it.
void DragOn(QWidget* widget, QPoint from, QPoint to)
{
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST_F(StreamPlayWindowTest, RuleEditingDrawsOnTheTileAndHandsThePixelsToThePreview)
{
    // Nothing to do before the layer exists, and no drawing without a stream.
    EXPECT_EQ(m_tile->CountTempRules(1), 0);
    // Rules set while there is no drawing layer are dropped, and setting them does not create the
    // layer.
    m_tile->SetTempRules({ { 1, TempRuleInfo() } });
    EXPECT_EQ(m_tile->GetTempConfigDelegate(), nullptr);
    // Fails for want of a stream but leaves the layer behind, which is why the pointer is set
    // right afterwards and the later start can use it.
    EXPECT_FALSE(m_tile->StartTempRuleEdit());
    ASSERT_NE(m_tile->GetTempConfigDelegate(), nullptr);

    // As the rule editor's tile: drawing never drags the tile.
    m_tile->SetDragEnabled(false);
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    ASSERT_TRUE(m_tile->StartTempRuleEdit());
    // The size the following points refer to; the events are processed so that the layer has taken
    // it over before anything is drawn.
    m_tile->resize(400, 300);
    QApplication::processEvents();
    QSignalSpy selected(m_tile.get(), &CStreamPlayWindow::signalTempConfigSelect);
    QSignalSpy deleted(m_tile.get(), &CStreamPlayWindow::signalTempConfigDelete);

    // The type set here decides how the next mouse events are read: 1 takes a click as a point, 2
    // and 3 take a drag, and 4 collects the corners of a polygon from single clicks.
    m_tile->SetTempRuleDrawType(1);
    SendMouse(m_tile.get(), QEvent::MouseButtonPress, { 100, 150 }, Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_tile.get(), QEvent::MouseButtonRelease, { 100, 150 }, Qt::LeftButton, Qt::NoButton);
    m_tile->SetTempRuleDrawType(2);
    DragOn(m_tile.get(), { 20, 20 }, { 200, 20 });
    m_tile->SetTempRuleDrawType(3);
    DragOn(m_tile.get(), { 240, 100 }, { 360, 280 });
    m_tile->SetTempRuleDrawType(4);
    SendMouse(m_tile.get(), QEvent::MouseButtonPress, { 20, 200 }, Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_tile.get(), QEvent::MouseButtonRelease, { 20, 200 }, Qt::LeftButton, Qt::NoButton);
    SendMouse(m_tile.get(), QEvent::MouseMove, { 60, 280 }, Qt::NoButton, Qt::NoButton);
    SendMouse(m_tile.get(), QEvent::MouseButtonPress, { 60, 280 }, Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_tile.get(), QEvent::MouseButtonRelease, { 60, 280 }, Qt::LeftButton, Qt::NoButton);
    // A move without a press after the second corner. It gives the open polygon a trailing point
    // that follows the mouse and is not counted as committed.
    SendMouse(m_tile.get(), QEvent::MouseMove, { 100, 220 }, Qt::NoButton, Qt::NoButton);

    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.first().at(0).toInt(), 1);
    // Counted by committed points: the open polygon has two so far.
    struct Count {
        int kind;
        int expected;
    };
    // Kind 2 finds the line and also the polygon, as long as that has two committed points. Kinds
    // 5 and 0 match nothing.
    for (const Count& c :
        { Count { 1, 1 }, Count { 2, 2 }, Count { 3, 1 }, Count { 4, 1 }, Count { 5, 0 }, Count { 0, 0 } }) {
        EXPECT_EQ(m_tile->CountTempRules(c.kind), c.expected) << c.kind;
    }
    TempRuleInfo rule;
    m_tile->GetTempRule(2, rule);
    EXPECT_EQ(rule.strName, "L2");
    // A number without a rule resets the passed object. The values of rule 2 from the call before
    // must not survive in it.
    m_tile->GetTempRule(9, rule);
    EXPECT_TRUE(rule.strName.empty());
    EXPECT_EQ(rule.iPointNum, 0);

    // The preview measures in pixels of the tile, also after a resize.
    auto polygons = m_tile->GetLiveViewController()->GetPreview()->GetTempPolygon();
    ASSERT_EQ(polygons.size(), 4U);
    EXPECT_EQ(std::make_pair(polygons[1].points[1].x, polygons[1].points[1].y), std::make_pair(200, 20));
    EXPECT_EQ(polygons[3].points.size(), 3U) << "the open polygon with its trailing point";
    // Half the size in both directions, so the end of the line at (200, 20) has to move to (100,
    // 10). The rules keep their place relative to the tile and their pixels are worked out again.
    m_tile->resize(200, 150);
    QApplication::processEvents();
    polygons = m_tile->GetLiveViewController()->GetPreview()->GetTempPolygon();
    ASSERT_EQ(polygons.size(), 4U);
    EXPECT_EQ(std::make_pair(polygons[1].points[1].x, polygons[1].points[1].y), std::make_pair(100, 10));

    // Type 5 deletes what is clicked. The point was set at (100, 150) in the larger tile and now
    // lies at (50, 75), so the click must hit it there and report rule 1.
    m_tile->SetTempRuleDrawType(5);
    SendMouse(m_tile.get(), QEvent::MouseButtonPress, { 50, 75 }, Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_tile.get(), QEvent::MouseButtonRelease, { 50, 75 }, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.first().at(0).toInt(), 1);

    // Ending the edit clears the layer's rules and also the polygons in the preview, which would
    // otherwise go on measuring them.
    EXPECT_TRUE(m_tile->StopTempRuleEdit());
    EXPECT_TRUE(m_tile->GetLiveViewController()->GetPreview()->GetTempPolygon().empty());
    EXPECT_EQ(m_tile->CountTempRules(2), 0);
    // A second start attaches the same layer again.
    auto* layer = m_tile->GetTempConfigDelegate();
    EXPECT_TRUE(m_tile->StartTempRuleEdit());
    EXPECT_EQ(m_tile->GetTempConfigDelegate(), layer);
    EXPECT_EQ(layer->GetSurfaceRect(), QRect(0, 0, 200, 150));
}

TEST_F(StreamPlayWindowTest, TheStateBarShowsTheShownCamerasAlarmsAndSoundAndClearsOnStop)
{
    CStreamPlayStateBar* bar = m_tile->GetStateBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("Windows_m_pStateBar"));
    // An empty tile shows no alarm.
    m_tile->UpdateAlarmState("cam-live", 1, QStringLiteral("Fire"), true);
    EXPECT_TRUE(bar->IsEmpty());

    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    m_tile->UpdateAlarmState("cam-zero", 1, QStringLiteral("Smoke"), true);
    EXPECT_TRUE(bar->IsEmpty()) << "another camera's alarm";
    m_tile->UpdateAlarmState("cam-live", 1, QStringLiteral("Fire"), true);
    EXPECT_FALSE(bar->IsEmpty());
    EXPECT_TRUE(bar->isVisibleTo(m_tile.get()));
    EXPECT_EQ(bar->geometry().right(), m_tile->width() - 2) << "one pixel from the right edge";

    // The preview's sound reports.
    m_tile->OnUpdateLiveViewState(CLiveViewEvent(10, "cam-live"));
    // Withdraws the alarm of type 1. The bar may hide when its last icon has gone, and the sound
    // icon is still there.
    m_tile->UpdateAlarmState("cam-live", 1, QString(), false);
    EXPECT_FALSE(bar->IsEmpty()) << "sound still shows";
    m_tile->OnUpdateLiveViewState(CLiveViewEvent(11, "cam-live"));
    EXPECT_TRUE(bar->IsEmpty());
    EXPECT_FALSE(bar->isVisibleTo(m_tile.get()));

    // An alarm is up again so that the stop has something to clear; otherwise the bar would be
    // hidden already.
    m_tile->UpdateAlarmState("cam-live", 2, QStringLiteral("Heat"), true);
    m_tile->StopPreview();
    EXPECT_FALSE(bar->isVisibleTo(m_tile.get()));
}

TEST_F(StreamPlayWindowTest, ThePlayButtonStopsThePreviewAndStaysCentredUntilAPreviewStarts)
{
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    QSignalSpy play(m_tile.get(), &CStreamPlayWindow::signalBtnToPlay);
    // Puts a tip on the tile, so that the next call can show that the play button takes its place.
    m_tile->OnShowErrorInfo(50, 3);
    m_tile->ShowPlayButton();
    EXPECT_FALSE(m_tile->IsWorking());
    EXPECT_TRUE(m_tile->IsPlayButtonShown());
    EXPECT_TRUE(m_tile->GetEventTipText().isEmpty()) << "the tip gives way";
    QPushButton* button = nullptr;
    // The play button is found as the one push button that is not the close button.
    for (auto* b : m_tile->findChildren<QPushButton*>()) {
        if (b->objectName() != QStringLiteral("m_pCloseBtn")) {
            button = b;
        }
    }
    ASSERT_NE(button, nullptr);
    // Centred with half of its 35 pixels, rounded down to 17: the corner is at (100 - 17, 75 - 17)
    // = (83, 58).
    EXPECT_EQ(button->geometry(), QRect(200 / 2 - 17, 150 / 2 - 17, 35, 35));
    m_tile->resize(300, 100);
    EXPECT_EQ(button->pos(), QPoint(150 - 17, 50 - 17));
    button->click();
    EXPECT_EQ(play.count(), 1);

    // A second call makes no second button; an error tip hides it.
    m_tile->ShowPlayButton();
    m_tile->OnShowErrorInfo(50, 3);
    EXPECT_FALSE(m_tile->IsPlayButtonShown());
    m_tile->ShowPlayButton();
    ASSERT_TRUE(m_tile->StartPreview("cam-live"));
    EXPECT_FALSE(m_tile->IsPlayButtonShown());
    // The close button and one play button, although the play button has been asked for three
    // times.
    EXPECT_EQ(m_tile->findChildren<QPushButton*>().size(), 2);
}

namespace {

// Channel 1 of device A describes thermometry and holds one point rule at
// most.
constexpr const char* kThermometrySite = R"({"devices": [
  {"id": "A", "guid": "dev-a", "category": "IPC", "loginHandle": 3001, "channels": [
    {"no": 1, "guid": "ch-a1", "name": "Gate", "kind": "thermal",
     "capabilities": {"modes": {"normal": true}, "scene": {"maxPoints": 1}}, "sensor": {"w": 24, "h": 18},
     "basic": {"streamOverlay": true},
     "streams": {"main": {"w": 48, "h": 36, "fps": 5}, "sub": {"w": 24, "h": 18, "fps": 5}},
     "scene": {"background": 21, "hotSpots": [{"x": 0.5, "y": 0.5, "radius": 0.2, "peak": 25}], "seed": 3}}]}
]})";

using Menu = CLiveViewMenuMgr;

// A tile whose live menu holds every entry but instant playback.
class StreamPlayWindowMenuTest : public StreamPlayWindowTest {
protected:
    // Builds on the base fixture and then replaces both its site and its tile. The new tile has
    // not been given an index, so tests here must not expect the 3 of the base.
    void SetUp() override
    {
        StreamPlayWindowTest::SetUp();
        ASSERT_TRUE(m_state.isValid());
        // Changes to the simulated device are written into a directory that goes with the test, so
        // they do not carry over to another one.
        simsite::State::instance().setPath(m_state.filePath("site-state.json").toStdString());
        ASSERT_TRUE(simsite::Site::instance().loadText(kThermometrySite));
        // A real login at the simulated device. A camera that carries this number can be asked for
        // its thermometry abilities; one with 1001 cannot.
        m_loggedIn = simsite::Site::instance().loginHandle(*simsite::Site::instance().deviceById("A").device);
        ASSERT_GE(m_loggedIn, 0);
        m_tile = std::make_unique<CStreamPlayWindow>(
            QList<int> { 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21 }, QList<int> {}, &m_host);
        m_tile->resize(200, 150);
        m_tile->show();
        m_live.m_userId = m_loggedIn;
    }

    void TearDown() override
    {
        // The wait function may refer to locals of the test body, which are gone by now, so it is
        // removed before the tile is closed.
        Glimmet::SetWaitFunctionForTesting({});
        StreamPlayWindowTest::TearDown();
        simsite::State::instance().setPath(std::string());
    }

    // Right-clicks the tile; true when a menu opened (it is closed again).
    bool RightClickOpensMenu()
    {
        bool opened = false;
        // Showing the menu blocks until it is closed, so the closing has to be arranged
        // beforehand: the timer fires inside the menu's own event loop.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = true;
                popup->close();
            }
        });
        m_tile->OnShowMenu(QPoint(10, 10));
        // When no menu opened, the timer has not fired yet. It has to run now, while the local
        // flag it refers to still exists; it then finds no pop-up and leaves the flag false.
        QApplication::processEvents();
        return opened;
    }

    // The visible entries among those the camera kinds change.
    std::set<int> VisibleEntries() const
    {
        std::set<int> visible;
        // Stop and the raw entries 18 to 20 are left out, and so are not compared below. An entry
        // the menu does not hold counts as not visible.
        for (int type : { 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 21 }) {
            QAction* action = m_tile->GetLiveViewMenuMgr()->GetAction(static_cast<Menu::LiveViewActionType>(type));
            if (action && action->isVisible()) {
                visible.insert(type);
            }
        }
        return visible;
    }

    QTemporaryDir m_state;
    int m_loggedIn = -1;
};

} // namespace

TEST_F(StreamPlayWindowMenuTest, TheMenuShowsTheEntriesTheCameraKindCanUse)
{
    // Nothing previewed: selected, no menu.
    EXPECT_FALSE(RightClickOpensMenu());
    EXPECT_TRUE(m_tile->IsSelected());

    struct Case {
        const char* name;
        std::function<void(FakeCamera&)> setUp;
        std::set<int> visible;
    };
    // The entries that need a running video; the cases add to them or list their own set where
    // this one does not apply.
    const std::set<int> video { 5, 6, 7, 8, 9, 10, 11 };
    auto with = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // Each case turns the plain thermal camera into another kind by changing as few fields as
    // possible. A login of 1001 takes the thermometry entries away, and a temperature device loses
    // the video entries from 7 on.
    const std::vector<Case> cases {
        { "thermal", [](FakeCamera&) {}, with(video, { 2, 12, 13, 14, 17 }) },
        { "optical channel of a dual device", [](FakeCamera& c) { c.m_param.iDeviceModelKind = 2; },
            with(video, { 14 }) },
        { "zero channel without thermometry",
            [](FakeCamera& c) {
                c.m_kind = orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL;
                c.m_userId = 1001;
            },
            video },
        { "thermometry device", [](FakeCamera& c) { c.m_tempDevice = 1; }, { 2, 5, 6 } },
        { "high-temperature channel", [](FakeCamera& c) { c.m_highTemp = 1; }, { 7, 8, 9, 10, 11, 14, 21 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCamera camera { "cam-kind", "dev-a", 1 };
        // Set before the case's own changes, so that the zero channel case can put 1001 back.
        camera.m_userId = m_loggedIn;
        c.setUp(camera);
        m_host.m_cameras["cam-kind"] = &camera;
        // The started and stopped states reach the menu as queued events after
        // the stream has started or ended: the entry that stops the live view,
        // shown for every kind of camera, is enabled by the one and disabled by
        // the other. (The record entry is hidden for a high-temperature
        // channel, which disables it, so it cannot tell.)
        QAction* stop = m_tile->GetLiveViewMenuMgr()->GetAction(Menu::LIVE_ACTION_STOP_PREVIEW);
        ASSERT_TRUE(stop);
        // The tile lets go of the camera before it goes, also when a check
        // below ends the case early: a tile left playing it reads freed memory.
        // The next case starts once this one's stopped state has been handled.
        struct Release {
            std::function<void()> release;
            ~Release() { release(); }
        } release { [&] {
            m_tile->StopPreview();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !stop->isEnabled(); }, kTimeoutMs)) << "the stopped state";
            m_host.m_cameras.erase("cam-kind");
        } };
        ASSERT_TRUE(m_tile->StartPreview("cam-kind", 1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_tile->IsLivePreviewActive(); }, kTimeoutMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return stop->isEnabled(); }, kTimeoutMs)) << "the started state";
        EXPECT_TRUE(RightClickOpensMenu());
        EXPECT_EQ(VisibleEntries(), c.visible);
    }

    // Temperature only: the entries follow its start, before any menu.
    m_temp.m_userId = m_loggedIn;
    // No menu has been opened for this camera yet, so the first comparison shows that the start
    // itself sets the entries. Compared with the thermal video, manual thermometry (17) and the
    // video entries are missing.
    EXPECT_FALSE(m_tile->StartPreview("cam-temp"));
    EXPECT_EQ(VisibleEntries(), (std::set<int> { 2, 12, 13, 14 }));
    EXPECT_TRUE(RightClickOpensMenu());
    EXPECT_EQ(VisibleEntries(), (std::set<int> { 2, 12, 13, 14 }));
}

TEST_F(StreamPlayWindowMenuTest, MenuActionsAskTheirPermissionAndReachTheController)
{
    std::vector<orvo7731::ICamera*> closed;
    std::vector<std::string> twoColour;
    std::vector<std::string> ruleEditor;
    QObject::connect(m_tile.get(), &CStreamPlayWindow::SignalPlayClosedByBtn,
        [&](orvo7731::ICamera* camera) { closed.push_back(camera); });
    QObject::connect(m_tile.get(), &CStreamPlayWindow::signalShowTwoColorTempConfig,
        [&](std::string guid) { twoColour.push_back(guid); });
    QObject::connect(
        m_tile.get(), &CStreamPlayWindow::signalShowTempConfig, [&](std::string guid) { ruleEditor.push_back(guid); });
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    // Calls the tile's handler as the menu would, without opening a menu, so an entry can be
    // triggered whether or not it is visible.
    auto trigger
        = [&](int type) { m_tile->OnLiveViewActionTriggered(static_cast<Menu::LiveViewActionType>(type), 0, 0); };

    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    CLiveViewController* controller = m_tile->GetLiveViewController();

    // Two-colour configuration needs the thermometry permission.
    m_user.m_denied = { 13 };
    trigger(21);
    EXPECT_TRUE(twoColour.empty());
    EXPECT_EQ(notices.count(), 1);
    m_user.m_denied.clear();
    trigger(21);
    EXPECT_EQ(twoColour, std::vector<std::string> { "cam-live" });

    // The rule editor opens for a camera with thermometry only.
    trigger(12);
    EXPECT_EQ(ruleEditor, std::vector<std::string> { "cam-live" });
    // The login decides here: without one the camera has no thermometry, so the user is told and
    // the editor's signal does not come a second time.
    m_live.m_userId = 1001;
    notices.clear();
    trigger(12);
    EXPECT_EQ(ruleEditor.size(), 1U);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().at(0).toString(), CStreamPlayWindow::tr("DeviceNotSupportedplymmJqB"));

    // Recording, sound and the raw entries switch what runs.
    trigger(6);
    EXPECT_TRUE(controller->IsRecord());
    trigger(6);
    EXPECT_FALSE(controller->IsRecord());
    const bool soundOpen = controller->IsOpenSound();
    trigger(11);
    EXPECT_NE(controller->IsOpenSound(), soundOpen);
    trigger(20);
    EXPECT_TRUE(controller->GetPreview()->IsRVStreamOpen());
    // Recording raw data needs the raw stream opened just before. Its end is not immediate, so the
    // test waits for it before closing the stream.
    trigger(18);
    EXPECT_TRUE(controller->GetPreview()->IsRVRecord());
    trigger(18);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->GetPreview()->IsRVRecord(); }, kTimeoutMs));
    trigger(20);
    EXPECT_FALSE(controller->GetPreview()->IsRVStreamOpen());

    // Stop: the preview ends and the camera is reported, the tile is not
    // selected by it.
    EXPECT_FALSE(m_tile->IsSelected());
    trigger(1);
    EXPECT_FALSE(m_tile->IsWorking());
    EXPECT_FALSE(m_tile->IsSelected());
    EXPECT_EQ(closed, std::vector<orvo7731::ICamera*> { &m_live });

    // An entry the tile's list does not hold does nothing.
    CStreamPlayWindow small(QList<int> { 1 }, QList<int> {}, &m_host);
    int smallColour = 0;
    QObject::connect(&small, &CStreamPlayWindow::signalShowTwoColorTempConfig, [&](std::string) { ++smallColour; });
    ASSERT_TRUE(small.StartPreview("cam-live", 1));
    small.OnLiveViewActionTriggered(Menu::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG, 0, 0);
    EXPECT_EQ(smallColour, 0);
}

TEST_F(StreamPlayWindowMenuTest, StreamEntriesWriteTheCamerasSettings)
{
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));

    // A failed write ends silently.
    m_tile->onStreamTypeActionTriggered(Menu::CHECK_ACTION_SUB_STREAM);
    EXPECT_EQ(notices.count(), 0);

    m_live.m_writesFail = false;
    m_live.m_config.bAutoStream = false;
    m_tile->onStreamTypeActionTriggered(Menu::CHECK_ACTION_SUB_STREAM);
    EXPECT_EQ(m_live.m_config.iStreamType, 1);
    EXPECT_FALSE(m_live.m_config.bAutoStream);
    // Automatic twice: on, then off again on the main stream.
    m_tile->onStreamTypeActionTriggered(Menu::CHECK_ACTION_AUTO_STREAM);
    EXPECT_TRUE(m_live.m_config.bAutoStream);
    EXPECT_EQ(m_live.m_config.iStreamType, 1);
    m_tile->onStreamTypeActionTriggered(Menu::CHECK_ACTION_AUTO_STREAM);
    EXPECT_FALSE(m_live.m_config.bAutoStream);
    EXPECT_EQ(m_live.m_config.iStreamType, 0);
    // One notice for each of the three stored changes, and none for the write that failed.
    ASSERT_EQ(notices.count(), 3);
    EXPECT_EQ(notices.last().at(0).toString(), CStreamPlayWindow::tr("SavingCompleted;GetTheStreamAgainToTakeEffect"));

    // The stream menu marks the camera's setting when the menu opens.
    EXPECT_TRUE(RightClickOpensMenu());
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->IsChecked(Menu::CHECK_ACTION_MAIN_STREAM));
    m_live.m_config.bAutoStream = true;
    // A press on the tool bar brings the check marks up to date as opening the menu does, so a
    // stream menu opened from the bar shows the camera's present setting.
    m_tile->OnToolBarButtonPressed();
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->IsChecked(Menu::CHECK_ACTION_AUTO_STREAM));
}

TEST_F(StreamPlayWindowMenuTest, AWheelTurnIsOneZoomStartAndStopAndTurnsDuringItAreIgnored)
{
    std::vector<std::pair<int, bool>> commands;
    // Stands in for the PTZ panel and notes each command with its stop flag. A zoom carries no
    // parameters of its own, which is what the two -1 values say.
    m_tile->BindPtzPanel([&](int command, bool stop, int p1, int p2, bool judge3D) {
        EXPECT_EQ(p1, -1);
        EXPECT_EQ(p2, -1);
        EXPECT_FALSE(judge3D);
        commands.emplace_back(command, stop);
    });
    // Sends one wheel notch, which Qt reports as 120; a positive value is a turn away from the
    // user.
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(20, 20), QPointF(m_tile->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_tile.get(), &wheel);
    };
    std::vector<int> waits;
    // Takes the place of the real delay, so no time passes. The first wait sends a turn in the
    // other direction while the step is still under way, which is the case the tile must ignore.
    Glimmet::SetWaitFunctionForTesting([&](int ms) {
        waits.push_back(ms);
        if (waits.size() == 1) {
            turn(-120); // a turn while the step runs
        }
    });

    turn(120); // nothing previewed: no command, the waits still pass
    EXPECT_TRUE(commands.empty());

    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    // Emptied so that the next turn's first wait is again number one and injects the opposite
    // turn. The turn on the empty tile has already used it once.
    waits.clear();
    turn(120);
    // Zooming in is command 3, sent as start and then stop. Command 4 of the injected turn is
    // missing, so it was dropped and not put off until later.
    EXPECT_EQ(commands, (std::vector<std::pair<int, bool>> { { 3, false }, { 3, true } }));
    EXPECT_EQ(waits, (std::vector<int> { 100, 100 }));
    commands.clear();
    waits.clear();
    // From here on no turn is injected, so the outward turn can be seen alone.
    Glimmet::SetWaitFunctionForTesting([&](int ms) { waits.push_back(ms); });
    turn(-120);
    EXPECT_EQ(commands, (std::vector<std::pair<int, bool>> { { 4, false }, { 4, true } }));

    // Without PTZ permission nothing is sent and only the start tells so.
    commands.clear();
    // Permission 7 guards PTZ control. Start and stop are both held back, but one turn must not
    // show two notices.
    m_user.m_denied = { 7 };
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    turn(120);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(notices.count(), 1);
}

TEST_F(StreamPlayWindowMenuTest, AManualThermometryPointRefusedShowsWhy)
{
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));

    m_tile->OnManualTherData(0.5f, 0.5f); // the channel's one point
    EXPECT_EQ(notices.count(), 0);
    // The site allows one point on this channel, so the second is refused. That reason has a text
    // of its own, while other failures show the device's code, as in the next step.
    m_tile->OnManualTherData(0.25f, 0.25f);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString(), CStreamPlayWindow::tr("NoMoreRulesAllowed"));

    m_live.m_userId = 1001; // not logged in: the device's code
    m_tile->OnManualTherData(0.25f, 0.25f);
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.last().at(0).toString(), CStreamPlayWindow::tr("SettingRuleFailed%1").arg(7));
}

TEST_F(StreamPlayWindowMenuTest, TheMenusPtzAndZoomModesTakeTheMouseAndTheWheel)
{
    std::vector<std::pair<int, bool>> commands;
    m_tile->BindPtzPanel([&](int command, bool stop, int, int, bool) { commands.emplace_back(command, stop); });
    Glimmet::SetWaitFunctionForTesting([](int) {});
    auto trigger
        = [&](int type) { m_tile->OnLiveViewActionTriggered(static_cast<Menu::LiveViewActionType>(type), 0, 0); };
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tile->IsLivePreviewActive(); }, kTimeoutMs));
    // The zoom windows the tile hands to the preview.
    std::vector<QRectF> regions;
    // The picture part is sent as fractions of the video from 0 to 1, as left, top, right and
    // bottom.
    QObject::connect(m_tile->GetOnScreenPtz(), &COnScreenPtzController::SignalEZoomCtrl,
        [&](float l, float t, float r, float b) { regions.emplace_back(QPointF(l, t), QPointF(r, b)); });
    const QRect video = m_tile->GetSavedRect();
    // A region whose start lies beyond its end stands for the whole picture.
    const QRectF reset(QPointF(1, 1), QPointF(0, 0));

    // Digital zoom: a drag shows that part of the picture, a click all of it.
    trigger(8);
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->IsActionStateOn(Menu::LIVE_ACTION_DIGITAL_ZOOM));
    const QPoint topLeft = video.topLeft();
    // From the corner of the video to its middle, so the expected part runs from 0 to 0.5 in both
    // directions. The tolerance allows for whole pixels.
    DragOn(m_tile.get(), topLeft + QPoint(0, 0), topLeft + QPoint(video.width() / 2, video.height() / 2));
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_NEAR(regions[0].left(), 0.0, 0.01);
    EXPECT_NEAR(regions[0].right(), 0.5, 0.02);
    EXPECT_NEAR(regions[0].bottom(), 0.5, 0.02);
    // Press and release at one point: too small for a region, so it is taken as a click and resets
    // the zoom.
    DragOn(m_tile.get(), topLeft + QPoint(40, 40), topLeft + QPoint(40, 40));
    ASSERT_EQ(regions.size(), 2U);
    EXPECT_EQ(regions[1], reset);

    // The wheel zooms the picture and sends no PTZ command.
    auto turn = [&](int delta) {
        const QPoint at = topLeft + QPoint(video.width() / 2, video.height() / 2);
        QWheelEvent wheel(QPointF(at), QPointF(m_tile->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_tile.get(), &wheel);
    };
    turn(120);
    ASSERT_EQ(regions.size(), 3U);
    // One notch at the centre of the whole picture leaves 98 percent of its width.
    EXPECT_NEAR(regions[2].width(), 0.98, 0.001);
    EXPECT_TRUE(commands.empty());

    // Switching the zoom off shows the whole picture again.
    trigger(8);
    EXPECT_FALSE(m_tile->GetLiveViewMenuMgr()->IsActionStateOn(Menu::LIVE_ACTION_DIGITAL_ZOOM));
    EXPECT_EQ(regions.back(), reset);

    // PTZ control: a press on the top-left third moves up-left until the
    // release; the centre starts auto pan with the camera's stop flag.
    trigger(7);
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_DIRECTION);
    DragOn(m_tile.get(), topLeft + QPoint(2, 2), topLeft + QPoint(2, 2));
    // The press sends direction 17 as a start, and the release sends 10 as the stop that ends any
    // movement.
    EXPECT_EQ(commands, (std::vector<std::pair<int, bool>> { { 17, false }, { 10, true } }));
    commands.clear();
    // The auto pan command takes its stop value from the camera's state. With the flag set,
    // command 9 goes out as a stop, and the release after it sends nothing more.
    m_live.GetPtzState()->bStopFlag = true;
    const QPoint centre = topLeft + QPoint(video.width() / 2, video.height() / 2);
    DragOn(m_tile.get(), centre, centre);
    EXPECT_EQ(commands, (std::vector<std::pair<int, bool>> { { 9, true } }));

    // While a mode runs a drag moves no tile; PTZ off sends the stop.
    commands.clear();
    // Leaving the mode sends the general stop even though no button is held, so that no movement
    // goes on without a control to end it.
    trigger(7);
    EXPECT_EQ(commands, (std::vector<std::pair<int, bool>> { { 10, true } }));
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_NONE);
    EXPECT_FALSE(m_tile->GetLiveViewMenuMgr()->IsActionStateOn(Menu::LIVE_ACTION_PTZ));
}

TEST_F(StreamPlayWindowMenuTest, ManualThermometryClicksAddPointsAndRectangleModesOutliveACameraChange)
{
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    auto trigger
        = [&](int type) { m_tile->OnLiveViewActionTriggered(static_cast<Menu::LiveViewActionType>(type), 0, 0); };
    // With a thermometry channel named, the stream's start reads the device's overlay setting. The
    // fake's default of 0 leaves that out.
    m_live.m_thermometryChannel = 1;
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    const QRect video = m_tile->GetSavedRect();
    // The stream's start has applied the device's overlay (shown).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_tile->GetLiveViewController()->GetPreview()->IsShowRegion(); }, kTimeoutMs));

    // Shown first so that the check below can see that entering the mode hides it.
    m_tile->GetToolBar()->show();
    trigger(17);
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->GetManualThermometryState());
    EXPECT_FALSE(m_tile->GetToolBar()->isVisible());
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_MANUAL_THERMOMETRY);
    // The channel holds one point: the first click sets it, the next one
    // is refused with the device's reason.
    const QPoint at = video.topLeft() + QPoint(video.width() / 4, video.height() / 2);
    DragOn(m_tile.get(), at, at);
    EXPECT_EQ(notices.count(), 0);
    DragOn(m_tile.get(), at + QPoint(10, 10), at + QPoint(10, 10));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString(), CStreamPlayWindow::tr("NoMoreRulesAllowed"));
    trigger(17);
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_NONE);

    // 3D positioning (from the panel) comes back with the next camera;
    // the menu's PTZ control does not.
    m_tile->GetOnScreenPtz()->On3DPositionChange(true);
    m_tile->StopPreview();
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_NONE);
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_3D_POSITION);
    std::vector<int> position;
    CStreamPlayWindow::PtzPanelCalls calls;
    calls.position3D = [&](int x1, int y1, int x2, int y2) { position = { x1, y1, x2, y2 }; };
    m_tile->BindPtzPanelCalls(calls);
    // Coordinates are sent on a scale of about 255 for the whole video, so a drag from the corner
    // to the middle ends near 127 in both directions.
    DragOn(m_tile.get(), video.topLeft(), video.topLeft() + QPoint(video.width() / 2, video.height() / 2));
    ASSERT_EQ(position.size(), 4U);
    EXPECT_EQ(position[0], 0);
    EXPECT_NEAR(position[2], 127, 1);
    EXPECT_NEAR(position[3], 127, 1);

    // The remembered mode is switched off first, or it would come back and hide that the PTZ mode
    // from the menu does not.
    m_tile->GetOnScreenPtz()->On3DPositionChange(false);
    trigger(7);
    m_tile->StopPreview();
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    EXPECT_EQ(m_tile->GetOnScreenPtz()->operateType(), COnScreenPtzController::OPERATE_NONE);
}

TEST_F(StreamPlayWindowMenuTest, TheDisplayModeEntriesSwitchBetweenVideoAndTheTable)
{
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    QSignalSpy backToVideo(m_tile.get(), &CStreamPlayWindow::signalChangeToPreviewMode);
    // The display mode is stored at the camera, so writes have to succeed for the tile to change
    // over.
    m_live.m_writesFail = false;
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));

    m_tile->onPreviewModeMenuAbaoutToShow();
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->IsChecked(Menu::CHECK_ACTION_LIVE_MODE));
    m_tile->onPreviewModeActionTriggered(Menu::CHECK_ACTION_TEMP_MODE, true);
    EXPECT_EQ(m_live.m_config.iPreviewMode, 1);
    EXPECT_TRUE(m_tile->IsTempTableVisible());
    m_tile->onPreviewModeMenuAbaoutToShow();
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->IsChecked(Menu::CHECK_ACTION_TEMP_MODE));

    // Back to video the tile hides the table and reports the change, but does not start a stream
    // itself. The start below plays the part of the host.
    m_tile->onPreviewModeActionTriggered(Menu::CHECK_ACTION_LIVE_MODE, true);
    EXPECT_EQ(m_live.m_config.iPreviewMode, 0);
    EXPECT_FALSE(m_tile->IsTempTableVisible());
    EXPECT_EQ(backToVideo.count(), 1);
    // The host starts the live video again.
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_tile->IsLivePreviewActive(); }, kTimeoutMs));
    EXPECT_EQ(notices.count(), 0);

    // A camera whose mode cannot be written stays as it is; one without
    // thermometry is told so.
    m_live.m_writesFail = true;
    // The write is refused, so the mode stays 0 and the table stays away, without a notice. The
    // one notice counted below comes from the camera without a login.
    m_tile->onPreviewModeActionTriggered(Menu::CHECK_ACTION_TEMP_MODE, true);
    EXPECT_FALSE(m_tile->IsTempTableVisible());
    m_live.m_userId = 1001;
    m_tile->onPreviewModeActionTriggered(Menu::CHECK_ACTION_TEMP_MODE, true);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString(), CStreamPlayWindow::tr("DeviceNotSupportedplymmJqB"));
}

TEST_F(StreamPlayWindowTest, ADeviceGoneAwayClosesTheTileOnlyWhenTheServiceNoLongerHoldsTheChannel)
{
    vextortest::ScriptedHttpClient http;
    // The session has to be running before a device is lost, because the tile then asks the
    // service whether the channel still exists. It gets its answers from the script above.
    vextortest::VextorSession session(&http);
    ASSERT_TRUE(session.started);
    std::vector<orvo7731::ICamera*> closed;
    QObject::connect(m_tile.get(), &CStreamPlayWindow::SignalPlayClosedByBtn,
        [&](orvo7731::ICamera* camera) { closed.push_back(camera); });
    QSignalSpy states(m_tile.get(), &CStreamPlayWindow::SignalUpdateLiveViewState);
    // Reports the device as lost from another thread and waits until the tile has passed the state
    // on. Older reports are cleared first, and the whole list is searched because other reports
    // may arrive in between.
    auto lose = [&] {
        states.clear();
        Lantor::PreviewState state;
        state.iCode = 8;
        state.strCameraId = "cam-live";
        CLiveViewController* controller = m_tile->GetLiveViewController();
        std::thread([&] { controller->OnPreviewStateChanged(state); }).join();
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& args : states) {
                    if (args.at(0).value<CLiveViewEvent>().GetState() == 8) {
                        return true;
                    }
                }
                return false;
            },
            kTimeoutMs);
    };
    const QString connecting = CStreamPlayWindow::tr("ConnectingToTheDevice");

    // The service cannot be reached: the tile waits for the device. The
    // loss comes after the stream's own connection report, as the library's
    // thread orders them; one injected before it would be cleared by it.
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& args : states) {
                if (args.at(0).value<CLiveViewEvent>().GetState() == Lantor::kStreamConnected) {
                    return true;
                }
            }
            return false;
        },
        kTimeoutMs));
    ASSERT_TRUE(lose());
    // One loss gives one question to the service. Nothing was scripted for it, so it fails, and
    // the tile must not take a failed question for a missing channel.
    EXPECT_EQ(http.sent().size(), 1U);
    EXPECT_TRUE(m_tile->IsWorking());
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(m_tile->GetEventTipText().startsWith(connecting));

    // The service no longer holds the channel: the tile closes, the tip stays.
    http.push({ false, "", Base::Error::ErrorCode(17, 4514) });
    ASSERT_TRUE(lose());
    EXPECT_FALSE(m_tile->IsWorking());
    EXPECT_EQ(closed, std::vector<orvo7731::ICamera*> { &m_live });
    EXPECT_TRUE(m_tile->GetEventTipText().startsWith(connecting));
}

namespace {

// A message handler is a plain function and cannot capture anything, so what it collects has to
// live outside the test.
QStringList g_criticals;
void KeepCriticals(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg) {
        g_criticals << text;
    }
}

} // namespace

// Each stream start takes the device's overlay flag: the picture draws the
// rules and manual thermometry is offered only when the device shows them.
TEST_F(StreamPlayWindowMenuTest, AStreamStartFollowsTheDevicesOverlayFlag)
{
    const auto device = simsite::Site::instance().deviceById("A");
    m_live.m_thermometryChannel = 1;
    // On, off and on again, so that both changes of the flag are seen and not just its first
    // value.
    for (const bool overlay : { true, false, true }) {
        SCOPED_TRACE(overlay ? "overlay on" : "overlay off");
        // The flag is taken over when a stream starts, so the running one has to end before the
        // device is changed.
        m_tile->StopPreview();
        ASSERT_TRUE(simsite::State::instance().set(
            { "devices", device->guid, "channels", "1", "basic", "streamOverlay" }, Json::Value(overlay)));
        // Makes the site read the state just written; without it the next stream would still start
        // with the earlier flag.
        simsite::Site::instance().refresh();
        ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_tile->GetLiveViewController()->GetPreview()->IsShowRegion() == overlay; }, kTimeoutMs));
        QAction* manual = m_tile->GetLiveViewMenuMgr()->GetAction(Menu::LIVE_ACTION_MANUAL_THERMOMETRY);
        ASSERT_NE(manual, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return manual->isEnabled() == overlay; }, kTimeoutMs));
        EXPECT_EQ(m_tile->GetLiveViewController()->GetPreview()->IsShowRegion(), overlay);
    }
    // The raw-data entry is offered while the video runs, as the others.
    QAction* raw = m_tile->GetLiveViewMenuMgr()->GetAction(Menu::LIVE_ACTION_RAW_STREAM);
    ASSERT_NE(raw, nullptr);
    QAction* snapshot = m_tile->GetLiveViewMenuMgr()->GetAction(Menu::LIVE_ACTION_SNAPSHOT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raw->isEnabled(); }, kTimeoutMs));
    // Both entries depend on the running video, so they have to be enabled together.
    EXPECT_EQ(raw->isEnabled(), snapshot->isEnabled());
    m_tile->StopPreview();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !raw->isEnabled(); }, kTimeoutMs));
}

// A stop ends the cruise the camera runs, and only a running one with a
// number (this camera has no dome, so the command fails and is logged).
TEST_F(StreamPlayWindowMenuTest, AStopEndsTheCamerasRunningCruise)
{
    struct Case {
        bool running;
        int number;
        bool ended;
    };
    // Replaces the handler of the whole process, so the previous one is kept and put back after
    // the last case.
    const QtMessageHandler previous = qInstallMessageHandler(KeepCriticals);
    // Both conditions are needed: a cruise marked as running with number 0 is no cruise to stop,
    // nor is number 3 when nothing runs.
    for (const Case& c : { Case { true, 3, true }, Case { false, 3, false }, Case { true, 0, false } }) {
        SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.number));
        g_criticals.clear();
        m_live.GetPtzState()->bCruiseRunning = c.running;
        m_live.GetPtzState()->iCruiseNo = c.number;
        ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
        m_tile->StopPreview();
        // Lets anything the stop has queued run before the log is searched.
        QApplication::processEvents();
        // The logged failure serves as the trace that the stop command was sent at all, as the
        // simulated camera cannot carry it out.
        EXPECT_EQ(g_criticals.contains(QStringLiteral("STO_MEM_CRUISE failed")), c.ended);
    }
    qInstallMessageHandler(previous);
}

namespace {

// The host's shared action (the main view's full screen) sits in both menus,
// also when it comes after the menus were filled; full screen turns the
// rule-editor entry off and back on.
TEST_F(StreamPlayWindowMenuTest, TheHostsActionIsInBothMenusAndFullScreenDisablesTheRuleEditor)
{
    // Owned by the test and without a parent. It goes before the tile does, and Qt takes a
    // destroyed action out of the menus that held it.
    QAction shared(QStringLiteral("FullScreen"), nullptr);
    m_tile->SetHostData(&shared);
    m_live.m_userId = m_loggedIn;
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tile->IsLivePreviewActive(); }, kTimeoutMs));
    EXPECT_TRUE(RightClickOpensMenu());
    ASSERT_NE(m_tile->GetLiveViewMenuMgr()->GetMainMenu(), nullptr);
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->GetMainMenu()->actions().contains(&shared));
    EXPECT_TRUE(m_tile->GetPlaybackMenuManager()->actions().contains(&shared));
    QAction other(QStringLiteral("Other"), nullptr);
    // The tile keeps one host action at a time: the new one must push the first out of the menus,
    // not join it.
    m_tile->SetHostData(&other);
    EXPECT_FALSE(m_tile->GetLiveViewMenuMgr()->GetMainMenu()->actions().contains(&shared));
    EXPECT_TRUE(m_tile->GetLiveViewMenuMgr()->GetMainMenu()->actions().contains(&other));
    EXPECT_TRUE(m_tile->GetPlaybackMenuManager()->actions().contains(&other));

    QAction* editor = m_tile->GetLiveViewMenuMgr()->GetAction(Menu::LIVE_ACTION_EDIT_TEMP_RULES);
    ASSERT_NE(editor, nullptr);
    // The entry must be visible to begin with, which needs the logged-in thermal camera. Otherwise
    // its enabled state would say nothing about full screen.
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEnabled());
    m_tile->SetFullScreen(true);
    EXPECT_FALSE(editor->isEnabled());
    m_tile->SetFullScreen(false);
    EXPECT_TRUE(editor->isEnabled());
}

// Closing the raw-data stream, and releasing it, which also clears the
// camera's raw-stream setting and gives its answer.
TEST_F(StreamPlayWindowMenuTest, TheRawStreamIsClosedOrReleased)
{
    CLiveViewController* controller = m_tile->GetLiveViewController();
    EXPECT_FALSE(m_tile->ReleaseRVStream()) << "no previewed camera";
    m_live.m_userId = m_loggedIn;
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tile->IsLivePreviewActive(); }, kTimeoutMs));
    controller->OpenRVStream();
    ASSERT_TRUE(controller->GetPreview()->IsRVStreamOpen());
    m_tile->CloseRVStream();
    EXPECT_FALSE(controller->GetPreview()->IsRVStreamOpen());

    controller->OpenRVStream();
    // Opening may have written the setting as well, so the list is emptied and holds just what the
    // release writes.
    m_live.m_rvStreamWrites.clear();
    // The fake's answer is what ReleaseRVStream has to hand back; it refuses by default, so a true
    // result can come from nowhere else.
    m_live.m_rvStreamAnswer = true;
    EXPECT_TRUE(m_tile->ReleaseRVStream());
    EXPECT_FALSE(controller->GetPreview()->IsRVStreamOpen());
    // Exactly one write, and it turns the setting off.
    EXPECT_EQ(m_live.m_rvStreamWrites, std::vector<bool> { false });
}

// Signals in their declared order, so that hosts connecting by index
// reach the right one.
TEST(StreamPlayWindowSignals, AreDeclaredInTheirOrder)
{
    const QMetaObject& meta = CStreamPlayWindow::staticMetaObject;
    // Written in the normalised form Qt stores, without spaces or parameter names. A new signal
    // belongs at the end, because one put in between would shift the index of those after it.
    const char* const expected[] = { "SignalOpenManualTrack(bool)", "SignalPlayWindowSelected()",
        "SignalPlayTypeChanged(bool)", "SignalExchangePlayWindow(int,int)", "SignalDropEvent(QDropEvent*)",
        "SignalUpdateLiveViewState(CLiveViewEvent,int)", "SignalUpdatePlaybackSoundState()",
        "SignalLiveViewPlayWindowDoubleClick(int,int,bool)", "SignalShowData(QPoint&)",
        "SignalRecordFinishFileState()", "SignalPlayClosedByBtn(orvo7731::ICamera*)", "signalBtnToPlay()",
        "signalGetMaximized(bool*,bool*)", "signalShowTempConfig(std::string)", "signalTempConfigSelect(int)",
        "signalTempConfigDelete(int)", "signalChangeToPreviewMode()", "signalShowTwoColorTempConfig(std::string)",
        "signalDeleteTempCurve(std::pair<std::string,int>)" };
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        // Qt's meta-object lists a class's signals before its other methods, so counting from the
        // method offset leaves out inherited ones and gives this class's signals by declaration.
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal) << i;
        EXPECT_EQ(method.methodSignature().toStdString(), expected[i]) << i;
    }
}

// A tile's drag carries a picture, with or without the skin's.
TEST_F(StreamPlayWindowTest, ADragCarriesAPicture)
{
    EXPECT_FALSE(m_tile->DragPixmap().isNull());
}

// Switching a live tile to the temperature table keeps what the state bar
// shows of the camera (its alarm), which stays the tile's camera; the
// bottom bar goes.
TEST_F(StreamPlayWindowMenuTest, TheTemperatureTableKeepsTheCamerasAlarmIcon)
{
    // Lets the switch to temperature mode be stored at the camera; with a refused write the tile
    // would stay on video.
    m_live.m_writesFail = false;
    m_live.m_userId = m_loggedIn;
    ASSERT_TRUE(m_tile->StartPreview("cam-live", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tile->IsLivePreviewActive(); }, kTimeoutMs));
    m_tile->UpdateAlarmState("cam-live", 1, QStringLiteral("Fire"), true);
    // Confirms that the icon is there before the switch, so the later check speaks of keeping it.
    ASSERT_FALSE(m_tile->GetStateBar()->IsEmpty());
    m_tile->onPreviewModeActionTriggered(Menu::CHECK_ACTION_TEMP_MODE, true);
    // The stop of the video queues reports of its own, and these must not clear the icon either,
    // so they are handled before the checks.
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_tile->IsTempTableVisible());
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_live);
    EXPECT_FALSE(m_tile->GetStateBar()->IsEmpty());
    EXPECT_FALSE(m_tile->GetToolBar()->isVisibleTo(m_tile.get()));
}

} // namespace
