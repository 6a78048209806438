// The screen lock, the user menu and switching the user against the service
// of this process: the password bars with the logged-in user's password, the
// idle time, the automatic log-in entry, the password change entry, the
// switch itself, and a lost session while the screen is locked.

#include <mutex>
#include <set>
#include <string>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/ModalRun.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/LockWidget.h"
#include "src/Calvia/FW/shell/LockWnd.h"
#include "src/Calvia/FW/shell/MainWindowTitle.h"
#include "src/Calvia/FW/shell/OrvoApplicationManager.h"
#include "src/Calvia/FW/shell/StartUpObject.h"
#include "src/Calvia/FW/shell/SystemMenuWidget.h"
#include "src/Calvia/FW/shell/UnlockWidget.h"
#include "src/Calvia/FW/shell/UserFrame.h"
#include "tests/src/Calvia/FW/login/service/LoginServiceFixture.h"

using namespace clientframework;
using namespace logintest;

namespace {

// Grants every function but those listed.
class PartialUserConfig final : public orvo7731::IUserConfig {
public:
    // The set is searched afresh on each call, so a test can change `denied` after SetUp has
    // handed this object to the permission manager. An empty set grants everything.
    bool hasPermission(const std::string& code) override { return denied.count(code) == 0; }
    std::set<std::string> denied;
};

// Builds the text that `denied` must hold to refuse a function. Both the module part and the
// number come from the protocol's own helper, so the key is spelled as that contract spells it,
// and the tests only pass the function number, such as 3 for the local configuration right.
std::string functionCode(int function)
{
    return protocol::contract::PermissionCodeText(protocol::contract::kPermissionModule, function);
}

// Each test starts with the administrator logged in, every right granted, the screen unlocked and
// an empty log sink. The main window is not part of that start: it is built when a test first asks
// for it through mainWindow() or title().
class TitleServiceTest : public LoginServiceTest {
protected:
    // The order matters. The base fixture comes first because the registration and the log-in
    // below need its service, and the permission manager gets its configuration before anyone logs
    // in.
    void SetUp() override
    {
        LoginServiceTest::SetUp();
        // TearDown does not destroy the instance, so a later test in the same process finds it
        // already there and only hands it a new configuration.
        if (!Dorvane::CPermissionManager::Instance())
            Dorvane::CPermissionManager::CreateInstance();
        // The manager gets the address of a fixture member. TearDown replaces it with null before
        // that member is destroyed.
        Dorvane::CPermissionManager::Instance()->init(&permissions);
        COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
        registerSuperUser();
        ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
        // What the log-in set off is delivered first and the sink cleared last. In the other order
        // a late entry could land in the sink and upset the tests that compare the whole list of
        // log types.
        testpeer::flushNotifyLoop();
        QCoreApplication::processEvents();
        sink().clear();
    }
    void TearDown() override
    {
        // The frame and the window are members and die only after TearDown, so the registration
        // ends while both still exist. The call is made even in tests that never built the window.
        CClientRestoreManager::Instance()->unregisterFrame(&frame);
        Dorvane::CPermissionManager::Instance()->init(nullptr);
        COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
        LoginServiceTest::TearDown();
    }

    // Gives the log types of the entries with main type 1, in the order in which they reached the
    // sink. Tests compare the whole sequence: locking and then unlocking from the title gives {2,
    // 3}, while unlocking through the unlock window alone gives {3}.
    std::vector<int> systemLogTypes()
    {
        std::vector<int> types;
        for (const auto& e : sink().entries()) {
            if (e.mainType == 1)
                types.push_back(e.logType);
        }
        return types;
    }
    // A main window known to the window manager, with the title bar.
    QWidget& mainWindow()
    {
        // Built on the first call only, so later calls in the same test return the same window and
        // the frame is registered once. `frame` is merely the key under which the window manager
        // knows the window.
        if (!window) {
            window = std::make_unique<titleWindow>();
            CClientRestoreManager::Instance()->registerFrame(&frame, window.get(), 0);
            window->resize(1000, 600);
            window->show();
        }
        return *window;
    }
    // Builds and shows the main window if the test has not done so yet, so calling title() alone
    // is enough.
    CMainWindowTitle* title() { return mainWindow().findChild<CMainWindowTitle*>(); }

