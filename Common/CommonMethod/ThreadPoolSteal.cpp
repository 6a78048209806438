#include "Common/CommonMethod/ThreadPoolSteal.h"

#include <atomic>
#include <deque>
#include <list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/shared_mutex.hpp>
#include <boost/thread/thread.hpp>
#include <easylogging++.h>

namespace comm_method {

namespace {
// The task key without building a string: the name, or the class's name
// from the run-time type information (static storage).
std::string_view keyOf(const CInnerTask& task)
{
    const std::string& name = task.settings().name;
    return name.empty() ? std::string_view(typeid(task).name()) : std::string_view(name);
}

// Every idle wait is bounded, so a lost wake-up delays work by at most this.
const boost::posix_time::milliseconds kIdleWait(5000);
const boost::posix_time::milliseconds kSurplusIdleWait(100);
} // namespace

// One worker: a queue and the threads that run it.
class CThreadStealWork {
public:
    CThreadStealWork(std::string key, std::int32_t threadCount, bool runQueuedOnStop, bool stealable)
        : m_key(std::move(key)), m_runQueuedOnStop(runQueuedOnStop), m_stealable(stealable)
    {
        for (std::int32_t i = 0; i < threadCount; ++i) {
            try {
                m_threads.emplace_back(new boost::thread([this] { loop(); }));
            } catch (const boost::thread_resource_error& e) {
                // The worker keeps the threads it has; surplus threads or a
                // later stop look after the rest.
                LOG(ERROR) << "Failed to create worker thread. [" << m_key << "] [" << e.what() << "]";
                break;
            }
        }
    }

    ~CThreadStealWork()
    {
        stop();
        // Whatever was never run nor dropped (a worker without threads) is
        // deleted with it.
        m_queue.clear();
    }

    const std::string& key() const { return m_key; }
    bool matches(const CPriorityInnerTask& entry) const { return keyOf(entry.task()) == m_key; }
    bool stealable() const { return m_stealable; }

    // Dispatcher thread: queue a run of entries under one lock; each is
    // refused on its own when the queue is full as it arrives.
    template <typename It>
    void postRange(It first, It last)
    {
        std::vector<std::unique_ptr<CPriorityInnerTask>> refused;
        {
            boost::lock_guard<boost::mutex> lock(m_mutex);
            std::size_t accepted = 0;
            for (It it = first; it != last; ++it) {
                std::unique_ptr<CPriorityInnerTask>& entry = *it;
                const auto limit = static_cast<std::uint32_t>(entry->task().settings().maxQueued);
                if (m_queue.size() > limit) {
                    refused.push_back(std::move(entry));
                    continue;
                }
                if (entry->priority() == 1) {
                    m_queue.push_front(std::move(entry));
                } else {
                    m_queue.push_back(std::move(entry));
                }
                ++accepted;
            }
            m_size.store(m_queue.size(), std::memory_order_relaxed);
            if (accepted == 1) {
                m_cv.notify_one();
            } else if (accepted > 1) {
                m_cv.notify_all();
            }
        }
        for (auto& entry : refused) {
            entry->onQueueFull();
        }
    }

    // Surplus thread: take the front entry, if any.
    std::unique_ptr<CPriorityInnerTask> steal()
    {
        if (m_size.load(std::memory_order_relaxed) == 0) {
            return nullptr; // a hint only; confirmed under the lock below
        }
        boost::lock_guard<boost::mutex> lock(m_mutex);
        return takeFrontLocked();
    }

    std::uint64_t queuedCount() const
    {
        boost::lock_guard<boost::mutex> lock(m_mutex);
        return m_queue.size();
    }

    void stop()
    {
        std::deque<std::unique_ptr<CPriorityInnerTask>> dropped;
        {
            boost::lock_guard<boost::mutex> lock(m_mutex);
            m_stop.store(true);
            if (!m_runQueuedOnStop) {
                dropped.swap(m_queue);
                m_size.store(0, std::memory_order_relaxed);
            }
            m_cv.notify_all();
        }
        dropped.clear(); // deleted unrun, without onQueueFull
        for (auto& t : m_threads) {
            if (t->joinable()) {
                t->join();
            }
        }
    }

private:
    std::unique_ptr<CPriorityInnerTask> takeFrontLocked()
    {
        if (m_queue.empty()) {
            return nullptr;
        }
        std::unique_ptr<CPriorityInnerTask> entry = std::move(m_queue.front());
        m_queue.pop_front();
        m_size.store(m_queue.size(), std::memory_order_relaxed);
        return entry;
    }

