// The toolkit's item views and models: the header's check box read from the
// model, clicks on it, the view's click signal, and the key mapping that
// must never outlive its rows.

#include <vector>

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/StandardItem.h"
#include "platform/Glimmet/StandardItemModel.h"
#include "platform/Glimmet/TableView.h"

namespace {

class ItemViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(1);
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("All"));
        model.setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
        for (const char* key : {"a", "b"}) {
            auto* row = new Glimmet::CStandardItem(QString::fromLatin1(key));
            row->setData(QString::fromLatin1(key), Glimmet::CModelKeyMapping::kKeyRole);
            model.appendRow(row);
            model.InsertKey(QString::fromLatin1(key), row);
        }
        view.setModel(&model);
        view.resize(240, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void clickHeader()
    {
        Glimmet::CHeaderView* header = view.GetHeaderView();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    }

    Glimmet::CStandardItemModel model;
    Glimmet::CTableView view;
};

TEST_F(ItemViewsTest, TheHeaderBoxAnswersOnlyWhileTheModelAsksForIt)
{
    QSignalSpy clicked(view.GetHeaderView(), &Glimmet::CHeaderView::SignalHeadClicked);
    clickHeader(); // role 386 unset: no box
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(view.GetHeaderView()->SectionCheckState(0), Qt::Unchecked);

    model.setHeaderData(0, Qt::Horizontal, 1, Glimmet::CHeaderView::kHeaderCheckableRole);
    const std::vector<Qt::CheckState> expected = {Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        clickHeader();
        ASSERT_EQ(clicked.count(), static_cast<int>(i + 1));
        EXPECT_EQ(clicked.at(static_cast<int>(i)).at(0).value<Qt::CheckState>(), expected[i]);
        EXPECT_EQ(view.GetHeaderView()->SectionCheckState(0), expected[i]);
    }
    // A partial state goes to Checked.
    model.setHeaderData(0, Qt::Horizontal, Qt::PartiallyChecked, Qt::CheckStateRole);
    clickHeader();
    EXPECT_EQ(view.GetHeaderView()->SectionCheckState(0), Qt::Checked);

    model.setHeaderData(0, Qt::Horizontal, 0, Glimmet::CHeaderView::kHeaderCheckableRole);
    clickHeader();
    EXPECT_EQ(clicked.count(), 4);
}

TEST_F(ItemViewsTest, ClicksOnRowsAreToldWithTheirIndex)
{
    QSignalSpy clicked(&view, &Glimmet::CTreeView::SignalClicked);
    const QRect second = view.visualRect(model.index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>(), model.index(1, 0));
    EXPECT_FALSE(model.item(1)->isEditable());
}

TEST_F(ItemViewsTest, ClearingTheRowsForgetsTheirKeys)
{
    EXPECT_EQ(model.FindItemByKey(QStringLiteral("b")), model.item(1));
    EXPECT_EQ(model.FindItemByKey(QStringLiteral("c")), nullptr);
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.KeyCount(), 0);
    EXPECT_EQ(model.FindItemByKey(QStringLiteral("b")), nullptr);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("All")); // the header stays
}

} // namespace
