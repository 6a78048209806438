// Feeds arbitrary bytes to the pyrometer history file reader as a file and
// checks what the chart relies on: a known code, point indices in -1, 0..999
// or 9999, temperatures within +-9999, and time keys of their fixed width.
// A broken rule traps.

#include <cstdint>
#include <cstdio>

#include "src/Calvia/FW/devices/PyrometerHistoryTempChart.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* fp = size ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!fp)
        return 0;
    clientframework::PyrometerTimeMap map;
    const int code = clientframework::PyrometerHistoryTempChart::GetRealtimeP2PDataByFile(fp, map);
    check(code == 0 || code == -5 || code == -7 || code == -8);
    for (const auto& second : map) {
        check(!second.first.empty() && second.first.size() < 64);
        for (const auto& point : second.second) {
            check(point.first == -1 || point.first == 9999 || (point.first >= 0 && point.first <= 999));
            check(point.second >= -9999.0f && point.second <= 9999.0f);
        }
    }
    return 0;
}
