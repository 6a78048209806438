/*
 * Ties the view's own expanded signal to a slot, so that opening one row closes the row remembered
 * from before.
 */
#include "src/Calvia/FW/devices/TableViewWithStatus.h"

#include "platform/Glimmet/MoreRightPixmapDelegate.h"

CTableViewWithStatus::CTableViewWithStatus(QWidget* parent) : Glimmet::CTableView(parent)
{
    setItemDelegate(new Glimmet::CMoreRightPixmapDelegate(this));
    setMouseTracking(true);
    connect(this, &QTreeView::expanded, this, &CTableViewWithStatus::OnExpanded);
}

bool CTableViewWithStatus::isHoverIndex(const QModelIndex& /*index*/) const
{
    return true;
}

void CTableViewWithStatus::OnExpanded(QModelIndex miIndex)
{
    // The persistent index turns invalid when its row is removed, and then there is nothing to
    // collapse.
    if (m_lastExpanded.isValid() && m_lastExpanded != miIndex)
        collapse(m_lastExpanded);
    m_lastExpanded = miIndex;
}
