/*
 * Checks how divisions of a play area into windows are read from XML and written back, which
 * numbers and pictures the split types have, and how the layout manager places widgets by them.
 * The fixture supplies an 800 x 600 area, plain widgets and a custom layout file that starts
 * without divisions. Tests of the manager load the shipped file and the custom one, through Init
 * or LoadLayoutFiles, before a division can be shown or chosen. Placement is then read from the
 * widgets' own geometry and visibility.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

#include "platform/Glimmet/SplitType.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"

// Readable rectangles in failure messages.
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

using namespace SplitTypeData;
using Glimmet::CWidgetLayoutMgr;
using Glimmet::SplitLayout;

namespace {

// Points into the source tree, so the tests read the real layout file and not a copy written for
// them.
QString shippedFile()
{
    return QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/resources/Client/WidgetLayout/WidgetLayout.xml"));
}

// Replaces what the file held before. A short write counts as a failure, and the file is closed on
// return, so a reader that follows sees the whole text.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A play area of 800 x 600 with plain widgets in place of tiles.
class LayoutMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_custom = m_dir.filePath(QStringLiteral("CustomWidgetLayout.xml"));
        // A readable file without divisions, so the user-defined types are unknown until a test
        // writes its own.
        ASSERT_TRUE(writeFile(m_custom, "<Config/>"));
        m_area.resize(800, 600);
        m_area.show(); // a hidden widget's resizes arrive only when shown
    }
    // The widgets are children of the area but owned by m_widgets. Members are destroyed in
    // reverse order, so the manager goes first, then the widgets, which leave their parent as they
    // die, and the area last; keep the declarations in this order.
    QList<QWidget*> makeWidgets(int count)
    {
        QList<QWidget*> widgets;
        for (int i = 0; i < count; ++i) {
            m_widgets.emplace_back(new QWidget(&m_area));
            widgets << m_widgets.back().get();
        }
        return widgets;
    }
    // Shipped divisions first, user-defined ones second.
    QStringList files() const { return { shippedFile(), m_custom }; }

    QTemporaryDir m_dir;
    QString m_custom;
    QWidget m_area;
    std::vector<std::unique_ptr<QWidget>> m_widgets;
    CWidgetLayoutMgr m_mgr;
};

TEST(SplitTypes, ShippedDivisionsFollowTheirPicturesNames)
{
    QVector<SplitLayout> layouts;
    // No version a file yields in these tests is -1, so a value left unset would show.
    int version = -1;
    ASSERT_TRUE(Glimmet::ReadSplitLayouts(shippedFile(), layouts, &version));
    EXPECT_EQ(version, Glimmet::kWidgetLayoutVersion);

    const QList<SplitType> types = Glimmet::BuiltInSplitTypes();
    // Has to stop the test on a mismatch, since the loop below pairs divisions and types by index.
    ASSERT_EQ(layouts.size(), types.size()) << "one division per picture, none unsound";
    // The middle number is optional. For "Cut_4_13.svg" it stays empty, because the last number is
    // still needed, and the columns then equal the rows.
    const QRegularExpression name(QStringLiteral("^Cut_(\\d+)(?:_(\\d+))?_(\\d+)\\.svg$"));
    for (int i = 0; i < types.size(); ++i) {
        const SplitLayout& layout = layouts[i];
        SCOPED_TRACE(layout.name.toStdString());
        EXPECT_EQ(layout.type, types[i]);
        // "Cut_4_13": thirteen windows on 4 x 4; "Cut_3_4_9": nine on 3 rows of 4.
        const QRegularExpressionMatch parts = name.match(Glimmet::SplitTypeIconFile(types[i]));
        ASSERT_TRUE(parts.hasMatch());
        const int rows = parts.captured(1).toInt();
        const int columns = parts.captured(2).isEmpty() ? rows : parts.captured(2).toInt();
        EXPECT_EQ(layout.rows, rows);
        EXPECT_EQ(layout.columns, columns);
        EXPECT_EQ(layout.windows.size(), parts.captured(3).toInt());
        // The windows fill the grid without gaps (overlaps are refused on read).
        int cells = 0;
        for (const QRect& window : layout.windows)
            cells += window.width() * window.height();
        // Windows that do not overlap and cover as many cells as the grid has leave no gap: for
        // "Cut_4_13", 4 + 12 * 1 = 16 = 4 * 4.
        EXPECT_EQ(cells, rows * columns);
    }
    // The thirteen-window division: one window of 2 x 2 cells, the rest single.
    const auto thirteen = std::find_if(
        layouts.begin(), layouts.end(), [](const SplitLayout& layout) { return layout.type == Split_4_13; });
    ASSERT_NE(thirteen, layouts.end());
    EXPECT_EQ(std::count_if(thirteen->windows.begin(), thirteen->windows.end(),
                  [](const QRect& window) { return window.size() == QSize(2, 2); }),
        1);
}

TEST(SplitTypes, NumbersPicturesAndUserDefinedRange)
{
    struct Row {
        int type;
        const char* icon;
        bool custom;
        bool configurable;
    };
    // The user-defined range is tested at its edges: 200 is outside it, 201 and 205 are
    // configurable, and 206 still counts as custom but can be neither configured nor pictured.
    // Types 18 and 107 share one picture.
    const Row rows[] = {
        { 0, "", false, false },
        { 2, "Cut_2_4.svg", false, false },
        { 6, "", false, false },
        { 18, "Cut_6_36.svg", false, false },
        { 107, "Cut_6_36.svg", false, false },
        { 200, "", false, false },
        { 201, "UserDefined.svg", true, true },
        { 205, "UserDefined.svg", true, true },
        { 206, "", true, false },
        { 300, "", false, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(Glimmet::SplitTypeIconFile(row.type), QLatin1String(row.icon));
        // A type without a picture file must have an empty path too, not the bare folder.
        EXPECT_EQ(Glimmet::SplitTypeIconPath(row.type).isEmpty(), !*row.icon);
        EXPECT_EQ(Glimmet::IsCustomSplitType(row.type), row.custom);
        EXPECT_EQ(Glimmet::IsConfigurableCustomSplitType(row.type), row.configurable);
    }
    EXPECT_EQ(Glimmet::SplitTypeIconPath(4), QStringLiteral(":/Glimmet/CutWnd/Images/CutWnd/Cut_3_9.svg"));
}

TEST_F(LayoutMgr, UnsoundEntriesOfAFileAreLeftOut)
{
    const QString path = m_dir.filePath(QStringLiteral("layouts.xml"));
    // Two of the six entries survive, 201 and 205. The others lack a type, have nine columns,
    // place a window outside the grid or let two windows overlap. In 205 the cell at row 1, column
    // 0 is left uncovered, which is no reason to refuse it.
    ASSERT_TRUE(writeFile(path,
        "<Config>"
        "<Layout type='201' name='ok' rows='2' columns='3'/>"
        "<Layout name='no type' rows='2' columns='2'/>"
        "<Layout type='202' name='too wide' rows='1' columns='9'/>"
        "<Layout type='203' name='outside'><Window row='1' column='1'/></Layout>"
        "<Layout type='204' name='overlap' rows='2' columns='2'>"
        "<Window row='0' column='0' rows='2' columns='2'/><Window row='1' column='1'/></Layout>"
        "<Layout type='205' name='spans' rows='2' columns='2'>"
        "<Window row='0' column='0' columns='2'/><Window row='1' column='1'/></Layout>"
        "</Config>"));
    QVector<SplitLayout> layouts;
    int version = -1;
    ASSERT_TRUE(Glimmet::ReadSplitLayouts(path, layouts, &version));
    // Without a version attribute the version reads as 0.
    EXPECT_EQ(version, 0);
    ASSERT_EQ(layouts.size(), 2);
    // A division that lists no windows gets one per cell: 2 rows of 3 make 6.
    EXPECT_EQ(layouts[0].windows.size(), 6);
    // The rectangles hold column, row, width in columns and height in rows. Index 4 in rows of
    // three is row 1, column 1.
    EXPECT_EQ(layouts[0].windows[4], QRect(1, 1, 1, 1)); // row order
    // A span that is not given counts as one cell, so columns='2' alone gives a window 2 wide and
    // 1 high.
    EXPECT_EQ(layouts[1].windows, (QVector<QRect> { QRect(0, 0, 2, 1), QRect(1, 1, 1, 1) }));

    // What is written reads back the same.
    ASSERT_TRUE(writeFile(path, Glimmet::WriteSplitLayouts(layouts, 7)));
    QVector<SplitLayout> again;
    ASSERT_TRUE(Glimmet::ReadSplitLayouts(path, again, &version));
    EXPECT_EQ(version, 7);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[1].name, QStringLiteral("spans"));
    EXPECT_EQ(again[1].windows, layouts[1].windows);

    // Broken XML and a missing file are both reported as failures.
    ASSERT_TRUE(writeFile(path, "<Config><broken"));
    EXPECT_FALSE(Glimmet::ReadSplitLayouts(path, layouts));
    EXPECT_FALSE(Glimmet::ReadSplitLayouts(m_dir.filePath(QStringLiteral("missing.xml")), layouts));
}

TEST_F(LayoutMgr, DivisionsPlaceTheWidgetsAndHideTheRest)
{
    const QList<QWidget*> widgets = makeWidgets(7);
    EXPECT_EQ(m_mgr.GetSplitType(), Split_None);
    ASSERT_TRUE(m_mgr.Init(files(), &m_area, widgets, Split_2_4));
    EXPECT_EQ(m_mgr.GetSplitType(), Split_2_4);
    // Cells are 400 x 300. A window that does not reach the right or bottom edge gives up one
    // pixel there as a gap, hence 399 x 299; the last window reaches both edges and keeps its full
    // size.
    EXPECT_EQ(widgets[0]->geometry(), QRect(0, 0, 399, 299));
    EXPECT_EQ(widgets[3]->geometry(), QRect(400, 300, 400, 300));
    for (int i = 0; i < widgets.size(); ++i)
        EXPECT_EQ(widgets[i]->isVisibleTo(&m_area), i < 4) << i;

    // Six windows on 3 x 3, the first over 2 x 2 cells.
    ASSERT_TRUE(m_mgr.ReDisplay(Split_3_6));
    // Two of three columns end at 800 * 2 / 3 = 533 and two of three rows at 400, each less the
    // one-pixel gap.
    EXPECT_EQ(widgets[0]->geometry(), QRect(0, 0, 532, 399));
    // Starts where the first two columns end and takes the rest, 800 - 533 = 267, so rounding
    // leaves no strip at the edge.
    EXPECT_EQ(widgets[5]->geometry(), QRect(533, 400, 267, 200));
    int rows = 0;
    int columns = 0;
    EXPECT_TRUE(m_mgr.GetWidgetSpan(widgets[0], rows, columns));
    // GetWidgetSpan fills rows before columns, while QSize takes the width first.
    EXPECT_EQ(QSize(columns, rows), QSize(2, 2));
    EXPECT_TRUE(m_mgr.GetWidgetSpan(widgets[5], rows, columns));
    EXPECT_EQ(QSize(columns, rows), QSize(1, 1));
    // The seventh widget has no window in this division, so it has no span.
    EXPECT_FALSE(m_mgr.GetWidgetSpan(widgets[6], rows, columns));
    EXPECT_FALSE(widgets[6]->isVisibleTo(&m_area));
    EXPECT_EQ(m_mgr.GetWndCountByType(Split_3_6), 6);
    // Counts the cells of the 3 x 3 grid, not the windows: one window of four cells and five
    // single ones.
    EXPECT_EQ(m_mgr.GetVirtualWndCountByType(Split_3_6), 9);

    // A resize of the area lays the windows out again.
    m_area.resize(900, 600);
    // Two columns of 300 make 600, less the gap.
    EXPECT_EQ(widgets[0]->geometry(), QRect(0, 0, 599, 399));

    // Unknown divisions change nothing.
    for (SplitType unknown : { Split_None, static_cast<SplitType>(6), Split_Custom_1 }) {
        // Split_Custom_1 is a proper type, but the custom file holds no division for it, so it is
        // refused like the number 6.
        EXPECT_FALSE(m_mgr.ReDisplay(unknown));
        EXPECT_EQ(m_mgr.GetSplitType(), Split_3_6);
        EXPECT_EQ(m_mgr.GetWndCountByType(unknown), 0);
    }
    // More windows than widgets: the windows left over stay empty.
    ASSERT_TRUE(m_mgr.ReDisplay(Split_3_9));
    // Nine windows for seven widgets: the seventh, hidden by the division before, is shown again.
    EXPECT_TRUE(widgets[6]->isVisibleTo(&m_area));
}

TEST_F(LayoutMgr, OneWidgetMaximizedAndBack)
{
    const QList<QWidget*> widgets = makeWidgets(4);
    ASSERT_TRUE(m_mgr.Init(files(), &m_area, widgets, Split_2_4));
    m_mgr.ShowMaximized(widgets[2]);
    EXPECT_TRUE(m_mgr.IsMaximized());
    EXPECT_TRUE(m_mgr.Maximized(widgets[2]));
    EXPECT_FALSE(m_mgr.Maximized(widgets[1]));
    // The maximized widget takes the whole area without a gap, and it follows the resize below.
    EXPECT_EQ(widgets[2]->geometry(), m_area.rect());
    for (int i : { 0, 1, 3 })
        EXPECT_FALSE(widgets[i]->isVisibleTo(&m_area)) << i;
    m_area.resize(1000, 500);
    EXPECT_EQ(widgets[2]->geometry(), m_area.rect());

    m_mgr.ShowNormal();
    EXPECT_FALSE(m_mgr.IsMaximized());
    // Computed from the area's present 1000 x 500, not from the size it had before maximizing: the
    // lower left cell is 500 x 250 and loses a pixel on the right only.
    EXPECT_EQ(widgets[2]->geometry(), QRect(0, 250, 499, 250));
    for (QWidget* widget : widgets)
        EXPECT_TRUE(widget->isVisibleTo(&m_area));

    // A widget outside the division is not maximized; a redisplay restores.
    ASSERT_TRUE(m_mgr.ReDisplay(Split_1_1));
    // Split_1_1 has a single window, so the second widget is not on show and the call changes
    // nothing.
    m_mgr.ShowMaximized(widgets[1]);
    EXPECT_FALSE(m_mgr.IsMaximized());
    m_mgr.ShowMaximized(widgets[0]);
    ASSERT_TRUE(m_mgr.ReDisplay(Split_2_4));
    EXPECT_FALSE(m_mgr.IsMaximized());
}

TEST_F(LayoutMgr, SuitableDivisionForACameraCount)
{
    // Choosing a division needs the loaded files but neither an area nor widgets, so Init is not
    // called.
    ASSERT_TRUE(m_mgr.LoadLayoutFiles(files()));
    const QVector<SplitType> all = Glimmet::BuiltInSplitTypes().toVector();
    struct Row {
        int cameras;
        int tiles;
        QVector<SplitType> candidates;
        SplitType expected;
    };
    // Five cameras take the six windows of Split_3_6. When nothing is large enough the largest
    // allowed division is taken: 100 cameras get 64 windows, 30 cameras with 16 tiles get 16, and
    // 40 cameras choosing between four and nine windows get nine.
    const Row rows[] = {
        { 0, 64, all, Split_1_1 }, { 1, 64, all, Split_1_1 },
        { 4, 64, all, Split_2_4 }, // before the 3 x 4 grid of four
        { 5, 64, all, Split_3_6 }, { 10, 64, all, Split_3_4_12 }, { 14, 64, all, Split_4_16 },
        { 33, 64, all, Split_6_36 }, { 64, 64, all, Split_8_64 }, { 100, 64, all, Split_8_64 },
        { 30, 16, all, Split_4_16 }, // no more windows than tiles
        { 5, 64, { Split_2_4, Split_3_9 }, Split_3_9 }, { 40, 64, { Split_2_4, Split_3_9 }, Split_3_9 },
        { 5, 64, {}, Split_None }, { 5, 64, { Split_Custom_1 }, Split_None }, // not known
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cameras << " cameras, " << row.tiles << " tiles");
        EXPECT_EQ(m_mgr.GetSuitableLayoutType(row.cameras, row.tiles, row.candidates), row.expected);
    }
}

TEST_F(LayoutMgr, UserDefinedDivisionsAreReadAgainAndShownByTheirNewForm)
{
    ASSERT_TRUE(writeFile(m_custom,
        "<Config version='2'>"
        "<Layout type='202' name='Wall' rows='1' columns='2'/>"
        "<Layout type='201' name='Desk' rows='2' columns='2'>"
        "<Window row='0' column='0' columns='2'/><Window row='1' column='0'/>"
        "<Window row='1' column='1'/></Layout>"
        "</Config>"));
    const QList<QWidget*> widgets = makeWidgets(4);
    ASSERT_TRUE(m_mgr.Init(files(), &m_area, widgets, Split_Custom_1));
    QVector<SplitType> custom;
    m_mgr.GetCustomLayoutType(custom);
    // In the order of the file, where 202 stands before 201, and not by number.
    EXPECT_EQ(custom, (QVector<SplitType> { Split_Custom_2, Split_Custom_1 }));
    EXPECT_EQ(m_mgr.GetLayoutNameByType(Split_Custom_1), QStringLiteral("Desk"));
    EXPECT_EQ(m_mgr.GetLayoutNameByType(Split_2_4), QStringLiteral("Cut_2_4"));
    EXPECT_EQ(m_mgr.GetSplitType(), Split_Custom_1);
    // The top window spans both columns and so reaches the right edge without a gap; below it the
    // gap makes 300 into 299.
    EXPECT_EQ(widgets[0]->geometry(), QRect(0, 0, 800, 299));
    EXPECT_FALSE(widgets[3]->isVisibleTo(&m_area));

    ASSERT_TRUE(writeFile(m_custom,
        "<Config version='2'>"
        "<Layout type='201' name='Desk 2' rows='1' columns='4'/>"
        "</Config>"));
    ASSERT_TRUE(m_mgr.ReLoadCustomLayout(m_custom));
    m_mgr.GetCustomLayoutType(custom);
    // The vector is filled anew and not added to, and type 202 is gone with the entry that defined
    // it.
    EXPECT_EQ(custom, QVector<SplitType> { Split_Custom_1 });
    EXPECT_EQ(m_mgr.GetWndCountByType(Split_Custom_2), 0);
    EXPECT_EQ(m_mgr.GetWndCountByType(Split_2_4), 4); // the built-in ones stay
    // The page keeps what it shows, also through a resize, until redisplayed.
    m_area.resize(800, 601);
    // One more pixel of height forces a new layout but still rounds to 299. The new form with four
    // columns would have made this widget 199 wide.
    EXPECT_EQ(widgets[0]->geometry(), QRect(0, 0, 800, 299));
    EXPECT_FALSE(widgets[3]->isVisibleTo(&m_area));
    int rows = 0;
    int columns = 0;
    EXPECT_TRUE(m_mgr.GetWidgetSpan(widgets[0], rows, columns));
    // The span too describes the division on show, not the one just read.
    EXPECT_EQ(QSize(columns, rows), QSize(2, 1));
    ASSERT_TRUE(m_mgr.ReDisplay(Split_Custom_1));
    // Four columns of 200: the last starts at 600 and reaches both edges, so it has the full
    // height of 601.
    EXPECT_EQ(widgets[3]->geometry(), QRect(600, 0, 200, 601));
    EXPECT_TRUE(widgets[3]->isVisibleTo(&m_area));

    // A file that cannot be read keeps what is known.
    EXPECT_FALSE(m_mgr.ReLoadCustomLayout(m_dir.filePath(QStringLiteral("missing.xml"))));
    // Still the four windows of "Desk 2".
    EXPECT_EQ(m_mgr.GetWndCountByType(Split_Custom_1), 4);
}

} // namespace
