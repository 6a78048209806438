/*
 * Serves elapsed-time readings from std::chrono::steady_clock or a replacement source, plus an
 * offset that accumulates through advances.
 */
#include "platform/Caddon/SteadyClock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

namespace caddon {

namespace {

std::mutex g_sourceMutex; // guards g_source
std::function<std::int64_t()> g_source;
// Lets the default path skip the mutex.
std::atomic<bool> g_replaced { false };
std::atomic<std::int64_t> g_advancedMs { 0 };

} // namespace

std::int64_t SteadyNowMs()
{
    std::int64_t ms = 0;
    if (g_replaced.load()) {
        // Held while the source runs, so a source that calls SetSteadyClockForTesting would
        // deadlock.
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        if (g_source)
            ms = g_source();
    } else {
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count();
    }
    // A source at 1000 advanced by 500 reads 1500.
    return ms + g_advancedMs.load();
}

void SetSteadyClockForTesting(std::function<std::int64_t()> source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // Tested before the move, which leaves `source` unspecified.
    g_replaced = static_cast<bool>(source);
    g_source = std::move(source);
    g_advancedMs = 0;
}

void AdvanceSteadyClockForTesting(std::int64_t deltaMs)
{
    g_advancedMs += deltaMs;
}

} // namespace caddon
