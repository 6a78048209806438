// The log-in window driven with QTest against the service of this process:
// what each input gets, what reaches the service, the automatic log-in box,
// the connect page, the languages and the close button.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include "platform/Base/Error.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/InformationDlg.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/login/PasswordRules.h"
#include "src/Calvia/FW/login/PasswordTip.h"
#include "tests/src/Calvia/FW/login/service/LoginServiceFixture.h"

using clientframework::CLoginFrame;
using namespace logintest;

namespace {

class LoginWindowTest : public LoginServiceTest {
protected:
    void TearDown() override
    {
        window.reset();
        LoginServiceTest::TearDown();
    }

    CLoginFrame& open(int mode, bool connected = true)
    {
        window = std::make_unique<CLoginFrame>();
        if (connected)
            window->setLoginMode(mode);
        window->setServerConnected(connected);
        window->show();
        QApplication::setActiveWindow(window.get());
        return *window;
    }
    QLineEdit* field(const char* name) { return window->findChild<QLineEdit*>(name); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    int page() { return window->findChild<QStackedWidget*>("m_pStackedWidget")->currentIndex(); }
    void fill(const std::string& user, const std::string& password, const std::string& confirmation = "")
    {
        field("m_pLineEditUserName")->setText(QString::fromStdString(user));
        field("pPassword")->setText(QString::fromStdString(password));
        field("pVerPassword")->setText(QString::fromStdString(confirmation));
    }
    void click(const char* name)
    {
        Glimmet::CToolTip::HideText();
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    // The tip on show and the field it stands at (by its corner).
    QString tip() { return Glimmet::CToolTip::GetText(); }
    // The tip on show stands under the field, never over what was typed.
    bool tipStandsBelow(const QWidget* field)
    {
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String("GlimmetToolTip"))
                return w->frameGeometry().top() >= field->mapToGlobal(QPoint(0, field->height())).y();
        }
        return false;
    }

    std::unique_ptr<CLoginFrame> window;
};

TEST_F(LoginWindowTest, InputMistakesAreTippedAtTheirFieldAndNothingIsSent)
{
    struct Row {
        const char* name;
        int mode;
        const char* user;
        const char* password;
        const char* confirmation;
        const char* tip; // "" : no tip
        const char* field;
    };
    const Row rows[] = {
        {"empty user before empty password", 1, "", "", "", "UserNameCannotBeEmpty", "m_pLineEditUserName"},
        {"empty user with a password", 1, "", kPassword, "", "UserNameCannotBeEmpty", "m_pLineEditUserName"},
        {"empty password", 1, "admin", "", "", "ThePasswordCannotBeEmpty", "pPassword"},
        {"super user: empty password", 0, "admin", "", "", "ThePasswordCannotBeEmpty", "pPassword"},
        {"super user: refused password only focuses", 0, "admin", "abcdefgh", "abcdefgh", "", "pPassword"},
        {"super user: no confirmation", 0, "admin", kPassword, "", "TheConfirmPasswordIsRequired", "pVerPassword"},
        {"super user: other confirmation", 0, "admin", kPassword, "Admin124", "PasswordsDontMatch", "pVerPassword"},
        {"super user: confirmation in other case", 0, "admin", kPassword, "admin123", "PasswordsDontMatch",
            "pVerPassword"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(row.mode);
        fill(row.user, row.password, row.confirmation);
        const std::size_t from = logNow();
        click("m_LoginBtn");
        EXPECT_EQ(tip(), QString::fromLatin1(row.tip));
        EXPECT_EQ(QApplication::focusWidget(), field(row.field));
        if (*row.tip) {
            EXPECT_TRUE(tipStandsBelow(field(row.field)));
        }
        EXPECT_EQ(window->result(), 0);
        EXPECT_EQ(requestsSince("framework/users/login", from), 0u);
        EXPECT_EQ(requestsSince("framework/users/register", from), 0u);
        // Every field stays as typed.
        EXPECT_EQ(field("m_pLineEditUserName")->text().toStdString(), row.user);
        EXPECT_EQ(field("pPassword")->text().toStdString(), row.password);
    }
}

TEST_F(LoginWindowTest, RegistrationSendsTheDigestAndLogsTheSuperUserIn)
{
    // The digest that the shell sends for this password, as the service's
    // contract makes it.
    EXPECT_EQ(clientframework::CPasswordRules::digest(kPassword).toStdString(), digest(kPassword));
    open(0);
    fill("admin", kPassword, kPassword);
    click("m_LoginBtn");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), "admin");
    EXPECT_EQ(users()->getCurrentUser()->getType(), 0);

