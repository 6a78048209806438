// The binder of a view's PTZ panel over real tiles previewing the tests'
// site: it follows the selected tile, enables the panel only with the PTZ
// permission, copies the tile's on-screen mode and hands the panel to every
// tile, whose on-screen PTZ then reaches the dome.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/LiveViewEvent.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/PlayWindowsPtzMgr.h"
#include "src/Calvia/FW/ptz/onscreen/OnScreenPtzController.h"
#include "tests/src/Calvia/FW/ptz/PtzTestSite.h"

namespace {

class Host final : public CLiveViewControllerPlugin {
public:
    orvo7731::ICamera* GetCamera(const std::string& guid) override
    {
        auto it = m_cameras.find(guid);
        return it == m_cameras.end() ? nullptr : it->second;
    }
    std::map<std::string, orvo7731::ICamera*> m_cameras;
};

// Grants every resource permission but those listed.
class UserConfig final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string& code) override
    {
        for (int denied : m_denied) {
            const std::string text = protocol::contract::PermissionCodeText(1, denied);
            if (code.size() >= text.size() && code.compare(code.size() - text.size(), text.size(), text) == 0)
                return false;
        }
        return true;
    }
    std::set<int> m_denied;
};

// Streams render their first frame and then wait until stopped.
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

class PlayWindowsPtzMgrTest : public ptztest::PtzSiteTest {
protected:
    void SetUp() override
    {
        PtzSiteTest::SetUp();
        Lantor::SetPreviewClock(std::make_shared<StandingClock>());
        Dorvane::CPermissionManager::CreateInstance();
        Dorvane::CPermissionManager::Instance()->init(&m_user);
        m_host.m_cameras = { { "cam-p", &m_domeP }, { "cam-l", &m_domeL } };
        Lantor::SetPtzCallRecorderForTesting([this](const std::string& call) {
            const std::lock_guard<std::mutex> lock(m_callsMutex);
            m_calls.push_back(call);
        });
        m_panel = std::make_unique<CPTZControlWnd>(nullptr, false);
        m_mgr = std::make_unique<CPlayWindowsPtzMgr>(nullptr);
        m_mgr->setPTZControlWnd(m_panel.get());
        for (int i = 0; i < 2; ++i) {
            m_tiles.push_back(
                std::make_unique<CStreamPlayWindow>(QList<int> { 1, 2, 5 }, QList<int> { 1, 2 }, &m_host));
            m_tiles.back()->resize(200, 150);
        }
        m_mgr->setPlayWindows({ m_tiles[0].get(), m_tiles[1].get() });
    }
    void TearDown() override
    {
        m_mgr->clearPlayWindows();
        m_mgr.reset();
        m_tiles.clear();
        m_panel.reset();
        Lantor::SetPtzCallRecorderForTesting(nullptr);
        Dorvane::CPermissionManager::DeleteInstance();
        Lantor::SetPreviewClock(nullptr);
        PtzSiteTest::TearDown();
    }

    std::vector<std::string> takeCalls()
    {
        const std::lock_guard<std::mutex> lock(m_callsMutex);
        std::vector<std::string> out;
        out.swap(m_calls);
        return out;
    }
    CStreamPlayWindow* tile(int i) { return m_tiles[static_cast<std::size_t>(i)].get(); }
    void select(int i) { emit tile(i)->SignalPlayWindowSelected(); }
    std::string boundId() const
    {
        orvo7731::ICamera* camera = m_panel->GetValidCamera();
        return camera ? camera->GetID() : std::string();
    }

    UserConfig m_user;
    Host m_host;
    std::mutex m_callsMutex;
    std::vector<std::string> m_calls;
    std::unique_ptr<CPTZControlWnd> m_panel;
    std::unique_ptr<CPlayWindowsPtzMgr> m_mgr;
    std::vector<std::unique_ptr<CStreamPlayWindow>> m_tiles;
};

