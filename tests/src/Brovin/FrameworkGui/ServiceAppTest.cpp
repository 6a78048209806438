// The service's start-up, framework callbacks, restart in place and quit, in
// one process with the real application object.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
#include "platform/Common/WatchDog.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Brovin/FrameworkGui/FrameworkMgr.h"
#include "src/Brovin/FrameworkGui/MainWindow.h"
#include "src/Brovin/FrameworkGui/OrvoApplication.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

#include <gtest/gtest.h>

using serverframework::COrvoApplication;

namespace {

// The cast is unchecked. It holds because mainSetup at the end asks for App::Service, which makes
// the application object a COrvoApplication.
serverframework::COrvoApplication* serviceApp() { return static_cast<serverframework::COrvoApplication*>(qApp); }


// The name the framework stages receive: the installation's service name.
std::string softwareName() { return PemroseSpace::Pemrose::getBackgroundSoftwareName(); }

// The call record grows through the whole process, so a case notes its size first and looks only
// at what follows. A mark beyond the end is clamped and gives an empty list instead of an invalid
// range.
std::vector<std::string> callsSince(std::size_t from)
{
    const auto all = caddon::control::recordedCalls();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
}

// Runs the event loop while waiting, because work queued from another thread is only delivered
// there. The condition is evaluated once more at the end, so a change made by the last round still
// counts; it must therefore be repeatable.
bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Has to run first: it compares the complete call record, not a part after a mark, and the
// application it starts is used by all later cases.
TEST(ServiceApp, StartRunsTheThreeStagesThenRegistersTheCallbacks)
{
    // Ports of the shipped settings may be taken on a test machine; only the
    // owner tables of this test decide.
    serverframework::CPortMgr::Instance().setOwnerTableReader([] { return std::vector<serverframework::PortEntry> {}; });
    ASSERT_FALSE(softwareName().empty());
    // Capturing begins before initApp because the tray warning checked at the end is logged during
    // start-up.
    brovintest::LogCapture log;
    ASSERT_TRUE(serviceApp()->initApp());
    const std::vector<std::string> expected = {
        "setCaddonStoragePointer", "initFrameworkFirst " + softwareName(), "initFrameworkSecond",
        "initFrameworkLast " + softwareName(), "setRebootCallback", "setCloseCallback",
        "setRegisterRccCallback", "setLanguageCallback"};
    EXPECT_EQ(caddon::control::recordedCalls(), expected);
    EXPECT_NE(caddon::control::httpPort(), 0) << "the service listens on the port of its Setup.xml";
    EXPECT_NE(caddon::control::webSocketPort(), 0);
    ASSERT_NE(serviceApp()->frameworkMgr(), nullptr);
    const auto records = common_watchdog::recorded();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].kind, common_watchdog::Record::Open);
    EXPECT_EQ(records[0].value, 5);

    // The order of the entries matters beyond this case: the language case finds Quit by its index
    // 2.
    QMenu* menu = serviceApp()->frameworkMgr()->trayMenu();
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList {"Show", "Modify Port", "Quit"})) << "English translations are loaded";

    // There is no tray here (as under a virtual X server): the window is the
    // only way in, so it is shown at start.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    const auto* window = serviceApp()->frameworkMgr()->mainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(700, 347));
    EXPECT_NE(log.find({"WARNING", "No system tray"}), "");
}

TEST(ServiceApp, LanguageCallbackFromTheLibraryThreadSwitchesTranslations)
{
    ASSERT_TRUE(caddon::control::fireLanguage(1));
    QMenu* menu = serviceApp()->frameworkMgr()->trayMenu();
    // The callback comes from another thread, so the new text appears only after events are
    // processed. The same menu object is kept and its actions change text in place.
    ASSERT_TRUE(waitFor([&] { return menu->actions().at(2)->text() == QStringLiteral("退出"); }));
    auto* window = serviceApp()->frameworkMgr()->mainWindow();
    EXPECT_EQ(brovintest::child<QLabel>(window, "m_AppName")->text(), QString::fromStdString(softwareName()))
        << "the live texts survive the language change";
    // Kept in the settings: the next start shows the window in it.
    serverframework::CServerConfigManager& config = serverframework::CServerConfigManager::Instance();
    // Loading the settings again checks the stored value and not just what the callback left in
    // memory.
    config.init();
    EXPECT_EQ(config.m_language, 1);
    // Going back to 0 is also needed by later cases, since the failed restart compares an English
    // message.
    ASSERT_TRUE(caddon::control::fireLanguage(0));
    ASSERT_TRUE(waitFor([&] { return menu->actions().at(2)->text() == QStringLiteral("Quit"); }));
    config.init();
    EXPECT_EQ(config.m_language, 0);
}

