#pragma once

#include <cstdint>
#include <memory>

#include "Common/CommonMethod/InnerTask.h"

namespace comm_method {

class CThreadStealWork;
class CThreadStealSurplus;

// Holds the state of the work-stealing pool; its dispatcher thread runs here.
class CThreadPoolStealModel {
public:
    CThreadPoolStealModel();
    virtual ~CThreadPoolStealModel();
    CThreadPoolStealModel(const CThreadPoolStealModel&) = delete;
    CThreadPoolStealModel& operator=(const CThreadPoolStealModel&) = delete;

protected:
    struct State;
    void dispatcherLoop();
    std::shared_ptr<CThreadStealWork> findOrCreateWorker(const CPriorityInnerTask& entry);

    std::unique_ptr<State> m_state;

    friend class CThreadStealSurplus;
};

// The process-wide pool of background jobs. Each task key gets a worker with
// its own queue and threads, so jobs of one kind start in posting order and
// a slow kind never holds up another; surplus threads steal queued jobs of
// workers whose tasks allow it.
//
// Lock order: the cron loop's mutex may be held while postTask takes the pool
// mutex; the pool itself never holds two of its locks at once.
class CThreadPoolSteal final : public CThreadPoolStealModel {
public:
    CThreadPoolSteal();
    ~CThreadPoolSteal() override;

    static CThreadPoolSteal& getInstance();

    // Starts surplusCount surplus threads (added to any started before) and
    // the dispatcher; nothing for a count below 1. Throws
    // boost::thread_resource_error when a thread cannot be created.
    void start(std::int32_t surplusCount);
    // Stops and joins every thread of the pool; queued tasks run first only
    // where their worker was made with runQueuedOnStop.
    void stop();

    // Hands the task over: the pool owns it from this call on and deletes it
    // exactly once, after it ran, was refused by a full queue (onQueueFull)
    // or was dropped unrun at stop. Never waits; before start tasks wait.
    // A null task is ignored.
    void postTask(CInnerTask* task);
    // The same, at the front of the worker's queue.
    void postPriorityTask(CInnerTask* task);

    // Tasks waiting in the queue of the worker for this task's key.
    std::uint64_t getQueuedTaskCount(const CInnerTask& task) const;

private:
    void post(CInnerTask* task, std::int32_t priority);
};

} // namespace comm_method
