// A stress host of the recorder library: it records a simulated camera's raw
// stream through the exported class while the stream is damaged or fed
// faster than a disk can take, then compares every stored payload with the
// frame that was fed under its number.
//
//   rastrel_stress <mode> [--long]
//     cut          frames cut short at random places
//     falseheader  a plausible but false header before the first frame
//     noise        random bytes between frames
//     huge         headers declaring huge payloads between frames
//     fullspeed    unpaced feed for a bounded time, recording again after
//                  every file that reaches its size limit
//     paced        a 120 fps stream fed at its pace
//     bigframes    16 MiB frames at 25 fps, fed at their pace: the frame
//                  history must stay within its byte bound; the long form
//                  fills files to their size limit and records again
//
// Each frame's payload begins with its 64-bit sequence number, so a stored
// payload names the fed frame it must equal. Prints one line of figures per
// mode; exit code 0 when no stored frame differs from its fed frame, every
// start had exactly one result and the peak resident memory stayed bounded.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "src/Rastrel/Rastrel.h"
#include "tests/src/Rastrel/host/HostCheck.h"
#include "src/Rastrel/offline_lib/offline_engine.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"

namespace {

constexpr std::int64_t kEpoch = 1718000000000;
constexpr int kLogin = 1001;
constexpr std::size_t kStampSize = sizeof(std::uint64_t);
constexpr int kHistoryMiB = 512; // the recorder's default history bound
// Besides the history: the stream ring (up to 256 MiB), pooled payload
// buffers (64 MiB), the host's own frames and read buffer, freed heap not yet
// given back, and the libraries. Without the history's byte bound, 16 MiB
// frames alone take 3.2 GiB. Under ThreadSanitizer the resident figure also
// holds the shadow of every byte the run touched, some hundreds of MiB more.
#if defined(__SANITIZE_THREAD__)
constexpr int kRssSlackMiB = 768 + 512;
#else
constexpr int kRssSlackMiB = 768;
#endif


long peakRssKiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Results of the recordings, by start.
struct Results {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, std::string>> calls;

    static void callback(std::int32_t code, const char* path, std::int32_t, std::uint64_t userData)
    {
        auto* self = reinterpret_cast<Results*>(static_cast<std::uintptr_t>(userData));
        std::lock_guard<std::mutex> lock(self->mutex);
        self->calls.emplace_back(code, path ? path : "");
        self->changed.notify_all();
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }
    bool waitForCount(std::size_t n, std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return calls.size() >= n; });
    }
};

// The camera: a few distinct frames, each fed with its own sequence number in
// its frame number field and at the start of its payload.
class Camera {
public:
    Camera(const simsite::Channel& channel, int fps, int distinct) : m_fps(fps)
    {
        for (int i = 0; i < distinct; ++i)
            m_frames.push_back(simsite::rawFrame(channel, kEpoch + i * 1000 / fps, 0, fps));
        m_frameSize = m_frames.front().size();
    }
    std::size_t frameSize() const { return m_frameSize; }
    std::size_t payloadSize() const { return m_frameSize - simsite::kFrameHeaderSize; }

    // The bytes of frame n as fed.
    const std::vector<std::uint8_t>& frame(std::uint64_t n)
    {
        std::vector<std::uint8_t>& f = m_frames[n % m_frames.size()];
        const std::uint32_t frameNo = static_cast<std::uint32_t>(n);
        std::memcpy(f.data() + kFrameNoOffset, &frameNo, sizeof(frameNo));
        std::memcpy(f.data() + simsite::kFrameHeaderSize, &n, kStampSize);
        return f;
    }
    // Whether a stored payload equals the payload fed as frame n.
    bool matches(const std::uint8_t* payload, std::size_t length)
    {
        if (length != payloadSize())
            return false;
        std::uint64_t n = 0;
        std::memcpy(&n, payload, kStampSize);
        const std::vector<std::uint8_t>& f = frame(n);
        return std::memcmp(f.data() + simsite::kFrameHeaderSize, payload, length) == 0;
    }

private:
    static constexpr std::size_t kFrameNoOffset = 20;
    int m_fps;
    std::vector<std::vector<std::uint8_t>> m_frames;
    std::size_t m_frameSize = 0;
};

