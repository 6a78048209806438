#pragma once

// A list of checkable text rows in a CTableView, with an optional check box
// in a header section that checks or unchecks every row; the header box
// shows Checked while every row is checked and Unchecked otherwise.

#include <QtCore/QStringList>

#include "platform/Glimmet/TableView.h"

class QStandardItemModel;

namespace Glimmet {

class CTableWidget final : public CTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTableWidget)

public:
    explicit CTableWidget(QWidget* parent = nullptr);
    ~CTableWidget() override = default;

    void setColumnCount(int count);
    void setHeaderLabels(const QStringList& labels);
    void SetHeaderCheckable(int column, bool checkable);
    void SetHeaderCheckState(int column, Qt::CheckState state);
    Qt::CheckState HeaderCheckState(int column) const;
    void ShowGridLine(bool show);
    void ShowColumnLine(bool show);

    int rowCount() const;
    // A new bottom row with `text` in column 0.
    void addRow(const QString& text, Qt::CheckState state);
    void removeRow(int row);
    QString rowText(int row) const;
    Qt::CheckState rowCheckState(int row) const;
    void setRowCheckState(int row, Qt::CheckState state);

signals:
    void SignalRowCheckChanged(int row);

private:
    void syncHeader();

    QStandardItemModel* m_pModel = nullptr;
    bool m_bSyncing = false;
};

} // namespace Glimmet
