/*
 * Presents several source models as one tree by stacking their top-level rows in the order they
 * were added. An index carries a Node as internal pointer, which names the sub-model and the
 * source parent; sourceRowItem and mapToSource lead from it to the source, and fromSourceParent
 * leads back. data and setData first look for a mapping of column and role, which uses the row's
 * column-0 item under another role, and otherwise use the matching source cell. connectModel
 * relays source signals, with top-level rows shifted by rowOffset.
 */
#include "platform/Glimmet/CombinationModel.h"

#include <algorithm>

namespace Glimmet {

// A parent in one sub-model. Every combination index points at the node of
// its source parent; the top-level node of a sub-model has an invalid one.
struct CCombination_Model::Node {
    // Position in m_models. It stays right because models are appended or all removed together.
    int subModel = 0;
    // Persistent, so it follows the source parent when rows above it are inserted or removed, or
    // when the source is sorted.
    QPersistentModelIndex sourceParent;
};

struct CCombination_Model::SubModel {
    // Not owned; becomes null when the source model is destroyed, and row counts then skip it.
    QPointer<QAbstractItemModel> model;
    // Shared by all top-level rows of this sub-model; m_nodes owns it.
    Node* top = nullptr;
};

CCombination_Model::CCombination_Model(QObject* parent)
    : QAbstractItemModel(parent)
{
}

CCombination_Model::~CCombination_Model()
{
    // The connected lambdas use members that are destroyed before the QObject base would drop the
    // connections, so they are cut here first.
    for (const auto& sub : m_models) {
        if (sub->model)
            disconnect(sub->model, nullptr, this, nullptr);
    }
}

void CCombination_Model::AddModel(QAbstractItemModel* model)
{
    if (!model || subModelOf(model) >= 0)
        return;
    const int rows = model->rowCount();
    const int first = rowCount();
    // Announced while rowCount() still gives the old total, before the sub-model joins m_models:
    // with 3 rows present and 2 coming, the range is 3 to 4. A model without rows joins silently,
    // since there is no range to announce.
    if (rows > 0)
        beginInsertRows(QModelIndex(), first, first + rows - 1);
    auto sub = std::make_unique<SubModel>();
    sub->model = model;
    m_models.push_back(std::move(sub));
    const int k = static_cast<int>(m_models.size()) - 1;
    m_models[k]->top = nodeFor(k, QModelIndex());
    connectModel(k);
    if (rows > 0)
        endInsertRows();
}

void CCombination_Model::RemoveAllModels()
{
    if (m_models.empty())
        return;
    beginResetModel();
    for (const auto& sub : m_models) {
        if (sub->model)
            disconnect(sub->model, nullptr, this, nullptr);
    }
    // Must happen inside the reset: existing indexes point at these nodes and become invalid with
    // it. The source models themselves are left alive, and mappings and header texts are kept.
    m_models.clear();
    m_nodeOf.clear();
    m_nodes.clear();
    m_layoutSources.clear();
    m_layoutProxies.clear();
    endResetModel();
}

QList<QAbstractItemModel*> CCombination_Model::GetAllModels() const
{
    QList<QAbstractItemModel*> models;
    for (const auto& sub : m_models) {
        if (sub->model)
            models << sub->model.data();
    }
    return models;
}

void CCombination_Model::AddMapping(int column, int viewRole, int reserved, int modelKey)
{
    (void)reserved;
    m_mapping.insert(qMakePair(column, viewRole), modelKey);
}

int CCombination_Model::MappedKey(int column, int viewRole) const
{
    // -1 means unmapped; callers test for a key of 0 or more.
    return m_mapping.value(qMakePair(column, viewRole), -1);
}

void CCombination_Model::setColumnCount(int columns)
{
    if (columns == m_columns)
        return;
    // A full reset makes views drop every index they hold from the old column range.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int CCombination_Model::subModelOf(const QAbstractItemModel* model) const
{
    for (std::size_t i = 0; i < m_models.size(); ++i) {
        if (m_models[i]->model == model)
            return static_cast<int>(i);
    }
    return -1;
}

// The combined row at which a sub-model starts. With sub-models of 3, 2 and 4 rows, sub-model 2
// starts at 5; passing the number of sub-models gives the total.
int CCombination_Model::rowOffset(int subModel) const
{
    int offset = 0;
    for (int i = 0; i < subModel; ++i) {
        if (m_models[i]->model)
            offset += m_models[i]->model->rowCount();
    }
    return offset;
}

// Finds or creates the one node for a source parent. QModelIndex compares internal pointers, so
// two indexes of the same cell are equal only if they share a node. The nodes are allocated
// singly, so their addresses hold while m_nodes grows.
CCombination_Model::Node* CCombination_Model::nodeFor(int subModel, const QModelIndex& sourceParent) const
{
    const auto key = qMakePair(subModel, QPersistentModelIndex(sourceParent));
    const auto it = m_nodeOf.constFind(key);
    if (it != m_nodeOf.constEnd())
        return it.value();
    auto node = std::make_unique<Node>();
    node->subModel = subModel;
    node->sourceParent = sourceParent;
    Node* raw = node.get();
    m_nodes.push_back(std::move(node));
    m_nodeOf.insert(key, raw);
    return raw;
}

QModelIndex CCombination_Model::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return QModelIndex();
    if (!parent.isValid()) {
        int offset = 0;
        for (std::size_t k = 0; k < m_models.size(); ++k) {
            QAbstractItemModel* model = m_models[k]->model;
            if (!model)
                continue;
            const int rows = model->rowCount();
            // With 3 and 2 rows, row 4 is not below 3, so the offset becomes 3; 4 is below 3 + 2
            // and the second sub-model's node is taken. The index keeps the combined row 4, not
            // the source row 1.
            if (row < offset + rows)
                return createIndex(row, column, m_models[k]->top);
            offset += rows;
        }
        return QModelIndex();
    }
    const QModelIndex sourceParent = sourceRowItem(parent);
    if (!sourceParent.isValid())
        return QModelIndex();
    const int k = static_cast<Node*>(parent.internalPointer())->subModel;
    if (row >= m_models[k]->model->rowCount(sourceParent))
        return QModelIndex();
    // Rows below the top level need no shift: they equal the source rows.
    return createIndex(row, column, nodeFor(k, sourceParent));
}

QModelIndex CCombination_Model::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    const Node* node = static_cast<Node*>(child.internalPointer());
    if (!node->sourceParent.isValid())
        return QModelIndex();
    return fromSourceParent(node->subModel, node->sourceParent);
}

