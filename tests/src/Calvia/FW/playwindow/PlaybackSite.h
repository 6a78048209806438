// A small site with record plans for the playback tests: a recorder (R)
// whose IP channel 2 keeps ten-minute files of today, a device (Q) that is
// offline, and a scripted offline of R 100 s after the site was read.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/Lantor/BasePreview.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/Tambrel/Playback.h"
#include "platform/Tambrel/SearchFile.h"
#include "tests/src/Calvia/FW/playwindow/PlayWindowFixture.h"

namespace pbtest {

// pwtest::kSiteMs is 22 400 s into its UTC day.
constexpr std::time_t kNow = pwtest::kSiteMs / 1000;
constexpr std::time_t kToday = kNow - 22400;
constexpr std::time_t kSegment = 600;
// Today's files of R's channel 2: [kToday + k*600, kToday + k*600 + 599],
// the last (k = 37) cut at kNow.
constexpr int kFileCount = 38;
constexpr std::time_t FileBegin(int k) { return kToday + k * kSegment; }
constexpr std::time_t FileEnd(int k) { return std::min<std::time_t>(FileBegin(k) + kSegment - 1, kNow); }

constexpr const char* kSite = R"({"devices": [
  {"id": "R", "guid": "dev-r", "category": "NVR", "loginHandle": 2001, "channels": [
    {"no": 1, "guid": "ch-r1", "name": "Zero", "kind": "optical", "zeroChannel": true,
     "streams": {"main": {"w": 32, "h": 24, "fps": 5}}},
    {"no": 2, "guid": "ch-r2", "name": "Yard", "kind": "optical", "streams": {"main": {"w": 32, "h": 24, "fps": 5}},
     "recordPlan": {"kind": 5, "recordType": 1, "segmentLength": 600, "daysBack": 0, "bitrate": 100}}]},
  {"id": "Q", "guid": "dev-q", "category": "NVR", "loginHandle": 2002, "online": false, "channels": [
    {"no": 2, "guid": "ch-q2", "name": "Away", "kind": "optical", "streams": {"main": {"w": 32, "h": 24, "fps": 5}},
     "recordPlan": {"kind": 1, "recordType": 0, "segmentLength": 600, "daysBack": 0, "bitrate": 100}}]}
],
 "timeline": [{"at": "+100s", "target": "R", "event": "offline"}]})";

// Runs the GUI thread's queue until the condition holds (false after 10 s).
inline bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > pwtest::kTimeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A pace stepped by the test.
class ManualClock final : public Lantor::IPreviewClock {
public:
    std::int64_t NowMs() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    bool WaitUntil(std::int64_t dueMs, const std::atomic<bool>& cancelled) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A wait woken early and begun again for the same frame counts once.
        if (dueMs != m_lastDue) {
            m_lastDue = dueMs;
            ++m_waits;
        }
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_now >= dueMs || cancelled.load(); });
        return m_now >= dueMs;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }
    // Moves the pace by one step and waits until the thread waits again
    // (for at most `patience`: a thread that ends waits no more).
    void Step(std::int64_t ms, std::chrono::milliseconds patience = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int waits = m_waits;
        m_now += ms;
        m_changed.notify_all();
        m_changed.wait_for(lock, patience, [&] { return m_waits > waits; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_now = 1000;
    std::int64_t m_lastDue = -1;
    int m_waits = 0;
};

// The test site on top of the play-window environment, with its own pace.
class PlaybackEnvironment : public pwtest::Environment {
public:
    PlaybackEnvironment()
    {
        simsite::Site::instance().loadText(kSite);
        Tambrel::SetSearchLatencyForTesting(0);
    }
    ~PlaybackEnvironment()
    {
        Lantor::SetPreviewClock(nullptr);
        Tambrel::SetSearchLatencyForTesting(50);
        Tambrel::SetFrameBusyAnswersForTesting(0);
    }
    std::shared_ptr<ManualClock> UseManualClock()
    {
        auto clock = std::make_shared<ManualClock>();
        Lantor::SetPreviewClock(clock);
        return clock;
    }
    pwtest::FakeCamera yard { "cam-yard", "dev-r", 2, 2001 };
    pwtest::FakeCamera away { "cam-away", "dev-q", 2, 2002 };
    pwtest::FakeCamera unknown { "cam-none", "dev-none", 1, 0 };
};

} // namespace pbtest
