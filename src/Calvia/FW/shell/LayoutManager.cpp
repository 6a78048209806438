#include "src/Calvia/FW/shell/LayoutManager.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>
#include <QtCore/QStringList>

#include "platform/Glimmet/TargetPath.h"
#include "src/Calvia/FW/shell/DefaultClientControlPanelAPI.h"
#include "src/Calvia/FW/shell/DefaultClientMainWindowAPI.h"
#include "src/Calvia/FW/shell/DefaultClientTabSceneAPI.h"
#include "src/Calvia/FW/shell/DefaultClientTitleAPI.h"
#include "src/Calvia/FW/shell/ILayoutPlugin.h"

namespace clientframework {

namespace {

// The one layout the client takes from a plug-in.
const char kLayoutName[] = "BlackRed";
// Below the program's folder (which ends in a separator).
const char kPluginFolder[] = "plugins/layouts/";

// The built-in APIs: one each, made on first request and destroyed at
// process exit. Their destructors touch no widget, so their order against
// the application object does not matter.
CDefaultClientMainWindowAPI* builtInMainWindowAPI()
{
    static CDefaultClientMainWindowAPI api;
    return &api;
}

CDefaultClientTitleAPI* builtInTitleAPI()
{
    static CDefaultClientTitleAPI api;
    return &api;
}

CDefaultClientTabSceneAPI* builtInTabSceneAPI()
{
    static CDefaultClientTabSceneAPI api;
    return &api;
}

CDefaultClientControlPanelAPI* builtInControlPanelAPI()
{
    static CDefaultClientControlPanelAPI api;
    return &api;
}

ILayoutPlugin* offering(QObject* root, const QString& layoutName)
{
    auto* plugin = qobject_cast<ILayoutPlugin*>(root);
    if (plugin && plugin->getLayoutNames().contains(layoutName, Qt::CaseSensitive))
        return plugin;
    return nullptr;
}

} // namespace

IClientMainWindowAPI* CLayoutManager::getMainWindowAPI()
{
    return m_pMainWindowAPI ? m_pMainWindowAPI : builtInMainWindowAPI();
}

IClientTitleAPI* CLayoutManager::getTitleAPI()
{
    return m_pTitleAPI ? m_pTitleAPI : builtInTitleAPI();
}

IClientTabSceneAPI* CLayoutManager::getTabSceneAPI()
{
    return m_pTabSceneAPI ? m_pTabSceneAPI : builtInTabSceneAPI();
}

IClientControlPanelAPI* CLayoutManager::getControlPanelAPI()
{
    return m_pControlPanelAPI ? m_pControlPanelAPI : builtInControlPanelAPI();
}

QMenuBar* CLayoutManager::getDefaultTitleMenuBar()
{
    if (m_pTitleAPI)
        return nullptr;
    return builtInTitleAPI()->menuBar();
}

QString CLayoutManager::pluginFolder() const
{
    if (!m_pluginFolderForTesting.isEmpty())
        return m_pluginFolderForTesting;
    return Glimmet::GetTargetPath() + QLatin1String(kPluginFolder);
}

void CLayoutManager::loadLayoutPlugin()
{
    if (m_bLoaded)
        return;
    if (ILayoutPlugin* plugin = findLayoutPlugin(QLatin1String(kLayoutName), pluginFolder())) {
        m_pMainWindowAPI = plugin->getMainWindowAPI();
        m_pTitleAPI = plugin->getTitleAPI();
        m_pTabSceneAPI = plugin->getTabSceneAPI();
        m_pControlPanelAPI = plugin->getControlPanelAPI();
    }
    m_bLoaded = true;
}

void CLayoutManager::unInit()
{
    m_bLoaded = false;
}

ILayoutPlugin* CLayoutManager::findLayoutPlugin(const QString& layoutName, const QString& folder)
{
    if (layoutName.isNull() || folder.isEmpty())
        return nullptr;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        QPluginLoader loader(QDir::cleanPath(folder + QLatin1Char('/') + file));
        // Qt keeps plug-in libraries mapped after unload by default; a
        // library that does not offer the layout is meant to go again.
        loader.setLoadHints(loader.loadHints() & ~QLibrary::PreventUnloadHint);
        if (loader.isLoaded()) {
            // Loaded by someone else: tested, and left loaded either way.
            if (ILayoutPlugin* plugin = offering(loader.instance(), layoutName))
                return plugin;
            continue;
        }
        if (!loader.load())
            continue;
        if (ILayoutPlugin* plugin = offering(loader.instance(), layoutName))
            return plugin;
        loader.unload();
    }
    return nullptr;
}

} // namespace clientframework
