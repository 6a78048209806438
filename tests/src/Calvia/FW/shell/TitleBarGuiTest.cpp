// The main window's title bar and what hangs off it without a service: the
// size requests and the maximise button, the lock from the title with
// nobody logged in, the full-screen lock strip, the status labels and their
// card, the Files and Help menus with the about dialog, the tool windows,
// the player and the user card's time.

#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "platform/Base/LaunchApp.h"
#include "platform/Dorvane/CustomConfigMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/BaseDialog.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/ToolPushButton.h"
#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "platform/Pemrose/Pemrose.h"
#include "platform/os/OpenLocalFile.h"
#include "src/Calvia/FW/alarms/DeviceGuard.h"
#include "src/Calvia/FW/shell/AboutDialog.h"
#include "src/Calvia/FW/shell/DispFrame.h"
#include "src/Calvia/FW/shell/FileMenu.h"
#include "src/Calvia/FW/shell/FullScreenLockWidget.h"
#include "src/Calvia/FW/shell/HelpMenu.h"
#include "src/Calvia/FW/shell/LockWidget.h"
#include "src/Calvia/FW/shell/LockWnd.h"
#include "src/Calvia/FW/shell/MainWindowTitle.h"
#include "src/Calvia/FW/shell/NetLabel.h"
#include "src/Calvia/FW/shell/OrvoApplicationManager.h"
#include "src/Calvia/FW/shell/SystemMenuWidget.h"
#include "src/Calvia/FW/shell/SystemStatusWidget.h"
#include "src/Calvia/FW/shell/ToolMenu.h"
#include "src/Calvia/FW/shell/ToolWindowHost.h"
#include "src/Calvia/FW/shell/UserFrame.h"
#include "src/Calvia/FW/shell/UserInfoFrame.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/shell/TitleTestSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

using namespace clientframework;
using titletest::SizedWindow;

namespace {

// Fixture for everything around the title bar. Much of what these tests touch is process-wide:
// lock state, maximise mode, custom configuration folder, URL opener, program launcher and queued
// dialog answers. SetUp therefore brings a known start state and TearDown takes the replacements
// out again, so that the tests do not depend on their order.
class TitleBarGuiTest : public testsupport::WithUserData<> {
protected:
    static void SetUpTestSuite()
    {
        WithUserData::SetUpTestSuite();
        // The log manager is given the sink's address once for the whole suite. The sink is a
        // static object, so that address stays valid for all tests.
        Dorvane::CLocalLogManager::Instance().init(&sink());
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_ready);
        // Each test starts with language 0 in the settings file. Tests about another language
        // write the file again before they create the object that reads it.
        ASSERT_TRUE(titletest::WriteClientSettings(s_root->filePath("Setup.xml"), 0));
        sink().clear();
        Glimmet::ResetDialogAnswersForTesting();
        COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
        Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(Glimmet::CWidgetMaximizeManager::kMaximize);
        // A fresh folder for each test means that no custom key is set until setCustom() writes
        // the file.
        customFolder = std::make_unique<QTemporaryDir>();
        Dorvane::CCustomConfigMgr::Instance().setFolderForTesting(customFolder->path() + "/");
        // Addresses are recorded instead of being opened on the desktop. openResult is read at the
        // time of the call, so a test can change the outcome later on. The function refers to the
        // fixture and has to be removed in TearDown, before the fixture is destroyed.
        os::SetOpenUrlForTesting([this](const QUrl& url) {
            opened.push_back(url);
            return openResult;
        });
    }
    void TearDown() override
    {
        os::SetOpenUrlForTesting({});
        // The launcher replacements refer to local variables of the tests that set them, so none
        // may stay installed after its test.
        Base::ProcessUtil::SetLaunchAppForTesting({});
        PemroseSpace::Pemrose::setNeutralForTesting(-1);
        Dorvane::CCustomConfigMgr::Instance().setFolderForTesting(QString());
        Glimmet::ResetDialogAnswersForTesting();
        COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
    }

