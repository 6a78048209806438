// The toolkit's tree delegate with right-hand icons, and its menu actions:
// icon clicks told with their role, icon tips, a linked tool button and the
// right-hand picture of a checked entry.

#include <gtest/gtest.h>

#include <QtGui/QHelpEvent>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>

#include "platform/Glimmet/Action.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/TreeViewWithRightPixmapDelegate.h"

namespace {

// A plain picture for the icon roles; the colour merely keeps the icons apart.
QPixmap square(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// A group row with two icons (the first with a tip) and a child without any.
class RightPixmapTreeTest : public ::testing::Test {
protected:
    // The second icon gets no tip while the row has one, so a test can tell an icon without a tip
    // from the row around it.
    void SetUp() override
    {
        auto* group = new QStandardItem(QStringLiteral("Group"));
        group->setData(square(Qt::red), Glimmet::OperationIcon1Role);
        group->setData(QStringLiteral("More"), Glimmet::OperationTip1Role);
        group->setData(square(Qt::green), Glimmet::OperationIcon2Role);
        group->setToolTip(QStringLiteral("Row"));
        group->appendRow(new QStandardItem(QStringLiteral("Camera")));
        model.appendRow(group);
        view.setModel(&model);
        // The view takes ownership of neither the model nor the delegate; both live as members of
        // the fixture.
        view.setItemDelegate(&delegate);
        view.resize(300, 200);
        // Must follow setModel. While the group is collapsed its child has no visible rectangle to
        // click on.
        view.expandAll();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QModelIndex group() const { return model.index(0, 0); }
    // Finds an icon by asking the delegate pixel by pixel, from the left at half the row's height.
    // The first hit is the icon's left edge, so the point is moved 4 pixels inwards. Without such
    // an icon the result is (-1, -1).
    QPoint iconCenter(const QModelIndex& index, int role) const
    {
        const QRect row = view.visualRect(index);
        for (int x = row.left(); x <= row.right(); ++x) {
            const QPoint p(x, row.center().y());
            if (Glimmet::CTreeViewWithRightPixmapDelegate::IconRoleAt(row, index, p) == role)
                return p + QPoint(4, 0);
        }
        return QPoint(-1, -1);
    }
    // Sends the tip request straight to the viewport and returns the text then showing, or an
    // empty string if no tip is up.
    QString tipAt(const QPoint& pos)
    {
        QToolTip::hideText();
        // hideText() may take effect with a delay, and a tip left from an earlier call would be
        // taken for the answer to this one.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        QHelpEvent help(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QStandardItemModel model;
    QTreeView view;
    Glimmet::CTreeViewWithRightPixmapDelegate delegate;
};

TEST_F(RightPixmapTreeTest, AClickOnAnIconIsToldWithItsRoleAndElsewhereNothing)
{
    QSignalSpy clicked(&delegate, &Glimmet::CTreeViewWithRightPixmapDelegate::SignalClicked);
    const QPoint first = iconCenter(group(), Glimmet::OperationIcon1Role);
    const QPoint second = iconCenter(group(), Glimmet::OperationIcon2Role);
    ASSERT_GT(second.x(), first.x()); // left to right in role order

    // The right icon is clicked before the left one, so the order of the recorded roles proves
    // that each click was matched to its own icon.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first);
    // This click and the next two must tell nothing: the right button on an icon, the row's corner
    // away from the icons, and a child row without icons.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, first);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(group()).topLeft() + QPoint(3, 3));
    const QModelIndex camera = model.index(0, 0, group());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(camera).center());

    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked[0][0].toModelIndex(), group());
    EXPECT_EQ(clicked[0][1].value<Glimmet::CItemDataRole>(), Glimmet::OperationIcon2Role);
    EXPECT_EQ(clicked[1][1].value<Glimmet::CItemDataRole>(), Glimmet::OperationIcon1Role);
}

TEST_F(RightPixmapTreeTest, AnIconShowsItsOwnTipAndTheRowKeepsItsTip)
{
    EXPECT_EQ(tipAt(iconCenter(group(), Glimmet::OperationIcon1Role)), QStringLiteral("More"));
    // Over an icon without a tip nothing appears, not even the row's own "Row".
    EXPECT_EQ(tipAt(iconCenter(group(), Glimmet::OperationIcon2Role)), QString());
    EXPECT_EQ(tipAt(view.visualRect(group()).topLeft() + QPoint(3, 3)), QStringLiteral("Row"));
}

TEST(MenuActions, ALinkedButtonFollowsTheActionAndTriggersItOnce)
{
    Glimmet::CAction action(QStringLiteral("Record"), nullptr);
    action.setCheckable(true);
    QToolButton button;
    // Linking brings over what the action already has: its text and its being checkable were set
    // before.
    action.LinkButton(&button);
    EXPECT_EQ(button.text(), QStringLiteral("Record"));
    EXPECT_TRUE(button.isCheckable());

    QSignalSpy triggered(&action, &QAction::triggered);
    button.click();
    // A click that toggled both the button and the action would be told twice. The signal's
    // argument is the new checked state.
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_TRUE(triggered[0][0].toBool());
    EXPECT_TRUE(action.isChecked());
    EXPECT_TRUE(button.isChecked());

    // Now the other way round: changes made on the action reach the button.
    action.setChecked(false);
    action.setEnabled(false);
    EXPECT_FALSE(button.isChecked());
    EXPECT_FALSE(button.isEnabled());

    action.LinkButton(nullptr);
    action.setEnabled(true);
    // The link had left the button disabled, and a disabled button ignores click(). It is enabled
    // first so that the unchanged count proves the unlinking.
    button.setEnabled(true);
    button.click();
    EXPECT_EQ(triggered.count(), 1); // unlinked
}

TEST(MenuActions, TheRightIconShowsWhileChecked)
{
    Glimmet::CActionwithRightIcon entry(QStringLiteral("MainStream"), nullptr);
    entry.setCheckable(true);
    entry.SetRightIcon(QIcon(square(Qt::blue)));
    // The icon is set but not shown yet, because the entry is unchecked.
    EXPECT_TRUE(entry.ShownRightIcon().isNull());
    entry.setChecked(true);
    EXPECT_FALSE(entry.ShownRightIcon().isNull());
}

} // namespace
