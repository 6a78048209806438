// The chart viewer driven by mouse sequences offscreen: the mouse usages,
// the drag threshold, hold-off merging, move coalescing, the wheel, the
// selection box, the dynamic layer's clear-on event and the leave order.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"

using clientframework::ChartDirectorControlImplementor;
using clientframework::ChartDirectorImplementor;

namespace {

// A viewer over a 300 x 200 chart whose plot area is (50, 30, 200, 100),
// full range 0 to 1000, with a clock the test moves.
class Viewer : public ::testing::Test {
protected:
    // Timers are switched to manual and the clock is replaced before the first chart is shown, so
    // hold-off and move timing depend on what a test does, not on how fast it runs. The viewer
    // gets a raw pointer; the fixture keeps the chart.
    void SetUp() override
    {
        viewer.setManualTimersForTesting(true);
        viewer.setClockForTesting([this] { return clock; });
        viewer.setFullRange("x", 0, 1000);
        chart = std::make_unique<Chart::XYChart>(300, 200);
        chart->setPlotArea(50, 30, 200, 100);
        viewer.showChart(chart.get());
    }

    // The same point serves as local, window and screen position. sendEvent delivers
    // synchronously, so the event can live on the stack and a check on the next line already sees
    // its effect.
    void send(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::NoButton,
        Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), QPointF(x, y), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&viewer, &e);
    }
    // A move has no causing button, so the held ones go into the buttons mask; a drag passes
    // Qt::LeftButton there.
    void move(int x, int y, Qt::MouseButtons buttons = Qt::NoButton)
    {
        clock += 300; // far enough apart to be handled at once
        send(QEvent::MouseMove, x, y, Qt::NoButton, buttons);
    }
    void press(int x, int y) { send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
    // The mask is what remains held after the event, hence empty here although the left button
    // caused it.
    void release(int x, int y) { send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }
    // Turns the wheel at (100, 60), which is 50 of the plot's 200 pixels, or 25 %, from its left
    // edge. The event starts out accepted, so false comes back only when it was ignored on the
    // way; 120 is one notch.
    bool wheel(int delta)
    {
        QWheelEvent e(QPointF(100, 60), QPointF(100, 60), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        e.setAccepted(true);
        QCoreApplication::sendEvent(&viewer, &e);
        return e.isAccepted();
    }

    // In milliseconds. Tests advance it by hand, and the lambda given to the viewer reads the
    // current value on each call.
    qint64 clock = 1000;
    ChartDirectorImplementor viewer;
    std::unique_ptr<Chart::XYChart> chart;
};

TEST_F(Viewer, UsageNoneClicksAndUsageDragScrollsPastTheThreshold)
{
    QSignalSpy clicks(&viewer, &ChartDirectorImplementor::clicked);
    QSignalSpy changes(&viewer, &ChartDirectorImplementor::viewPortChanged);
    press(100, 60);
    EXPECT_FALSE(viewer.plotDragActive());
    release(100, 60);
    EXPECT_EQ(clicks.count(), 1);

    // Shows 0.25 to 0.75 of the range, leaving room to scroll either way.
    viewer.setViewPortLeft(0.25);
    viewer.setViewPortWidth(0.5);
    viewer.setMouseUsage(1);
    press(150, 60);
    EXPECT_TRUE(viewer.plotDragActive());
    move(154, 60, Qt::LeftButton); // 4 pixels: not yet a drag
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft(), 0.25);
    EXPECT_EQ(changes.count(), 0);
    // The two flags hold only while the signal is being handled; the request is gone again after
    // the move, as checked below. They therefore have to be read inside the handler.
    bool redrawAsked = false;
    QObject::connect(&viewer, &ChartDirectorImplementor::viewPortChanged,
        [&] { redrawAsked = viewer.chartRedrawRequested() && viewer.inViewPortChangeHandling(); });
    move(170, 60, Qt::LeftButton); // 20 pixels of 200 over half the range
    // The distance counts from the press at 150, not from the last move at 154: 20 / 200 * 0.5 =
    // 0.05, and 0.25 - 0.05 = 0.2. Dragging to the right shows earlier values.
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft(), 0.2);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(redrawAsked);
    EXPECT_EQ(viewer.customCursorForTesting(), 3); // dragging horizontally
    EXPECT_FALSE(viewer.chartRedrawRequested());
    // The drag's change started a hold-off. Unless it ends here, the change asked for by the
    // release would be held back and the count below would stay at 1.
    viewer.fireHoldOffForTesting();
    release(170, 60);
    EXPECT_EQ(clicks.count(), 1); // a drag is no click
    EXPECT_EQ(changes.count(), 2); // the hot spots are asked for after the drag
    EXPECT_FALSE(viewer.plotDragActive());
}

