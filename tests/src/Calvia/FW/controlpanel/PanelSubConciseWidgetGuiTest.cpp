/*
 * Drives one group page of module tiles without the list around it and checks how the tiles are
 * placed, replaced and clicked. The fixture fills a page with three modules; the tests then hand
 * it resize events or a permitted module list and read the result back through the tile grid. A
 * change of the column count makes the page delete its tiles and build new ones, so tile pointers
 * are fetched again after each such step. The title test changes the language of the process-wide
 * configuration, and the click test needs the shell managers set up first.
 */
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QResizeEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <memory>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"
#include "src/Calvia/FW/controlpanel/CPanelSubConciseWidget.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "tests/src/Calvia/FW/controlpanel/HomePageTestSupport.h"

using namespace clientframework;
using homepagetest::ThreeModules;

namespace {

class PanelSubConciseWidgetTest : public ::testing::Test {
protected:
    // Leaves a page that has the whole list and one added tile per module, but has seen no resize
    // event yet; the tests count on its initial two columns.
    void SetUp() override
    {
        m_page = std::make_unique<CPanelSubConciseWidget>();
        const std::vector<AppItem> items = ThreeModules();
        m_page->setAppItems(items);
        for (const AppItem& item : items)
            m_page->addAppItem(item);
    }

    // The frame id of the tile at a cell; empty for an empty cell.
    QString keyAt(int row, int column) const
    {
        // itemAtPosition() returns null for an empty cell, and the cast gives null for a widget of
        // another type; both end as an empty string.
        QLayoutItem* cell = m_page->tileGrid()->itemAtPosition(row, column);
        auto* tile = cell ? qobject_cast<CPanelConciseItem*>(cell->widget()) : nullptr;
        return tile ? tile->frameId() : QString();
    }
    QStringList keys() const
    {
        QStringList result;
        for (CPanelConciseItem* tile : m_page->tiles())
            result << tile->frameId();
        return result;
    }
    // Hands the page a resize event directly and does not resize the widget itself, so a changed
    // size() afterwards is the page's own doing.
    void resizeTo(int width, int height = 700)
    {
        QResizeEvent event(QSize(width, height), m_page->size());
        m_page->onResizeEvent(&event);
    }

    std::unique_ptr<CPanelSubConciseWidget> m_page;
};

TEST_F(PanelSubConciseWidgetTest, AddedTilesFillTwoColumnsRowByRow)
{
    EXPECT_EQ(m_page->columnCount(), 2);
    EXPECT_EQ(keyAt(0, 0), QStringLiteral("MainView"));
    EXPECT_EQ(keyAt(0, 1), QStringLiteral("Alarm"));
    EXPECT_EQ(keyAt(1, 0), QStringLiteral("History"));
    const QList<CPanelConciseItem*> tiles = m_page->tiles();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles.first()->size(), QSize(320, 134));
    EXPECT_TRUE(tiles.first()->pluginId().isEmpty());
    const QMargins margins = m_page->tileGrid()->contentsMargins();
    EXPECT_EQ(margins, QMargins(0, 28, 0, 46));
    EXPECT_EQ(m_page->tileGrid()->horizontalSpacing(), 40);
    EXPECT_EQ(m_page->tileGrid()->verticalSpacing(), 40);
}

// One page through a run of list widths: the column count each width
// gives, and whether the tiles were laid out again (the old tiles are gone
// and the page took the event's size) or left alone.
TEST_F(PanelSubConciseWidgetTest, TheColumnCountFollowsTheListWidth)
{
    struct Step {
        int width;
        int columns;
        bool relayout;
    };
    // The order matters, as each step starts from the columns the step before left. A relayout is
    // expected just where the count changes: at 1157, 1600 and 1900. The pair 1156 and 1157 fixes
    // the step to three columns to the pixel.
    const Step steps[] = {
        {1000, 2, false}, {1156, 2, false}, {1157, 3, true}, {1520, 3, false},
        {1600, 4, true},  {1700, 4, false}, {1884, 4, false}, {1900, 5, true},
    };
    // A size that none of the events carries, so a page that took an event's size can be told from
    // one left alone.
    const QSize before(640, 480);
    m_page->resize(before);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        const QSize sizeBefore = m_page->size();
        // A QPointer turns null when its object is destroyed. No event loop runs before the check,
        // so the old tiles must be deleted within the resize call.
        const QPointer<CPanelConciseItem> oldTile = m_page->tiles().value(0);
        // The height varies with the width, so it must come from the event: 1157 gives 502, 1600
        // gives 504 and 1900 gives 503.
        resizeTo(step.width, 500 + step.width % 7);
        EXPECT_EQ(m_page->columnCount(), step.columns);
        EXPECT_EQ(oldTile.isNull(), step.relayout);
        if (step.relayout)
            EXPECT_EQ(m_page->size(), QSize(step.width, 500 + step.width % 7));
        else
            EXPECT_EQ(m_page->size(), sizeBefore);
        // All three modules, row by row in the current columns.
        EXPECT_EQ(keys(), (QStringList{"MainView", "Alarm", "History"}));
        EXPECT_EQ(keyAt(0, 1), QStringLiteral("Alarm"));
        // History is the third tile: with two columns it wraps to row 1, column 0; with three or
        // more it stays in row 0, column 2.
        EXPECT_EQ(keyAt(step.columns == 2 ? 1 : 0, step.columns == 2 ? 0 : 2), QStringLiteral("History"));
    }
}

