// Runs the client's start-up and shut-down once per process, with the steps
// that need a user or a second program replaced.
#include "src/Calvia/FW/shell/OrvoApplication.h"

#include <easylogging++.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/Base/FileUtil.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "platform/Glimmet/SplashScreen.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"
#include "src/Calvia/FW/shell/InitAppControlSplashObjct.h"
#include "src/Calvia/FW/shell/InitLogicalObject.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

namespace {

using clientframework::COrvoApplication;

QMutex g_linesMutex; // guards g_lines and g_childrenWarning
// Grows for the whole process: SetUp does not empty it, so the order and count checks hold only
// when one test runs per process.
QStringList g_lines;
bool g_childrenWarning = false;

// Qt may call a message handler from several threads at once, and the logical start writes from
// its own task thread, so the append and the flag are made under one lock.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_linesMutex);
    g_lines << text;
    // Qt gives this warning when an object is created with a parent that lives in another thread;
    // the flag keeps a sighting until the test checks it.
    if (text.contains(QLatin1String("Cannot create children")))
        g_childrenWarning = true;
}

// Hands out a copy taken under the lock, so a caller can walk the list while other threads still
// append.
QStringList lines()
{
    QMutexLocker lock(&g_linesMutex);
    return g_lines;
}

// True when `expected` appear in this order among the recorded lines.
::testing::AssertionResult inOrder(const QStringList& expected)
{
    const QStringList all = lines();
    int at = 0;
    for (const QString& e : expected) {
        // Compares whole lines and lets others stand in between: with A, B, A, C recorded, {A, C}
        // matches at 0 and 3, while {B, A, A} takes 1 and 2 and then finds nothing from 3 on.
        const int found = all.indexOf(e, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "missing or out of order: " << e.toStdString() << "\nlines:\n"
                                                 << all.join(QLatin1Char('\n')).toStdString();
        // Going one past the match makes a line expected twice need two occurrences.
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

// A program folder of its own with the shipped database template, so the
// user-data root ("../UserData/") is fresh for the run.
class StartUp : public ::testing::Test {
protected:
    // The order matters: the folder and the user-data paths are ready first, then the message
    // handler, and only then the application object, whose constructor already writes lines that
    // the tests look for.
    void SetUp() override
    {
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        const QString parent = tmp ? QString::fromLocal8Bit(tmp) : QDir::tempPath();
        QDir().mkpath(parent);
        // The test's name keeps the folders of different tests apart, for example
        // startup-NormalRun with its program folder Client and, beside it, UserData.
        m_root = parent + QStringLiteral("/startup-") +
                 QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same test uses the same folder on each run, so what an earlier run left goes first;
        // QFile::copy would not overwrite an old template either.
        QDir(m_root).removeRecursively();
        const QString exeDir = m_root + QStringLiteral("/Client/");
        QDir().mkpath(exeDir + QStringLiteral("maintain"));
        QFile::copy(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/maintain/ClientFramework")),
                    exeDir + QStringLiteral("maintain/ClientFramework"));
        // A failed assertion here leaves SetUp at once; the test body is then skipped, but
        // TearDown still runs, with m_app null.
        ASSERT_TRUE(harrowin::CUserDataPath::Instance().init(exeDir.toStdString(), "Calvia", "Brovin"));
        harrowin::CUserDataPath::Instance().createABREMConfigFile(exeDir.toStdString());
        installMessageHandler();
        // Done here because the array's initialiser leaves both entries null; the second stays
        // null as the usual end of argv.
        m_argv[0] = m_arg0;
        // The process id gives hosts that run at the same time different application names.
        m_app = std::make_unique<COrvoApplication>(QStringLiteral("Varnok Atelon Client Test ") +
                                                       QString::number(QCoreApplication::applicationPid()),
                                                   m_argc, m_argv);
        // The application object points the program folder at the host's
        // own; the run uses the prepared one.
        Base::FileUtil::SetCurExeDir(exeDir.toStdString());
        Glimmet::ResetDialogAnswersForTesting();
    }

    // Null brings back Qt's default handler. An application object the test has not released is
    // destroyed after this, with the fixture's members, so its last lines are not recorded.
    void TearDown() override { qInstallMessageHandler(nullptr); }
    // A hook for fixtures that want another handler. It is called from SetUp and not from a
    // constructor, so an override takes effect.
    virtual void installMessageHandler() { qInstallMessageHandler(recordMessage); }

    // UnInit and the destructor, as main runs them after a refused start.
    void shutDown()
    {
        // UnInit has to come first, as it needs the living object; after the reset m_app is null
        // and a test must not use it again.
        m_app->UnInit();
        m_app.reset();
    }

    // Steps under which a start goes through without a user: no other instance, a large enough
    // screen, an accepted log-in. A test replaces the one it wants to fail; initDatabase is not
    // set here, so it keeps its default.
    COrvoApplication::StepsForTesting passingSteps()
    {
        COrvoApplication::StepsForTesting steps;
        steps.anotherInstance = [] { return false; };
        steps.screenOfMinimumSize = [] { return true; };
        steps.showLogin = [] { return true; };
        return steps;
    }

    // Call it after Init has returned false. An empty line or dialogText skips that check, for
    // refusals that leave no line or show no dialog. It shuts the application down, so checks on
    // m_app belong before the call.
    void expectRefusedRow(const QString& line, const QString& dialogText)
    {
        if (!line.isEmpty()) {
            EXPECT_TRUE(inOrder({QStringLiteral("InitGuiToolKit Success."), line}));
        }
        EXPECT_FALSE(lines().contains(QStringLiteral("InitGui Success.")));
        if (!dialogText.isEmpty()) {
            // Compares the whole list, so a second dialog fails the test just as a wrong text
            // does.
            EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{dialogText});
        }
        // The clean-up lines below exist only once both UnInit and the destructor have run.
        shutDown();
        EXPECT_TRUE(inOrder({QStringLiteral("UninitGui Success."), QStringLiteral("UninitBase Success."),
                             QStringLiteral("UnititLogical Success."), QStringLiteral("UninitLibxml2 Success.")}));
        EXPECT_FALSE(g_childrenWarning);
    }

    QString m_root;
    char m_arg0[16] = "calvia-host";
    char* m_argv[2] = {nullptr, nullptr};
    int m_argc = 1;
    std::unique_ptr<COrvoApplication> m_app;
};

TEST_F(StartUp, NormalRun)
{
    COrvoApplication::StepsForTesting steps = passingSteps();
    // A small screen whose question is answered with continue.
    steps.screenOfMinimumSize = [] { return false; };
    // The question is asked inside Init, so its answer must be queued beforehand; the count of 1
    // below shows that it was asked.
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    m_app->setStepsForTesting(steps);

    ASSERT_TRUE(m_app->Init());
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
    EXPECT_TRUE(inOrder({QStringLiteral("InitLibxml2 Success."), QStringLiteral("InitLibraryPath Success."),
                         QStringLiteral("LoadFont Success."), QStringLiteral("LoadConfigFile Success."),
                         QStringLiteral("LoadSkin Success."), QStringLiteral("LoadStyle Success."),
                         QStringLiteral("InitGuiToolKit Success."), QStringLiteral("Init Base Success."),
                         QStringLiteral("ShowLogin Success."), QStringLiteral("CSystemStatusMonitor Create Instance."),
                         QStringLiteral("InitGui Success."), QStringLiteral("InitFullScreenLockWidget Success.")}));
    // Made on the task thread, owned and used on the GUI thread.
    ASSERT_NE(m_app->logicalObjectForTesting(), nullptr);
    EXPECT_EQ(m_app->logicalObjectForTesting()->thread(), m_app->thread());
    EXPECT_TRUE(m_app->logicalObjectForTesting()->isInitialisedForTesting());
    EXPECT_NE(m_app->lockBarForTesting(), nullptr);
    EXPECT_NE(Glimmet::CObjectSingleton<clientframework::CTempDataManager>::Instance(), nullptr);
    EXPECT_FALSE(g_childrenWarning);

    // A QPointer becomes null when its object is deleted, so the check after the reset shows that
    // the logical object did not outlive the application.
    QPointer<clientframework::CInitLogicalObject> logical = m_app->logicalObjectForTesting();
    m_app->UnInit();
    m_app->UnInit(); // runs once
    EXPECT_EQ(lines().count(QStringLiteral("UninitGui Success.")), 1);
    m_app.reset();
    EXPECT_TRUE(logical.isNull());
    EXPECT_TRUE(inOrder({QStringLiteral("UninitGui Success."), QStringLiteral("UninitBase Success."),
                         QStringLiteral("UnititLogical Success."), QStringLiteral("UninitLibxml2 Success.")}));
}

// What the log-in step finds of the splash: the start has put it on the
// screen with its progress text, and the log-in's own messages keep the
// splash's grey.
TEST_F(StartUp, SplashIsOnScreenWithGreyMessages)
{
    // Holds copies of what the splash showed, so that the checks can run after Init in the test
    // body; a fatal assertion cannot stand in the step itself, which returns a value.
    struct Seen {
        bool found = false;
        bool visible = false;
        bool exposed = false;
        QSize size;
        QString message;
        QColor startColor;
        int startAlignment = 0;
        QColor logInColor;
        int logInAlignment = 0;
    };
    // Static, so the lambda reaches it without a capture.
    static Seen seen;
    COrvoApplication::StepsForTesting steps = passingSteps();
    steps.showLogin = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* splash = qobject_cast<Glimmet::CSplashScreen*>(w);
            if (!splash)
                continue;
            // Delivers waiting window events first, so that the exposed state read below is up to
            // date.
            QCoreApplication::processEvents();
            seen.found = true;
            seen.visible = splash->isVisible();
            // windowHandle() is null until the widget has a native window, hence the test before
            // isExposed().
            seen.exposed = splash->windowHandle() && splash->windowHandle()->isExposed();
            seen.size = splash->size();
            seen.message = splash->GetMessageInfo();
            seen.startColor = splash->GetMessageColor();
            seen.startAlignment = splash->GetMessageAlignment();
            // Replaces the message, so the start's own text, colour and alignment are read before
            // it and the log-in's after it.
            clientframework::SetSplashMessage(splash, QStringLiteral("Waiting for the service"));
            seen.logInColor = splash->GetMessageColor();
            seen.logInAlignment = splash->GetMessageAlignment();
        }
        return true;
    };
    m_app->setStepsForTesting(steps);
    ASSERT_TRUE(m_app->Init());

    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.exposed);
    EXPECT_GE(seen.size.width(), 200);
    EXPECT_GE(seen.size.height(), 100);
    // Only the beginning is compared; the progress after the bracket is left open.
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("InitializingPleaseWait("))) << seen.message.toStdString();
    const QColor grey(153, 153, 153, 255);
    const int bottomCentre = Qt::AlignHCenter | Qt::AlignBottom;
    EXPECT_EQ(seen.startColor, grey);
    EXPECT_EQ(seen.startAlignment, bottomCentre);
    EXPECT_EQ(seen.logInColor, grey);
    EXPECT_EQ(seen.logInAlignment, bottomCentre);
    shutDown();
}

