#pragma once

// The toolkit's proxy with a third filter key: besides the standard filter
// (key column and role of the base proxy), a row must also pass a second,
// independent pattern on its own key column and role. Column -1 lets the
// row pass when any of its columns matches. An empty pattern passes every
// row. Search boxes hand their text as a plain string: it is matched as a
// literal, case-insensitive text, never as a regular expression.

#include <QtCore/QRegExp>

#include "platform/Glimmet/SortFilterModel.h"

namespace Glimmet {

class CThirdSortFilterModel : public CSortFilterModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CThirdSortFilterModel)

public:
    explicit CThirdSortFilterModel(QObject* parent = nullptr);
    ~CThirdSortFilterModel() override = default;

    void setThirdFilterKeyColumn(int column);
    int thirdFilterKeyColumn() const { return m_thirdColumn; }
    void setThirdFilterRole(int role);
    int thirdFilterRole() const { return m_thirdRole; }
    // The text as a literal, case-insensitive.
    void setThirdFilterRegExp(const QString& text);
    void setThirdFilterRegExp(const QRegExp& pattern);
    QRegExp thirdFilterRegExp() const { return m_thirdPattern; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool thirdFilterAccepts(int sourceRow, const QModelIndex& sourceParent) const;

    int m_thirdColumn = -1;
    int m_thirdRole = Qt::DisplayRole;
    QRegExp m_thirdPattern;
};

} // namespace Glimmet
