#include "platform/Common/WatchDog.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace {

std::mutex g_mutex; // guards g_records and the trace file
std::vector<common_watchdog::Record> g_records;

void record(common_watchdog::Record::Kind kind, int value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.push_back({kind, value});
    if (const char* trace = std::getenv("COMMON_WATCHDOG_TRACE")) {
        std::ofstream out(trace, std::ios::app);
        out << (kind == common_watchdog::Record::Open ? "open " : "heartbeat ") << value << "\n";
    }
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
    return g_records;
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
    g_records.clear();
}

} // namespace common_watchdog
