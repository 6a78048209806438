// The encode logic model: its rows and roles, how it follows the group
// manager's notices (on the GUI thread, whole ranges at once), its lookups,
// the icons and tips it keeps, the recent-alarm role and its node options.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "tests/platform/Dorvane/ModelListing.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace {

using Dorvane::CEncodeLogicModel;
using quarrin::GroupPush;
namespace sg = scriptedgroups;

// Parameters of a node whose groups list their elements. With iContainElement at 0 the group rows
// stay but have no children, as the table in NodeParametersChooseTheElementsShown has it, so most
// tests here start from this node.
Dorvane::LogicNodeParam cameras()
{
    Dorvane::LogicNodeParam node;
    node.iContainElement = 1;
    node.iElementType = 1;
    return node;
}

using testsupport::listing;

void settle()
{
    // The model applies a notice in a later turn of the event loop, so a push shows in the rows
    // only after this call. The second pass takes up work that handling the first may have posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Takes the push by value and returns the changed copy, so calls can be nested around sg::pushOf
// without touching a push the caller keeps.
GroupPush named(GroupPush p, const std::string& name)
{
    p.name = name;
    return p;
}

GroupPush sequenced(GroupPush p, int sequence)
{
    p.sequence = sequence;
    return p;
}

// The element string serves as both ID and name, so a listing shows what was pushed. The sequence
// is the place within the group: "d" with sequence 1 comes after "c", which holds 0 in G2. The
// group must be known by the time the push is handled, so a new group is pushed ahead of its
// camera.
GroupPush cameraAdded(const std::string& group, const std::string& element, int sequence)
{
    GroupPush p = sequenced(named(sg::pushOf(GroupPush::kElementAdded, group, element), element), sequence);
    p.elementType = 1;
    return p;
}

// Builds a model over scripted groups and takes it down again in the reverse order. The delegate
// supplies the manager the model is made from, so a model has to be dropped before the delegate is
// replaced or reset.
class EncodeLogicModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script comes before the delegate and the model, so both start from G1 with cameras a
        // and b and G2 with camera c. The letters of the last argument give one camera apiece.
        sg::install();
        sg::setGroups({ sg::group("{G1}", "G1", 0, "ab"), sg::group("{G2}", "G2", 1, "c") });
        m_delegate = std::make_unique<quarrin::CGroupManagerDeletage>();
        // Time stands still unless a test moves m_now, which makes the age of an alarm exact. The
        // lambda keeps a pointer to the fixture, so the delegate must not outlive it.
        m_delegate->SetClock([this] { return m_now.load(); });
    }
    void TearDown() override
    {
        // The model goes first, then the manager it was made from. The queued work left over is
        // run while the script is still installed, so that nothing of this test reaches the next
        // one.
        dropModel();
        m_delegate.reset();
        settle();
        sg::uninstall();
    }
    void dropModel()
    {
        // The tester watches the model, so it is released before the model is destroyed.
        m_tester.reset();
        m_model.reset();
    }
    // Drops the former model before building the next, so a reference or index from an earlier
    // call is dead afterwards. The tester checks Qt's rules for item models as the signals arrive,
    // and in Fatal mode a breach ends the whole test program instead of failing one expectation.
    CEncodeLogicModel& makeModel(const Dorvane::LogicNodeParam& node = cameras())
    {
        dropModel();
        m_model = std::make_unique<CEncodeLogicModel>(m_delegate->GetSharedManager(), nullptr, node);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return *m_model;
    }
    // Looks the index up afresh. A plain QModelIndex may be stale once rows have changed, so tests
    // call this again after settle() instead of keeping the result.
    QModelIndex row(const std::string& element) { return m_model->GetElementIndexByElementID(element); }

    // In milliseconds, as the alarm test's ten-second window of 10000 shows. It is atomic so that
    // the clock can be read from another thread than the one that sets it.
    std::atomic<std::int64_t> m_now { 5000000 };
    std::unique_ptr<quarrin::CGroupManagerDeletage> m_delegate;
    std::unique_ptr<CEncodeLogicModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace

