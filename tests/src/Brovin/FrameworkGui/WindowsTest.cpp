// The management window (run time, automatic start), the tray manager's menu
// and the style-sheet reload notifier.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/os/OsUtil.h"
#include "src/Brovin/FrameworkGui/EditPortDlg.h"
#include "src/Brovin/FrameworkGui/FrameworkMgr.h"
#include "src/Brovin/FrameworkGui/MainWindow.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/QssReloadNotifyMgr.h"
#include "src/Brovin/FrameworkGui/RegModify.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

using serverframework::CMainWindow;

using serverframework::CServerConfigManager;

namespace {


// Reads the table over a connection of its own, so the tests see what was really stored and not
// what the window believes. An empty result means no row at all, which differs from a stored 0.
std::vector<int> storedRows()
{
    std::vector<int> rows;
    Ostrel::CSQLite3Conn db;
    Ostrel::CSQLite3Recordset set;
    db.Open(serverframework::systemdb::databasePath(), false, std::string());
    db.Execute("SELECT EnableAutoRun FROM AutoRunConfig", set);
    for (; !set.IsEOF(); set.Next())
        rows.push_back(set.GetInt(0));
    return rows;
}

// Asked for anew on each call, because the folder depends on XDG_CONFIG_DIRS, which a test below
// changes.
std::string autoStartFolder() { return os::AutoStartFolder(true); }

// Calls the tick slot directly, one call for each second, so a day passes without waiting for a
// timer.
TEST(MainWindow, RunTimeCountsTicksIntoDays)
{
    CMainWindow window;
    auto* show = brovintest::child<QLabel>(&window, "m_timeShow");
    struct Case {
        int ticks;
        const char* text;
    };
    // 90061 is 86400 + 3600 + 60 + 1, hence one day and 01:01:01. The day part appears only from
    // 86400 on.
    const Case cases[] = {{60, "00:01:00"}, {3600, "01:00:00"}, {86400, "1Sky00:00:00"}, {90061, "1Sky01:01:01"}};
    // `done` runs on across the rows because the window keeps its count: the second row adds 3540
    // ticks to the first 60. The rows must therefore be in rising order.
    int done = 0;
    for (const Case& c : cases) {
        for (; done < c.ticks; ++done)
            window.onUpdateTime();
        EXPECT_EQ(show->text(), QString::fromLatin1(c.text)) << c.ticks;
    }
}

TEST(MainWindow, NamesAnUnreadableSettingsFileAndKeepsItsTextsOverALanguageChange)
{
    CServerConfigManager& config = CServerConfigManager::Instance();
    const std::string pristine = brovintest::exeDir() + "maintain/Setup.xml.benchmark";
    const std::string working = config.workingPath();
    for (const bool readable : {true, false}) {
        // With the working copy gone, init() has to fall back on the pristine file. Moving that
        // one away as well leaves nothing to read.
        std::remove(working.c_str());
        if (!readable)
            std::rename(pristine.c_str(), (pristine + ".away").c_str());
        config.init();
        // Put back at once, so a failing check below cannot leave the file missing. In the
        // readable round there is no ".away" file and the rename changes nothing.
        std::rename((pristine + ".away").c_str(), pristine.c_str());
        CMainWindow window;
        // isVisible() is true only inside a shown window, so the error label could not be judged
        // without this.
        window.show();
        EXPECT_EQ(brovintest::child<QLabel>(&window, "m_configError")->isVisible(), !readable) << readable;

        // The form's texts follow the language, the window's data stays.
        for (int i = 0; i < 5; ++i)
            window.onUpdateTime();
        // sendEvent() returns after the window has handled the event, so the labels can be checked
        // right away. Setting the form's texts anew could overwrite the time, the port and the
        // error state.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&window, &change);
        EXPECT_EQ(brovintest::child<QLabel>(&window, "m_timeShow")->text(), QStringLiteral("00:00:05"));
        EXPECT_EQ(brovintest::child<QLabel>(&window, "m_HTTPport")->text(), QStringLiteral("8080"));
        EXPECT_EQ(brovintest::child<QLabel>(&window, "m_configError")->isVisible(), !readable);
    }
    // The configuration is shared by the whole program; this reads the restored file so that later
    // tests do not inherit the unreadable state.
    config.init();
}

TEST(MainWindow, AutoStartBoxWritesAndRemovesTheEntryAndTheRow)
{
    // The check is static and outlasts the test, so a test that depends on the rights sets it
    // itself.
    CMainWindow::setAdminCheck([] { return true; });
    CMainWindow window;
    auto* box = brovintest::child<QCheckBox>(&window, "m_AutoStart");
    // Needs a table nobody has written to yet, so this test has to run before the ones that store
    // a flag.
    EXPECT_FALSE(box->isChecked()) << "an empty table reads as off";
    EXPECT_TRUE(storedRows().empty()) << "and writes nothing";

    box->setCheckState(Qt::Checked);
    std::string command;
    ASSERT_TRUE(os::ReadAutoStartEntry(autoStartFolder(), CMainWindow::kAutoRunValueName, command));
    // The quotes keep a path with blanks together as one command.
    EXPECT_EQ(command, "\"" + QCoreApplication::applicationFilePath().toStdString() + "\"");
    EXPECT_EQ(storedRows(), std::vector<int> {1});

    // Switching off removes the entry but keeps the row with 0. The single value also shows that
    // the row is replaced and not added to.
    box->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(os::ReadAutoStartEntry(autoStartFolder(), CMainWindow::kAutoRunValueName, command));
    EXPECT_EQ(storedRows(), std::vector<int> {0});

    box->setCheckState(Qt::Checked);
    CMainWindow again;
    EXPECT_TRUE(brovintest::child<QCheckBox>(&again, "m_AutoStart")->isChecked()) << "the stored flag is shown";
}

TEST(MainWindow, FailedEntryIsShownAndNothingIsStored)
{
    CMainWindow::setAdminCheck([] { return true; });
    // The test before leaves a stored 1. Starting from 0 gives an unchecked box, so checking it
    // below is a real change that triggers the handler.
    serverframework::systemdb::writeAutoRun(false);
    CMainWindow window;
    auto* box = brovintest::child<QCheckBox>(&window, "m_AutoStart");
    // A file where the autostart folder must be makes the entry fail.
    const QString blocked = brovintest::root().filePath(QStringLiteral("blocked"));
    QFile(blocked).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_DIRS", blocked.toUtf8());
    QString shown;
    // Has to be set up before the box is changed: the warning is modal and holds up
    // setCheckState() until it is closed.
    brovintest::onNextModal([&](QWidget* w) {
        if (auto* d = qobject_cast<serverframework::CWaringDlg*>(w)) {
            shown = d->waringText();
            d->accept();
        }
    });
    box->setCheckState(Qt::Checked);
    // Back to this run's own folder before the checks, so later tests write their entries where
    // they can be made.
    qputenv("XDG_CONFIG_DIRS", brovintest::root().filePath(QStringLiteral("xdg")).toUtf8());
    // No translator is installed here, so the dialog shows the source text.
    EXPECT_EQ(shown, QStringLiteral("SetAutoLaunchFailed"));
    EXPECT_FALSE(box->isChecked()) << "the box is put back";
    EXPECT_EQ(storedRows(), std::vector<int> {0}) << "the flag follows the entry";
}

TEST(MainWindow, WithoutAdministratorRightsTheBoxIsHiddenAndRefused)
{
    CMainWindow::setAdminCheck([] { return false; });
    int warnings = 0;
    QString shown;
    // Set up before the window is built, so a warning raised by the constructor or by the events
    // after it would be counted.
    brovintest::onNextModal([&](QWidget* w) {
        ++warnings;
        shown = qobject_cast<serverframework::CWaringDlg*>(w)->waringText();
        qobject_cast<QDialog*>(w)->accept();
    });
    CMainWindow window;
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings, 0) << "no warning at every start";
    auto* box = brovintest::child<QCheckBox>(&window, "m_AutoStart");
    EXPECT_TRUE(box->isHidden());
    // A hidden box can still be changed by code, which reaches the refusal behind it.
    box->setCheckState(Qt::Checked);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(shown, QStringLiteral("FailedPrivilegesOfAdministratorAreRequired"));
    EXPECT_FALSE(box->isChecked());
}

