// A host of the recorder library as a camera client would be: it loads the
// staged library by path, feeds it a simulated camera's raw stream in random
// pieces at the stream's own pace, records and takes snapshots, and checks
// the files with the engine.
//
//   rastrel_host record   records a 25 fps stream at 10 fps for 3 s, then
//                         takes a snapshot
//   rastrel_host lowspace the volume is (simulated) nearly full
//
// Exit code 0 when every check held.

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "src/Rastrel/Rastrel.h"
#include "tests/src/Rastrel/host/HostCheck.h"
#include "tests/src/Rastrel/RecorderTestSupport.h"
#include "tests/src/Rastrel/RecordingReader.h"

namespace {


// The exported class and records, reached by their exported names only.
struct Library {
    // Set by load and never closed, so the library stays mapped until the process ends and the
    // function pointers below stay valid.
    void* handle = nullptr;
    void (*ctor)(void*) = nullptr;
    void (*dtor)(void*) = nullptr;
    void (*init)(void*) = nullptr;
    void (*unInit)(void*) = nullptr;
    // These records have non-trivial copies, so the C++ ABI passes one given by value as the
    // address of an object the caller builds and destroys. A plain pointer type therefore makes
    // the same call.
    void (*start)(void*, Rastrel::RawRecordParam*) = nullptr; // by value: the caller's object
    void (*stop)(void*) = nullptr;
    void (*inputStream)(void*, const unsigned char*, std::uint64_t) = nullptr;
    bool (*snapshot)(void*, Rastrel::RawSnapshotParam*) = nullptr;
    bool (*isRecording)(void*) = nullptr;
    // The string is built by the library and destroyed by this host, so both must use the same
    // std::string layout.
    std::string (*getLastPicturePath)(void*) = nullptr;
    void (*recordCtor)(void*) = nullptr;
    void (*recordDtor)(void*) = nullptr;
    void (*snapshotCtor)(void*) = nullptr;
    void (*snapshotDtor)(void*) = nullptr;

    // F is deduced from the field that receives the address, so nothing checks the signature
    // against the export: a field's type has to be kept in step with the mangled name by hand.
    template <typename F>
    bool resolve(F& fn, const char* name)
    {
        fn = reinterpret_cast<F>(dlsym(handle, name));
        if (!fn)
            std::fprintf(stderr, "missing export %s\n", name);
        return fn != nullptr;
    }

    // Stops at the first name that does not resolve, so one run reports one missing export. The
    // pointers are usable only after this has returned true.
    bool load(const std::string& path)
    {
        // RTLD_NOW binds every function at once, so an unresolved one fails here and not in the
        // middle of a check. RTLD_LOCAL keeps the library's symbols from serving later loads.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
            return false;
        }
        // Looked up only to prove that the export exists; the address is dropped and never called.
        void (*storage)(void*) = nullptr;
        return resolve(ctor, "_ZN7Rastrel8CRastrelC1Ev") && resolve(dtor, "_ZN7Rastrel8CRastrelD1Ev") &&
            resolve(init, "_ZN7Rastrel8CRastrel4initEv") && resolve(unInit, "_ZN7Rastrel8CRastrel6unInitEv") &&
            resolve(start, "_ZN7Rastrel8CRastrel5startENS_14RawRecordParamE") &&
            resolve(stop, "_ZN7Rastrel8CRastrel4stopEv") &&
            resolve(inputStream, "_ZN7Rastrel8CRastrel11inputStreamEPKhm") &&
            resolve(snapshot, "_ZN7Rastrel8CRastrel8snapshotENS_16RawSnapshotParamE") &&
            resolve(isRecording, "_ZN7Rastrel8CRastrel11isRecordingEv") &&
            resolve(getLastPicturePath, "_ZN7Rastrel8CRastrel18getLastPicturePathB5cxx11Ev") &&
            resolve(recordCtor, "_ZN7Rastrel14RawRecordParamC1Ev") &&
            resolve(recordDtor, "_ZN7Rastrel14RawRecordParamD1Ev") &&
            resolve(snapshotCtor, "_ZN7Rastrel16RawSnapshotParamC1Ev") &&
            resolve(snapshotDtor, "_ZN7Rastrel16RawSnapshotParamD1Ev") &&
            resolve(storage, "_ZN7Rastrel17setStoragePointerERKSt10shared_ptrIN2el4base7StorageEE");
    }
};