TEST_F(Viewer, ZoomInClickDragAndLimit)
{
    viewer.setMouseUsage(3);
    press(100, 60);
    release(100, 63); // within the threshold: factor 2 around the point
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 0.5);
    // A click puts the point in the middle of the new window: x = 100 is 0.25 of the range, and
    // 0.25 - 0.5 / 2 = 0. The wheel differs, keeping the point where it is on the screen.
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft(), 0);
    viewer.fireHoldOffForTesting();

    press(100, 60);
    move(150, 60, Qt::LeftButton);
    EXPECT_TRUE(viewer.selectionBoxShownForTesting());
    // The window is 0 to 0.5 here, so the box runs from 0.25 * 0.5 = 0.125 to 0.5 * 0.5 = 0.25,
    // which gives both the left edge and the width checked below.
    release(150, 60); // 25 % to 50 % of the visible half
    EXPECT_FALSE(viewer.selectionBoxShownForTesting());
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft(), 0.125);
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 0.125);
    viewer.fireHoldOffForTesting();

    // The limit equals the current width, so neither a click nor a box may narrow the window
    // further. The spy is made only now, to leave out the changes of the earlier zooms.
    viewer.setZoomInWidthLimit(0.125);
    QSignalSpy changes(&viewer, &ChartDirectorImplementor::viewPortChanged);
    move(120, 60);
    EXPECT_EQ(viewer.customCursorForTesting(), 2); // no further zoom
    press(100, 60);
    move(150, 60, Qt::LeftButton);
    EXPECT_FALSE(viewer.selectionBoxShownForTesting());
    release(150, 60);
    // The hold-off was ended above, so a requested change would have been signalled at once; zero
    // means that none was requested.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 0.125);

    // Usage 4 zooms out by the same factor of 2, from 0.125 to 0.25. The limit on zooming in does
    // not stand in its way, and the cursor shows so before the press.
    viewer.setMouseUsage(4);
    move(150, 60);
    EXPECT_EQ(viewer.customCursorForTesting(), 1);
    press(150, 60);
    release(150, 60);
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 0.25);
}

TEST_F(Viewer, SelectionBoxFollowsTheZoomAxes)
{
    struct {
        int axes;
        QRect box;
    } cases[] = {
        { 0, QRect(80, 30, 40, 100) }, // the full plot height
        { 1, QRect(50, 50, 200, 30) }, // the full plot width
        { 2, QRect(80, 50, 40, 30) },
    };
    viewer.setMouseUsage(3);
    for (const auto& c : cases) {
        viewer.setZoomAxes(c.axes);
        // The drag goes up and to the left, so the box must be put in order: x from 80 to 120 and
        // y from 50 to 80, whatever corner the press was at. An axis that is not zoomed takes the
        // plot's whole extent instead.
        press(120, 80);
        move(80, 50, Qt::LeftButton);
        EXPECT_TRUE(viewer.selectionBoxShownForTesting()) << c.axes;
        EXPECT_EQ(viewer.selectionBoxForTesting(), c.box) << c.axes;
        // Only the button that started the drag ends it; the right button's release leaves box and
        // drag in place.
        send(QEvent::MouseButtonRelease, 80, 50, Qt::RightButton); // not the end of the drag
        EXPECT_TRUE(viewer.plotDragActive());
        // What counts is the distance between press and release, one pixel each way here, even
        // though the mouse was 40 pixels away in between.
        release(121, 81); // inside the threshold: a zoom by the factor instead
        viewer.fireHoldOffForTesting();
        // The zoom changed x, y or both, depending on the axes, so all four values go back to the
        // full view before the next case.
        viewer.setViewPortLeft(0);
        viewer.setViewPortWidth(1);
        viewer.setViewPortTop(0);
        viewer.setViewPortHeight(1);
    }
}

