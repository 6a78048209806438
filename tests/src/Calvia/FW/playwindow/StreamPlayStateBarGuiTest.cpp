/*
 * Tests two overlays of a play window, the state bar with its icons and the message tip, as
 * children of a plain host widget. States, alarms and the playback speed are set through the bar's
 * methods, and the result is read from its child labels, found by object name. The bar's own
 * visibility follows from what is set: it appears with the first state or alarm and goes with the
 * last. Visibility is asked relative to a parent, so a label's own flag can be read even while the
 * bar is hidden.
 */
#include "src/Calvia/FW/playwindow/StreamPlayStateBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "src/Calvia/FW/playwindow/LiveViewEventTip.h"

namespace {

class StateBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected positions below are worked out from this 400 pixel width.
        m_host.resize(400, 300);
        m_host.show();
        // The host is the Qt parent and deletes the bar, so the fixture keeps a plain pointer and
        // has no teardown.
        m_bar = new CStreamPlayStateBar(1, &m_host, 0);
    }

    QLabel* Label(const char* name) const { return m_bar->findChild<QLabel*>(QLatin1String(name)); }
    // The label is dereferenced unchecked, so a name that no child carries crashes the test
    // instead of failing it.
    bool Shown(const char* name) const { return Label(name)->isVisibleTo(m_bar); }

    QWidget m_host;
    CStreamPlayStateBar* m_bar = nullptr;
};

TEST_F(StateBarTest, StartsHiddenAndShowsOnlyWhileItHasAStateOrAlarm)
{
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));
    EXPECT_TRUE(m_bar->IsEmpty());

    // Recording: both kinds share one icon; removing either hides it.
    m_bar->AddState(CStreamPlayStateBar::ManualRecord);
    EXPECT_TRUE(m_bar->isVisibleTo(&m_host));
    EXPECT_TRUE(Shown("m_pLabRecordState"));
    EXPECT_TRUE(Label("m_pLabRecordState")->styleSheet().contains(QLatin1String("Record_sli.svg")));
    m_bar->RemoveState(CStreamPlayStateBar::ScheduleRecord);
    EXPECT_FALSE(Shown("m_pLabRecordState"));
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));
    m_bar->AddState(CStreamPlayStateBar::ScheduleRecord);
    EXPECT_EQ(Label("m_pLabRecordState")->styleSheet(),
        QStringLiteral("image: url(:/Orvo7731/MainView/Images/MainView/ScheduleRecord.png);}"));

    // Removing one state keeps the bar while another shows.
    m_bar->AddState(CStreamPlayStateBar::Talk);
    // Schedule recording was the kind added, but removing the manual kind clears the shared icon.
    // Talk is then the one state left holding the bar open.
    m_bar->RemoveState(CStreamPlayStateBar::ManualRecord);
    EXPECT_TRUE(m_bar->isVisibleTo(&m_host));
    m_bar->RemoveState(CStreamPlayStateBar::Talk);
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));

    // Removing an alarm never added leaves the bar as empty as it was.
    m_bar->RemoveAlarm(9);
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));
    m_bar->AddState(CStreamPlayStateBar::Voice);
    // With Voice set, the same unknown alarm must not hide the bar either: removal looks at what
    // is left, not just at the alarms.
    m_bar->RemoveAlarm(9);
    EXPECT_TRUE(m_bar->isVisibleTo(&m_host));

    m_bar->AddAlarm(1, QStringLiteral("Fire"));
    // Clearing the states also drops the alarms and their tooltip, so a name cannot come back with
    // the next alarm.
    m_bar->ClearStates();
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));
    EXPECT_FALSE(Shown("m_pLabAlarmState"));
    EXPECT_TRUE(Label("m_pLabAlarmState")->toolTip().isEmpty());
}

TEST_F(StateBarTest, AlarmNamesJoinWithoutDuplicatesInTypeOrder)
{
    m_bar->AddAlarm(5, QStringLiteral("Smoke"));
    m_bar->AddAlarm(2, QStringLiteral("Fire"));
    m_bar->AddAlarm(3, QStringLiteral("Smoke"));
    // The types sort as 2 Fire, 3 Smoke, 5 Smoke. The second Smoke is dropped from the text, but
    // both types stay registered.
    EXPECT_EQ(Label("m_pLabAlarmState")->toolTip(), QStringLiteral("Fire\nSmoke"));
    // Type 5 still carries the name Smoke, so the tooltip does not change until that one is
    // removed as well.
    m_bar->RemoveAlarm(3);
    EXPECT_EQ(Label("m_pLabAlarmState")->toolTip(), QStringLiteral("Fire\nSmoke"));
    m_bar->RemoveAlarm(5);
    EXPECT_EQ(Label("m_pLabAlarmState")->toolTip(), QStringLiteral("Fire"));
    m_bar->RemoveAlarm(2);
    EXPECT_FALSE(Shown("m_pLabAlarmState"));
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));
}

