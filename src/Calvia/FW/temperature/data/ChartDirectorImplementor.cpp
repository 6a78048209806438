/*
 * Draws ChartDirector charts into label pixmaps and turns mouse input into view-port changes. A
 * mouse move goes from mouseMoveEvent, possibly after being held back, to handleMove, which drags,
 * emits the signals and draws at its end if anything asked for it. View-port changes go through
 * refreshViewPort, whose viewPortChanged signal lets the slots hand in a new chart with showChart
 * before render runs. m_iRenderState ties this together: refreshPicture draws at once at 0 and
 * otherwise only marks the drawing as due. The overview control passes its own mouse input to the
 * bound viewer and redraws when that signal comes back.
 */
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"

#include <algorithm>
#include <cmath>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaMethod>
#include <QtCore/QTimerEvent>
#include <QtGui/QBitmap>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QToolTip>

namespace clientframework {

namespace {

// The six cursors, drawn here as 32 x 32 bit planes: a magnifier with a
// plus, a minus or a cross, and double arrows for dragging.
enum CursorKind { kZoomIn, kZoomOut, kNoZoom, kDragHorizontal, kDragVertical, kDragBoth, kCursorCount };

// A pixel set in both planes shows black, one set only in the mask shows white, and one set in
// neither is transparent. Each plane is 32 rows of 4 bytes.
struct Planes {
    uchar bits[128] = {};
    uchar mask[128] = {};
    // The lowest bit is the leftmost pixel, which must match Format_MonoLSB in makeCursor: x = 10,
    // y = 2 sets bit 2 of byte 9.
    void set(uchar* plane, int x, int y)
    {
        // Points outside the plane are dropped, so dot can spread its mask over the border without
        // writing past the array.
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            plane[y * 4 + x / 8] |= static_cast<uchar>(1u << (x % 8));
    }
    void dot(int x, int y)
    {
        set(bits, x, y);
        // The mask covers the 3 x 3 block around the point, which gives each black dot a white rim
        // and keeps the cursor visible on dark pictures.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                set(mask, x + dx, y + dy);
    }
};

void drawArrow(Planes& p, bool horizontal)
{
    for (int i = 4; i <= 26; ++i)
        horizontal ? p.dot(i, 15) : p.dot(15, i);
    // The strokes of each head run back from the tip. At the left end k = 1 gives (5, 14) and (5,
    // 16), k = 4 gives (8, 11) and (8, 19).
    for (int k = 1; k <= 4; ++k) {
        if (horizontal) {
            p.dot(4 + k, 15 - k), p.dot(4 + k, 15 + k), p.dot(26 - k, 15 - k), p.dot(26 - k, 15 + k);
        } else {
            p.dot(15 - k, 4 + k), p.dot(15 + k, 4 + k), p.dot(15 - k, 26 - k), p.dot(15 + k, 26 - k);
        }
    }
}

QCursor* makeCursor(CursorKind kind)
{
    Planes p;
    // This test relies on the enum order: the three magnifiers come before the drag cursors.
    if (kind <= kNoZoom) {
        // 64 steps of pi / 32 make one full turn with radius 8 around (13, 13), close enough
        // together to leave no gaps in the ring.
        for (int a = 0; a < 64; ++a) {
            const double t = a * 3.14159265358979 / 32;
            p.dot(13 + static_cast<int>(std::lround(8 * std::cos(t))), 13 + static_cast<int>(std::lround(8 * std::sin(t))));
        }
        // The handle starts on the ring: at 45 degrees 8 * cos is 5.66, rounded to 6, which is the
        // point (19, 19).
        for (int k = 0; k < 7; ++k)
            p.dot(19 + k, 19 + k);
        for (int k = -4; k <= 4; ++k) {
            if (kind == kNoZoom) {
                p.dot(13 + k, 13 + k);
                p.dot(13 + k, 13 - k);
            } else {
                p.dot(13 + k, 13);
                if (kind == kZoomIn)
                    p.dot(13, 13 + k);
            }
        }
    } else {
        // For kDragBoth both conditions hold, and the two arrows cross at (15, 15).
        if (kind != kDragVertical)
            drawArrow(p, true);
        if (kind != kDragHorizontal)
            drawArrow(p, false);
    }
    const QBitmap bits = QBitmap::fromData(QSize(32, 32), p.bits, QImage::Format_MonoLSB);
    const QBitmap mask = QBitmap::fromData(QSize(32, 32), p.mask, QImage::Format_MonoLSB);
    // The hot spot is the point where the arrow shafts cross. The caller owns the cursor.
    return new QCursor(bits, mask, 15, 15);
}

// Made on first use, deleted at exit.
const QCursor& cursorOf(CursorKind kind)
{
    static QCursor* cursors[kCursorCount] = {};
    static bool cleanupAdded = false;
    if (!cursors[kind])
        cursors[kind] = makeCursor(kind);
    if (!cleanupAdded) {
        cleanupAdded = true;
        // Post routines run while the application object is being destroyed, earlier than static
        // destructors would. The pointers are static, so the lambda captures nothing and can be
        // passed as a plain function.
        qAddPostRoutine([] {
            for (QCursor*& c : cursors) {
                delete c;
                c = nullptr;
            }
        });
    }
    return *cursors[kind];
}

// The chart is encoded as PNG and decoded again by Qt. Without a chart the pixmap stays null.
QPixmap pictureOf(Chart::XYChart* chart)
{
    QPixmap pixmap;
    if (chart)
        pixmap.loadFromData(chart->makeChart(Chart::PNG));
    return pixmap;
}

} // namespace

// ---- The viewer ---------------------------------------------------------------

ChartDirectorImplementor::ChartDirectorImplementor(QWidget* parent)
    : QLabel(parent)
{
    // Without tracking, Qt reports moves only while a button is down, and tooltips and track lines
    // need them all the time.
    setMouseTracking(true);
    m_elapsed.start();
}

ChartDirectorImplementor::~ChartDirectorImplementor() = default;

qint64 ChartDirectorImplementor::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

// Drops the hot spots of the previous chart, so a map for the new chart must be set after this
// call.
void ChartDirectorImplementor::showChart(Chart::XYChart* chart)
{
    m_pChart = chart;
    setHotSpotMap(nullptr);
    if (chart) {
        commitPendingSyncAxis(chart);
        // Drawing is put off in this state, so the layout is done now for code that needs the
        // chart's geometry before the picture is made.
        if (m_iRenderState != 0)
            chart->layout();
    }
    refreshPicture();
}

void ChartDirectorImplementor::setHotSpotMap(const char* imageMap)
{
    m_pHotSpots.reset();
    // -1 matches neither a hot spot nor the 0 for none, so the next move without a button down
    // sets the tooltip afresh even if the mouse stays on the same spot.
    m_iCurrentHotSpot = -1;
    m_bClickable = false;
    if (imageMap && *imageMap)
        m_pHotSpots = std::make_unique<Chart::ImageMapHandler>(imageMap);
}

void ChartDirectorImplementor::setBoxEdgeColor(const QColor& c)
{
    m_boxEdgeColor = c;
    for (QLabel* edge : m_box)
        if (edge)
            edge->setPalette(QPalette(c, c));
}

bool ChartDirectorImplementor::mouseOverPlotArea() const
{
    // The last position is kept after the mouse has left, so the position alone would not tell
    // whether it is still here.
    return m_bMouseInWidget && inExtendedPlotArea(mouseX(), mouseY());
}

void ChartDirectorImplementor::render()
{
    // State 1 means that nobody called refreshPicture since drawing was put off: the picture is
    // still right and only the state is reset.
    if (m_iRenderState == 1) {
        m_iRenderState = 0;
        return;
    }
    ++m_iRenders;
    if (m_pChart) {
        setPixmap(pictureOf(m_pChart));
        setFixedSize(m_pChart->getWidth(), m_pChart->getHeight());
        const Chart::ChartMetrics metrics = m_pChart->metrics();
        setChartMetrics(&metrics);
    } else {
        setPixmap(QPixmap());
        setChartMetrics(nullptr);
    }
    m_iRenderState = 0;
}

void ChartDirectorImplementor::refreshViewPort(bool redrawChart, bool redrawHotSpots)
{
    // A slot of viewPortChanged that calls back here is ignored; otherwise the signal would
    // recurse.
    if (m_bInViewPortChange)
        return;
    // Chart requests add up, while the latest hot-spot request wins. If a drag step asks for
    // (true, false) and the release for (false, true) within one hold-off, both flags are set when
    // it ends.
    m_bChartRedraw = m_bChartRedraw || redrawChart;
    m_bHotSpotRedraw = redrawHotSpots;
    if (m_bHoldOff)
        return;
    // Inside a mouse move the state is already 1 or 2 and handleMove does the drawing. Elsewhere
    // the state is raised here, so that several refreshPicture calls from the slots end in one
    // render.
    const bool renderNow = m_iRenderState == 0;
    if (renderNow)
        m_iRenderState = 1;
    validateViewPort();
    // The redraw flags stay set during the signal, because the slots read them to decide what to
    // rebuild.
    m_bInViewPortChange = true;
    emit viewPortChanged();
    m_bInViewPortChange = false;
    if (renderNow)
        render();
    m_bChartRedraw = false;
    m_bHotSpotRedraw = false;
    // The first request is served at once and those of the next m_iHoldOff milliseconds are
    // collected for holdOffElapsed.
    if (m_iHoldOff > 0) {
        m_bHoldOff = true;
        if (!m_bManualTimers)
            m_iHoldOffTimer = startTimer(m_iHoldOff, Qt::PreciseTimer);
    }
}

void ChartDirectorImplementor::holdOffElapsed()
{
    // Qt timers repeat until killed. The id is 0 when the hold-off was started with manual timers.
    if (m_iHoldOffTimer)
        killTimer(m_iHoldOffTimer);
    m_iHoldOffTimer = 0;
    m_bHoldOff = false;
    // Serves the collected requests in one go, which starts a new hold-off. With nothing
    // collected, the next request is served at once.
    if (m_bChartRedraw || m_bHotSpotRedraw)
        refreshViewPort(m_bChartRedraw, m_bHotSpotRedraw);
}

void ChartDirectorImplementor::refreshPicture()
{
    if (m_iRenderState == 0) {
        render();
        return;
    }
    // Rendered once, at the end of the move being handled; the shown chart
    // is the one drawn then.
    m_iRenderState = 2;
}

bool ChartDirectorImplementor::wheelZoom(int x, int y, int delta)
{
    if (m_dWheelZoom == 1)
        return false;
    // Turning back undoes a step: with a factor of 1.25 one direction zooms by 1.25 and the other
    // by 0.8. An axis that is not zoomed gets the factor 1.
    const double f = delta > 0 ? m_dWheelZoom : 1 / m_dWheelZoom;
    const double h = m_iZoomAxes == 1 ? 1 : f;
    const double v = m_iZoomAxes == 0 ? 1 : f;
    if (zoomAround(x, y, h, v))
        refreshViewPort(true, true);
    // True means that the wheel is in use here, even if the view port was at its limit and did not
    // change.
    return true;
}

// The name is stored in lower case for comparison in clearOnEvent. Null cancels a pending clear,
// and "now" clears at once.
void ChartDirectorImplementor::clearDynamicLayerOn(const char* event)
{
    m_clearOn = event ? QString::fromUtf8(event).toLower() : QString();
    if (m_clearOn == QLatin1String("now") && event && QByteArray(event) == "now")
        clearOnEvent(QStringLiteral("now"));
}

void ChartDirectorImplementor::clearOnEvent(const QString& e)
{
    if (m_clearOn != e)
        return;
    if (m_pChart)
        m_pChart->removeDynamicLayer();
    // The request is good for one event; the caller must set it again for the next layer.
    m_clearOn.clear();
    refreshPicture();
}

int ChartDirectorImplementor::mouseX() const
{
    // Until the first move the coordinate is -1, and the right edge of the plot area stands in for
    // it.
    return m_iMouseX >= 0 ? m_iMouseX : getPlotAreaLeft() + getPlotAreaWidth();
}

int ChartDirectorImplementor::mouseY() const
{
    return m_iMouseY >= 0 ? m_iMouseY : getPlotAreaTop() + getPlotAreaHeight();
}

int ChartDirectorImplementor::plotMouseX() const
{
    // std::clamp needs a lower bound no greater than the upper one, hence the max with 0 for the
    // width.
    return std::clamp(mouseX(), getPlotAreaLeft(), getPlotAreaLeft() + std::max(0, getPlotAreaWidth()));
}

int ChartDirectorImplementor::plotMouseY() const
{
    return std::clamp(mouseY(), getPlotAreaTop(), getPlotAreaTop() + std::max(0, getPlotAreaHeight()));
}

void ChartDirectorImplementor::mouseMoveEvent(QMouseEvent* event)
{
    m_bMouseInWidget = true;
    emit mouseMove(event);
    // The time counts from the end of the last handled move, so slow drawing does not use up the
    // pause. The max guards against a clock that steps back.
    const qint64 since = std::max<qint64>(0, now() - m_lastMoveClock);
    // A move less than 10 ms after the last one is held and later moves replace it until the 1 ms
    // timer fires. If the timer gets no turn, the first move at 250 ms or later is handled
    // directly.
    if ((m_pHeldMove && since < 250) || since < 10) {
        if (!m_pHeldMove && !m_bManualTimers)
            m_iMouseTimer = startTimer(1, Qt::PreciseTimer);
        // Qt's event is valid only during this handler, so a copy is kept.
        m_pHeldMove = std::make_unique<QMouseEvent>(event->type(), event->localPos(), event->windowPos(),
            event->screenPos(), event->button(), event->buttons(), event->modifiers());
    } else {
        handleMove(event);
    }
    chooseCursor();
}

void ChartDirectorImplementor::flushHeldMouseMove()
{
    if (!m_pHeldMove)
        return;
    // The event leaves the member first, because handleMove discards what m_pHeldMove holds and a
    // nested flush must not find it again.
    std::unique_ptr<QMouseEvent> held = std::move(m_pHeldMove);
    handleMove(held.get());
}

void ChartDirectorImplementor::handleMove(QMouseEvent* event)
{
    m_iMouseX = event->pos().x();
    m_iMouseY = event->pos().y();
    // From here to the render call at the end, picture requests only mark the drawing as due.
    m_iRenderState = 1;
    m_bInMouseMove = true;
    // A drag that began in the plot area counts as being on it even when the mouse goes outside,
    // which keeps the zoom cursor.
    m_bOnPlotArea = m_bDragging || inPlotArea(m_iMouseX, m_iMouseY);
    if (m_bDragging)
        dragStep(event);
    emit mouseMoveChart(event);
    if (inExtendedPlotArea(m_iMouseX, m_iMouseY)) {
        m_iInExtendedPlotArea = 1;
        emit mouseMovePlotArea(event);
    } else if (m_iInExtendedPlotArea) {
        m_iInExtendedPlotArea = 0;
        emit mouseLeavePlotArea(event);
        clearOnEvent(QStringLiteral("mouseleaveplotarea"));
    }
    if (event->buttons() != Qt::NoButton) {
        QToolTip::hideText();
    } else {
        const int hot = m_pHotSpots ? m_pHotSpots->getHotSpot(m_iMouseX, m_iMouseY) : 0;
        // The tooltip and the clickable flag change only when the mouse gets to another hot spot,
        // not on each move within one.
        if (hot != m_iCurrentHotSpot) {
            m_iCurrentHotSpot = hot;
            if (hot) {
                const char* path = m_pHotSpots->getValue("path");
                m_bClickable = path && *path;
                const char* title = m_pHotSpots->getValue("title");
                QToolTip::showText(event->globalPos(), QString::fromUtf8(title ? title : ""));
            } else {
                QToolTip::showText(event->globalPos(), m_plainToolTip);
                m_bClickable = false;
            }
        }
    }
    // A move still held at this point is older than the one just handled and would take the mouse
    // back, so it and its timer go.
    if (m_pHeldMove) {
        m_pHeldMove.reset();
    }
    if (m_iMouseTimer) {
        killTimer(m_iMouseTimer);
        m_iMouseTimer = 0;
    }
    render();
    m_bInMouseMove = false;
    m_lastMoveClock = now();
}

// Axes 0 tests x only, 1 tests y only, any other value either of them. With a threshold of 5 and a
// press at x = 100, 104 is still a click and 105 is a drag.
bool ChartDirectorImplementor::beyondThreshold(int axes, int x, int y) const
{
    return (axes != 1 && std::abs(x - m_iPressX) >= m_iDragThreshold)
        || (axes != 0 && std::abs(y - m_iPressY) >= m_iDragThreshold);
}

void ChartDirectorImplementor::dragStep(QMouseEvent* event)
{
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (m_iMouseUsage == 1) {
        // Once scrolling has begun the threshold no longer counts, so the chart can be dragged
        // back to where it started. The offsets are measured from the press, not from the previous
        // step.
        if (m_bDragScrolled || beyondThreshold(m_iDragAxes, x, y)) {
            m_bDragScrolled = true;
            if (dragTo(m_iDragAxes, x - m_iPressX, y - m_iPressY))
                refreshViewPort(true, false);
        }
    } else if (m_iMouseUsage == 3) {
        // Going back within the threshold takes the box away again, since a release there zooms at
        // the point instead of to the box.
        if (!canZoomIn(m_iZoomAxes) || !beyondThreshold(m_iZoomAxes, x, y)) {
            hideBox();
        } else if (m_iZoomAxes == 0) {
            showBox(x, getPlotAreaTop(), m_iPressX - x, getPlotAreaHeight());
        } else if (m_iZoomAxes == 1) {
            showBox(getPlotAreaLeft(), y, getPlotAreaWidth(), m_iPressY - y);
        } else {
            showBox(x, y, m_iPressX - x, m_iPressY - y);
        }
    }
}

void ChartDirectorImplementor::showBox(int x, int y, int w, int h)
{
    // Callers pass the current point and the signed distance to the press. For a press at 50 and
    // the mouse at 80, x = 80 and w = -30 become x = 50 and w = 30.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    if (!m_box[0]) {
        // The edges are made together on the first box, so testing m_box[0] covers all four. As
        // children they are deleted with the viewer.
        for (QLabel*& edge : m_box) {
            edge = new QLabel(this);
            edge->setAutoFillBackground(true);
            edge->setPalette(QPalette(m_boxEdgeColor, m_boxEdgeColor));
        }
    }
    const int e = m_iBoxEdgeWidth;
    m_box[2]->setGeometry(x, y, w, e); // top
    m_box[0]->setGeometry(x, y, e, h); // left
    // The + 1 puts the last row of the edge on y + h: y = 10, h = 30 and e = 2 cover rows 39 and
    // 40. The right edge does the same with columns.
    m_box[3]->setGeometry(x, y + h - e + 1, w, e); // bottom
    m_box[1]->setGeometry(x + w - e + 1, y, e, h); // right
    m_boxRect = QRect(x, y, w, h);
    for (QLabel* edge : m_box)
        edge->show();
}

