#pragma once

// The list of the PTZ panel's "Patrol" tab: a click on an operation icon of
// a row becomes a request to the panel (call or stop calling the patrol,
// edit it, delete it).

#include "platform/Glimmet/TableView.h"

namespace OrvoPlayWindow {

class CPatrolTableView final : public Glimmet::CTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatrolTableView)

public:
    explicit CPatrolTableView(QWidget* parent = nullptr);
    ~CPatrolTableView() override = default;

signals:
    // bPlay: start the patrol (it is not being called) or stop it.
    void signalPlayControl(QModelIndex miIndex, bool bPlay);
    void signalPatrolEdit(QModelIndex miIndex);
    void signalPatrolDelete(QModelIndex miIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private slots:
    void onItemClicked(const QModelIndex& miIndex, Glimmet::CItemDataRole enumType);
};

} // namespace OrvoPlayWindow
