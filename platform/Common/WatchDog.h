#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The watchdog of the platform's Common library: a process opens it once and
// then proves it is alive with heartbeats (0 = alive, 2 = orderly stop).
//
// This build keeps a bounded record of what it is sent: the last
// kRecordCapacity calls, oldest first. A service that beats every 5 s for
// months must not grow its memory by one entry per beat.
int OpenWatchDog(int argument);
int SendHeartbeat(int code);

namespace common_watchdog {

struct Record {
    enum Kind { Open, Heartbeat } kind;
    int value;
};

// About 21 minutes of 5 s heartbeats.
constexpr std::size_t kRecordCapacity = 256;

std::vector<Record> recorded();
std::vector<int> recordedHeartbeats();
void clearRecorded();

// Calls trace with every record as it is made, in call order, under the
// record's lock (trace must not call back into the watchdog); an empty
// function removes it. Shipped code never sets one.
void setTraceForTesting(std::function<void(const Record&)> trace);

} // namespace common_watchdog
