/*
 * Tests the tab bar built from CPanelTabScene, its tab and arrow items and CPanelTabView. Bar is a
 * scene without a view: a test sets the scene rectangle first and then calls fill, so that the
 * tabs are laid out in the wanted room. Tests that need real mouse events or pixels use ShownBar
 * instead. Tabs that do not fit are hidden, but the arrow's menu lists them too, and choosing a
 * hidden one moves it forward into view. Signals are watched with QSignalSpy, whose index pairs
 * show how the scene reordered its tabs.
 */
#include <functional>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QAction>
#include <QtWidgets/QGraphicsSceneWheelEvent>
#include <QtWidgets/QMenu>
#include "platform/Glimmet/Menu.h"
#include <QtCore/QDir>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "platform/Glimmet/ColorManager.h"
#include "src/Calvia/FW/shell/PanelTArrowItem.h"
#include "src/Calvia/FW/shell/PanelTabBarBackgroundItem.h"
#include "tests/src/Calvia/FW/shell/PanelTabTestSupport.h"

using namespace shelltest;

namespace {

// A bar without a view: the scene rectangle stands for the view's size.
struct Bar {
    // Only prepares the names. A test can then size the scene with barWidthFor over these names
    // before any tab exists.
    explicit Bar(int count, int orientation = 0) : scene(nullptr, false)
    {
        scene.m_iOrientation = orientation;
        names = tabNames(count);
    }
    void fill()
    {
        for (const QString& name : names)
            scene.addTab(name);
    }
    CPanelTabScene scene;
    QStringList names;
};

QStringList menuTexts(const CPanelTabScene& scene)
{
    QStringList texts;
    for (const QAction* action : scene.menu()->actions())
        texts << action->text();
    return texts;
}

// Sends the event straight to the scene, so no view or cursor position is involved.
void wheel(CPanelTabScene& scene, int delta)
{
    QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
    event.setDelta(delta);
    QApplication::sendEvent(&scene, &event);
}

} // namespace

struct LayoutCase {
    const char* name;
    int tabs;
    int roomFor;  // tabs whose widths the bar is made wide enough for
    int slack;    // pixels more (or less) than that room
    int visible;
    bool arrow;
};

class PanelTabLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PanelTabLayoutTest, FitsLeadingTabsAndListsEveryTabInTheMenu)
{
    const LayoutCase& c = GetParam();
    Bar bar(c.tabs);
    bar.scene.setSceneRect(0, 0, barWidthFor(bar.scene, bar.names, c.roomFor, c.slack), 39);
    bar.fill();

    EXPECT_EQ(bar.scene.m_iVisibleCount, c.visible);
    EXPECT_EQ(bar.scene.arrowItem()->isVisible(), c.arrow);
    EXPECT_EQ(menuTexts(bar.scene), bar.names);
    for (int i = 0; i < c.tabs; ++i)
        EXPECT_EQ(bar.scene.tabItem(i)->isVisible(), i < c.visible) << "tab " << i;
    QList<int> order;
    for (int i = 0; i < c.visible; ++i)
        order << i;
    EXPECT_EQ(bar.scene.visibleOrder(), order);
}

