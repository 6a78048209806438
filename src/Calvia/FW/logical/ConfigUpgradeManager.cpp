/*
 * Puts the encryption file and the settings file of the user-data component folder in order,
 * encryption first; a failure there ends the run before the settings are touched. A missing
 * encryption file is built beside its final name and renamed, then its values are loaded and
 * handed to the enciphering code. For the settings, the presence of a user's file and of a pending
 * copy decides whether the user's file is created, fed or checked for a rebuild. Both merges load
 * two documents, compare their "Version" attributes and write values into the second, the only one
 * that is saved.
 */
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"

#include <map>
#include <memory>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtXml/QDomElement>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Dorvane/DBVersion.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Sorwen/DataEncryptionMgr.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace clientframework {

namespace {

// Names that begin with "maintain/" are relative to the program folder and go through
// programFile(); the bare names go through componentFile(). The two shipped files are only read
// here, never changed.
const QString kShippedEncryption = QStringLiteral("maintain/DESetup.xml.benchmark");
const QString kEncryptionName = QStringLiteral("DESetup.xml");
const QString kShippedSettings = QStringLiteral("maintain/Setup.xml.benchmark");
const QString kWorkingSettings = QStringLiteral("maintain/Setup.xml");
const QString kSettingsName = QStringLiteral("Setup.xml");
const QString kValueName = QStringLiteral("Value");
const QString kVersionAttribute = QStringLiteral("Version");
// Suffix of the file that is built beside its target and then renamed over
// it, so the target is never seen half made.
const QString kPartSuffix = QStringLiteral(".part");

const char kErrorEncryption[] = "Failed to copy or write DESetup.xml.";
const char kErrorEncryptionLoad[] = "Failed to load DESetup.xml.";
// Covers both copies of the shipped settings: the first creation of the user's file and the fresh
// copy that an upgrade starts from.
const char kErrorBenchmark[] = "Failed to copy benchmark xml, benchmark xml is not existed.";
const char kErrorReplace[] = "Failed to replace xml, unable to copy xml.";

Dorvane::CDBVersion versionOf(const Glimmet::CGenericDS& document)
{
    // A root without the attribute gives an empty text, and the version is built from that; a
    // missing attribute alone does not make a merge stop.
    return Dorvane::CDBVersion(
        Glimmet::CGenericDS::GetAttribute(document.GetRoot(), kVersionAttribute, QString()).toStdString());
}

std::string localPath(const QString& path)
{
    return Glimmet::ConvertFromUnicode(path).toStdString();
}

// Every "Value" element by its value path; of two with the same path the
// later in document order is kept. Walked without recursion.
std::map<QString, QDomElement> valuesByPath(const Glimmet::CGenericDS& document)
{
    std::map<QString, QDomElement> values;
    struct Item {
        QDomElement element;
        QString path;
    };
    // Used as a stack. Siblings are pushed in reverse so that the first is popped first, which
    // yields document order; the rule for equal paths depends on it.
    std::vector<Item> pending;
    // The root's own tag stays out of the path: root, A, B, Value gives "A-B-Value". Files whose
    // roots are named differently can therefore still match.
    const QList<QDomElement> top = Glimmet::CGenericDS::GetChildren(document.GetRoot());
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        pending.push_back({*it, it->tagName()});
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        if (item.element.tagName() == kValueName) {
            // Assignment, not insert(), lets the later of two equal paths win. A "Value" element
            // ends its branch; nothing below it is visited.
            values[item.path] = item.element;
            continue;
        }
        const QList<QDomElement> children = Glimmet::CGenericDS::GetChildren(item.element);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.push_back({*it, item.path + QLatin1Char('-') + it->tagName()});
    }
    return values;
}

