#pragma once

// An item model put together from sub-models: the sub-models' top-level
// rows follow one another (the first sub-model's first), their child rows
// stay under their parents. A view asks for (row, column, role); a role
// mapped for that column (AddMapping) is read from, and written to, the
// column-0 item of the row under the mapped model key; every other role is
// passed through under the same number to the sub-model's item at the same
// column (nothing when the sub-model has no such column). Header data is
// the combination's own.

#include <QtCore/QAbstractItemModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QVector>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Glimmet/ModelKeyMapping.h"

namespace Glimmet {

class CCombination_Model : public QAbstractItemModel, public CModelKeyMapping {
    Q_OBJECT

public:
    explicit CCombination_Model(QObject* parent = nullptr);
    ~CCombination_Model() override;

    // Appends a sub-model (not owned; it should outlive the combination or
    // be its Qt child). A null or an already added model is ignored.
    void AddModel(QAbstractItemModel* model);
    QList<QAbstractItemModel*> GetAllModels() const;
    // Drops every sub-model (a model reset); the mappings stay.
    void RemoveAllModels();

    // Reads and writes `viewRole` of `column` as `modelKey` of the row's
    // column-0 item. `reserved` is kept for callers that pass 0.
    void AddMapping(int column, int viewRole, int reserved, int modelKey);
    // The model key of (column, role), or -1 when the role is not mapped.
    int MappedKey(int column, int viewRole) const;

    // The number of columns shown; without a call the first sub-model's.
    void setColumnCount(int columns);

    // The sub-model index of a combination index (the item at the same
    // column), and back; invalid when there is none.
    QModelIndex mapToSource(const QModelIndex& index) const;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Node; // a parent in one sub-model: every index's internal pointer
    struct SubModel;

    Node* nodeFor(int subModel, const QModelIndex& sourceParent) const;
    int subModelOf(const QAbstractItemModel* model) const;
    int rowOffset(int subModel) const;
    QModelIndex sourceRowItem(const QModelIndex& index) const; // column 0 of the row
    QModelIndex fromSourceParent(int subModel, const QModelIndex& sourceParent) const;
    void connectModel(int subModel);
    void dropNodesUnder(int subModel, const QModelIndex& sourceParent, int first, int last);

    std::vector<std::unique_ptr<SubModel>> m_models;
    mutable std::vector<std::unique_ptr<Node>> m_nodes;
    mutable QHash<QPair<int, QPersistentModelIndex>, Node*> m_nodeOf;
    QHash<QPair<int, int>, int> m_mapping; // (column, view role) -> model key
    QHash<QPair<int, int>, QMap<int, QVariant>> m_header; // (orientation, section) -> role -> value
    int m_columns = -1;
    QList<QPersistentModelIndex> m_layoutSources; // during a layout change
    QModelIndexList m_layoutProxies;
};

} // namespace Glimmet
