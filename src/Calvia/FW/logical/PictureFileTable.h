#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/orvo7731/ILocalFile.h"

namespace clientframework {

// Statements of the local table PictureFile, the index of the snapshots.
// Values are bound; times are stored as local date-time text, which sorts
// as the times do, and ranges include both ends. No lock, no state: the
// local-file object serialises the writes.
class PictureFileTable final {
public:
    static void insert(const std::string& id, const std::string& cameraId, const std::string& groupId,
                       const std::string& fileName, const std::string& filePath, std::int64_t occurTime,
                       int fileSize);
    // The pictures of any of the cameras taken in [from, to]; `records` is
    // replaced. An empty camera list finds nothing.
    static void queryByCameras(const std::vector<std::string>& cameraIds, std::int64_t from, std::int64_t to,
                               std::vector<LocalPictureRecord>& records);
    static void queryByGroup(const std::string& groupId, std::int64_t from, std::int64_t to,
                             std::vector<LocalPictureRecord>& records);
    // Fill `record` from the first match; false, record untouched, otherwise.
    static bool loadById(const std::string& id, LocalPictureRecord& record);
    static bool loadByPath(const std::string& filePath, LocalPictureRecord& record);
    static void deleteById(const std::string& id);
};

} // namespace clientframework
