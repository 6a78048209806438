// The reader of pyrometer history files (see PyrometerHistoryTempChart.h).

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "src/Calvia/FW/devices/PyrometerDataFile.h"
#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"

namespace clientframework {

namespace {

// Each window reaches 256 bytes into the next, so a magic cut by the end of one is whole in the
// following one. With the magic at offset 510, the first window ends after two of its bytes and
// the second, starting at 256, finds it at 254: 256 + 254 = 510.
constexpr int kWindow = 512;
constexpr int kWindowStep = 256;

std::uint32_t readBe32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

std::uint16_t readBe16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::uint32_t hostU32(const unsigned char* head, int off)
{
    std::uint32_t v = 0;
    std::memcpy(&v, head + off, 4);
    return v;
}

std::int16_t hostI16(const unsigned char* head, int off)
{
    std::int16_t v = 0;
    std::memcpy(&v, head + off, 2);
    return v;
}

// Converts the head's fields from network to host order in place.
void convertHead(unsigned char* head)
{
    // Offset 16 holds the payload length and 52 the record count, both read later through hostU32.
    // On a little-endian host the magic at offset 0 is swapped too, so findPyrometerMagic no
    // longer matches a converted head, and a second pass would undo the conversion.
    static const int k32[] = { 0, 4, 8, 12, 16, 20, 24, 44, 48, 52, 56 };
    for (int off : k32) {
        const std::uint32_t v = readBe32(head + off);
        std::memcpy(head + off, &v, 4);
    }
    for (int off = 28; off <= 42; off += 2) {
        const std::uint16_t v = readBe16(head + off);
        std::memcpy(head + off, &v, 2);
    }
}

// Seeks within a file with 64-bit offsets.
bool seekTo(std::FILE* fp, std::int64_t offset) { return fseeko(fp, static_cast<off_t>(offset), SEEK_SET) == 0; }

// Measures by seeking to the end, then puts the position back, because FindFirstHead reads from
// wherever the file stands. A failed seek gives -1.
std::int64_t fileSize(std::FILE* fp)
{
    const off_t here = ftello(fp);
    if (here < 0 || fseeko(fp, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(fp);
    if (fseeko(fp, here, SEEK_SET) != 0)
        return -1;
    return end;
}

// Takes a converted head. The zero-padded fields run from year to second, so for four-digit years
// the text order of the PyrometerTimeMap keys is also time order. Six 16-bit values and their
// separators need at most 41 characters, which the buffer holds.
std::string timeText(const unsigned char* head)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", hostI16(head, 28), hostI16(head, 30),
        hostI16(head, 34), hostI16(head, 36), hostI16(head, 38), hostI16(head, 40));
    return text;
}

} // namespace

std::int64_t findPyrometerMagic(const unsigned char* buf, std::int64_t len)
{
    // Counts the magic bytes matched so far, with no need to step back. For 70 70 82 77 73 the
    // second 70 fails against 82 but restarts the count at 1, and the match completes at index 4,
    // giving 4 - 3 = 1. Restarting at 1 is enough because 70 stands only at the start of the
    // magic.
    int matched = 0;
    for (std::int64_t i = 0; i < len; ++i) {
        if (buf[i] == kPyrometerMagic[matched]) {
            ++matched;
        } else {
            // A mismatching byte may itself begin the magic.
            matched = buf[i] == kPyrometerMagic[0] ? 1 : 0;
        }
        if (matched == 4)
            return i - 3;
    }
    return -1;
}

std::int64_t PyrometerHistoryTempChart::FindMagicNo(const unsigned char* buf, std::int64_t len)
{
    if (!buf) {
        std::printf("FindMagicNo input buf is NULL\n");
        return -1;
    }
    const std::int64_t at = findPyrometerMagic(buf, len);
    return at < 0 ? -2 : at;
}

std::int64_t PyrometerHistoryTempChart::FindFirstHead(std::FILE* fp)
{
    std::unique_ptr<unsigned char[]> window(new (std::nothrow) unsigned char[kWindow]);
    if (!window)
        return -5;
    // `start` counts from 0, so it equals the file offset only if the file is at its beginning on
    // entry.
    for (std::int64_t start = 0;; start += kWindowStep) {
        std::memset(window.get(), 0, kWindow);
        const std::size_t got = std::fread(window.get(), 1, kWindow, fp);
        if (got < static_cast<std::size_t>(kWindow) && std::ferror(fp)) {
            std::printf("GetRealtimeP2PDataByFile read headBuf wrong\n");
            return -5;
        }
        // The last window may be partial: a file under 512 bytes or a head
        // in the last few hundred bytes is still found.
        const std::int64_t at = findPyrometerMagic(window.get(), static_cast<std::int64_t>(got));
        if (at >= 0)
            return start + at;
        if (got < static_cast<std::size_t>(kWindow)) {
            std::printf("GetRealtimeP2PDataByFile file has not a head!\n");
            return -7;
        }
        // Windows overlap by 256 bytes: the next starts 256 bytes on.
        if (!seekTo(fp, start + kWindowStep)) {
            std::printf("GetRealtimeP2PDataByFile read headBuf wrong\n");
            return -5;
        }
    }
}

std::int64_t PyrometerHistoryTempChart::GetRealtimeP2PDataByBuf(
    const unsigned char* buf, std::int64_t len, unsigned char* out, std::int64_t outLen, unsigned char* head)
{
    if (!buf || !out || !head) {
        std::printf("GetRealtimeP2PDataByBuf input or output buf is NULL\n");
        return -1;
    }
    const std::int64_t at = FindMagicNo(buf, len);
    if (at < 0)
        return at;
    // The head must lie wholly inside the buffer before it is copied.
    if (len - at < kHeadSize)
        return -4;
    std::memcpy(head, buf + at, kHeadSize);
    convertHead(head);
    // The length is read after the conversion. With the magic at 10 and a payload of 400, the
    // buffer needs 10 + 256 + 400 = 666 bytes; with fewer the result is -4, although `head` has
    // been filled by then.
    const std::int64_t payload = hostU32(head, 16);
    if (len < at + kHeadSize + payload)
        return -4;
    if (outLen < payload) {
        std::printf("GetRealtimeP2PDataByBuf outputBufLen is too short:%lld/%lld!\n", static_cast<long long>(outLen),
            static_cast<long long>(payload));
        return -3;
    }
    if (payload > 0)
        std::memcpy(out, buf + at + kHeadSize, static_cast<std::size_t>(payload));
    return payload;
}

int PyrometerHistoryTempChart::AnalysisRealtimeP2PData(
    PyrometerPointMap& points, const unsigned char* payload, std::int64_t len, const unsigned char* head)
{
    if (!payload || !head) {
        std::printf("AnalysisRealtimeP2PData input param is NULL");
        return -1;
    }
    // The head's count and the bytes present both limit the loop: a count of 10 with 22 payload
    // bytes decodes 5 records and ignores the 2 spare bytes.
    const std::int64_t count = hostU32(head, 52);
    for (std::int64_t i = 0; i < count && (i + 1) * 4 <= len; ++i) {
        const unsigned char* rec = payload + i * 4;
        // The cast restores the sign: bytes FE FF become -2 rather than 65534.
        int index = static_cast<std::int16_t>(rec[0] | (rec[1] << 8));
        const unsigned raw = static_cast<unsigned>(rec[2] | (rec[3] << 8));
        // Raw values are tenths of a degree with 5000 standing for zero, so 5250 gives 25.0 and
        // 4900 gives -10.0.
        float temperature = (static_cast<float>(raw) - 5000.0f) / 10.0f;
        if (temperature < -9999.0f)
            temperature = -9999.0f;
        if (temperature > 9999.0f)
            temperature = 9999.0f;
        // Indices above 999 share the key 9999 and negative ones the key -1, so of several such
        // records in a block the last one decoded stays.
        if (index > 999)
            index = 9999;
        else if (index < 0)
            index = -1;
        points[static_cast<short>(index)] = temperature;
    }
    return 0;
}

int PyrometerHistoryTempChart::GetRealtimeP2PDataByFile(std::FILE* fp, PyrometerTimeMap& timeMap)
{
    if (!fp) {
        std::printf("GetRealtimeP2PDataByFile fp is NULL");
        return -1;
    }
    // Closes the file at every return and also when an exception leaves the function. It is set up
    // after the null check, so fclose is not given a null pointer.
    struct Closer {
        std::FILE* fp;
        ~Closer() { std::fclose(fp); }
    } closer { fp };

    const std::int64_t size = fileSize(fp);
    const std::int64_t first = size < 0 ? -5 : FindFirstHead(fp);
    if (first < 0) {
        std::printf("GetRealtimeP2PDataByFile not find first head!\n");
        return static_cast<int>(first);
    }
    unsigned char current[kHeadSize];
    std::int64_t pos = first;
    if (!seekTo(fp, pos) || std::fread(current, 1, kHeadSize, fp) != static_cast<std::size_t>(kHeadSize)) {
        std::printf("GetRealtimeP2PDataByFile read first head wrong\n");
        return -5;
    }
    for (;;) {
        // `current` is still in file order, hence readBe32 instead of hostU32. Only the length is
        // taken from it; the block is read again from its head below, so that
        // GetRealtimeP2PDataByBuf gets head and payload together.
        const std::int64_t payload = readBe32(current + 16);
        // The length comes from the file: a block beyond its end is a cut-short
        // last block, nothing is allocated for it.
        if (payload > size - pos - kHeadSize)
            return 0;
        if (payload > kMaxPayload) {
            std::printf("GetRealtimeP2PDataByFile read data wrong\n");
            return -5;
        }
        std::vector<unsigned char> block;
        std::vector<unsigned char> data;
        try {
            block.assign(static_cast<std::size_t>(payload + kHeadSize), 0);
            data.assign(static_cast<std::size_t>(payload), 0);
        } catch (const std::bad_alloc&) {
            return -5;
        }
        if (!seekTo(fp, pos)) {
            std::printf("GetRealtimeP2PDataByFile read data wrong\n");
            return -5;
        }
        if (std::fread(block.data(), 1, block.size(), fp) != block.size()) {
            if (std::feof(fp))
                return 0;
            std::printf("GetRealtimeP2PDataByFile read data wrong\n");
            return -5;
        }
        unsigned char head[kHeadSize];
        const std::int64_t got = GetRealtimeP2PDataByBuf(
            block.data(), static_cast<std::int64_t>(block.size()), data.data(), payload, head);
        if (got < 0) {
            std::printf("GetRealtimeP2PDataByFile get Data error!\n");
            return -8;
        }
        PyrometerPointMap points;
        AnalysisRealtimeP2PData(points, data.data(), got, head);
        // A later block with the same second replaces the earlier one's points.
        timeMap[timeText(head)] = std::move(points);

        // The block read left the file at the new `pos`, so the next head follows without a seek.
        // Blocks decoded so far stay in `timeMap` when this read fails.
        pos += static_cast<std::int64_t>(block.size());
        if (std::fread(current, 1, kHeadSize, fp) != static_cast<std::size_t>(kHeadSize)) {
            std::printf("GetRealtimeP2PDataByFile read first head wrong\n");
            return -5;
        }
    }
}

} // namespace clientframework
