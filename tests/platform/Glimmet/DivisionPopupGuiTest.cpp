// The window-division pop-up and the draggable tool button it is made of,
// over a layout manager that knows a few divisions.

#include <gtest/gtest.h>

#include <memory>

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/DragableToolButton.h"
#include "platform/Glimmet/SelectCutNum.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "tests/platform/Glimmet/SquareLayout.h"

using namespace Glimmet;
using namespace SplitTypeData;

namespace {

// Side is the number of windows along one edge, so the division has side * side of them:
// grid(Split_3_9, 3) gives nine. The name matters only for custom layouts, hence its empty
// default.
SplitLayout grid(SplitType type, int side, const QString& name = QString())
{
    return testsupport::squareLayout(type, side, name);
}

// Built-in: 1 (one window), 2 (four), 4 (nine), 8 (sixteen); the custom
// layouts are written by each test.
class DivisionPopupTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. The custom file is written empty
    // first, so that both paths exist when the manager loads them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(builtInPath(), { grid(Split_1_1, 1), grid(Split_2_4, 2), grid(Split_3_9, 3), grid(Split_4_16, 4) });
        writeCustom({});
        ASSERT_TRUE(manager.LoadLayoutFiles({ builtInPath(), customPath() }));
    }
    QString builtInPath() const { return dir.filePath(QStringLiteral("WidgetLayout.xml")); }
    QString customPath() const { return dir.filePath(QStringLiteral("CustomWidgetLayout.xml")); }
    // ASSERT_TRUE leaves the enclosing function with a bare return, so write() has to return void.
    // A failed open marks the test as failed, but control goes back to the caller.
    static void write(const QString& path, const QVector<SplitLayout>& layouts)
    {
        // The local file is flushed and closed when write() returns, so a load that follows reads
        // the whole text.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(WriteSplitLayouts(layouts, kWidgetLayoutVersion));
    }
    void writeCustom(const QVector<SplitLayout>& layouts) { write(customPath(), layouts); }

    // Declared before the manager, so the folder is removed only after the manager is gone.
    QTemporaryDir dir;
    CWidgetLayoutMgr manager;
};

// Asks the pop-up for the button of each type and takes a null answer as "not offered". Built-in
// types come first, in the order of BuiltInSplitTypes(), then the custom ones by rising number, so
// the result can be compared with a literal list.
QList<int> shownDivisions(const CSelectCutNum& popup)
{
    QList<int> types;
    for (const SplitType type : BuiltInSplitTypes()) {
        if (popup.GetButton(type))
            types << type;
    }
    // Counts through the enum values as plain integers, which relies on the five custom types
    // being consecutive.
    for (int type = Split_Custom_1; type <= Split_Custom_5; ++type) {
        if (popup.GetButton(type))
            types << type;
    }
    return types;
}

TEST_F(DivisionPopupTest, OffersEveryBuiltInDivisionUntilAWindowLimitLeavesOutTheLargerAndUnknownOnes)
{
    CSelectCutNum popup(&manager, nullptr);
    // Before the limit (the layout manager may not have read its files yet)
    // every division of the picture table is offered.
    QList<int> all;
    for (const SplitType type : BuiltInSplitTypes())
        all << type;
    EXPECT_EQ(shownDivisions(popup), all);
    QList<int> supported;
    for (const SplitType type : popup.GetSupportSplitType())
        supported << type;
    EXPECT_EQ(supported, all);

    // The limit is inclusive: with 9 the nine-window division stays and the sixteen-window one
    // goes.
    popup.SetMaxWndNum(9, true);
    EXPECT_EQ(shownDivisions(popup), (QList<int> { Split_1_1, Split_2_4, Split_3_9 }));
    QVector<SplitType> expected { Split_1_1, Split_2_4, Split_3_9 };
    EXPECT_EQ(popup.GetSupportSplitType(), expected);
    // 64 is above every layout in the file, so a division still absent now is one the manager has
    // no layout for. The sixteen-window button comes back, which shows that a limit can be raised
    // again.
    popup.SetMaxWndNum(64, true);
    EXPECT_EQ(shownDivisions(popup), (QList<int> { Split_1_1, Split_2_4, Split_3_9, Split_4_16 }));
}

