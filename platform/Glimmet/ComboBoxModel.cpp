/*
 * Joins the top-level rows of several source models into one flat list behind a fixed entry at row
 * 0. No row is copied: counts, data and flags are worked out from the sources on each call.
 * offsetOf turns a source into its first row here, and sourceIndex turns a row back into a source
 * index. connectModel repeats the sources' change signals as this model's own, shifted by that
 * offset.
 */
#include "platform/Glimmet/ComboBoxModel.h"

namespace Glimmet {

CComboBoxModel::CComboBoxModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void CComboBoxModel::setCheckBoxHidden(bool hidden)
{
    if (m_bCheckBoxHidden == hidden)
        return;
    m_bCheckBoxHidden = hidden;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::CheckStateRole });
}

// Doubles as the membership test for adding and removing. Counting starts at 1 because row 0 is
// the fixed entry, and a destroyed model adds no rows.
int CComboBoxModel::offsetOf(const QAbstractItemModel* model) const
{
    int offset = 1;
    for (const QPointer<QAbstractItemModel>& m : m_models) {
        if (m == model)
            return offset;
        if (m)
            offset += m->rowCount();
    }
    return -1;
}

void CComboBoxModel::AddComboBoxModel(QAbstractItemModel* model)
{
    if (!model || offsetOf(model) >= 0)
        return;
    // rowCount() reads m_models live, so the append has to sit between the begin and end calls.
    // With 3 source rows already offered it returns 4, and a new model of 2 rows is announced as
    // rows 4 to 5.
    const int first = rowCount();
    const int count = model->rowCount();
    if (count > 0)
        beginInsertRows(QModelIndex(), first, first + count - 1);
    m_models.append(model);
    connectModel(model);
    if (count > 0)
        endInsertRows();
}

void CComboBoxModel::RemoveComboBoxModel(QAbstractItemModel* model)
{
    const int first = offsetOf(model);
    if (first < 0)
        return;
    const int count = model->rowCount();
    if (count > 0)
        beginRemoveRows(QModelIndex(), first, first + count - 1);
    // Without this, later changes in the model would still be forwarded, with -1 from offsetOf as
    // their base.
    disconnect(model, nullptr, this, nullptr);
    m_models.removeAll(model);
    if (count > 0)
        endRemoveRows();
}

void CComboBoxModel::connectModel(QAbstractItemModel* model)
{
    const QAbstractItemModel* source = model;
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this, source](const QModelIndex& parent, int first, int last) {
            // Child rows are not offered, so changes below a valid parent are skipped. The offset
            // counts only the models ahead of this one, so the source's own change does not shift
            // it: for a source starting at row 4, new rows 0 to 1 become 4 to 5.
            if (!parent.isValid())
                beginInsertRows(QModelIndex(), offsetOf(source) + first, offsetOf(source) + last);
        });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            endInsertRows();
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, source](const QModelIndex& parent, int first, int last) {
            if (!parent.isValid())
                beginRemoveRows(QModelIndex(), offsetOf(source) + first, offsetOf(source) + last);
        });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            endRemoveRows();
    });
    // Top-level moves are rare in the models offered here; a reset keeps it simple.
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
        [this](const QModelIndex& from, int, int, const QModelIndex& to) {
            // A move between two child levels changes nothing here. The test has to stay the same
            // as in the rowsMoved handler, or a reset would begin without ending.
            if (!from.isValid() || !to.isValid())
                beginResetModel();
        });
    connect(model, &QAbstractItemModel::rowsMoved, this, [this](const QModelIndex& from, int, int, const QModelIndex& to) {
        if (!from.isValid() || !to.isValid())
            endResetModel();
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this, source](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
            // Only column 0 is offered, so a change that starts further right is not visible here.
            if (topLeft.parent().isValid() || topLeft.column() > 0)
                return;
            const int offset = offsetOf(source);
            emit dataChanged(index(offset + topLeft.row(), 0), index(offset + bottomRight.row(), 0), roles);
        });
    // By the time destroyed is emitted, QPointer has already been cleared, so the model's former
    // rows can no longer be located and a reset replaces a row removal. Removing null pointers
    // drops exactly the entries of models that are gone.
    connect(model, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_models.removeAll(QPointer<QAbstractItemModel>());
        endResetModel();
    });
}

// Walks the models, moving the offset past each one's rows. With models of 3 and 2 rows, row 5
// passes the first (5 is not below 1 + 3) and falls in the second at 5 - 4 = 1.
QModelIndex CComboBoxModel::sourceIndex(int row) const
{
    if (row < 1)
        return QModelIndex();
    int offset = 1;
    for (const QPointer<QAbstractItemModel>& m : m_models) {
        if (!m)
            continue;
        const int count = m->rowCount();
        if (row < offset + count)
            return m->index(row - offset, 0);
        offset += count;
    }
    return QModelIndex();
}

int CComboBoxModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    int count = 1;
    for (const QPointer<QAbstractItemModel>& m : m_models) {
        if (m)
            count += m->rowCount();
    }
    return count;
}

QVariant CComboBoxModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::CheckStateRole && m_bCheckBoxHidden)
        return QVariant();
    // The fixed entry has no source item, so it is answered here and has no check state even while
    // check boxes are shown.
    if (index.row() == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
            return tr("All");
        return QVariant();
    }
    return sourceIndex(index.row()).data(role);
}

Qt::ItemFlags CComboBoxModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.row() > 0) {
        const QModelIndex source = sourceIndex(index.row());
        // The list offers rows for choosing only, so editing and dragging are removed even if the
        // source allows them. Without a source item the entry stays enabled and selectable.
        f = source.isValid() ? source.flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled) : f;
    }
    if (m_bCheckBoxHidden)
        f &= ~Qt::ItemIsUserCheckable;
    return f;
}

} // namespace Glimmet
