#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/orvo7731/ILocalFile.h"

namespace clientframework {

// Statements of the local table VideoFile, the index of the recordings.
// Values are bound; times as in PictureFileTable. No lock, no state.
class VideoFileTable final {
public:
    // The values an update writes.
    struct Values {
        std::string fileName;
        std::string filePath;
        std::string picturePath;
        std::int64_t occurTime = -1;
        std::int64_t beginTime = -1;
        std::int64_t endTime = -1;
        int fileSize = 0;
    };

    static void insert(const std::string& id, const std::string& cameraId, const std::string& groupId,
                       const Values& values);
    // Rewrites the row with that ID.
    static void updateById(const std::string& id, const Values& values);
    // Rewrites one row of that camera whose FilePath is values.filePath.
    static void updateByCameraAndPath(const std::string& cameraId, const Values& values);
    static void queryByCameras(const std::vector<std::string>& cameraIds, std::int64_t from, std::int64_t to,
                               std::vector<LocalVideoRecord>& records);
    static void queryByGroup(const std::string& groupId, std::int64_t from, std::int64_t to,
                             std::vector<LocalVideoRecord>& records);
    // Fill the stored fields of `record` from the first match (the camera
    // texts and numbers stay); false, record untouched, otherwise.
    static bool loadById(const std::string& id, LocalVideoRecord& record);
    static bool loadByPath(const std::string& filePath, LocalVideoRecord& record);
    static void deleteById(const std::string& id);
    static void deleteByPath(const std::string& filePath);
};

} // namespace clientframework