    class titleWindow final : public QWidget {
    public:
        // The title bar is a child of the window, which deletes it. title() finds it again through
        // that parent link.
        titleWindow() { new CMainWindowTitle(this); }
    };

    PartialUserConfig permissions;
    QObject frame;
    std::unique_ptr<titleWindow> window;
};

// Searches the whole widget tree below `w` by object name and returns null when no push button
// carries that name. The names used in the tests therefore have to follow the object names set in
// the widgets.
QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(name);
}

QLineEdit* field(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(name);
}

// ---- Password bar, lock bar, unlock window -----------------------------------

TEST_F(TitleServiceTest, ThePasswordBarAcceptsOnlyTheLoggedInUsersPassword)
{
    // `cleared` tells whether a refusal empties the password field. It is only looked at in rows
    // that are not accepted, so its value in the accepted row has no effect.
    struct Row {
        const char* name;
        const char* typed;
        bool loggedIn;
        const char* notice; // null: none
        bool accepted;
        bool cleared;
    };
    // The rows without a user must stay at the end: the loop logs out for them and never logs in
    // again, so a row placed after them would run without a user as well.
    const Row rows[] = {
        {"empty", "", true, "ThePasswordCannotBeEmpty", false, false},
        {"wrong", "Wrong-pass1", true, "IncorrectUsernameOrPasswordPleaseTryAgain", false, true},
        {"right", kPassword, true, nullptr, true, false},
        {"nobody logged in, wrong", "Wrong-pass1", false, nullptr, false, true},
        {"nobody logged in, the old password", kPassword, false, nullptr, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the first of the two rows without a user logs out. The second finds no current user
        // and skips the call.
        if (!row.loggedIn && users()->getCurrentUser())
            users()->logout();
        // A new spy for each row, so the count covers this row's notices only.
        QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        // A notice left by the row before is closed first, so that the checks on the visible
        // notice below concern this row.
        if (Glimmet::CInformationDlg* old = Glimmet::CInformationDlg::Current())
            old->close();
        CUnlockWidget bar;
        bar.show();
        field(bar, "m_PasswordLineEdit")->setText(row.typed);
        QTest::mouseClick(button(bar, "m_unConfirmBtn"), Qt::LeftButton);
        // The bar is shown without a modal loop, so its result stays 0, which is also
        // QDialog::Rejected, until it is accepted. Comparing with Accepted keeps "refused" and
        // "not finished" together as false.
        EXPECT_EQ(bar.result() == QDialog::Accepted, row.accepted);
        if (row.notice) {
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices.at(0).at(0).toString(), QString(row.notice));
            // The operator sees it.
            Glimmet::CInformationDlg* shown = Glimmet::CInformationDlg::Current();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->GetText(), QString(row.notice));
        } else {
            // No notice is expected in two different situations: the right password, and a refusal
            // because nobody is logged in.
            EXPECT_EQ(notices.size(), 0);
        }
        if (!row.accepted) {
            EXPECT_TRUE(bar.isVisible());
            // An empty field is expected if the bar clears it or if nothing was typed. In the
            // "empty" row `cleared` is false, but `typed` is "" and so the field must still be
            // empty. In the "wrong" row the text was typed and has to be gone.
            EXPECT_EQ(field(bar, "m_PasswordLineEdit")->text().isEmpty(), row.cleared || !*row.typed);
        }
    }
}

