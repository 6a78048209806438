// Real-time temperatures and their interval storage, through the client's
// own connection (log-in, push channel, notification centre, the options
// request) against the service on the demo site with an injected clock.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

#ifndef ATELON_DEMO_SITE
#define ATELON_DEMO_SITE atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")
#endif

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"
#include "tests/platform/Caddon/acceptance/SystemConfigSupport.h"

using namespace acceptance;

namespace {

namespace routes = protocol::routes;

constexpr char kRealTemp[] = "RealTempMessage";
// A whole minute of the site clock after the tests' start.
constexpr std::int64_t kMinuteMs = 1765000020000;

// What the site measures for D1's thermal channel at a time, by rule name:
// the statistics in thousandths of a degree, and whether the rule is a point.
struct Expected {
    int max = 0;
    int min = 0;
    int avg = 0;
    bool point = false;
};

int Thousandths(double degrees)
{
    return static_cast<int>(std::lround(degrees * 1000.0));
}

std::vector<std::pair<std::string, Expected>> SiteReadings(std::int64_t ms)
{
    std::vector<std::pair<std::string, Expected>> out;
    const simsite::Site::DeviceRef d1 = simsite::Site::instance().deviceById("D1");
    const simsite::Channel* channel = d1 ? d1->channel(1) : nullptr;
    if (!channel)
        return out;
    for (const simsite::Rule& rule : channel->rules.at(simsite::currentPreset(*channel))) {
        const simsite::RuleStats s = simsite::ruleStatistics(*channel, rule, ms);
        out.push_back({rule.name, {Thousandths(s.max), Thousandths(s.min), Thousandths(s.avg), rule.type == 0}});
    }
    return out;
}

class TempFeedTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        if (HasFatalFailure())
            return;
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({kD1}, true)));
        ASSERT_EQ(out.deviceResultList.at(0).code, "0-0");
    }

    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }

    // Sets the saving options through the client's options request, keeping
    // the others as read.
    static void setSaving(bool enabled, int intervalSeconds, int pyrometerMs = -1)
    {
        protocol::SystemResponse r;
        ASSERT_TRUE(readSystemConfig(r));
        protocol::SystemConfigAdd w = systemConfigWriteOf(r);
        w.isEnableTempSave = enabled;
        w.uTempDataSaveInterval = intervalSeconds;
        if (pyrometerMs >= 0)
            w.uPyrometerTempSaveInterval = pyrometerMs;
        ASSERT_TRUE(writeSystemConfig(w));
    }

    static void tickAt(std::int64_t ms)
    {
        caddon::control::setClockMs(ms);
        caddon::control::runSiteTick();
    }

    static std::int64_t rawCount(const std::string& channelGuid = std::string())
    {
        std::int64_t n = -1;
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT COUNT(*) FROM temp_raw WHERE ? = '' OR channel_guid = ?", {channelGuid, channelGuid},
                       rs);
            n = rs.GetInt64(0);
            return true;
        });
        return n;
    }

    // Until a push of D1's channel for `second` arrived.
    bool waitForSecond(int second)
    {
        for (std::size_t n = 1; n < 100; ++n) {
            if (pushesBySecond().count(second))
                return true;
            if (!pushes.waitFor(kRealTemp, n))
                return false;
        }
        return false;
    }

    // The pushes of D1's channel by second.
    std::map<int, std::vector<std::shared_ptr<protocol::RealTempMessageNotifyData>>> pushesBySecond()
    {
        std::map<int, std::vector<std::shared_ptr<protocol::RealTempMessageNotifyData>>> bySecond;
        for (const auto& m : pushes.all<protocol::RealTempMessageNotifyData>(kRealTemp)) {
            if (m->deviceId == kD1Guid && !m->realTimeData.ruleDataList.empty())
                bySecond[m->realTimeData.ruleDataList[0].absTime].push_back(m);
        }
        return bySecond;
    }
};

