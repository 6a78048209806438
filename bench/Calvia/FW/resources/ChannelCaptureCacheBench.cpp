// The GUI thread's poll of the channel picture cache: getCaptures of 256
// keys (64 devices of 4 channels) with the recency of every hit moved under
// the cache's shared lock, against a bare QCache<QString, QPixmap> of the
// same bound, filled the same way and looked up for the same keys into a
// list of pictures. Both caches hold the last 100 pictures inserted, so
// 156 keys miss and 100 hit on every pass.

#include <QtCore/QCache>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/resources/ChannelCaptureCacheManager.h"

namespace {

using clientframework::CChannelCaptureCacheManager;

constexpr int kDevices = 64;
constexpr int kChannels = 4;

QStringList keys()
{
    QStringList out;
    for (int d = 0; d < kDevices; ++d)
        for (int c = 1; c <= kChannels; ++c)
            out << CChannelCaptureCacheManager::makeCaptureKey(
                "{7D1C5E2A-0B3F-4C6D-9E8F-" + QString::number(d).rightJustified(12, '0').toStdString() + "}",
                "{3A9B7C1D-2E4F-4A6B-8C0D-" + QString::number(d * kChannels + c).rightJustified(12, '0').toStdString()
                    + "}");
    return out;
}

QPixmap tile()
{
    QPixmap p(160, 90);
    p.fill(Qt::darkGray);
    return p;
}

void ChannelCaptureCache_GetCaptures(benchmark::State& state)
{
    const QStringList k = keys();
    CChannelCaptureCacheManager& cache = CChannelCaptureCacheManager::Instance();
    const QPixmap picture = tile();
    for (const QString& key : k)
        cache.insertCaptureForTesting(key, picture);
    for (auto _ : state) {
        QList<QPixmap> got = cache.getCaptures(k);
        benchmark::DoNotOptimize(got);
    }
    cache.removeCaptures(k);
    state.SetItemsProcessed(state.iterations() * k.size());
}
BENCHMARK(ChannelCaptureCache_GetCaptures);

void BareQCache_Lookups(benchmark::State& state)
{
    const QStringList k = keys();
    QCache<QString, QPixmap> cache(CChannelCaptureCacheManager::kMaxPictures);
    const QPixmap picture = tile();
    for (const QString& key : k)
        cache.insert(key, new QPixmap(picture), 1);
    for (auto _ : state) {
        QList<QPixmap> got;
        got.reserve(k.size());
        for (const QString& key : k) {
            const QPixmap* p = cache.object(key);
            got.append(p ? *p : QPixmap());
        }
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations() * k.size());
}
BENCHMARK(BareQCache_Lookups);

} // namespace