// Turns an index of the given sub-model into the combined one, keeping its column. Used for
// parents and for ordinary cells alike; an invalid source index, meaning the source root, gives
// the invalid combined root.
QModelIndex CCombination_Model::fromSourceParent(int subModel, const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const QModelIndex sourceParent = sourceIndex.parent();
    int row = sourceIndex.row();
    // Only top-level rows are stacked, so only they get the offset.
    if (!sourceParent.isValid())
        row += rowOffset(subModel);
    return createIndex(row, sourceIndex.column(), nodeFor(subModel, sourceParent));
}

// The source item in column 0 of an index's row, whatever the index's own column. It exists even
// where the combined model has more columns than the sub-model, which is why mapped roles and
// children go through it.
QModelIndex CCombination_Model::sourceRowItem(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return QModelIndex();
    const Node* node = static_cast<Node*>(index.internalPointer());
    QAbstractItemModel* model = m_models[node->subModel]->model;
    if (!model)
        return QModelIndex();
    int row = index.row();
    // Reverses the shift of fromSourceParent: with 3 rows in the first sub-model, combined row 4
    // is row 1 of the second.
    if (!node->sourceParent.isValid())
        row -= rowOffset(node->subModel);
    return model->index(row, 0, node->sourceParent);
}

QModelIndex CCombination_Model::mapToSource(const QModelIndex& index) const
{
    const QModelIndex item = sourceRowItem(index);
    if (!item.isValid())
        return QModelIndex();
    if (index.column() == 0)
        return item;
    const QAbstractItemModel* model = item.model();
    // The combined model can be wider than this sub-model; such a cell has no source and can show
    // only mapped roles.
    if (index.column() >= model->columnCount(item.parent()))
        return QModelIndex();
    return model->index(item.row(), index.column(), item.parent());
}