TEST_F(EncodeLogicModelTest, GroupAndCameraRowsAnswerTheirRoles)
{
    CEncodeLogicModel& model = makeModel();
    // The listing names the groups in row order, with their children in brackets, also in row
    // order.
    ASSERT_EQ(listing(model), "G1[a,b] G2[c]");
    const QModelIndex g1 = model.index(0, 0);
    const QModelIndex b = model.index(1, 0, g1);
    struct Row {
        QModelIndex index;
        int role;
        QVariant value;
    };
    // An invalid QVariant means the row has no answer for that role: a group has no element ID,
    // and a camera has no icon until one is set. The alarm role differs, as a camera without
    // alarms answers with an empty list. The kind role tells the two levels apart, 1 for a group
    // and 2 for a camera.
    const Row rows[] = {
        { g1, Dorvane::LogicElementKindRole, 1 },
        { g1, Dorvane::LogicGroupIdRole, QStringLiteral("{G1}") },
        { g1, Dorvane::LogicElementIdRole, QVariant() },
        { g1, Dorvane::LogicFilterRole, QStringLiteral("G1") },
        { b, Qt::DisplayRole, QStringLiteral("b") },
        { b, Dorvane::LogicElementKindRole, 2 },
        { b, Dorvane::LogicGroupIdRole, QStringLiteral("{G1}") },
        { b, Dorvane::LogicElementIdRole, QStringLiteral("b") },
        { b, Dorvane::LogicElementNameRole, QStringLiteral("b") },
        { b, Dorvane::LogicElementTypeRole, 1 },
        { b, Dorvane::LogicAlarmListRole, QStringList() },
        { b, Dorvane::LogicFilterRole, QStringLiteral("b") },
        { b, Qt::DecorationRole, QVariant() },
        { b, 436, QVariant() },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.index.data(r.role), r.value) << r.index.data().toString().toStdString() << " role " << r.role;
    EXPECT_TRUE(model.flags(b) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(g1) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(model.parent(b), g1);
    // The model has one column, and G1 has rows 0 and 1, so both of these positions lie just
    // outside it.
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.index(2, 0, g1).isValid());
}

