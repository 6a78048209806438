// The user configuration panel on the user management page: what a new and
// a saved user offer by rank, the input checks, and what Save sends and
// reports, refusals and a failed permission request included.

#include <string>
#include <vector>

#include "platform/Caddon/Store.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "tests/src/Calvia/FW/login/users/PageSupport.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

using namespace useradmin;
using clientframework::CUserManagement;
using clientframework::makeResourceKey;

namespace {

// Drives the user management page through its own widgets, with a service behind it, and compares
// the panel, the user list, the client's user records and the service's entries. The fixture's
// set-up supplies the cameras, makeStaff adds accounts whose permissions partly overlap, and the
// account logged in decides what the page allows. A test then presses Add or selects a row, fills
// in the fields and presses Save. A new user stays pending, with an empty guid, until the service
// has created it.
constexpr int kPreview = 6;
constexpr int kPtz = 7;
constexpr int kCloseSoftware = 2;
constexpr int kUserManagement = 4;
constexpr char kGoodPassword[] = "Good-pass-1";

class UserConfigPanelTest : public UserAdminTest {
protected:
    void SetUp() override
    {
        UserAdminTest::SetUp();
        addCamera();
        addSerialDevice(1);
        cameras = cameraElements();
        // previewKey(0) and previewKey(1) index the vector without a bounds check. A failed
        // assertion here is fatal, so googletest does not run the test body with too few cameras.
        ASSERT_GE(cameras.size(), 2u);
    }

    // Preview on one camera takes two entries, the plain code and this key, which ties the code to
    // the camera; the tests therefore list both.
    std::string previewKey(int camera) const { return makeResourceKey(cameras[camera], code(kPreview)); }

    // The manager holds preview on the first camera, user management and quitting.
    void makeStaff()
    {
        ASSERT_TRUE(createUser("manager", kManagerPassword, kLocalAdministrator,
            {code(kPreview), previewKey(0), code(kUserManagement), code(kCloseSoftware)}));
        ASSERT_TRUE(createUser("manager2", kManagerPassword, kLocalAdministrator, {code(kCloseSoftware)}));
        // worker holds PTZ control and preview on camera 1, which manager lacks, while helper
        // holds just quitting, which manager has. The password button cases depend on this
        // difference.
        ASSERT_TRUE(createUser("worker", kOperatorPassword, kLocalOperator, {code(kPreview), previewKey(1), code(kPtz)}));
        ASSERT_TRUE(createUser("helper", kOperatorPassword, kLocalOperator, {code(kCloseSoftware)}));
    }

