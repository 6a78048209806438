/*
 * Keeps one text in a local database table: reading takes the first row's only column, saving
 * empties the table and inserts a single row.
 */
#include "src/Calvia/FW/logical/SplitBtnStatusTable.h"

#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {

bool CSplitBtnStatusTable::readSplitBtnStatus(std::string& status)
{
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query("SELECT SplitBtnStatus FROM SplitBtnStatusInToolBar;", rs);
    if (rs.IsEOF()) {
        return false;
    }
    status = rs.GetString(0);
    return true;
}

bool CSplitBtnStatusTable::saveSplitBtnStatus(const std::string& status)
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    db.inTransaction([&] {
        // Without a WHERE clause every old row goes, so the unordered SELECT finds just the new
        // one.
        db.execute("DELETE FROM SplitBtnStatusInToolBar");
        db.execute("INSERT INTO SplitBtnStatusInToolBar (SplitBtnStatus) VALUES (?);", {status});
    });
    return true;
}

} // namespace clientframework