TEST_F(EncodeLogicModelTest, RowsFollowThePushesAndAnnounceWholeRangesAtOnce)
{
    using P = GroupPush;
    // A range of rows as a signal reported it. The parent is kept as text because a model index
    // would not outlast the change being recorded.
    struct Span {
        std::string parent; // group name; "" for the top level
        int first;
        int last;
    };
    struct Row {
        const char* what;
        std::vector<GroupPush> pushes; // applied in one turn of the event loop
        std::string listing;
        std::vector<Span> removed;
        std::vector<Span> inserted;
        int moves;
    };
    // Neighbouring rows changed in one turn make one range: d and e with sequences 1 and 2 give
    // the single span 1 to 2 under G2. A new group arrives with its camera already inside, so only
    // the top level reports an insertion, at row 2. Swapping two rows takes two sequence pushes
    // but a single move. Renames neither insert, remove nor move a row.
    const Row rows[] = {
        { "two cameras removed together",
            { sg::pushOf(P::kElementRemoved, "{G1}", "a"), sg::pushOf(P::kElementRemoved, "{G1}", "b") }, "G1[] G2[c]",
            { { "G1", 0, 1 } }, {}, 0 },
        { "two cameras added together", { cameraAdded("{G2}", "d", 1), cameraAdded("{G2}", "e", 2) },
            "G1[a,b] G2[c,d,e]", {}, { { "G2", 1, 2 } }, 0 },
        { "a group with its camera",
            { sequenced(named(sg::pushOf(P::kGroupAdded, "{G3}"), "G3"), 2), cameraAdded("{G3}", "f", 0) },
            "G1[a,b] G2[c] G3[f]", {}, { { "", 2, 2 } }, 0 },
        { "a group removed", { sg::pushOf(P::kGroupRemoved, "{G1}") }, "G2[c]", { { "", 0, 0 } }, {}, 0 },
        { "groups reordered",
            { sequenced(sg::pushOf(P::kGroupOrderChanged, "{G2}"), 0),
                sequenced(sg::pushOf(P::kGroupOrderChanged, "{G1}"), 1) },
            "G2[c] G1[a,b]", {}, {}, 1 },
        { "cameras reordered",
            { sequenced(sg::pushOf(P::kElementOrderChanged, "{G1}", "b"), 0),
                sequenced(sg::pushOf(P::kElementOrderChanged, "{G1}", "a"), 1) },
            "G1[b,a] G2[c]", {}, {}, 1 },
        { "a group renamed", { named(sg::pushOf(P::kGroupNameChanged, "{G2}"), "Yard") }, "G1[a,b] Yard[c]", {}, {},
            0 },
        { "a camera renamed", { named(sg::pushOf(P::kElementNameChanged, "{G1}", "a"), "A") }, "G1[A,b] G2[c]", {}, {},
            0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        sg::install();
        sg::setGroups({ sg::group("{G1}", "G1", 0, "ab"), sg::group("{G2}", "G2", 1, "c") });
        // The old model must go before the next line replaces the delegate whose manager it uses.
        // Starting afresh also keeps one case's pushes out of the next case's listing.
        dropModel();
        m_delegate = std::make_unique<quarrin::CGroupManagerDeletage>();
        CEncodeLogicModel& model = makeModel();
        std::vector<Span> removed;
        std::vector<Span> inserted;
        int moves = 0;
        // Reads the parent's name while the signal is being delivered, when the index is still
        // good. An invalid parent is the top level and becomes an empty string.
        auto span = [](const QModelIndex& parent, int first, int last) {
            return Span { parent.isValid() ? parent.data().toString().toStdString() : std::string(), first, last };
        };
        // Removals are recorded before they happen and insertions after, so in both cases the rows
        // named by the span exist when the slot runs.
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
            [&](const QModelIndex& p, int f, int l) { removed.push_back(span(p, f, l)); });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
            [&](const QModelIndex& p, int f, int l) { inserted.push_back(span(p, f, l)); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] { ++moves; });
        for (const GroupPush& p : r.pushes)
            sg::push(p);
        settle();
        EXPECT_EQ(listing(model), r.listing);
        // The sizes must match before the loop below indexes both lists; a failed ASSERT leaves
        // the test here.
        ASSERT_EQ(removed.size(), r.removed.size());
        for (std::size_t i = 0; i < removed.size(); ++i) {
            EXPECT_EQ(removed[i].parent, r.removed[i].parent);
            EXPECT_EQ(removed[i].first, r.removed[i].first);
            EXPECT_EQ(removed[i].last, r.removed[i].last);
        }
        ASSERT_EQ(inserted.size(), r.inserted.size());
        for (std::size_t i = 0; i < inserted.size(); ++i) {
            EXPECT_EQ(inserted[i].parent, r.inserted[i].parent);
            EXPECT_EQ(inserted[i].first, r.inserted[i].first);
            EXPECT_EQ(inserted[i].last, r.inserted[i].last);
        }
        EXPECT_EQ(moves, r.moves);
    }
}

