/*
 * Narrows what CSortFilterModel accepts by one more pattern, with its own column and role. A
 * setter that changes a value calls invalidateFilter, which makes the proxy ask filterAcceptsRow
 * again for its rows; setting an equal value returns early and spares that pass.
 */
#include "platform/Glimmet/ThirdSortFilterModel.h"

namespace Glimmet {

CThirdSortFilterModel::CThirdSortFilterModel(QObject* parent)
    : CSortFilterModel(parent)
{
}

void CThirdSortFilterModel::setThirdFilterKeyColumn(int column)
{
    if (m_thirdColumn == column)
        return;
    m_thirdColumn = column;
    invalidateFilter();
}

void CThirdSortFilterModel::setThirdFilterRole(int role)
{
    if (m_thirdRole == role)
        return;
    m_thirdRole = role;
    invalidateFilter();
}

void CThirdSortFilterModel::setThirdFilterRegExp(const QString& text)
{
    setThirdFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString));
}

void CThirdSortFilterModel::setThirdFilterRegExp(const QRegExp& pattern)
{
    if (m_thirdPattern == pattern)
        return;
    m_thirdPattern = pattern;
    invalidateFilter();
}

bool CThirdSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The base filter decides first; the extra pattern is tried only on rows it accepted.
    return CSortFilterModel::filterAcceptsRow(sourceRow, sourceParent) && thirdFilterAccepts(sourceRow, sourceParent);
}

bool CThirdSortFilterModel::thirdFilterAccepts(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (m_thirdPattern.isEmpty() || !source)
        return true;
    const auto matches = [&](int column) {
        const QString text = source->index(sourceRow, column, sourceParent).data(m_thirdRole).toString();
        return m_thirdPattern.indexIn(text) >= 0;
    };
    // A column past the end rejects the row: with 3 columns, key column 5 gives 5 < 3, false, and
    // no cell is read.
    if (m_thirdColumn >= 0)
        return m_thirdColumn < source->columnCount(sourceParent) && matches(m_thirdColumn);
    const int columns = source->columnCount(sourceParent);
    for (int column = 0; column < columns; ++column) {
        if (matches(column))
            return true;
    }
    return false;
}

} // namespace Glimmet
