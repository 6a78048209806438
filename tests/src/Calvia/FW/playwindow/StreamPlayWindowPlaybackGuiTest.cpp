#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "platform/Glimmet/MultiTimeSlider.h"

#include "src/Calvia/FW/playwindow/PlaybackController.h"
#include "src/Calvia/FW/playwindow/LiveViewEventTip.h"
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBar.h"
#include "src/Calvia/FW/playwindow/StreamPlayStateBarSupportTimeSlider.h"
#include "src/Calvia/FW/playwindow/StreamPlayToolBar.h"
#include "tests/src/Calvia/FW/playwindow/PlaybackSite.h"

namespace {

using namespace pbtest;
using OrvoPlayWindow::CInstantPlaybackController;

// A tile as the main view makes it (its list holds instant playback), on the
// playback site, with the recorder's IP channel and an offline camera.
class TilePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<PlaybackEnvironment>();
        m_host.m_cameras = { { "cam-yard", &m_env->yard }, { "cam-away", &m_env->away } };
        m_tile = std::make_unique<CStreamPlayWindow>(
            QList<int> { 1, 2, 16 }, QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, &m_host);
        m_tile->SetWindowIndex(2);
        m_tile->resize(322, 242);
        m_tile->show();
        m_types = std::make_unique<QSignalSpy>(m_tile.get(), &CStreamPlayWindow::SignalPlayTypeChanged);
    }

    void TearDown() override
    {
        m_types.reset();
        m_tile.reset();
        m_env.reset();
    }

    CInstantPlaybackController* Controller() const
    {
        return qobject_cast<CInstantPlaybackController*>(m_tile->GetInstantPlaybackWnd()->GetController());
    }
    bool WaitForType(bool playback)
    {
        return WaitFor([&] { return !m_types->isEmpty() && m_types->last().at(0).toBool() == playback; });
    }
    QLabel* BarLabel(const char* name) const
    {
        return m_tile->GetStateBar()->findChild<QLabel*>(QLatin1String(name));
    }
    // The pointer comes into the tile, or leaves it.
    void Pointer(bool inside)
    {
        m_tile->setAttribute(Qt::WA_UnderMouse, inside);
        QEvent event(inside ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(m_tile.get(), &event);
    }
    OrvoPlayWindow::CStreamPlayStateBarSupportTimeSlider* Bar() const { return m_tile->GetToolBar(); }
    bool BarShown() const { return Bar()->isVisibleTo(m_tile.get()); }
    bool SliderShown() const { return Bar()->GetTimeSlider()->isVisibleTo(m_tile.get()); }
    void Menu(int id)
    {
        OrvoPlayWindow::PlaybackMenuParam param;
        param.iMenuId = id;
        emit m_tile->GetPlaybackMenuManager()->SignalPlaybackMenuTriggered(param);
    }

    std::unique_ptr<PlaybackEnvironment> m_env;
    pwtest::FakeHost m_host;
    std::unique_ptr<CStreamPlayWindow> m_tile;
    std::unique_ptr<QSignalSpy> m_types;
};

TEST_F(TilePlaybackTest, OnlyTilesWithTheEntryHaveAPlaybackWindow)
{
    CStreamPlayWindow plain(QList<int> { 1, 2, 5 }, QList<int> { 1, 2 }, &m_host, nullptr, true);
    EXPECT_FALSE(plain.HasInstantPlayback());
    EXPECT_EQ(plain.GetInstantPlaybackWnd(), nullptr);
    ASSERT_TRUE(plain.StartPreview("cam-yard", 0));
    EXPECT_FALSE(plain.StartInstantPlayback(180));
    plain.StartAlarmPreview("cam-yard", 30, kNow - 600, kNow - 595, kNow - 600);
    EXPECT_FALSE(plain.IsPlaybackShown());

    EXPECT_TRUE(m_tile->HasInstantPlayback());
    ASSERT_NE(m_tile->GetInstantPlaybackWnd(), nullptr);
    // Without a previewed camera there is nothing to play back from live.
    EXPECT_FALSE(m_tile->StartInstantPlayback(180));
}