void ChartDirectorImplementor::hideBox()
{
    if (!m_box[0])
        return;
    for (QLabel* edge : m_box)
        edge->hide();
}

bool ChartDirectorImplementor::selectionBoxShownForTesting() const
{
    // isHidden looks at the label's own flag; isVisible would be false whenever the viewer itself
    // is not on screen.
    return m_box[0] && !m_box[0]->isHidden();
}

void ChartDirectorImplementor::mousePressEvent(QMouseEvent* event)
{
    // The held move came before the press, so it is handled first, while no drag is on.
    flushHeldMouseMove();
    if (event->button() != Qt::LeftButton)
        return;
    if (inPlotArea(event->pos().x(), event->pos().y()) && m_iMouseUsage != 0) {
        m_bDragging = true;
        m_iPressX = event->pos().x();
        m_iPressY = event->pos().y();
        startDrag();
    }
}

void ChartDirectorImplementor::mouseReleaseEvent(QMouseEvent* event)
{
    // Handled while the drag is still on, so that its last step counts.
    flushHeldMouseMove();
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (event->button() == Qt::LeftButton && m_bDragging) {
        m_bDragging = false;
        hideBox();
        bool zoomed = false;
        if (m_iMouseUsage == 3) {
            if (canZoomIn(m_iZoomAxes)) {
                // A drag beyond the threshold zooms to the box, a plain click zooms around the
                // point by the zoom-in factor.
                zoomed = beyondThreshold(m_iZoomAxes, x, y) ? zoomTo(m_iZoomAxes, m_iPressX, m_iPressY, x, y)
                                                             : zoomAt(m_iZoomAxes, x, y, m_dZoomIn);
            }
        } else if (m_iMouseUsage == 4) {
            if (canZoomOut(m_iZoomAxes))
                zoomed = zoomAt(m_iZoomAxes, x, y, m_dZoomOut);
        } else if (m_bDragScrolled) {
            // The drag steps asked for the chart only; the hot spots are brought up to date once,
            // at the end.
            refreshViewPort(false, true);
        } else {
            emit clicked(event);
        }
        m_bDragScrolled = false;
        if (zoomed)
            refreshViewPort(true, true);
    } else {
        // Releases of other buttons, or of a press that started no drag, are reported as clicks
        // too.
        emit clicked(event);
    }
    chooseCursor();
}

