// The checkable channel model and the numeric validator.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/Calvia/FW/resources/CheckedEncodeGroupModel.h"
#include "src/Calvia/FW/resources/CustomDoubleValidator.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace {

namespace sg = scriptedgroups;
using clientframework::CCheckedEncodeGroupModel;

// Checks two small input helpers: a group model whose channel rows carry check boxes, and a number
// validator that refuses bad input early. The fixture scripts two groups, One with channels a and
// b and Two with channel c, before a model is made and removes them afterwards. Ticks go in either
// through setData on a row or as a whole set of ids, and both ways must show up in the same row
// data and the same collected list. The validator test needs no fixture and compares against fixed
// states or against Qt's own validator.
class CheckedEncodeGroupModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        sg::install();
        sg::setGroups({sg::group("{G1}", "One", 0, "ab"), sg::group("{G2}", "Two", 1, "c")});
    }
    void TearDown() override { sg::uninstall(); }
};

TEST_F(CheckedEncodeGroupModel, ChecksOfChannelsAreKeptAndCollected)
{
    CCheckedEncodeGroupModel model;
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex group = model.index(0, 0);
    const QModelIndex b = model.index(1, 0, group);
    const QModelIndex c = model.index(0, 0, model.index(1, 0));
    EXPECT_TRUE(model.flags(b) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString("All"));
    // The header's box starts unchecked, and the role below tells the header view to draw one at
    // all.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), 0);
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, CCheckedEncodeGroupModel::kHeaderCheckBoxRole).toBool());

    // Before any tick a channel has an empty check box (a view draws none
    // without a check state); a group row has none.
    EXPECT_EQ(model.data(b, Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_FALSE(model.data(group, Qt::CheckStateRole).isValid());

    // A tick set through the standard check role can be read back through the model's own check
    // role too, so both must answer from one state.
    ASSERT_TRUE(model.setData(b, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(b, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(b, CCheckedEncodeGroupModel::kCheckRole).toInt(), Qt::Checked);
    // A group row is not a channel: its check is neither kept nor collected.
    EXPECT_FALSE(model.setData(group, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.getCheckedElementIds(), std::vector<std::string> {"b"});

    // The given set replaces the old ticks instead of adding to them: b was ticked and is now off.
    // The ids come back as a, c although they were given as c, a, so callers cannot rely on their
    // own order.
    model.setCheckedElementIds({"c", "a"});
    EXPECT_EQ(model.getCheckedElementIds(), (std::vector<std::string> {"a", "c"}));
    EXPECT_EQ(model.data(b, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(c, Qt::CheckStateRole).toInt(), Qt::Checked);
    model.setCheckedElementIds({});
    EXPECT_TRUE(model.getCheckedElementIds().empty());
    // The empty set has just removed every tick, so c is ticked again to give clearAllChecks
    // something to remove.
    model.setData(c, Qt::Checked, Qt::CheckStateRole);
    model.clearAllChecks();
    EXPECT_TRUE(model.getCheckedElementIds().empty());
    // Other roles still reach the groups' model.
    EXPECT_EQ(model.data(c, Qt::DisplayRole).toString(), QString("c"));
}

TEST(CustomDoubleValidator, RefusesExtraDecimalsAndValuesAboveTheTopWhileTyping)
{
    CustomDoubleValidator validator(0, 100, 1);
    // The C locale makes "." the decimal point, whatever the machine's own locale is.
    validator.setLocale(QLocale::c());
    struct Row {
        const char* text;
        QValidator::State state;
    };
    // With a range of 0 to 100 and one decimal, "12.34" fails on its second decimal and "150" on
    // the top, while "100" shows that the top itself is allowed.
    const std::vector<Row> rows {
        {"", QValidator::Intermediate},
        {"12.34", QValidator::Invalid},
        {"150", QValidator::Invalid},
        {"12.3", QValidator::Acceptable},
        {"100", QValidator::Acceptable},
        {".5", QValidator::Acceptable}, // a leading "." is not counted
        {"12.", QValidator::Acceptable},
    };
    for (const Row& row : rows) {
        QString text = row.text;
        // validate takes the text and cursor position by reference, so they need to be variables;
        // the cursor sits at the end, as after typing.
        int position = text.size();
        EXPECT_EQ(validator.validate(text, position), row.state) << row.text;
    }
    // Below the bottom keeps the plain validator's answer.
    QDoubleValidator plain(0, 100, 1);
    plain.setLocale(QLocale::c());
    QString text = "-5";
    int position = 2;
    // Copied before either call, so both validators see the same input even if one of them edits
    // it.
    QString same = text;
    int samePosition = position;
    EXPECT_EQ(validator.validate(text, position), plain.validate(same, samePosition));
    // The new range and decimals take effect on the same object: 549.125 has exactly three
    // decimals and lies under 550, yet breaks both limits used before.
    validator.setRange(-20, 550, 3);
    text = "549.125";
    position = text.size();
    EXPECT_EQ(validator.validate(text, position), QValidator::Acceptable);
    // Five decimals exceed the three allowed, and fixup still leaves the text as it is rather than
    // rounding it.
    QString fixed = "1.23456";
    validator.fixup(fixed);
    EXPECT_EQ(fixed, QString("1.23456"));
}

} // namespace
