#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace comm_method {

// Monotonic milliseconds of the delegate pool's time-outs (steady clock).
std::int64_t delegateNowMs();
// Replaces the clock of delegateNowMs; null restores the steady clock. For
// tests, which cannot wait for real time-outs.
void setDelegateClock(std::int64_t (*clock)());

// A task of the delegate pool. Tasks with equal names never run at the same
// time on two primary threads. The waiting that timeoutMs limits is measured
// from the task's creation. Tasks must not let exceptions escape.
class CDelegateTask {
public:
    CDelegateTask(const std::string& name, std::int32_t timeoutMs);
    virtual ~CDelegateTask() = default;
    CDelegateTask(const CDelegateTask&) = delete;
    CDelegateTask& operator=(const CDelegateTask&) = delete;

    // Called instead of run when the task waited longer than its time-out,
    // and for an accepted task that the pool's stop leaves unrun.
    virtual void onTimeout() = 0;
    virtual void run() = 0;

    const std::string& name() const { return m_name; }
    // 0 or less: no time-out.
    std::int32_t timeoutMs() const { return m_timeoutMs; }
    std::int64_t createTimeMs() const { return m_createTimeMs; }

private:
    std::string m_name;
    std::int32_t m_timeoutMs;
    std::int64_t m_createTimeMs;
};

class CThreadDelegate;

// Holds the state of the delegate pool; its dispatcher thread runs here.
class CThreadPoolDelegateModel {
public:
    CThreadPoolDelegateModel();
    virtual ~CThreadPoolDelegateModel();
    CThreadPoolDelegateModel(const CThreadPoolDelegateModel&) = delete;
    CThreadPoolDelegateModel& operator=(const CThreadPoolDelegateModel&) = delete;

protected:
    struct State;
    void dispatcherLoop();

    std::unique_ptr<State> m_state;

    friend class CThreadDelegate;
};

// A fixed set of threads fed from one pending queue: the dispatcher hands
// the oldest task to the first idle thread, keeping tasks of one name off
// two primary threads at once; overflow threads take any task.
class CThreadPoolDelegate final : public CThreadPoolDelegateModel {
public:
    CThreadPoolDelegate();
    ~CThreadPoolDelegate() override;

    static CThreadPoolDelegate& getInstance();

    // 0 started, 1 already started, -1 for totalThreads below 1. A
    // primaryThreads of 0 or less, or above totalThreads, gives half of
    // them; a pendingLimit of 0 or less keeps the stored limit (20000).
    // Throws boost::thread_resource_error when a thread cannot be created.
    std::int32_t start(std::int32_t totalThreads, std::int32_t pendingLimit, std::int32_t primaryThreads);
    // Refuses further posts, lets each thread finish the task it holds, and
    // tells every task still pending (onTimeout) that it will not run.
    void stop();

    // Hands the task over in every case. True when queued; false when
    // refused (stopped, or more than the limit pending): the task is then
    // deleted at once, unrun. An accepted task is always run or timed out.
    bool postTask(CDelegateTask* task);

    std::int64_t getPendingCount() const;
};

} // namespace comm_method