    // Writes the whole configuration file anew. Keys from an earlier call are gone afterwards, and
    // only the given lines are in force.
    void setCustom(const QString& lines)
    {
        QFile file(customFolder->filePath(Dorvane::CCustomConfigMgr::kFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Custom]\n" + lines + "\n").toUtf8());
    }

    // The sink is created at the first call, which SetUpTestSuite makes, and is shared from then
    // on; SetUp empties it for each test.
    static titletest::SystemLogSink& sink()
    {
        static titletest::SystemLogSink s;
        return s;
    }

    std::unique_ptr<QTemporaryDir> customFolder;
    std::vector<QUrl> opened;
    bool openResult = true;
};

// ---- Title bar -------------------------------------------------------------

TEST_F(TitleBarGuiTest, SizeRequestsMaximiseGoFullScreenOrRestoreBySize)
{
    struct Row {
        const char* name;
        int width;
        int height;
        int mode;
        bool maximised;
        bool fullScreen;
    };
    // A -1 in either direction asks for the largest size, and the other number is then ignored: -1
    // by 600 maximises just as -1 by -1 does. The mode decides between maximised (0) and full
    // screen (1). Only two positive numbers, such as 1024 by 768, restore the window and set that
    // size.
    const Row rows[] = {
        {"both -1 maximises", -1, -1, 0, true, false},
        {"one -1 maximises", -1, 600, 0, true, false},
        {"both -1 in full-screen mode", -1, -1, 1, false, true},
        {"one -1 in full-screen mode", 800, -1, 1, false, true},
        {"a size restores it", 1024, 768, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SizedWindow window;
        auto* title = new CMainWindowTitle(&window);
        window.put(title);
        window.resize(640, 480);
        window.show();
        // The mode is shared by the whole process, so each row sets its own; the next test's SetUp
        // puts kMaximize back.
        Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(row.mode);
        const bool sized = row.width > 0 && row.height > 0;
        if (sized)
            window.ShowMaximized(); // so the size request really restores
        // Emitting the title's own signal from outside takes the same path as a size request made
        // by a widget in the bar.
        emit title->SignalShowSize(row.width, row.height);
        EXPECT_EQ(window.IsMaximized(), row.maximised);
        EXPECT_EQ(window.IsFullScreen(), row.fullScreen);
        if (sized) {
            EXPECT_EQ(window.size(), QSize(row.width, row.height));
        }
    }
}

TEST_F(TitleBarGuiTest, TheMaximiseButtonFollowsTheSizeStateOnePassLater)
{
    SizedWindow window;
    auto* title = new CMainWindowTitle(&window);
    window.put(title);
    window.resize(640, 480);
    window.show();
    QToolButton* button = title->maximizeButtonForTesting();
    EXPECT_EQ(button->objectName(), QString("m_pFullSizeBtn"));
    EXPECT_EQ(button->toolTip(), QString("Maximize"));

    // The window changes within the click, but the button follows only when the event loop runs.
    // Its name and tool tip are therefore checked before and after processEvents(), and they
    // change together: m_pFullSizeBtn with "Maximize", m_pNormalSizeBtn with "ExitFullWindow".
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(window.IsMaximized());
    EXPECT_EQ(button->objectName(), QString("m_pFullSizeBtn")); // the change is queued
    QCoreApplication::processEvents();
    EXPECT_EQ(button->objectName(), QString("m_pNormalSizeBtn"));
    EXPECT_EQ(button->toolTip(), QString("ExitFullWindow"));

    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.IsMaximized());
    EXPECT_EQ(button->objectName(), QString("m_pFullSizeBtn"));
    EXPECT_EQ(button->toolTip(), QString("Maximize"));
}

// Records every size the window is given.
class SizeRecorder final : public QObject {
public:
    std::vector<QSize> sizes;
    // Returning false lets the event go on to the window, so that watching does not alter its
    // behaviour.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
};

TEST_F(TitleBarGuiTest, AReleaseNudgesANormalWindowByOnePixelAndLeavesAMaximisedOne)
{
    SizedWindow window;
    auto* title = new CMainWindowTitle(&window);
    window.put(title);
    window.resize(640, 480);
    window.show();
    // The resize events from showing the window must be handled before the recorder is installed,
    // or they would be counted as part of the nudge.
    QCoreApplication::processEvents();
    SizeRecorder recorder;
    window.installEventFilter(&recorder);
    const QSize normal = window.size();

    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCoreApplication::processEvents();
    // A window of 640 by 480 is given 641 by 481 and then 640 by 480 again. Comparing the final
    // size alone would show nothing, so the list of sizes is compared.
    EXPECT_EQ(recorder.sizes, (std::vector<QSize>{normal + QSize(1, 1), normal}));

    window.ShowMaximized();
    QCoreApplication::processEvents();
    const QSize maximised = window.size();
    // Maximising has itself caused resize events. They are dropped once they have been handled, so
    // that the list holds only what the second release causes.
    recorder.sizes.clear();
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.sizes.empty());
    EXPECT_EQ(window.size(), maximised);
    EXPECT_TRUE(window.IsMaximized());
}

TEST_F(TitleBarGuiTest, TheAreasAreLaidOutInKeyOrderWithTheSystemMenuAssembled)
{
    SizedWindow window;
    auto* title = new CMainWindowTitle(&window);
    window.put(title);
    window.resize(1280, 400);
    window.show();
    // The positions are meaningful only after the layouts have run for the shown window.
    QCoreApplication::processEvents();
    auto* name = title->findChild<QLabel*>("m_pClientName");
    CSystemMenuWidget* menu = title->systemMenuWidgetForTesting();
    QToolButton* close = title->closeButtonForTesting();
    ASSERT_NE(name, nullptr);
    ASSERT_NE(menu, nullptr);
    // The widgets sit in different parents, so their own x() values cannot be compared. Each left
    // edge is mapped into the title's coordinates first.
    auto x = [title](QWidget* w) { return w->mapTo(title, QPoint(0, 0)).x(); };
    EXPECT_LT(x(name), x(menu));
    EXPECT_LT(x(menu), x(title->lockButtonForTesting()));
    EXPECT_LT(x(title->lockButtonForTesting()), x(title->minimizeButtonForTesting()));
    EXPECT_LT(x(title->maximizeButtonForTesting()), x(close));
    // The status widget and the user frame are searched below the system menu widget and not below
    // the title, which proves where they were put.
    EXPECT_NE(menu->findChild<CSystemStatusWidget*>(), nullptr);
    EXPECT_NE(menu->findChild<CUserFrame*>(), nullptr);
    EXPECT_EQ(title->minimizeButtonForTesting()->toolTip(), QString("Minimize"));
    EXPECT_EQ(close->toolTip(), QString("Close"));
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::ALT + Qt::Key_F4));
}

TEST_F(TitleBarGuiTest, LockingFromTheTitleLocksBeforeTheBarShowsAndACancelWritesOnlyTheLockLog)
{
    SizedWindow window;
    auto* title = new CMainWindowTitle(&window);
    window.put(title);
    window.resize(900, 500);
    window.show();
    // Both values start at -1, which no correct run leaves, so a lock dialog that never opens
    // makes the checks after the click fail.
    int stateWhileShown = -1;
    int barWidth = -1;
    // The click does not return before the dialog is finished, so the answer has to be queued
    // first and looks at the state from inside. At that moment the lock is already in force and
    // its log entry written.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        EXPECT_NE(qobject_cast<CLockWidget*>(&dialog), nullptr);
        stateWhileShown = COrvoApplicationManager::Instance()->getLockState();
        barWidth = dialog.width();
        EXPECT_EQ(sink().types(), std::vector<int>{2});
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(title->lockButtonForTesting(), Qt::LeftButton);
    EXPECT_EQ(stateWhileShown, COrvoApplicationManager::kLocked);
    EXPECT_EQ(barWidth, 900);
    // Still the one entry of type 2: cancelling the unlock adds no record of its own.
    EXPECT_EQ(sink().types(), std::vector<int>{2});
}

TEST_F(TitleBarGuiTest, EscapeClosesNeitherTheLockBarNorTheUnlockWindow)
{
    CLockWidget bar;
    bar.show();
    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_TRUE(bar.isVisible());
    // A rejected dialog also has the result 0, so visibility is the check that decides and the
    // result only shows that nothing accepted it.
    EXPECT_EQ(bar.result(), 0);
    CLockWnd wnd;
    wnd.show();
    QTest::keyClick(&wnd, Qt::Key_Escape);
    EXPECT_TRUE(wnd.isVisible());
    EXPECT_EQ(wnd.result(), 0);
}

