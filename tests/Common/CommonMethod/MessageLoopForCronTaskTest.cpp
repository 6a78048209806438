#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "Common/CommonMethod/MessageLoopForCronTask.h"
#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "tests/Common/CommonMethod/FailNextAllocation.h"
#include "tests/Common/CommonMethod/TaskLedger.h"

using namespace std::chrono_literals;
using comm_method::CCronClock;
using comm_method::CMessageLoopForCronTask;
using comm_method::CThreadPoolSteal;
using testsupport::waitFor;

namespace {

// Test time: monotonic milliseconds and a local hour and minute, both set by
// the test. Reads from pool threads (a run ending) are counted.
struct FakeTime {
    std::atomic<std::int64_t> mono{5000000};
    std::atomic<int> hour{0};
    std::atomic<int> minute{0};
    std::atomic<int> offThreadReads{0};
    const std::thread::id testThread = std::this_thread::get_id();

    CCronClock clock()
    {
        CCronClock c;
        c.monotonicMs = [this] {
            if (std::this_thread::get_id() != testThread) {
                ++offThreadReads;
            }
            return mono.load();
        };
        c.localTime = [this] {
            std::tm t{};
            t.tm_hour = hour.load();
            t.tm_min = minute.load();
            return t;
        };
        return c;
    }
};

// Each test uses its own loop over the process-wide pool.
class CronTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CThreadPoolSteal::getInstance().start(1);
        loop.setClock(time.clock());
    }
    void TearDown() override
    {
        loop.stop();
        CThreadPoolSteal::getInstance().stop();
    }

    // Steps once at the given time; returns the number of runs it caused.
    int stepAt(std::int64_t ms, std::atomic<int>& runs)
    {
        const int before = runs.load();
        const int endsBefore = time.offThreadReads.load();
        time.mono = ms;
        loop.runOnce();
        // A posted run reads the clock from a pool thread when it ends.
        if (!waitFor([&] { return time.offThreadReads.load() > endsBefore; })) {
            return runs.load() - before; // nothing was posted
        }
        return runs.load() - before;
    }

    FakeTime time;
    CMessageLoopForCronTask loop;
};

} // namespace

TEST_F(CronTest, IntervalJobWaitsTenSecondsFirstThenItsIntervalAfterEachRunEnds)
{
    std::atomic<int> runs{0};
    const std::int64_t t0 = time.mono.load();
    loop.addIntervalTask([&] { ++runs; }, 500);

    struct Step {
        std::int64_t at;
        int runs;
    };
    const Step steps[] = {
        {t0 + 9999, 0},          // first wait is 10000 ms whatever the interval
        {t0 + 10000, 1},         // run ends at t0 + 10000
        {t0 + 10499, 0},
        {t0 + 10500, 1},
        {t0 + 60000, 1},         // a late step runs it once, not once per missed interval
    };
    // A step that wrongly posts leaves the job in flight or re-timed, so the
    // step after it finds nothing due.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at - t0);
        if (s.runs == 0) {
            time.mono = s.at;
            loop.runOnce();
        } else {
            EXPECT_EQ(stepAt(s.at, runs), s.runs);
        }
    }
    EXPECT_EQ(runs.load(), 3);
}

TEST_F(CronTest, ARunningJobIsNeverPostedAgain)
{
    std::atomic<int> runs{0};
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> entered;
    const std::int64_t t0 = time.mono.load();
    loop.addIntervalTask(
        [&, opened] {
            if (++runs == 1) {
                entered.set_value();
            }
            opened.wait();
        },
        100);
    time.mono = t0 + 10000;
    loop.runOnce();
    ASSERT_EQ(entered.get_future().wait_for(5s), std::future_status::ready);
    for (int i = 1; i <= 50; ++i) {
        time.mono = t0 + 10000 + i * 1000; // far past the interval
        loop.runOnce();
    }
    open.set_value();
    ASSERT_TRUE(waitFor([&] { return time.offThreadReads.load() >= 1; }));
    EXPECT_EQ(runs.load(), 1);
}

// A callback whose copies fail with bad_alloc while g_failCopies is set: the
// copy a run takes is the allocation a cycle step makes for it.
std::atomic<bool> g_failCopies{false};
struct FailingCopy {
    std::atomic<int>* runs;
    explicit FailingCopy(std::atomic<int>* r) : runs(r) {}
    FailingCopy(const FailingCopy& other) : runs(other.runs)
    {
        if (g_failCopies.load()) {
            throw std::bad_alloc();
        }
    }
    void operator()() const { ++*runs; }
};

TEST_F(CronTest, ARunThatCannotBeAllocatedLeavesTheLoopRunningAndTheJobSchedulable)
{
    struct Case {
        const char* name;
        bool failCallbackCopy;  // the run's copy of the job's callback
        std::size_t failSize;   // else: the pool's entry for the run
    };
    const Case cases[] = {
        {"the run", true, 0},
        {"the pool entry", false, sizeof(comm_method::CPriorityInnerTask)},
    };
    std::int64_t t = time.mono.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> runs{0};
        const int id = loop.addIntervalTask(std::function<void()>(FailingCopy(&runs)), 500);
        t += 10000;
        time.mono = t;
        g_failCopies = c.failCallbackCopy;
        testsupport::failNextAllocationOfSize(c.failSize);
        bool stepped = false;
        EXPECT_NO_THROW(stepped = loop.runOnce()) << "an exception here would end the loop thread";
        testsupport::failNextAllocationOfSize(0);
        g_failCopies = false;
        EXPECT_TRUE(stepped);
        EXPECT_EQ(runs.load(), 0);

        // Not stuck in flight: due again one interval after the failed step.
        time.mono = t + 499;
        loop.runOnce();
        EXPECT_EQ(runs.load(), 0);
        t += 500;
        EXPECT_EQ(stepAt(t, runs), 1);
        loop.removeTask(id);
    }
}

