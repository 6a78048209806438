/*
 * Loads and saves the client's system options as a single row of the System table. Saving replaces
 * the row by a delete and an insert inside one transaction, under the table lock, so a failed
 * insert does not cost the old options. beginTransaction and commitTransaction let a caller group
 * several operations and must be used as a pair on the same thread, because the lock is held from
 * one to the other.
 */
#include "src/Calvia/FW/logical/LocalSystemRecord.h"

#include "src/Calvia/FW/logical/LocalTableLock.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {
namespace {

// Positions in "SELECT * FROM System"; 10 to 12 are the schema's own.
enum SystemColumn {
    // SELECT * gives columns in the table's own order, so these numbers must follow any change of
    // the schema. The insert in save names its columns and does not depend on them.
    kApplicationMaximizationType = 0,
    kEnableAutoLogin = 1,
    kVideoSavedPath = 2,
    kPictureSavedPath = 3,
    kDisplayScale = 4,
    kPlayPerformance = 5,
    kSnapshotPicType = 6,
    kEnableHardDecode = 7,
    kAlarmSoundSavedPath = 8,
    kQuitServerWhenQuitClient = 9,
    kDeviceHistoryTempSavedPath = 13,
};

} // namespace

// Compares the same eleven fields that load fills and save writes; a new option has to be added in
// all three places.
bool LocalSystemRecord::operator==(const LocalSystemRecord& o) const
{
    return ApplicationMaximizationType == o.ApplicationMaximizationType && EnableAutoLogin == o.EnableAutoLogin &&
           VideoSavedPath == o.VideoSavedPath && PictureSavedPath == o.PictureSavedPath &&
           DisplayScale == o.DisplayScale && PlayPerformance == o.PlayPerformance &&
           SnapshotPicType == o.SnapshotPicType && EnableHardDecode == o.EnableHardDecode &&
           AlarmSoundSavedPath == o.AlarmSoundSavedPath && QuitServerWhenQuitClient == o.QuitServerWhenQuitClient &&
           DeviceHistoryTempSavedPath == o.DeviceHistoryTempSavedPath;
}

bool LocalSystemRecord::load(LocalSystemRecord& record)
{
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query("SELECT * FROM System", rs);
    // With no row, `record` keeps what it held, so defaults set by the caller survive. If there
    // were several rows, only the first would be read.
    if (rs.IsEOF()) {
        return false;
    }
    record.ApplicationMaximizationType = rs.GetInt(kApplicationMaximizationType);
    // Flags are stored as integers, and any value other than 0 counts as true.
    record.EnableAutoLogin = rs.GetInt(kEnableAutoLogin) != 0;
    record.VideoSavedPath = rs.GetString(kVideoSavedPath);
    record.PictureSavedPath = rs.GetString(kPictureSavedPath);
    record.DisplayScale = rs.GetInt(kDisplayScale);
    record.PlayPerformance = rs.GetInt(kPlayPerformance);
    record.SnapshotPicType = rs.GetInt(kSnapshotPicType);
    record.EnableHardDecode = rs.GetInt(kEnableHardDecode) != 0;
    record.AlarmSoundSavedPath = rs.GetString(kAlarmSoundSavedPath);
    record.QuitServerWhenQuitClient = rs.GetInt(kQuitServerWhenQuitClient) != 0;
    record.DeviceHistoryTempSavedPath = rs.GetString(kDeviceHistoryTempSavedPath);
    return true;
}

void LocalSystemRecord::save(const LocalSystemRecord& record)
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    // Taken before the transaction starts and released after it ends. The mutex is recursive, so a
    // thread that already holds it can lock it again.
    std::lock_guard<std::recursive_mutex> lock(CLocalTableLock::mutex());
    db.inTransaction([&] {
        db.execute("DELETE FROM System");
        // The insert names its eleven columns, so 10 to 12 take the schema
        // defaults; values are bound, so quotes and long paths go in as they are.
        db.execute("INSERT INTO System(ApplicationMaximizationType, EnableAutoLogin, VideoSavedPath, "
                   "PictureSavedPath, DisplayScale, PlayPerformance, SnapshotPicType, EnableHardDecode, "
                   "AlarmSoundSavedPath, QuitServerWhenQuitClient, DeviceHistoryTempSavedPath) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {record.ApplicationMaximizationType, record.EnableAutoLogin, record.VideoSavedPath,
                    record.PictureSavedPath, record.DisplayScale, record.PlayPerformance, record.SnapshotPicType,
                    record.EnableHardDecode, record.AlarmSoundSavedPath, record.QuitServerWhenQuitClient,
                    record.DeviceHistoryTempSavedPath});
    });
}

void LocalSystemRecord::beginTransaction()
{
    // The lock comes before the begin, so a thread waiting for its turn has no transaction open
    // yet.
    CLocalTableLock::lockForTransaction();
    CLocalDatabase::getInstance().guardedBegin();
}

void LocalSystemRecord::commitTransaction()
{
    // Commits before unlocking; in the other order another thread could take the lock while this
    // transaction is still open.
    CLocalDatabase::getInstance().guardedCommit();
    CLocalTableLock::unlockAfterTransaction();
}

// Leaves the table without a row, so load returns false until the next save.
void LocalSystemRecord::clear()
{
    CLocalDatabase::getInstance().execute("DELETE FROM System");
}

} // namespace clientframework