struct Figures {
    std::uint64_t fed = 0;
    std::uint64_t stored = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t starts = 0;
    std::uint64_t sizeLimits = 0; // files closed at their size limit
};

// Checks every stored frame of a finished raw video file, then removes it.
void verifyFile(const std::string& path, Camera& camera, Figures& figures)
{
    FILE* f = nullptr;
    if (Offline_Video_Decompose_Construction(path.c_str(), &f) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        ++hostcheck::g_failures;
        return;
    }
    OFFLINE_VIDEO_INFO info{};
    CHECK(Offline_Video_Decompose_Video_Info(f, &info) == 0);
    const std::int32_t len = info.one_raw_data_length;
    std::vector<unsigned char> buf(static_cast<std::size_t>(len > 0 ? len : 0));
    for (std::uint32_t i = 0; i < info.general_info.frame_total && len > 0; ++i) {
        std::fseek(f, info.first_raw_data_offset + static_cast<long>(i) * len, SEEK_SET);
        OFFLINE_VIDEO_FRAME frame{};
        if (std::fread(buf.data(), 1, buf.size(), f) != buf.size() ||
            Offline_Video_Decompose_One_Raw_Frame(buf.data(), &len, &frame) != 0) {
            ++figures.mismatches;
            continue;
        }
        ++figures.stored;
        if (!camera.matches(frame.raw_data, static_cast<std::size_t>(frame.raw_data_length)))
            ++figures.mismatches;
    }
    Offline_Video_Decompose_Deconstruction(&f);
    std::filesystem::remove(path);
    std::filesystem::path cover(path);
    std::filesystem::remove(cover.replace_extension(".jpeg"));
}

std::string tmpDir()
{
    const char* t = std::getenv("ATELON_TEST_TMP");
    return std::string(t ? t : "/tmp") + "/rastrel_stress_" + std::to_string(::getpid()) + "/";
}

class Run {
public:
    Run(Camera& camera, int fps) : m_camera(camera), m_fps(fps) { m_recorder.init(); }
    ~Run() { m_recorder.unInit(); }

    void start()
    {
        Rastrel::RawRecordParam p;
        p.fps = m_fps;
        p.userId = kLogin;
        p.snapshotOption = 0;
        p.channel = 1;
        p.saveDir = tmpDir();
        p.playerText1 = "D1";
        p.playerText2 = tmpDir() + "player";
        p.userData = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&m_results));
        p.callback = &Results::callback;
        m_recorder.start(p);
        ++m_figures.starts;
    }
    // Stops, waits for the result of every start and checks the files.
    void finish()
    {
        // The library parses and writes off this thread: what was fed last
        // is given time to arrive before the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        m_recorder.stop();
        CHECK(m_results.waitForCount(m_figures.starts));
        // A second result for one start would arrive by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CHECK(m_results.count() == m_figures.starts);
        verifyPending();
    }
    void verifyPending()
    {
        std::vector<std::pair<int, std::string>> calls;
        {
            std::lock_guard<std::mutex> lock(m_results.mutex);
            calls = m_results.calls;
        }
        for (std::size_t i = m_verified; i < calls.size(); ++i) {
            // A file is never lost: no write fails, and a file closed at its
            // size limit is named and holds frames.
            CHECK(calls[i].first != WriteFailed);
            CHECK(calls[i].first != RecordSizeLimit || !calls[i].second.empty());
            if (calls[i].first == RecordSizeLimit)
                ++m_figures.sizeLimits;
            if (!calls[i].second.empty()) {
                const std::uint64_t before = m_figures.stored;
                verifyFile(calls[i].second, m_camera, m_figures);
                CHECK(m_figures.stored > before);
            }
        }
        m_verified = calls.size();
    }
    void feed(const std::uint8_t* p, std::size_t n)
    {
        m_recorder.inputStream(p, n);
        m_fedBytes += n;
    }
    void feedFrame(std::uint64_t n)
    {
        const auto& f = m_camera.frame(n);
        feed(f.data(), f.size());
        ++m_figures.fed;
    }
    void feedFrameCut(std::uint64_t n, std::size_t keep)
    {
        const auto& f = m_camera.frame(n);
        feed(f.data(), std::min(keep, f.size()));
        ++m_figures.fed;
    }
    Rastrel::CRastrel& recorder() { return m_recorder; }
    Results& results() { return m_results; }
    Figures& figures() { return m_figures; }
    std::uint64_t fedBytes() const { return m_fedBytes; }

