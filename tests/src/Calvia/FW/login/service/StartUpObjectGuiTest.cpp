// The start-up's log-in step and the re-log-in after a lost session, with
// the service of this process present, initialising or absent, and the
// log-in window answered by the test.

#include <future>
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include "platform/Base/Error.h"
#include "platform/Caddon/Control.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/SplashScreen.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/StartUpObject.h"
#include "tests/src/Calvia/FW/login/service/LoginServiceFixture.h"

namespace clientframework {

// The main window as the window manager sees it: records its alarm dock.
class CMainWindow final : public QWidget {
    Q_OBJECT

public:
    // Invokable, so it can be called by name through the meta-object without knowing this class.
    // Each call appends to the list, which lets a test check the number and order of hide and show
    // calls as well as the final state.
    Q_INVOKABLE void setAlarmDockVisible(bool visible) { dock << visible; }
    QList<bool> dock;
};

} // namespace clientframework

using clientframework::CLoginFrame;
using clientframework::CStartUpObject;
using namespace logintest;

namespace {

const char kInitialisingText[] =
    "TheServiceIsCurrentlyBeingInitializedItMayBeWorkingOnADatabaseUpgradeOrImportThisProcessMayTakeAFewMinutes";

// What the log-in window looked like when it was run.
struct Shown {
    // The -1 defaults match the -1 that the table below uses where there is no page or mode to
    // expect.
    int page = -1;
    int mode = -1;
    bool connected = false;
};

// Each test gets a new CStartUpObject whose log-in window is never really run: the installed
// runner records the window's state in `shown` and then returns a result. That result comes from
// `answer` when a test sets it, otherwise from `answerResult`, so a test chooses between driving
// the real widgets and simply declaring the outcome.
class StartUpObjectTest : public LoginServiceTest {
protected:
    void SetUp() override
    {
        LoginServiceTest::SetUp();
        // Needed because the table test calls SetUp again on the same fixture object; without it
        // the windows of earlier rows would still be counted.
        shown.clear();
        object = std::make_unique<CStartUpObject>();
        object->setSplash(&splash);
        // The state is recorded before the answer runs, because an answer may change it, for
        // example by connecting to a service and so moving from the connect page to the log-in
        // page.
        object->setLoginRunnerForTesting([this](CLoginFrame& window) {
            Shown s;
            s.page = window.findChild<QStackedWidget*>("m_pStackedWidget")->currentIndex();
            s.mode = window.loginModeForTesting();
            s.connected = window.serverConnectedForTesting();
            shown.push_back(s);
            return answer ? answer(window) : answerResult;
        });
    }
    void TearDown() override
    {
        object.reset();
        // The hold is set through a free function and would outlast the fixture, so it is released
        // here even when the test that set it ended early.
        caddon::control::holdMigration(false);
        LoginServiceTest::TearDown();
    }

    // The window's log-in as a user would type it.
    static int typeLogIn(CLoginFrame& window, const char* user, const char* password, const char* again = "")
    {
        // The window has to be visible for the simulated mouse click to reach the button. The
        // value returned at the end is the dialog's own result, so it tells whether the click
        // really completed the log-in.
        window.show();
        window.findChild<QLineEdit*>("m_pLineEditUserName")->setText(user);
        window.findChild<QLineEdit*>("pPassword")->setText(password);
        window.findChild<QLineEdit*>("pVerPassword")->setText(again);
        QTest::mouseClick(window.findChild<QPushButton*>("m_LoginBtn"), Qt::LeftButton);
        return window.result();
    }

    // The remembered user's digest made stale by a change elsewhere.
    void makeRememberedPasswordStale()
    {
        // The record is loaded before the password changes and put back afterwards. The service
        // then expects the digest of the new password while the client still remembers that of
        // kPassword, which is what a change made on another client leaves behind.
        clientframework::LocalUserRecord remembered;
        ASSERT_TRUE(clientframework::LocalUserRecord::load(remembered));
        ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
        ASSERT_TRUE(users()->getCurrentUser()->modifyPassword(digest(kPassword), digest("Newpass12")));
        users()->logout();
        clientframework::LocalUserRecord::clear();
        clientframework::LocalUserRecord::insert(remembered);
        // The log-in above ended the earlier exchange with the service, so a new pre-log-in is
        // made for whatever log-in the test tries next.
        ASSERT_TRUE(preLogin());
    }

