// The maintenance module against the service of the test process: each
// entry makes its page once, the jumps from outside, the option edits
// dropped on another entry, and the group load behind the wait dialog,
// failed while the service is unreachable and read again on the next
// trigger.

#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>

#include "src/Calvia/FW/devices/DeviceManagement.h"
#include "src/Calvia/FW/login/UserManagement.h"
#include "src/Calvia/FW/logs/LocalLogWidget.h"
#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"
#include "tests/src/Calvia/FW/resources/service/MaintainFixture.h"

using namespace maintaintest;
using clientframework::CGroupResourceMgr;
using clientframework::CLocalLogWidget;
using clientframework::CSystemOptionWidget;
using clientframework::CUserManagement;
using clientframework::DeviceManagement;

namespace {

// Drives a shown maintenance module through its side menu and through jumpToPage, then compares
// the widget the menu shows with the page the module holds for that entry. The tests share the
// fixture's makeModule, which leaves the Device child chosen, and call settle before they read
// what a trigger did. The module's pending entries tie the steps together: an entry stays in that
// set until its page is installed, so a group load that failed keeps "Group" there and the next
// trigger loads again. Sites are added before the module is made where a test reads the groups.
TEST_F(MaintainTest, EachEntryMakesItsPageOnceAndShowsIt)
{
    addSite("D2", true);
    CmaintainAndManagement& m = makeModule();
    ASSERT_NE(m.deviceManagementPage(), nullptr) << "the Device child is chosen first";
    EXPECT_EQ(menu().currentWidget(), m.deviceManagementPage());
    // Showing the module has already made the Device page, so what is left is Group,
    // AccountManagement, SystemParamConfig and LogManagement. The loop below empties this set.
    EXPECT_EQ(m.pendingEntriesForTesting().size(), 4);

    // A child of -1 triggers the top entry without naming a child. The page and the count are
    // callables because most pages do not exist yet when the table is built; they must be asked
    // after the trigger.
    struct Entry {
        const char* name;
        int index;
        int child;
        std::function<QWidget*()> page;
        std::function<int()> made;
    };
    // The last row follows other entries on purpose: triggering entry 0 without a child has to
    // bring back the Device page already made, not a second one.
    const Entry entries[] = {
        { "Device", 0, 0, [&] { return m.deviceManagementPage(); },
            [&] { return m.findChildren<DeviceManagement*>().size(); } },
        { "Group", 0, 1, [&] { return m.groupPage(); }, [&] { return m.findChildren<CGroupResourceMgr*>().size(); } },
        { "AccountManagement", 1, -1, [&] { return m.userManagementPage(); },
            [&] { return m.findChildren<CUserManagement*>().size(); } },
        { "SystemParamConfig", 2, -1, [&] { return m.systemOptionPage(); },
            [&] { return m.findChildren<CSystemOptionWidget*>().size(); } },
        { "LogManagement", 3, -1, [&] { return m.logPage(); },
            [&] { return m.findChildren<CLocalLogWidget*>().size(); } },
        { "DeviceManagement", 0, -1, [&] { return m.deviceManagementPage(); },
            [&] { return m.findChildren<DeviceManagement*>().size(); } },
    };
    // The first round makes the missing pages, the second must find them again. The Device page is
    // asked for four times in all and its count still has to be 1.
    for (int round = 0; round < 2; ++round) {
        for (const Entry& e : entries) {
            if (e.child < 0)
                menu().setTriggered(e.index);
            else
                menu().setTriggered(e.index, e.child);
            settle();
            QWidget* page = e.page();
            ASSERT_NE(page, nullptr) << e.name;
            EXPECT_EQ(menu().currentWidget(), page) << e.name << " round " << round;
            EXPECT_TRUE(page->isVisible()) << e.name;
            // findChildren searches the whole tree below the module, so a second page that was
            // made but not shown would be counted too.
            EXPECT_EQ(e.made(), 1) << e.name << " round " << round;
            EXPECT_FALSE(m.pendingEntriesForTesting().contains(QString::fromLatin1(e.name))) << e.name;
        }
    }
    EXPECT_TRUE(m.pendingEntriesForTesting().isEmpty());
    EXPECT_EQ(groupLoadFailures(), 0);
}

TEST_F(MaintainTest, JumpsSelectTheNamedEntryOrNothing)
{
    CmaintainAndManagement& m = makeModule();
    // Listening to the menu's own signal shows that a jump goes through the menu like a click, not
    // just that the page changed.
    QSignalSpy clicked(&menu(), SIGNAL(signalActionClicked(const QString&)));
    struct Jump {
        int page;
        const char* subPage;
        // The page then shown; null: what showed before stays.
        std::function<QWidget*()> shown;
        const char* clicked; // the text the side menu reports; null: none
        int optionRow; // the option page's row afterwards; -1 not looked at
    };
    // The order matters, since a refused jump is checked against the page left by the row before.
    // Entry 3 with "any" must leave the option page standing, while entry 3 with an empty sub-page
    // opens the log; entries 0 and 1 accept "any". Index 7 matches no entry and changes nothing.
    // "picStore" comes first so that "commonUse" has to move the row from 3 back to 0.
    const Jump jumps[] = {
        { 2, "picStore", [&] { return m.systemOptionPage(); }, "SystemParamConfig", 3 },
        { 2, "commonUse", [&] { return m.systemOptionPage(); }, "SystemParamConfig", 0 },
        { 3, "any", nullptr, nullptr, -1 },
        { 1, "any", [&] { return m.userManagementPage(); }, "AccountManagement", -1 },
        { 3, "", [&] { return m.logPage(); }, "LogManagement", -1 },
        { 0, "any", [&] { return m.deviceManagementPage(); }, "Device", -1 },
        { 7, "", nullptr, nullptr, -1 },
    };
    for (const Jump& j : jumps) {
        const std::string label = std::to_string(j.page) + " \"" + j.subPage + "\"";
        QWidget* before = menu().currentWidget();
        clicked.clear();
        m.jumpToPage(j.page, j.subPage);
        settle();
        if (j.shown) {
            ASSERT_NE(j.shown(), nullptr) << label;
            EXPECT_EQ(menu().currentWidget(), j.shown()) << label;
        } else {
            EXPECT_EQ(menu().currentWidget(), before) << label;
        }
        if (j.clicked) {
            ASSERT_FALSE(clicked.isEmpty()) << label;
            // Only the first report is compared. For entry 0 it is the text of the child,
            // "Device", not that of the top entry.
            EXPECT_EQ(clicked.first().at(0).toString(), QString::fromLatin1(j.clicked)) << label;
        } else {
            EXPECT_TRUE(clicked.isEmpty()) << label;
        }
        if (j.optionRow >= 0) {
            EXPECT_EQ(m.systemOptionPage()->currentRow(), j.optionRow) << label;
        }
    }
}

TEST_F(MaintainTest, AModifiedOptionPageIsReloadedNotSavedWhenTheLogEntryIsTriggered)
{
    CmaintainAndManagement& m = makeModule();
    m.jumpToPage(CmaintainAndManagement::kSystemEntry, "commonUse");
    settle();
    CSystemOptionWidget* options = m.systemOptionPage();
    ASSERT_NE(options, nullptr);
    auto* saving = options->findChild<QCheckBox*>(QStringLiteral("m_pEnableTempSaveCheckBox"));
    ASSERT_NE(saving, nullptr);
    // Read before the toggle, so the test holds whichever value the service has stored.
    const bool stored = saving->isChecked();
    saving->toggle();
    ASSERT_TRUE(options->page(0)->IsModified());
    // Cleared after the page was loaded and edited, so only requests caused by leaving the entry
    // are looked at below.
    devframe::recorder().clear();

    menu().setTriggered(CmaintainAndManagement::kLogEntry);
    settle();
    EXPECT_EQ(menu().currentWidget(), m.logPage());
    EXPECT_FALSE(options->page(0)->IsModified());
    EXPECT_EQ(saving->isChecked(), stored) << "the stored value is back";
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0) << "no question asked";
    // Other requests to this path are allowed, as the reload may read the options again; only
    // method 1 would be a save.
    for (const devframe::RecordedRequest& r : devframe::recorder().to("framework/system/configs"))
        EXPECT_NE(r.method, 1) << "nothing was saved: " << r.body;
    EXPECT_EQ(logs.count(1800), 0u) << "no saving was logged";
}