    // A second client logs in with the same password: the service holds
    // what the window sent.
    users()->logout();
    ASSERT_TRUE(preLogin());
    EXPECT_TRUE(users()->login("admin", digest(kPassword)));
}

TEST_F(LoginWindowTest, ReturnInAFieldDoesWhatTheButtonOfItsPageDoes)
{
    // From the connect page (as after a lost session): Return in the port
    // field connects; then, on the log-in page, Return in the password
    // field logs in, though the connect button was the last one clicked.
    registerSuperUser();
    writeSettings("0,1", 0, 1);
    open(1, false);
    ASSERT_EQ(page(), CLoginFrame::kPageConnect);
    field("m_pLineEditPort")->setText(QString::number(service.httpPort()));
    click("m_pBtnConnnectServer");
    ASSERT_EQ(page(), CLoginFrame::kPageLogin);
    ASSERT_EQ(window->loginModeForTesting(), CLoginFrame::kLogin);
    field("m_pLineEditUserName")->setText("admin");
    field("pPassword")->setText(QString::fromStdString(kPassword));
    QTest::keyClick(field("pPassword"), Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), "admin");

    // Return in the port field of a fresh window connects like the button.
    users()->logout();
    writeSettings("0,1", 0, 1);
    startedPrograms.clear();
    open(1, false);
    field("m_pLineEditPort")->setText(QString::number(service.httpPort()));
    QTest::keyClick(field("m_pLineEditPort"), Qt::Key_Return);
    EXPECT_EQ(page(), CLoginFrame::kPageLogin);
    EXPECT_EQ(settingInFile("HttpPort"), QString::number(service.httpPort()));
}

TEST_F(LoginWindowTest, AFailedRegistrationShowsTheErrorAndStaysOpen)
{
    registerSuperUser(); // the service now refuses another first user
    open(0);
    fill("second", kPassword, kPassword);
    click("m_LoginBtn");
    EXPECT_EQ(window->result(), 0);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList{"LoginFailed"});
    EXPECT_EQ(field("pPassword")->text(), QString(kPassword));
}

TEST_F(LoginWindowTest, ServiceAnswersOfALogInAreShownByTheirPair)
{
    registerSuperUser();
    struct Row {
        const char* name;
        const char* user;
        const char* password;
        const char* tip;
        const char* field;
        int dialogs; // last-error displays
    };
    const Row rows[] = {
        {"unknown user", "nobody", kPassword, "TheUserDoesntExist", "m_pLineEditUserName", 0},
        {"wrong password", "admin", "Wrong123", "IncorrectPassword", "pPassword", 0},
    };
    open(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Glimmet::ResetDialogAnswersForTesting();
        fill(row.user, row.password);
        click("m_LoginBtn");
        EXPECT_EQ(tip(), QString::fromLatin1(row.tip));
        EXPECT_EQ(QApplication::focusWidget(), field(row.field));
        EXPECT_TRUE(tipStandsBelow(field(row.field)));
        EXPECT_EQ(window->result(), 0);
        EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), row.dialogs);
    }
}

TEST_F(LoginWindowTest, OtherServiceCodesGoToTheLastErrorDisplayAndOtherModulesShowNothing)
{
    registerSuperUser();
    open(1);
    // The fifth wrong password locks the user; the next attempt is answered
    // with the lock, which has no tip of its own.
    for (int i = 0; i < 5; ++i) {
        fill("admin", "Wrong123");
        click("m_LoginBtn");
        ASSERT_EQ(tip(), QString("IncorrectPassword"));
    }
    Glimmet::ResetDialogAnswersForTesting();
    fill("admin", kPassword);
    click("m_LoginBtn");
    EXPECT_EQ(tip(), QString());
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList{"LoginFailed"});
    EXPECT_EQ(window->result(), 0);

    // No service at all: the network's error is not the service's, and the
    // window shows nothing.
    service.stop();
    Glimmet::ResetDialogAnswersForTesting();
    fill("admin", kPassword);
    click("m_LoginBtn");
    EXPECT_NE(Base::Error::GetLastError().module, 1);
    EXPECT_EQ(tip(), QString());
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
    EXPECT_EQ(window->result(), 0);
}

