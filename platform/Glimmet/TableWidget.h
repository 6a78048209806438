#pragma once

// A list of checkable text rows in a CTableView, with an optional check box
// in a header section that checks or unchecks every row; the header box
// shows Checked while every row is checked and Unchecked otherwise. Tables
// of several columns fill its model directly (setRowCount, item); an
// operation icon's click is told by SignalClicked with the icon's role and
// the end of an inline edit, committed or not, by SignalEditingFinished
// with the edited cell.

#include <QtCore/QStringList>

#include "platform/Glimmet/TableView.h"

class QStandardItem;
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

    // Rows of empty cells in every column; rows past `count` are removed.
    void setRowCount(int count);
    // The cell at (row, column), made when the row exists and the cell does
    // not yet; null outside the rows and columns.
    QStandardItem* item(int row, int column) const;
    QStandardItemModel* standardModel() const { return m_pModel; }
    using CTableView::edit;

signals:
    void SignalRowCheckChanged(int row);
    void SignalEditingFinished(const QModelIndex& index);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void syncHeader();

    QStandardItemModel* m_pModel = nullptr;
    bool m_bSyncing = false;
    // The cell whose editor is open.
    QPersistentModelIndex m_editingIndex;
};

} // namespace Glimmet
