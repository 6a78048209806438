/*
 * Drives a CPanelFrame through fake and real managers and checks what it lays out: tiles, disabled
 * placeholders, page buttons and the modules it opens. Most tests fill FakeManager's two groups,
 * bind a frame to it, then click or send a change notice and read the result through the frame's
 * accessors and grid cells. The fake keeps the observers it is given, so notices are sent by
 * calling its first observer directly. One test uses the shell's singletons instead, set up before
 * the manager is built and released after it is gone. Where a rebuild replaces tiles, pending
 * deletions are flushed before children are counted.
 */
#include <QtCore/QResource>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <memory>

#include <gtest/gtest.h>

#include "src/Calvia/FW/controlpanel/PageListButton.h"
#include "src/Calvia/FW/controlpanel/PanelFrame.h"
#include "src/Calvia/FW/controlpanel/PanelFrameLayout.h"
#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ControlPanelManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"

using namespace clientframework;

namespace {

// The tiles' hover picture from the staged skin, as the client loads it.
class SkinPictures final : public ::testing::Environment {
public:
    // googletest runs this before the first test and owns the environment object. A fatal failure
    // here keeps the tests from running at all.
    void SetUp() override { ASSERT_TRUE(QResource::registerResource(file())); }
    void TearDown() override { QResource::unregisterResource(file()); }
    static QString file() { return QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/ClientFramework.rcc")); }
};
::testing::Environment* const g_skin = ::testing::AddGlobalTestEnvironment(new SkinPictures);

// A manager with settable groups that records opened frames and observers.
class FakeManager final : public IControlPanelManager {
public:
    // The bar stays even without a plugin id, so opening History with an empty one is recorded as
    // "History|".
    void openFrame(const QString& frameId, const QString& pluginId) override { opened << frameId + "|" + pluginId; }
    QString getOperationTitle() override { return QStringLiteral("Operation"); }
    bool getOperationItems(QVector<ControlPanelEntry>& items) override
    {
        items = groups[0];
        return true;
    }
    QString getMaintenanceTitle() override { return QStringLiteral("Maintenance"); }
    bool getMaintenanceItems(QVector<ControlPanelEntry>& items) override
    {
        items = groups[1];
        return true;
    }
    // The index check keeps the array access in bounds; any other group returns false and leaves
    // the caller's vector as it was.
    bool getGroupItems(int group, QVector<ControlPanelEntry>& items) override
    {
        if (group != 0 && group != 1)
            return false;
        items = groups[group];
        return true;
    }
    bool getComponentItems(QVector<ControlPanelEntry>& items) override { return getOperationItems(items); }
    // An observer is listed at most once, so the single removeOne() in unregisterObserver() is
    // enough to drop it.
    bool registerObserver(IControlPanelManagerObserver* observer) override
    {
        if (observers.contains(observer))
            return false;
        observers << observer;
        return true;
    }
    bool unregisterObserver(IControlPanelManagerObserver* observer) override { return observers.removeOne(observer); }

