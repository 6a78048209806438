#pragma once

#include "platform/Base/Singleton.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace serverframework {

// Proves to the platform watchdog that the service lives: heartbeat 0 every
// period (5000 ms) on a thread of its own, heartbeat 2 once on stop.
class WatchDog final : public Base::CSingleton<WatchDog> {
public:
    static constexpr std::chrono::milliseconds kDefaultPeriod {5000};

    bool start();
    bool stop();
    // Tests shorten the period; takes effect at the next start.
    void setPeriod(std::chrono::milliseconds period) { m_period = period; }

private:
    friend class Base::CSingleton<WatchDog>;
    WatchDog() = default;
    ~WatchDog();

    void heartbeatLoop();

    std::mutex m_mutex; // guards m_stopRequested
    std::condition_variable m_stopEvent;
    bool m_stopRequested = false;
    std::thread m_heartbeatThread;
    std::chrono::milliseconds m_period = kDefaultPeriod;
};

} // namespace serverframework
