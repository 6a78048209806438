// The combination model: stacked sub-models, mapped roles read from and
// written to the row's column-0 item, unmapped roles passed through to the
// sub-model's item of the same column, and the structure kept consistent
// (QAbstractItemModelTester) while the sub-models change.

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include "platform/Glimmet/CombinationModel.h"

namespace {

// The roles used here lie above Qt::UserRole (256), the range Qt leaves to applications, so they
// cannot clash with the display or tool tip roles. kPassRole gets no mapping in the fixture and so
// shows what happens to an unmapped role.
constexpr int kNameKey = 707;
constexpr int kTipKey = 722;
constexpr int kPassRole = 436;

// Builds one top-level item, e.g. "a" with 2 children gives the key "a-key" and child rows "a/0"
// and "a/1". Only the top item carries a key. The caller gets an item without an owner; the model
// it is appended to takes it over.
QStandardItem* row(const QString& name, int children = 0)
{
    auto* item = new QStandardItem(name);
    item->setData(name + QStringLiteral("-key"), kNameKey);
    for (int i = 0; i < children; ++i)
        item->appendRow(new QStandardItem(name + QStringLiteral("/") + QString::number(i)));
    return item;
}

class CombinationModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first.appendRow(row(QStringLiteral("a"), 2));
        first.appendRow(row(QStringLiteral("b")));
        second.appendRow(row(QStringLiteral("c"), 1));
        // The order of the AddModel calls sets the order of the rows: a and b come from first, so
        // c lands on combined row 2.
        model.AddModel(&first);
        model.AddModel(&second);
        // The sub-models have one column each; columns 1 and 2 exist only in the combination.
        model.setColumnCount(3);
        // Read as: column 1 with the display role takes its value from column 0 of the same row,
        // under kNameKey.
        model.AddMapping(1, Qt::DisplayRole, 0, kNameKey);
        model.AddMapping(2, Qt::ToolTipRole, 0, kTipKey);
    }

    QString text(int r, int column, int role = Qt::DisplayRole, const QModelIndex& parent = {}) const
    {
        return model.data(model.index(r, column, parent), role).toString();
    }

    QStandardItemModel first;
    QStandardItemModel second;
    Glimmet::CCombination_Model model;
    // Being declared last, the tester watches the model before SetUp fills it, and goes away
    // before the model does. Fatal mode ends the run at the first inconsistency, so every change a
    // test makes is also a structure check.
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(CombinationModelTest, StacksTheSubModelsAndKeepsTheirChildren)
{
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(text(0, 0), "a");
    EXPECT_EQ(text(2, 0), "c");
    const QModelIndex a = model.index(0, 0);
    ASSERT_EQ(model.rowCount(a), 2);
    EXPECT_EQ(text(1, 0, Qt::DisplayRole, a), "a/1");
    EXPECT_EQ(model.parent(model.index(1, 0, a)), a);
    const QModelIndex c = model.index(2, 0);
    EXPECT_EQ(text(0, 0, Qt::DisplayRole, c), "c/0");
    // Row 2 of the combination is row 0 of the second model, as the two rows of the first are
    // taken off.
    EXPECT_EQ(model.mapToSource(c), second.index(0, 0));
    EXPECT_EQ(model.mapFromSource(second.index(0, 0, second.index(0, 0))), model.index(0, 0, c));
    EXPECT_EQ(model.GetAllModels(), (QList<QAbstractItemModel*> { &first, &second }));
}

TEST_F(CombinationModelTest, MappedRolesUseTheRowItemAndTheOthersTheSameColumn)
{
    struct Case {
        int column;
        int role;
        QString expected;
    };
    second.item(0)->setData(QStringLiteral("tip"), kTipKey);
    second.item(0)->setData(QStringLiteral("passed"), kPassRole);
    const Case cases[] = {
        { 0, Qt::DisplayRole, "c" }, // unmapped, column 0: the item's own
        { 0, kPassRole, "passed" }, // unmapped role number passed as it is
        { 1, Qt::DisplayRole, "c-key" }, // mapped to the key
        { 2, Qt::ToolTipRole, "tip" },
        { 2, Qt::DisplayRole, "" }, // unmapped in a column the sub-model lacks
        { 1, kPassRole, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(2, c.column, c.role), c.expected) << c.column << "/" << c.role;

    // The write takes the same way as the read: it lands under kNameKey of the column-0 item, and
    // the item's own text stays "c".
    EXPECT_TRUE(model.setData(model.index(2, 1), QStringLiteral("renamed"), Qt::DisplayRole));
    EXPECT_EQ(second.item(0)->data(kNameKey).toString(), "renamed");
    EXPECT_EQ(second.item(0)->text(), "c");
    EXPECT_TRUE(model.setData(model.index(2, 0), 2, 360));
    EXPECT_EQ(second.item(0)->data(360).toInt(), 2);
    // Column 2 has no mapping for role 999 and the sub-model has no such column, so there is no
    // item to store the value in.
    EXPECT_FALSE(model.setData(model.index(2, 2), 1, 999));
}

TEST_F(CombinationModelTest, FollowsInsertsRemovalsAndChangesOfEitherSubModel)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 2 of the first model is also combined row 2, which pushes c from 2 to 3.
    first.appendRow(row(QStringLiteral("a2")));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(text(2, 0), "a2");
    EXPECT_EQ(text(3, 0), "c");
    // An insert below c has to be reported under c's combined index, now row 3, and not as a new
    // top-level row.
    second.item(0)->appendRow(new QStandardItem(QStringLiteral("c/1")));
    EXPECT_EQ(model.rowCount(model.index(3, 0)), 2);

    second.item(0)->setData(QStringLiteral("c-new"), kNameKey);
    ASSERT_GE(changed.count(), 1);
    // A change of the row item reaches every column, since mapped roles of
    // each read it.
    EXPECT_EQ(changed.last()[1].toModelIndex().column(), 2);
    EXPECT_EQ(text(3, 1), "c-new");

    // Row a goes with its two children; b, a2 and c move up to rows 0, 1 and 2. The children of c
    // must still be found after this shift.
    first.removeRow(0);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(0, 0), "b");
    EXPECT_EQ(text(2, 0), "c");
    EXPECT_EQ(model.rowCount(model.index(2, 0)), 2);

    // Sorting reports a layout change instead of inserts and removals. It runs first with c alone,
    // then with c and d, where descending order puts d before c.
    second.sort(0, Qt::DescendingOrder);
    second.appendRow(row(QStringLiteral("d")));
    second.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(text(2, 0), "d");
    EXPECT_EQ(text(3, 0), "c");
    // Clearing resets the second model, which takes d and c out and leaves b and a2 of the first.
    second.clear();
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(CombinationModelTest, HeaderDataIsItsOwn)
{
    // setHeaderData writes with the edit role by default while headerData reads with the display
    // role, so the model has to treat the two as one.
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Name")));
    EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, true, 386));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, 386).toBool());
    // A section that was never set stays invalid; the Qt base class would give the section number,
    // here 3.
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
}

} // namespace
