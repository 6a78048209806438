/*
 * Stores a tree of items and presents it through Qt's model interface. Every row belongs to a
 * hidden root item, and each index carries a raw pointer to its item, which itemFromIndex turns
 * back for data, rowCount and parent. Values live in the items by column and role, while header
 * values sit in a separate map. Changes to top-level rows go through the model, which wraps them
 * in the insert or reset calls that attached views depend on.
 */
#include "platform/Glimmet/TreeViewModel.h"

#include <algorithm>

#include "platform/Glimmet/ItemDataRole.h"

namespace Glimmet {

// Frees the whole subtree recursively. The item does not take itself out of its parent's list, so
// one that is still attached must be freed through its owner.
CTreeViewItem::~CTreeViewItem()
{
    for (CTreeViewItem* c : m_children)
        delete c;
}

void CTreeViewItem::setData(int column, int role, const QVariant& value)
{
    if (column < 0)
        return;
    // Edit and display values share one entry, so a text written under either role reads back
    // under both.
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    // Columns grow on demand: writing column 3 of an item with one column resizes to 4, leaving 1
    // and 2 empty. Clearing a value beyond the end needs no growth.
    if (static_cast<std::size_t>(column) >= m_values.size()) {
        if (!value.isValid())
            return;
        m_values.resize(static_cast<std::size_t>(column) + 1);
    }
    auto& cell = m_values[static_cast<std::size_t>(column)];
    for (auto it = cell.begin(); it != cell.end(); ++it) {
        if (it->first != role)
            continue;
        // An invalid value removes the entry, so that data() falls back as if the role had never
        // been set.
        if (value.isValid())
            it->second = value;
        else
            cell.erase(it);
        return;
    }
    if (value.isValid())
        cell.emplace_back(role, value);
}

QVariant CTreeViewItem::data(int column, int role) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_values.size())
        return {};
    const auto& cell = m_values[static_cast<std::size_t>(column)];
    const auto find = [&cell](int r) -> const QVariant* {
        for (const auto& entry : cell)
            if (entry.first == r)
                return &entry.second;
        return nullptr;
    };
    if (const QVariant* v = find(role))
        return *v;
    // Reached only when the role has no entry of its own; an explicit SortKeyRole value therefore
    // wins over the display value.
    if (role == Qt::EditRole || role == SortKeyRole)
        if (const QVariant* v = find(Qt::DisplayRole))
            return *v;
    return {};
}

// Sends no model signal, since an item does not know its model. Complete a subtree before handing
// it to appendRow or insertItems.
void CTreeViewItem::appendChild(CTreeViewItem* child)
{
    child->m_parent = this;
    m_children.push_back(child);
}

CTreeViewItem* CTreeViewItem::child(int row) const
{
    return row >= 0 && row < childCount() ? m_children[static_cast<std::size_t>(row)] : nullptr;
}

int CTreeViewItem::row() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    // A linear search, so the cost grows with the number of siblings; no stored row number has to
    // be kept up to date on insertion.
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

CTreeViewModel::CTreeViewModel(QObject* parent) : QAbstractItemModel(parent) {}

CTreeViewModel::~CTreeViewModel() = default;

void CTreeViewModel::setColumnCount(int count)
{
    if (count == m_columnCount)
        return;
    beginResetModel();
    m_columnCount = std::max(0, count);
    endResetModel();
}

QModelIndex CTreeViewModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= m_columnCount)
        return {};
    const CTreeViewItem* p = parent.isValid() ? itemFromIndex(parent) : &m_root;
    // Only column 0 has children, the same rule as in rowCount; the two must agree for views to
    // walk the tree.
    if (!p || (parent.isValid() && parent.column() != 0))
        return {};
    CTreeViewItem* c = p->child(row);
    return c ? createIndex(row, column, c) : QModelIndex();
}

QModelIndex CTreeViewModel::parent(const QModelIndex& child) const
{
    const CTreeViewItem* item = itemFromIndex(child);
    // Top-level items do have a parent pointer, to m_root, but the root must never appear as an
    // index, so they answer an invalid one.
    if (!item || !item->parent() || item->parent() == &m_root)
        return {};
    CTreeViewItem* p = item->parent();
    return createIndex(p->row(), 0, p);
}

int CTreeViewModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_root.childCount();
    if (parent.column() != 0)
        return 0;
    const CTreeViewItem* item = itemFromIndex(parent);
    return item ? item->childCount() : 0;
}

int CTreeViewModel::columnCount(const QModelIndex&) const
{
    return m_columnCount;
}

QVariant CTreeViewModel::data(const QModelIndex& index, int role) const
{
    const CTreeViewItem* item = itemFromIndex(index);
    return item ? item->data(index.column(), role) : QVariant();
}

bool CTreeViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CTreeViewItem* item = itemFromIndex(index);
    if (!item)
        return false;
    item->setData(index.column(), role, value);
    emit dataChanged(index, index, {role});
    return true;
}

QVariant CTreeViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractItemModel::headerData(section, orientation, role);
    const auto col = m_header.find(section);
    if (col == m_header.end())
        return {};
    const auto it = col->second.find(role == Qt::EditRole ? int(Qt::DisplayRole) : role);
    return it == col->second.end() ? QVariant() : it->second;
}

bool CTreeViewModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0)
        return false;
    // Stored for sections beyond the column count too, but announced only for existing ones; the
    // reset in setColumnCount makes views read the others later.
    m_header[section][role == Qt::EditRole ? int(Qt::DisplayRole) : role] = value;
    if (section < m_columnCount)
        emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags CTreeViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A check box becomes clickable only in cells that hold a check state.
    if (data(index, Qt::CheckStateRole).isValid())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void CTreeViewModel::appendRow(CTreeViewItem* item)
{
    if (!item)
        return;
    const int row = m_root.childCount();
    // Qt needs the row range before the data changes; the new row's number equals the old child
    // count.
    beginInsertRows(QModelIndex(), row, row);
    m_root.appendChild(item);
    endInsertRows();
}

void CTreeViewModel::insertItems(int position, const QList<CTreeViewItem*>& items)
{
    if (items.isEmpty())
        return;
    // With 3 rows, position 7 becomes 3, and two items are announced as rows 3 to 4.
    position = std::clamp(position, 0, m_root.childCount());
    beginInsertRows(QModelIndex(), position, position + items.size() - 1);
    auto at = m_root.m_children.begin() + position;
    for (CTreeViewItem* item : items)
        item->m_parent = &m_root;
    m_root.m_children.insert(at, items.begin(), items.end());
    endInsertRows();
}

void CTreeViewModel::clear()
{
    // Existing indexes hold raw item pointers, so the items are freed inside a reset, which
    // invalidates those indexes. Clearing the list afterwards keeps the root's destructor from
    // deleting them again.
    beginResetModel();
    for (CTreeViewItem* c : m_root.m_children)
        delete c;
    m_root.m_children.clear();
    endResetModel();
}

CTreeViewItem* CTreeViewModel::item(int row) const
{
    return m_root.child(row);
}

CTreeViewItem* CTreeViewModel::itemFromIndex(const QModelIndex& index) const
{
    // An index of another model, such as a proxy on top, carries a different internal pointer that
    // must not be cast to an item.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<CTreeViewItem*>(index.internalPointer());
}

} // namespace Glimmet
