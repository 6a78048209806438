#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// What happened to the tasks of one pool test: every task must be deleted
// exactly once, and run, refused or timed out at most once. The probe tasks
// of each pool's tests count themselves in and out with alive and record
// their runs with recordRun.
struct TaskLedger {
    std::atomic<int> alive{0};
    std::atomic<int> runs{0};
    std::atomic<int> refused{0};  // queue full
    std::atomic<int> timeouts{0}; // waited past its time-out
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::mutex mutex;
    std::vector<std::string> order; // labels in run order; guarded by mutex

    // The body of a probe's run: counts it as running while body runs,
    // notes the highest number running at once and appends label to order.
    void recordRun(const std::string& label, const std::function<void()>& body)
    {
        const int now = ++running;
        int seen = maxRunning.load();
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(label);
        }
        if (body) {
            body();
        }
        --running;
        ++runs;
    }

    std::vector<std::string> orderSnapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
};

// Polls done until it holds or 5 s have passed; false on time-out.
inline bool waitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace testsupport