    void loop()
    {
        for (;;) {
            std::unique_ptr<CPriorityInnerTask> entry;
            {
                boost::unique_lock<boost::mutex> lock(m_mutex);
                entry = takeFrontLocked();
                if (!entry) {
                    if (m_stop.load()) {
                        return;
                    }
                    m_cv.timed_wait(lock, kIdleWait);
                    continue;
                }
            }
            entry->run();
        }
    }

    const std::string m_key;
    const bool m_runQueuedOnStop;
    const bool m_stealable;
    std::atomic<bool> m_stop{false};
    // Guards m_queue; m_cv wakes one thread per accepted post, all at stop.
    mutable boost::mutex m_mutex;
    boost::condition_variable m_cv;
    std::deque<std::unique_ptr<CPriorityInnerTask>> m_queue;
    // Queue length for lock-free peeking by steal passes.
    std::atomic<std::size_t> m_size{0};
    std::vector<std::unique_ptr<boost::thread>> m_threads;
};

struct CThreadPoolStealModel::State {
    // Guards pending and wakes the dispatcher (one waiter per post, all at stop).
    boost::mutex mutex;
    boost::condition_variable cv;
    std::deque<std::unique_ptr<CPriorityInnerTask>> pending;
    std::atomic<bool> stop{false};
    boost::thread dispatcher;
    // Guards workers: exclusive while the dispatcher appends, shared while a
    // reader copies the list. Only the dispatcher appends, so it scans
    // without the lock.
    mutable boost::shared_mutex workersLock;
    std::vector<std::shared_ptr<CThreadStealWork>> workers;
    std::vector<std::unique_ptr<CThreadStealSurplus>> surplus;
};

// One surplus thread: steals from stealable workers while idle.
class CThreadStealSurplus {
public:
    explicit CThreadStealSurplus(CThreadPoolStealModel& pool) : m_pool(pool), m_thread([this] { loop(); }) {}
    ~CThreadStealSurplus() { stop(); }

