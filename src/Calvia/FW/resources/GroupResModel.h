#pragma once

// The group tree's model: the groups of the service with their cameras, kept
// current by the group and element pushes (the logic item model it sits on),
// whose group rows carry the edit and delete icons of the tree.

#include <memory>

#include <QtCore/QModelIndex>

#include "platform/Dorvane/EncodeLogicModel.h"

namespace quarrin {
class CGroupManagerDeletage;
} // namespace quarrin

namespace clientframework {

class CGroupResModel : public Dorvane::CEncodeLogicModel {
    Q_OBJECT

public:
    // Follows a group-manager delegate of its own (the shared group state of
    // the client-logic library).
    explicit CGroupResModel(Dorvane::LogicNodeParam node, QObject* parent = nullptr);
    ~CGroupResModel() override;

    // True once the groups were read (on construction or by load); any thread.
    bool isLoaded() const;
    // True when the groups are read; any thread. When the last read failed,
    // reads them again and, when they came, brings the rows in line on the
    // model's thread.
    bool load();

    // Group rows (node kind 1) answer roles 372, 377, 436, 437, 466 and 467
    // (the icons follow the group permission); every other row and role the
    // base answer.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    // The delegate is made before the base, which follows its shared manager.
    CGroupResModel(std::unique_ptr<quarrin::CGroupManagerDeletage> delegate, const Dorvane::LogicNodeParam& node,
        QObject* parent);

    std::unique_ptr<quarrin::CGroupManagerDeletage> m_pDelegate;
};

} // namespace clientframework
