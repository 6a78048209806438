// The view-port arithmetic: drags, zooms, limits, validation and full-range
// updates over a plot area of 100 x 50 pixels at (10, 20).

#include <gtest/gtest.h>

#include "platform/ChartDirector/ViewPortManager.h"

namespace {

// The plot covers x 10 to 110 and y 20 to 70, so horizontally a pixel p stands at (p - 10)
// percent.
Chart::ChartMetrics plot()
{
    Chart::ChartMetrics m;
    m.left = 10;
    m.top = 20;
    m.width = 100;
    m.height = 50;
    m.valid = true;
    return m;
}

// The full range is 1000 units long and starts at 1000, so a view-port position f stands for the
// value 1000 + 1000 * f.
class ViewPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Chart::ChartMetrics m = plot();
        vp.setChartMetrics(&m);
        vp.setFullRange("x", 1000, 2000);
    }
    Chart::ViewPortManager vp;
};

TEST_F(ViewPort, DragMovesByPixelsAndStopsAtTheEnds)
{
    vp.setViewPortLeft(0.4);
    vp.setViewPortWidth(0.2);
    vp.startDrag();
    // 50 pixels right over a 20 % wide view: the view goes 10 % left.
    EXPECT_TRUE(vp.dragTo(0, 50, 30));
    // 50 of 100 pixels, times the width 0.2, is 0.1 of the full range: 0.4 becomes 0.3.
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.3);
    EXPECT_DOUBLE_EQ(vp.getViewPortTop(), 0); // horizontal only
    EXPECT_TRUE(vp.dragTo(0, 1000, 0));
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0);
    // The result tells whether the view moved; at the left end a longer drag changes nothing.
    EXPECT_FALSE(vp.dragTo(0, 2000, 0));
    EXPECT_TRUE(vp.dragTo(0, -1000, 0));
    // The furthest left edge is 1 minus the width, 1 - 0.2.
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.8);
    // The full height cannot move vertically.
    EXPECT_FALSE(vp.dragTo(1, 0, 40));
}

TEST_F(ViewPort, ZoomToAtAndAround)
{
    // The rectangle from pixel 35 to 60 is 25 % to 50 % of the plot.
    EXPECT_TRUE(vp.zoomTo(0, 60, 30, 35, 60));
    // The corners were given from right to left, and the smaller pixel still becomes the left
    // edge. Direction 0 leaves the height at 1.
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.25);
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 0.25);
    EXPECT_DOUBLE_EQ(vp.getViewPortHeight(), 1);

    vp.setViewPortLeft(0);
    vp.setViewPortWidth(1);
    // Factor 2 centred at 30 % of the plot, pushed back inside at the left.
    EXPECT_TRUE(vp.zoomAt(0, 40, 0, 2));
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 0.5);
    // The centre 0.3 minus half the new width, 0.25.
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.05);
    // A factor below 1 zooms out: 0.5 / 0.5 brings the full width back, which leaves 0 as the only
    // possible left edge. The same call again has nothing to change and returns false.
    EXPECT_TRUE(vp.zoomAt(0, 60, 0, 0.5));
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 1);
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0);
    EXPECT_FALSE(vp.zoomAt(0, 60, 0, 0.5));

    // Around keeps the value under the pixel: 80 % of the plot stays 80 %.
    EXPECT_TRUE(vp.zoomAround(90, 20, 4, 1));
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 0.25);
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft() + 0.8 * vp.getViewPortWidth(), 0.8);
    EXPECT_DOUBLE_EQ(vp.getViewPortHeight(), 1);
}

TEST_F(ViewPort, ZoomInStopsAtTheWidthLimit)
{
    vp.setZoomInWidthLimit(0.1);
    EXPECT_TRUE(vp.canZoomIn(0));
    EXPECT_FALSE(vp.canZoomOut(0));
    // A factor of 100 would give a width of 0.01; the zoom stops at 0.1 and still counts as a
    // change.
    EXPECT_TRUE(vp.zoomAt(0, 60, 0, 100));
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 0.1);
    EXPECT_FALSE(vp.canZoomIn(0));
    EXPECT_TRUE(vp.canZoomOut(0));
    // One pixel of the plot would be far below the limit, and the view is already at it, so
    // nothing changes.
    EXPECT_FALSE(vp.zoomTo(0, 50, 0, 51, 0));
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 0.1);
    // Vertical zoom axes are told apart.
    EXPECT_TRUE(vp.canZoomIn(1));
    // The width limit holds back direction 0 alone; the height is still 1 here.
    EXPECT_TRUE(vp.canZoomIn(2));
}

// A left edge too far right is pulled back to 1 minus the width, so 0.8 with 0.5 becomes 0.5. A
// width above 1, of zero or below zero becomes the full view.
TEST_F(ViewPort, ValidationClampsWhatCallersSet)
{
    struct {
        double left, width, wantLeft, wantWidth;
    } cases[] = {
        { -0.2, 0.5, 0, 0.5 }, { 0.8, 0.5, 0.5, 0.5 }, { 0.2, 1.5, 0, 1 }, { 0.2, 0, 0, 1 }, { 0.2, -3, 0, 1 },
    };
    for (const auto& c : cases) {
        vp.setViewPortLeft(c.left);
        vp.setViewPortWidth(c.width);
        // True means something had to be corrected. The setters do not do this themselves, so
        // values set by hand need this call.
        EXPECT_TRUE(vp.validateViewPort());
        EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), c.wantLeft) << c.left << " " << c.width;
        EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), c.wantWidth) << c.left << " " << c.width;
    }
    // The last case has been corrected already, so a second pass finds nothing.
    EXPECT_FALSE(vp.validateViewPort());
}