// The exact fit and the same bar one pixel narrower mark the edge: three tabs without an arrow
// become two tabs with one. Where no tab fits the arrow is still shown, so the menu can be
// reached; an empty bar shows no arrow.
INSTANTIATE_TEST_SUITE_P(
    Widths, PanelTabLayoutTest,
    ::testing::Values(LayoutCase{"AllFitExactly", 3, 3, 0, 3, false},
                      LayoutCase{"OnePixelShortHidesTheLast", 3, 3, -1, 2, true},
                      LayoutCase{"RoomForThreeOfFive", 5, 3, 10, 3, true},
                      LayoutCase{"RoomForOneOfFive", 5, 1, 0, 1, true},
                      LayoutCase{"NoRoomForAnyTab", 4, 0, 5, 0, true},
                      LayoutCase{"WideBarSingleTab", 1, 1, 400, 1, false},
                      LayoutCase{"EmptyBar", 0, 0, 100, 0, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(PanelTabScene, BarTooNarrowForTheArrowKeepsItsLayout)
{
    Bar bar(4);
    bar.scene.setSceneRect(0, 0, barWidthFor(bar.scene, bar.names, 2, 3), 39);
    bar.fill();
    ASSERT_EQ(bar.scene.m_iVisibleCount, 2);
    // A width of 20 is less than the arrow's own 24, so no new layout is made. The two visible
    // tabs of the last layout and the full menu stay as they were.
    bar.scene.setSceneRect(0, 0, 20, 39);
    EXPECT_EQ(bar.scene.m_iVisibleCount, 2);
    EXPECT_EQ(bar.scene.menu()->actions().size(), 4);
}

TEST(PanelTabScene, LaysTabsOutSideBySideAndTheArrowAtTheEnd)
{
    Bar bar(5);
    const int width = barWidthFor(bar.scene, bar.names, 3, 10);
    bar.scene.setSceneRect(0, 0, width, 39);
    bar.fill();
    // Each tab starts where the widths of those before it end, without a gap. The arrow starts 27
    // pixels before the right edge.
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar.scene.tabItem(i)->pos(), QPointF(x, 0)) << i;
        x += tabWidth(bar.scene, bar.names.at(i));
    }
    EXPECT_EQ(bar.scene.arrowItem()->pos(), QPointF(width - 27, 2));
    EXPECT_EQ(bar.scene.backgroundItem()->boundingRect(), QRectF(0, 0, width, 39));

    // The column is 2 * 40 + 32 + 10 = 122 high. Tab 1 covers y from 45 to 85, so a third tab of
    // 40 would reach at least 125 and stays hidden. The arrow starts at 122 - 22 = 100.
    Bar column(3, 1);
    column.scene.setSceneRect(0, 0, 45, 2 * 40 + 32 + 10);
    column.fill();
    EXPECT_EQ(column.scene.m_iVisibleCount, 2);
    EXPECT_EQ(column.scene.tabItem(1)->pos(), QPointF(2, 45));
    EXPECT_EQ(column.scene.arrowItem()->pos(), QPointF(2, 122 - 22));
}

TEST(PanelTabScene, ChoosingAHiddenTabFromTheMenuMovesItToTheFront)
{
    Bar bar(5);
    bar.scene.setSceneRect(0, 0, barWidthFor(bar.scene, bar.names, 3, 10), 39);
    bar.fill();
    bar.scene.setCurrentIndex(1, false);
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));
    QSignalSpy changed(&bar.scene, SIGNAL(SignalCurrentChanged(int, bool)));

    // Only indexes 0 to 2 fit, so entry 4 is a hidden tab. Choosing it sends one move from 4 to 0,
    // which gives the order 4, 0, 1, 2, 3, and selects index 0. Without the move the current tab
    // would be out of sight.
    bar.scene.menu()->actions().at(4)->trigger();

    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0), (QVariantList{4, 0}));
    EXPECT_EQ(bar.scene.currentIndex(), 0);
    EXPECT_EQ(bar.scene.tabText(0), QStringLiteral("Module 4"));
    EXPECT_TRUE(bar.scene.tabItem(0)->isVisible());
    EXPECT_TRUE(bar.scene.tabItem(0)->isSelected());
    EXPECT_FALSE(bar.scene.tabItem(1)->isSelected());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toInt(), 0);
    // The menu is rebuilt in the new tab order.
    EXPECT_EQ(bar.scene.menu()->actions().at(0)->text(), QStringLiteral("Module 4"));

    // A visible tab chosen from the menu only becomes current.
    moved.clear();
    // The actions are fetched anew, because the move above changed which tab each place in the
    // menu stands for.
    bar.scene.menu()->actions().at(2)->trigger();
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(bar.scene.currentIndex(), 2);
}

TEST(PanelTabScene, ActivatingAHiddenTabMovesItBehindTheFixedTabs)
{
    Bar bar(5);
    bar.scene.setSceneRect(0, 0, barWidthFor(bar.scene, bar.names, 3, 10), 39);
    bar.fill();
    bar.scene.setTabFixed(0, true);
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));
    // The fixed tab holds index 0, so tab 3 goes to index 1 and the order becomes 0, 3, 1, 2, 4.
    // Index 2 is visible and is only selected; index 9 is out of range and ignored.
    bar.scene.activateTab(3);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0), (QVariantList{3, 1}));
    EXPECT_EQ(bar.scene.currentIndex(), 1);
    EXPECT_EQ(bar.scene.tabText(1), QStringLiteral("Module 3"));

    moved.clear();
    bar.scene.activateTab(2);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(bar.scene.currentIndex(), 2);
    bar.scene.activateTab(9);
    EXPECT_EQ(bar.scene.currentIndex(), 2);
}

