// Setup.xml handling, the user-data folders, the logging configuration and
// the System database.
#include "ServiceTestSupport.h"

#include "platform/Base/FileUtil.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

using serverframework::CServerConfigManager;

namespace {


// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// every byte, which the size and newline checks below rely on.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the old content. The temporary stream is closed at the end of the statement, so the
// text is on file before the next call reads it; a missing folder is not created and no error is
// reported.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(UserDataPath, FoldersSitBesideTheProgramFolder)
{
    CUserDataPath& paths = CUserDataPath::Instance();
    const std::string root = brovintest::root().path().toStdString() + "/UserData/";
    EXPECT_EQ(paths.rootPath(), root);
    EXPECT_EQ(paths.componentPath(), root + "Brovin/");
    EXPECT_EQ(paths.logPath(), root + "Log/Brovin/");
    EXPECT_EQ(paths.dumpPath(), root + "Dump/Brovin/");
    EXPECT_EQ(paths.logPropertiesPath(), root + "Brovin/Brovin.easylogging.conf");
    // Each ".." takes away the segment before it: in "/a/b/c/../../d/" the first drops c and the
    // second b, which leaves "/a/d/".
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
    writeText(brovintest::exeDir() + "maintain/easylogging.conf",
              "* GLOBAL:\n    FILENAME = \"x.txt\"\n* WARNING:\n* ERROR:\n    FILENAME=\"y\"\n");
    ASSERT_TRUE(CUserDataPath::Instance().createLogPropertiesFile(brovintest::exeDir()));
    // FILENAME="y" has the form that is normally rewritten, but survives because "* ERROR:" was
    // used up as the line after "* WARNING:". The output also ends with one newline more than the
    // template.
    EXPECT_EQ(readText(conf), "* GLOBAL:\n    FILENAME = \"x.txt\"\n* WARNING:\n* ERROR:\n    FILENAME=\"y\"\n\n");
    writeText(brovintest::exeDir() + "maintain/easylogging.conf", "changed\n");
    ASSERT_TRUE(CUserDataPath::Instance().createLogPropertiesFile(brovintest::exeDir()));
    EXPECT_EQ(readText(conf), "changed\n\n") << "a changed template reaches the next start";
}

TEST(UserDataPath, LogConfigurationIsWrittenAfreshAtEveryStartAndAFailedWriteKeepsTheOldOne)
{
    CUserDataPath& paths = CUserDataPath::Instance();
    const std::string conf = paths.logPropertiesPath();
    const std::string current = paths.logPath() + "Brovin.txt";
    // The test before leaves its own template in the maintain folder, so the one from the source
    // tree is put back first.
    writeText(brovintest::exeDir() + "maintain/easylogging.conf",
              readText(atelonPath(ATELON_SOURCE_DIR, "/resources/Server/maintain/easylogging.conf")));
    const struct {
        const char* left;
        const char* text;
    } cases[] = {
        {"empty, after a first start on a full disk", ""},
        {"the paths of an earlier install place",
         "* GLOBAL:\n    FILENAME=\"/old/place/UserData/Log/Brovin/Brovin.txt\"\n"},
    };
    // Whatever the old file held, the result must name the current log path and nothing of the old
    // one, which shows that the text comes from the template and not from the file being replaced.
    for (const auto& c : cases) {
        writeText(conf, c.text);
        ASSERT_TRUE(paths.createLogPropertiesFile(brovintest::exeDir())) << c.left;
        const std::string text = readText(conf);
        EXPECT_NE(text.find("FILENAME=\"" + current + "\""), std::string::npos) << c.left << "\n" << text;
        EXPECT_EQ(text.find("/old/place"), std::string::npos) << c.left;
    }

    // The new file cannot be written (its temporary name is taken by a
    // folder that cannot be replaced): the complete old file stays.
    const std::string good = readText(conf);
    // The inner folder x keeps the blocker from being empty, so a plain remove or rename cannot
    // clear it out of the way.
    const QString blocker = QString::fromStdString(conf + ".tmp");
    ASSERT_TRUE(QDir().mkpath(blocker + "/x"));
    EXPECT_FALSE(paths.createLogPropertiesFile(brovintest::exeDir()));
    EXPECT_EQ(readText(conf), good);
    // Left in place, the blocker would make every later write of the configuration fail.
    QDir(blocker).removeRecursively();
}

TEST(UserDataPath, RollOutTakesTheFirstFreeNumber)
{
    const std::string log = brovintest::root().filePath("roll.txt").toStdString();
    // The numbers 1 and 2 are taken, so the current log must move to 3 and no older file is
    // overwritten.
    writeText(log, "third");
    writeText(log + ".1", "first");
    writeText(log + ".2", "second");
    rollOutLogFile(log.c_str(), 5);
    EXPECT_EQ(readText(log + ".3"), "third");
}

TEST(SetupFile, WriteFillsWholeBlocksAndNeverShrinks)
{
    const std::string path = brovintest::root().filePath("pad.xml").toStdString();
    // 652 bytes written over 700 leave 1024: the 650 letters and then 374 newlines, two of them
    // from the text itself and 372 as padding. Nothing of the old content may show behind the new.
    writeText(path, std::string(700, 'a'));
    ASSERT_TRUE(CServerConfigManager::writeWholeFile(path, std::string(650, 'b') + "\n\n"));
    const std::string text = readText(path);
    ASSERT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.substr(0, 650), std::string(650, 'b'));
    EXPECT_EQ(text.substr(650), std::string(374, '\n'));
    // A text of one byte would need far less room, but the file keeps its 1024 bytes.
    ASSERT_TRUE(CServerConfigManager::writeWholeFile(path, "c"));
    EXPECT_EQ(readText(path).size(), 1024u);
    EXPECT_FALSE(CServerConfigManager::writeWholeFile(brovintest::root().filePath("new.xml").toStdString(), ""))
        << "nothing to write";
}