TEST_F(EncodeLogicModelTest, RowsKeepTheirIconsTipsAndPersistentIndexesWhileOthersMove)
{
    CEncodeLogicModel& model = makeModel();
    // Persistent indexes follow their row only if the model announces removals and moves properly.
    // Rebuilding the rows by a reset would leave these two invalid.
    const QPersistentModelIndex b = row("b");
    const QPersistentModelIndex c = row("c");
    EXPECT_TRUE(model.setData(b, QStringLiteral("icon-b"), Qt::DecorationRole));
    EXPECT_TRUE(model.setData(b, QStringLiteral("tip-b"), Qt::ToolTipRole));
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("icon-G2"), Qt::DecorationRole));
    // Names come from the group manager, so a view cannot write them through the edit or the name
    // role. An invalid index is refused even for a role that can be set.
    EXPECT_FALSE(model.setData(b, QStringLiteral("x"), Qt::EditRole));
    EXPECT_FALSE(model.setData(b, QStringLiteral("x"), Dorvane::LogicElementNameRole));
    EXPECT_FALSE(model.setData(QModelIndex(), QStringLiteral("x"), Qt::DecorationRole));

    // Removing a brings b up to row 0 of G1, and the two sequence pushes then put G2 ahead of G1.
    // So b ends at row 0 under row 1, and c under row 0.
    sg::push(sg::pushOf(GroupPush::kElementRemoved, "{G1}", "a"));
    sg::push(sequenced(sg::pushOf(GroupPush::kGroupOrderChanged, "{G2}"), 0));
    sg::push(sequenced(sg::pushOf(GroupPush::kGroupOrderChanged, "{G1}"), 1));
    settle();
    ASSERT_EQ(listing(model), "G2[c] G1[b]");
    ASSERT_TRUE(b.isValid() && c.isValid());
    EXPECT_EQ(b.row(), 0);
    EXPECT_EQ(b.parent().row(), 1);
    EXPECT_EQ(c.parent().row(), 0);
    EXPECT_EQ(b.data(Qt::DecorationRole).toString(), "icon-b");
    EXPECT_EQ(b.data(Qt::ToolTipRole).toString(), "tip-b");
    EXPECT_EQ(c.parent().data(Qt::DecorationRole).toString(), "icon-G2");
    // The icon set on G2 belongs to the group row alone; its camera does not take it over.
    EXPECT_EQ(c.data(Qt::DecorationRole), QVariant());
}

TEST_F(EncodeLogicModelTest, StateChangesTellTheRowAndAnElementEventWithTheirType)
{
    CEncodeLogicModel& model = makeModel();
    std::vector<std::pair<int, std::string>> events;
    QObject::connect(&model, &CEncodeLogicModel::SignalElementEvent,
        [&](const Dorvane::CElementEvent& e) { events.emplace_back(e.GetStateType(), e.GetElementGUID()); });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    GroupPush offline = sg::pushOf(GroupPush::kElementOnlineChanged, "{G1}", "b");
    GroupPush disabled = sg::pushOf(GroupPush::kElementEnableChanged, "{G1}", "b");
    GroupPush renamed = named(sg::pushOf(GroupPush::kElementNameChanged, "{G2}", "c"), "C");
    GroupPush ext = sg::pushOf(GroupPush::kElementExtInfoChanged, "{G1}", "a");
    GroupPush channel = sg::pushOf(GroupPush::kElementResourceNoChanged, "{G1}", "a");
    // Unlike insertions, state changes are not merged: five pushes give five events and five
    // dataChanged signals in the order pushed, although two of them concern b and two concern a.
    for (const GroupPush& p : { offline, disabled, renamed, ext, channel })
        sg::push(p);
    EXPECT_TRUE(events.empty()); // carried over to the GUI thread's turn
    settle();
    // The event types by kind of push: 1 for online, 2 for enabled, 3 for name, 4 for extended
    // information and 0 for the resource number.
    const std::vector<std::pair<int, std::string>> expected
        = { { 1, "b" }, { 2, "b" }, { 3, "c" }, { 4, "a" }, { 0, "a" } };
    EXPECT_EQ(events, expected);
    ASSERT_EQ(changed.count(), 5);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), row("b"));
    EXPECT_EQ(changed.at(2).at(0).toModelIndex(), row("c"));
    EXPECT_EQ(row("c").data().toString(), "C");
    // The test sets no online value on its push, so the one sg::pushOf gives it is what leaves b
    // offline.
    EXPECT_FALSE(model.FindElementByElementID("b")->IsOnline());
}

