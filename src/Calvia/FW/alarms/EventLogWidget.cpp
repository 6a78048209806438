/*
 * Builds the log page on demand and wires its two halves together. lazyLoad creates the search and
 * result sides, sends search requests from the first to the second, and passes the result side's
 * export signals on to the page's own listeners.
 */
#include "src/Calvia/FW/alarms/EventLogWidget.h"

#include "platform/Glimmet/File.h"
#include "platform/Glimmet/FlexibleWidget.h"
#include "src/Calvia/FW/alarms/EventLogDataWidget.h"
#include "src/Calvia/FW/alarms/EventLogSearchWidget.h"

#include "ui_EventLogWidget.h"

namespace clientframework {

EventLogWidget::EventLogWidget(QWidget* parent)
    : Glimmet::CLazyLoadWidget(parent)
{
}

EventLogWidget::~EventLogWidget()
{
    // m_ui is still null if lazyLoad never ran, and deleting null does nothing. The two halves are
    // not deleted here, since their parent widgets own them.
    delete m_ui;
}

void EventLogWidget::lazyLoad()
{
    m_ui = new Ui::EventLogWidget;
    m_ui->setupUi(this);
    m_pSearchWidget = new EventLogSearchWidget(this);
    // The splitter takes the result side over as its child.
    m_pDataWidget = new EventLogDataWidget;
    m_ui->flexibleWidget->setFlexibleWidget(m_pSearchWidget);
    m_ui->flexibleWidget->setUnFlexibleWidget(m_pDataWidget);
    m_ui->flexibleWidget->setFlexiblePartWidth(260);
    // startSearch returns only when the search has ended, so the click that emitted the signal
    // lasts just as long.
    connect(m_pSearchWidget, &EventLogSearchWidget::signalSearchBtnClicked, m_pDataWidget,
        &EventLogDataWidget::startSearch);
    connect(
        m_pSearchWidget, &EventLogSearchWidget::signalSearchEmpty, m_pDataWidget, &EventLogDataWidget::onSearchEmpty);
    connect(
        m_pDataWidget, &EventLogDataWidget::signalShowEventLogExport, this, &EventLogWidget::signalShowEventLogExport);
    connect(m_pDataWidget, &EventLogDataWidget::signalExportDlgClose, this, &EventLogWidget::signalCloseEventLogExport);
    setStyleSheet(
        Glimmet::CFile::ReadAll({ QStringLiteral("AlarmLog.qss") }, QStringLiteral(":/AlarmCenter/Qss/Alarm/")));
}

} // namespace clientframework
