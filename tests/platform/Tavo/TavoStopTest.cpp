#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Tavo/Tavo.h"

using namespace simsite;

namespace {

const char* const kSite = R"({"devices": [
  {"id": "A", "guid": "{A}", "serial": "SN-A", "mac": "02:00:00:00:00:0a", "ipv4": "127.0.20.1", "category": "IPC"},
  {"id": "B", "guid": "{B}", "serial": "SN-B", "mac": "02:00:00:00:00:0b", "ipv4": "127.0.20.2", "category": "IPC"},
  {"id": "C", "guid": "{C}", "serial": "SN-C", "mac": "02:00:00:00:00:0c", "ipv4": "127.0.20.3", "category": "IPC"}
]})";

// The receiver a pane would be: it lives until Tavo_Stop has returned and
// is then destroyed, so a late call would touch freed memory (and break the
// "stopped" check).
struct Receiver {
    std::vector<int> kinds;
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};

    static void callback(const TAVO_DEVICE_RECORD* record, void* user)
    {
        auto* self = static_cast<Receiver*>(user);
        if (self->stopped.load())
            self->late.fetch_add(1);
        self->kinds.push_back(record->kind); // only ever touched on the library's thread
    }
};

// Start, inquiries from other threads while the rounds run, and a stop at a
// moment no one chose, many times over: nothing is called after the stop,
// and (under ThreadSanitizer) nothing races.
TEST(TavoStop, NoCallbackReachesAReceiverAfterStopReturned)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Clock::fix(1718000000000);
    State::instance().setPath(dir.path().toStdString() + "/site-state.json");
    ASSERT_TRUE(Site::instance().loadText(kSite));
    Tavo_SetAutoRequestInterval(1);

    for (int round = 0; round < 200; ++round) {
        auto* receiver = new Receiver;
        ASSERT_EQ(Tavo_Start_V40(&Receiver::callback, 1, receiver), 1);
        std::atomic<bool> go{true};
        std::thread asker([&] {
            for (int i = 0; go.load() && i < 50; ++i) {
                Tavo_SendInquiry();
                if (i % 7 == 0)
                    Tavo_Clearup();
                if (i % 11 == 0)
                    Tavo_SetAutoRequestInterval(i % 2);
            }
        });
        if (round % 2 == 0)
            Tavo_WaitIdleForTesting(std::chrono::seconds(10)); // stop after a full round, or in the middle of one
        Tavo_Stop();
        receiver->stopped = true;
        go = false;
        asker.join();
        Tavo_SendInquiry();
        Tavo_Clearup();
        EXPECT_EQ(receiver->late.load(), 0) << round;
        delete receiver;
    }
    Tavo_SetAutoRequestInterval(60);
    State::instance().setPath("");
    Clock::set(nullptr);
}

} // namespace