TEST(PanelTabScene, CurrentIndexStaysInsideTheVisibleTabs)
{
    Bar bar(5);
    bar.scene.setSceneRect(0, 0, barWidthFor(bar.scene, bar.names, 3, 10), 39);
    bar.fill();
    QSignalSpy changed(&bar.scene, SIGNAL(SignalCurrentChanged(int, bool)));

    // Index 4 exists but is hidden, so it is clamped to 2, the last visible tab. Index 5 lies past
    // the last tab and -1 before the first: both are ignored, not clamped, and send no signal. The
    // flag passed in comes back as the second signal argument.
    bar.scene.setCurrentIndex(4, true);
    EXPECT_EQ(bar.scene.currentIndex(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), (QVariantList{2, true}));

    changed.clear();
    bar.scene.setCurrentIndex(5, false);
    bar.scene.setCurrentIndex(-1, false);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(bar.scene.currentIndex(), 2);

    // The wheel: a positive delta goes back, a negative one forward, never
    // past the last visible tab nor below the first.
    struct Step {
        int delta;
        int current;
    };
    // From index 2 the steps lead to 2, 1, 0, 0, 1, 2 and 2, so both ends are pushed against and
    // hold.
    for (const Step& step : {Step{-120, 2}, Step{120, 1}, Step{120, 0}, Step{120, 0}, Step{-120, 1},
                             Step{-120, 2}, Step{-120, 2}}) {
        wheel(bar.scene, step.delta);
        EXPECT_EQ(bar.scene.currentIndex(), step.current) << "delta " << step.delta;
    }
}

// SignalCurrentChangedHandleLater arrives through the event loop, not during the call. Both calls
// are made before the loop runs, so both reports carry index 2, the one current at delivery, while
// each keeps the flag of its own call: true, then false. A listener cannot learn from it that
// index 1 was ever current.
TEST(PanelTabScene, LaterSignalCarriesTheIndexOfTheLaterMoment)
{
    Bar bar(3);
    bar.scene.setSceneRect(0, 0, 800, 39);
    bar.fill();
    QSignalSpy later(&bar.scene, SIGNAL(SignalCurrentChangedHandleLater(int, bool)));
    bar.scene.setCurrentIndex(1, true);
    bar.scene.setCurrentIndex(2, false);
    EXPECT_TRUE(later.isEmpty());
    ASSERT_TRUE(later.wait(1000) || later.count() > 0);
    // The wait above may end after the first report, so the second gets a little more time to
    // arrive.
    QTest::qWait(20);
    ASSERT_EQ(later.count(), 2);
    EXPECT_EQ(later.at(0), (QVariantList{2, true}));
    EXPECT_EQ(later.at(1), (QVariantList{2, false}));
}

// The current index is kept as a number and does not follow its tab. It stays 1 while the new tab
// pushes Module 1 on to index 2, so Module 0 becomes the selected one. An index past the end
// appends: 42 returns 4 in a bar of four tabs.
TEST(PanelTabScene, InsertingBeforeTheCurrentTabKeepsTheIndex)
{
    Bar bar(3);
    bar.scene.setSceneRect(0, 0, 800, 39);
    bar.fill();
    bar.scene.setCurrentIndex(1, false);
    EXPECT_EQ(bar.scene.insertTab(0, QStringLiteral("Front")), 0);
    EXPECT_EQ(bar.scene.currentIndex(), 1);
    EXPECT_TRUE(bar.scene.tabItem(1)->isSelected());
    EXPECT_EQ(bar.scene.tabText(1), QStringLiteral("Module 0"));
    EXPECT_EQ(bar.scene.insertTab(42, QStringLiteral("Back")), 4);

    // With style 3 insertTab returns -1 and adds nothing, so a caller cannot take the result for a
    // valid index unchecked.
    bar.scene.m_iTabStyle = 3;
    EXPECT_EQ(bar.scene.insertTab(0, QStringLiteral("Refused")), -1);
    EXPECT_EQ(bar.scene.count(), 5);
}

