/*
 * Tests the threading basics: a task loop on its own thread, weak references that an owner can
 * invalidate, and a base class that calls a virtual operation periodically. Tasks handed to a loop
 * belong to it, so a shared ledger counts the live ones and logs the runs to expose leaks and
 * double runs. Promises, condition variables and polling carry results back to the test thread,
 * mostly with time limits. Loops and periodic threads are both started, stopped and started again.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Base/MessageLoop.h"
#include "platform/Base/SingleBaseThread.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/WeakReference.h"

using namespace std::chrono_literals;

namespace {

// Counts live tasks and records every run, so leaks and double runs show.
struct TaskLedger {
    std::atomic<int> alive{0};
    std::mutex mutex;
    std::vector<int> runs; // guarded by mutex
};

class RecordingTask final : public Base::CTask {
public:
    // The constructor counts up and the destructor down, so a count of zero at the end means that
    // each task made was also deleted, whether it ran or not.
    RecordingTask(TaskLedger& ledger, int id) : m_ledger(ledger), m_id(id) { ++m_ledger.alive; }
    ~RecordingTask() override { --m_ledger.alive; }
    void Run() override
    {
        std::lock_guard<std::mutex> lock(m_ledger.mutex);
        m_ledger.runs.push_back(m_id);
    }

private:
    TaskLedger& m_ledger;
    int m_id;
};

class FunctionTask final : public Base::CTask {
public:
    explicit FunctionTask(std::function<void()> f) : m_f(std::move(f)) {}
    void Run() override { m_f(); }

private:
    std::function<void()> m_f;
};

} // namespace

TEST(MessageLoop, RunsTasksInPostingOrderOnItsThreadAndDeletesThem)
{
    // The ledger is declared before the loop and therefore destroyed after it; tasks deleted by
    // the loop's destructor still write to it.
    TaskLedger ledger;
    Base::CMessageLoopWorkThread loop;
    // Posted before Start: waits for the thread.
    ASSERT_TRUE(loop.PostTask(new RecordingTask(ledger, 0)));
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(loop.Start()); // a second start keeps the running thread

    std::promise<std::thread::id> loopThread;
    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(loop.PostTask(new RecordingTask(ledger, i)));
    }
    // Posted last, so once the thread id arrives the 101 recording tasks before it have run.
    loop.PostTask(new FunctionTask([&] { loopThread.set_value(std::this_thread::get_id()); }));
    auto id = loopThread.get_future();
    ASSERT_EQ(id.wait_for(5s), std::future_status::ready);
    EXPECT_NE(id.get(), std::this_thread::get_id());
    loop.Stop();

    std::vector<int> expected(101);
    for (int i = 0; i <= 100; ++i) {
        expected[i] = i;
    }
    // Read without the mutex, which relies on Stop having ended the loop thread.
    EXPECT_EQ(ledger.runs, expected);
    EXPECT_EQ(ledger.alive.load(), 0);
}

TEST(MessageLoop, StopRunsQueuedTasksThenRefusesPostsUntilRestarted)
{
    TaskLedger ledger;
    Base::CMessageLoopWorkThread loop;
    ASSERT_TRUE(loop.Start());
    std::promise<void> release;
    // The task stores its callable in a std::function, which needs it to be copyable; a plain
    // future could not be captured by copy, a shared one can.
    std::shared_future<void> gate = release.get_future().share();
    // Occupies the loop thread until released, so the ten tasks below are still queued when the
    // stop begins.
    loop.PostTask(new FunctionTask([gate] { gate.wait(); }));
    for (int i = 0; i < 10; ++i) {
        loop.PostTask(new RecordingTask(ledger, i));
    }
    // Stop runs on a thread of its own because it waits for the queued tasks, and the first of
    // those waits for the release further down.
    std::thread stopper([&] { loop.Stop(); });
    // Once stopping, posts are refused and the task is deleted at once.
    while (loop.PostTask(new RecordingTask(ledger, -1))) {
        std::this_thread::yield();
    }
    release.set_value();
    stopper.join();
    EXPECT_EQ(ledger.alive.load(), 0);
    {
        std::lock_guard<std::mutex> lock(ledger.mutex);
        // Probe posts accepted before the stop took hold were queued and ran as -1. Dropping them
        // leaves the ten real tasks, which shows that the stop ran the queue to its end.
        ledger.runs.erase(std::remove(ledger.runs.begin(), ledger.runs.end(), -1), ledger.runs.end());
        EXPECT_EQ(ledger.runs.size(), 10u);
    }
    EXPECT_FALSE(loop.PostTask(nullptr));

    ASSERT_TRUE(loop.Start());
    std::promise<void> ran;
    EXPECT_TRUE(loop.PostTask(new FunctionTask([&] { ran.set_value(); })));
    EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
    loop.Stop();
}

TEST(MessageLoop, TasksOfALoopNeverStartedAreDeletedWithIt)
{
    TaskLedger ledger;
    {
        Base::CMessageLoopWorkThread loop;
        loop.PostTask(new RecordingTask(ledger, 1));
        EXPECT_EQ(loop.PendingTaskCount(), 1u);
    }
    // The task is gone without having run: destroying a loop deletes its queue but does not
    // execute it.
    EXPECT_EQ(ledger.alive.load(), 0);
    EXPECT_TRUE(ledger.runs.empty());
}

TEST(MessageLoop, EachLoopKindIsOneProcessWideInstance)
{
    EXPECT_EQ(&Base::CSingleton<Base::CMessageLoopForNotify>::Instance(),
              &Base::CSingleton<Base::CMessageLoopForNotify>::Instance());
    // The instances have unrelated types, whose pointers cannot be compared directly, so the
    // addresses go through void*.
    EXPECT_NE(static_cast<void*>(&Base::CSingleton<Base::CMessageLoopForNotify>::Instance()),
              static_cast<void*>(&Base::CSingleton<Base::CMessageLoopForCleanup>::Instance()));
    EXPECT_NE(static_cast<void*>(&Base::CSingleton<Base::CMessageLoopForDravex>::Instance()),
              static_cast<void*>(&Base::CSingleton<Base::CMessageLoopForWorker>::Instance()));
}

TEST(WeakReference, InvalidateTurnsEveryEarlierReferenceInvalid)
{
    Base::details::CWeakReferenceOwner owner;
    EXPECT_FALSE(owner.HasRefs());
    Base::details::CWeakReference a = owner.GetRef();
    Base::details::CWeakPtrBase b(owner.GetRef());
    Base::details::CWeakPtrBase copy = b;
    EXPECT_TRUE(a.IsValid());
    EXPECT_TRUE(copy.IsValid());
    EXPECT_TRUE(owner.HasRefs());

    owner.Invalidate();
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(copy.IsValid());
    // The three references still exist, yet the owner reports none: references that were already
    // invalidated do not count.
    EXPECT_FALSE(owner.HasRefs());

    // References taken after Invalidate are valid again.
    Base::details::CWeakReference later = owner.GetRef();
    EXPECT_TRUE(later.IsValid());
    copy.Reset();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(Base::details::CWeakReference().IsValid());
}

TEST(WeakReference, OwnerDestructionInvalidatesAndRefsOutliveIt)
{
    // Declared outside the block so that it outlives the owner; checking it afterwards must not
    // depend on the owner's memory.
    Base::details::CWeakReference ref;
    {
        Base::details::CWeakReferenceOwner owner;
        ref = owner.GetRef();
        EXPECT_TRUE(ref.IsValid());
    }
    EXPECT_FALSE(ref.IsValid());
}

TEST(WeakReference, ChecksOnOtherThreadsSeeInvalidation)
{
    Base::details::CWeakReferenceOwner owner;
    std::vector<std::thread> threads;
    std::atomic<int> sawInvalid{0};
    for (int i = 0; i < 4; ++i) {
        // The reference is taken on the test thread, in the capture, so all four exist before
        // Invalidate is called. A thread that gets going later finds its reference invalid at once
        // and still counts.
        threads.emplace_back([&sawInvalid, r = owner.GetRef()] {
            while (r.IsValid()) {
                std::this_thread::yield();
            }
            ++sawInvalid;
        });
    }
    owner.Invalidate();
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(sawInvalid.load(), 4);
}

namespace {

// Counts ticks and reports each through a condition variable.
class CountingThread : public Base::CSingleBaseThread {
public:
    explicit CountingThread(int stopAfter = -1) : m_stopAfter(stopAfter) {}
    // The thread is ended here and not left to the base destructor, since by then the mutex, the
    // counter and the overriding tick would already be gone.
    ~CountingThread() override { EndThread(); }

    bool waitForTicks(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The count is tested before the first sleep, so ticks that came before the call are not
        // missed, and 5 s is the limit.
        return m_cv.wait_for(lock, 5s, [&] { return m_ticks >= n; });
    }
    int ticks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ticks;
    }

protected:
    bool keepAliveTick() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_ticks;
        m_cv.notify_all();
        // False ends the thread. With a limit of 2, tick 1 returns true and tick 2 false; the
        // default of -1 is never matched by a count that rises from zero.
        return m_ticks != m_stopAfter;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_ticks = 0;
    int m_stopAfter;
};

class RunOnceThread : public Base::CSingleBaseThread {
public:
    ~RunOnceThread() override { EndThread(); }
    std::promise<void> ticked;

protected:
    bool runOnce() override
    {
        // A promise can be set just once and throws on a second try, so the exchange lets the
        // first tick through and turns later ones away.
        if (!m_done.exchange(true)) {
            ticked.set_value();
        }
        return true;
    }

private:
    std::atomic<bool> m_done{false};
};

} // namespace

TEST(SingleBaseThread, CallsEitherSpellingOfThePeriodicOperationUntilEnded)
{
    CountingThread counting;
    EXPECT_FALSE(counting.BeginThread(-1));
    ASSERT_TRUE(counting.BeginThread(1));
    EXPECT_TRUE(counting.BeginThread(1)); // keeps the running thread
    EXPECT_TRUE(counting.waitForTicks(3));
    counting.EndThread();
    EXPECT_FALSE(counting.IsThreadRunning());
    const int after = counting.ticks();
    // Restartable after EndThread.
    ASSERT_TRUE(counting.BeginThread(1));
    // The counter is not reset by a restart, so the wait asks for two ticks beyond the old total.
    EXPECT_TRUE(counting.waitForTicks(after + 2));
    counting.EndThread();

    // This class overrides the other spelling, runOnce, and the base has to call that one as well.
    RunOnceThread overridingRunOnce;
    ASSERT_TRUE(overridingRunOnce.BeginThread(1));
    EXPECT_EQ(overridingRunOnce.ticked.get_future().wait_for(5s), std::future_status::ready);
}

TEST(SingleBaseThread, EndThreadWakesALongCycleAndFalseEndsTheThread)
{
    CountingThread slow;
    ASSERT_TRUE(slow.BeginThread(60 * 60 * 1000));
    const auto begin = std::chrono::steady_clock::now();
    slow.EndThread(); // must not wait out the hour
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 30s);
    // No tick has happened yet: the first one comes after a full cycle, not at the start.
    EXPECT_EQ(slow.ticks(), 0);

    CountingThread stopsItself(2);
    ASSERT_TRUE(stopsItself.BeginThread(0));
    ASSERT_TRUE(stopsItself.waitForTicks(2));
    // The wait above is satisfied from inside the second tick, while the thread is still on its
    // way out. Beginning again before it has ended would merely keep the old thread.
    while (stopsItself.IsThreadRunning()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(stopsItself.ticks(), 2);
    // A thread that ended by itself can be begun again.
    ASSERT_TRUE(stopsItself.BeginThread(0));
    // The third tick no longer equals the limit of 2, so this time the thread goes on until the
    // destructor ends it.
    EXPECT_TRUE(stopsItself.waitForTicks(3));
}