// Storage for one exported object, built and destroyed by the library.
template <typename T>
struct Object {
    // Size and alignment come from the header this host was built with, so they must agree with
    // the library's own idea of T.
    alignas(T) unsigned char bytes[sizeof(T)];
    void (*dtor)(void*);
    Object(void (*ctor)(void*), void (*d)(void*)) : dtor(d) { ctor(bytes); }
    ~Object() { dtor(bytes); }
    T* operator->() { return reinterpret_cast<T*>(bytes); }
    T* get() { return reinterpret_cast<T*>(bytes); }
};
// Unlike Object, this has no destructor: each check calls ctor, init, unInit and dtor itself, in
// that order.
struct Recorder {
    alignas(void*) unsigned char bytes[sizeof(void*)];
};
static_assert(sizeof(Rastrel::CRastrel) == sizeof(void*), "the recorder holds one pointer");

constexpr std::int64_t kEpoch = 1718000000000; // the stream's first frame
constexpr int kLogin = 1001;

// Feeds frames at the stream's pace; each tick's bytes go out in random
// pieces, some held back until the next tick.
class Camera {
public:
    // The clock starts here, with the first frame due at once, so a camera is built right before
    // its first run.
    Camera(Library& lib, void* recorder) : m_lib(lib), m_recorder(recorder)
    {
        m_stream.channel = rectest::d1Thermal();
        m_stream.startMs = kEpoch;
        m_next = std::chrono::steady_clock::now();
    }
    // Frame numbers carry on from one call to the next: run(25) then run(75) feeds frames 0..24,
    // then 25..99.
    void run(std::uint32_t frames)
    {
        std::uniform_int_distribution<std::size_t> piece(1, 60000);
        for (std::uint32_t i = 0; i < frames; ++i) {
            std::this_thread::sleep_until(m_next); // a camera sends at its frame rate
            m_next += std::chrono::milliseconds(1000 / m_stream.fps);
            const auto f = m_stream.frame(m_stream.next++);
            m_pending.insert(m_pending.end(), f.begin(), f.end());
            // Holds back 0 to 499 bytes, never more than are pending, so the subtractions below
            // cannot wrap. The last frame of a run holds back nothing, so each run ends on a frame
            // boundary.
            const std::size_t keep = i + 1 < frames ? std::min<std::size_t>(m_pending.size(), piece(m_rng) % 500) : 0;
            std::size_t at = 0;
            while (at < m_pending.size() - keep) {
                // At least one byte goes out each time, so the loop ends; a cut may fall inside a
                // header as well as a payload.
                const std::size_t n = std::min(piece(m_rng), m_pending.size() - keep - at);
                m_lib.inputStream(m_recorder, m_pending.data() + at, n);
                at += n;
            }
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(at));
        }
        // Gives the library time to work through the last bytes before the caller starts, stops or
        // checks. m_next is not moved, so at 40 ms a frame the next run finds its first few frames
        // already due and sends them without waiting.
        std::this_thread::sleep_until(m_next + std::chrono::milliseconds(200));
    }
    rectest::Stream& stream() { return m_stream; }

private:
    Library& m_lib;
    void* m_recorder;
    rectest::Stream m_stream;
    std::vector<std::uint8_t> m_pending;
    // A fixed seed, so the same piece sizes come up in every run.
    std::mt19937 m_rng{2024};
    std::chrono::steady_clock::time_point m_next;
};

// The process id keeps runs side by side apart. Callers append names directly, so the trailing
// slash must stay.
std::string tmpDir()
{
    const char* t = std::getenv("ATELON_TEST_TMP");
    return std::string(t ? t : "/tmp") + "/rastrel_host_" + std::to_string(::getpid()) + "/";
}

void fillRecord(Rastrel::RawRecordParam* p, rectest::Collector& calls)
{
    p->fps = 10;
    p->userId = kLogin;
    p->channel = 1;
    p->saveDir = tmpDir() + "rec/";
    p->playerText1 = "D1";
    p->playerText2 = tmpDir() + "player";
    p->userData = calls.userData();
    p->callback = &rectest::Collector::callback;
}

