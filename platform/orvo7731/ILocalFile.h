#pragma once

// The local index of the pictures and videos saved on this workstation, as
// the preview library, the play windows, the browsers and the log page use
// it. The order of the operations is fixed: libraries built against this
// header call them by position.

#include <cstdint>
#include <string>
#include <vector>

// One row of the picture index. Times are seconds since 1970; sizes KB.
struct LocalPictureRecord {
    std::string ID;
    std::string CameraID;
    std::string GroupID;
    std::string FileName;
    std::string FilePath;
    std::int64_t OccurTime = -1;
    int FileSize = 0;
};

// One row of the video index, with four fields that the index does not hold:
// the browser fills the camera texts and numbers from its camera; a list
// read gives them empty and 0, a single-row read leaves them as they were.
struct LocalVideoRecord {
    std::string ID;
    std::string CameraID;
    std::string CameraText;
    std::string GroupID;
    std::string SecondCameraText;
    std::string FileName;
    std::string FilePath;
    std::string PicturePath;
    std::int64_t OccurTime = -1;
    std::int64_t BeginTime = -1;
    std::int64_t EndTime = -1;
    int FileSize = 0;
    int CameraNumber1 = 0;
    int CameraNumber2 = 0;
};

namespace orvo7731 {

// Writes of one table are serialised by the implementation; reads run on
// the caller's thread. List reads replace the caller's list and return true
// whether or not anything was found. Time ranges include both ends.
class ILocalFile {
public:
    virtual ~ILocalFile() = default;

    // Indexes a finished recording; a path already indexed has its row
    // updated instead. `id` and the result are the row's ID.
    virtual std::string addVideoFile(std::string& id, const std::string& cameraId, const std::string& groupId,
                                     const std::string& fileName, const std::string& filePath,
                                     const std::string& picturePath, std::int64_t occurTime, std::int64_t beginTime,
                                     std::int64_t endTime) = 0;
    // Rewrites the row of that camera and file path with the given values.
    virtual void updateVideoFile(const std::string& fileName, const std::string& filePath,
                                 const std::string& picturePath, std::int64_t occurTime, std::int64_t beginTime,
                                 std::int64_t endTime, int fileSize, const std::string& cameraId) = 0;
    virtual void deleteVideoFile(const std::string& id) = 0;
    virtual void deleteVideoFileByPath(const std::string& filePath) = 0;
    virtual bool getVideoFile(LocalVideoRecord& record, const std::string& id) = 0;
    virtual bool getVideoFileByPath(LocalVideoRecord& record, const std::string& filePath) = 0;
    virtual bool getVideoFilesByCamera(std::vector<LocalVideoRecord>& records, const std::string& cameraId,
                                       std::int64_t from, std::int64_t to) = 0;
    virtual bool getVideoFilesByGroup(std::vector<LocalVideoRecord>& records, const std::string& groupId,
                                      std::int64_t from, std::int64_t to) = 0;
    // Indexes a snapshot under a new ID (also when its path is indexed).
    virtual std::string addPictureFile(std::string& id, const std::string& cameraId, const std::string& groupId,
                                       const std::string& fileName, const std::string& filePath,
                                       std::int64_t occurTime) = 0;
    virtual void deletePictureFile(const std::string& id) = 0;
    virtual bool getPictureFile(LocalPictureRecord& record, const std::string& id) = 0;
    virtual bool getPictureFileByPath(LocalPictureRecord& record, const std::string& filePath) = 0;
    virtual bool getPictureFilesByCamera(std::vector<LocalPictureRecord>& records, const std::string& cameraId,
                                         std::int64_t from, std::int64_t to) = 0;
    virtual bool getPictureFilesByGroup(std::vector<LocalPictureRecord>& records, const std::string& groupId,
                                        std::int64_t from, std::int64_t to) = 0;
};

} // namespace orvo7731
