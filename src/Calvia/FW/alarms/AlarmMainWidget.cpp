#include "src/Calvia/FW/alarms/AlarmMainWidget.h"

#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace clientframework {

AlarmMainWidget::AlarmMainWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AlarmMainWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pRealTime = new QWidget(m_pTabs);
    m_pRealTime->setObjectName(QStringLiteral("AlarmEvent"));
    m_pLog = new QWidget(m_pTabs);
    m_pLog->setObjectName(QStringLiteral("AlarmLogWidget"));
    m_pTabs->addTab(m_pRealTime, tr("RealTimeAlarm"));
    m_pTabs->addTab(m_pLog, tr("AlarmLog"));
    layout->addWidget(m_pTabs);
}

void AlarmMainWidget::setAlarmTabClosed(bool closed)
{
    const int index = m_pTabs->indexOf(m_pRealTime);
    if (closed) {
        if (index >= 0)
            m_pTabs->removeTab(index);
        return;
    }
    if (index < 0) {
        m_pTabs->insertTab(0, m_pRealTime, tr("RealTimeAlarm"));
        m_pTabs->setCurrentIndex(0);
        emit signalAlarmTabOpenClosed(true);
    }
}

bool AlarmMainWidget::isAlarmTabOpen() const
{
    return m_pTabs->indexOf(m_pRealTime) >= 0;
}

} // namespace clientframework
