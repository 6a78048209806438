/*
 * Runs the upgrade of the encryption and settings files at program start in temporary program and
 * component folders. The encryption file comes first, and its failure ends the run before the
 * settings are touched. For the settings, a pending working copy is dealt with before the shipped
 * and user versions are compared; a newer release then rebuilds the user's file with the user's
 * values on the paths both share. A successful run also hands keys to process-wide library
 * objects, so the fixture resets the database key around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "platform/Base/Singleton.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Sorwen/DataEncryptionMgr.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ConfigUpgradeManager.h"
#include "tests/src/Calvia/FW/logical/settings/SettingsTestSupport.h"

using clientframework::CClientConfigManager;
using clientframework::CConfigUpgradeManager;

namespace {

// Must not turn up in the user's deciphered file, because the first start gives that file segments
// of its own.
const char kShippedSegment[] = "6F1C2B7E-0D4A-4E39-9B52-3A8C71D0E4F6";

// A settings document with a version (none for an empty text) and the
// given settings markup.
QByteArray settingsText(const char* version, const char* body)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup";
    // Null and empty text both leave the attribute out altogether, which is how the case of a user
    // file without a version is made.
    if (version && *version)
        text += QByteArray(" Version=\"") + version + "\"";
    return text + ">" + body + "</Setup>\n";
}

// The release's file: a new structure with a grouping element.
const char kShippedBody[] = "<Translator><Value>0</Value></Translator>"
                            "<Skin><Value>BlackRedSkin</Value></Skin>"
                            "<ServerConfig><HttpPort><Value>8080</Value></HttpPort></ServerConfig>"
                            "<NewSetting><Value>fresh</Value></NewSetting>";
// The user's file of an older release.
const char kUserBody[] = "<Translator><Value>1</Value></Translator>"
                         "<Skin><Value>WhiteSkin</Value></Skin>"
                         "<ServerConfig><HttpPort><Value>9000</Value></HttpPort></ServerConfig>"
                         "<Dropped><Value>old</Value></Dropped>";

// A program folder with its "maintain" folder and a component folder, both
// temporary; the upgrade manager is pointed at them.
class ConfigUpgrade : public ::testing::Test {
protected:
    // The folders have to exist before the shipped encryption file is written into one of them.
    // The shipped settings are left out on purpose: each test writes the version it needs, and one
    // depends on their absence.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(program() + "maintain"));
        ASSERT_TRUE(QDir().mkpath(component()));
        m_upgrade.setFoldersForTesting(program(), component());
        writeShippedEncryption();
        Ostrel::CSQLite3Conn::SetStaticKey("");
    }
    // The key is a static of the connection class and outlives the fixture, so it is reset here as
    // well as in SetUp.
    void TearDown() override { Ostrel::CSQLite3Conn::SetStaticKey(""); }

    QString program() const { return m_dir.path() + "program/"; }
    QString component() const { return m_dir.path() + "UserData/Calvia/"; }
    // Three settings files take part: the shipped one with the benchmark suffix, the working copy
    // beside it without the suffix, and the user's file in the component folder. A working copy
    // found at the start counts as pending from an earlier run.
    QString shippedSettings() const { return program() + "maintain/Setup.xml.benchmark"; }
    QString working() const { return program() + "maintain/Setup.xml"; }
    QString userSettings() const { return component() + "Setup.xml"; }
    QString userEncryption() const { return component() + "DESetup.xml"; }

    // Enciphers the plain resource first, because the upgrade expects the shipped file in its
    // stored form and has to decipher it.
    void writeShippedEncryption()
    {
        const QByteArray plain = readBytes(QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/resources/Client/maintain/DESetup.xml")));
        ASSERT_FALSE(plain.isEmpty());
        std::string stored;
        ASSERT_TRUE(comm_method::CDataEncryptionConfig::encryptionXML(plain.toStdString(), stored));
        ASSERT_TRUE(comm_method::writeFile((program() + "maintain/DESetup.xml.benchmark").toStdString(), stored));
    }
    // An installation that already went through its first start.
    void installEncryption()
    {
        QString error;
        ASSERT_TRUE(QFile::copy(program() + "maintain/DESetup.xml.benchmark", userEncryption()));
        comm_method::CDataEncryptionConfig reader;
        // Regenerating the copy puts the installation in the state after a first start, so the
        // tests that call this exercise the settings step alone.
        ASSERT_TRUE(reader.regenerateConfig(userEncryption().toStdString()));
    }
    QString version(const QString& path)
    {
        Glimmet::CGenericDS doc;
        EXPECT_TRUE(doc.Load(path));
        // The fallback text keeps a missing attribute apart from one that is present but empty.
        return Glimmet::CGenericDS::GetAttribute(doc.GetRoot(), "Version", "<none>");
    }

    CSettingsTempDir m_dir;
    CConfigUpgradeManager m_upgrade;
};

TEST_F(ConfigUpgrade, FirstStartCopiesBothFilesAndGivesTheEncryptionFileItsOwnSegments)
{
    ASSERT_TRUE(writeBytes(shippedSettings(), settingsText("1.0.0", kShippedBody)));
    QString error;
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // With no user file there is nothing to merge, so the shipped settings arrive byte for byte.
    EXPECT_EQ(readBytes(userSettings()), readBytes(shippedSettings()));
    EXPECT_FALSE(QFile::exists(working()));
    EXPECT_FALSE(QFile::exists(userEncryption() + ".part"));

    comm_method::CDataEncryptionConfig reader;
    const std::string xml = reader.decryptionXML(userEncryption().toStdString());
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.find(kShippedSegment), std::string::npos);
    // The same reader now supplies the expected values: both libraries must hold what the user's
    // file on disk gives, not what the shipped file held.
    ASSERT_TRUE(reader.loadConfig(userEncryption().toStdString()));
    // The values reached the libraries that encipher.
    EXPECT_EQ(Ostrel::CSQLite3Conn::GetStaticKey(), reader.getStaticKey());
    const auto& mgr = Base::CSingleton<Sorwen::CDataEncryptionMgr>::Instance();
    EXPECT_TRUE(mgr.IsInitialized());
    EXPECT_EQ(mgr.GetStaticKey(), reader.getStaticKey());
    EXPECT_EQ(mgr.GetAESParams(), reader.getAESParams());

    // A second start keeps the file as it is.
    const QByteArray first = readBytes(userEncryption());
    // Byte equality shows that the segments are generated once; a second regeneration would appear
    // here as a change.
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error));
    EXPECT_EQ(readBytes(userEncryption()), first);
}

TEST_F(ConfigUpgrade, EncryptionFailuresStopBeforeTheSettingsAndHandNoKeyOn)
{
    ASSERT_TRUE(writeBytes(shippedSettings(), settingsText("1.0.0", kShippedBody)));
    // A marker in place of a real key: if it is still there after a failed run, the run handed no
    // key on.
    Ostrel::CSQLite3Conn::SetStaticKey("earlier-key");

    // One way to break the encryption step, with the exact error text it must produce.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* error;
    };
    const Case cases[] = {
        {"user file that does not decipher", [&] { ASSERT_TRUE(writeBytes(userEncryption(), "not enciphered\n")); },
         "Failed to load DESetup.xml."},
        {"user file without segments",
         [&] {
             std::string stored;
             ASSERT_TRUE(comm_method::CDataEncryptionConfig::encryptionXML("<DESetup><Version>1</Version></DESetup>",
                                                                          stored));
             ASSERT_TRUE(comm_method::writeFile(userEncryption().toStdString(), stored));
         },
         "Failed to load DESetup.xml."},
        {"shipped copy missing",
         [&] {
             QFile::remove(userEncryption());
             QFile::remove(program() + "maintain/DESetup.xml.benchmark");
         },
         "Failed to copy or write DESetup.xml."},
    };
    // The cases run in order on the same folders. The second overwrites the broken user file of
    // the first, and the third removes both the user and the shipped file, which is what leads the
    // upgrade to its copy step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        QString error;
        EXPECT_FALSE(m_upgrade.upgradeConfigFiles(error));
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_EQ(Ostrel::CSQLite3Conn::GetStaticKey(), "earlier-key");
        // The shipped settings are in place, so a missing user copy means the run stopped before
        // it reached the settings.
        EXPECT_FALSE(QFile::exists(userSettings()));
        EXPECT_FALSE(QFile::exists(userEncryption() + ".part"));
    }
    // Nothing half made stands in for the user's file.
    EXPECT_FALSE(QFile::exists(userEncryption()));
}

TEST_F(ConfigUpgrade, MissingShippedSettingsWithoutUserFileFails)
{
    QString error;
    // SetUp has provided the shipped encryption file, so that step succeeds and the error comes
    // from the settings step.
    EXPECT_FALSE(m_upgrade.upgradeConfigFiles(error));
    EXPECT_EQ(error, QStringLiteral("Failed to copy benchmark xml, benchmark xml is not existed."));
    EXPECT_FALSE(QFile::exists(userSettings()));
}

// The two versions to compare and whether the user's file must be rebuilt. An empty user version
// means no attribute at all. The name becomes part of the test name, so it has to be unique and
// made of letters and digits.
struct VersionCase {
    const char* name;
    const char* shipped;
    const char* user;
    bool upgraded;
};

// Uses the bare parameter interface because TestWithParam would bring in a second Test base beside
// the one of ConfigUpgrade.
class ConfigUpgradeVersions : public ConfigUpgrade, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ConfigUpgradeVersions, OnlyAGreaterShippedVersionRebuildsTheUserFile)
{
    const VersionCase& c = GetParam();
    installEncryption();
    ASSERT_TRUE(writeBytes(shippedSettings(), settingsText(c.shipped, kShippedBody)));
    const QByteArray user = settingsText(c.user, kUserBody);
    ASSERT_TRUE(writeBytes(userSettings(), user));

    QString error;
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(working()));
    if (!c.upgraded) {
        // Compared as bytes, so even a rewrite that kept the values but changed the layout would
        // be noticed.
        EXPECT_EQ(readBytes(userSettings()), user);
        return;
    }
    EXPECT_EQ(version(userSettings()), QString::fromLatin1(c.shipped));
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(userSettings()));
    // Common paths keep the user's values, new paths come from the release,
    // paths only the user's file had are gone.
    EXPECT_EQ(settings.getTranslator(), 1u);
    EXPECT_EQ(settings.getSkin(), QStringLiteral("WhiteSkin"));
    EXPECT_EQ(settings.getHttpPort(), 9000);
    // Translator, Skin, HttpPort and NewSetting; the ServerConfig group has no value of its own
    // and is not counted.
    EXPECT_EQ(settings.entryCountForTesting(), 4u);
    ASSERT_FALSE(readBytes(userSettings()).contains("Dropped"));
    EXPECT_TRUE(readBytes(userSettings()).contains("fresh"));
}

// NumericPart needs the parts compared as numbers: 10 is greater than 9, while a text comparison
// would put 1.10.0 before 1.9.0 and miss the upgrade. A user file without a version counts as
// older than the release.
INSTANTIATE_TEST_SUITE_P(Versions, ConfigUpgradeVersions,
    ::testing::Values(VersionCase{"Greater", "1.0.1", "1.0.0", true},
                      VersionCase{"Equal", "1.0.0", "1.0.0", false},
                      VersionCase{"Lower", "1.0.0", "1.0.1", false},
                      VersionCase{"NumericPart", "1.10.0", "1.9.0", true},
                      VersionCase{"UserWithoutVersion", "1.0.0", "", true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigUpgrade, PendingCopyFeedsTheUserFileExceptLanguageAndSkin)
{
    installEncryption();
    // The release and the user's file have equal versions, so the version check changes nothing
    // and each difference afterwards comes from the pending copy.
    ASSERT_TRUE(writeBytes(shippedSettings(), settingsText("1.0.0", kShippedBody)));
    ASSERT_TRUE(writeBytes(userSettings(),
        settingsText("1.0.0", "<Translator><Value>1</Value></Translator><Skin><Value>WhiteSkin</Value></Skin>"
                              "<HttpPort><Value>9000</Value></HttpPort><Group><Inner><Value>u</Value></Inner></Group>")));
    ASSERT_TRUE(writeBytes(working(),
        settingsText("0.9", "<Translator><Value>0</Value></Translator><Skin><Value>Other</Value></Skin>"
                            "<HttpPort><Value>7000</Value></HttpPort><Group><Inner><Value>p</Value></Inner></Group>")));
    QString error;
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error));
    EXPECT_FALSE(QFile::exists(working()));
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(userSettings()));
    // Port 7000 of the pending copy replaces the user's 9000, while language and skin keep the
    // user's values although the copy holds others.
    EXPECT_EQ(settings.getHttpPort(), 7000);
    EXPECT_EQ(settings.getTranslator(), 1u);
    EXPECT_EQ(settings.getSkin(), QStringLiteral("WhiteSkin"));
    // Grouping elements are not merged from a pending copy.
    EXPECT_TRUE(readBytes(userSettings()).contains("<Value>u</Value>"));
}

TEST_F(ConfigUpgrade, NewerPendingCopyIsDroppedAndThisStartSkipsTheVersionCheck)
{
    installEncryption();
    ASSERT_TRUE(writeBytes(shippedSettings(), settingsText("2.0", kShippedBody)));
    const QByteArray user = settingsText("1.0", kUserBody);
    ASSERT_TRUE(writeBytes(userSettings(), user));
    // The copy's 3.0 is above the user's 1.0, so it is not merged. The release's 2.0 would justify
    // a rebuild, but a start that found a pending copy beside a user file leaves that to the next
    // one.
    ASSERT_TRUE(writeBytes(working(), settingsText("3.0", kShippedBody)));
    QString error;
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error));
    EXPECT_FALSE(QFile::exists(working()));
    EXPECT_EQ(readBytes(userSettings()), user);
    // The next start upgrades.
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error));
    EXPECT_EQ(version(userSettings()), QStringLiteral("2.0"));
}

// Unlike the test above, a single start does both steps here: the copy at 1.0 becomes the user's
// file, and the release at 2.0 then rebuilds it, with the user's port 9000 kept.
TEST_F(ConfigUpgrade, PendingCopyWithoutUserFileBecomesItThenTheVersionCheckRuns)
{
    installEncryption();
    ASSERT_TRUE(writeBytes(shippedSettings(), settingsText("2.0", kShippedBody)));
    ASSERT_TRUE(writeBytes(working(), settingsText("1.0", kUserBody)));
    QString error;
    ASSERT_TRUE(m_upgrade.upgradeConfigFiles(error));
    EXPECT_FALSE(QFile::exists(working()));
    EXPECT_EQ(version(userSettings()), QStringLiteral("2.0"));
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(userSettings()));
    EXPECT_EQ(settings.getHttpPort(), 9000);
}

TEST_F(ConfigUpgrade, MergesAnswerANewerSourceDifferently)
{
    const QString from = m_dir.path() + "from.xml";
    const QString into = m_dir.path() + "into.xml";
    const QByteArray intoText = settingsText("1.0", kUserBody);
    ASSERT_TRUE(writeBytes(from, settingsText("2.0", kShippedBody)));
    ASSERT_TRUE(writeBytes(into, intoText));
    // The source is at 2.0 and the target at 1.0. Neither merge touches the target, but the path
    // merge reports success and the top-level merge failure, so a caller cannot take true to mean
    // that values were copied.
    EXPECT_TRUE(m_upgrade.mergeByPath(from, into));
    EXPECT_FALSE(m_upgrade.mergeTopLevel(from, into));
    EXPECT_EQ(readBytes(into), intoText);
    // A missing source fails; a missing target becomes a copy.
    EXPECT_FALSE(m_upgrade.mergeByPath(m_dir.path() + "none.xml", into));
    EXPECT_FALSE(m_upgrade.mergeTopLevel(m_dir.path() + "none.xml", into));
    // With no target there is nothing to merge into, so the source is copied byte for byte.
    EXPECT_TRUE(m_upgrade.mergeByPath(from, m_dir.path() + "copy.xml"));
    EXPECT_EQ(readBytes(m_dir.path() + "copy.xml"), readBytes(from));
    // A target that is not XML fails and stays as it was.
    ASSERT_TRUE(writeBytes(into, "<Setup"));
    EXPECT_FALSE(m_upgrade.mergeByPath(from, into));
    EXPECT_EQ(readBytes(into), QByteArray("<Setup"));
}

TEST_F(ConfigUpgrade, PathMergeKeepsTheLaterOfTwoEqualPaths)
{
    const QString from = m_dir.path() + "from.xml";
    const QString into = m_dir.path() + "into.xml";
    // Both documents are at 1.0, so the merge goes ahead. The source holds the path A, B, Value
    // twice, and the later text, second, has to replace the target's x.
    ASSERT_TRUE(writeBytes(from, settingsText("1.0", "<A><B><Value>first</Value></B><B><Value>second</Value></B></A>")));
    ASSERT_TRUE(writeBytes(into, settingsText("1.0", "<A><B><Value>x</Value></B></A><B><Value>direct</Value></B>")));
    ASSERT_TRUE(m_upgrade.mergeByPath(from, into));
    CClientConfigManager settings;
    ASSERT_TRUE(settings.loadConfig(into));
    const QByteArray text = readBytes(into);
    EXPECT_TRUE(text.contains("<Value>second</Value>"));
    // B-Value is not A-B-Value.
    EXPECT_TRUE(text.contains("<Value>direct</Value>"));
}

} // namespace
