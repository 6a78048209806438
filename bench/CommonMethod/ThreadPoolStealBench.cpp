// 1,000,000 trivial tasks posted from 4 threads: the work-stealing pool
// against boost::asio::thread_pool with the same number of running threads.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "Common/CommonMethod/ThreadPoolSteal.h"

namespace {

const int kTasks = 1000000;
const int kPosters = 4;
const int kThreads = 4;

// Lets the posting side sleep until the last of kTasks tasks has run. It counts down once only, so
// each iteration makes a new one.
struct Countdown {
    std::atomic<int> left{kTasks};
    std::mutex mutex;
    std::condition_variable cv;
    void hit()
    {
        // The decrement is atomic and just one caller sees it reach 0, so the mutex is taken by
        // one task in a million and hardly weighs on the timing.
        if (--left == 0) {
            // Without the lock the notification could fall between the waiter's check of the count
            // and its going to sleep, and be lost.
            std::lock_guard<std::mutex> lock(mutex);
            cv.notify_all();
        }
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return left.load() == 0; });
    }
};

// Three worker threads of its own plus one surplus thread that steals: four
// threads run tasks, as in the asio pool.
class TrivialTask final : public comm_method::CInnerTask {
public:
    explicit TrivialTask(Countdown& c) : CInnerTask(kThreads - 1, true, -1), m_c(c) {}
    void run() override { m_c.hit(); }

private:
    // Held by reference, so the Countdown has to outlive each task that uses it.
    Countdown& m_c;
};

template <typename Post>
void postFromThreads(Post post)
{
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&post] {
            // 250,000 posts for each of the 4 posters. kTasks must divide evenly by kPosters, or
            // fewer tasks than the countdown expects are posted and wait() never returns.
            for (int i = 0; i < kTasks / kPosters; ++i) {
                post();
            }
        });
    }
    for (auto& t : posters) {
        t.join();
    }
}

void BM_ThreadPoolSteal(benchmark::State& state)
{
    for (auto _ : state) {
        comm_method::CThreadPoolSteal pool;
        pool.start(1);
        Countdown c;
        postFromThreads([&] { pool.postTask(new TrivialTask(c)); });
        c.wait();
        pool.stop();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_AsioThreadPool(benchmark::State& state)
{
    for (auto _ : state) {
        boost::asio::thread_pool pool(kThreads);
        Countdown c;
        postFromThreads([&] { boost::asio::post(pool, [&c] { c.hit(); }); });
        c.wait();
        // wait() may return while the last hit() is still about to lock the mutex. Joining here
        // lets that task finish before c, declared after the pool and so destroyed first, goes
        // away.
        pool.join();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

} // namespace

BENCHMARK(BM_ThreadPoolSteal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AsioThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
