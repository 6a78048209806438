/*
 * Turns a left-button press followed by enough movement into a drag that carries the button's
 * named properties. The mouse handlers track the press and call runDrag, which blocks until the
 * drop and then reports the outcome through signals.
 */
#include "platform/Glimmet/DragableToolButton.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

namespace Glimmet {

CDragableToolButton::CDragableToolButton(QWidget* parent)
    : QToolButton(parent)
{
}

void CDragableToolButton::SetDragProperty(const QByteArray& name, const QVariant& value)
{
    for (auto& entry : m_dragProperties) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_dragProperties.append({ name, value });
}

QVariant CDragableToolButton::GetDragProperty(const QByteArray& name) const
{
    for (const auto& entry : m_dragProperties) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

// The entries travel as dynamic properties of the mime object, not as mime formats, so a receiver
// reads them with property(). QDrag takes ownership of the object.
QMimeData* CDragableToolButton::CreateMimeData() const
{
    auto* mime = new QMimeData;
    for (const auto& entry : m_dragProperties)
        mime->setProperty(entry.first.constData(), entry.second);
    return mime;
}

void CDragableToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        m_bPressed = true;
    }
    QToolButton::mousePressEvent(event);
}

void CDragableToolButton::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4
    // down is enough. Clearing m_bPressed lets one press start one drag at most.
    if (m_bPressed && m_bDragEnabled && (event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_bPressed = false;
        // The press is given up, so the drag's end is no click.
        setDown(false);
        runDrag();
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void CDragableToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = false;
    QToolButton::mouseReleaseEvent(event);
}

void CDragableToolButton::runDrag()
{
    // Slots of the signals below, or code run during exec(), may delete the button, and the drag
    // goes with it as its child. Hence self is tested before members or the drag are used again.
    QPointer<CDragableToolButton> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(CreateMimeData());
    if (!icon().isNull()) {
        drag->setPixmap(icon().pixmap(iconSize()));
        drag->setHotSpot(QPoint(iconSize().width() / 2, iconSize().height() / 2));
    }
    emit signalDragBegin();
    if (!self)
        return;
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (!self)
        return;
    // Where the drop landed: a widget of this application, or null. A drop
    // on the parent counts as staying, also when the parent refused it.
    QWidget* target = qobject_cast<QWidget*>(drag->target());
    QWidget* home = parentWidget();
    // Settled before signalDragEnd, whose slots may change the widgets. A drop on a sibling counts
    // as home, since the parent is its ancestor; a null target does not, so signalDragout follows.
    const bool onHome = target && home && (target == home || home->isAncestorOf(target));
    drag->deleteLater();
    emit signalDragEnd(action);
    if (self && !onHome)
        emit signalDragout();
}

} // namespace Glimmet
