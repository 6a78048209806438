#pragma once

// The service's steady clock: what durations are measured on (idle time,
// pre-session lifetime), so that moving the wall clock (simsite::Clock)
// neither ends nor prolongs them. Time stamps that are stored or sent stay
// on the wall clock.

#include <cstdint>
#include <functional>

namespace caddon {

// Milliseconds on a monotonic clock (std::chrono::steady_clock by default);
// only differences mean anything.
std::int64_t SteadyNowMs();

// Tests: replaces the source (an empty function returns to the steady
// clock), or moves the clock on by `deltaMs` (time passing).
void SetSteadyClockForTesting(std::function<std::int64_t()> source);
void AdvanceSteadyClockForTesting(std::int64_t deltaMs);

} // namespace caddon
