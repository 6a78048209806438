/*
 * Checks the patrol and pattern lists in two layers: first the models alone, then the views that
 * show them. The model tests push state in through calls such as applyPatrolPaths and
 * setPlayingRow, then read the rows back as picture names, tips, flags and colours. The view tests
 * put a model, a view and the icon delegate together in Shown, send real mouse clicks at the icons
 * and collect the signals that come out. The models keep their state between calls, so most tests
 * are sequences whose expected rows depend on the steps before.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QTest>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/RightToLeftPixmapDelegate.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"
#include "src/Calvia/FW/ptz/PatrolTableModel.h"
#include "src/Calvia/FW/ptz/PatrolTableView.h"
#include "src/Calvia/FW/ptz/PatternTableModel.h"
#include "src/Calvia/FW/ptz/PatternTableView.h"
#include "src/Calvia/FW/ptz/PtzListLook.h"

namespace {

using OrvoPlayWindow::CPatrolTableModel;
using OrvoPlayWindow::CPatrolTableView;
using OrvoPlayWindow::CPatternTableModel;
using OrvoPlayWindow::CPatternTableView;

// Resource folder that pictureOf puts before each file name; it ends with a slash because the name
// is simply appended.
const char* const kMenu = ":/Orvo7731/Menu/Images/Public/Menu/";

// The picture of a role: a file of the menu pictures, or "" for none.
QString pictureOf(const QModelIndex& index, int role)
{
    // A role without a picture gives a null pixmap and so a null image, which is reported as an
    // empty string.
    const QImage shown = index.data(role).value<QPixmap>().toImage();
    if (shown.isNull())
        return QString();
    // Pictures are recognised by their pixels, and the first match wins. A picture that the tests
    // should tell apart must be added to this list.
    for (const char* file : { "Preview.svg", "Preview_dis.svg", "Pause_nor.svg", "Stop_nor.svg", "Stop_dis.svg",
             "config.svg", "Clear.svg", "Clear_dis.svg", "Record_nor.svg", "RecordStop_nor.svg" }) {
        // Kept in a named variable so that the bytes behind constData() outlive the call that
        // reads them.
        const QByteArray path = QByteArray(kMenu) + file;
        if (OrvoPlayWindow::ptzMenuPixmap(path.constData()).toImage() == shown)
            return QLatin1String(file);
    }
    // A picture is set but is none of the listed files. The mark differs from both a file name and
    // the empty string, so a wrong picture is never mistaken for a missing one.
    return QStringLiteral("?");
}

// Builds a patrol whose points visit presets 1 to `points`: path(1, 2) visits presets 1 and 2.
// With 0 points the path exists but is empty, which the patrol model shows as unconfigured.
CruisePathStruct path(int number, int points)
{
    CruisePathStruct p;
    p.iCruiseNo = number;
    for (int i = 0; i < points; ++i) {
        PatrolPoint point;
        point.iPresetNo = i + 1;
        p.vecPoints.push_back(point);
    }
    return p;
}

// What one patrol row shows.
struct PatrolRow {
    // The pictures are kept as file names from pictureOf, so a failed comparison prints a readable
    // name; an empty name means that the icon is not offered.
    QString call; // picture of role 438
    QString edit; // 437
    QString remove; // 436
    QString callTip; // 468
    bool playing; // 1256
    bool enabled; // columns 0 and 1
    QColor text; // foreground of columns 0 and 1 (invalid: not set)
};

// Takes a snapshot of one row: the pictures, the tip and the playing flag come from the operation
// cell in column 2, the enabled state and the colour from the item in column 1.
PatrolRow patrolRow(const CPatrolTableModel& model, int row)
{
    const QModelIndex op = model.index(row, 2);
    // A brush that was never set still reports black as its colour, so the style is checked first
    // and an unset foreground becomes an invalid QColor. Otherwise "not set" and "black" would
    // look the same.
    return { pictureOf(op, Glimmet::OperationIcon3Role), pictureOf(op, Glimmet::OperationIcon2Role),
        pictureOf(op, Glimmet::OperationIcon1Role), op.data(Glimmet::OperationTip3Role).toString(),
        op.data(CPatrolTableModel::kPlayingRole).toBool(), model.item(row, 1)->isEnabled(),
        model.item(row, 1)->foreground().style() == Qt::NoBrush ? QColor() : model.item(row, 1)->foreground().color() };
}

// Uses EXPECT for each field, so one run lists everything that differs in a row; the step name and
// row number tell which of the many comparisons failed.
void expectRow(const PatrolRow& got, const PatrolRow& want, const char* step, int row)
{
    EXPECT_EQ(got.call, want.call) << step << " row " << row;
    EXPECT_EQ(got.edit, want.edit) << step << " row " << row;
    EXPECT_EQ(got.remove, want.remove) << step << " row " << row;
    EXPECT_EQ(got.callTip, want.callTip) << step << " row " << row;
    EXPECT_EQ(got.playing, want.playing) << step << " row " << row;
    EXPECT_EQ(got.enabled, want.enabled) << step << " row " << row;
    EXPECT_EQ(got.text, want.text) << step << " row " << row;
}

// Walks one model through a chain of steps and compares all rows after each. The colours show the
// history: they are unset after a reset, and every row gets one with the first call.
TEST(PatrolTableModel, RowsGoFromUnconfiguredToConfiguredToCalledAndBack)
{
    CPatrolTableModel model;
    model.resetPatrols(3);
    ASSERT_EQ(model.rowCount(), 3);
    // Patrol numbers start at 1 while rows start at 0, so row 2 is patrol 3, shown with two digits
    // as "03".
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("03"));
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("Patrol3"));
    EXPECT_EQ(model.index(0, 2).data(Glimmet::OperationTip2Role).toString(), QStringLiteral("EditPatrolNo"));
    EXPECT_EQ(model.index(0, 2).data(Glimmet::OperationTip1Role).toString(), QStringLiteral("Delete"));

    const QColor online = OrvoPlayWindow::ptzOnlineColor();
    const QColor offline = OrvoPlayWindow::ptzOfflineColor();
    const QColor red(245, 37, 44);
    // Without points a patrol offers only the edit icon and its texts are disabled, yet the call
    // tip is already there.
    const PatrolRow unconfigured { "", "config.svg", "", "CallPatrol", false, false, QColor() };
    const PatrolRow configured { "Preview.svg", "config.svg", "Clear.svg", "CallPatrol", false, true, QColor() };

    // The actions capture the model by reference and build on each other, so a step moved or left
    // out changes what the later ones must expect.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<PatrolRow> rows;
    };
    // A call or a stop recolours the rows: red for the called one, otherwise online or offline
    // colour by whether it is configured. Applying paths changes icons and the enabled state but
    // not the colours, so after "apply no paths" row 0 is disabled and still has the online
    // colour, and row 1 is still red. Stopping through row 2 ends the call on row 0, so the index
    // passed with false does not select the row.
    const std::vector<Step> steps = {
        { "reset", [] {}, { unconfigured, unconfigured, unconfigured } },
        // Patrol 2 comes back without points and patrol 4 has no row.
        { "apply paths", [&] { model.applyPatrolPaths({ path(1, 2), path(2, 0), path(4, 1) }, 3); },
            { configured, unconfigured, unconfigured } },
        { "call patrol 1", [&] { model.setPlayingRow(model.index(0, 2), true); },
            { { "Pause_nor.svg", "config.svg", "Clear.svg", "StopCallingPatrol", true, true, red },
                { "", "config.svg", "", "CallPatrol", false, false, offline },
                { "", "config.svg", "", "CallPatrol", false, false, offline } } },
        // A called patrol that becomes configured again keeps its stop icon.
        { "configured while called", [&] { model.setPatrolConfigured(model.index(0, 0), true); },
            { { "Pause_nor.svg", "config.svg", "Clear.svg", "StopCallingPatrol", true, true, red },
                { "", "config.svg", "", "CallPatrol", false, false, offline },
                { "", "config.svg", "", "CallPatrol", false, false, offline } } },
        { "stop on any row", [&] { model.setPlayingRow(model.index(2, 2), false); },
            { { "Preview.svg", "config.svg", "Clear.svg", "CallPatrol", false, true, online },
                { "", "config.svg", "", "CallPatrol", false, false, offline },
                { "", "config.svg", "", "CallPatrol", false, false, offline } } },
        // An unconfigured row cannot be called: only its texts turn red.
        { "call an unconfigured row", [&] { model.setPlayingRow(model.index(1, 2), true); },
            { { "Preview.svg", "config.svg", "Clear.svg", "CallPatrol", false, true, online },
                { "", "config.svg", "", "CallPatrol", false, false, red },
                { "", "config.svg", "", "CallPatrol", false, false, offline } } },
        { "apply no paths", [&] { model.applyPatrolPaths({}, 3); },
            { { "", "config.svg", "", "CallPatrol", false, false, online },
                { "", "config.svg", "", "CallPatrol", false, false, red },
                { "", "config.svg", "", "CallPatrol", false, false, offline } } },
        { "reset again", [&] { model.resetPatrols(3); }, { unconfigured, unconfigured, unconfigured } },
    };
    for (const Step& step : steps) {
        step.act();
        // Must hold before the loop below, which indexes step.rows with the model's row numbers.
        ASSERT_EQ(model.rowCount(), static_cast<int>(step.rows.size())) << step.name;
        for (int row = 0; row < model.rowCount(); ++row)
            expectRow(patrolRow(model, row), step.rows[row], step.name, row);
    }
    // The reset also forgets the called row and does not just redraw it; -1 means that none is
    // called.
    EXPECT_EQ(model.playingRow(), -1);
}

// Makes an ability with the given number range. The limits are passed on unchecked, so a test can
// also hand over a reversed range.
Pellox::Pattern patterns(bool support, int low, int high)
{
    Pellox::Pattern ability;
    ability.bSupport = support;
    ability.patternNo.min = low;
    ability.patternNo.max = high;
    return ability;
}

// The same model is reset for each case, so rows left over from the case before would show up as a
// wrong count.
TEST(PatternTableModel, RowsComeFromTheAbility)
{
    CPatternTableModel model;
    struct Case {
        Pellox::Pattern ability;
        std::vector<int> numbers;
    };
    // Without support the range is ignored and a single pattern 1 remains: 3 to 5 gives just { 1
    // }. With support both limits are included, and a reversed range such as 5 to 3 gives no rows.
    const Case cases[] = {
        { patterns(false, 3, 5), { 1 } },
        { patterns(true, 3, 5), { 3, 4, 5 } },
        { patterns(true, 1, 4), { 1, 2, 3, 4 } },
        { patterns(true, 5, 3), {} },
    };
    for (const Case& c : cases) {
        model.resetPatterns(c.ability);
        ASSERT_EQ(model.rowCount(), static_cast<int>(c.numbers.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            // The number comes from the range and not from the row: with 3 to 5, row 0 shows "03"
            // and "Pattern3" and stores 3 in its role.
            const int n = c.numbers[row];
            EXPECT_EQ(model.index(row, 0).data().toString(), QString::asprintf("%02d", n));
            EXPECT_EQ(model.index(row, 1).data().toString(), QStringLiteral("Pattern") + QString::number(n));
            EXPECT_EQ(model.index(row, 2).data(CPatternTableModel::kPatternNoRole).toInt(), n);
            // Patterns have no unconfigured state here, so every row offers all three icons right
            // after a reset.
            EXPECT_EQ(pictureOf(model.index(row, 2), Glimmet::OperationIcon3Role), QStringLiteral("Preview.svg"));
            EXPECT_EQ(pictureOf(model.index(row, 2), Glimmet::OperationIcon2Role), QStringLiteral("Record_nor.svg"));
            EXPECT_EQ(pictureOf(model.index(row, 2), Glimmet::OperationIcon1Role), QStringLiteral("Clear.svg"));
            EXPECT_TRUE(model.item(row, 0)->isEnabled());
        }
    }
}

// Recording and calling are kept as two separate states, which may sit on different rows or on the
// same one. The test sets them one after the other, lets them overlap on row 0 and then takes both
// back.
TEST(PatternTableModel, RecordingAndCallingChangeTheIconsOfTheirRows)
{
    CPatternTableModel model;
    model.resetPatterns(patterns(true, 1, 3));
    // (call picture, call tip, record picture, record tip, clear picture, 1256, 1257) per row.
    using Row = std::tuple<QString, QString, QString, QString, QString, bool, bool>;
    // Reads the row anew on each call, so the same lambda serves before and after every change.
    auto row = [&](int r) {
        const QModelIndex op = model.index(r, 2);
        return Row(pictureOf(op, Glimmet::OperationIcon3Role), op.data(Glimmet::OperationTip3Role).toString(),
            pictureOf(op, Glimmet::OperationIcon2Role), op.data(Glimmet::OperationTip2Role).toString(),
            pictureOf(op, Glimmet::OperationIcon1Role), op.data(CPatternTableModel::kPlayingRole).toBool(),
            op.data(CPatternTableModel::kRecordingRole).toBool());
    };
    const Row idle("Preview.svg", "CallPattern", "Record_nor.svg", "StartRecordingPattern", "Clear.svg", false, false);
    // While a row records, call and clear change to their disabled pictures but stay in place;
    // only the record icon turns into a stop.
    const Row recording(
        "Preview_dis.svg", "CallPattern", "RecordStop_nor.svg", "StopRecordingPattern", "Clear_dis.svg", false, true);

    model.setRecordingRow(model.index(0, 2), true);
    EXPECT_EQ(model.recordingRow(), 0);
    EXPECT_EQ(row(0), recording);
    EXPECT_EQ(row(1), idle) << "only the recording row changes";

    // Calling row 1 leaves the recording on row 0 alone.
    model.setPlayingRow(model.index(1, 2), true);
    EXPECT_EQ(model.playingRow(), 1);
    EXPECT_EQ(row(0), recording);
    EXPECT_EQ(row(1),
        Row("Stop_nor.svg", "StopCallingPattern", "Record_nor.svg", "StartRecordingPattern", "Clear.svg", true, false));
    EXPECT_EQ(model.item(1, 0)->foreground().color(), QColor(245, 37, 44));
    // A call also colours the rows that are not called, here row 2.
    EXPECT_EQ(model.item(2, 1)->foreground().color(), OrvoPlayWindow::ptzOnlineColor());

    // Only one pattern is called at a time: calling row 0 takes the call from row 1, which goes
    // back to idle. Row 0 now both records and is called, so its call icon is the disabled form of
    // stop.
    model.setPlayingRow(model.index(0, 2), true);
    EXPECT_EQ(std::get<0>(row(0)), QStringLiteral("Stop_dis.svg")) << "a called row that records shows it disabled";
    EXPECT_EQ(row(1), idle);

    // Ending a call needs no valid index, since the model knows which row is called.
    model.setPlayingRow(QModelIndex(), false);
    model.setRecordingRow(model.index(0, 2), false);
    EXPECT_EQ(model.playingRow(), -1);
    EXPECT_EQ(model.recordingRow(), -1);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(row(r), idle) << r;

    // Resets in the middle of a recording: the new rows must start idle and the recorded row must
    // be forgotten, even though the range is the same as before.
    model.setRecordingRow(model.index(2, 2), true);
    model.resetPatterns(patterns(true, 1, 3));
    EXPECT_EQ(model.recordingRow(), -1);
    EXPECT_EQ(row(2), idle);
}

// A shown view over a model, with the lists' own delegate.
template <typename View, typename Model>
struct Shown {
    // The view takes over neither model nor delegate. The model is a member, and the delegate gets
    // the view as parent, which deletes it. The view is shown so that its cells are laid out
    // before their rectangles are used.
    Shown()
    {
        view.setModel(&model);
        view.setItemDelegate(new Glimmet::CRightToLeftPixmapDelegate(&view));
        view.resize(260, 200);
        view.show();
    }
    // Clicks the icon of `role` in row `row`'s operation cell; false when
    // the cell does not show it.
    bool clickIcon(int row, int role)
    {
        const QModelIndex cell = model.index(row, 2);
        auto* delegate = qobject_cast<Glimmet::CRightToLeftPixmapDelegate*>(view.itemDelegate());
        // Asks the delegate itself for the icon rectangles, so the click follows its layout and
        // the tests hold no pixel positions.
        for (const auto& icon : delegate->IconRectsOf(view.visualRect(cell), cell)) {
            if (icon.first == role) {
                // visualRect gives viewport coordinates, so the click has to go to the viewport
                // and not to the view around it.
                QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, icon.second.center());
                return true;
            }
        }
        return false;
    }
    // Declared before the view, so it is destroyed after it and the view never outlives its model.
    Model model;
    View view;
};

// Uses three kinds of row: patrol 1 is configured, patrol 2 is configured and called, patrol 3 has
// no points.
TEST(PatrolTableView, IconClicksBecomeRequests)
{
    Shown<CPatrolTableView, CPatrolTableModel> list;
    list.model.resetPatrols(3);
    list.model.applyPatrolPaths({ path(1, 1), path(2, 1) }, 3);
    list.model.setPlayingRow(list.model.index(1, 2), true);

    // The first operation stands on the left: call, edit, delete.
    const QModelIndex cell = list.model.index(0, 2);
    const auto icons = qobject_cast<Glimmet::CRightToLeftPixmapDelegate*>(list.view.itemDelegate())
                           ->IconRectsOf(list.view.visualRect(cell), cell);
    // Also guards the fixed indexes 0 and 2 below; a configured row shows all three icons.
    ASSERT_EQ(icons.size(), 3);
    EXPECT_EQ(icons[0].first, Glimmet::OperationIcon3Role);
    EXPECT_EQ(icons[2].first, Glimmet::OperationIcon1Role);
    EXPECT_LT(icons[0].second.left(), icons[2].second.left());

    // Each entry is the kind of request, its row and its flag. Edit and delete carry no flag, so
    // false is stored for them.
    std::vector<std::tuple<const char*, int, bool>> got;
    QObject::connect(&list.view, &CPatrolTableView::signalPlayControl,
        [&](QModelIndex i, bool play) { got.emplace_back("play", i.row(), play); });
    QObject::connect(&list.view, &CPatrolTableView::signalPatrolEdit,
        [&](QModelIndex i) { got.emplace_back("edit", i.row(), false); });
    QObject::connect(&list.view, &CPatrolTableView::signalPatrolDelete,
        [&](QModelIndex i) { got.emplace_back("delete", i.row(), false); });

    struct Case {
        int row;
        int role;
        std::tuple<const char*, int, bool> want;
    };
    // The flag of a play request is the state wanted and not the current one: the idle row 0 asks
    // for true, the called row 1 for false.
    const Case cases[] = {
        { 0, Glimmet::OperationIcon3Role, { "play", 0, true } },
        { 1, Glimmet::OperationIcon3Role, { "play", 1, false } }, // the called patrol stops
        { 0, Glimmet::OperationIcon2Role, { "edit", 0, false } },
        { 2, Glimmet::OperationIcon2Role, { "edit", 2, false } }, // an empty patrol can be edited
        { 1, Glimmet::OperationIcon1Role, { "delete", 1, false } },
    };
    for (const Case& c : cases) {
        got.clear();
        ASSERT_TRUE(list.clickIcon(c.row, c.role)) << c.row << " " << c.role;
        // Exactly one signal per click: a second request, or one of another kind, fails here
        // before got[0] is read.
        ASSERT_EQ(got.size(), 1u) << c.row << " " << c.role;
        // Compared part by part because == on the tuples would compare the addresses of the names
        // and not their text.
        EXPECT_STREQ(std::get<0>(got[0]), std::get<0>(c.want));
        EXPECT_EQ(std::get<1>(got[0]), std::get<1>(c.want));
        EXPECT_EQ(std::get<2>(got[0]), std::get<2>(c.want));
    }
    // An empty patrol offers neither call nor delete.
    EXPECT_FALSE(list.clickIcon(2, Glimmet::OperationIcon3Role));
    EXPECT_FALSE(list.clickIcon(2, Glimmet::OperationIcon1Role));
}

// Row 0 records, row 1 is called and row 2 is idle, so the cases cover the three states a click
// can meet.
TEST(PatternTableView, ARecordingPatternOnlyStopsRecording)
{
    Shown<CPatternTableView, CPatternTableModel> list;
    list.model.resetPatterns(patterns(true, 1, 3));
    list.model.setRecordingRow(list.model.index(0, 2), true);
    list.model.setPlayingRow(list.model.index(1, 2), true);

    std::vector<std::tuple<const char*, int, bool>> got;
    QObject::connect(&list.view, &CPatternTableView::signalPlayControl,
        [&](QModelIndex i, bool play) { got.emplace_back("play", i.row(), play); });
    QObject::connect(&list.view, &CPatternTableView::signalRecordControl,
        [&](QModelIndex i, bool record) { got.emplace_back("record", i.row(), record); });
    QObject::connect(&list.view, &CPatternTableView::signalDeleteControl,
        [&](QModelIndex i) { got.emplace_back("delete", i.row(), false); });

    struct Case {
        int row;
        int role;
        std::vector<std::tuple<const char*, int, bool>> want;
    };
    // An empty list means that the click must raise no signal. The recording row ignores call and
    // clear and accepts only its record icon, which then asks for false, that is to stop.
    const std::vector<Case> cases = {
        { 0, Glimmet::OperationIcon3Role, {} },
        { 0, Glimmet::OperationIcon1Role, {} },
        { 0, Glimmet::OperationIcon2Role, { { "record", 0, false } } },
        { 1, Glimmet::OperationIcon3Role, { { "play", 1, false } } },
        { 2, Glimmet::OperationIcon3Role, { { "play", 2, true } } },
        { 2, Glimmet::OperationIcon2Role, { { "record", 2, true } } },
        { 2, Glimmet::OperationIcon1Role, { { "delete", 2, false } } },
    };
    for (const Case& c : cases) {
        got.clear();
        // The icon must be found even where no signal is expected: a disabled pattern icon is
        // still in the cell, so the silence comes from the view and not from a missed click.
        ASSERT_TRUE(list.clickIcon(c.row, c.role));
        ASSERT_EQ(got.size(), c.want.size()) << c.row << " " << c.role;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_STREQ(std::get<0>(got[i]), std::get<0>(c.want[i]));
            EXPECT_EQ(std::get<1>(got[i]), std::get<1>(c.want[i]));
            EXPECT_EQ(std::get<2>(got[i]), std::get<2>(c.want[i]));
        }
    }
}

// The two lists share out their width differently: in the patrol list column 1 takes what is left,
// in the pattern list it stays at 84.
TEST(PatrolAndPatternViews, ColumnWidthsFollowTheViewWidth)
{
    Shown<CPatrolTableView, CPatrolTableModel> patrols;
    Shown<CPatternTableView, CPatternTableModel> patternList;
    for (int width : { 260, 400 }) {
        patrols.view.resize(width, 200);
        patternList.view.resize(width, 200);
        EXPECT_EQ(patrols.view.columnWidth(0), 40);
        // The rest after a fixed 144 pixels: 260 gives 116 and 400 gives 256.
        EXPECT_EQ(patrols.view.columnWidth(1), width - 144) << width;
        EXPECT_EQ(patternList.view.columnWidth(1), 84);
        EXPECT_TRUE(patrols.view.isHeaderHidden());
        EXPECT_TRUE(patternList.view.isHeaderHidden());
    }

    // With fewer than three columns the widths are left alone.
    QStandardItemModel narrow(0, 2);
    CPatrolTableView view;
    view.setModel(&narrow);
    // A width that the view's own layout would not give, so any automatic resizing of the column
    // would be noticed.
    view.setColumnWidth(0, 77);
    view.resize(300, 100);
    view.show();
    // The first size is set while the view is hidden; this one reaches it while visible, so both
    // paths are covered.
    view.resize(320, 100);
    EXPECT_EQ(view.columnWidth(0), 77);
}

} // namespace
