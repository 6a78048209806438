#pragma once

// The device list's table (global namespace, as the list frame's form names
// it): a toolkit table whose every cell takes the hover look under the
// mouse, drawn by the toolkit's right-pixmap delegate, and that keeps at
// most one row expanded.

#include <QtCore/QPersistentModelIndex>

#include "platform/Glimmet/TableView.h"

class CTableViewWithStatus : public Glimmet::CTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTableViewWithStatus)

public:
    explicit CTableViewWithStatus(QWidget* parent = nullptr);
    ~CTableViewWithStatus() override = default;

    bool isHoverIndex(const QModelIndex& index) const override;

public slots:
    // Collapses the row expanded before, if it is another one, and remembers
    // `miIndex` as the expanded row.
    void OnExpanded(QModelIndex miIndex);

private:
    // Persistent, so that rows inserted or removed above it move it along.
    QPersistentModelIndex m_lastExpanded;
};
