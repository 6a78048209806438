#pragma once

// The page's resource view reads the group tree through a sort/filter proxy,
// put into a one-column combination model.

#include <QtCore/QAbstractProxyModel>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>

#include "platform/Glimmet/CombinationModel.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"

class CMVResourceModel : public Glimmet::CCombination_Model {
    Q_OBJECT

public:
    explicit CMVResourceModel(QObject* parent = nullptr);
    ~CMVResourceModel() override;

    // Replaces the sub-models by `proxy` (not owned); its source becomes the
    // group model when it is one. A null proxy changes nothing.
    void SetFilterModel(QAbstractProxyModel* proxy);
    QAbstractProxyModel* GetFilterModel() const { return m_pFilterModel; }
    CMainViewGroupModel* GetGroupModel() const { return m_pGroupModel; }

    // The index of this model that shows `groupIndex` of the group model;
    // false when there is none.
    bool MapFromGroupModel(QModelIndex& out, const QModelIndex& groupIndex) const;
    // The group-model index behind an index of this model; invalid when
    // there is none.
    QModelIndex MapToGroupModel(const QModelIndex& index) const;

private:
    QPointer<QAbstractProxyModel> m_pFilterModel;
    QPointer<CMainViewGroupModel> m_pGroupModel;
};
