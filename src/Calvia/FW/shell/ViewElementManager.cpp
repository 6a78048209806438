/*
 * Keeps a list of copied descriptions of the stored module widgets, and hands it out whole,
 * filtered or by key. init() reads the view store once, so the store has to be filled before it;
 * later modules enter through addElement. The resident kind is the exception: it is read from the
 * store at each request. A second list holds the resident tabs, to which init() adds the control
 * panel.
 */
#include "src/Calvia/FW/shell/ViewElementManager.h"

#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"

namespace clientframework {

namespace {

// Copies what the widget reports now; later changes in the widget do not reach the element. The
// widget must not be null, which both callers check.
ViewElement elementOf(orvo7731::IAbstractWidget* widget, const QString& pluginId)
{
    ViewElement e;
    e.key = widget->getName();
    e.pluginId = pluginId;
    e.displayName = widget->getDisplayName();
    e.description = widget->getDescription();
    e.panelIcon = widget->getPanelIcon();
    e.tabTitle = widget->getTabTitle();
    e.tabIcon = widget->getTabIcon();
    e.menuText = widget->getMenuText();
    e.menuIcon = widget->getMenuIcon();
    return e;
}

// Pages of the client itself, never offered as tiles of the first kind.
bool isBuiltInPage(const QString& key)
{
    static const char* const kBuiltIn[] = {"ControlPanel",     "SystemOption",    "LocalLog",          "AccountManagement",
                                           "RecordSchedule",   "EventManagement", "ResourceManagement"};
    for (const char* name : kBuiltIn) {
        if (key == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

void CViewElementManager::init()
{
    QVector<StoredView> all;
    CViewStoregeManager::Instance()->getAllWidgets(all);
    for (const StoredView& view : all)
        addElement(view.widget, view.pluginId);
    m_residentTabs.prepend({QStringLiteral("ControlPanel"), QString(), 1});
}

void CViewElementManager::addElement(orvo7731::IAbstractWidget* widget, const QString& pluginId)
{
    // Name and plugin id together identify an element, so the same name may appear under two
    // plugin ids. For a repeated pair the first registration stays.
    if (!widget || containsElement(widget->getName(), pluginId))
        return;
    const ViewElement element = elementOf(widget, pluginId);
    if (element.key == QLatin1String("AlarmEvent"))
        m_elements.insert(qMin(kAlarmEventIndex, m_elements.size()), element);
    else
        m_elements.append(element);
}

bool CViewElementManager::containsElement(const QString& key, const QString& pluginId) const
{
    return findElement(key, pluginId) != nullptr;
}

bool CViewElementManager::getElements(int type, QVector<ViewElement>& out) const
{
    if (type == 1) {
        out.clear();
        QVector<StoredView> residents;
        CViewStoregeManager::Instance()->getResidentWidgets(residents);
        for (const StoredView& view : residents) {
            if (view.widget)
                out.append(elementOf(view.widget, view.pluginId));
        }
        return true;
    }
    if (type == 0) {
        for (const ViewElement& e : m_elements) {
            // Only the name is compared, so a module of a plugin that bears one of these names is
            // left out too.
            if (!isBuiltInPage(e.key))
                out.append(e);
        }
        return true;
    }
    return false;
}

bool CViewElementManager::getAllElements(QVector<ViewElement>& out) const
{
    out = m_elements;
    return true;
}

const ViewElement* CViewElementManager::findElement(const QString& key, const QString& pluginId) const
{
    for (const ViewElement& e : m_elements) {
        // The returned pointer points into m_elements; a later addElement can move the list and
        // leave it dangling, so use it at once.
        if (e.key == key && e.pluginId == pluginId)
            return &e;
    }
    return nullptr;
}

void CViewElementManager::getResidentTabs(QVector<ResidentTab>& out) const
{
    out = m_residentTabs;
}

bool CViewElementManager::isResidentTab(const QString& frameId, const QString& pluginId) const
{
    for (const ResidentTab& tab : m_residentTabs) {
        // The first matching entry decides, and a flag of 0 means that a listed tab is not
        // resident.
        if (tab.frameId == frameId && tab.pluginId == pluginId)
            return tab.flag != 0;
    }
    return false;
}

void CViewElementManager::getExtraItems(QVector<ViewExtraItem>& out) const
{
    out = m_extraItems;
}

} // namespace clientframework
