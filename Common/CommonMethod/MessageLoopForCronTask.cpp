/*
 * Runs callbacks at intervals or at a daily local time on the work-stealing pool. In each cycle
 * the loop asks every registered job whether it is due; a due job sets its time stamp to 0 and
 * gets a run object, which is posted to the pool. When the run ends, or is deleted unrun, the job
 * is stamped with the current time and can be due again. That atomic stamp is how pool threads
 * report back to the loop thread, while the job table and settings are guarded by the loop mutex.
 */
#include "Common/CommonMethod/MessageLoopForCronTask.h"

#include <chrono>
#include <new>

#include <boost/pool/singleton_pool.hpp>
#include <easylogging++.h>

#include "Common/CommonMethod/ThreadPoolSteal.h"

namespace comm_method {

namespace {

// An empty type that keeps this pool apart from other singleton pools with the same block size.
struct CronRunPoolTag {};
// Fixed-size blocks for the runs: 32 in the first chunk, each new chunk
// twice the previous, no maximum; released at process exit.
using CronRunPool = boost::singleton_pool<CronRunPoolTag, sizeof(CCronInnerTask), boost::default_user_allocator_new_delete,
                                          boost::details::pool::default_mutex, 32, 0>;

} // namespace

CCronClock CCronClock::system()
{
    CCronClock clock;
    clock.monotonicMs = [] {
        // The steady clock does not jump when the system time is set, so intervals keep their
        // length.
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
    };
    clock.localTime = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
    return clock;
}

// The stamp is read through m_clock, not through the parameter, which has been moved from by then.
// This relies on m_clock being declared before m_lastRunMs, since members are initialised in
// declaration order.
CCronTaskBase::CCronTaskBase(std::function<void()> callback, std::shared_ptr<const CCronClock> clock)
    : m_callback(std::move(callback)), m_clock(std::move(clock)), m_lastRunMs(m_clock->monotonicMs())
{
}

CCronTask1::CCronTask1(std::function<void()> callback, std::shared_ptr<const CCronClock> clock,
                       std::int32_t intervalMs)
    : CCronTaskBase(std::move(callback), std::move(clock)), m_intervalMs(intervalMs)
{
}

// A job registered at 50000 ms is first due at 60000. With an interval of 3000 and a run that ends
// at 61000, it is next due at 64000.
bool CCronTask1::isDue()
{
    const std::int64_t last = m_lastRunMs.load();
    if (last == 0 || nowMs() - last < m_waitMs) {
        return false;
    }
    // Must be set before the run is posted. Otherwise a quick run could store its end time first,
    // and the 0 written over it would leave the job in flight.
    m_lastRunMs.store(0);
    m_waitMs = m_intervalMs;
    return true;
}

CCronTask2::CCronTask2(std::function<void()> callback, std::shared_ptr<const CCronClock> clock, std::int32_t hour,
                       std::int32_t minute)
    : CCronTaskBase(std::move(callback), std::move(clock)), m_hour(hour), m_minute(minute)
{
}

bool CCronTask2::isDue()
{
    const std::int64_t last = m_lastRunMs.load();
    // The guard counts from registration as well as from the last run. A job for 08:30 that ends
    // at 08:30:05 cannot be due again before 08:32:05, when its minute has passed.
    if (last == 0 || nowMs() - last < kGuardMs) {
        return false;
    }
    const std::tm local = m_clock->localTime();
    if (local.tm_hour != m_hour || local.tm_min != m_minute) {
        return false;
    }
    m_lastRunMs.store(0);
    return true;
}

// No name is passed, so the task key is the class and all cron runs share one key. They are
// stealable even with a single thread.
CCronInnerTask::CCronInnerTask(std::int32_t runThreads, std::function<void()> callback,
                               std::shared_ptr<CCronTaskBase> job)
    : CInnerTask(runThreads, true, 10000), m_callback(std::move(callback)), m_job(std::move(job))
{
}

CCronInnerTask::~CCronInnerTask()
{
    // Stamps the job only if run() did not, so the end time of a completed run is not moved on by
    // its later deletion.
    if (!m_ran) {
        m_job->finishRun();
    }
}

void CCronInnerTask::run()
{
    m_callback();
    m_ran = true;
    m_job->finishRun();
}

void* CCronInnerTask::operator new(std::size_t size)
{
    if (size != sizeof(CCronInnerTask)) {
        return ::operator new(size);
    }
    void* p = CronRunPool::malloc();
    // The block pool reports exhaustion with null, but operator new has to throw; postRun relies
    // on that exception.
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

void CCronInnerTask::operator delete(void* p)
{
    if (p) {
        CronRunPool::free(p);
    }
}

CMessageLoopForCronTask::CMessageLoopForCronTask()
    : m_clock(std::make_shared<const CCronClock>(CCronClock::system()))
{
    // The pool must outlive the loop, whose runs it holds.
    CThreadPoolSteal::getInstance();
}

CMessageLoopForCronTask::~CMessageLoopForCronTask()
{
    stop();
}

bool CMessageLoopForCronTask::start(std::int32_t runThreads, std::int32_t cycleMs)
{
    {
        // The lock ends before the thread starts, because runOnce takes the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runThreads = runThreads;
    }
    return BeginThread(cycleMs);
}

void CMessageLoopForCronTask::stop()
{
    EndThread();
}

std::int32_t CMessageLoopForCronTask::addIntervalTask(const std::function<void()>& callback, std::int32_t intervalMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto job = std::make_shared<CCronTask1>(callback, m_clock, intervalMs);
    // Ids start at 1 and are not handed out again after a removal.
    const std::int32_t id = ++m_lastId;
    m_jobs.emplace(id, std::move(job));
    return id;
}

std::int32_t CMessageLoopForCronTask::addDailyTask(const std::function<void()>& callback, std::int32_t hour,
                                                   std::int32_t minute)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto job = std::make_shared<CCronTask2>(callback, m_clock, hour, minute);
    const std::int32_t id = ++m_lastId;
    m_jobs.emplace(id, std::move(job));
    return id;
}

void CMessageLoopForCronTask::removeTask(std::int32_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.erase(id);
}

void CMessageLoopForCronTask::setClock(const CCronClock& clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new clock object is made instead of changing the old one, so jobs registered earlier keep
    // the clock they share.
    m_clock = std::make_shared<const CCronClock>(clock);
}

bool CMessageLoopForCronTask::runOnce()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_jobs) {
        if (entry.second->isDue()) {
            postRun(entry.second);
        }
    }
    return true;
}

void CMessageLoopForCronTask::postRun(const std::shared_ptr<CCronTaskBase>& job)
{
    // An allocation that fails here must not leave the loop thread (nothing
    // above it catches, so the process would end) nor leave the job in
    // flight for ever: no run this cycle, and the job stays schedulable.
    CCronInnerTask* run = nullptr;
    try {
        run = new CCronInnerTask(m_runThreads, job->callback(), job);
    } catch (const std::bad_alloc&) {
        // isDue has already marked the job as in flight, and there is no run object whose
        // destructor could undo that.
        job->finishRun();
        LOG(ERROR) << "Failed to allocate cron run.";
        return;
    }
    try {
        // The pool owns the run from here on and may already have deleted it when the call
        // returns, so it must not be used afterwards.
        CThreadPoolSteal::getInstance().postTask(run);
    } catch (const std::bad_alloc&) {
        // The pool deleted the run, which made the job schedulable again.
        LOG(ERROR) << "Failed to post cron run.";
    }
}

} // namespace comm_method