void fillSnapshot(Rastrel::RawSnapshotParam* p, rectest::Collector& calls)
{
    p->userId = kLogin;
    p->channel = 1;
    p->saveDir = tmpDir() + "snap/";
    p->playerText1 = "D1";
    p->playerText2 = tmpDir() + "player";
    p->userData = calls.userData();
    p->callback = &rectest::Collector::callback;
}

// The collector is declared first and outlives unInit, so a late callback still has a live target.
int record(Library& lib)
{
    rectest::Collector calls;
    Recorder recorder;
    lib.ctor(recorder.bytes);
    lib.init(recorder.bytes);
    Camera camera(lib, recorder.bytes);
    camera.run(25); // one second before the recording

    {
        // The parameters are destroyed as soon as start returns, while the recording goes on, so
        // the recorder has to keep its own copy of what it needs.
        Object<Rastrel::RawRecordParam> param(lib.recordCtor, lib.recordDtor);
        fillRecord(param.get(), calls);
        lib.start(recorder.bytes, param.get());
    }
    CHECK(lib.isRecording(recorder.bytes));
    camera.run(75); // three seconds at 25 fps
    lib.stop(recorder.bytes);
    CHECK(!lib.isRecording(recorder.bytes));

    rectest::Collector::Call done;
    CHECK(calls.waitFor(RecordFinished, done));
    CHECK(std::regex_match(done.path, std::regex(".*/rec/TR_[0-9]{17}\\.rv")));
    // The size passed to the callback is the path's length plus one, not the size of the file.
    CHECK(done.size == static_cast<int>(done.path.size() + 1));

    // Every recorded frame, its raw data and the camera's parameters are in
    // the file.
    const rectest::Recording rec = rectest::readRecording(done.path);
    CHECK(rec.ok);
    // Three seconds at 10 fps.
    CHECK(rec.headers.size() == 30);
    for (std::size_t i = 0; i < rec.headers.size() && i < 30; ++i) {
        // Recording begins at frame 25, and each 25 fed frames yield 10. Integer division spaces
        // them: i = 0 gives 25 + 2 - 1 = 26, i = 1 gives 29, i = 9 gives 49, and i = 10 starts the
        // next second at 51.
        const std::uint32_t source = 25 + static_cast<std::uint32_t>((i / 10) * 25 + (i % 10 + 1) * 25 / 10 - 1);
        CHECK(rec.payloads[i] == simsite::rawPayload(camera.stream().channel, camera.stream().timeOf(source)));
        CHECK(rec.headers[i].FrameRate == 10);
    }
    CHECK(rec.info.general_info.total_time == 3);
    CHECK(rec.load != nullptr);
    // CHECK only counts a failure and carries on, so the null case needs its own guard.
    if (rec.load) {
        const auto device = simsite::Site::instance().deviceById("D1");
        const auto calibration = simsite::calibrationBytes(*device.device);
        CHECK(std::string(rec.load->device_info.serial_number) == device->ident);
        CHECK(rec.load->calibration_file_cnt == 1);
        CHECK(rec.load->calibration_file[0].calibration_file_length == calibration.size());
        CHECK(std::memcmp(rec.load->calibration_file[0].data, calibration.data(), calibration.size()) == 0);
        CHECK(rec.load->point_rule_num == 1 && rec.load->line_rule_num == 1 && rec.load->polygon_rule_num == 1);
        CHECK(std::string(rec.load->point_rule[0].name) == "Point1");
        // 1200 and 24.5 are exact in a float, so comparing with == is sound.
        CHECK(rec.load->temp_ctrl_cfg_ex.temprange_high_temperature == 1200.0f);
        CHECK(rec.load->temp_ctrl_cfg.enviro_temp == 24.5f);
    }

    {
        Object<Rastrel::RawSnapshotParam> param(lib.snapshotCtor, lib.snapshotDtor);
        fillSnapshot(param.get(), calls);
        CHECK(lib.snapshot(recorder.bytes, param.get()));
    }
    rectest::Collector::Call shot;
    // No waiting: the callback must have been made by the time snapshot returned.
    CHECK(calls.waitFor(SnapshotWritten, shot, std::chrono::milliseconds(0)));
    CHECK(std::regex_match(shot.path, std::regex(".*/snap/IR_[0-9]{17}\\.jpeg")));
    CHECK(lib.getLastPicturePath(recorder.bytes) == shot.path);
    const rectest::Picture pic = rectest::readPicture(shot.path);
    CHECK(pic.ok);
    if (pic.ok) {
        // The player's picture is of the fixed clock's second: the frames
        // 25..49 of the stream.
        const std::vector<std::uint8_t> raw(pic.info->rawData.data,
                                            pic.info->rawData.data + pic.info->rawData.raw_data_len);
        // Which frame of that second is taken is left open, so one match is enough. The clock
        // stands at kEpoch + 1500 ms; frame 25 is at + 1000 ms and frame 49 at + 1960 ms.
        bool same = false;
        for (std::uint32_t i = 25; i < 50; ++i)
            same = same || raw == simsite::rawPayload(camera.stream().channel, camera.stream().timeOf(i));
        CHECK(same);
        CHECK(std::string(pic.info->device_info.serial_number) == "TB2560/B1/0001");
    }

    lib.unInit(recorder.bytes);
    lib.dtor(recorder.bytes);
    return hostcheck::g_failures;
}