    // Index 0 holds the operation entries, index 1 the maintenance entries. Changing them tells
    // nobody; a test has to send the notice itself.
    QVector<ControlPanelEntry> groups[2];
    QStringList opened;
    // Borrowed pointers: a frame has to unregister before it is destroyed, or a later notice would
    // reach a dead object.
    QList<IControlPanelManagerObserver*> observers;
};

ControlPanelEntry entry(const char* id, const char* name)
{
    // The fields are filled by position: frame id, plugin id, name, description, picture. The
    // plugin id is left empty here, unlike in numbered().
    return {QString::fromLatin1(id), QString(), QString::fromLatin1(name), QStringLiteral("about"), QPixmap()};
}

} // namespace

TEST(PanelFrame, ShowsOneTilePerEntryAndOpensItsModule)
{
    // Declared outside the inner block so that it outlives the frame and its observer list can
    // still be read afterwards.
    FakeManager manager;
    manager.groups[0] = {entry("MainView", "Live"), entry("Alarm", "Alarms"), entry("History", "History")};
    manager.groups[1] = {entry("MaintanceAndManagement", "Maintenance")};
    {
        CPanelFrame frame(nullptr);
        frame.setControlPanelManager(&manager);
        // Binding the same manager a second time must not add another observer.
        frame.setControlPanelManager(&manager);
        EXPECT_EQ(manager.observers.size(), 1);
        EXPECT_EQ(frame.operationTitle(), QStringLiteral("Operation"));
        EXPECT_EQ(frame.maintenanceTitle(), QStringLiteral("Maintenance"));
        ASSERT_EQ(frame.tiles(0).size(), 3);
        ASSERT_EQ(frame.tiles(1).size(), 1);
        EXPECT_EQ(frame.tiles(0).at(1)->itemName(), QStringLiteral("Alarms"));

        QTest::mouseClick(frame.tiles(0).at(2), Qt::LeftButton);
        QTest::mouseClick(frame.tiles(1).at(0), Qt::LeftButton);
        EXPECT_EQ(manager.opened, (QStringList{"History|", "MaintanceAndManagement|"}));

        // A change notice refills the groups.
        manager.groups[0].removeLast();
        // The argument is empty, so the two tiles expected next have to come from the frame
        // reading the manager's groups again. They are counted at once, which requires the refill
        // to happen within the call.
        manager.observers.first()->updateControlPanel({});
        EXPECT_EQ(frame.tiles(0).size(), 2);
    }
    EXPECT_TRUE(manager.observers.isEmpty()) << "the frame leaves the observers when it goes";
}

namespace {

// Id and name are the same text and the plugin id carries the index: numbered(2, "Desk") gives
// Desk0 with p0 and Desk1 with p1.
QVector<ControlPanelEntry> numbered(int count, const QString& prefix = QStringLiteral("Module"))
{
    QVector<ControlPanelEntry> out;
    for (int i = 0; i < count; ++i) {
        const QString id = prefix + QString::number(i);
        out.append({id, QStringLiteral("p") + QString::number(i), id, QStringLiteral("about"), QPixmap()});
    }
    return out;
}

// deleteLater() only posts an event, and with no event loop running processEvents() may leave it
// pending, so replaced tiles would still be found as children. The null receiver flushes such
// events for all objects of this thread.
void dropDeletedWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A frame bound to a fake manager with `operations` operation entries and
// `management` management entries.
class PanelFrameTest : public ::testing::Test {
protected:
    // The groups are filled before binding because the frame builds its tiles from them at that
    // moment. bind(7, 2) gives Module0 to Module6 and Page0 to Page1.
    void bind(int operations, int management)
    {
        manager.groups[0] = numbered(operations);
        manager.groups[1] = numbered(management, QStringLiteral("Page"));
        frame = std::make_unique<CPanelFrame>(nullptr);
        frame->setControlPanelManager(&manager);
    }
    // Null until a manager has been bound, so tests call bind() before using it.
    COperationPanelFrameLayout* operation() const { return frame->operationLayout(); }
    // Needs a bound frame: first() on an empty observer list is not allowed.
    void notify() { manager.observers.first()->onControlPanelChanged({}); }
    // The names on the tiles in the operation cells, row by row.
    QStringList shownOperationNames() const
    {
        QStringList out;
        for (CPanelItemLabel* tile : frame->tiles(0)) {
            // isVisibleTo() asks whether the tile would show if the frame did. Most tests never
            // show the frame, and there isVisible() would be false throughout.
            EXPECT_TRUE(tile->isVisibleTo(frame.get())) << tile->itemName().toStdString();
            out << tile->itemName();
        }
        return out;
    }
    int shownPlaceholders() const
    {
        int shown = 0;
        for (QToolButton* placeholder : operation()->placeholders()) {
            if (placeholder->isVisibleTo(frame.get())) {
                // A placeholder that counts as shown must also be disabled and hold a place in the
                // grid; indexOf() gives -1 for a widget the layout does not contain.
                EXPECT_FALSE(placeholder->isEnabled());
                EXPECT_NE(operation()->indexOf(placeholder), -1);
                ++shown;
            }
        }
        return shown;
    }
    // The page buttons shown in the page bar, and which of them is checked.
    QList<unsigned> shownButtons(int* checked) const
    {
        QList<unsigned> out;
        *checked = -1;
        for (CPageButton* button : operation()->pageButtons()) {
            if (!button->isVisibleTo(frame.get()))
                continue;
            out << button->page();
            if (button->isChecked()) {
                // Still -1 unless an earlier button was checked, so a second checked button fails
                // here. With no checked button the caller gets -1 back.
                EXPECT_EQ(*checked, -1) << "one checked page button";
                *checked = int(button->page());
            }
        }
        return out;
    }
    int tilesUnder(QWidget* section) const
    {
        // Counts hidden tiles too, but only direct children of the section, so it tells kept tiles
        // from deleted ones.
        return section->findChildren<CPanelItemLabel*>(QString(), Qt::FindDirectChildrenOnly).size();
    }

