/*
 * Each constructor clears the editable flag, which a QStandardItem has by default, so views open
 * no editor on a new item.
 */
#include "platform/Glimmet/StandardItem.h"

namespace Glimmet {

CStandardItem::CStandardItem()
{
    setEditable(false);
}

CStandardItem::CStandardItem(const QString& text) : QStandardItem(text)
{
    setEditable(false);
}

CStandardItem::CStandardItem(const QIcon& icon, const QString& text) : QStandardItem(icon, text)
{
    setEditable(false);
}

} // namespace Glimmet
