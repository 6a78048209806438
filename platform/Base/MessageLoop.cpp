/*
 * Runs posted tasks in order on one thread, with m_mutex guarding the queue and the stop flag.
 * PostTask fills the queue and wakes RunLoop, which takes each task out under the lock. Stop sets
 * the flag, and the loop returns once the queue is empty.
 */
#include "platform/Base/MessageLoop.h"

#include <system_error>

namespace Base {

CMessageLoopBase::~CMessageLoopBase()
{
    DiscardPending();
}

bool CMessageLoopBase::PostTask(CTask* task)
{
    // Owned before the checks, so that each refusal also deletes the task.
    std::unique_ptr<CTask> owned(task);
    if (!owned) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) {
        return false;
    }
    m_tasks.push_back(std::move(owned));
    m_wake.notify_one();
    return true;
}

std::size_t CMessageLoopBase::PendingTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

void CMessageLoopBase::RunLoop()
{
    for (;;) {
        std::unique_ptr<CTask> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) {
                return; // stopping and drained
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs with the lock released, so a task may itself call PostTask or Stop without
        // deadlock.
        task->Run();
    }
}

void CMessageLoopBase::RequestStop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
}

void CMessageLoopBase::Reopen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
}

void CMessageLoopBase::DiscardPending()
{
    // Declared outside the locked block so that the tasks' destructors run after the lock is
    // released.
    std::deque<std::unique_ptr<CTask>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_tasks);
    }
}

CMessageLoopWorkThread::~CMessageLoopWorkThread()
{
    Stop();
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_thread.joinable()) {
        m_thread.detach(); // destroyed from a task of its own loop
    }
}

bool CMessageLoopWorkThread::Start()
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_thread.joinable()) {
        return true;
    }
    // Must come before the thread is created: with the flag still set, RunLoop would return at the
    // first empty queue.
    Reopen();
    try {
        m_thread = std::thread([this] { RunLoop(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CMessageLoopWorkThread::Stop()
{
    RequestStop();
    std::thread toJoin;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        // A thread cannot join itself, so Stop from a task leaves m_thread in place.
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) {
            return;
        }
        toJoin = std::move(m_thread);
    }
    // Joined without m_threadMutex, so a task still draining can call IsRunning.
    toJoin.join();
}

bool CMessageLoopWorkThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    return m_thread.joinable();
}

} // namespace Base