void ChartDirectorImplementor::leaveEvent(QEvent* event)
{
    flushHeldMouseMove();
    m_bMouseInWidget = false;
    // No further move will report that the plot area was left, so it is done here, before the
    // leave signal of the chart.
    if (m_iInExtendedPlotArea) {
        m_iInExtendedPlotArea = 0;
        emit mouseLeavePlotArea(event);
        clearOnEvent(QStringLiteral("mouseleaveplotarea"));
    }
    emit mouseLeaveChart(event);
    clearOnEvent(QStringLiteral("mouseleavechart"));
}

void ChartDirectorImplementor::wheelEvent(QWheelEvent* event)
{
    const bool receivers = isSignalConnected(QMetaMethod::fromSignal(&ChartDirectorImplementor::mouseWheel));
    if (receivers) {
        flushHeldMouseMove();
        emit mouseWheel(event);
    }
    bool zoomed = false;
    if (mouseOverPlotArea())
        zoomed = wheelZoom(plotMouseX(), plotMouseY(), event->angleDelta().y());
    // An ignored event goes on to the parent, so a surrounding scroll area can scroll when the
    // viewer has no use for the wheel.
    if (!receivers && !zoomed)
        event->ignore();
    else
        event->accept();
}

void ChartDirectorImplementor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_iHoldOffTimer) {
        holdOffElapsed();
    } else if (event->timerId() == m_iMouseTimer) {
        // The timer would repeat, and one flush is enough.
        killTimer(m_iMouseTimer);
        m_iMouseTimer = 0;
        flushHeldMouseMove();
    } else {
        QLabel::timerEvent(event);
    }
}

