#include "platform/Glimmet/TreeView.h"

#include "platform/Glimmet/HeaderView.h"

namespace Glimmet {

CTreeView::CTreeView(QWidget* parent) : CAbstractItemView(parent)
{
    m_pHeaderView = new CHeaderView(Qt::Horizontal, this);
    // As Qt's own tree header: the last column takes the view's width.
    m_pHeaderView->setStretchLastSection(true);
    setHeader(m_pHeaderView);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, &CTreeView::SignalClicked);
    connect(m_pHeaderView, &CHeaderView::SignalPixmapClicked, this, &CAbstractItemView::SignalHeaderPixmapClicked);
}

} // namespace Glimmet