TEST_F(CronTest, DailyJobRunsOnceAtItsMinuteAndNotInTheMinuteItWasRegistered)
{
    std::atomic<int> runs{0};
    // Registered at 03:14:30 for 03:15.
    time.hour = 3;
    time.minute = 14;
    const std::int64_t t0 = time.mono.load();
    loop.addDailyTask([&] { ++runs; }, 3, 15);
    loop.addDailyTask([&] { ++runs; }, 25, 0); // never due
    // Steps once a second from 03:14:30 to 03:16:30: the guard covers 03:15.
    for (int s = 0; s <= 120; ++s) {
        const int secondOfDay = 3 * 3600 + 14 * 60 + 30 + s;
        time.hour = secondOfDay / 3600;
        time.minute = secondOfDay / 60 % 60;
        time.mono = t0 + s * 1000;
        loop.runOnce();
    }
    EXPECT_EQ(runs.load(), 0);

    // The next day at 03:15: one run, then no second one within the minute.
    const std::int64_t nextDay = t0 + (24 * 3600 - 30) * 1000;
    time.hour = 3;
    time.minute = 15;
    EXPECT_EQ(stepAt(nextDay, runs), 1);
    for (int s = 1; s < 60; ++s) {
        time.mono = nextDay + s * 1000;
        loop.runOnce();
    }
    EXPECT_EQ(runs.load(), 1);

    // A whole day of minutes never makes 25:00 due.
    for (int m = 0; m < 24 * 60; m += 1) {
        time.hour = m / 60;
        time.minute = m % 60;
        time.mono = nextDay + 200000 + m * 60000;
        loop.runOnce();
    }
    // 03:15 came round once more.
    EXPECT_TRUE(waitFor([&] { return runs.load() == 2; }));
}

TEST_F(CronTest, IdsCountUpAndRemovalTouchesOnlyItsJob)
{
    std::atomic<int> runs1{0}, runs3{0};
    std::atomic<int> runs2{0};
    EXPECT_EQ(loop.addIntervalTask([&] { ++runs1; }, 1000), 1);
    EXPECT_EQ(loop.addIntervalTask([&] { ++runs2; }, 1000), 2);
    EXPECT_EQ(loop.addDailyTask([&] { ++runs3; }, 0, 0), 3);
    loop.removeTask(2);
    loop.removeTask(42); // never returned: ignored
    EXPECT_EQ(loop.addIntervalTask([] {}, 1000), 4);

    time.mono = time.mono + 200000; // jobs 1 and 4 due; job 3 (daily, 00:00) too
    loop.runOnce();
    ASSERT_TRUE(waitFor([&] { return time.offThreadReads.load() >= 3; }));
    EXPECT_EQ(runs1.load(), 1);
    EXPECT_EQ(runs2.load(), 0);
    EXPECT_EQ(runs3.load(), 1);
}

TEST_F(CronTest, RemovingARunningJobKeepsItAliveUntilTheRunEnds)
{
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> entered;
    const int id = loop.addIntervalTask(
        [token, opened, &entered] {
            entered.set_value();
            opened.wait();
        },
        100);
    token.reset();
    time.mono = time.mono + 10000;
    loop.runOnce();
    ASSERT_EQ(entered.get_future().wait_for(5s), std::future_status::ready);
    loop.removeTask(id);
    EXPECT_FALSE(watch.expired()); // the run still holds the job
    open.set_value();
    // When the run has ended, job and run are gone.
    EXPECT_TRUE(waitFor([&] { return watch.expired(); }));
}

TEST(CronInnerTask, ARunDeletedUnrunMakesItsJobSchedulableAgain)
{
    FakeTime time;
    auto clock = std::make_shared<const CCronClock>(time.clock());
    auto job = std::make_shared<comm_method::CCronTask1>([] {}, clock, 500);
    time.mono = time.mono + 10000;
    ASSERT_TRUE(job->isDue()); // now in flight
    EXPECT_TRUE(job->inFlight());
    EXPECT_FALSE(job->isDue());

    // Dropped by a full queue or a stopping pool: deleted without run.
    comm_method::CInnerTask* dropped = new comm_method::CCronInnerTask(2, job->callback(), job);
    EXPECT_EQ(dropped->settings().threadCount, 2);
    EXPECT_TRUE(dropped->settings().stealable);
    EXPECT_EQ(dropped->settings().maxQueued, 10000);
    delete dropped;
    EXPECT_FALSE(job->inFlight());
    time.mono = time.mono + 500;
    EXPECT_TRUE(job->isDue());
}

TEST(CronLoop, TheLoopThreadStepsOncePerCycleUntilStopped)
{
    CThreadPoolSteal::getInstance().start(1);
    FakeTime time;
    CMessageLoopForCronTask loop;
    loop.setClock(time.clock());
    std::atomic<int> runs{0};
    loop.addIntervalTask([&] { ++runs; }, 1);
    time.mono = time.mono + 10000;
    ASSERT_TRUE(loop.start(2, 1));
    // The clock stands still after the first run, so only moving it on
    // makes the job due again. It is moved while waiting: the run stamps its
    // end time after the callback has counted, so a single step taken right
    // after the count could land before that stamp.
    ASSERT_TRUE(waitFor([&] { return runs.load() >= 1; }));
    EXPECT_TRUE(waitFor([&] {
        time.mono = time.mono + 10;
        return runs.load() >= 2;
    }));
    loop.stop();
    CThreadPoolSteal::getInstance().stop();
    EXPECT_EQ(&CMessageLoopForCronTask::Instance(), &Base::CSingleton<CMessageLoopForCronTask>::Instance());
}
