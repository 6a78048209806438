/*
 * Drives mouse drags and mime drops through a shown tab bar and checks which tabs end up where.
 * ShownBar supplies the view and the scene; press, moveHeld, release and dragAlong act as the
 * mouse, and dropAt delivers a payload. The tests read the tab texts back and watch the scene's
 * signals with QSignalSpy, set up after the bar is filled and before the gesture. A drag reorders
 * tabs inside the bar or, where the bar allows it, takes one out.
 */
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "tests/src/Calvia/FW/shell/PanelTabTestSupport.h"

using namespace shelltest;

namespace {

QStringList texts(const CPanelTabScene& scene)
{
    QStringList out;
    for (int i = 0; i < scene.count(); ++i)
        out << scene.tabText(i);
    return out;
}

QList<QPointF> positions(const CPanelTabScene& scene)
{
    QList<QPointF> out;
    for (int i = 0; i < scene.count(); ++i)
        out << scene.tabItem(i)->pos();
    return out;
}

// Tabs of one width, so that "half the neighbour" is half of every tab.
const QStringList kNames = {QStringLiteral("Page 1"), QStringLiteral("Page 2"), QStringLiteral("Page 3"),
                            QStringLiteral("Page 4")};

} // namespace

// One drag and its outcome. The distance is byHalves * width / 2 + extra: with tabs 80 wide, 3 and
// 8 give 128 pixels, just past the 120 at which half of the second neighbour is reached. The moves
// are the (from, to) pairs of SignalTabMoved in the order they are sent.
struct ReorderCase {
    const char* name;
    int tab;
    qreal byHalves;   // drag distance in halves of a tab's width
    qreal extra;      // pixels added to that distance
    QStringList order;
    QList<QVariantList> moves;
};

class PanelTabReorderTest : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(PanelTabReorderTest, ReleaseCommitsWhatTheDragSwapped)
{
    const ReorderCase& c = GetParam();
    ShownBar bar;
    bar.open(kNames, 900);
    const int width = tabWidth(bar.scene, kNames.at(0));
    ASSERT_EQ(width, tabWidth(bar.scene, kNames.at(3))) << "the fixture needs tabs of one width";
    const QList<QPointF> before = positions(bar.scene);
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));

    bar.dragAlong(bar.tabCentre(c.tab), c.byHalves * width / 2 + c.extra);

    QList<QVariantList> got;
    for (const QVariantList& args : moved)
        got << args;
    EXPECT_EQ(got, c.moves);
    EXPECT_EQ(texts(bar.scene), c.order);
    EXPECT_EQ(bar.scene.tabText(bar.scene.currentIndex()), kNames.at(c.tab)) << "the dragged tab stays current";
    EXPECT_EQ(positions(bar.scene), before) << "the layout puts every tab on its place";
}

// A forward drag is reported as each passed neighbour stepping back one place, (2, 1) then (3, 2),
// while the backward drag over three tabs is a single (3, 0) of the dragged tab. The 8 pixels on
// either side of a half width decide between swapping and putting back.
INSTANTIATE_TEST_SUITE_P(
    Drags, PanelTabReorderTest,
    ::testing::Values(
        ReorderCase{"PastHalfForwardSwaps", 0, 1, 8, {"Page 2", "Page 1", "Page 3", "Page 4"}, {{1, 0}}},
        ReorderCase{"ShortForwardPutsBack", 0, 1, -8, {"Page 1", "Page 2", "Page 3", "Page 4"}, {}},
        ReorderCase{"PastHalfBackwardSwaps", 2, -1, -8, {"Page 1", "Page 3", "Page 2", "Page 4"}, {{2, 1}}},
        ReorderCase{"ShortBackwardPutsBack", 2, -1, 8, {"Page 1", "Page 2", "Page 3", "Page 4"}, {}},
        ReorderCase{"TwoPlacesForward", 1, 3, 8, {"Page 1", "Page 3", "Page 4", "Page 2"}, {{2, 1}, {3, 2}}},
        ReorderCase{"ToTheFront", 3, -5, -8, {"Page 4", "Page 1", "Page 2", "Page 3"}, {{3, 0}}}),
    [](const ::testing::TestParamInfo<ReorderCase>& info) { return info.param.name; });

