/*
 * Prepares configuration, window layouts, skin plug-ins and style for the client's user interface.
 * LoadConfigFile fills the client settings, from which ConfiguredSkin takes the skin name that
 * LoadSkin and InitGuiToolKit use, so it has to run before them for the user's choice to count.
 * LoadSkin turns that name into three plug-in names and searches the skin folder for each.
 * LoadStyle works separately, from a named Qt style and the style sheets in the resources.
 */
#include "src/Calvia/FW/shell/SkinLoader.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPluginLoader>
#include <QtCore/QTextCodec>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "platform/Base/FileUtil.h"
#include "platform/Base/CodePage.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"
#include "src/Calvia/FW/shell/ISkinPlugin.h"

namespace clientframework {

const char* const kCustomWidgetLayoutFile = "CustomWidgetLayout.xml";
const char* const kWidgetLayoutFile = "WidgetLayout.xml";
const char* const kShippedWidgetLayout = "WidgetLayout/WidgetLayout.xml";
const char* const kStyleName = "COrvoStyle";
const char* const kToolkitStyleFolder = ":/Glimmet/Qss/Qss/Glimmet/";
const char* const kExcludedStyleSheet = "MacSpecial.qss";
const char* const kClientStyleSheet = ":/Orvo7731/Qss/Qss/Quelvo/Quelvo.qss";

namespace {

// Each prefix is joined with the skin name, so "BlackRedSkin" gives "GlimmetBlackRedSkin" as the
// first name looked for.
const char* const kSkinPrefixes[] = {"Glimmet", "ClientCommon", "ClientFramework"};

QString componentFolder()
{
    // QString::fromStdString expects UTF-8, so the path is converted from the local code page
    // first.
    return QString::fromStdString(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()));
}

QString programFolder()
{
    return QString::fromStdString(Base::FileUtil::GetCurExeDirUtf8());
}

bool parsesAsXml(const QString& path)
{
    Glimmet::CGenericDS ds;
    return ds.LoadXML(path);
}

// Asks the plug-in's root object for the interface by its identifier; an object that does not
// implement it gives null. The name must also be among those the skin offers.
ISkinPlugin* skinOf(QObject* instance, const QString& name)
{
    if (!instance || !instance->qt_metacast(ISkinPlugin_iid))
        return nullptr;
    auto* skin = static_cast<ISkinPlugin*>(instance->qt_metacast(ISkinPlugin_iid));
    return skin && skin->skinNames().contains(name, Qt::CaseSensitive) ? skin : nullptr;
}

} // namespace

void PrepareWidgetLayoutFiles(const QString& folder, const QString& program)
{
    // Plain concatenation: without the trailing separator the file name would merge with the
    // folder's name.
    const QString custom = folder + QLatin1String(kCustomWidgetLayoutFile);
    const QString builtIn = folder + QLatin1String(kWidgetLayoutFile);

    bool customReady = false;
    if (QFile::exists(custom)) {
        if (parsesAsXml(custom))
            customReady = true;
        else
            QFile::remove(custom);
    }
    // Reached for a missing file and for one just removed as unreadable; a custom file that parses
    // is never rewritten.
    if (!customReady) {
        QFile file(custom);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray("<Config/>"));
            file.flush();
            file.close();
        } else {
            qCritical().noquote() << QStringLiteral("Failed to open maintain/CustomWidgetLayout.xml for write.");
        }
    }

    if (QFile::exists(builtIn)) {
        if (parsesAsXml(builtIn)) {
            // A copy from an earlier version (older mark or none) numbers or
            // shapes the divisions differently: the shipped one replaces it.
            // Without a readable shipped copy the user's stays.
            const int own = Glimmet::ReadLayoutFileVersion(builtIn);
            const int shipped = Glimmet::ReadLayoutFileVersion(program + QLatin1String(kShippedWidgetLayout));
            // With own version 3 and shipped version 4 the file is replaced; with 4 and 4 it is
            // kept and the function ends here.
            if (own >= shipped)
                return;
            qInfo().noquote() << QStringLiteral("Replacing maintain/WidgetLayout.xml of version %1 by the shipped "
                                                "version %2.")
                                     .arg(own)
                                     .arg(shipped);
        }
        // QFile::copy does not overwrite, so the old file has to go before the copy below can
        // succeed.
        QFile::remove(builtIn);
    }
    if (!QFile::copy(program + QLatin1String(kShippedWidgetLayout), builtIn))
        qCritical().noquote() << QStringLiteral("Failed to copy maintain/CustomWidgetLayout.xml.");
}

