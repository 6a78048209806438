#pragma once

// The view of the PTZ panel's patrol editor. It tells where the current row
// stands (none, the only row, first, middle, last) every time the current
// row or the number of rows changes, so that the panel enables its delete,
// up and down buttons. A double click edits the cell under the mouse.

#include "platform/Glimmet/TableView.h"

namespace OrvoPlayWindow {

class CPatrolTableEditView final : public Glimmet::CTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatrolTableEditView)

public:
    enum IndexPlace : int {
        PlaceNone = 0,
        PlaceOnly = 1,
        PlaceFirst = 2,
        PlaceMiddle = 3,
        PlaceLast = 4,
    };
    Q_ENUM(IndexPlace)

    explicit CPatrolTableEditView(QWidget* parent = nullptr);
    ~CPatrolTableEditView() override = default;

    void setModel(QAbstractItemModel* model) override;

signals:
    void signalPresetControlIconStatus(OrvoPlayWindow::CPatrolTableEditView::IndexPlace enIndexPlace);

protected:
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Emits the place of the index's row, also when it did not change.
    void updateIndexPlace(const QModelIndex& index);
};

} // namespace OrvoPlayWindow