QModelIndex CCombination_Model::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int k = subModelOf(sourceIndex.model());
    return k < 0 ? QModelIndex() : fromSourceParent(k, sourceIndex);
}

int CCombination_Model::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowOffset(static_cast<int>(m_models.size()));
    // Children hang under column 0 alone, as usual for tree models.
    if (parent.column() != 0)
        return 0;
    const QModelIndex source = sourceRowItem(parent);
    return source.isValid() ? source.model()->rowCount(source) : 0;
}

int CCombination_Model::columnCount(const QModelIndex& parent) const
{
    (void)parent;
    // A negative count means none was set, and the first living sub-model decides.
    if (m_columns >= 0)
        return m_columns;
    for (const auto& sub : m_models) {
        if (sub->model)
            return sub->model->columnCount();
    }
    return 0;
}

bool CCombination_Model::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant CCombination_Model::data(const QModelIndex& index, int role) const
{
    const int key = MappedKey(index.column(), role);
    if (key >= 0) {
        // A mapped role ignores the source's own column: the value comes from the row's column-0
        // item under the mapped key.
        const QModelIndex item = sourceRowItem(index);
        return item.isValid() ? item.data(key) : QVariant();
    }
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.data(role) : QVariant();
}

bool CCombination_Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int key = MappedKey(index.column(), role);
    if (key >= 0) {
        const QModelIndex item = sourceRowItem(index);
        // QModelIndex gives its model as const, hence the cast. No dataChanged is sent here; the
        // source's own signal is relayed by connectModel.
        return item.isValid() && const_cast<QAbstractItemModel*>(item.model())->setData(item, value, key);
    }
    const QModelIndex source = mapToSource(index);
    return source.isValid() && const_cast<QAbstractItemModel*>(source.model())->setData(source, value, role);
}

Qt::ItemFlags CCombination_Model::flags(const QModelIndex& index) const
{
    const QModelIndex source = mapToSource(index);
    if (source.isValid())
        return source.flags();
    // A column the sub-model lacks shows values of the row's item.
    const QModelIndex item = sourceRowItem(index);
    return item.isValid() ? (item.flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)) : Qt::NoItemFlags;
}

QVariant CCombination_Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto it = m_header.constFind(qMakePair(static_cast<int>(orientation), section));
    if (it != m_header.constEnd()) {
        const auto value = it->constFind(role);
        if (value != it->constEnd())
            return value.value();
    }
    // Unset row headers count from 1; unset column headers stay empty.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}

bool CCombination_Model::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (section < 0)
        return false;
    if (role == Qt::EditRole)
        role = Qt::DisplayRole; // one text, as the standard models keep it
    m_header[qMakePair(static_cast<int>(orientation), section)][role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}

// Drops the nodes whose source parent is a removed row or lies inside one. Removing top-level rows
// 2 to 3 drops the node for the children of row 2 and that of a grandchild branch below row 3, but
// not the one for row 4. The top node has an invalid parent and is passed over, so SubModel::top
// stays usable.
void CCombination_Model::dropNodesUnder(int subModel, const QModelIndex& sourceParent, int first, int last)
{
    for (auto it = m_nodeOf.begin(); it != m_nodeOf.end();) {
        QModelIndex walk = it.key().second;
        bool under = false;
        if (it.key().first == subModel && walk.isValid()) {
            // Is walk one of the removed rows or inside one?
            while (walk.isValid()) {
                if (walk.parent() == sourceParent && walk.row() >= first && walk.row() <= last) {
                    under = true;
                    break;
                }
                walk = walk.parent();
            }
        }
        if (under) {
            Node* node = it.value();
            it = m_nodeOf.erase(it);
            // Erased from the lookup first, then destroyed here, so nodeFor can no longer hand out
            // the pointer.
            m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                              [node](const std::unique_ptr<Node>& n) { return n.get() == node; }),
                m_nodes.end());
        } else {
            ++it;
        }
    }
}

