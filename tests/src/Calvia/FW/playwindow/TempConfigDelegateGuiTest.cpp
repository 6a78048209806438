/*
 * Drives a CTempConfigDelegate attached to a shown widget with synthetic mouse events, then checks
 * the rules it holds and the signals it sends. An event goes from Send through the widget to the
 * layer. Results come back through Rules, which copies the layer's map, and through signal spies.
 * Rules store their points as fractions of the widget, while published polygons are in pixels, so
 * the tests convert with F and compare both forms. The draw mode set by SetDrawType decides what a
 * gesture means and must be set before the gesture. The last two tests paint the rules into an
 * image, one of them from a second thread.
 */
#include "src/Calvia/FW/playwindow/TempConfigDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include "platform/os/Gdi.h"

namespace {

using OrvoPlayWindow::CTempConfigDelegate;

constexpr int kW = 400;
constexpr int kH = 300;

// Pixels of the 400 x 300 widget as fractions.
QPointF F(double x, double y)
{
    return { x / kW, y / kH };
}

// Builds a rule with iPointNum equal to the size of vsPoints. The id is not part of it, because it
// is the key in the map given to SetRules. bClosed keeps its default, so a test that wants an open
// polygon clears it afterwards.
TempRuleInfo Rule(int shape, std::vector<QPointF> points)
{
    TempRuleInfo rule;
    rule.iShapeType = shape;
    rule.iPointNum = static_cast<int>(points.size());
    rule.vsPoints = std::move(points);
    return rule;
}

// Holds one widget, one layer editing it and three spies on that layer. The spies keep copies of
// the signal arguments, so a test clears them before the step it wants to count.
class TempConfigDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_widget = std::make_unique<QWidget>();
        m_widget->resize(kW, kH);
        // As the tile: hovering reaches the layer only with mouse tracking.
        m_widget->setMouseTracking(true);
        m_widget->show();
        m_layer = std::make_unique<CTempConfigDelegate>();
        ASSERT_TRUE(m_layer->StartEdit(m_widget.get()));
        // The spies are attached after StartEdit, so whatever the layer sends while attaching is
        // not in their counts.
        m_selected = std::make_unique<QSignalSpy>(m_layer.get(), &CTempConfigDelegate::SignalSelectDraw);
        m_deleted = std::make_unique<QSignalSpy>(m_layer.get(), &CTempConfigDelegate::SignalDeleteDraw);
        m_published = std::make_unique<QSignalSpy>(m_layer.get(), &CTempConfigDelegate::SignalDrawTempPolygon);
    }

    void TearDown() override
    {
        // The layer goes first, while the widget it is attached to still exists. The spies remain
        // until the fixture is destroyed and simply record nothing more.
        m_layer.reset();
        m_widget.reset();
    }

    // Positions are given as fractions of the 400 x 300 widget (F) and sent
    // as its whole pixels.
    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Rounding undoes the error of dividing and multiplying again. F(103, 78) is (0.2575,
        // 0.26) and comes back as exactly pixel (103, 78).
        const QPointF pos(qRound(at.x() * kW), qRound(at.y() * kH));
        QMouseEvent event(type, pos, button, buttons, Qt::NoModifier);
        // sendEvent delivers at once, so the layer's state can be read on the next line without
        // running the event loop.
        QApplication::sendEvent(m_widget.get(), &event);
    }
    void Press(QPointF pos, Qt::MouseButton button = Qt::LeftButton) { Send(QEvent::MouseButtonPress, pos, button, button); }
    void Move(QPointF pos, bool held) { Send(QEvent::MouseMove, pos, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton); }
    void Release(QPointF pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    void Click(QPointF pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(pos, button);
        Release(pos, button);
    }
    // Presses at the start, moves with the left button held and releases at the last move. With an
    // empty list the release falls on the start point, which makes it a plain click.
    void Drag(QPointF from, std::vector<QPointF> moves)
    {
        Press(from);
        for (const QPointF& to : moves) {
            Move(to, true);
        }
        Release(moves.empty() ? from : moves.back());
    }

    // Returns a fresh copy of the layer's rules. It does not follow later edits, so a test calls
    // it again after each step it wants to check.
    TempRuleInfoMap Rules() const
    {
        TempRuleInfoMap rules;
        m_layer->GetRules(rules);
        return rules;
    }
    // Needs at least one published list since the spy was made or cleared, because last() on an
    // empty spy has no element to return.
    QVector<Sirrow::TempPolygon> LastPublished() const
    {
        return m_published->last().at(0).value<QVector<Sirrow::TempPolygon>>();
    }
    // Lists the reported ids in the order sent. An id of 0 is the report that nothing is selected.
    std::vector<int> SelectedIds() const
    {
        std::vector<int> ids;
        for (const auto& args : *m_selected) {
            ids.push_back(args.at(0).toInt());
        }
        return ids;
    }

    std::unique_ptr<QWidget> m_widget;
    std::unique_ptr<CTempConfigDelegate> m_layer;
    std::unique_ptr<QSignalSpy> m_selected;
    std::unique_ptr<QSignalSpy> m_deleted;
    std::unique_ptr<QSignalSpy> m_published;
};