TEST(PanelTabScene, RemovingTheCurrentTabSelectsTheOneBefore)
{
    Bar bar(3);
    bar.scene.setSceneRect(0, 0, 800, 39);
    bar.fill();
    bar.scene.setCurrentIndex(2, false);
    bar.scene.removeTab(2);
    EXPECT_EQ(bar.scene.currentIndex(), 1);
    EXPECT_TRUE(bar.scene.tabItem(1)->isSelected());
    EXPECT_EQ(bar.scene.count(), 2);

    // A tab after the current one leaves the index alone.
    bar.scene.setCurrentIndex(0, false);
    bar.scene.removeTab(1);
    EXPECT_EQ(bar.scene.currentIndex(), 0);

    // One tab is left here. Index 3 is out of range and does nothing. Removing index 0 empties the
    // bar and its menu without sending SignalCurrentChanged, so a listener to that signal is not
    // told that no tab is left.
    QSignalSpy changed(&bar.scene, SIGNAL(SignalCurrentChanged(int, bool)));
    bar.scene.removeTab(3);
    bar.scene.removeTab(0);
    EXPECT_EQ(bar.scene.count(), 0);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(bar.scene.menu()->actions().size(), 0);
}

TEST(PanelTabScene, FixingATabMovesItToTheEndOfTheFixedBlock)
{
    Bar bar(4);
    bar.scene.setSceneRect(0, 0, 900, 39);
    bar.fill();
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));
    // Tab 0 already stands at the end of the fixed block and needs no move. Tab 3 then moves
    // behind it to index 1, which gives the order 0, 3, 1, 2.
    bar.scene.setTabFixed(0, true);
    EXPECT_TRUE(moved.isEmpty());
    bar.scene.setTabFixed(3, true);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0), (QVariantList{3, 1}));
    EXPECT_EQ(bar.scene.tabText(1), QStringLiteral("Module 3"));
    bar.scene.setTabFixed(1, true);  // already fixed
    EXPECT_EQ(moved.count(), 1);
    // An index of -1 asks for the end, which for a fixed tab is the end of the fixed block: index
    // 2, not 4.
    bar.scene.insertTab(-1, QIcon(), QStringLiteral("Pinned"), QVariant(), QIcon(), true);
    EXPECT_EQ(bar.scene.tabText(2), QStringLiteral("Pinned"));
    // Removing a fixed tab shrinks the block: the next fixed tab goes to 1.
    bar.scene.removeTab(0);
    bar.scene.insertTab(-1, QIcon(), QStringLiteral("Pinned 2"), QVariant(), QIcon(), true);
    // Module 3 and Pinned remain fixed at 0 and 1, so the new fixed tab lands at 2.
    EXPECT_EQ(bar.scene.tabText(2), QStringLiteral("Pinned 2"));
}

