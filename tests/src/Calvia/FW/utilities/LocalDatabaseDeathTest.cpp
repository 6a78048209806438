/*
 * Opens the client's database in a forked child after its file has been made unusable, and checks
 * that the child aborts with the SQLite error in its log. The child prepares the user-data root,
 * replaces the database, routes Qt messages to a file and asks for the connection; the parent then
 * reads that file from the temporary folder both share.
 */
#include <csignal>
#include <fstream>
#include <sstream>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "src/Calvia/FW/senv/api/delegate/logwrapper.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The client's logging: the Qt message handler into a log file.
void RouteLogTo(const std::string& dir, const std::string& logFile)
{
    const std::string conf = dir + "/log.conf";
    std::ofstream(conf) << "* GLOBAL:\n    FORMAT = \"%msg\"\n    FILENAME = \"" << logFile
                        << "\"\n    TO_FILE = true\n    TO_STANDARD_OUTPUT = false\n";
    clientframework::EasyLog::initLog(conf);
    qInstallMessageHandler(&clientframework::EasyLog::messageHandler);
}

} // namespace

TEST(LocalDatabaseDeath, DatabaseErrorsEndTheProgramWithTheirLine)
{
    // "fast" style: the child is forked at the statement, so it writes into
    // the temporary folder that this process reads afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* name;
        const char* product; // the component folder's name
        bool directory;      // "ClientFramework" is a folder: the file cannot be opened
        const char* line;
    };
    // SQLite reports 26 for a file that is not a database and 14 for one it cannot open. The
    // second product name becomes part of the path in the message, so its %s, %n and %d must come
    // through as plain text and not act as a printf format.
    const Case cases[] = {
        {"corrupt file", "Atelon", false, "data base error, error code: 26, error message: file is "},
        {"percent in the message", "Atelon%s%n%d", true, "data base error, error code: 14, error message: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string logFile = dir.filePath("client.log").toStdString();
        EXPECT_EXIT(
            {
                std::string component;
                if (!testsupport::PrepareUserData(dir, c.product, component)) {
                    // A failed preparation exits with 3 instead of dying by SIGABRT, so it fails
                    // the check below and cannot pass for a database error.
                    std::exit(3);
                }
                const std::string db = component + "ClientFramework";
                QFile::remove(QString::fromStdString(db));
                if (c.directory) {
                    // The database made by PrepareUserData had to be removed first: mkpath cannot
                    // make a folder where a file of that name stands.
                    QDir().mkpath(QString::fromStdString(db));
                } else {
                    std::ofstream(db, std::ios::binary) << std::string(4096, '\x5a');
                }
                RouteLogTo(dir.path().toStdString(), logFile);
                clientframework::CLocalDatabase::getInstance();
            },
            ::testing::KilledBySignal(SIGABRT), "");
        const std::string log = Read(logFile);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        if (c.directory) {
            EXPECT_NE(log.find("Atelon%s%n%d/ClientFramework"), std::string::npos) << log;
        }
    }
}