// The same press, move and release creates a rule in all three modes: a point on the press, a line
// on the move and a polygon with its first corner. Gaps are filled before higher ids are used, so
// with 1, 2 and 4 taken the new rule gets 3.
TEST_F(TempConfigDelegateTest, NewRulesTakeTheFirstFreeIdAndNoneWhenAllAreTaken)
{
    struct Case {
        std::vector<int> taken;
        int expected; // 0: nothing is created
    };
    std::vector<int> all;
    for (int id = 1; id <= 21; ++id) {
        all.push_back(id);
    }
    // Ids 1 to 20 are taken here, which leaves 21, the highest id, as the single free one.
    std::vector<int> noTwentyOne(all.begin(), all.end() - 1);
    const std::vector<Case> cases = { { {}, 1 }, { { 1, 2, 4 }, 3 }, { noTwentyOne, 21 }, { all, 0 } };
    for (const Case& c : cases) {
        for (int mode : { CTempConfigDelegate::DRAW_POINT, CTempConfigDelegate::DRAW_LINE,
                 CTempConfigDelegate::DRAW_POLYGON }) {
            TempRuleInfoMap start;
            for (int id : c.taken) {
                start[id] = Rule(TEMP_RULE_SHAPE_POINT, { F(5, 5) });
            }
            // SetRules replaces the previous list. The case with no taken ids depends on it, since
            // it expects id 1 to be free again in each mode.
            m_layer->SetRules(start);
            m_layer->SetDrawType(mode);
            // Cleared after SetRules and SetDrawType, so that signals caused by the setup are not
            // taken for signals of the gesture.
            m_selected->clear();
            m_published->clear();
            Press(F(200, 150));
            Move(F(260, 180), true);
            Release(F(260, 180));
            const TempRuleInfoMap rules = Rules();
            const std::string what = "mode " + std::to_string(mode) + ", taken " + std::to_string(c.taken.size());
            // With 21 rules present the gesture must leave the count unchanged in each mode. The
            // signals are checked separately below, for a point.
            if (c.expected == 0) {
                EXPECT_EQ(rules.size(), 21U) << what;
                continue;
            }
            ASSERT_EQ(rules.count(c.expected), 1U) << what;
            const TempRuleInfo& made = rules.at(c.expected);
            EXPECT_EQ(made.strName, DefaultTempRuleName(mode, c.expected)) << what;
            EXPECT_EQ(made.iShapeType, mode) << what;
            EXPECT_FALSE(SelectedIds().empty()) << what;
            if (mode == CTempConfigDelegate::DRAW_POLYGON) {
                // The first click opens a polygon without a signal; it stays
                // current and open.
                EXPECT_FALSE(made.bClosed) << what;
                // Ends the open polygon, so that the next round does not start with one still
                // being drawn.
                Click(F(200, 150), Qt::RightButton);
            }
        }
    }
    // All taken: a point press publishes nothing and signals nothing.
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_POINT);
    // The layer still holds the 21 rules of the last case. The counts are read before the release,
    // so they cover the press alone.
    m_published->clear();
    m_selected->clear();
    Press(F(10, 10));
    EXPECT_EQ(m_published->count(), 0);
    EXPECT_EQ(m_selected->count(), 0);
    Release(F(10, 10));
}

