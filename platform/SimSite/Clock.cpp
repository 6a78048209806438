/*
 * Answers time queries from an installed source if there is one, and otherwise from the
 * environment's epoch and speed or the system clock. Both setters store into one mutex-guarded
 * function that now() checks first, so a set source outranks the environment until an empty one
 * replaces it.
 */
#include "platform/SimSite/Clock.h"

#include <cstdlib>
#include <mutex>

namespace simsite {

namespace {

std::mutex g_clockMutex; // guards g_source
Clock::Source g_source;

Clock::TimePoint fromEnvironment()
{
    using namespace std::chrono;
    // Read once: the environment is fixed for the life of the process.
    static const struct Setting {
        bool fixed = false;
        double epoch = 0;
        double speed = 0;
        system_clock::time_point anchor = system_clock::now();
    } setting = [] {
        Setting s;
        if (const char* e = std::getenv("ATELON_SIM_EPOCH")) {
            s.fixed = true;
            s.epoch = std::atof(e);
            if (const char* sp = std::getenv("ATELON_SIM_SPEED"))
                s.speed = std::atof(sp);
        }
        return s;
    }();
    if (!setting.fixed)
        return system_clock::now();
    const double elapsed = duration<double>(system_clock::now() - setting.anchor).count();
    // With epoch 1000 and speed 2, five seconds after the anchor gives 1010; speed 0 drops the
    // elapsed part.
    const double simulated = setting.epoch + elapsed * setting.speed;
    return system_clock::time_point(duration_cast<system_clock::duration>(duration<double>(simulated)));
}

} // namespace

Clock::TimePoint Clock::now()
{
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        // The source runs with the lock held, so it must not call back into Clock.
        if (g_source)
            return g_source();
    }
    return fromEnvironment();
}

std::int64_t Clock::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

void Clock::set(Source source)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_source = std::move(source);
}

void Clock::fix(std::int64_t msSinceEpoch)
{
    const TimePoint t{std::chrono::milliseconds(msSinceEpoch)};
    set([t] { return t; });
}

} // namespace simsite
