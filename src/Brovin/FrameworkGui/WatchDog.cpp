/*
 * Keeps one heartbeat thread running between start and stop. Both stop and the destructor set the
 * stop flag under the mutex, wake the waiting thread and join it, so the thread ends without
 * sitting out its period.
 */
#include "src/Brovin/FrameworkGui/WatchDog.h"

#include "platform/Common/WatchDog.h"

namespace serverframework {

WatchDog::~WatchDog()
{
    // A run that ends without stop (restart, reboot) still joins the thread
    // here, so it never outlives the objects it waits on.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_stopEvent.notify_all();
    if (m_heartbeatThread.joinable())
        m_heartbeatThread.join();
}

bool WatchDog::start()
{
    OpenWatchDog(5);
    if (m_heartbeatThread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = false;
    }
    try {
        m_heartbeatThread = std::thread(&WatchDog::heartbeatLoop, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WatchDog::heartbeatLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto period = m_period;
    // The wait yields false after a full period, which sends a beat, and true once the flag is
    // set, which ends the loop.
    while (!m_stopEvent.wait_for(lock, period, [this] { return m_stopRequested; })) {
        // Sending without the lock lets stop set its flag meanwhile.
        lock.unlock();
        SendHeartbeat(0);
        lock.lock();
    }
}

bool WatchDog::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_stopEvent.notify_all();
    if (m_heartbeatThread.joinable())
        m_heartbeatThread.join();
    SendHeartbeat(2);
    return true;
}

} // namespace serverframework
