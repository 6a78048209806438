/*
 * Tests how the pool shares named tasks among its primary and overflow threads, and what becomes
 * of tasks that wait too long, are refused or are still pending at stop. Probes report their
 * creation, run, time-out and deletion to a ledger, which the tests read once the pool has
 * settled. Many tests hold threads inside a probe with a shared future, so that the queue stands
 * still while it is examined; the promise must be fulfilled before the pool can finish.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/CommonMethod/ThreadPoolDelegate.h"
#include "tests/Common/CommonMethod/TaskLedger.h"

using namespace std::chrono_literals;
using comm_method::CDelegateTask;
using comm_method::CThreadPoolDelegate;
using Ledger = testsupport::TaskLedger;
using testsupport::waitFor;

namespace {

// Posted as a raw pointer and deleted by the pool, also when the post is refused. It keeps a
// reference to the ledger, so each test declares the ledger before the pool and the pool is
// destroyed first.
class Probe final : public CDelegateTask {
public:
    Probe(Ledger& ledger, const std::string& name, int timeoutMs = 0, std::function<void()> body = {})
        : CDelegateTask(name, timeoutMs), m_ledger(ledger), m_body(std::move(body))
    {
        ++m_ledger.alive;
    }
    ~Probe() override { --m_ledger.alive; }

    void run() override { m_ledger.recordRun(name(), m_body); }
    void onTimeout() override { ++m_ledger.timeouts; }

private:
    Ledger& m_ledger;
    std::function<void()> m_body;
};

std::atomic<std::int64_t> g_fakeNow{1000};
std::int64_t fakeClock()
{
    return g_fakeNow.load();
}

// Installs the fake clock for one test.
struct FakeClock {
    FakeClock() { comm_method::setDelegateClock(&fakeClock); }
    ~FakeClock() { comm_method::setDelegateClock(nullptr); }
};

} // namespace

TEST(ThreadPoolDelegate, StartSplitsThreadsIntoPrimaryAndOverflow)
{
    // Tasks of one name run at once on one primary thread plus every
    // overflow thread; tasks of distinct names on every thread.
    struct Case {
        int total, primary;
        bool sameName;
        int concurrent;
    };
    // A primary count of 0 or above the total gives way to half the total, at least 1. So 8
    // threads split into 4 and 4, and one name reaches 1 + 4 = 5 at once; 5 threads asked for 9
    // primaries split into 2 and 3, giving 1 + 3 = 4. With 3 of 3 primary there is no overflow,
    // and one name runs alone.
    const Case cases[] = {
        {8, 0, true, 1 + 4},  {8, 0, false, 8}, {1, 0, true, 1},
        {1, 0, false, 1},     {5, 9, true, 1 + 3}, {5, 9, false, 5},
        {3, 3, true, 1},      {3, 3, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.primary) + (c.sameName ? " same" : " distinct"));
        Ledger ledger;
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
        CThreadPoolDelegate pool;
        ASSERT_EQ(pool.start(c.total, 0, c.primary), 0);
        // More than the largest thread count above, so every case leaves tasks pending.
        const int posted = 10;
        for (int i = 0; i < posted; ++i) {
            ASSERT_TRUE(pool.postTask(
                new Probe(ledger, c.sameName ? "same" : "n" + std::to_string(i), 0, [opened] { opened.wait(); })));
        }
        EXPECT_TRUE(waitFor([&] {
            return ledger.running.load() == c.concurrent && pool.getPendingCount() == posted - c.concurrent;
        }));
        open.set_value();
        ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == posted; }));
        EXPECT_EQ(ledger.maxRunning.load(), c.concurrent);
        // A run is counted before its probe is deleted, so alive is compared only after the pool
        // has stopped.
        pool.stop();
        EXPECT_EQ(ledger.alive.load(), 0);
    }
}

TEST(ThreadPoolDelegate, StartResults)
{
    CThreadPoolDelegate pool;
    EXPECT_EQ(pool.start(0, 0, 0), -1);
    EXPECT_EQ(pool.start(-1, 0, 0), -1);
    EXPECT_EQ(pool.start(2, 0, 0), 0);
    EXPECT_EQ(pool.start(2, 0, 0), 1);
    pool.stop();
    EXPECT_EQ(pool.start(2, 0, 0), 0); // restartable
    pool.stop();
}

TEST(ThreadPoolDelegate, ABusyNameWaitsForItsPrimaryThreadWhileOthersPass)
{
    Ledger ledger;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> firstIn;
    CThreadPoolDelegate pool;
    // Without overflow threads, nobody can take the second "x" while the first one blocks its
    // primary thread.
    ASSERT_EQ(pool.start(2, 0, 2), 0); // two primary threads, no overflow
    pool.postTask(new Probe(ledger, "x", 0, [&, opened] {
        firstIn.set_value();
        opened.wait();
    }));
    ASSERT_EQ(firstIn.get_future().wait_for(5s), std::future_status::ready);
    pool.postTask(new Probe(ledger, "x"));
    pool.postTask(new Probe(ledger, "y"));
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 1; })); // y passes the deferred x
    open.set_value();
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 3; }));
    {
        std::lock_guard<std::mutex> lock(ledger.mutex);
        // A label is noted before the body runs, so the first "x" leads although "y" finishes
        // earlier.
        EXPECT_EQ(ledger.order, (std::vector<std::string>{"x", "y", "x"}));
    }
    pool.stop();
}

TEST(ThreadPoolDelegate, TimeOutIsMeasuredFromTheTasksCreation)
{
    // Lives longer than the pools of the loop, so the fake clock stays in place until the last of
    // them is gone.
    FakeClock clock;
    struct Case {
        const char* name;
        int timeoutMs;
        int waitedMs;
        bool timedOut;
    };
    const Case cases[] = {
        {"waited longer than its time-out", 100, 150, true},
        {"waited exactly its time-out", 100, 100, false},
        {"no time-out", 0, 1000000, false},
        {"negative time-out", -5, 1000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger ledger;
        CThreadPoolDelegate pool;
        g_fakeNow = 1000;
        // Created, and stamped, before it is posted or the pool started.
        auto* task = new Probe(ledger, "t", c.timeoutMs);
        // Time moves between creation and posting. A wait counted from the post would be 0 ms, and
        // the 150 ms case would not time out.
        g_fakeNow = 1000 + c.waitedMs;
        ASSERT_TRUE(pool.postTask(task));
        ASSERT_EQ(pool.start(1, 0, 0), 0);
        ASSERT_TRUE(waitFor([&] { return ledger.runs.load() + ledger.timeouts.load() == 1; }));
        EXPECT_EQ(ledger.timeouts.load(), c.timedOut ? 1 : 0);
        pool.stop();
        EXPECT_EQ(ledger.alive.load(), 0);
    }
}

TEST(ThreadPoolDelegate, PendingLimitRefusesPostsButNeverDropsAcceptedTasks)
{
    Ledger ledger;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> blockerIn;
    CThreadPoolDelegate pool;
    ASSERT_EQ(pool.start(1, 3, 0), 0);
    pool.postTask(new Probe(ledger, "blocker", 0, [&, opened] {
        blockerIn.set_value();
        opened.wait();
    }));
    ASSERT_EQ(blockerIn.get_future().wait_for(5s), std::future_status::ready);
    // The blocker must have left the queue, or it would count as one of the pending tasks below.
    ASSERT_TRUE(waitFor([&] { return pool.getPendingCount() == 0; }));
    // A post is refused only when more than 3 tasks are already pending. These four find 0, 1, 2
    // and 3, so all are accepted and the queue grows to 4.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(pool.postTask(new Probe(ledger, "p"))) << "post with " << i << " pending";
    }
    EXPECT_EQ(pool.getPendingCount(), 4);
    EXPECT_FALSE(pool.postTask(new Probe(ledger, "p"))); // 4 pending > 3: refused, deleted
    // The blocker and the four accepted tasks; the refused probe is already deleted when postTask
    // returns.
    EXPECT_EQ(ledger.alive.load(), 5);
    open.set_value();
    // Every accepted task runs, even though the limit was reached.
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 5; }));
    EXPECT_EQ(ledger.timeouts.load(), 0);
    pool.stop();
    EXPECT_EQ(ledger.alive.load(), 0);
}

TEST(ThreadPoolDelegate, StopLetsRunningTasksFinishAndTellsPendingOnes)
{
    Ledger ledger;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> blockerIn;
    {
        CThreadPoolDelegate never;
        never.stop(); // never started: nothing happens
        EXPECT_TRUE(never.postTask(new Probe(ledger, "waits")));
    } // an accepted task of a pool that never ran is told, not lost
    EXPECT_EQ(ledger.timeouts.load(), 1);
    EXPECT_EQ(ledger.alive.load(), 0);

    CThreadPoolDelegate pool;
    ASSERT_EQ(pool.start(1, 0, 0), 0);
    pool.postTask(new Probe(ledger, "running", 0, [&, opened] {
        blockerIn.set_value();
        opened.wait();
    }));
    ASSERT_EQ(blockerIn.get_future().wait_for(5s), std::future_status::ready);
    for (int i = 0; i < 5; ++i) {
        pool.postTask(new Probe(ledger, "pending"));
    }
    // stop waits for the running task, which itself waits for this promise, so another thread has
    // to fulfil it.
    std::thread opener([&] { open.set_value(); });
    pool.stop();
    opener.join();
    EXPECT_EQ(ledger.runs.load(), 1);
    // The 1 is carried over from the pool that was never started, as both pools share the ledger.
    EXPECT_EQ(ledger.timeouts.load(), 1 + 5);
    EXPECT_EQ(ledger.alive.load(), 0);
    // Unlike a pool not yet started, a stopped one refuses the task and deletes it at once.
    EXPECT_FALSE(pool.postTask(new Probe(ledger, "late")));
    EXPECT_EQ(ledger.alive.load(), 0);
}