TEST(PanelTabDrag, FixedTabsNeverMoveAndNothingEntersTheirBlock)
{
    ShownBar bar;
    bar.open(kNames, 900);
    bar.scene.setTabFixed(0, true);
    const int width = tabWidth(bar.scene, kNames.at(0));
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));

    const QPointF fixedStart = bar.scene.tabItem(0)->pos();
    bar.press(bar.tabCentre(0));
    QPointF at = bar.tabCentre(0);
    // The place is checked after each of the ten small moves, because a release could put a
    // wandering tab back and hide that it had moved.
    for (int i = 0; i < 10; ++i) {
        at.rx() += 10;
        bar.moveHeld(at);
        EXPECT_EQ(bar.scene.tabItem(0)->pos(), fixedStart);
    }
    bar.release(at);

    // Two widths to the left would carry the second tab past half of the fixed one, were that
    // place open to it.
    bar.dragAlong(bar.tabCentre(1), -2.0 * width);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(texts(bar.scene), kNames);
}

TEST(PanelTabDrag, ReorderingIsOffWhenTheBarIsNotMovable)
{
    ShownBar bar;
    bar.open(kNames, 900);
    bar.scene.m_bMovable = false;
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));
    // Two widths are enough to pass half of two neighbours, so only the cleared m_bMovable keeps
    // the order as it was.
    bar.dragAlong(bar.tabCentre(0), 2.0 * tabWidth(bar.scene, kNames.at(0)));
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(texts(bar.scene), kNames);
}

TEST(PanelTabDrag, PressOnTheEmptyBarDoesNotDragTheCurrentTab)
{
    ShownBar bar;
    bar.open(kNames, 900);
    bar.view.resize(900, 60);
    bar.scene.setCurrentIndex(0, false);
    QSignalSpy moved(&bar.scene, SIGNAL(SignalTabMoved(int, int)));
    // The press lands at y = 50, below the 31 pixels of a horizontal tab but inside the view,
    // which was made 60 high for this. Tab 0 is current, so it is the one a stray drag would move.
    bar.dragAlong(QPointF(20, 50), 2.0 * tabWidth(bar.scene, kNames.at(0)));
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(texts(bar.scene), kNames);
}

// A drop near a tab's left edge inserts at that tab's index, and one near its right edge one place
// later. The first lands 5 pixels inside tab 1 and takes index 1; the second lands 5 pixels before
// the end of tab 2 and takes index 3. The new tab becomes current, and dropItem is null again
// after the drop.
TEST(PanelTabDrag, DropOnATabInsertsBeforeOrAfterIt)
{
    ShownBar bar;
    bar.open(kNames, 900);
    QSignalSpy added(&bar.scene, SIGNAL(SignalTabDragAdded(int)));
    const auto mime = tabPayload(QStringLiteral("Eeee"), QStringList{"History", ""});
    const CPanelTabItem* second = bar.scene.tabItem(1);

    dropAt(bar, mime.get(), second->scenePos() + QPointF(5, 15));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toInt(), 1);
    EXPECT_EQ(bar.scene.tabText(1), QStringLiteral("Eeee"));
    EXPECT_EQ(bar.scene.tabToolTip(1), QStringLiteral("Eeee tip"));
    EXPECT_EQ(bar.scene.currentIndex(), 1);
    EXPECT_EQ(bar.scene.dropItem(), nullptr);

    const auto after = tabPayload(QStringLiteral("Ffff"), QStringList{"Alarm", ""});
    // Looked up only now, since the first drop shifted the tabs: index 2 holds Page 2.
    const CPanelTabItem* third = bar.scene.tabItem(2);
    dropAt(bar, after.get(), third->scenePos() + QPointF(third->boundingRect().width() - 5, 15));
    EXPECT_EQ(bar.scene.tabText(3), QStringLiteral("Ffff"));
    EXPECT_EQ(bar.scene.currentIndex(), 3);
}

