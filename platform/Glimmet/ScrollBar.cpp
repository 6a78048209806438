/*
 * Forwards to QScrollBar; without a given orientation the bar is vertical.
 */
#include "platform/Glimmet/ScrollBar.h"

namespace Glimmet {

CScrollBar::CScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

CScrollBar::CScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

} // namespace Glimmet