// The refusal shows in its dialog and in the absence of the base step's line; no failure line is
// expected, so the first argument is empty.
TEST_F(StartUp, SecondInstance)
{
    COrvoApplication::StepsForTesting steps = passingSteps();
    steps.anotherInstance = [] { return true; };
    m_app->setStepsForTesting(steps);
    EXPECT_FALSE(m_app->Init());
    EXPECT_FALSE(lines().contains(QStringLiteral("Init Base Success.")));
    expectRefusedRow(QString(), QStringLiteral("ClientIsAlreadyRunning"));
}

// The same question as in NormalRun, answered the other way: the start must end before the base
// step.
TEST_F(StartUp, ScreenSizeDeclined)
{
    COrvoApplication::StepsForTesting steps = passingSteps();
    steps.screenOfMinimumSize = [] { return false; };
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    m_app->setStepsForTesting(steps);
    EXPECT_FALSE(m_app->Init());
    EXPECT_FALSE(lines().contains(QStringLiteral("Init Base Success.")));
    expectRefusedRow(QString(), QStringLiteral("MonitorResolutionLessThan1280768SureToContinue"));
}

TEST_F(StartUp, DatabaseCheckFails)
{
    // The logical task is slow; the refused start must still wait for it.
    static std::atomic<bool> logicalDone{false};
    clientframework::CommunicationLibraryCalls calls = clientframework::defaultCommunicationLibraryCalls();
    // The 300 ms keep the task busy after the database step has refused; an Init that did not wait
    // would return with logicalDone still false.
    calls.sirrowInit = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        logicalDone = true;
        return true;
    };
    clientframework::setCommunicationLibraryCallsForTesting(calls);
    COrvoApplication::StepsForTesting steps = passingSteps();
    steps.initDatabase = [] { return false; };
    m_app->setStepsForTesting(steps);
    EXPECT_FALSE(m_app->Init());
    // Read straight after Init, before the shut-down, so that only a wait inside Init can satisfy
    // it.
    EXPECT_TRUE(logicalDone.load());
    expectRefusedRow(QStringLiteral("InitDatabase Failed."), QString());
}