    // Declared before `object`, which is given a pointer to it; members are destroyed in reverse
    // order, so the splash outlives its user.
    Glimmet::CSplashScreen splash;
    std::unique_ptr<CStartUpObject> object;
    std::vector<Shown> shown;
    std::function<int(CLoginFrame&)> answer;
    int answerResult = QDialog::Accepted;
};

TEST_F(StartUpObjectTest, ShowLoginOpensTheRightWindowForEachSituation)
{
    enum Service { kAnswering, kAbsent };
    enum Saved { kNone, kValid, kStale };
    struct Row {
        const char* name;
        Service service;
        bool registered;
        bool autoLogin;
        Saved saved;
        // What the runner returns for the window. In the "automatic log-in" row it is Rejected
        // while ShowLogin must return true, so that success cannot have come from a window.
        int windowResult;
        bool result;
        bool windowShown;
        int page;
        int mode; // of a shown window on its log-in page
        // Expected only when the service answers and already has a user: a first start has nobody
        // to log in, and without a service there is nothing to prepare a key for.
        bool keyTask;
        bool failureNotice;
    };
    const int accepted = QDialog::Accepted;
    const int closed = QDialog::Rejected;
    const Row rows[] = {
        {"first start: create the super user", kAnswering, false, false, kNone, accepted, true, true,
            CLoginFrame::kPageLogin, CLoginFrame::kCreateSuperUser, false, false},
        {"first start closed", kAnswering, false, false, kNone, closed, false, true, CLoginFrame::kPageLogin,
            CLoginFrame::kCreateSuperUser, false, false},
        {"first start ignores the automatic log-in", kAnswering, false, true, kNone, accepted, true, true,
            CLoginFrame::kPageLogin, CLoginFrame::kCreateSuperUser, false, false},
        {"log-in", kAnswering, true, false, kValid, accepted, true, true, CLoginFrame::kPageLogin,
            CLoginFrame::kLogin, true, false},
        {"log-in closed", kAnswering, true, false, kValid, closed, false, true, CLoginFrame::kPageLogin,
            CLoginFrame::kLogin, true, false},
        {"automatic log-in", kAnswering, true, true, kValid, closed, true, false, -1, -1, true, false},
        {"automatic log-in, nobody remembered", kAnswering, true, true, kNone, accepted, true, true,
            CLoginFrame::kPageLogin, CLoginFrame::kLogin, true, false},
        {"automatic log-in with a stale password", kAnswering, true, true, kStale, accepted, true, true,
            CLoginFrame::kPageLogin, CLoginFrame::kLogin, true, false},
        {"automatic log-in with a stale password, closed", kAnswering, true, true, kStale, closed, false, true,
            CLoginFrame::kPageLogin, CLoginFrame::kLogin, true, false},
        {"no service: the connect page", kAbsent, false, false, kNone, accepted, true, true,
            CLoginFrame::kPageConnect, -1, false, true},
        {"no service, closed", kAbsent, true, true, kValid, closed, false, true, CLoginFrame::kPageConnect, -1,
            false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh service and client state per row.
        TearDown();
        // gtest has already run SetUp once and runs TearDown once more after the last row. Tearing
        // down first and setting up second therefore keeps the calls paired across all rows.
        SetUp();
        // A key an earlier row prepared for its own service, left when no
        // log-in followed, is spent on the first log-in; spend it here.
        if (!users()->pendingClientPublicKeyForTesting().empty())
            users()->login("nobody", digest("Nobody123"));
        ASSERT_TRUE(preLogin());
        if (row.registered)
            registerSuperUser();
        // kValid has no branch of its own: the record present after the registration is used as it
        // is. kNone has to clear after registering, or the registration could leave a remembered
        // user behind.
        if (row.saved == kNone)
            clientframework::LocalUserRecord::clear();
        if (row.saved == kStale)
            makeRememberedPasswordStale();
        users()->loadUserList();
        system()->setEnableAutoLogin(row.autoLogin);
        system()->save();
        // Stopped only now, because registering, making the password stale and loading the user
        // list all need an answering service.
        if (row.service == kAbsent)
            service.stop();
        answerResult = row.windowResult;
        // Emptied after the preparation, so that the single log-in record expected below belongs
        // to ShowLogin and not to a log-in made while preparing the row.
        sink().clear();
        splash.show(); // as the start-up leaves it

        EXPECT_EQ(object->ShowLogin(), row.result);
        // Fatal, so that shown[0] is not read from an empty list. The exact count also shows that
        // a failed automatic log-in leads to one window and not to several.
        ASSERT_EQ(shown.size(), row.windowShown ? 1u : 0u);
        if (row.windowShown) {
            EXPECT_EQ(shown[0].page, row.page);
            if (row.page == CLoginFrame::kPageLogin) {
                EXPECT_EQ(shown[0].mode, row.mode);
            }
            EXPECT_EQ(shown[0].connected, row.service == kAnswering);
        }
        EXPECT_EQ(object->keyTaskStartedForTesting(), row.keyTask);
        const QString notice =
            Glimmet::CInformationDlg::Current() ? Glimmet::CInformationDlg::Current()->GetText() : QString();
        // Compared in both directions: the rows with an absent service must show this notice, and
        // the others must not, though a different text would be accepted there.
        EXPECT_EQ(notice == "LoggingIntoTheZOVFailed", row.failureNotice) << notice.toStdString();
        // The splash is back exactly when a user is logged in.
        EXPECT_EQ(splash.isVisible(), row.result);
        if (!row.windowShown) {
            ASSERT_NE(users()->getCurrentUser(), nullptr);
            EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 1u);
        }
        // The splash is a member that SetUp does not create anew, so its visibility would
        // otherwise carry over to the next row.
        splash.hide();
        if (Glimmet::CInformationDlg::Current())
            Glimmet::CInformationDlg::Current()->hide();
    }
}

TEST_F(StartUpObjectTest, AWindowLogInAfterTheKeyTaskUsesItsPreparedKey)
{
    registerSuperUser();
    clientframework::LocalUserRecord::clear();
    // Logs in through the widgets instead of returning a fixed result, because only a real log-in
    // can consume the key that ShowLogin had prepared.
    answer = [](CLoginFrame& window) { return typeLogIn(window, acceptance::kAdminName, kPassword); };
    EXPECT_TRUE(object->ShowLogin());
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), acceptance::kAdminName);
    // The prepared key was consumed by the log-in.
    EXPECT_TRUE(users()->pendingClientPublicKeyForTesting().empty());
}

