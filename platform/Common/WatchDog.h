#pragma once

#include <vector>

// The watchdog of the platform's Common library: a process opens it once and
// then proves it is alive with heartbeats (0 = alive, 2 = orderly stop).
//
// This build keeps what it is sent: every call is recorded in memory and,
// when the environment variable COMMON_WATCHDOG_TRACE names a file, appended
// there as one line ("open 5", "heartbeat 0"), so that a test can watch a
// separate process.
int OpenWatchDog(int argument);
int SendHeartbeat(int code);

namespace common_watchdog {

struct Record {
    enum Kind { Open, Heartbeat } kind;
    int value;
};

std::vector<Record> recorded();
std::vector<int> recordedHeartbeats();
void clearRecorded();

} // namespace common_watchdog
