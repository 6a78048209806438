/*
 * Runs the skin loader's functions against real folders and plug-in files and compares what they
 * leave on disk, return and log. The fixture gives each test a temporary tree with a component
 * folder, a program folder and a shipped layout file, and installs a message handler that gathers
 * warnings and criticals in a global list. Layout tests write a start state, call
 * PrepareWidgetLayoutFiles and read both files back. Plug-in tests load from the staged skin
 * folder or from a folder of copies. The list is global because a Qt message handler is a plain
 * function, so it has to be emptied between checks.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPluginLoader>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <memory>

#include <gtest/gtest.h>

#include "src/Calvia/FW/shell/ISkinPlugin.h"
#include "src/Calvia/FW/shell/SkinLoader.h"
#include "tests/src/Calvia/FW/shell/RestoreTestSupport.h"

using namespace clientframework;

namespace {

QStringList g_messages;

void record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Info and debug texts are dropped here. A test that has to see info texts installs recordInfo
    // in place of this handler.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_messages << text;
}

class SkinLoaderTest : public ::testing::Test {
protected:
    // The handler goes in last, after the list is cleared, so that messages from the preparation
    // do not count. If an ASSERT leaves early, m_previous is still null and TearDown then puts
    // Qt's default handler back.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash is needed: file names are joined to these folders by plain
        // concatenation, as in custom() and builtIn().
        m_component = m_dir.filePath(QStringLiteral("component")) + QLatin1Char('/');
        m_program = m_dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(m_component));
        ASSERT_TRUE(QDir().mkpath(m_program + QStringLiteral("WidgetLayout")));
        ASSERT_TRUE(shelltest::writeFile(m_program + QLatin1String(kShippedWidgetLayout), m_shipped));
        g_messages.clear();
        m_previous = qInstallMessageHandler(record);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

    // A file that cannot be opened reads as "<missing>", so a failed comparison tells an absent
    // file from an empty one.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString custom() const { return m_component + QLatin1String(kCustomWidgetLayoutFile); }
    QString builtIn() const { return m_component + QLatin1String(kWidgetLayoutFile); }
    static QString skinFolder() { return QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/plugins/skins/dark")); }

    QTemporaryDir m_dir;
    QString m_component;
    QString m_program;
    const QByteArray m_shipped = "<Config><Layout type=\"4\" rows=\"2\" columns=\"2\"/></Config>";
    QtMessageHandler m_previous = nullptr;
};

TEST_F(SkinLoaderTest, LayoutFilesOnFirstStartAndAfterDamage)
{
    struct Row {
        const char* name;
        QByteArray customBefore; // empty: no file
        QByteArray builtInBefore;
        QByteArray customAfter;
        QByteArray builtInAfter;
    };
    const QByteArray kept = "<Config><Layout type=\"9\"/></Config>";
    // The two files are judged apart. In the second row the custom text "<Config><broken" is not
    // well formed and becomes "<Config/>", while the sound built-in file beside it keeps its type
    // 9 layout. A bad or absent built-in file is taken from the shipped copy instead.
    const Row rows[] = {
        {"first start", "", "", "<Config/>", m_shipped},
        {"corrupt custom file", "<Config><broken", kept, "<Config/>", kept},
        {"corrupt built-in file", kept, "not xml at all", kept, m_shipped},
        {"both sound", kept, kept, kept, kept},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one folder, so what the row before left must go first. Otherwise an empty
        // "before" value would not mean "no file".
        QFile::remove(custom());
        QFile::remove(builtIn());
        if (!row.customBefore.isEmpty()) {
            ASSERT_TRUE(shelltest::writeFile(custom(), row.customBefore));
        }
        if (!row.builtInBefore.isEmpty()) {
            ASSERT_TRUE(shelltest::writeFile(builtIn(), row.builtInBefore));
        }
        PrepareWidgetLayoutFiles(m_component, m_program);
        EXPECT_EQ(read(custom()), row.customAfter);
        EXPECT_EQ(read(builtIn()), row.builtInAfter);
    }
    // Creating and repairing the files is expected to be silent at warning level, over all four
    // rows together.
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SkinLoaderTest, LayoutFileFailuresAreLoggedAndTheStartGoesOn)
{
    // No shipped copy to take.
    QFile::remove(m_program + QLatin1String(kShippedWidgetLayout));
    PrepareWidgetLayoutFiles(m_component, m_program);
    EXPECT_EQ(g_messages, QStringList{"Failed to copy maintain/CustomWidgetLayout.xml."});
    // The custom file needs no shipped source, so it is still made although the copy of the
    // built-in one failed.
    EXPECT_EQ(read(custom()), QByteArray("<Config/>"));

    // A component folder that cannot be written.
    g_messages.clear();
    // The folder "missing/" is never created, so both writes fail. The custom file is tried first,
    // and its failure does not stop the attempt at the second.
    PrepareWidgetLayoutFiles(m_dir.filePath(QStringLiteral("missing/")), m_program);
    EXPECT_EQ(g_messages, (QStringList{"Failed to open maintain/CustomWidgetLayout.xml for write.",
                                       "Failed to copy maintain/CustomWidgetLayout.xml."}));
}

QStringList g_infos;

// Counterpart of record() that keeps info texts only, since the replacement of a layout file is
// reported at that level.
void recordInfo(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtInfoMsg)
        g_infos << text;
}

TEST_F(SkinLoaderTest, AnEarlierBuiltInLayoutFileIsReplacedByTheMarkedShippedOne)
{
    const QByteArray shipped = "<Config version=\"2\"><Layout type=\"2\" rows=\"2\" columns=\"2\"/></Config>";
    ASSERT_TRUE(shelltest::writeFile(m_program + QLatin1String(kShippedWidgetLayout), shipped));
    struct Row {
        const char* name;
        QByteArray before;
        bool replaced;
    };
    // The shipped file carries version 2. No mark, 1 and "new" all count as older and are
    // replaced; 2 and 3 are kept even though their content differs from the shipped one.
    const Row rows[] = {
        { "unmarked copy of an earlier version", "<Config><Layout type=\"4\" rows=\"2\" columns=\"2\"/></Config>",
            true },
        { "older mark", "<Config version=\"1\"/>", true },
        { "a mark that is no number", "<Config version=\"new\"/>", true },
        { "the same mark", "<Config version=\"2\"><Layout type=\"9\" rows=\"3\" columns=\"3\"/></Config>", false },
        { "a newer mark", "<Config version=\"3\"/>", false },
    };
    // This takes the place of record(), but m_previous still holds the handler from before the
    // test, so TearDown restores the right one.
    qInstallMessageHandler(recordInfo);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_infos.clear();
        ASSERT_TRUE(shelltest::writeFile(builtIn(), row.before));
        PrepareWidgetLayoutFiles(m_component, m_program);
        EXPECT_EQ(read(builtIn()), row.replaced ? shipped : row.before);
        EXPECT_EQ(g_infos.size(), row.replaced ? 1 : 0) << g_infos.join(QLatin1Char('\n')).toStdString();
    }
    // Without a shipped copy to take, the user's copy stays, whatever its mark.
    QFile::remove(m_program + QLatin1String(kShippedWidgetLayout));
    // The first row's unmarked text was replaced in the loop above. With the shipped file gone the
    // same text has to survive.
    ASSERT_TRUE(shelltest::writeFile(builtIn(), rows[0].before));
    PrepareWidgetLayoutFiles(m_component, m_program);
    EXPECT_EQ(read(builtIn()), rows[0].before);
}

TEST_F(SkinLoaderTest, TheShippedSkinLoadsItsThreePlugins)
{
    // The result is the number of plug-ins loaded. The skin name is appended to three prefixes,
    // Glimmet, ClientCommon and ClientFramework, and each full name is looked for in the folder.
    EXPECT_EQ(LoadSkin(QStringLiteral("BlackRedSkin"), skinFolder()), 3);
    EXPECT_EQ(g_messages, (QStringList{"---vup--- LoadSkin = GlimmetBlackRedSkin Success",
                                       "---vup--- LoadSkin = ClientCommonBlackRedSkin Success",
                                       "---vup--- LoadSkin = ClientFrameworkBlackRedSkin Success"}));
    // What the plug-ins bring: the style sheets, the home page pictures and
    // the live-view page's sheets and tree pictures.
    for (const char* path : {":/Glimmet/Qss/Qss/Glimmet/Glimmet.qss", ":/Orvo7731/Qss/Qss/Quelvo/Quelvo.qss",
                             ":/ClientFramework/Qss/Qss/ClientFramework/ClientFramework.qss",
                             ":/ClientFramework/Qss/Qss/ClientFramework/ControlPanel.qss",
                             ":/Control/Panel/Images/ControlPanel/ic_user_cli.png",
                             ":/Orvo7731/Qss/Qss/MainViewPlugin/MainViewPlugin.qss",
                             ":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.svg",
                             ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraAlarm.svg",
                             ":/Orvo7731/Tree/Images/Public/Control/Tree/Group.svg",
                             ":/Orvo7731/MainView/Images/MainView/PlaywithBg.svg",
                             ":/Glimmet/Menu/Images/Menu/checked.svg"})
        EXPECT_TRUE(QFile::exists(QLatin1String(path))) << path;
    // A second load finds the loaded plug-in again.
    EXPECT_NE(LoadSkinPlugin(QStringLiteral("GlimmetBlackRedSkin"), skinFolder()), nullptr);
}

TEST_F(SkinLoaderTest, ASkinNoPluginOffersGivesThreeFailures)
{
    // Names are compared with their case: the same letters in lower case match none of the three
    // plug-ins, and each miss is logged without ending the loop over the others.
    EXPECT_EQ(LoadSkin(QStringLiteral("blackredskin"), skinFolder()), 0);
    EXPECT_EQ(g_messages, (QStringList{"---vup--- LoadSkin = Glimmetblackredskin failed",
                                       "---vup--- LoadSkin = ClientCommonblackredskin failed",
                                       "---vup--- LoadSkin = ClientFrameworkblackredskin failed"}));
    EXPECT_EQ(LoadSkinPlugin(QString(), skinFolder()), nullptr);
    EXPECT_EQ(LoadSkinPlugin(QStringLiteral("GlimmetBlackRedSkin"), m_dir.filePath(QStringLiteral("none"))), nullptr);
}

TEST_F(SkinLoaderTest, FilesThatDoNotOfferTheSkinAreSkippedAndUnloaded)
{
    const QString folder = m_dir.filePath(QStringLiteral("skins"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shelltest::writeFile(folder + QStringLiteral("/notes.so"), "no plug-in here"));
    const QString copy = folder + QStringLiteral("/Other.so");
    // The copy has a file name unrelated to its skin, which shows that a plug-in is found by the
    // names it offers and not by its file name.
    ASSERT_TRUE(QFile::copy(skinFolder() + QStringLiteral("/ClientCommonBlackRedSkin.so"), copy));

    // A Qt plug-in of another face.
    const QString style = folder + QStringLiteral("/libCOrvoStyle.so");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/styles/libCOrvoStyle.so")), style));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder.so")));

    EXPECT_EQ(LoadSkinPlugin(QStringLiteral("GlimmetBlackRedSkin"), folder), nullptr);
    // Loaders for the same path share one library state in Qt, so a fresh QPluginLoader can tell
    // whether the search left the file loaded.
    EXPECT_FALSE(QPluginLoader(copy).isLoaded());
    EXPECT_FALSE(QPluginLoader(style).isLoaded());
    EXPECT_FALSE(QPluginLoader(folder + QStringLiteral("/notes.so")).isLoaded());
    ISkinPlugin* skin = LoadSkinPlugin(QStringLiteral("ClientCommonBlackRedSkin"), folder);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->skinNames(), QStringList{"ClientCommonBlackRedSkin"});
    EXPECT_TRUE(QPluginLoader(copy).isLoaded());
}

TEST_F(SkinLoaderTest, TheStyleSheetLeavesOutTheMacSheet)
{
    const QString sheet = BuildStyleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("OTHER-SHEET")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("MAC-ONLY")));
}

TEST_F(SkinLoaderTest, TheApplicationStyleIsOursOverFusion)
{
    // Qt looks for style plug-ins in the "styles" folder below each library path, so the path must
    // be added before the factory is asked for the style.
    QCoreApplication::addLibraryPath(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client")));
    std::unique_ptr<QStyle> style(QStyleFactory::create(QLatin1String(kStyleName)));
    ASSERT_NE(style, nullptr);
    EXPECT_STREQ(style->metaObject()->className(), "COrvoStyle");
    auto* proxy = qobject_cast<QProxyStyle*>(style.get());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->objectName().toLower(), QStringLiteral("fusion"));

    LoadSkin(QStringLiteral("BlackRedSkin"), skinFolder());
    LoadStyle(qApp);
    // The client's sheet comes last.
    const QString sheet = qApp->styleSheet();
    // indexOf gives -1 for a text that is not found, and -1 is never the greater value here, so
    // this also fails when the client's sheet is absent.
    EXPECT_GT(sheet.indexOf(QStringLiteral("Client-wide faces")), sheet.indexOf(QStringLiteral("OTHER-SHEET")));
}

} // namespace
