#include "src/Calvia/FW/alarms/AlarmMainWidget.h"

#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "src/Calvia/FW/alarms/AlarmEvent.h"

namespace clientframework {

AlarmMainWidget::AlarmMainWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AlarmMainWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pRealTime = new CAlarmEvent(m_pTabs);
    m_pRealTime->setObjectName(QStringLiteral("AlarmEvent"));
    m_pLog = new QWidget(m_pTabs);
    m_pLog->setObjectName(QStringLiteral("AlarmLogWidget"));
    m_pTabs->addTab(m_pRealTime, tr("RealTimeAlarm"));
    m_pTabs->addTab(m_pLog, tr("AlarmLog"));
    layout->addWidget(m_pTabs);
    connect(m_pRealTime, &CAlarmEvent::signalAlarmTabOpenClosed, this, &AlarmMainWidget::signalAlarmTabOpenClosed);
}

void AlarmMainWidget::setAlarmTabClosed(bool closed)
{
    m_bClosed = closed;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const int index = m_pTabs->indexOf(m_pRealTime);
    if (closed) {
        // Docked, the page is the real-time tab's bar alone.
        if (index >= 0)
            m_pTabs->removeTab(index);
        m_pTabs->hide();
        layout->insertWidget(0, m_pRealTime);
        m_pRealTime->show();
        m_pRealTime->onCloseAlarmTab();
        return;
    }
    if (index < 0) {
        layout->removeWidget(m_pRealTime);
        m_pTabs->insertTab(0, m_pRealTime, tr("RealTimeAlarm"));
        m_pTabs->setCurrentIndex(0);
    }
    m_pTabs->show();
    m_pRealTime->openAlarmTab();
}

bool AlarmMainWidget::isAlarmTabOpen() const
{
    return !m_bClosed;
}

void AlarmMainWidget::stopAlarmCenter()
{
    m_pRealTime->stopAll();
}

} // namespace clientframework
