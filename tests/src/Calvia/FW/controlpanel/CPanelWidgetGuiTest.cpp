/*
 * Clicks the control panel's tiles and calls its key-based jump, then checks which frames were
 * requested and which maintenance page is current. A request goes from the panel through a
 * per-test window manager and registry to a recording frame, which keeps it as text. The
 * maintenance widget comes from a process-wide store instead, so the page a test leaves it on can
 * outlive that test. For that reason tests put it on a different page before they trigger a jump.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <memory>

#include <gtest/gtest.h>

#include "platform/Glimmet/BaseCentralWidget.h"
#include "src/Calvia/FW/controlpanel/CPanelBtn.h"
#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"
#include "src/Calvia/FW/controlpanel/CPanelLeftWidget.h"
#include "src/Calvia/FW/controlpanel/CPanelWidget.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"

using namespace clientframework;

namespace {

// Stands in for the main window's drag frame: records the frames it is
// asked to open.
class RecordingFrame final : public QObject {
public:
    bool event(QEvent* e) override
    {
        // The cast picks out frame requests by type; other events keep QObject's normal handling.
        if (auto* custom = dynamic_cast<CCustomEvent*>(e)) {
            // The separator is written even when the parameter is empty, so a plain request for
            // "MaintanceAndManagement" is stored as "MaintanceAndManagement|" and expected strings
            // must end in the bar.
            opened << custom->GetPairData(CCustomEvent::kKeyName).toString() + QLatin1Char('|') +
                          custom->GetPairData(CCustomEvent::kKeyParameter).toString();
            return true;
        }
        return QObject::event(e);
    }
    QStringList opened;
};

class CPanelWidgetTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. These singletons are not rebuilt between tests,
    // unlike the fixture's own members.
    static void SetUpTestSuite()
    {
        initShellResources();
        CComponentManager::Instance()->init();
        CViewStoregeManager::Instance()->init();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_registry = std::make_unique<CClientRestoreManager>(m_dir.filePath(QStringLiteral("ClientRestore.xml")));
        m_registry->registerFrame(&m_frame, &m_window, 0);
        m_manager = std::make_unique<CMainWindowManager>(m_registry.get());
        m_panel = std::make_unique<CPanelWidget>();
        // Must come before any click or jump: it ties the panel to the registry that knows
        // m_frame, which is how requests end up in the recorder.
        m_panel->setWindowManagerForTesting(m_manager.get());
        // The fixture only borrows this widget. The cast gives null for a missing view or one of
        // another type, and the assertion then stops the test before its body runs.
        m_maintain = dynamic_cast<CmaintainAndManagement*>(
            CViewStoregeManager::Instance()->getAppWidget(QLatin1String(CmaintainAndManagement::kName), false));
        ASSERT_NE(m_maintain, nullptr);
    }
    void TearDown() override { m_registry->unregisterFrame(&m_frame); }

    QWidget* maintainPage() const { return m_maintain->sideMenu()->currentWidget(); }
    // Finds a page's widget by jumping there and reading the current one, then moves away again:
    // to page 1 after page 0, otherwise to page 0. Callers can rely on the wanted page not being
    // current afterwards.
    QWidget* pageOf(int page)
    {
        m_maintain->jumpToPage(page, std::string());
        QWidget* shown = maintainPage();
        m_maintain->jumpToPage(page == 0 ? 1 : 0, std::string());
        return shown;
    }

    // Members are destroyed in reverse order, so the panel goes before the manager it uses, the
    // manager before the registry, and the registry before the frame, the window and the folder.
    // Keep this order when adding members.
    QTemporaryDir m_dir;
    QWidget m_window;
    RecordingFrame m_frame;
    std::unique_ptr<CClientRestoreManager> m_registry;
    std::unique_ptr<CMainWindowManager> m_manager;
    std::unique_ptr<CPanelWidget> m_panel;
    CmaintainAndManagement* m_maintain = nullptr;
};

TEST_F(CPanelWidgetTest, ModuleTilesOpenTheirModule)
{
    std::vector<AppItem> items;
    CComponentManager::Instance()->getAppItems(items);
    const QList<CPanelConciseItem*> tiles = m_panel->moduleTilesForTesting();
    // Tiles and items are paired by index below, so the counts must match first.
    ASSERT_EQ(tiles.size(), static_cast<int>(items.size()));
    ASSERT_FALSE(tiles.isEmpty());
    QStringList expected;
    for (int i = 0; i < tiles.size(); ++i) {
        QTest::mouseClick(tiles.at(i), Qt::LeftButton);
        expected << QString::fromStdString(items.at(static_cast<std::size_t>(i)).key) + QLatin1Char('|');
    }
    EXPECT_EQ(m_frame.opened, expected);
    EXPECT_TRUE(m_panel->getFrameIds().empty());
}

TEST_F(CPanelWidgetTest, TheModuleTilesStandUnderTheirGroupsTitle)
{
    m_panel->resize(1032, 700);
    // A child counts as visible only once its window is shown.
    m_panel->show();
    QLabel* title = m_panel->moduleGroupTitleForTesting();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("SoftwareApplication"));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->width(), 400);
    const QList<CPanelConciseItem*> tiles = m_panel->moduleTilesForTesting();
    ASSERT_FALSE(tiles.isEmpty());
    QWidget* page = title->window();
    for (CPanelConciseItem* tile : tiles) {
        SCOPED_TRACE(tile->frameId().toStdString());
        // Both points are mapped to the shared window because the widgets may have different
        // parents. A title at y 20 with height 30 ends at 50, so a tile starting at 50 still
        // passes.
        EXPECT_GE(tile->mapTo(page, QPoint(0, 0)).y(), title->mapTo(page, QPoint(0, title->height())).y());
    }
}

TEST_F(CPanelWidgetTest, MaintenanceTilesOpenTheMaintenancePageAtTheirPage)
{
    const QList<CPanelBtn*> tiles = m_panel->maintainTilesForTesting();
    ASSERT_EQ(tiles.size(), 4);
    // If the helper returned one widget for every page, the comparisons in the loop would pass
    // without proving anything.
    ASSERT_NE(pageOf(1), pageOf(2));
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        QWidget* wanted = pageOf(page);
        m_frame.opened.clear();
        QTest::mouseClick(tiles.at(page), Qt::LeftButton);
        EXPECT_EQ(m_frame.opened, QStringList{"MaintanceAndManagement|"});
        EXPECT_EQ(maintainPage(), wanted);
    }
}

TEST_F(CPanelWidgetTest, JumpsByKeyAreExact)
{
    // The helper leaves page 0 current, so finding page 2 afterwards proves the jump moved it.
    QWidget* system = pageOf(2);
    m_panel->onJumpUiTo("systemSetup", "picStore");
    EXPECT_EQ(m_frame.opened, QStringList{"MaintanceAndManagement|"});
    EXPECT_EQ(maintainPage(), system);

    m_frame.opened.clear();
    // Two of these differ from accepted keys only in letter case.
    for (const char* key : {"SystemSetup", "", "logmgr"})
        m_panel->onJumpUiTo(key, "");
    EXPECT_TRUE(m_frame.opened.isEmpty());
}

TEST_F(CPanelWidgetTest, TheMaintenanceColumnHoldsTheFourTilesInOrder)
{
    const QList<CPanelBtn*> tiles = m_panel->maintainTilesForTesting();
    ASSERT_EQ(tiles.size(), 4);
    const QStringList captions{"DeviceManagement", "AccountManagement", "SystemParamConfig", "LogManagement"};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(tiles.at(page)->m_iBtnNum, page);
        EXPECT_EQ(tiles.at(page)->findChild<QLabel*>(QStringLiteral("m_itemName"))->text(), captions.at(page));
    }
    auto* right = m_panel->findChild<QWidget*>(QStringLiteral("m_RightWidget"));
    ASSERT_NE(right, nullptr);
    // Equal minimum and maximum fix the column's width.
    EXPECT_EQ(right->minimumWidth(), 335);
    EXPECT_EQ(right->maximumWidth(), 335);
    EXPECT_TRUE(m_panel->getFrameIds().empty());
}

// A maintenance tile names no sub-page: the local configuration keeps the
// page it shows, which a named jump changes.
TEST_F(CPanelWidgetTest, ATileGivesTheSystemPageNoSubPage)
{
    m_panel->onJumpUiTo("systemSetup", "picStore");
    ASSERT_NE(m_maintain->systemOptionPage(), nullptr);
    const int picStore = m_maintain->systemOptionPage()->currentRow();
    m_maintain->jumpToPage(2, "commonUse");
    const int general = m_maintain->systemOptionPage()->currentRow();
    // With equal rows the final check could not tell a kept sub-page from a reset one.
    ASSERT_NE(picStore, general);
    m_panel->onJumpUiTo("systemSetup", "picStore");
    ASSERT_EQ(m_maintain->systemOptionPage()->currentRow(), picStore);

    // This also jumps to page 2 with an empty sub-page, so the last row check covers that path as
    // well as the click.
    QWidget* system = pageOf(2);
    m_frame.opened.clear();
    QTest::mouseClick(m_panel->maintainTilesForTesting().at(2), Qt::LeftButton);
    EXPECT_EQ(m_frame.opened, QStringList{"MaintanceAndManagement|"});
    EXPECT_EQ(maintainPage(), system);
    EXPECT_EQ(m_maintain->systemOptionPage()->currentRow(), picStore);
}

TEST_F(CPanelWidgetTest, JumpKeysOpenTheirPage)
{
    struct Case {
        const char* key;
        int page; // -1: nothing opens
    };
    const Case cases[] = {{"deviceMgr", 0}, {"userMgr", 1}, {"systemSetup", 2},
                          {"logMgr", 3},    {"SystemSetup", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Start from another entry, so a jump that does nothing shows.
        QWidget* wanted = c.page < 0 ? nullptr : pageOf(c.page);
        // Page 1 starts from page 0 and the rest from page 1, including the keys that open
        // nothing. It has to follow pageOf, which moves the widget itself.
        m_maintain->jumpToPage(c.page == 1 ? 0 : 1, std::string());
        QWidget* before = maintainPage();
        m_frame.opened.clear();
        m_panel->onJumpUiTo(c.key, std::string());
        if (c.page < 0) {
            EXPECT_TRUE(m_frame.opened.isEmpty());
            EXPECT_EQ(maintainPage(), before);
        } else {
            EXPECT_EQ(m_frame.opened, QStringList{"MaintanceAndManagement|"});
            EXPECT_EQ(maintainPage(), wanted);
        }
    }
}

// Whatever reaches the page's content resets the pointer to the arrow, and
// the event is still handled as usual.
TEST_F(CPanelWidgetTest, EventsOnTheContentResetTheCursor)
{
    auto* content = m_panel->findChild<QWidget*>(QStringLiteral("panelwidget"));
    ASSERT_NE(content, nullptr);
    // A non-arrow shape is set before each step, so an arrow afterwards can only come from the
    // reset.
    m_panel->setCursor(Qt::WaitCursor);
    m_panel->resize(1200, 800);
    m_panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    EXPECT_EQ(m_panel->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(content->size(), QSize(1200, 800));

    m_panel->setCursor(Qt::WaitCursor);
    // The window is already visible, so Qt delivers this resize at once and no wait is needed.
    m_panel->resize(1300, 700);
    EXPECT_EQ(m_panel->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(content->size(), QSize(1300, 700));

    m_panel->setCursor(Qt::BusyCursor);
    // Sent straight to the content with no size change, which shows the reset does not depend on
    // resizing.
    QHoverEvent hover(QEvent::HoverMove, QPointF(10, 10), QPointF(9, 9));
    QCoreApplication::sendEvent(content, &hover);
    EXPECT_EQ(m_panel->cursor().shape(), Qt::ArrowCursor);
    // The left list has the page's width less the maintenance column.
    EXPECT_EQ(m_panel->leftWidget()->width(), 1300 - 335);
}

} // namespace
