/*
 * Appends ready-made layout items to a horizontal box, adopting a widget item's widget first and
 * stretching the entry just added.
 */
#include "platform/Glimmet/HBoxLayout.h"

#include <QtWidgets/QWidget>

namespace Glimmet {

CHBoxLayout::CHBoxLayout(QWidget* parent)
    : QHBoxLayout(parent)
{
}

void CHBoxLayout::AddItem(QLayoutItem* item, int stretch)
{
    if (!item)
        return;
    if (QWidget* widget = item->widget())
        addChildWidget(widget);
    addItem(item);
    setStretch(count() - 1, stretch);
}

} // namespace Glimmet