// Selecting a previewing tile binds and enables the panel, and the tile's
// on-screen PTZ reaches the dome through it; a tile without video unbinds.
TEST_F(PlayWindowsPtzMgrTest, TheSelectedTileDrivesThePanel)
{
    EXPECT_EQ(tile(0)->GetPtzControlWnd(), m_panel.get());
    EXPECT_EQ(tile(1)->GetPtzControlWnd(), m_panel.get());
    ASSERT_TRUE(tile(0)->StartPreview("cam-p"));
    select(0);
    EXPECT_EQ(boundId(), "cam-p");
    EXPECT_TRUE(m_panel->isControlEnabled());
    EXPECT_EQ(m_mgr->activeWndForTesting(), tile(0));
    takeCalls();
    tile(0)->On3DPositionControl(10, 20, 100, 120);
    EXPECT_EQ(takeCalls(), std::vector<std::string> { "SelZoomIn 10 20 100 120" });

    // The tile's remembered on-screen mode is copied into the panel.
    tile(0)->GetOnScreenPtz()->setLastOperateType(COnScreenPtzController::OPERATE_3D_POSITION);
    select(0);
    EXPECT_TRUE(m_panel->is3DPosOpen());
    EXPECT_FALSE(m_panel->isManualTrackOpen());

    select(1);
    EXPECT_EQ(boundId(), "");
    EXPECT_FALSE(m_panel->isControlEnabled());
    EXPECT_FALSE(m_panel->is3DPosOpen());
}

// Without PTZ permission 7 the camera is bound but nothing is sent from the
// panel's controls or the tile's on-screen PTZ.
TEST_F(PlayWindowsPtzMgrTest, AnOperatorWithoutPtzRightBindsButSendsNothing)
{
    m_user.m_denied = { 7 };
    ASSERT_TRUE(tile(0)->StartPreview("cam-p"));
    select(0);
    EXPECT_EQ(boundId(), "cam-p");
    EXPECT_FALSE(m_panel->isControlEnabled());
    takeCalls();
    for (const char* name : { "m_pBtnLight", "m_pBtnWiper", "m_pBtnMenu", "m_pBtnKeyFocus", "m_pBtnCurise" })
        m_panel->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(m_panel.get(), &press);
    m_panel->findChild<QTabWidget*>(QStringLiteral("m_pTabWidget"))->setCurrentIndex(2);
    tile(0)->On3DPositionControl(10, 20, 100, 120);
    EXPECT_EQ(takeCalls(), std::vector<std::string> {});
    EXPECT_EQ(m_panel->findChild<QTabWidget*>(QStringLiteral("m_pTabWidget"))->currentIndex(), 2);
}

// Only the selected tile's events with the codes 0, 1, 7 and 8 re-bind; a
// list with a null entry unbinds at once.
TEST_F(PlayWindowsPtzMgrTest, LiveViewEventsAndNullEntries)
{
    ASSERT_TRUE(tile(0)->StartPreview("cam-p"));
    ASSERT_TRUE(tile(1)->StartPreview("cam-l"));
    select(0);
    ASSERT_EQ(boundId(), "cam-p");
    // The panel pointed elsewhere shows which events re-bind it.
    struct Case {
        const char* what;
        int tile;
        int state;
        const char* bound;
    };
    const Case cases[] = {
        { "another tile's start", 1, 0, "cam-l" },
        { "a state that does not re-bind", 0, 5, "cam-l" },
        { "a negative state", 0, -1, "cam-l" },
        { "the selected tile's state 7", 0, 7, "cam-p" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_panel->setCamera(&m_domeL);
        emit tile(c.tile)->SignalUpdateLiveViewState(OrvoPlayWindow::CLiveViewEvent(c.state, "x"), 0);
        EXPECT_EQ(boundId(), c.bound);
    }
    // The selected tile stopped: unbound.
    tile(0)->StopPreview();
    EXPECT_EQ(boundId(), "");

    select(1);
    ASSERT_EQ(boundId(), "cam-l");
    m_mgr->setPlayWindows({ tile(1), nullptr });
    EXPECT_EQ(boundId(), "");
}

} // namespace
