/*
 * Both functions start a property animation that is a child of its widget and is deleted when it
 * stops, so a caller must not keep the returned pointer beyond that. A null widget gives a null
 * result, and a negative duration counts as zero.
 */
#include "platform/Glimmet/Animation.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace Glimmet {

QPropertyAnimation* fadeOutAnimation(QWidget* window, int milliseconds)
{
    if (!window)
        return nullptr;
    auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setDuration(qMax(0, milliseconds));
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // Qt emits finished when the animation runs to its end, not when it is stopped early.
    QObject::connect(animation, &QPropertyAnimation::finished, window, [window]() { window->setWindowOpacity(1.0); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QPropertyAnimation* rightSlideAnimation(QWidget* widget, int milliseconds)
{
    if (!widget)
        return nullptr;
    // The present position is the target, so the widget must be in place before the call.
    const QPoint end = widget->pos();
    int rightEdge = 0;
    if (QWidget* parent = widget->parentWidget(); parent && !widget->isWindow()) {
        rightEdge = parent->width();
    } else {
        QScreen* screen = QGuiApplication::screenAt(widget->geometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // QRect::right() is the last pixel inside, hence the 1: a screen 1920 wide starting at 0
        // gives 1920.
        rightEdge = screen ? screen->geometry().right() + 1 : end.x() + widget->width();
    }
    auto* animation = new QPropertyAnimation(widget, "pos", widget);
    animation->setDuration(qMax(0, milliseconds));
    animation->setStartValue(QPoint(rightEdge, end.y()));
    animation->setEndValue(end);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace Glimmet