// The three queued answers are used up in the order in which the dialogs run, and they nest. The
// first answer drives the lock bar; each click on its unlock button runs a password bar, which
// takes the next answer before the click returns. A change in the number of dialogs shifts every
// later answer.
TEST_F(TitleServiceTest, AfterTheIdleTimeTheBarGoesBackAndTheRightPasswordMustBeTypedAgain)
{
    CLockWidget lock;
    // Short enough for the wait of 300 ms in the second answer to outlast it with a wide margin.
    lock.setIdleIntervalForTesting(80);
    bool wentBack = false;
    // The lock bar: its unlock button twice.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        QTest::mouseClick(button(dialog, "m_DeclockBtn"), Qt::LeftButton);
        // The password bar has timed out by now. The lock bar must offer its button again, must
        // not be finished, and the lock state must still be 0, which is locked.
        EXPECT_FALSE(button(dialog, "m_DeclockBtn")->isHidden());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 0);
        QTest::mouseClick(button(dialog, "m_DeclockBtn"), Qt::LeftButton);
        return dialog.result();
    });
    // The first password bar: nothing typed until the idle time is over.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        QTest::qWait(300);
        // Rejected is 0, the value a dialog starts with, so the result alone would not show that
        // the bar went back. Being hidden while nobody touched it does.
        wentBack = dialog.isHidden() && dialog.result() == QDialog::Rejected;
        return dialog.result();
    });
    // The second one: the password, typed in time.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        QTest::keyClicks(field(dialog, "m_PasswordLineEdit"), kPassword);
        // Return confirms the password just as a click on the confirm button does in the other
        // tests.
        QTest::keyClick(field(dialog, "m_PasswordLineEdit"), Qt::Key_Return);
        return dialog.result();
    });
    EXPECT_EQ(Glimmet::RunModal(lock), QDialog::Accepted);
    EXPECT_TRUE(wentBack);
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 1);
}

// Eight pauses of 90 ms add up to 720 ms, far beyond the interval of 150. Without a restart the
// bar would already go back during the second pause, at 180 ms. The characters typed must together
// spell kPassword, since Enter is expected to accept them.
TEST_F(TitleServiceTest, TypingRestartsTheIdleTime)
{
    CUnlockWidget bar;
    bar.setIdleIntervalForTesting(150);
    bar.show();
    QLineEdit* password = field(bar, "m_PasswordLineEdit");
    for (const char* part : {"A", "d", "m", "i", "n", "1", "2", "3"}) {
        QTest::qWait(90);
        QTest::keyClicks(password, part);
    }
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.result(), 0);
    // QDialog by default rejects on Escape. This bar must ignore the key, or the password prompt
    // could be left without a password.
    QTest::keyClick(password, Qt::Key_Escape);
    EXPECT_TRUE(bar.isVisible());
    QTest::keyClick(password, Qt::Key_Enter);
    EXPECT_EQ(bar.result(), QDialog::Accepted);
    // Waits past the idle interval while the accepted bar still exists, so that a timer left
    // running would fire here and not after the test.
    QTest::qWait(200);
}

// OnLockUser returns only after the dialogs have been answered, so both answers are queued before
// the call. The first sees the lock state already at 0 and opens the password bar, and the second
// types the password. The state is 1 again once the call returns.
TEST_F(TitleServiceTest, LockingFromTheTitleAndUnlockingWritesTheTwoLogs)
{
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 0);
        QTest::mouseClick(button(dialog, "m_DeclockBtn"), Qt::LeftButton);
        return dialog.result();
    });
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        field(dialog, "m_PasswordLineEdit")->setText(kPassword);
        QTest::mouseClick(button(dialog, "m_unConfirmBtn"), Qt::LeftButton);
        return dialog.result();
    });
    title()->OnLockUser();
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 1);
    EXPECT_EQ(systemLogTypes(), (std::vector<int>{2, 3}));
}

// Both refused attempts, the empty and the wrong password, leave the window open with an empty
// field and write no log entry. Only the accepted one writes type 3. Type 2 is absent because the
// window is opened directly here and nothing locked the screen.
TEST_F(TitleServiceTest, TheUnlockWindowShowsTheUserAndWantsThePassword)
{
    CLockWnd wnd;
    wnd.show();
    EXPECT_EQ(field(wnd, "pUserEdit")->text(), QString(acceptance::kAdminName));
    EXPECT_FALSE(field(wnd, "pUserEdit")->isEnabled());
    EXPECT_EQ(wnd.size(), QSize(318, 160));
    for (const char* typed : {"", "Wrong-pass1"}) {
        field(wnd, "pPassword")->setText(typed);
        QTest::mouseClick(button(wnd, "pUnLockBtn"), Qt::LeftButton);
        EXPECT_EQ(wnd.result(), 0);
        EXPECT_TRUE(field(wnd, "pPassword")->text().isEmpty());
    }
    EXPECT_TRUE(systemLogTypes().empty());
    field(wnd, "pPassword")->setText(kPassword);
    QTest::mouseClick(button(wnd, "pUnLockBtn"), Qt::LeftButton);
    EXPECT_EQ(wnd.result(), QDialog::Accepted);
    EXPECT_EQ(systemLogTypes(), std::vector<int>{3});
}

