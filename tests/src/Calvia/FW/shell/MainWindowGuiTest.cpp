/*
 * Drives a real main window through synthetic events and direct calls, then reads its geometry,
 * its visibility and what the fakes recorded. Suite set-up runs before any window exists: it
 * stores a fake alarm module and points the permission and log singletons at the file-wide fakes.
 * Each fixture test then gets a fresh window, while the singletons, the fakes and the alarm page
 * carry over from test to test. SetUp therefore resets the fakes, and TearDown takes the shared
 * page out of the window before destroying it.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/GUIToolkEvent.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/shell/MainDragFrame.h"
#include "src/Calvia/FW/shell/MainWindow.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/MainWindowTitle.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/shell/ShellModuleTestSupport.h"

using namespace clientframework;
using shelltest::FakeModule;

namespace {

// Gives the same answer whatever permission is asked for, so a test controls the quit check by
// flipping one flag.
class FakeUserConfig final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override { return permitted; }
    bool permitted = true;
};

class RecordingLog final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override { records.push_back(record); }
    // Reports a fixed user and success, so code that asks who is logged in gets an answer without
    // a login.
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid = "u";
        name = "n";
        return true;
    }
    // Kept in order of arrival; QuitTable reads the last one.
    std::vector<std::string> records;
};

FakeUserConfig g_user;
RecordingLog g_log;
// One module serves the whole suite, and its page is docked into one window after another. That is
// why the page has to outlive each window.
FakeModule* g_alarm = nullptr;

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initShellResources();
        g_alarm = new FakeModule(QStringLiteral("Alarm"));
        CViewStoregeManager::Instance()->addResidentWidget(g_alarm);
        // The ruler tree is built once; an empty listing here keeps the
        // window from asking a service that is not there.
        DevRulerTreeModel::Instance()->loadRulerTree(protocol::HistoricalData());
        // The configuration holder binds the permission manager to the real
        // user configuration when it is made; it is made first here.
        Dorvane::CPermissionManager::CreateInstance();
        CClientConfigMgr::Instance();
        // Must come after CClientConfigMgr is made: its construction binds the real user
        // configuration, which would replace g_user if the order were reversed.
        Dorvane::CPermissionManager::Instance()->init(&g_user);
        Dorvane::CLocalLogManager::Instance().init(&g_log);
    }

    // QuitTable also calls this by hand for each row, so it must work when a window already
    // exists. In that case the new window is constructed first and the assignment then destroys
    // the old one.
    void SetUp() override
    {
        g_user.permitted = true;
        g_log.records.clear();
        Glimmet::ResetDialogAnswersForTesting();
        m_window = std::make_unique<CMainWindow>();
        // Counts the request to close the server and reports success, so no service is touched.
        m_window->setServerCloseForTesting([this]() {
            ++m_serverCloses;
            return true;
        });
    }

    void TearDown() override
    {
        // Qt deletes children together with their parent. A page still inside the window would be
        // destroyed with it, and the module would hand a dead page to the next test.
        if (g_alarm->page())
            g_alarm->page()->setParent(nullptr);
        // Resetting an empty pointer does nothing, so the framework's own TearDown is harmless
        // after QuitTable has already called this one.
        m_window.reset();
    }

    // Sends the event directly instead of calling QWidget::close(), and reports the window's
    // decision. A QCloseEvent starts out accepted, so false means the handler ignored it.
    bool close()
    {
        QCloseEvent event;
        QCoreApplication::sendEvent(m_window.get(), &event);
        return event.isAccepted();
    }

    // Takes global coordinates. The event carries both forms, so the local position is worked out
    // from where the window stands at this moment.
    void press(const QPoint& global)
    {
        QMouseEvent e(QEvent::MouseButtonPress, m_window->mapFromGlobal(global), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &e);
    }
    // Moves the real cursor as well as sending the event, so a handler sees the same point whether
    // it reads the event or QCursor::pos(). A move has no causing button; the held left button
    // goes into the button state instead.
    void moveTo(const QPoint& global)
    {
        QCursor::setPos(global);
        QMouseEvent e(QEvent::MouseMove, m_window->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &e);
    }
    // The button state is empty here because Qt's state on release leaves out the button just let
    // go.
    void release(const QPoint& global)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, m_window->mapFromGlobal(global), global, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &e);
    }

    std::unique_ptr<CMainWindow> m_window;
    // Increased by the hook installed in SetUp; QuitTable sets it back to 0 for each row.
    int m_serverCloses = 0;
};

TEST(MainWindowHitTest, RegionsOfTheFramelessBorder)
{
    // These edges are x plus width and y plus height. QRect::right() and bottom() give one less,
    // 1379 and 999, the last points inside.
    const QRect g(100, 200, 1280, 800); // right edge 1380, bottom 1000
    struct Row {
        QPoint p;
        int region;
    };
    // The tens digit gives the row and the units digit the column, so 11 is the top left corner,
    // 22 the inside and 33 the bottom right. The points sit on both sides of each limit: x 105
    // still counts as left and 106 does not, y 202 is top and 203 is not, x 1375 is right and 1374
    // is not, y 995 is bottom and 994 is not.
    const Row rows[] = {
        {{100, 200}, 11}, {{105, 202}, 11}, {{700, 201}, 12}, {{1375, 200}, 13},
        {{100, 600}, 21}, {{106, 600}, 22}, {{700, 203}, 22}, {{1374, 994}, 22},
        {{1375, 600}, 23}, {{101, 999}, 31}, {{700, 995}, 32}, {{1379, 999}, 33},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CMainWindow::hitTest(g, row.p), row.region) << row.p.x() << "," << row.p.y();
}

TEST_F(MainWindowTest, BuildsTheFrameAndTheHomePanel)
{
    ASSERT_NE(m_window->dragFrame(), nullptr);
    EXPECT_EQ(CMainWindowManager::Instance()->getMainWindow(), m_window.get());
    EXPECT_EQ(m_window->size(), QSize(1280, 800));
    // The cast leaves the address unchanged, so this compares plain pointers.
    EXPECT_EQ(m_window->dragFrame()->homePanel(), reinterpret_cast<QWidget*>(m_window->homePanel()));
    EXPECT_EQ(m_window->alarmSubstitute()->height(), CMainWindow::kAlarmSubstituteHeight);
    // The window docks the page of the stored module and does not build one of its own.
    EXPECT_EQ(m_window->dockedAlarmCenter(), g_alarm->page());
    EXPECT_TRUE(m_window->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(MainWindowTest, BorderResizeBelowTheLeastSizeIsNotApplied)
{
    m_window->move(100, 100);
    m_window->show();
    const QRect start = m_window->geometry();
    // The corner point lies inside the border band, so the press starts a resize of the right and
    // bottom edges and the top left must stay fixed.
    const QPoint corner = start.bottomRight();
    press(corner);
    moveTo(corner + QPoint(-10, -10));
    EXPECT_EQ(m_window->geometry(), start);
    // The refused move must leave no offset behind: 40 by 30 from the press point gives exactly
    // 1320 by 830, not 10 less.
    moveTo(corner + QPoint(40, 30));
    EXPECT_EQ(m_window->geometry().size(), start.size() + QSize(40, 30));
    EXPECT_EQ(m_window->geometry().topLeft(), start.topLeft());
    moveTo(corner + QPoint(-60, -60)); // 1260 x 770: too narrow
    // A move that goes too far is dropped as a whole. The window keeps the last accepted size and
    // is not clamped to the minimum.
    EXPECT_EQ(m_window->geometry().size(), start.size() + QSize(40, 30));
    release(corner);

    // A press inside never starts a resize.
    const QRect now = m_window->geometry();
    press(now.center());
    moveTo(now.center() + QPoint(80, 80));
    EXPECT_EQ(m_window->geometry(), now);
    release(now.center());
}

// Two conditions must hold together: the window's top is near the screen's top, and the cursor is
// on the screen's first pixel row. The first case fails on the window (100 below), the second on
// the cursor (1 below), and the last, with the window 20 below and the cursor on the row,
// maximises.
TEST_F(MainWindowTest, DraggingTheTitleToAScreensTopMaximises)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const int top = screen->geometry().top();
    m_window->show();
    m_window->move(10, top + 100);
    QCursor::setPos(QPoint(50, top));
    m_window->onAppShowMax();
    EXPECT_FALSE(m_window->IsMaximized());

    m_window->move(10, top + 20);
    QCursor::setPos(QPoint(50, top + 1));
    m_window->onAppShowMax();
    EXPECT_FALSE(m_window->IsMaximized());

    QCursor::setPos(QPoint(50, top));
    // Some platforms ignore setPos, and then the last case cannot be arranged. The skip comes
    // after the two negative cases so that those still run.
    if (QCursor::pos() != QPoint(50, top))
        GTEST_SKIP() << "the platform does not move the cursor";
    m_window->onAppShowMax();
    EXPECT_TRUE(m_window->IsMaximized());
}

// Walks the quit decision in order: permission, confirmation dialog, then the option to stop the
// service. Each later step may run only if the one before it agreed, so without permission no
// dialog appears, and a declined dialog closes no server even though the option is on.
TEST_F(MainWindowTest, QuitTable)
{
    struct Row {
        const char* name;
        bool permitted;
        int answer;
        bool stopService;
        bool closed;
        int serverCloses;
    };
    const Row rows[] = {
        {"no permission", false, QDialog::Accepted, true, false, 0},
        {"declined", true, QDialog::Rejected, true, false, 0},
        {"confirmed", true, QDialog::Accepted, false, true, 0},
        {"confirmed, stop service", true, QDialog::Accepted, true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        g_user.permitted = row.permitted;
        m_window->setQuitServerOptionForTesting([&row]() { return row.stopService; });
        m_serverCloses = 0;
        // Queued before the close because the dialog is answered while close() is still running.
        // Without permission the answer stays unused, hence the expected count of 0.
        Glimmet::PushDialogResultForTesting(row.answer);
        EXPECT_EQ(close(), row.closed);
        EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), row.permitted ? 1 : 0);
        EXPECT_EQ(m_serverCloses, row.serverCloses);
        EXPECT_EQ(m_window->closedImmediatelyForTesting(), row.closed ? 1 : 0);
        bool loggedOut = false;
        // Only the newest record is examined. A missing record, or one whose "log" object lacks
        // either value, leaves loggedOut false, which is what the rows that stay open expect.
        if (!g_log.records.empty()) {
            const QJsonObject log = QJsonDocument::fromJson(QByteArray::fromStdString(g_log.records.back()))
                                        .object()
                                        .value(QStringLiteral("log"))
                                        .toObject();
            loggedOut = log.value(QStringLiteral("mainType")).toInt() == 1 &&
                        log.value(QStringLiteral("logType")).toInt() == 1;
        }
        EXPECT_EQ(loggedOut, row.closed);
        EXPECT_EQ(m_window->alarmSubstitute()->isHidden(), row.closed);
        Glimmet::ResetDialogAnswersForTesting();
        // Discards whatever the row posted to the application object, so that no later event loop
        // delivers it.
        QCoreApplication::removePostedEvents(qApp);
        TearDown();
    }
}

TEST_F(MainWindowTest, TheDockedAlarmCentrePlacement)
{
    m_window->move(40, 60);
    m_window->show();
    m_window->onAlarmCenterShowType(false, "expand", "lock");
    QWidget* dock = m_window->dockedAlarmCenter();
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    // Read back from the window instead of assumed to be (40, 60), since the platform may place it
    // elsewhere.
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    // The dock's geometry is in screen coordinates, inset by 3 on the left, right and bottom. With
    // the origin at (40, 60), expanding gives x 43, y 60 + 526 = 586, and a size of 1274 by 271;
    // shrinking gives y 827 and height 30.
    EXPECT_EQ(dock->geometry(), QRect(origin.x() + 3, origin.y() + 800 - 271 - 3, 1280 - 6, 271));

    m_window->onAlarmCenterShowType(false, "shrink", "lock");
    EXPECT_EQ(dock->geometry(), QRect(origin.x() + 3, origin.y() + 800 - 30 - 3, 1274, 30));
    m_window->onAlarmCenterShowType(false, "other", "lock");
    // An unknown show type leaves the last placement alone.
    EXPECT_EQ(dock->height(), 30);
}

TEST_F(MainWindowTest, AlarmCentreToATabAndBack)
{
    m_window->show();
    QWidget* page = g_alarm->page();
    ASSERT_NE(page, nullptr);
    m_window->dragFrame()->openTab(QStringLiteral("Alarm"), QString());
    EXPECT_TRUE(CMainWindow::isAlarmInTab());
    EXPECT_TRUE(m_window->alarmSubstitute()->isHidden());
    // The window still answers with the same page while a tab holds it, so callers cannot tell
    // from this pointer where the page is; isAlarmInTab() tells them.
    EXPECT_EQ(m_window->dockedAlarmCenter(), page);
    // The page the store returns is never deleted behind its back.
    EXPECT_EQ(g_alarm->page(), page);
    // Hiding the dock must not reach a page that is in a tab. The same call after the tab is
    // closed does hide it.
    m_window->setAlarmDockVisible(false);
    EXPECT_TRUE(page->isVisible()) << "the page lives in its tab";

    m_window->dragFrame()->OnTabClosed(0);
    EXPECT_FALSE(CMainWindow::isAlarmInTab());
    EXPECT_FALSE(m_window->alarmSubstitute()->isHidden());
    ASSERT_EQ(m_window->dockedAlarmCenter(), page);
    EXPECT_EQ(page->parentWidget(), m_window.get());
    // The page comes back in its shrunk height, not the one it had in the tab.
    EXPECT_EQ(page->height(), 30);
    m_window->setAlarmDockVisible(false);
    EXPECT_FALSE(page->isVisible());
}

// The first-use guides stand in the screen's corner, where the pages keep
// their buttons (Online Device's Add and Close): opening a module closes
// them, and the alarm centre brings back only its own.
TEST_F(MainWindowTest, OpeningAModuleClosesTheGuidesAndTheAlarmCentreShowsItsOwn)
{
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    // Has to run before the guides read their settings, because setPath does not affect QSettings
    // objects that already exist. The empty directory makes this look like a first use.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile.path());
    m_window->show();
    CGuideManager* guides = CGuideManager::Instance();
    guides->init(m_window.get());
    guides->showGuides();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(guides->activeGuides(), (QList<int>{CGuideManager::kGuideTempSave, CGuideManager::kGuidePictureSave}));

    m_window->dragFrame()->openTab(QStringLiteral("Alarm"), QString());
    EXPECT_EQ(guides->activeGuides(), (QList<int>{CGuideManager::kGuidePictureSave}));
    EXPECT_FALSE(guides->guide(CGuideManager::kGuideTempSave)->isVisible());
    EXPECT_TRUE(guides->guide(CGuideManager::kGuidePictureSave)->isVisible());

    // Back to the open tab: nothing stays over it.
    m_window->dragFrame()->openTab(QStringLiteral("Alarm"), QString());
    // This time the tab already exists, and that path closes even the guide which the first
    // opening kept.
    EXPECT_TRUE(guides->activeGuides().isEmpty());
    m_window->dragFrame()->OnTabClosed(0);
}

// Every opened tab nudges the window's size twice (at once and after a
// short delay) so that it lays itself out; the window must stay put.
TEST_F(MainWindowTest, OpeningAndClosingTabsLeavesTheWindowWhereItIs)
{
    m_window->show();
    m_window->move(200, 150);
    const QRect before = m_window->geometry();
    CMainDragFrame* frame = m_window->dragFrame();
    // Counts the nudges, so the loop can wait for the delayed one instead of sleeping for a
    // guessed time.
    QSignalSpy nudges(frame->mainTitle(), &CWindowTitle::signalResize);
    constexpr int kRounds = 5;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        frame->openTab(QStringLiteral("Alarm"), QString());
        // The count runs on across rounds, so round 3 waits for 6. Closing the tab before the
        // second nudge arrived would let it land in a later round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return nudges.count() >= 2 * round; }, 3000));
        frame->OnTabClosed(0);
        // Compared with the geometry from before the first tab, so even a one pixel shift per
        // round would add up and show.
        EXPECT_EQ(m_window->geometry(), before);
    }
    ASSERT_GE(nudges.count(), 2 * kRounds);
    // A nudge of the title itself, as after a mouse release on it.
    for (int i = 0; i < kRounds; ++i)
        frame->resizeTitle();
    EXPECT_EQ(m_window->geometry(), before);
}

TEST_F(MainWindowTest, OnlyTheToolkitsOwnEventSavesTheOptions)
{
    QEvent foreign(static_cast<QEvent::Type>(1000));
    QCoreApplication::sendEvent(qApp, &foreign);
    // Has the toolkit's event type but is a plain QEvent, so the window must check the class
    // before it reads a kind from it.
    QEvent other(Glimmet::CGUIToolkEvent::eventType());
    QCoreApplication::sendEvent(qApp, &other);
    EXPECT_EQ(m_window->systemOptionSavesForTesting(), 0);
    Glimmet::CGUIToolkEvent ignored(2);
    QCoreApplication::sendEvent(qApp, &ignored);
    EXPECT_EQ(m_window->systemOptionSavesForTesting(), 0);
    // Kinds 0 and 1 each save once, while kind 2 above saved nothing. sendEvent delivers at once,
    // so the counter can be read without running the event loop.
    for (int kind : {0, 1}) {
        Glimmet::CGUIToolkEvent event(kind);
        QCoreApplication::sendEvent(qApp, &event);
    }
    EXPECT_EQ(m_window->systemOptionSavesForTesting(), 2);
}

} // namespace
