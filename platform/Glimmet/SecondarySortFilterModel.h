#pragma once

// A sort and filter model over a tree (checkable channel trees, user
// lists): it filters by the text of the filter column at every level,
// keeping the parents of matching rows, and sorts by the sort column with
// ties broken by a secondary column. Check states set through it reach the
// source model. In filter mode 1 a row whose filter-role text matches the
// filter pattern is hidden instead (an empty pattern hides none).

#include <QtCore/QSortFilterProxyModel>

namespace Glimmet {

class CSecondarySortFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSecondarySortFilterModel)

public:
    enum FilterMode : int {
        kFilterKeep = 0,
        kFilterHideMatches = 1,
    };

    explicit CSecondarySortFilterModel(QObject* parent = nullptr);
    ~CSecondarySortFilterModel() override = default;

    // -1 (the default) means no secondary order.
    void SetSecondarySortColumn(int column);
    int GetSecondarySortColumn() const { return m_secondaryColumn; }
    // Shows only rows whose text contains `text` (case-insensitive) and
    // their parents; an empty text shows everything.
    void SetFilterText(const QString& text);
    void SetFilterMode(int mode);
    int GetFilterMode() const { return m_nFilterMode; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int m_secondaryColumn = -1;
    int m_nFilterMode = kFilterKeep;
};

} // namespace Glimmet
