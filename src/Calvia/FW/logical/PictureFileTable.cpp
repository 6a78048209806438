/*
 * Stores, finds and deletes picture rows in the local database. Each method runs its statement
 * through the shared database object with values bound to placeholders, and reads turn rows into
 * records through one common function. List queries replace the caller's vector, while single-row
 * lookups report whether a row was found.
 */
#include "src/Calvia/FW/logical/PictureFileTable.h"

#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/LocalIndexQuery.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {
namespace {

// Positions in "SELECT * FROM PictureFile".
enum PictureColumn { kId = 0, kCameraId, kGroupId, kFileName, kFilePath, kOccurTime, kFileSize };

// Every column is selected and read by position, so the table's column order must match
// PictureColumn. A column inserted in the middle would shift the fields after it.
constexpr const char* kSelect = "SELECT * FROM PictureFile WHERE ";

// Turns a time in seconds into the text form stored in OccurTime; insert uses it, and list reads
// reverse it with StrDatetime2TimeT.
std::string timeText(std::int64_t t)
{
    return Base::TimeUtil::TimeT2StrDatetime(static_cast<std::time_t>(t));
}

// `parsedTime`: list reads parse the stored text, single-row reads take the
// record set's date-time value; both give the same time for a stored text.
LocalPictureRecord fromRow(const Ostrel::CSQLite3Recordset& rs, bool parsedTime)
{
    LocalPictureRecord r;
    r.ID = rs.GetString(kId);
    r.CameraID = rs.GetString(kCameraId);
    r.GroupID = rs.GetString(kGroupId);
    r.FileName = rs.GetString(kFileName);
    r.FilePath = rs.GetString(kFilePath);
    r.OccurTime = parsedTime ? Base::TimeUtil::StrDatetime2TimeT(rs.GetString(kOccurTime)) : rs.GetDateTime(kOccurTime);
    r.FileSize = rs.GetInt(kFileSize);
    return r;
}

// Runs a statement with exactly one placeholder. The record is assigned only when a row exists,
// and further rows are ignored.
bool loadOne(const std::string& sql, const std::string& value, LocalPictureRecord& record)
{
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query(sql, {value}, rs);
    if (rs.IsEOF()) {
        return false;
    }
    record = fromRow(rs, false);
    return true;
}

} // namespace

void PictureFileTable::insert(const std::string& id, const std::string& cameraId, const std::string& groupId,
                              const std::string& fileName, const std::string& filePath, std::int64_t occurTime,
                              int fileSize)
{
    // The seven values are bound by position and must keep the order of the column list. The time
    // is the only one converted first.
    CLocalDatabase::getInstance().execute(
        "INSERT INTO PictureFile (ID, CameraID, GroupID, FileName, FilePath, OccurTime, FileSize) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, cameraId, groupId, fileName, filePath, timeText(occurTime), fileSize});
}

void PictureFileTable::queryByCameras(const std::vector<std::string>& cameraIds, std::int64_t from, std::int64_t to,
                                      std::vector<LocalPictureRecord>& records)
{
    records.clear();
    // The callback runs once per row and appends to records, which it captures by reference. That
    // works because the vector is cleared beforehand and outlives the call.
    LocalIndexQuery::forEachCameraRow(kSelect, cameraIds, from, to, [&](const Ostrel::CSQLite3Recordset& rs) {
        records.push_back(fromRow(rs, true));
    });
}

void PictureFileTable::queryByGroup(const std::string& groupId, std::int64_t from, std::int64_t to,
                                    std::vector<LocalPictureRecord>& records)
{
    records.clear();
    // The group id goes in first because its placeholder comes first in the text. The time range
    // is given the same list, so its condition and its values stay in step.
    Ostrel::CSQLite3Params params{groupId};
    const std::string sql = std::string(kSelect) + "GroupID = ?" + LocalIndexQuery::timeRange(from, to, params);
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query(sql, params, rs);
    // The record set already stands on the first row after the query, so the end test comes before
    // any read and an empty result adds nothing.
    for (; !rs.IsEOF(); rs.Next()) {
        records.push_back(fromRow(rs, true));
    }
}

bool PictureFileTable::loadById(const std::string& id, LocalPictureRecord& record)
{
    return loadOne("SELECT * FROM PictureFile WHERE ID = ?", id, record);
}

bool PictureFileTable::loadByPath(const std::string& filePath, LocalPictureRecord& record)
{
    // The statement has no ordering, so if several rows share a path, which one is returned is
    // left to the database.
    return loadOne("SELECT * FROM PictureFile WHERE FilePath = ?", filePath, record);
}

void PictureFileTable::deleteById(const std::string& id)
{
    // Removes the index row only; the picture file named in FilePath is not touched here.
    CLocalDatabase::getInstance().execute("DELETE FROM PictureFile WHERE ID = ?", {id});
}

} // namespace clientframework