// The first match wins: a scroll in progress, the zoom modes on the plot area, the hand over a
// clickable hot spot, then the inherited cursor.
void ChartDirectorImplementor::chooseCursor()
{
    auto custom = [this](CursorKind kind) {
        setCursor(cursorOf(kind));
        m_iCustomCursor = kind;
        m_cursorShape = Qt::BitmapCursor;
    };
    if (m_bDragScrolled) {
        custom(m_iDragAxes == 0 ? kDragHorizontal : m_iDragAxes == 1 ? kDragVertical : kDragBoth);
        return;
    }
    if (m_bOnPlotArea && m_iMouseUsage == 3) {
        custom(canZoomIn(m_iZoomAxes) ? kZoomIn : kNoZoom);
        return;
    }
    if (m_bOnPlotArea && m_iMouseUsage == 4) {
        custom(canZoomOut(m_iZoomAxes) ? kZoomOut : kNoZoom);
        return;
    }
    m_iCustomCursor = -1;
    if (m_bClickable) {
        setCursor(Qt::PointingHandCursor);
        m_cursorShape = Qt::PointingHandCursor;
    } else {
        unsetCursor();
        m_cursorShape = Qt::ArrowCursor;
    }
}

// ---- The overview bar ------------------------------------------------------------

ChartDirectorControlImplementor::ChartDirectorControlImplementor(QWidget* parent)
    : QLabel(parent)
{
    setMouseTracking(true);
    // The base is named in these calls because QObject has a setProperty as well and the plain
    // name would be ambiguous.
    Chart::ViewPortControlBase::setProperty(Chart::kViewPortBorderColor, 0xFFFFFF);
    Chart::ViewPortControlBase::setProperty(Chart::kViewPortFillColor, static_cast<double>(0xCC4D69F4u));
    Chart::ViewPortControlBase::setProperty(Chart::kOutsideFillColor, static_cast<double>(0xFF97A6C7u));
    Chart::ViewPortControlBase::setProperty(Chart::kBorderWidth, 1);
    Chart::ViewPortControlBase::setProperty(Chart::kSelectionColor, 0xF5252C);
    Chart::ViewPortControlBase::setProperty(Chart::kDragEnabled, 1);
}