TEST_F(TitleBarGuiTest, WhenThePasswordBarTimesOutTheKeyboardIsBackOnTheUnlockButton)
{
    CLockWidget lock;
    // With 50 ms the idle time runs out well within the 2000 ms that the answer below waits for
    // the password bar to hide.
    lock.setIdleIntervalForTesting(50);
    lock.show();
    lock.activateWindow();
    // The focus checks below mean something only if the lock bar was the active window before the
    // password bar took over.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lock));
    auto* unlock = lock.findChild<QWidget*>("m_DeclockBtn");
    bool timedOut = false;
    // The answer neither types nor closes anything. It activates the password bar and keeps the
    // event loop running until the bar's own idle time hides it, then hands its result back
    // unchanged.
    Glimmet::PushDialogAnswerForTesting([&](QDialog& bar) {
        bar.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&bar));
        timedOut = QTest::qWaitFor([&] { return bar.isHidden(); }, 2000);
        return bar.result();
    });
    lock.OnUnlockBtnClicked();
    ASSERT_TRUE(timedOut);
    EXPECT_FALSE(unlock->isHidden());
    EXPECT_EQ(lock.result(), 0);
    // A window is activated asynchronously, so the return of the lock bar is waited for and not
    // read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &lock; }, 1000));
    EXPECT_EQ(QApplication::focusWidget(), unlock);
    // Return now reaches the lock bar: it opens the password bar again.
    int opened = 0;
    Glimmet::PushDialogAnswerForTesting([&](QDialog&) {
        ++opened;
        return int(QDialog::Rejected);
    });
    // Without a focused widget no key is sent and the count stays at 0, so the check below reports
    // the fault instead of a null pointer being used.
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
}

// ---- Full-screen lock strip ---------------------------------------------------

TEST_F(TitleBarGuiTest, TheStripButtonReadsAddLockThenUnlockAlsoWhenLockedFromOutside)
{
    CFullScreenLockWidget strip;
    Glimmet::CToolPushButton* button = strip.lockButtonForTesting();
    EXPECT_EQ(strip.objectName(), QString("_kestrun_FullScreenLockWidget"));
    EXPECT_EQ(button->text(), QString("AddLock"));
    // State 1 means unlocked, as SetUp has left it, and 0 means locked. The button names the
    // action it offers: "AddLock" in state 1 and "Unlock" in state 0.
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), QString("Unlock"));
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 0);
    EXPECT_EQ(sink().types(), std::vector<int>{2});

    // Locked: the button opens the unlock window; rejected, it stays locked.
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    // This click opens a dialog, for which the rejection was queued just before. The recorded
    // title shows that the unlock window was the one asked.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList{"Unlock"});
    EXPECT_EQ(button->text(), QString("Unlock"));
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 0);

    strip.setLockState(1);
    EXPECT_EQ(button->text(), QString("AddLock"));
    strip.setLockState(0); // Ctrl+L of the full-screen view
    EXPECT_EQ(button->text(), QString("Unlock"));
    EXPECT_EQ(COrvoApplicationManager::Instance()->getLockState(), 0);
    // Still one entry, from the click. Setting the state through setLockState() changes text and
    // lock but writes no log.
    EXPECT_EQ(sink().types(), std::vector<int>{2});
}

TEST_F(TitleBarGuiTest, TheStripButtonShowsItsWholeTextInEitherState)
{
    CFullScreenLockWidget strip;
    Glimmet::CToolPushButton* button = strip.lockButtonForTesting();
    strip.show();
    // Each text is measured right after a change, and the locked one a second time after coming
    // back, so a width kept from the other text would be noticed.
    for (int state : {0, 1, 0}) {
        SCOPED_TRACE(state);
        strip.setLockState(state);
        QCoreApplication::processEvents();
        EXPECT_EQ(button->height(), 30);
        EXPECT_GE(button->width(), 80);
        // Border, icon and text: a narrower button cuts the text's start.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}

TEST_F(TitleBarGuiTest, TheStripHidesAfterTheHideTimeOnlyWithTheCursorOutside)
{
    CFullScreenLockWidget strip;
    strip.setHideIntervalForTesting(60);
    // The strip covers x from 100 to 499 and y from 0 to 44. The cursor at (300, 20) is therefore
    // inside it, and at (300, 300) well below it.
    strip.setGeometry(100, 0, 400, 45);
    QCursor::setPos(300, 20);
    strip.show();
    // A wait of 250 ms covers several periods of 60 ms, so the timer has fired while the cursor
    // was inside. It must still be running then, since otherwise the strip would not hide after
    // the cursor leaves.
    QTest::qWait(250);
    EXPECT_TRUE(strip.isVisible());
    EXPECT_TRUE(strip.hideTimerForTesting()->isActive());

    QCursor::setPos(300, 300);
    QTest::qWait(250);
    EXPECT_FALSE(strip.isVisible());
    EXPECT_FALSE(strip.hideTimerForTesting()->isActive());

    // Escape hides it while unlocked, and only then.
    strip.show();
    QTest::keyClick(&strip, Qt::Key_Escape);
    EXPECT_FALSE(strip.isVisible());
    strip.setLockState(0);
    strip.show();
    QTest::keyClick(&strip, Qt::Key_Escape);
    EXPECT_TRUE(strip.isVisible());
}

// ---- Status labels ---------------------------------------------------------

class MonitorScope {
public:
    // Creates the process-wide monitor and deletes it at the end of the scope, also when an ASSERT
    // leaves the test early. At most one scope should be alive at a time, since all share the
    // single instance.
    MonitorScope() { Dorvane::CSystemStatusMonitor::CreateInstance(nullptr); }
    ~MonitorScope() { Dorvane::CSystemStatusMonitor::DeleteInstance(); }
    Dorvane::CSystemStatusMonitor* operator->() const { return Dorvane::CSystemStatusMonitor::Instance(); }
};

TEST_F(TitleBarGuiTest, ReadingsReachTheCardLimitedTo100)
{
    // The limit works upwards only: 130 is shown as 100% with the bar at 100, while -5 is shown as
    // it is.
    struct Row {
        int reading;
        const char* text;
        int bar;
    };
    // A reading outside the bar's range leaves the bar where it was.
    const Row rows[] = {{130, "100%", 100}, {100, "100%", 100}, {0, "0%", 0}, {-5, "-5%", 0}};
    MonitorScope monitor;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reading);
        // Each row has a new label, so the bar that -5 leaves alone shows its start value and
        // nothing carried over from another reading.
        CNetLabel label;
        monitor->setUsageForTesting(row.reading, row.reading, row.reading);
        // The poll step is called by hand, so the check does not have to wait for the timer.
        label.OnProcessState();
        CDispFrame* card = label.cardForTesting();
        for (const char* name : {"m_pNetValueLbl", "m_pCpuValueLbl", "m_pRamValueLbl"}) {
            QLabel* value = card->findChild<QLabel*>(name);
            EXPECT_EQ(value->text(), QString(row.text));
            EXPECT_EQ(value->toolTip(), QString(row.text));
        }
        for (const char* name : {"m_ProBar1", "m_ProBar2", "m_ProBar3"})
            EXPECT_EQ(card->findChild<QProgressBar*>(name)->value(), row.bar);
    }
}

