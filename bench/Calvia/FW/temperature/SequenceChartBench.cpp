// A day of raw history, one sample a second for three measures, set into
// the history chart as a search does (reset, axis, whole series, refresh:
// the main chart of the visible slices and the overview of the control
// bar), against a bare drawPolyline of the same points into an image of the
// chart's size.

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include "src/Calvia/FW/temperature/data/SequenceChart.h"

namespace {

constexpr int kSamples = 86400;
constexpr int kMeasures = 3;
constexpr int kWidth = 987;
constexpr int kHeight = 300;
const double kBegin = 1714924800; // a midnight
const int kColors[kMeasures] = { 0x26BDEB, 0x4D69F4, 0xA6006F };

struct Day {
    std::vector<double> times;
    std::vector<std::vector<double>> values;
    std::vector<double> axis;
    Day()
    {
        for (int i = 0; i < kSamples; ++i)
            times.push_back(kBegin + i);
        for (int m = 0; m < kMeasures; ++m) {
            values.emplace_back();
            for (int i = 0; i < kSamples; ++i)
                values.back().push_back(30 + 10 * m + 5 * std::sin(i * 0.001 + m));
        }
        for (int i = 0; i < 1439; ++i)
            axis.push_back(kBegin + 60.0 * i);
        axis.push_back(kBegin + 86400);
    }
};

const Day& day()
{
    static const Day d;
    return d;
}

void HistoryChart(benchmark::State& state)
{
    const Day& d = day();
    clientframework::SequenceChart chart;
    chart.resize(kWidth, kHeight);
    for (auto _ : state) {
        chart.resetData();
        chart.updateFullRange();
        chart.showControlBar();
        chart.setTimeAxis(d.axis);
        for (int m = 0; m < kMeasures; ++m) {
            const std::string key = "a-Box1-" + std::to_string(m);
            chart.setSeriesData(key, kColors[m], d.times, d.values[static_cast<std::size_t>(m)]);
            chart.setSeriesVisible(true, key);
        }
        chart.refresh();
        benchmark::DoNotOptimize(chart.drawCountForTesting());
    }
}

void BarePolyline(benchmark::State& state)
{
    const Day& d = day();
    const double span = 86400;
    for (auto _ : state) {
        // The plot and the overview strip, as the chart draws them.
        QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        for (int m = 0; m < kMeasures; ++m) {
            QPolygonF poly;
            poly.reserve(kSamples);
            for (int i = 0; i < kSamples; ++i)
                poly << QPointF(50 + (d.times[static_cast<std::size_t>(i)] - kBegin) / span * (kWidth - 95),
                    30 + (kHeight - 94) - (d.values[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)] - 25)
                        / 60 * (kHeight - 94));
            QPen pen(QColor::fromRgb(kColors[m]));
            pen.setWidth(2);
            p.setPen(pen);
            p.drawPolyline(poly);
        }
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}

BENCHMARK(HistoryChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePolyline)->Unit(benchmark::kMillisecond);

} // namespace