TEST_F(Viewer, HoldOffMergesViewPortChanges)
{
    QSignalSpy changes(&viewer, &ChartDirectorImplementor::viewPortChanged);
    // Showing the chart in SetUp may already have rendered, so the checks compare with this
    // starting count.
    int renders = viewer.rendersForTesting();
    viewer.refreshViewPort(true, false);
    // Nobody drew a new chart: nothing is rendered.
    EXPECT_EQ(viewer.rendersForTesting(), renders);
    viewer.fireHoldOffForTesting();
    // A handler that shows a chart and asks twice for the picture: one render.
    const auto redraw = QObject::connect(&viewer, &ChartDirectorImplementor::viewPortChanged, [&] {
        viewer.showChart(chart.get());
        viewer.refreshPicture();
    });
    // The hold-off was just ended, so this request is signalled at once and starts the next one.
    // The count of 2 is this signal plus the one from the first request.
    viewer.refreshViewPort(true, false);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(viewer.rendersForTesting(), renders + 1);
    QObject::disconnect(redraw);
    changes.clear();
    viewer.refreshViewPort(true, false);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(viewer.holdOffActiveForTesting());
    // Differs from the held request in both arguments. Merging must add the flags up: if the later
    // request replaced the earlier one, chartAsked below would be false.
    viewer.refreshViewPort(false, true);
    EXPECT_EQ(changes.count(), 0);
    bool chartAsked = false;
    QObject::connect(&viewer, &ChartDirectorImplementor::viewPortChanged, [&] {
        chartAsked = viewer.chartRedrawRequested();
    });
    // The held changes go out at once when the hold-off ends.
    viewer.fireHoldOffForTesting();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(chartAsked);
    viewer.fireHoldOffForTesting();
    viewer.fireHoldOffForTesting(); // nothing was asked meanwhile
    EXPECT_EQ(changes.count(), 1);

    // No hold-off: every change goes through.
    viewer.setRedrawHoldOff(0);
    // With a hold-off of 0 the two requests give two signals, on top of the one counted before: 1
    // + 2 = 3.
    viewer.refreshViewPort(true, false);
    viewer.refreshViewPort(true, false);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(Viewer, MovesAreCoalesced)
{
    QSignalSpy handled(&viewer, &ChartDirectorImplementor::mouseMoveChart);
    QSignalSpy seen(&viewer, &ChartDirectorImplementor::mouseMove);
    // Uses send, since move would advance the clock by 300 ms and no move would ever be held.
    send(QEvent::MouseMove, 60, 40); // clock 1000: handled
    EXPECT_EQ(handled.count(), 1);
    clock += 5; // below 10 ms: held
    send(QEvent::MouseMove, 61, 40);
    EXPECT_TRUE(viewer.moveHeldForTesting());
    clock += 3;
    send(QEvent::MouseMove, 62, 40); // replaces the held move
    clock += 100; // a move is held and less than 250 ms passed
    send(QEvent::MouseMove, 63, 40);
    EXPECT_EQ(handled.count(), 1);
    // mouseMove reports every raw event, mouseMoveChart only the handled ones: four against one so
    // far.
    EXPECT_EQ(seen.count(), 4);
    viewer.flushHeldMouseMove(); // what the 1 ms timer does
    EXPECT_EQ(handled.count(), 2);
    // Only the newest position survives; the moves to 61 and 62 were overwritten while held.
    EXPECT_EQ(viewer.mouseX(), 63);
    EXPECT_FALSE(viewer.moveHeldForTesting());
    clock += 260;
    send(QEvent::MouseMove, 64, 40);
    EXPECT_EQ(handled.count(), 3);
}

TEST_F(Viewer, HeldMoveIsHandledByItsTimer)
{
    // A separate viewer with real timers and its own clock, because the fixture's viewer handles
    // held moves only when told to.
    ChartDirectorImplementor live;
    live.setFullRange("x", 0, 1000);
    Chart::XYChart c(300, 200);
    c.setPlotArea(50, 30, 200, 100);
    live.showChart(&c);
    QSignalSpy handled(&live, &ChartDirectorImplementor::mouseMoveChart);
    for (int i = 0; i < 3; ++i) {
        QMouseEvent e(QEvent::MouseMove, QPointF(60 + i, 40), QPointF(60 + i, 40), QPointF(60 + i, 40), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&live, &e);
    }
    // On a slow machine the three events may lie far enough apart to be handled one by one, so
    // either outcome is accepted.
    EXPECT_TRUE(live.moveHeldForTesting() || handled.count() == 3);
    // qWaitFor runs the event loop, without which the timer could not fire, and gives up after a
    // second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !live.moveHeldForTesting(); }, 1000));
    EXPECT_EQ(live.mouseX(), 62);
    // c is declared after live and so destroyed before it; the viewer has to let go of the chart
    // first.
    live.showChart(nullptr);
}

TEST_F(Viewer, WheelWithAndWithoutAReceiver)
{
    move(100, 60);
    EXPECT_FALSE(wheel(120)); // factor 1, nobody listens: left to the parent
    // A signal spy counts as a receiver. With it connected the same notch is accepted, though a
    // factor of 1 still leaves the width alone.
    QSignalSpy wheels(&viewer, &ChartDirectorImplementor::mouseWheel);
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(wheels.count(), 1);
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 1);

    viewer.setWheelZoomFactor(2);
    EXPECT_TRUE(wheel(120));
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 0.5);
    // Around the mouse: 25 % of the plot stays on the same value.
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft() + 0.25 * viewer.getViewPortWidth(), 0.25);
    viewer.fireHoldOffForTesting();
    EXPECT_TRUE(wheel(-120));
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 1);
    // Axes 1 zooms y only: the height halves from 1 to 0.5 and the width keeps its value.
    viewer.setZoomAxes(1);
    EXPECT_TRUE(wheel(120));
    EXPECT_DOUBLE_EQ(viewer.getViewPortWidth(), 1);
    EXPECT_DOUBLE_EQ(viewer.getViewPortHeight(), 0.5);
}

