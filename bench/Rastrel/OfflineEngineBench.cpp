// Container engine throughput: a 640×512 16-bit thermal picture and a
// 250-frame raw video, generated and decomposed, against memcpy of the same
// bytes. The engine's debug lines go to a sink that drops them, as a host's
// log would take them: printing them to the terminal would time the
// terminal, not the engine.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "src/Rastrel/offline_lib/offline_engine.h"
#include "src/Rastrel/offline_lib/offline_log.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 512;
constexpr int kFrames = 250;
// Two more rows than the picture: the additional data of the device.
constexpr size_t kFrameBytes = size_t{kWidth} * (kHeight + 2) * 2;

using Bytes = std::vector<unsigned char>;

// A picture description with the buffers it points to. The info block holds bare pointers into
// jpeg and raw, so neither vector may be resized while the engine uses it.
struct PictureSource {
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xD9};
    Bytes raw = Bytes(kFrameBytes);
    std::unique_ptr<OFFLINE_PIC_INFO_V2> info = std::make_unique<OFFLINE_PIC_INFO_V2>();

    PictureSource()
    {
        // A repeating pattern: 13 is odd, so each run of 256 bytes takes all 256 values, for
        // instance byte 20 is 260 mod 256 = 4.
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<unsigned char>(i * 13);
        std::memset(info.get(), 0, sizeof(*info));
        OFFLINE_PIC_INFO_V2 &p = *info;
        p.has_thermal_JPEG_flag = p.has_rawData_flag = p.has_temp_info_flag = p.has_device_info_flag = 1;
        p.thermal_JPEG = {static_cast<int32_t>(jpeg.size()), jpeg.data()};
        p.ifr_raw_pack_header.headerSize = 40;
        p.ifr_raw_pack_header.occupyBits = 16;
        p.ifr_raw_pack_header.w = kWidth;
        p.ifr_raw_pack_header.h = kHeight;
        // The length covers the two additional rows, 640 x 514 x 2 = 657,920 bytes, although h
        // above gives 512 rows.
        p.ifr_raw_pack_header.totalLen = static_cast<uint32_t>(raw.size());
        p.rawData = {static_cast<int32_t>(raw.size()), raw.data()};
    }
};

