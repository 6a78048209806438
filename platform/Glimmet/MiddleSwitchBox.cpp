/*
 * Paints a check box as a switch, taking the track colour and the knob's place from the check
 * state, the enabled state and the palette at each paint.
 */
#include "platform/Glimmet/MiddleSwitchBox.h"

#include <QtGui/QPainter>

namespace Glimmet {

CMiddleSwitchBox::CMiddleSwitchBox(QWidget* parent)
    : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CMiddleSwitchBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = std::min(height(), 24);
    const QRectF track(0, (height() - h) / 2.0, std::min(width(), 48), h);
    const bool on = isChecked();
    const QColor trackColor = !isEnabled() ? palette().color(QPalette::Disabled, QPalette::Button)
        : on                               ? palette().color(QPalette::Highlight)
                                           : palette().color(QPalette::Mid);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, h / 2.0, h / 2.0);
    const qreal knob = h - 4;
    // QRectF::right() is left plus width, so at 48 by 24 the 20 wide knob stands at x 2 when off
    // and at 26 when on.
    const qreal x = on ? track.right() - knob - 2 : track.left() + 2;
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace Glimmet
