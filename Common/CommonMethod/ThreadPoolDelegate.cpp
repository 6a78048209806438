/*
 * Runs named tasks on a fixed set of threads fed by one dispatcher thread. postTask puts a task
 * into a shared list under a mutex; dispatcherLoop swaps that list into its private one and hands
 * the tasks to idle primary threads, or to overflow threads when the name is already held by a
 * primary one or no primary is free. A worker runs its task, or calls onTimeout if it waited too
 * long, then frees the name. stop joins the dispatcher before the workers, and a later start can
 * bring the pool up again.
 */
#include "Common/CommonMethod/ThreadPoolDelegate.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

namespace comm_method {

namespace {
// Upper bound of one idle sleep. The loops recheck their state after waking, so a time-out or a
// spurious wake-up does no harm.
const boost::posix_time::milliseconds kIdleWait(5000);
// Back-off of the dispatcher when no thread can take the next task.
const boost::posix_time::milliseconds kRetryWait(5);

using TaskList = std::deque<std::unique_ptr<CDelegateTask>>;

// Calls onTimeout on the whole list before deleting the tasks. Callers hold no pool mutex here, so
// a callback that posts does not block on itself.
void tellUnrun(TaskList& tasks)
{
    for (auto& t : tasks) {
        t->onTimeout();
    }
    tasks.clear();
}
} // namespace

// Null means the steady clock. Atomic because posters and pool threads may read it while
// setDelegateClock stores.
static std::atomic<std::int64_t (*)()> g_clock{nullptr};

std::int64_t delegateNowMs()
{
    // Loaded once, so the pointer tested is the pointer called.
    if (auto clock = g_clock.load()) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void setDelegateClock(std::int64_t (*clock)())
{
    g_clock.store(clock);
}

CDelegateTask::CDelegateTask(const std::string& name, std::int32_t timeoutMs)
    : m_name(name), m_timeoutMs(timeoutMs), m_createTimeMs(delegateNowMs())
{
}

struct CThreadPoolDelegateModel::State {
    std::atomic<bool> started{false};
    std::vector<std::shared_ptr<CThreadDelegate>> primary;
    std::vector<std::shared_ptr<CThreadDelegate>> overflow;
    // Guards incoming and the stop flags' wake-ups; cv wakes the dispatcher.
    boost::mutex mutex;
    boost::condition_variable cv;
    TaskList incoming;
    // Touched by the dispatcher thread only.
    TaskList work;
    // Tasks passed over because their name was busy and no overflow thread was idle; they rejoin
    // work once it runs empty.
    TaskList deferred;
    // Guards busy: the tasks held by primary threads, with their names.
    boost::mutex busyMutex;
    std::list<std::pair<const CDelegateTask*, std::string>> busy;
    boost::thread dispatcher;
    std::atomic<std::uint32_t> pendingLimit{20000};
    // Makes postTask refuse; stays set after stop until the next start.
    std::atomic<bool> stopping{false};
    std::atomic<bool> discarding{false};
    // Tasks in incoming, work and deferred together.
    std::atomic<std::int64_t> pendingCount{0};
};

// One thread of the pool; the dispatcher gives it at most one task at a time.
class CThreadDelegate {
public:
    CThreadDelegate(CThreadPoolDelegateModel& pool, std::int32_t kind)
        : m_pool(pool), m_kind(kind), m_thread([this] { loop(); })
    {
    }
    ~CThreadDelegate() { stop(); }

    // True from construction, so a new thread can be given a task before its loop first runs.
    bool isIdle() const { return m_idle.load(); }
    bool isPrimary() const { return m_kind == 0; }

    // Dispatcher thread.
    void assignTask(std::unique_ptr<CDelegateTask> task)
    {
        // Listed before the push, so the entry exists by the time loop() looks for it to erase.
        if (isPrimary()) {
            boost::lock_guard<boost::mutex> lock(m_pool.m_state->busyMutex);
            m_pool.m_state->busy.emplace_back(task.get(), task->name());
        }
        // The flag changes under m_mutex, as in loop(): set outside it, the
        // thread could mark itself idle again between this store and the push,
        // and the dispatcher would queue a second task behind this one.
        boost::lock_guard<boost::mutex> lock(m_mutex);
        m_idle.store(false);
        m_queue.push_back(std::move(task));
        m_cv.notify_one();
    }

    void stop()
    {
        {
            // With the flag set under m_mutex, the thread cannot test it, miss the notify and then
            // sleep.
            boost::lock_guard<boost::mutex> lock(m_mutex);
            m_stop.exchange(true);
            m_cv.notify_all();
        }
        // No longer joinable after the first call, so the destructor may call stop again.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    void loop()
    {
        for (;;) {
            std::unique_ptr<CDelegateTask> task;
            {
                boost::unique_lock<boost::mutex> lock(m_mutex);
                // The stop flag counts only with an empty queue, so a task already assigned is
                // still run or timed out before the thread ends.
                if (m_queue.empty()) {
                    if (m_stop.load()) {
                        return;
                    }
                    m_idle.exchange(true);
                    m_cv.timed_wait(lock, kIdleWait);
                    continue;
                }
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Strictly longer: a task created at 1000 with a time-out of 100 still runs at 1100
            // and is timed out at 1101.
            if (task->timeoutMs() > 0 && delegateNowMs() - task->createTimeMs() > task->timeoutMs()) {
                task->onTimeout();
            } else {
                task->run();
            }
            if (isPrimary()) {
                boost::lock_guard<boost::mutex> lock(m_pool.m_state->busyMutex);
                auto& busy = m_pool.m_state->busy;
                for (auto it = busy.begin(); it != busy.end(); ++it) {
                    // The task is still owned here, so no new task can have its address while the
                    // entry is listed.
                    if (it->first == task.get()) {
                        busy.erase(it);
                        break;
                    }
                }
            }
        }
    }

    CThreadPoolDelegateModel& m_pool;
    const std::int32_t m_kind; // 0 primary, 1 overflow
    std::atomic<bool> m_idle{true};
    std::atomic<bool> m_stop{false};
    // Guards m_queue; m_cv wakes the thread for a task or a stop.
    boost::mutex m_mutex;
    boost::condition_variable m_cv;
    TaskList m_queue;
    // Last member: the thread starts once everything above is constructed.
    boost::thread m_thread;
};

CThreadPoolDelegateModel::CThreadPoolDelegateModel() : m_state(std::make_unique<State>()) {}

// The destructor of CThreadPoolDelegate has already called stop, so no pool thread uses these
// lists and no lock is needed.
CThreadPoolDelegateModel::~CThreadPoolDelegateModel()
{
    // Accepted tasks of a pool destroyed without a run are told so too.
    tellUnrun(m_state->work);
    tellUnrun(m_state->deferred);
    tellUnrun(m_state->incoming);
}

void CThreadPoolDelegateModel::dispatcherLoop()
{
    State& st = *m_state;
    for (;;) {
        // Leaves only with all three lists empty. postTask tests stopping under st.mutex, so
        // nothing can join incoming after this look.
        if (st.stopping.load() && st.work.empty() && st.deferred.empty()) {
            boost::lock_guard<boost::mutex> lock(st.mutex);
            if (st.incoming.empty()) {
                return;
            }
        }
        // stop sets stopping before discarding, so once the lists are emptied here the next pass
        // returns.
        if (st.discarding.load()) {
            TaskList incoming;
            {
                boost::lock_guard<boost::mutex> lock(st.mutex);
                incoming.swap(st.incoming);
            }
            st.pendingCount -= static_cast<std::int64_t>(st.work.size() + st.deferred.size() + incoming.size());
            tellUnrun(st.work);
            tellUnrun(st.deferred);
            tellUnrun(incoming);
            continue;
        }
        if (st.work.empty()) {
            {
                boost::lock_guard<boost::mutex> lock(st.mutex);
                st.work.swap(st.incoming);
            }
            if (!st.deferred.empty()) {
                // Only deferred tasks are left and their names may still be busy, so pause instead
                // of spinning.
                if (st.work.empty()) {
                    boost::this_thread::sleep(kRetryWait);
                }
                // Moving from the back to the front keeps the order: deferred A1, A2 before work B
                // gives A1, A2, B.
                while (!st.deferred.empty()) {
                    st.work.push_front(std::move(st.deferred.back()));
                    st.deferred.pop_back();
                }
            }
            if (st.work.empty()) {
                boost::unique_lock<boost::mutex> lock(st.mutex);
                // Rechecked under the mutex that postTask and stop hold to notify, so neither can
                // slip in between this test and the wait.
                if (!st.stopping.load() && st.incoming.empty()) {
                    st.cv.timed_wait(lock, kIdleWait);
                }
                continue;
            }
        }

        CDelegateTask& task = *st.work.front();
        bool nameBusy = false;
        {
            // Only this thread adds names, so a name found free here stays free until assignTask.
            boost::lock_guard<boost::mutex> lock(st.busyMutex);
            for (const auto& b : st.busy) {
                if (b.second == task.name()) {
                    nameBusy = true;
                    break;
                }
            }
        }
        CThreadDelegate* chosen = nullptr;
        if (!nameBusy) {
            for (const auto& t : st.primary) {
                if (t->isIdle()) {
                    chosen = t.get();
                    break;
                }
            }
        }
        // Overflow threads do not enter names in busy, so a task may run here beside one of the
        // same name on a primary thread.
        if (!chosen) {
            for (const auto& t : st.overflow) {
                if (t->isIdle()) {
                    chosen = t.get();
                    break;
                }
            }
        }
        if (chosen) {
            std::unique_ptr<CDelegateTask> owned = std::move(st.work.front());
            st.work.pop_front();
            chosen->assignTask(std::move(owned));
            --st.pendingCount;
        } else if (!nameBusy) {
            // No thread was idle, so the task keeps its place at the front and is tried again.
            boost::this_thread::sleep(kRetryWait);
        } else {
            // A primary thread may be free for another name, so the task steps aside: while an A
            // runs, a waiting A lets the B behind it start.
            st.deferred.push_back(std::move(st.work.front()));
            st.work.pop_front();
        }
    }
}

CThreadPoolDelegate::CThreadPoolDelegate() = default;

// The threads use m_state, which the base class destroys later, so they must end here.
CThreadPoolDelegate::~CThreadPoolDelegate()
{
    stop();
}

CThreadPoolDelegate& CThreadPoolDelegate::getInstance()
{
    static CThreadPoolDelegate instance;
    return instance;
}

std::int32_t CThreadPoolDelegate::start(std::int32_t totalThreads, std::int32_t pendingLimit,
                                        std::int32_t primaryThreads)
{
    State& st = *m_state;
    if (st.started.load()) {
        return 1;
    }
    if (totalThreads < 1) {
        return -1;
    }
    if (st.dispatcher.joinable()) {
        return 1;
    }
    // Set before any thread is created, so that stop still joins the earlier ones if a later
    // creation throws.
    st.started.exchange(true);
    // Rounds down: 5 threads give 2 primary and 3 overflow, and 1 thread gives no primary at all.
    if (primaryThreads <= 0 || primaryThreads > totalThreads) {
        primaryThreads = totalThreads / 2;
    }
    if (pendingLimit > 0) {
        st.pendingLimit.store(static_cast<std::uint32_t>(pendingLimit));
    }
    for (std::int32_t i = 0; i < primaryThreads; ++i) {
        st.primary.push_back(std::make_shared<CThreadDelegate>(*this, 0));
    }
    for (std::int32_t i = primaryThreads; i < totalThreads; ++i) {
        st.overflow.push_back(std::make_shared<CThreadDelegate>(*this, 1));
    }
    // Both flags are still set after a stop; the dispatcher would discard and leave at once if it
    // started before they were cleared.
    st.stopping.exchange(false);
    st.discarding.exchange(false);
    st.dispatcher = boost::thread([this] { dispatcherLoop(); });
    return 0;
}

// Must not be called from a task, whose thread would then join itself. Without a start it returns
// early and leaves posted tasks queued.
void CThreadPoolDelegate::stop()
{
    State& st = *m_state;
    if (!st.started.load()) {
        return;
    }
    {
        boost::lock_guard<boost::mutex> lock(st.mutex);
        st.stopping.exchange(true);
        st.discarding.exchange(true);
        st.cv.notify_all();
    }
    // The dispatcher goes first because it holds plain pointers to the workers while assigning
    // tasks.
    if (st.dispatcher.joinable()) {
        st.dispatcher.join();
    }
    for (const auto& t : st.primary) {
        t->stop();
    }
    for (const auto& t : st.overflow) {
        t->stop();
    }
    st.primary.clear();
    st.overflow.clear();
    // Posts that raced with the stop are told as well.
    TaskList late;
    {
        boost::lock_guard<boost::mutex> lock(st.mutex);
        late.swap(st.incoming);
    }
    st.pendingCount -= static_cast<std::int64_t>(late.size());
    tellUnrun(late);
    st.started.exchange(false);
}

bool CThreadPoolDelegate::postTask(CDelegateTask* task)
{
    // Owned at once, so each refusal below deletes the task. The lock is declared later and
    // released first, so that deletion happens outside the mutex.
    std::unique_ptr<CDelegateTask> owned(task);
    if (!owned) {
        return false;
    }
    State& st = *m_state;
    // A soft limit: with 20000 set, a post that finds exactly 20000 waiting is still accepted.
    if (st.pendingCount.load() > static_cast<std::int64_t>(st.pendingLimit.load())) {
        return false;
    }
    boost::lock_guard<boost::mutex> lock(st.mutex);
    // Checked under the mutex so that a post never slips in after stop has
    // collected the last tasks.
    if (st.stopping.load()) {
        return false;
    }
    st.incoming.push_back(std::move(owned));
    // Raised under the mutex, so the dispatcher cannot take the task and lower the count first.
    ++st.pendingCount;
    st.cv.notify_one();
    return true;
}

// A task leaves this count once handed to a thread, even if it has not begun to run.
std::int64_t CThreadPoolDelegate::getPendingCount() const
{
    return m_state->pendingCount.load();
}

} // namespace comm_method

