/*
 * Hands the parent to QTabWidget and adds no behaviour of its own.
 */
#include "platform/Glimmet/TabWidget.h"

namespace Glimmet {

CTabWidget::CTabWidget(QWidget* parent)
    : QTabWidget(parent)
{
}

} // namespace Glimmet
