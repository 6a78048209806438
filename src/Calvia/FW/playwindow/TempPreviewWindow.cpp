#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

#include "platform/orvo7731/ISystemConfig.h"
#include "src/Calvia/FW/playwindow/PlayWindowContext.h"

namespace OrvoPlayWindow {
namespace {

// The user's unit from the system options: 0 Celsius (also without
// options), 1 Fahrenheit, 2 Kelvin.
QString UnitSuffix()
{
    orvo7731::ISystemConfig* config = CPlayWindowContext::Instance()->GetSystemConfig();
    switch (config ? config->getServiceTempUnit() : 0) {
    case 1:
        return QStringLiteral("\u2109");
    case 2:
        return QStringLiteral("K");
    default:
        return QStringLiteral("\u2103");
    }
}

} // namespace

CTempPreviewWindow::CTempPreviewWindow(QWidget* parent)
    : QFrame(parent)
    , m_unit(UnitSuffix())
{
    setObjectName(QStringLiteral("UiTempPreviewWindow"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTable = new QTableWidget(0, 4, this);
    m_pTable->setObjectName(QStringLiteral("m_pTableWidgetTemp"));
    m_pTable->setHorizontalHeaderLabels(
        { tr("Name"), tr("QIZEhxibNRaGfLpRe"), tr("BKvSIaxQszNcmxCtfJ"), tr("ZdYeZEGPIxoeKEJNMQ") });
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int widths[] = { 80, 60, 60, 60 };
    for (int column = 0; column < 4; ++column) {
        m_pTable->setColumnWidth(column, widths[column]);
    }
    layout->addWidget(m_pTable, 0, 0);
}

CTempPreviewWindow::~CTempPreviewWindow() = default;

void CTempPreviewWindow::ClearRows()
{
    m_pTable->setRowCount(0);
    m_rowIndex.clear();
}

void CTempPreviewWindow::UpdateRuleRow(const TempPreviewRow& row)
{
    auto it = m_rowIndex.find(row.strRuleName);
    int number = 0;
    if (it == m_rowIndex.end()) {
        number = m_pTable->rowCount();
        m_pTable->insertRow(number);
        m_rowIndex.emplace(row.strRuleName, number);
    } else {
        number = it->second;
    }
    auto temperature = [&](float value) { return QString::number(static_cast<double>(value), 'f', 1) + m_unit; };
    const QString texts[] = { QString::fromLocal8Bit(row.strRuleName.c_str()), temperature(row.fMax),
        temperature(row.fMin), temperature(row.fAvg) };
    for (int column = 0; column < 4; ++column) {
        m_pTable->setItem(number, column, new QTableWidgetItem(texts[column]));
    }
}

int CTempPreviewWindow::RowCount() const
{
    return m_pTable->rowCount();
}

QString CTempPreviewWindow::CellText(int row, int column) const
{
    const QTableWidgetItem* item = m_pTable->item(row, column);
    return item ? item->text() : QString();
}

void CTempPreviewWindow::FitToParent()
{
    if (parentWidget()) {
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    }
}

} // namespace OrvoPlayWindow
