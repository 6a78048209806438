// One day of one-minute record files (1,440) from the search to a painted
// time slider: the record-file search controller over the playback layer,
// its files, the slider's segments of them (times, colour, type) as
// the time-slider bar makes them, added to the slider and the slider
// painted into an image; against a bare loop filling
// the same 1,440 rectangles with QPainter::fillRect into an image of the
// slider's size.

#include <ctime>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include "platform/Glimmet/MultiTimeSlider.h"
#include "platform/Tambrel/SearchFile.h"
#include "src/Calvia/FW/playwindow/ParsePlaybackFile.h"
#include "src/Calvia/FW/playwindow/SearchFileController.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace {

using OrvoPlayWindow::CParsePlaybackFile;
using OrvoPlayWindow::CSearchCameraFileController;

constexpr int kFiles = 1440;
constexpr int kWidth = 640;

// A recorder keeping one-minute files since the start of yesterday.
constexpr const char* kSite = R"({"devices": [
  {"id": "R", "guid": "dev-r", "category": "NVR", "loginHandle": 2001, "channels": [
    {"no": 2, "guid": "ch-r2", "name": "Yard", "kind": "optical", "streams": {"main": {"w": 32, "h": 24, "fps": 5}},
     "recordPlan": {"kind": 1, "recordType": 0, "segmentLength": 60, "daysBack": 1, "bitrate": 100}}]}]})";

// Yesterday, whole: [start, start + 86399].
std::time_t Yesterday()
{
    const std::time_t now = pwtest::kSiteMs / 1000;
    return now - now % 86400 - 86400;
}

struct Rig {
    Rig()
    {
        simsite::Site::instance().loadText(kSite);
        Tambrel::SetSearchLatencyForTesting(0);
    }
    ~Rig() { Tambrel::SetSearchLatencyForTesting(50); }
    pwtest::Environment env;
    pwtest::FakeCamera camera { "cam-yard", "dev-r", 2, 2001 };
};

void BM_SearchToPaintedSlider(benchmark::State& state)
{
    Rig rig;
    const std::time_t begin = Yesterday();
    Glimmet::CMultiTimeSlider slider;
    slider.SetShowSimplifyMode();
    slider.resize(kWidth, slider.GetHintHeight());
    QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        CSearchCameraFileController search;
        bool done = false;
        QObject::connect(&search, &CSearchCameraFileController::SignalSearchFileComplete, [&] { done = true; });
        if (!search.SearchFiles(&rig.camera, begin, begin + 86399)) {
            state.SkipWithError("the search did not start");
            return;
        }
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        std::vector<Tambrel::CPlaybackFile*> files;
        search.GetFiles(files);
        if (static_cast<int>(files.size()) != kFiles) {
            state.SkipWithError("not one day of one-minute files");
            return;
        }
        slider.ClearTime(0);
        slider.AddTime(CParsePlaybackFile::GetTimeSegments(files), 0);
        slider.SetPlayTime(0, static_cast<quint32>(begin + 43200), true);
        slider.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_SearchToPaintedSlider)->Unit(benchmark::kMillisecond);

void BM_BareFillRects(benchmark::State& state)
{
    QImage image(kWidth, Glimmet::CMultiTimeSlider().GetHintHeight(), QImage::Format_ARGB32_Premultiplied);
    const QColor colour(30, 144, 255);
    for (auto _ : state) {
        QPainter painter(&image);
        const double step = static_cast<double>(kWidth) / kFiles;
        for (int i = 0; i < kFiles; ++i) {
            painter.fillRect(QRectF(i * step, image.height() / 2.0, step, image.height() / 2.0), colour);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_BareFillRects)->Unit(benchmark::kMillisecond);

} // namespace
