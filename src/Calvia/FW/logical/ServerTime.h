#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The client's copy of the service clock: the service time at the last
// synchronisation plus the whole seconds the steady clock advanced since, so
// a change of the PC's wall clock never moves it. Every session id takes its
// time stamp from here.
class CServerTime final {
public:
    static CServerTime* getInstance();

    CServerTime(const CServerTime&) = delete;
    CServerTime& operator=(const CServerTime&) = delete;

    // Stores the service time (seconds since 1970 UTC) with a new stamp.
    void setServerTime(std::int64_t serverTime);
    std::int64_t now() const;
    // The UTC date-time text of now().
    std::string getUTCTimeString() const;
    // Asks the service for its time and sets the clock when it answered.
    void resync();

    // Replaces the steady clock (nanoseconds); null restores the real one.
    void setSteadyClockForTesting(std::function<std::int64_t()> clock);

private:
    CServerTime() = default;
    ~CServerTime() = default;
    friend struct std::default_delete<CServerTime>;

    std::int64_t steadyNow() const;

    // Guards m_serverTime, m_steadyStamp and m_clock: a reader never pairs a
    // new time with an old stamp.
    mutable std::mutex m_mutex;
    std::int64_t m_serverTime = 0;
    std::int64_t m_steadyStamp = 0;
    std::function<std::int64_t()> m_clock;
};