ChartDirectorControlImplementor::~ChartDirectorControlImplementor() = default;

void ChartDirectorControlImplementor::showChart(Chart::XYChart* chart)
{
    m_pChart = chart;
    setChart(chart);
    refreshPicture();
}

// Null unbinds. The viewer is not owned and the pointer is plain, so unbind before the viewer is
// deleted.
void ChartDirectorControlImplementor::bindViewer(ChartDirectorImplementor* viewer)
{
    if (m_pViewer)
        disconnect(m_pViewer, nullptr, this, nullptr);
    m_pViewer = viewer;
    setViewPortManager(viewer);
    if (viewer)
        connect(viewer, &ChartDirectorImplementor::viewPortChanged, this,
            &ChartDirectorControlImplementor::onViewPortChanged);
    refreshPicture();
}

void ChartDirectorControlImplementor::refreshPicture()
{
    // The frame must be painted before the chart is turned into a picture, or the picture would
    // show the old one.
    paintViewPort();
    pictureStep();
}

void ChartDirectorControlImplementor::pictureStep()
{
    if (m_pChart) {
        setPixmap(pictureOf(m_pChart));
        setFixedSize(m_pChart->getWidth(), m_pChart->getHeight());
    } else {
        setPixmap(QPixmap());
    }
}

void ChartDirectorControlImplementor::onViewPortChanged()
{
    refreshPicture();
}