TEST_F(LoginWindowTest, ALogInWritesTheSystemLogAndTheBoxSetsTheAutomaticLogInOption)
{
    registerSuperUser();
    struct Row {
        const char* name;
        bool optionBefore;
        bool boxTicked;
        const char* notice; // the change is told; null: nothing told
    };
    const Row rows[] = {
        { "ticked turns it on", false, true, "Auto-loginEnabled" },
        { "unticked turns it off", true, false, "Auto-loginDisabled" },
        { "unchanged stays", true, true, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        system()->setEnableAutoLogin(row.optionBefore);
        system()->save();
        sink().clear();
        if (Glimmet::CInformationDlg* shown = Glimmet::CInformationDlg::Current())
            shown->clickForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open(1);
        EXPECT_FALSE(window->findChild<QCheckBox*>("m_pChkAutoLogin")->isChecked()); // every window starts unticked
        window->findChild<QCheckBox*>("m_pChkAutoLogin")->setChecked(row.boxTicked);
        fill("admin", kPassword);
        click("m_LoginBtn");
        ASSERT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(system()->isEnableAutoLogin(), row.boxTicked);
        // What was saved, as a fresh read of the System row sees it.
        clientframework::CSystemConfig stored;
        stored.loadLocalConfig();
        EXPECT_EQ(stored.isEnableAutoLogin(), row.boxTicked);
        Glimmet::CInformationDlg* told = Glimmet::CInformationDlg::Current();
        if (row.notice) {
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->GetText(), QString(row.notice));
        } else {
            EXPECT_EQ(told, nullptr);
        }
        EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 1u);
        users()->logout();
        ASSERT_TRUE(preLogin());
    }
}

TEST_F(LoginWindowTest, TheConnectPageRefusesABadPortAndSavesAGoodOne)
{
    struct Row {
        const char* port;
        const char* tip;
    };
    const Row refused[] = {
        {"", "PortNumberCannotBeEmpty"},
        {"0", "PortNumberIsOutOfRange"},
        {"70000", "PortNumberIsOutOfRange"},
        {"8x", "PortNumberIsOutOfRange"},
        {"-1", "PortNumberIsOutOfRange"},
    };
    const QString savedBefore = settingInFile("HttpPort");
    open(1, false);
    EXPECT_EQ(page(), CLoginFrame::kPageConnect);
    for (const Row& row : refused) {
        SCOPED_TRACE(row.port);
        field("m_pLineEditPort")->setText(row.port);
        click("m_pBtnConnnectServer");
        EXPECT_EQ(tip(), QString(row.tip));
        EXPECT_EQ(QApplication::focusWidget(), field("m_pLineEditPort"));
        EXPECT_TRUE(startedPrograms.empty());
        EXPECT_EQ(settingInFile("HttpPort"), savedBefore);
        EXPECT_EQ(page(), CLoginFrame::kPageConnect);
    }

    // A good port: the service (running, but not as a process of its name
    // here) is "started", answers, the port is saved and the page follows
    // the registration flag.
    struct Good {
        const char* name;
        bool registered;
        int mode;
    };
    const Good good[] = {
        {"empty service: create the super user", false, CLoginFrame::kCreateSuperUser},
        {"a user exists: log in", true, CLoginFrame::kLogin},
    };
    for (const Good& row : good) {
        SCOPED_TRACE(row.name);
        if (row.registered)
            registerSuperUser();
        writeSettings("0,1", 0, 1); // a stale port in the settings
        startedPrograms.clear();
        open(1, false);
        field("m_pLineEditPort")->setText(QString::number(service.httpPort()));
        click("m_pBtnConnnectServer");
        EXPECT_EQ(tip(), QString());
        EXPECT_EQ(startedPrograms.size(), 1u);
        EXPECT_EQ(settingInFile("HttpPort"), QString::number(service.httpPort()));
        EXPECT_EQ(clientframework::CSessionManager::getInstance()->getServerAddress().port, service.httpPort());
        EXPECT_EQ(page(), CLoginFrame::kPageLogin);
        EXPECT_EQ(window->loginModeForTesting(), row.mode);
        EXPECT_TRUE(window->serverConnectedForTesting());
        EXPECT_EQ(window->result(), 0);
    }
}

TEST_F(LoginWindowTest, TheConnectPageShowsTheFailureWhenTheServiceDoesNotAnswer)
{
    const std::uint16_t port = service.httpPort();
    service.stop();
    CServerLauncher::Instance()->setProbeForTesting([](protocol::PreInfoData&, int) {
        Base::Error::SetLastError(64, 7);
        return false;
    });
    open(1, false);
    field("m_pLineEditPort")->setText(QString::number(port));
    click("m_pBtnConnnectServer");
    ASSERT_NE(Glimmet::CInformationDlg::Current(), nullptr);
    EXPECT_EQ(Glimmet::CInformationDlg::Current()->GetText(), QString("LoggingIntoTheZOVFailed"));
    EXPECT_FALSE(window->serverConnectedForTesting());
    EXPECT_EQ(page(), CLoginFrame::kPageConnect);
    EXPECT_EQ(settingInFile("HttpPort"), QString::number(port)); // not written by the failed attempt
}

