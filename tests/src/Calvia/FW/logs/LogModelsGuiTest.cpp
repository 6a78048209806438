// The log models, the viewer's filter proxy, the column filter popup and the
// backup dialog.
#include <string>
#include <vector>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/PathComboBox.h"
#include "platform/Glimmet/TableWidget.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/logs/LogBackup.h"
#include "src/Calvia/FW/logs/LogFilterWidget.h"
#include "src/Calvia/FW/logs/LogModels.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/logs/LogTestSupport.h"

namespace {

using namespace clientframework;
using logtest::record;

// Checks the log views from cell to dialog: the two models turn records into cell texts and roles,
// the proxy picks rows from the client model, the popup collects the values to filter by, and the
// backup dialog hands over a path. The tests compare what a view would read, through index and
// headerData, with literal texts. Where those texts are translated, a StagedLanguage has to be
// alive before the model is filled. The popup and dialog tests call handlers or click buttons and
// watch the signals with a QSignalSpy, which must be attached before the action.
TEST(EventLogModel, NumbersTheRowsOfAPageFromItsFirstRow)
{
    EventLogModel model;
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), "RemoteHostAddressName");
    // Each record has seven fields for eight columns, because column 0 holds the row number and
    // the fields start at column 1.
    const std::vector<DeviceEventLogRecord> page(3, {"t", "motion", "d", "cam", "1", "admin", "10.0.0.2"});
    // Page 3 at 20 rows a page starts after 2 * 20 = 40 rows, so the first row reads 41 and the
    // third 43.
    model.setEventLogs(page, 3, 20);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toString(), "41");
    EXPECT_EQ(model.index(2, 0).data().toString(), "43");
    EXPECT_EQ(model.index(2, 7).data().toString(), "10.0.0.2");
    // An empty page removes the rows but must leave the columns.
    model.setEventLogs({}, 1, 20);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 8);
}

TEST(ClientLogModel, FillsTheColumnsAndKeepsThePictureBeforeTheClip)
{
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    CClientLogModel model;
    // Naming a device also fills the category, group and element fields in record(), which is why
    // the expected row below has texts that are not passed here.
    protocol::LogData both = record("t1", "admin", "Operation Log", "Search Logs", "d", "Gate");
    both.pictureFileGUID = "{pic}";
    both.videoFileGUID = "{clip}";
    protocol::LogData clip = record("t2", "admin", "Operation Log", "Search Logs");
    clip.videoFileGUID = "{clip2}";
    const protocol::LogData none = record("t3", "admin", "System Log", "Log In");
    model.setLogs({both, clip, none});
    ASSERT_EQ(model.rowCount(), 3);
    const QStringList row0 = [&] {
        QStringList l;
        for (int c = 0; c < 10; ++c)
            l << model.index(0, c).data().toString();
        return l;
    }();
    // The codes come out as words: device category "1" reads Pyrometer and element type "1" reads
    // Camera. The detail text is the sixth argument of record() but the last of these ten columns.
    EXPECT_EQ(row0,
        QStringList({ "t1", "admin", "Operation Log", "Search Logs", "Gate", "Pyrometer", "Group 1", "Gate ch1",
            "Camera", "d" }));
    // Row 0 has both files and offers only the picture, so its clip role is empty. Row 1 has just
    // a clip and offers that. Row 2 has neither and therefore shows no icon.
    const struct {
        int row;
        const char* picture;
        const char* clip;
        bool icon;
    } operation[] = {{0, "{pic}", "", true}, {1, "", "{clip2}", true}, {2, "", "", false}};
    for (const auto& o : operation) {
        const QModelIndex cell = model.index(o.row, 10);
        EXPECT_EQ(cell.data(Glimmet::PictureGuidRole).toString(), o.picture) << o.row;
        EXPECT_EQ(cell.data(Glimmet::ClipGuidRole).toString(), o.clip) << o.row;
        EXPECT_EQ(cell.data(Glimmet::OperationIcon1Role).isValid(), o.icon) << o.row;
    }
    // Header icons: none on columns 0 and 10.
    model.showFilterIcons();
    model.setColumnFiltered(3, true);
    // Column 10 is marked as filtered on purpose: it must stay without an icon even then, while
    // column 3 changes from the NoFilter image to the filter one.
    model.setColumnFiltered(10, true);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Glimmet::HeaderPixmapRole).isValid());
    EXPECT_FALSE(model.headerData(10, Qt::Horizontal, Glimmet::HeaderPixmapRole).isValid());
    const auto icon = [&](int column) {
        return model.headerData(column, Qt::Horizontal, Glimmet::HeaderPixmapRole).toString().toStdString();
    };
    EXPECT_EQ(icon(1), ":/Glimmet/Tree/Images/Tree/NoFilter.svg");
    EXPECT_EQ(icon(3), ":/Glimmet/Tree/Images/Tree/filter.svg");
    EXPECT_EQ(icon(9), ":/Glimmet/Tree/Images/Tree/NoFilter.svg");
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Glimmet::HeaderFixedRole).toBool());
    model.hideFilterIcons();
    EXPECT_TRUE(model.headerData(3, Qt::Horizontal, Glimmet::HeaderPixmapRole).value<QPixmap>().isNull());
}

