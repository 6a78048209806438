/*
 * Keeps an in-memory log of the watchdog calls a process makes; nothing here acts on a missed
 * beat. Both entry points go through record(), and the readers hand out copies, so a list already
 * returned does not change with later calls.
 */
#include "platform/Common/WatchDog.h"

#include <deque>
#include <mutex>

namespace {

std::mutex g_mutex; // guards g_records and g_trace
std::deque<common_watchdog::Record> g_records;
std::function<void(const common_watchdog::Record&)> g_trace;

void record(common_watchdog::Record::Kind kind, int value)
{
    const common_watchdog::Record r{kind, value};
    std::lock_guard<std::mutex> lock(g_mutex);
    // Dropping the oldest entry before the push keeps the size at 256 at most: call 257 pushes out
    // call 1.
    if (g_records.size() >= common_watchdog::kRecordCapacity)
        g_records.pop_front();
    g_records.push_back(r);
    if (g_trace)
        g_trace(r);
}

} // namespace

int OpenWatchDog(int argument)
{
    record(common_watchdog::Record::Open, argument);
    return 0;
}

int SendHeartbeat(int code)
{
    record(common_watchdog::Record::Heartbeat, code);
    return 0;
}

namespace common_watchdog {

std::vector<Record> recorded()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::vector<Record>(g_records.begin(), g_records.end());
}

std::vector<int> recordedHeartbeats()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<int> out;
    for (const auto& r : g_records)
        if (r.kind == Record::Heartbeat)
            out.push_back(r.value);
    return out;
}

void clearRecorded()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Empties the record only; a trace that was set stays in place.
    g_records.clear();
}

void setTraceForTesting(std::function<void(const Record&)> trace)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_trace = std::move(trace);
}

} // namespace common_watchdog
