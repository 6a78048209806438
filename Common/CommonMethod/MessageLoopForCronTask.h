#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "Common/CommonMethod/InnerTask.h"
#include "platform/Base/SingleBaseThread.h"
#include "platform/Base/Singleton.h"

namespace comm_method {

// The clocks of the cron jobs: monotonic milliseconds and the local
// wall-clock time. Replaceable so that schedules can be tested without
// waiting for them.
struct CCronClock {
    std::function<std::int64_t()> monotonicMs;
    std::function<std::tm()> localTime;

    static CCronClock system();
};

// A registered job.
class CCronTaskBase {
public:
    CCronTaskBase(std::function<void()> callback, std::shared_ptr<const CCronClock> clock);
    virtual ~CCronTaskBase() = default;
    CCronTaskBase(const CCronTaskBase&) = delete;
    CCronTaskBase& operator=(const CCronTaskBase&) = delete;

    // Loop thread, under the loop mutex. True marks a run in flight.
    virtual bool isDue() = 0;

    const std::function<void()>& callback() const { return m_callback; }
    // A run ended (or was dropped): the job may be due again from now on.
    void finishRun() { m_lastRunMs.store(m_clock->monotonicMs()); }
    bool inFlight() const { return m_lastRunMs.load() == 0; }

protected:
    std::int64_t nowMs() const { return m_clock->monotonicMs(); }

    std::function<void()> m_callback;
    std::shared_ptr<const CCronClock> m_clock;
    // Time of registration or of the end of the last run; 0 while a run is
    // waiting or running. Written by pool threads and the loop thread.
    std::atomic<std::int64_t> m_lastRunMs;
};

// Interval job: first due 10000 ms after registration, then intervalMs after
// the end of each run.
class CCronTask1 final : public CCronTaskBase {
public:
    static const std::int32_t kFirstWaitMs = 10000;

    CCronTask1(std::function<void()> callback, std::shared_ptr<const CCronClock> clock, std::int32_t intervalMs);
    bool isDue() override;

private:
    std::int32_t m_waitMs = kFirstWaitMs;
    std::int32_t m_intervalMs;
};

// Daily job at a local hour and minute.
class CCronTask2 final : public CCronTaskBase {
public:
    // The loop steps about once a second, so a job could otherwise run
    // twice within its minute.
    static const std::int32_t kGuardMs = 120000;

    CCronTask2(std::function<void()> callback, std::shared_ptr<const CCronClock> clock, std::int32_t hour,
               std::int32_t minute);
    bool isDue() override;

private:
    std::int32_t m_hour;
    std::int32_t m_minute;
};

// The pool task of one run. Its objects come from a block pool of their own.
class CCronInnerTask final : public CInnerTask {
public:
    CCronInnerTask(std::int32_t runThreads, std::function<void()> callback, std::shared_ptr<CCronTaskBase> job);
    // A run deleted without running (queue full, pool stopped) ends the
    // job's in-flight state, so the job is due again.
    ~CCronInnerTask() override;

    void run() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

private:
    std::function<void()> m_callback;
    // Keeps the job alive while the run waits or runs, even once removed.
    std::shared_ptr<CCronTaskBase> m_job;
    bool m_ran = false;
};

// Runs registered jobs on a schedule: once per cycle every job is asked
// whether it is due and due jobs are posted to the work-stealing pool.
// A job is never due again while one of its runs waits or runs.
//
// Lock order: the loop mutex is held while posting, so it comes before the
// pool's mutex.
class CMessageLoopForCronTask final : public Base::CSingleBaseThread,
                                      public Base::CSingleton<CMessageLoopForCronTask> {
public:
    CMessageLoopForCronTask();
    ~CMessageLoopForCronTask() override;

    // Stores runThreads and starts the loop thread with the cycle.
    bool start(std::int32_t runThreads, std::int32_t cycleMs);
    void stop();

    std::int32_t addIntervalTask(const std::function<void()>& callback, std::int32_t intervalMs);
    std::int32_t addDailyTask(const std::function<void()>& callback, std::int32_t hour, std::int32_t minute);
    // An id that is not registered is ignored.
    void removeTask(std::int32_t id);

    // Jobs registered from now on read these clocks.
    void setClock(const CCronClock& clock);

    // The cycle step: posts a run of every due job.
    bool runOnce() override;

private:
    void postRun(const std::shared_ptr<CCronTaskBase>& job);

    // Guards m_jobs, m_lastId, m_runThreads and m_clock.
    std::mutex m_mutex;
    std::map<std::int32_t, std::shared_ptr<CCronTaskBase>> m_jobs;
    std::int32_t m_runThreads = 2;
    std::int32_t m_lastId = 0;
    std::shared_ptr<const CCronClock> m_clock;
};

} // namespace comm_method
