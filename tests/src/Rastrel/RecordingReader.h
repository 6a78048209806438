/*
 * Gives tests a recorded file as plain data to compare. Both readers open the file, let the engine
 * decode it and return a move-only struct that keeps the raw bytes alive next to the decoded info
 * pointing into them. Failure is reported through the ok flag, which callers check before using
 * the rest.
 */
#pragma once

// Reads a raw video file and a thermal picture back with the engine.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Rastrel/offline_lib/offline_engine.h"

namespace rectest {

struct Recording {
    bool ok = false;
    OFFLINE_VIDEO_INFO info{};
    std::vector<FRAME_PAYLOAD_HEADER> headers;
    std::vector<frame_header> frameHeaders;
    std::vector<std::vector<std::uint8_t>> payloads;
    std::vector<unsigned char> loadBytes;
    // Moving the struct keeps the vector's buffer, so these pointers survive a return by value;
    // resizing loadBytes would break them.
    std::unique_ptr<OFFLINE_PIC_INFO_V2> load; // points into loadBytes
};

inline Recording readRecording(const std::string& path)
{
    Recording r;
    FILE* f = nullptr;
    if (Offline_Video_Decompose_Construction(path.c_str(), &f) != 0)
        return r;
    if (Offline_Video_Decompose_Video_Info(f, &r.info) != 0) {
        Offline_Video_Decompose_Deconstruction(&f);
        return r;
    }
    const std::int32_t len = r.info.one_raw_data_length;
    const std::uint32_t total = r.info.general_info.frame_total;
    std::vector<unsigned char> buf(static_cast<std::size_t>(len));
    for (std::uint32_t i = 0; i < total; ++i) {
        // Records have equal length, so frame i starts at the first offset plus i times len.
        std::fseek(f, r.info.first_raw_data_offset + static_cast<long>(i) * len, SEEK_SET);
        if (std::fread(buf.data(), 1, buf.size(), f) != buf.size())
            break;
        OFFLINE_VIDEO_FRAME frame{};
        if (Offline_Video_Decompose_One_Raw_Frame(buf.data(), &len, &frame) != 0)
            break;
        r.headers.push_back(frame.payload_header);
        r.frameHeaders.push_back(frame.frame_header);
        // Copied out, because the next round overwrites buf.
        r.payloads.emplace_back(frame.raw_data, frame.raw_data + frame.raw_data_length);
    }
    if (r.info.extend_info_length > 0) {
        r.loadBytes.resize(static_cast<std::size_t>(r.info.extend_info_length));
        std::fseek(f, r.info.extend_info_offset, SEEK_SET);
        if (std::fread(r.loadBytes.data(), 1, r.loadBytes.size(), f) == r.loadBytes.size()) {
            r.load = std::make_unique<OFFLINE_PIC_INFO_V2>();
            std::memset(r.load.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
            // A block that fails to decode leaves load null but does not affect ok.
            if (Offline_Video_Decompose_LoadInfo(r.loadBytes.data(), r.info.extend_info_length, r.load.get()) != 0)
                r.load.reset();
        }
    }
    Offline_Video_Decompose_Deconstruction(&f);
    // True only when as many frames decoded as the file declares; a file declaring none also
    // passes.
    r.ok = r.headers.size() == total;
    return r;
}

struct Picture {
    bool ok = false;
    std::vector<unsigned char> bytes;
    std::unique_ptr<OFFLINE_PIC_INFO_V2> info; // points into bytes
};

inline Picture readPicture(const std::string& path)
{
    Picture p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return p;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A failed ftell gives a negative size, which is treated as empty.
    p.bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const bool read = std::fread(p.bytes.data(), 1, p.bytes.size(), f) == p.bytes.size();
    std::fclose(f);
    if (!read)
        return p;
    p.info = std::make_unique<OFFLINE_PIC_INFO_V2>();
    std::memset(p.info.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    // info is already allocated when decoding fails, so test ok rather than the pointer.
    p.ok = Offline_Pic_Decompose_V2(p.bytes.data(), static_cast<int>(p.bytes.size()), p.info.get()) == 0;
    return p;
}

} // namespace rectest
