// One tile playing back at speed 4 (16 seconds of record per second) for
// 10 s (ATELON_BENCH_SECONDS) through the playback layer, against the
// preview layer's live path on the same 640 x 512, 25 fps channel for the
// same time. Reported, never asserted: the frames shown per second on each
// side and the frames the live path dropped.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include "bench/Calvia/FW/playwindow/BenchSurface.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/Tambrel/Playback.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace {

using playbench::Seconds;
using playbench::Surface;

constexpr int kWidth = 640;
constexpr int kHeight = 512;
// The site's time is 22 400 s into its UTC day; ten-minute files since then.
constexpr std::time_t kNow = pwtest::kSiteMs / 1000;
constexpr std::time_t kToday = kNow - 22400;
constexpr std::time_t kSegment = 600;

constexpr const char* kSite = R"({"devices": [
  {"id": "R", "guid": "dev-r", "category": "NVR", "loginHandle": 2001, "channels": [
    {"no": 2, "guid": "ch-r2", "name": "Yard", "kind": "optical", "streams": {"main": {"w": 640, "h": 512, "fps": 25}},
     "recordPlan": {"kind": 1, "recordType": 0, "segmentLength": 600, "daysBack": 0, "bitrate": 4096}}]}]})";

class Preview final : public Lantor::CBasePreview {
public:
    orvo7731::ICamera* GetPreviewCamera() const override { return nullptr; }
    bool GetTarget(Target& target) const override
    {
        target = { "cam-yard", "dev-r", 2, 0 };
        return true;
    }
};

// Runs the GUI thread's queue for the measured time; seconds elapsed.
double RunFor()
{
    QElapsedTimer timer;
    timer.start();
    const qint64 until = static_cast<qint64>(Seconds() * 1000);
    while (timer.elapsed() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return timer.elapsed() / 1000.0;
}

void PlaybackAtSpeed4(benchmark::State& state)
{
    pwtest::Environment env;
    simsite::Site::instance().loadText(kSite);
    pwtest::FakeCamera camera { "cam-yard", "dev-r", 2, 2001 };
    for (auto _ : state) {
        std::vector<std::unique_ptr<Tambrel::CPlaybackFile>> files;
        std::vector<Tambrel::CPlaybackFile*> list;
        for (std::time_t begin = kToday; begin < kNow; begin += kSegment) {
            files.push_back(std::make_unique<Tambrel::CNVRContinuousFile>(begin, begin + kSegment - 1, 0, 0));
            list.push_back(files.back().get());
        }
        Surface surface(kWidth, kHeight);
        surface.show();
        Tambrel::CPlaybackCamera playback { false };
        Tambrel::PlaybackParam param;
        param.tmStart = kToday;
        if (!playback.SetParams(static_cast<HWND>(surface.winId()), &camera, list)
            || !playback.StartSequencePlayback(param, true)) {
            state.SkipWithError("the playback did not start");
            return;
        }
        // The speed is taken once the stream runs.
        QElapsedTimer wait;
        wait.start();
        while (playback.SetSpeedTo(4) != 1) {
            if (wait.elapsed() > 5000) {
                state.SkipWithError("the playback did not run");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double elapsed = RunFor();
        state.counters["fps"] = surface.m_painted / elapsed;
        state.counters["record_s_per_s"] = (playback.GetOSDTime() - kToday) / elapsed;
        playback.StopPlayback(false, 4, 0, false);
    }
}
BENCHMARK(PlaybackAtSpeed4)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void LivePath(benchmark::State& state)
{
    pwtest::Environment env;
    simsite::Site::instance().loadText(kSite);
    for (auto _ : state) {
        Surface surface(kWidth, kHeight);
        surface.show();
        Preview preview;
        preview.StartPreview(&surface, 0);
        const double elapsed = RunFor();
        state.counters["fps"] = surface.m_painted / elapsed;
        state.counters["dropped"] = preview.droppedFramesForTesting();
        preview.StopPreview();
    }
}
BENCHMARK(LivePath)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