TEST_F(StartUpObjectTest, AnInitialisingServiceGetsTheLongWaitWithTheSplashText)
{
    service.stop();
    // Must precede the first stage, so that the store cannot become ready before ShowLogin has
    // started waiting.
    caddon::control::holdMigration(true);
    ASSERT_TRUE(service.startFirstStage());
    acceptance::pointClientAt(service.httpPort());
    writeSettings("0,1", 0, service.httpPort());
    // Finishing the start blocks while the hold is on, so it runs on its own thread and leaves
    // this one free for ShowLogin. The hold has to be released before the future is read or
    // destroyed, since both wait for that thread.
    auto rest = std::async(std::launch::async, [this] { return service.finishStart(); });
    // The service's process runs; it answers 500 until its store is ready,
    // which happens here once the long wait has begun.
    Base::ProcessUtil::CNamedProcessIterator::SetProcessTableProviderForTesting(
        [] { return std::vector<os::ProcessInfo>{{42, "Brovin"}}; });
    int waits = 0;
    QString textWhenReleased;
    // Replaces the real pauses and returns at once, so the test counts waits and not time. The
    // equality makes the release happen exactly once, on a wait beyond two rounds of kWaitCount,
    // and the splash text is read just before it.
    Glimmet::SetWaitFunctionForTesting([&](int) {
        if (++waits == 2 * CStartUpObject::kWaitCount + 10) {
            textWhenReleased = splash.GetMessageInfo();
            caddon::control::holdMigration(false);
        }
    });
    EXPECT_TRUE(object->ShowLogin());
    EXPECT_TRUE(rest.get());
    EXPECT_EQ(textWhenReleased, QString(kInitialisingText));
    // Strictly greater: ShowLogin must have waited at least once more after the release, so it
    // went on polling until the service was ready.
    EXPECT_GT(waits, 2 * CStartUpObject::kWaitCount + 10);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].page, CLoginFrame::kPageLogin);
    // Nobody was registered in this test, so the window has to offer creating the super user.
    EXPECT_EQ(shown[0].mode, CLoginFrame::kCreateSuperUser);
}