// Both shapes come into being on the first move after a press, so a click leaves the list empty.
// ClearRules frees id 1 for the second mode. Points compare with QPointF's fuzzy equality, which
// tolerates rounding in the fractions.
TEST_F(TempConfigDelegateTest, LinesAndRectanglesAppearOnTheFirstMoveAndFollowThePointer)
{
    for (int mode : { CTempConfigDelegate::DRAW_LINE, CTempConfigDelegate::DRAW_RECTANGLE }) {
        m_layer->ClearRules();
        m_layer->SetDrawType(mode);
        Click(F(300, 225));
        EXPECT_TRUE(Rules().empty()) << "a click without movement draws nothing";

        Press(F(300, 225));
        Move(F(200, 150), true);
        ASSERT_EQ(Rules().size(), 1U);
        Move(F(100, 75), true);
        Release(F(100, 75));
        const TempRuleInfo rule = Rules().at(1);
        EXPECT_TRUE(rule.bSelected) << "a drawn shape ends selected";
        if (mode == CTempConfigDelegate::DRAW_LINE) {
            EXPECT_EQ(rule.vsPoints, (std::vector<QPointF> { F(300, 225), F(100, 75) }));
        } else {
            // Dragged from lower right to upper left: the press corner first.
            EXPECT_EQ(rule.vsPoints,
                (std::vector<QPointF> { F(300, 225), F(100, 225), F(100, 75), F(300, 75) }));
        }
    }
    // Resizing a corner of that rectangle puts its points in corner order.
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_SELECT);
    Drag(F(200, 150), {}); // select it by its inside
    // Each step stays within the handle of the corner it moves.
    Drag(F(103, 78), { F(98, 73), F(94, 71), F(90, 70) });
    // The grabbed corner jumps to the pointer and does not keep the 3 pixel offset of the grab: it
    // ends at (90, 70), not at (87, 67). The order now runs clockwise from the upper left,
    // whatever corner the drawing started from.
    EXPECT_EQ(Rules().at(1).vsPoints, (std::vector<QPointF> { F(90, 70), F(300, 70), F(300, 225), F(90, 225) }));
    // Grabbed away from the corners the shape moves whole.
    Drag(F(200, 150), { F(210, 160) });
    // A move of the whole shape adds the pointer's shift of (10, 10) to each point, so the left
    // side goes from 90 to 100 and the top from 70 to 80.
    EXPECT_EQ(Rules().at(1).vsPoints, (std::vector<QPointF> { F(100, 80), F(310, 80), F(310, 235), F(100, 235) }));
}

// Moving and drawing treat the border differently. A moved shape refuses the axis that would leave
// the picture, while a drawn point is clamped just inside it.
TEST_F(TempConfigDelegateTest, DraggedShapesStayInsideThePicture)
{
    m_layer->SetRules({ { 1, Rule(TEMP_RULE_SHAPE_RECTANGLE, { F(40, 100), F(120, 100), F(120, 160), F(40, 160) }) } });
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_SELECT);
    // Left by 50 px is past the edge: x stays, y still moves down by 20.
    Drag(F(80, 130), { F(30, 150) });
    const auto points = Rules().at(1).vsPoints;
    // The shift of -50 would put the left side at -10, so x is not changed at all, not even up to
    // the edge. The y shift of 20 is judged separately and takes the top from 100 to 120.
    EXPECT_DOUBLE_EQ(points[0].x(), 40.0 / kW);
    EXPECT_DOUBLE_EQ(points[0].y(), 120.0 / kH);
    // The gesture has one press, one move and one release, and id 1 is reported three times.
    EXPECT_EQ(SelectedIds(), (std::vector<int> { 1, 1, 1 }));

    // A line drawn out of the widget ends at 0.001 / 0.999, never 0 or 1.
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_LINE);
    Drag(F(200, 150), { F(-50, 500) });
    // The line gets id 2 because the rectangle holds 1. Its end would be at fractions -0.125 and
    // 1.667 before clamping.
    const TempRuleInfo line = Rules().at(2);
    EXPECT_DOUBLE_EQ(line.vsPoints[1].x(), 0.001);
    EXPECT_DOUBLE_EQ(line.vsPoints[1].y(), 0.999);
}

