// Choosing the real-time curves: colours in pool order, six chosen disable
// the rest, a deletion frees its colour and unchecks its box, items out of
// type order toggle the right curve, and a cancel leaves the pool as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTableWidget>

#include "src/Calvia/FW/temperature/data/RulerTempCurveCfgDlg.h"

// Lets a QVariant hold the camera key, which value<CameraPair>() and qMetaTypeId need below. The
// macro has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(clientframework::CameraPair)

using namespace clientframework;
using publicchartwork::CurveItemState;
using publicchartwork::SourceDataModel;

namespace {

// An entry as it is before the user chooses it: colour 0 and not drawn.
CurveItemState item(int type, bool available = true)
{
    return CurveItemState { type, 0, false, available };
}

class Selection : public ::testing::Test {
protected:
    // One camera with a name and seven available items, 3 in Box, 2 in Line and 2 in Spot: one
    // more than can be chosen. Line's type 2 is present but unavailable.
    void SetUp() override
    {
        model.setSeriesName({ "D1", 1 }, { "cam-1", "Alpha" });
        model.setSeriesName({ "D2", 1 }, { "cam-2", "" }); // no name: not offered
        model.setTempFeatureRules({ "D1", 1 },
            { { "Box", { item(0), item(1), item(2) } }, { "Line", { item(0), item(1), item(2, false) } },
                { "Spot", { item(0), item(1) } } });
        model.setTempFeatureRules({ "D2", 1 }, { { "Area", { item(0) } } });
    }
    SourceDataModel model;
};

TEST_F(Selection, ColoursInPoolOrderAndSixDisableTheRest)
{
    RulerTempCurveCfgDlg dialog(&model, nullptr);
    auto* selector = dialog.findChild<QComboBox*>("CameraComboBox");
    ASSERT_EQ(selector->count(), 1);
    EXPECT_EQ(selector->itemText(0), "Alpha");
    // The camera key rides in the item under its registered name.
    EXPECT_EQ(QMetaType::type("myType"), qMetaTypeId<CameraPair>());
    EXPECT_EQ(selector->itemData(0).userType(), QMetaType::type("myType"));
    EXPECT_EQ(selector->itemData(0).value<CameraPair>(), CameraPair("D1", 1));
    auto* table = dialog.findChild<QTableWidget*>("temperatureSelectionWidget");
    EXPECT_EQ(table->rowCount(), 3);
    // One column for the rule's name and one each for types 0 to 2.
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(dialog.checkBoxes().size(), 7u) << "the unavailable item has no box";
    EXPECT_EQ(dialog.checkBoxAt(1, 3), nullptr);

    // Rows in name order: Box, Line, Spot; columns item type + 1.
    const int picks[][2] = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 1 }, { 1, 2 }, { 2, 1 } };
    // Checking a box takes the next colour from the pool, so the order of the picks decides the
    // colours: Spot's type 0 comes last and gets the sixth.
    for (const auto& p : picks)
        dialog.checkBoxAt(p[0], p[1])->setChecked(true);
    EXPECT_EQ(dialog.getSelectedCount(), 6);
    const auto& box = dialog.getTempFeatureRuleMap().at({ "D1", 1 }).at("Box");
    EXPECT_EQ(box[0].color, 0x26BDEB);
    EXPECT_EQ(box[1].color, 0x4D69F4);
    EXPECT_EQ(box[2].color, 0xA6006F);
    EXPECT_EQ(dialog.getTempFeatureRuleMap().at({ "D1", 1 }).at("Spot")[0].color, 0xFFC933);
    EXPECT_FALSE(dialog.checkBoxAt(2, 2)->isEnabled()) << "six chosen: the rest is disabled";
    // The chosen boxes stay enabled; otherwise nobody could give one up to make room for another.
    EXPECT_TRUE(dialog.checkBoxAt(0, 1)->isEnabled());
    EXPECT_EQ(dialog.chosenTexts().size(), 6);
    EXPECT_TRUE(dialog.selectedLabelText().endsWith(" ( 6/6 )"));
    EXPECT_EQ(dialog.getTempCurveItems().at({ "D1", 1 }).size(), 6u);
    EXPECT_EQ(model.getTempFeatureRules({ "D1", 1 }).at("Box")[0].drawn, false) << "the model waits for acceptance";

    // A picture to look at, when asked for (with a translation file given).
    if (const char* shot = std::getenv("ATELON_SELECTION_SHOT")) {
        QTranslator translator;
        if (const char* qm = std::getenv("ATELON_SELECTION_QM"))
            if (translator.load(QString::fromLocal8Bit(qm)))
                QCoreApplication::installTranslator(&translator);
        // Built after the translator is installed, since tr() looks a text up at the moment it is
        // called.
        RulerTempCurveCfgDlg shown(&model, nullptr);
        shown.grab().save(QString::fromLocal8Bit(shot));
        QCoreApplication::removeTranslator(&translator);
    }
    // The dialog changes its own copy of the rules but takes colours straight from the model's
    // pool. Unchecking therefore shows there at once: six taken, one returned, one free.
    dialog.checkBoxAt(0, 2)->setChecked(false);
    EXPECT_TRUE(dialog.checkBoxAt(2, 2)->isEnabled());
    EXPECT_EQ(model.colorPool->freeCount(), 1);
    // The box that was disabled a moment ago now gets the returned colour, the one that Box's type
    // 1 had.
    dialog.checkBoxAt(2, 2)->setChecked(true);
    EXPECT_EQ(dialog.getTempFeatureRuleMap().at({ "D1", 1 }).at("Spot")[1].color, 0x4D69F4) << "the freed colour";
}

