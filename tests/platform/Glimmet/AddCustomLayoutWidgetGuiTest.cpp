/*
 * The tests work the editor for custom window divisions the way a user does: choose a mode, name
 * the division, set the grid, select cells, merge or split them, then save or delete. A successful
 * save or delete writes the XML file and announces the kind of change and the division's number by
 * signal. The tests therefore compare three things: the signals caught by a spy, the file read
 * back independently, and the state the editor reports. Refusals are seen in the shared tool tip
 * text.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "platform/Glimmet/AddCustomLayoutWidget.h"
#include "platform/Glimmet/ToolTip.h"

using namespace SplitTypeData;
using Glimmet::CAddCustomLayoutWidget;
using Glimmet::SplitLayout;

namespace {

// Gives each test a layout file in a temporary folder of its own, so numbers and names used in one
// test are free in the next.
class CustomLayoutEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("CustomWidgetLayout.xml"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A root without entries, so the editor starts with no divisions. The text reaches the
        // disk when the QFile closes at the end of this function.
        file.write("<Config/>");
    }
    // The tip is shared by the whole process; a text left over could satisfy the check of a later
    // test.
    void TearDown() override { Glimmet::CToolTip::HideText(); }

    // Reads the file anew instead of asking the editor, so it shows what was really written.
    QVector<SplitLayout> fileLayouts() const
    {
        QVector<SplitLayout> layouts;
        Glimmet::ReadSplitLayouts(m_path, layouts);
        return layouts;
    }
    // A file that cannot be opened gives the same empty result as an empty file.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Finds a control by its object name and gives null if there is none. The callers use the
    // result unchecked, so the names here have to match those set in the editor.
    template <typename T> static T* child(QWidget& editor, const char* name)
    {
        return editor.findChild<T*>(QLatin1String(name));
    }
    // Goes through the spin boxes as a user would. A new size drops merged windows, so this comes
    // before selecting and merging.
    static void setGrid(QWidget& editor, int rows, int columns)
    {
        child<QSpinBox>(editor, "m_pSpinRows")->setValue(rows);
        child<QSpinBox>(editor, "m_pSpinColumns")->setValue(columns);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(CustomLayoutEditor, AddsDivisionsWithMergedCellsUnderTheFirstFreeNumbers)
{
    CAddCustomLayoutWidget editor(m_path);
    QSignalSpy changed(&editor, &CAddCustomLayoutWidget::SignalConfigChanged);
    editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
    child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Control room"));
    setGrid(editor, 4, 4);
    // Row and column of two opposite corners, both included: this takes in four cells.
    editor.SelectCells(1, 1, 2, 2);
    ASSERT_TRUE(editor.MergeSelection());
    // Clicks the button instead of calling Save(), so its connection is tested as well.
    QTest::mouseClick(child<QPushButton>(editor, "m_pBtnSave"), Qt::LeftButton);

    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<CAddCustomLayoutWidget::ConfigChangedType>(), CAddCustomLayoutWidget::ConfigAdded);
    EXPECT_EQ(changed[0][1].value<SplitType>(), Split_Custom_1);
    QVector<SplitLayout> layouts = fileLayouts();
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts[0].name, QStringLiteral("Control room"));
    EXPECT_EQ(layouts[0].rows, 4);
    // 16 cells, of which four became one window: 16 - 4 + 1 = 13.
    EXPECT_EQ(layouts[0].windows.size(), 13);
    // QRect takes x before y, that is column before row, followed by width and height.
    EXPECT_TRUE(layouts[0].windows.contains(QRect(1, 1, 2, 2)));
    // After saving the editor holds the saved division for change.
    EXPECT_EQ(editor.GetMode(), CAddCustomLayoutWidget::ModeEdit);
    EXPECT_EQ(editor.GetEditedLayout().type, Split_Custom_1);

    // Further ones take the next free numbers; a freed number is taken again.
    for (int i = 2; i <= 5; ++i) {
        // Saving leaves the editor in edit mode; without this the next save would change the
        // division just stored instead of adding one.
        editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
        child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Wall %1").arg(i));
        ASSERT_TRUE(editor.Save()) << i;
    }
    EXPECT_EQ(changed.last()[1].value<SplitType>(), Split_Custom_5);
    editor.SetMode(CAddCustomLayoutWidget::ModeEdit);
    ASSERT_TRUE(editor.SelectLayout(Split_Custom_2));
    ASSERT_TRUE(editor.DeleteCurrent());
    editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
    child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Again"));
    ASSERT_TRUE(editor.Save());
    // The gap left by the deletion is filled before any higher number is tried.
    EXPECT_EQ(changed.last()[1].value<SplitType>(), Split_Custom_2);
    EXPECT_EQ(fileLayouts().size(), 5);
}

TEST_F(CustomLayoutEditor, RefusedInputShowsATipAndWritesNothing)
{
    CAddCustomLayoutWidget editor(m_path);
    editor.show();
    QSignalSpy changed(&editor, &CAddCustomLayoutWidget::SignalConfigChanged);
    editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
    child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Desk"));
    ASSERT_TRUE(editor.Save());
    const QByteArray saved = read(m_path);

    struct Row {
        const char* name;
        const char* tip;
    };
    // A name of blanks counts as missing, and "Desk" is taken by the division saved above.
    const Row rows[] = { { "   ", "PleaseEnterTheName" }, { "Desk", "TheNameAlreadyExists" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tip);
        editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
        child<QLineEdit>(editor, "m_pEditName")->setText(QLatin1String(row.name));
        EXPECT_FALSE(editor.Save());
        EXPECT_EQ(Glimmet::CToolTip::GetText(), QLatin1String(row.tip));
    }
    // Renaming a division to its own name is no clash.
    editor.SetMode(CAddCustomLayoutWidget::ModeEdit);
    EXPECT_TRUE(editor.Save());

    // Five is the most.
    for (int i = 2; i <= 5; ++i) {
        editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
        child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Wall %1").arg(i));
        ASSERT_TRUE(editor.Save());
    }
    const QByteArray five = read(m_path);
    editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
    child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Sixth"));
    // The saves above were announced too, so only the difference counts.
    const int before = changed.size();
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("AtMostFiveCustomWindowDivisions"));
    EXPECT_EQ(changed.size(), before);
    EXPECT_EQ(read(m_path), five);
    // Guards the comparison above: two failed reads would both be empty and therefore equal.
    EXPECT_NE(saved, five);
}

TEST_F(CustomLayoutEditor, EditingAndDeletingAnnounceTheirNumber)
{
    // Replaces the empty file before the editor is built. Number 203 stands ahead of 201 on
    // purpose, so that file order and number order can be told apart.
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Config version='2'>"
               "<Layout type='203' name='Left' rows='2' columns='2'/>"
               "<Layout type='201' name='Right' rows='1' columns='3'/>"
               "</Config>");
    file.close();
    CAddCustomLayoutWidget editor(m_path);
    QSignalSpy changed(&editor, &CAddCustomLayoutWidget::SignalConfigChanged);
    editor.SetMode(CAddCustomLayoutWidget::ModeEdit);
    // The first division of the file comes first, the list shows them all.
    EXPECT_EQ(editor.GetEditedLayout().type, static_cast<SplitType>(203));
    EXPECT_EQ(child<QComboBox>(editor, "m_pComboLayouts")->count(), 2);
    // No entry in the file has this number, so there is nothing to select.
    EXPECT_FALSE(editor.SelectLayout(Split_Custom_2));

    ASSERT_TRUE(editor.SelectLayout(Split_Custom_1));
    setGrid(editor, 2, 3);
    editor.SelectCells(0, 0, 1, 1);
    ASSERT_TRUE(editor.MergeSelection());
    ASSERT_TRUE(editor.Save());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<CAddCustomLayoutWidget::ConfigChangedType>(), CAddCustomLayoutWidget::ConfigEdited);
    EXPECT_EQ(changed[0][1].value<SplitType>(), Split_Custom_1);
    QVector<SplitLayout> layouts = fileLayouts();
    ASSERT_EQ(layouts.size(), 2);
    // The edited division keeps its second place in the file.
    EXPECT_EQ(layouts[1].name, QStringLiteral("Right"));
    // Two rows of three columns: the merged block covers columns 0 and 1, and the two cells of
    // column 2 remain single. The vector comparison also fixes the order, with the merged window
    // first and the rest from top to bottom.
    EXPECT_EQ(layouts[1].windows, (QVector<QRect> { QRect(0, 0, 2, 2), QRect(2, 0, 1, 1), QRect(2, 1, 1, 1) }));

    ASSERT_TRUE(editor.SelectLayout(static_cast<SplitType>(203)));
    ASSERT_TRUE(editor.DeleteCurrent());
    EXPECT_EQ(
        changed.last()[0].value<CAddCustomLayoutWidget::ConfigChangedType>(), CAddCustomLayoutWidget::ConfigDeleted);
    EXPECT_EQ(changed.last()[1].value<SplitType>(), static_cast<SplitType>(203));
    layouts = fileLayouts();
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts[0].type, Split_Custom_1);

    // With the last one gone the editor can only add.
    ASSERT_TRUE(editor.DeleteCurrent());
    // The deletion just above selected nothing first: after 203 was gone, the editor had moved on
    // to the division that was left.
    EXPECT_TRUE(fileLayouts().isEmpty());
    editor.SetMode(CAddCustomLayoutWidget::ModeEdit);
    // Edit mode needs a division to hold, so the request ends in add mode, where there is nothing
    // to delete either.
    EXPECT_EQ(editor.GetMode(), CAddCustomLayoutWidget::ModeAdd);
    EXPECT_FALSE(editor.DeleteCurrent());
}

TEST_F(CustomLayoutEditor, MergingNeedsWholeWindowsAndSplittingUndoesIt)
{
    CAddCustomLayoutWidget editor(m_path);
    editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
    setGrid(editor, 3, 3);
    editor.SelectCells(0, 0, 1, 1);
    ASSERT_TRUE(editor.MergeSelection());
    // 9 - 4 + 1 windows.
    EXPECT_EQ(editor.GetEditedLayout().windows.size(), 6);

    struct Row {
        int row, column, row2, column2;
        bool merges;
    };
    // The rows run in order on the 2 x 2 window merged above. The three refused ones have to leave
    // it as it is, or the last row would not meet a whole window.
    const Row rows[] = {
        { 1, 1, 2, 2, false }, // cuts the merged window
        { 2, 2, 2, 2, false }, // a single cell
        { 0, 0, 1, 1, false }, // that window already
        { 0, 0, 2, 2, true }, // takes it whole
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.row << "," << row.column << " to " << row.row2 << "," << row.column2);
        editor.SelectCells(row.row, row.column, row.row2, row.column2);
        EXPECT_EQ(editor.MergeSelection(), row.merges);
    }
    EXPECT_EQ(editor.GetEditedLayout().windows, QVector<QRect> { QRect(0, 0, 3, 3) });

    // One cell inside a merged window is enough to split it; the whole window falls back into its
    // nine cells.
    editor.SelectCells(1, 1, 1, 1);
    ASSERT_TRUE(editor.SplitSelection());
    EXPECT_EQ(editor.GetEditedLayout().windows.size(), 9);
    // The selected cell is now a single one, so there is nothing left to split.
    EXPECT_FALSE(editor.SplitSelection());

    // The cells are chosen by dragging over the grid.
    QWidget* grid = editor.findChild<QWidget*>(QStringLiteral("m_pLayoutGrid"));
    ASSERT_NE(grid, nullptr);
    // At 300 pixels for three rows and columns a cell is about 100 wide and high. The drag from
    // (20, 20) to (280, 150) thus runs from row 0, column 0 to row 1, column 2.
    grid->resize(300, 300);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A move names no button as its cause but lists the left one as held down; without that it
    // would not look like a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(280, 150), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(280, 150), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take over the event, so the events may live on the
    // stack and the selection is ready for the merge that follows.
    QApplication::sendEvent(grid, &press);
    QApplication::sendEvent(grid, &move);
    QApplication::sendEvent(grid, &release);
    ASSERT_TRUE(editor.MergeSelection());
    // Three columns wide and two rows high, as dragged.
    EXPECT_TRUE(editor.GetEditedLayout().windows.contains(QRect(0, 0, 3, 2)));
    // The selection outlives the merge, so splitting needs no new one.
    ASSERT_TRUE(editor.SplitSelection());

    // A new grid size starts over with single cells.
    editor.SelectCells(0, 0, 0, 1);
    ASSERT_TRUE(editor.MergeSelection());
    setGrid(editor, 2, 4);
    // Two rows of four single cells; a merge carried over would leave fewer than eight.
    EXPECT_EQ(editor.GetEditedLayout().windows.size(), 8);
}

TEST_F(CustomLayoutEditor, AFailedWriteKeepsTheOldFileAndReportsNothing)
{
    // The folder "gone" is never created, so the file cannot be written.
    const QString missing = m_dir.filePath(QStringLiteral("gone/CustomWidgetLayout.xml"));
    CAddCustomLayoutWidget editor(missing);
    editor.show();
    QSignalSpy changed(&editor, &CAddCustomLayoutWidget::SignalConfigChanged);
    QSignalSpy cancelled(&editor, &CAddCustomLayoutWidget::signalCancelBtnClicked);
    editor.SetMode(CAddCustomLayoutWidget::ModeAdd);
    child<QLineEdit>(editor, "m_pEditName")->setText(QStringLiteral("Desk"));
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("FailedToSaveTheCustomWindowDivision"));
    EXPECT_TRUE(changed.isEmpty());
    // The refused division is not kept in memory either, so the editor's list still agrees with
    // the file.
    EXPECT_TRUE(editor.GetCustomLayouts().isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    QTest::mouseClick(child<QPushButton>(editor, "m_pBtnCancel"), Qt::LeftButton);
    EXPECT_EQ(cancelled.size(), 1);
}

} // namespace
