// Ingest of a 640x512 16-bit 25 fps raw stream fed as fast as possible
// (stream parsing, batching, raw video writing), against a plain sequential
// write of the same bytes to the same folder, and against the floor of a
// recorder that copies what it is fed: a copy into a reused buffer before the
// write, on one thread and on two.

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/Base/FileUtil.h"
#include "platform/SimSite/Disk.h"
#include "src/Rastrel/RecordControler.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"

namespace {

constexpr int kFrames = 100; // four seconds of stream

std::filesystem::path folder()
{
    const char* dir = std::getenv("ATELON_BENCH_DIR");
    std::filesystem::path p = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "atelon_ingest";
    std::filesystem::create_directories(p);
    return p;
}

const std::vector<std::uint8_t>& streamBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        Json::Value site = rectest::demoSite();
        Json::Value& ch = rectest::device(site, "D1")["channels"][0];
        ch["sensor"]["w"] = 640;
        ch["sensor"]["h"] = 512;
        rectest::loadSite(site);
        rectest::Stream s;
        s.channel = rectest::d1Thermal();
        s.startMs = 1718000000000;
        return s.take(kFrames);
    }();
    return bytes;
}

// One recording of the whole stream: true when its file was finished.
bool recordOnce(Rastrel::CRecordControler& ctl, const std::vector<std::uint8_t>& bytes, std::size_t chunk,
                benchmark::State* timed, bool closeInTiming)
{
    // Timed: from the first byte fed to the closed file. Starting (the
    // device capture) and the previous cover picture are not ingest.
    if (timed)
        timed->PauseTiming();
    ctl.waitIdle();
    rectest::Collector calls;
    Rastrel::RawRecordParam p;
    p.fps = 25;
    p.userId = 1001;
    p.channel = 1;
    p.saveDir = folder().string() + "/";
    p.userData = calls.userData();
    p.callback = &rectest::Collector::callback;
    ctl.setRecordParam(p);
    ctl.startRecord();
    ctl.waitIdle();
    if (timed)
        timed->ResumeTiming();
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        ctl.inputStream(bytes.data() + at, std::min(chunk, bytes.size() - at));
    ctl.waitIdle(); // every fed frame parsed and stored
    if (timed && !closeInTiming)
        timed->PauseTiming();
    ctl.stopRecord();
    rectest::Collector::Call done;
    if (!calls.waitFor(RecordFinished, done))
        return false;
    if (timed && closeInTiming)
        timed->PauseTiming();
    std::filesystem::remove(done.path);
    std::filesystem::path cover(done.path);
    std::filesystem::remove(cover.replace_extension(".jpeg"));
    if (timed)
        timed->ResumeTiming();
    return true;
}

// closeInTiming: whether finishing the file (the cover picture, the final
// header) counts; without it the time ends when every fed frame is written.
void recorderIngest(benchmark::State& state, bool closeInTiming)
{
    const auto& bytes = streamBytes();
    Base::FileUtil::SetCurExeDir(folder().string() + "/");
    simsite::setFreeBytesOverride(1ull << 40);
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    // A host keeps one recorder per stream and records again and again: the
    // timed recordings follow untimed ones that filled the frame history and
    // grew the stream ring, as a running host's would be.
    Rastrel::CRecordControler ctl;
    ctl.init();
    for (int i = 0; i < 3; ++i)
        recordOnce(ctl, bytes, chunk, nullptr, false);
    for (auto _ : state) {
        if (!recordOnce(ctl, bytes, chunk, &state, closeInTiming)) {
            state.SkipWithError("recording did not finish");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    // A recorder that drops frames is not ingesting them: both must stay 0.
    state.counters["dropped"] = static_cast<double>(ctl.droppedStreamFrames() + ctl.droppedRecordFrames());
}
void BM_RecorderIngest(benchmark::State& state) { recorderIngest(state, false); }
void BM_RecorderIngestAndClose(benchmark::State& state) { recorderIngest(state, true); }
BENCHMARK(BM_RecorderIngest)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecorderIngestAndClose)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSequentialWrite(benchmark::State& state)
{
    const auto& bytes = streamBytes();
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    const std::string path = (folder() / "plain.bin").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            std::fwrite(bytes.data() + at, 1, std::min(chunk, bytes.size() - at), f);
        std::fflush(f);
        std::fclose(f);
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainSequentialWrite)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of any recorder that takes the host's bytes before it returns:
// each piece copied into a reused buffer, then written.
void BM_CopyThenWrite(benchmark::State& state)
{
    const auto& bytes = streamBytes();
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    const std::string path = (folder() / "copy.bin").string();
    std::vector<std::uint8_t> buffer(chunk);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            const std::size_t n = std::min(chunk, bytes.size() - at);
            std::memcpy(buffer.data(), bytes.data() + at, n);
            std::fwrite(buffer.data(), 1, n, f);
        }
        std::fflush(f);
        std::fclose(f);
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyThenWrite)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the copy on the caller's thread and the write on another, as
// the recorder splits them: the caller copies into a ring of reused buffers,
// the writer writes each one filled and gives it back.
void BM_CopyAndWriteOnTwoThreads(benchmark::State& state)
{
    const auto& bytes = streamBytes();
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    const std::string path = (folder() / "copy2.bin").string();
    constexpr std::size_t kBuffers = 8;
    std::vector<std::vector<std::uint8_t>> buffers(kBuffers, std::vector<std::uint8_t>(chunk));
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::pair<std::size_t, std::size_t>> filled; // slot, length
        std::size_t freeBuffers = kBuffers;
        bool done = false;
        std::thread writer([&] {
            for (;;) {
                std::pair<std::size_t, std::size_t> item;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] { return !filled.empty() || done; });
                    if (filled.empty())
                        return;
                    item = filled.front();
                    filled.pop_front();
                }
                std::fwrite(buffers[item.first].data(), 1, item.second, f);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++freeBuffers;
                }
                changed.notify_all();
            }
        });
        std::size_t slot = 0;
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            const std::size_t n = std::min(chunk, bytes.size() - at);
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return freeBuffers > 0; });
                --freeBuffers;
            }
            std::memcpy(buffers[slot].data(), bytes.data() + at, n);
            {
                std::lock_guard<std::mutex> lock(mutex);
                filled.emplace_back(slot, n);
            }
            changed.notify_all();
            slot = (slot + 1) % kBuffers;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        changed.notify_all();
        writer.join();
        std::fflush(f);
        std::fclose(f);
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyAndWriteOnTwoThreads)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
