#pragma once

#include <vector>

#include <QDateTime>

namespace Glimmet {

// The local offsets from UTC (seconds) of many instants, in their order,
// with few zone look-ups: the offset is looked up at both ends of a stretch
// of the sorted instants and, where both agree and the stretch is at most a
// day long, holds for every instant inside it; otherwise the stretch is
// halved. A local conversion costs a zone look-up each time, which made a
// day of one-minute record files slow to fill and paint.
std::vector<int> LocalOffsets(const std::vector<qint64>& secs);

// The local offset of one instant.
int LocalOffset(qint64 secs);

// A date-time that prints as the local time of the instant, given its
// offset (from LocalOffsets): a fixed offset, so reading its seconds back
// needs no zone look-up.
QDateTime LocalDateTime(qint64 secs, int offset);

} // namespace Glimmet
