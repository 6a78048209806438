/*
 * Adds an inverted filter to the standard proxy: the stored mode decides whether filterAcceptsRow
 * defers to the base class or turns away the rows that match.
 */
#include "platform/Glimmet/SortFilterModel.h"

#include <QtCore/QRegularExpression>

namespace Glimmet {

CSortFilterModel::CSortFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void CSortFilterModel::SetFilterMode(int mode)
{
    if (m_nFilterMode == mode)
        return;
    m_nFilterMode = mode;
    // The base class does not know the mode, so it has to be told to ask filterAcceptsRow again.
    invalidateFilter();
}

bool CSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_nFilterMode != kFilterHideMatches)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    const QRegularExpression pattern = filterRegularExpression();
    if (pattern.pattern().isEmpty() || !sourceModel())
        return true;
    // A negative key column means all columns to the standard filter; here column 0 alone is
    // matched instead.
    const QModelIndex index = sourceModel()->index(sourceRow, filterKeyColumn() < 0 ? 0 : filterKeyColumn(),
        sourceParent);
    return !pattern.match(index.data(filterRole()).toString()).hasMatch();
}

} // namespace Glimmet