    // Declared before the frame, so it is destroyed after it and is still there when the frame
    // unregisters.
    FakeManager manager;
    std::unique_ptr<CPanelFrame> frame;
};

// One row of the paging table. An empty button list means that no page bar is shown, and checked
// is then -1.
struct PagingCase {
    int entries;
    unsigned page;  // the page switched to, when other than 0
    // Six entries fill a page, and no entries still count as one page: 0 and 6 give 1, 7 gives 2,
    // 31 gives 6.
    int pageCount;
    QStringList shown;
    int placeholders;
    QList<unsigned> buttons;
    int checked;
};

// The end is exclusive: names(6, 7) is just Module6, names(0, 6) a full page.
QStringList names(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QStringLiteral("Module") + QString::number(i);
    return out;
}

// The fixture is already a googletest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PanelFramePaging : public PanelFrameTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PanelFramePaging, ShowsTheTilesPlaceholdersAndPageBarOfThePage)
{
    const PagingCase& c = GetParam();
    bind(c.entries, 0);
    if (c.page != 0)
        QTest::mouseClick(operation()->pageButtons().value(c.page), Qt::LeftButton);
    EXPECT_EQ(operation()->currentPage(), c.page);
    EXPECT_EQ(operation()->pageCount(), c.pageCount);
    EXPECT_EQ(shownOperationNames(), c.shown);
    EXPECT_EQ(shownPlaceholders(), c.placeholders);
    // Tiles first, then placeholders, three to a row over two rows.
    for (int cell = 0; cell < 6; ++cell) {
        // Cells count row by row: cell 4 is row 1, column 1. For 7 entries on page 1 one name is
        // shown, so cell 0 must hold a tile and cells 1 to 5 placeholders.
        QLayoutItem* item = operation()->itemAtPosition(cell / 3, cell % 3);
        ASSERT_NE(item, nullptr) << cell;
        EXPECT_EQ(qobject_cast<CPanelItemLabel*>(item->widget()) != nullptr, cell < c.shown.size()) << cell;
    }
    int checked = -1;
    EXPECT_EQ(shownButtons(&checked), c.buttons);
    EXPECT_EQ(checked, c.checked);
    const bool bar = !c.buttons.isEmpty();
    EXPECT_EQ(operation()->pageStrip()->isVisibleTo(frame.get()), bar);
    // The page strip takes cell (3, 1) only while there is more than one page. Otherwise it is out
    // of the grid, not merely hidden, and the cell has no item.
    QLayoutItem* barCell = operation()->itemAtPosition(3, 1);
    EXPECT_EQ(barCell ? barCell->widget() : nullptr, bar ? operation()->pageStrip() : nullptr);
}

// The cases sit on the edges: no entries, exactly one full page, one entry too many, and more than
// five pages. With 31 entries the last page starts at index 30, so it shows Module30 and five
// placeholders.
INSTANTIATE_TEST_SUITE_P(
    Entries, PanelFramePaging,
    ::testing::Values(PagingCase{0, 0, 1, {}, 6, {}, -1}, PagingCase{6, 0, 1, names(0, 6), 0, {}, -1},
                      PagingCase{7, 0, 2, names(0, 6), 0, {0, 1}, 0}, PagingCase{7, 1, 2, names(6, 7), 5, {0, 1}, 1},
                      // Past five pages a button is made for every page.
                      PagingCase{31, 0, 6, names(0, 6), 0, {0, 1, 2, 3, 4, 5}, 0},
                      PagingCase{31, 5, 6, names(30, 31), 5, {0, 1, 2, 3, 4, 5}, 5}));

TEST_F(PanelFrameTest, ChangeNoticesRelayTheOperationTiles)
{
    bind(7, 0);
    QTest::mouseClick(operation()->pageButtons().value(1), Qt::LeftButton);
    ASSERT_EQ(operation()->currentPage(), 1u);

    // An entry the layout had no tile for takes no cell.
    manager.groups[0].append(numbered(1, QStringLiteral("Late")));
    // Page 1 covers indexes 6 to 11, so Late0 at index 7 would belong on it. It got no tile at
    // binding, so Module6 stays alone and its cell still counts as a placeholder.
    notify();
    EXPECT_EQ(shownOperationNames(), names(6, 7));
    EXPECT_EQ(shownPlaceholders(), 5);

    // Shrunk to one page while on page 1: page 0, no page bar.
    manager.groups[0].resize(6);
    notify();
    EXPECT_EQ(operation()->currentPage(), 0u);
    EXPECT_EQ(operation()->pageCount(), 1);
    EXPECT_EQ(shownOperationNames(), names(0, 6));
    int checked = -1;
    EXPECT_TRUE(shownButtons(&checked).isEmpty());
    EXPECT_FALSE(operation()->pageStrip()->isVisibleTo(frame.get()));
    EXPECT_EQ(operation()->itemAtPosition(3, 1), nullptr);
    // Seven tiles were made at binding. Module6 has lost its entry and is only hidden, and Late0
    // never added one.
    EXPECT_EQ(tilesUnder(frame->operationFrame()), 7) << "the tiles are kept for later passes";
}

TEST_F(PanelFrameTest, ShowsTheFirstSixManagementTilesAndOpensTheirFrames)
{
    bind(1, 8);
    const QList<CPanelItemLabel*> tiles = frame->tiles(1);
    // Of Page0 to Page7 only the first six get a tile; this section has no second page in the
    // test.
    ASSERT_EQ(tiles.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles.at(i)->itemName(), QStringLiteral("Page") + QString::number(i));
        EXPECT_EQ(tiles.at(i)->size(), QSize(288, 86));
        EXPECT_EQ(tiles.at(i)->toolTip(), QStringLiteral("about"));
    }
    // The right button is used on purpose: a tile opens its frame on a click of that button as
    // well.
    QTest::mouseClick(tiles.at(4), Qt::RightButton);
    EXPECT_EQ(manager.opened, QStringList{"Page4|p4"});
}

TEST_F(PanelFrameTest, PressedLookLastsUntilATileIsEnteredOrTheFrameShows)
{
    bind(3, 2);
    QList<CPanelItemLabel*> tiles = frame->tiles(0);
    QTest::mouseClick(tiles.at(0), Qt::LeftButton);
    EXPECT_TRUE(tiles.at(0)->isItemPressed());
    EXPECT_EQ(frame->currentItem(), tiles.at(0));

    QEvent enter(QEvent::Enter);
    // Sent directly, so the test does not depend on where the real cursor is. Entering tile 1 both
    // clears the pressed look of tile 0 and makes tile 1 the current item.
    QApplication::sendEvent(tiles.at(1), &enter);
    EXPECT_FALSE(tiles.at(0)->isItemPressed());
    EXPECT_EQ(frame->currentItem(), tiles.at(1));

    QTest::mouseClick(tiles.at(1), Qt::LeftButton);
    frame->show();
    EXPECT_FALSE(tiles.at(1)->isItemPressed());

    // A pressed management tile goes with the next show's rebuild; entering
    // a tile afterwards does not touch it.
    CPanelItemLabel* management = frame->tiles(1).at(0);
    QTest::mouseClick(management, Qt::LeftButton);
    // Hidden first because show() on a visible frame would do nothing and bring no rebuild.
    frame->hide();
    frame->show();
    dropDeletedWidgets();
    // The current item was the tile just deleted, so the frame must have let go of it. A stale
    // pointer would be used by the enter event below. The local management pointer is dangling
    // from here on.
    EXPECT_EQ(frame->currentItem(), nullptr);
    QApplication::sendEvent(frame->tiles(1).at(1), &enter);
    EXPECT_EQ(frame->currentItem(), frame->tiles(1).at(1));
}

TEST_F(PanelFrameTest, BindingAnotherManagerRebuildsBothSections)
{
    bind(7, 2);
    COperationPanelFrameLayout* first = operation();
    frame->setControlPanelManager(&manager);
    // The unchanged layout pointer shows that rebinding the same manager rebuilds nothing.
    EXPECT_EQ(operation(), first);
    EXPECT_EQ(manager.observers.size(), 1);

    FakeManager other;
    other.groups[0] = numbered(2, QStringLiteral("Other"));
    other.groups[1] = numbered(1, QStringLiteral("Desk"));
    frame->setControlPanelManager(&other);
    // The first manager's tiles go by deferred deletion; without the flush they would still be
    // counted below.
    dropDeletedWidgets();
    EXPECT_TRUE(manager.observers.isEmpty());
    EXPECT_EQ(other.observers.size(), 1);
    QStringList shown;
    for (CPanelItemLabel* tile : frame->tiles(0))
        shown << tile->itemName();
    EXPECT_EQ(shown, (QStringList{"Other0", "Other1"}));
    EXPECT_EQ(tilesUnder(frame->operationFrame()), 2) << "the first manager's tiles are gone";
    EXPECT_EQ(tilesUnder(frame->managementFrame()), 1);
    // Five page buttons exist even though two entries need only one page. More are made only when
    // there are more than five pages.
    EXPECT_EQ(frame->operationFrame()->findChildren<CPageButton*>().size(), 5);
    QTest::mouseClick(frame->tiles(1).at(0), Qt::LeftButton);
    EXPECT_EQ(other.opened, QStringList{"Desk0|p0"});
    EXPECT_TRUE(manager.opened.isEmpty());
    // The frame is a fixture member and would outlive the local manager, so it is destroyed here
    // while that manager can still take the unregistration.
    frame.reset();
    EXPECT_TRUE(other.observers.isEmpty());
}

TEST_F(PanelFrameTest, AnUnboundFrameShowsItsEmptyForm)
{
    // Made without bind(), so no manager is set and the layout stays null until one is bound
    // further down.
    frame = std::make_unique<CPanelFrame>(nullptr);
    frame->show();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->operationLayout(), nullptr);
    EXPECT_TRUE(frame->tiles(0).isEmpty());
    EXPECT_TRUE(frame->operationTitle().isEmpty());
    EXPECT_EQ(frame->operationFrame()->height(), 270);

