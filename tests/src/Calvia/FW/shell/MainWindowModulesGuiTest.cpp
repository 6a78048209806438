/*
 * Runs the main window with the real component table and follows the alarm page between its dock
 * and its tab. The first test checks that it stays the same living page; the second, that closing
 * the tab during a warning starts the blinking and reopening it stops it. Both fill the shared
 * singletons before building the window, and destroy the window before uninitialising the store.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStackedWidget>

#include <memory>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "src/Calvia/FW/alarms/AlarmEvent.h"
#include "src/Calvia/FW/alarms/WarnStatusMgr.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/MainDragFrame.h"
#include "src/Calvia/FW/shell/MainWindow.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"

using namespace clientframework;

namespace {

// The main window over the real component table: the alarm centre's page
// moves between its dock and its tab and is the same page throughout.
TEST(MainWindowModulesTest, TheAlarmCentrePageSurvivesTabAndDock)
{
    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    DevRulerTreeModel::Instance()->loadRulerTree(protocol::HistoricalData());

    auto window = std::make_unique<CMainWindow>();
    window->show();
    // A QPointer turns null when its widget is deleted, so a lost page shows up as a failed check
    // and not as a read of freed memory.
    QPointer<QWidget> docked = window->dockedAlarmCenter();
    ASSERT_FALSE(docked.isNull());

    CMainWindowManager::Instance()->openFrame(QStringLiteral("Alarm"), QString());
    CMainWindowManager::Instance()->openFrame(QStringLiteral("History"), QString());
    CMainDragFrame* frame = window->dragFrame();
    ASSERT_EQ(frame->tabScene()->count(), 2);
    EXPECT_TRUE(CMainWindow::isAlarmInTab());
    QCoreApplication::processEvents();
    ASSERT_FALSE(docked.isNull()) << "the docked page was deleted while the store still returns it";

    // Alarm was opened first but sits at index 1, because the later History tab was placed in
    // front of it.
    frame->selectTab(1); // Alarm
    EXPECT_EQ(frame->pageStack()->widget(0), docked.data());
    // The higher index is closed first, so the remaining tab is still at 0 for the next call.
    frame->OnTabClosed(1);
    frame->OnTabClosed(0);
    EXPECT_EQ(frame->tabScene()->count(), 0);
    EXPECT_FALSE(CMainWindow::isAlarmInTab());
    ASSERT_FALSE(docked.isNull());
    EXPECT_EQ(window->dockedAlarmCenter(), docked.data());
    EXPECT_FALSE(window->alarmSubstitute()->isHidden());
    // With no tab left, the home panel takes the stack's first place again.
    EXPECT_EQ(frame->pageStack()->widget(0), reinterpret_cast<QWidget*>(window->homePanel()));

    window.reset();
    CViewStoregeManager::Instance()->unInit();
}

// A warning that still runs when the operator closes the alarm tab blinks
// in the closed bar at once; opening the tab again stops it.
TEST(MainWindowModulesTest, ClosingTheAlarmTabDuringAWarningBlinksTheBarAndOpeningItStops)
{
    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    DevRulerTreeModel::Instance()->loadRulerTree(protocol::HistoricalData());
    WarnStatusMgr& warn = WarnStatusMgr::Instance();
    warn.setWarnIntervalForTesting(10 * 60 * 1000); // the warning outlasts the test

    auto window = std::make_unique<CMainWindow>();
    window->show();
    QPointer<QWidget> page = window->dockedAlarmCenter();
    ASSERT_FALSE(page.isNull());
    auto* tab = page->findChild<CAlarmEvent*>(QStringLiteral("AlarmEvent"));
    ASSERT_NE(tab, nullptr);
    // A timer that does not exist counts as not blinking, so the check also works before the first
    // blink.
    const auto blinking = [tab] { return tab->warnTimerForTesting() && tab->warnTimerForTesting()->isActive(); };

    CMainWindowManager::Instance()->openFrame(QStringLiteral("Alarm"), QString());
    CMainDragFrame* frame = window->dragFrame();
    ASSERT_EQ(frame->tabScene()->count(), 1);
    warn.startWarn(); // an alarm while the tab is open: nothing blinks
    QCoreApplication::processEvents();
    // Without this, the next check would also pass if the warning had never started.
    ASSERT_TRUE(warn.isWarning());
    EXPECT_FALSE(blinking());

    frame->OnTabClosed(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(CMainWindow::isAlarmInTab());
    EXPECT_TRUE(blinking()) << "the closed bar blinks without waiting for the next alarm";

    CMainWindowManager::Instance()->openFrame(QStringLiteral("Alarm"), QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(CMainWindow::isAlarmInTab());
    EXPECT_FALSE(blinking()) << "the opened tab stops the blinking";

    // The warning state is a singleton that outlives this test, so the running warning is ended
    // and the long interval replaced.
    warn.resetForTesting();
    warn.setWarnIntervalForTesting(0);
    window.reset();
    CViewStoregeManager::Instance()->unInit();
}

} // namespace
