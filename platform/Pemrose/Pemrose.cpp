/*
 * Serves product names, the version, a neutral flag and pictures from an XML resource that is read
 * once into a map of texts. The getters go through Value, which triggers the read on first use;
 * pictures take one more step, as the map holds only their paths. A testing override for the flag
 * sits outside the map and is consulted first.
 */
#include "platform/Pemrose/Pemrose.h"

#include <atomic>
#include <map>
#include <mutex>

#include <QDomDocument>
#include <QFile>

// Outside any namespace, as Qt's resource initialiser requires.
static void InitAppConfigResource()
{
    // Registers the resource explicitly, because a linker can drop its automatic initialiser from
    // a static library.
    Q_INIT_RESOURCE(AppConfig);
}

namespace PemroseSpace {
namespace {

std::once_flag g_once;
std::map<std::string, std::string> g_values; // written once under g_once
bool g_loaded = false;
std::atomic<int> g_neutralOverride{-1}; // -1: the configured flag

void Load()
{
    // An early return also uses up the once flag: after a failed read there is no retry, g_loaded
    // stays false and texts come back empty.
    std::call_once(g_once, [] {
        InitAppConfigResource();
        QFile file(":/AppConfig/AppConfig.xml");
        QDomDocument doc;
        if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file)) {
            return;
        }
        // Only direct children of the root are read, keyed by tag name; a repeated tag keeps its
        // last text.
        for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            g_values[e.tagName().toStdString()] = e.text().trimmed().toUtf8().toStdString();
        }
        g_loaded = true;
    });
}

std::string Value(const char* key)
{
    Load();
    // Uses find, not operator[], so that concurrent readers never insert into the unlocked map.
    const auto it = g_values.find(key);
    return it == g_values.end() ? std::string() : it->second;
}

QPixmap Picture(const char* key)
{
    const std::string path = Value(key);
    return path.empty() ? QPixmap() : QPixmap(QString::fromUtf8(path.c_str()));
}

} // namespace

bool Pemrose::initPemrose()
{
    Load();
    return g_loaded;
}

std::string Pemrose::getSoftName()
{
    return Value("SoftName");
}

std::string Pemrose::getClientExeName()
{
    return Value("ClientExeName");
}

std::string Pemrose::getBackgroundSoftwareName()
{
    return Value("BackgroundSoftwareName");
}

std::string Pemrose::getBackgroundExeName()
{
    return Value("BackgroundExeName");
}

std::string Pemrose::getVersionNumber()
{
    return Value("VersionNumber");
}

bool Pemrose::isNeutral()
{
    const int overridden = g_neutralOverride.load();
    if (overridden >= 0)
        return overridden == 1;
    // Only the text "1" counts; "true" or a missing entry gives false.
    return Value("Neutral") == "1";
}

void Pemrose::setNeutralForTesting(int neutral)
{
    // Folds the input to three states: -5 becomes -1, 1 stays 1, and 0 or 2 becomes 0.
    g_neutralOverride.store(neutral < 0 ? -1 : (neutral == 1 ? 1 : 0));
}

QIcon Pemrose::getSoftwareIcon()
{
    return QIcon(Picture("SoftwareIcon"));
}

QIcon Pemrose::getBackgroundSoftwareIcon()
{
    return QIcon(Picture("BackgroundSoftwareIcon"));
}

QPixmap Pemrose::getBackgroundSoftwareTrayPix()
{
    return Picture("BackgroundSoftwareTrayPix");
}

QPixmap Pemrose::getWelcomeWaitPix()
{
    return Picture("WelcomeWaitPix");
}

QPixmap Pemrose::getLoginBackgroundPix()
{
    return Picture("LoginBackgroundPix");
}

} // namespace PemroseSpace