void BM_PictureGenerateDecompose(benchmark::State &state)
{
    PictureSource src;
    unsigned int size = 0;
    // The size is asked once, before the loop, so allocating the output buffer is not timed.
    Offline_Pic_Get_Size(src.info.get(), &size);
    Bytes out(size);
    auto back = std::make_unique<OFFLINE_PIC_INFO_V2>();
    for (auto _ : state) {
        // Set again on each pass, because the generator gets its address and the decomposer then
        // takes its value as the length of the data.
        int len = static_cast<int>(size);
        // Decomposing is tried only when generating returned 0, so a failed container is not
        // parsed.
        if (Offline_Pic_Generate_V2(src.info.get(), out.data(), &len) != 0 ||
            Offline_Pic_Decompose_V2(out.data(), len, back.get()) != 0) {
            state.SkipWithError("engine failed");
            break;
        }
        benchmark::DoNotOptimize(back->rawData.data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_PictureGenerateDecompose)->UseRealTime();

void BM_PictureMemcpy(benchmark::State &state)
{
    PictureSource src;
    unsigned int size = 0;
    Offline_Pic_Get_Size(src.info.get(), &size);
    // Both buffers are filled here, so their memory has already been touched before the timed
    // copies.
    Bytes from(size, 1), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_PictureMemcpy)->UseRealTime();

// Writes the 250 frames and the closing block through the stream writer,
// then reads the head and splits every frame back.
void BM_VideoGenerateDecompose(benchmark::State &state)
{
    PictureSource src;
    const std::string path = (std::filesystem::temp_directory_path() / "atelon_bench_offline.rv").string();
    // One frame record as stored: 192 bytes ahead of 657,920 bytes of raw data, 658,112 in all.
    Bytes frame(192 + kFrameBytes);
    int64_t fileSize = 0;
    // Clears the picture and raw data flags, so the closing block is described without them; the
    // temperature and device flags stay set.
    src.info->has_thermal_JPEG_flag = src.info->has_rawData_flag = 0;
    for (auto _ : state) {
        FILE *fd = nullptr;
        Offline_Video_Generate_Construction(path.c_str(), &fd);
        FRAME_PAYLOAD_HEADER ph{};
        ph.MagicNo = FRAME_PAYLOAD_MAGIC;
        ph.HeaderLen = 132;
        ph.Width = kWidth;
        // Includes the two additional rows, so that Width x Height x 2 agrees with Len.
        ph.Height = kHeight + 2;
        ph.Len = static_cast<int32_t>(kFrameBytes);
        ph.FrameRate = 25;
        for (int i = 0; i < kFrames; ++i) {
            frame_header fh{};
            fh.frame_index = i;
            ph.FrmNum = i;
            Offline_Video_Generate_One_Raw_Frame(&fh, &ph, src.raw.data(), kFrameBytes, fd);
        }
        Offline_Video_Generate_Load_Info(src.info.get(), fd);
        Offline_Video_Update_General_Info(fd);
        OFFLINE_VIDEO_INFO vi{};
        if (Offline_Video_Decompose_Video_Info(fd, &vi) != 0) {
            state.SkipWithError("head unreadable");
            break;
        }
        // The count and the offsets come from the head just read back, not from kFrames, so this
        // loop depends on what the writer recorded.
        for (uint32_t i = 0; i < vi.general_info.frame_total; ++i) {
            // Frame i starts i record lengths after the first, for instance frame 2 at
            // first_raw_data_offset + 2 x one_raw_data_length.
            std::fseek(fd, vi.first_raw_data_offset + static_cast<long>(i) * vi.one_raw_data_length, SEEK_SET);
            if (std::fread(frame.data(), 1, frame.size(), fd) != frame.size()) break;
            OFFLINE_VIDEO_FRAME fr{};
            // A copy, because the splitter takes the length by address while the seek above still
            // needs the original as its stride.
            int32_t len = vi.one_raw_data_length;
            Offline_Video_Decompose_One_Raw_Frame(frame.data(), &len, &fr);
            benchmark::DoNotOptimize(fr.raw_data);
        }
        // Taken before the handle is passed to Deconstruction, as the position can be asked only
        // of an open file.
        fileSize = std::ftell(fd);
        Offline_Video_Generate_Deconstruction(&fd);
    }
    std::filesystem::remove(path);
    // 120 + 250 x 658,112 = 164,528,120 bytes per iteration, the same figure as in the in-memory
    // and memcpy runs, so the three rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (120 + int64_t{kFrames} * (192 + kFrameBytes)));
    state.counters["file_bytes"] = static_cast<double>(fileSize);
}
BENCHMARK(BM_VideoGenerateDecompose)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 250 frames through the in-memory writer variant and the splitter.
void BM_VideoGenerateDecomposeInMemory(benchmark::State &state)
{
    PictureSource src;
    const size_t total = 120 + size_t{kFrames} * (192 + kFrameBytes);
    Bytes video(total);
    for (auto _ : state) {
        size_t pos = 0;
        FRAME_PAYLOAD_HEADER ph{};
        ph.MagicNo = FRAME_PAYLOAD_MAGIC;
        ph.Len = static_cast<int32_t>(kFrameBytes);
        for (int i = 0; i < kFrames; ++i) {
            frame_header fh{};
            fh.frame_index = i;
            int32_t len = 0;
            Offline_Video_Generate_One_Raw_Frame_buf(&fh, &ph, src.raw.data(), kFrameBytes, video.data() + pos, &len);
            // The writer reports the length of each piece and the next one goes right behind it.
            // The pieces together must fit in total, since the call is given no capacity.
            pos += static_cast<size_t>(len);
        }
        for (int i = 0; i < kFrames; ++i) {
            OFFLINE_VIDEO_FRAME fr{};
            int32_t len = static_cast<int32_t>(192 + kFrameBytes);
            // Frames are found by fixed stride after the first 120 bytes: frame 0 at 120, frame 1
            // at 658,232.
            Offline_Video_Decompose_One_Raw_Frame(video.data() + 120 + i * (192 + kFrameBytes), &len, &fr);
            benchmark::DoNotOptimize(fr.raw_data);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
}
BENCHMARK(BM_VideoGenerateDecomposeInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoMemcpy(benchmark::State &state)
{
    const size_t total = 120 + size_t{kFrames} * (192 + kFrameBytes);
    Bytes from(total, 1), to(total);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), total);
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
}
BENCHMARK(BM_VideoMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

void DropEngineLine(int, const char *) {}

}  // namespace

int main(int argc, char **argv)
{
    // Set before the benchmarks run, so that the engine's lines are dropped from the first call
    // on.
    Offline_Log_Set_Sink(&DropEngineLine);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here with code 1, before the long runs start.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