TEST(SetupFile, ReadStripsTrailingNewlinesAndFallsBackToDataFile)
{
    const std::string dir = brovintest::root().filePath("read").toStdString();
    QDir().mkpath(QString::fromStdString(dir));
    std::string text;
    // Only newlines are stripped, from the end backwards, and the carriage return stops it: of
    // "\r\n\n\n" the "\r" remains.
    writeText(dir + "/a.xml", "<x/>\r\n\n\n");
    ASSERT_TRUE(CServerConfigManager::readWholeFile(text, dir + "/a.xml", ""));
    EXPECT_EQ(text, "<x/>\r");
    // An empty file counts as unreadable, and the file of the same base name with the ending .data
    // is taken instead. For missing.xml there is no such file either, so the read fails.
    writeText(dir + "/b.xml", "");
    writeText(dir + "/b.data", "<y/>");
    ASSERT_TRUE(CServerConfigManager::readWholeFile(text, dir + "/b.xml", ""));
    EXPECT_EQ(text, "<y/>");
    EXPECT_FALSE(CServerConfigManager::readWholeFile(text, dir + "/missing.xml", ""));

    std::string folder, base, ext;
    // A path without a folder is refused. In the parts, the folder has no slash at its end and the
    // extension no dot.
    EXPECT_FALSE(CServerConfigManager::splitPath("Setup.xml", folder, base, ext));
    ASSERT_TRUE(CServerConfigManager::splitPath("/u/Setup.xml", folder, base, ext));
    EXPECT_EQ(folder + "|" + base + "|" + ext, "/u|Setup|xml");
}

TEST(SetupFile, BrokenFileIsRestoredAndPortsAreReadAndWritten)
{
    // The manager is one shared object for the whole program and keeps its values from test to
    // test; only init() brings it in line with the file again.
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
    // The member already holds 8095, so only a second init() proves that the port reached the
    // file.
    config.init();
    EXPECT_EQ(config.m_webPort, 8095) << "read back from the file";

    // This file parses, so it is not replaced by the shipped copy, and its odd values are read as
    // they are: "81x" gives 81, and without a Translator element the language becomes 65535.
    writeText(working, "<?xml version=\"1.0\"?>\n<Configs><ServerPort><Http>81x</Http></ServerPort></Configs>\n");
    config.init();
    EXPECT_EQ(config.m_httpPort, 81) << "leading digits";
    EXPECT_EQ(config.m_language, 65535) << "missing key";
}

// Setup.xml as `text` (nullptr: none) with a fresh look at it.
void startWith(const char* text)
{
    // The .broken file goes too, so that a test cannot mistake the one left by an earlier case for
    // its own.
    const std::string working = CServerConfigManager::Instance().workingPath();
    std::remove(working.c_str());
    std::remove((working + ".broken").c_str());
    if (text)
        writeText(working, text);
}

