// The titled group tree: the model it shows and forgets, the current row it
// reports, and double clicks that reach the browsers only for one channel.

#include <memory>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Glimmet/Menu.h"
#include "src/Calvia/FW/resources/CTreeViewWidget.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace {

namespace sg = scriptedgroups;

// Runs CTreeViewWidget against encode logic models fed by scripted groups: G1 with channels a and
// b, G2 with channel c. The fixture installs the group source, then creates the delegate whose
// shared manager makeModel hands to each model, and takes them down in the reverse order. The
// tests set a model on the widget, act on the view's selection model or call the widget's handlers
// directly, and count what comes out with signal spies. The last test needs none of this and
// drives a bare expandable tree over a plain item model.
class CTreeViewWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source and its groups are in place before the delegate exists, because the tests
        // read rows from a new model at once, without running the event loop first.
        sg::install();
        sg::setGroups({ sg::group("{G1}", "G1", 0, "ab"), sg::group("{G2}", "G2", 1, "c") });
        m_delegate = std::make_unique<quarrin::CGroupManagerDeletage>();
    }
    void TearDown() override
    {
        // The models were built on the delegate's manager, so they go before it. The event pass
        // then lets work queued by their destruction run while the scripted source is still
        // installed, not during the next test.
        m_models.clear();
        m_delegate.reset();
        QCoreApplication::processEvents();
        sg::uninstall();
    }
    Dorvane::CEncodeLogicModel* makeModel()
    {
        Dorvane::LogicNodeParam node;
        node.iContainElement = 1;
        node.iElementType = 1;
        // The vector owns the model. The raw pointer handed out survives later calls, since growth
        // moves the unique_ptr and not the model, and it stays good until TearDown. The widget is
        // a local of the test body and so is gone before its models.
        m_models.push_back(std::make_unique<Dorvane::CEncodeLogicModel>(m_delegate->GetSharedManager(), nullptr, node));
        return m_models.back().get();
    }

    std::unique_ptr<quarrin::CGroupManagerDeletage> m_delegate;
    std::vector<std::unique_ptr<Dorvane::CEncodeLogicModel>> m_models;
};

} // namespace

TEST_F(CTreeViewWidgetTest, AModelShowsWithItsFirstRowCurrentAndReportsSelections)
{
    CTreeViewWidget tree;
    tree.setTitle(QStringLiteral("Channel"));
    EXPECT_EQ(tree.title(), QStringLiteral("Channel"));
    EXPECT_FALSE(tree.currentIndex().isValid());

    Dorvane::CEncodeLogicModel* model = makeModel();
    tree.setModel(model);
    EXPECT_EQ(tree.getModel(), model);
    // setModel picks row 0 by itself; no test code has touched the selection yet.
    EXPECT_EQ(tree.currentIndex(), model->index(0, 0)) << "G1";

    // The spy starts after setModel, so the initial choice of G1 is not counted and the one signal
    // below belongs to the move to c.
    QSignalSpy current(&tree, &CTreeViewWidget::SignalCurrentIndexChanged);
    // G2 is top-level row 1 and c its first child, so the reported index has to carry its parent
    // and not just a row number.
    const QModelIndex c = model->index(0, 0, model->index(1, 0));
    tree.treeView()->selectionModel()->setCurrentIndex(c, QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).value<QModelIndex>(), c);

    // A second model: the first one's selection no longer reports.
    Dorvane::CEncodeLogicModel* second = makeModel();
    // Taken before the switch, because the view gets a new selection model along with the new
    // model. Qt leaves the old one alive as long as its model lives, which lets the test still
    // move it afterwards.
    QItemSelectionModel* oldSelection = tree.treeView()->selectionModel();
    tree.setModel(second);
    EXPECT_EQ(tree.currentIndex(), second->index(0, 0));
    // Whatever the switch itself reported is dropped here. The old selection then moves from c to
    // G2, a real change, so a connection left in place would make the count 1.
    current.clear();
    oldSelection->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(current.count(), 0);
}

TEST_F(CTreeViewWidgetTest, ANullModelIsForgottenWhileTheTreeKeepsShowingTheOld)
{
    CTreeViewWidget tree;
    Dorvane::CEncodeLogicModel* model = makeModel();
    tree.setModel(model);
    tree.setModel(nullptr);
    // The widget's own record of the model and the view's model part ways here: null clears the
    // first and leaves the second as it was.
    EXPECT_EQ(tree.getModel(), nullptr);
    EXPECT_EQ(tree.treeView()->model(), model);

    QSignalSpy current(&tree, &CTreeViewWidget::SignalCurrentIndexChanged);
    // Row 0 was made current by the first setModel, so going to row 1 is a real change in the
    // selection model the view still uses; silence can only mean that nothing is connected.
    tree.treeView()->selectionModel()->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(current.count(), 0) << "the selection signal stays disconnected";
}

