/*
 * Passes the viewport's mouse traffic to the parent disc along two paths: presses, releases,
 * enters and leaves go through the event filter that the constructor installs, moves through
 * mouseMoveEvent. The disc is looked up as the parent widget on each event, so under a parent of
 * another type nothing is handed over. Filtered events carry on to the view in either case.
 */
#include "src/Calvia/FW/ptz/PTZGraphicsView.h"

#include <QtGui/QMouseEvent>

#include "src/Calvia/FW/ptz/PTZCloud.h"

CPTZGraphicsView::CPTZGraphicsView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    // The disc is painted below the view: the view draws only its shadow
    // items, never a ground or a frame of its own.
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // Moves arrive at the viewport; without tracking there, Qt would send them only while a button
    // is held and hovering would go unnoticed.
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
}

bool CPTZGraphicsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != viewport())
        return QGraphicsView::eventFilter(watched, event);
    auto* disc = qobject_cast<CPTZCloud*>(parentWidget());
    if (!disc)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        disc->onViewMousePress(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        disc->onViewMouseRelease(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Enter:
        disc->onViewEnter(event);
        break;
    case QEvent::Leave:
        disc->onViewLeave(event);
        break;
    default:
        break;
    }
    // The events still reach the viewport.
    return QGraphicsView::eventFilter(watched, event);
}

void CPTZGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    if (auto* disc = qobject_cast<CPTZCloud*>(parentWidget()))
        disc->onViewMouseMove(event);
    // Qt delivers a mouse event already accepted, so the base handler runs only after the disc has
    // ignored the event.
    if (!event->isAccepted())
        QGraphicsView::mouseMoveEvent(event);
}
