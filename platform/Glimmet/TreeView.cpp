#include "platform/Glimmet/TreeView.h"

#include "platform/Glimmet/HeaderView.h"

namespace Glimmet {

CTreeView::CTreeView(QWidget* parent) : QTreeView(parent)
{
    m_pHeaderView = new CHeaderView(Qt::Horizontal, this);
    setHeader(m_pHeaderView);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, &CTreeView::SignalClicked);
}

} // namespace Glimmet