// Relays the signals of sub-model k. The lambdas keep k by value, so the connections must be cut
// before m_models is cleared, as RemoveAllModels does.
void CCombination_Model::connectModel(int k)
{
    QAbstractItemModel* model = m_models[k]->model;
    const auto parentOf = [this, k](const QModelIndex& sourceParent) { return fromSourceParent(k, sourceParent); };
    const auto rowOf = [this, k](const QModelIndex& sourceParent, int row) {
        return sourceParent.isValid() ? row : row + rowOffset(k);
    };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this, parentOf, rowOf](const QModelIndex& p, int first, int last) {
            // With 3 rows before this sub-model, source rows 1 to 2 at the top level are announced
            // as 4 to 5.
            beginInsertRows(parentOf(p), rowOf(p, first), rowOf(p, last));
        });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, k, parentOf, rowOf](const QModelIndex& p, int first, int last) {
            beginRemoveRows(parentOf(p), rowOf(p, first), rowOf(p, last));
            // After beginRemoveRows, because that call and its listeners still walk parents
            // through these nodes, and before the source removes the rows, while the persistent
            // parents are still valid.
            dropNodesUnder(k, p, first, last);
        });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this, k](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
            const QModelIndex a = fromSourceParent(k, topLeft);
            QModelIndex b = fromSourceParent(k, bottomRight);
            if (!a.isValid() || !b.isValid())
                return;
            // Mapped roles of every column read the column-0 item.
            const int lastColumn = columnCount(a.parent()) - 1;
            if (topLeft.column() == 0 && lastColumn >= 0)
                b = index(b.row(), lastColumn, b.parent());
            (void)roles;
            // Sent without roles, which means all of them: a source role may appear here under a
            // different view role through a mapping.
            emit dataChanged(a, b);
        });
    // A reset of one source resets the whole combined model.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this, k] {
        for (auto it = m_nodeOf.begin(); it != m_nodeOf.end();) {
            // The old source parents are gone after a reset, but the top node has none and
            // SubModel::top still points at it, so it stays.
            if (it.key().first == k && it.value() != m_models[k]->top)
                it = m_nodeOf.erase(it);
            else
                ++it;
        }
        endResetModel();
    });
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // Sent before the indexes are collected, since views may create persistent indexes in
        // answer to it.
        emit layoutAboutToBeChanged();
        m_layoutProxies = persistentIndexList();
        m_layoutSources.clear();
        for (const QModelIndex& proxy : m_layoutProxies) {
            const QModelIndex item = sourceRowItem(proxy);
            // Kept as column-0 source items, which the source model moves along with its rows. The
            // column is taken from the proxy later, as the source may lack it.
            m_layoutSources << QPersistentModelIndex(item);
        }
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        QModelIndexList now;
        // Covers the indexes of all sub-models, not just the sorted one; the others map back to
        // where they were. An item that no longer exists gives an invalid index, which invalidates
        // its persistent index.
        for (int i = 0; i < m_layoutProxies.size(); ++i) {
            const QModelIndex item = m_layoutSources[i];
            const int sub = item.isValid() ? subModelOf(item.model()) : -1;
            const QModelIndex mapped = sub >= 0 ? fromSourceParent(sub, item) : QModelIndex();
            now << (mapped.isValid() ? index(mapped.row(), m_layoutProxies[i].column(), mapped.parent())
                                     : QModelIndex());
        }
        // Before layoutChanged goes out, so that listeners already find their persistent indexes
        // at the new rows.
        changePersistentIndexList(m_layoutProxies, now);
        m_layoutProxies.clear();
        m_layoutSources.clear();
        emit layoutChanged();
    });
}

} // namespace Glimmet
