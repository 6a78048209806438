/*
 * Keeps the visible window of a chart as fractions of a full data range and turns mouse pixels
 * into moves and zooms of it. Full ranges map fractions to axis values, and plot metrics map
 * pixels to fractions, so without metrics of a chart the drags, zooms and hit tests have nothing
 * to measure against. Zooms go through clampAxis, which holds the span between its zoom limit and
 * 1 and the window inside the range. The overview bar edits the same window through its manager
 * pointer, measuring each drag from the state stored at mouse down.
 */
#include "platform/ChartDirector/ViewPortManager.h"

#include <algorithm>
#include <cmath>

namespace Chart {

namespace {

// Slack for comparing fractions, so that rounding noise is not reported as a changed view port and
// does not trigger a redraw.
constexpr double kEps = 1e-12;

bool differs(double a, double b)
{
    return std::fabs(a - b) > kEps;
}

} // namespace

void ViewPortManager::setFullRange(const std::string& id, double lo, double hi)
{
    m_ranges[id] = Range { lo, hi };
}

// The window is read back in axis values under the old range and re-expressed in the new one. With
// 0 to 100, left 0.5 and width 0.2, the values 50 to 70 are visible; a new range 0 to 200 gives
// left 0.25 and width 0.1 for type 1, and left 0.9 and width 0.1 (180 to 200) for type 2.
bool ViewPortManager::updateFullRangeHV(const std::string& id, double lo, double hi, int updateType)
{
    const auto it = m_ranges.find(id);
    // The first range of an id has no old values to preserve, so the fractions stay as they are.
    if (it == m_ranges.end()) {
        m_ranges[id] = Range { lo, hi };
        return true;
    }
    const Range old = it->second;
    if (!differs(old.lo, lo) && !differs(old.hi, hi))
        return false;
    const double oldSpan = old.hi - old.lo;
    const double newSpan = hi - lo;
    it->second = Range { lo, hi };
    if (oldSpan > 0 && newSpan > 0) {
        // Both must be taken before m_left and m_width are overwritten below.
        const double visLo = old.lo + m_left * oldSpan;
        const double visSpan = m_width * oldSpan;
        if (updateType == 1) {
            m_width = std::min(1.0, visSpan / newSpan);
            m_left = (visLo - lo) / newSpan;
        } else if (updateType == 2) {
            m_width = std::min(1.0, visSpan / newSpan);
            m_left = 1.0 - m_width;
        }
    }
    // Type 1 can leave the window outside the new range when the old values are no longer in it;
    // this pulls it back.
    validateViewPort();
    return true;
}

double ViewPortManager::getValueAtViewPort(const std::string& id, double ratio) const
{
    const auto it = m_ranges.find(id);
    if (it == m_ranges.end())
        return 0;
    return it->second.lo + ratio * (it->second.hi - it->second.lo);
}

// Gives 0 for an absent, empty or reversed range, which also avoids dividing by zero. The result
// is not clamped: values outside the range give fractions below 0 or above 1.
double ViewPortManager::getViewPortAtValue(const std::string& id, double value) const
{
    const auto it = m_ranges.find(id);
    if (it == m_ranges.end() || !(it->second.hi > it->second.lo))
        return 0;
    return (value - it->second.lo) / (it->second.hi - it->second.lo);
}

// Repairs one axis in place. The size is settled first because the position's upper bound depends
// on it: position 0.9 with size 0.3 becomes 0.7. A size that is zero, negative or not a number
// becomes the full range.
bool ViewPortManager::clampAxis(double& pos, double& size, double limit)
{
    const double p0 = pos;
    const double s0 = size;
    if (!(size > 0) || std::isnan(size))
        size = 1;
    // The inner min keeps the lower bound at or below 1 even for a larger limit, as std::clamp
    // requires.
    size = std::clamp(size, std::min(1.0, std::max(limit, kEps)), 1.0);
    if (std::isnan(pos))
        pos = 0;
    pos = std::clamp(pos, 0.0, 1.0 - size);
    return differs(p0, pos) || differs(s0, size);
}

bool ViewPortManager::validateViewPort()
{
    // Two separate calls rather than one || expression, so that the vertical axis is clamped even
    // when the horizontal one has already changed.
    const bool h = clampAxis(m_left, m_width, m_zoomInWidth);
    const bool v = clampAxis(m_top, m_height, m_zoomInHeight);
    return h || v;
}

void ViewPortManager::setChartMetrics(const ChartMetrics* m)
{
    // Takes a copy, so the metrics passed in need not outlive the call.
    m_plot = m ? *m : ChartMetrics();
}

bool ViewPortManager::inPlotArea(int x, int y) const
{
    return m_plot.valid && x >= m_plot.left && x <= m_plot.left + m_plot.width && y >= m_plot.top
        && y <= m_plot.top + m_plot.height;
}

bool ViewPortManager::inExtendedPlotArea(int x, int y) const
{
    return m_plot.valid && x >= m_plot.left - m_mouseMargin && x <= m_plot.left + m_plot.width + m_mouseMargin
        && y >= m_plot.top - m_mouseMargin && y <= m_plot.top + m_plot.height + m_mouseMargin;
}

void ViewPortManager::startDrag()
{
    m_dragLeft = m_left;
    m_dragTop = m_top;
}

// dx and dy are totals since startDrag, not steps since the last move. Dragging right shows
// earlier values: with a 500 pixel plot and width 0.2, dx of 50 lowers the left fraction by 0.02.
bool ViewPortManager::dragTo(int axes, int dx, int dy)
{
    const double left = m_left;
    const double top = m_top;
    if (axes != 1 && m_plot.width > 0)
        m_left = std::clamp(m_dragLeft - static_cast<double>(dx) / m_plot.width * m_width, 0.0, 1.0 - m_width);
    if (axes != 0 && m_plot.height > 0)
        m_top = std::clamp(m_dragTop - static_cast<double>(dy) / m_plot.height * m_height, 0.0, 1.0 - m_height);
    return differs(left, m_left) || differs(top, m_top);
}

bool ViewPortManager::canZoomIn(int axes) const
{
    const bool h = m_width > m_zoomInWidth + kEps;
    const bool v = m_height > m_zoomInHeight + kEps;
    return axes == 0 ? h : axes == 1 ? v : (h || v);
}

bool ViewPortManager::canZoomOut(int axes) const
{
    const bool h = m_width < 1 - kEps;
    const bool v = m_height < 1 - kEps;
    return axes == 0 ? h : axes == 1 ? v : (h || v);
}

// Pixels become shares of the plot, then shares of the current window. With the plot at 100, 400
// wide, and a window of left 0.2 and width 0.4, pixels 200 to 300 are shares 0.25 to 0.5, giving
// left 0.3 and width 0.1. An axis with equal pixels or already at its zoom limit is left alone.
bool ViewPortManager::zoomTo(int axes, int x1, int y1, int x2, int y2)
{
    const double l0 = m_left, w0 = m_width, t0 = m_top, h0 = m_height;
    if (axes != 1 && m_plot.width > 0 && x1 != x2 && m_width > m_zoomInWidth + kEps) {
        const double a = (std::min(x1, x2) - m_plot.left) / static_cast<double>(m_plot.width);
        const double b = (std::max(x1, x2) - m_plot.left) / static_cast<double>(m_plot.width);
        const double lo = std::clamp(a, 0.0, 1.0);
        const double hi = std::clamp(b, 0.0, 1.0);
        double width = std::max((hi - lo) * m_width, m_zoomInWidth);
        double left = m_left + lo * m_width;
        clampAxis(left, width, m_zoomInWidth);
        m_left = left;
        m_width = width;
    }
    if (axes != 0 && m_plot.height > 0 && y1 != y2 && m_height > m_zoomInHeight + kEps) {
        const double a = (std::min(y1, y2) - m_plot.top) / static_cast<double>(m_plot.height);
        const double b = (std::max(y1, y2) - m_plot.top) / static_cast<double>(m_plot.height);
        const double lo = std::clamp(a, 0.0, 1.0);
        const double hi = std::clamp(b, 0.0, 1.0);
        double height = std::max((hi - lo) * m_height, m_zoomInHeight);
        double top = m_top + lo * m_height;
        clampAxis(top, height, m_zoomInHeight);
        m_top = top;
        m_height = height;
    }
    return differs(l0, m_left) || differs(w0, m_width) || differs(t0, m_top) || differs(h0, m_height);
}

// The point under the pixel moves to the middle of the window. With left 0.2, width 0.4 and a
// pixel at three quarters of the plot, the point is 0.5, and factor 2 gives width 0.2 and left
// 0.4.
bool ViewPortManager::zoomAt(int axes, int x, int y, double factor)
{
    if (!(factor > 0))
        return false;
    const double l0 = m_left, w0 = m_width, t0 = m_top, h0 = m_height;
    if (axes != 1 && m_plot.width > 0) {
        const double at = m_left + (x - m_plot.left) / static_cast<double>(m_plot.width) * m_width;
        double width = m_width / factor;
        double left = at - width / 2;
        clampAxis(left, width, m_zoomInWidth);
        m_left = left;
        m_width = width;
    }
    if (axes != 0 && m_plot.height > 0) {
        const double at = m_top + (y - m_plot.top) / static_cast<double>(m_plot.height) * m_height;
        double height = m_height / factor;
        double top = at - height / 2;
        clampAxis(top, height, m_zoomInHeight);
        m_top = top;
        m_height = height;
    }
    return differs(l0, m_left) || differs(w0, m_width) || differs(t0, m_top) || differs(h0, m_height);
}

bool ViewPortManager::zoomAround(int x, int y, double xFactor, double yFactor)
{
    if (!(xFactor > 0) || !(yFactor > 0))
        return false;
    const double l0 = m_left, w0 = m_width, t0 = m_top, h0 = m_height;
    if (m_plot.width > 0 && differs(xFactor, 1)) {
        const double frac = (x - m_plot.left) / static_cast<double>(m_plot.width);
        const double at = m_left + frac * m_width;
        double width = m_width / xFactor;
        double left = at - frac * width;
        clampAxis(left, width, m_zoomInWidth);
        m_left = left;
        m_width = width;
    }
    if (m_plot.height > 0 && differs(yFactor, 1)) {
        const double frac = (y - m_plot.top) / static_cast<double>(m_plot.height);
        const double at = m_top + frac * m_height;
        double height = m_height / yFactor;
        double top = at - frac * height;
        clampAxis(top, height, m_zoomInHeight);
        m_top = top;
        m_height = height;
    }
    return differs(l0, m_left) || differs(w0, m_width) || differs(t0, m_top) || differs(h0, m_height);
}

void ViewPortManager::syncDateAxisWithViewPort(const std::string& id, Axis* axis) const
{
    if (!axis || !hasFullRange(id))
        return;
    axis->setDateScale(getValueAtViewPort(id, m_left), getValueAtViewPort(id, m_left + m_width));
}

// ---- The overview bar ------------------------------------------------------------

double ViewPortControlBase::getProperty(int id) const
{
    const auto it = m_props.find(id);
    return it == m_props.end() ? 0 : it->second;
}

bool ViewPortControlBase::isOnPlotArea(int x, int y) const
{
    return m_chart && m_chart->hasPlotArea() && x >= m_chart->plotLeft() && x <= m_chart->plotRight()
        && y >= m_chart->plotTop() && y <= m_chart->plotBottom();
}

double ViewPortControlBase::frameLeftPx() const
{
    return m_chart->plotLeft() + m_manager->getViewPortLeft() * m_chart->plotWidth();
}

double ViewPortControlBase::frameRightPx() const
{
    return m_chart->plotLeft()
        + (m_manager->getViewPortLeft() + m_manager->getViewPortWidth()) * m_chart->plotWidth();
}

// Edges are tested before the inside and reach 3 pixels to either side; in a very narrow frame the
// left edge wins over the right.
int ViewPortControlBase::partAt(int x, int y) const
{
    if (!m_manager || !isOnPlotArea(x, y))
        return 0;
    const double l = frameLeftPx();
    const double r = frameRightPx();
    if (std::fabs(x - l) <= 3)
        return 4;
    if (std::fabs(x - r) <= 3)
        return 6;
    return x > l && x < r ? 5 : 0;
}

void ViewPortControlBase::paintViewPort()
{
    if (!m_chart || !m_manager || !m_chart->hasPlotArea())
        return;
    // Starts a fresh dynamic layer, so the frame of the previous paint disappears along with
    // anything else drawn there.
    DrawArea* d = m_chart->initDynamicLayer();
    const int l = static_cast<int>(std::lround(frameLeftPx()));
    const int r = static_cast<int>(std::lround(frameRightPx()));
    const int border = static_cast<int>(getProperty(kViewPortBorderColor));
    d->vline(m_chart->plotTop(), m_chart->plotBottom(), l, border);
    d->vline(m_chart->plotTop(), m_chart->plotBottom(), r, border);
}

void ViewPortControlBase::handleMouseDown(int x, int y)
{
    // Freezes the grabbed part and the window; handleMouseMove works from these until the button
    // is released. A press outside the frame stores part 0, which makes the following drag do
    // nothing.
    m_pressPart = partAt(x, y);
    m_pressX = x;
    if (m_manager) {
        m_pressLeft = m_manager->getViewPortLeft();
        m_pressWidth = m_manager->getViewPortWidth();
    }
    m_props[kNeedsControlRedraw] = 0;
    m_props[kNeedsChartRedraw] = 0;
    m_props[kNeedsHotSpotRedraw] = 0;
}

void ViewPortControlBase::handleMouseMove(int x, int y, bool dragging)
{
    m_props[kFramePartUnderMouse] = partAt(x, y);
    // The redraw flags describe this one event: cleared first, then set only if the window really
    // moves.
    m_props[kNeedsControlRedraw] = 0;
    m_props[kNeedsChartRedraw] = 0;
    m_props[kNeedsHotSpotRedraw] = 0;
    if (!dragging || !m_manager || !m_chart || m_pressPart == 0 || m_chart->plotWidth() <= 0)
        return;
    if (getProperty(kDragAxes) == 1) // only vertical dragging: the bar is horizontal
        return;
    const double d = static_cast<double>(x - m_pressX) / m_chart->plotWidth();
    double left = m_pressLeft;
    double width = m_pressWidth;
    if (m_pressPart == 5) {
        left = std::clamp(m_pressLeft + d, 0.0, 1.0 - width);
    } else if (m_pressPart == 4) {
        // The right edge stays put while the left one moves. From left 0.2 and width 0.3, a drag
        // of 40 pixels on a 400 pixel plot gives left 0.3 and width 0.2. The zoom limit stops the
        // edges from crossing.
        const double right = m_pressLeft + m_pressWidth;
        left = std::clamp(m_pressLeft + d, 0.0, right - m_manager->zoomInWidthLimit());
        width = right - left;
    } else if (m_pressPart == 6) {
        width = std::clamp(m_pressWidth + d, m_manager->zoomInWidthLimit(), 1.0 - left);
    }
    if (std::fabs(left - m_manager->getViewPortLeft()) > kEps || std::fabs(width - m_manager->getViewPortWidth()) > kEps) {
        m_manager->setViewPortLeft(left);
        m_manager->setViewPortWidth(width);
        m_manager->validateViewPort();
        m_props[kNeedsControlRedraw] = 1;
        m_props[kNeedsChartRedraw] = 1;
    }
}

void ViewPortControlBase::handleMouseUp(int /*x*/, int /*y*/)
{
    m_pressPart = 0;
    m_props[kNeedsControlRedraw] = 0;
    m_props[kNeedsChartRedraw] = 0;
    m_props[kNeedsHotSpotRedraw] = 0;
}

} // namespace Chart
