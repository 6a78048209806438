// The client language over a temporary translations tree with an English
// and a Chinese folder, each with a compiled Qt translation, a component
// translation and a file the loader must not see; and over the staged
// tree, whose language folders also carry Qt's own translations.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/CommonMethod/TSLoadManager.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"

using clientframework::CClientConfigManager;
using clientframework::CClientPropertyMgr;

namespace {

// The pairs are a flat list of source, translation, source, translation; a last source without a
// partner is dropped. The texts go in unescaped, so callers must pass none with XML's special
// characters.
QByteArray TsFile(const char* context, const QStringList& pairs)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">"
                                  "<context><name>%1</name>")
                       .arg(QLatin1String(context));
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        body += QStringLiteral("<message><source>%1</source><translation>%2</translation></message>")
                    .arg(pairs[i], pairs[i + 1]);
    return (body + QStringLiteral("</context></TS>\n")).toUtf8();
}

// Builds both language folders in its constructor and removes them with the object, so a test
// keeps the tree alive for as long as a manager may read from it. Check ok() first, since a
// constructor cannot report a failed compilation through ASSERT.
class LanguageTree {
public:
    LanguageTree()
    {
        for (const QString& lang : {QStringLiteral("English"), QStringLiteral("Chinese")}) {
            const QString dir = folder() + lang;
            QDir().mkpath(dir);
            // Gives "En" or "Ch", so a translated text such as "Hello-Ch" tells which folder it
            // was read from.
            const QString mark = lang.left(2);
            write(dir + "/Calvia.ts", TsFile("T", {"Hello", "Hello-" + mark}));
            // Calvia.ts is compiled because QTranslator loads .qm files. An exit code other than
            // 0, or a program that cannot be started, clears m_ok, and the && then skips further
            // runs.
            m_ok = m_ok && QProcess::execute(lrelease(), {"-silent", dir + "/Calvia.ts", "-qm", dir + "/Calvia.qm"}) == 0;
            write(dir + "/ComponentTranslate_A.ts", TsFile("C", {"Alarm", "Alarm-" + mark, "Rule", "Rule-" + mark}));
            // Has the same format as the component file and differs only in its name, so "Stray"
            // stays untranslated only if the loader goes by the name.
            write(dir + "/Other.ts", TsFile("C", {"Stray", "Stray-" + mark}));
        }
    }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    bool ok() const { return m_ok; }

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        // The file is closed when f goes out of scope, so its bytes are written before lrelease
        // starts.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    static QString lrelease()
    {
        // The search path comes first under either name; the fixed path is the last resort and is
        // not checked, so a missing tool shows up as ok() being false.
        for (const char* name : {"lrelease", "lrelease-qt5"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(name));
            if (!path.isEmpty())
                return path;
        }
        return QStringLiteral("/usr/lib/qt5/bin/lrelease");
    }
    QTemporaryDir m_dir;
    bool m_ok = true;
};

// Settings with the given "Translator" element (none for a null value).
void UseTranslator(const QString& value)
{
    // The folder disappears on return, so the settings must be completely read inside loadConfig.
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    QTemporaryDir dir;
    const QString path = dir.path() + "/Setup.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Null and empty differ: a null value leaves the element out, an empty one would write it with
    // no text.
    const QString translator =
        value.isNull() ? QString() : QStringLiteral("<Translator><Value>%1</Value></Translator>").arg(value);
    f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"2.0.0\">" + translator + "</Setup>\n")
                .toUtf8());
    // Closing flushes the buffered text, without which loadConfig could read an incomplete file.
    f.close();
    ASSERT_TRUE(CClientConfigManager::Instance()->loadConfig(path));
}

std::string Component(const char* source)
{
    return comm_method::CTSLoadManager::Instance().translate(source);
}

QString Hello()
{
    return QCoreApplication::translate("T", "Hello");
}