private:
    Camera& m_camera;
    int m_fps;
    Rastrel::CRastrel m_recorder;
    Results m_results;
    Figures m_figures;
    std::size_t m_verified = 0;
    std::uint64_t m_fedBytes = 0;
};

std::vector<std::uint8_t> headerDeclaring(int w, int h, std::uint32_t length)
{
    std::vector<std::uint8_t> header(simsite::kFrameHeaderSize);
    simsite::FrameHeaderFields f;
    f.width = w;
    f.height = h;
    f.payloadLength = length;
    simsite::writeFrameHeader(header.data(), f);
    return header;
}

// batchMiB: the second of stored frames the record worker holds while it
// writes it (or waits for a full file to close), no longer in the history
// once the stream has moved on by its bound.
void report(const char* mode, Run& run, double seconds, long batchMiB)
{
    const Figures& f = run.figures();
    const std::uint64_t dropped = f.fed > f.stored ? f.fed - f.stored : 0;
    std::printf("%-12s fed %llu stored %llu dropped %llu mismatches %llu starts %llu results %zu size limits %llu "
                "fed %.1f MB in %.1f s (%.0f MB/s) peak RSS %ld MiB\n",
                mode, static_cast<unsigned long long>(f.fed), static_cast<unsigned long long>(f.stored),
                static_cast<unsigned long long>(dropped), static_cast<unsigned long long>(f.mismatches),
                static_cast<unsigned long long>(f.starts), run.results().count(),
                static_cast<unsigned long long>(f.sizeLimits), run.fedBytes() / 1e6, seconds,
                seconds > 0 ? run.fedBytes() / 1e6 / seconds : 0.0, peakRssKiB() / 1024);
    CHECK(f.mismatches == 0);
    CHECK(f.stored > 0);
    CHECK(peakRssKiB() / 1024 < kHistoryMiB + kRssSlackMiB + batchMiB);
}

