/*
 * Keeps an estimate of the service time by adding elapsed steady-clock seconds to the last time
 * set. Setting and reading share a mutex, so the time and its stamp always belong together.
 */
#include "src/Calvia/FW/logical/ServerTime.h"

#include <chrono>
#include <memory>

#include "platform/Base/TimeUtil.h"

namespace {
constexpr std::int64_t kNanosPerSecond = 1000000000;
} // namespace

CServerTime* CServerTime::getInstance()
{
    static std::unique_ptr<CServerTime> instance;
    static std::once_flag once;
    std::call_once(once, [] { instance.reset(new CServerTime()); });
    return instance.get();
}

// Both callers already hold m_mutex, so it must not be locked again here. A replacement clock must
// not call back into this object for the same reason.
std::int64_t CServerTime::steadyNow() const
{
    if (m_clock) {
        return m_clock();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CServerTime::setServerTime(std::int64_t serverTime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serverTime = serverTime;
    m_steadyStamp = steadyNow();
}

std::int64_t CServerTime::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Whole seconds only: set to 1000 at stamp 5000000000 and read at 7900000000, the difference
    // of 2.9 s counts as 2 and the result is 1002.
    const auto elapsed = static_cast<std::int32_t>((steadyNow() - m_steadyStamp) / kNanosPerSecond);
    return m_serverTime + elapsed;
}

std::string CServerTime::getUTCTimeString() const
{
    return Base::TimeUtil::TimeT2StrUTCDatetime(static_cast<std::time_t>(now()));
}

void CServerTime::setSteadyClockForTesting(std::function<std::int64_t()> clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The stored stamp still comes from the previous clock, so setServerTime must follow before
    // now() gives a meaningful value.
    m_clock = std::move(clock);
}
