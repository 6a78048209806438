/*
 * Turns a component row into a page: getWidget() picks the page class by the row's key, creates it
 * under the given parent and remembers it.
 */
#include "src/Calvia/FW/shell/ComponentAppWidget.h"

#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/alarms/AlarmMainWidget.h"
#include "src/Calvia/FW/mainview/MainViewUI.h"
#include "src/Calvia/FW/temperature/data/TempSearchWidget.h"

namespace clientframework {

CComponentAppWidget::CComponentAppWidget(const AppItem& item, bool docked) : m_item(item), m_bDocked(docked) {}

QString CComponentAppWidget::getName()
{
    return QString::fromStdString(m_item.key);
}

QWidget* CComponentAppWidget::getWidget(QWidget* parent)
{
    // While the page lives, later calls return it and ignore their `parent`.
    if (m_pWidget)
        return m_pWidget;
    if (m_item.key == "MainView") {
        // The main-view container takes the delegate over.
        auto* ui = new CMainViewUI(new quarrin::CGroupManagerDeletage(), parent);
        // Only the container's widget is remembered, not `ui`. A key that matches no branch leaves
        // null.
        m_pWidget = ui->getWidget();
    } else if (m_item.key == "Alarm") {
        auto* page = new AlarmMainWidget(parent);
        page->setAlarmTabClosed(m_bDocked);
        m_pWidget = page;
    } else if (m_item.key == "History") {
        m_pWidget = new TempSearchWidget(parent);
    }
    return m_pWidget;
}

} // namespace clientframework
