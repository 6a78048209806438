// The password change dialog against the service of this process.

#include <string>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/InformationDlg.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/login/ModifyPasswordDlg.h"
#include "tests/src/Calvia/FW/login/service/LoginServiceFixture.h"

using clientframework::CModifyPasswordDlg;
using namespace logintest;

namespace {

// Drives the password change dialog through its fields and confirm button, then checks the outcome
// on both sides: the tip, focus, result and notice that the user sees, and the logs and later
// log-ins that show what the service took. The fixture leaves a super user logged in, with one
// operator and one administrator already added. A test opens the dialog on a user record, fills
// the three fields and confirms. Tests that need another user, or proof that a password works, log
// out and in again, which needs fresh pre-log-in data each time.
constexpr char kAdministratorName[] = "manager1";
constexpr char kAdministratorPassword[] = "Manag3r!x";
// Nine characters with upper case, lower case and digits, so it passes the password rule and a
// refusal must come from another input.
constexpr char kNewPassword[] = "Newpass12";

class ModifyPasswordTest : public LoginServiceTest {
protected:
    // A failed ASSERT here ends the set-up and GoogleTest skips the test body, so the tests use
    // both records without checking them for null.
    void SetUp() override
    {
        LoginServiceTest::SetUp();
        registerSuperUser();
        ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
        operatorRecord = addOperator();
        administratorRecord = users()->insertUserRecord(kAdministratorName, digest(kAdministratorPassword), 1);
        ASSERT_NE(administratorRecord, nullptr);
        ASSERT_TRUE(administratorRecord->addUser(kAdministratorName, digest(kAdministratorPassword), 1));
        ASSERT_NE(operatorRecord, nullptr);
        Glimmet::CToolTip::HideText();
    }
    void TearDown() override
    {
        // Destroys the dialog before the base fixture takes down what the dialog was working with.
        dialog.reset();
        LoginServiceTest::TearDown();
    }
    // Logs `name` in instead of the super user; the records of the cache
    // follow the new session.
    void relogin(const std::string& name, const std::string& plain)
    {
        users()->logout();
        ASSERT_TRUE(preLogin());
        ASSERT_TRUE(users()->login(name, digest(plain)));
    }
    UserInfoRecord* cached(const std::string& name)
    {
        UserInfoRecord* record = users()->findUserByName(name);
        EXPECT_NE(record, nullptr) << name;
        return record;
    }
    CModifyPasswordDlg& open(UserInfoRecord* user)
    {
        dialog = std::make_unique<CModifyPasswordDlg>(user);
        dialog->show();
        // QApplication::focusWidget() reports a widget of the active window, so the focus checks
        // need the dialog to be active.
        QApplication::setActiveWindow(dialog.get());
        return *dialog;
    }
    QLineEdit* field(const char* name) { return dialog->findChild<QLineEdit*>(name); }
    void fill(const char* oldText, const char* newText, const char* confirmation)
    {
        field("m_pLineEditOriginPassword")->setText(oldText);
        field("m_pPassword")->setText(newText);
        field("m_pVerifyPassword")->setText(confirmation);
    }
    void confirm()
    {
        // Clears a tip left by an earlier click, so that the text read afterwards belongs to this
        // one.
        Glimmet::CToolTip::HideText();
        QTest::mouseClick(dialog->GetConfirmBtn(), Qt::LeftButton);
    }
    QString notice()
    {
        // An empty string means that no notice is on show.
        return Glimmet::CInformationDlg::Current() ? Glimmet::CInformationDlg::Current()->GetText() : QString();
    }