TEST(RegModify, OnlyWellFormedRunKeysHoldAFolder)
{
    using serverframework::CRegModify;
    EXPECT_TRUE(CRegModify(CMainWindow::kRunKey, 0).isOpen());
    EXPECT_TRUE(CRegModify(CMainWindow::kRunKey, 1).isOpen());
    // One row for each way to fail: a root without a folder, a folder without a root, an empty
    // folder name, a view other than 0 and 1, and a key other than the run key. None of them may
    // take a value.
    for (const auto& [path, view] : std::vector<std::pair<std::string, int>> {
             {"HKEY_LOCAL_MACHINE", 0}, {"\\SOFTWARE\\Run", 0}, {"HKEY_LOCAL_MACHINE\\", 0},
             {CMainWindow::kRunKey, 2}, {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", 0}}) {
        CRegModify key(path, view);
        EXPECT_FALSE(key.isOpen()) << path << " view " << view;
        EXPECT_FALSE(key.setValue("x", "\"/y\""));
    }
    // A name that is not recognised falls back to CurrentUser. The comparison heeds case, so the
    // lower-case spelling falls back too.
    EXPECT_EQ(CRegModify::rootKeyFromName("HKEY_PERFORMANCE_DATA"), CRegModify::RootKey::CurrentUser);
    EXPECT_EQ(CRegModify::rootKeyFromName("hkey_local_machine"), CRegModify::RootKey::CurrentUser);
    EXPECT_EQ(CRegModify::rootKeyFromName("HKEY_LOCAL_MACHINE"), CRegModify::RootKey::LocalMachine);
}

TEST(TrayManager, MenuHoldsShowModifyPortQuitAndQuitNeedsConfirmation)
{
    CMainWindow::setAdminCheck([] { return false; });
    serverframework::CFrameworkMgr mgr;
    QStringList names;
    for (QAction* a : mgr.trayMenu()->actions())
        names << a->text();
    // The order counts as well as the names, since Quit is fetched by its position 2 below.
    EXPECT_EQ(names, (QStringList {"Show", "ModifyPort", "Quit"}));

    QSignalSpy quit(&mgr, &serverframework::CFrameworkMgr::signalQuitApp);
    brovintest::onNextModal([](QWidget* w) { brovintest::child<QPushButton>(w, "m_CloseBtn")->click(); });
    mgr.menu_clicked(mgr.trayMenu()->actions().at(2));
    EXPECT_EQ(quit.count(), 0) << "cancelled";
    // The earlier handler served one dialog only, so the second question needs its own.
    brovintest::onNextModal([](QWidget* w) { brovintest::child<QPushButton>(w, "m_ConfirmBtn")->click(); });
    mgr.menu_clicked(mgr.trayMenu()->actions().at(2));
    EXPECT_EQ(quit.count(), 1);

    // The double click is tried while the window is still hidden, which shows that it opens
    // nothing; the single click then does.
    mgr.onActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(mgr.mainWindow()->isHidden());
    mgr.onActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(mgr.mainWindow()->isVisible());
    EXPECT_EQ(mgr.mainWindow()->size(), QSize(700, 347));
    mgr.mainWindow()->hide();
}

// The notifier's thread appends the names while the test's thread waits for them, so both go
// through the mutex.
struct Observer : comm_method::IQssReloadNotifyMgrObserver {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> names;
    void onQssReload(const Param& p) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.push_back(p.strName);
        cv.notify_all();
    }
    // The condition is checked before sleeping, so a name that has already arrived is not missed.
    // False means it did not come within three seconds.
    bool waitForName(const std::string& name)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(3),
                           [&] { return std::find(names.begin(), names.end(), name) != names.end(); });
    }
    bool waitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(3), [&] { return names.size() >= n; });
    }
};

