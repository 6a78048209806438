#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace simsite {

// The one clock of the simulated site. Real UTC by default; the environment
// (ATELON_SIM_EPOCH = seconds since 1970, ATELON_SIM_SPEED = factor) or a test
// (set) fixes or speeds it. With an epoch and no speed (or speed 0) the clock
// stands still at the epoch, so every module of a process, and every process
// given the same environment, sees the same second.
class Clock final {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    static TimePoint now();
    // Milliseconds since 1970 (UTC).
    static std::int64_t nowMs();

    // Replaces the source; an empty function returns to the environment/real
    // clock.
    static void set(Source source);
    // A clock standing still at the given milliseconds since 1970.
    static void fix(std::int64_t msSinceEpoch);
};

} // namespace simsite
