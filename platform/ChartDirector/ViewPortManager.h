#pragma once

// The view port of an interactive chart: the visible part of the full data
// range as left/top and width/height fractions of it (0 to 1), moved by
// drags, zooms and full-range updates, over the plot area of the chart last
// laid out. ViewPortControlBase is the overview bar's side of it: the view
// port drawn as a frame over an overview chart and moved by the mouse.

#include <map>
#include <string>

#include "platform/ChartDirector/XYChart.h"

namespace Chart {

class ViewPortManager {
public:
    virtual ~ViewPortManager() = default;

    double getViewPortLeft() const { return m_left; }
    double getViewPortTop() const { return m_top; }
    double getViewPortWidth() const { return m_width; }
    double getViewPortHeight() const { return m_height; }
    void setViewPortLeft(double v) { m_left = v; }
    void setViewPortTop(double v) { m_top = v; }
    void setViewPortWidth(double v) { m_width = v; }
    void setViewPortHeight(double v) { m_height = v; }
    void setZoomInWidthLimit(double v) { m_zoomInWidth = v; }
    void setZoomInHeightLimit(double v) { m_zoomInHeight = v; }
    double zoomInWidthLimit() const { return m_zoomInWidth; }

    // The full range of an axis ("x" horizontal, any other vertical).
    void setFullRange(const std::string& id, double lo, double hi);
    bool hasFullRange(const std::string& id) const { return m_ranges.count(id) != 0; }
    // A new horizontal full range. Type 1 keeps the visible values, type 2
    // keeps the visible span and moves it to the new end, any other keeps
    // the fractions. True when the range changed.
    bool updateFullRangeHV(const std::string& id, double lo, double hi, int updateType);
    // The value at a fraction of the full range (0 without a range).
    double getValueAtViewPort(const std::string& id, double ratio) const;
    double getViewPortAtValue(const std::string& id, double value) const;

    // Clamps the view port into the full range and the zoom limits; true
    // when that changed it.
    bool validateViewPort();

    // Plot metrics of the chart last laid out (null clears them).
    void setChartMetrics(const ChartMetrics* m);
    int getPlotAreaLeft() const { return m_plot.left; }
    int getPlotAreaTop() const { return m_plot.top; }
    int getPlotAreaWidth() const { return m_plot.width; }
    int getPlotAreaHeight() const { return m_plot.height; }
    bool inPlotArea(int x, int y) const;
    // The plot area grown by the extended margin (mouse tracking keeps going
    // a little outside the lines).
    bool inExtendedPlotArea(int x, int y) const;
    void setPlotAreaMouseMargin(int m) { m_mouseMargin = m; }

    // Drags, from the view port at startDrag. Axes: 0 horizontal, 1
    // vertical, any other both. True when the view port changed.
    void startDrag();
    bool dragTo(int axes, int dx, int dy);
    bool canZoomIn(int axes) const;
    bool canZoomOut(int axes) const;
    // The view port becomes the pixel rectangle of the plot area.
    bool zoomTo(int axes, int x1, int y1, int x2, int y2);
    // Zooms by the factor (above 1 in, below 1 out), centred at the pixel.
    bool zoomAt(int axes, int x, int y, double factor);
    // Zooms by the two factors keeping the value under the pixel in place.
    bool zoomAround(int x, int y, double xFactor, double yFactor);

    // The axis shows the visible part of the full range as a date scale.
    void syncDateAxisWithViewPort(const std::string& id, Axis* axis) const;
    // A synchronisation asked for before a chart is shown: nothing left to do
    // here, the charts synchronise as they are built.
    void commitPendingSyncAxis(XYChart*) {}

private:
    struct Range {
        double lo = 0, hi = 0;
    };
    bool clampAxis(double& pos, double& size, double limit);

    double m_left = 0, m_top = 0, m_width = 1, m_height = 1;
    double m_zoomInWidth = 1e-9, m_zoomInHeight = 1e-9;
    double m_dragLeft = 0, m_dragTop = 0;
    std::map<std::string, Range> m_ranges;
    ChartMetrics m_plot;
    int m_mouseMargin = 0;
};

// Properties of ViewPortControlBase.
enum ViewPortControlProperty {
    kViewPortFillColor = 6,
    kViewPortBorderColor = 7,
    kOutsideFillColor = 8,
    kBorderWidth = 9,
    kSelectionColor = 10,
    kDragEnabled = 11,
    kZoomAxes = 12,
    kDragAxes = 13,
    kFramePartUnderMouse = 14, // 5 inside, 4 and 6 the left and right edges, 0 outside
    kNeedsControlRedraw = 15,
    kNeedsChartRedraw = 16,
    kNeedsHotSpotRedraw = 17,
};

class ViewPortControlBase {
public:
    virtual ~ViewPortControlBase() = default;

    void setChart(XYChart* chart) { m_chart = chart; }
    XYChart* chart() const { return m_chart; }
    void setViewPortManager(ViewPortManager* m) { m_manager = m; }
    ViewPortManager* viewPortManager() const { return m_manager; }
    void setProperty(int id, double value) { m_props[id] = value; }
    double getProperty(int id) const;
    bool isOnPlotArea(int x, int y) const;
    // Draws the view-port frame over the chart's dynamic layer.
    void paintViewPort();
    void handleMouseDown(int x, int y);
    void handleMouseMove(int x, int y, bool dragging);
    void handleMouseUp(int x, int y);

private:
    int partAt(int x, int y) const;
    double frameLeftPx() const;
    double frameRightPx() const;

    XYChart* m_chart = nullptr;
    ViewPortManager* m_manager = nullptr;
    std::map<int, double> m_props;
    int m_pressPart = 0;
    int m_pressX = 0;
    double m_pressLeft = 0, m_pressWidth = 0;
};

} // namespace Chart
