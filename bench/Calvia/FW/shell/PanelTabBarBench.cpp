// Filling a frame's tab bar: 64 tabs inserted into a 1280-pixel bar, laid
// out after each insertion, against a Qt tab bar given the same tabs and
// resized to the same width.

#include <QtWidgets/QTabBar>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/shell/PanelTabScene.h"

namespace {

constexpr int kTabs = 64;
constexpr int kBarWidth = 1280;
constexpr int kBarHeight = 39;

QStringList names()
{
    QStringList out;
    for (int i = 0; i < kTabs; ++i)
        out << QStringLiteral("Module %1").arg(i);
    return out;
}

void PanelTabScene_Insert64(benchmark::State& state)
{
    const QStringList texts = names();
    for (auto _ : state) {
        clientframework::CPanelTabScene scene(nullptr, false);
        scene.setSceneRect(0, 0, kBarWidth, kBarHeight);
        for (const QString& text : texts) {
            scene.addTab(text);
            scene.relayout();
        }
        benchmark::DoNotOptimize(scene.m_iVisibleCount);
    }
}
BENCHMARK(PanelTabScene_Insert64)->Unit(benchmark::kMicrosecond);

void QTabBar_Insert64(benchmark::State& state)
{
    const QStringList texts = names();
    for (auto _ : state) {
        QTabBar bar;
        bar.setUsesScrollButtons(true);
        for (const QString& text : texts)
            bar.addTab(text);
        bar.resize(kBarWidth, kBarHeight);
        benchmark::DoNotOptimize(bar.tabRect(kTabs - 1));
    }
}
BENCHMARK(QTabBar_Insert64)->Unit(benchmark::kMicrosecond);

} // namespace