TEST_F(TempFeedTest, OnePushPerSiteSecondWithTheSiteStatistics)
{
    // The tick thread runs meanwhile too: a second is pushed once however
    // often it ticks.
    const std::vector<std::int64_t> times {kStartClockMs + 1250, kStartClockMs + 2000, kStartClockMs + 2999,
                                           kStartClockMs + 3500, kStartClockMs + 4100};
    for (std::int64_t ms : times) {
        tickAt(ms);
        caddon::control::runSiteTick();
    }
    ASSERT_TRUE(pushes.waitFor(kRealTemp, 4));
    quiet();
    const auto bySecond = pushesBySecond();
    // 2000 and 2999 share a second: that second is pushed at its first tick.
    const std::vector<std::int64_t> pushedAt {kStartClockMs + 1250, kStartClockMs + 2000, kStartClockMs + 3500,
                                              kStartClockMs + 4100};
    for (std::int64_t ms : pushedAt) {
        const int second = static_cast<int>(ms / 1000);
        ASSERT_EQ(bySecond.count(second), 1u) << ms;
        ASSERT_EQ(bySecond.at(second).size(), 1u) << "one push per second " << ms;
        const protocol::RealTempMessageNotifyData& m = *bySecond.at(second)[0];
        EXPECT_EQ(m.realTimeData.channelNo, 1);
        const auto site = SiteReadings(ms);
        ASSERT_EQ(m.realTimeData.ruleDataList.size(), site.size()) << ms;
        for (std::size_t i = 0; i < site.size(); ++i) {
            const protocol::RuleData& rule = m.realTimeData.ruleDataList[i];
            EXPECT_EQ(rule.ruleName, site[i].first);
            EXPECT_EQ(rule.absTime, second);
            EXPECT_EQ(rule.absTimeMs, static_cast<int>(ms % 1000));
            const Expected& e = site[i].second;
            std::vector<std::pair<int, int>> values; // (type, temperature)
            for (const protocol::TempFeatureData& f : rule.tempFeatureDataList) {
                values.push_back({f.tempFeatureType, f.temperature});
                EXPECT_EQ(f.capability, 1);
            }
            if (e.point)
                EXPECT_EQ(values, (std::vector<std::pair<int, int>> {{3, e.avg}})) << rule.ruleName;
            else
                EXPECT_EQ(values, (std::vector<std::pair<int, int>> {{0, e.max}, {1, e.min}, {2, e.avg}}))
                    << rule.ruleName;
        }
    }
    std::set<std::string> names;
    for (const auto& r : SiteReadings(kStartClockMs))
        names.insert(r.first);
    EXPECT_EQ(names, (std::set<std::string> {"Point1", "Line1", "Area1"}));
}

TEST_F(TempFeedTest, NothingIsPushedForASecondWithoutASession)
{
    const int t0 = static_cast<int>(kStartClockMs / 1000);
    tickAt(kStartClockMs + 1000);
    ASSERT_TRUE(waitForSecond(t0 + 1));
    ASSERT_TRUE(clientLogout());
    tickAt(kStartClockMs + 2000);
    tickAt(kStartClockMs + 3000);
    ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
    ASSERT_TRUE(waitForPushChannel());
    tickAt(kStartClockMs + 4000);
    ASSERT_TRUE(waitForSecond(t0 + 4));
    quiet();
    const auto bySecond = pushesBySecond();
    // The tick thread may push the start second itself before the test ticks.
    std::set<int> seconds;
    for (const auto& s : bySecond)
        if (s.first > t0)
            seconds.insert(s.first);
    EXPECT_EQ(seconds, (std::set<int> {t0 + 1, t0 + 4}));
}

