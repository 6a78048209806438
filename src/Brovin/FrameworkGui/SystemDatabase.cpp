#include "src/Brovin/FrameworkGui/SystemDatabase.h"

#include "platform/Base/CodePage.h"
#include "platform/Base/FileUtil.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Brovin/FrameworkGui/UserDataPath.h"

#include <easylogging++.h>

#include <fstream>
#include <sstream>

namespace serverframework {
namespace systemdb {

namespace {

// The database has no key of its own: an empty key text opens it plain (or
// with the process-wide key, which the service never sets). One short-lived
// connection per operation; its destructor closes it on every path.
void open(Ostrel::CSQLite3Conn& conn) { conn.Open(databasePath(), true, std::string()); }

void logError(const char* what, const Ostrel::CSQlite3Error& e)
{
    LOG(ERROR) << what << " [code-" << e.GetErrorCode() << "] [" << e.GetErrorMessage() << "]";
}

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
    try {
        Ostrel::CSQLite3Conn conn;
        open(conn);
        return conn.Execute(schema.str());
    } catch (const Ostrel::CSQlite3Error& e) {
        logError("Failed to prepare the System database.", e);
        return false;
    }
}

bool readAutoRun(bool& found, bool& value)
{
    found = false;
    value = false;
    try {
        Ostrel::CSQLite3Conn conn;
        open(conn);
        Ostrel::CSQLite3Recordset rows;
        if (!conn.Execute("SELECT  * FROM AutoRunConfig", rows))
            return false;
        if (!rows.IsEOF()) {
            found = true;
            value = rows.GetInt(0) != 0;
        }
        return true;
    } catch (const Ostrel::CSQlite3Error& e) {
        logError("Failed to read AutoRunConfig.", e);
        return false;
    }
}

bool writeAutoRun(bool value)
{
    Ostrel::CSQLite3Conn conn;
    try {
        open(conn);
        conn.Begin();
        conn.Execute("DELETE FROM AutoRunConfig");
        conn.Execute("INSERT INTO AutoRunConfig (EnableAutoRun ) VALUES (?) ", Ostrel::CSQLite3Params {value ? 1 : 0});
        return conn.Commit();
    } catch (const Ostrel::CSQlite3Error& e) {
        logError("Failed to write AutoRunConfig.", e);
    }
    // Leave the table as it was: the old row stays when the new one failed.
    if (conn.IsOpen() && !conn.IsAutoCommit()) {
        try {
            conn.Rollback();
        } catch (const Ostrel::CSQlite3Error& e) {
            logError("Failed to roll back AutoRunConfig.", e);
        }
    }
    return false;
}

} // namespace systemdb
} // namespace serverframework