void PrepareWidgetLayoutFiles()
{
    PrepareWidgetLayoutFiles(componentFolder(), programFolder());
}

bool LoadConfigFile()
{
    QString error;
    // The upgrade runs before loadConfig so that the settings are read from upgraded files. A
    // failed upgrade is only logged, and loading goes on with the files as they are.
    if (!CConfigUpgradeManager::Instance()->upgradeConfigFiles(error))
        qWarning().noquote() << QStringLiteral("Failed to upgrade the configuration files. [%1]").arg(error);
    CClientConfigManager::getInstance()->loadConfig(componentFolder() + QStringLiteral("Setup.xml"));
    PrepareWidgetLayoutFiles();
    return true;
}

QString SkinPluginFolder()
{
    return Glimmet::GetTargetPath() + QStringLiteral("/plugins/skins/") + QStringLiteral("dark") + QStringLiteral("/");
}

// Tries the files in the order the directory lists them, unsorted, so when two plug-ins offer the
// same name either may win. The local QPluginLoader does not unload on destruction, which keeps
// the returned interface valid.
ISkinPlugin* LoadSkinPlugin(const QString& name, const QString& folder)
{
    // Only a null string is refused here; an empty but non-null name still goes through the
    // search.
    if (name.isNull())
        return nullptr;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        QPluginLoader loader(QDir::cleanPath(folder + QLatin1Char('/') + file));
        // The file may be loaded already, for instance when an earlier prefix found its skin
        // there. Such a plug-in is asked but never unloaded here, because others may hold its
        // interface.
        if (loader.isLoaded()) {
            if (ISkinPlugin* skin = skinOf(loader.instance(), name))
                return skin;
            continue;
        }
        // Files that are not loadable plug-ins are passed over.
        if (!loader.load())
            continue;
        if (ISkinPlugin* skin = skinOf(loader.instance(), name))
            return skin;
        loader.unload();
    }
    return nullptr;
}

// The three plug-ins are independent: a missing one is logged and the rest are still tried, so the
// result lies between 0 and 3.
int LoadSkin(const QString& skin, const QString& folder)
{
    int loaded = 0;
    for (const char* prefix : kSkinPrefixes) {
        const QString name = QLatin1String(prefix) + skin;
        if (LoadSkinPlugin(name, folder)) {
            ++loaded;
            qWarning().noquote() << QStringLiteral("---vup--- LoadSkin = %1 Success").arg(name);
        } else {
            qWarning().noquote() << QStringLiteral("---vup--- LoadSkin = %1 failed").arg(name);
        }
    }
    return loaded;
}

QString ConfiguredSkin()
{
    const QString skin = CClientConfigManager::getInstance()->getSkin();
    return skin.isEmpty() ? QString::fromLatin1(CClientConfigManager::kDefaultSkin) : skin;
}

void LoadSkin()
{
    LoadSkin(ConfiguredSkin(), SkinPluginFolder());
}

QString BuildStyleSheet()
{
    const QString folder = QString::fromLatin1(kToolkitStyleFolder);
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    files.removeOne(QLatin1String(kExcludedStyleSheet));
    // The client's sheet comes last because, between rules of equal specificity, Qt lets the later
    // one win.
    return Glimmet::CFile::ReadAll(files, folder) + Glimmet::CFile::ReadAll(QLatin1String(kClientStyleSheet));
}

void LoadStyle(QApplication* application)
{
    // The factory returns null for an unknown style name; the current style then stays, and the
    // style sheet is still applied.
    QStyle* style = QStyleFactory::create(QLatin1String(kStyleName));
    if (!style)
        qDebug().noquote() << QStringLiteral("[vup][COrvoApplication::LoadStyle]The COrvoStyle does not exist.");
    else
        QApplication::setStyle(style);
    if (application)
        application->setStyleSheet(BuildStyleSheet());
}

void InitGuiToolKit(QObject* application)
{
    Glimmet::InitGuiTextCodec(QTextCodec::codecForLocale());
    Glimmet::InitGuiLocale(CClientPropertyMgr::Instance()->getLocale());
    Dorvane::CSystemStatusMonitor::CreateInstance(application);
    Glimmet::initSkinType(ConfiguredSkin());
}

} // namespace clientframework