// The axes may be changed on the viewer at any time, so they are copied before each press, move
// and release is handled.
void ChartDirectorControlImplementor::syncAxes()
{
    if (m_pViewer) {
        Chart::ViewPortControlBase::setProperty(Chart::kZoomAxes, m_pViewer->zoomAxes());
        Chart::ViewPortControlBase::setProperty(Chart::kDragAxes, m_pViewer->dragAxes());
    }
}

void ChartDirectorControlImplementor::afterMouse(bool move)
{
    // The viewer's viewPortChanged signal comes back to onViewPortChanged, which redraws this
    // control too.
    if (m_pViewer && (getProperty(Chart::kNeedsChartRedraw) != 0 || getProperty(Chart::kNeedsHotSpotRedraw) != 0))
        m_pViewer->refreshViewPort(getProperty(Chart::kNeedsChartRedraw) != 0,
            getProperty(Chart::kNeedsHotSpotRedraw) != 0);
    if (!move)
        return;
    // Opposite parts of the frame add up to 10 and share a cursor: 1 and 9 one diagonal, 3 and 7
    // the other, 2 and 8 vertical, 4 and 6 horizontal.
    switch (static_cast<int>(getProperty(Chart::kFramePartUnderMouse))) {
    case 1:
    case 9:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case 2:
    case 8:
        setCursor(Qt::SizeVerCursor);
        break;
    case 3:
    case 7:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 4:
    case 6:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        unsetCursor();
    }
    if (getProperty(Chart::kNeedsControlRedraw) != 0)
        pictureStep();
}

