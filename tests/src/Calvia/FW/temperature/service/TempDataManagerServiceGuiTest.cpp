// The temperature data manager against the service of the test process on a
// copy of the demo site, logged in through the client's own path: the site's
// per-second readings reach the manager as the service pushes them (from its
// own threads, through the client's push channel and notification centre),
// and the history requests read what the service stored from those seconds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/TempRoutes.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace {

using clientframework::CTempDataManager;
using clientframework::RealtimeChannelTemp;
using clientframework::RealtimeRuleTemp;

// A whole second of the site clock a little after the fixture's start.
constexpr std::int64_t kT0 = acceptance::kStartClockMs / 1000 * 1000 + 10000;

// One call of the manager on a listener.
struct Call {
    enum Kind { Update, Series, Points } kind = Update;
    std::string listener;
    std::string deviceId;
    int channel = 0;
    std::int64_t timeMs = 0;
    std::vector<RealtimeRuleTemp> records;
    std::vector<std::string> seriesRules; // the snapshot's rule names
    bool onGuiThread = false;
};

class RecordingListener final : public clientframework::IRealtimeTempListener,
                                public clientframework::IHistoricalTempListener {
public:
    RecordingListener(std::string name, std::vector<Call>& calls)
        : m_name(std::move(name))
        , m_calls(calls)
    {
    }
    void UpdatePlayWindowTemperature(const std::vector<RealtimeRuleTemp>& records) override
    {
        Call c = make(Call::Update);
        c.records = records;
        if (!records.empty()) {
            c.deviceId = records.front().deviceId;
            c.channel = records.front().channelNo;
            c.timeMs = records.front().timeMs;
        }
        m_calls.push_back(c);
    }
    void AddRealtimeCurveSeries(const RealtimeChannelTemp& channel) override
    {
        Call c = make(Call::Series);
        c.deviceId = channel.deviceId;
        c.channel = channel.channelNo;
        for (const auto& rule : channel.rules)
            c.seriesRules.push_back(rule.first);
        m_calls.push_back(c);
    }
    void AppendRealtimeCurvePoints(std::int64_t timeMs, const std::vector<RealtimeRuleTemp>& records) override
    {
        Call c = make(Call::Points);
        c.timeMs = timeMs;
        c.records = records;
        if (!records.empty()) {
            c.deviceId = records.front().deviceId;
            c.channel = records.front().channelNo;
        }
        m_calls.push_back(c);
    }
    void AddHistoryTempData(std::int64_t firstTimeMs, const std::vector<RealtimeRuleTemp>& records) override
    {
        history.push_back({ firstTimeMs, records });
    }

    std::vector<std::pair<std::int64_t, std::vector<RealtimeRuleTemp>>> history;

private:
    Call make(Call::Kind kind) const
    {
        Call c;
        c.kind = kind;
        c.listener = m_name;
        c.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return c;
    }
    std::string m_name;
    std::vector<Call>& m_calls;
};

// What the site measures for a channel at a time: per rule the items the
// service pushes (types 0, 1, 2 of an area or line, type 3 of a point), in
// thousandths of a degree Celsius.
struct SiteRule {
    std::string name;
    std::vector<std::pair<int, int>> items; // (type, thousandths)
};

std::vector<SiteRule> siteReadings(const char* deviceId, int channelNo, std::int64_t ms)
{
    std::vector<SiteRule> out;
    const simsite::Site::DeviceRef device = simsite::Site::instance().deviceById(deviceId);
    const simsite::Channel* channel = device ? device->channel(channelNo) : nullptr;
    if (!channel)
        return out;
    for (const simsite::Rule& rule : channel->rules.at(simsite::currentPreset(*channel))) {
        const simsite::RuleStats s = simsite::ruleStatistics(*channel, rule, ms);
        const auto t = [](double degrees) { return static_cast<int>(std::lround(degrees * 1000.0)); };
        SiteRule r { rule.name, {} };
        if (rule.type == 0)
            r.items = { { 3, t(s.max) } };
        else
            r.items = { { 0, t(s.max) }, { 1, t(s.min) }, { 2, t(s.avg) } };
        out.push_back(r);
    }
    return out;
}

// Thousandths of a degree Celsius in a unit (0 °C, 1 °F, 2 K) to a tenth.
double inUnit(int raw, int unit)
{
    const double c = raw / 1000.0;
    const double v = unit == 1 ? c * 9.0 / 5.0 + 32.0 : unit == 2 ? c + 273.15 : c;
    return std::round(v * 10.0) / 10.0;
}