// Whichever language the service named the types in (or a number), the
// columns read as the client's words in the language in use.
TEST(ClientLogModel, EveryColumnReadsAsWordsInBothLanguages)
{
    // Element type "1" reads as Camera for a record with a device, but this record has none and
    // its log type is about a user, so the object type has to read User.
    protocol::LogData user = record("t", "admin", "Operation Log", "1900");
    user.elementName = "ops";
    user.elementType = "1";
    // The main type arrives in Chinese and the log type as a number, and the same record is read
    // in both languages. Code "0" stands in both the category and the element type, and both cells
    // read Camera.
    protocol::LogData history = record("t", "admin", logtest::kChineseOperation, "10001", "", "D1");
    history.deviceCategory = "0";
    history.elementType = "0";
    // Without a device the category is "-1" and the element type "0". Both cells stay empty here,
    // although the same "0" reads Camera in the history record.
    const protocol::LogData system = record("t", "admin", "System Log", "\xE9\x94\x81\xE5\xB1\x8F");
    // The unknown main type and log type pass through unchanged, while the device and object cells
    // of the same row are still put into words.
    const protocol::LogData unknown = record("t", "admin", "Audit Log", "99999", "", "D2");
    protocol::LogData removed = record("t", "admin", "Operation Log", "1001", "", "D2");
    removed.deviceCategory = "0";
    struct Case {
        const char* name;
        int language;
        protocol::LogData log;
        QStringList cells; // main type, log type, device type, object type
    };
    const Case cases[] = {
        { "a user object, English", 0, user, { "Operation Log", "Add User", "", "User" } },
        { "a user object, Chinese", 1, user,
            { "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97", "\xE6\xB7\xBB\xE5\x8A\xA0\xE7\x94\xA8\xE6\x88\xB7",
                "", "\xE7\x94\xA8\xE6\x88\xB7" } },
        { "a number the service has no name for, English", 0, history,
            { "Operation Log", "Export Temperature History", "Camera", "Camera" } },
        { "a number the service has no name for, Chinese", 1, history,
            { "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97",
                "\xE5\xAF\xBC\xE5\x87\xBA\xE5\x8E\x86\xE5\x8F\xB2\xE6\xB8\xA9\xE5\xBA\xA6",
                "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA", "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA" } },
        { "Chinese service words read in English", 0, system, { "System Log", "Lock Screen", "", "" } },
        { "texts it has no words for stay", 0, unknown, { "Audit Log", "99999", "Pyrometer", "Camera" } },
        { "a device removed, Chinese", 1, removed,
            { "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97", "\xE5\x88\xA0\xE9\x99\xA4\xE8\xAE\xBE\xE5\xA4\x87",
                "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA", "\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed anew for each case and before the model exists. It is removed at the end of
        // the loop body, so no case reads texts through the translators of the one before.
        const logtest::StagedLanguage language(c.language);
        ASSERT_TRUE(language.loaded());
        CClientLogModel model;
        model.setLogs({ c.log });
        QStringList cells;
        // The order of these columns must match the order of the texts in Case::cells, since the
        // two lists are compared as joined strings.
        for (int column : { CClientLogModel::kMainType, CClientLogModel::kLogType, CClientLogModel::kDeviceType,
                 CClientLogModel::kObjectType })
            cells << model.index(0, column).data().toString();
        EXPECT_EQ(cells.join('|').toStdString(), c.cells.join('|').toStdString());
    }
}

// Which rows of a small table pass, in order, after each step.
TEST(ClientLogFilterProxy, TextAndValueFiltersActOnTheirOwnTermsAndReplaceEachOther)
{
    const logtest::StagedLanguage english(0);
    ASSERT_TRUE(english.loaded());
    CClientLogModel model;
    // Each row has "ann" somewhere in some case: t1 and t3 as the user, t2 and t4 in the detail. A
    // text search for it therefore passes all four, while a filter on the user column tells them
    // apart.
    model.setLogs({record("t1", "ann", "Operation Log", "Search Logs", "alpha", "Gate"),
        record("t2", "bob", "Operation Log", "Back Up Logs", "Ann's note"),
        record("t3", "Ann", "System Log", "Log In", ""), record("t4", "", "System Log", "Log Out", "ann")});
    CClientLogFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Reads the time column through the proxy, so the result shows both which rows pass and their
    // order.
    const auto rows = [&] {
        QStringList out;
        for (int r = 0; r < proxy.rowCount(); ++r)
            out << proxy.index(r, 0).data().toString();
        return out.join(',');
    };
    EXPECT_EQ(rows(), "t1,t2,t3,t4"); // before any filter
    // The steps run on one proxy and each starts from the state the last one left, so their order
    // matters. Value filters compare whole cells with case: "ann" passes t1 but not t3, whose user
    // is "Ann". An empty list on a real column passes nothing, whereas column -1 lifts the filter.
    const struct {
        const char* step;
        std::function<void()> apply;
        const char* expected;
    } steps[] = {
        {"text, any case, any column", [&] { proxy.setTextFilter("ANN"); }, "t1,t2,t3,t4"},
        {"text in one cell only", [&] { proxy.setTextFilter("alp"); }, "t1"},
        {"value on its own column, with case", [&] { proxy.setValueFilter(1, {"ann"}); }, "t1"},
        // "ann" in the detail of t4 does not pass the user column's filter.
        {"value list of two", [&] { proxy.setValueFilter(1, {"ann", "bob"}); }, "t1,t2"},
        {"nothing checked", [&] { proxy.setValueFilter(1, {}); }, ""},
        {"reset: empty cells pass again", [&] { proxy.setValueFilter(-1, {}); }, "t1,t2,t3,t4"},
        {"a later filter replaces the text search", [&] {
             // The search for "bob" alone would leave t2. The rows expected after the value
             // filter, t3 and t4, do not contain "bob", so they can pass only if the text search
             // is gone.
             proxy.setTextFilter("bob");
             proxy.setValueFilter(2, {"System Log"});
         },
            "t3,t4"},
        {"a filter key column lets every row pass", [&] { proxy.setFilterKeyColumn(0); proxy.invalidate(); },
            "t1,t2,t3,t4"},
    };
    for (const auto& s : steps) {
        s.apply();
        EXPECT_EQ(rows().toStdString(), s.expected) << s.step;
    }
}

// Lists the row texts in table order; with checkedOnly, just the rows whose state is exactly
// Qt::Checked.
QStringList rowsOf(const CLogFilterWidget& popup, bool checkedOnly = false)
{
    QStringList out;
    for (int r = 0; r < popup.table()->rowCount(); ++r)
        if (!checkedOnly || popup.table()->rowCheckState(r) == Qt::Checked)
            out << popup.table()->rowText(r);
    return out;
}

TEST(LogFilterWidget, KeepsTheRowsStatesAndSizesItselfByTheRows)
{
    // Declared before the popup so that the popup is destroyed first and takes itself off its
    // parent, which would otherwise try to delete an object on the stack.
    QWidget owner;
    CLogFilterWidget popup(3, &owner);
    popup.setValues(QStringList{"a", "", "b", "c"});
    EXPECT_EQ(rowsOf(popup), QStringList({"a", "b", "c"})); // empty values add no row
    EXPECT_EQ(rowsOf(popup, true), QStringList({"a", "b", "c"}));
    popup.table()->setRowCheckState(1, Qt::Unchecked);
    // The new list drops "a", keeps "b" and "c" in their old order although "c" is named first,
    // and appends "d" checked. A value that stays keeps its check state.
    popup.setValues(QStringList{"c", "b", "d"});
    EXPECT_EQ(rowsOf(popup), QStringList({"b", "c", "d"}));
    EXPECT_EQ(rowsOf(popup, true), QStringList({"c", "d"})); // b stays unchecked

    // The heights fit 170 plus 32 for each row, held between 200 and 760: one row gives 202 and 18
    // rows give 746. No rows would give 170 and are raised to 200; 19 rows would give 778 and are
    // cut to 760.
    const struct {
        int rows;
        int height;
    } heights[] = {{0, 200}, {1, 202}, {18, 746}, {19, 760}, {40, 760}};
    for (const auto& h : heights) {
        QStringList values;
        for (int i = 0; i < h.rows; ++i)
            values << QString::number(i);
        popup.setValues(values);
        EXPECT_EQ(popup.height(), h.height) << h.rows;
    }
}

TEST(LogFilterWidget, ConfirmAndResetTellTheColumnAndTheirFlag)
{
    QWidget owner;
    CLogFilterWidget popup(4, &owner);
    QSignalSpy spy(&popup, &CLogFilterWidget::SignalFilter);
    popup.setValues(QStringList{"x", "y", "z"});
    popup.table()->setRowCheckState(0, Qt::Unchecked);
    std::vector<std::string> values;
    bool reset = true;
    // A reset reports its flag but leaves the check marks alone, so the checked values read
    // afterwards are still "y" and "z".
    popup.onCancelSelect();
    popup.getCheckedValues(values, reset);
    EXPECT_TRUE(reset);
    EXPECT_EQ(values, std::vector<std::string>({"y", "z"}));
    for (int r = 0; r < 3; ++r)
        popup.table()->setRowCheckState(r, Qt::Unchecked);
    // Confirming with nothing checked is not a reset: the list is empty and the flag false. The
    // proxy gives an empty list on a column the same meaning, that no row passes.
    popup.onConfirmBtnClicked();
    // The vector still holds "y" and "z" from the first call, so the popup has to replace its
    // contents and not append to them.
    popup.getCheckedValues(values, reset);
    EXPECT_FALSE(reset);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0].at(0).toInt(), 4);
    // The header box checks every row; all checked shows it checked.
    popup.table()->SetHeaderCheckState(0, Qt::Unchecked);
    // Emitting the header view's own signal takes the place of a click on the header box. Rows and
    // header are all unchecked at this point, so the checked states below must come from this
    // signal.
    emit popup.table()->GetHeaderView()->SignalHeadClicked(Qt::Checked);
    EXPECT_EQ(rowsOf(popup, true), QStringList({"x", "y", "z"}));
    EXPECT_EQ(popup.table()->HeaderCheckState(0), Qt::Checked);
    // setValuesAllChecked checks every row down to the last listed one.
    for (int r = 0; r < 3; ++r)
        popup.table()->setRowCheckState(r, Qt::Unchecked);
    // "z" is not listed and goes, "x" and "y" keep their places, the second "y" adds no row and
    // "w" is appended. The rows were all unchecked before, so here the old states are not kept as
    // setValues keeps them.
    popup.setValuesAllChecked({"y", "x", "y", "w"});
    EXPECT_EQ(rowsOf(popup), QStringList({"x", "y", "w"}));
    EXPECT_EQ(rowsOf(popup, true), QStringList({"x", "y", "w"}));
}