// A payload counts as already open only when both its text and its data match a tab. Such a drop
// inserts nothing and leaves the pending tab in dropItem instead of clearing it.
TEST(PanelTabDrag, DropOfAnOpenTabInsertsNothing)
{
    ShownBar bar;
    bar.open(kNames, 900);
    QSignalSpy added(&bar.scene, SIGNAL(SignalTabDragAdded(int)));
    const auto same = tabPayload(QStringLiteral("Page 2"), QStringList{"Page 2", QString()});
    dropAt(bar, same.get(), bar.tabCentre(2));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(texts(bar.scene), kNames);
    ASSERT_NE(bar.scene.dropItem(), nullptr) << "the pending tab is kept";

    // Same data under another text is a different tab.
    const auto renamed = tabPayload(QStringLiteral("Other"), QStringList{"Page 2", QString()});
    dropAt(bar, renamed.get(), bar.tabCentre(2));
    EXPECT_EQ(added.count(), 1);
}

TEST(PanelTabDrag, DropOnTheBackgroundLandsAtTheLastVisiblePlace)
{
    const QStringList five = tabNames(5);
    ShownBar bar;
    // Room for three tabs and a gap of 15 pixels before the arrow.
    bar.open(five, barWidthFor(bar.scene, five, 3, 10));
    ASSERT_EQ(bar.scene.m_iVisibleCount, 3);
    const CPanelTabItem* last = bar.scene.tabItem(2);
    // Three pixels past the last visible tab is bare background inside the 15 pixel gap, so
    // neither a tab nor the arrow receives the drop.
    const QPointF behind = last->scenePos() + QPointF(last->boundingRect().width() + 3, 15);
    const auto mime = tabPayload(QStringLiteral("Dropped"), QStringList{"History", ""});
    dropAt(bar, mime.get(), behind);
    // Three visible tabs make index 2 the last visible place, so the new tab can be seen at once.
    // Appending it at index 5 would have put it among the hidden ones.
    EXPECT_EQ(bar.scene.tabText(2), QStringLiteral("Dropped"));
    EXPECT_EQ(bar.scene.currentIndex(), 2);
    EXPECT_EQ(bar.scene.count(), 6);

    // With every tab visible the drop appends.
    ShownBar wide;
    wide.open(kNames, 900);
    const auto other = tabPayload(QStringLiteral("Appended"), QStringList{"Alarm", ""});
    dropAt(wide, other.get(), QPointF(850, 15));
    EXPECT_EQ(wide.scene.tabText(4), QStringLiteral("Appended"));
    EXPECT_EQ(wide.scene.currentIndex(), 4);
}

// The mime text equals the name of an open tab, which shows that text alone does not make a
// payload. Neither a tab nor the background reacts, and no drop indicator stays on.
TEST(PanelTabDrag, DragsWithoutTheTabPayloadAreIgnored)
{
    ShownBar bar;
    bar.open(kNames, 900);
    QSignalSpy added(&bar.scene, SIGNAL(SignalTabDragAdded(int)));
    QMimeData plain;
    plain.setText(QStringLiteral("Page 1"));
    dropAt(bar, &plain, bar.tabCentre(1));
    dropAt(bar, &plain, QPointF(850, 15));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(bar.scene.dropItem(), nullptr);
    for (int i = 0; i < bar.scene.count(); ++i)
        EXPECT_FALSE(bar.scene.tabItem(i)->isDropIndicatorShown());

    // The first 20 pixels of the background never take a drop.
    ShownBar empty;
    empty.open({}, 900);
    const auto mime = tabPayload(QStringLiteral("Eeee"), QStringList{"History", ""});
    dropAt(empty, mime.get(), QPointF(10, 15));
    EXPECT_EQ(empty.scene.count(), 0);
    dropAt(empty, mime.get(), QPointF(30, 15));
    EXPECT_EQ(empty.scene.count(), 1);
}

