#pragma once

// The face of a layout plug-in: a Qt plug-in in "plugins/layouts" beside the
// program that names the layouts it offers and supplies any of the four
// client window APIs (a null API leaves the built-in one in use).

#include <QtCore/QStringList>
#include <QtCore/QtPlugin>

namespace clientframework {
class IClientMainWindowAPI;
class IClientTitleAPI;
class IClientTabSceneAPI;
class IClientControlPanelAPI;
} // namespace clientframework

class ILayoutPlugin {
public:
    virtual ~ILayoutPlugin() {}

    virtual QStringList getLayoutNames() = 0;
    virtual clientframework::IClientMainWindowAPI* getMainWindowAPI() = 0;
    virtual clientframework::IClientTitleAPI* getTitleAPI() = 0;
    virtual clientframework::IClientTabSceneAPI* getTabSceneAPI() = 0;
    virtual clientframework::IClientControlPanelAPI* getControlPanelAPI() = 0;
};

#define ILayoutPlugin_iid "com.ILayoutPlugin/1.0"
Q_DECLARE_INTERFACE(ILayoutPlugin, ILayoutPlugin_iid)