TEST_F(TempFeedTest, OnlySessionsThatMaySeeTheCameraGetItsPushes)
{
    constexpr int kOperator = 3;
    constexpr int kPreviewFunc = 6;
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        bool sees;
    };
    const Case cases[] = {
        {"operator without entries", {}, false},
        {"operator with an entry on D1",
         {std::string(kD1Guid) + "," + protocol::contract::PermissionCodeText(1, kPreviewFunc)}, true},
    };
    std::int64_t ms = kStartClockMs + 1000;
    for (const Case& c : cases) {
        const std::string name = std::string("op") + std::to_string(&c - cases);
        protocol::UserInfo user;
        user.type = kOperator;
        user.sname = name;
        user.spasswd = protocol::contract::PasswordDigest("pw-" + name);
        user.validPermissionList = c.entries;
        protocol::UserinfoResult added;
        ASSERT_TRUE(clientframework::CAddUserComm::Request(added, user)) << c.name;

        clientDrop();
        ASSERT_TRUE(clientLogin(name, "pw-" + name)) << c.name;
        ASSERT_TRUE(waitForPushChannel());
        pushes.clear();
        tickAt(ms);
        if (c.sees) {
            EXPECT_TRUE(pushes.waitFor(kRealTemp, 1)) << c.name;
        }
        quiet();
        EXPECT_EQ(pushesBySecond().count(static_cast<int>(ms / 1000)), c.sees ? 1u : 0u) << c.name;
        ms += 1000;

        clientDrop();
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
    }
}

TEST_F(TempFeedTest, SavingStoresEveryIntervalFromTheNextSecondOn)
{
    // Phases of saving options and ticks, each from the end of the last.
    struct Phase {
        const char* name;
        bool enabled;
        int interval;
        int seconds;
        int rowsPerRule;
    };
    // The first phase starts on a whole minute. The 60 s phase starts 600 s
    // later, again on a minute: its first second stores (the interval
    // changed), then each new minute.
    const Phase phases[] = {
        {"saving off", false, 1, 30, 0},
        {"interval 1 s", true, 1, 600, 600},
        {"interval 60 s", true, 60, 150, 3},
        {"off again", false, 60, 20, 0},
    };
    setSaving(false, 1);
    std::int64_t ms = kMinuteMs - 30000;
    std::int64_t rows = 0;
    std::int64_t oneSecondFrom = 0;
    for (const Phase& p : phases) {
        // A long phase outlives the session (its idle expiry follows the
        // site clock): each phase logs in anew, at the second ticked last,
        // so the tick thread cannot store a new second under the old options.
        caddon::control::setClockMs(ms - 1000);
        clientDrop();
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
        setSaving(p.enabled, p.interval);
        if (p.interval == 1 && p.enabled)
            oneSecondFrom = ms;
        for (int i = 0; i < p.seconds; ++i, ms += 1000)
            tickAt(ms);
        rows += 3 * p.rowsPerRule;
        EXPECT_EQ(rawCount(), rows) << p.name;
    }

    // The 600 s at interval 1: each raw sample is the site's statistics of
    // its second, and the ten minute buckets are those of the raw rows.
    caddon::CTempRepository history(store());
    const std::int64_t begin = oneSecondFrom / 1000;
    for (const auto& rule : SiteReadings(oneSecondFrom)) {
        caddon::TempSeries raw;
        ASSERT_TRUE(history.ReadSeries(kD1Channel, rule.first, caddon::tempkind::kRaw, begin, begin + 599, 100000,
                                       raw));
        ASSERT_EQ(raw.samples.size(), 600u) << rule.first;
        for (const caddon::TempSample& s : raw.samples) {
            for (const auto& site : SiteReadings(s.tsMs)) {
                if (site.first != rule.first)
                    continue;
                ASSERT_EQ(s.max, site.second.max) << rule.first << " " << s.tsMs;
                ASSERT_EQ(s.min, site.second.min);
                ASSERT_EQ(s.avg, site.second.avg);
                ASSERT_EQ(s.point, site.second.point ? site.second.avg : 0);
            }
        }
        caddon::TempSeries minutes;
        ASSERT_TRUE(history.ReadSeries(kD1Channel, rule.first, caddon::tempkind::kMinute, begin, begin + 599, 100000,
                                       minutes));
        ASSERT_EQ(minutes.samples.size(), 10u);
        for (std::size_t b = 0; b < 10; ++b) {
            const auto first = raw.samples.begin() + static_cast<std::ptrdiff_t>(b * 60);
            const auto last = first + 60;
            std::int64_t sum = 0;
            int mx = first->max;
            int mn = first->min;
            for (auto it = first; it != last; ++it) {
                mx = std::max(mx, it->max);
                mn = std::min(mn, it->min);
                sum += it->avg;
            }
            const caddon::TempSample& m = minutes.samples[b];
            EXPECT_EQ(m.tsMs, first->tsMs) << b;
            EXPECT_EQ(m.n, 60);
            EXPECT_EQ(m.max, mx);
            EXPECT_EQ(m.min, mn);
            EXPECT_EQ(m.avg, static_cast<int>(std::lround(sum / 60.0)));
        }
    }
}