// The records of a push against the site's readings of that second.
void expectSiteValues(const std::vector<RealtimeRuleTemp>& records, const char* deviceId, int channelNo,
    std::int64_t ms, int unit)
{
    const std::vector<SiteRule> site = siteReadings(deviceId, channelNo, ms);
    ASSERT_EQ(records.size(), site.size());
    for (std::size_t i = 0; i < site.size(); ++i) {
        SCOPED_TRACE(site[i].name);
        EXPECT_EQ(records[i].ruleName, site[i].name);
        EXPECT_EQ(records[i].deviceId, simsite::Site::instance().deviceById(deviceId)->guid);
        EXPECT_EQ(records[i].channelNo, channelNo);
        EXPECT_EQ(records[i].timeMs, ms);
        ASSERT_EQ(records[i].items.size(), site[i].items.size());
        for (std::size_t k = 0; k < site[i].items.size(); ++k) {
            EXPECT_EQ(records[i].items[k].itemType, site[i].items[k].first);
            EXPECT_EQ(records[i].items[k].capability, 1);
            EXPECT_NEAR(records[i].items[k].value, inUnit(site[i].items[k].second, unit), 0.051);
        }
    }
}

class TempDataManagerServiceTest : public devframe::DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_d1 = addSite("D1", true);
        m_d2 = addSite("D2", true);
        m_manager = std::make_unique<CTempDataManager>(nullptr);
        // Every push the manager relays, as (device, time of its first rule).
        QObject::connect(m_manager.get(), &CTempDataManager::signalRealTimeTemp,
            [this](const clientframework::INotifyCenterManagerObserver::Param& param) {
                const auto* body = dynamic_cast<const protocol::RealTempMessageNotifyData*>(param.data.get());
                if (body && !body->realTimeData.ruleDataList.empty()) {
                    const protocol::RuleData& rule = body->realTimeData.ruleDataList.front();
                    m_relayed.emplace_back(body->deviceId, rule.absTime * 1000LL + rule.absTimeMs);
                }
            });
        settle();
    }
    void TearDown() override
    {
        m_manager.reset();
        DeviceFrameTest::TearDown();
    }

    // The site second `ms` handled by the service now.
    static void tickAt(std::int64_t ms)
    {
        caddon::control::setClockMs(ms);
        caddon::control::runSiteTick();
    }
    // The calls about the device of `guid` at the second `ms`.
    std::vector<Call> callsAt(const std::string& guid, std::int64_t ms) const
    {
        std::vector<Call> found;
        for (const Call& c : m_calls)
            if (c.deviceId == guid && (c.kind == Call::Series || c.timeMs == ms))
                found.push_back(c);
        return found;
    }
    // Ticks the second and waits until the manager relayed both devices'
    // pushes of it (whether or not a listener took them).
    bool tickAndWait(std::int64_t ms)
    {
        tickAt(ms);
        const auto relayed = [&](const std::string& guid) {
            return std::find(m_relayed.begin(), m_relayed.end(), std::make_pair(guid, ms)) != m_relayed.end();
        };
        return waitUntil([&] { return relayed(m_d1) && relayed(m_d2); });
    }
    caddon::CStore& store() const { return *caddon::detail::CurrentService()->store(); }

    std::string m_d1;
    std::string m_d2;
    std::unique_ptr<CTempDataManager> m_manager;
    std::vector<Call> m_calls;
    std::vector<std::pair<std::string, std::int64_t>> m_relayed;
};

