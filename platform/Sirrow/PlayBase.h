#pragma once

#include <cstdint>
#include <string>

namespace Sirrow {

// What a snapshot call is asked to do.
struct SnapshotParam {
    std::string camera; // the camera: site device id, GUID or serial, optionally ":<channel>"
    std::string folder; // where the JPEG goes; empty = the system's temporary folder
    int format = 0; // 0 = JPEG
    bool wait = true; // return only when the file is complete
};

// The file the last snapshot wrote.
struct PictureFileInfo {
    std::string path;
    std::uint32_t length = 0; // bytes
    std::uint32_t captureTime = 0; // packed device time of the picture's second
};

// Base of the player's streams.
class CPlayBase {
public:
    virtual ~CPlayBase() = default;

    // Writes a JPEG of the stream's current picture. True when it was written.
    virtual bool Snapshot(const SnapshotParam& param, int option) = 0;
    PictureFileInfo GetLastSnapshotFileInfo() const { return m_lastSnapshot; }

protected:
    PictureFileInfo m_lastSnapshot;
};

} // namespace Sirrow