TEST_F(EncodeLogicModelTest, LookupsAnswerForRowsThatAreThereOnly)
{
    CEncodeLogicModel& model = makeModel();
    orvo7731::IElement* a = model.FindElementByElementID("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetID(), "a");
    EXPECT_NE(dynamic_cast<orvo7731::ICamera*>(a), nullptr);
    EXPECT_EQ(model.FindElementByElementIndex(row("a")), a);
    EXPECT_EQ(model.GetElementIndexByElementID("a").data(Dorvane::LogicElementIdRole).toString(), "a");
    EXPECT_EQ(model.FindElementByElementIndex(model.index(0, 0)), nullptr); // a group row
    EXPECT_EQ(model.FindElementByElementIndex(QModelIndex()), nullptr);
    EXPECT_EQ(model.FindElementByElementID(""), nullptr);
    // Groups and elements are looked up separately: a group's ID finds no element here, and a
    // camera's ID finds no group further down.
    EXPECT_EQ(model.FindElementByElementID("{G1}"), nullptr);
    EXPECT_FALSE(model.GetElementIndexByElementID("zz").isValid());

    orvo7731::IGroup* g2 = model.FindAreaByAreaID("{G2}");
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->GetName(), "G2");
    EXPECT_EQ(model.FindAreaByAreaID("a"), nullptr);
    EXPECT_EQ(model.GetAreaIndexByAreaID("{G2}").row(), 1);
    std::vector<std::string> ids;
    for (orvo7731::IElement* e : model.GetAllElementsByAreaID("{G1}"))
        ids.push_back(e->GetID());
    EXPECT_EQ(ids, (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(model.GetAllElementsByAreaID("{G9}").empty());
    std::vector<std::string> areas;
    for (const Dorvane::LogicAreaModel& area : model.GetAllAreaModels())
        areas.push_back(area.strAreaID);
    EXPECT_EQ(areas, (std::vector<std::string> { "{G1}", "{G2}" }));
    // Filled in by the lookup when it returns true, so the return value has to be checked before
    // it is read.
    Dorvane::LogicAreaModel found;
    EXPECT_TRUE(model.FindAreaModelByAreaID("{G2}", found));
    EXPECT_EQ(found.strAreaID, "{G2}");
    EXPECT_FALSE(model.FindAreaModelByAreaID("{G9}", found));

    // A removed camera is not found once its row has gone.
    sg::push(sg::pushOf(GroupPush::kElementRemoved, "{G1}", "a"));
    EXPECT_EQ(model.FindElementByElementID("a"), a); // not yet: the GUI thread's turn comes first
    settle();
    EXPECT_EQ(model.FindElementByElementID("a"), nullptr);
    EXPECT_EQ(model.GetElementIndexByElementID("b").row(), 0);
    EXPECT_EQ(a->GetName(), "a"); // the object a tile may still hold answers
}

TEST_F(EncodeLogicModelTest, TheAlarmRoleHoldsTheAlarmsOfTheLastTenSeconds)
{
    CEncodeLogicModel& model = makeModel();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The alarm names no group, so its row is found by the element ID alone. The second alarm
    // names an element without a row and is dropped without a signal, hence the single dataChanged
    // below.
    GroupPush alarm = sg::pushOf(GroupPush::kAlarm, "", "b");
    alarm.alarmGuid = "AL-1";
    sg::push(alarm);
    GroupPush stray = sg::pushOf(GroupPush::kAlarm, "", "nobody");
    stray.alarmGuid = "AL-2";
    sg::push(stray);
    settle();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), row("b"));
    // The third argument lists the changed roles. Naming the alarm role alone lets a view leave
    // the rest of the row as it is.
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int> { Dorvane::LogicAlarmListRole });
    EXPECT_EQ(row("b").data(Dorvane::LogicAlarmListRole).toStringList(), QStringList { "AL-1" });
    EXPECT_TRUE(row("a").data(Dorvane::LogicAlarmListRole).toStringList().isEmpty());
    // Nothing is pushed or settled from here on, so the role compares ages with the clock when it
    // is read. At 9999 the alarm still counts; at exactly 10000 it is gone.
    m_now += 9999;
    EXPECT_EQ(row("b").data(Dorvane::LogicAlarmListRole).toStringList(), QStringList { "AL-1" });
    m_now += 1;
    EXPECT_TRUE(row("b").data(Dorvane::LogicAlarmListRole).toStringList().isEmpty());
}