// ---- User menu -----------------------------------------------------------------

TEST_F(TitleServiceTest, TheAutomaticLogInEntryNeedsTheLocalConfigurationRight)
{
    // `on` and `granted` are the start, `after` and `text` the expected state and entry text once
    // the entry was triggered. A null `notice` marks the rows where the refusal is expected in
    // place of a confirmation.
    struct Row {
        const char* name;
        bool on;
        bool granted;
        bool after;
        const char* text;
        const char* notice;
    };
    // The entry's text names what a click would do, not the present state. In the first row
    // automatic log-in is on, so the entry reads "DisableAuto-Login"; the click turns it off, the
    // entry then reads "EnableAuto-login" and the notice says "Auto-loginDisabled". A refused
    // click leaves state and text as they were.
    const Row rows[] = {
        {"on, granted", true, true, false, "EnableAuto-login", "Auto-loginDisabled"},
        {"off, granted", false, true, true, "DisableAuto-Login", "Auto-loginEnabled"},
        {"on, refused", true, false, true, "DisableAuto-Login", nullptr},
        {"off, refused", false, false, false, "EnableAuto-login", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set and also saved, because the check further down reads the stored configuration and
        // not this object.
        system()->setEnableAutoLogin(row.on);
        system()->save();
        // The set outlives the loop's pass, so a right refused in one row has to be granted again
        // for the next.
        permissions.denied.clear();
        if (!row.granted)
            permissions.denied.insert(functionCode(3));
        CSystemMenuWidget menu;
        // The menu is never opened in this test, so the step that brings the entry's text up to
        // date is called by hand.
        menu.MenuAboutToShow();
        EXPECT_EQ(menu.autoLoginActionForTesting()->text(), QString(row.on ? "DisableAuto-Login" : "EnableAuto-login"));
        if (Glimmet::CInformationDlg* shown = Glimmet::CInformationDlg::Current())
            shown->close();
        // Only the refusal is expected to go through this signal. The confirmations show up as a
        // notice dialog with the signal count still at 0, which keeps the two outcomes apart.
        QSignalSpy refusals(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        menu.autoLoginActionForTesting()->trigger();
        EXPECT_EQ(system()->isEnableAutoLogin(), row.after);
        // A fresh object that loads the configuration itself shows that the change was stored and
        // not just held in memory by system().
        CSystemConfig stored;
        stored.loadLocalConfig();
        EXPECT_EQ(stored.isEnableAutoLogin(), row.after);
        EXPECT_EQ(menu.autoLoginActionForTesting()->text(), QString(row.text));
        Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::Current();
        if (row.notice) {
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetText(), QString(row.notice));
            EXPECT_EQ(refusals.size(), 0);
        } else {
            ASSERT_EQ(refusals.size(), 1);
            EXPECT_EQ(refusals.at(0).at(0).toString(), QString("TheUserHasNoPermission"));
            // The refusal is the only notice on screen.
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->GetText(), QString("TheUserHasNoPermission"));
        }
    }
}

// The count of answered dialogs adds up over the whole test. It stays 0 while the right is
// missing, goes to 1 when the dialog opens, and remains 1 without a user, although the right is
// still granted at that point.
TEST_F(TitleServiceTest, ThePasswordChangeEntryNeedsTheUserManagementRight)
{
    CSystemMenuWidget menu;
    permissions.denied.insert(functionCode(4));
    menu.onModifyPassword();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);

    permissions.denied.clear();
    // The dialog needs a queued result to return at once. Only this one call is expected to open a
    // dialog, so only one result is queued.
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    menu.onModifyPassword();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);

    users()->logout();
    menu.onModifyPassword();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
}