TEST_F(MaintainTest, GroupLoadsBehindTheWaitDialogAndAFailedLoadIsReadAgainOnTheNextTrigger)
{
    addSite("D2", true);
    std::vector<std::string> groups;
    ASSERT_TRUE(serviceGroups(groups));
    ASSERT_FALSE(groups.empty());
    CmaintainAndManagement& m = makeModule();

    // The service unreachable: the wait dialog comes up while the page is
    // not installed yet, then the page shows without groups and the error.
    bool installedWhileWaiting = true;
    // The callback runs while the dialog's show event is being filtered. Its flag starts as true,
    // so the check below also fails when no dialog comes up at all.
    ChaseDialogWatch watch([&] {
        installedWhileWaiting = menu().widgetAt(CmaintainAndManagement::kDeviceEntry,
                                    CmaintainAndManagement::kGroupChild) == m.groupPage()
            && m.groupPage();
    });
    // Without the hold, the refused connection could end the load before the dialog is shown.
    holdGroupListsUntil(watch.shown);
    acceptance::pointClientAt(acceptance::freePort());
    triggerGroup();
    // Restored only after triggerGroup has returned, so the failed load has run wholly against the
    // free port.
    acceptance::pointClientAt(service.httpPort());
    EXPECT_EQ(watch.texts, QStringList{ "Processing" });
    EXPECT_FALSE(installedWhileWaiting);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(m.groupPage(), nullptr);
    EXPECT_EQ(menu().currentWidget(), m.groupPage());
    EXPECT_FALSE(m.groupPage()->isModelBuilt());
    EXPECT_EQ(shownGroupRows(), 0);
    EXPECT_EQ(groupLoadFailures(), 1);
    const QString notice = m_notices.texts.isEmpty() ? QString() : m_notices.texts.last();
    // A notice longer than the bare key proves that the error text was appended.
    EXPECT_GT(notice.size(), QStringLiteral("LoadingTheGroupsFailed").size()) << "the error follows: " << notice.toStdString();
    EXPECT_TRUE(groupPending());

    // Another entry and back: the groups are read again behind the dialog.
    menu().setTriggered(CmaintainAndManagement::kAccountEntry);
    // The hold is still installed and reads this flag by reference, so resetting it makes the next
    // group list request wait for its dialog again.
    watch.shown = false;
    triggerGroup();
    EXPECT_EQ(watch.texts.size(), 2);
    // Both lists are sorted, so the order of the rows in the tree does not matter.
    EXPECT_TRUE(waitUntil([&] { return treeGroups() == groups; })) << treeGroups().size();
    EXPECT_EQ(shownGroupRows(), static_cast<int>(groups.size()));
    EXPECT_TRUE(m.groupPage()->isModelBuilt());
    EXPECT_FALSE(groupPending());
    EXPECT_EQ(m.findChildren<CGroupResourceMgr*>().size(), 1);
    EXPECT_EQ(groupLoadFailures(), 1);

    // Installed: later triggers show the page without a wait.
    menu().setTriggered(CmaintainAndManagement::kLogEntry);
    triggerGroup();
    EXPECT_EQ(watch.texts.size(), 2);
    EXPECT_EQ(menu().currentWidget(), m.groupPage());
}

} // namespace
