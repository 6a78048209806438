// The toolkit's item views and models: the header's check box read from the
// model, clicks on it, the view's click signal, and the key mapping that
// must never outlive its rows.

#include <vector>

#include <gtest/gtest.h>

#include <QtGui/QHelpEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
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

// The blank page covers the list exactly while it has no rows, and only once
// something was given to show.
TEST_F(ItemViewsTest, TheBlankPageShowsOnlyWhileTheModelIsEmpty)
{
    model.clearRows();
    EXPECT_FALSE(view.IsBlankPageShown()); // nothing to show yet

    view.setBlankPageData(QString(), QStringLiteral("NoDevice"), QStringLiteral("SearchAgain"));
    EXPECT_TRUE(view.IsBlankPageShown());
    model.appendRow(new Glimmet::CStandardItem(QStringLiteral("c")));
    EXPECT_FALSE(view.IsBlankPageShown());
    model.removeRow(0);
    EXPECT_TRUE(view.IsBlankPageShown());

    Glimmet::CStandardItemModel full;
    full.appendRow(new Glimmet::CStandardItem(QStringLiteral("d")));
    view.setModel(&full);
    EXPECT_FALSE(view.IsBlankPageShown());
    full.clear();
    EXPECT_TRUE(view.IsBlankPageShown());
    view.setModel(&model);

    view.setBlankPageData(QString(), QString(), QString());
    EXPECT_FALSE(view.IsBlankPageShown());
}

// Only a click on the picture itself is told, with its section; the rest of
// the section and sections without a picture stay quiet.
TEST_F(ItemViewsTest, AClickOnAHeaderPictureIsToldWithItsSection)
{
    model.setColumnCount(3);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    model.setHeaderData(2, Qt::Horizontal, picture, Glimmet::HeaderPixmapRole);
    view.resize(400, 200);
    Glimmet::CHeaderView* header = view.GetHeaderView();
    QSignalSpy clicked(&view, &Glimmet::CAbstractItemView::SignalHeaderPixmapClicked);

    EXPECT_TRUE(header->SectionPixmapRect(1).isEmpty());
    const QRect pixmapRect = header->SectionPixmapRect(2);
    ASSERT_FALSE(pixmapRect.isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, pixmapRect.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(2) + 4, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) - 8, header->height() / 2));
    EXPECT_EQ(clicked.count(), 1);
}

QPixmap solidPicture(Qt::GlobalColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return picture;
}

// Row "a" gets the first and third icons (the second position stays empty),
// the first with a tip, the third without one.
class OperationIconsTest : public ItemViewsTest {
protected:
    void SetUp() override
    {
        ItemViewsTest::SetUp();
        QStandardItem* row = model.item(0);
        row->setData(solidPicture(Qt::red), Glimmet::OperationIcon1Role);
        row->setData(QStringLiteral("Modify"), Glimmet::OperationTip1Role);
        row->setData(solidPicture(Qt::blue), Glimmet::OperationIcon3Role);
        icons = Glimmet::CMoreRightPixmapDelegate::OperationIconRects(view.visualRect(cell()), cell());
        ASSERT_EQ(icons.size(), 2);
    }

    QModelIndex cell() const { return model.index(0, 0); }

    QString tipAt(const QPoint& pos)
    {
        // A tip fades out on its own timer; each probe starts without one.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        QHelpEvent help(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QVector<Glimmet::CMoreRightPixmapDelegate::IconRect> icons;
};

TEST_F(OperationIconsTest, AClickOnAnIconIsToldWithItsRoleAndMakesTheRowCurrent)
{
    EXPECT_EQ(icons[0].first, Glimmet::OperationIcon1Role);
    EXPECT_EQ(icons[1].first, Glimmet::OperationIcon3Role);
    EXPECT_LT(icons[0].second.right(), icons[1].second.left());
    // The delegate draws each picture where the view looks for its clicks.
    const QImage drawn = view.viewport()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(icons[0].second.center()), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(icons[1].second.center()), QColor(Qt::blue));
    QSignalSpy clicked(&view, &Glimmet::CTableView::SignalClicked);

    for (const auto& icon : icons) {
        view.setCurrentIndex(model.index(1, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, icon.second.center());
        ASSERT_FALSE(clicked.isEmpty());
        const QList<QVariant> last = clicked.takeLast();
        EXPECT_EQ(last.at(0).value<QModelIndex>(), cell());
        EXPECT_EQ(last.at(1).value<Glimmet::CItemDataRole>(), icon.first);
        EXPECT_EQ(view.currentIndex(), cell());
    }

    // The text, the gap between the icons, a row without icons, a press on
    // one icon released on another: no icon click.
    const QPoint text = view.visualRect(cell()).topLeft() + QPoint(4, 4);
    const QPoint gap((icons[0].second.right() + icons[1].second.left()) / 2, icons[0].second.center().y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, text);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, gap);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(1, 0)).center());
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, icons[0].second.center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, icons[1].second.center());
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, icons[0].second.center());
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(view.OperationIconAt(gap), 0);
}

TEST_F(OperationIconsTest, AnIconShowsItsOwnTipAndTheCellKeepsItsTip)
{
    model.item(0)->setToolTip(QStringLiteral("Row"));
    EXPECT_EQ(tipAt(icons[0].second.center()), QStringLiteral("Modify"));
    EXPECT_EQ(tipAt(icons[1].second.center()), QString()); // no tip of its own, and not the cell's
    EXPECT_EQ(tipAt(view.visualRect(cell()).topLeft() + QPoint(4, 4)), QStringLiteral("Row"));
}

TEST_F(OperationIconsTest, OnlyCellsWithIconsTakeTheHoverLookByDefault)
{
    EXPECT_TRUE(view.isHoverIndex(cell()));
    EXPECT_FALSE(view.isHoverIndex(model.index(1, 0)));
    QTest::mouseMove(view.viewport(), icons[1].second.center());
    EXPECT_EQ(view.HoverIndex(), cell());
    QTest::mouseMove(view.viewport(), view.visualRect(model.index(1, 0)).center());
    EXPECT_EQ(view.HoverIndex(), model.index(1, 0));
}

} // namespace