    UserInfoRecord* operatorRecord = nullptr;
    UserInfoRecord* administratorRecord = nullptr;
    std::unique_ptr<CModifyPasswordDlg> dialog;
};

TEST_F(ModifyPasswordTest, TheOldPasswordIsAskedUnlessTheUserOutranksTheOther)
{
    struct Row {
        const char* name;
        const char* loggedIn; // null: stays the super user
        const char* loggedInPassword;
        int targetType; // -1: the logged-in user's own record
        bool oldShown;
    };
    // The old password is left out only when the logged-in type number is smaller than the
    // target's. Super user (0) on operator (2) hides the field; administrator on administrator (1
    // and 1) and operator on administrator (2 and 1) show it, as does a user's own record.
    const Row rows[] = {
        {"super user on an operator", nullptr, nullptr, 2, false},
        {"super user on an administrator", nullptr, nullptr, 1, false},
        {"super user on itself", nullptr, nullptr, -1, true},
        {"administrator on an operator", kAdministratorName, kAdministratorPassword, 2, false},
        {"administrator on an administrator", kAdministratorName, kAdministratorPassword, 1, true},
        {"operator on an administrator", kOperatorName, kOperatorPassword, 1, true},
        {"operator on itself", kOperatorName, kOperatorPassword, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        relogin(row.loggedIn ? row.loggedIn : acceptance::kAdminName, row.loggedIn ? row.loggedInPassword : kPassword);
        // What the dialog compares is the types; another user's record as the
        // pages hold it.
        UserInfoRecord other("", "someone", "", row.targetType, -1);
        // The current user is fetched after the new log-in, so the record belongs to this row's
        // session.
        UserInfoRecord* target = row.targetType < 0 ? users()->getCurrentUser() : &other;
        ASSERT_NE(target, nullptr);
        open(target);
        // isHidden() looks at the field's own state, not at whether its window is on screen.
        EXPECT_EQ(!field("m_pLineEditOriginPassword")->isHidden(), row.oldShown);
        EXPECT_EQ(QApplication::focusWidget(),
            field(row.oldShown ? "m_pLineEditOriginPassword" : "m_pPassword"));
        if (row.oldShown) {
            // The new password and its confirmation are valid, so the empty old password is the
            // only mistake.
            fill("", kNewPassword, kNewPassword);
            confirm();
            EXPECT_EQ(Glimmet::CToolTip::GetText(), QString("TheOldPasswordCannotBeEmpty"));
            EXPECT_EQ(dialog->result(), 0);
        }
        // The record `other` ends with this iteration, so the dialog opened on it must go first.
        dialog.reset();
    }
}

TEST_F(ModifyPasswordTest, ASuperUserResetsAnOperatorWithoutTheOldPassword)
{
    open(operatorRecord);
    fill("", kNewPassword, kNewPassword);
    confirm();
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QString());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(notice(), QString("PasswordChanged"));
    // Logging in as the operator proves that the service itself holds the new password.
    relogin(kOperatorName, kNewPassword);
}

TEST_F(ModifyPasswordTest, EachBadInputGetsItsOwnTip)
{
    struct Row {
        const char* oldText;
        const char* newText;
        const char* confirmation;
        const char* tip;
        const char* field;
    };
    // Several rows also fix the order of the checks. An empty new password is reported before the
    // mismatch, and "admin", with five characters, gets the user name tip rather than the length
    // rule. "abcdefgh" is long enough but has one character type, and "newpass12" differs from the
    // new password only in case.
    const Row rows[] = {
        {"", kNewPassword, kNewPassword, "TheOldPasswordCannotBeEmpty", "m_pLineEditOriginPassword"},
        {kPassword, "", kNewPassword, "TheNewPasswordCannotBeEmpty", "m_pPassword"},
        {kPassword, kNewPassword, "", "TheConfirmPasswordIsRequired", "m_pVerifyPassword"},
        {kPassword, "admin", "admin", "ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed", "m_pPassword"},
        {kPassword, "nimda", "nimda", "ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed", "m_pPassword"},
        {kPassword, "abcdefgh", "abcdefgh",
            "8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLetters"
            "SpecialCharactersAndSpace",
            "m_pPassword"},
        {kPassword, kNewPassword, "newpass12", "PasswordsDontMatch", "m_pVerifyPassword"},
    };
    // One dialog serves all rows, since a refused input leaves it open.
    open(users()->getCurrentUser());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tip);
        const std::size_t from = logNow();
        fill(row.oldText, row.newText, row.confirmation);
        confirm();
        EXPECT_EQ(Glimmet::CToolTip::GetText(), QString(row.tip));
        EXPECT_EQ(QApplication::focusWidget(), field(row.field));
        EXPECT_EQ(dialog->result(), 0);
        // Counted from the mark taken before the click: a refused input must not reach the service
        // as a change.
        EXPECT_EQ(acceptance::countLinesInLog("[route-framework/users/{guid}] [method-1]", from), 0u);
    }
}

TEST_F(ModifyPasswordTest, ASuccessfulChangeLogsTheEncryptedUserAndTheNewPasswordWorks)
{
    UserInfoRecord* self = users()->getCurrentUser();
    const std::string guid = self->getGuid();
    std::string encryptedName;
    ASSERT_NE(CSessionKeyManager::getInstance()->getAES(), nullptr);
    // Encrypted before the change with the session's own key, for comparison with the log entry.
    // This relies on the same name giving the same text each time.
    CSessionKeyManager::getInstance()->getAES()->Encrypt(acceptance::kAdminName, encryptedName);
    // Drops earlier entries, so the single one expected below comes from the change.
    sink().clear();
    open(self);
    fill(kPassword, kNewPassword, kNewPassword);
    confirm();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(notice(), QString("PasswordChanged"));

    const auto entries = sink().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mainType, 2);
    EXPECT_EQ(entries[0].logType, 1902);
    EXPECT_EQ(entries[0].elementName, encryptedName);
    // Guards the check above, which would also pass if Encrypt returned the name unchanged.
    EXPECT_NE(entries[0].elementName, acceptance::kAdminName);
    EXPECT_EQ(entries[0].elementType, 1);
    EXPECT_EQ(entries[0].elementGUID, guid);
    EXPECT_EQ(entries[0].deviceCategory, -1);

    relogin(acceptance::kAdminName, kNewPassword);
    users()->logout();
    ASSERT_TRUE(preLogin());
    // Calls login directly because relogin() asserts success, while here the old password has to
    // be refused.
    EXPECT_FALSE(users()->login(acceptance::kAdminName, digest(kPassword)));
}

TEST_F(ModifyPasswordTest, AWrongOldPasswordShowsTheFailureAndKeepsTheFields)
{
    open(users()->getCurrentUser());
    // The input passes the dialog's own checks, so the refusal comes from the service and appears
    // as a notice.
    fill("Wrong123", kNewPassword, kNewPassword);
    confirm();
    EXPECT_EQ(dialog->result(), 0);
    const QString shown = notice();
    EXPECT_TRUE(shown.startsWith("ChangingPasswordFailed")) << shown.toStdString();
    // The notice has to carry further text after the fixed beginning.
    EXPECT_GT(shown.size(), QString("ChangingPasswordFailed").size());
    EXPECT_EQ(field("m_pLineEditOriginPassword")->text(), QString("Wrong123"));
    EXPECT_EQ(field("m_pPassword")->text(), QString(kNewPassword));
    EXPECT_EQ(field("m_pVerifyPassword")->text(), QString(kNewPassword));
    relogin(acceptance::kAdminName, kPassword); // unchanged on the service
}

} // namespace
