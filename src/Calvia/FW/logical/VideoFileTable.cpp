#include "src/Calvia/FW/logical/VideoFileTable.h"

#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/logical/LocalIndexQuery.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {
namespace {

// Positions in "SELECT * FROM VideoFile".
enum VideoColumn {
    kId = 0,
    kCameraId,
    kGroupId,
    kFileName,
    kFilePath,
    kPicturePath,
    kOccurTime,
    kBeginTime,
    kEndTime,
    kFileSize
};

constexpr const char* kSelect = "SELECT * FROM VideoFile WHERE ";
constexpr const char* kSet =
    "UPDATE VideoFile SET FileName = ?, FilePath = ?, PicturePath = ?, OccurTime = ?, BeginTime = ?, EndTime = ?, "
    "FileSize = ? WHERE ";

std::string timeText(std::int64_t t)
{
    return Base::TimeUtil::TimeT2StrDatetime(static_cast<std::time_t>(t));
}

std::int64_t parsedTime(const Ostrel::CSQLite3Recordset& rs, int column)
{
    return Base::TimeUtil::StrDatetime2TimeT(rs.GetString(column));
}

// Fills the stored fields only: the camera texts and numbers are the caller's.
void fillFromRow(const Ostrel::CSQLite3Recordset& rs, LocalVideoRecord& r)
{
    r.ID = rs.GetString(kId);
    r.CameraID = rs.GetString(kCameraId);
    r.GroupID = rs.GetString(kGroupId);
    r.FileName = rs.GetString(kFileName);
    r.FilePath = rs.GetString(kFilePath);
    r.PicturePath = rs.GetString(kPicturePath);
    r.OccurTime = parsedTime(rs, kOccurTime);
    r.BeginTime = parsedTime(rs, kBeginTime);
    r.EndTime = parsedTime(rs, kEndTime);
    r.FileSize = rs.GetInt(kFileSize);
}

void appendRows(Ostrel::CSQLite3Recordset& rs, std::vector<LocalVideoRecord>& records)
{
    for (; !rs.IsEOF(); rs.Next()) {
        records.emplace_back();
        fillFromRow(rs, records.back());
    }
}

bool loadOne(const std::string& sql, const std::string& value, LocalVideoRecord& record)
{
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query(sql, {value}, rs);
    if (rs.IsEOF()) {
        return false;
    }
    fillFromRow(rs, record);
    return true;
}

Ostrel::CSQLite3Params setParams(const VideoFileTable::Values& v)
{
    return {v.fileName,           v.filePath,         v.picturePath, timeText(v.occurTime),
            timeText(v.beginTime), timeText(v.endTime), v.fileSize};
}

} // namespace

void VideoFileTable::insert(const std::string& id, const std::string& cameraId, const std::string& groupId,
                            const Values& v)
{
    CLocalDatabase::getInstance().execute(
        "INSERT INTO VideoFile (ID, CameraID, GroupID, FileName, FilePath, PicturePath, OccurTime, BeginTime, "
        "EndTime, FileSize) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, cameraId, groupId, v.fileName, v.filePath, v.picturePath, timeText(v.occurTime), timeText(v.beginTime),
         timeText(v.endTime), v.fileSize});
}

void VideoFileTable::updateById(const std::string& id, const Values& values)
{
    Ostrel::CSQLite3Params params = setParams(values);
    params.emplace_back(id);
    CLocalDatabase::getInstance().execute(std::string(kSet) + "ID = ?", params);
}

void VideoFileTable::updateByCameraAndPath(const std::string& cameraId, const Values& values)
{
    Ostrel::CSQLite3Params params = setParams(values);
    params.emplace_back(cameraId);
    params.emplace_back(values.filePath);
    // One row even if an older index holds the path twice for the camera.
    CLocalDatabase::getInstance().execute(
        std::string(kSet) + "rowid = (SELECT rowid FROM VideoFile WHERE CameraID = ? AND FilePath = ? LIMIT 1)",
        params);
}

void VideoFileTable::queryByCameras(const std::vector<std::string>& cameraIds, std::int64_t from, std::int64_t to,
                                    std::vector<LocalVideoRecord>& records)
{
    records.clear();
    LocalIndexQuery::forEachCameraRow(kSelect, cameraIds, from, to, [&](const Ostrel::CSQLite3Recordset& rs) {
        records.emplace_back();
        fillFromRow(rs, records.back());
    });
}

void VideoFileTable::queryByGroup(const std::string& groupId, std::int64_t from, std::int64_t to,
                                  std::vector<LocalVideoRecord>& records)
{
    records.clear();
    Ostrel::CSQLite3Params params{groupId};
    const std::string sql = std::string(kSelect) + "GroupID = ?" + LocalIndexQuery::timeRange(from, to, params);
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query(sql, params, rs);
    appendRows(rs, records);
}

bool VideoFileTable::loadById(const std::string& id, LocalVideoRecord& record)
{
    return loadOne("SELECT * FROM VideoFile WHERE ID = ?", id, record);
}

bool VideoFileTable::loadByPath(const std::string& filePath, LocalVideoRecord& record)
{
    return loadOne("SELECT * FROM VideoFile WHERE FilePath = ?", filePath, record);
}

void VideoFileTable::deleteById(const std::string& id)
{
    CLocalDatabase::getInstance().execute("DELETE FROM VideoFile WHERE ID = ?", {id});
}

void VideoFileTable::deleteByPath(const std::string& filePath)
{
    CLocalDatabase::getInstance().execute("DELETE FROM VideoFile WHERE FilePath = ?", {filePath});
}

} // namespace clientframework
