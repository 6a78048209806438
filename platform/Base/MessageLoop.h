#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Base/Noncopyable.h"
#include "platform/Base/Task.h"

namespace Base {

// A queue of tasks run one after another, in posting order, on one thread.
class CMessageLoopBase : public CNoncopyable {
public:
    CMessageLoopBase() = default;
    virtual ~CMessageLoopBase();

    // Hands the task over: the loop owns it from this call on, runs it once
    // on the loop's thread and deletes it afterwards. Tasks posted before
    // Start wait for it. Returns false, deleting the task at once, for a null
    // task and while the loop is stopping or stopped.
    bool PostTask(CTask* task);

    // Tasks accepted and not yet run.
    std::size_t PendingTaskCount() const;

protected:
    // Runs tasks until a stop is requested, then runs those still queued.
    void RunLoop();
    void RequestStop();
    // Reopens the loop for posts after a stop.
    void Reopen();
    // Deletes unrun every task still queued (loop destroyed without a run).
    void DiscardPending();

private:
    // Guards m_tasks and m_stopping; m_wake signals a new task or a stop.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<CTask>> m_tasks;
    bool m_stopping = false;
};

// A message loop with a thread of its own.
class CMessageLoopWorkThread : public CMessageLoopBase {
public:
    CMessageLoopWorkThread() = default;
    ~CMessageLoopWorkThread() override;

    // Starts the loop's thread; true when it runs (also when it already ran).
    bool Start();
    // Refuses further posts, runs the tasks already queued, ends the thread
    // and waits for it. Called from a task on the loop itself it only asks
    // the loop to end. The loop may be started again.
    void Stop();
    bool IsRunning() const;

private:
    // Guards m_thread against concurrent Start and Stop.
    mutable std::mutex m_threadMutex;
    std::thread m_thread;
};

// The process's loops, each used through CSingleton<...>::Instance().
// Notification tasks of subjects to their observers.
class CMessageLoopForNotify final : public CMessageLoopWorkThread {};
// Clean-up work taken off the calling thread.
class CMessageLoopForCleanup final : public CMessageLoopWorkThread {};
// Calls into the device SDK, which may block for seconds.
class CMessageLoopForDravex final : public CMessageLoopWorkThread {};
// General background work.
class CMessageLoopForWorker final : public CMessageLoopWorkThread {};

} // namespace Base