// The menu keeps its entries from layout to layout; each entry must still
// show the icon of the tab now at its place, in the face of the orientation.
TEST(PanelTabScene, MenuEntriesShowTheIconOfTheTabAtTheirPlace)
{
    auto filled = [](const QColor& colour) {
        QPixmap pm(32, 32);
        pm.fill(colour);
        return QIcon(pm);
    };
    // Six different colours tell apart both the tab and the face of its icon: the menu shows the
    // active icon for a row and the normal one for a column.
    const QColor normal[] = { Qt::cyan, Qt::magenta, Qt::yellow };
    const QColor active[] = { Qt::red, Qt::green, Qt::blue };
    CPanelTabScene scene(nullptr, false);
    scene.setSceneRect(0, 0, 1280, 600);
    for (int i = 0; i < 3; ++i)
        scene.insertTab(
            -1, filled(normal[i]), QStringLiteral("Module %1").arg(i), QVariant(), filled(active[i]), false);

    struct Step {
        const char* name;
        std::function<void()> apply;
        QList<QColor> shown;
    };
    // The steps build on each other and have to run in this order on the one scene. Removing the
    // first tab leaves 1 and 2, Vertical changes only the face, and the insert puts tab 0 back in
    // front. The lambdas hold the scene by reference and act in the loop below, not while the
    // table is built.
    const Step steps[] = {
        { "AfterFilling", [] {}, { active[0], active[1], active[2] } },
        { "AfterALayoutWithNoChange", [&] { scene.relayout(); }, { active[0], active[1], active[2] } },
        { "FirstTabRemoved", [&] { scene.removeTab(0); }, { active[1], active[2] } },
        { "Vertical",
            [&] {
                scene.m_iOrientation = 1;
                scene.relayout();
            },
            { normal[1], normal[2] } },
        { "TabInsertedInFront",
            [&] {
                scene.insertTab(0, filled(normal[0]), QStringLiteral("Module 0"), QVariant(), filled(active[0]), false);
            },
            { normal[0], normal[1], normal[2] } },
        { "HorizontalAgain",
            [&] {
                scene.m_iOrientation = 0;
                scene.relayout();
            },
            { active[0], active[1], active[2] } },
    };
    for (const Step& step : steps) {
        step.apply();
        const QList<QAction*> actions = scene.menu()->actions();
        ASSERT_EQ(actions.size(), step.shown.size()) << step.name;
        for (int i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions.at(i)->text(), scene.tabText(i)) << step.name;
            // The action's data holds the index of its tab. An entry kept from an earlier layout
            // with a stale index would fail here.
            EXPECT_EQ(actions.at(i)->data().toInt(), i) << step.name;
            const QImage shown = actions.at(i)->icon().pixmap(16, 16).toImage();
            ASSERT_FALSE(shown.isNull()) << step.name << " entry " << i;
            EXPECT_EQ(shown.pixelColor(8, 8), step.shown.at(i)) << step.name << " entry " << i;
        }
    }
}

// With two tabs the valid indexes are 0 and 1. Outside them setters do nothing, and getters return
// an empty value: an invalid QVariant, an empty string or a null icon.
TEST(PanelTabScene, OutOfRangeIndexesChangeNothing)
{
    Bar bar(2);
    bar.scene.setSceneRect(0, 0, 800, 39);
    bar.fill();
    bar.scene.setTabToolTip(0, QStringLiteral("tip"));
    bar.scene.setTabData(5, QStringLiteral("x"));
    bar.scene.setTabToolTip(-1, QStringLiteral("x"));
    EXPECT_EQ(bar.scene.tabToolTip(0), QStringLiteral("tip"));
    EXPECT_FALSE(bar.scene.tabData(5).isValid());
    EXPECT_TRUE(bar.scene.tabText(2).isEmpty());
    EXPECT_TRUE(bar.scene.tabIcon(-1).isNull());
    EXPECT_TRUE(bar.scene.tabToolTip(9).isEmpty());
}

struct RectCase {
    const char* name;
    int orientation;
    bool icon;
    bool text;
};

class PanelTabItemRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(PanelTabItemRectTest, SizeFollowsIconTextAndOrientation)
{
    const RectCase& c = GetParam();
    CPanelTabScene scene(nullptr, false);
    scene.m_iOrientation = c.orientation;
    QPixmap pm(8, 8);
    pm.fill(Qt::red);
    const QString text = c.text ? QStringLiteral("Alarm centre") : QString();
    auto* item = new CPanelTabItem(c.icon ? QIcon(pm) : QIcon(), text, QIcon());
    // The orientation is set on the scene, not on the item, so an item that is in no scene yet has
    // an empty rectangle.
    EXPECT_EQ(item->boundingRect(), QRectF()) << "outside a tab bar";
    scene.addItem(item);

