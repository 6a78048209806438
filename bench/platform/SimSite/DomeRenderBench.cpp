// The frames of the demo site's dual dome D2 (the 1920 x 1080 optical and the
// 384 x 288 thermal channel, one picture of each per iteration, 40 ms apart as
// at 25 fps) rendered while the dome turns right from preset 2, each frame
// reading the dome's view from the state file; against the same channels
// without their guids, which belong to no device and so are drawn by the
// home-view renderer as before the dome existed. The ratio of the two frame
// rates is the cost of the dome (goal: the moving frames at least 0.9 x).
// Run: build/bench/bench_SimSiteDomeRender

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

namespace {

constexpr std::int64_t kStartMs = 1765000000000;
constexpr std::int64_t kFrameMs = 40;

std::atomic<std::int64_t> g_now{kStartMs};

struct Fixture {
    QTemporaryDir dir;
    const simsite::Device* d2 = nullptr;
    std::shared_ptr<const simsite::SiteData> data;

    Fixture()
    {
        simsite::Clock::set([] { return simsite::Clock::TimePoint(std::chrono::milliseconds(g_now.load())); });
        simsite::State::instance().setPath(dir.path().toStdString() + "/site-state.json");
        simsite::Site::instance().load(ATELON_DEMO_SITE);
        data = simsite::Site::instance().data();
        for (const simsite::Device& d : data->devices)
            if (d.id == "D2")
                d2 = &d;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void renderBoth(benchmark::State& state, const simsite::Channel& optical, const simsite::Channel& thermal)
{
    std::int64_t ms = g_now.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        ms += kFrameMs;
        const QImage a = simsite::renderFrame(optical, ms);
        const QImage b = simsite::renderFrame(thermal, ms);
        benchmark::DoNotOptimize(a.constBits());
        benchmark::DoNotOptimize(b.constBits());
        frames += 2;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_LandedHomeView(benchmark::State& state)
{
    Fixture& f = fixture();
    simsite::Channel optical = *f.d2->channel(1);
    simsite::Channel thermal = *f.d2->channel(2);
    optical.guid.clear();
    thermal.guid.clear();
    renderBoth(state, optical, thermal);
}

void BM_DomeMoving(benchmark::State& state)
{
    Fixture& f = fixture();
    g_now = kStartMs;
    simsite::callPreset(*f.d2, 2);
    simsite::startMove(*f.d2, simsite::DomeMove::Right, 2);
    renderBoth(state, *f.d2->channel(1), *f.d2->channel(2));
    simsite::stopMove(*f.d2);
}

} // namespace

BENCHMARK(BM_LandedHomeView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomeMoving)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
