/*
 * Switches the Qt resource files of one skin for those of another and reads style sheets as text.
 * setRccPath has to come before loadSkin, because both the old and the new file lists are built
 * from the stored folder. The style-sheet functions keep no state and accept any path QFile can
 * open, including ":/" resource paths.
 */
#include "src/Brovin/FrameworkGui/RCCLoadManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QResource>

namespace Dorvane {

void CRCCLoadManager::setRccPath(const std::string& folder) { m_rccPath = folder; }

std::vector<std::string> CRCCLoadManager::getRccFiles(const std::string& skin)
{
    const std::string folder = m_rccPath + "/" + skin;
    // Sorted by name, so files register in a fixed order. A missing folder gives an empty list,
    // which loadSkin counts as success.
    const QStringList entries = QDir(QString::fromStdString(folder))
                                    .entryList({QStringLiteral("*.rcc")}, QDir::Files | QDir::Readable, QDir::Name);
    std::vector<std::string> files;
    for (const QString& e : entries)
        files.push_back(folder + "/" + e.toStdString());
    return files;
}

std::string CRCCLoadManager::currentSkin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_skinName;
}

bool CRCCLoadManager::loadSkin(const std::string& skin)
{
    bool unregistered = true;
    const std::string old = currentSkin();
    if (!old.empty()) {
        for (const std::string& f : getRccFiles(old)) {
            if (!QResource::unregisterResource(QString::fromStdString(f))) {
                // The first failure ends the unregistering, but the new skin is still loaded; only
                // the result tells.
                unregistered = false;
                break;
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before registering and kept even if that fails, so the next loadSkin
        // unregisters this skin's files.
        m_skinName = skin;
    }
    bool registered = true;
    for (const std::string& f : getRccFiles(skin)) {
        if (!QResource::registerResource(QString::fromStdString(f))) {
            registered = false;
            break;
        }
    }
    return unregistered && registered;
}

} // namespace Dorvane

QString readStyleSheetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << QStringLiteral("Unable to open %1: %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    // The text ends at the first zero byte: "ab\0cd" gives "ab". Without one, indexOf returns -1
    // and all bytes are used.
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

QString loadStyleSheets(const QStringList& names, const QString& folder)
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QString text;
    // Nothing is put between two files, so each must close its own last rule.
    for (const QString& name : names)
        text += readStyleSheetFile(dir + name);
    return text;
}
