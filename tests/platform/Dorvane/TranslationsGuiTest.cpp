/*
 * The tests compile small translation sources with Qt's lrelease into a temporary tree, then load,
 * swap and unload them through the Dorvane functions. What is installed is judged by looking up
 * one text through QCoreApplication::translate, so the tests act on the application's own list of
 * translators. A test that loads translators has to unload them again, or a later lookup would
 * still find them.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"

namespace {

TEST(TranslationsTest, NamesAndLocalesOfTheLanguageTypes)
{
    // Types 0 and 1 are the two languages; 2 and -1, one past either end, both fall back to
    // English.
    struct Case {
        int type;
        const char* name;
        const char* locale;
    } cases[] = {{0, "English", "en_US"}, {1, "Chinese", "zh_CN"}, {2, "English", "en_US"}, {-1, "English", "en_US"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Dorvane::languageTypeName(c.type), QLatin1String(c.name));
        EXPECT_EQ(Dorvane::getLocale(c.type).name(), QLatin1String(c.locale));
    }
}

// A translations tree with a compiled file per language: "Hello" becomes
// "Hello-en" or "Hello-zh" in the context "T".
class TranslationTree {
public:
    TranslationTree()
    {
        // The folder names are the ones languageTypeName gives for types 0 and 1; the mark shows
        // in a lookup which file answered.
        const struct {
            const char* lang;
            const char* mark;
        } languages[] = {{"English", "en"}, {"Chinese", "zh"}};
        for (const auto& [lang, mark] : languages) {
            const QString dir = folder() + QLatin1String(lang);
            QDir().mkpath(dir);
            const QString ts = dir + QStringLiteral("/T.ts");
            QFile f(ts);
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                   "<TS version=\"2.1\"><context><name>T</name><message><source>Hello</source>"
                                   "<translation>Hello-%1</translation></message></context></TS>\n")
                        .arg(QLatin1String(mark))
                        .toUtf8());
            // Closing writes out the buffered text before lrelease, a separate process, reads the
            // file.
            f.close();
            // QProcess::execute gives a negative number when the program cannot start or crashes,
            // so this counts as a failure too. After one failure the next language is not
            // compiled.
            m_ok = m_ok && QProcess::execute(lrelease(), {"-silent", ts, "-qm", dir + "/T.qm"}) == 0;
            // Not a translation file: ignored.
            QFile other(dir + QStringLiteral("/notes.txt"));
            other.open(QIODevice::WriteOnly);
            other.write("x");
        }
    }
    // Ends in a slash because the language name is appended to it directly.
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    bool ok() const { return m_ok; }

private:
    // Searches the PATH for both names and otherwise returns a fixed path unchecked; if nothing is
    // there, running it fails and ok() turns false.
    static QString lrelease()
    {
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

// translate() hands back the source text when no translator knows it, so a plain "Hello" means
// that none is installed.
QString Hello()
{
    return QCoreApplication::translate("T", "Hello");
}

TEST(TranslationsTest, LoadInstallsAndReloadReplaces)
{
    TranslationTree tree;
    ASSERT_TRUE(tree.ok());
    QVector<QTranslator*> active = Dorvane::loadTranslations(1, tree.folder());
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(Hello(), QStringLiteral("Hello-zh"));

    // A QPointer becomes null when its object is deleted, so the deletion can be seen without
    // touching freed memory.
    QPointer<QTranslator> old = active[0];
    active = Dorvane::reloadTranslations(0, tree.folder(), active);
    EXPECT_TRUE(old.isNull()) << "the translators handed in are deleted";
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(Hello(), QStringLiteral("Hello-en"));

    // The same language again: still one translator, not two.
    active = Dorvane::reloadTranslations(0, tree.folder(), active);
    EXPECT_EQ(active.size(), 1);

    Dorvane::unloadTranslations(active);
    EXPECT_EQ(Hello(), QStringLiteral("Hello"));
}

TEST(TranslationsTest, AMissingOrBrokenFolderLoadsNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(Dorvane::loadTranslations(0, dir.path() + "/").isEmpty());
    QDir().mkpath(dir.path() + "/Chinese");
    QFile broken(dir.path() + "/Chinese/cut.qm");
    broken.open(QIODevice::WriteOnly);
    // Three bytes are too short for a compiled translation, though the file name ends in .qm.
    broken.write("\x3c\xb8\x64");
    broken.close();
    EXPECT_TRUE(Dorvane::loadTranslations(1, dir.path() + "/").isEmpty());
}

} // namespace
