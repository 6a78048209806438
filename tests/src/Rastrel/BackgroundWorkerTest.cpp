/*
 * Checks a worker that runs queued tasks on one thread, and the counted holder that shares such a
 * worker among users. Tasks report back through promises, and the waits for them are mostly
 * bounded so that a stuck worker fails the test instead of hanging it. Where a test needs tasks to
 * pile up, a gate task first occupies the worker's thread. The holder creates the worker on the
 * first acquire and gives it up on the last release.
 */
#include <future>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "src/Rastrel/BackgroundWorker.h"

using cplusplusx::NormalBackgroundWorker;
using cplusplusx::SharedWorker;

namespace {

// A task that blocks the worker until released, so that tests can queue
// behind it.
struct Gate {
    // Set when the task begins to run. A promise takes one value, so a gate serves a single run of
    // its task.
    std::promise<void> entered;
    std::promise<void> open;
    // Must stay declared after open, because its initializer takes the future from it.
    std::shared_future<void> opened{open.get_future().share()};
    // The task keeps a pointer to the gate, so the gate has to outlive it.
    NormalBackgroundWorker::Task task()
    {
        return [this] {
            entered.set_value();
            opened.wait();
        };
    }
};

} // namespace

TEST(NormalBackgroundWorker, RunsTasksFromSeveralThreadsInEnqueueOrderOnOneThread)
{
    NormalBackgroundWorker worker;
    std::mutex m;
    std::vector<std::pair<int, int>> ran; // (producer, sequence)
    std::set<std::thread::id> threads;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < 200; ++i) {
                // p and i are copied because the loop has moved on by the time the task runs; the
                // shared containers are captured by reference.
                worker.enqueue([&, p, i] {
                    std::lock_guard<std::mutex> lock(m);
                    ran.emplace_back(p, i);
                    threads.insert(std::this_thread::get_id());
                });
            }
        });
    }
    for (auto& t : producers)
        t.join();
    // All producers have been joined, so this task is queued behind their 800 and its completion
    // means that they have run.
    std::promise<void> done;
    worker.enqueue([&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(ran.size(), 800u);
    EXPECT_EQ(threads.size(), 1u);
    std::map<int, int> last;
    for (const auto& [p, i] : ran) {
        // Order is promised within a producer, not between producers: after task 4 of producer 2,
        // its next one must be 5, whatever ran in between.
        EXPECT_EQ(i, last.count(p) ? last[p] + 1 : 0) << "producer " << p;
        last[p] = i;
    }
}

TEST(NormalBackgroundWorker, StopFinishesTheRunningTaskAndDropsThePending)
{
    auto worker = std::make_unique<NormalBackgroundWorker>();
    Gate gate;
    worker->enqueue(gate.task());
    // Without this wait, stop could find the gate still pending and drop it.
    gate.entered.get_future().wait();
    bool pendingRan = false;
    worker->enqueue([&] { pendingRan = true; });
    // stop waits for the running task, which is held by the gate, so it needs a thread of its own.
    std::thread stopper([&] { worker->stop(); });
    std::string error;
    // A refused enqueue is the sign that stop has taken effect. Only then is the gate opened, so
    // the pending task never gets a chance to run.
    for (int i = 0; i < 1000000 && error.empty(); ++i) {
        try {
            worker->enqueue([] {});
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        std::this_thread::yield();
    }
    EXPECT_EQ(error, "enqueue on stopped background worker");
    gate.open.set_value();
    stopper.join();
    EXPECT_FALSE(pendingRan);
}

TEST(NormalBackgroundWorker, ATaskThatThrowsDoesNotEndTheWorker)
{
    NormalBackgroundWorker worker;
    worker.enqueue([] { throw std::runtime_error("task failed"); });
    worker.enqueue(NormalBackgroundWorker::Task()); // empty task: bad_function_call
    std::promise<void> done;
    worker.enqueue([&] { done.set_value(); });
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(SharedWorker, LivesWhileUsedAndComesBackFresh)
{
    SharedWorker shared("test");
    EXPECT_FALSE(shared.instance());
    shared.acquire();
    shared.acquire();
    const auto first = shared.instance();
    ASSERT_TRUE(first);
    shared.release();
    EXPECT_EQ(shared.instance(), first);
    // Watches the first worker without keeping it alive.
    std::weak_ptr<NormalBackgroundWorker> observer = first;
    const_cast<std::shared_ptr<NormalBackgroundWorker>&>(first).reset();
    shared.release();
    EXPECT_TRUE(observer.expired());
    EXPECT_FALSE(shared.post([] {}));
    shared.release(); // one release too many changes nothing
    EXPECT_EQ(shared.users(), 0);

    shared.acquire();
    ASSERT_TRUE(shared.instance());
    EXPECT_TRUE(shared.post([] {}));
    shared.drain();
    shared.release();
}

TEST(SharedWorker, TheLastReleaseOnTheWorkersOwnThreadDoesNotWaitForItself)
{
    SharedWorker shared("self");
    shared.acquire();
    std::weak_ptr<NormalBackgroundWorker> observer = shared.instance();
    std::promise<void> released;
    // The release happens inside a task, where waiting for the worker's thread would mean waiting
    // for itself. The promise is set after it, so it shows that release returned.
    ASSERT_TRUE(shared.post([&] {
        shared.release();
        released.set_value();
    }));
    ASSERT_EQ(released.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The worker is destroyed by a helper once its task has returned.
    for (int i = 0; i < 1000 && !observer.expired(); ++i)
        std::this_thread::yield();
    // Only the user count is asserted; the loop above gives the helper time but does not fail if
    // the worker is still there.
    EXPECT_EQ(shared.users(), 0);
}
