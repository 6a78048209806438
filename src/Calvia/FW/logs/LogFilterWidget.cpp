/*
 * Shows one column's values as checkable rows and reports when the choice is confirmed or reset.
 * The lists come in through setValues or setValuesAllChecked; after SignalFilter, getCheckedValues
 * or getCheckedTexts gives the checked rows together with the reset flag. That flag reflects the
 * last button pressed and stays until the other one is.
 */
#include "src/Calvia/FW/logs/LogFilterWidget.h"

#include <algorithm>

#include "platform/Glimmet/TableWidget.h"
#include "ui_LogFilterWidget.h"

namespace clientframework {

namespace {

constexpr int kRowHeight = 32;
constexpr int kChrome = 170;
constexpr int kMinHeight = 200;
constexpr int kMaxHeight = 760;

QStringList toTexts(const std::vector<std::string>& values)
{
    QStringList out;
    for (const std::string& v : values)
        out << QString::fromUtf8(v.data(), static_cast<int>(v.size()));
    return out;
}

} // namespace

CLogFilterWidget::CLogFilterWidget(int column, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::CLogFilterWidgetClass>()),
      m_column(column)
{
    m_ui->setupUi(this);
    Glimmet::CTableWidget* list = m_ui->m_pTreeView;
    list->setColumnCount(1);
    list->setHeaderLabels({tr("All")});
    list->SetHeaderCheckable(0, true);
    list->SetHeaderCheckState(0, Qt::Unchecked);
    list->ShowGridLine(false);
    list->ShowColumnLine(false);
    connect(m_ui->m_pBtnConfirm, &QPushButton::clicked, this, &CLogFilterWidget::onConfirmBtnClicked);
    connect(m_ui->m_pCancleSelect, &QPushButton::clicked, this, &CLogFilterWidget::onCancelSelect);
    setFixedWidth(200);
    setMinimumHeight(kMinHeight);
}

CLogFilterWidget::~CLogFilterWidget() = default;

Glimmet::CTableWidget* CLogFilterWidget::table() const
{
    return m_ui->m_pTreeView;
}

void CLogFilterWidget::removeRowsNotIn(const QStringList& values)
{
    Glimmet::CTableWidget* list = m_ui->m_pTreeView;
    // Goes from the bottom up, because removing a row moves those below it: after row 1 goes, the
    // old row 2 is row 1 and an upward count would skip it.
    for (int r = list->rowCount() - 1; r >= 0; --r)
        if (!values.contains(list->rowText(r)))
            list->removeRow(r);
}

void CLogFilterWidget::setValues(const std::vector<std::string>& values)
{
    setValues(toTexts(values));
}

void CLogFilterWidget::setValues(const QStringList& values)
{
    Glimmet::CTableWidget* list = m_ui->m_pTreeView;
    removeRowsNotIn(values);
    for (const QString& v : values) {
        if (v.isEmpty())
            continue;
        // Searching the live list also catches duplicates: a value given twice finds the row its
        // first pass added.
        bool present = false;
        for (int r = 0; r < list->rowCount() && !present; ++r)
            present = list->rowText(r) == v;
        if (!present)
            list->addRow(v, Qt::Checked);
    }
    // No rows give 170, raised to 200; one row gives 202; 19 rows give 778, cut to 760.
    setFixedHeight(std::clamp(kRowHeight * list->rowCount() + kChrome, kMinHeight, kMaxHeight));
}

void CLogFilterWidget::setValuesAllChecked(const QStringList& values)
{
    Glimmet::CTableWidget* list = m_ui->m_pTreeView;
    removeRowsNotIn(values);
    for (const QString& v : values) {
        if (v.isEmpty())
            continue;
        bool found = false;
        for (int r = 0; r < list->rowCount() && !found; ++r) {
            // Checks each row passed on the way to the value. The rows left all occur in the
            // values, so each is reached by its own search at the latest: with A and B unchecked
            // and the values B and C, A goes, B is checked and C is added checked.
            list->setRowCheckState(r, Qt::Checked);
            found = list->rowText(r) == v;
        }
        if (!found)
            list->addRow(v, Qt::Checked);
    }
}

void CLogFilterWidget::getCheckedValues(std::vector<std::string>& values, bool& reset) const
{
    values.clear();
    QStringList texts;
    getCheckedTexts(texts, reset);
    for (const QString& t : texts)
        values.push_back(t.toUtf8().toStdString());
}

void CLogFilterWidget::getCheckedTexts(QStringList& texts, bool& reset) const
{
    texts.clear();
    const Glimmet::CTableWidget* list = m_ui->m_pTreeView;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->rowCheckState(r) == Qt::Checked)
            texts << list->rowText(r);
    // The texts are filled even after a reset, as the check marks are kept, so the caller must
    // look at the flag before using them.
    reset = m_bReset;
}

void CLogFilterWidget::onConfirmBtnClicked()
{
    // Set before the signal, because a directly connected slot asks for the flag while the signal
    // is still being emitted.
    m_bReset = false;
    emit SignalFilter(m_column);
    hide();
}

void CLogFilterWidget::onCancelSelect()
{
    // Only the flag changes; the rows keep their check marks.
    m_bReset = true;
    emit SignalFilter(m_column);
    hide();
}

} // namespace clientframework
