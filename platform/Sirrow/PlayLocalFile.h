#pragma once

#include <ctime>
#include <string>

#include "platform/Sirrow/PlayBase.h"
#include "platform/Sirrow/RecordContainer.h"

namespace Sirrow {

// A recorded file of the preview opened for reading its time range: begin
// from its header, end from its last whole frame.
class CPlayLocalFile final : public CPlayBase {
public:
    CPlayLocalFile() = default;

    // Opens the file (local 8-bit path); the window may be 0 (nothing is
    // shown) and the camera text names what the file belongs to (unused by
    // this container). False when the file is not a recording.
    bool StartPlay(const std::string& path, unsigned long window, const std::string& cameraText);
    void StopPlay();
    bool IsPlaying() const { return m_open; }

    // Seconds since 1970; 0 while nothing is open.
    std::time_t GetBegTime() const;
    std::time_t GetEndTime() const;
    int GetFrameCount() const { return m_open ? m_contents.frames : 0; }

    // The last whole frame as a JPEG file.
    bool Snapshot(const SnapshotParam& param, int option) override;

private:
    bool m_open = false;
    std::string m_path;
    RecordContents m_contents;
};

} // namespace Sirrow
