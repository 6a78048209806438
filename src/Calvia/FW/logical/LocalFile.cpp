/*
 * Keeps the index of local videos and pictures by turning each call into operations on
 * VideoFileTable or PictureFileTable. Adding a file also measures its size on disk and settles the
 * row's id, which the caller gets both through `id` and as the result. Videos are unique by path
 * when added through here, while each added picture gets a row of its own. Deleting removes index
 * rows and leaves the files on disk to the caller.
 */
#include "src/Calvia/FW/logical/LocalFile.h"

#include <limits>

#include "platform/Base/CodePage.h"
#include "platform/Base/GuidUtil.h"
#include "src/Calvia/FW/logical/PictureFileTable.h"
#include "src/Calvia/FW/logical/VideoFileTable.h"

namespace clientframework {
namespace {

constexpr int kOpenForReading = ZYR_READ;
constexpr int kOpenMode = ZYR_ATTR_READ; // not used when the file is only read
constexpr std::uint64_t kBytesPerKB = 1024;

} // namespace

int CLocalFile::fileSizeKB(const std::string& utf8Path)
{
    // The file is opened by its name in the local code page, while the tables are given the UTF-8
    // path unchanged.
    const std::string local = Base::UTF8ToLocal(utf8Path);
    ZYR_FILE file = Zyr_OpenFile(local.c_str(), kOpenForReading, kOpenMode);
    if (!file) {
        return 0;
    }
    ZYR_FINFO info;
    // info is read only after the stat call has returned 0, since it holds nothing usable before
    // that.
    const bool measured = Zyr_FileStat(file, &info) == 0 && !info.isDirectory;
    // Closed before the result is judged, so both the failing and the successful path release the
    // handle.
    Zyr_CloseFile(file);
    if (!measured) {
        return 0;
    }
    // Whole KB only: 1023 bytes give 0 and 1536 give 1. At 2 TB the quotient is 2147483648, one
    // more than an int can hold, so the result becomes 2147483647.
    const std::uint64_t kb = info.size / kBytesPerKB;
    // The column holds 32 bits; a file of 2 TB or more is kept at the top.
    return kb > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(kb);
}

// A path already in the index keeps its row and its id; only a new path gets a new GUID. The lock
// covers both lookup and write, otherwise two threads adding the same path could both miss it and
// insert two rows.
std::string CLocalFile::addVideoFile(std::string& id, const std::string& cameraId, const std::string& groupId,
                                     const std::string& fileName, const std::string& filePath,
                                     const std::string& picturePath, std::int64_t occurTime, std::int64_t beginTime,
                                     std::int64_t endTime)
{
    Zyr_Guard lock(m_videoMutex);
    // Filled by position, so the order must match the fields of Values. The size is measured on
    // each add, which refreshes it for a known path.
    const VideoFileTable::Values values{fileName,  filePath, picturePath, occurTime,
                                        beginTime, endTime,  fileSizeKB(filePath)};
    LocalVideoRecord found;
    if (VideoFileTable::loadByPath(filePath, found)) {
        // The update carries neither cameraId nor groupId; those two arguments are used only for a
        // new row.
        VideoFileTable::updateById(found.ID, values);
        id = found.ID;
    } else {
        id = Base::GuidUtil::CreateGuid();
        VideoFileTable::insert(id, cameraId, groupId, values);
    }
    return id;
}

// The row is chosen by camera and path together, so neither can be changed here. The size is taken
// from the caller and not measured.
void CLocalFile::updateVideoFile(const std::string& fileName, const std::string& filePath,
                                 const std::string& picturePath, std::int64_t occurTime, std::int64_t beginTime,
                                 std::int64_t endTime, int fileSize, const std::string& cameraId)
{
    Zyr_Guard lock(m_videoMutex);
    VideoFileTable::updateByCameraAndPath(
        cameraId, VideoFileTable::Values{fileName, filePath, picturePath, occurTime, beginTime, endTime, fileSize});
}

void CLocalFile::deleteVideoFile(const std::string& id)
{
    Zyr_Guard lock(m_videoMutex);
    VideoFileTable::deleteById(id);
}

void CLocalFile::deleteVideoFileByPath(const std::string& filePath)
{
    Zyr_Guard lock(m_videoMutex);
    VideoFileTable::deleteByPath(filePath);
}

bool CLocalFile::getVideoFile(LocalVideoRecord& record, const std::string& id)
{
    return VideoFileTable::loadById(id, record);
}

bool CLocalFile::getVideoFileByPath(LocalVideoRecord& record, const std::string& filePath)
{
    return VideoFileTable::loadByPath(filePath, record);
}

// True says only that the query ran, so callers must look at `records` to learn whether anything
// matched.
bool CLocalFile::getVideoFilesByCamera(std::vector<LocalVideoRecord>& records, const std::string& cameraId,
                                       std::int64_t from, std::int64_t to)
{
    // A list of one camera, so the query for several cameras serves here too.
    VideoFileTable::queryByCameras({cameraId}, from, to, records);
    return true;
}

bool CLocalFile::getVideoFilesByGroup(std::vector<LocalVideoRecord>& records, const std::string& groupId,
                                      std::int64_t from, std::int64_t to)
{
    VideoFileTable::queryByGroup(groupId, from, to, records);
    return true;
}

// No lookup by path, unlike addVideoFile: adding the same picture twice gives two rows with
// different ids.
std::string CLocalFile::addPictureFile(std::string& id, const std::string& cameraId, const std::string& groupId,
                                       const std::string& fileName, const std::string& filePath,
                                       std::int64_t occurTime)
{
    Zyr_Guard lock(m_pictureMutex);
    id = Base::GuidUtil::CreateGuid();
    PictureFileTable::insert(id, cameraId, groupId, fileName, filePath, occurTime, fileSizeKB(filePath));
    return id;
}

void CLocalFile::deletePictureFile(const std::string& id)
{
    Zyr_Guard lock(m_pictureMutex);
    PictureFileTable::deleteById(id);
}

bool CLocalFile::getPictureFile(LocalPictureRecord& record, const std::string& id)
{
    return PictureFileTable::loadById(id, record);
}

bool CLocalFile::getPictureFileByPath(LocalPictureRecord& record, const std::string& filePath)
{
    return PictureFileTable::loadByPath(filePath, record);
}

bool CLocalFile::getPictureFilesByCamera(std::vector<LocalPictureRecord>& records, const std::string& cameraId,
                                         std::int64_t from, std::int64_t to)
{
    PictureFileTable::queryByCameras({cameraId}, from, to, records);
    return true;
}

// As with videos, the result is true even when no picture matched.
bool CLocalFile::getPictureFilesByGroup(std::vector<LocalPictureRecord>& records, const std::string& groupId,
                                        std::int64_t from, std::int64_t to)
{
    PictureFileTable::queryByGroup(groupId, from, to, records);
    return true;
}

} // namespace clientframework
