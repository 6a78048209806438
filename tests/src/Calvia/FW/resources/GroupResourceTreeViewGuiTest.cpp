// The group tree pane over a scripted group source (the model's rows) and a
// scripted service (what the pane asks for): where a dragged group is taken,
// the group order that drops send, the menus by row and permission, the deletion of several groups, and a new
// group named in place.

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QDragMoveEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "platform/Base/Singleton.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using clientframework::CGroupResourceTreeView;

namespace {

namespace sg = scriptedgroups;

// One flag stands for all permissions, so a test grants or refuses them together. The lock covers
// queries from other threads while grant() changes it.
class Users final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return granted;
    }
    std::mutex mutex;
    bool granted = true;
};

// The second pass handles events that the first one posted.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class GroupResourceTreeViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testpeer::startRuntime(); }
    static void TearDownTestSuite() { testpeer::stopRuntime(); }
    // Seven groups, {G0} to {G6}, are installed with row, name and guid sharing one number, so an
    // expected request such as "{G3}" can be read as row 3.
    void SetUp() override
    {
        ASSERT_TRUE(m_session.started);
        m_manager = Dorvane::CPermissionManager::CreateInstance();
        m_manager->init(&m_users);
        Glimmet::ResetDialogAnswersForTesting();
        sg::install();
        std::vector<quarrin::GroupRecord> groups;
        for (int i = 0; i < 7; ++i)
            groups.push_back(sg::group(guid(i), "Group" + std::to_string(i), i, ""));
        sg::setGroups(groups);
    }
    void TearDown() override
    {
        // The pane goes while the group source and the permission manager it uses still exist.
        m_pane.reset();
        settle();
        sg::uninstall();
        delete m_manager;
    }
    // Keep the number to one digit: the pattern in requests() reads a single digit after the G.
    static std::string guid(int i) { return "{G" + std::to_string(i) + "}"; }

    // The model is prepared first and then installed in the view, since the second step needs what
    // the first one made. The pane is shown because row rectangles and editors need a laid-out
    // tree.
    CGroupResourceTreeView& makePane()
    {
        m_pane = std::make_unique<CGroupResourceTreeView>();
        m_pane->prepareGroupModel();
        m_pane->installGroupModel();
        m_pane->resize(279, 639);
        m_pane->show();
        return *m_pane;
    }
    void grant(bool granted)
    {
        {
            // The lock ends with this scope, before the notifications below make the pages ask
            // hasPermission() again.
            std::lock_guard<std::mutex> lock(m_users.mutex);
            m_users.granted = granted;
        }
        // A user switch empties the permission cache and tells the pages.
        Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
        testpeer::flushNotifyLoop();
        clientframework::CSwitchUserMgr::Instance()->updateFrame("user");
        testpeer::flushNotifyLoop();
        settle();
    }
    void select(const std::vector<int>& rows)
    {
        QItemSelectionModel* selection = m_pane->treeView()->selectionModel();
        // Starts from an empty selection, and clear() also resets the current index. A current row
        // seen after a drop therefore comes from the drop.
        selection->clear();
        for (int row : rows)
            selection->select(m_pane->groupModel()->index(row, 0), QItemSelectionModel::Select);
    }
    // A drag of `format` entering the tree and moving to `pos`, delivered as
    // the application delivers a window system's drag: the move starts
    // accepted when the entry was. True when the tree takes it, which is
    // what lets the window system drop there at all.
    bool dragTaken(const QPoint& pos, const QString& format)
    {
        // Drag events go to the viewport, which is where an item view receives them.
        QWidget* viewport = m_pane->treeView()->viewport();
        QMimeData data;
        data.setData(format, QByteArray());
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        bool taken = false;
        // A refused entry ends the attempt: the window system would send no moves after it, so
        // none is sent here.
        if (enter.isAccepted()) {
            QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            move.setDropAction(enter.dropAction());
            // Because the move starts accepted, a tree that does nothing would count as taking the
            // drag. False therefore means that the tree refused it itself.
            move.accept();
            QApplication::sendEvent(viewport, &move);
            taken = move.isAccepted();
        }
        // Sent after refused entries too. It ends the drag, so the tree can clear its drop marks
        // before the next case.
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        return taken;
    }

    // The requests sent since the last call, as "route-tail {Gn}=sequence".
    std::string requests()
    {
        const std::vector<tirel::CommHttpRequest> sent = m_http.sent();
        std::string out;
        static const std::regex sequence(R"("insertSequence"\s*:\s*(\d+))");
        static const std::regex group(R"((?:\{|%7B)(G\d))"); // the GUID in the body or the path
        for (size_t i = m_seen; i < sent.size(); ++i) {
            // The path comes first in the text, so a guid in the path wins over one in the body. A
            // request without a guid shows as "?", and the "=" part appears just for requests with
            // an insertSequence.
            const std::string text = sent[i].path + " " + sent[i].body;
            std::smatch g;
            std::string item = std::regex_search(text, g, group) ? "{" + g[1].str() + "}" : "?";
            std::smatch s;
            if (std::regex_search(sent[i].body, s, sequence))
                item += "=" + s[1].str();
            out += (out.empty() ? "" : " ") + item;
        }
        // Moves the mark past what was reported, so each call covers just the requests since the
        // one before. A call with its result dropped clears the backlog.
        m_seen = sent.size();
        return out;
    }

    vextortest::ScriptedHttpClient m_http;
    vextortest::VextorSession m_session { &m_http };
    Users m_users;
    Dorvane::CPermissionManager* m_manager = nullptr;
    std::unique_ptr<CGroupResourceTreeView> m_pane;
    size_t m_seen = 0;
};

} // namespace