    std::vector<std::string> cameras;
};

// The offer depends on who is logged in: the super user may make administrators and operators, an
// administrator only operators. The first type offered is the one preselected.
TEST_F(UserConfigPanelTest, ANewUserIsOfferedTheTypesBelowTheOperator)
{
    makeStaff();
    {
        CUserManagement page;
        button(page, "pAddBtn")->click();
        EXPECT_EQ(offeredTypes(page), (std::vector<int>{kLocalAdministrator, kLocalOperator}));
        EXPECT_EQ(part<QComboBox>(page, "pUserType")->currentData().toInt(), kLocalAdministrator);
        button(page, "m_pPushButtonCancel")->click();
    }
    ASSERT_TRUE(relogin("manager", kManagerPassword));
    CUserManagement page;
    button(page, "pAddBtn")->click();
    EXPECT_EQ(offeredTypes(page), (std::vector<int>{kLocalOperator}));
    button(page, "m_pPushButtonCancel")->click();
}

// A name counts as taken when a user record has it, even a record put straight into the client:
// with NewUser 1 recorded, Add proposes NewUser 2.
TEST_F(UserConfigPanelTest, ANewUserGetsTheFirstFreeNumberedName)
{
    CUserManagement page;
    button(page, "pAddBtn")->click();
    EXPECT_EQ(field(page, "m_pUserName")->text(), QStringLiteral("NewUser 1"));
    button(page, "m_pPushButtonCancel")->click();
    EXPECT_EQ(config()->findUserByName("NewUser 1"), nullptr); // its record left with it

    ASSERT_TRUE(config()->insertUserRecord("NewUser 1", std::string(), kLocalOperator));
    button(page, "pAddBtn")->click();
    EXPECT_EQ(field(page, "m_pUserName")->text(), QStringLiteral("NewUser 2"));
    button(page, "m_pPushButtonCancel")->click();

    // NewUser 1 is already recorded and the pending NewUser 2 was cancelled, so starting at 2
    // takes all names from 1 to 50 without a duplicate and leaves Add no name to propose.
    for (int n = 2; n <= 50; ++n)
        ASSERT_TRUE(config()->insertUserRecord("NewUser " + std::to_string(n), std::string(), kLocalOperator));
    const int rows = page.userListForTesting()->rowCount();
    button(page, "pAddBtn")->click();
    EXPECT_EQ(page.userListForTesting()->rowCount(), rows); // no new user
    EXPECT_EQ(page.panelForTesting()->pendingCountForTesting(), 0u);
    // Nothing waits for a user that was never made.
    EXPECT_TRUE(button(page, "pAddBtn")->isEnabled());
    EXPECT_TRUE(part<QTreeView>(page, "m_pUserTreeView")->isEnabled());
}

// All cases use the same pending user: a refused Save leaves it pending, so the next case can
// overwrite the fields and press Save again. The valid input at the end shows that the refusals
// left nothing behind that blocks saving.
TEST_F(UserConfigPanelTest, InputChecksComplainAtTheirField)
{
    makeStaff();
    CUserManagement page;
    button(page, "pAddBtn")->click();
    struct Case {
        const char* name;
        QString userName;
        QString password;
        QString confirmation;
        const char* complaint;
    };
    // Each row breaks one rule and keeps the others. NewUser 1 as a password has nine characters
    // of several kinds, so it is strong enough and fails for matching the name; the last
    // confirmation differs from Good-pass-1 in the case of one letter.
    const std::vector<Case> cases = {
        {"empty name", QString(), kGoodPassword, kGoodPassword, "UserNameCannotBeEmpty"},
        {"another row's name", "manager", kGoodPassword, kGoodPassword, "UsernameAlreadyExists"},
        {"password is the name", "NewUser 1", "NewUser 1", "NewUser 1",
            "ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed"},
        {"password is the name reversed", "NewUser 1", "1 resUweN", "1 resUweN",
            "ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed"},
        {"weak password", "NewUser 1", "abc", "abc",
            "8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCase"
            "LettersSpecialCharactersAndSpace"},
        {"confirmation differs", "NewUser 1", kGoodPassword, "good-pass-1", "PasswordsDontMatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases in a row expect the same text, so the old tool tip is cleared first; otherwise
        // a Save that complained of nothing could pass on the previous case's text.
        Glimmet::CToolTip::HideText();
        field(page, "m_pUserName")->setText(c.userName);
        typePassword(page, c.password, c.confirmation);
        button(page, "m_pPushButtonSave")->click();
        EXPECT_EQ(Glimmet::CToolTip::GetText(), QLatin1String(c.complaint));
        EXPECT_TRUE(page.panelForTesting()->shownUserForTesting()->getGuid().empty()); // nothing saved
    }
    // The pending user's own proposed name is no other row's.
    Glimmet::CToolTip::HideText();
    field(page, "m_pUserName")->setText(QStringLiteral("NewUser 1"));
    typePassword(page, kGoodPassword, kGoodPassword);
    button(page, "m_pPushButtonSave")->click();
    EXPECT_TRUE(Glimmet::CToolTip::GetText().isEmpty());
    EXPECT_FALSE(page.panelForTesting()->shownUserForTesting()->getGuid().empty());
}

// An administrator may rename an operator even when that operator holds permissions it lacks, but
// may change the operator's password only when it covers them. Another administrator is the
// reverse: the name is locked and the password button is on.
TEST_F(UserConfigPanelTest, ASavedUserKeepsItsTypeAndOnlyHigherRanksRenameIt)
{
    makeStaff();
    struct Case {
        const char* name;
        bool asManager;
        const char* shown;
        bool nameEditable;
        bool passwordButton;
    };
    const std::vector<Case> cases = {
        {"super user, an administrator", false, "manager", true, true},
        {"super user, itself", false, kAdminName, false, true},
        {"administrator, another administrator", true, "manager2", false, true},
        {"administrator, the super user", true, kAdminName, false, true},
        {"administrator, an operator holding what it lacks", true, "worker", true, false},
        {"administrator, an operator it covers", true, "helper", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.asManager ? relogin("manager", kManagerPassword) : relogin(kAdminName, kAdminPassword));
        CUserManagement page;
        selectUser(page, c.shown);
        EXPECT_FALSE(part<QComboBox>(page, "pUserType")->isEnabled());
        EXPECT_EQ(part<QComboBox>(page, "pUserType")->currentData().toInt(), config()->findUserByName(c.shown)->getType());
        EXPECT_EQ(field(page, "m_pUserName")->isEnabled(), c.nameEditable);
        // For a saved user the password button stays visible and is merely disabled when not
        // allowed; the password field itself is hidden.
        EXPECT_EQ(button(page, "m_pBtnModifyPassword")->isEnabled(), c.passwordButton);
        EXPECT_FALSE(button(page, "m_pBtnModifyPassword")->isHidden());
        EXPECT_TRUE(field(page, "m_pPassword")->isHidden());
    }
}

// worker has no user management code, so Add, Save and Remove are off and the name is locked, yet
// the password button works on its own row.
TEST_F(UserConfigPanelTest, WithoutUserManagementOnlyTheOwnPasswordCanBeChanged)
{
    makeStaff();
    ASSERT_TRUE(relogin("worker", kOperatorPassword));
    CUserManagement page;
    EXPECT_FALSE(button(page, "pAddBtn")->isEnabled());
    EXPECT_FALSE(button(page, "m_pPushButtonSave")->isEnabled());
    // The service lists an operator no other user.
    EXPECT_EQ(rowNames(page), (std::vector<std::string>{"worker"}));
    selectUser(page, "worker");
    EXPECT_TRUE(button(page, "m_pBtnModifyPassword")->isEnabled());
    EXPECT_FALSE(button(page, "pRemoveBtn")->isEnabled());
    EXPECT_FALSE(field(page, "m_pUserName")->isEnabled());
}

TEST_F(UserConfigPanelTest, ANewOperatorReachesTheServiceWithExactlyItsCamera)
{
    CUserManagement page;
    button(page, "pAddBtn")->click();
    chooseType(page, kLocalOperator);
    // Add starts with the administrator type, whose defaults select permissions. Switching to
    // operator must clear them, or the service would receive more than the one camera checked
    // next.
    EXPECT_TRUE(page.panelForTesting()->functionModelForTesting()->getSelectedPermissions().empty());
    checkResource(*page.panelForTesting(), code(kPreview), previewKey(0));
    field(page, "m_pUserName")->setText(QStringLiteral("viewer"));
    typePassword(page, kGoodPassword, kGoodPassword);
    button(page, "m_pPushButtonSave")->click();

    UserInfoRecord* saved = config()->findUserByName("viewer");
    ASSERT_NE(saved, nullptr);
    ASSERT_FALSE(saved->getGuid().empty());
    EXPECT_EQ(saved->getType(), kLocalOperator);
    EXPECT_EQ(heldEntries(saved->getGuid()), sorted({code(kPreview), previewKey(0)}));
    EXPECT_EQ(logs.count(1900), 1u);
    EXPECT_EQ(lastNotice(), QStringLiteral("SaveSuccessful"));
    const int row = rowNamed(page, "viewer");
    ASSERT_GE(row, 0);
    EXPECT_EQ(page.userListForTesting()->keyOfRow(row), saved->getGuid());
    EXPECT_EQ(page.panelForTesting()->pendingCountForTesting(), 0u);
    EXPECT_TRUE(button(page, "pAddBtn")->isEnabled());
    // The panel now shows the saved user.
    EXPECT_FALSE(button(page, "m_pBtnModifyPassword")->isHidden());

    // A picture of the page with the operator and its preview cameras.
    selectUser(page, "viewer");
    clientframework::CUserPmsModel* functions = page.panelForTesting()->functionModelForTesting();
    QStandardItem* preview = functions->FindItemByKey(QString::fromStdString(code(kPreview)));
    ASSERT_NE(preview, nullptr);
    part<QTreeView>(page, "m_pLeftTreeView")->setCurrentIndex(preview->index());
    page.panelForTesting()->onPerItemChanged(preview->index());
    part<QTreeView>(page, "m_pRightTreeView")->expandAll();
    page.resize(993, 646);
    page.show();
    QCoreApplication::processEvents();
    // With the variable unset or empty no picture is written and the test still passes.
    const QByteArray folder = qgetenv("ATELON_TEST_TMP");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(page.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/UserManagement.png")));
    }
}

TEST_F(UserConfigPanelTest, ARefusedRenameIsShownAndChangesNothing)
{
    makeStaff();
    CUserManagement page;
    // Another client names a user "taken" after the list was loaded.
    UserInfoRecord elsewhere;
    ASSERT_TRUE(elsewhere.addUser("taken", digest(kOperatorPassword), kLocalOperator));

    selectUser(page, "worker");
    // The page's list does not hold this name, so the panel's own duplicate check lets it through
    // and the refusal has to come from the service.
    field(page, "m_pUserName")->setText(QStringLiteral("taken"));
    button(page, "m_pPushButtonSave")->click();
    EXPECT_EQ(lastPair(), (std::pair<int, int>(1, 453)));
    EXPECT_NE(lastNotice(), QStringLiteral("SaveSuccessful"));
    EXPECT_FALSE(lastNotice().isEmpty());
    EXPECT_GE(rowNamed(page, "worker"), 0);
    EXPECT_EQ(config()->findUserByName("worker")->getName(), "worker");
    EXPECT_EQ(logs.count(1902), 0u);

    // The same user is still selected after the refusal, so a free name can be saved without
    // choosing the row again.
    field(page, "m_pUserName")->setText(QStringLiteral("watcher"));
    button(page, "m_pPushButtonSave")->click();
    EXPECT_EQ(lastNotice(), QStringLiteral("SaveSuccessful"));
    EXPECT_EQ(rowNamed(page, "worker"), -1);
    EXPECT_GE(rowNamed(page, "watcher"), 0);
    EXPECT_EQ(logs.count(1902), 1u);
}

// A new user is saved in two steps, the account and then its permissions. When the second fails
// the account already exists, so the panel has to switch to the saved user and still keep the
// wanted permissions for another Save.
TEST_F(UserConfigPanelTest, PermissionsRefusedAfterTheCreationAreSentByTheNextSave)
{
    // The store turns down the permission write once, as a service that
    // went away between the creation and the permission request would.
    bool refuse = true;
    caddon::StoreHooks hooks;
    // The hook refers to refuse instead of copying it, so clearing the flag later lets the next
    // write through with the same hook installed.
    hooks.beforeCommit = [&refuse](const std::string& name) {
        // The creation is committed under another name and passes, which is why the user has a
        // guid below while the service holds no entries for it.
        if (name == "ModifyUser" && refuse)
            throw Ostrel::CSQlite3Error(10, "disk I/O error");
    };
    caddon::CStore::SetHooksForTesting(hooks);

    CUserManagement page;
    button(page, "pAddBtn")->click();
    chooseType(page, kLocalOperator);
    checkResource(*page.panelForTesting(), code(kPreview), previewKey(0));
    field(page, "m_pUserName")->setText(QStringLiteral("viewer"));
    typePassword(page, kGoodPassword, kGoodPassword);
    button(page, "m_pPushButtonSave")->click();

    UserInfoRecord* saved = config()->findUserByName("viewer");
    ASSERT_NE(saved, nullptr);
    ASSERT_FALSE(saved->getGuid().empty());
    EXPECT_NE(lastNotice(), QStringLiteral("SaveSuccessful"));
    EXPECT_TRUE(heldEntries(saved->getGuid()).empty());
    // Listed and shown as saved, with the wanted permissions kept.
    EXPECT_EQ(page.userListForTesting()->keyOfRow(rowNamed(page, "viewer")), saved->getGuid());
    EXPECT_FALSE(button(page, "m_pBtnModifyPassword")->isHidden());
    EXPECT_EQ(sorted(page.panelForTesting()->functionModelForTesting()->getSelectedPermissions()),
        sorted({code(kPreview), previewKey(0)}));

    // The camera is not checked again from here on, so what now reaches the service comes from the
    // selection the panel kept.
    refuse = false;
    button(page, "m_pPushButtonSave")->click();
    EXPECT_EQ(lastNotice(), QStringLiteral("SaveSuccessful"));
    EXPECT_EQ(heldEntries(saved->getGuid()), sorted({code(kPreview), previewKey(0)}));
}

} // namespace
