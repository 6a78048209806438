/*
 * Translates indexes between the combined model, the filter proxy and the group model behind it.
 * SetFilterModel must come first; until then, or once the proxy is destroyed, both mappings find
 * nothing.
 */
#include "src/Calvia/FW/mainview/MVResourceModel.h"

#include <QtCore/QAbstractProxyModel>

#include "src/Calvia/FW/mainview/MainViewGroupModel.h"

CMVResourceModel::CMVResourceModel(QObject* parent)
    : Glimmet::CCombination_Model(parent)
{
    setColumnCount(1);
}

CMVResourceModel::~CMVResourceModel() = default;

void CMVResourceModel::SetFilterModel(QAbstractProxyModel* proxy)
{
    if (!proxy)
        return;
    RemoveAllModels();
    m_pFilterModel = proxy;
    if (auto* groups = qobject_cast<CMainViewGroupModel*>(proxy->sourceModel()))
        m_pGroupModel = groups;
    AddModel(proxy);
}

bool CMVResourceModel::MapFromGroupModel(QModelIndex& out, const QModelIndex& groupIndex) const
{
    if (!groupIndex.isValid() || !m_pFilterModel)
        return false;
    const QModelIndex filtered = m_pFilterModel->mapFromSource(groupIndex);
    if (!filtered.isValid())
        return false;
    // A row hidden by the filter has already returned false with `out` untouched; from here `out`
    // is overwritten, even by an invalid index.
    out = mapFromSource(filtered);
    return out.isValid();
}

QModelIndex CMVResourceModel::MapToGroupModel(const QModelIndex& index) const
{
    if (!index.isValid() || !m_pFilterModel)
        return QModelIndex();
    const QModelIndex filtered = mapToSource(index);
    // A proxy maps only its own indexes, so one from another sub-model is turned away first.
    if (!filtered.isValid() || filtered.model() != m_pFilterModel)
        return QModelIndex();
    return m_pFilterModel->mapToSource(filtered);
}
