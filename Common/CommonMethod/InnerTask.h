#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace comm_method {

// Settings of a background job; they choose the worker that runs it.
struct CInnerTaskSettings {
    // Threads of the worker created for this task's key; 0 or less: none.
    std::int32_t threadCount = 1;
    // Whether surplus threads may take the worker's queued tasks.
    bool stealable = false;
    // The task key; empty: the task's class.
    std::string name;
    // Whether the worker runs its queued tasks when the pool stops (else
    // they are deleted unrun).
    bool runQueuedOnStop = false;
    // The worker refuses the task when more than this many tasks already
    // wait; compared unsigned, so a negative value sets no practical limit.
    std::int32_t maxQueued = 10000;
};

// Base of every background job of the work-stealing pool, which owns and
// deletes every task posted to it. Tasks must not let exceptions escape.
class CInnerTask {
public:
    // stealable exactly when threadCount is greater than 1.
    explicit CInnerTask(std::int32_t threadCount = 1);
    CInnerTask(std::int32_t threadCount, bool stealable, std::int32_t maxQueued);
    CInnerTask(std::int32_t threadCount, bool stealable, std::int32_t maxQueued, const std::string& name,
               bool runQueuedOnStop);
    virtual ~CInnerTask();
    CInnerTask(const CInnerTask&) = delete;
    CInnerTask& operator=(const CInnerTask&) = delete;

    // The job's work; called at most once, on a pool thread.
    virtual void run() = 0;
    // Called instead of run when the worker's queue is full.
    virtual void onQueueFull() {}

    const CInnerTaskSettings& settings() const { return m_settings; }
    // The name, or for an unnamed task a text naming its class.
    std::string taskKey() const;

private:
    CInnerTaskSettings m_settings;
};

// The entry in which the pool queues a task; it owns the task.
class CPriorityInnerTask {
public:
    CPriorityInnerTask(CInnerTask* task, std::int32_t priority) : m_task(task), m_priority(priority) {}
    CPriorityInnerTask(const CPriorityInnerTask&) = delete;
    CPriorityInnerTask& operator=(const CPriorityInnerTask&) = delete;

    // Virtual slots in the order run, onQueueFull, destructor.
    virtual void run() { m_task->run(); }
    virtual void onQueueFull() { m_task->onQueueFull(); }
    virtual ~CPriorityInnerTask() = default;

    CInnerTask& task() const { return *m_task; }
    // 0 normal, 1 urgent (front of the worker's queue).
    std::int32_t priority() const { return m_priority; }

private:
    std::unique_ptr<CInnerTask> m_task;
    std::int32_t m_priority;
};

} // namespace comm_method
