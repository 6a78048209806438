/*
 * Turns mouse drags and wheel steps on a display window into a zoom region and announces it by
 * signal. Start installs the object as the widget's event filter; eventFilter then feeds OnMove,
 * OnRelease and OnWheel, and the last two end in AcceptOrRestore, which publishes a region or
 * falls back to the saved one. The region corners belong to the event handling, while Draw reads
 * just the surface and the drag rectangle, under the mutex. Stop removes the filter, announces the
 * whole picture and resets the state.
 */
#include "src/Calvia/FW/playwindow/DigitalZoomDelegate.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include "src/Calvia/FW/playwindow/PlaybackPictures.h"

namespace OrvoPlayWindow {

namespace {

const QPointF kUnset(-1, -1);
constexpr COLORREF kRubberBandColour = 0xA8A8AC;
// The smallest part of the window, in pixels each way, a region may show.
constexpr double kMinimumPixels = 32;
// One wheel step removes or adds this share of the region's width and height.
constexpr float kWheelSteps = 50;

// One coordinate at exactly -1 is enough to make the point count as unset.
bool IsSet(const QPointF& p)
{
    return p.x() != -1 && p.y() != -1;
}

double Clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

QCursor ZoomCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/Orvo7731/PTZ/Images/Public/Component/PTZ/EZoom.png")), 11, 11);
}

} // namespace

CDigitalZoomDelegate::CDigitalZoomDelegate(QObject* parent)
    : CAbstractDrawDelegate(parent)
{
    InitPlaybackPictures();
    Reset();
}

int CDigitalZoomDelegate::GetDrawType()
{
    return 1;
}

// A null widget changes nothing and gives false. The surface size is copied under the mutex
// because Draw cannot ask the widget for it from the drawing thread.
bool CDigitalZoomDelegate::Start(QWidget* widget)
{
    if (widget == nullptr) {
        return false;
    }
    m_pWidget = widget;
    {
        QMutexLocker lock(&m_mutex);
        m_surface = widget->rect();
    }
    widget->installEventFilter(this);
    emit SignalDigitalZoomChanged(true);
    return true;
}

void CDigitalZoomDelegate::Stop()
{
    if (!IsStarted()) {
        return;
    }
    m_pWidget->setCursor(Qt::ArrowCursor);
    m_pWidget->removeEventFilter(this);
    m_pWidget = nullptr;
    {
        // With an empty surface DragCorners fails, so a Draw that comes after this point leaves
        // the picture alone.
        QMutexLocker lock(&m_mutex);
        m_surface = QRect();
    }
    emit SignalDigitalZoomRegion(-1, -1, -1, -1);
    emit SignalDigitalZoomChanged(false);
    Reset();
}

bool CDigitalZoomDelegate::IsStarted()
{
    // The QPointer clears itself when the widget is destroyed, so this turns false then even
    // without a call to Stop.
    return !m_pWidget.isNull();
}

void CDigitalZoomDelegate::AfterStart() {}

void CDigitalZoomDelegate::Reset()
{
    QMutexLocker lock(&m_mutex);
    m_dragStart = kUnset;
    m_dragEnd = kUnset;
    m_regionTopLeft = kUnset;
    m_regionBottomRight = kUnset;
}

// Scales the drag fractions to pixels and keeps the lower right corner inside the surface. On a
// 640 by 480 surface a drag from (0.25, 0.5) to (1, 1) gives (160, 240) and (639, 479), because
// QRect::right() is the width less one.
bool CDigitalZoomDelegate::DragCorners(QPoint& topLeft, QPoint& bottomRight) const
{
    if (m_surface.isNull() || m_dragStart == kUnset || m_dragEnd == kUnset) {
        return false;
    }
    const double w = m_surface.width();
    const double h = m_surface.height();
    topLeft = QPoint(static_cast<int>(std::trunc(m_dragStart.x() * w)), static_cast<int>(std::trunc(m_dragStart.y() * h)));
    bottomRight = QPoint(static_cast<int>(std::trunc(std::min(m_dragEnd.x() * w, double(m_surface.right())))),
        static_cast<int>(std::trunc(std::min(m_dragEnd.y() * h, double(m_surface.bottom())))));
    return true;
}

void CDigitalZoomDelegate::Draw(long /*port*/, HDC dc)
{
    QMutexLocker lock(&m_mutex);
    QPoint tl;
    QPoint br;
    if (!DragCorners(tl, br)) {
        return;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kRubberBandColour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, tl.x(), tl.y(), nullptr);
    LineTo(dc, tl.x(), br.y());
    MoveToEx(dc, tl.x(), tl.y(), nullptr);
    LineTo(dc, br.x(), tl.y());
    LineTo(dc, br.x(), br.y());
    LineTo(dc, tl.x(), br.y());
    // GDI does not delete a pen that is still selected into a device context, so the previous one
    // goes back first.
    if (previous != nullptr) {
        SelectObject(dc, previous);
    }
    DeleteObject(pen);
}