TEST_F(TilePlaybackTest, InstantPlaybackFromLiveAndBackByTheMenu)
{
    ASSERT_TRUE(m_tile->StartPreview("cam-yard", 0));
    ASSERT_TRUE(WaitFor([&] { return m_tile->IsLivePreviewActive(); }));
    ASSERT_TRUE(m_tile->StartInstantPlayback(180));
    ASSERT_TRUE(WaitForType(true));
    EXPECT_TRUE(m_tile->IsPlaybackShown());
    EXPECT_FALSE(m_tile->GetVideoSurface()->isVisibleTo(m_tile.get()));
    EXPECT_TRUE(m_tile->GetInstantPlaybackWnd()->isVisibleTo(m_tile.get()));
    // Three minutes before the device's time (the site clock).
    ASSERT_NE(Controller(), nullptr);
    EXPECT_GE(Controller()->GetOSDTime(), kNow - 180);
    EXPECT_LT(Controller()->GetOSDTime(), kNow - 170);
    // The state bar shows the playback and its speed.
    EXPECT_TRUE(BarLabel("m_pLabPlaybackState")->isVisibleTo(m_tile->GetStateBar()));
    EXPECT_TRUE(BarLabel("m_pLabPlaybackSpeed")->isVisibleTo(m_tile->GetStateBar()));
    EXPECT_EQ(BarLabel("m_pLabPlaybackSpeed")->text(), QStringLiteral("1x"));
    Menu(4); // faster: the bar follows the window's own speed
    ASSERT_TRUE(WaitFor([&] { return BarLabel("m_pLabPlaybackSpeed")->text() == QStringLiteral("2x"); }));

    // Entry 11 returns to the live picture, which still runs.
    Menu(11);
    ASSERT_TRUE(WaitForType(false));
    EXPECT_FALSE(m_tile->IsPlaybackShown());
    EXPECT_TRUE(m_tile->GetVideoSurface()->isVisibleTo(m_tile.get()));
    EXPECT_FALSE(m_tile->GetInstantPlaybackWnd()->isVisibleTo(m_tile.get()));
    EXPECT_FALSE(m_tile->GetInstantPlaybackWnd()->IsPlaybacking());
    EXPECT_EQ(m_tile->GetPreviewCamera(), &m_env->yard);
    EXPECT_FALSE(BarLabel("m_pLabPlaybackState")->isVisibleTo(m_tile->GetStateBar()));

    // Stopping the live view during a playback leaves the playback as well.
    ASSERT_TRUE(m_tile->StartInstantPlayback(60));
    ASSERT_TRUE(WaitForType(true));
    m_tile->StopPreview();
    EXPECT_FALSE(m_tile->IsPlaybackShown());
    EXPECT_FALSE(m_tile->GetInstantPlaybackWnd()->IsPlaybacking());
}

// A connection report during an instant playback keeps the playback's
// picture clear; the tip shows once the live picture is back.
TEST_F(TilePlaybackTest, AConnectionTipWaitsForTheLiveDisplay)
{
    ASSERT_TRUE(m_tile->StartPreview("cam-yard", 0));
    ASSERT_TRUE(WaitFor([&] { return m_tile->IsLivePreviewActive(); }));
    ASSERT_TRUE(m_tile->StartInstantPlayback(180));
    ASSERT_TRUE(WaitForType(true));
    m_tile->OnUpdateLiveViewState(OrvoPlayWindow::CLiveViewEvent(7, "cam-yard", std::string(), 50, 3));
    EXPECT_TRUE(m_tile->IsPlaybackShown());
    EXPECT_FALSE(m_tile->GetEventTip()->isVisibleTo(m_tile.get()));
    Menu(11);
    ASSERT_TRUE(WaitForType(false));
    EXPECT_TRUE(m_tile->GetEventTip()->isVisibleTo(m_tile.get()));
    EXPECT_TRUE(m_tile->GetEventTipText().startsWith(CStreamPlayWindow::tr("Reconnecting")));
}

TEST_F(TilePlaybackTest, AlarmPlaybackStartsBeforeTheAlarmAndEndsAsTheWidgetSays)
{
    const std::time_t alarm = kNow - 600;
    // A begin later than 30 s before the alarm still starts 30 s before it.
    m_tile->StartAlarmPreview("cam-yard", 30, alarm, alarm + 5, alarm);
    ASSERT_TRUE(WaitForType(true));
    EXPECT_EQ(m_tile->GetPlaybackCamera(), &m_env->yard);
    EXPECT_GE(Controller()->GetOSDTime(), alarm - 30);
    EXPECT_LT(Controller()->GetOSDTime(), alarm - 20);
    EXPECT_EQ(m_tile->GetPreviewCamera(), nullptr) << "an alarm playback needs no live view";

    // Ending it while it runs only forgets the camera.
    m_tile->EndAlarmPreview();
    EXPECT_EQ(m_tile->GetPlaybackCamera(), nullptr);
    EXPECT_TRUE(m_tile->IsPlaybackShown());
    EXPECT_TRUE(m_tile->GetInstantPlaybackWnd()->IsPlaybacking());
    // With no camera stored, the next end returns to live and stops it.
    m_tile->EndAlarmPreview();
    ASSERT_TRUE(WaitForType(false));
    EXPECT_FALSE(m_tile->IsPlaybackShown());
    EXPECT_FALSE(m_tile->GetInstantPlaybackWnd()->IsPlaybacking());

    // Unknown cameras do nothing; a failed playback returns to live.
    const int before = m_types->count();
    m_tile->StartAlarmPreview("cam-unknown", 30, alarm, alarm + 5, alarm);
    EXPECT_EQ(m_types->count(), before);
    m_tile->StartAlarmPreview("cam-away", 30, alarm, alarm + 5, alarm);
    ASSERT_TRUE(WaitForType(false));
    EXPECT_FALSE(m_tile->IsPlaybackShown());
}

