// Setup.xml handling, the user-data folders, the logging configuration and
// the System database.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using serverframework::CServerConfigManager;

namespace {

QTemporaryDir* g_root = nullptr;
std::string g_exeDir;

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(UserDataPath, FoldersSitBesideTheProgramFolder)
{
    CUserDataPath& paths = CUserDataPath::Instance();
    const std::string root = g_root->path().toStdString() + "/UserData/";
    EXPECT_EQ(paths.rootPath(), root);
    EXPECT_EQ(paths.componentPath(), root + "Brovin/");
    EXPECT_EQ(paths.logPath(), root + "Log/Brovin/");
    EXPECT_EQ(paths.dumpPath(), root + "Dump/Brovin/");
    EXPECT_EQ(paths.logPropertiesPath(), root + "Brovin/Brovin.easylogging.conf");
    EXPECT_EQ(CUserDataPath::collapseParentSegments("/opt/App/Server/../UserData/"), "/opt/App/UserData/");
    EXPECT_EQ(CUserDataPath::collapseParentSegments("/a/b/c/../../d/"), "/a/d/");
}

TEST(UserDataPath, LogConfigurationRewritesOnlyFilenameLinesAfterSections)
{
    const std::string conf = CUserDataPath::Instance().logPropertiesPath();
    const std::string log = CUserDataPath::Instance().logPath();
    const std::string text = readText(conf);
    EXPECT_NE(text.find("* GLOBAL:\n    FILENAME=\"" + log + "Brovin.txt\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("* ERROR:\n    FILENAME=\"" + log + "Brovin.Error.txt\"\n"), std::string::npos) << text;

    // A custom template: spaced "=" is left alone, and a section line right
    // after a section line is copied unexamined.
    std::remove(conf.c_str());
    writeText(g_exeDir + "maintain/easylogging.conf",
              "* GLOBAL:\n    FILENAME = \"x.txt\"\n* WARNING:\n* ERROR:\n    FILENAME=\"y\"\n");
    ASSERT_TRUE(CUserDataPath::Instance().createLogPropertiesFile(g_exeDir));
    EXPECT_EQ(readText(conf), "* GLOBAL:\n    FILENAME = \"x.txt\"\n* WARNING:\n* ERROR:\n    FILENAME=\"y\"\n\n");
    writeText(g_exeDir + "maintain/easylogging.conf", "changed\n");
    ASSERT_TRUE(CUserDataPath::Instance().createLogPropertiesFile(g_exeDir));
    EXPECT_NE(readText(conf), "changed\n\n") << "an existing file is never rewritten";
}

TEST(UserDataPath, RollOutTakesTheFirstFreeNumber)
{
    const std::string log = g_root->filePath("roll.txt").toStdString();
    writeText(log, "third");
    writeText(log + ".1", "first");
    writeText(log + ".2", "second");
    rollOutLogFile(log.c_str(), 5);
    EXPECT_EQ(readText(log + ".3"), "third");
}

TEST(SetupFile, WriteFillsWholeBlocksAndNeverShrinks)
{
    const std::string path = g_root->filePath("pad.xml").toStdString();
    writeText(path, std::string(700, 'a'));
    ASSERT_TRUE(CServerConfigManager::writeWholeFile(path, std::string(650, 'b') + "\n\n"));
    const std::string text = readText(path);
    ASSERT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.substr(0, 650), std::string(650, 'b'));
    EXPECT_EQ(text.substr(650), std::string(374, '\n'));
    ASSERT_TRUE(CServerConfigManager::writeWholeFile(path, "c"));
    EXPECT_EQ(readText(path).size(), 1024u);
    EXPECT_FALSE(CServerConfigManager::writeWholeFile(g_root->filePath("new.xml").toStdString(), ""))
        << "nothing to write";
}

