// The tile's rule layer over 21 rules (7 points, 7 lines, 7 ten-point
// polygons): its hit test at 100,000 positions against the same shapes tested
// with QPolygonF::containsPoint, and its drawing pass on a 640 x 512 frame
// against QPainter::drawPolyline of the same points.

#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "platform/os/Gdi.h"
#include "src/Calvia/FW/playwindow/TempConfigDelegate.h"

namespace {

constexpr int kPositions = 100000;
constexpr int kFrameW = 640;
constexpr int kFrameH = 512;

TempRuleInfoMap MakeRules()
{
    TempRuleInfoMap rules;
    int id = 1;
    for (int i = 0; i < 7; ++i) {
        TempRuleInfo point;
        point.iShapeType = TEMP_RULE_SHAPE_POINT;
        point.iPointNum = 1;
        point.vsPoints = { QPointF(0.1 + 0.11 * i, 0.1) };
        rules[id++] = point;
    }
    for (int i = 0; i < 7; ++i) {
        TempRuleInfo line;
        line.iShapeType = TEMP_RULE_SHAPE_LINE;
        line.iPointNum = 2;
        line.vsPoints = { QPointF(0.05 + 0.12 * i, 0.3), QPointF(0.12 + 0.12 * i, 0.45) };
        rules[id++] = line;
    }
    for (int i = 0; i < 7; ++i) {
        TempRuleInfo polygon;
        polygon.iShapeType = TEMP_RULE_SHAPE_POLYGON;
        polygon.iPointNum = 10;
        const QPointF centre(0.08 + 0.13 * i, 0.75);
        for (int k = 0; k < 10; ++k) {
            const double a = 2 * M_PI * k / 10;
            // Ten corners 36 degrees apart, alternating between two radii, make a five-pointed
            // star. The shape is concave, so a test of its bounding box alone would not give the
            // right answer.
            const double r = (k % 2 == 0) ? 0.06 : 0.03;
            polygon.vsPoints.emplace_back(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        }
        rules[id++] = polygon;
    }
    return rules;
}

std::vector<QPointF> Positions()
{
    std::vector<QPointF> positions;
    positions.reserve(kPositions);
    for (int i = 0; i < kPositions; ++i) {
        // 317 and 251 share no factor, so the pairs repeat only after 317 * 251 = 79,567
        // positions. The positions spread over the whole frame, and both coordinates stay below 1.
        positions.emplace_back((i % 317) / 317.0, (i % 251) / 251.0);
    }
    return positions;
}

// The areas the layer tests, as plain polygons.
std::vector<QPolygonF> Areas(const TempRuleInfoMap& rules)
{
    std::vector<QPolygonF> areas;
    for (const auto& entry : rules) {
        const auto& p = entry.second.vsPoints;
        if (p.size() == 1) {
            // A point becomes a square reaching 0.02 to each side: (0.1, 0.1) covers 0.08 to 0.12
            // on both axes.
            areas.push_back(QPolygonF(QRectF(p[0].x() - 0.02, p[0].y() - 0.02, 0.04, 0.04)));
        } else if (p.size() == 2) {
            const QPointF d(0.05, 0.05);
            // Both ends are shifted along the same diagonal, which gives a parallelogram. The line
            // from (0.05, 0.3) to (0.12, 0.45) gets the corners (0, 0.25), (0.1, 0.35), (0.17,
            // 0.5) and (0.07, 0.4).
            areas.push_back(QPolygonF({ p[0] - d, p[0] + d, p[1] + d, p[1] - d }));
        } else {
            // The outline can stay open, since containsPoint() treats a polygon as closed.
            areas.push_back(QPolygonF(QVector<QPointF>(p.begin(), p.end())));
        }
    }
    return areas;
}

// The rules and positions are made before the loop, so only the hit tests are timed.
void HitTestRule(benchmark::State& state)
{
    OrvoPlayWindow::CTempConfigDelegate layer;
    layer.SetRules(MakeRules());
    const std::vector<QPointF> positions = Positions();
    for (auto _ : state) {
        int hits = 0;
        for (const QPointF& p : positions) {
            hits += layer.HitTestRule(p) != 0 ? 1 : 0;
        }
        // Using the count keeps the compiler from removing the tests as work without a result.
        benchmark::DoNotOptimize(hits);
    }
    // Turns the time into positions per second, the same unit as in ContainsPoint().
    state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(HitTestRule)->Unit(benchmark::kMillisecond);

void ContainsPoint(benchmark::State& state)
{
    const std::vector<QPolygonF> areas = Areas(MakeRules());
    const std::vector<QPointF> positions = Positions();
    for (auto _ : state) {
        int hits = 0;
        for (const QPointF& p : positions) {
            for (const QPolygonF& area : areas) {
                if (area.containsPoint(p, Qt::OddEvenFill)) {
                    ++hits;
                    // Stops at the first area that matches, so a position inside overlapping areas
                    // counts once, as it does in HitTestRule().
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(ContainsPoint)->Unit(benchmark::kMillisecond);

void DrawRules(benchmark::State& state)
{
    QWidget surface;
    // The widget is never shown. It has the frame's size and is only handed to StartEdit(), while
    // the drawing goes to the image.
    surface.resize(kFrameW, kFrameH);
    OrvoPlayWindow::CTempConfigDelegate layer;
    layer.StartEdit(&surface);
    layer.SetRules(MakeRules());
    QImage frame(kFrameW, kFrameH, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&frame);
        // Declared after the painter it wraps, so it is gone before the painter ends. Both must
        // end within the pass, because an image takes one active painter at a time.
        os::CGdiContext context(&painter);
        layer.DrawRules(context.dc());
    }
}
BENCHMARK(DrawRules)->Unit(benchmark::kMicrosecond);

void DrawPolyline(benchmark::State& state)
{
    std::vector<QPolygon> shapes;
    for (const auto& entry : MakeRules()) {
        QPolygon shape;
        for (const QPointF& p : entry.second.vsPoints) {
            // Fractions become whole pixels, cut and not rounded: (0.1, 0.1) gives (64, 51). This
            // is done before the timed loop.
            shape << QPoint(static_cast<int>(p.x() * kFrameW), static_cast<int>(p.y() * kFrameH));
        }
        // drawPolyline() does not join the last point to the first, so a star gets its first
        // corner again as an eleventh point. Points and lines stay as they are.
        if (shape.size() > 2) {
            shape << shape.first();
        }
        shapes.push_back(shape);
    }
    QImage frame(kFrameW, kFrameH, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    const QPen pen(QColor(0, 255, 0), 2);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setPen(pen);
        for (const QPolygon& shape : shapes) {
            // A polyline of one point draws nothing, so single points need drawPoint().
            if (shape.size() == 1) {
                painter.drawPoint(shape.first());
            } else {
                painter.drawPolyline(shape);
            }
        }
    }
}
BENCHMARK(DrawPolyline)->Unit(benchmark::kMicrosecond);

} // namespace
