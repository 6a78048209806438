#include "src/Calvia/FW/ptz/PatrolTableView.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>

#include "src/Calvia/FW/ptz/PatrolTableModel.h"

namespace OrvoPlayWindow {

namespace {

constexpr int kIndexWidth = 40;
constexpr int kOperationWidth = 84;
// The two fixed columns (40 + 84) and room for the vertical scroll bar:
// the third column takes the rest of the view's width.
constexpr int kFixedWidths = 144;

} // namespace

CPatrolTableView::CPatrolTableView(QWidget* parent) : Glimmet::CTableView(parent)
{
    setHeaderHidden(true);
    connect(this, &Glimmet::CTableView::SignalClicked, this, &CPatrolTableView::onItemClicked);
}

void CPatrolTableView::resizeEvent(QResizeEvent* event)
{
    // The viewport's resizes come here too: the widths follow the view's
    // own width either way.
    if (model() && model()->columnCount() >= 3) {
        setColumnWidth(0, kIndexWidth);
        setColumnWidth(2, kOperationWidth);
        setColumnWidth(1, width() - kFixedWidths);
    }
    Glimmet::CTableView::resizeEvent(event);
}

bool CPatrolTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        edit(indexAt(mouse->pos()), QAbstractItemView::DoubleClicked, event);
        return true;
    }
    return Glimmet::CTableView::viewportEvent(event);
}

void CPatrolTableView::onItemClicked(const QModelIndex& miIndex, Glimmet::CItemDataRole enumType)
{
    if (!miIndex.isValid())
        return;
    switch (enumType) {
    case Glimmet::OperationIcon1Role:
        emit signalPatrolDelete(miIndex);
        break;
    case Glimmet::OperationIcon2Role:
        emit signalPatrolEdit(miIndex);
        break;
    case Glimmet::OperationIcon3Role:
        // A patrol being called is stopped, any other one started.
        emit signalPlayControl(miIndex, !miIndex.data(CPatrolTableModel::kPlayingRole).toBool());
        break;
    default:
        break;
    }
}

} // namespace OrvoPlayWindow
