/*
 * Checks the table in which a patrol's points are edited, from the model's choices to the view's
 * report of where the current row stands. Presets and ability ranges go into the model first and
 * set what a cell offers; a path is then loaded, edited through the delegate or the move
 * functions, and written back with getCruisePath. The view tests share a fixture that records each
 * place the view signals. Throughout, a row shows the preset in column 0, the speed in column 1
 * and the stay time in column 2.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QStyleOptionViewItem>

#include "platform/Glimmet/ComboBox.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/TableDelegate.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"
#include "src/Calvia/FW/ptz/PatrolTableEditModel.h"
#include "src/Calvia/FW/ptz/PatrolTableEditView.h"

namespace {

using OrvoPlayWindow::CPatrolTableEditModel;
using OrvoPlayWindow::CPatrolTableEditView;

// With the default empty name the model shows "Preset" and the number instead.
PresetStruct preset(int no, const char* name = "")
{
    PresetStruct p;
    p.iPresetNo = no;
    p.strName = name;
    p.iReserved2 = 0;
    return p;
}

// Takes the stay time before the speed, whereas the table has the speed in column 1 and the stay
// time in column 2.
PatrolPoint point(int presetNo, int stay, int speed)
{
    PatrolPoint p;
    p.iPresetNo = presetNo;
    p.iStayTime = stay;
    p.iSpeed = speed;
    return p;
}

// The expected choice list, with both ends included: texts(5, 10) has six entries, and equal ends
// give one.
QStringList texts(int low, int high)
{
    QStringList list;
    for (int v = low; v <= high; ++v)
        list << QString::number(v);
    return list;
}

// Each flag tells whether the camera states that range; when it is false the model uses its own
// range and ignores the numbers.
Pellox::Patrol ranges(bool stay, int stayLow, int stayHigh, bool speed, int speedLow, int speedHigh)
{
    Pellox::Patrol ability;
    ability.stayTimeRange.bExist = stay;
    ability.stayTimeRange.value = { stayLow, stayHigh };
    ability.speedRange.bExist = speed;
    ability.speedRange.value = { speedLow, speedHigh };
    return ability;
}

TEST(PatrolTableEditModel, ChoicesComeFromThePresetsAndTheAbility)
{
    CPatrolTableEditModel model;
    // A new point needs a preset to start with, so the call does nothing while the list is empty.
    model.addPoint();
    EXPECT_EQ(model.rowCount(), 0) << "no point before the presets are read";

    model.setPresets({ preset(2, "Gate"), preset(7), preset(9, "\xE5\xA4\xA7\xE9\x97\xA8") });
    ASSERT_EQ(model.presetChoices().size(), 3);
    EXPECT_EQ(model.presetChoices()[1].GetPairData(int(Qt::DisplayRole)).toString(), QStringLiteral("Preset 7"));
    EXPECT_EQ(model.presetChoices()[2].GetPairData(int(Qt::DisplayRole)).toString(), QString::fromUtf8("大门"));
    // The number travels beside the text under its own role, so a preset is still identified when
    // its name says nothing about it.
    EXPECT_EQ(model.presetChoices()[2].GetPairData(int(Glimmet::ChoiceValueRole)).toInt(), 9);

    struct Case {
        Pellox::Patrol ability;
        QStringList stays;
        QStringList speeds;
    };
    // Missing ranges fall back to 15 to 30 for the stay time and 1 to 40 for the speed. A lower
    // limit of 0 is raised to 1, so 0 to 60 offers 1 to 60.
    const Case cases[] = {
        { ranges(false, 0, 0, false, 0, 0), texts(15, 30), texts(1, 40) },
        { ranges(true, 0, 60, true, 1, 8), texts(1, 60), texts(1, 8) },
        { ranges(true, 5, 10, true, 3, 3), texts(5, 10), { "3" } },
    };
    // The ranges of the last case stay in the model and are what the new point below offers: speed
    // 3 and stay times 5 to 10.
    for (const Case& c : cases) {
        model.setStayTimeRange(c.ability);
        model.setSpeedRange(c.ability);
        EXPECT_EQ(model.stayTimes(), c.stays);
        EXPECT_EQ(model.speeds(), c.speeds);
    }

    // A new point takes the first preset, speed 30 and stay time 15. These starting values do not
    // depend on the offered lists, which here hold only 3 and 5 to 10.
    model.addPoint();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Gate"));
    EXPECT_EQ(model.index(0, 0).data(Glimmet::ChoiceValueRole).toInt(), 2);
    EXPECT_EQ(model.index(0, 0).data(Glimmet::ChoiceListRole).value<QList<Glimmet::CMultiPairData>>().size(), 3);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("30"));
    EXPECT_EQ(model.index(0, 1).data(Glimmet::ChoiceListRole).toStringList(), QStringList { "3" });
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("15"));
    EXPECT_EQ(model.index(0, 2).data(Glimmet::ChoiceListRole).toStringList(), texts(5, 10));
    EXPECT_TRUE(model.item(0, 0)->isEditable());
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("StayTime"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, 388).toInt(), 90);

    // New presets leave the rows as they are.
    model.setPresets({ preset(4) });
    EXPECT_EQ(model.index(0, 0).data(Glimmet::ChoiceValueRole).toInt(), 2);
}

// A patrol through a special preset (34) and preset 0, which the camera's
// preset list never offers: the round trip writes back every point.
TEST(PatrolTableEditModel, ARoundTripKeepsPointsWhosePresetIsNotOffered)
{
    CPatrolTableEditModel model;
    model.setPresets({ preset(1, "Gate"), preset(2) });
    model.setStayTimeRange(Pellox::Patrol());
    model.setSpeedRange(Pellox::Patrol());
    CruisePathStruct in;
    in.iCruiseNo = 3;
    // Presets 34 and 0 are not among the offered 1 and 2, so they get numbered names; preset 2 is
    // offered but has no name and looks the same.
    in.vecPoints = { point(1, 20, 10), point(34, 15, 30), point(0, 5, 7), point(2, 16, 40) };
    model.loadCruisePath(in);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.patrolNo(), 3);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("Preset 34"));
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("Preset 0"));
    EXPECT_EQ(model.index(3, 0).data().toString(), QStringLiteral("Preset 2"));

    // Opening and closing the special point's editor leaves its preset.
    Glimmet::CTableDelegate delegate;
    // Declared before the editors, so they are deleted first and leave their parent; the other way
    // round the parent would delete them and the unique_ptrs would do it again.
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(1, 0)));
    auto* combo = qobject_cast<Glimmet::CComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    // The two offered presets plus the row's own 34, added so that the editor can show the present
    // value.
    EXPECT_EQ(combo->count(), 3);
    delegate.setEditorData(combo, model.index(1, 0));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Preset 34"));
    // Written back without any choice made, which must leave 34 in the model.
    delegate.setModelData(combo, &model, model.index(1, 0));
    // Choosing another preset for the first point changes only that point.
    std::unique_ptr<QWidget> first(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto* firstCombo = qobject_cast<Glimmet::CComboBox*>(first.get());
    ASSERT_NE(firstCombo, nullptr);
    // Preset 1 is already offered, so no entry is added for it.
    EXPECT_EQ(firstCombo->count(), 2);
    firstCombo->setCurrentIndex(1);
    delegate.setModelData(firstCombo, &model, model.index(0, 0));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Preset 2"));

    CruisePathStruct out;
    model.getCruisePath(out);
    EXPECT_EQ(out.iCruiseNo, 3);
    // Differs from the loaded 1, 34, 0, 2 only in the first point, the one changed through the
    // combo box.
    const int wantPresets[] = { 2, 34, 0, 2 };
    ASSERT_EQ(out.vecPoints.size(), in.vecPoints.size());
    for (std::size_t i = 0; i < out.vecPoints.size(); ++i) {
        const PatrolPoint& p = out.vecPoints[i];
        EXPECT_EQ(p.iPresetNo, wantPresets[i]) << i;
        EXPECT_EQ(p.iStayTime, in.vecPoints[i].iStayTime) << i;
        EXPECT_EQ(p.iSpeed, in.vecPoints[i].iSpeed) << i;
        // Only preset, stay time and speed are taken from the table; the other fields get fixed
        // values, with -1 for iReserved2.
        EXPECT_TRUE(p.strName.empty());
        EXPECT_EQ(p.fReserved1, 0.0f);
        EXPECT_EQ(p.fReserved2, 0.0f);
        EXPECT_EQ(p.iReserved1, 0);
        EXPECT_EQ(p.iReserved2, -1);
    }
}

TEST(PatrolTableEditModel, AnEmptyTableAndTextsThatAreNotNumbers)
{
    CPatrolTableEditModel model;
    CruisePathStruct in;
    in.iCruiseNo = 5;
    model.loadCruisePath(in);
    CruisePathStruct out;
    // Starts with a point in it, to show that getCruisePath replaces the list and does not append
    // to it.
    out.vecPoints = { point(1, 1, 1) };
    model.getCruisePath(out);
    EXPECT_EQ(out.iCruiseNo, 5);
    EXPECT_TRUE(out.vecPoints.empty());

    model.setPresets({ preset(1) });
    model.addPoint();
    // A text that is no number is written as 0, and the point itself is kept along with its stay
    // time.
    model.setData(model.index(0, 1), QStringLiteral("fast"));
    model.getCruisePath(out);
    ASSERT_EQ(out.vecPoints.size(), 1u);
    EXPECT_EQ(out.vecPoints[0].iSpeed, 0);
    EXPECT_EQ(out.vecPoints[0].iStayTime, 15);
}

// Reads the preset numbers and not the shown texts, so the order can be checked whatever the
// presets are called.
std::vector<int> presetOrder(const CPatrolTableEditModel& model)
{
    std::vector<int> order;
    for (int row = 0; row < model.rowCount(); ++row)
        order.push_back(model.index(row, 0).data(Glimmet::ChoiceValueRole).toInt());
    return order;
}

TEST(PatrolTableEditModel, PointsMoveUpAndDownAndStopAtTheEnds)
{
    CPatrolTableEditModel model;
    model.setPresets({ preset(1), preset(2), preset(3) });
    CruisePathStruct in;
    in.iCruiseNo = 1;
    in.vecPoints = { point(1, 15, 1), point(2, 15, 2), point(3, 15, 3) };
    model.loadCruisePath(in);

    struct Case {
        const char* name;
        bool up;
        int row;
        int column;
        int wantRow; // -1: an invalid index comes back
        std::vector<int> order;
    };
    // The cases build on each other: "middle up" turns 1, 2, 3 into 2, 1, 3 and "first down" turns
    // it back. At either end nothing moves and the same cell is returned.
    const Case cases[] = {
        { "first up", true, 0, 0, 0, { 1, 2, 3 } },
        { "last down", false, 2, 1, 2, { 1, 2, 3 } },
        { "middle up", true, 1, 2, 0, { 2, 1, 3 } },
        { "first down", false, 0, 0, 1, { 1, 2, 3 } },
        { "invalid", true, -1, 0, -1, { 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        // Made anew for each case, since an index taken before a move need not point to the same
        // row afterwards.
        const QModelIndex at = c.row < 0 ? QModelIndex() : model.index(c.row, c.column);
        const QModelIndex moved = c.up ? OrvoPlayWindow::movePatrolPointUp(&model, at)
                                       : OrvoPlayWindow::movePatrolPointDown(&model, at);
        EXPECT_EQ(presetOrder(model), c.order) << c.name;
        if (c.wantRow < 0) {
            EXPECT_FALSE(moved.isValid()) << c.name;
        } else {
            // The returned index follows the point to its new row and keeps the column, so a
            // caller can make it the current cell again.
            EXPECT_EQ(moved.row(), c.wantRow) << c.name;
            EXPECT_EQ(moved.column(), c.column) << c.name;
        }
    }
    // The moved point keeps its speed with it.
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("3"));
    OrvoPlayWindow::removePatrolPoint(&model, 1);
    EXPECT_EQ(presetOrder(model), (std::vector<int> { 1, 3 }));
}

using Place = CPatrolTableEditView::IndexPlace;

class PatrolTableEditViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Presets come first, because without them addPoint adds no rows and the tests would run
        // on an empty table.
        m_model.setPresets({ preset(1), preset(2) });
        m_view.setModel(&m_model);
        QObject::connect(&m_view, &CPatrolTableEditView::signalPresetControlIconStatus,
            [this](Place place) { m_places.push_back(place); });
    }
    // Reading back() of an empty vector is undefined, so Place(-1) stands for "nothing signalled
    // yet".
    Place last() const { return m_places.empty() ? Place(-1) : m_places.back(); }

    CPatrolTableEditModel m_model;
    CPatrolTableEditView m_view;
    std::vector<Place> m_places;
};

TEST_F(PatrolTableEditViewTest, ThePlaceOfTheCurrentRow)
{
    for (int i = 0; i < 4; ++i)
        m_model.addPoint();
    struct Case {
        int row; // -1: no current row
        Place place;
    };
    // The case without a current row comes last, after row 3 was current, so that clearing it is a
    // real change; Qt reports nothing when the current index stays the same.
    const Case cases[] = {
        { 0, CPatrolTableEditView::PlaceFirst },
        { 1, CPatrolTableEditView::PlaceMiddle },
        { 2, CPatrolTableEditView::PlaceMiddle },
        { 3, CPatrolTableEditView::PlaceLast },
        { -1, CPatrolTableEditView::PlaceNone },
    };
    for (const Case& c : cases) {
        m_places.clear();
        m_view.setCurrentIndex(c.row < 0 ? QModelIndex() : m_model.index(c.row, 0));
        // The list was cleared just before, so an entry here must come from this change and not
        // from an earlier one.
        ASSERT_FALSE(m_places.empty()) << c.row;
        EXPECT_EQ(last(), c.place) << c.row;
    }
}

TEST_F(PatrolTableEditViewTest, ThePlaceFollowsRowsAddedAndRemoved)
{
    m_model.addPoint();
    m_view.setCurrentIndex(m_model.index(0, 0));
    EXPECT_EQ(last(), CPatrolTableEditView::PlaceOnly);
    m_places.clear();
    m_model.addPoint();
    // Compares the whole list, so exactly one signal is allowed for the added row. The current row
    // 0 was the only one and is now the first of two.
    EXPECT_EQ(m_places, (std::vector<Place> { CPatrolTableEditView::PlaceFirst }));
    m_places.clear();
    // Told again even when the place stays.
    m_model.addPoint();
    EXPECT_EQ(m_places, (std::vector<Place> { CPatrolTableEditView::PlaceFirst }));

    // Removes rows 1 and 2 of three, which leaves the current row 0 alone again.
    m_model.removeRows(1, 2);
    EXPECT_EQ(last(), CPatrolTableEditView::PlaceOnly);
    // Removing the last point leaves no current row, and the view has to report that too.
    OrvoPlayWindow::removePatrolPoint(&m_model, 0);
    EXPECT_EQ(last(), CPatrolTableEditView::PlaceNone);
    EXPECT_EQ(m_view.cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
