/*
 * Reserves room on the left through the label's indent and paints a round point there after the
 * base class has drawn the text.
 */
#include "platform/Glimmet/LabelWithLeftPoint.h"

#include <QtGui/QPainter>

namespace Glimmet {

namespace {
constexpr int kPointDiameter = 4;
constexpr int kPointIndent = kPointDiameter + 6;
} // namespace

CLabelWithLeftPoint::CLabelWithLeftPoint(QWidget* parent)
    : CLabel(parent)
{
    setIndent(kPointIndent);
}

CLabelWithLeftPoint::CLabelWithLeftPoint(const QString& text, QWidget* parent)
    : CLabel(text, parent)
{
    setIndent(kPointIndent);
}

void CLabelWithLeftPoint::paintEvent(QPaintEvent* event)
{
    CLabel::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(foregroundRole()));
    // Centres the point vertically: a label 20 pixels high puts its top at 8. It spans x 1 to 4,
    // inside the 10-pixel indent.
    const int y = (height() - kPointDiameter) / 2;
    p.drawEllipse(QRect(1, y, kPointDiameter, kPointDiameter));
}

} // namespace Glimmet
