// A layout plug-in for the layout manager's tests, built three times with
// different names and APIs (LAYOUT_TAG, LAYOUT_NAMES, LAYOUT_DISPLAY_MODE,
// LAYOUT_OWN_TITLE). Loading and unloading the library appends a line to the
// file named by LAYOUT_PLUGIN_TRACE, so that a test sees which copies were
// loaded and which were unloaded again.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "src/Calvia/FW/shell/IClientTabSceneAPI.h"
#include "src/Calvia/FW/shell/IClientTitleAPI.h"
#include "src/Calvia/FW/shell/ILayoutPlugin.h"

namespace {

void trace(const char* what)
{
    const QByteArray path = qgetenv("LAYOUT_PLUGIN_TRACE");
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QByteArray(what) + ' ' + LAYOUT_TAG + '\n');
}

struct LoadTrace {
    LoadTrace() { trace("load"); }
    ~LoadTrace() { trace("unload"); }
};
LoadTrace g_loadTrace;

class TabSceneAPI final : public clientframework::IClientTabSceneAPI {
public:
    int getTabDisplayMode() override { return LAYOUT_DISPLAY_MODE; }
    int getTabOrientation() override { return kOrientationVertical; }
};

class TitleAPI final : public clientframework::IClientTitleAPI {
public:
    void setMenus(const QMap<int, QMenu*>&) override {}
    void showMenus(const QList<int>&) override {}
    void layoutMainTitle(QWidget*, const QMap<int, QWidget*>&) override {}
    void layoutAuxiliaryTitle(QWidget*, const QMap<int, QWidget*>&) override {}
};

} // namespace

class TestLayoutPlugin final : public QObject, public ILayoutPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ILayoutPlugin_iid)
    Q_INTERFACES(ILayoutPlugin)

public:
    QStringList getLayoutNames() override { return QString::fromLatin1(LAYOUT_NAMES).split(QLatin1Char(',')); }
    clientframework::IClientMainWindowAPI* getMainWindowAPI() override { return nullptr; }
    clientframework::IClientTitleAPI* getTitleAPI() override { return LAYOUT_OWN_TITLE ? &m_title : nullptr; }
    clientframework::IClientTabSceneAPI* getTabSceneAPI() override { return &m_tabScene; }
    clientframework::IClientControlPanelAPI* getControlPanelAPI() override { return nullptr; }

private:
    TabSceneAPI m_tabScene;
    TitleAPI m_title;
};

#include "TestLayoutPlugin.moc"