TEST_F(ViewPort, FullRangeUpdatesKeepOrFollow)
{
    vp.setViewPortLeft(0.2);
    vp.setViewPortWidth(0.3); // shows 1200 to 1500
    // The same range again is no change.
    EXPECT_FALSE(vp.updateFullRangeHV("x", 1000, 2000, 1));
    // Type 1 keeps the visible values.
    EXPECT_TRUE(vp.updateFullRangeHV("x", 1000, 3000, 1));
    EXPECT_DOUBLE_EQ(vp.getValueAtViewPort("x", vp.getViewPortLeft()), 1200);
    EXPECT_DOUBLE_EQ(vp.getValueAtViewPort("x", vp.getViewPortLeft() + vp.getViewPortWidth()), 1500);
    // Type 2 keeps the span and moves it to the new end.
    EXPECT_TRUE(vp.updateFullRangeHV("x", 2000, 4000, 2));
    EXPECT_DOUBLE_EQ(vp.getValueAtViewPort("x", vp.getViewPortLeft() + vp.getViewPortWidth()), 4000);
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth() * 2000, 300);
    // A full view following a sliding window stays full.
    vp.setViewPortLeft(0);
    vp.setViewPortWidth(1);
    EXPECT_TRUE(vp.updateFullRangeHV("x", 2600, 4600, 2));
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 1);
    EXPECT_DOUBLE_EQ(vp.getValueAtViewPort("x", 0.5), 3600);
    EXPECT_DOUBLE_EQ(vp.getValueAtViewPort("y", 0.5), 0); // no such range
}

TEST_F(ViewPort, PlotAreaHitsAndDateAxisSync)
{
    EXPECT_TRUE(vp.inPlotArea(10, 20));
    // The right and bottom edges, 10 + 100 and 20 + 50, still belong to the plot.
    EXPECT_TRUE(vp.inPlotArea(110, 70));
    EXPECT_FALSE(vp.inPlotArea(111, 70));
    // x 8 is two pixels outside: a miss without a margin and a hit with one of 3.
    EXPECT_FALSE(vp.inExtendedPlotArea(8, 30));
    vp.setPlotAreaMouseMargin(3);
    EXPECT_TRUE(vp.inExtendedPlotArea(8, 30));
    // Without metrics no point counts as inside the plot.
    vp.setChartMetrics(nullptr);
    EXPECT_FALSE(vp.inPlotArea(50, 30));

    vp.setViewPortLeft(0.5);
    vp.setViewPortWidth(0.25);
    Chart::XYChart chart(200, 100);
    vp.syncDateAxisWithViewPort("x", chart.xAxis());
    // 1000 + 0.5 * 1000 is the start, and the width 0.25 adds 250.
    EXPECT_DOUBLE_EQ(chart.xAxis()->minValue(), 1500);
    EXPECT_DOUBLE_EQ(chart.xAxis()->maxValue(), 1750);
    EXPECT_TRUE(chart.xAxis()->isDateScale());
}

TEST(ViewPortControl, DragsTheFrameAndAsksForRedraws)
{
    Chart::XYChart overview(200, 24);
    // The plot runs from x 50 to 150, so one pixel is 0.01 of the full range and the view 0.2 to
    // 0.5 is a frame from 70 to 100.
    overview.setPlotArea(50, 0, 100, 22);
    Chart::ViewPortManager vp;
    vp.setFullRange("x", 0, 100);
    vp.setViewPortLeft(0.2);
    vp.setViewPortWidth(0.3);
    Chart::ViewPortControlBase control;
    control.setChart(&overview);
    control.setViewPortManager(&vp);
    EXPECT_TRUE(control.isOnPlotArea(60, 10));
    EXPECT_FALSE(control.isOnPlotArea(20, 10));

    control.handleMouseDown(85, 10); // inside the frame (70 to 100)
    // Dragging the frame moves the view with the mouse, 10 pixels for 0.1, where dragTo() moves it
    // against the mouse.
    control.handleMouseMove(95, 10, true);
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.3);
    EXPECT_EQ(control.getProperty(Chart::kNeedsChartRedraw), 1);
    EXPECT_EQ(control.getProperty(Chart::kFramePartUnderMouse), 5);
    control.handleMouseMove(400, 10, true);
    // The frame stops at 1 - 0.3, however far the mouse goes.
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.7);
    control.handleMouseUp(400, 10);
    EXPECT_EQ(control.getProperty(Chart::kNeedsChartRedraw), 0);

    // The right edge resizes the frame.
    control.handleMouseDown(150, 10);
    control.handleMouseMove(140, 10, true);
    EXPECT_DOUBLE_EQ(vp.getViewPortLeft(), 0.7);
    EXPECT_DOUBLE_EQ(vp.getViewPortWidth(), 0.2);
    // With no button held the move only reports the part under the mouse, here the edge at 120,
    // and asks for no redraw.
    control.handleMouseMove(121, 10, false);
    EXPECT_EQ(control.getProperty(Chart::kFramePartUnderMouse), 4);
    EXPECT_EQ(control.getProperty(Chart::kNeedsChartRedraw), 0);

    control.paintViewPort();
    ASSERT_NE(overview.dynamicLayer(), nullptr);
    EXPECT_EQ(overview.dynamicLayer()->shapes().size(), 2u);
}

} // namespace