TEST_F(Viewer, DynamicLayerClearsOnItsEvent)
{
    chart->initDynamicLayer();
    // Only the lower-case "now" acts at once. Another spelling is stored in lower case as the name
    // of an event to wait for, so the layer is still there.
    viewer.clearDynamicLayerOn("NOW");
    EXPECT_EQ(viewer.clearOnEventForTesting(), "now");
    EXPECT_NE(chart->dynamicLayer(), nullptr);
    viewer.clearDynamicLayerOn("now");
    EXPECT_EQ(chart->dynamicLayer(), nullptr);
    EXPECT_TRUE(viewer.clearOnEventForTesting().isEmpty());

    chart->initDynamicLayer();
    viewer.clearDynamicLayerOn("MouseLeaveChart");
    // The mouse must be over the plot first, or there would be no plot area to leave and only the
    // chart's signal to see.
    move(100, 60);
    std::vector<std::string> order;
    QObject::connect(&viewer, &ChartDirectorImplementor::mouseLeavePlotArea, [&] { order.push_back("plot"); });
    QObject::connect(&viewer, &ChartDirectorImplementor::mouseLeaveChart, [&] { order.push_back("chart"); });
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&viewer, &leave);
    EXPECT_EQ(order, (std::vector<std::string> { "plot", "chart" }));
    EXPECT_EQ(chart->dynamicLayer(), nullptr);
    EXPECT_FALSE(viewer.mouseOverPlotArea());
}