TEST(ClientPropertyMgrGuiTest, TheSettingSelectsTheLanguageFolder)
{
    LanguageTree tree;
    ASSERT_TRUE(tree.ok());
    struct Case {
        const char* name;
        QString translator;
        int type;
        const char* locale;
        const char* hello;
        const char* alarm;
    } cases[] = {
        {"no Translator key", QString(), 0, "en_US", "Hello-En", "Alarm-En"},
        {"not a number", "x", 0, "en_US", "Hello-En", "Alarm-En"},
        {"Chinese", "1", 1, "zh_CN", "Hello-Ch", "Alarm-Ch"},
        {"an unknown type reads the first folder", "5", 5, "en_US", "Hello-En", "Alarm-En"},
    };
    // The last case keeps type 5 as its language type although locale and texts fall back to
    // English, so the type alone does not tell which folder was read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTranslator(c.translator);
        // The loader is shared by the whole process. Emptying it before each manager keeps the
        // entries of the previous case out of the size and the lookups.
        comm_method::CTSLoadManager::Instance().unInit();
        CClientPropertyMgr mgr(tree.folder());
        EXPECT_EQ(mgr.getLanguageType(), c.type);
        EXPECT_EQ(mgr.getLocale().name(), QLatin1String(c.locale));
        EXPECT_EQ(mgr.translatorsForTesting().size(), 1);
        EXPECT_EQ(Hello(), QLatin1String(c.hello));
        EXPECT_EQ(Component("Alarm"), c.alarm);
        EXPECT_EQ(Component("Stray"), "Stray") << "only ComponentTranslate_*.ts files reach the loader";
        // The two entries are Alarm and Rule from one language folder; reading both folders or
        // Other.ts would change the texts or the count.
        EXPECT_EQ(comm_method::CTSLoadManager::Instance().sizeForTesting(), 2u);
    }
    EXPECT_EQ(Hello(), QStringLiteral("Hello")) << "a destroyed manager removes its translators";
}

TEST(ClientPropertyMgrGuiTest, SwitchingLanguages)
{
    LanguageTree tree;
    ASSERT_TRUE(tree.ok());
    UseTranslator(QString());
    comm_method::CTSLoadManager::Instance().unInit();
    CClientPropertyMgr mgr(tree.folder());
    ASSERT_EQ(mgr.getLanguageType(), 0);

    // Switching has to replace both the Qt translator and the component entries, hence the checks
    // through both lookups after each change.
    mgr.setLanguageType(1);
    EXPECT_EQ(mgr.getLanguageType(), 1);
    EXPECT_EQ(mgr.getLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(Hello(), QStringLiteral("Hello-Ch"));
    EXPECT_EQ(Component("Rule"), "Rule-Ch");

    // The type already active: the same entries, not twice as many.
    mgr.setLanguageType(1);
    EXPECT_EQ(mgr.translatorsForTesting().size(), 1);
    EXPECT_EQ(comm_method::CTSLoadManager::Instance().sizeForTesting(), 2u);
    EXPECT_EQ(Hello(), QStringLiteral("Hello-Ch"));

    mgr.setLanguageType(0);
    EXPECT_EQ(Hello(), QStringLiteral("Hello-En"));
    EXPECT_EQ(Component("Rule"), "Rule-En");
    EXPECT_EQ(mgr.translatorsForTesting().size(), 1);
}

TEST(ClientPropertyMgrGuiTest, MissingLanguageFolderLoadsNothing)
{
    QTemporaryDir empty;
    UseTranslator("1");
    comm_method::CTSLoadManager::Instance().unInit();
    CClientPropertyMgr mgr(empty.path() + "/");
    // The configured type is kept even though there is no folder to read for it.
    EXPECT_EQ(mgr.getLanguageType(), 1);
    EXPECT_TRUE(mgr.translatorsForTesting().isEmpty());
    EXPECT_EQ(comm_method::CTSLoadManager::Instance().sizeForTesting(), 0u);
    EXPECT_EQ(Component("Alarm"), "Alarm");
}

// The staged tree: in Chinese, Qt's own texts (standard buttons, the file
// dialog) come translated beside the client's; in English they stay Qt's.
TEST(ClientPropertyMgrGuiTest, StagedLanguagesCarryQtsOwnTranslations)
{
    struct Case {
        const char* name;
        const char* translator;
        const char* cancel;
        const char* lookIn;
    };
    const Case cases[] = {
        {"Chinese", "1", "\xE5\x8F\x96\xE6\xB6\x88", "\xE6\x9F\xA5\xE6\x89\xBE\xE8\x8C\x83\xE5\x9B\xB4\xEF\xBC\x9A"},
        {"English", "0", "Cancel", "Look in:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTranslator(QString::fromLatin1(c.translator));
        comm_method::CTSLoadManager::Instance().unInit();
        // Settings come before the manager here too, because its constructor already loads the
        // language they select.
        CClientPropertyMgr mgr(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        // Both contexts belong to Qt, so a match in Chinese can only come from Qt's own
        // translation and not from the client's.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn));
    }
}

} // namespace
