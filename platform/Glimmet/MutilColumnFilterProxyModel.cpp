/*
 * Runs a second test after the base class filter, so a row must pass both, and changing the
 * expression makes Qt test the rows again.
 */
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"

namespace Glimmet {

CMutilColumnFilterProxyModel::CMutilColumnFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void CMutilColumnFilterProxyModel::SetCoustomFilter(const QRegExp& filter)
{
    m_customFilter = filter;
    invalidateFilter();
}

bool CMutilColumnFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    if (m_customFilter.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    const int columns = source->columnCount(sourceParent);
    for (int column = 0; column < columns; ++column) {
        const QString text = source->index(sourceRow, column, sourceParent).data(Qt::DisplayRole).toString();
        // indexIn finds the expression at any place in the text, so a partial match is enough
        // unless the expression anchors itself.
        if (m_customFilter.indexIn(text) != -1)
            return true;
    }
    return false;
}

} // namespace Glimmet