TEST_F(DivisionPopupTest, ListsTheCustomLayoutsByNameAndEnablesAddAndEditByTheirNumber)
{
    CSelectCutNum popup(&manager, nullptr);
    EXPECT_TRUE(popup.GetAddCustomButton()->isEnabled());
    EXPECT_FALSE(popup.GetEditCustomButton()->isEnabled()) << "nothing to edit";

    // Number 2 is written before number 1 on purpose: a button must find its name by split type,
    // not by position in the file.
    writeCustom({ grid(Split_Custom_2, 2, QStringLiteral("Gate")), grid(Split_Custom_1, 3, QStringLiteral("Lobby")) });
    // Writing the file does not reach the pop-up by itself; this call with its path brings the
    // buttons up to date, and it has to follow every writeCustom().
    popup.UpdatetCustomLayoutBtns(customPath());
    ASSERT_TRUE(popup.GetButton(Split_Custom_1));
    ASSERT_TRUE(popup.GetButton(Split_Custom_2));
    EXPECT_EQ(popup.GetButton(Split_Custom_1)->toolTip(), QStringLiteral("Lobby"));
    EXPECT_EQ(popup.GetButton(Split_Custom_2)->toolTip(), QStringLiteral("Gate"));
    EXPECT_TRUE(popup.GetEditCustomButton()->isEnabled());
    EXPECT_TRUE(popup.GetSupportSplitType().contains(Split_Custom_1));
    // A built-in division shows its window count as the tool tip, so Split_2_4 reads "4".
    popup.UpdateBtnText();
    EXPECT_EQ(popup.GetButton(Split_2_4)->toolTip(), QStringLiteral("4"));

    writeCustom({ grid(Split_Custom_1, 2, QStringLiteral("A")), grid(Split_Custom_2, 2, QStringLiteral("B")),
        grid(Split_Custom_3, 2, QStringLiteral("C")), grid(Split_Custom_4, 2, QStringLiteral("D")),
        grid(Split_Custom_5, 2, QStringLiteral("E")) });
    popup.UpdatetCustomLayoutBtns(customPath());
    EXPECT_FALSE(popup.GetAddCustomButton()->isEnabled()) << "five custom layouts are the most";

    writeCustom({});
    popup.UpdatetCustomLayoutBtns(customPath());
    EXPECT_EQ(popup.GetButton(Split_Custom_1), nullptr) << "a deleted layout leaves the pop-up";
    EXPECT_FALSE(popup.GetSupportSplitType().contains(Split_Custom_1));
}

// A click only sends the request and hides the pop-up. The checked mark moves through
// onSetCheckedBtn() alone, which the test calls in place of the page.
TEST_F(DivisionPopupTest, AClickAsksForTheDivisionAndClosesWhileTheMarkWaitsForThePage)
{
    CSelectCutNum popup(&manager, nullptr);
    QSignalSpy clicked(&popup, &CSelectCutNum::SignalClickedBtn);
    QSignalSpy hidden(&popup, &CSelectCutNum::SignalHide);
    QSignalSpy edit(&popup, &CSelectCutNum::SignalClickedEditCustomBtn);
    popup.onSetCheckedBtn(Split_2_4);
    popup.show();
    QTest::mouseClick(popup.GetButton(Split_3_9), Qt::LeftButton);
    // ASSERT rather than EXPECT, because the next line indexes the first recorded signal.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), Split_3_9);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_TRUE(popup.GetButton(Split_2_4)->isChecked()) << "the page has not shown the new division yet";
    EXPECT_FALSE(popup.GetButton(Split_3_9)->isChecked());
    popup.onSetCheckedBtn(Split_3_9);
    EXPECT_FALSE(popup.GetButton(Split_2_4)->isChecked());
    EXPECT_TRUE(popup.GetButton(Split_3_9)->isChecked());

    // Add goes first because it works with the empty custom file. Edit is disabled until a custom
    // layout exists, and a disabled button ignores clicks, so the second round writes one before
    // clicking.
    for (const bool add : { true, false }) {
        popup.show();
        if (!add) {
            writeCustom({ grid(Split_Custom_1, 2, QStringLiteral("Lobby")) });
            popup.UpdatetCustomLayoutBtns(customPath());
        }
        QTest::mouseClick(add ? popup.GetAddCustomButton() : popup.GetEditCustomButton(), Qt::LeftButton);
        ASSERT_EQ(edit.count(), 1);
        // Taking the record out empties the spy, so a count of 1 is right in the second round too.
        // The flag is true for add and false for edit.
        EXPECT_EQ(edit.takeFirst()[0].toBool(), add);
        EXPECT_FALSE(popup.isVisible());
    }
}