std::string validSetup(int http)
{
    // Language and ports all differ from the shipped 0, 8080, 8081 and 8090 as long as the caller
    // passes another HTTP port, so a check can tell whether this file or the defaults were used.
    return "<?xml version=\"1.0\"?>\n<Configs><Translator><Value>1</Value></Translator><ServerPort><Http>" +
           std::to_string(http) + "</Http><WebSocket>9001</WebSocket><Web>9002</Web></ServerPort></Configs>";
}

TEST(SetupFile, BrokenFileIsKeptBesideTheRestoredCopyWithAWarning)
{
    CServerConfigManager& config = CServerConfigManager::Instance();
    const std::string working = config.workingPath();
    const std::string broken = working + ".broken";
    // Over 1 MiB: refused unread, although it would parse.
    const std::string oversized = validSetup(9000) + std::string(CServerConfigManager::kMaxFileBytes, '\n');
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"does not parse", "<Configs><ServerPort>"},
        {"empty, no Setup.data", ""},
        {"larger than 1 MiB", oversized},
    };
    for (const auto& c : cases) {
        startWith(nullptr);
        writeText(working, c.text);
        // A leftover temporary file must neither stop the restore nor outlive it; the last check
        // in the loop looks for it.
        writeText(working + ".tmp", "left by a cut-off write");
        brovintest::LogCapture log;
        config.init();
        EXPECT_TRUE(config.loaded()) << c.what;
        // 8080 comes from the restored copy. The oversized case holds 9000, so a reader that
        // accepted it would be noticed here.
        EXPECT_EQ(config.m_httpPort, 8080) << c.what;
        EXPECT_EQ(readText(broken), c.text) << c.what;
        EXPECT_NE(log.find({"WARNING", working, broken}), "") << c.what;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(working + ".tmp"))) << c.what;
    }
    // No startWith here: the .broken file of the last case must still exist, so that this one has
    // something to replace.
    writeText(working, "<second/");
    config.init();
    EXPECT_EQ(readText(broken), "<second/") << "the newest broken file is kept";

    std::string text;
    // The padding is the limit minus the length of the XML, which makes the file exactly as large
    // as allowed; the oversized text above is larger by the length of the XML.
    writeText(working, validSetup(9000) + std::string(CServerConfigManager::kMaxFileBytes - validSetup(9000).size(), '\n'));
    EXPECT_TRUE(CServerConfigManager::readWholeFile(text, working, "")) << "exactly 1 MiB is read";
    // 300 MB without its blocks on disk: refused before a byte is read.
    std::filesystem::resize_file(working, 300u * 1000 * 1000);
    EXPECT_FALSE(CServerConfigManager::readWholeFile(text, working, ""));
    startWith(nullptr);
}

TEST(SetupFile, WithoutAReadableFileTheDefaultsRunAndTheFileIsNeverWritten)
{
    CServerConfigManager& config = CServerConfigManager::Instance();
    const std::string working = config.workingPath();
    const std::string component = CUserDataPath::Instance().componentPath();
    const std::string pristine = brovintest::exeDir() + "maintain/Setup.xml.benchmark";
    const struct {
        const char* what;
        bool needsNonRoot;
        // The two steps are a pair: breakIt takes away what a restore needs and mendIt undoes it.
        // Both hold references to the paths above, so they may run only inside this test.
        std::function<void()> breakIt, mendIt;
    } cases[] = {
        {"the shipped copy is missing", false, [&] { std::rename(pristine.c_str(), (pristine + ".away").c_str()); },
         [&] { std::rename((pristine + ".away").c_str(), pristine.c_str()); }},
        {"the folder is read-only", true, [&] { ::chmod(component.c_str(), 0555); },
         [&] { ::chmod(component.c_str(), 0755); }},
    };
    for (const auto& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": rights do not bind root\n";
            continue;
        }
        // Cut off before its end tags, so that init() has to try a restore, which the broken
        // condition then prevents.
        startWith("<Configs><ServerPort><Http>9000</Http>");
        c.breakIt();
        brovintest::LogCapture log;
        config.init();
        // Taken after init(), because the check on setPorts must compare with what init() left
        // behind and not with the text written above.
        const std::string after = readText(working);
        // The checks in this loop are EXPECT and not ASSERT: they go on after a failure, so mendIt
        // still runs and the later tests find the folder and the shipped copy in place.
        EXPECT_FALSE(config.loaded()) << c.what;
        EXPECT_EQ(config.m_language, 0) << c.what;
        EXPECT_EQ(config.m_httpPort, 8080) << c.what;
        EXPECT_EQ(config.m_webSocketPort, 8081) << c.what;
        EXPECT_EQ(config.m_webPort, 8090) << c.what;
        EXPECT_NE(log.find({"default settings", working}), "") << c.what;
        EXPECT_FALSE(config.setPorts({{"WebSocket", 8082}, {"Web", 8091}})) << c.what;
        EXPECT_EQ(readText(working), after) << c.what << ": nothing written";
        c.mendIt();
    }
    // With the conditions mended, a start without a file must load again. It also leaves the
    // shared manager with settings backed by a file for the tests that follow.
    startWith(nullptr);
    config.init();
    EXPECT_TRUE(config.loaded());
}