// ---- Switching the user ----------------------------------------------------------

TEST_F(TitleServiceTest, ADeclinedSwitchChangesNothing)
{
    QWidget& main = mainWindow();
    // 0 is the answer "no" to the confirmation. No log-in frame may follow, which the single title
    // and the single text below confirm.
    Glimmet::PushDialogResultForTesting(0);
    title()->systemMenuWidgetForTesting()->onSwitchUser();
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList{"Confirm"});
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{"AreYouSureYouWantToSwitchUser"});
    EXPECT_TRUE(main.isVisible());
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), acceptance::kAdminName);
    EXPECT_TRUE(systemLogTypes().empty());
}

// Two dialogs run inside onSwitchUser, the confirmation and then the log-in frame, so their
// answers are queued in that order. What holds only during the switch, such as the hidden window
// and the missing user, has to be looked at inside the second answer.
TEST_F(TitleServiceTest, ASwitchHidesTheWindowsRunsTheLogInAndShowsTheNewUser)
{
    ASSERT_NE(addOperator(), nullptr);
    QWidget& main = mainWindow();
    auto* userButton = title()->findChild<CUserFrame*>()->findChild<QToolButton*>("m_pBtnUser");
    EXPECT_EQ(userButton->text(), QString(acceptance::kAdminName));
    permissions.denied.insert(functionCode(2)); // no right to quit the client

    Glimmet::PushDialogResultForTesting(1); // confirmed
    bool hiddenMeanwhile = false;
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        auto* login = qobject_cast<CLoginFrame*>(&dialog);
        EXPECT_NE(login, nullptr);
        // The ASSERT macros return void and cannot be used in a lambda that returns an int. The
        // failed expectation is therefore followed by a plain return, which ends the dialog before
        // the null pointer is used.
        if (!login)
            return int(QDialog::Rejected);
        // Read while the log-in frame is up, because the window is visible again once the switch
        // is done.
        hiddenMeanwhile = !main.isVisible();
        EXPECT_EQ(login->loginModeForTesting(), CLoginFrame::kLogin);
        EXPECT_TRUE(login->serverConnectedForTesting());
        EXPECT_TRUE(login->findChild<QComboBox*>("pLanguageComboBox")->isHidden());
        EXPECT_EQ(users()->getCurrentUser(), nullptr); // logged out
        // The close button refuses to quit.
        QTest::mouseClick(button(dialog, "m_CloseBtn"), Qt::LeftButton);
        // Function 2 was denied above, so the click on the close button must leave the dialog
        // unfinished and the log-in can go on in the same frame.
        EXPECT_EQ(dialog.result(), 0);
        field(dialog, "m_pLineEditUserName")->setText(kOperatorName);
        field(dialog, "pPassword")->setText(kOperatorPassword);
        QTest::mouseClick(button(dialog, "m_LoginBtn"), Qt::LeftButton);
        return dialog.result();
    });
    title()->systemMenuWidgetForTesting()->onSwitchUser();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(main.isVisible());
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), kOperatorName);
    const std::vector<int> logs = systemLogTypes();
    ASSERT_FALSE(logs.empty());
    // Only the first entry is fixed, the one of type 1. Entries that follow it do not fail the
    // test.
    EXPECT_EQ(logs.front(), 1);
    // The name arrives with the switch-user notice, set on the GUI thread.
    testpeer::flushNotifyLoop();
    QCoreApplication::processEvents();
    EXPECT_EQ(userButton->text(), QString(kOperatorName));
}