TEST(SetupFile, ReadStripsTrailingNewlinesAndFallsBackToDataFile)
{
    const std::string dir = g_root->filePath("read").toStdString();
    QDir().mkpath(QString::fromStdString(dir));
    std::string text;
    writeText(dir + "/a.xml", "<x/>\r\n\n\n");
    ASSERT_TRUE(CServerConfigManager::readWholeFile(text, dir + "/a.xml", ""));
    EXPECT_EQ(text, "<x/>\r");
    writeText(dir + "/b.xml", "");
    writeText(dir + "/b.data", "<y/>");
    ASSERT_TRUE(CServerConfigManager::readWholeFile(text, dir + "/b.xml", ""));
    EXPECT_EQ(text, "<y/>");
    EXPECT_FALSE(CServerConfigManager::readWholeFile(text, dir + "/missing.xml", ""));

    std::string folder, base, ext;
    EXPECT_FALSE(CServerConfigManager::splitPath("Setup.xml", folder, base, ext));
    ASSERT_TRUE(CServerConfigManager::splitPath("/u/Setup.xml", folder, base, ext));
    EXPECT_EQ(folder + "|" + base + "|" + ext, "/u|Setup|xml");
}

TEST(SetupFile, BrokenFileIsRestoredAndPortsAreReadAndWritten)
{
    CServerConfigManager& config = CServerConfigManager::Instance();
    const std::string working = config.workingPath();
    writeText(working, "<Configs><ServerPort>"); // does not parse
    config.init();
    EXPECT_EQ(config.m_language, 0);
    EXPECT_EQ(config.m_httpPort, 8080);
    EXPECT_EQ(config.m_webSocketPort, 8081);
    EXPECT_EQ(config.m_webPort, 8090);

    ASSERT_TRUE(config.setWebPort(8095));
    EXPECT_EQ(config.m_webPort, 8095);
    config.init();
    EXPECT_EQ(config.m_webPort, 8095) << "read back from the file";

    writeText(working, "<?xml version=\"1.0\"?>\n<Configs><ServerPort><Http>81x</Http></ServerPort></Configs>\n");
    config.init();
    EXPECT_EQ(config.m_httpPort, 81) << "leading digits";
    EXPECT_EQ(config.m_language, 65535) << "missing key";
}

std::vector<int> autoRunRows()
{
    Ostrel::CSQLite3Conn db;
    Ostrel::CSQLite3Recordset set;
    db.Open(serverframework::systemdb::databasePath(), false, std::string());
    db.Execute("SELECT EnableAutoRun FROM AutoRunConfig", set);
    std::vector<int> rows;
    for (; !set.IsEOF(); set.Next())
        rows.push_back(set.GetInt(0));
    return rows;
}

void execute(const std::string& sql)
{
    Ostrel::CSQLite3Conn db;
    db.Open(serverframework::systemdb::databasePath(), false, std::string());
    db.Execute(sql);
}

TEST(SystemDatabase, AutoRunFlagIsStoredAsOneRowAndAFailedWriteKeepsTheOldRow)
{
    namespace db = serverframework::systemdb;
    EXPECT_EQ(db::databasePath(), CUserDataPath::Instance().componentPath() + "System");
    bool found = true;
    bool value = true;
    EXPECT_FALSE(db::readAutoRun(found, value)) << "no table yet";
    EXPECT_FALSE(found);
    EXPECT_FALSE(db::writeAutoRun(true));

    ASSERT_TRUE(db::ensureSchema());
    ASSERT_TRUE(db::ensureSchema()) << "the schema may run again";
    ASSERT_TRUE(db::readAutoRun(found, value));
    EXPECT_FALSE(found) << "an empty table";

    for (const bool flag : {true, false, true}) {
        ASSERT_TRUE(db::writeAutoRun(flag));
        ASSERT_TRUE(db::readAutoRun(found, value));
        EXPECT_TRUE(found);
        EXPECT_EQ(value, flag);
        EXPECT_EQ(autoRunRows(), std::vector<int> {flag ? 1 : 0});
    }

    // The file is a plain database: it is opened without a key.
    EXPECT_EQ(readText(db::databasePath()).substr(0, 16), std::string("SQLite format 3\0", 16));

    // An insert that fails must not leave the table empty.
    execute("CREATE TRIGGER refuse BEFORE INSERT ON AutoRunConfig BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(db::writeAutoRun(false));
    EXPECT_EQ(autoRunRows(), std::vector<int> {1});
    execute("DROP TRIGGER refuse");
    EXPECT_TRUE(db::writeAutoRun(false));
    EXPECT_EQ(autoRunRows(), std::vector<int> {0});
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    g_root = &root;
    g_exeDir = brovintest::stageServerCopy(root.path());
    Base::FileUtil::SetCurExeDir(g_exeDir);
    CUserDataPath::Instance().init(g_exeDir, "Brovin", "Varnok Atelon");
    initLog("");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
