/*
 * Drives a tree view and a table view with hand-made mouse, key, drag and drop events and checks
 * what they select, mark and signal. Two small subclasses stand between the views and the system:
 * they record the drag data in place of a real drag, and the tree's one also decides which object
 * a drop seems to come from. The fixture shows the tree over a fresh model of groups and children,
 * turns model indexes into viewport points and reads the results back as row numbers or mark
 * lists. Nothing is mocked beyond that, so positions depend on the views being shown and laid out
 * before a point is computed.
 */
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/Label.h"
#include "platform/Glimmet/TreeViewWithRightPixmapDelegate.h"
#include "src/Calvia/FW/resources/DragableTableView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"

using clientframework::CDragableTableView;
using clientframework::CGroupTreeView;

namespace {

// Used as item data roles: the model builder stores the kind and type of each item under them, and
// the drag cases depend on these values.
constexpr int kKind = 657;
constexpr int kType = 664;
constexpr int kMark = Glimmet::DropMarkRole;

// A tree that records the drags it starts instead of running them, and
// whose drops come from the widget the test names.
class WatchedTree : public CGroupTreeView {
public:
    using CGroupTreeView::CGroupTreeView;
    // Formats of the drags started so far, appended one after another; a test clears the list
    // before the step it wants to judge.
    QStringList startedFormats;
    // Stays null until a test sets it. Compared by identity only, so any QObject can play the
    // foreign widget.
    QObject* source = nullptr;

protected:
    // The mime data belongs to this method once it is called. No QDrag exists here to take it
    // over, so it must be deleted after reading.
    void execDrag(QMimeData* data, const QPixmap&) override
    {
        startedFormats << data->formats();
        delete data;
    }
    // A drop event built by hand has no running drag behind it, so QDropEvent::source() could not
    // name a widget; the test supplies one here.
    QObject* dropSource(const QDropEvent*) const override { return source; }
};

class WatchedTable : public CDragableTableView {
public:
    using CDragableTableView::CDragableTableView;
    QList<QByteArray> payloads;

protected:
    void execDrag(QMimeData* data, const QPixmap&) override
    {
        // Reads the bytes under the table's own format, and has to do so before the delete on the
        // next line.
        payloads << data->data(dragFormat());
        delete data;
    }
};

// Groups g0..g6 (kind 1), each with two children: a camera element (kind 2,
// type 1) and an element of another type (kind 2, type 3).
std::unique_ptr<QStandardItemModel> groups(int count = 7)
{
    // The raw pointers below are not leaked: appendRow hands each child to its group and each
    // group to the model, which frees them all.
    auto model = std::make_unique<QStandardItemModel>();
    for (int g = 0; g < count; ++g) {
        auto* group = new QStandardItem(QStringLiteral("g%1").arg(g));
        group->setData(1, kKind);
        for (int c = 0; c < 2; ++c) {
            auto* child = new QStandardItem(QStringLiteral("g%1c%2").arg(g).arg(c));
            child->setData(2, kKind);
            child->setData(c == 0 ? 1 : 3, kType);
            group->appendRow(child);
        }
        model->appendRow(group);
    }
    return model;
}

// Shared setup for the tree tests; gtest builds a new fixture for each test, so selection,
// expansion and marks do not carry over between tests, only between the cases inside one.
class GroupTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = groups();
        tree.setModel(model.get());
        tree.setMultiSelection(true);
        tree.setDragEnabled(true);
        tree.setAcceptDrops(true);
        tree.resize(300, 600);
        tree.show();
        // Lets the show and layout events run, since the point helpers rely on visualRect giving
        // the real place of a row.
        QApplication::processEvents();
    }

    QModelIndex group(int row) const { return model->index(row, 0); }
    QModelIndex child(int row, int c) const { return model->index(c, 0, group(row)); }
    // These helpers return viewport coordinates and are only useful for rows that are laid out. A
    // child of a collapsed group has an empty rectangle, so expand first and compute the point
    // afterwards.
    QPoint centre(const QModelIndex& index) const { return tree.visualRect(index).center(); }
    // One pixel inside the top edge, while lower() is one pixel short of the bottom one. For a row
    // 20 pixels high starting at y = 40 they give y = 41 and y = 58, clearly in different halves.
    QPoint upper(const QModelIndex& index) const { return tree.visualRect(index).topLeft() + QPoint(5, 1); }
    QPoint lower(const QModelIndex& index) const { return tree.visualRect(index).bottomLeft() + QPoint(5, -1); }
    // Needs free space under the last row: the fixture's height of 600 must exceed what the rows
    // take, or this point would hit a row.
    QPoint below() const { return QPoint(5, tree.viewport()->height() - 2); }

    // Press and release happen at the same point, so no drag distance builds up. Events go to the
    // viewport because an item view receives its mouse input there.
    void press(const QPoint& pos, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(tree.viewport(), button, mods, pos);
        QTest::mouseRelease(tree.viewport(), button, mods, pos);
    }
    QList<int> selectedRows() const
    {
        // Sorted because the selection model promises no order. Child 1 of group 1 becomes 100 * 2
        // + 1 = 201, which cannot clash with a top-level row while there are fewer than 100
        // groups.
        QList<int> rows;
        for (const QModelIndex& index : tree.selectionModel()->selectedRows())
            rows << (index.parent().isValid() ? 100 * (index.parent().row() + 1) + index.row() : index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Goes through the selection model and not the mouse, so the view's press handling does not
    // run.
    void setCurrent(const QModelIndex& index)
    {
        tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // A drag move and a drop of `format` at `pos`.
    void dragMove(const QPoint& pos, const QString& format = QStringLiteral("Group/Stream"))
    {
        // The payload is left empty, so the outcome can depend only on the format name and the
        // position. It may live on the stack because sendEvent returns after the event is handled.
        QMimeData data;
        data.setData(format, QByteArray());
        // The application delivers a drag move to the widget that took the
        // drag's entry.
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
    }
    void drop(const QPoint& pos, const QString& format = QStringLiteral("Group/Stream"))
    {
        QMimeData data;
        data.setData(format, QByteArray());
        // A drop ends the application's record of the drag target, so each call needs an enter of
        // its own before the drop.
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDropEvent event(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &event);
    }
    // An item whose mark was never set yields an invalid QVariant, which toInt turns into 0, the
    // same as a cleared mark.
    QList<int> marks() const
    {
        QList<int> m;
        for (int row = 0; row < model->rowCount(); ++row)
            m << group(row).data(kMark).toInt();
        return m;
    }

    // Declared before the tree and therefore destroyed after it, so the view never outlives the
    // model it shows.
    std::unique_ptr<QStandardItemModel> model;
    WatchedTree tree;
};

} // namespace

// Row numbers: a top-level row is its number, a child of group g is
// 100 * (g + 1) + its row; -1 is no row (empty space below the rows).
TEST_F(GroupTreeViewTest, PressTableGivesSelectionAndCurrentRow)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
        int current; // -1 none
        int pressed; // -1 empty space
        QList<int> before; // selection before the press
        QList<int> selected;
        int currentAfter;
    };
    // Note how the current row differs by level: a shift press from row 2 to row 5 leaves 2
    // current, while one from child 100 to child 101 moves it to 101. A control press on child 200
    // with rows 1 and 3 selected drops 3 and keeps 1, the current row.
    const Case cases[] = {
        {"plain press on empty space changes nothing", Qt::NoModifier, 2, -1, {2}, {2}, 2},
        {"plain press selects the row", Qt::NoModifier, 2, 4, {2}, {4}, 4},
        {"shift adds the top-level range, current stays", Qt::ShiftModifier, 2, 5, {2}, {2, 3, 4, 5}, 2},
        {"shift without current row does nothing", Qt::ShiftModifier, -1, 5, {}, {}, -1},
        {"shift on a child with a top-level current does nothing", Qt::ShiftModifier, 2, 101, {2}, {2}, 2},
        {"shift within the current child's group is normal", Qt::ShiftModifier, 100, 101, {100}, {100, 101}, 101},
        {"shift to another group's child does nothing", Qt::ShiftModifier, 100, 301, {100}, {100}, 100},
        {"control adds a top-level row", Qt::ControlModifier, 1, 3, {1}, {1, 3}, 3},
        {"control on a child keeps only the current row besides it", Qt::ControlModifier, 1, 200, {1, 3}, {1, 200}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one tree, so the selection and the current index are both reset.
        // NoUpdate keeps the second call from touching the selection.
        tree.selectionModel()->clearSelection();
        tree.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        auto at = [this](int code) {
            if (code < 0)
                return QModelIndex();
            // Inverse of the row numbers: 301 gives child(301 / 100 - 1, 301 % 100), the second
            // child of group 2.
            return code >= 100 ? child(code / 100 - 1, code % 100) : group(code);
        };
        if (c.current >= 0)
            press(centre(at(c.current))); // the current row, remembered and selection anchor
        // Adds to the selection without moving the current index, so a case such as {1, 3} can
        // have two rows selected while 1 stays current.
        for (int row : c.before)
            tree.selectionModel()->select(at(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        press(c.pressed < 0 ? below() : centre(at(c.pressed)), c.mods);
        EXPECT_EQ(selectedRows(), c.selected);
        const QModelIndex now = tree.currentIndex();
        const int code = !now.isValid() ? -1 : now.parent().isValid() ? 100 * (now.parent().row() + 1) + now.row() : now.row();
        EXPECT_EQ(code, c.currentAfter);
    }
}

// The remembered press is in group 1, so its children 200 and 201 can be toggled; child(3, 0)
// would be 400 and leaves the selection as it was.
TEST_F(GroupTreeViewTest, ControlClickTogglesOnlyWithinThePressedRowsParent)
{
    press(centre(child(1, 0))); // remembered press: a child of group 1
    EXPECT_EQ(selectedRows(), QList<int>({200}));
    press(centre(child(1, 1)), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), QList<int>({200, 201}));
    press(centre(child(1, 1)), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), QList<int>({200})) << "a second control-click deselects";
    press(centre(child(3, 0)), Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), QList<int>({200})) << "another parent than the remembered press";
}