TEST_F(StartUp, LogicalInitialisationFails)
{
    // The communication libraries already run: their second start fails.
    ASSERT_TRUE(clientframework::initCommunicationLibraries());
    m_app->setStepsForTesting(passingSteps());
    EXPECT_FALSE(m_app->Init());
    // The object must exist and belong to the GUI thread even though its own start failed, because
    // the shut-down still has to deal with it.
    ASSERT_NE(m_app->logicalObjectForTesting(), nullptr);
    EXPECT_EQ(m_app->logicalObjectForTesting()->thread(), m_app->thread());
    expectRefusedRow(QStringLiteral("InitLogical Failed."), QString());
    // Balances the start made by this test itself, and comes after the application has been shut
    // down.
    clientframework::uninitCommunicationLibraries();
}

TEST_F(StartUp, LogInCancelled)
{
    COrvoApplication::StepsForTesting steps = passingSteps();
    steps.showLogin = [] { return false; };
    m_app->setStepsForTesting(steps);
    EXPECT_FALSE(m_app->Init());
    // The temperature data manager is made before the log-in step, so it exists even when the
    // log-in is refused; this is checked before the shut-down.
    EXPECT_NE(Glimmet::CObjectSingleton<clientframework::CTempDataManager>::Instance(), nullptr);
    expectRefusedRow(QStringLiteral("ShowLogin Failed."), QStringLiteral("LoggingIntoTheZOVFailed"));
}