// The result is false on every path, so the widget still receives the events that are watched
// here.
bool CDigitalZoomDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nullptr || watched != m_pWidget.data()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Compares the whole button set, so a left press while another button is held starts no
        // drag.
        if (mouse->buttons() == Qt::LeftButton) {
            m_pressPos = mouse->localPos();
            m_bDragging = true;
            m_savedTopLeft = m_regionTopLeft;
            m_savedBottomRight = m_regionBottomRight;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_bDragging) {
            OnMove(static_cast<QMouseEvent*>(event)->localPos());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_bDragging) {
            OnRelease(static_cast<QMouseEvent*>(event)->localPos());
        }
        break;
    case QEvent::Wheel:
        OnWheel(*static_cast<QWheelEvent*>(event));
        break;
    case QEvent::Enter:
        m_pWidget->setCursor(ZoomCursor());
        break;
    case QEvent::Leave:
        m_pWidget->setCursor(Qt::ArrowCursor);
        break;
    case QEvent::Resize: {
        QMutexLocker lock(&m_mutex);
        // Qt sends the resize event after the widget has taken its new size, so rect() is already
        // the new one.
        m_surface = m_pWidget->rect();
        break;
    }
    default:
        break;
    }
    return false;
}

// Works out the region from the press point and the current point on each move, relative to the
// region saved at the press. The signal is emitted after the lock's scope ends, because a directly
// connected slot that came back to this mutex would deadlock.
void CDigitalZoomDelegate::OnMove(const QPointF& pos)
{
    QVector<Sirrow::Sharp> shapes;
    {
        QMutexLocker lock(&m_mutex);
        const double w = m_pWidget->width();
        const double h = m_pWidget->height();
        if (w <= 0 || h <= 0) {
            return;
        }
        m_dragStart = QPointF(Clamp01(m_pressPos.x() / w), Clamp01(m_pressPos.y() / h));
        m_dragEnd = QPointF(Clamp01(pos.x() / w), Clamp01(pos.y() / h));
        // A drag inside a zoomed picture is mapped into the saved region. With saved x from 0.5 to
        // 1, the span is 0.5, and a drag from 0.2 to 0.6 of the window becomes 0.6 to 0.8 of the
        // picture. Unset corners pass the window fractions through.
        const QPointF span = m_savedBottomRight - m_savedTopLeft;
        const auto map = [&](const QPointF& p, bool set) {
            return set ? QPointF(m_savedTopLeft.x() + span.x() * p.x(), m_savedTopLeft.y() + span.y() * p.y()) : p;
        };
        m_regionTopLeft = map(m_dragStart, IsSet(m_savedTopLeft));
        m_regionBottomRight = map(QPointF(pos.x() / w, pos.y() / h), IsSet(m_savedBottomRight));

        QPoint tl;
        QPoint br;
        if (DragCorners(tl, br)) {
            Sirrow::Sharp shape;
            shape.iKind = 1;
            shape.byFlag = 0;
            shape.colour = kRubberBandColour;
            shape.points = { { tl.x(), tl.y() }, { br.x(), br.y() } };
            shapes << shape;
        }
    }
    if (!shapes.isEmpty()) {
        emit SignalDrawDigitalZoom(shapes);
    }
}

void CDigitalZoomDelegate::OnRelease(const QPointF& pos)
{
    m_bDragging = false;
    // A plain click lands here as well, since equal x counts as not across. A level drag to the
    // right goes to the other branch, where its region has no height and AcceptOrRestore turns it
    // down.
    if (m_pressPos.x() >= pos.x() || m_pressPos.y() > pos.y()) {
        // Dragged back, up or not across: the whole picture again.
        m_regionTopLeft = m_regionBottomRight = kUnset;
        m_savedTopLeft = m_savedBottomRight = kUnset;
        emit SignalDigitalZoomRegion(-1, -1, -1, -1);
    } else {
        // OnMove leaves the lower right corner unclamped, so a release outside the window is
        // limited here. With saved x from 0.4 to 0.8, a release at 1.5 window widths maps to 1.0
        // and is then cut to 0.8.
        double right = std::min(m_regionBottomRight.x(), 1.0);
        double bottom = std::min(m_regionBottomRight.y(), 1.0);
        if (IsSet(m_savedBottomRight)) {
            right = std::min(right, m_savedBottomRight.x());
            bottom = std::min(bottom, m_savedBottomRight.y());
        }
        m_regionBottomRight = QPointF(right, bottom);
        AcceptOrRestore();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_dragStart = m_dragEnd = kUnset;
    }
    emit SignalDrawDigitalZoom(QVector<Sirrow::Sharp>());
}

