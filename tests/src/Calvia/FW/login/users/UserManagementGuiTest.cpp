// The user management page: the list and its order, Add and Remove by
// permission, own row and row count, deletions refused by the service, a
// pending user cancelled, and the maintenance module's account entry.

#include <string>
#include <vector>

#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "tests/src/Calvia/FW/login/users/PageSupport.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

using namespace useradmin;
using clientframework::CUserManagement;

namespace {

// Clicks Add, Remove, Save and Cancel on the page and checks the row list, the buttons, the
// client's records and the service together. makeStaff leaves the super user logged in; a test
// that needs another rank logs in again before it builds its page. Dialog answers are queued
// before the click that opens the dialog, and the service's log is measured before a click so that
// just the requests it caused are counted.
constexpr int kCloseSoftware = 2;
constexpr int kUserManagement = 4;
constexpr char kGoodPassword[] = "Good-pass-1";

class UserManagementTest : public UserAdminTest {
protected:
    void makeStaff()
    {
        // Made in an order the list must not keep.
        ASSERT_TRUE(createUser("worker", kOperatorPassword, kLocalOperator, {code(kCloseSoftware)}));
        ASSERT_TRUE(createUser("manager", kManagerPassword, kLocalAdministrator,
            {code(kUserManagement), code(kCloseSoftware)}));
        ASSERT_TRUE(createUser("helper", kOperatorPassword, kLocalOperator, {}));
        ASSERT_TRUE(relogin(kAdminName, kAdminPassword)); // the cache in the service's order
    }

    // from is the length of the service's log text taken before an action, so lines already there
    // are left out. A confirmed deletion adds one matching line.
    static std::size_t deleteRequestsSince(std::size_t from)
    {
        return countLinesInLog("[route-framework/users] [method-3]", from);
    }
};

TEST_F(UserManagementTest, TheListShowsTheSuperUserThenAdministratorsThenOperators)
{
    makeStaff();
    CUserManagement page;
    // Rank comes first, then the service's order: manager moves ahead of worker although made
    // later, while worker stays ahead of helper.
    EXPECT_EQ(rowNames(page), (std::vector<std::string>{kAdminName, "manager", "worker", "helper"}));
    // Row 0 is current and shown.
    EXPECT_EQ(page.panelForTesting()->shownUserForTesting(), config()->findUserByName(kAdminName));
}

TEST_F(UserManagementTest, RemoveIsOffOnTheOwnRowAndWithoutUserManagement)
{
    makeStaff();
    {
        CUserManagement page;
        EXPECT_TRUE(button(page, "pAddBtn")->isEnabled());
        selectUser(page, kAdminName);
        EXPECT_FALSE(button(page, "pRemoveBtn")->isEnabled());
        selectUser(page, "worker");
        EXPECT_TRUE(button(page, "pRemoveBtn")->isEnabled());
    }
    ASSERT_TRUE(relogin("manager", kManagerPassword));
    {
        CUserManagement page;
        selectUser(page, kAdminName); // the service decides
        EXPECT_TRUE(button(page, "pRemoveBtn")->isEnabled());
        selectUser(page, "manager");
        EXPECT_FALSE(button(page, "pRemoveBtn")->isEnabled());
    }
    ASSERT_TRUE(relogin("worker", kOperatorPassword));
    CUserManagement page;
    EXPECT_FALSE(button(page, "pAddBtn")->isEnabled());
    EXPECT_FALSE(button(page, "pRemoveBtn")->isEnabled());
}

// The user leaves the list and the client's records only after the service accepts, so a refusal
// leaves the row, the record and the shown user as they were.
TEST_F(UserManagementTest, ADeletionTheServiceRefusesKeepsTheRowAndShowsTheError)
{
    makeStaff();
    ASSERT_TRUE(relogin("manager", kManagerPassword));
    CUserManagement page;
    selectUser(page, kAdminName);
    Glimmet::PushDialogResultForTesting(1); // confirm the question
    button(page, "pRemoveBtn")->click();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 2); // the question, then the error
    EXPECT_GE(rowNamed(page, kAdminName), 0);
    EXPECT_NE(config()->findUserByName(kAdminName), nullptr);
    EXPECT_EQ(logs.count(1901), 0u);
    EXPECT_NE(lastNotice(), QStringLiteral("Deleted"));
    EXPECT_EQ(page.panelForTesting()->shownUserForTesting(), config()->findUserByName(kAdminName));
}

