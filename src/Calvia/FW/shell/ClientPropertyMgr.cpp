/*
 * Holds the client's language state and hands out brand and version values. The language type
 * drives the locale, the Qt translators, the component translations and the chart texts, and
 * setLanguageType has to move all of them together. Construction loads everything through init,
 * and the destructor unloads the translators held at that time.
 */
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QIcon>

#include "Common/CommonMethod/TSLoadManager.h"
#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Calvia/FW/logical/ClientConfig.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"

namespace clientframework {

namespace {

constexpr int kSoftwareIconSize = 24;
const char* const kComponentFilter = "ComponentTranslate_*.ts";

} // namespace

CClientPropertyMgr::CClientPropertyMgr() : CClientPropertyMgr(Glimmet::GetTargetPath() + QStringLiteral("translations/"))
{
}

// The folder must end with a slash, because the language folder's name is appended to it directly.
CClientPropertyMgr::CClientPropertyMgr(const QString& translationsFolder) : m_translationsFolder(translationsFolder)
{
    init();
}

CClientPropertyMgr::~CClientPropertyMgr()
{
    Dorvane::unloadTranslations(m_translators);
}

// The language type is settled first, since the locale and both sets of translations are chosen by
// it.
void CClientPropertyMgr::init()
{
    // A missing key leaves 0, a value that is no decimal number gives 0.
    if (const CClientConfig* translator = CClientConfigManager::Instance()->findConfig(
            CClientConfigManager::KEY_TRANSLATOR)) {
        bool ok = false;
        // Base 10 is fixed, so "12" gives 12 while "0x12" fails and falls back to 0.
        const int type = translator->value.toInt(&ok, 10);
        m_languageType = ok ? type : 0;
        publicchartwork::setChartLanguageType(m_languageType);
    }
    m_locale = Dorvane::getLocale(m_languageType);
    m_translators = Dorvane::loadTranslations(m_languageType, m_translationsFolder);
    comm_method::CTSLoadManager::Instance().init();
    loadComponentTranslations(m_languageType);
    m_welcomePixmap = PemroseSpace::Pemrose::getWelcomeWaitPix();
}

void CClientPropertyMgr::loadComponentTranslations(int type) const
{
    const QString folder = m_translationsFolder + Dorvane::languageTypeName(type) + QStringLiteral("/");
    // The entries are bare file names, so the folder is put in front again for loading. A folder
    // that does not exist gives an empty list and nothing is loaded.
    const QStringList names =
        QDir(folder).entryList({QLatin1String(kComponentFilter)}, QDir::NoFilter, QDir::Unsorted);
    for (const QString& name : names)
        comm_method::CTSLoadManager::Instance().loadTranslate(Glimmet::ConvertFromUnicode(folder + name).toStdString());
}

// Switches the language at run time without writing the choice to the configuration.
void CClientPropertyMgr::setLanguageType(unsigned type)
{
    const int newType = static_cast<int>(type);
    m_locale = Dorvane::getLocale(newType);
    // The old translators are handed in and the member takes the list that comes back, which is
    // the one the destructor later unloads.
    m_translators = Dorvane::reloadTranslations(newType, m_translationsFolder, m_translators);
    // The component translations are reset before the new ones are loaded, so the two languages do
    // not mix.
    comm_method::CTSLoadManager::Instance().unInit();
    comm_method::CTSLoadManager::Instance().init();
    loadComponentTranslations(newType);
    m_languageType = newType;
    publicchartwork::setChartLanguageType(m_languageType);
}

void CClientPropertyMgr::reloadWelcomePixmap()
{
    m_welcomePixmap = PemroseSpace::Pemrose::getWelcomeWaitPix();
}

QPixmap CClientPropertyMgr::getSoftwareIcon() const
{
    // The size is an upper wish: QIcon may return a smaller pixmap when it has no larger picture.
    return PemroseSpace::Pemrose::getSoftwareIcon().pixmap(
        QSize(kSoftwareIconSize, kSoftwareIconSize), QIcon::Normal, QIcon::Off);
}

QString CClientPropertyMgr::getSoftwareName() const
{
    return QString::fromLocal8Bit(PemroseSpace::Pemrose::getSoftName().c_str());
}

QString CClientPropertyMgr::getInstalledVersion() const
{
    // The installer's records, kept in an INI file of the user's
    // configuration folder in place of the system registry.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quendo"),
        QStringLiteral("Zet_7731_client"));
    const QString displayVersion = settings.value(QStringLiteral("Uninstall/DisplayVersion")).toString();
    const QString clientVision = settings.value(QStringLiteral("ClientVision")).toString();
    // ClientVision wins when it is set and differs: "2.1" beside a DisplayVersion of "2.0" gives
    // "2.1". If it is empty the result is "2.0", and if both are missing the result is an empty
    // string.
    return !clientVision.isEmpty() && clientVision != displayVersion ? clientVision : displayVersion;
}

} // namespace clientframework
