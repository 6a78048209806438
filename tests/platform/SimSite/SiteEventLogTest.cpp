/*
 * Tests the event log that Site builds for a device on request. Each seed in the description
 * yields records at a fixed period from the device's boot up to the clock, and the timeline's
 * events for that device are merged in by time. The fixture sets the clock to three hours after
 * boot, so the number of records can be worked out by hand. Other tests check that bad seeds are
 * refused and that the shipped site files load.
 */
#include <gtest/gtest.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"

using namespace simsite;

namespace {

constexpr std::int64_t kBoot = 1765929600; // 2025-12-17 00:00:00 UTC

// The first seed names no period and is expected hourly; the second comes each 1800 s. D2 has no
// seeds, so its log can come from the timeline alone. D1 is targeted once by id and once by guid,
// and both must reach its log.
const char kSite[] = R"({"devices": [
  {"id": "D1", "guid": "{G1}", "loginHandle": 1001, "bootTime": "2025-12-17T00:00:00Z",
   "eventLog": [
     {"class": "Operation", "type": "remoteLogin", "user": "admin", "ip": "127.0.0.1", "localId": "1"},
     {"class": "Event", "type": "hdFull", "period": 1800}
   ]},
  {"id": "D2", "guid": "{G2}", "bootTime": "2025-12-17T00:00:00Z"}],
 "timeline": [{"at": "2025-12-17T02:10:00Z", "target": "D1", "event": "offline"},
              {"at": "2025-12-17T02:20:00Z", "target": "{G1}", "event": "online"},
              {"at": "2025-12-17T02:30:00Z", "target": "D2", "event": "offline"}]})";

class SiteEventLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clock takes milliseconds while kBoot and the record times are in seconds, hence the
        // factor 1000.
        Clock::fix((kBoot + 3 * 3600) * 1000); // 03:00
        ASSERT_TRUE(Site::instance().loadText(kSite));
    }
    void TearDown() override { Clock::set(nullptr); }
    static const Device& d1() { return *Site::instance().deviceById("D1").device; }
};

} // namespace

TEST_F(SiteEventLog, SeedsGiveOneRecordAPeriodFromBootAndTheTimelineAddsItsEvents)
{
    // The range ends a day after boot, 21 hours past the clock, so it is the clock that ends the
    // list.
    const std::vector<EventLogRecord> all = Site::instance().eventLog(d1(), 0, kBoot + 86400);
    // Up to 03:00: hourly logins 00..03 (4), half-hourly hdFull 00:00..03:00
    // (7), the offline and the online event; nothing after the clock.
    ASSERT_EQ(all.size(), 13u);
    // Equal times are allowed: on each full hour a login and an hdFull record share the same
    // second.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].time, all[i].time);
    EXPECT_EQ(all.front().time, kBoot);
    EXPECT_EQ(all.front().type, "remoteLogin"); // seed order within one second
    EXPECT_EQ(all.front().user, "admin");
    EXPECT_EQ(all.front().localId, "1");
    // The record due at exactly 03:00 is included.
    EXPECT_EQ(all.back().time, kBoot + 3 * 3600);
    int offline = 0, online = 0;
    for (const EventLogRecord& r : all) {
        // A true comparison adds 1. The offline event at 02:10 is 7800 s after boot and is logged
        // as netBroken; online at 02:20 is 8400 s and is logged as devicePowerOn.
        offline += r.type == "netBroken" && r.time == kBoot + 7800;
        online += r.type == "devicePowerOn" && r.time == kBoot + 8400 && r.logClass == "Event";
    }
    EXPECT_EQ(offline, 1);
    EXPECT_EQ(online, 1);

    // A range and a class: bounds inclusive.
    const auto ops = Site::instance().eventLog(d1(), kBoot + 3600, kBoot + 7200, "Operation");
    // The hourly logins at 01:00 and 02:00 lie right on the two bounds; the hdFull records in
    // between are of class Event and drop out.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].time, kBoot + 3600);
    EXPECT_EQ(ops[1].time, kBoot + 7200);
    // A class that no record has gives an empty list, not an error.
    EXPECT_EQ(Site::instance().eventLog(d1(), kBoot, kBoot + 86400, "Other").size(), 0u);
    EXPECT_EQ(Site::instance().eventLog(d1(), kBoot + 10, kBoot + 20).size(), 0u);
    // Before the boot there is nothing; another device's events stay its own.
    EXPECT_EQ(Site::instance().eventLog(d1(), 0, kBoot - 1).size(), 0u);
    const auto d2 = Site::instance().eventLog(*Site::instance().deviceById("D2").device, 0, kBoot + 86400);
    ASSERT_EQ(d2.size(), 1u);
    EXPECT_EQ(d2[0].type, "netBroken");
}

TEST_F(SiteEventLog, ABadSeedRefusesTheDescription)
{
    // In turn: a class that isn't text, an unknown class, an empty type, a period of 0, which
    // would never move on from the boot time, and a boot time that isn't a date.
    const char* bad[] = {
        R"({"devices": [{"id": "D1", "eventLog": [{"class": 1, "type": "x"}]}]})",
        R"({"devices": [{"id": "D1", "eventLog": [{"class": "Alarm", "type": "x"}]}]})",
        R"({"devices": [{"id": "D1", "eventLog": [{"class": "Event", "type": ""}]}]})",
        R"({"devices": [{"id": "D1", "eventLog": [{"class": "Event", "type": "x", "period": 0}]}]})",
        R"({"devices": [{"id": "D1", "bootTime": "yesterday"}]})",
    };
    for (const char* text : bad) {
        SiteData data;
        std::string error;
        EXPECT_FALSE(parseSite(text, data, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(SiteEventLog, TheShippedSitesParse)
{
    for (const char* path :
        { "/resources/sim/site.json", "/tests/e2e/site.json", "/tests/e2e/site-curves-hostile.json" })
        EXPECT_TRUE(Site::instance().load(std::string(ATELON_SOURCE_DIR) + path)) << path;
    // Each load replaces the one before, so this looks at D1 of the last path in the list.
    EXPECT_EQ(Site::instance().deviceById("D1")->eventLog.size(), 4u);
}
