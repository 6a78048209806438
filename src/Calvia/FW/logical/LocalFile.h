#pragma once

#include <string>
#include <vector>

#include "platform/Zyr/Zyr.h"
#include "platform/orvo7731/ILocalFile.h"

namespace clientframework {

// The picture and video index behind orvo7731::ILocalFile. No cache: every
// operation goes to the tables. Writes of one table are serialised by that
// table's lock, so a video add looks its path up and inserts or updates as
// one step; reads take no lock. The two locks are never held together.
class CLocalFile final : public orvo7731::ILocalFile {
public:
    CLocalFile() = default;
    CLocalFile(const CLocalFile&) = delete;
    CLocalFile& operator=(const CLocalFile&) = delete;

    std::string addVideoFile(std::string& id, const std::string& cameraId, const std::string& groupId,
                             const std::string& fileName, const std::string& filePath, const std::string& picturePath,
                             std::int64_t occurTime, std::int64_t beginTime, std::int64_t endTime) override;
    void updateVideoFile(const std::string& fileName, const std::string& filePath, const std::string& picturePath,
                         std::int64_t occurTime, std::int64_t beginTime, std::int64_t endTime, int fileSize,
                         const std::string& cameraId) override;
    void deleteVideoFile(const std::string& id) override;
    void deleteVideoFileByPath(const std::string& filePath) override;
    bool getVideoFile(LocalVideoRecord& record, const std::string& id) override;
    bool getVideoFileByPath(LocalVideoRecord& record, const std::string& filePath) override;
    bool getVideoFilesByCamera(std::vector<LocalVideoRecord>& records, const std::string& cameraId,
                               std::int64_t from, std::int64_t to) override;
    bool getVideoFilesByGroup(std::vector<LocalVideoRecord>& records, const std::string& groupId, std::int64_t from,
                              std::int64_t to) override;
    std::string addPictureFile(std::string& id, const std::string& cameraId, const std::string& groupId,
                               const std::string& fileName, const std::string& filePath,
                               std::int64_t occurTime) override;
    void deletePictureFile(const std::string& id) override;
    bool getPictureFile(LocalPictureRecord& record, const std::string& id) override;
    bool getPictureFileByPath(LocalPictureRecord& record, const std::string& filePath) override;
    bool getPictureFilesByCamera(std::vector<LocalPictureRecord>& records, const std::string& cameraId,
                                 std::int64_t from, std::int64_t to) override;
    bool getPictureFilesByGroup(std::vector<LocalPictureRecord>& records, const std::string& groupId,
                                std::int64_t from, std::int64_t to) override;

    // The size of a file in KB (bytes / 1024, truncated); 0 when it cannot
    // be opened or measured, or is a folder. `utf8Path` is UTF-8.
    static int fileSizeKB(const std::string& utf8Path);

private:
    Zyr_Mutex m_videoMutex;   // serialises the writes of VideoFile
    Zyr_Mutex m_pictureMutex; // serialises the writes of PictureFile
};

} // namespace clientframework