    manager.groups[0] = numbered(2);
    frame->setControlPanelManager(&manager);
    EXPECT_EQ(frame->tiles(0).size(), 2);
}

} // namespace

// Against the shell's own manager, component table and view store.
TEST(PanelFrameShell, ShowsKeepOneSetOfTiles)
{
    // The resources, the component table and the view store are set up before the manager that
    // draws its entries from them. The inner block ends the frame and then the manager before the
    // store is released.
    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    {
        CControlPanelManager manager(nullptr);
        CPanelFrame frame(nullptr);
        frame.setControlPanelManager(&manager);
        EXPECT_EQ(frame.operationTitle(), manager.getOperationTitle());
        EXPECT_EQ(frame.maintenanceTitle(), manager.getManagementTitle());
        // Repeated shows would pile up tiles if a rebuild left the old ones behind. Each round
        // flushes deletions, so the counts below must be 3 and 1, not multiples of them.
        for (int i = 0; i < 10; ++i) {
            frame.show();
            QApplication::processEvents();
            frame.hide();
            dropDeletedWidgets();
        }
        QStringList shown;
        for (CPanelItemLabel* tile : frame.tiles(0))
            shown << tile->GetPairData(CCustomEvent::kKeyName).toString();
        // Compares the frame ids the tiles carry, not their visible names, so the result does not
        // depend on the language.
        EXPECT_EQ(shown, (QStringList{"MainView", "Alarm", "History"}));
        ASSERT_EQ(frame.tiles(1).size(), 1);
        EXPECT_EQ(frame.tiles(1).at(0)->GetPairData(CCustomEvent::kKeyName).toString(),
                  QStringLiteral("MaintanceAndManagement"));
        EXPECT_EQ(frame.managementFrame()->findChildren<CPanelItemLabel*>().size(), 1);
        EXPECT_EQ(frame.operationFrame()->findChildren<CPanelItemLabel*>().size(), 3);
    }
    CViewStoregeManager::Instance()->unInit();
}

