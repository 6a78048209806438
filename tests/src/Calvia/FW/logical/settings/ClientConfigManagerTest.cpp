/*
 * Checks how CClientConfigManager turns a settings XML file into typed values and writes single
 * settings back. The parametrised loads compare the getters with the parameters handed to the
 * process-wide quarrin::CConfigMgr; the tests after them cover failed loads, key names and
 * defaults. The write tests work on a temporary copy and usually read it again with a second
 * manager, so that they see the file and not the first manager's memory. A load has to come before
 * setValue, which writes to the file loaded last.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "platform/Base/Singleton.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Quarrin/ConfigMgr.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"
#include "tests/src/Calvia/FW/logical/settings/SettingsTestSupport.h"

using clientframework::CClientConfigManager;

namespace {

// A fixture file and what a load of it must give. The entry count also catches elements wrongly
// taken for settings, which no getter would reveal.
struct LoadCase {
    const char* fixture;
    unsigned translator;
    QList<unsigned> languages;
    QString skin;
    QStringList skinTypes;
    int port;
    std::size_t entries;
};

class ClientConfigLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ClientConfigLoad, GettersFollowTheFirstSettingOfEachName)
{
    const LoadCase& c = GetParam();
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(fixturePath(c.fixture)));
    EXPECT_EQ(settings.getTranslator(), c.translator);
    EXPECT_EQ(settings.getLanguages(), c.languages);
    EXPECT_EQ(settings.getSkin(), c.skin);
    EXPECT_EQ(settings.getSkinTypes(), c.skinTypes);
    EXPECT_EQ(settings.getHttpPort(), c.port);
    EXPECT_EQ(settings.getServerAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.entryCountForTesting(), c.entries);

    // What the client-logic library was handed.
    const quarrin::ConfigParams handed = Base::CSingleton<quarrin::CConfigMgr>::Instance().params();
    // The library object outlives each case, so these values also show that this load replaced
    // what the previous one had handed over.
    EXPECT_EQ(handed.languageId, c.translator);
    EXPECT_EQ(handed.skinName, c.skin.toStdString());
}

// The out-of-range port still counts as one entry while the getter answers 8080, so values are
// judged when they are read and not when the file is loaded.
INSTANTIATE_TEST_SUITE_P(Fixtures, ClientConfigLoad,
    ::testing::Values(
        // Direct settings; the file's IPAddress is never the service address.
        LoadCase{"direct.xml", 1, {0, 1}, "WhiteSkin", {"BlackRedSkin", "WhiteSkin"}, 9090, 7},
        // Settings at any depth; the first of two Skins wins; "value" in lower
        // case and a "Value" beside a second child are no settings.
        LoadCase{"grouped.xml", 7, {}, "FirstSkin", {}, 8443, 4},
        // Empty list parts read as 0 (or stay empty texts); an empty or
        // unreadable port reads as the default port.
        LoadCase{"odd-values.xml", 0, {0, 0, 1, 0}, "BlackRedSkin", {"A", "", "B"}, 8080, 4},
        LoadCase{"port-out-of-range.xml", 0, {}, "BlackRedSkin", {}, 8080, 1}));

TEST(ClientConfigManager, FailedLoadEmptiesTheEntriesAndKeepsTheRest)
{
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(fixturePath("direct.xml")));
    const quarrin::ConfigParams before = Base::CSingleton<quarrin::CConfigMgr>::Instance().params();

    // Both failures run on the same manager: one file exists but does not parse, the other does
    // not exist. What the good load set has to survive two failures in a row.
    for (const char* bad : {"not-xml.xml", "missing.xml"}) {
        EXPECT_FALSE(settings.loadConfig(fixturePath(bad))) << bad;
        EXPECT_EQ(settings.entryCountForTesting(), 0u);
        // The good load gave port 9090 and translator 1, so 8080 and 0 show that these getters
        // fall back once the entries are gone.
        EXPECT_EQ(settings.getHttpPort(), 8080);
        EXPECT_EQ(settings.getTranslator(), 0u);
        EXPECT_TRUE(settings.getLanguages().isEmpty());
        // The skin, the path and the library keep what the last good load set.
        EXPECT_EQ(settings.getSkin(), QStringLiteral("WhiteSkin"));
        EXPECT_EQ(settings.settingsPathForTesting(), fixturePath("direct.xml"));
        EXPECT_EQ(Base::CSingleton<quarrin::CConfigMgr>::Instance().params().skinName, before.skinName);
    }
}

TEST(ClientConfigManager, OneProcessWideInstance)
{
    CClientConfigManager* settings = CClientConfigManager::getInstance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(CClientConfigManager::getInstance(), settings);
    ASSERT_NE(clientframework::CConfigUpgradeManager::getInstance(), nullptr);
}

TEST(ClientConfigManager, KeyNamesAndUnknownKeys)
{
    EXPECT_EQ(CClientConfigManager::keyName(0), QStringLiteral("Translator"));
    EXPECT_EQ(CClientConfigManager::keyName(6), QStringLiteral("HttpPort"));
    EXPECT_EQ(CClientConfigManager::keyName(7), QStringLiteral("ProductPageUrl"));
    EXPECT_EQ(CClientConfigManager::keyName(8), QStringLiteral("UserManualUrlChinese"));
    EXPECT_EQ(CClientConfigManager::keyName(9), QStringLiteral("SerialAdapterDrivers"));
    EXPECT_TRUE(CClientConfigManager::keyName(10).isEmpty());
    EXPECT_TRUE(CClientConfigManager::keyName(-1).isEmpty());
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(fixturePath("direct.xml")));
    // Key 9 has a name but no entry in this file, so a null result is normal for a valid key and
    // callers have to check for it.
    EXPECT_EQ(settings.findConfig(9), nullptr);
    ASSERT_NE(settings.findConfig(5), nullptr);
    EXPECT_EQ(settings.findConfig(5)->value, QStringLiteral("10.0.0.9"));
}

TEST(ClientConfigManager, WithoutALoadEveryGetterGivesItsDefaultAndNothingIsWritten)
{
    CClientConfigManager settings;
    EXPECT_EQ(settings.getSkin(), QStringLiteral("BlackRedSkin"));
    EXPECT_EQ(settings.getHttpPort(), 8080);
    // Even with creation allowed the write is refused, as no load has given the manager a file.
    EXPECT_FALSE(settings.setValue(CClientConfigManager::KEY_HTTP_PORT, QStringLiteral("1"), true));
}

// --- writing single settings ---

class ClientConfigWrite : public ::testing::Test {
protected:
    // Copies the fixture so that writes do not change the original, then loads the copy to make it
    // the target of setValue. The folder path is joined without a separator, so it has to end in a
    // slash. QFile::copy does not overwrite, which allows one call per test.
    void use(const char* fixture)
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path() + QStringLiteral("Setup.xml");
        ASSERT_TRUE(QFile::copy(fixturePath(fixture), m_path));
        ASSERT_TRUE(m_settings.loadConfig(m_path));
    }
    // The "Value" texts of every element of that name in the file, in
    // document order.
    QStringList valuesInFile(int key)
    {
        const QString text = QString::fromUtf8(readBytes(m_path));
        QStringList values;
        // The closing bracket is part of the search text, so a longer name with the same beginning
        // does not match.
        const QString open = QLatin1Char('<') + CClientConfigManager::keyName(key) + QStringLiteral(">");
        for (int at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
            // 7 is the length of the opening Value tag, so v is the first character of the text.
            // With an HttpPort element at 0 its own tag takes 10 characters, v is 17, and a
            // closing tag found at 21 gives the 4 characters of 7000. Each matching element must
            // hold a Value, or the search would run on into a later one.
            const int v = text.indexOf(QStringLiteral("<Value>"), at) + 7;
            values << text.mid(v, text.indexOf(QStringLiteral("</Value>"), v) - v);
        }
        return values;
    }

    CSettingsTempDir m_dir;
    QString m_path;
    CClientConfigManager m_settings;
};

TEST_F(ClientConfigWrite, DirectSettingIsWrittenToFileAndEntry)
{
    use("direct.xml");
    EXPECT_TRUE(m_settings.setValue(CClientConfigManager::KEY_HTTP_PORT, QStringLiteral("7000"), false));
    EXPECT_EQ(m_settings.getHttpPort(), 7000);
    EXPECT_EQ(valuesInFile(CClientConfigManager::KEY_HTTP_PORT), QStringList{"7000"});
    // The other settings and the version survive the rewrite.
    CClientConfigManager reread;
    ASSERT_TRUE(reread.loadConfig(m_path));
    EXPECT_EQ(reread.getTranslator(), 1u);
    EXPECT_EQ(reread.getSkinTypes(), (QStringList{"BlackRedSkin", "WhiteSkin"}));
    Glimmet::CGenericDS doc;
    ASSERT_TRUE(doc.Load(m_path));
    EXPECT_EQ(Glimmet::CGenericDS::GetAttribute(doc.GetRoot(), "Version", ""), QStringLiteral("1.0.0"));
}

TEST_F(ClientConfigWrite, MissingSettingWithoutCreateFailsAndLeavesTheFile)
{
    use("grouped.xml");
    const QByteArray before = readBytes(m_path);
    EXPECT_FALSE(m_settings.setValue(CClientConfigManager::KEY_LANGUAGES, QStringLiteral("0"), false));
    EXPECT_EQ(readBytes(m_path), before);
    // 42 is no known key, so there is no element name to create even though creation is allowed.
    EXPECT_FALSE(m_settings.setValue(42, QStringLiteral("0"), true));
    EXPECT_EQ(readBytes(m_path), before);
}

TEST_F(ClientConfigWrite, EveryGroupingElementHoldingTheNameReceivesTheValue)
{
    use("grouped.xml");
    EXPECT_TRUE(m_settings.setValue(CClientConfigManager::KEY_SKIN, QStringLiteral("Night"), false));
    // A load takes the first of the two Skin elements, but the write reaches both, so they cannot
    // disagree afterwards.
    EXPECT_EQ(valuesInFile(CClientConfigManager::KEY_SKIN), (QStringList{"Night", "Night"}));
    // The entry follows; the current skin is the one of the last load.
    EXPECT_EQ(m_settings.findConfig(CClientConfigManager::KEY_SKIN)->value, QStringLiteral("Night"));
}

TEST_F(ClientConfigWrite, CreateAddsADirectSettingBesideTheGroupedOne)
{
    use("grouped.xml");
    EXPECT_TRUE(m_settings.setValue(CClientConfigManager::KEY_HTTP_PORT, QStringLiteral("9443"), true));
    // Creation does not stop at the grouped element: that one is updated and a direct one is
    // added, which raises the fixture's 4 entries to 5.
    EXPECT_EQ(valuesInFile(CClientConfigManager::KEY_HTTP_PORT), (QStringList{"9443", "9443"}));
    CClientConfigManager reread;
    ASSERT_TRUE(reread.loadConfig(m_path));
    EXPECT_EQ(reread.getHttpPort(), 9443);
    EXPECT_EQ(reread.entryCountForTesting(), 5u);
}

TEST_F(ClientConfigWrite, LaterGroupingWithoutAValueDoesNotUndoAnEarlierWrite)
{
    use("direct.xml");
    // Only the path of the copied fixture is used here. The new content needs a second load,
    // because the entries still describe the old one.
    ASSERT_TRUE(writeBytes(m_path, "<Setup><G1><Skin><Value>a</Value></Skin></G1><G2><Skin/></G2></Setup>"));
    ASSERT_TRUE(m_settings.loadConfig(m_path));
    EXPECT_TRUE(m_settings.setValue(CClientConfigManager::KEY_SKIN, QStringLiteral("b"), false));
    CClientConfigManager reread;
    ASSERT_TRUE(reread.loadConfig(m_path));
    EXPECT_EQ(reread.getSkin(), QStringLiteral("b"));
}

TEST_F(ClientConfigWrite, WriteIntoAFileThatBecameUnreadableFails)
{
    use("direct.xml");
    // The entries in memory stay valid while the file is cut short behind the manager, so the
    // failure comes from reading the file again during the write.
    ASSERT_TRUE(writeBytes(m_path, "<Setup"));
    EXPECT_FALSE(m_settings.setValue(CClientConfigManager::KEY_HTTP_PORT, QStringLiteral("7000"), true));
    EXPECT_EQ(readBytes(m_path), QByteArray("<Setup"));
}

} // namespace
