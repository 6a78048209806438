#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Sirrow {

// The container of a manual recording, as the preview writes it and the
// local-file player reads it. Little-endian:
//   "VRNREC01" (8 bytes), header length (u32, bytes from its start),
//   begin time (i64, ms since 1970), camera GUID length (u32), its bytes;
//   then frames: time (i64, ms since 1970), JPEG length (u32), JPEG bytes.
// A frame cut short (a killed writer) ends the file; every frame before it
// stays readable.
class CRecordWriter final {
public:
    CRecordWriter() = default;
    ~CRecordWriter();
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;

    // Creates the file and writes its header; false when it cannot be
    // written.
    bool Open(const std::string& path, const std::string& cameraId, std::int64_t beginMs);
    // Appends one frame and flushes it to the system, so that a killed
    // process leaves it whole. False on a failed write (the file then ends
    // at the last whole frame).
    bool AppendFrame(std::int64_t timeMs, const std::vector<std::uint8_t>& jpeg);
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }
    std::uint64_t BytesWritten() const { return m_bytes; }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_bytes = 0;
};

struct RecordContents {
    std::string cameraId;
    std::int64_t beginMs = 0;
    std::int64_t lastFrameMs = 0; // the last whole frame's time; beginMs without frames
    int frames = 0;
};

// Reads the header and walks the frames up to the last whole one; false
// when the file is missing or is not such a container.
bool ReadRecordContents(const std::string& path, RecordContents& out, std::vector<std::uint8_t>* lastJpeg = nullptr);

} // namespace Sirrow