TEST_F(LoginWindowTest, WithAutomaticLogInTheConnectPageLogsInWithoutTheLogInPage)
{
    registerSuperUser();
    ASSERT_TRUE(users()->loadUserList()); // the remembered user
    system()->setEnableAutoLogin(true);
    system()->save();
    open(1, false);
    field("m_pLineEditPort")->setText(QString::number(service.httpPort()));
    click("m_pBtnConnnectServer");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(page(), CLoginFrame::kPageConnect);
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), "admin");
    EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 1u);
}

TEST_F(LoginWindowTest, WithAutomaticLogInFailingTheConnectPageStays)
{
    system()->setEnableAutoLogin(true); // but nobody is remembered
    system()->save();
    open(1, false);
    field("m_pLineEditPort")->setText(QString::number(service.httpPort()));
    click("m_pBtnConnnectServer");
    EXPECT_EQ(window->result(), 0);
    EXPECT_EQ(page(), CLoginFrame::kPageConnect);
    EXPECT_FALSE(window->serverConnectedForTesting());
    ASSERT_NE(Glimmet::CInformationDlg::Current(), nullptr);
    EXPECT_EQ(Glimmet::CInformationDlg::Current()->GetText(), QString("LoggingIntoTheZOVFailed"));
}

TEST_F(LoginWindowTest, LanguagesFillTheBoxAndAChangeIsWrittenAndSentToTheService)
{
    struct Row {
        const char* languages;
        unsigned translator;
        std::vector<unsigned> ids;
        int current;
    };
    const Row rows[] = {
        {"0,1,7", 5, {0, 1}, 0},
        {"0,1", 1, {0, 1}, 1},
        {"1", 0, {1}, 0},
        {"7,9", 0, {}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.languages);
        writeSettings(row.languages, row.translator, service.httpPort());
        open(1);
        auto* combo = window->findChild<QComboBox*>("pLanguageComboBox");
        ASSERT_EQ(combo->count(), static_cast<int>(row.ids.size()));
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_EQ(combo->itemData(i).toUInt(), row.ids[static_cast<std::size_t>(i)]);
        EXPECT_EQ(combo->currentIndex(), row.current);
        // Building the window wrote nothing.
        EXPECT_EQ(settingInFile("Translator"), QString::number(row.translator));
    }

    // The service takes the language from a session (the switch of user
    // shows the box hidden; at start the pre-log-in session is enough only
    // for the setting).
    registerSuperUser();
    ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
    // The language goes through the communication layer, which the client
    // starts with its libraries.
    ASSERT_TRUE(clientframework::initCommunicationLibraries());
    writeSettings("0,1", 0, service.httpPort());
    open(1);
    const std::size_t from = logNow();
    window->findChild<QComboBox*>("pLanguageComboBox")->setCurrentIndex(1);
    EXPECT_EQ(settingInFile("Translator"), QString("1"));
    EXPECT_EQ(requestsSince("framework/system/language", from), 1u);
    // Back to English for the other tests.
    window->findChild<QComboBox*>("pLanguageComboBox")->setCurrentIndex(0);
    EXPECT_EQ(settingInFile("Translator"), QString("0"));
    EXPECT_EQ(requestsSince("framework/system/language", from), 2u);
    clientframework::uninitCommunicationLibraries();
}

TEST_F(LoginWindowTest, TheCloseButtonQuitsOnlyWhenAllowed)
{
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    open(1);
    window->setQuitAllowed(false);
    click("m_CloseBtn");
    EXPECT_EQ(window->result(), 0);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), QString("TheUserHasNoPermission"));

    window->setQuitAllowed(true);
    click("m_CloseBtn");
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(window->isVisible());
    // The queued quit has nothing to end here: no event loop runs.
    QCoreApplication::processEvents();
}