TEST_F(StateBarTest, PlaybackSpeedShowsOnlyBesideThePlaybackIcon)
{
    // The step is a power of two: 4 gives 16x and -4 gives 1/16x. Steps beyond 4 in either
    // direction have no text.
    const std::pair<int, const char*> steps[] = { { 0, "1x" }, { 1, "2x" }, { 4, "16x" }, { -1, "1/2x" },
        { -4, "1/16x" }, { 5, "" }, { -5, "" } };
    for (const auto& step : steps) {
        EXPECT_EQ(CStreamPlayStateBar::SpeedText(step.first), QLatin1String(step.second)) << step.first;
    }
    // Without the playback icon the text is kept but not shown.
    m_bar->SetPlaybackSpeed(2);
    EXPECT_EQ(Label("m_pLabPlaybackSpeed")->text(), QStringLiteral("4x"));
    EXPECT_FALSE(Shown("m_pLabPlaybackSpeed"));
    m_bar->AddState(CStreamPlayStateBar::Playback);
    m_bar->SetPlaybackSpeed(-3);
    EXPECT_TRUE(Shown("m_pLabPlaybackSpeed"));
    EXPECT_EQ(Label("m_pLabPlaybackSpeed")->text(), QStringLiteral("1/8x"));
    // A step out of range empties the text, and the label hides although the playback icon is
    // still on.
    m_bar->SetPlaybackSpeed(5);
    EXPECT_FALSE(Shown("m_pLabPlaybackSpeed"));
    m_bar->SetPlaybackSpeed(1);
    m_bar->RemoveState(CStreamPlayStateBar::Playback);
    EXPECT_FALSE(Shown("m_pLabPlaybackSpeed"));
    // The speed does not count as a state, so it cannot keep the bar open once the playback icon
    // is gone.
    EXPECT_FALSE(m_bar->isVisibleTo(&m_host));
}

TEST_F(StateBarTest, SitsAtTheHostsRightEdgeLeavingTheOffset)
{
    m_bar->AddAlarm(1, QStringLiteral("Fire"));
    m_bar->AddState(CStreamPlayStateBar::ManualRecord);
    m_bar->AddState(CStreamPlayStateBar::Talk);
    m_bar->SetRightOffset(30);
    // Three icons make the bar 72 wide, and one pixel stays free at the right: 400 - 30 - 72 - 1 =
    // 297.
    EXPECT_EQ(m_bar->geometry(), QRect(297, 1, 72, 24));
    m_bar->SetRightOffset(-8);
    // A negative offset counts as 0: 400 - 72 - 1 = 327.
    EXPECT_EQ(m_bar->geometry(), QRect(327, 1, 72, 24));
    m_host.resize(600, 300);
    m_bar->UpdatePosition();
    // The same sum for the new host width, with the offset still 0: 600 - 72 - 1 = 527.
    EXPECT_EQ(m_bar->geometry(), QRect(527, 1, 72, 24));
}

TEST(LiveViewEventTipTest, TextShowsWrappedOverTheHostAndEmptyTextLetsTheTipGo)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    auto* tip = new CLiveViewEventTip(&host);
    EXPECT_FALSE(tip->isVisibleTo(&host));
    EXPECT_EQ(tip->objectName(), QStringLiteral("LiveViewEventTip"));

    const QString longText = QString(QStringLiteral("ConnectingToTheDevice ")).repeated(12);
    tip->SetTipText(longText);
    tip->show();
    // Lets the pending show and layout events run before the labels are measured.
    QApplication::processEvents();
    auto* info = tip->findChild<QLabel*>(QStringLiteral("m_pLabel_Info"));
    auto* picture = tip->findChild<QLabel*>(QStringLiteral("m_pLabel_Pic"));
    EXPECT_EQ(info->text(), longText);
    EXPECT_EQ(info->toolTip(), longText);
    EXPECT_TRUE(info->wordWrap());
    tip->repaint();
    // The tip covers the 400x300 host except for a border of one pixel on each side.
    EXPECT_EQ(tip->geometry(), QRect(1, 1, 398, 298));
    EXPECT_LE(info->width(), tip->width()) << "a long message wraps inside the tip";
    // The 35 pixel picture is centred and then raised by 25. With integer division that is x = 363
    // / 2 = 181 and y = 263 / 2 - 25 = 106.
    EXPECT_EQ(picture->pos(), QPoint((398 - 35) / 2, (298 - 35) / 2 - 25));

    // An empty text leaves the shown tip; the next layout pass hides it.
    tip->SetTipText(QString());
    EXPECT_TRUE(tip->isVisibleTo(&host));
    EXPECT_EQ(info->text(), longText);
    tip->UpdateTipLayout();
    EXPECT_FALSE(tip->isVisibleTo(&host));

    tip->SetTipText(QStringLiteral("Offline"));
    tip->show();
    // Unlike setting an empty text, ClearTip hides the tip at once and empties the label, its
    // tooltip and the stored text.
    tip->ClearTip();
    EXPECT_FALSE(tip->isVisibleTo(&host));
    EXPECT_TRUE(info->text().isEmpty());
    EXPECT_TRUE(info->toolTip().isEmpty());
    EXPECT_TRUE(tip->GetTipText().isEmpty());
}

} // namespace