// Pages hear that the user leaves before the next one logs in, so that the
// main view stops what the leaving user watched.
TEST_F(TitleServiceTest, ASwitchTellsThePagesToStopBeforeTheNextLogIn)
{
    // Records the kinds of the notices in the order of arrival. The mutex lets onNotify run on
    // another thread while the test reads, and taken() returns a copy so that nobody holds a
    // reference into the list.
    class Kinds final : public CSwitchUserMgrObserver {
    public:
        void onNotify(const Param& param) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(param.kind);
        }
        std::vector<int> taken()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return seen;
        }
        std::mutex mutex;
        std::vector<int> seen;
    } kinds;
    ASSERT_TRUE(CSwitchUserMgr::Instance()->RegisterObserver(&kinds));
    mainWindow();
    std::vector<int> beforeLogIn;
    Glimmet::PushDialogResultForTesting(1); // confirmed
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        // The notices are delivered through the notify loop. Flushing it first makes the snapshot
        // hold everything sent before the log-in frame came up.
        testpeer::flushNotifyLoop();
        beforeLogIn = kinds.taken();
        field(dialog, "m_pLineEditUserName")->setText(acceptance::kAdminName);
        field(dialog, "pPassword")->setText(kPassword);
        QTest::mouseClick(button(dialog, "m_LoginBtn"), Qt::LeftButton);
        return dialog.result();
    });
    title()->systemMenuWidgetForTesting()->onSwitchUser();
    testpeer::flushNotifyLoop();
    // `kinds` is a local object, so it must be unregistered before the test ends. The flush before
    // it lets the last notice arrive while the observer is still registered.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(&kinds);
    EXPECT_EQ(beforeLogIn, std::vector<int> { CSwitchUserMgrObserver::kStopWorking });
    // kStopWorking must not come a second time, and kUpdateFrame must be the only addition made
    // after the snapshot.
    EXPECT_EQ(kinds.taken(),
        (std::vector<int> { CSwitchUserMgrObserver::kStopWorking, CSwitchUserMgrObserver::kUpdateFrame }));
}

// ---- A lost session while locked ---------------------------------------------------

TEST_F(TitleServiceTest, ARelogInAfterALostSessionNeverUnlocksTheScreen)
{
    QWidget& main = mainWindow();
    CStartUpObject startUp;
    // The three flags are taken inside the nested callbacks, at the moment when they matter, and
    // checked after OnLockUser has returned.
    bool loginShownWhileHidden = false;
    bool stillLockedAfter = false;
    bool barStillUp = false;
    // Stands in for running the log-in frame. The frame has to arrive without a server connection
    // and with the main window hidden, since the service has been stopped by then.
    startUp.setLoginRunnerForTesting([&](CLoginFrame& login) {
        loginShownWhileHidden = !main.isVisible() && !login.serverConnectedForTesting();
        // The service is back; the operator logs in again.
        EXPECT_TRUE(service.start(service.folder()));
        // The port is asked for again after the restart and goes to the client as well as into the
        // settings. The pre-log-in has to succeed before the frame is told that it is connected.
        acceptance::pointClientAt(service.httpPort());
        writeSettings("0,1", 0, service.httpPort());
        EXPECT_TRUE(preLogin());
        login.setServerConnected(true);
        login.setLoginMode(CLoginFrame::kLogin);
        login.show();
        field(login, "m_pLineEditUserName")->setText(acceptance::kAdminName);
        field(login, "pPassword")->setText(kPassword);
        QTest::mouseClick(button(login, "m_LoginBtn"), Qt::LeftButton);
        return login.result();
    });
    Glimmet::PushDialogAnswerForTesting([&](QDialog& bar) {
        // The service is really stopped before the loss is reported, so the new log-in can only
        // succeed after the runner has started it again.
        service.stop();
        ISessionObserver::Param lost;
        lost.code = CSessionManager::kKeepAliveAbnormal;
        // Calls the handler directly in place of waiting for the keep-alive to notice the stopped
        // service.
        startUp.onSessionNotify(lost);
        stillLockedAfter = COrvoApplicationManager::Instance()->getLockState() == COrvoApplicationManager::kLocked;
        barStillUp = bar.isVisible() && bar.result() == 0;
        EXPECT_TRUE(main.isVisible());
        // Ends the lock bar without a password. Nothing in this test unlocks the screen, so the
        // state checked at the end must still be locked, although the log-in itself succeeded.
        return int(QDialog::Rejected);
    });
    title()->OnLockUser();
    EXPECT_TRUE(loginShownWhileHidden);
    EXPECT_TRUE(stillLockedAfter);
    EXPECT_TRUE(barStillUp);
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), COrvoApplicationManager::kLocked);
}

} // namespace
