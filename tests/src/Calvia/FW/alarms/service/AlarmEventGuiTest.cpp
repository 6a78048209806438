// The alarm centre tab with the client logged in to the service of the test
// process (its system options and the client's alarm options table): what a
// new alarm row sets off (sound, selection, pop-up), the clear confirmation,
// and the bar of the closed tab (expand, lock, auto-hide, blink).

#include <memory>
#include <string>

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QToolButton>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "src/Calvia/FW/alarms/AlarmEvent.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPlayWidget.h"
#include "src/Calvia/FW/alarms/AlarmPopupDlg.h"
#include "src/Calvia/FW/alarms/AlarmSortFilterModel.h"
#include "src/Calvia/FW/alarms/AlarmSoundPlayer.h"
#include "src/Calvia/FW/alarms/WarnStatusMgr.h"
#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

#include "ui_AlarmEvent.h"
#include "ui_AlarmPopupDlg.h"

namespace {

using clientframework::CAlarmConfig;
using clientframework::CAlarmEvent;
using clientframework::CAlarmSoundPlayer;
using clientframework::WarnStatusMgr;

class AlarmEventTest : public devframe::DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        WarnStatusMgr::Instance().resetForTesting();
        CAlarmSoundPlayer::setRecordRequestsForTesting(true);
        CAlarmSoundPlayer::clearRequestsForTesting();
        setOptions({});
    }
    void TearDown() override
    {
        m_tab.reset();
        CAlarmSoundPlayer::setRecordRequestsForTesting(false);
        WarnStatusMgr::Instance().resetForTesting();
        setOptions({});
        DeviceFrameTest::TearDown();
    }

    static void setOptions(const CAlarmConfig::Flags& flags) { CAlarmConfig::Instance()->setConfig(flags); }

    CAlarmEvent& tab()
    {
        if (!m_tab) {
            m_tab = std::make_unique<CAlarmEvent>();
            m_tab->resize(1252, 788);
            m_tab->show();
            settle();
        }
        return *m_tab;
    }
    Ui::CAlarmEventClass& ui() { return *tab().formForTesting(); }

    // One "alarmMessage" push as the Notify loop hands it to the model; an
    // empty camera gives an alarm without linked camera.
    void alarm(const std::string& guid, const std::string& camera = "CAM-1")
    {
        const std::string json = R"({"alarmContent":{"guid":")" + guid
            + R"(","eventType":1,"occurTime":1765000000,"detail":"Hot spot","objectGuid":")" + camera
            + R"(","objectName":"Camera 01","deviceName":"D1","imageGuidList":[],"presetNo":1,"ruleID":1,)"
              R"("ruleID2":0,"tempAlarmType":1,"alarmState":1,"deviceGuid":"DEV"}})";
        cJSON* item = cJSON_Parse(json.c_str());
        clientframework::INotifyCenterManagerObserver::Param param;
        param.type = "alarmMessage";
        param.data = std::make_shared<protocol::AlarmMessageNotifyData>(item);
        cJSON_Delete(item);
        tab().alarmModel()->onNotify(param);
        settle();
    }
    QString selectedGuid()
    {
        const QModelIndexList rows = ui().tableAlarmList->selectionModel()->selectedRows(1);
        return rows.isEmpty() ? QString() : rows.front().data(clientframework::AlarmGuidRole).toString();
    }
    static void waitMs(int ms)
    {
        QTest::qWait(ms);
        settle();
    }

    std::unique_ptr<CAlarmEvent> m_tab;
};

TEST_F(AlarmEventTest, TenAlarmsWithinTheReArmGiveOneSound)
{
    CAlarmConfig::Flags flags;
    flags.voice = true;
    setOptions(flags);
    tab().setSoundRearmForTesting(300);
    for (int i = 0; i < 10; ++i)
        alarm("A" + std::to_string(i));
    EXPECT_EQ(CAlarmSoundPlayer::playCountForTesting(), 1);
    // Once the re-arm ran, the next alarm sounds again, from the start.
    waitMs(450);
    alarm("B");
    EXPECT_EQ(CAlarmSoundPlayer::playCountForTesting(), 2);

    // The switch off: silent.
    CAlarmSoundPlayer::clearRequestsForTesting();
    ui().btnVoice->click();
    EXPECT_FALSE(CAlarmConfig::Instance()->getConfig().voice);
    waitMs(450);
    alarm("C");
    EXPECT_EQ(CAlarmSoundPlayer::playCountForTesting(), 0);
}

