// The pyrometer history reader over a one-hour file (3,600 blocks of 100
// points): GetRealtimeP2PDataByFile into its time map, against one read of
// the whole file decoded by a bare loop (fixed block size, no search) into
// one map of the same shape.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"

namespace {

constexpr int kSeconds = 3600;
constexpr int kPoints = 100;
// A block is a 256-byte header and 4 bytes for each point: 256 + 400 = 656 bytes, so the whole
// file has 3,600 * 656 = 2,361,600 bytes.
constexpr std::size_t kBlock = 256 + kPoints * 4;

// Writes the low bytes of v with the highest first: v = 400 in 4 bytes becomes 00 00 01 90. The
// caller must leave room for off + bytes, as nothing is checked here.
void be(std::vector<unsigned char>& b, std::size_t off, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[off + i] = static_cast<unsigned char>(v >> (8 * (bytes - 1 - i)));
}

const std::vector<unsigned char>& hourFile()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> all;
        for (int s = 0; s < kSeconds; ++s) {
            // The block starts as zeros, so header bytes that are not set below stay 0.
            std::vector<unsigned char> b(kBlock, 0);
            b[0] = 0x70;
            b[1] = 0x82;
            b[2] = 0x77;
            b[3] = 0x73;
            // The header gives the size of the point data in bytes (400) here, and the number of
            // points (100) at offset 52. Both follow kPoints and have to change together.
            be(b, 16, kPoints * 4, 4);
            be(b, 28, 2024, 2);
            be(b, 30, 6, 2);
            be(b, 34, 1, 2);
            // The hour stays 0, since s ends at 3599, which is minute 59 and second 59. Every
            // block therefore has its own second and its own key in the map.
            be(b, 36, s / 3600, 2);
            be(b, 38, (s / 60) % 60, 2);
            be(b, 40, s % 60, 2);
            be(b, 52, kPoints, 4);
            for (int i = 0; i < kPoints; ++i) {
                const int index = i * 10;
                // Raw values run from 13500 to 13899 and decode as (raw - 5000) / 10, from 850.0
                // to 889.9. Adding s shifts the curve by one point per block.
                const unsigned raw = 13500 + static_cast<unsigned>((s + i) % 400);
                // Points are stored low byte first, unlike the header fields. The index goes from
                // 0 to 990 in steps of 10 and needs both bytes.
                b[256 + i * 4] = static_cast<unsigned char>(index & 0xff);
                b[257 + i * 4] = static_cast<unsigned char>(index >> 8);
                b[258 + i * 4] = static_cast<unsigned char>(raw & 0xff);
                b[259 + i * 4] = static_cast<unsigned char>(raw >> 8);
            }
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    }();
    return bytes;
}

const std::string& hourPath()
{
    // The file is written once, on the first call, and closed before the path is returned, so its
    // buffered bytes are flushed before a reader opens it.
    static const std::string path = [] {
        std::string p = "/tmp/atelon-pyrometer-bench.dat";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(hourFile().data(), 1, hourFile().size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_GetRealtimeP2PDataByFile(benchmark::State& state)
{
    for (auto _ : state) {
        clientframework::PyrometerTimeMap map;
        std::FILE* fp = std::fopen(hourPath().c_str(), "rb");
        clientframework::PyrometerHistoryTempChart::GetRealtimeP2PDataByFile(fp, map);
        // One entry per second is expected; a block that was not found, or two that fell on one
        // key, would lower the count.
        if (map.size() != kSeconds)
            state.SkipWithError("blocks missing");
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_GetRealtimeP2PDataByFile)->Unit(benchmark::kMillisecond);

void BM_BareLoop(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* fp = std::fopen(hourPath().c_str(), "rb");
        // Allocation, opening and reading stay inside the timed loop, since the reader it is
        // compared with also starts from a newly opened file each time.
        std::vector<unsigned char> all(hourFile().size());
        const std::size_t got = std::fread(all.data(), 1, all.size(), fp);
        std::fclose(fp);
        std::map<std::string, std::map<short, float>> map;
        // Only whole blocks are decoded: the loop ends as soon as fewer than kBlock bytes remain
        // of what was really read.
        for (std::size_t at = 0; at + kBlock <= got; at += kBlock) {
            const unsigned char* b = all.data() + at;
            char key[64];
            // Fixed-width fields from year down to second make the text order of the keys equal to
            // their time order.
            std::snprintf(key, sizeof key, "%04d-%02d-%02d %02d:%02d:%02d", (b[28] << 8) | b[29], (b[30] << 8) | b[31],
                (b[34] << 8) | b[35], (b[36] << 8) | b[37], (b[38] << 8) | b[39], (b[40] << 8) | b[41]);
            std::map<short, float>& points = map[key];
            for (int i = 0; i < kPoints; ++i) {
                const unsigned char* r = b + 256 + i * 4;
                // The first point of the first block has raw value 13500 and gives (13500 - 5000)
                // / 10 = 850.0 under index 0.
                points[static_cast<short>(r[0] | (r[1] << 8))] =
                    (static_cast<float>(r[2] | (r[3] << 8)) - 5000.0f) / 10.0f;
            }
        }
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