TEST_F(GroupResourceTreeViewTest, ADraggedGroupIsTakenBetweenTheGroupsOfTheRealModel)
{
    CGroupResourceTreeView& pane = makePane();
    settle();
    clientframework::CGroupTreeView* tree = pane.treeView();
    ASSERT_TRUE(tree->viewport()->acceptDrops()) << "the drags reach the rows";
    // A group's drag starts with the tree collapsed.
    tree->collapseAll();
    // Rectangles are taken after the tree is collapsed; with open groups the child rows between
    // them would shift the positions.
    const auto rect = [&](int row) { return tree->visualRect(pane.groupModel()->index(row, 0)); };
    const QString own = QStringLiteral("application/x-qabstractitemmodeldatalist");
    struct Case {
        const char* where;
        QPoint pos;
        QString format;
        bool taken;
    };
    const Case cases[] = {
        { "upper half of the first group", rect(0).topLeft() + QPoint(20, 2), own, true },
        { "lower half of group 3", rect(3).bottomLeft() + QPoint(20, -2), own, true },
        { "lower half of the last group", rect(6).bottomLeft() + QPoint(20, -2), own, true },
        { "another view's drag", rect(3).center(), QStringLiteral("Group/Stream"), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(dragTaken(c.pos, c.format), c.taken) << c.where;
    // A mark left on a row would still be drawn after the drag had gone.
    for (int row = 0; row < pane.groupModel()->rowCount(); ++row)
        EXPECT_EQ(pane.groupModel()->index(row, 0).data(Glimmet::DropMarkRole).toInt(), 0) << "marks cleared, row " << row;
}

TEST_F(GroupResourceTreeViewTest, DroppedGroupsSendTheirNewRows)
{
    struct Case {
        std::vector<int> selected;
        int child;
        const char* sent;
        int currentRow; // -1: none
    };
    // Downwards both groups get 5: once {G1} is taken out and put at row 5, {G2} put at 5 pushes
    // it to 4, and they stay in order. Upwards the target grows, 1 and then 2. A drop at 7, below
    // the last row, becomes 6, the highest row there is.
    const Case cases[] = {
        { { 1, 2 }, 5, "{G1}=5 {G2}=5", 5 },
        { { 5, 6 }, 1, "{G5}=1 {G6}=2", 1 },
        { { 2 }, 7, "{G2}=6", -1 }, // below the last group
        { { 3 }, 3, "", 3 }, // onto itself
    };
    CGroupResourceTreeView& pane = makePane();
    ASSERT_EQ(pane.groupModel()->rowCount(), 7);
    // No push follows the requests, so the model keeps its order and each case starts from the
    // same seven rows.
    for (const Case& c : cases) {
        select(c.selected);
        // The second argument is the parent row; -1 means a drop among the groups themselves.
        emit pane.treeView()->SignalDrop(c.child, -1);
        EXPECT_EQ(requests(), c.sent) << "drop on " << c.child;
        EXPECT_EQ(pane.treeView()->currentIndex().row(), c.currentRow) << "drop on " << c.child;
    }
    // A child row dropped under a group changes nothing.
    select({ 1 });
    emit pane.treeView()->SignalDrop(0, 4);
    EXPECT_EQ(requests(), "");
}

TEST_F(GroupResourceTreeViewTest, MenuEntriesFollowTheRowAndThePermission)
{
    CGroupResourceTreeView& pane = makePane();
    QMenu* menu = pane.treeView()->GetMenu();
    const auto enabled = [menu] {
        std::string out;
        for (QAction* action : menu->actions())
            out += action->isSeparator() ? '|' : (action->isEnabled() ? '1' : '0');
        return out;
    };
    struct Case {
        bool granted;
        int row;
        const char* entries; // ExpandAll, CollapseAll | MoveUp MoveDown New Rename Remove
    };
    // The first group cannot move up and the last cannot move down; a middle one has all entries.
    // Without the permission the five editing entries are off, while expanding and collapsing stay
    // on.
    const Case cases[] = {
        { true, 0, "11|01111" },
        { true, 3, "11|11111" },
        { true, 6, "11|10111" },
        { false, 3, "11|00000" }, // the separator shows as '|' whatever its state
    };
    for (const Case& c : cases) {
        grant(c.granted);
        settle();
        // The right click sets the entries for its row and opens the menu, which is hidden again
        // so that it does not stay open over the next case.
        emit pane.treeView()->SignalItemRightClicked(pane.groupModel()->index(c.row, 0));
        menu->hide();
        EXPECT_EQ(enabled(), c.entries) << "row " << c.row << " granted " << c.granted;
    }
    EXPECT_FALSE(pane.treeView()->dragEnabled()) << "no drag without the permission";
    grant(true);
    settle();
    EXPECT_TRUE(pane.treeView()->dragEnabled());
}

TEST_F(GroupResourceTreeViewTest, DeletingSelectedGroupsAsksOnceAndTakesTheLargerRowFirst)
{
    CGroupResourceTreeView& pane = makePane();
    select({ 1, 3 });
    Glimmet::PushDialogResultForTesting(0);
    pane.onDeleteGroupBtnClicked();
    EXPECT_EQ(requests(), "") << "declined";

    // Also sets the count of answered dialogs back, so the refusal above is not part of the 1
    // expected below.
    Glimmet::ResetDialogAnswersForTesting();
    Glimmet::PushDialogResultForTesting(1);
    // The answers are queued in the order the requests are expected, {G3} before {G1}. Removing
    // the larger row first leaves the smaller row's number unchanged.
    m_http.pushData(R"({"groupDeleteResultList":[{"guid":"{G3}","code":"0-0"}]})");
    m_http.pushData(R"({"groupDeleteResultList":[{"guid":"{G1}","code":"0-0"}]})");
    pane.onDeleteGroupBtnClicked();
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1) << "one question for both";
    EXPECT_EQ(requests(), "{G3} {G1}");
}

TEST_F(GroupResourceTreeViewTest, NewGroupIsMadeCurrentWithItsEditorAndAnEmptyNameSendsNothing)
{
    CGroupResourceTreeView& pane = makePane();
    m_http.pushData(R"({"group":{"guid":"{G7}","name":"NewGroup"}})");
    pane.onAddGroupBtnClicked();
    // Just one request goes out for a new group. It is then skipped, so that the later checks see
    // the renames alone.
    ASSERT_EQ(m_http.sent().size(), 1u);
    requests();
    // The service's answer names the new group; this push is what brings its row into the model.
    // Sequence 7 places it after the seven existing groups.
    quarrin::GroupPush added = sg::pushOf(quarrin::GroupPush::kGroupAdded, "{G7}", "");
    added.name = "NewGroup";
    added.sequence = 7;
    sg::push(added);
    settle();
    const QModelIndex row = pane.groupModel()->GetAreaIndexByAreaID("{G7}");
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(pane.treeView()->currentIndex(), row);
    auto* editor = pane.treeView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "the new row's editor is open";

    // The editor is emptied and confirmed with Return, as a user would do it. The group keeps the
    // name the service gave it, so there is nothing to send.
    editor->setText(QString());
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(requests(), "") << "an empty name keeps the default";

    // An ASSERT returns from the enclosing function, here the lambda, which therefore has to
    // return void. The test itself goes on after such a failure.
    const auto rename = [&](const QString& name) {
        pane.treeView()->edit(row);
        auto* lineEdit = pane.treeView()->findChild<QLineEdit*>();
        ASSERT_NE(lineEdit, nullptr);
        lineEdit->setText(name);
        QTest::keyClick(lineEdit, Qt::Key_Return);
        settle();
    };
    m_http.pushData("{}");
    rename(QStringLiteral("Porch"));
    EXPECT_EQ(requests(), "{G7}");
    EXPECT_NE(m_http.sent().back().body.find("Porch"), std::string::npos) << m_http.sent().back().body;
}