namespace {

TEST_F(PanelFrameTest, APageSwitchPutsTheNewTilesInTheOldCells)
{
    bind(7, 0);
    // Cell positions exist only once the layout has run, so the frame is given a size, shown and
    // its events processed before geometry is read.
    frame->resize(1400, 700);
    frame->show();
    QApplication::processEvents();
    const QList<CPanelItemLabel*> first = frame->tiles(0);
    ASSERT_EQ(first.size(), 6);
    const QRect cell0 = first.at(0)->geometry();
    const QRect cell1 = first.at(1)->geometry();
    // QRect::right() is the last column inside the rectangle, hence the extra 1: a right of 99 and
    // a left of 140 leave 40 columns between.
    EXPECT_EQ(cell1.left() - cell0.right() - 1, 40) << "the grid's spacing";

    QTest::mouseClick(operation()->pageButtons().value(1), Qt::LeftButton);
    ASSERT_EQ(frame->tiles(0).size(), 1);
    // Read straight after the click with no events processed, so the switch itself has to place
    // the new tile. A tile left for a later layout pass would still have its old geometry.
    EXPECT_EQ(frame->tiles(0).at(0)->geometry(), cell0);
    EXPECT_EQ(operation()->placeholders().at(0)->geometry(), cell1);
    EXPECT_FALSE(first.at(0)->isVisible());
}

} // namespace