TEST(ServiceApp, SkinCallbackReloadsTheWindowStyleSheet)
{
    auto* window = serviceApp()->frameworkMgr()->mainWindow();
    // Emptied first, so that finding "bgwidget" afterwards can only come from a reload.
    window->setStyleSheet(QString());
    ASSERT_TRUE(caddon::control::fireRegisterRcc("BlackRed"));
    EXPECT_TRUE(waitFor([&] { return window->styleSheet().contains(QStringLiteral("bgwidget")); }));
}

// The calls are compared right after the emit, without running the event loop, so the restart must
// finish inside the signal. The expected list has no callback setters: callbacks registered at the
// first start are not registered again.
TEST(ServiceApp, RestartAfterAPortChangeRestartsTheFrameworkInPlace)
{
    const std::size_t mark = caddon::control::recordedCalls().size();
    auto* mgr = serviceApp()->frameworkMgr();
    emit mgr->mainWindow()->signalRestarServer();
    const std::vector<std::string> expected = {"uninitFramework", "initFrameworkFirst " + softwareName(),
                                               "initFrameworkSecond", "initFrameworkLast " + softwareName()};
    EXPECT_EQ(callsSince(mark), expected);
    EXPECT_NE(caddon::control::httpPort(), 0) << "listening again after the restart";
    // Lets queued work run before the pointer is compared, so a replacement of the manager that
    // was merely postponed would be noticed too.
    QCoreApplication::processEvents();
    EXPECT_EQ(serviceApp()->frameworkMgr(), mgr) << "tray and window stay";
    EXPECT_TRUE(serviceApp()->frameworkActive()) << "the stop at exit is still owed";
}

TEST(ServiceApp, FailedRestartStageIsShownInTheWarningDialog)
{
    // The forced result is shared by the process and is reset right after the emit, before the
    // expectation, so it cannot affect a later start. The handler is registered before the emit
    // because the warning blocks inside it.
    caddon::control::setStageResult(caddon::control::Stage::First, false);
    QString shown;
    brovintest::onNextModal([&](QWidget* w) {
        if (auto* dlg = qobject_cast<serverframework::CWaringDlg*>(w)) {
            shown = dlg->waringText();
            dlg->accept();
        }
    });
    emit serviceApp()->frameworkMgr()->mainWindow()->signalRestarServer();
    caddon::control::setStageResult(caddon::control::Stage::First, true);
    EXPECT_EQ(shown, QStringLiteral("The service framework failed to start."));
}

// Must stay last, as the manager is gone once the loop has ended. It follows the failed restart,
// and the framework must still be stopped exactly once; the mark keeps the stops of earlier
// restarts out of the count.
TEST(ServiceApp, QuitFromTheWindowSendsHeartbeatTwoAndStopsTheFrameworkOnce)
{
    const std::size_t mark = caddon::control::recordedCalls().size();
    auto* window = serviceApp()->frameworkMgr()->mainWindow();
    brovintest::onNextModal([](QWidget* w) {
        if (auto* dlg = qobject_cast<serverframework::CWaringDlg*>(w))
            dlg->accept();
    });
    // Posted so that it runs inside exec(): a quit requested before the loop starts would have no
    // effect.
    QTimer::singleShot(0, window, &serverframework::CMainWindow::onCloseApp);
    QTimer guard;
    guard.setSingleShot(true);
    // If the quit never comes, the loop ends after 10 seconds with code 99, and the comparison
    // with 0 fails instead of the test hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0) << "the quit ended the event loop";

    const auto calls = callsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "uninitFramework"), 1);
    const auto beats = common_watchdog::recordedHeartbeats();
    EXPECT_EQ(std::count(beats.begin(), beats.end(), 2), 1);
    // Guards the next line, because back() on an empty vector is undefined.
    ASSERT_FALSE(beats.empty());
    EXPECT_EQ(beats.back(), 2);
    EXPECT_EQ(serviceApp()->frameworkMgr(), nullptr);
    EXPECT_FALSE(serviceApp()->frameworkActive());
}

} // namespace

// Selects the real service application, which serviceApp() and its cast depend on.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::Service}; }