TEST_F(Selection, DeletingFromTheListFreesTheColourAndUnchecksTheBox)
{
    RulerTempCurveCfgDlg dialog(&model, nullptr);
    dialog.checkBoxAt(0, 1)->setChecked(true);
    dialog.checkBoxAt(1, 2)->setChecked(true);
    // A list text is camera name, rule name and type name joined without a separator.
    ASSERT_EQ(dialog.chosenTexts(), QStringList({ QString("AlphaBox") + SourceDataModel::getTempTypeName(0),
                                        QString("AlphaLine") + SourceDataModel::getTempTypeName(1) }));
    RulerTempCurveModel* list = dialog.listModel();
    // 2 is Qt::Checked. Checking an entry in this list means deleting it, which unchooses the
    // curve.
    EXPECT_TRUE(list->setData(list->index(0), 2, Qt::CheckStateRole));
    EXPECT_EQ(dialog.getSelectedCount(), 1);
    EXPECT_FALSE(model.colorPool->isUsed(0x26BDEB));
    // The box is fetched anew after the deletion; a pointer from before the rebuild must not be
    // used again.
    EXPECT_FALSE(dialog.checkBoxAt(0, 1)->isChecked()) << "the table is rebuilt";
    EXPECT_TRUE(dialog.checkBoxAt(1, 2)->isChecked());
    EXPECT_EQ(dialog.chosenTexts().size(), 1);
    EXPECT_TRUE(dialog.selectedLabelText().endsWith(" ( 1/6 )"));
    // An unknown text changes nothing.
    dialog.onDelectTempCurve("nobody");
    EXPECT_EQ(dialog.getSelectedCount(), 1);
}

// The items of a rule out of type order: the box of type 0 sits in column 1
// and must flip the type-0 entry, not the entry at position 0.
TEST_F(Selection, ItemsOutOfTypeOrderToggleTheirOwnCurve)
{
    model.setTempFeatureRules({ "D1", 1 }, { { "Box", { item(2), item(0) } } });
    RulerTempCurveCfgDlg dialog(&model, nullptr);
    ASSERT_NE(dialog.checkBoxAt(0, 1), nullptr);
    // Column 1 stands for type 0, which is the second entry of this rule, so the code has to look
    // the entry up by its type.
    dialog.checkBoxAt(0, 1)->setChecked(true);
    const auto& box = dialog.getTempFeatureRuleMap().at({ "D1", 1 }).at("Box");
    EXPECT_FALSE(box[0].drawn) << "the type-2 entry stays";
    EXPECT_TRUE(box[1].drawn);
    EXPECT_EQ(box[1].color, 0x26BDEB);
    ASSERT_EQ(dialog.chosenTexts().size(), 1);
    EXPECT_TRUE(dialog.chosenTexts().front().endsWith(SourceDataModel::getTempTypeName(0)));
    // Deleting must find the entry by type as well: position 1 loses its mark, not position 0.
    dialog.listModel()->setData(dialog.listModel()->index(0), 2, Qt::CheckStateRole);
    EXPECT_FALSE(dialog.getTempFeatureRuleMap().at({ "D1", 1 }).at("Box")[1].drawn);
    EXPECT_EQ(dialog.getSelectedCount(), 0);
}

