/*
 * Drives a periodic operation on a thread of its own: threadMain waits one cycle, calls runOnce
 * and repeats. EndThread sets m_stop under m_mutex and wakes that wait, so a stop need not sit out
 * the cycle. After a false result m_running is false but m_thread is still joinable, until
 * EndThread or the next BeginThread joins it.
 */
#include "platform/Base/SingleBaseThread.h"

#include <chrono>
#include <system_error>

namespace Base {

CSingleBaseThread::~CSingleBaseThread()
{
    EndThread();
    if (m_thread.joinable()) {
        // Only reached when the object is destroyed from its own thread.
        m_thread.detach();
    }
}

bool CSingleBaseThread::BeginThread(int cycleMs)
{
    if (cycleMs < 0) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_running.load() && !m_stop) {
        return true;
    }
    if (m_thread.joinable()) {
        // A thread cannot join itself, so a restart from inside the operation after EndThread is
        // refused.
        if (m_thread.get_id() == std::this_thread::get_id()) {
            return false;
        }
        // The previous thread has ended or is ending; reap it first.
        std::thread old = std::move(m_thread);
        // The old thread takes m_mutex to see the stop, so joining with it held could deadlock.
        lock.unlock();
        old.join();
        lock.lock();
        if (m_thread.joinable()) {
            // Another BeginThread won the race while the lock was released.
            return true;
        }
    }
    m_stop = false;
    m_running.store(true);
    try {
        m_thread = std::thread(&CSingleBaseThread::threadMain, this, cycleMs);
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void CSingleBaseThread::EndThread()
{
    std::thread toJoin;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) {
            return;
        }
        toJoin = std::move(m_thread);
    }
    toJoin.join();
}

bool CSingleBaseThread::runOnce()
{
    return keepAliveTick();
}

bool CSingleBaseThread::keepAliveTick()
{
    return true;
}

void CSingleBaseThread::threadMain(int cycleMs)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // With a cycle of 500, a stop after 20 ms ends the wait then; the predicate filters
            // spurious wakeups.
            m_wake.wait_for(lock, std::chrono::milliseconds(cycleMs), [this] { return m_stop; });
            if (m_stop) {
                break;
            }
        }
        if (!runOnce()) {
            break;
        }
    }
    m_running.store(false);
}

} // namespace Base
