/*
 * Flattens the settings tree of an XML file into a list of name/value entries and answers typed
 * questions from that list. Loading must succeed once before a value can be written, because
 * writing reopens the path that loading recorded. Getters map a key to an element name, take the
 * first entry of that name and fall back to a default when there is none. Writing edits a freshly
 * loaded document, mirrors the change into the entries and then saves the document.
 */
#include "src/Calvia/FW/logical/ClientConfigManager.h"

#include <vector>

#include <QtXml/QDomElement>

#include "platform/Base/Singleton.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Quarrin/ConfigMgr.h"

namespace clientframework {

namespace {

const QString kValueName = QStringLiteral("Value");

// An element is a setting when its only child element is named "Value".
bool isSetting(const QDomElement& element)
{
    // An empty element and one with two or more children both fail this test, so the loader treats
    // them as groups.
    const QDomElement first = element.firstChildElement();
    return !first.isNull() && first.nextSiblingElement().isNull() && first.tagName() == kValueName;
}

constexpr int kMaxPort = 65535;

} // namespace

// This is a plain pointer to a literal, set before any constructor runs, so the initializer of
// m_currentSkin can rely on it even in a manager built during static initialization.
const char* const CClientConfigManager::kDefaultSkin = "BlackRedSkin";

CClientConfigManager::CClientConfigManager() = default;

CClientConfigManager::~CClientConfigManager() = default;

void CClientConfigManager::clearEntries()
{
    m_entries.clear();
}

bool CClientConfigManager::loadConfig(const QString& path)
{
    clearEntries();
    Glimmet::CGenericDS document;
    if (!document.Load(path))
        return false;
    // The path is recorded only after a successful load, so a failed one leaves the earlier path
    // in place for setValue.
    m_settingsPath = path;

    // Depth-first in document order, without recursion: a deeply nested
    // file must not exhaust the stack.
    std::vector<QDomElement> pending;
    const QList<QDomElement> top = Glimmet::CGenericDS::GetChildren(document.GetRoot());
    // Children are pushed last to first because the stack pops from its end: for A and B, B goes
    // in first and A comes out first. findConfig returns the first match, so this order decides
    // which duplicate wins.
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        pending.push_back(*it);
    while (!pending.empty()) {
        const QDomElement element = pending.back();
        pending.pop_back();
        if (isSetting(element)) {
            m_entries.push_back(std::make_unique<CClientConfig>(element.tagName(), element.firstChildElement().text()));
            continue;
        }
        const QList<QDomElement> children = Glimmet::CGenericDS::GetChildren(element);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.push_back(*it);
    }

    const QString* skin = findValue(KEY_SKIN);
    m_currentSkin = skin ? *skin : QString::fromLatin1(kDefaultSkin);

    // The entries must be complete by now, since getTranslator reads them.
    quarrin::ConfigParams params;
    params.languageId = getTranslator();
    params.skinName = m_currentSkin.toStdString();
    Base::CSingleton<quarrin::CConfigMgr>::Instance().init(params);
    return true;
}

// The manager keeps ownership. The pointer stays valid when setValue appends an entry, but the
// next loadConfig destroys it.
CClientConfig* CClientConfigManager::findConfig(int key) const
{
    const QString name = keyName(key);
    if (name.isEmpty())
        return nullptr;
    for (const auto& entry : m_entries) {
        if (entry->name == name)
            return entry.get();
    }
    return nullptr;
}

const QString* CClientConfigManager::findValue(int key) const
{
    const CClientConfig* entry = findConfig(key);
    return entry ? &entry->value : nullptr;
}

QString CClientConfigManager::keyName(int key)
{
    switch (key) {
    case KEY_TRANSLATOR:
        return QStringLiteral("Translator");
    case KEY_LANGUAGES:
        return QStringLiteral("Languages");
    case KEY_SKIN:
        return QStringLiteral("Skin");
    case KEY_SKIN_TYPES:
        return QStringLiteral("SkinTypes");
    case KEY_SERVER_CONFIG:
        return QStringLiteral("ServerConfig");
    case KEY_IP_ADDRESS:
        return QStringLiteral("IPAddress");
    case KEY_PRODUCT_PAGE_URL:
        return QStringLiteral("ProductPageUrl");
    case KEY_USER_MANUAL_URL_CHINESE:
        return QStringLiteral("UserManualUrlChinese");
    case KEY_HTTP_PORT:
        return QStringLiteral("HttpPort");
    case KEY_SERIAL_ADAPTER_DRIVERS:
        return QStringLiteral("SerialAdapterDrivers");
    default:
        return QString();
    }
}

unsigned CClientConfigManager::getTranslator() const
{
    const QString* value = findValue(KEY_TRANSLATOR);
    return value ? value->toUInt(nullptr, 10) : 0u;
}

QList<unsigned> CClientConfigManager::getLanguages() const
{
    QList<unsigned> languages;
    const QString* value = findValue(KEY_LANGUAGES);
    if (!value)
        return languages;
    // Empty or non-numeric parts become 0 instead of being dropped, so positions are kept: "1,,2"
    // gives 1, 0, 2.
    for (const QString& part : value->split(QLatin1Char(','), Qt::KeepEmptyParts))
        languages.append(part.toUInt(nullptr, 10));
    return languages;
}

// Returns the skin taken at the last successful load; setValue changes the entry but not this
// copy.
QString CClientConfigManager::getSkin() const
{
    return m_currentSkin;
}

QStringList CClientConfigManager::getSkinTypes() const
{
    const QString* value = findValue(KEY_SKIN_TYPES);
    if (!value)
        return QStringList();
    return value->split(QLatin1Char(','), Qt::KeepEmptyParts);
}

int CClientConfigManager::getHttpPort() const
{
    const QString* value = findValue(KEY_HTTP_PORT);
    if (!value)
        return kDefaultHttpPort;
    bool ok = false;
    // For example, "65535" is accepted, while "0", "70000" and "abc" all give 8080.
    const int port = value->toInt(&ok, 10);
    // A port the client cannot connect to would only make every request
    // fail; the service's default port is the better guess.
    if (!ok || port < 1 || port > kMaxPort)
        return kDefaultHttpPort;
    return port;
}

QStringList CClientConfigManager::getSerialAdapterDrivers() const
{
    QStringList drivers;
    const QString* value = findValue(KEY_SERIAL_ADAPTER_DRIVERS);
    if (!value)
        return drivers;
    for (const QString& part : value->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Splitting drops only parts of zero length, so a blank one is caught after trimming:
        // "ftdi_sio, ,cp210x" gives two names.
        const QString name = part.trimmed();
        if (!name.isEmpty())
            drivers << name;
    }
    return drivers;
}

QString CClientConfigManager::getServerAddress() const
{
    return QStringLiteral("127.0.0.1");
}

bool CClientConfigManager::setValue(int key, const QString& value, bool createIfMissing)
{
    const QString name = keyName(key);
    if (name.isEmpty())
        return false;
    // The file is read again because the entries hold neither the grouping elements nor any other
    // content, which saving has to preserve.
    Glimmet::CGenericDS document;
    if (m_settingsPath.isEmpty() || !document.Load(m_settingsPath))
        return false;
    QDomElement root = document.GetRoot();

    if (createIfMissing && Glimmet::CGenericDS::GetChild(root, name).tagName().isEmpty()) {
        QDomElement setting = document.CreateElement(root, name);
        QDomElement valueElement = document.CreateElement(setting, kValueName);
        Glimmet::CGenericDS::SetText(valueElement, value);
        // The new entry lets findConfig see the setting without a reload.
        m_entries.push_back(std::make_unique<CClientConfig>(name, value));
    }

    auto updateEntry = [&]() {
        if (CClientConfig* entry = findConfig(key))
            entry->value = value;
    };

    // A write into one grouping element that holds the name counts even if
    // a later one holds it without a "Value" child.
    bool written = false;
    const QList<QDomElement> children = Glimmet::CGenericDS::GetChildren(root);
    for (const QDomElement& child : children) {
        if (isSetting(child)) {
            if (child.tagName() != name)
                continue;
            // SetText stands left of the || so that it runs even when an earlier write has already
            // succeeded.
            written = Glimmet::CGenericDS::SetText(child.firstChildElement(), value) || written;
            updateEntry();
            // A match directly under the root ends the whole search, whereas the break in the
            // inner loop leaves only the current group and later groups are still visited.
            break;
        }
        for (const QDomElement& inner : Glimmet::CGenericDS::GetChildren(child)) {
            if (inner.tagName() != name)
                continue;
            written = Glimmet::CGenericDS::SetText(Glimmet::CGenericDS::GetChild(inner, kValueName), value) || written;
            updateEntry();
            break;
        }
    }

    if (written || createIfMissing)
        return document.Save(m_settingsPath);
    return false;
}

void CClientConfigManager::setHighDpiScaling(bool enabled)
{
    // Kept in memory only; neither loadConfig nor setValue touches this flag.
    m_highDpiScaling = enabled;
}

bool CClientConfigManager::isHighDpiScaling() const
{
    return m_highDpiScaling;
}

} // namespace clientframework
