#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

namespace Ui {
class CLogFilterWidgetClass;
} // namespace Ui

namespace Glimmet {
class CTableWidget;
} // namespace Glimmet

namespace clientframework {

// The popup list of one column's values, each with a check box, and the
// buttons Confirm (filter by the checked values) and Reset (drop the
// column's filter). It filters nothing itself: SignalFilter tells the owner
// which column was confirmed or reset. A click outside closes it silently.
class CLogFilterWidget final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLogFilterWidget)

public:
    CLogFilterWidget(int column, QWidget* parent);
    ~CLogFilterWidget() override;

    int column() const { return m_column; }
    // Rows not among the values go, the others keep their state; new
    // non-empty values come checked at the bottom. Height follows the rows.
    void setValues(const std::vector<std::string>& values);
    void setValues(const QStringList& values);
    // As setValues, and every row down to the last listed value is checked.
    void setValuesAllChecked(const QStringList& values);
    void getCheckedValues(std::vector<std::string>& values, bool& reset) const;
    void getCheckedTexts(QStringList& texts, bool& reset) const;

    Glimmet::CTableWidget* table() const;

signals:
    void SignalFilter(int iIndex);

public slots:
    void onConfirmBtnClicked();
    void onCancelSelect();

private:
    void removeRowsNotIn(const QStringList& values);

    std::unique_ptr<Ui::CLogFilterWidgetClass> m_ui;
    int m_column = 0;
    bool m_bReset = false;
};

} // namespace clientframework