// While a polygon is open, vsPoints has one entry more than iPointNum: the last one follows the
// pointer and is not yet a corner. Closing drops that entry, so the two counts agree again.
TEST_F(TempConfigDelegateTest, PolygonsTakeTenPointsAndEndByRightDoubleOrEleventhClick)
{
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_POLYGON);
    for (int i = 0; i < 10; ++i) {
        // The move comes before the click, as with a real mouse, so the trailing point already
        // lies where the corner is set.
        Move(F(20 + 30 * i, 50 + (i % 2) * 100), false);
        Click(F(20 + 30 * i, 50 + (i % 2) * 100));
    }
    Move(F(390, 290), false);
    TempRuleInfo open = Rules().at(1);
    EXPECT_EQ(open.iPointNum, 10);
    EXPECT_FALSE(open.bClosed);
    ASSERT_EQ(open.vsPoints.size(), 11U) << "the pointer's trailing point";
    EXPECT_EQ(open.vsPoints[9], F(290, 150)) << "committed points are the clicks";
    EXPECT_EQ(LastPublished()[0].points.size(), 11U);

    m_selected->clear();
    // The eleventh click closes the polygon and adds no corner of its own. The published polygon
    // shrinks from 11 points to 10.
    Click(F(390, 290));
    TempRuleInfo closed = Rules().at(1);
    EXPECT_TRUE(closed.bClosed);
    EXPECT_EQ(closed.iPointNum, 10);
    EXPECT_EQ(SelectedIds(), std::vector<int> { 1 });
    EXPECT_EQ(LastPublished()[0].points.size(), 10U);
    Move(F(100, 100), false);
    EXPECT_TRUE(Rules().at(1).bClosed) << "an ended polygon stays closed";

    // A right click ends one at any count; so does a double click, after
    // which movement does not reopen it.
    for (bool doubleClick : { false, true }) {
        m_selected->clear();
        Click(F(50, 250));
        Move(F(120, 260), false);
        Click(F(120, 260));
        Move(F(90, 200), false);
        if (doubleClick) {
            // A real double click would first bring a press and a release. Here just the
            // double-click event and its release are sent, so the count stays at the two corners
            // clicked before.
            Send(QEvent::MouseButtonDblClick, F(90, 200), Qt::LeftButton, Qt::LeftButton);
            Release(F(90, 200));
        } else {
            Click(F(90, 200), Qt::RightButton);
        }
        Move(F(10, 10), false);
        // Id 1 belongs to the first polygon, so the right-click round makes 2 and the double-click
        // round makes 3.
        const int id = doubleClick ? 3 : 2;
        const TempRuleInfo rule = Rules().at(id);
        EXPECT_TRUE(rule.bClosed) << doubleClick;
        // The third position, (90, 200), was only the trailing point, so ending there leaves two
        // corners.
        EXPECT_EQ(rule.iPointNum, 2) << doubleClick;
        EXPECT_EQ(rule.vsPoints.size(), 2U) << doubleClick;
        EXPECT_EQ(SelectedIds(), std::vector<int> { id }) << doubleClick;
    }
}