TEST_F(UserManagementTest, AConfirmedDeletionRemovesTheUserEverywhere)
{
    makeStaff();
    CUserManagement page;
    // Copied before the deletion, since the record is gone afterwards and the guid is still needed
    // to ask for it.
    const std::string guid = config()->findUserByName("worker")->getGuid();
    selectUser(page, "worker");
    Glimmet::PushDialogResultForTesting(0); // cancelled: nothing happens
    button(page, "pRemoveBtn")->click();
    EXPECT_GE(rowNamed(page, "worker"), 0);

    Glimmet::PushDialogResultForTesting(1);
    // Measured after the cancelled attempt, so the one request counted below belongs to the
    // confirmed click.
    const std::size_t from = serviceLogText().size();
    button(page, "pRemoveBtn")->click();
    EXPECT_EQ(deleteRequestsSince(from), 1u);
    EXPECT_EQ(rowNamed(page, "worker"), -1);
    EXPECT_EQ(config()->findUser(guid), nullptr);
    protocol::UserInfo gone;
    EXPECT_FALSE(clientframework::CGetUserAllInfoComm::Request(gone, guid));
    EXPECT_EQ(logs.count(1901), 1u);
    EXPECT_EQ(lastNotice(), QStringLiteral("Deleted"));
    // The last row is selected and shown.
    EXPECT_EQ(page.panelForTesting()->shownUserForTesting(), config()->findUserByName("helper"));
}

// A pending user is known to the client alone, so Cancel drops its row and record without a delete
// request, a dialog or a 1901 entry, though the Deleted notice still appears. Add and the list are
// off until then.
TEST_F(UserManagementTest, ACancelledNewUserLeavesWithoutARequestOrAQuestion)
{
    CUserManagement page;
    const int rows = page.userListForTesting()->rowCount();
    button(page, "pAddBtn")->click();
    EXPECT_EQ(page.userListForTesting()->rowCount(), rows + 1);
    EXPECT_FALSE(button(page, "pAddBtn")->isEnabled());
    EXPECT_FALSE(part<QTreeView>(page, "m_pUserTreeView")->isEnabled());
    const std::size_t from = serviceLogText().size();
    button(page, "m_pPushButtonCancel")->click();
    EXPECT_EQ(page.userListForTesting()->rowCount(), rows);
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
    EXPECT_EQ(deleteRequestsSince(from), 0u);
    EXPECT_EQ(config()->findUserByName("NewUser 1"), nullptr);
    EXPECT_EQ(page.panelForTesting()->pendingCountForTesting(), 0u);
    EXPECT_EQ(lastNotice(), QStringLiteral("Deleted"));
    EXPECT_EQ(logs.count(1901), 0u);
    EXPECT_TRUE(button(page, "pAddBtn")->isEnabled());
    EXPECT_TRUE(part<QTreeView>(page, "m_pUserTreeView")->isEnabled());
}

TEST_F(UserManagementTest, AddStaysOffAboveFiftyRowsUntilAUserSwitch)
{
    // Local records fill the list to 50 rows (the super user and 49).
    for (int n = 1; n <= 49; ++n)
        ASSERT_TRUE(config()->insertUserRecord("filler " + std::to_string(n), std::string(), kLocalOperator));
    CUserManagement page;
    ASSERT_EQ(page.userListForTesting()->rowCount(), 50);
    // At exactly 50 rows Add still works, and the save brings the list to 51.
    button(page, "pAddBtn")->click();
    typePassword(page, kGoodPassword, kGoodPassword);
    button(page, "m_pPushButtonSave")->click();
    ASSERT_EQ(lastNotice(), QStringLiteral("SaveSuccessful"));
    EXPECT_EQ(page.userListForTesting()->rowCount(), 51);
    // No user is pending now, as the enabled list shows, so it is the row count of 51 that keeps
    // Add off.
    EXPECT_FALSE(button(page, "pAddBtn")->isEnabled());
    EXPECT_TRUE(part<QTreeView>(page, "m_pUserTreeView")->isEnabled());

    // The same page stays open across this log-in, so Add has to come back through the page's
    // reaction to it.
    ASSERT_TRUE(relogin(kAdminName, kAdminPassword)); // the switch-user notice
    EXPECT_TRUE(button(page, "pAddBtn")->isEnabled());
}

TEST_F(UserManagementTest, TheAccountEntryMakesThePageOnceOnItsFirstOpening)
{
    clientframework::CmaintainAndManagement module(nullptr);
    // The page is null until the first jump to the account entry makes it. Leaving for entry 0 and
    // coming back must then give the same pointer, not a second page.
    EXPECT_EQ(module.userManagementPage(), nullptr);
    module.jumpToPage(clientframework::CmaintainAndManagement::kAccountEntry, std::string());
    CUserManagement* page = module.userManagementPage();
    ASSERT_NE(page, nullptr);
    // Having a parent, the page is deleted by Qt together with it.
    EXPECT_EQ(page->parent() != nullptr, true);
    module.jumpToPage(0, std::string());
    module.jumpToPage(clientframework::CmaintainAndManagement::kAccountEntry, std::string());
    EXPECT_EQ(module.userManagementPage(), page);
}

} // namespace
