/*
 * Builds the alarm log page in lazyLoad() and connects its two halves. A search travels from the
 * search column straight to the slots of the results widget, while the results' export requests
 * are passed on as this page's own signals. Until lazyLoad() has run, the form and both widgets
 * are null, so callers of the accessors must expect that.
 */
#include "src/Calvia/FW/alarms/AlarmLogWidget.h"

#include "platform/Glimmet/File.h"
#include "platform/Glimmet/FlexibleWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogDataWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogSearchWidget.h"
#include "ui_AlarmLogWidget.h"

namespace clientframework {

CAlarmLogWidget::CAlarmLogWidget(QWidget* parent)
    : Glimmet::CLazyLoadWidget(parent)
{
}

CAlarmLogWidget::~CAlarmLogWidget()
{
    delete m_ui;
}

void CAlarmLogWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void CAlarmLogWidget::lazyLoad()
{
    m_pSearchWidget = new CAlarmLogSearchWidget(this);
    m_pDataWidget = new CAlarmLogDataWidget(this);
    m_ui = new Ui::AlarmLogWidget;
    m_ui->setupUi(this);
    m_ui->m_flexibleWidget->setFlexibleWidget(m_pSearchWidget);
    m_ui->m_flexibleWidget->setUnFlexibleWidget(m_pDataWidget);
    // Matches the fixed width of 260 that the search column gives itself; change both together.
    m_ui->m_flexibleWidget->setFlexiblePartWidth(260);

    connect(m_pSearchWidget, &CAlarmLogSearchWidget::signalSearchBtnClicked, m_pDataWidget,
        &CAlarmLogDataWidget::onSearchBtnClicked);
    connect(
        m_pSearchWidget, &CAlarmLogSearchWidget::signalSearchEmpty, m_pDataWidget, &CAlarmLogDataWidget::onSearchEmpty);
    connect(m_pDataWidget, &CAlarmLogDataWidget::signalShowAlarmLogExport, this,
        &CAlarmLogWidget::signalShowAlarmLogExport);
    connect(
        m_pDataWidget, &CAlarmLogDataWidget::signalExportDlgClose, this, &CAlarmLogWidget::signalCloseAlarmLogExport);

    setStyleSheet(
        Glimmet::CFile::ReadAll({ QStringLiteral("AlarmLog.qss") }, QStringLiteral(":/AlarmCenter/Qss/Alarm/")));
}

} // namespace clientframework
