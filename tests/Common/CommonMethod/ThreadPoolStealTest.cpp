/*
 * Tests how the stealing thread pool takes ownership of posted tasks, queues them by kind, and
 * then runs, refuses or drops them. A posted task passes through one dispatcher to the worker for
 * its key, so queue counts change some time after the post and the tests wait for them. The tests
 * build Probe tasks that report to a Ledger, and in several a Gate holds one task inside run while
 * a queue is built up behind it. Ledger and Gate are declared before the pool, so they outlive the
 * tasks that refer to them.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/CommonMethod/ThreadPoolSteal.h"
#include "tests/Common/CommonMethod/FailNextAllocation.h"
#include "tests/Common/CommonMethod/TaskLedger.h"

using namespace std::chrono_literals;
using comm_method::CInnerTask;
using comm_method::CThreadPoolSteal;
using Ledger = testsupport::TaskLedger;
using testsupport::waitFor;

namespace {

// Settings handed to the CInnerTask constructor. The defaults give a kind one thread of its own,
// no stealing, and queued tasks that are dropped on stop.
struct Options {
    int threadCount = 1;
    bool stealable = false;
    int maxQueued = 10000;
    // When set, tasks of different classes with the same name share one worker.
    std::string name;
    bool runQueuedOnStop = false;
};

// Distinct classes get distinct keys; Tag makes another class.
template <int Tag>
class Probe final : public CInnerTask {
public:
    Probe(Ledger& ledger, std::string label, const Options& o = Options(), std::function<void()> body = {})
        : CInnerTask(o.threadCount, o.stealable, o.maxQueued, o.name, o.runQueuedOnStop),
          m_ledger(ledger),
          m_label(std::move(label)),
          m_body(std::move(body))
    {
        // Counting in the constructor and destructor lets a test prove that the pool deleted each
        // task exactly once, whether it ran, was refused or was dropped. Probes on the stack that
        // serve as keys are counted too.
        ++m_ledger.alive;
    }
    ~Probe() override { --m_ledger.alive; }

    void run() override { m_ledger.recordRun(m_label, m_body); }
    void onQueueFull() override { ++m_ledger.refused; }

private:
    // Held by reference, so the ledger must outlive the pool that owns the task.
    Ledger& m_ledger;
    std::string m_label;
    std::function<void()> m_body;
};

// A gate that holds a task inside run until opened, and tells when a task
// has entered it.
struct Gate {
    // A promise can be set once and gives out its future once, so one Gate serves one task and one
    // waitEntered call.
    std::promise<void> entered;
    std::promise<void> open;
    // Must stay declared after open, because its initializer takes the future from open and
    // members are built in declaration order.
    std::shared_future<void> opened = open.get_future().share();

    std::function<void()> body()
    {
        // Captures this, so the gate must stay alive until the task has left run.
        return [this] {
            entered.set_value();
            opened.wait();
        };
    }
    // The time limit turns a task that is not started into a failed test instead of a hang.
    bool waitEntered() { return entered.get_future().wait_for(5s) == std::future_status::ready; }
};

} // namespace

TEST(ThreadPoolSteal, TasksPostedBeforeAPositiveStartWaitAndThenRun)
{
    Ledger ledger;
    {
        CThreadPoolSteal pool;
        pool.postTask(new Probe<0>(ledger, "early"));
        // Zero and negative counts start nothing, so the posted task stays where post left it and
        // reaches no worker queue.
        pool.start(0);
        pool.start(-3);
        // getQueuedTaskCount takes a task just to find its key, so a probe on the stack that is
        // not posted will do. It must be of the same class as the tasks to be counted.
        Probe<0> sameKey(ledger, "probe");
        EXPECT_EQ(pool.getQueuedTaskCount(sameKey), 0u); // no dispatcher, no worker
        EXPECT_EQ(ledger.runs.load(), 0);

        pool.start(1);
        pool.start(1); // more surplus threads, still one dispatcher
        EXPECT_TRUE(waitFor([&] { return ledger.runs.load() == 1; }));
        pool.stop();
    }
    EXPECT_EQ(ledger.alive.load(), 0);
}

// start(2) leaves a surplus thread idle, yet maxRunning must stay 1 because the tasks are not
// stealable and their kind has one thread.
TEST(ThreadPoolSteal, OneThreadWorkerRunsInPostingOrderWithPriorityTasksFirst)
{
    Ledger ledger;
    Gate gate;
    CThreadPoolSteal pool;
    pool.start(2);
    pool.postTask(new Probe<0>(ledger, "gate", Options(), gate.body()));
    ASSERT_TRUE(gate.waitEntered());
    for (int i = 0; i < 5; ++i) {
        pool.postTask(new Probe<0>(ledger, std::to_string(i)));
    }
    pool.postPriorityTask(new Probe<0>(ledger, "urgent"));
    Probe<0> key(ledger, "key");
    // The gate may open only after all six tasks, five numbered and one urgent, have reached the
    // worker. Opened earlier, "0" could run before "urgent" is in the queue.
    ASSERT_TRUE(waitFor([&] { return pool.getQueuedTaskCount(key) == 6; }));
    gate.open.set_value();
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 7; }));
    EXPECT_EQ(ledger.orderSnapshot(), (std::vector<std::string>{"gate", "urgent", "0", "1", "2", "3", "4"}));
    EXPECT_EQ(ledger.maxRunning.load(), 1);
    pool.stop();
}

// The very first post asks for one thread and creates the worker. The later requests for three
// threads, from either class, must not widen it.
TEST(ThreadPoolSteal, AKeysWorkerKeepsTheSettingsOfItsFirstTask)
{
    Ledger ledger;
    CThreadPoolSteal pool;
    pool.start(1);
    Options one;
    one.name = "shared";
    Options three = one;
    three.threadCount = 3;
    for (int i = 0; i < 6; ++i) {
        // Yielding inside the body gives a wrongly added second thread a chance to overlap, which
        // maxRunning would show.
        pool.postTask(new Probe<0>(ledger, "a", i == 0 ? one : three, [] { std::this_thread::yield(); }));
        pool.postTask(new Probe<1>(ledger, "b", three, [] { std::this_thread::yield(); })); // same name, other class
    }
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 12; }));
    EXPECT_EQ(ledger.maxRunning.load(), 1); // one worker, one thread, not stealable
    pool.stop();
}

TEST(ThreadPoolSteal, KindsDoNotHoldEachOtherUp)
{
    Ledger ledger;
    Gate gate;
    CThreadPoolSteal pool;
    pool.start(1);
    pool.postTask(new Probe<0>(ledger, "slow", Options(), gate.body()));
    ASSERT_TRUE(gate.waitEntered());
    pool.postTask(new Probe<0>(ledger, "behind slow"));
    pool.postTask(new Probe<1>(ledger, "other kind"));
    // The gated task is counted as run only when its body returns, so the count of 1 comes from
    // the other kind.
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 1; }));
    EXPECT_EQ(ledger.orderSnapshot().back(), "other kind");
    Probe<0> key(ledger, "key");
    // Needs no wait: the dispatcher had "behind slow" before "other kind", which has already run.
    // The running task is not part of the count.
    EXPECT_EQ(pool.getQueuedTaskCount(key), 1u);
    gate.open.set_value();
    ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 3; }));
    pool.stop();
    EXPECT_EQ(ledger.alive.load(), 1); // only `key` above, still on the stack
}

// A task is refused when more tasks than its limit are already waiting, so a limit of 2 accepts a
// third waiting task and refuses a fourth.
TEST(ThreadPoolSteal, AFullQueueRefusesTheTaskAndCallsOnQueueFull)
{
    struct Case {
        const char* name;
        int maxQueued;
        int waiting; // tasks queued behind the running one before the probe
        bool refused;
    };
    const Case cases[] = {
        {"limit 0, empty queue: accepted", 0, 0, false},
        {"limit 0, one waiting: refused", 0, 1, true},
        {"limit 2, two waiting: accepted", 2, 2, false},
        {"limit 2, three waiting: refused", 2, 3, true},
        {"negative limit: no practical limit", -1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger ledger;
        Gate gate;
        CThreadPoolSteal pool;
        pool.start(1);
        pool.postTask(new Probe<0>(ledger, "gate", Options(), gate.body()));
        ASSERT_TRUE(gate.waitEntered());
        for (int i = 0; i < c.waiting; ++i) {
            pool.postTask(new Probe<0>(ledger, "waiting"));
        }
        Options limited;
        // The limit goes on the last task alone. The worker was created by the gate task with the
        // default limit, so this shows that the arriving task's own limit counts.
        limited.maxQueued = c.maxQueued;
        pool.postTask(new Probe<0>(ledger, "probe", limited));
        Probe<0> key(ledger, "key");
        const std::uint64_t queued = c.refused ? c.waiting : c.waiting + 1;
        // The 2 stands for the gated task and key. For limit 0 with one waiting, queued is 1 and
        // alive must drop from 4 to 3. The queue count alone would already match before the
        // dispatcher had looked at the refused task.
        ASSERT_TRUE(waitFor([&] { return pool.getQueuedTaskCount(key) == queued && ledger.alive.load() == 2 + int(queued); }));
        EXPECT_EQ(ledger.refused.load(), c.refused ? 1 : 0);
        gate.open.set_value();
        ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 1 + int(queued); }));
        pool.stop();
    }
}

// Both kinds ask for zero threads of their own, so a surplus thread is their one chance to run,
// and it may take the stealable kind alone.
TEST(ThreadPoolSteal, ThreadlessWorkersRunOnlyStealableTasksOnSurplusThreads)
{
    Ledger ledger;
    {
        CThreadPoolSteal pool;
        pool.start(2);
        Options stealable;
        stealable.threadCount = 0;
        stealable.stealable = true;
        Options stuck;
        stuck.threadCount = 0;
        for (int i = 0; i < 20; ++i) {
            pool.postTask(new Probe<0>(ledger, "stolen", stealable));
            pool.postTask(new Probe<1>(ledger, "stuck", stuck));
        }
        ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 20; }));
        Probe<1> key(ledger, "key");
        // Makes sure the stuck tasks sit in their worker's queue, so that stop has to delete them
        // from there.
        ASSERT_TRUE(waitFor([&] { return pool.getQueuedTaskCount(key) == 20; }));
        pool.stop(); // deletes the stuck ones unrun, without onQueueFull
    }
    EXPECT_EQ(ledger.runs.load(), 20);
    EXPECT_EQ(ledger.refused.load(), 0);
    EXPECT_EQ(ledger.alive.load(), 0);
}

// In both modes one task is running and ten are waiting when the gate is released or stop begins.
TEST(ThreadPoolSteal, StopRunsOrDropsQueuedTasksAsTheirWorkerSays)
{
    for (bool runQueued : {false, true}) {
        SCOPED_TRACE(runQueued ? "runQueuedOnStop" : "drop on stop");
        Ledger ledger;
        Gate gate;
        CThreadPoolSteal pool;
        pool.start(1);
        Options o;
        o.runQueuedOnStop = runQueued;
        pool.postTask(new Probe<0>(ledger, "gate", o, gate.body()));
        ASSERT_TRUE(gate.waitEntered());
        for (int i = 0; i < 10; ++i) {
            pool.postTask(new Probe<0>(ledger, "queued", o));
        }
        Probe<0> key(ledger, "key");
        ASSERT_TRUE(waitFor([&] { return pool.getQueuedTaskCount(key) == 10; }));
        // stop waits for the running task, which waits for the gate, so the gate has to be opened
        // from another thread. Opening it after stop on this thread would deadlock.
        std::thread opener([&] {
            // Dropping empties the queue while the gate still holds the
            // running task; queued tasks that stop runs need no wait.
            if (!runQueued) {
                EXPECT_TRUE(waitFor([&] { return pool.getQueuedTaskCount(key) == 0; }));
            }
            gate.open.set_value();
        });
        pool.stop();
        opener.join();
        // 11 is the gated task plus the ten queued ones. It holds whether they run before stop
        // takes effect or during it.
        EXPECT_EQ(ledger.runs.load(), runQueued ? 11 : 1); // the running task always finishes
        EXPECT_EQ(ledger.refused.load(), 0);
        EXPECT_EQ(ledger.alive.load(), 1);
        EXPECT_EQ(pool.getQueuedTaskCount(key), 0u);
    }
}

TEST(ThreadPoolSteal, RestartsAfterStopAndDeletesNeverStartedTasksWithThePool)
{
    Ledger ledger;
    {
        CThreadPoolSteal pool;
        pool.start(1);
        pool.postTask(new Probe<0>(ledger, "first"));
        ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 1; }));
        pool.stop();
        // A post to a stopped pool is kept, and the next start runs it.
        pool.postTask(new Probe<0>(ledger, "while stopped"));
        pool.start(1);
        ASSERT_TRUE(waitFor([&] { return ledger.runs.load() == 2; }));
        pool.stop();
        // No start follows, so the pool's destructor has to delete this one, and runs stays at 2.
        pool.postTask(new Probe<0>(ledger, "never started"));
        pool.postTask(nullptr); // ignored
    }
    EXPECT_EQ(ledger.runs.load(), 2);
    EXPECT_EQ(ledger.alive.load(), 0);
}

TEST(ThreadPoolSteal, APostThatCannotAllocateItsEntryDeletesTheTaskAndThrows)
{
    Ledger ledger;
    {
        CThreadPoolSteal pool;
        auto* task = new Probe<0>(ledger, "no memory");
        // Armed after the probe exists, so that the failure hits the entry that postTask allocates
        // around the task and not the probe itself.
        testsupport::failNextAllocationOfSize(sizeof(comm_method::CPriorityInnerTask));
        // Ownership passes to the pool even when the post throws, so the caller must not delete
        // the task afterwards.
        EXPECT_THROW(pool.postTask(task), std::bad_alloc);
        // Size 0 disarms the failure before later allocations.
        testsupport::failNextAllocationOfSize(0);
        EXPECT_EQ(ledger.alive.load(), 0) << "the task is not leaked";

        // The failed post must leave the pool usable.
        pool.start(1);
        pool.postTask(new Probe<0>(ledger, "next"));
        EXPECT_TRUE(waitFor([&] { return ledger.runs.load() == 1; }));
        pool.stop();
    }
    EXPECT_EQ(ledger.alive.load(), 0);
}
