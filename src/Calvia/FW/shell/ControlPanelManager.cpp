/*
 * Feeds the control-panel page: it converts component rows and view-store elements into
 * ControlPanelEntry lists, passes requests to open a frame to the main window manager, and tells
 * registered observers about changes. The lists are built anew on each call, so nothing is cached
 * here.
 */
#include "src/Calvia/FW/shell/ControlPanelManager.h"

#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/ViewElementManager.h"

namespace clientframework {

CControlPanelManager::CControlPanelManager(QObject* parent) : QObject(parent) {}

void CControlPanelManager::openFrame(const QString& frameId, const QString& pluginId)
{
    CMainWindowManager::Instance()->openFrame(frameId, pluginId);
}

QString CControlPanelManager::getOperationTitle()
{
    return tr("OperationAndControl");
}

QString CControlPanelManager::getMaintenanceTitle()
{
    return tr("MaintenanceAndManagement");
}

bool CControlPanelManager::getOperationItems(QVector<ControlPanelEntry>& items)
{
    items.clear();
    std::vector<AppItem> rows;
    CComponentManager::Instance()->getAppItems(rows);
    // Component rows have no plugin id, so that field stays empty and the key alone names the
    // frame.
    for (const AppItem& row : rows)
        items.append({QString::fromStdString(row.key), QString(), row.name, row.description, row.panelIcon});
    return true;
}

bool CControlPanelManager::getMaintenanceItems(QVector<ControlPanelEntry>& items)
{
    // Clearing first means entries from an earlier call do not mix with the new ones.
    items.clear();
    QVector<ViewElement> elements;
    CViewElementManager::Instance()->getElements(1, elements);
    for (const ViewElement& e : elements)
        items.append({e.key, e.pluginId, e.displayName, e.description, e.panelIcon});
    return true;
}

bool CControlPanelManager::getGroupItems(int group, QVector<ControlPanelEntry>& items)
{
    if (group == 0)
        return getOperationItems(items);
    if (group == 1)
        return getMaintenanceItems(items);
    // Another group number leaves `items` untouched, unlike groups 0 and 1, which clear it.
    return false;
}

bool CControlPanelManager::getComponentItems(QVector<ControlPanelEntry>& items)
{
    return getOperationItems(items);
}

bool CControlPanelManager::registerObserver(IControlPanelManagerObserver* observer)
{
    // A second registration is refused, so an observer is told once per change and one
    // unregistration removes it.
    if (m_observers.contains(observer))
        return false;
    m_observers.append(observer);
    return true;
}

bool CControlPanelManager::unregisterObserver(IControlPanelManagerObserver* observer)
{
    return m_observers.removeOne(observer);
}

void CControlPanelManager::OnControlPanelManagerChanged()
{
    const IControlPanelManagerObserver::Param param;
    // A copy: an observer may unregister while it is told.
    const QList<IControlPanelManagerObserver*> observers = m_observers;
    // An observer removed during this loop is still in the copy and gets its call, so it has to
    // live until the loop ends.
    for (IControlPanelManagerObserver* observer : observers)
        observer->updateControlPanel(param);
}

} // namespace clientframework