TEST_F(TitleBarGuiTest, WithoutAMonitorTheTicksChangeNothing)
{
    CNetLabel label;
    {
        // The inner scope gives the label one good reading and then deletes the monitor, while the
        // label lives on.
        MonitorScope monitor;
        monitor->setUsageForTesting(40, 50, 60);
        label.OnProcessState();
    }
    // A wait of 60 ms leaves room for several ticks of 10 ms with no monitor to ask. They must
    // neither crash nor clear the card, which keeps 40% and 60.
    label.setPollIntervalForTesting(10);
    QTest::qWait(60);
    CDispFrame* card = label.cardForTesting();
    EXPECT_EQ(card->findChild<QLabel*>("m_pNetValueLbl")->text(), QString("40%"));
    EXPECT_EQ(card->findChild<QProgressBar*>("m_ProBar3")->value(), 60);
}

TEST_F(TitleBarGuiTest, TheCardIsWiderForEnglish)
{
    for (unsigned language : {0u, 1u}) {
        SCOPED_TRACE(language);
        // The card takes its widths when it is built, so the language has to be in the settings
        // file before that. Language 0 gives 208 with bars of 34, language 1 gives 155 with bars
        // of 24.
        ASSERT_TRUE(titletest::WriteClientSettings(s_root->filePath("Setup.xml"), language));
        CDispFrame card;
        EXPECT_EQ(card.width(), language == 0 ? 208 : 155);
        EXPECT_EQ(card.findChild<QProgressBar*>("m_ProBar2")->width(), language == 0 ? 34 : 24);
    }
}

TEST_F(TitleBarGuiTest, TextModeShowsTheNetworkTextAndNeverOpensTheCard)
{
    // The second argument picks the display: 0 shows text, 1 shows the icon that the next test
    // uses.
    CSystemStatusWidget widget(nullptr, 0);
    CNetLabel* label = widget.netLabelForTesting();
    EXPECT_EQ(label->text(), QString("Network0%"));
    widget.show();
    QEvent enter(QEvent::Enter);
    // The enter event is sent straight to the label, so the test does not depend on how the
    // platform turns cursor moves into events.
    QApplication::sendEvent(label, &enter);
    EXPECT_FALSE(label->cardForTesting()->isVisible());
}

TEST_F(TitleBarGuiTest, TheCardOpensBelowTheIconAndLeavingOntoItKeepsIt)
{
    CSystemStatusWidget widget(nullptr, 1);
    widget.setGeometry(600, 100, 92, 31);
    widget.show();
    QCoreApplication::processEvents();
    CNetLabel* label = widget.netLabelForTesting();
    CDispFrame* card = label->cardForTesting();
    EXPECT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(label, &enter);
    ASSERT_TRUE(card->isVisible());
    const QPoint centre = label->rect().center();
    // The card ends about 8 px right of the icon's centre and starts at its lower edge. In
    // language 0 the card is 208 wide, so its left edge lies 200 px left of the centre.
    EXPECT_EQ(card->pos(), label->mapToGlobal(QPoint(centre.x() - card->width() + 8, centre.y() + label->height() / 2)));

    // Onto the card: it stays.
    QCursor::setPos(card->geometry().center());
    // A leave event carries no position, so the cursor's real place decides whether the card
    // stays. It has to be moved before the event is sent.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_TRUE(card->isVisible());

    // Off the card: it hides and the icon is reset.
    label->setPixmap(QPixmap());
    // The picture was emptied beforehand so that its return is visible. The card hides on its own
    // leave event although the test cursor still rests on it.
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());

    // Leaving the icon elsewhere hides it at once.
    QApplication::sendEvent(label, &enter);
    // The cursor is now on neither widget, so the icon's leave event is enough to hide the card.
    QCursor::setPos(0, 700);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(card->isVisible());
}

// ---- Files and Help menus, about dialog -------------------------------------

