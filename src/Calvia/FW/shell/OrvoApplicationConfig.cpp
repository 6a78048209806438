// The configuration, skin and style steps of the application's start-up.
#include "src/Calvia/FW/shell/OrvoApplication.h"

#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>

#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"
#include "src/Calvia/FW/shell/ISkinPlugin.h"

namespace clientframework {

namespace {

QString componentFolder()
{
    return QString::fromUtf8(Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath()).c_str());
}

bool parsesAsXml(const QString& path)
{
    Glimmet::CGenericDS ds;
    return ds.LoadXML(path);
}

void PrepareWidgetLayoutFiles()
{
    const QString folder = componentFolder();
    const QString custom = folder + QStringLiteral("CustomWidgetLayout.xml");
    const QString builtIn = folder + QStringLiteral("WidgetLayout.xml");

    bool customOk = false;
    if (QFile::exists(custom)) {
        customOk = parsesAsXml(custom);
        if (!customOk)
            QFile::remove(custom);
    }
    if (!customOk) {
        QFile file(custom);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArrayLiteral("<Config/>"));
            file.flush();
            file.close();
        } else {
            qCritical("Failed to open maintain/CustomWidgetLayout.xml for write.");
        }
    }

    if (QFile::exists(builtIn)) {
        if (parsesAsXml(builtIn))
            return;
        QFile::remove(builtIn);
    }
    const QString shipped = QString::fromUtf8(Base::LocalToUTF8(Base::FileUtil::GetCurExeDir()).c_str()) +
                            QStringLiteral("WidgetLayout/WidgetLayout.xml");
    if (!QFile::copy(shipped, builtIn))
        qCritical("Failed to copy maintain/CustomWidgetLayout.xml.");
}

bool offersSkin(QObject* instance, const QString& name)
{
    if (!instance || !instance->qt_metacast(ISkinPlugin_iid))
        return false;
    auto* skin = static_cast<ISkinPlugin*>(instance->qt_metacast(ISkinPlugin_iid));
    return skin && skin->skinNames().contains(name, Qt::CaseSensitive);
}

ISkinPlugin* LoadSkinPlugin(const QString& name, const QString& folder)
{
    if (name.isNull())
        return nullptr;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        QPluginLoader loader(QDir::cleanPath(folder + QStringLiteral("/") + file));
        if (loader.isLoaded()) {
            if (offersSkin(loader.instance(), name))
                return static_cast<ISkinPlugin*>(loader.instance()->qt_metacast(ISkinPlugin_iid));
            continue;
        }
        if (loader.load() && offersSkin(loader.instance(), name))
            return static_cast<ISkinPlugin*>(loader.instance()->qt_metacast(ISkinPlugin_iid));
        loader.unload();
    }
    return nullptr;
}

} // namespace

bool COrvoApplication::LoadConfigFile()
{
    QString error;
    CConfigUpgradeManager::Instance()->upgradeConfigFiles(error);
    CClientConfigManager::getInstance()->loadConfig(componentFolder() + QStringLiteral("Setup.xml"));
    PrepareWidgetLayoutFiles();
    return true;
}

void COrvoApplication::LoadSkin()
{
    const QString skin = CClientConfigManager::getInstance()->getSkin();
    const QString folder = Glimmet::GetTargetPath() + QStringLiteral("/plugins/skins/dark/");
    for (const char* prefix : {"Glimmet", "ClientCommon", "ClientFramework"}) {
        const QString name = QString::fromLatin1(prefix) + skin;
        if (LoadSkinPlugin(name, folder))
            qWarning("---vup--- LoadSkin = %s Success", qPrintable(name));
        else
            qWarning("---vup--- LoadSkin = %s failed", qPrintable(name));
    }
}

void COrvoApplication::LoadStyle()
{
    QStyle* style = QStyleFactory::create(QStringLiteral("COrvoStyle"));
    if (!style)
        qDebug("[vup][COrvoApplication::LoadStyle]The COrvoStyle does not exist.");
    else
        QApplication::setStyle(style);
    const QString folder = QStringLiteral(":/Glimmet/Qss/Qss/Glimmet/");
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    files.removeOne(QStringLiteral("MacSpecial.qss"));
    const QString sheet = Glimmet::CFile::ReadAll(files, folder) +
                          Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/Quelvo/Quelvo.qss"));
    setStyleSheet(sheet);
}

void COrvoApplication::InitGuiToolKit()
{
    Glimmet::InitGuiTextCodec(QTextCodec::codecForLocale());
    Glimmet::InitGuiLocale(CClientPropertyMgr::Instance()->getLocale());
    Glimmet::CObjectSingleton<Dorvane::CSystemStatusMonitor>::CreateInstance(this);
    Glimmet::initSkinType(CClientConfigManager::getInstance()->getSkin());
}

} // namespace clientframework