// Rules 1 and 5 overlap on purpose at (200, 150), and the gaps in the ids show that the lowest
// present id wins.
TEST_F(TempConfigDelegateTest, ClicksSelectTheLowestIdAndDeleteFreesTheId)
{
    m_layer->SetRules({
        { 1, Rule(TEMP_RULE_SHAPE_RECTANGLE, { F(100, 100), F(300, 100), F(300, 200), F(100, 200) }) },
        { 5, Rule(TEMP_RULE_SHAPE_POINT, { F(200, 150) }) },
        { 7, Rule(TEMP_RULE_SHAPE_LINE, { F(20, 20), F(120, 120) }) },
    });
    struct Case {
        QPointF at;
        int expected;
    };
    // The line with id 7 runs at 45 degrees. (70, 80) is about 7 pixels from it and still hits,
    // while (70, 110) is about 28 pixels away and misses.
    const std::vector<Case> cases = {
        { F(200, 150), 1 }, // inside the rectangle and on the point
        { F(5, 250), 0 }, // empty video
        { F(70, 70), 7 }, // on the line running down to the right
        { F(70, 80), 7 }, // within its band
        { F(70, 110), 0 },
    };
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_SELECT);
    for (const Case& c : cases) {
        m_selected->clear();
        Click(c.at);
        EXPECT_EQ(SelectedIds(), std::vector<int> { c.expected }) << c.at.x() << "," << c.at.y();
        // Adds up the ids of the selected rules. The sum equals the expected id when just that
        // rule is selected; with 1 and 7 both selected it would be 8.
        int selected = 0;
        for (const auto& entry : Rules()) {
            selected += entry.second.bSelected ? entry.first : 0;
        }
        EXPECT_EQ(selected, c.expected);
    }

    m_layer->SetDrawType(CTempConfigDelegate::DRAW_DELETE);
    Click(F(200, 150));
    Click(F(5, 250));
    // One deletion for two clicks: the first removes rule 1 but not point 5 beneath it, and the
    // second hits nothing.
    ASSERT_EQ(m_deleted->count(), 1);
    EXPECT_EQ(m_deleted->at(0).at(0).toInt(), 1);
    m_layer->SetDrawType(CTempConfigDelegate::DRAW_POINT);
    Click(F(30, 250));
    ASSERT_EQ(Rules().count(1), 1U);
    EXPECT_EQ(Rules().at(1).strName, "P1");
}

// The stored fractions stay the same while the published pixels are worked out from the current
// widget size, so a resize alone must publish again.
TEST_F(TempConfigDelegateTest, PublishedPixelsFollowTheWidgetAndStopEmptiesTheList)
{
    m_layer->SetRules({ { 1, Rule(TEMP_RULE_SHAPE_LINE, { QPointF(0.25, 0.5), QPointF(0.75, 0.5) }) } });
    auto pixels = LastPublished();
    ASSERT_EQ(pixels.size(), 1);
    // 0.75 of 400 is 300 and 0.5 of 300 is 150. After the resize to 800 x 600 the same point must
    // be at (600, 300).
    EXPECT_EQ(std::make_pair(pixels[0].points[1].x, pixels[0].points[1].y), std::make_pair(300, 150));

    m_widget->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(m_layer->GetSurfaceRect(), QRect(0, 0, 800, 600));
    pixels = LastPublished();
    EXPECT_EQ(std::make_pair(pixels[0].points[1].x, pixels[0].points[1].y), std::make_pair(600, 300));

    m_layer->StopEdit();
    EXPECT_TRUE(LastPublished().isEmpty());
    EXPECT_TRUE(Rules().empty());
    EXPECT_TRUE(m_layer->GetSurfaceRect().isNull());
    // StopEdit has itself published the empty list, so the count is taken after it and must not
    // grow from here on.
    const int published = m_published->count();
    Click(F(10, 10));
    m_widget->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(m_published->count(), published) << "a detached layer ignores the widget";
    EXPECT_FALSE(m_layer->StartEdit(nullptr));
}