// A relayout gives the page the list's whole height: the tiles stay at the
// top under the title.
TEST_F(PanelSubConciseWidgetTest, TilesStayUnderTheTitleOfATallPage)
{
    m_page->show();
    resizeTo(1600, 900);
    // Lets the pending layout run, so the tiles have their final geometry before it is read.
    QApplication::processEvents();
    const QList<CPanelConciseItem*> tiles = m_page->tiles();
    ASSERT_FALSE(tiles.isEmpty());
    EXPECT_EQ(tiles.first()->geometry().top(), 28);
    EXPECT_EQ(tiles.first()->geometry().left(), 0);
}

TEST_F(PanelSubConciseWidgetTest, PermittedModulesReplaceTheTilesInTheirOrder)
{
    // Four columns differ from the initial two, so the checks below show that a new module list
    // keeps the current count.
    resizeTo(1600);
    ASSERT_EQ(m_page->columnCount(), 4);

    m_page->onModulePermission({});
    EXPECT_TRUE(m_page->tiles().isEmpty());

    const std::vector<AppItem> all = ThreeModules();
    // Given in reverse of the original order and without Alarm, so the tiles can match only if
    // they follow the passed list.
    m_page->onModulePermission({all[2], all[0]});
    EXPECT_EQ(m_page->columnCount(), 4);
    EXPECT_EQ(keyAt(0, 0), QStringLiteral("History"));
    EXPECT_EQ(keyAt(0, 1), QStringLiteral("MainView"));
    EXPECT_EQ(keys(), (QStringList{"History", "MainView"}));

    // A later relayout shows the permitted modules, not the first list.
    resizeTo(1000);
    EXPECT_EQ(keys(), (QStringList{"History", "MainView"}));
    EXPECT_EQ(keyAt(0, 1), QStringLiteral("MainView"));
}

TEST_F(PanelSubConciseWidgetTest, TheTitleIsNarrowerInChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        unsigned language;
        int width;
    };
    // Only language 1 gives the narrow title. Language 2 comes after it to show that the width
    // goes back to 140.
    for (const Case c : {Case{0, 140}, Case{1, 58}, Case{2, 140}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(homepagetest::UseLanguage(dir.filePath(QStringLiteral("Setup.xml")), c.language));
        m_page->setGroupTitle(QStringLiteral("Applications"));
        EXPECT_EQ(m_page->titleLabel()->text(), QStringLiteral("Applications"));
        // Equal minimum and maximum make the width fixed, whatever room the layout offers.
        EXPECT_EQ(m_page->titleLabel()->minimumWidth(), c.width);
        EXPECT_EQ(m_page->titleLabel()->maximumWidth(), c.width);
    }
    CClientConfigManager::getInstance()->loadConfig(QString());
    m_page->setTitleWidth(400);
    EXPECT_EQ(m_page->titleLabel()->maximumWidth(), 400);
    EXPECT_TRUE(m_page->titleLabel()->font().bold());
    EXPECT_EQ(m_page->titleLabel()->font().pixelSize(), 14);
}

TEST_F(PanelSubConciseWidgetTest, ClickingATileOpensItsModule)
{
    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    homepagetest::RecordingWindowManager windows;
    m_page->setWindowManagerForTesting(windows.manager.get());
    // A relayout makes new tiles: they are connected as well.
    resizeTo(1300);
    // Fetched after the resize: 1300 gives three columns instead of two, which deletes the tiles
    // made in SetUp.
    const QList<CPanelConciseItem*> tiles = m_page->tiles();
    ASSERT_EQ(tiles.size(), 3);
    QTest::mouseClick(tiles.at(1), Qt::LeftButton);
    QTest::mouseClick(tiles.at(1), Qt::RightButton);
    // One entry for two clicks: the left one opened the module and the right one did nothing.
    EXPECT_EQ(windows.frame.opened, QStringList{"Alarm|"});
}

} // namespace