int runMode(const std::string& mode, bool longForm, const simsite::Channel& channel)
{
    const int fps = mode == "paced" ? 120 : 25;
    Camera camera(channel, fps, mode == "bigframes" ? 3 : 16);
    Run run(camera, fps);
    std::mt19937_64 rng(2024);
    const auto begin = std::chrono::steady_clock::now();
    const std::uint64_t frames = longForm ? 20000 : 400;

    if (mode == "cut" || mode == "falseheader" || mode == "noise" || mode == "huge") {
        if (mode == "falseheader") {
            // The library resets its stream on its worker after init; the
            // header must come after that reset to be seen at all.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto h = headerDeclaring(channel.sensorW, channel.sensorH + 40,
                                           static_cast<std::uint32_t>(channel.sensorW * (channel.sensorH + 40) * 2));
            run.feed(h.data(), h.size());
        }
        run.start();
        std::uniform_int_distribution<std::size_t> cutAt(1, camera.frameSize() - 1);
        for (std::uint64_t n = 0; n < frames; ++n) {
            if (mode == "cut" && n % 7 == 3) {
                run.feedFrameCut(n, cutAt(rng));
                continue;
            }
            run.feedFrame(n);
            if (mode == "noise" && n % 5 == 2) {
                std::vector<std::uint8_t> noise(rng() % 4000);
                for (auto& b : noise)
                    b = static_cast<std::uint8_t>(rng());
                run.feed(noise.data(), noise.size());
            }
            if (mode == "huge" && n % 9 == 4) {
                // Beyond any sensor, and a plausible 4096 x 4096 one.
                const auto a = headerDeclaring(0, 0, 0xFFFFFFF0u);
                const auto b = headerDeclaring(4096, 4096, 4096u * 4096u * 2u);
                run.feed(a.data(), a.size());
                run.feed(b.data(), b.size());
            }
        }
        run.finish();
    } else if (mode == "fullspeed") {
        // As fast as the library takes it, in 1 MiB pieces cut anywhere.
        const auto limit = std::chrono::seconds(longForm ? 60 : 3);
        std::vector<std::uint8_t> piece;
        std::uint64_t n = 0;
        constexpr std::size_t kPiece = 1u << 20;
        std::size_t doneResults = 0;
        run.start();
        while (std::chrono::steady_clock::now() - begin < limit) {
            while (piece.size() < kPiece) {
                const auto& f = camera.frame(n++);
                piece.insert(piece.end(), f.begin(), f.end());
                ++run.figures().fed;
            }
            run.feed(piece.data(), kPiece);
            piece.erase(piece.begin(), piece.begin() + kPiece);
            // A file that reached its size limit is checked, and recording
            // starts again.
            if (run.results().count() > doneResults) {
                doneResults = run.results().count();
                run.verifyPending();
                if (!run.recorder().isRecording())
                    run.start();
            }
        }
        run.figures().fed -= piece.size() / camera.frameSize(); // frames not fed whole
        run.finish();
    } else if (mode == "paced" || mode == "bigframes") {
        const std::uint64_t count = static_cast<std::uint64_t>(fps) * (longForm ? 60 : mode == "paced" ? 2 : 3);
        auto next = std::chrono::steady_clock::now();
        std::size_t doneResults = 0;
        run.start();
        for (std::uint64_t n = 0; n < count; ++n) {
            std::this_thread::sleep_until(next); // a camera sends at its frame rate
            next += std::chrono::microseconds(1000000 / fps);
            run.feedFrame(n);
            // The long form of bigframes fills a file in about five
            // seconds: each file closed at its size limit is checked, and
            // recording starts again.
            if (run.results().count() > doneResults) {
                doneResults = run.results().count();
                run.verifyPending();
                if (!run.recorder().isRecording())
                    run.start();
            }
        }
        run.finish();
        if (mode == "bigframes" && longForm)
            CHECK(run.figures().sizeLimits > 0);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const long batchMiB = static_cast<long>(fps * camera.payloadSize() >> 20);
    report(mode.c_str(), run, seconds, batchMiB);
    return hostcheck::g_failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "cut";
    const bool longForm = argc > 2 && std::string(argv[2]) == "--long";
    setenv("ATELON_SIM_EPOCH", std::to_string((kEpoch + 1500) / 1000.0).c_str(), 1);
    if (!getenv("ATELON_SIM_SITE"))
        setenv("ATELON_SIM_SITE", atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json"), 1);
    simsite::Site::instance().load(getenv("ATELON_SIM_SITE"));
    std::filesystem::create_directories(tmpDir());
    simsite::Channel channel = rectest::d1Thermal();
    if (mode == "fullspeed") {
        // The large sensor of the speed figures.
        channel.sensorW = 640;
        channel.sensorH = 512;
    } else if (mode == "bigframes") {
        // 2048 x (4094 + 2) u16 values: 16 MiB a frame, 200 frames would be
        // 3.2 GiB.
        channel.sensorW = 2048;
        channel.sensorH = 4094;
    }
    const int rc = runMode(mode, longForm, channel);
    std::filesystem::remove_all(tmpDir());
    return rc;
}