TEST_F(DivisionPopupTest, ClosesWhenAnotherWindowIsActivatedButNotDuringItsOwnDrag)
{
    CSelectCutNum popup(&manager, nullptr);
    popup.show();
    // sendEvent() delivers at once and does not take ownership, so this one event on the stack can
    // be sent twice.
    QEvent deactivate(QEvent::WindowDeactivate);
    // A drag of one of its buttons, held open by a receiver of the begin signal.
    bool checkedDuringDrag = false;
    auto* button = qobject_cast<CDragableToolButton*>(popup.GetButton(Split_2_4));
    ASSERT_TRUE(button);
    // The lambda runs inside the drag, while the button's begin signal is still being delivered.
    // That is the moment at which a deactivation must leave the pop-up open.
    QObject::connect(button, &CDragableToolButton::signalDragBegin, &popup, [&] {
        QApplication::sendEvent(&popup, &deactivate);
        checkedDuringDrag = popup.isVisible();
    });
    QSignalSpy moves(&popup, &CSelectCutNum::siganlBtnMove);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // A move event reports the held button in its buttons argument, not as the button that caused
    // it, so Qt::LeftButton stands in the fourth place.
    QMouseEvent move(QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    EXPECT_TRUE(checkedDuringDrag);
    // The drag has ended by the time sendEvent() returns, so both signals are in: true for its
    // begin, false for its end.
    ASSERT_EQ(moves.count(), 2);
    EXPECT_TRUE(moves[0][0].toBool());
    EXPECT_FALSE(moves[1][0].toBool());

    QApplication::sendEvent(&popup, &deactivate);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(DivisionPopupTest, OpensOverItsAnchorWithTheRightEdgesInLine)
{
    QWidget window;
    window.setGeometry(300, 400, 600, 300);
    auto* anchor = new QToolButton(&window);
    anchor->setGeometry(500, 260, 24, 24);
    window.show();
    // Declared after the window, so the pop-up is destroyed before the anchor it was given.
    CSelectCutNum popup(&manager, anchor);
    popup.PopupAtAnchor();
    ASSERT_TRUE(popup.isVisible());
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_EQ(popup.frameGeometry().right(), button.right());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the window placed
    // as asked, the button's top is 400 + 260 = 660, and the pop-up's last row must be 659,
    // touching it without overlap.
    EXPECT_EQ(popup.frameGeometry().bottom() + 1, button.top());
}

TEST(DragableToolButton, ADragCarriesItsPropertiesAndOneEndingOffItsParentIsADragOut)
{
    QWidget bar;
    auto* button = new CDragableToolButton(&bar);
    button->resize(24, 24);
    button->SetDragProperty("iSplitType", 7);
    button->SetDragProperty("iSplitType", 8);
    button->SetDragProperty("origin", QStringLiteral("bar"));
    // The caller owns the returned object. The drag properties travel as dynamic QObject
    // properties on it, so a receiver reads them with property() and not as MIME formats.
    const std::unique_ptr<QMimeData> mime(button->CreateMimeData());
    EXPECT_EQ(mime->property("iSplitType").toInt(), 8) << "a property set again is replaced";
    EXPECT_EQ(mime->property("origin").toString(), QStringLiteral("bar"));
    // A name that was never set gives an invalid QVariant, which a receiver can tell from a stored
    // zero or empty text.
    EXPECT_FALSE(button->GetDragProperty("none").isValid());
    bar.show();

    QSignalSpy begin(button, &CDragableToolButton::signalDragBegin);
    QSignalSpy out(button, &CDragableToolButton::signalDragout);
    QSignalSpy clicked(button, &QToolButton::clicked);
    // The target is in the button's own coordinates, and the flag says whether the move from (4,
    // 4) must start a drag.
    struct Move {
        QPoint to;
        bool drags;
    };
    // Less than the drag distance is still a press; more starts the drag,
    // which nothing takes here: it ends off the bar.
    for (const Move& m :
        { Move { QPoint(5, 5), false }, Move { QPoint(4 + QApplication::startDragDistance() + 2, 4), true } }) {
        // The spies live across both rounds, so each round starts them from zero.
        begin.clear();
        out.clear();
        clicked.clear();
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QMouseEvent move(QEvent::MouseMove, m.to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        // With Qt's default distance of 10 the second target is x = 4 + 10 + 2 = 16, still inside
        // the 24-pixel button. The missing click is therefore due to the drag and not to a release
        // outside the button.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, m.to);
        EXPECT_EQ(begin.count(), m.drags ? 1 : 0);
        EXPECT_EQ(out.count(), m.drags ? 1 : 0);
        EXPECT_EQ(clicked.count(), m.drags ? 0 : 1) << "a drag is no click";
    }

    button->SetDragEnabled(false);
    begin.clear();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // The last pixel inside the button, 19 away from the press in both directions: a move that
    // would start a drag if dragging were enabled.
    QMouseEvent far(QEvent::MouseMove, QPoint(23, 23), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &far);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(23, 23));
    EXPECT_EQ(begin.count(), 0);
}

} // namespace
