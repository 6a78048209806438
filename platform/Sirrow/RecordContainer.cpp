/*
 * Writes a recording as a header followed by length-prefixed frames, and reads it back by stepping
 * over those lengths. The writer builds each frame in one buffer, flushes it, and tries to cut it
 * off again when the write fails. The reader is strict about the header, but takes the first frame
 * that is missing, out of range or short as the end of the recording. Both sides use the same
 * magic and frame limit.
 */
#include "platform/Sirrow/RecordContainer.h"

#include <cstring>

#include <unistd.h>

namespace Sirrow {
namespace {

constexpr char kMagic[8] = { 'V', 'R', 'N', 'R', 'E', 'C', '0', '1' };
// A frame larger than this is taken for damage, not a picture.
constexpr std::uint32_t kMaxFrameBytes = 64u * 1024u * 1024u;
constexpr std::uint32_t kMaxCameraIdBytes = 4096;

// Fields are copied one by one, so no struct padding enters the file. The bytes keep the machine's
// own order, so the documented layout presumes a little-endian host.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T>
bool Get(std::FILE* f, T& value)
{
    return std::fread(&value, sizeof(T), 1, f) == 1;
}

} // namespace

CRecordWriter::~CRecordWriter()
{
    Close();
}

bool CRecordWriter::Open(const std::string& path, const std::string& cameraId, std::int64_t beginMs)
{
    Close();
    std::vector<std::uint8_t> head(kMagic, kMagic + sizeof(kMagic));
    const std::uint32_t idLength = static_cast<std::uint32_t>(cameraId.size());
    // Magic 8, this length 4, begin time 8 and id length 4 make 24, plus the id: a 36-byte id
    // gives 60. The reader checks the same sum.
    Put<std::uint32_t>(head, static_cast<std::uint32_t>(8 + 4 + 8 + 4 + idLength));
    Put<std::int64_t>(head, beginMs);
    Put<std::uint32_t>(head, idLength);
    head.insert(head.end(), cameraId.begin(), cameraId.end());
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        return false;
    }
    if (std::fwrite(head.data(), 1, head.size(), m_file) != head.size() || std::fflush(m_file) != 0) {
        Close();
        return false;
    }
    m_bytes = head.size();
    return true;
}

bool CRecordWriter::AppendFrame(std::int64_t timeMs, const std::vector<std::uint8_t>& jpeg)
{
    // The reader stops at a frame that is empty or over the limit, so writing one would hide all
    // frames after it.
    if (!m_file || jpeg.empty() || jpeg.size() > kMaxFrameBytes) {
        return false;
    }
    std::vector<std::uint8_t> frame;
    frame.reserve(12 + jpeg.size());
    Put<std::int64_t>(frame, timeMs);
    Put<std::uint32_t>(frame, static_cast<std::uint32_t>(jpeg.size()));
    frame.insert(frame.end(), jpeg.begin(), jpeg.end());
    const long before = std::ftell(m_file);
    if (std::fwrite(frame.data(), 1, frame.size(), m_file) != frame.size() || std::fflush(m_file) != 0) {
        // Cut the partial frame, so that the file ends at a whole one.
        if (before >= 0) {
            std::fflush(m_file);
            // ftruncate does not move the file position; without the seek the next frame would
            // start past the cut and leave a gap.
            if (::ftruncate(::fileno(m_file), before) == 0) {
                std::fseek(m_file, before, SEEK_SET);
            }
        }
        return false;
    }
    m_bytes += frame.size();
    return true;
}

bool CRecordWriter::Close()
{
    if (!m_file) {
        return true;
    }
    const bool ok = std::fclose(m_file) == 0;
    // m_bytes is left alone, so the size can still be asked after closing.
    m_file = nullptr;
    return ok;
}

bool ReadRecordContents(const std::string& path, RecordContents& out, std::vector<std::uint8_t>* lastJpeg)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer { f };
    char magic[8];
    std::uint32_t headLength = 0;
    std::int64_t beginMs = 0;
    std::uint32_t idLength = 0;
    // The id length is bounded here, before it decides the size of an allocation.
    if (std::fread(magic, 1, sizeof(magic), f) != sizeof(magic) || std::memcmp(magic, kMagic, sizeof(magic)) != 0
        || !Get(f, headLength) || !Get(f, beginMs) || !Get(f, idLength) || idLength > kMaxCameraIdBytes
        || headLength != 24 + idLength) {
        return false;
    }
    std::string cameraId(idLength, '\0');
    if (idLength && std::fread(&cameraId[0], 1, idLength, f) != idLength) {
        return false;
    }
    RecordContents contents;
    contents.cameraId = cameraId;
    contents.beginMs = beginMs;
    contents.lastFrameMs = beginMs;
    std::vector<std::uint8_t> jpeg;
    for (;;) {
        std::int64_t timeMs = 0;
        std::uint32_t length = 0;
        if (!Get(f, timeMs) || !Get(f, length) || length == 0 || length > kMaxFrameBytes) {
            break;
        }
        const long start = std::ftell(f);
        if (lastJpeg) {
            jpeg.resize(length);
            if (std::fread(jpeg.data(), 1, length, f) != length) {
                break;
            }
        } else {
            // Whole only when its last byte is there.
            if (std::fseek(f, start + static_cast<long>(length) - 1, SEEK_SET) != 0 || std::fgetc(f) == EOF) {
                break;
            }
        }
        contents.lastFrameMs = timeMs;
        ++contents.frames;
        if (lastJpeg) {
            // Swapped only after a full read, so a cut frame never replaces the last whole
            // picture.
            lastJpeg->swap(jpeg);
        }
    }
    out = contents;
    return true;
}

} // namespace Sirrow