void ChartDirectorControlImplementor::mousePressEvent(QMouseEvent* event)
{
    syncAxes();
    if (event->button() != Qt::LeftButton)
        return;
    m_iPressX = event->pos().x();
    m_iPressY = event->pos().y();
    handleMouseDown(m_iPressX, m_iPressY);
    afterMouse(false);
}

void ChartDirectorControlImplementor::mouseMoveEvent(QMouseEvent* event)
{
    syncAxes();
    const int x = event->pos().x();
    const int y = event->pos().y();
    // True once the mouse is the viewer's threshold or more away from the last press on either
    // axis. Without a viewer it stays false.
    const bool dragging = m_pViewer
        && (std::abs(x - m_iPressX) >= m_pViewer->dragThreshold() || std::abs(y - m_iPressY) >= m_pViewer->dragThreshold());
    handleMouseMove(x, y, dragging);
    afterMouse(true);
}

void ChartDirectorControlImplementor::mouseReleaseEvent(QMouseEvent* event)
{
    syncAxes();
    if (event->button() != Qt::LeftButton)
        return;
    handleMouseUp(event->pos().x(), event->pos().y());
    afterMouse(false);
}

void ChartDirectorControlImplementor::wheelEvent(QWheelEvent* event)
{
    // The mouse is over the overview and has no position in the viewer, so the zoom goes around
    // the centre of the viewer's plot area.
    if (m_pViewer && isOnPlotArea(event->position().toPoint().x(), event->position().toPoint().y())
        && m_pViewer->wheelZoom(m_pViewer->getPlotAreaLeft() + m_pViewer->getPlotAreaWidth() / 2,
            m_pViewer->getPlotAreaTop() + m_pViewer->getPlotAreaHeight() / 2, event->angleDelta().y())) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace clientframework