// The window left open: its pre-log-in data grows old on the service clock
// and on the client's copy of it alike. Near the pre-session's end (300 s)
// the window fetches fresh data once before it sends; when the service gives
// none it says so and sends nothing.
TEST_F(LoginWindowTest, APreSessionNearItsEndIsRenewedOnceBeforeSending)
{
    std::atomic<std::int64_t> steadyNs{0};
    CServerTime::getInstance()->setSteadyClockForTesting([&] { return steadyNs.load(); });
    struct ClockReset {
        ~ClockReset() { CServerTime::getInstance()->setSteadyClockForTesting(nullptr); }
    } clockReset;
    auto wait = [&](int seconds) {
        caddon::control::advanceClockMs(seconds * 1000LL);
        steadyNs += seconds * 1000000000LL;
    };

    struct Row {
        const char* name;
        int mode;
        int ageSeconds;
        std::size_t preInfos; // fetched by the click
    };
    const Row rows[] = {
        {"registration after the pre-session ended", CLoginFrame::kCreateSuperUser, 301, 1},
        {"log-in after the pre-session ended", CLoginFrame::kLogin, 301, 1},
        {"log-in just before the pre-session ends", CLoginFrame::kLogin, 290, 1},
        {"log-in on young pre-log-in data", CLoginFrame::kLogin, 120, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(preLogin()); // stamped with the injected clock
        open(row.mode);
        if (row.mode == CLoginFrame::kCreateSuperUser)
            fill("admin", kPassword, kPassword);
        else
            fill("admin", kPassword);
        wait(row.ageSeconds);
        const std::size_t from = logNow();
        click("m_LoginBtn");
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(requestsSince("framework/users/preinfo", from), row.preInfos);
        users()->logout();
    }

    // The service gone while the data grew old: nothing is sent on the stale
    // pre-session, and the window says why.
    ASSERT_TRUE(preLogin());
    open(CLoginFrame::kLogin);
    fill("admin", kPassword);
    wait(301);
    service.stop();
    Glimmet::ResetDialogAnswersForTesting();
    click("m_LoginBtn");
    EXPECT_EQ(window->result(), 0);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList{"LoginFailed"});
    const QString texts = Glimmet::AnsweredDialogTextsForTesting().join("|");
    EXPECT_TRUE(texts.contains("TheLoginSessionExpiredAndCouldNotBeRenewed")) << texts.toStdString();
    EXPECT_EQ(tip(), QString());
}

// Each time the connect page brings the service back, the mode is set anew;
// the user-name field keeps one user button.
TEST_F(LoginWindowTest, ReconnectsLeaveOneUserButtonInTheNameField)
{
    registerSuperUser();
    // As after a lost session: the log-in mode first, then the connect page.
    open(CLoginFrame::kLogin);
    for (int connect = 0; connect < 3; ++connect) {
        SCOPED_TRACE(connect);
        window->setServerConnected(false);
        ASSERT_EQ(page(), CLoginFrame::kPageConnect);
        field("m_pLineEditPort")->setText(QString::number(service.httpPort()));
        click("m_pBtnConnnectServer");
        ASSERT_EQ(page(), CLoginFrame::kPageLogin);
        EXPECT_EQ(field("m_pLineEditUserName")
                      ->findChildren<QPushButton*>("m_pUserIconBtn", Qt::FindDirectChildrenOnly)
                      .size(),
            1);
    }
}

TEST_F(LoginWindowTest, ThePasswordFieldsAreClearedBeforeTheWindowGoes)
{
    open(0);
    fill("admin", kPassword, kPassword);
    QLineEdit* password = field("pPassword");
    QLineEdit* confirmation = field("pVerPassword");
    QString seen;
    QObject::connect(password, &QLineEdit::textChanged, [&](const QString& text) { seen += "[" + text + "]"; });
    QObject::connect(confirmation, &QLineEdit::textChanged, [&](const QString& text) { seen += "[" + text + "]"; });
    window.reset();
    EXPECT_EQ(seen, QString("[][]"));
}

} // namespace

namespace {

// Pictures of the window for the documentation, written beside the test
// program ("screenshots/"): registration with the rule tip and the meter at
// "Medium", the ordinary log-in, and the connect page.
TEST_F(LoginWindowTest, GrabsOfTheThreeStates)
{
    QDir().mkpath("screenshots");
    open(0);
    fill("admin", kPassword, kPassword);
    QMetaObject::invokeMethod(window.get(), "OnShowLoginTip");
    ASSERT_NE(window->passwordTipForTesting(), nullptr);
    EXPECT_TRUE(window->passwordTipForTesting()->isVisible());
    EXPECT_EQ(clientframework::CPasswordRules::level("admin", kPassword), 2); // "Medium"
    EXPECT_TRUE(window->grab().save("screenshots/LoginFrame-register.png"));

    open(1);
    fill("admin", "secret-pw");
    EXPECT_TRUE(window->grab().save("screenshots/LoginFrame-login.png"));

    open(1, false);
    EXPECT_TRUE(window->grab().save("screenshots/LoginFrame-connect.png"));
}

} // namespace
