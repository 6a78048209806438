/*
 * Filters and sorts tree rows for a view. SetFilterText stores the pattern, which the base class
 * tests in keep mode and filterAcceptsRow tests itself in hide mode. Sorting stays with the base
 * class; lessThan only picks which column it compares.
 */
#include "platform/Glimmet/SecondarySortFilterModel.h"

#include <QtCore/QCollator>
#include <QtCore/QRegularExpression>

namespace Glimmet {

CSecondarySortFilterModel::CSecondarySortFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setRecursiveFilteringEnabled(true);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void CSecondarySortFilterModel::SetSecondarySortColumn(int column)
{
    m_secondaryColumn = column;
    invalidate();
}

void CSecondarySortFilterModel::SetFilterText(const QString& text)
{
    // Escaping makes the text literal, so "a.b" does not match "axb".
    setFilterRegularExpression(
        QRegularExpression(QRegularExpression::escape(text), QRegularExpression::CaseInsensitiveOption));
}

void CSecondarySortFilterModel::SetFilterMode(int mode)
{
    if (m_nFilterMode == mode)
        return;
    m_nFilterMode = mode;
    invalidateFilter();
}

bool CSecondarySortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_nFilterMode != kFilterHideMatches)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    const QRegularExpression pattern = filterRegularExpression();
    // An empty pattern matches any text and would otherwise hide every row.
    if (pattern.pattern().isEmpty() || !sourceModel())
        return true;
    const QModelIndex index
        = sourceModel()->index(sourceRow, filterKeyColumn() < 0 ? 0 : filterKeyColumn(), sourceParent);
    // With recursive filtering, a matching row still shows if a descendant is accepted.
    return !pattern.match(index.data(filterRole()).toString()).hasMatch();
}

bool CSecondarySortFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    // Two rows equal in the sort column with secondary values 3 and 7 are ordered by 3 < 7.
    if (a != b || m_secondaryColumn < 0 || m_secondaryColumn == left.column())
        return QSortFilterProxyModel::lessThan(left, right);
    const QModelIndex left2 = left.sibling(left.row(), m_secondaryColumn);
    const QModelIndex right2 = right.sibling(right.row(), m_secondaryColumn);
    return QSortFilterProxyModel::lessThan(left2, right2);
}

} // namespace Glimmet
