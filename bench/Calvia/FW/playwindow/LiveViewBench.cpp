// Sixteen live views of 640 x 512 thermal channels at 25 fps, each with the
// site's rules drawn with their readings and a draw callback, shown on
// sixteen offscreen surfaces for 10 s (ATELON_BENCH_SECONDS); against a bare
// loop that maps the same temperature grids through the same palette into a
// QImage and draws it with QPainter::drawImage on the same widgets at the
// same pace. Reported, never asserted: the frames shown per second per
// surface on both sides, their ratio and the frames the engine dropped.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "bench/Calvia/FW/playwindow/BenchSurface.h"
#include "platform/Lantor/BasePreview.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Render.h"
#include "platform/SimSite/Site.h"

namespace {

using playbench::Seconds;
using playbench::Surface;

constexpr int kViews = 16;
// SiteText() writes 640, 512 and 25 into its JSON as literals, so a change to the size or rate
// here must be made there too, or the two sides measure different pictures.
constexpr int kWidth = 640;
constexpr int kHeight = 512;
constexpr int kFps = 25;

// Joins raw JSON pieces into one device with kViews channels numbered from 1. Only the number,
// guid, name and scene seed follow i, so the views cost alike but differ in noise. The comma goes
// before each channel except the first, since JSON allows none after the last.
std::string SiteText()
{
    std::string channels;
    for (int i = 1; i <= kViews; ++i) {
        channels += std::string(i > 1 ? "," : "") + R"({"no": )" + std::to_string(i) + R"(, "guid": "ch-)"
            + std::to_string(i) + R"(", "name": "T)" + std::to_string(i)
            + R"(", "kind": "thermal", "sensor": {"w": 640, "h": 512},
              "streams": {"main": {"w": 640, "h": 512, "fps": 25}},
              "rules": {"1": [{"id": 1, "name": "P1", "type": 0, "points": [{"x": 0.5, "y": 0.5}]},
                              {"id": 2, "name": "A2", "type": 1, "points": [{"x": 0.1, "y": 0.1}, {"x": 0.4, "y": 0.1},
                                                                            {"x": 0.4, "y": 0.4}, {"x": 0.1, "y": 0.4}]}]},
              "scene": {"background": 20, "noise": 0.4, "seed": )"
            + std::to_string(i) + R"(, "hotSpots": [{"x": 0.3, "y": 0.6, "radius": 0.2, "peak": 30, "period": 7}]}})";
    }
    return R"({"devices": [{"id": "B", "guid": "dev-b", "category": "IPC", "channels": [)" + channels + "]}]}";
}

class Preview final : public Lantor::CBasePreview {
public:
    // The channel number counts from 1, as in SiteText(), so callers with an index from 0 pass i +
    // 1.
    explicit Preview(int channel)
        : m_channel(channel)
    {
    }
    orvo7731::ICamera* GetPreviewCamera() const override { return nullptr; }
    bool GetTarget(Target& target) const override
    {
        // Channel 3 gives "cam-3", "dev-b", 3, 0. The second value has to match the device guid in
        // SiteText().
        target = { "cam-" + std::to_string(m_channel), "dev-b", m_channel, 0 };
        return true;
    }

private:
    int m_channel;
};

