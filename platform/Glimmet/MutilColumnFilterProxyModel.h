#pragma once

// A sort and filter proxy whose search looks at every column: with a
// multi-column filter set, a row passes when the display text of any of
// its columns matches it (as well as the proxy's own filter, if any). An
// empty expression lets every row pass.

#include <QtCore/QRegExp>
#include <QtCore/QSortFilterProxyModel>

namespace Glimmet {

class CMutilColumnFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMutilColumnFilterProxyModel)

public:
    explicit CMutilColumnFilterProxyModel(QObject* parent = nullptr);
    ~CMutilColumnFilterProxyModel() override = default;

    void SetCoustomFilter(const QRegExp& filter);
    QRegExp GetCoustomFilter() const { return m_customFilter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QRegExp m_customFilter;
};

} // namespace Glimmet
