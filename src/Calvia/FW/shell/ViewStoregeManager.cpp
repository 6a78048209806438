/*
 * Holds the module widgets in three lists and finds them by name, creating a wrapper for a known
 * component when its name is first requested. Start-up adds the resident module; after that the
 * store passes the GUI start and the immediate close on to its widgets. Clean-up comes last, as it
 * deletes widgets that callers may hold as plain pointers.
 */
#include "src/Calvia/FW/shell/ViewStoregeManager.h"

#include <QtCore/QMutexLocker>

#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/alarms/AlarmMainWidget.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ComponentAppWidget.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/ShellResources.h"

namespace clientframework {

void CViewStoregeManager::init()
{
    // The resident module's pictures are the shell's.
    initShellResources();
    // Created without a parent and stored without a plugin id, so unInit() is what deletes it.
    addResidentWidget(new CmaintainAndManagement(nullptr));
}

orvo7731::IAbstractWidget* CViewStoregeManager::getAppWidget(const QString& name, bool docked)
{
    // The lock covers search and append together, so two requests for one new name cannot create
    // two wrappers. getAllWidgets takes no lock and can therefore be called while it is held.
    QMutexLocker locker(&m_mutex);
    QVector<StoredView> all;
    getAllWidgets(all);
    for (const StoredView& view : all) {
        if (!view.widget || view.widget->getName() != name)
            continue;
        if (name == QLatin1String("Alarm")) {
            // The cast gives null for a missing page or one of another type; the flag is then
            // skipped, but the stored widget is still returned.
            if (auto* page = dynamic_cast<AlarmMainWidget*>(view.widget->getWidget(nullptr)))
                page->setAlarmTabClosed(docked);
        }
        return view.widget;
    }
    AppItem item;
    if (!CComponentManager::Instance()->findAppItem(item, name.toUtf8().toStdString()))
        return nullptr;
    // The docked flag is given to a wrapper only here, at its creation; a later request for the
    // same name returns it from the search above.
    auto* widget = new CComponentAppWidget(item, docked);
    m_components.append({widget, QString()});
    return widget;
}

void CViewStoregeManager::getAllWidgets(QVector<StoredView>& out) const
{
    out.clear();
    // This order decides which widget wins when a name is stored twice: components, then
    // residents, then extras.
    out << m_components << m_residents << m_extras;
}

void CViewStoregeManager::getResidentWidgets(QVector<StoredView>& out) const
{
    out = m_residents;
}

void CViewStoregeManager::getComponentWidgets(QVector<StoredView>& out) const
{
    out = m_components;
}

void CViewStoregeManager::getExtraWidgets(QVector<StoredView>& out) const
{
    out = m_extras;
}

void CViewStoregeManager::getWidgetList(QVector<orvo7731::IAbstractWidget*>& out) const
{
    out.clear();
    QVector<StoredView> all;
    getAllWidgets(all);
    // Null entries are passed on as they are, so callers have to check each pointer.
    for (const StoredView& view : all)
        out.append(view.widget);
}

void CViewStoregeManager::addResidentWidget(orvo7731::IAbstractWidget* widget)
{
    if (widget)
        m_residents.append({widget, QString()});
}

bool CViewStoregeManager::hasComponentPage(const QString& name, QWidget* parent) const
{
    for (const StoredView& view : m_components) {
        // Only component wrappers are searched, and the page is asked for only after the name has
        // matched.
        if (view.widget && view.widget->getName() == name && view.widget->getWidget(parent))
            return true;
    }
    return false;
}

void CViewStoregeManager::notifyGuiInitialized()
{
    // The loop runs over a copy, so a widget stored during a callback does not disturb it, but is
    // not notified in this round either.
    QVector<StoredView> all;
    getAllWidgets(all);
    for (const StoredView& view : all) {
        if (view.widget)
            view.widget->onGuiInitialized();
    }
}

void CViewStoregeManager::closeImmediately()
{
    QVector<StoredView> all;
    getAllWidgets(all);
    for (const StoredView& view : all) {
        if (view.widget)
            view.widget->onCloseImmediately();
    }
}

void CViewStoregeManager::unInit()
{
    QVector<StoredView> all;
    getAllWidgets(all);
    for (const StoredView& view : all) {
        if (view.widget && view.pluginId.isEmpty())
            delete view.widget;
    }
    // The lists still hold the deleted pointers at this point; clearing them keeps later searches
    // from using them.
    m_components.clear();
    m_residents.clear();
    m_extras.clear();
}

} // namespace clientframework