TEST_F(TitleBarGuiTest, TheHelpMenuEntriesFollowTheCustomKeyAndTheBrand)
{
    struct Row {
        const char* name;
        const char* custom; // null: key 6 unset
        int neutral;
        QStringList entries;
        bool local; // the manual entry opens the local file
    };
    const QStringList all{"UserManual", "About", "OpenSourceSoftwareLicenses"};
    // Key 6 set to 1 takes the manual out of the menu. Another text, such as "Guide", keeps the
    // entry and its label, so it names the file and not the menu text. The neutral setting then
    // decides between the local file and the online address.
    const Row rows[] = {
        {"unset, neutral", nullptr, 1, all, true},
        {"unset, branded", nullptr, 0, all, false},
        {"hidden", "6=1", 1, {"About", "OpenSourceSoftwareLicenses"}, false},
        {"renamed, neutral", "6=Guide", 1, all, true},
        {"renamed, branded", "6=Guide", 0, all, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one folder. Without the removal, a row with no custom value would still
        // find the key of the row before.
        QFile::remove(customFolder->filePath(Dorvane::CCustomConfigMgr::kFileName));
        if (row.custom)
            setCustom(row.custom);
        PemroseSpace::Pemrose::setNeutralForTesting(row.neutral);
        CHelpMenu menu("Help", nullptr);
        QStringList texts;
        int f1 = 0;
        for (QAction* action : menu.actions()) {
            texts << action->text();
            // The comparison adds 1 for each action that has F1. The sum must be 1 with a manual
            // entry and 0 without, so the shortcut neither doubles nor moves to another entry.
            f1 += action->shortcut() == QKeySequence(Qt::Key_F1);
        }
        EXPECT_EQ(texts, row.entries);
        QAction* manual = menu.userManualActionForTesting();
        EXPECT_EQ(f1, manual ? 1 : 0);
        if (!manual)
            continue;
        QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        // Dialog titles and opened addresses pile up over the rows, so both are emptied before the
        // entry is triggered.
        Glimmet::ResetDialogAnswersForTesting();
        opened.clear();
        manual->trigger();
        if (row.local) {
            // No manual is installed beside the test program.
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices.at(0).at(0).toString(), QString("CannotFindTheUserManual"));
            EXPECT_TRUE(opened.empty());
        } else {
            // The online path: no address configured, the error box first.
            EXPECT_EQ(notices.size(), 0);
            EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting().value(0), QString("ErrorAWHJRPNI"));
        }
    }
}

TEST_F(TitleBarGuiTest, TheLocalManualIsOpenedByItsFileAddressAlsoWithBlanksAndHash)
{
    PemroseSpace::Pemrose::setNeutralForTesting(1);
    QTemporaryDir install;
    const QString folder = install.filePath("Program Files #2/Atelon");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile manual(folder + "/My Guide.pdf");
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    // The key holds the path without its ending: "/My Guide" has to lead to the file "My
    // Guide.pdf".
    setCustom("6=" + folder + "/My Guide");
    CHelpMenu menu("Help", nullptr);
    menu.onOpenUserManual();
    ASSERT_EQ(opened.size(), 1u);
    // In an address a bare "#" starts the fragment, so the path would be cut at "Program Files ".
    // fromLocalFile() encodes it, and turning the address back into a path has to give the full
    // name again.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder + "/My Guide.pdf"));
    EXPECT_EQ(opened[0].toLocalFile(), folder + "/My Guide.pdf");

    opened.clear();
    menu.onOpenSourceSoftwareLicenses();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(Glimmet::GetTargetPathFile("Open Source Software Licenses")));
}

TEST_F(TitleBarGuiTest, AManualThatNoProgramOpensIsNamedWithItsPath)
{
    PemroseSpace::Pemrose::setNeutralForTesting(1);
    QTemporaryDir install;
    const QString path = install.filePath("At #1/My Guide.pdf");
    ASSERT_TRUE(QDir().mkpath(install.filePath("At #1")));
    QFile manual(path);
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    setCustom("6=" + install.filePath("At #1/My Guide"));
    // The same file is tried with a desktop that refuses it and one that takes it. The address is
    // handed over in both runs, and only the refusal leads to a notice.
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "opened" : "no program opens it");
        openResult = taken;
        opened.clear();
        QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        CHelpMenu menu("Help", nullptr);
        menu.onOpenUserManual();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toLocalFile(), path);
        if (taken) {
            EXPECT_EQ(notices.size(), 0);
            continue;
        }
        ASSERT_EQ(notices.size(), 1);
        const QString text = notices.at(0).at(0).toString();
        // Without a translation the text is the bare key, which has no place for the path; the
        // path is then put behind it after a blank.
        EXPECT_TRUE(text.startsWith("TheUserManualCannotBeOpened")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(" " + path)) << text.toStdString();
    }
    // The translations put the path where their text has its place.
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/English/Calvia.qm"))));
    QCoreApplication::installTranslator(&translator);
    openResult = false;
    QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    CHelpMenu menu("Help", nullptr);
    menu.onOpenUserManual();
    // The notice was already made during the call, so the translator can go before the checks.
    // Other tests expect the untranslated keys.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), "The user manual could not be opened. You can open it by hand: " + path);
}

TEST_F(TitleBarGuiTest, AChineseClientOpensTheChineseManualWhereItIsInstalled)
{
    PemroseSpace::Pemrose::setNeutralForTesting(1);
    const QString english = Glimmet::GetTargetPathFile(CHelpMenu::kUserManualFile);
    const QString chinese = Glimmet::GetTargetPathFile(CHelpMenu::kChineseUserManualFile);
    // The manuals lie beside the test program for this test only.
    struct Installed {
        // Removes the files on every way out, also when an ASSERT ends the test. Manuals left
        // beside the program would make the test of the help entries fail, which needs them
        // absent.
        ~Installed()
        {
            for (const QString& path : paths)
                QFile::remove(path);
        }
        // Only a file that could be created is listed, so the size of the list also tells whether
        // the installation worked.
        void add(const QString& path)
        {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                paths << path;
        }
        QStringList paths;
    } installed;
    installed.add(english);
    ASSERT_EQ(installed.paths.size(), 1);
    struct Row {
        unsigned language;
        bool chineseInstalled;
        QString expected;
    };
    // The row without the Chinese manual has to come first, because the file stays once it is
    // installed. Language 1 falls back to the English manual in that row, and language 0 keeps the
    // English one even when both are there.
    const Row rows[] = {
        {1, false, english},
        {0, true, english},
        {1, true, chinese},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "language " << row.language << ", Chinese manual " << row.chineseInstalled);
        // The size is 1 while only the English manual is installed, so the Chinese one is added
        // once and not again in the third row.
        if (row.chineseInstalled && installed.paths.size() == 1)
            installed.add(chinese);
        ASSERT_EQ(QFileInfo::exists(chinese), row.chineseInstalled);
        ASSERT_TRUE(titletest::WriteClientSettings(s_root->filePath("Setup.xml"), row.language));
        opened.clear();
        CHelpMenu menu("Help", nullptr);
        menu.onOpenUserManual();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toLocalFile(), row.expected);
    }
}