// Starts from two selected rows so that the right press has something to replace. The second press
// carries Shift, and the current row must then still be 5.
TEST_F(GroupTreeViewTest, RightPressSelectsOnlyTheCurrentRow)
{
    setCurrent(group(2));
    tree.selectionModel()->select(group(4), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mousePress(tree.viewport(), Qt::RightButton, Qt::NoModifier, centre(group(5)));
    EXPECT_EQ(tree.currentIndex(), group(5));
    EXPECT_EQ(tree.grabWidget()->label()->text(), QStringLiteral("g5"));
    QTest::mousePress(tree.viewport(), Qt::RightButton, Qt::ShiftModifier, centre(group(1)));
    EXPECT_EQ(tree.currentIndex(), group(5)) << "a right press with a modifier does nothing";
}

TEST_F(GroupTreeViewTest, WhichRowsStartADrag)
{
    struct Case {
        const char* name;
        int group;
        int child; // -1: the group row
        bool topLevelDrag;
        Qt::KeyboardModifiers moveMods;
        bool starts;
    };
    const Case cases[] = {
        {"group row", 2, -1, true, Qt::NoModifier, true},
        {"group row with top-level drag off", 2, -1, false, Qt::NoModifier, false},
        {"camera element", 2, 0, true, Qt::NoModifier, true},
        {"element of another type", 2, 1, true, Qt::NoModifier, false},
        {"move with a modifier held", 2, -1, true, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A started group drag collapses the tree, so each case expands it again, and the point is
        // computed only after that because expanding shifts the rows.
        tree.expandAll();
        tree.startedFormats.clear();
        tree.setTopLevelDragEnabled(c.topLevelDrag);
        const QModelIndex row = c.child < 0 ? group(c.group) : child(c.group, c.child);
        const QPoint from = centre(row);
        QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // The move has no button of its own but reports the left one as held, and goes two pixels
        // past the drag distance so that distance is not what stops a case.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton,
            Qt::LeftButton, c.moveMods);
        QApplication::sendEvent(tree.viewport(), &move);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        EXPECT_EQ(tree.startedFormats, c.starts ? QStringList{QStringLiteral("Group/Stream")} : QStringList());
        // Looks at group 0 although group 2 was dragged, which shows that the collapse covers more
        // than the dragged row.
        if (c.starts && c.child < 0) {
            EXPECT_FALSE(tree.isExpanded(group(0))) << "a group drag collapses the tree first";
        }
    }
    // With top-level drags allowed again, the group row could start one, so only
    // setDragEnabled(false) accounts for the empty list.
    tree.setTopLevelDragEnabled(true);
    tree.setDragEnabled(false);
    tree.startedFormats.clear();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, centre(group(1)));
    QMouseEvent move(QEvent::MouseMove, centre(group(1)) + QPoint(0, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    EXPECT_TRUE(tree.startedFormats.isEmpty()) << "dragging off";
}

TEST_F(GroupTreeViewTest, DragMoveMarksTheInsertionEdge)
{
    // With children hidden, the row below group 3 is group 4, so neighbouring edges are between
    // groups.
    tree.collapseAll();
    const int last = model->rowCount() - 1;
    struct Case {
        const char* name;
        QPoint pos;
        int markedRow;
        int mark;
    };
    // An edge between two rows is shown as the top (1) of the lower row: the lower half of row 3
    // marks row 4. Only the last row, with nothing after it, uses its bottom (2).
    const Case cases[] = {
        {"upper half marks the row itself", upper(group(3)), 3, 1},
        {"lower half marks the next row's top", lower(group(3)), 4, 1},
        {"lower half of the last row marks its bottom", lower(group(last)), last, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragMove(c.pos);
        QList<int> expected;
        // The whole list is compared, so a mark left over from the case before fails too. For row
        // 3 the list is 0, 0, 0, 1, 0, 0, 0.
        for (int row = 0; row <= last; ++row)
            expected << (row == c.markedRow ? c.mark : 0);
        EXPECT_EQ(marks(), expected);
    }
    dragMove(below());
    EXPECT_EQ(marks(), QList<int>({0, 0, 0, 0, 0, 0, 0})) << "no row under the pointer marks nothing";
    dragMove(upper(group(3)));
    // The mark set by the move just before must survive, since a move that is not handled neither
    // sets nor clears marks.
    dragMove(upper(group(2)), QStringLiteral("text/plain"));
    EXPECT_EQ(marks()[3], 1) << "a foreign format is not handled";
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree.viewport(), &leave);
    EXPECT_EQ(marks(), QList<int>({0, 0, 0, 0, 0, 0, 0}));
}

// Both signals carry an insertion row and then the group it lies in, with -1 for the top level.
// The row counts positions before anything is taken out: group 1 dropped under group 3 reports 4,
// not 3.
TEST_F(GroupTreeViewTest, DropPositions)
{
    QSignalSpy within(&tree, &CGroupTreeView::SignalDrop);
    QSignalSpy other(&tree, &CGroupTreeView::SignalDragDropFromOther);
    // The pair (-99, -99) matches no expected position, so a missing signal fails the comparison
    // instead of reading from an empty spy.
    auto last = [](QSignalSpy& spy) {
        return spy.isEmpty() ? qMakePair(-99, -99) : qMakePair(spy.last().at(0).toInt(), spy.last().at(1).toInt());
    };

    // Drags from this view: D is the remembered press.
    tree.source = &tree;
    tree.collapseAll();
    press(centre(group(1)));
    drop(lower(group(3)));
    EXPECT_EQ(last(within), qMakePair(4, -1));
    drop(upper(group(0)));
    EXPECT_EQ(last(within), qMakePair(0, -1));
    tree.expandAll();
    press(centre(child(1, 0)));
    drop(lower(child(4, 0)));
    EXPECT_EQ(last(within), qMakePair(1, 4)) << "child on a child";
    drop(centre(group(5)));
    EXPECT_EQ(last(within), qMakePair(0, 5)) << "child on an expanded group";
    // Collapsed, the group offers no child position to aim at, so the insertion row becomes its
    // child count, 2, where the expanded group gave 0.
    tree.collapse(group(5));
    drop(upper(group(5)));
    EXPECT_EQ(last(within), qMakePair(2, 5)) << "child on a collapsed group goes to its end";
    // Baseline for the drops that must emit nothing, and for the foreign drags further down, which
    // must use the other signal.
    const int drops = within.count();
    drop(below());
    EXPECT_EQ(within.count(), drops) << "no row under the pointer";
    drop(centre(group(2)), QStringLiteral("text/plain"));
    EXPECT_EQ(within.count(), drops) << "a foreign format";
    EXPECT_EQ(other.count(), 0);

    // Drags from another widget.
    QWidget elsewhere;
    tree.source = &elsewhere;
    tree.collapseAll();
    // A foreign upper-half drop goes to the end of the group before. Group 0 has none, so no
    // signal comes; on group 3 the same drop gives row 2 of group 2.
    drop(upper(group(0)));
    EXPECT_EQ(other.count(), 0) << "upper half of the first group";
    drop(upper(group(3)));
    EXPECT_EQ(last(other), qMakePair(2, 2)) << "upper half: end of the group before";
    drop(lower(group(3)));
    EXPECT_EQ(last(other), qMakePair(2, 3)) << "lower half of a collapsed group: its end";
    tree.expand(group(3));
    drop(lower(group(3)));
    EXPECT_EQ(last(other), qMakePair(0, 3)) << "lower half of an expanded group: its start";
    drop(lower(child(3, 0)));
    EXPECT_EQ(last(other), qMakePair(1, 3));
    EXPECT_EQ(marks(), QList<int>({0, 0, 0, 0, 0, 0, 0})) << "a drop clears the marks";
    EXPECT_EQ(within.count(), drops);
    // The view only reports the position; moving the rows is left to whoever receives the signal.
    EXPECT_EQ(model->rowCount(), 7) << "the drop never moves rows itself";
}

// Keys are sent to the tree itself, unlike the mouse events, which go to its viewport. Each row's
// text starts with g, so the last check holds wherever the search lands, as long as some row is
// current.
TEST_F(GroupTreeViewTest, ShiftWithNavigationKeyIsIgnoredOtherKeysReachTheTree)
{
    tree.collapseAll();
    setCurrent(group(2));
    QTest::keyClick(&tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(tree.currentIndex(), group(2));
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.currentIndex(), group(3));
    QTest::keyClick(&tree, Qt::Key_G, Qt::ShiftModifier); // keyboard search reaches g-rows
    EXPECT_EQ(tree.currentIndex().data().toString().left(1), QStringLiteral("g"));
}

TEST_F(GroupTreeViewTest, DoubleClickAndContextMenuReportTheRowOnly)
{
    QSignalSpy doubles(&tree, &CGroupTreeView::SignalItemDoubleClicked);
    QSignalSpy rights(&tree, &CGroupTreeView::SignalItemRightClicked);
    tree.collapseAll();
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, centre(group(1)));
    // ASSERT and not EXPECT, because last() on an empty spy would be invalid.
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.last().at(0).toModelIndex(), group(1));
    EXPECT_FALSE(tree.isExpanded(group(1))) << "no expanding on a double click";
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, below());
    EXPECT_EQ(doubles.count(), 1);
    QContextMenuEvent onRow(QContextMenuEvent::Mouse, centre(group(2)));
    QApplication::sendEvent(tree.viewport(), &onRow);
    // Two context menu events are sent but one signal is expected: empty space reports nothing.
    QContextMenuEvent onNothing(QContextMenuEvent::Mouse, below());
    QApplication::sendEvent(tree.viewport(), &onNothing);
    ASSERT_EQ(rights.count(), 1);
    EXPECT_EQ(rights.last().at(0).toModelIndex(), group(2));
}