TEST(QssReloadNotifier, DeliversInOrderOnItsOwnThreadOncePerRegistration)
{
    auto& notifier = comm_method::CQssReloadNotifyMgr::Instance();
    Observer twice;
    EXPECT_FALSE(notifier.RegisterObserver(nullptr));
    notifier.RegisterObserver(&twice);
    notifier.RegisterObserver(&twice);
    notifier.notifyQssReload("a");
    notifier.notifyQssReload("b");
    // Two names for two registrations make four deliveries. After them nothing is pending, so
    // `names` can be read without the lock.
    ASSERT_TRUE(twice.waitFor(4));
    EXPECT_EQ(twice.names, (std::vector<std::string> {"a", "a", "b", "b"}));
    // Takes away one of the two registrations, so "c" and "d" arrive once each.
    notifier.SyncUnregisterObserver(&twice);
    notifier.notifyQssReload("c");
    // "c" may still be on its way when `probe` registers, so the test waits for the name "d" and
    // not for a count.
    Observer probe;
    notifier.RegisterObserver(&probe);
    notifier.notifyQssReload("d");
    ASSERT_TRUE(probe.waitForName("d")); // delivered to `twice` first
    EXPECT_EQ(twice.names, (std::vector<std::string> {"a", "a", "b", "b", "c", "d"})) << "one registration is left";
    // Both observers live on the stack and must be unregistered before they go out of scope, or
    // the notifier would call into dead objects.
    notifier.SyncUnregisterObserver(&twice);
    notifier.SyncUnregisterObserver(&probe);
}