TEST_F(TitleBarGuiTest, AnOnlineAddressThatCannotBeOpenedOffersTheCopy)
{
    struct Row {
        unsigned language;
        const char* address;
    };
    for (const Row& row : {Row{0, "https://atelon.invalid/product"}, Row{1, "https://atelon.invalid/manual-zh.pdf"}}) {
        SCOPED_TRACE(row.language);
        // Both addresses are written in each round, so the language alone decides which one is
        // used: the product page for 0, the manual for 1.
        ASSERT_TRUE(titletest::WriteClientSettings(s_root->filePath("Setup.xml"), row.language, 8080,
            "https://atelon.invalid/product", "https://atelon.invalid/manual-zh.pdf"));
        Glimmet::ResetDialogAnswersForTesting();
        opened.clear();
        openResult = false;
        // The two rounds share the clipboard. Emptying it keeps a text from before from passing as
        // the copy made now.
        QGuiApplication::clipboard()->clear();
        Glimmet::PushDialogResultForTesting(1); // the copy button
        CHelpMenu menu("Help", nullptr);
        menu.onOpenUserManualOnline();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toString(), QString(row.address));
        // The refusal leads to the "Caution" box, whose queued answer 1 copies the address, and
        // then to a second box that confirms it. The order of the titles is part of the check.
        EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), (QStringList{"Caution", "Succeeded"}));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(row.address));
    }
    // The desktop takes it: nothing more is asked.
    Glimmet::ResetDialogAnswersForTesting();
    openResult = true;
    CHelpMenu menu("Help", nullptr);
    menu.onOpenUserManualOnline();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
}

TEST_F(TitleBarGuiTest, TheBuildDateIsReadFromTheCompilerDateLiteral)
{
    struct Row {
        const char* literal;
        const char* date;
    };
    // The parts are read by their place in the text. In "Jan  3 2025" the blank before the day
    // becomes a zero, giving 20250103. A part that is unknown or absent becomes zeros: "Foo" gives
    // month 00, and "Jan" alone gives year 0000, month 01 and day 00, so 00000100.
    const Row rows[] = {
        {"Jan  3 2025", "20250103"},
        {"Dec 31 1999", "19991231"},
        {"May 17 2026", "20260517"},
        {"Foo 12 2025", "20250012"}, // unknown month
        {"", "00000000"},
        {"Jan", "00000100"}, // cut short
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.literal);
        EXPECT_EQ(CAboutDialog::buildDateText(row.literal), QString(row.date));
    }
    EXPECT_EQ(CAboutDialog::buildDateText(nullptr), QString("00000000"));
}