TEST_F(Viewer, MouseBeforeAnyMoveAndClamped)
{
    // Until the mouse has moved, it is taken to be at the plot's lower right corner: 50 + 200 =
    // 250 and 30 + 100 = 130.
    EXPECT_EQ(viewer.mouseX(), 250);
    EXPECT_EQ(viewer.mouseY(), 130);
    move(10, 190);
    // The point lies left of and below the plot, so its plot position is clamped to the nearest
    // edges, x = 50 and y = 130.
    EXPECT_EQ(viewer.plotMouseX(), 50);
    EXPECT_EQ(viewer.plotMouseY(), 130);
    QSignalSpy onPlot(&viewer, &ChartDirectorImplementor::mouseMovePlotArea);
    QSignalSpy offPlot(&viewer, &ChartDirectorImplementor::mouseLeavePlotArea);
    move(100, 60);
    move(20, 60);
    EXPECT_EQ(onPlot.count(), 1);
    EXPECT_EQ(offPlot.count(), 1);
    // The picture is the chart's size.
    EXPECT_EQ(viewer.size(), QSize(300, 200));
}

TEST(ViewerControl, DragOnTheBarMovesTheViewer)
{
    ChartDirectorImplementor viewer;
    viewer.setManualTimersForTesting(true);
    viewer.setFullRange("x", 0, 100);
    viewer.setViewPortLeft(0.2);
    viewer.setViewPortWidth(0.3);
    Chart::XYChart main(300, 200);
    main.setPlotArea(50, 30, 200, 100);
    viewer.showChart(&main);
    ChartDirectorControlImplementor bar;
    Chart::XYChart overview(200, 24);
    overview.setPlotArea(50, 0, 100, 22);
    bar.showChart(&overview);
    bar.bindViewer(&viewer);
    EXPECT_EQ(bar.size(), QSize(200, 24));
    QSignalSpy changes(&viewer, &ChartDirectorImplementor::viewPortChanged);
    auto send = [&](QEvent::Type t, int x, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, QPointF(x, 10), QPointF(x, 10), QPointF(x, 10), b, bs, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    };
    // The bar's plot is 100 pixels wide from x = 50, so the viewer's window of 0.2 to 0.5 covers
    // 70 to 100, and 85 is its middle.
    send(QEvent::MouseButtonPress, 85, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 87, Qt::NoButton, Qt::LeftButton); // below the viewer's threshold
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft(), 0.2);
    send(QEvent::MouseMove, 95, Qt::NoButton, Qt::LeftButton);
    // Ten pixels from the press, of 100 for the full range, are 0.1: 0.2 + 0.1 = 0.3. The window
    // follows the mouse, opposite to a drag on the chart itself.
    EXPECT_DOUBLE_EQ(viewer.getViewPortLeft(), 0.3);
    EXPECT_EQ(changes.count(), 1);
    send(QEvent::MouseButtonRelease, 95, Qt::LeftButton, Qt::NoButton);
    // Binding another viewer leaves the first one's changes unheard.
    ChartDirectorImplementor other;
    bar.bindViewer(&other);
    EXPECT_EQ(bar.boundViewer(), &other);
    // disconnect returns false when there is no such connection, which shows that binding the
    // other viewer had already removed it.
    EXPECT_FALSE(QObject::disconnect(&viewer, &ChartDirectorImplementor::viewPortChanged, &bar,
        &ChartDirectorControlImplementor::onViewPortChanged));
    // Each chart is declared after the widget that shows it and is destroyed before it, so both
    // widgets let go here.
    bar.showChart(nullptr);
    viewer.showChart(nullptr);
}

} // namespace
