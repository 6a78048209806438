#include "platform/Dorvane/ExpandTreeView.h"

#include <QtGui/QContextMenuEvent>

namespace Dorvane {

CExpandTreeView::CExpandTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
}

void CExpandTreeView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    expandAll();
}

void CExpandTreeView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    if (parent.isValid())
        expandRecursively(parent);
    else
        expandAll();
}

void CExpandTreeView::reset()
{
    QTreeView::reset();
    expandAll();
}

void CExpandTreeView::CloseDefaultContextMenu(bool close)
{
    m_bDefaultMenuClosed = close;
}

void CExpandTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_bDefaultMenuClosed) {
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

} // namespace Dorvane
