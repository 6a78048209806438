/*
 * Reports where the current row of the patrol editor stands in its table and opens a cell's editor
 * on a double click. Changes of the current index and row insertions and removals in the model all
 * run through updateIndexPlace, which emits the place that the panel's buttons depend on.
 */
#include "src/Calvia/FW/ptz/PatrolTableEditView.h"

#include <QtGui/QMouseEvent>

namespace OrvoPlayWindow {

CPatrolTableEditView::CPatrolTableEditView(QWidget* parent) : Glimmet::CTableView(parent)
{
    qRegisterMetaType<OrvoPlayWindow::CPatrolTableEditView::IndexPlace>(
        "OrvoPlayWindow::CPatrolTableEditView::IndexPlace");
    setCursor(Qt::PointingHandCursor);
}

void CPatrolTableEditView::setModel(QAbstractItemModel* newModel)
{
    // The place depends on the row count as well, so a changed count reports it even when the
    // current index stays. With 3 rows and row 2 current the place is last; once a row is
    // appended, 2 < 4 - 1 makes it middle.
    if (newModel) {
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this] { updateIndexPlace(currentIndex()); });
        connect(newModel, &QAbstractItemModel::rowsInserted, this, [this] { updateIndexPlace(currentIndex()); });
    }
    Glimmet::CTableView::setModel(newModel);
}

void CPatrolTableEditView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    updateIndexPlace(current);
    Glimmet::CTableView::currentChanged(current, previous);
}

bool CPatrolTableEditView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        edit(indexAt(mouse->pos()), QAbstractItemView::DoubleClicked, event);
        // Returning here keeps the double click from the base class.
        return true;
    }
    case QEvent::HoverEnter:
        setCursor(Qt::PointingHandCursor);
        break;
    case QEvent::HoverLeave:
        setCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
    return Glimmet::CTableView::viewportEvent(event);
}

void CPatrolTableEditView::updateIndexPlace(const QModelIndex& index)
{
    IndexPlace place = PlaceNone;
    const int rows = model() ? model()->rowCount() : 0;
    if (index.isValid()) {
        const int row = index.row();
        if (row == 0 && rows == 1)
            place = PlaceOnly;
        else if (row == 0 && rows > 1)
            place = PlaceFirst;
        else if (row > 0 && row < rows - 1)
            place = PlaceMiddle;
        else if (row > 0 && row == rows - 1)
            place = PlaceLast;
    }
    emit signalPresetControlIconStatus(place);
}

} // namespace OrvoPlayWindow
