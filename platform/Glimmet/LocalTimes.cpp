#include "platform/Glimmet/LocalTimes.h"

#include <algorithm>
#include <numeric>

namespace Glimmet {

namespace {

// No zone changes its offset twice within a day, so equal offsets at the
// ends of a day-long stretch mean no change inside it.
constexpr qint64 kSteadyStretch = 86400;

struct Run {
    const std::vector<qint64>& secs;
    const std::vector<std::size_t>& order; // indices of secs, ascending by value
    std::vector<int>& offsets;

    qint64 At(std::size_t i) const { return secs[order[i]]; }

    // Fills order[lo..hi] whose ends' offsets are known.
    void Fill(std::size_t lo, std::size_t hi, int offLo, int offHi)
    {
        if (offLo == offHi && At(hi) - At(lo) <= kSteadyStretch) {
            for (std::size_t i = lo; i <= hi; ++i) {
                offsets[order[i]] = offLo;
            }
            return;
        }
        offsets[order[lo]] = offLo;
        offsets[order[hi]] = offHi;
        if (hi - lo < 2) {
            return;
        }
        const std::size_t mid = lo + (hi - lo) / 2;
        const int offMid = LocalOffset(At(mid));
        Fill(lo, mid, offLo, offMid);
        Fill(mid, hi, offMid, offHi);
    }
};

} // namespace

int LocalOffset(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).offsetFromUtc();
}

std::vector<int> LocalOffsets(const std::vector<qint64>& secs)
{
    std::vector<int> offsets(secs.size(), 0);
    if (secs.empty()) {
        return offsets;
    }
    std::vector<std::size_t> order(secs.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    if (!std::is_sorted(secs.begin(), secs.end())) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return secs[a] < secs[b]; });
    }
    Run run { secs, order, offsets };
    const std::size_t last = order.size() - 1;
    run.Fill(0, last, LocalOffset(run.At(0)), last == 0 ? LocalOffset(run.At(0)) : LocalOffset(run.At(last)));
    return offsets;
}

QDateTime LocalDateTime(qint64 secs, int offset)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, offset);
}

} // namespace Glimmet