TEST_F(StartUpObjectTest, ALostSessionHidesTheWindowsAndALogInBringsThemBack)
{
    registerSuperUser();
    ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
    clientframework::CMainWindow mainWindow;
    QWidget frameWindow;
    QObject frame;
    auto* windows = clientframework::CMainWindowManager::Instance();
    windows->setMainWindow(&mainWindow);
    clientframework::CClientRestoreManager::Instance()->registerFrame(&frame, &frameWindow, 0);
    frameWindow.show();

    // Kept so that the service can be started again on the same store, in which the administrator
    // is still registered.
    const std::string folder = service.folder();
    bool hiddenWhileShown = false;
    std::pair<int, int> refused{0, 0};
    answer = [&](CLoginFrame& window) {
        // Checked inside the answer, since the windows are back once ShowLogin's user has logged
        // in. The exact list {false} means the dock was hidden once and not yet shown again.
        hiddenWhileShown = !frameWindow.isVisible() && mainWindow.dock == QList<bool>{false};
        // Only the pre-log-in request passes while the service is unreachable.
        EXPECT_FALSE(clientframework::CKeepAliveComm::Request(true));
        // Read directly after the refused request, before a later call can replace the last error.
        refused = {Base::Error::GetLastError().module, Base::Error::GetLastError().code};
        // The service is back, on other ports; the connect page finds it and
        // the user logs in again.
        EXPECT_TRUE(service.start(folder));
        window.show();
        window.findChild<QLineEdit*>("m_pLineEditPort")->setText(QString::number(service.httpPort()));
        QTest::mouseClick(window.findChild<QPushButton*>("m_pBtnConnnectServer"), Qt::LeftButton);
        EXPECT_EQ(window.findChild<QStackedWidget*>("m_pStackedWidget")->currentIndex(), CLoginFrame::kPageLogin);
        return typeLogIn(window, acceptance::kAdminName, kPassword);
    };
    // Stopping the service while a user is logged in is what makes the session get lost.
    service.stop();
    // The lost session arrives once, on the Notify loop, and is handed to the
    // GUI thread.
    for (int i = 0; i < 200 && shown.empty(); ++i) {
        testpeer::flushNotifyLoop();
        QTest::qWait(20);
    }
    // Further rounds after the window was answered give a repeated notification the chance to open
    // a second window, which the count below would reveal.
    for (int i = 0; i < 10; ++i) {
        testpeer::flushNotifyLoop();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].page, CLoginFrame::kPageConnect);
    EXPECT_EQ(shown[0].mode, CLoginFrame::kLogin);
    EXPECT_FALSE(shown[0].connected);
    EXPECT_TRUE(hiddenWhileShown);
    EXPECT_EQ(refused, std::make_pair(2, 801));
    EXPECT_TRUE(frameWindow.isVisible());
    EXPECT_EQ(mainWindow.dock, (QList<bool>{false, true}));
    ASSERT_NE(users()->getCurrentUser(), nullptr);

    // The frame and both windows are locals, while the two managers are singletons, so their
    // pointers are withdrawn before these objects go out of scope.
    clientframework::CClientRestoreManager::Instance()->unregisterFrame(&frame);
    windows->setMainWindow(nullptr);
}

TEST_F(StartUpObjectTest, OnlyTheSessionLostCodeIsHandedOn)
{
    int signals_ = 0;
    // Connected without a receiver object, so the lambda runs directly inside the emit and the
    // counter can be checked straight after each call.
    QObject::connect(object.get(), &CStartUpObject::signalKeepAliveAbnormal, [&] { ++signals_; });
    // Should the signal lead to a log-in window, it is closed at once, and no service or user
    // input is needed.
    object->setLoginRunnerForTesting([](CLoginFrame&) { return QDialog::Rejected; });
    clientframework::ISessionObserver::Param other;
    other.code = 1;
    object->onSessionNotify(other);
    EXPECT_EQ(signals_, 0);
    clientframework::ISessionObserver::Param lost;
    // A default-constructed Param already carries the session-lost code, so no field is set; the
    // code 1 used above stands for any other notification.
    object->onSessionNotify(lost);
    EXPECT_EQ(signals_, 1);
}

} // namespace

#include "StartUpObjectGuiTest.moc"