TEST_F(CTreeViewWidgetTest, OnlyAChannelDoubleClickedAsTheOneSelectedRowIsReported)
{
    CTreeViewWidget tree;
    Dorvane::CEncodeLogicModel* model = makeModel();
    tree.setModel(model);
    tree.treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QItemSelectionModel* selection = tree.treeView()->selectionModel();
    const QModelIndex g1 = model->index(0, 0);
    const QModelIndex a = model->index(0, 0, g1);
    const QModelIndex b = model->index(1, 0, g1);
    QSignalSpy clicked(&tree, &CTreeViewWidget::SignalItemDoubleClicked);

    // select() leaves the current index alone, so G1 is still the current row here. The index
    // reported below is a, which shows that the signal does not simply pass on the current row.
    selection->select(a, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree.GroupDoubleClicked(a);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>(), a);

    // The spy is not cleared between the steps, so a count that stays at 1 means this double click
    // added nothing.
    selection->select(g1, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree.GroupDoubleClicked(g1);
    EXPECT_EQ(clicked.count(), 1) << "a group";

    // The clicked b is a channel and is selected, so the second selected row is the only thing
    // that can hold the signal back.
    selection->select(a, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(b, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree.GroupDoubleClicked(b);
    EXPECT_EQ(clicked.count(), 1) << "two rows selected";
}

TEST_F(CTreeViewWidgetTest, ADoubleClickOnTheTreeReachesTheRuleAndTheMenusFollowTheSelection)
{
    CTreeViewWidget tree;
    Dorvane::CEncodeLogicModel* model = makeModel();
    tree.setModel(model);
    tree.treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QSignalSpy clicked(&tree, &CTreeViewWidget::SignalItemDoubleClicked);
    const QModelIndex g1 = model->index(0, 0);
    QModelIndex a = model->index(0, 0, g1);
    QModelIndex b = model->index(1, 0, g1);
    tree.treeView()->selectionModel()->select(a, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Emitting the view's signal by hand replaces a mouse event. The count is read straight
    // afterwards, so the way through the widget has to be synchronous.
    emit tree.treeView()->doubleClicked(a);
    EXPECT_EQ(clicked.count(), 1) << "the tree's double click goes through SignalDoubleClicked";

    QModelIndex invalid;
    tree.ItemRightClicked(invalid);
    EXPECT_EQ(tree.itemMenu(), nullptr) << "no menus for an invalid row";

    // The flag channel picks both the clicked row and the menu to look at, selected is the number
    // of selected rows, and modify is the expected state of the Modify entry.
    struct Case {
        bool channel;
        int selected;
        bool modify;
    };
    // For the group cases the click lands on G1 while only channels are selected, so Modify
    // follows the size of the selection and not the clicked row: a alone enables it, a with b
    // disables it.
    for (const Case& c : {Case{true, 1, true}, Case{true, 2, false}, Case{false, 1, true}, Case{false, 2, false}}) {
        SCOPED_TRACE(testing::Message() << (c.channel ? "channel" : "group") << " with " << c.selected);
        // ClearAndSelect drops b from the case before, so each case starts from one selected row.
        tree.treeView()->selectionModel()->select(a, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (c.selected == 2)
            tree.treeView()->selectionModel()->select(b, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QModelIndex row = c.channel ? a : QModelIndex(g1);
        tree.ItemRightClicked(row);
        Glimmet::CMenu* shown = c.channel ? tree.itemMenu() : tree.groupMenu();
        ASSERT_TRUE(shown);
        QStringList texts;
        QList<bool> enabled;
        for (QAction* action : shown->actions()) {
            texts << action->text();
            enabled << action->isEnabled();
        }
        if (c.channel) {
            EXPECT_EQ(texts, QStringList({"Modify", "Remove", "UpdateCameraName"}));
            EXPECT_EQ(enabled, QList<bool>({c.modify, true, true}));
        } else {
            // The empty text is the separator between the tree's own entries and the group
            // entries.
            EXPECT_EQ(texts, QStringList({"ExpandAll", "CollapseAll", "", "Modify", "Remove", "UpdateCameraName"}));
            // Skips ExpandAll, CollapseAll and the separator, leaving the same three entries as in
            // the channel menu.
            EXPECT_EQ(enabled.mid(3), QList<bool>({c.modify, true, true}));
        }
        // The call has already returned with the menu on screen, so it does not block; the menu is
        // hidden again before the next case opens one.
        EXPECT_TRUE(shown->isVisible());
        shown->hide();
    }
}

TEST(ExpandTreeViewMenuTest, ItsOwnEntriesExpandAndCollapseEveryBranch)
{
    QStandardItemModel model;
    for (int g = 0; g < 2; ++g) {
        auto* group = new QStandardItem(QStringLiteral("g%1").arg(g));
        group->appendRow(new QStandardItem(QStringLiteral("c")));
        // The model takes ownership of the items. It is declared before the view and therefore
        // outlives it.
        model.appendRow(group);
    }
    Dorvane::CExpandTreeView view;
    view.setModel(&model);
    QSignalSpy expanded(&view, &Dorvane::CExpandTreeView::SignalAllExpanded);
    QMenu* menu = view.GetMenu();
    EXPECT_EQ(view.GetMenu(), menu) << "made once";
    ASSERT_EQ(menu->actions().size(), 2);
    // Collapsing comes first, on branches that were never opened, so its effect shows in the
    // signal below rather than in isExpanded.
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(view.isExpanded(model.index(0, 0)));
    EXPECT_FALSE(view.isExpanded(model.index(1, 0)));
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(view.isExpanded(model.index(1, 0)));
    // One signal per entry, in the order triggered: false for the collapse, then true for the
    // expand.
    ASSERT_EQ(expanded.count(), 2);
    EXPECT_FALSE(expanded.at(0).at(0).toBool());
    EXPECT_TRUE(expanded.at(1).at(0).toBool());
    view.OnMenuTriggered(); // no sender: nothing
    EXPECT_EQ(expanded.count(), 2);
}
