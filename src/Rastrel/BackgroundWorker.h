#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace cplusplusx {

// A thread with a first-in-first-out queue of tasks. Whoever enqueues a task
// hands it over: the worker owns it, runs it once and destroys it, or
// destroys it unrun when the worker stops.
class NormalBackgroundWorker final {
public:
    using Task = std::function<void()>;

    NormalBackgroundWorker();
    ~NormalBackgroundWorker();
    NormalBackgroundWorker(const NormalBackgroundWorker&) = delete;
    NormalBackgroundWorker& operator=(const NormalBackgroundWorker&) = delete;

    // Throws std::runtime_error("enqueue on stopped background worker") after
    // stop.
    void enqueue(Task task);
    // Drops the pending tasks, lets the running one finish and joins the
    // thread. Never called on the worker's own thread (see release()).
    void stop();
    bool isCurrentThread() const { return std::this_thread::get_id() == m_threadId.load(); }

private:
    void run();

    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex; // guards m_queue
    std::condition_variable m_wakeup;
    std::deque<Task> m_queue;
    std::atomic<std::thread::id> m_threadId{};
    std::thread m_thread;
};

// The process-wide workers: one for stream parsing and frame receipt, one for
// everything that touches files and devices. Each exists while it has users;
// acquire and release count them, and the worker is stopped and joined by the
// release that drops the last use (never on the worker's own thread: a last
// release there hands the join to a helper thread).
class SharedWorker final {
public:
    explicit SharedWorker(const char* name) : m_name(name) {}

    void acquire();
    void release();
    // A temporary strong reference for one enqueue; null when the worker does
    // not exist.
    std::shared_ptr<NormalBackgroundWorker> instance();
    // Enqueues through instance(); false (and the task dropped, logged) when
    // there is no worker.
    bool post(NormalBackgroundWorker::Task task);
    // Waits until every task posted before this call has run (or been
    // dropped). Returns at once when called on the worker's own thread.
    void drain();
    int users() const { return m_users.load(); }

private:
    const char* m_name;
    std::mutex m_mutex; // guards m_owner and m_observer; serialises acquire and release
    std::shared_ptr<NormalBackgroundWorker> m_owner;
    std::weak_ptr<NormalBackgroundWorker> m_observer;
    std::atomic<int> m_users{0};
};

SharedWorker& GeneralWorker();
SharedWorker& RecordWorker();

} // namespace cplusplusx