TEST(SetupFile, PortOutsideTheRangeReadsAsTheDefaultOfItsKindWithAWarning)
{
    CServerConfigManager& config = CServerConfigManager::Instance();
    const std::string working = config.workingPath();
    // The limits 1 and 65535 are accepted, 0 and 70000 are not. A refused value falls back to the
    // default of its own kind, so the same text gives three different ports.
    const struct {
        const char* value;
        int http, webSocket, web; // as read
    } cases[] = {
        {"70000", 8080, 8081, 8090}, {"-5", 8080, 8081, 8090}, {"abc", 8080, 8081, 8090},
        {"0", 8080, 8081, 8090},     {"99999999999999999999", 8080, 8081, 8090},
        {"65535", 65535, 65535, 65535}, {"1", 1, 1, 1},
    };
    for (const auto& c : cases) {
        const std::string v = c.value;
        // The joined string is a temporary that lives until the end of this statement, which is
        // long enough because startWith writes it out before it returns.
        startWith(("<?xml version=\"1.0\"?>\n<Configs><ServerPort><Http>" + v + "</Http><WebSocket>" + v +
                   "</WebSocket><Web>" + v + "</Web></ServerPort></Configs>")
                      .c_str());
        brovintest::LogCapture log;
        config.init();
        EXPECT_EQ(config.m_httpPort, c.http) << v;
        EXPECT_EQ(config.m_webSocketPort, c.webSocket) << v;
        EXPECT_EQ(config.m_webPort, c.web) << v;
        // 8080 is expected only in the rows that fall back, so it marks them. The comparison below
        // works both ways: a refused value must be logged and an accepted one must not.
        const bool defaulted = c.http == 8080;
        EXPECT_EQ(log.find({"WARNING", working, "[value-" + v + "]", "Http"}) != "", defaulted) << v;
    }
    startWith(nullptr);
    config.init();
}

// Reads the table directly and not through readAutoRun, and returns all its rows, so a write that
// added a second row would show.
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
    // Both start as true, so the check that found is false proves that readAutoRun sets it even
    // when it fails. These calls must come before ensureSchema, while the table does not exist.
    bool found = true;
    bool value = true;
    EXPECT_FALSE(db::readAutoRun(found, value)) << "no table yet";
    EXPECT_FALSE(found);
    EXPECT_FALSE(db::writeAutoRun(true));

    ASSERT_TRUE(db::ensureSchema());
    ASSERT_TRUE(db::ensureSchema()) << "the schema may run again";
    ASSERT_TRUE(db::readAutoRun(found, value));
    EXPECT_FALSE(found) << "an empty table";

    // The flag changes in both directions, and the single row expected each time shows that a
    // write replaces the old one. The last value is true, which the refused write below relies on.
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
    // The trigger aborts the insert. The row must still be 1 from the loop above, so the removal
    // of the old row may not take effect without the insert.
    EXPECT_FALSE(db::writeAutoRun(false));
    EXPECT_EQ(autoRunRows(), std::vector<int> {1});
    // The same call succeeds once the trigger is gone, so the trigger was the cause of the
    // failure.
    execute("DROP TRIGGER refuse");
    EXPECT_TRUE(db::writeAutoRun(false));
    EXPECT_EQ(autoRunRows(), std::vector<int> {0});
}

} // namespace

// Stands outside the unnamed namespace because it defines a function that the support header
// declares in brovintest.
brovintest::MainSetup brovintest::mainSetup() { return brovintest::MainSetup {brovintest::App::None}; }