    void stop()
    {
        {
            boost::lock_guard<boost::mutex> lock(m_mutex);
            m_stop.store(true);
            m_cv.notify_all();
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    bool stealPass()
    {
        std::vector<std::shared_ptr<CThreadStealWork>> workers;
        {
            boost::shared_lock<boost::shared_mutex> lock(m_pool.m_state->workersLock);
            workers = m_pool.m_state->workers;
        }
        bool ran = false;
        for (const auto& w : workers) {
            if (!w->stealable()) {
                continue;
            }
            if (std::unique_ptr<CPriorityInnerTask> entry = w->steal()) {
                entry->run();
                ran = true;
            }
        }
        return ran;
    }

    void loop()
    {
        while (!m_stop.load()) {
            if (stealPass()) {
                continue;
            }
            boost::unique_lock<boost::mutex> lock(m_mutex);
            if (m_stop.load()) {
                return;
            }
            m_cv.timed_wait(lock, kSurplusIdleWait);
        }
    }

    CThreadPoolStealModel& m_pool;
    std::atomic<bool> m_stop{false};
    // Guards the stop wake-up; only stop notifies m_cv.
    boost::mutex m_mutex;
    boost::condition_variable m_cv;
    // Last member: the thread starts once everything above is constructed.
    boost::thread m_thread;
};

CThreadPoolStealModel::CThreadPoolStealModel() : m_state(std::make_unique<State>()) {}

CThreadPoolStealModel::~CThreadPoolStealModel() = default;

std::shared_ptr<CThreadStealWork> CThreadPoolStealModel::findOrCreateWorker(const CPriorityInnerTask& entry)
{
    const CInnerTask& task = entry.task();
    const std::string_view key = keyOf(task);
    for (const auto& w : m_state->workers) {
        if (w->key() == key) {
            return w;
        }
    }
    const CInnerTaskSettings& s = task.settings();
    auto worker = std::make_shared<CThreadStealWork>(std::string(key), s.threadCount, s.runQueuedOnStop, s.stealable);
    boost::unique_lock<boost::shared_mutex> lock(m_state->workersLock);
    m_state->workers.push_back(worker);
    return worker;
}

void CThreadPoolStealModel::dispatcherLoop()
{
    State& st = *m_state;
    for (;;) {
        std::deque<std::unique_ptr<CPriorityInnerTask>> taken;
        {
            boost::unique_lock<boost::mutex> lock(st.mutex);
            if (st.pending.empty()) {
                if (st.stop.load()) {
                    return;
                }
                st.cv.timed_wait(lock, kIdleWait);
                continue;
            }
            taken.swap(st.pending);
        }
        // Consecutive entries of one worker are handed over together.
        auto first = taken.begin();
        while (first != taken.end()) {
            std::shared_ptr<CThreadStealWork> worker = findOrCreateWorker(**first);
            auto last = std::next(first);
            while (last != taken.end() && worker->matches(**last)) {
                ++last;
            }
            worker->postRange(first, last);
            first = last;
        }
    }
}

CThreadPoolSteal::CThreadPoolSteal() = default;

CThreadPoolSteal::~CThreadPoolSteal()
{
    stop();
    // Tasks posted while stopped and never started are deleted unrun here.
}

CThreadPoolSteal& CThreadPoolSteal::getInstance()
{
    static CThreadPoolSteal instance;
    return instance;
}

void CThreadPoolSteal::start(std::int32_t surplusCount)
{
    if (surplusCount < 1) {
        return;
    }
    State& st = *m_state;
    for (std::int32_t i = 0; i < surplusCount; ++i) {
        st.surplus.push_back(std::make_unique<CThreadStealSurplus>(*this));
    }
    st.stop.exchange(false);
    if (!st.dispatcher.joinable()) {
        st.dispatcher = boost::thread([this] { dispatcherLoop(); });
    }
}

void CThreadPoolSteal::stop()
{
    State& st = *m_state;
    {
        boost::lock_guard<boost::mutex> lock(st.mutex);
        st.stop.exchange(true);
        st.cv.notify_all();
    }
    if (st.dispatcher.joinable()) {
        st.dispatcher.join();
    }
    // Only the dispatcher appends workers and it has ended, so the list is
    // stable here.
    for (const auto& w : st.workers) {
        w->stop();
    }
    for (const auto& s : st.surplus) {
        s->stop();
    }
    std::vector<std::shared_ptr<CThreadStealWork>> released;
    {
        boost::unique_lock<boost::shared_mutex> lock(st.workersLock);
        released.swap(st.workers);
    }
    released.clear();
    st.surplus.clear();
}

void CThreadPoolSteal::postTask(CInnerTask* task)
{
    post(task, 0);
}

void CThreadPoolSteal::postPriorityTask(CInnerTask* task)
{
    post(task, 1);
}

void CThreadPoolSteal::post(CInnerTask* task, std::int32_t priority)
{
    if (!task) {
        return;
    }
    // Owned from here on: when the entry or its place in the list cannot be
    // allocated, the task is deleted (not leaked) and bad_alloc reaches the
    // poster.
    std::unique_ptr<CInnerTask> owned(task);
    auto entry = std::make_unique<CPriorityInnerTask>(owned.get(), priority);
    owned.release(); // the entry owns it now
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    m_state->pending.push_back(std::move(entry));
    m_state->cv.notify_one();
}

std::uint64_t CThreadPoolSteal::getQueuedTaskCount(const CInnerTask& task) const
{
    const std::string_view key = keyOf(task);
    std::vector<std::shared_ptr<CThreadStealWork>> workers;
    {
        boost::shared_lock<boost::shared_mutex> lock(m_state->workersLock);
        workers = m_state->workers;
    }
    for (const auto& w : workers) {
        if (w->key() == key) {
            return w->queuedCount();
        }
    }
    return 0;
}

} // namespace comm_method