// Replaces `target` by a copy of `source` in one rename: the target is
// either the old file or the whole new one, also after a crash.
bool replaceFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = in.readAll();
    // readAll() has no failure result of its own, so a read that broke off shows only here.
    // Without this check a shortened content could replace the target.
    if (in.error() != QFileDevice::NoError)
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write leaves without commit(), so the target keeps its old content.
    if (out.write(content) != content.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace

void CConfigUpgradeManager::setFoldersForTesting(const QString& programFolder, const QString& componentFolder)
{
    m_programFolderForTesting = programFolder;
    m_componentFolderForTesting = componentFolder;
}

QString CConfigUpgradeManager::programFile(const QString& relative) const
{
    // The folder and the relative name are joined as they are, hence the "/" that the test folder
    // must end in.
    if (!m_programFolderForTesting.isEmpty())
        return m_programFolderForTesting + relative;
    return Glimmet::GetTargetPathFile(relative);
}

QString CConfigUpgradeManager::componentFile(const QString& name) const
{
    if (!m_componentFolderForTesting.isEmpty())
        return m_componentFolderForTesting + name;
    // The component path comes in the local code page and is turned into UTF-8 before Qt reads it,
    // so that folder names outside ASCII survive. The name is appended without a separator.
    const std::string component = Base::CSingleton<harrowin::CUserDataPath>::Instance().componentPath();
    return QString::fromUtf8(Base::LocalToUTF8(component).c_str()) + name;
}

bool CConfigUpgradeManager::upgradeConfigFiles(QString& error)
{
    if (!upgradeEncryption(error))
        return false;
    return upgradeSettings(error);
}

bool CConfigUpgradeManager::upgradeEncryption(QString& error)
{
    // One reader serves both steps: it regenerates the part file if there is none yet, then loads
    // the values from the final path on every run.
    auto reader = std::make_shared<comm_method::CDataEncryptionConfig>();
    const QString userPath = componentFile(kEncryptionName);

    if (!QFile::exists(userPath)) {
        // The copy gets its own segments before it takes the file's name: a
        // file left with the shipped segments (a failed write, a crash in
        // between) would give this installation the keys of every other one,
        // and an existing file is never regenerated.
        const QString partPath = userPath + kPartSuffix;
        // QFile::copy() does not overwrite, so a part file left by an interrupted run would
        // otherwise make the copy fail.
        QFile::remove(partPath);
        bool ok = QFile::copy(programFile(kShippedEncryption), partPath);
        ok = ok && reader->regenerateConfig(localPath(partPath));
        ok = ok && QFile::rename(partPath, userPath);
        if (!ok) {
            QFile::remove(partPath);
            error = QString::fromLatin1(kErrorEncryption);
            return false;
        }
    }

    // Without the file's values the libraries would be given empty keys and
    // the database would be opened without any; stop here instead.
    if (!reader->loadConfig(localPath(userPath)) || reader->getAESParams().key.empty() ||
        reader->getAESParams().iv.empty() || reader->getStaticKey().empty()) {
        error = QString::fromLatin1(kErrorEncryptionLoad);
        return false;
    }
    const Base::Encrypt::AESParams params = reader->getAESParams();
    const std::string staticKey = reader->getStaticKey();
    // Has to run before Init(), which takes the returned parameters as its last argument. Init()
    // gets the same new parameters and static key in both of its pairs.
    const Base::Encrypt::AESParams previous = Base::Encrypt::SetAESParams(params);
    Base::CSingleton<Sorwen::CDataEncryptionMgr>::Instance().Init(params, staticKey, false, params, staticKey,
                                                                   previous);
    Ostrel::CSQLite3Conn::SetStaticKey(staticKey);
    return true;
}

bool CConfigUpgradeManager::upgradeSettings(QString& error)
{
    const QString shipped = programFile(kShippedSettings);
    const QString working = programFile(kWorkingSettings);
    const QString user = componentFile(kSettingsName);

    // Three cases: the user's file exists and may be fed from a pending copy; only the pending
    // copy exists and becomes the user's file; neither exists and the shipped file is copied. The
    // last case returns at once, since a fresh copy cannot be older than its source.
    if (QFile::exists(user)) {
        if (QFile::exists(working)) {
            const bool merged = mergeTopLevel(working, user);
            // Removed whether or not the merge succeeded, so a pending copy is tried once only.
            // After a refused merge the version check below is left out for this run.
            QFile::remove(working);
            if (!merged)
                return true;
        }
    } else if (QFile::exists(working)) {
        if (!QFile::copy(working, user))
            return true;
        if (!QFile::remove(working))
            return true;
    } else {
        if (QFile::copy(shipped, user))
            return true;
        error = QString::fromLatin1(kErrorBenchmark);
        return false;
    }

    if (!needUpgrade(shipped, user))
        return true;
    // Clears the name for QFile::copy(), which refuses an existing target.
    QFile::remove(working);
    if (!QFile::copy(shipped, working)) {
        error = QString::fromLatin1(kErrorBenchmark);
        return false;
    }
    // The direction matters: the user's values go into the new shipped copy. The result has the
    // new file's structure, a setting only the user's file had drops out, and a new setting keeps
    // its shipped value.
    mergeByPath(user, working);
    if (!replaceFile(working, user)) {
        // The working copy stays: the next start merges it in as a pending
        // copy, and the user's file is still the old one.
        error = QString::fromLatin1(kErrorReplace);
        return false;
    }
    // Only after the replacement succeeded. A copy left here would be taken for a pending one at
    // the next start.
    QFile::remove(working);
    return true;
}

bool CConfigUpgradeManager::needUpgrade(const QString& shippedPath, const QString& userPath)
{
    if (!QFile::exists(shippedPath) || !QFile::exists(userPath))
        return false;
    Glimmet::CGenericDS shipped;
    Glimmet::CGenericDS user;
    if (!shipped.Load(shippedPath) || !user.Load(userPath))
        return false;
    // Strictly greater: with equal versions the user's file stays as it is, even if the shipped
    // content differs.
    return versionOf(shipped) > versionOf(user);
}

bool CConfigUpgradeManager::mergeByPath(const QString& fromPath, const QString& intoPath)
{
    if (!QFile::exists(fromPath))
        return false;
    if (!QFile::exists(intoPath))
        return QFile::copy(fromPath, intoPath);
    Glimmet::CGenericDS from;
    Glimmet::CGenericDS into;
    if (!from.Load(fromPath) || !into.Load(intoPath))
        return false;
    // Tested before anything is written, so a newer source leaves the target file unchanged and
    // still counts as success, unlike in mergeTopLevel().
    if (versionOf(from) > versionOf(into))
        return true;

    const std::map<QString, QDomElement> fromValues = valuesByPath(from);
    const std::map<QString, QDomElement> intoValues = valuesByPath(into);
    // Runs over the target's paths, so no element is ever added; a path that only the source has
    // is ignored.
    for (const auto& entry : intoValues) {
        const auto found = fromValues.find(entry.first);
        if (found == fromValues.end())
            continue;
        QString value;
        // QDomElement is a handle to a shared node, so setting the text through the map changes
        // the document that is saved below. If no value can be read, the target keeps its own.
        if (Glimmet::CGenericDS::GetValue(found->second, value))
            Glimmet::CGenericDS::SetText(entry.second, value);
    }
    return into.Save(intoPath);
}

bool CConfigUpgradeManager::mergeTopLevel(const QString& fromPath, const QString& intoPath)
{
    if (!QFile::exists(fromPath))
        return false;
    if (!QFile::exists(intoPath))
        return QFile::copy(fromPath, intoPath);
    Glimmet::CGenericDS from;
    Glimmet::CGenericDS into;
    if (!from.Load(fromPath) || !into.Load(intoPath))
        return false;
    // False tells upgradeSettings() to stop for this run, without an error.
    if (versionOf(from) > versionOf(into))
        return false;

    // These settings keep the value the target already has, whatever the pending copy says.
    const QString kept[] = {CClientConfigManager::keyName(CClientConfigManager::KEY_TRANSLATOR),
                            CClientConfigManager::keyName(CClientConfigManager::KEY_LANGUAGES),
                            CClientConfigManager::keyName(CClientConfigManager::KEY_SKIN)};
    const QDomElement fromRoot = from.GetRoot();
    for (const QDomElement& child : Glimmet::CGenericDS::GetChildren(into.GetRoot())) {
        const QString name = child.tagName();
        if (name == kept[0] || name == kept[1] || name == kept[2])
            continue;
        // Looks only at a "Value" directly below the setting of the same name; deeper values are
        // left to mergeByPath().
        const QDomElement source =
            Glimmet::CGenericDS::GetChild(Glimmet::CGenericDS::GetChild(fromRoot, name), kValueName);
        QString value;
        if (Glimmet::CGenericDS::GetValue(source, value))
            Glimmet::CGenericDS::SetText(Glimmet::CGenericDS::GetChild(child, kValueName), value);
    }
    return into.Save(intoPath);
}

} // namespace clientframework