// Draws a cross about 20 pixels wide and high around the frame's centre, (320, 256).
void DrawCross(long, HDC dc, void*)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, kWidth / 2 - 10, kHeight / 2, nullptr);
    LineTo(dc, kWidth / 2 + 10, kHeight / 2);
    MoveToEx(dc, kWidth / 2, kHeight / 2 - 10, nullptr);
    LineTo(dc, kWidth / 2, kHeight / 2 + 10);
    // The old pen goes back into the context first, because GDI does not delete an object that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Engine(benchmark::State& state)
{
    simsite::Site::instance().loadText(SiteText());
    for (auto _ : state) {
        // The previews hold on to surfaces handed over as raw pointers. Declared second, they are
        // destroyed first, so the surfaces outlive them.
        std::vector<std::unique_ptr<Surface>> surfaces;
        std::vector<std::unique_ptr<Preview>> previews;
        for (int i = 0; i < kViews; ++i) {
            surfaces.push_back(std::make_unique<Surface>(kWidth, kHeight));
            surfaces.back()->show();
            previews.push_back(std::make_unique<Preview>(i + 1));
            previews.back()->OpenShowRegion();
            previews.back()->RegisterDrawFun(&DrawCross, nullptr, 5);
            previews.back()->StartPreview(surfaces.back().get(), 0);
        }
        // Started after the last StartPreview(), so building the widgets and previews is not part
        // of the elapsed time.
        QElapsedTimer timer;
        timer.start();
        const qint64 until = static_cast<qint64>(Seconds() * 1000);
        while (timer.elapsed() < until) {
            // The 5 ms limit brings control back to the deadline check even when events keep
            // arriving. With nothing pending the call returns at once, so this loop polls rather
            // than sleeps.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Read again instead of reusing Seconds(), as the last round of events can run past the
        // deadline.
        const double elapsed = timer.elapsed() / 1000.0;
        int painted = 0;
        int dropped = 0;
        for (int i = 0; i < kViews; ++i) {
            painted += surfaces[i]->m_painted;
            dropped += previews[i]->droppedFramesForTesting();
            previews[i]->StopPreview();
        }
        // The average over all views: 4000 paints in 10 s on 16 views give 25.
        state.counters["fps_per_view"] = painted / elapsed / kViews;
        state.counters["dropped"] = dropped;
    }
}
// The body runs for Seconds() by itself, so one iteration is enough. A further one would overwrite
// the counters, which are assigned and not added up.
BENCHMARK(Engine)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BareLoop(benchmark::State& state)
{
    simsite::Site::instance().loadText(SiteText());
    // This looks up the device's "id", which is "B", not its guid "dev-b".
    const auto device = simsite::Site::instance().deviceById("B");
    std::vector<QRgb> palette(1024);
    for (int i = 0; i < 1024; ++i) {
        // Dividing by 1023 makes entry 0 the palette's start and entry 1023 its very end. The
        // table spares a paletteColor() call for each pixel.
        palette[i] = simsite::paletteColor(i / 1023.0);
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<Surface>> surfaces;
        for (int i = 0; i < kViews; ++i) {
            surfaces.push_back(std::make_unique<Surface>(kWidth, kHeight));
            surfaces.back()->show();
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 until = static_cast<qint64>(Seconds() * 1000);
        qint64 frame = 0;
        while (timer.elapsed() < until) {
            // Taken once per pass, so all sixteen scenes are rendered for the same moment.
            const double t = 1718000000.0 + timer.elapsed() / 1000.0;
            for (int i = 0; i < kViews; ++i) {
                const simsite::Channel& channel = *device->channel(i + 1);
                const std::vector<double> temps = simsite::renderTemperatures(channel.scene, kWidth, kHeight, t);
                double lo = temps[0];
                double hi = temps[0];
                for (double v : temps) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                // A uniform grid has hi equal to lo. The span of 1.0 then avoids 0 / 0 and sends
                // every pixel to entry 0.
                const double span = hi > lo ? hi - lo : 1.0;
                QImage image(kWidth, kHeight, QImage::Format_RGB32);
                for (int y = 0; y < kHeight; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    for (int x = 0; x < kWidth; ++x) {
                        // The grid is stored row by row. With lo 20 and hi 50, a value of 35 gives
                        // 0.5 * 1023, cut to entry 511, while hi itself gives 1023, the last valid
                        // entry.
                        line[x] = palette[static_cast<int>((temps[y * kWidth + x] - lo) / span * 1023.0)];
                    }
                }
                surfaces[i]->ShowFrame(image);
            }
            ++frame;
            // The same pace as the streams: the next frame when it is due.
            const qint64 due = frame * 1000 / kFps;
            // Due times come from the frame count, so delays do not add up: the third wait ends at
            // 120 ms. A pass that is already late skips the wait, and the loop catches up without
            // dropping a frame.
            while (timer.elapsed() < due) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
        }
        const double elapsed = timer.elapsed() / 1000.0;
        int painted = 0;
        for (const auto& surface : surfaces) {
            painted += surface->m_painted;
        }
        state.counters["fps_per_view"] = painted / elapsed / kViews;
    }
}
BENCHMARK(BareLoop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