TEST_F(EncodeLogicModelTest, NodeParametersChooseTheElementsShown)
{
    quarrin::GroupRecord mixed = sg::group("{G1}", "G1", 0, "ab");
    // The ID "x" and the name "bx" differ on purpose: the filter "b" lets this camera through, so
    // it matches on the name.
    quarrin::GroupElementRecord other = sg::camera("x", "bx", 2);
    other.type = 4;
    mixed.elements.push_back(other);
    sg::setGroups({ mixed, sg::group("{G2}", "G2", 1, "c") });
    struct Row {
        int contain;
        int type;
        const char* filter;
        std::string listing;
    };
    // The filter works on elements and leaves groups in place: with "b", G2 loses c but stays as
    // an empty row.
    const Row rows[] = {
        { 1, 1, "", "G1[a,b,bx] G2[c]" }, // an element of another type is shown too
        { 1, 0, "", "G1[a,b,bx] G2[c]" },
        { 1, 1, "b", "G1[b,bx] G2[]" },
        { 0, 1, "", "G1[] G2[]" },
    };
    for (const Row& r : rows) {
        Dorvane::LogicNodeParam node;
        node.iContainElement = r.contain;
        node.iElementType = r.type;
        node.strFilter = r.filter;
        EXPECT_EQ(listing(makeModel(node)), r.listing) << r.contain << r.type << r.filter;
    }
    // A rename in or out of the filter adds or removes the row.
    Dorvane::LogicNodeParam node = cameras();
    node.strFilter = "b";
    CEncodeLogicModel& model = makeModel(node);
    // "cb" now contains the filter text, so c gains a row. "B" does not, because case counts, so b
    // loses its row and bx is left alone in G1.
    sg::push(named(sg::pushOf(GroupPush::kElementNameChanged, "{G2}", "c"), "cb"));
    sg::push(named(sg::pushOf(GroupPush::kElementNameChanged, "{G1}", "b"), "B"));
    settle();
    EXPECT_EQ(listing(model), "G1[bx] G2[cb]");
}

TEST_F(EncodeLogicModelTest, NoticesFromAnotherThreadChangeRowsOnTheGuiThreadOnly)
{
    CEncodeLogicModel& model = makeModel();
    std::atomic<bool> offGuiThread { false };
    // Connected without a receiver object, the lambda runs in whichever thread emits the signal,
    // which is what lets it see where the rows are changed. The flag is atomic for the same
    // reason.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] {
        if (QThread::currentThread() != model.thread())
            offGuiThread = true;
    });
    std::thread pusher([] {
        for (int i = 0; i < 20; ++i)
            sg::push(cameraAdded("{G2}", "n" + std::to_string(i), 1 + i));
    });
    // After the join all 20 pushes have been made, yet G2 still has its one row until this thread
    // runs its event loop. Then it has 1 + 20 = 21.
    pusher.join();
    EXPECT_EQ(model.rowCount(model.index(1, 0)), 1);
    settle();
    EXPECT_EQ(model.rowCount(model.index(1, 0)), 21);
    EXPECT_FALSE(offGuiThread);

    // Notices still queued when the model goes are dropped with it.
    sg::push(sg::pushOf(GroupPush::kGroupRemoved, "{G1}"));
    dropModel();
    // No expectation follows: the check is that this turn of the event loop gets by without the
    // destroyed model.
    settle();
}
