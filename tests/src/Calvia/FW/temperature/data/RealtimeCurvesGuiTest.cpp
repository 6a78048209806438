// The hand-over of "RealTempMessage" pushes to the listener, and of both
// pushes while the holder has no system configuration.

#include <set>
#include <tuple>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QTreeWidgetItem>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/temperature/data/RulerTempCurveCfgDlg.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"

using namespace clientframework;
using publicchartwork::CurveRuleItem;
using publicchartwork::SourceDataModel;

namespace {

// A page stand-in: what the manager hands it.
struct RecordingListener final : IRealtimeTempListener {
    // One entry per call, with the records copied, so a test can look at a message after its body
    // is gone. The three lists keep the tile updates, the new curve series and the curve points
    // apart.
    std::vector<std::vector<RealtimeRuleTemp>> updates;
    std::vector<RealtimeChannelTemp> series;
    std::vector<std::pair<std::int64_t, std::size_t>> points;
    void UpdatePlayWindowTemperature(const std::vector<RealtimeRuleTemp>& records) override { updates.push_back(records); }
    void AddRealtimeCurveSeries(const RealtimeChannelTemp& channel) override { series.push_back(channel); }
    void AppendRealtimeCurvePoints(std::int64_t timeMs, const std::vector<RealtimeRuleTemp>& records) override
    {
        points.emplace_back(timeMs, records.size());
    }
};

// Builds a live push with two rules of one temperature each. The tests count on these numbers: two
// records per message, and a time of 1700000000 s and 250 ms that arrives as 1700000000250.
INotifyCenterManagerObserver::Param message(const char* device, int channel)
{
    auto body = std::make_shared<protocol::RealTempMessageNotifyData>();
    body->deviceId = device;
    body->realTimeData.channelNo = channel;
    for (const char* name : { "Box1", "Line2" }) {
        protocol::RuleData rule;
        rule.ruleName = name;
        rule.absTime = 1700000000;
        rule.absTimeMs = 250;
        protocol::TempFeatureData max;
        max.temperature = 100000; // 100 degrees Celsius
        max.tempFeatureType = 0;
        max.capability = 1;
        rule.tempFeatureDataList.push_back(max);
        body->realTimeData.ruleDataList.push_back(rule);
    }
    INotifyCenterManagerObserver::Param param;
    param.type = "RealTempMessage";
    param.data = body;
    return param;
}

// The recorded-video chart stand-in: the batches it is handed.
struct RecordingHistory final : IHistoricalTempListener {
    std::vector<std::size_t> batches;
    void AddHistoryTempData(std::int64_t, const std::vector<RealtimeRuleTemp>& records) override
    {
        batches.push_back(records.size());
    }
};

// Wraps the content of a live message in the body type of the recorded-video push, so both paths
// are fed the same two rules.
INotifyCenterManagerObserver::Param historical(const char* device, int channel)
{
    // message() always stores this type, so the cast cannot give null. The shared pointer keeps
    // the body alive after the temporary parameter is gone.
    const auto live = std::dynamic_pointer_cast<protocol::RealTempMessageNotifyData>(message(device, channel).data);
    auto body = std::make_shared<protocol::HistoricalTempMessageNotifyData>();
    body->deviceId = live->deviceId;
    body->realTimeData = live->realTimeData;
    INotifyCenterManagerObserver::Param param;
    param.type = "HistoricalTempMessage";
    param.data = body;
    return param;
}

// The holder without system configuration for the scope's life.
class NoSystemConfig final {
public:
    // The swap returns the configuration in use until now, which is kept for the destructor to put
    // back.
    NoSystemConfig()
        : m_held(CClientConfigMgr::Instance()->swapSystemConfigForTesting(nullptr))
    {
    }
    // Runs as well when a failed ASSERT leaves the block early, so later tests find the
    // configuration again.
    ~NoSystemConfig() { CClientConfigMgr::Instance()->swapSystemConfigForTesting(m_held); }
    // A copy would put the held pointer back a second time, at the end of its own life.
    NoSystemConfig(const NoSystemConfig&) = delete;
    NoSystemConfig& operator=(const NoSystemConfig&) = delete;

private:
    CSystemConfig* m_held;
};

// Without a system configuration there is no unit to convert into: both
// pushes are dropped, and handed on again once there is one.
TEST(TempDataManagerTest, WithoutASystemConfigurationThePushesAreDropped)
{
    // Declared before the manager, which keeps its address, and therefore destroyed after it.
    CNotifyCenterManager centre;
    CTempDataManager manager(nullptr, &centre);
    RecordingListener page;
    RecordingHistory chart;
    manager.addRealTimeTempListener("D1", 1, &page);
    manager.setHistoricalTempListener("D1", 1, &chart);
    {
        NoSystemConfig none;
        ASSERT_EQ(CClientConfigMgr::Instance()->getSystemConfig(), nullptr);
        manager.dispatchRealTime(message("D1", 1));
        manager.dispatchHistorical(historical("D1", 1));
        EXPECT_TRUE(page.updates.empty());
        EXPECT_TRUE(page.series.empty());
        EXPECT_TRUE(page.points.empty());
        EXPECT_TRUE(chart.batches.empty());
    }
    ASSERT_NE(CClientConfigMgr::Instance()->getSystemConfig(), nullptr);
    // One entry in each list also shows that the dropped pushes were not stored: if they had been
    // handed on late, there would be two.
    manager.dispatchRealTime(message("D1", 1));
    manager.dispatchHistorical(historical("D1", 1));
    EXPECT_EQ(page.updates.size(), 1u);
    EXPECT_EQ(page.series.size(), 1u);
    EXPECT_EQ(page.points.size(), 1u);
    // Both rules arrive in a single call, as one batch of two.
    EXPECT_EQ(chart.batches, std::vector<std::size_t> { 2 });
}

// A listener is subscribed for one device and channel, but this limits only its curves: the tile
// update reaches it for messages of other channels too. The test adds a listener, removes its key
// and finally clears the listeners, and counts the calls after each step.
TEST(TempDataManagerTest, TilesGetEveryMessageCurvesOnlyTheSubscribedChannels)
{
    CNotifyCenterManager centre;
    CTempDataManager manager(nullptr, &centre);
    manager.setTempUnitForTesting(1); // Fahrenheit
    RecordingListener page;

    manager.dispatchRealTime(message("D1", 1));
    EXPECT_TRUE(page.updates.empty()) << "no listener yet";

    manager.addRealTimeTempListener("D1", 1, &page);
    // The key is the device id followed directly by the channel number, so "D1" and 1 give "D11".
    EXPECT_TRUE(manager.hasRealTimeTempListener("D11"));
    manager.dispatchRealTime(message("D2", 2));
    ASSERT_EQ(page.updates.size(), 1u);
    EXPECT_TRUE(page.series.empty()) << "D2's channel 2 is not subscribed";

    manager.dispatchRealTime(message("D1", 1));
    ASSERT_EQ(page.updates.size(), 2u);
    ASSERT_EQ(page.updates[1].size(), 2u);
    const RealtimeRuleTemp& first = page.updates[1][0];
    EXPECT_EQ(first.deviceId, "D1");
    EXPECT_EQ(first.channelNo, 1);
    EXPECT_EQ(first.timeMs, 1700000000250);
    ASSERT_EQ(first.items.size(), 1u);
    // 100000 thousandths are 100 degrees Celsius, and 100 * 9 / 5 + 32 = 212.
    EXPECT_FLOAT_EQ(first.items[0].value, 212.0f);
    // Still one series after two messages, since the first came from the channel that is not
    // subscribed.
    ASSERT_EQ(page.series.size(), 1u);
    EXPECT_EQ(page.series[0].rules.size(), 2u);
    ASSERT_EQ(page.points.size(), 1u);
    EXPECT_EQ(page.points[0].first, 1700000000250);
    EXPECT_EQ(page.points[0].second, 2u);

    // Ends the curves of this channel but not the tile updates: the next message raises updates
    // from two to three while series stays at one. Only clearing the listeners stops both.
    manager.removeRealTimeTempListener(CTempDataManager::listenerKey("D1", 1));
    manager.dispatchRealTime(message("D1", 1));
    EXPECT_EQ(page.series.size(), 1u);
    manager.clearRealTimeTempListeners();
    manager.dispatchRealTime(message("D1", 1));
    EXPECT_EQ(page.updates.size(), 3u) << "the page is let go";
}

// 23456 thousandths of a degree Celsius in the three units, to the
// precision of a float; and the export's measure text.
TEST(TempDataManagerTest, ConvertsIntoTheUnitInUseAndWritesTheExportRuler)
{
    // The value is converted first and rounded to a tenth last. In Fahrenheit 23.456 gives 74.2208
    // and so 74.2, whereas rounding to 23.5 beforehand would give 74.3. In kelvin 23.456 + 273.15
    // = 296.606, shown as 296.6.
    const struct {
        int unit;
        float value;
    } units[] = { { 0, 23.5f }, { 1, 74.2f }, { 2, 296.6f } };
    for (const auto& u : units)
        EXPECT_FLOAT_EQ(CTempDataManager::convertTemperature(23456, u.unit), u.value) << u.unit;

    // The text has one digit per measure in the fixed order maximum, minimum, average, point, with
    // 1 for a chosen one. The average alone is therefore "0;0;1;0", and no choice still writes all
    // four digits.
    const struct {
        bool max, min, avg, point;
        const char* text;
    } rulers[] = { { false, false, true, false, "0;0;1;0" }, { true, false, false, true, "1;0;0;1" },
        { false, false, false, false, "0;0;0;0" } };
    for (const auto& r : rulers) {
        SearchRuleCondition c;
        c.isMax = r.max;
        c.isMin = r.min;
        c.isAvg = r.avg;
        c.isPoint = r.point;
        EXPECT_EQ(CTempDataManager::exportRulerText(c), r.text);
    }
    // Without a system configuration nothing is asked of the service.
    NoSystemConfig none;
    // Starts empty and has to stay so, because the request is refused before anything is added to
    // it.
    SearchHistoricalTempData out;
    CNotifyCenterManager centre;
    CTempDataManager manager(nullptr, &centre);
    EXPECT_FALSE(manager.getHistoricalTempData(out, SearchRuleCondition()));
    EXPECT_EQ(manager.exportHistoricalTempData(SearchRuleCondition(), "/tmp/x.csv"), 0);
    EXPECT_TRUE(out.times.empty());
}

} // namespace