TEST(LogBackupDialog, HandsOverAPathOfAtMost260Characters)
{
    // 260 is the longest path accepted and 261 the first one refused. An empty tip marks the
    // accepted case.
    const struct {
        int length;
        const char* tip;
    } cases[] = {{0, "FilePathCannotBeEmpty"}, {260, ""}, {261, "TheFilePathIsTooLong"}};
    for (const auto& c : cases) {
        // The tip text is shared by all dialogs. Without this the accepted case would still find
        // the message of the empty path before it.
        Glimmet::CToolTip::HideText();
        QWidget page;
        CLogBackup dialog(&page);
        QSignalSpy spy(&dialog, &CLogBackup::signalAccepted);
        // The slash and ".txt" take five characters, so a length of 260 needs 255 letters between
        // them. Length 0 is built apart because its letter count would be negative.
        const QString path = c.length == 0 ? QString() : "/" + QString(c.length - 5, 'a') + ".txt";
        dialog.pathBox()->setCurrentText(path);
        // show() returns at once, where exec() would block before the click could be sent.
        dialog.show();
        QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
        EXPECT_EQ(Glimmet::CToolTip::GetText().toStdString(), c.tip) << c.length;
        EXPECT_EQ(spy.size(), *c.tip ? 0 : 1) << c.length;
        if (!*c.tip) {
            EXPECT_EQ(spy[0].at(0).toString(), path);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            // A refused path leaves the dialog open, so the user can correct it and confirm again.
            EXPECT_TRUE(dialog.isVisible()) << c.length;
        }
    }
    // Closed by its other buttons: no path.
    CLogBackup dialog;
    QSignalSpy spy(&dialog, &CLogBackup::signalAccepted);
    // The path is one that confirming would accept, so the missing signal can only come from the
    // way the dialog is closed.
    dialog.pathBox()->setCurrentText("/tmp/x.xml");
    dialog.show();
    QTest::mouseClick(dialog.GetCloseBtn(), Qt::LeftButton);
    EXPECT_EQ(spy.size(), 0);
}

} // namespace