// A point rule's one entry (type 3) sits in column 4 whatever the first
// rule holds: the table has a column for every type some rule has, and the
// columns of types no rule has are hidden.
TEST_F(Selection, EveryRulesItemsGetAColumn)
{
    struct Case {
        const char* what;
        publicchartwork::TempFeatureRules rules; // in name order
        // Row of the point rule. The rules are kept in name order and the rows follow it, so the
        // same number finds the rule's name further down.
        int pointRow;
        std::vector<bool> hidden; // columns 1..4
    };
    const std::vector<Case> cases = {
        { "areas first", { { "Area", { item(0), item(1), item(2) } }, { "Point", { item(3) } } }, 1,
            { false, false, false, false } },
        { "a point first", { { "A", { item(3) } }, { "B", { item(0), item(2) } } }, 0, { false, true, false, false } },
        { "points only", { { "P1", { item(3) } }, { "P2", { item(3) } } }, 1, { true, true, true, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own model and with it an unused colour pool, which is why the first
        // choice gets the pool's first colour every time.
        SourceDataModel points;
        points.setSeriesName({ "D1", 1 }, { "cam-1", "Alpha" });
        points.setTempFeatureRules({ "D1", 1 }, c.rules);
        RulerTempCurveCfgDlg dialog(&points, nullptr);
        auto* table = dialog.findChild<QTableWidget*>("temperatureSelectionWidget");
        // Type 3 exists in each case, so there are the name column and four type columns; those
        // without an item, such as type 1 in the second case, are hidden, not left out.
        ASSERT_EQ(table->columnCount(), 5);
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(table->isColumnHidden(column), c.hidden[column - 1]) << column;
        EXPECT_EQ(table->horizontalHeaderItem(4)->text(), SourceDataModel::getTempTypeName(3));
        QCheckBox* box = dialog.checkBoxAt(c.pointRow, 4);
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        const std::string name = std::next(c.rules.begin(), c.pointRow)->first;
        const auto& entry = dialog.getTempFeatureRuleMap().at({ "D1", 1 }).at(name);
        EXPECT_TRUE(entry[0].drawn);
        EXPECT_EQ(entry[0].color, 0x26BDEB);
    }
}

TEST_F(Selection, ACancelLeavesThePoolAsItWas)
{
    // Sets up a curve chosen earlier. Its colour is really taken from the pool and the count is
    // set to match, so that rules, count and pool agree when the dialog opens.
    model.getTempFeatureRules({ "D1", 1 })["Box"][0] = CurveItemState { 0, model.colorPool->takeColor(), true, true };
    model.drawnCurveCount = 1;
    // A copy by value, to compare with after the dialog has worked on the model's pool.
    const publicchartwork::SeriesColorPool before = *model.colorPool;
    {
        RulerTempCurveCfgDlg dialog(&model, nullptr);
        EXPECT_TRUE(dialog.checkBoxAt(0, 1)->isChecked());
        // The colour goes back and two others are taken, so the pool differs both in how many
        // colours are used and in which. Rejecting has to undo all of it.
        dialog.checkBoxAt(0, 1)->setChecked(false); // gives its colour back
        dialog.checkBoxAt(0, 2)->setChecked(true);
        dialog.checkBoxAt(1, 1)->setChecked(true);
        EXPECT_FALSE(*model.colorPool == before);
        dialog.reject();
    }
    EXPECT_TRUE(*model.colorPool == before);
    {
        RulerTempCurveCfgDlg dialog(&model, nullptr);
        dialog.checkBoxAt(1, 1)->setChecked(true);
        dialog.accept();
    }
    // One colour from the curve set up above and one from the box just checked: 6 - 2 = 4 are
    // free.
    EXPECT_EQ(model.colorPool->freeCount(), 4) << "acceptance keeps the changes";
}

TEST(SelectionWithoutModel, StaysEmpty)
{
    // Without a model the dialog still opens, with an empty table and list and a count of 0/0.
    RulerTempCurveCfgDlg dialog(nullptr, nullptr);
    EXPECT_TRUE(dialog.checkBoxes().empty());
    EXPECT_TRUE(dialog.chosenTexts().isEmpty());
    EXPECT_EQ(dialog.selectedLabelText(), QObject::tr("SelectedName") + "(0/0)");
    EXPECT_EQ(dialog.size(), QSize(632, 591));
}

} // namespace