// Pixels are compared exactly, which holds only while the lines are drawn without blending into
// the background.
TEST_F(TempConfigDelegateTest, RulesAreDrawnGreenWithHandlesAndPointCross)
{
    TempRuleInfo point = Rule(TEMP_RULE_SHAPE_POINT, { F(100, 100) });
    point.bSelected = true;
    TempRuleInfo area = Rule(TEMP_RULE_SHAPE_RECTANGLE, { F(200, 50), F(350, 50), F(350, 250), F(200, 250) });
    area.bSelected = true;
    // Open polygons need bClosed cleared by hand. One has a single point and so no edge to draw;
    // the other has two edges and no closing one.
    TempRuleInfo openPoint = Rule(TEMP_RULE_SHAPE_POLYGON, { F(50, 250) });
    openPoint.bClosed = false;
    TempRuleInfo openArea = Rule(TEMP_RULE_SHAPE_POLYGON, { F(20, 150), F(80, 150), F(80, 200) });
    openArea.bClosed = false;
    m_layer->SetRules({ { 1, point }, { 2, area }, { 3, openPoint }, { 4, openArea } });

    QImage frame(kW, kH, QImage::Format_ARGB32);
    // Black marks what was not painted, so the samples expected to be clear can be compared with
    // it.
    frame.fill(Qt::black);
    // The pen count is taken before drawing and compared once the context and painter are gone,
    // which shows that the callback gives back the pens it creates.
    const int pens = os::LivePenCountForTesting();
    {
        QPainter painter(&frame);
        os::CGdiContext context(&painter);
        CTempConfigDelegate::DrawCallback(0, context.dc(), m_layer.get());
    }
    EXPECT_EQ(os::LivePenCountForTesting(), pens);
    const QRgb green = qRgb(0, 255, 0);
    const QRgb black = qRgb(0, 0, 0);
    struct Pixel {
        const char* what;
        int x, y;
        QRgb colour;
    };
    // Each sample tells one part from its neighbours. (203, 253) lies outside the rectangle, so
    // only a filled corner handle can colour it, and (50, 175) is the middle of the edge that
    // would close the open polygon.
    const std::vector<Pixel> pixels = {
        { "point square", 105, 100, green },
        { "arm up", 100, 92, green },
        { "arm right", 108, 100, green },
        { "centre stays clear", 100, 100, black },
        { "selection square", 110, 103, green },
        { "rectangle top", 275, 50, green },
        { "rectangle left closes", 200, 150, green },
        { "corner handle filled", 203, 253, green },
        { "inside stays clear", 275, 150, black },
        { "open one-point polygon not drawn", 55, 250, black },
        { "open polygon edge", 80, 175, green },
        { "open polygon not closed", 50, 175, black },
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(frame.pixel(p.x, p.y), p.colour) << p.what;
    }
}

// Edits on this thread while another one keeps drawing the same layer. No values are checked: a
// failure shows as a crash or a hang.
TEST_F(TempConfigDelegateTest, DrawingOnAnotherThreadWhileTheGuiEdits)
{
    std::atomic<bool> stop { false };
    std::thread drawer([this, &stop] {
        QImage frame(kW, kH, QImage::Format_ARGB32);
        while (!stop.load()) {
            QPainter painter(&frame);
            os::CGdiContext context(&painter);
            CTempConfigDelegate::DrawCallback(0, context.dc(), m_layer.get());
        }
    });
    for (int round = 0; round < 40; ++round) {
        m_layer->SetDrawType(CTempConfigDelegate::DRAW_RECTANGLE);
        Drag(F(10 + round, 10), { F(100, 80), F(150 + round, 120) });
        m_layer->SetDrawType(CTempConfigDelegate::DRAW_POLYGON);
        Click(F(200, 200));
        Move(F(220, 210), false);
        Click(F(240, 180));
        Click(F(240, 180), Qt::RightButton);
        m_layer->SelectRule(1);
        m_widget->resize(kW - round % 3, kH);
        QApplication::processEvents();
        // Each round adds a rectangle and a polygon, so ten rounds make 20 rules. Clearing then
        // keeps the list below the limit of 21, and new shapes go on being created.
        if (round % 10 == 9) {
            m_layer->ClearRules();
        }
    }
    stop = true;
    // The drawer uses m_layer, so it must have ended before TearDown destroys the layer.
    // Destroying a thread that was not joined would also end the program.
    drawer.join();
    SUCCEED();
}

} // namespace