    QRectF expected;
    if (c.orientation == 1) {
        // In a column the text does not count: the tab is 45 wide and 40 high, or 64 high with an
        // icon.
        expected = QRectF(0, 0, 45, c.icon ? 64 : 40);
    } else {
        qreal width = c.icon ? 72 : 40;
        // The base is 40, or 72 with an icon. Text adds 1.15 times its advance plus 16, and the
        // sum is cut to whole pixels: an advance of 90 with an icon gives 72 + 103.5 + 16 = 191.5,
        // so 191.
        if (c.text)
            width = static_cast<int>(
                width + QFontMetrics(CPanelTabItem::textFont(scene.font(), true)).horizontalAdvance(text) * 1.15 + 16);
        expected = QRectF(0, 0, width, 31);
    }
    EXPECT_EQ(item->boundingRect(), expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelTabItemRectTest,
                         ::testing::Values(RectCase{"HorizontalBare", 0, false, false},
                                           RectCase{"HorizontalIcon", 0, true, false},
                                           RectCase{"HorizontalText", 0, false, true},
                                           RectCase{"HorizontalIconAndText", 0, true, true},
                                           RectCase{"VerticalBare", 1, false, false},
                                           RectCase{"VerticalIconAndText", 1, true, true}),
                         [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST(PanelTabScene, TabStylesDropWhatTheyDoNotShow)
{
    QPixmap pm(8, 8);
    pm.fill(Qt::blue);
    // Style 0 keeps the text and both icons, 1 drops the text and 2 drops the icon. The active
    // icon is kept in style 0 alone.
    for (int style : {0, 1, 2}) {
        CPanelTabScene scene(nullptr, false);
        scene.m_iTabStyle = style;
        scene.setSceneRect(0, 0, 800, 39);
        scene.insertTab(0, QIcon(pm), QStringLiteral("Text"), QVariant(), QIcon(pm), false);
        EXPECT_EQ(scene.tabIcon(0).isNull(), style == 2) << style;
        EXPECT_EQ(scene.tabText(0).isEmpty(), style == 1) << style;
        EXPECT_EQ(scene.tabItem(0)->activeIcon().isNull(), style != 0) << style;
    }
}

// A click on the current tab changes nothing, so the duplicate signal is what tells a listener
// about it. A click on another tab is reported as a change with the flag true, the same as
// setCurrentIndex with true.
TEST(PanelTabScene, ClickOnTheCurrentTabOnlyReportsTheDuplicate)
{
    ShownBar bar;
    bar.open(tabNames(3), 800);
    bar.scene.setCurrentIndex(1, false);
    QSignalSpy duplicate(&bar.scene, SIGNAL(SignalTabDuplicateSelected(int)));
    QSignalSpy changed(&bar.scene, SIGNAL(SignalCurrentChanged(int, bool)));

    bar.press(bar.tabCentre(1));
    bar.release(bar.tabCentre(1));
    ASSERT_EQ(duplicate.count(), 1);
    EXPECT_EQ(duplicate.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(changed.isEmpty());

    bar.press(bar.tabCentre(2));
    bar.release(bar.tabCentre(2));
    EXPECT_EQ(duplicate.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), (QVariantList{2, true}));
}

TEST(PanelTabScene, CloseButtonPressReportsOnlyTheCloseRequest)
{
    ShownBar bar;
    bar.open(tabNames(3), 800);
    bar.scene.setCurrentIndex(0, false);
    QSignalSpy closing(&bar.scene, SIGNAL(SignalTabAboutToClose(int)));
    QSignalSpy changed(&bar.scene, SIGNAL(SignalCurrentChanged(int, bool)));
    QSignalSpy duplicate(&bar.scene, SIGNAL(SignalTabDuplicateSelected(int)));
    const CPanelTabItem* tab = bar.scene.tabItem(2);
    // Sixteen pixels in from the tab's right edge lies on the close button.
    const QPointF onClose = tab->scenePos() + QPointF(tab->boundingRect().width() - 16, 15);

    bar.press(onClose);
    bar.release(onClose);
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(duplicate.isEmpty());
    // The scene only asks for the close. Removing the tab is left to the receiver of the signal,
    // so the count is still 3.
    EXPECT_EQ(bar.scene.count(), 3);

    // With the button disabled the same press selects the tab.
    bar.scene.setTabClosable(2, false);
    bar.press(onClose);
    bar.release(onClose);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(bar.scene.currentIndex(), 2);
}

TEST(PanelTabItem, HoverLeavesTheNormalBackgroundEmptyUntilTheNextLayout)
{
    ShownBar bar;
    QPixmap unselected(4, 4);
    unselected.fill(Qt::darkGray);
    // Set before the tabs are added, because a layout gives each tab its normal background from
    // this picture. Hovering empties that background, and the relayout at the end fills it again.
    bar.view.setProperty("m_pmUnSel", unselected);
    bar.open(tabNames(2), 800);
    ASSERT_FALSE(bar.scene.tabItem(1)->normalBackground().isNull());

    QTest::mouseMove(bar.view.viewport(), bar.viewPoint(bar.tabCentre(1)));
    QTest::mouseMove(bar.view.viewport(), QPoint(790, 35));
    EXPECT_TRUE(bar.scene.tabItem(1)->normalBackground().isNull());
    bar.scene.relayout();
    EXPECT_FALSE(bar.scene.tabItem(1)->normalBackground().isNull());
}

TEST(PanelTabView, PropertiesReachTheSceneAndResizeLaysOut)
{
    // The scene is made a column before the view exists and before any picture is set. The scene
    // then receives the picture as it came, 10 by 2, while the view keeps its own copy turned to 2
    // by 10.
    CPanelTabScene scene(nullptr, false);
    scene.m_iOrientation = 1;
    CPanelTabView view(&scene, nullptr);
    QPixmap wide(10, 2);
    wide.fill(Qt::green);
    view.setProperty("m_pmUnSel", wide);
    view.setProperty("m_pmTabLine", wide);
    view.setProperty("m_pmArrow", wide);
    view.setProperty("m_colorTabText", QColor(Qt::yellow));
    view.setCloseIcon(wide);
    EXPECT_EQ(scene.m_pmUnSel.size(), QSize(10, 2));
    EXPECT_EQ(view.unSel().size(), QSize(2, 10)) << "the view keeps the picture turned for a column";
    EXPECT_EQ(view.tabLine().size(), QSize(2, 10));
    EXPECT_EQ(scene.m_pmArrow.size(), QSize(10, 2));
    EXPECT_EQ(scene.m_colorTabText, QColor(Qt::yellow));
    EXPECT_FALSE(scene.m_pmClose.isNull());

    view.resize(45, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The viewport's resize comes last: the scene is the area inside the frame.
    EXPECT_EQ(scene.sceneRect(), QRectF(QPointF(0, 0), QSizeF(view.viewport()->size())));
    // Without an icon a tab in a column is 40 high, so it fits easily into the height the view
    // passed on.
    scene.addTab(QStringLiteral("One"));
    EXPECT_EQ(scene.m_iVisibleCount, 1);
}

// The arrow's release decides between opening the menu and only closing it.
TEST(PanelTArrowItem, ReleaseOpensTheMenuOnlyWhenNoneIsPending)
{
    // The arrow remembers that it asked for the menu, and the next release clears that instead of
    // asking again. The signal count runs 1 for the opening click, 1 for the click that closed the
    // menu, 2 for the next, 2 while the menu is still pending, and 3 after an entry cleared the
    // request.
    ShownBar bar;
    bar.open(tabNames(6), 300);
    auto* arrow = bar.scene.arrowItem();
    ASSERT_TRUE(arrow->isVisible());
    QSignalSpy clicked(arrow, SIGNAL(SignalArrowClicked()));
    const QPointF centre = arrow->scenePos() + QPointF(12, 12);
    auto click = [&]() {
        bar.press(centre);
        bar.release(centre);
    };

    click();
    EXPECT_EQ(clicked.count(), 1) << "first click opens";
    EXPECT_TRUE(bar.scene.menu()->isVisible());
    bar.scene.menu()->hide();  // what a click outside the open menu does first
    click();
    EXPECT_EQ(clicked.count(), 1) << "the click that closed the menu does not reopen it";
    click();
    EXPECT_EQ(clicked.count(), 2) << "the next click opens again";

    // A pending menu that never hid: the release only resets the press.
    click();
    EXPECT_EQ(clicked.count(), 2);
    // Choosing an entry clears the request, so the next click opens.
    bar.scene.menu()->actions().at(0)->trigger();
    bar.scene.menu()->hide();
    click();
    EXPECT_EQ(clicked.count(), 3);
    bar.scene.menu()->hide();
}

TEST(PanelTArrowItem, ReleaseWithoutPressDoesNothing)
{
    CPanelTabScene scene(nullptr, false);
    auto* arrow = scene.arrowItem();
    QSignalSpy clicked(arrow, SIGNAL(SignalArrowClicked()));
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    // The event goes to the item directly, so the arrow sees a release that no press came before.
    scene.sendEvent(arrow, &release);
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(arrow->boundingRect(), QRectF(0, 0, 24, 24));
    // The rectangle follows the scene's orientation at the moment it is asked for; no layout is
    // needed in between.
    scene.m_iOrientation = 1;
    EXPECT_EQ(arrow->boundingRect(), QRectF(0, 0, 21, 17));
}

// Five tabs in room for three with the shell's own pictures; the grab of the
// bar and its open menu is kept for the documentation.
TEST(PanelTabView, GrabOfAnOverflowingBarWithItsMenu)
{
    ShownBar bar;
    const QString title = QStringLiteral(":/ClientFrameWork/Title/Images/System/Title/");
    bar.scene.m_pmArrow = QPixmap(title + QStringLiteral("ic_panelArrow_nor.png"));
    bar.scene.m_pmUnSelArrowItem = bar.scene.m_pmArrow;
    bar.scene.m_pmSelArrowItem = QPixmap(title + QStringLiteral("ic_panelArrow_sli.svg"));
    bar.scene.m_pmHoverArrowItem = QPixmap(title + QStringLiteral("ic_panelArrow_hov.svg"));
    ASSERT_FALSE(bar.scene.m_pmArrow.isNull());
    ASSERT_FALSE(bar.scene.m_pmHoverArrowItem.isNull()) << "the SVG pictures need the image plug-in";
    bar.view.setCloseIcon(QPixmap(title + QStringLiteral("tabclose.svg")));
    bar.view.setCloseHoverIcon(QPixmap(title + QStringLiteral("tabclose_hov.svg")));
    // A known background colour lets the pixel check near the end tell the drawn arrow from the
    // bare bar.
    bar.view.setBackgroundBrush(QColor(0x23, 0x26, 0x2C));
    const QStringList names = {QStringLiteral("Live view"), QStringLiteral("Alarm centre"),
                               QStringLiteral("Temperature history"), QStringLiteral("Maintenance"),
                               QStringLiteral("Second screen")};
    bar.open(names, barWidthFor(bar.scene, names, 3, 10));
    bar.scene.setCurrentIndex(1, false);
    ASSERT_EQ(bar.scene.m_iVisibleCount, 3);

    const QPointF arrowCentre = bar.scene.arrowItem()->scenePos() + QPointF(12, 12);
    bar.press(arrowCentre);
    bar.release(arrowCentre);
    QMenu* menu = bar.scene.menu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), 5);

    const QPixmap barPicture = bar.view.grab();
    const QPixmap menuPicture = menu->grab();
    // The canvas holds both pictures one above the other with 4 pixels between them, and is at
    // least 40 wider than the menu, which is drawn against the right edge.
    QImage shot(qMax(barPicture.width(), menuPicture.width() + 40), barPicture.height() + menuPicture.height() + 4,
                QImage::Format_ARGB32);
    shot.fill(QColor(0x18, 0x1A, 0x1F));
    {
        // The painter has a block of its own, so it has finished with the image before the image
        // is saved.
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, barPicture);
        painter.drawPixmap(shot.width() - menuPicture.width(), barPicture.height() + 4, menuPicture);
    }
    // The selected tab's bar and the arrow are drawn.
    const QImage barImage = barPicture.toImage();
    const CPanelTabItem* current = bar.scene.tabItem(1);
    // A horizontal tab is 31 high, so y = 30 is its bottom row, where the line that marks the
    // selected tab is drawn.
    const QPoint underline = bar.viewPoint(current->scenePos() + QPointF(20, 30));
    EXPECT_EQ(QColor(barImage.pixel(underline)),
              QColor(Glimmet::CColorManager::Instance()->getHomeTabSelBorderColor(Glimmet::getSkinType())));
    const QPoint arrowPoint = bar.viewPoint(bar.scene.arrowItem()->scenePos() + QPointF(11, 11));
    EXPECT_NE(QColor(barImage.pixel(arrowPoint)), QColor(0x23, 0x26, 0x2C));

    const QString dir = qEnvironmentVariable("ATELON_TEST_TMP", QDir::tempPath());
    // Saving an image does not create missing directories, so the path is made first.
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/panel-tab-bar.png")));
    menu->hide();
}
