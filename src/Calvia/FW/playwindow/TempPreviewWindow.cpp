#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace OrvoPlayWindow {
namespace {

const QString kUnit = QStringLiteral("\u2103");

QString Temperature(float value) { return QString::number(static_cast<double>(value), 'f', 1) + kUnit; }

} // namespace

CTempPreviewWindow::CTempPreviewWindow(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("UiTempPreviewWindow"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTable = new QTableWidget(0, 4, this);
    m_pTable->setObjectName(QStringLiteral("m_pTableWidgetTemp"));
    m_pTable->setHorizontalHeaderLabels({tr("Name"), tr("QIZEhxibNRaGfLpRe"), tr("BKvSIaxQszNcmxCtfJ"),
                                         tr("ZdYeZEGPIxoeKEJNMQ")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int widths[] = {80, 60, 60, 60};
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
    const QString texts[] = {QString::fromLocal8Bit(row.strRuleName.c_str()), Temperature(row.fMax),
                             Temperature(row.fMin), Temperature(row.fAvg)};
    for (int column = 0; column < 4; ++column) {
        m_pTable->setItem(number, column, new QTableWidgetItem(texts[column]));
    }
}

int CTempPreviewWindow::RowCount() const { return m_pTable->rowCount(); }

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
