/*
 * Lets QLabel handle a mouse press or double click first, then emits the label's own signal if the
 * left button caused the event.
 */
#include "platform/Glimmet/Label.h"

#include <QtGui/QMouseEvent>

namespace Glimmet {

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
}

CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void CLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit SignalMouseClicked();
}

void CLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit SignalDoubleClicked();
}

} // namespace Glimmet