// Checks only the refusals; neither this function nor main brings about the shortage of space.
int lowSpace(Library& lib)
{
    rectest::Collector calls;
    Recorder recorder;
    lib.ctor(recorder.bytes);
    lib.init(recorder.bytes);
    Camera camera(lib, recorder.bytes);
    camera.run(30);
    {
        Object<Rastrel::RawRecordParam> param(lib.recordCtor, lib.recordDtor);
        fillRecord(param.get(), calls);
        lib.start(recorder.bytes, param.get());
    }
    // start returns nothing, so its refusal shows only here and in the callback.
    CHECK(!lib.isRecording(recorder.bytes));
    rectest::Collector::Call call;
    CHECK(calls.waitFor(FreeSpaceLow, call, std::chrono::milliseconds(0)));
    CHECK(call.path.empty() && call.size == 0);
    // Drops the call made by start, which could otherwise satisfy the wait after the snapshot.
    calls.calls.clear();
    {
        Object<Rastrel::RawSnapshotParam> param(lib.snapshotCtor, lib.snapshotDtor);
        fillSnapshot(param.get(), calls);
        CHECK(!lib.snapshot(recorder.bytes, param.get()));
    }
    CHECK(calls.waitFor(FreeSpaceLow, call, std::chrono::milliseconds(0)));
    lib.unInit(recorder.bytes);
    lib.dtor(recorder.bytes);
    return hostcheck::g_failures;
}

} // namespace

// Any mode other than lowspace runs the record check. Exit code 2 means the library could not be
// loaded or lacks an export.
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "record";
    // The library and this host read the same site and the same fixed clock:
    // the player's pictures are of the stream's second second.
    setenv("ATELON_SIM_EPOCH", std::to_string((kEpoch + 1500) / 1000.0).c_str(), 1);
    // A site named by the caller wins; otherwise the variable is set so that this process and the
    // library read the same file.
    if (!getenv("ATELON_SIM_SITE"))
        setenv("ATELON_SIM_SITE", atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json"), 1);
    simsite::Site::instance().load(getenv("ATELON_SIM_SITE"));

    Library lib;
    if (!lib.load(std::string(ATELON_STAGE_DIR) + "/lib/libRastrel.so"))
        return 2;
    const int failures = mode == "lowspace" ? lowSpace(lib) : record(lib);
    // The whole run counts as one test, however many checks failed; those are listed on stderr.
    std::printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
    // A passed run leaves nothing behind; a failed one keeps its files to look at.
    if (failures == 0) {
        // With an error code the removal does not throw on a file system error, so a failed
        // clean-up cannot turn a passed run into a failure.
        std::error_code ignored;
        std::filesystem::remove_all(tmpDir(), ignored);
    }
    // The count is not returned as it is: an exit status keeps eight bits, so 256 failures would
    // read as success.
    return failures == 0 ? 0 : 1;
}
