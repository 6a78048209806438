// Six series of 10,000 samples at 987 x 158: the kit's chart with the
// visible slices, the label formats and the picture, against a bare
// drawPolyline of the same points into an image of that size.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include "platform/ChartDirector/XYChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"

namespace {

// Both benchmarks draw with these sizes and colours; a change here affects the two sides alike.
constexpr int kSeries = 6;
constexpr int kSamples = 10000;
constexpr int kWidth = 987;
constexpr int kHeight = 158;
const int kColors[kSeries] = { 0x26BDEB, 0x4D69F4, 0xA6006F, 0xFC2626, 0xFF802B, 0xFFC933 };

struct Data {
    std::vector<double> times;
    std::vector<std::vector<double>> values;
    Data()
    {
        // The series share this one time axis. Steps of 0.5 are exact in a double at this size,
        // and the last sample lies 4999.5 after the first.
        for (int i = 0; i < kSamples; ++i)
            times.push_back(63840000000.0 + i * 0.5);
        for (int s = 0; s < kSeries; ++s) {
            values.emplace_back();
            // Series s swings by 5 around 30 + 10 * s, shifted in phase by s: series 0 stays
            // within 25 to 35 and series 5 within 75 to 85.
            for (int i = 0; i < kSamples; ++i)
                values.back().push_back(30 + 10 * s + 5 * std::sin(i * 0.01 + s));
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

void KitChart(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state) {
        Chart::XYChart chart(kWidth, kHeight);
        // A plot area of 892 x 88 with its corner at (50, 30), the same rectangle that
        // BarePolyline maps its points into.
        chart.setPlotArea(50, 30, kWidth - 95, kHeight - 70);
        chart.yAxis()->setLabelFormat("{value|1}");
        for (int s = 0; s < kSeries; ++s) {
            // The range asked for is the whole axis. first and last are both inclusive, hence the
            // + 1 in the counts below: 0 and 9999 would mean 10000 samples.
            const auto [first, last] = publicchartwork::visibleSlice(d.times, kSamples, d.times.front(), d.times.back(), false);
            Chart::LineLayer* layer = chart.addLineLayer();
            layer->setLineWidth(2);
            layer->setFastLineMode(true);
            layer->setXData(d.times.data() + first, last - first + 1);
            layer->addDataSet(d.values[s].data() + first, last - first + 1, kColors[s], "k");
        }
        chart.xAxis()->setDateScale(d.times.front(), d.times.back());
        publicchartwork::applyLabelFormats(chart.xAxis(), publicchartwork::LabelTable::Short);
        QImage img = chart.image();
        benchmark::DoNotOptimize(img.bits());
    }
}

void BarePolyline(benchmark::State& state)
{
    const Data& d = data();
    const double lo = d.times.front();
    const double span = d.times.back() - lo;
    for (auto _ : state) {
        QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it must be filled before painting.
        img.fill(Qt::transparent);
        QPainter p(&img);
        for (int s = 0; s < kSeries; ++s) {
            QPolygonF poly;
            poly.reserve(kSamples);
            // Maps time to x from 50 to 942. A value of 25 lands on the bottom edge, y = 118, and
            // 85 on 118 - 0.75 * 88 = 52, since y grows downwards.
            for (int i = 0; i < kSamples; ++i)
                poly << QPointF(50 + (d.times[i] - lo) / span * (kWidth - 95),
                    30 + (kHeight - 70) - (d.values[s][i] - 25) / 80 * (kHeight - 70));
            // fromRgb ignores the alpha bits, which are zero in these constants, so the pen is
            // opaque.
            QPen pen(QColor::fromRgb(kColors[s]));
            pen.setWidth(2);
            p.setPen(pen);
            p.drawPolyline(poly);
        }
        // Painting must be finished before the pixels are read.
        p.end();
        benchmark::DoNotOptimize(img.bits());
    }
}

BENCHMARK(KitChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePolyline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // It replaces a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