TEST_F(TilePlaybackTest, TheBottomBarShowsOverAWorkingTileOnly)
{
    // An empty tile keeps its bar hidden.
    Pointer(true);
    EXPECT_FALSE(BarShown());
    Pointer(false);

    ASSERT_TRUE(m_tile->StartPreview("cam-yard", 0));
    ASSERT_TRUE(WaitFor([&] { return m_tile->IsLivePreviewActive(); }));
    struct Case {
        const char* what;
        bool enabled, popup, shownAfterLeave;
    };
    const Case cases[] = {
        { "plain", true, false, false },
        { "the bar's pop-up menu is open", true, true, true },
        { "the bar is switched off", false, false, false },
    };
    for (const Case& c : cases) {
        m_tile->SetToolBarEnabled(c.enabled);
        Pointer(true);
        EXPECT_EQ(BarShown(), c.enabled) << c.what;
        // Live mode: the tool buttons alone, along the bottom edge.
        EXPECT_EQ(Bar()->geometry(), QRect(1, m_tile->height() - 33, m_tile->width() - 2, 32)) << c.what;
        EXPECT_FALSE(SliderShown()) << c.what;
        Bar()->GetToolBar()->SetPopup(c.popup);
        Pointer(false);
        EXPECT_EQ(BarShown(), c.shownAfterLeave) << c.what;
        Bar()->GetToolBar()->SetPopup(false);
        Pointer(false);
    }
    m_tile->SetToolBarEnabled(true);
    // The bar goes with the live view.
    Pointer(true);
    ASSERT_TRUE(BarShown());
    m_tile->StopPreview();
    EXPECT_FALSE(BarShown());
}

TEST_F(TilePlaybackTest, ThePlaybackSliderFollowsAndMovesTheTilesPlayback)
{
    ASSERT_TRUE(m_tile->StartPreview("cam-yard", 0));
    ASSERT_TRUE(WaitFor([&] { return m_tile->IsLivePreviewActive(); }));
    Pointer(true);
    ASSERT_TRUE(m_tile->StartInstantPlayback(180));
    ASSERT_TRUE(WaitForType(true));
    // The search's files fill the slider; the bar grows to hold it.
    ASSERT_TRUE(WaitFor([&] { return Bar()->GetPlayMode() == 1; }));
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(SliderShown());
    EXPECT_EQ(Bar()->geometry(), QRect(1, m_tile->height() - 57, m_tile->width() - 2, 56));
    Glimmet::CMultiTimeSlider* slider = Bar()->GetTimeSlider();
    EXPECT_EQ(slider->GetTime(0).size(), kFileCount);
    EXPECT_EQ(slider->geometry().bottom() + 1, Bar()->GetToolBar()->geometry().top());
    // Centred on the play position, three minutes back.
    ASSERT_TRUE(WaitFor([&] { return slider->GetPlayTime(0) >= kNow - 180; }));
    EXPECT_LE(std::abs(slider->GetCurrentTime().toSecsSinceEpoch() - (kNow - 180)), 2);

    // A click on the slider an hour before the centre plays from there.
    const QPoint at(slider->width() / 2 - slider->width() / 12, slider->height() / 2);
    const std::time_t target = slider->TimeAt(at.x());
    ASSERT_GT(target, kNow - 2 * 3600);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_GE(Controller()->GetOSDTime(), target);
    EXPECT_LE(Controller()->GetOSDTime(), target + 2);
    ASSERT_TRUE(WaitFor([&] { return slider->GetPlayTime(0) >= target && slider->GetPlayTime(0) < kNow - 600; }));

    // Back to live: the tool buttons alone again.
    Menu(11);
    ASSERT_TRUE(WaitForType(false));
    EXPECT_EQ(Bar()->GetPlayMode(), 0);
    EXPECT_FALSE(SliderShown());
    EXPECT_EQ(Bar()->height(), 32);
}

} // namespace
