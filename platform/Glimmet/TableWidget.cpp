/*
 * Keeps the check boxes of the rows and the one in the header in step over a QStandardItemModel. A
 * header click writes its state to the items of column 0; a changed item comes back through
 * itemChanged to syncHeader, which works out the header's state again. m_bSyncing silences that
 * way back during bulk changes, so code that sets it calls syncHeader itself afterwards. Inline
 * edits are followed apart from this: edit notes the cell and closeEditor reports it.
 */
#include "platform/Glimmet/TableWidget.h"

#include <QtGui/QStandardItemModel>

#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"

namespace Glimmet {

CTableWidget::CTableWidget(QWidget* parent) : CTableView(parent), m_pModel(new QStandardItemModel(0, 1, this))
{
    setRootIsDecorated(false);
    setModel(m_pModel);
    connect(GetHeaderView(), &CHeaderView::SignalHeadClicked, this, [this](Qt::CheckState state) {
        // Without the flag, checking 100 unchecked rows would recompute the header 100 times and
        // emit SignalRowCheckChanged as often.
        m_bSyncing = true;
        for (int r = 0; r < m_pModel->rowCount(); ++r) {
            if (QStandardItem* cell = m_pModel->item(r))
                cell->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
        }
        m_bSyncing = false;
        syncHeader();
    });
    connect(m_pModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        // itemChanged reports a change of any data in any column, not just a check state.
        if (m_bSyncing)
            return;
        syncHeader();
        emit SignalRowCheckChanged(item->row());
    });
}

void CTableWidget::setColumnCount(int count)
{
    m_pModel->setColumnCount(count);
}

void CTableWidget::setHeaderLabels(const QStringList& labels)
{
    m_pModel->setHorizontalHeaderLabels(labels);
}

void CTableWidget::SetHeaderCheckable(int column, bool checkable)
{
    m_pModel->setHeaderData(column, Qt::Horizontal, checkable, HeaderCheckableRole);
    // A state set earlier is kept; only a section that has none yet starts as Unchecked.
    if (checkable && !m_pModel->headerData(column, Qt::Horizontal, Qt::CheckStateRole).isValid())
        SetHeaderCheckState(column, Qt::Unchecked);
}

void CTableWidget::SetHeaderCheckState(int column, Qt::CheckState state)
{
    m_pModel->setHeaderData(column, Qt::Horizontal, static_cast<int>(state), Qt::CheckStateRole);
}

Qt::CheckState CTableWidget::HeaderCheckState(int column) const
{
    // A section without a state gives an invalid variant, which toInt turns into 0, the value of
    // Qt::Unchecked.
    return static_cast<Qt::CheckState>(m_pModel->headerData(column, Qt::Horizontal, Qt::CheckStateRole).toInt());
}

void CTableWidget::ShowGridLine(bool show)
{
    setProperty("showGridLine", show);
}

void CTableWidget::ShowColumnLine(bool show)
{
    setProperty("showColumnLine", show);
}

int CTableWidget::rowCount() const
{
    return m_pModel->rowCount();
}

void CTableWidget::addRow(const QString& text, Qt::CheckState state)
{
    auto* item = new QStandardItem(text);
    item->setCheckable(true);
    item->setEditable(false);
    // Set before the item joins the model, so the model does not report it as a change.
    item->setCheckState(state);
    m_bSyncing = true;
    m_pModel->appendRow(item);
    m_bSyncing = false;
    syncHeader();
}

void CTableWidget::removeRow(int row)
{
    m_pModel->removeRow(row);
    // Removing the only unchecked row can turn the header box on, and removing the last row turns
    // it off.
    syncHeader();
}

QString CTableWidget::rowText(int row) const
{
    const QStandardItem* item = m_pModel->item(row);
    return item ? item->text() : QString();
}

Qt::CheckState CTableWidget::rowCheckState(int row) const
{
    const QStandardItem* item = m_pModel->item(row);
    return item ? item->checkState() : Qt::Unchecked;
}

void CTableWidget::setRowCheckState(int row, Qt::CheckState state)
{
    if (QStandardItem* item = m_pModel->item(row))
        item->setCheckState(state);
}

void CTableWidget::setRowCount(int count)
{
    m_bSyncing = true;
    // New rows have no items yet, and syncHeader counts a missing item as unchecked, so growing a
    // fully checked table clears the header box.
    m_pModel->setRowCount(count < 0 ? 0 : count);
    m_bSyncing = false;
    syncHeader();
}

QStandardItem* CTableWidget::item(int row, int column) const
{
    if (row < 0 || row >= m_pModel->rowCount() || column < 0 || column >= m_pModel->columnCount())
        return nullptr;
    QStandardItem* cell = m_pModel->item(row, column);
    if (!cell) {
        cell = new QStandardItem;
        // The model takes ownership of the new cell, so later calls return the same item.
        m_pModel->setItem(row, column, cell);
    }
    return cell;
}

bool CTableWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = CTableView::edit(index, trigger, event);
    // A refused edit leaves the noted cell as it was.
    if (started)
        m_editingIndex = index;
    return started;
}

void CTableWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Taken and cleared before the base class runs, because a hint such as EditNextItem can open
    // the next editor inside that call, and edit then notes the new cell.
    const QModelIndex edited = m_editingIndex;
    m_editingIndex = QPersistentModelIndex();
    CTableView::closeEditor(editor, hint);
    // If the row was removed while its editor was open, the persistent index is invalid and no
    // signal goes out.
    if (edited.isValid())
        emit SignalEditingFinished(edited);
}

void CTableWidget::syncHeader()
{
    // Only section 0 is kept in step; without a check box there, nothing is written.
    if (!m_pModel->headerData(0, Qt::Horizontal, HeaderCheckableRole).toBool())
        return;
    // An empty table counts as unchecked. The loop ends at the first row that is not checked:
    // Checked, Unchecked, Checked stops after row 1 and gives Unchecked.
    bool all = m_pModel->rowCount() > 0;
    for (int r = 0; all && r < m_pModel->rowCount(); ++r)
    {
        const QStandardItem* cell = m_pModel->item(r);
        all = cell && cell->checkState() == Qt::Checked;
    }
    SetHeaderCheckState(0, all ? Qt::Checked : Qt::Unchecked);
}

} // namespace Glimmet
