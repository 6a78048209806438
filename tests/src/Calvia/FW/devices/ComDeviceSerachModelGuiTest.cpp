/*
 * Checks the table model that lists found devices, one row each with a check box, a key and a
 * name. Every test builds its own model, and those that need rows fill it through one helper that
 * makes the cells in column order. Header, check state and item flags are then read back through
 * the model's public calls, as a view would read them.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QStandardItem>

#include "src/Calvia/FW/devices/ComDeviceSerachModel.h"

using clientframework::CComDeviceSerachModel;

namespace {

// The number lies above Qt::UserRole (256), so it cannot clash with a role Qt defines itself, such
// as CheckStateRole (10).
constexpr int kCheckStateKeyRole = 360;

// One found device as the frame lists it.
void appendRow(CComDeviceSerachModel& model, const QString& key, const QString& name)
{
    auto* check = new QStandardItem;
    check->setData(Qt::Unchecked, Qt::CheckStateRole);
    // The model takes ownership of the items, so nothing here deletes them. Their order makes
    // column 0 the box, 1 the key and 2 the name.
    model.appendRow({ check, new QStandardItem(key), new QStandardItem(name) });
}

} // namespace

TEST(ComDeviceSerachModel, HeaderOfTheThreeColumns)
{
    CComDeviceSerachModel model(nullptr);
    ASSERT_EQ(model.columnCount(), 3);
    const int leftCentred = Qt::AlignLeft | Qt::AlignVCenter;
    struct Case {
        int column;
        int role;
        QVariant value;
    };
    const Case cases[] = {
        { 0, Qt::DisplayRole, QString() },
        { 0, Qt::CheckStateRole, 132 },
        { 0, 386, true },
        { 0, 390, true },
        { 1, Qt::DisplayRole, QStringLiteral("Technologykyukh") },
        { 2, Qt::DisplayRole, QStringLiteral("Thename") },
        { 2, 617, QStringLiteral(":/Dorvane/Images/Public/VideoDevice/Refresh.svg") },
        { 0, Qt::TextAlignmentRole, leftCentred },
        { 1, Qt::TextAlignmentRole, leftCentred },
        { 2, Qt::TextAlignmentRole, leftCentred },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column << " role " << c.role);
        const QVariant got = model.headerData(c.column, Qt::Horizontal, c.role);
        // Words are compared as text because toInt() gives 0 for each of them and would hide a
        // difference. Flags and numbers go through toInt(), where true reads as 1.
        if (c.value.type() == QVariant::String)
            EXPECT_EQ(got.toString(), c.value.toString());
        else
            EXPECT_EQ(got.toInt(), c.value.toInt());
    }
    // The header picture is there to be drawn.
    EXPECT_TRUE(QFile::exists(QString::fromLatin1(CComDeviceSerachModel::kRefreshPicture)));
}

// The check state lives under role 360: what the box is set to is read back
// through both roles, whichever role the view asks.
TEST(ComDeviceSerachModel, CheckStateIsKeptUnderTheToolkitRole)
{
    CComDeviceSerachModel model(nullptr);
    appendRow(model, QStringLiteral("/dev/ttyUSB0#1"), QStringLiteral("Meter_A"));
    appendRow(model, QStringLiteral("/dev/ttyUSB0#2"), QStringLiteral("Meter_B"));
    const QModelIndex first = model.index(0, 0);
    const QModelIndex second = model.index(1, 0);

    EXPECT_EQ(model.data(first, Qt::CheckStateRole).toInt(), Qt::Unchecked);

    ASSERT_TRUE(model.setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(first, kCheckStateKeyRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(first, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(second, Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // A value put under 360 directly is what role 10 answers.
    ASSERT_TRUE(model.setData(second, Qt::Checked, kCheckStateKeyRole));
    EXPECT_EQ(model.data(second, Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(model.setData(first, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(first, Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Other roles are stored as they come.
    ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("Boiler"), Qt::EditRole));
    // A standard item keeps EditRole and DisplayRole as one value, so the edited name is also the
    // displayed one.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("Boiler"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("/dev/ttyUSB0#1"));
}

TEST(ComDeviceSerachModel, OnlyTheNameIsEditable)
{
    CComDeviceSerachModel model(nullptr);
    appendRow(model, QStringLiteral("k"), QStringLiteral("n"));
    // The comparison is exact, so the drag and drop flags a standard item has by default must be
    // gone too, and even the text columns report themselves checkable.
    const Qt::ItemFlags common = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    EXPECT_EQ(model.flags(model.index(0, 0)), common);
    EXPECT_EQ(model.flags(model.index(0, 1)), common);
    EXPECT_EQ(model.flags(model.index(0, 2)), common | Qt::ItemIsEditable);
}
