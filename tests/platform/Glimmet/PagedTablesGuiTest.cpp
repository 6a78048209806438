// The paged tables: local pages of a model, the server table's pager and
// header clicks, where a click on a section's picture is not also a sort.
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/TableView.h"

namespace {

using namespace Glimmet;

// Cell texts are row * 10 + column, so a text tells which source row is shown: row 40, column 0
// reads "400". The parent owns the model.
QStandardItemModel* makeModel(int rows, QObject* parent)
{
    auto* model = new QStandardItemModel(rows, 3, parent);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    QPixmap picture(12, 12);
    picture.fill(Qt::red);
    // Section 1 alone carries a picture, while sorting starts on section 0 in the click test.
    model->setHeaderData(1, Qt::Horizontal, picture, HeaderPixmapRole);
    return model;
}

TEST(MultiPageServerTableView, APictureClickIsNotAHeaderClick)
{
    CMultiPageServerTableView table;
    table.resize(600, 300);
    table.SetModel(makeModel(3, &table));
    table.SetSortingEnabled(true, 0);
    table.show();
    // The section and picture rectangles are read after this, when the window is up and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    auto* header = qobject_cast<CHeaderView*>(table.GetTableView()->header());
    ASSERT_NE(header, nullptr);
    QSignalSpy headerClicks(&table, &CMultiPageServerTableView::SignalTableHeaderClicked);
    QSignalSpy pictureClicks(table.GetTableView(), &CAbstractItemView::SignalHeaderPixmapClicked);
    // Kept to show that the picture click leaves the order alone; the indicator staying on section
    // 0 shows that the sort column did not move either.
    const Qt::SortOrder before = table.GetCurrentSortOrder();
    const QRect picture = header->SectionPixmapRect(1);
    ASSERT_FALSE(picture.isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, picture.center());
    EXPECT_EQ(pictureClicks.size(), 1);
    EXPECT_EQ(headerClicks.size(), 0);
    EXPECT_EQ(table.GetCurrentSortOrder(), before);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    // Elsewhere on the section it is a header click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(1) + 4, picture.center().y()));
    // The first click added nothing here, so this one entry comes from the second click, 4 pixels
    // into the section and at the picture's height.
    ASSERT_EQ(headerClicks.size(), 1);
    EXPECT_EQ(headerClicks[0].at(0).toInt(), 1);
    EXPECT_EQ(pictureClicks.size(), 1);
}

TEST(MultiPageServerTableView, ThePagerShowsTheServicesPagesAndTellsTheUsersChoice)
{
    CMultiPageServerTableView table;
    // Connected before the pager is set, so a signal sent by SetFilterCondition itself would be
    // counted.
    QSignalSpy changes(&table, &CMultiPageServerTableView::SiganlFilterConditionChanged);
    table.SetFilterCondition(250, 2, CMultiPageServerTableView::kPage100);
    // 250 rows at 100 a page make pages of 100, 100 and 50.
    EXPECT_EQ(table.GetPageBar()->pageCount(), 3);
    EXPECT_EQ(table.GetCurrentPageNo(), 2);
    EXPECT_EQ(changes.size(), 0); // setting the pager asks for nothing
    table.GetPageBar()->goToPage(3);
    ASSERT_EQ(changes.size(), 1);
    // The signal carries the page size first, then the page number.
    EXPECT_EQ(changes[0].at(0).toInt(), 100);
    EXPECT_EQ(changes[0].at(1).toInt(), 3);
    table.GetPageBar()->goToPage(9); // beyond the last page: the last, already shown
    EXPECT_EQ(changes.size(), 1);
}

TEST(MultiPageTableView, PagesTheRowsOfItsModel)
{
    CMultiPageTableView table;
    QStandardItemModel* model = makeModel(45, &table);
    table.SetModel(model);
    table.SetPageSize(20);
    EXPECT_EQ(table.GetPageCount(), 3);
    EXPECT_EQ(table.GetShownRowCount(), 20);
    table.SetCurrentPage(3);
    // 45 rows at 20 a page split into 20, 20 and 5; page 3 begins at source row 40, hence "400" in
    // its first cell.
    EXPECT_EQ(table.GetShownRowCount(), 5);
    EXPECT_EQ(table.GetTableView()->model()->index(0, 0).data().toString(), "400");
    // Fifteen rows are left while page 3 is current. After UpdatePaging there is one page, and the
    // shown count of 15 proves the view has moved back to it.
    model->removeRows(0, 30);
    table.UpdatePaging();
    EXPECT_EQ(table.GetPageCount(), 1);
    EXPECT_EQ(table.GetShownRowCount(), 15);
}

} // namespace