TEST_F(AlarmEventTest, FollowingTheNewestSelectsItWhateverTheSort)
{
    CAlarmConfig::Flags flags;
    flags.autoUpdateLatest = true;
    setOptions(flags);
    const struct {
        const char* name;
        int column;
        Qt::SortOrder order;
    } sorts[] = {
        {"by number, newest first", 1, Qt::DescendingOrder},
        {"by number, oldest first", 1, Qt::AscendingOrder},
        {"by time", 4, Qt::AscendingOrder},
    };
    // The video's hold after an automatic switch, shortened.
    ui().widgetVideo->setPreviewHoldForTesting(150);
    int n = 0;
    for (const auto& sort : sorts) {
        SCOPED_TRACE(sort.name);
        ui().tableAlarmList->sortByColumn(sort.column, sort.order);
        for (int i = 0; i < 2; ++i) {
            const std::string guid = "N" + std::to_string(++n);
            alarm(guid);
            EXPECT_EQ(selectedGuid().toStdString(), guid);
            EXPECT_FALSE(ui().labelLatestAlarm->text().isEmpty());
            // While the hold runs a newer alarm does not move the selection.
            alarm(guid + "-held");
            EXPECT_EQ(selectedGuid().toStdString(), guid);
            waitMs(250);
        }
    }
    // Without the switch a new alarm leaves the selection alone.
    flags.autoUpdateLatest = false;
    setOptions(flags);
    const QString before = selectedGuid();
    alarm("N-last");
    EXPECT_EQ(selectedGuid(), before);
}

