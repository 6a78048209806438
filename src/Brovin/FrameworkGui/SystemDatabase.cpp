#include "src/Brovin/FrameworkGui/SystemDatabase.h"

#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <easylogging++.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace serverframework {
namespace systemdb {

namespace {

// One short-lived connection per operation, closed on every path.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            LOG(ERROR) << "Failed to open the database. [path-" << path << "] ["
                       << (db ? sqlite3_errmsg(db) : "out of memory") << "]";
            sqlite3_close(db);
            db = nullptr;
        } else {
            sqlite3_busy_timeout(db, 2000);
        }
    }
    ~Connection() { sqlite3_close(db); }
    bool exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
            return true;
        LOG(ERROR) << "Failed to run a statement. [" << (error ? error : "") << "]";
        sqlite3_free(error);
        return false;
    }
};

} // namespace

std::string databasePath() { return Base::LocalToUTF8(CUserDataPath::Instance().componentPath() + "System"); }

bool ensureSchema()
{
    std::ifstream in(Base::FileUtil::GetCurExeDir() + "maintain/System.sql", std::ios::binary);
    std::stringstream schema;
    if (in)
        schema << in.rdbuf();
    else // the table the service needs, when the shipped schema is missing
        schema << "CREATE TABLE IF NOT EXISTS AutoRunConfig (EnableAutoRun INTEGER NOT NULL DEFAULT 0);";
    Connection c(databasePath());
    return c.db && c.exec(schema.str().c_str());
}

bool readAutoRun(bool& found, bool& value)
{
    found = false;
    value = false;
    Connection c(databasePath());
    if (!c.db)
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, "SELECT  * FROM AutoRunConfig", -1, &stmt, nullptr) != SQLITE_OK) {
        LOG(ERROR) << "Failed to read AutoRunConfig. [" << sqlite3_errmsg(c.db) << "]";
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        found = true;
        value = sqlite3_column_int(stmt, 0) != 0;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool writeAutoRun(bool value)
{
    Connection c(databasePath());
    if (!c.db)
        return false;
    const std::string insert =
        std::string("INSERT INTO AutoRunConfig (EnableAutoRun ) VALUES (") + (value ? "1" : "0") + ") ";
    if (!c.exec("BEGIN IMMEDIATE"))
        return false;
    if (c.exec("DELETE FROM AutoRunConfig") && c.exec(insert.c_str()) && c.exec("COMMIT"))
        return true;
    c.exec("ROLLBACK");
    return false;
}

} // namespace systemdb
} // namespace serverframework