TEST_F(TempFeedTest, AFailedStoreIsTriedAgainTheNextSecondAndPushesGoOn)
{
    tickAt(kStartClockMs); // handled with saving off, whichever tick runs it
    setSaving(true, 60);
    const std::int64_t t0 = kMinuteMs;
    // Every insert fails while the trigger is there, as on a full disk.
    ASSERT_TRUE(store().Write("test", [](Ostrel::CSQLite3Conn& db) {
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON temp_raw BEGIN SELECT RAISE(ABORT, 'full'); END");
        return true;
    }));
    tickAt(t0);
    tickAt(t0 + 1000);
    EXPECT_EQ(rawCount(), 0);
    ASSERT_TRUE(pushes.waitFor(kRealTemp, 2)) << "the pushes do not wait for the store";
    ASSERT_TRUE(store().Write("test", [](Ostrel::CSQLite3Conn& db) {
        db.Execute("DROP TRIGGER refuse");
        return true;
    }));
    tickAt(t0 + 2000);
    EXPECT_EQ(rawCount(), 3) << "the minute's sample is stored at the first second that can";
    tickAt(t0 + 3000);
    EXPECT_EQ(rawCount(), 3) << "and only once";
}

TEST_F(TempFeedTest, PyrometerChannelsStoreByTheirOwnInterval)
{
    // The demo pyrometer gateway's first channel measures at its spot.
    constexpr char kD4Channel[] = "{5A1E0000-0000-4000-8100-000000000401}";
    protocol::DeviceResultListData out;
    ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({"127.0.10.14"}, false, kSitePassword, "Pyro")));
    ASSERT_EQ(out.deviceResultList.at(0).code, "0-0");

    struct Case {
        const char* name;
        int pyrometerMs;
        std::int64_t pyrometerRows; // over 10 s, from a whole minute
    };
    const Case cases[] = {
        {"every 2000 ms", 2000, 5},
        {"every 500 ms: once per second", 500, 10},
        {"every 3600000 ms", 3600000, 1},
    };
    std::int64_t ms = kMinuteMs;
    // Options change at a second ticked already, so the tick thread cannot
    // store a new second under the old ones.
    std::int64_t last = kStartClockMs;
    tickAt(last); // handled with saving off, whichever tick runs it
    for (const Case& c : cases) {
        caddon::control::setClockMs(last);
        clientDrop();
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
        setSaving(true, 60, c.pyrometerMs);
        const std::int64_t pyroBefore = rawCount(kD4Channel);
        const std::int64_t d1Before = rawCount(kD1Channel);
        for (int i = 0; i < 10; ++i, ms += 1000) {
            tickAt(ms);
            last = ms;
        }
        EXPECT_EQ(rawCount(kD4Channel) - pyroBefore, c.pyrometerRows) << c.name;
        EXPECT_EQ(rawCount(kD1Channel) - d1Before, 3) << c.name << ": the camera stores once a minute";
        ms += 60000 - 10000; // the next case starts on the next minute
    }
}

} // namespace