// One tab that must stay in the bar, either because dragging out is switched off or because of its
// frame, the first entry in the tab's data.
struct DragOutCase {
    const char* name;
    bool enabled;
    const char* frame;
};

class PanelTabDragOutTest : public ::testing::TestWithParam<DragOutCase> {};

TEST_P(PanelTabDragOutTest, TabStaysInTheBar)
{
    const DragOutCase& c = GetParam();
    ShownBar bar(c.enabled);
    bar.open(kNames, 900);
    bar.scene.setTabData(1, QStringList{QString::fromLatin1(c.frame), QString()});
    QSignalSpy left(&bar.scene, SIGNAL(SignalDragLeaveTabBar()));
    QSignalSpy snap(&bar.scene, SIGNAL(signalSnapPicture()));

    bar.press(bar.tabCentre(1));
    QPointF at = bar.tabCentre(1);
    for (int i = 0; i < 6; ++i) {
        at.ry() += 15;  // down and out of the bar
        bar.moveHeld(at);
    }
    bar.release(at);

    EXPECT_TRUE(left.isEmpty());
    EXPECT_TRUE(snap.isEmpty());
    EXPECT_EQ(texts(bar.scene), kNames);
    EXPECT_FALSE(bar.scene.dragData().isValid());
}

// The first case uses History, a frame that does leave an enabled bar in the test below, so there
// the flag alone keeps the tab in.
INSTANTIATE_TEST_SUITE_P(Frames, PanelTabDragOutTest,
                         ::testing::Values(DragOutCase{"Disabled", false, "History"},
                                           DragOutCase{"SecondLiveView", true, "SecondLiveView"},
                                           DragOutCase{"ThirdLiveView", true, "ThirdLiveView"}),
                         [](const ::testing::TestParamInfo<DragOutCase>& info) { return info.param.name; });

// A drag-out runs the real QDrag::exec. Nothing accepts the drop here, so the
// drag ends ignored: the tab is gone from the bar, its data is kept for the
// host, and the bar reports the drag-out once.
TEST(PanelTabDrag, DragOutThatNobodyAcceptsLeavesTheBar)
{
    ShownBar bar(true);
    bar.open(kNames, 900);
    const QStringList frame{QStringLiteral("History"), QStringLiteral("p")};
    bar.scene.setTabData(1, frame);
    QSignalSpy left(&bar.scene, SIGNAL(SignalDragLeaveTabBar()));
    QSignalSpy snap(&bar.scene, SIGNAL(signalSnapPicture()));
    QSignalSpy out(&bar.scene, SIGNAL(SignalDragOutTabBar()));

    bar.press(bar.tabCentre(1));
    QPointF at = bar.tabCentre(1);
    for (int i = 0; i < 6; ++i) {
        at.ry() += 15;
        bar.moveHeld(at);
    }
    bar.release(at);

    EXPECT_EQ(snap.count(), 1);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(out.count(), 1) << "later moves outside the bar start no second drag";
    EXPECT_EQ(texts(bar.scene), (QStringList{kNames[0], kNames[2], kNames[3]}));
    EXPECT_EQ(bar.scene.dragData().toStringList(), frame);

    // A fixed tab never leaves the bar.
    ShownBar fixed(true);
    fixed.open(kNames, 900);
    // Fixing moves a tab to the end of the fixed block. With tab 0 fixed first, tab 1 already
    // stands there, so the names keep their order and can be compared at the end.
    fixed.scene.setTabFixed(0, true);
    fixed.scene.setTabFixed(1, true);
    QSignalSpy fixedOut(&fixed.scene, SIGNAL(SignalDragOutTabBar()));
    fixed.press(fixed.tabCentre(1));
    fixed.moveHeld(fixed.tabCentre(1) + QPointF(0, 60));
    fixed.release(fixed.tabCentre(1) + QPointF(0, 60));
    EXPECT_TRUE(fixedOut.isEmpty());
    EXPECT_EQ(texts(fixed.scene), kNames);
}
