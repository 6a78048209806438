/*
 * Hands the widget to QWidgetItem, then sets the item's alignment.
 */
#include "platform/Glimmet/WidgetItem.h"

namespace Glimmet {

CWidgetItem::CWidgetItem(QWidget* widget, Qt::Alignment alignment)
    : QWidgetItem(widget)
{
    setAlignment(alignment);
}

} // namespace Glimmet