TEST_F(AlarmEventTest, ThePopUpOpensOnlyForAlarmsWithACameraAndFollowsTheNewestOnlyWhenAsked)
{
    const struct {
        const char* name;
        bool popupSwitch;
        bool follow;
        std::string firstCamera;
        bool opens; // the first alarm opens the pop-up
        const char* shownAfterSecond; // the alarm the pop-up shows after a second one
    } cases[] = {
        {"switch off", false, false, "CAM-1", false, ""},
        {"no linked camera", true, false, "", false, ""},
        {"switch on: the first stays", true, false, "CAM-1", true, "P1"},
        {"switch on, following: the newest", true, true, "CAM-1", true, "P2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_tab.reset();
        CAlarmConfig::Flags flags;
        flags.popupImage = c.popupSwitch;
        flags.popupAutoUpdateLatest = c.follow;
        setOptions(flags);
        alarm("P1", c.firstCamera);
        clientframework::AlarmPopupDlg* popup = tab().popupForTesting();
        EXPECT_EQ(popup && popup->isVisible(), c.opens);
        if (!c.opens)
            continue;
        popup->formForTesting()->widgetVideo->setPreviewHoldForTesting(50);
        waitMs(150); // the hold of the first automatic switch runs out
        alarm("P2");
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->currentAlarmGuid().toStdString(), c.shownAfterSecond);
        tab().stopAll();
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(AlarmEventTest, ClearAsksFirstAndEmptiesTheListOnlyWhenConfirmed)
{
    alarm("C1");
    alarm("C2");
    Glimmet::PushDialogResultForTesting(0);
    ui().btnClear->click();
    settle();
    EXPECT_EQ(tab().alarmModel()->rowCount(), 2);

    Glimmet::PushDialogResultForTesting(1);
    ui().iconClear->click();
    settle();
    EXPECT_EQ(tab().alarmModel()->rowCount(), 0);
    EXPECT_TRUE(ui().labelLatestAlarm->text().isEmpty());
    EXPECT_EQ(ui().labelDetail->toPlainText(), "/");
    // The numbering starts again.
    alarm("C3");
    EXPECT_EQ(tab().alarmModel()->index(0, 1).data().toString(), "1");
}

TEST_F(AlarmEventTest, TheClosedBarExpandsOnThePointerHidesAfterItLeftAndStaysWhenLocked)
{
    tab().setAutoHideForTesting(100);
    tab().onCloseAlarmTab();
    settle();
    EXPECT_TRUE(ui().widgetTopStatus->isVisible());
    EXPECT_FALSE(ui().tableAlarmList->isVisible());
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    // Locked (the start state): nothing moves by itself.
    ASSERT_TRUE(ui().iconLock->isChecked());
    QApplication::sendEvent(&tab(), &enter);
    EXPECT_FALSE(ui().iconExpand->isChecked());

    ui().iconLock->click();
    ASSERT_FALSE(ui().iconLock->isChecked());
    QApplication::sendEvent(&tab(), &enter);
    settle();
    EXPECT_TRUE(ui().iconExpand->isChecked());
    EXPECT_TRUE(ui().tableAlarmList->isVisible());
    QApplication::sendEvent(&tab(), &leave);
    ASSERT_NE(tab().autoHideTimerForTesting(), nullptr);
    EXPECT_TRUE(tab().autoHideTimerForTesting()->isActive());
    // Back in before the time runs out: it stays.
    QApplication::sendEvent(&tab(), &enter);
    EXPECT_FALSE(tab().autoHideTimerForTesting()->isActive());
    QApplication::sendEvent(&tab(), &leave);
    waitMs(250);
    EXPECT_FALSE(ui().iconExpand->isChecked());
    EXPECT_FALSE(ui().tableAlarmList->isVisible());

    // The expand button by hand.
    ui().iconExpand->click();
    settle();
    EXPECT_TRUE(ui().tableAlarmList->isVisible());

    // Opening the tab brings everything back.
    QSignalSpy opened(&tab(), &CAlarmEvent::signalAlarmTabOpenClosed);
    tab().openAlarmTab();
    settle();
    EXPECT_FALSE(ui().widgetTopStatus->isVisible());
    EXPECT_TRUE(ui().widgetDetail->isVisible());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_TRUE(opened.at(0).at(0).toBool());
}

TEST_F(AlarmEventTest, TheClosedBarBlinksWhileAlarmsArriveAndStopsWhenTheTabOpens)
{
    tab().setWarnBlinkForTesting(50);
    // Open, a new alarm does not blink.
    alarm("W1");
    EXPECT_TRUE(tab().warnTimerForTesting() == nullptr || !tab().warnTimerForTesting()->isActive());

    tab().onFrameTabStatusChanged(0, "Alarm", 0);
    settle();
    // Still warning from W1: the bar blinks at once.
    ASSERT_NE(tab().warnTimerForTesting(), nullptr);
    EXPECT_TRUE(tab().warnTimerForTesting()->isActive());
    const QImage first = ui().iconWarning->pixmap(Qt::ReturnByValue).toImage();
    bool changed = false;
    for (int i = 0; i < 10 && !changed; ++i) {
        waitMs(20);
        changed = ui().iconWarning->pixmap(Qt::ReturnByValue).toImage() != first;
    }
    EXPECT_TRUE(changed) << "the icon changes while it blinks";

    // Another window's change is not the alarm centre's.
    tab().onFrameTabStatusChanged(1, "MainView", 0);
    EXPECT_TRUE(tab().warnTimerForTesting()->isActive());
    tab().onFrameTabStatusChanged(1, "Alarm", 0);
    settle();
    EXPECT_FALSE(tab().warnTimerForTesting()->isActive());
    EXPECT_FALSE(ui().widgetTopStatus->isVisible());
}

TEST_F(AlarmEventTest, TheSearchFiltersWithoutSurroundingBlanks)
{
    alarm("S1");
    ui().m_pEventSearch->setText(QStringLiteral("  Hot spot  "));
    settle();
    EXPECT_EQ(tab().proxyForTesting()->rowCount(), 1);
    ui().m_pEventSearch->setText(QStringLiteral("  nothing like it "));
    settle();
    EXPECT_EQ(tab().proxyForTesting()->rowCount(), 0);
}

} // namespace