TEST_F(TempDataManagerServiceTest, SitePushesAreRoutedBySubscription)
{
    const int unit = systemConfig()->getTempUnit();
    RecordingListener first("first", m_calls);
    RecordingListener second("second", m_calls);
    m_manager->addRealTimeTempListener(m_d1, 1, &first);

    // D1 channel 1 subscribed: its values for the tiles, then its curves;
    // D2's thermal channel only for the tiles.
    ASSERT_TRUE(tickAndWait(kT0));
    settle();
    {
        const std::vector<Call> d1 = callsAt(m_d1, kT0);
        ASSERT_EQ(d1.size(), 3u);
        EXPECT_EQ(d1[0].kind, Call::Update);
        EXPECT_EQ(d1[1].kind, Call::Series);
        EXPECT_EQ(d1[2].kind, Call::Points);
        for (const Call& c : d1) {
            EXPECT_TRUE(c.onGuiThread);
            EXPECT_EQ(c.listener, "first");
        }
        expectSiteValues(d1[0].records, "D1", 1, kT0, unit);
        EXPECT_EQ(d1[1].seriesRules, (std::vector<std::string> { "Point1", "Line1", "Area1" }));
        EXPECT_EQ(d1[2].timeMs, kT0);
        expectSiteValues(d1[2].records, "D1", 1, kT0, unit);

        const std::vector<Call> d2 = callsAt(m_d2, kT0);
        ASSERT_EQ(d2.size(), 1u);
        EXPECT_EQ(d2[0].kind, Call::Update);
        expectSiteValues(d2[0].records, "D2", 2, kT0, unit);
    }

    // A second subscription given last takes every delivery; the first
    // channel stays subscribed.
    m_manager->addRealTimeTempListener(m_d2, 2, &second);
    m_calls.clear();
    ASSERT_TRUE(tickAndWait(kT0 + 1000));
    settle();
    for (const std::string& guid : { m_d1, m_d2 }) {
        const std::vector<Call> calls = callsAt(guid, kT0 + 1000);
        ASSERT_EQ(calls.size(), 3u) << guid;
        for (const Call& c : calls)
            EXPECT_EQ(c.listener, "second");
    }

    // Removing D1's key stops its curves, not its tile values.
    m_manager->removeRealTimeTempListener(CTempDataManager::listenerKey(m_d1, 1));
    m_calls.clear();
    ASSERT_TRUE(tickAndWait(kT0 + 2000));
    settle();
    ASSERT_EQ(callsAt(m_d1, kT0 + 2000).size(), 1u);
    EXPECT_EQ(callsAt(m_d1, kT0 + 2000)[0].kind, Call::Update);
    EXPECT_EQ(callsAt(m_d2, kT0 + 2000).size(), 3u);

    // Cleared: the pushes still arrive, nobody is called.
    m_manager->clearRealTimeTempListeners();
    m_calls.clear();
    ASSERT_TRUE(tickAndWait(kT0 + 3000));
    settle();
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(TempDataManagerServiceTest, ValuesFollowTheUnitSavedAtTheService)
{
    RecordingListener listener("l", m_calls);
    m_manager->addRealTimeTempListener(m_d1, 1, &listener);
    std::int64_t ms = kT0;
    for (int unit : { 1, 2, 0 }) {
        SCOPED_TRACE(unit);
        ASSERT_TRUE(systemConfig()->setTempUnit(unit));
        ASSERT_TRUE(systemConfig()->save());
        ASSERT_TRUE(systemConfig()->refreshServiceConfig());
        m_calls.clear();
        ms += 1000;
        ASSERT_TRUE(tickAndWait(ms));
        settle();
        const std::vector<Call> calls = callsAt(m_d1, ms);
        ASSERT_EQ(calls.size(), 3u);
        expectSiteValues(calls[2].records, "D1", 1, ms, unit);
    }
}

// An edited unit, saved or not, is not the unit in use until the service's
// settings are loaded again (the restart its change asks for): the tiles'
// and charts' unit signs stay with the loaded one, and so do the values.
TEST_F(TempDataManagerServiceTest, ValuesStayInTheLoadedUnitUntilTheSettingsAreLoadedAgain)
{
    RecordingListener listener("l", m_calls);
    m_manager->addRealTimeTempListener(m_d1, 1, &listener);
    ASSERT_TRUE(systemConfig()->setTempUnit(1));
    ASSERT_TRUE(systemConfig()->save());
    ASSERT_TRUE(systemConfig()->refreshServiceConfig());
    std::int64_t ms = kT0;
    const auto valuesIn = [&](int unit) {
        m_calls.clear();
        ms += 1000;
        ASSERT_TRUE(tickAndWait(ms));
        settle();
        const std::vector<Call> calls = callsAt(m_d1, ms);
        ASSERT_EQ(calls.size(), 3u);
        expectSiteValues(calls[0].records, "D1", 1, ms, unit);
        expectSiteValues(calls[2].records, "D1", 1, ms, unit);
    };
    ASSERT_TRUE(systemConfig()->setTempUnit(2)); // edited in the options
    {
        SCOPED_TRACE("edited");
        valuesIn(1);
    }
    ASSERT_TRUE(systemConfig()->save());
    {
        SCOPED_TRACE("saved, not loaded");
        valuesIn(1);
    }
    ASSERT_TRUE(systemConfig()->refreshServiceConfig());
    {
        SCOPED_TRACE("loaded");
        valuesIn(2);
    }
}

TEST_F(TempDataManagerServiceTest, HistoryRequestsReadWhatTheServiceStoredFromItsPushes)
{
    // The service stores one sample a second; the pushes of those seconds
    // are what the history must give back.
    ASSERT_TRUE(systemConfig()->setTempUnit(0));
    ASSERT_TRUE(systemConfig()->setEnableTempSave(true));
    ASSERT_TRUE(systemConfig()->setTempDataSaveInterval(1));
    ASSERT_TRUE(systemConfig()->save());
    RecordingListener listener("l", m_calls);
    m_manager->addRealTimeTempListener(m_d1, 1, &listener);
    constexpr int kSeconds = 4;
    for (int i = 0; i < kSeconds; ++i)
        ASSERT_TRUE(tickAndWait(kT0 + i * 1000));
    settle();
    std::vector<RealtimeRuleTemp> pushedArea; // Area1 of each second, in order
    for (const Call& c : m_calls)
        if (c.kind == Call::Points && c.deviceId == m_d1 && c.timeMs >= kT0)
            for (const RealtimeRuleTemp& r : c.records)
                if (r.ruleName == "Area1")
                    pushedArea.push_back(r);
    ASSERT_EQ(pushedArea.size(), static_cast<std::size_t>(kSeconds));

    SearchRuleCondition condition;
    condition.cameraGuid = caddon::ElementGuidOf(store(), "{5A1E0000-0000-4000-8100-000000000101}");
    ASSERT_FALSE(condition.cameraGuid.empty());
    condition.cameraName = "Thermal";
    condition.ruleName = "Area1";
    condition.isMax = condition.isAvg = true;
    condition.beginTime = kT0 / 1000;
    condition.endTime = kT0 / 1000 + kSeconds - 1;
    condition.intervalType = 6;

    // The rule's raw history, appended to what the result held.
    clientframework::SearchHistoricalTempData data;
    data.times.push_back(-1);
    data.maxTemps.push_back(-1);
    data.minTemps.push_back(-1);
    data.avgTemps.push_back(-1);
    ASSERT_TRUE(m_manager->getHistoricalTempData(data, condition));
    ASSERT_EQ(data.times.size(), kSeconds + 1u);
    ASSERT_EQ(data.avgTemps.size(), kSeconds + 1u);
    for (int i = 0; i < kSeconds; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(data.times[i + 1], (kT0 + i * 1000) / 1000.0);
        EXPECT_NEAR(data.maxTemps[i + 1], pushedArea[i].items[0].value, 0.051);
        EXPECT_NEAR(data.minTemps[i + 1], pushedArea[i].items[1].value, 0.051);
        EXPECT_NEAR(data.avgTemps[i + 1], pushedArea[i].items[2].value, 0.051);
    }
    // A rule the channel has no history of: the service answers it with no
    // sample, and nothing is appended.
    SearchRuleCondition unknown = condition;
    unknown.ruleName = "Area";
    EXPECT_TRUE(m_manager->getHistoricalTempData(data, unknown));
    EXPECT_EQ(data.times.size(), kSeconds + 1u);

    // The size query makes the service push the records to the historical
    // listener of that channel only.
    RecordingListener other("other", m_calls);
    m_manager->setHistoricalTempListener(m_d2, 2, &other);
    int size = -1;
    ASSERT_TRUE(m_manager->getHistoricalTempDataSize(size, condition));
    EXPECT_EQ(size, kSeconds);
    ASSERT_TRUE(waitUntil([&] { return m_manager->historicalCountForTesting() == 1; }));
    m_manager->setHistoricalTempListener(m_d1, 1, &listener);
    ASSERT_TRUE(m_manager->getHistoricalTempDataSize(size, condition));
    ASSERT_TRUE(waitUntil([&] { return !listener.history.empty(); }));
    settle();
    EXPECT_TRUE(other.history.empty());
    ASSERT_EQ(listener.history.size(), 1u);
    EXPECT_EQ(listener.history[0].first, kT0);
    ASSERT_EQ(listener.history[0].second.size(), static_cast<std::size_t>(kSeconds));
    for (int i = 0; i < kSeconds; ++i) {
        const RealtimeRuleTemp& r = listener.history[0].second[i];
        EXPECT_EQ(r.ruleName, "Area1");
        EXPECT_EQ(r.timeMs, kT0 + i * 1000);
        ASSERT_EQ(r.items.size(), 3u);
        EXPECT_NEAR(r.items[0].value, pushedArea[i].items[0].value, 0.051);
    }

    // The catalogue lists D1's rules with history.
    protocol::HistoricalDataData tree;
    ASSERT_TRUE(m_manager->getHistoricalRulerTree(tree));
    std::vector<std::string> rules;
    for (const protocol::DevData& dev : tree.historicalData.devDataList)
        if (dev.deviceGuid == m_d1)
            for (const protocol::DeviceChan& chan : dev.deviceChanList)
                for (const protocol::Ruler& rule : chan.rulerList)
                    rules.push_back(rule.ruleName);
    std::sort(rules.begin(), rules.end());
    EXPECT_EQ(rules, (std::vector<std::string> { "Area1", "Line1", "Point1" }));

    // The export: the service writes the file and reports its records.
    const std::string file = caddon::detail::CurrentService()->tempRoutes()->exportFolder() + "curves-export.csv";
    EXPECT_EQ(m_manager->exportHistoricalTempData(condition, file), kSeconds);
    std::ifstream in(file);
    EXPECT_TRUE(in.good());
    // Outside the export folder the service refuses, and the manager says 0.
    EXPECT_EQ(m_manager->exportHistoricalTempData(condition, "/tmp/../etc/curves-export.csv"), 0);
}

} // namespace