void CDigitalZoomDelegate::OnWheel(const QWheelEvent& wheel)
{
    const QPoint delta = wheel.angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        return; // horizontal
    }
    QRect surface;
    {
        QMutexLocker lock(&m_mutex);
        surface = m_surface;
    }
    const QPoint pos = wheel.position().toPoint();
    if (surface.isNull() || !surface.contains(pos) || surface.width() <= 0 || surface.height() <= 0) {
        return;
    }
    // The pointer's place in the window as a fraction; it decides how a step is shared between
    // opposite sides.
    float ax = float(pos.x() - surface.left()) / float(surface.width());
    float ay = float(pos.y() - surface.top()) / float(surface.height());
    float l = float(m_regionTopLeft.x());
    float t = float(m_regionTopLeft.y());
    float r = float(m_regionBottomRight.x());
    float b = float(m_regionBottomRight.y());
    // An unset corner gives 0 here and a real one at least 1, so the threshold separates them
    // without an exact float comparison.
    const bool set = l + 1 >= 0.01f;
    if (delta.y() > 0) {
        if (!set) {
            l = 0;
            t = 0;
            r = 1;
            b = 1;
        }
        const float w = r - l;
        const float h = b - t;
        // The picture point under the pointer stays put. From the whole picture with the pointer
        // in the middle, one step gives 0.01 to 0.99 each way, a fiftieth less.
        l += w * ax / kWheelSteps;
        t += h * ay / kWheelSteps;
        r -= w * (1 - ax) / kWheelSteps;
        b -= h * (1 - ay) / kWheelSteps;
    } else {
        if (!set) {
            return;
        }
        if (l < 0.001f || t < 0.001f || 1 - r < 0.001f || 1 - b < 0.001f) {
            // At an edge: grow away from it.
            const auto anchor = [](float low, float high) {
                if (low < 0.001f) {
                    return 0.0f;
                }
                if (high > 0.999f) {
                    return 1.0f;
                }
                return high == 0 ? 0.0f : std::min(1.0f, std::max(0.0f, low / high));
            };
            // The pointer is ignored once a side touches an edge. For 0 to 0.5 the anchor is 0, so
            // the step goes wholly to the far side and gives 0 to 0.51; for 0.2 to 0.8 it is 0.25,
            // which adds 0.003 on the near side and 0.009 on the far one.
            ax = anchor(l, r);
            ay = anchor(t, b);
        }
        const float w = r - l;
        const float h = b - t;
        l -= w * ax / kWheelSteps;
        t -= h * ay / kWheelSteps;
        r += w * (1 - ax) / kWheelSteps;
        b += h * (1 - ay) / kWheelSteps;
        // Sides close to an edge or past it snap onto it. Zooming out therefore ends at (0, 0) to
        // (1, 1), which is still a set region, not the unset corners.
        if (l < 0.001f) {
            l = 0;
        }
        if (t < 0.001f) {
            t = 0;
        }
        if (r > 0.999f) {
            r = 1;
        }
        if (b > 0.999f) {
            b = 1;
        }
    }
    m_regionTopLeft = QPointF(l, t);
    m_regionBottomRight = QPointF(r, b);
    AcceptOrRestore();
}

// The limit is strict: in a window 640 pixels wide the region must be wider than 0.05. A missing
// widget gives an empty rectangle and so a refusal. Restoring emits nothing, because the last
// announced region still holds, and the restored corners may be the unset ones.
void CDigitalZoomDelegate::AcceptOrRestore()
{
    const QRect rect = m_pWidget ? m_pWidget->rect() : QRect();
    const bool passes = rect.width() * (m_regionBottomRight.x() - m_regionTopLeft.x()) > kMinimumPixels
        && rect.height() * (m_regionBottomRight.y() - m_regionTopLeft.y()) > kMinimumPixels;
    if (passes) {
        emit SignalDigitalZoomRegion(float(m_regionTopLeft.x()), float(m_regionTopLeft.y()),
            float(m_regionBottomRight.x()), float(m_regionBottomRight.y()));
        m_savedTopLeft = m_regionTopLeft;
        m_savedBottomRight = m_regionBottomRight;
    } else {
        m_regionTopLeft = m_savedTopLeft;
        m_regionBottomRight = m_savedBottomRight;
    }
}

} // namespace OrvoPlayWindow