// A start with the client's own log bridge, as main installs it before the
// application object exists.
class StartUpLog : public StartUp {
protected:
    // With this handler nothing reaches g_lines, so tests of this fixture read the log files and
    // do not use lines() or inOrder().
    void installMessageHandler() override { qInstallMessageHandler(&clientframework::EasyLog::messageHandler); }
};

// A file that cannot be opened gives an empty list, so a start without errors may have no error
// file. Empty parts are dropped, as the last line break would otherwise yield a line without a
// prefix.
QStringList logFileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(StartUpLog, EveryLineOfAStartIsInTheLogWithItsPrefix)
{
    m_app->setStepsForTesting(passingSteps());
    ASSERT_TRUE(m_app->Init());
    // Bypasses Qt's message handler, to show that direct library calls get the same prefix and
    // reach the same file.
    CLOG(INFO, "default") << "straight into the library";
    // The files are read only after this, as the destructor's lines must be in them too.
    shutDown();

    const QString folder = QString::fromStdString(harrowin::CUserDataPath::Instance().logPath());
    const QStringList main = logFileLines(folder + QStringLiteral("Calvia.txt"));
    const QStringList all = main + logFileLines(folder + QStringLiteral("Calvia.Error.txt"));
    // Time, level, thread in hexadecimal, then place: after the time, "[INFO] [0x1f]
    // [a.cpp:12/run] " matches. Lines are tested one by one, so a message with a line break inside
    // would fail on its second line.
    const QRegularExpression prefix(QStringLiteral(
        R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\] \[(DEBUG|WARN|ERROR|FATAL|INFO)\] \[0x[0-9a-f]+\] \[.*:\d+/.*\] )"));
    for (const QString& line : all) {
        EXPECT_TRUE(prefix.match(line).hasMatch()) << "no prefix: " << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("already exist"))) << line.toStdString();
    }
    // The application object's lines come before the log thread starts,
    // the destructor's after it has ended; both are in the file, in order.
    const auto at = [&main](const char* text) {
        for (int i = 0; i < main.size(); ++i)
            if (main[i].endsWith(QLatin1String(text)))
                return i;
        return -1;
    };
    // Checked first because -1 would pass the "less than" below; with this index at 0 or more, the
    // next two checks also prove that their lines were found.
    EXPECT_GE(at("] InitLibxml2 Success."), 0);
    EXPECT_LT(at("] InitLibxml2 Success."), at("] LoadConfigFile Success."));
    EXPECT_LT(at("] LoadConfigFile Success."), at("] InitGui Success."));
    EXPECT_LT(at("] UninitGui Success."), at("] UninitLibxml2 Success."));
    EXPECT_GE(at("] straight into the library"), 0);
}

} // namespace

// Makes no application object, as each test's SetUp creates its own. InitGoogleTest takes its
// flags out of the arguments, so a filter can pick the single test for this process.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