TEST_F(TitleBarGuiTest, TheAboutDialogShowsVersionBuildDateAndTheRightsOnlyWhenBranded)
{
    for (int neutral : {1, 0}) {
        SCOPED_TRACE(neutral);
        PemroseSpace::Pemrose::setNeutralForTesting(neutral);
        // The version is passed in without a "V"; the dialog puts one in front and adds the build
        // date behind.
        CAboutDialog dialog(nullptr, "1.0.1.2");
        auto label = [&dialog](const char* name) { return dialog.findChild<QLabel*>(name); };
        EXPECT_EQ(dialog.GetTitle(), QString("About"));
        // The date is the dialog's own compile date, which a compiler cache
        // may keep from an earlier day than this file's: its form is checked
        // here, its parsing by the table above.
        const QString version = label("m_pLabelVersion")->text();
        EXPECT_TRUE(QRegularExpression("^V1\\.0\\.1\\.2 build\\d{8}$").match(version).hasMatch())
            << version.toStdString();
        EXPECT_EQ(label("m_pNameLabel")->text(), dialog.softNameString());
        EXPECT_EQ(label("m_pRightsLabel")->isHidden(), neutral == 1);
        EXPECT_EQ(label("m_pRightsLabel")->text(), QString("RightsReserved"));
        EXPECT_EQ(dialog.size(), QSize(500, 220));
    }
    // The shipped version has no "V" of its own.
    EXPECT_EQ(PemroseSpace::Pemrose::getVersionNumber(), "1.0.0");

    // Key 5 replaces the whole line, so neither the "V" nor the build date is added to it.
    setCustom("5=Version 7 (custom)");
    CAboutDialog custom(nullptr, "1.0.1.2");
    EXPECT_EQ(custom.findChild<QLabel*>("m_pLabelVersion")->text(), QString("Version 7 (custom)"));
    EXPECT_FALSE(custom.findChild<QLabel*>("m_pLogoLabel")->pixmap(Qt::ReturnByValue).isNull());

    // A custom logo that is no picture leaves the logo empty.
    QFile notAPicture(customFolder->filePath("logo.png"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a picture");
    notAPicture.close();
    // This call rewrites the file, so key 5 is no longer set. The logo is given by its bare name
    // and lies in the custom folder.
    setCustom("3=logo.png");
    CAboutDialog badLogo(nullptr, "1.0.1.2");
    EXPECT_TRUE(badLogo.findChild<QLabel*>("m_pLogoLabel")->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(TitleBarGuiTest, TheAboutDialogOpensCentredOnTheWindowOfTheMenu)
{
    SizedWindow window;
    window.setGeometry(100, 100, 640, 420);
    window.show();
    CHelpMenu help("Help", &window);
    // Opened from the title bar's menu button at the window's top right.
    help.popup(QPoint(window.geometry().right() - 40, window.geometry().top() + 30));
    QPoint centre;
    bool about = false;
    Glimmet::PushDialogAnswerForTesting([&](QDialog& dialog) {
        about = qobject_cast<CAboutDialog*>(&dialog) != nullptr;
        // The position is read while the dialog is open, and with its frame, since the window's
        // frame is what it is compared with.
        centre = dialog.frameGeometry().center();
        return int(QDialog::Accepted);
    });
    help.onAbout();
    help.hide();
    ASSERT_TRUE(about);
    const QPoint offset = centre - window.frameGeometry().center();
    // Centres of rectangles are rounded to whole pixels, so a distance of up to 2 px in both
    // directions together is accepted.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(TitleBarGuiTest, EachFilesWindowIsMadeOnceAndShownAgain)
{
    CFileMenu menu("Files", nullptr);
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << action->text();
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{"OpenCapturedPicture", "OpenVideoFile", "OpenLogFile"}));

    menu.OnOpenSnapshotFile();
    // The explorer's header is not included here, so the pointer is reinterpreted. That holds as
    // long as the QWidget part lies at the start of the object.
    QWidget* pictures = reinterpret_cast<QWidget*>(CFileMenu::snapshotExplorerForTesting());
    ASSERT_NE(pictures, nullptr);
    // Hiding stands for the user closing the window. The next opening must show the same object
    // again and not make a second one.
    pictures->hide();
    menu.OnOpenSnapshotFile();
    EXPECT_EQ(reinterpret_cast<QWidget*>(CFileMenu::snapshotExplorerForTesting()), pictures);
    EXPECT_TRUE(pictures->isVisible());

    menu.OnOpenVideoFile();
    QWidget* videos = reinterpret_cast<QWidget*>(CFileMenu::videoExplorerForTesting());
    ASSERT_NE(videos, nullptr);
    menu.OnOpenVideoFile();
    EXPECT_EQ(reinterpret_cast<QWidget*>(CFileMenu::videoExplorerForTesting()), videos);

    CToolWindowHost& logs = CFileMenu::logViewerHostForTesting();
    menu.OnOpenLogFile();
    QWidget* viewer = logs.contentForTesting();
    Glimmet::CBaseDialog* host = logs.dialogForTesting();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The host has exactly the viewer's size here, unlike some tool windows, whose hosts are
    // higher than their content.
    EXPECT_EQ(host->size(), viewer->size());
    host->hide();
    menu.OnOpenLogFile();
    EXPECT_EQ(logs.contentForTesting(), viewer);
    EXPECT_EQ(logs.dialogForTesting(), host);
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(viewer->isVisible());
    // The windows are reached through static functions and are not made anew by each menu, so they
    // are hidden before the test ends.
    host->hide();
    pictures->hide();
    videos->hide();
}

// ---- Tool menu, user card ----------------------------------------------------

TEST_F(TitleBarGuiTest, ToolWindowsAreSingleAndArmingReloadsAtEveryOpening)
{
    CToolMenu menu("Tool", nullptr);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Broadcast", "DeviceArmingControl", "AlarmOutputControl", "Player"}));

    struct Row {
        const char* name;
        // A pointer to the menu's member function lets the three windows share one course of
        // opening, hiding and opening again.
        void (CToolMenu::*open)();
        CToolWindowHost& host;
        int extraHeight;
    };
    // The last number is the height that the dialog has beyond its content: 20 for broadcast, 40
    // for arming and none for the alarm output.
    const Row rows[] = {
        {"broadcast", &CToolMenu::OnBroadcast, CToolMenu::broadcastHostForTesting(), 20},
        {"arming", &CToolMenu::OnArming, CToolMenu::armingHostForTesting(), 40},
        {"alarm output", &CToolMenu::OnAlarmOutputControl, CToolMenu::alarmOutputHostForTesting(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (menu.*row.open)();
        QWidget* content = row.host.contentForTesting();
        Glimmet::CBaseDialog* dialog = row.host.dialogForTesting();
        ASSERT_NE(content, nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->size(), QSize(content->width(), content->height() + row.extraHeight));
        dialog->hide();
        // Meanwhile the content grew: the next opening follows it.
        const QSize grown = content->size() + QSize(30, 12);
        // The content grows by 30 by 12 while hidden. The broadcast dialog must then be 30 wider,
        // and its height the new content height plus the same 20, so the size is worked out at
        // each opening.
        content->setFixedSize(grown);
        (menu.*row.open)();
        EXPECT_EQ(row.host.contentForTesting(), content);
        EXPECT_EQ(row.host.dialogForTesting(), dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(content->isVisible());
        // Opening again must not move the content to another parent, or the dialog would come up
        // empty.
        EXPECT_EQ(content->parentWidget(), dialog);
        EXPECT_EQ(dialog->size(), QSize(grown.width(), grown.height() + row.extraHeight));
        dialog->hide();
    }
    auto* guard = qobject_cast<CDeviceGuard*>(CToolMenu::armingHostForTesting().contentForTesting());
    ASSERT_NE(guard, nullptr);
    // Once when it is made, then at each of the two openings.
    EXPECT_EQ(guard->loadCountForTesting(), 3);
}

TEST_F(TitleBarGuiTest, ToolWindowsCarryTheirEntrysTitleAndStayInsideTheMainWindow)
{
    // A main window in the screen's right part, as the tool menu pops up
    // from its title bar near the right edge.
    QWidget main;
    main.setGeometry(QRect(0, 0, 800, 600));
    main.show();
    QWidget titleBar(&main);
    CToolMenu menu("Tool", &titleBar);
    // The window's top right pixel is (799, 0), so the menu pops up at (759, 30). A tool window
    // placed at the menu without correction would reach over the right edge.
    menu.popup(main.geometry().topRight() - QPoint(40, -30));
    struct Row {
        const char* name;
        void (CToolMenu::*open)();
        CToolWindowHost& host;
        const char* title;
    };
    const Row rows[] = {
        {"broadcast", &CToolMenu::OnBroadcast, CToolMenu::broadcastHostForTesting(), "Broadcast"},
        {"arming", &CToolMenu::OnArming, CToolMenu::armingHostForTesting(), "DeviceArmingControl"},
        {"alarm output", &CToolMenu::OnAlarmOutputControl, CToolMenu::alarmOutputHostForTesting(),
            "AlarmOutputControl"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (menu.*row.open)();
        Glimmet::CBaseDialog* dialog = row.host.dialogForTesting();
        ASSERT_NE(dialog, nullptr);
        // The title is the same text as the menu entry, in its untranslated form.
        EXPECT_EQ(dialog->GetTitle(), QString(row.title));
        const QRect room = main.frameGeometry();
        const QRect shown = dialog->frameGeometry();
        EXPECT_GE(shown.left(), room.left());
        EXPECT_LE(shown.right(), room.right());
        // The test screen is 600 px high: a taller dialog starts at the top.
        if (shown.height() <= room.height()) {
            EXPECT_GE(shown.top(), room.top());
            EXPECT_LE(shown.bottom(), room.bottom());
        } else {
            EXPECT_EQ(shown.top(), room.top());
        }
        dialog->hide();
    }
}

TEST_F(TitleBarGuiTest, ThePlayerGetsTheLanguageAsItsOnlyArgument)
{
    std::vector<std::pair<QString, QStringList>> started;
    Base::ProcessUtil::SetLaunchAppForTesting([&](const QString& program, const QStringList& arguments) {
        started.emplace_back(program, arguments);
        return true;
    });
    // Language 1 comes first and 0 second, so a value kept from the first start would show up in
    // the second.
    for (unsigned language : {1u, 0u}) {
        ASSERT_TRUE(titletest::WriteClientSettings(s_root->filePath("Setup.xml"), language));
        CToolMenu menu("Tool", nullptr);
        menu.OnOpenPlayer();
    }
    // The path is cleaned before comparing, since joining the folder and the name may leave parts
    // that cleanPath() normalises.
    const QString player = QDir::cleanPath(Glimmet::GetTargetPath() + "Player/Player");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].first, player);
    EXPECT_EQ(started[0].second, QStringList{"1"});
    EXPECT_EQ(started[1].second, QStringList{"0"});
    // A start that succeeds asks nothing and reports nothing in a dialog.
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
}

TEST_F(TitleBarGuiTest, APlayerThatDoesNotStartIsNamedInANotice)
{
    const QString player = CToolMenu::playerProgram();
    // None is installed beside the test program: the real start fails.
    ASSERT_FALSE(QFile::exists(player));
    struct Row {
        const char* name;
        bool replaced;
        bool startResult;
        QStringList notices;
    };
    const Row rows[] = {
        {"started", true, true, {}},
        {"missing", false, false, {QString("CannotFindThePlayer%1").arg(player)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int starts = 0;
        // The replacement refers to variables of the current round. The second row clears it
        // before anything is started, so the old function is not called after its round has ended,
        // and the real launcher is used.
        if (row.replaced)
            Base::ProcessUtil::SetLaunchAppForTesting([&](const QString&, const QStringList&) {
                ++starts;
                return row.startResult;
            });
        else
            Base::ProcessUtil::SetLaunchAppForTesting({});
        QSignalSpy spy(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        CToolMenu menu("Tool", nullptr);
        menu.OnOpenPlayer();
        QStringList notices;
        // The spy is a list with one argument list for each emission; the notice text is the first
        // argument.
        for (const QList<QVariant>& args : spy)
            notices << args.at(0).toString();
        EXPECT_EQ(notices, row.notices);
        EXPECT_EQ(starts, row.replaced ? 1 : 0);
    }
}

TEST_F(TitleBarGuiTest, TheUserCardTimeHasNoLeadingZeroOnTheHour)
{
    struct Row {
        int hour;
        int minute;
        const char* text;
    };
    for (const Row& row : {Row{9, 5, "9:05 2026-12-15"}, Row{0, 0, "0:00 2026-12-15"}, Row{23, 59, "23:59 2026-12-15"}}) {
        // The time is built in local time and turned into seconds, so the expected text holds in
        // whatever time zone the test runs. The hour loses its leading zero while the minute keeps
        // it: 9 and 5 give "9:05".
        const QDateTime local(QDate(2026, 12, 15), QTime(row.hour, row.minute), Qt::LocalTime);
        EXPECT_EQ(CUserInfoFrame::loginTimeText(local.toSecsSinceEpoch()), QString(row.text));
    }
}

// ---- Picture -----------------------------------------------------------------

TEST_F(TitleBarGuiTest, TheTitleBarWithItsMenusAndCardsIsDrawn)
{
    MonitorScope monitor;
    monitor->setUsageForTesting(23, 41, 67);
    QTranslator english;
    // The translation only makes the picture easier to read. If it cannot be loaded, the
    // untranslated keys are drawn and the checks below hold all the same.
    if (english.load(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/English/Calvia.qm"))))
        QCoreApplication::installTranslator(&english);
    SizedWindow window;
    window.setStyleSheet("QWidget { background: #2b2b2b; color: #e6e6e6; }"
                         "QMenu { background: #3a3a3a; border: 1px solid #555; }"
                         "QMenu::item:selected { background: #d63031; }");
    auto* title = new CMainWindowTitle(&window);
    window.put(title);
    window.setGeometry(0, 0, 800, 260); // the offscreen screen is 800 wide
    window.show();
    QCoreApplication::processEvents();

    CSystemMenuWidget* system = title->systemMenuWidgetForTesting();
    Glimmet::CMenu* main = system->mainMenuForTesting();
    main->popup(QPoint(240, title->height() + 2)); // left of the cards, so that all show
    QCoreApplication::processEvents();
    QMenu* help = main->actions().value(2)->menu();
    // The help menu is placed to the left of the main menu by its own preferred width, with its
    // top at the height of the third entry, to which it belongs.
    help->popup(main->geometry().topLeft()
        + QPoint(-help->sizeHint().width(), main->actionGeometry(main->actions().value(2)).top()));
    QCoreApplication::processEvents();
    CNetLabel* status = system->findChild<CNetLabel*>();
    // The reading is taken by hand before the card opens, so the picture shows 23, 41 and 67 and
    // not the start values.
    status->OnProcessState();
    status->showPopup();
    CUserFrame* user = system->findChild<CUserFrame*>();
    user->showUserInfo();
    QCoreApplication::processEvents();

    QImage picture(window.size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Menus and cards are windows of their own, so a grab of the main window would not contain
    // them. Each is drawn at its own screen position, which fits the picture because the window
    // lies at (0, 0). Later ones cover earlier ones.
    for (QWidget* shown : std::initializer_list<QWidget*>{&window, main, help, status->cardForTesting(), user->cardForTesting()})
        painter.drawPixmap(shown->geometry().topLeft(), shown->grab());
    // The painter has to release the image before it is saved.
    painter.end();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(status->cardForTesting()->isVisible());
    EXPECT_TRUE(user->cardForTesting()->isVisible());
    // The picture goes to the folder named in the environment, or to the system's temporary folder
    // if the variable is not set.
    const QString folder = qEnvironmentVariable("ATELON_TEST_TMP", QDir::tempPath());
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + "/title-bar-menus.png"));
    help->hide();
    main->hide();
    // Removed here so that the tests which compare untranslated keys are not affected; for a
    // translator that was never installed the call does nothing.
    QCoreApplication::removeTranslator(&english);
}

} // namespace
