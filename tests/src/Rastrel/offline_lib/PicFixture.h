// Builders for thermal pictures in tests: a generated picture from a record,
// or one assembled block by block so that damaged and older layouts can be
// written exactly as a file would carry them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/Rastrel/offline_lib/offline_engine.h"

namespace offline_test {

using Bytes = std::vector<unsigned char>;

// The record is ~110 KB; tests keep it on the heap.
inline std::unique_ptr<OFFLINE_PIC_INFO_V2> newRecord()
{
    auto p = std::make_unique<OFFLINE_PIC_INFO_V2>();
    std::memset(p.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    return p;
}

inline Bytes minimalJpeg()
{
    return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xD9};
}

template <typename T>
void append(Bytes &out, const T &value)
{
    const auto *p = reinterpret_cast<const unsigned char *>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

inline void append(Bytes &out, const Bytes &more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// The parts the recorder always fills: thermal JPEG, raw frame, temperature
// and device blocks. jpeg and raw must outlive the record.
inline void recorderParts(OFFLINE_PIC_INFO_V2 &info, Bytes &jpeg, Bytes &raw)
{
    info.has_thermal_JPEG_flag = info.has_rawData_flag = info.has_temp_info_flag = info.has_device_info_flag = 1;
    info.thermal_JPEG = {static_cast<int32_t>(jpeg.size()), jpeg.data()};
    info.rawData = {static_cast<int32_t>(raw.size()), raw.data()};
}

inline Bytes generate(const OFFLINE_PIC_INFO_V2 &info)
{
    unsigned int size = 0;
    EXPECT_EQ(Offline_Pic_Get_Size(&info, &size), 0);
    Bytes out(size);
    int len = static_cast<int>(size);
    EXPECT_EQ(Offline_Pic_Generate_V2(&info, out.data(), &len), 0);
    EXPECT_EQ(static_cast<unsigned int>(len), size);
    out.resize(static_cast<size_t>(len));
    return out;
}

// One block of an assembled picture: where it goes in the directory, its
// data head and its body.
struct Block {
    int slot;              // index of the entry in RAW_DATA_INFO_HEADER (0 = temperature ... 8 = BIOS)
    uint8_t type;
    uint32_t magic;
    uint32_t version;
    Bytes body;
    int64_t headLength = -1;  // data-head length field; -1 = body size
};

// JPEG + raw data + information header + blocks + identification block.
inline Bytes assemble(const std::vector<Block> &blocks, const Bytes &raw = Bytes(8, 0x11),
                      IFR_RAW_PACK_HEADER rawHeader = {}, bool withIdentification = true)
{
    Bytes out = minimalJpeg();
    append(out, uint32_t{IMAGE_RAW_DATA_MAGIC_HEAD});
    if (rawHeader.totalLen == 0) {
        rawHeader.totalLen = static_cast<uint32_t>(raw.size());
    }
    append(out, rawHeader);
    append(out, raw);
    const size_t infoPos = out.size();
    RAW_DATA_INFO_HEADER hdr{};
    hdr.raw_data_info_head = RAW_DATA_INFO_MAGIC_HEAD;
    hdr.header_len = 30;
    hdr.has_ext = 1;
    hdr.total_len = sizeof(hdr);
    OFFLINE_DATA_ENTRY *entries = &hdr.st_temp_param_info;
    Bytes tail;
    uint32_t offset = sizeof(hdr);
    for (const Block &b : blocks) {
        OFFLINE_DATA_ENTRY &e = entries[b.slot];
        e.off_line_data_type = b.type;
        e.off_line_data_len = static_cast<uint32_t>(28 + b.body.size());
        e.off_line_data_offset = offset;
        OFFLINE_DATA_HEAD h{};
        h.magic_head = b.magic;
        h.length = b.headLength < 0 ? static_cast<uint32_t>(b.body.size()) : static_cast<uint32_t>(b.headLength);
        h.version = b.version;
        append(tail, h);
        append(tail, b.body);
        offset += e.off_line_data_len;
        hdr.total_len += e.off_line_data_len;
    }
    append(out, hdr);
    append(out, tail);
    if (withIdentification) {
        OFFLINE_PIC_IDENTIFY_BLOCK id{};
        id.head.magic_head = PIC_IDENTIFY_MAGIC_HEAD;
        id.head.length = 16;
        std::memcpy(id.tag, OFFLINE_PIC_IDENTIFY_TAG, 16);
        append(out, id);
    }
    (void)infoPos;
    return out;
}

inline Bytes deviceBody()
{
    OFFLINE_DEVICE_INFO d{};
    std::strcpy(d.device_name, "camera");
    Bytes b;
    append(b, d);
    return b;
}

inline Block deviceBlock(uint32_t version = 0)
{
    return {1, EN_OFF_LINE_DATA_DEVICE_INFO, DEVICE_INFO_MAGIC_HEAD, version, deviceBody()};
}

// A variable-rule temperature block (V1_2_2) with no rules.
inline Block emptyTempBlock()
{
    TEMP_PARAM_BODY_V1_2_2 t{};
    for (uint32_t &o : t.rule_offset) {
        o = 28 + sizeof(t);
    }
    Bytes b;
    append(b, t);
    return {0, EN_OFF_LINE_DATA_TEMP_PARAM, TEMP_PARAM_INFO_MAGIC_HEAD, TEMP_PARAM_VERSION_V1_2_2, b};
}

inline OFFLINE_TEMP_RULE makeRule(uint8_t enable, uint8_t region, std::vector<std::pair<uint16_t, uint16_t>> points,
                                  const char *name = "r")
{
    OFFLINE_TEMP_RULE r{};
    r.enable = enable;
    r.region_type = region;
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    r.point_num = static_cast<uint32_t>(points.size());
    for (size_t i = 0; i < points.size() && i < OFFLINE_RULE_MAX_POINTS; ++i) {
        r.points[i].x = points[i].first;
        r.points[i].y = points[i].second;
    }
    return r;
}

// Members of the packed records may lie at any address; binding one to a
// reference (as EXPECT_EQ does) is a misaligned load, so it is read through
// memcpy into a value of its own.
template <typename T>
T readPacked(const void *member)
{
    T value;
    std::memcpy(&value, member, sizeof(T));
    return value;
}

// Captures the engine log lines printed while fn runs.
template <typename Fn>
std::string captureLog(Fn &&fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

}  // namespace offline_test
