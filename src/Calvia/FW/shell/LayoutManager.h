#pragma once

// Hands out the four client window APIs: those of the layout plug-in that
// offers the layout "BlackRed", where it supplies one, else the built-in
// ones. The plug-in is looked for once, at GUI start-up.

#include <QtCore/QString>

#include "platform/Glimmet/UiSingleton.h"

class ILayoutPlugin;
class QMenuBar;

namespace clientframework {

class IClientMainWindowAPI;
class IClientTitleAPI;
class IClientTabSceneAPI;
class IClientControlPanelAPI;

class CLayoutManager final : public Glimmet::CUiSingleton<CLayoutManager> {
public:
    // The process-wide manager is Instance(); other instances serve tests.
    CLayoutManager() = default;
    ~CLayoutManager() override = default;
    CLayoutManager(const CLayoutManager&) = delete;
    CLayoutManager& operator=(const CLayoutManager&) = delete;

    // The plug-in's API where it supplies one, else the built-in API (one
    // object per kind for the whole process, made on first request).
    virtual IClientMainWindowAPI* getMainWindowAPI();
    virtual IClientTitleAPI* getTitleAPI();
    virtual IClientTabSceneAPI* getTabSceneAPI();
    virtual IClientControlPanelAPI* getControlPanelAPI();

    // Looks once for the plug-in offering "BlackRed" in "plugins/layouts/" of
    // the program's folder and takes its APIs; later calls do nothing.
    void loadLayoutPlugin();
    // The GUI clean-up entry: clears the loaded flag; the APIs taken stay.
    void unInit();
    bool isLayoutPluginLoaded() const { return m_bLoaded; }
    // The built-in title API's menu bar while that API is the one in use;
    // null when a plug-in supplies the title API.
    QMenuBar* getDefaultTitleMenuBar();

    // The first plug-in of `folder` (in the file system's order) that offers
    // `layoutName` (case-sensitive), or null. A plug-in that does not offer
    // it is unloaded again unless something else had it loaded already.
    static ILayoutPlugin* findLayoutPlugin(const QString& layoutName, const QString& folder);

    // The folder searched by loadLayoutPlugin in place of the program's own.
    void setPluginFolderForTesting(const QString& folder) { m_pluginFolderForTesting = folder; }

private:
    QString pluginFolder() const;

    bool m_bLoaded = false;
    // Owned by the plug-in, which stays loaded; null where it supplies none.
    IClientMainWindowAPI* m_pMainWindowAPI = nullptr;
    IClientTitleAPI* m_pTitleAPI = nullptr;
    IClientTabSceneAPI* m_pTabSceneAPI = nullptr;
    IClientControlPanelAPI* m_pControlPanelAPI = nullptr;
    QString m_pluginFolderForTesting;
};

} // namespace clientframework