TEST(QssReloadNotifier, WindowReloadsItsStyleSheetOnTheGuiThread)
{
    CMainWindow window;
    // Emptied first, so any text found later must come from the reload.
    window.setStyleSheet(QString());
    comm_method::CQssReloadNotifyMgr::Instance().notifyQssReload("BlackRed");
    QElapsedTimer t;
    t.start();
    // The notice comes from another thread and the window acts on it in the GUI thread, so events
    // must be handled here until the sheet arrives or three seconds have passed.
    while (window.styleSheet().isEmpty() && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("#bgwidget")));
}

// Renders the two windows people see; with BROVIN_SCREENSHOT_DIR set the
// pictures are kept there.
TEST(Screens, ManagementWindowAndPortDialogRenderWithTheSkin)
{
    CMainWindow::setAdminCheck([] { return true; });
    const QString dir = qEnvironmentVariableIsSet("BROVIN_SCREENSHOT_DIR")
                            ? QString::fromLocal8Bit(qgetenv("BROVIN_SCREENSHOT_DIR"))
                            : brovintest::root().path();
    // Installed before the windows are built, so their texts are English from the start.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("Brovin.qm"),
                             QString::fromStdString(Base::FileUtil::GetCurExeDir()) + "translations/English"));
    QCoreApplication::installTranslator(&english);
    CMainWindow window;
    // 3725 ticks show as 01:02:05, which puts a different number in each place of the picture.
    for (int i = 0; i < 3725; ++i)
        window.onUpdateTime();
    window.show();
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(700, 347));
    EXPECT_NE(shot.pixelColor(350, 5), QColor(Qt::white)) << "the dark skin is applied";
    EXPECT_TRUE(shot.save(dir + "/management-window.png"));

    serverframework::CEditPortDlg dlg(&window);
    // The typed port is also in the used list, so the picture shows the dialog with a port that is
    // taken.
    dlg.setUsedPorts({{8081, true}});
    dlg.setPortText(QStringLiteral("8081"));
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(dir + "/port-dialog.png"));
    window.hide();
    QCoreApplication::removeTranslator(&english);
}

} // namespace

// The windows need a widget application, the automatic start tests a configuration folder of their
// own, and storedRows() the table in the system database.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::Widgets, QString(), true, true}; }
