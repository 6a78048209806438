// The toolkit's table widget as a table of several columns: rows made by
// count, cells made on demand, icon clicks told with their role and the end
// of an inline edit told with its cell, committed or not.

#include <gtest/gtest.h>

#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
#include "platform/Glimmet/TableWidget.h"

namespace {

QPixmap solid(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

TEST(TableWidgetGuiTest, RowsByCountCellsOnDemandAndTheEndOfAnEditIsTold)
{
    Glimmet::CTableWidget table;
    table.setColumnCount(3);
    table.setRowCount(255);
    EXPECT_EQ(table.rowCount(), 255);
    ASSERT_NE(table.item(254, 2), nullptr);
    EXPECT_EQ(table.item(254, 2), table.item(254, 2)); // made once
    EXPECT_EQ(table.item(255, 0), nullptr);
    EXPECT_EQ(table.item(0, 3), nullptr);
    EXPECT_EQ(table.item(-1, 0), nullptr);
    table.setRowCount(3);
    EXPECT_EQ(table.rowCount(), 3);
    // A checkable header over rows without cells neither crashes nor
    // claims every row checked.
    table.SetHeaderCheckable(0, true);
    table.setRowCount(4);
    EXPECT_EQ(table.HeaderCheckState(0), Qt::Unchecked);

    for (int r = 0; r < 3; ++r) {
        table.item(r, 1)->setText(QStringLiteral("Preset %1").arg(r + 1));
    }
    table.item(1, 2)->setData(solid(Qt::red), Glimmet::OperationIcon3Role);
    table.setEditTriggers(QAbstractItemView::DoubleClicked);
    table.resize(360, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

    // A click on the icon of column 2 is told with the icon's role.
    QSignalSpy clicked(&table, &Glimmet::CTableView::SignalClicked);
    const QModelIndex iconCell = table.standardModel()->index(1, 2);
    const auto icons = Glimmet::CMoreRightPixmapDelegate::OperationIconRects(table.visualRect(iconCell), iconCell);
    ASSERT_EQ(icons.size(), 1);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, icons[0].second.center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(1).value<Glimmet::CItemDataRole>(), Glimmet::OperationIcon3Role);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>(), iconCell);

    // An edit committed with Enter, then one left with Escape: both told
    // once, each with its cell.
    QSignalSpy finished(&table, &Glimmet::CTableWidget::SignalEditingFinished);
    table.item(0, 1)->setFlags(table.item(0, 1)->flags() | Qt::ItemIsEditable);
    table.item(2, 1)->setFlags(table.item(2, 1)->flags() | Qt::ItemIsEditable);
    const QModelIndex first = table.standardModel()->index(0, 1);
    table.setCurrentIndex(first);
    table.edit(first);
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Gate"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<QModelIndex>(), first);
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("Gate"));

    const QModelIndex third = table.standardModel()->index(2, 1);
    table.setCurrentIndex(third);
    // The first editor is deleted later; the second is the one shown.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    table.edit(third);
    editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Yard"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.at(1).at(0).value<QModelIndex>(), third);
    EXPECT_EQ(table.item(2, 1)->text(), QStringLiteral("Preset 3"));
}