// The delegate's flag is read after an explicit markSelectedRows() call each time, once with a row
// selected and once with none.
TEST_F(GroupTreeViewTest, MarkSelectedRowsFollowsTheSelection)
{
    auto* delegate = tree.rowDelegate();
    tree.selectionModel()->select(group(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree.markSelectedRows();
    EXPECT_TRUE(delegate->GroupTreeSelectionMark());
    tree.selectionModel()->clearSelection();
    tree.markSelectedRows();
    EXPECT_FALSE(delegate->GroupTreeSelectionMark());
}

TEST(DragableTableViewTest, DragCarriesThePressedRowOrMinusOne)
{
    QStandardItemModel model(4, 2);
    WatchedTable table;
    table.setModel(&model);
    table.resize(300, 400);
    table.show();
    QApplication::processEvents();
    EXPECT_FALSE(table.isSortingEnabled());
    // The press never has a modifier; mods apply to the move alone, so the Shift case tests the
    // check made when the drag would start.
    auto dragFrom = [&table](const QPoint& from, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(table.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::NoButton,
            Qt::LeftButton, mods);
        QApplication::sendEvent(table.viewport(), &move);
        QTest::mouseRelease(table.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    };
    dragFrom(table.visualRect(model.index(2, 0)).center());
    // Empty space below the four rows, which the table height of 400 leaves free; the payload is
    // then -1.
    dragFrom(QPoint(5, table.viewport()->height() - 3));
    dragFrom(table.visualRect(model.index(1, 0)).center(), Qt::ShiftModifier);
    // Three drags but two payloads: the row as decimal text, then -1, and nothing for the move
    // with Shift held.
    EXPECT_EQ(table.payloads, QList<QByteArray>({"2", "-1"}));
    // One pixel of movement, from x = 5 to x = 6, stays under the drag distance, so the count
    // remains at 2.
    QTest::mousePress(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent small(QEvent::MouseMove, QPoint(6, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &small);
    EXPECT_EQ(table.payloads.size(), 2) << "a move shorter than the drag distance";
}
