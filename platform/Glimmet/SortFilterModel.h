#pragma once

// The toolkit's sort and filter proxy. Filter mode 0 is the standard proxy
// filter; in filter mode 1 a row whose filter-role text matches the filter
// pattern is hidden, and an empty pattern hides none.

#include <QtCore/QSortFilterProxyModel>

namespace Glimmet {

class CSortFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSortFilterModel)

public:
    enum FilterMode : int {
        kFilterKeep = 0,
        kFilterHideMatches = 1,
    };

    explicit CSortFilterModel(QObject* parent = nullptr);
    ~CSortFilterModel() override = default;

    void SetFilterMode(int mode);
    int GetFilterMode() const { return m_nFilterMode; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_nFilterMode = kFilterKeep;
};

} // namespace Glimmet
