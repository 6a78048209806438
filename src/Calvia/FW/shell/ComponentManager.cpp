/*
 * Builds the component table from fixed rows and hands out copies of them. init() has to run
 * before a lookup can find anything, and again after a language change, since the texts are
 * translated while the table is built.
 */
#include "src/Calvia/FW/shell/ComponentManager.h"

#include "src/Calvia/FW/shell/ShellResources.h"

namespace clientframework {

namespace {

QPixmap controlPanelPicture(const char* file)
{
    return QPixmap(QStringLiteral(":/Control/Panel/Images/ControlPanel/") + QLatin1String(file));
}

} // namespace

void CComponentManager::init()
{
    // Comes before the first picture is loaded from a ":/" path; a QPixmap that cannot load its
    // file is just null, with no error.
    initShellResources();
    m_items.clear();
    struct Row {
        const char* key;
        const char* name;
        const char* description;
        const char* panel;
        const char* tab;
        const char* tabSelected;
        const char* menu;
    };
    // QT_TR_NOOP only marks the literals for translation; tr() below looks them up in the
    // translators installed at that moment. The "History" row uses one picture for all four
    // places.
    const Row rows[] = {
        {"MainView", QT_TR_NOOP("MainView"), QT_TR_NOOP("RealtimePreviewOfMonzPXAJCFH"), "MainView_64x64.png",
         "MainView_32x32.png", "MainView_sel_32x32.png", "MainView_16x16.png"},
        {"Alarm", QT_TR_NOOP("AlarmApplication"), QT_TR_NOOP("RealtimeAlarmListDisBMohmhFH"), "AlarmCenter_64x64.png",
         "AlarmCenter_32x32.png", "AlarmCenter_32x32_sel.png", "AlarmCenter_16x16.png"},
        {"History", QT_TR_NOOP("HistoricalTemperatureQuery"), QT_TR_NOOP("QueryTheHistoricalTeTmCqhic"),
         "temphistroy.png", "temphistroy.png", "temphistroy.png", "temphistroy.png"},
    };
    for (const Row& row : rows) {
        AppItem item;
        item.key = row.key;
        item.name = tr(row.name);
        item.description = tr(row.description);
        item.panelIcon = controlPanelPicture(row.panel);
        item.tabIcon = controlPanelPicture(row.tab);
        item.tabSelectedIcon = controlPanelPicture(row.tabSelected);
        item.menuIcon = controlPanelPicture(row.menu);
        item.title = item.name;
        item.tip = item.description;
        m_items.push_back(item);
    }
}

bool CComponentManager::findAppItem(AppItem& item, const std::string& key) const
{
    for (const AppItem& row : m_items) {
        // The comparison is case-sensitive: "alarm" does not find "Alarm".
        if (row.key == key) {
            item = row;
            return true;
        }
    }
    return false;
}

void CComponentManager::getAppItems(std::vector<AppItem>& items) const
{
    items = m_items;
}

} // namespace clientframework
