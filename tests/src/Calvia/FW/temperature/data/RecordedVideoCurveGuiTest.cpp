// The curve beside a recorded video: how pushed history samples fill the
// chart's axis and series, its modes, timer and control strip; and how the
// temperature data manager routes "HistoricalTempMessage" pushes and builds
// the history query.

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"
#include "src/Calvia/FW/temperature/data/VedioSequenceChart.h"

using namespace clientframework;

namespace {

// The key joins device, channel, type and rule name with "#Z#E#T#": here device D1, channel 1,
// type 3 and rule "Temp.". The chart does not need that form, as the plain key "other" below gets
// a series too.
const std::string kKey = "D1#Z#E#T#1#Z#E#T#3#Z#E#T#Temp.";

double ct(std::int64_t ms)
{
    // Expected axis values go through the chart's own conversion, because the axis holds chart
    // times and not milliseconds since 1970.
    return TimeSequenceChartBase::chartTimeOfMs(ms);
}

TEST(VedioSequenceChartTest, SamplesFillTheGivenAxisFromItsStartAndLaterOnesGrowIt)
{
    VedioSequenceChart chart;
    chart.setTimeAxis({});
    EXPECT_EQ(chart.timeAxis().size(), 360000u) << "an empty axis changes nothing";
    // Two zeros give room for two samples but do not count as samples: the count starts at 0 and
    // the first append overwrites slot 0.
    chart.setTimeAxis(std::vector<double>(2, 0.0));
    chart.appendData(1700000000250, { { kKey, 20.5 } });
    chart.appendData(1700000001000, { { kKey, 21.0 } });
    ASSERT_EQ(chart.sampleCount(), 2);
    EXPECT_DOUBLE_EQ(chart.timeAxis()[0], ct(1700000000250));
    EXPECT_DOUBLE_EQ(chart.timeAxis()[1], ct(1700000001000));

    // More samples than the axis had room for: it grows, nothing is written past it.
    chart.appendData(1700000002000, { { kKey, 22.0 } });
    // The third sample needs slot 2, so the axis goes from two entries to three.
    ASSERT_EQ(chart.timeAxis().size(), 3u);
    EXPECT_EQ(chart.sampleCount(), 3);

    // A time not after the last keeps the axis but still joins the series;
    // a new key starts a series of its own.
    chart.appendData(1700000002000, { { kKey, 23.0 }, { "other", 1.0 } });
    // The repeated time 1700000002000 leaves three axis entries while the series of kKey now has
    // four values. An index into the axis is therefore not an index into a series.
    EXPECT_EQ(chart.sampleCount(), 3);
    EXPECT_EQ(chart.timeAxis().size(), 3u);
    const VedioSequenceChart::Series& s = chart.series().at(kKey);
    EXPECT_EQ(s.values, (std::vector<double> { 20.5, 21.0, 22.0, 23.0 }));
    // Series times are plain seconds since 1970, unlike the axis: 1700000000250 ms becomes
    // 1700000000.25.
    EXPECT_DOUBLE_EQ(s.times[0], 1700000000.25);
    EXPECT_EQ(chart.series().at("other").values.size(), 1u);

    // The dialog's names: a list in ascending time, then a reset.
    chart.appendData(std::map<std::int64_t, std::map<std::string, double>> {
        { 1700000005000, { { kKey, 2.0 } } }, { 1700000004000, { { kKey, 1.0 } } } });
    // The std::map sorts its keys, so 1700000004000 is appended before 1700000005000 although it
    // is written second. In the written order the last value would be 1.0.
    EXPECT_EQ(chart.series().at(kKey).values.back(), 2.0);
    EXPECT_DOUBLE_EQ(chart.timeAxis().back(), ct(1700000005000));
    chart.clear();
    EXPECT_EQ(chart.sampleCount(), 0);
    // series() leaves the placeholder out, while seriesTimes() still shows it; code that walks
    // seriesTimes() has to skip it.
    EXPECT_TRUE(chart.series().empty()) << "only the placeholder is left";
    EXPECT_EQ(chart.seriesTimes().count(""), 1u);
    EXPECT_EQ(chart.timeAxis().size(), 360000u);
}

TEST(VedioSequenceChartTest, AFullBufferDropsItsOldestSamplesBeforeTheNext)
{
    VedioSequenceChart chart;
    const std::int64_t t0 = 1700000000000;
    // The times are one millisecond apart, so every sample extends the axis, and each value equals
    // its index, which later shows how many samples were dropped.
    for (int i = 0; i < VedioSequenceChart::kCapacity; ++i)
        chart.appendData(t0 + i, { { kKey, static_cast<double>(i) } });
    ASSERT_EQ(chart.sampleCount(), VedioSequenceChart::kCapacity);
    // Filling the buffer exactly drops nothing; this one sample more starts the trimming, which
    // removes kDropCount samples at once and then appends.
    chart.appendData(t0 + VedioSequenceChart::kCapacity, { { kKey, -1.0 } });

    const int kept = VedioSequenceChart::kCapacity - VedioSequenceChart::kDropCount;
    EXPECT_EQ(chart.sampleCount(), kept + 1);
    EXPECT_DOUBLE_EQ(chart.timeAxis()[0], ct(t0 + VedioSequenceChart::kDropCount));
    // Trimming lowers the sample count but not the length of the vector, so readers must stop at
    // sampleCount() and not at size().
    EXPECT_EQ(chart.timeAxis().size(), 360000u) << "the buffer never grows past its capacity";
    const VedioSequenceChart::Series& s = chart.series().at(kKey);
    ASSERT_EQ(s.values.size(), static_cast<std::size_t>(kept + 1));
    // Samples 0 to kDropCount - 1 are gone, so the first value left equals kDropCount. The series
    // is trimmed by the same number as the axis.
    EXPECT_EQ(s.values.front(), VedioSequenceChart::kDropCount);
    EXPECT_EQ(s.values.back(), -1.0);
}

TEST(VedioSequenceChartTest, TheTimerRunsOnlyInTimerModeAndTheStripTakesTheBottom)
{
    VedioSequenceChart chart;
    EXPECT_EQ(chart.updateMode(), VedioSequenceChart::kModeWhole);
    // A new chart is in whole mode, where a start request is ignored; the mode has to be set
    // before the timer is started.
    chart.startUpdateTimer(500);
    EXPECT_FALSE(chart.isUpdateTimerActive());
    chart.setUpdateMode(VedioSequenceChart::kModeTimer);
    chart.startUpdateTimer(500);
    EXPECT_TRUE(chart.isUpdateTimerActive());
    // A real change of mode can stop the timer, as the last lines of this test show, so setting
    // the current mode again must leave a running timer alone.
    chart.setUpdateMode(VedioSequenceChart::kModeTimer);
    EXPECT_TRUE(chart.isUpdateTimerActive()) << "the same mode changes nothing";

    // Refreshing in timer mode discards the samples.
    chart.appendData(1000, { { kKey, 1.0 } });
    chart.refresh();
    EXPECT_EQ(chart.sampleCount(), 0);

    chart.resize(400, 160);
    chart.show();
    // Resizing and showing do not create the control strip; the first relayout() does. After that
    // a resize alone moves it.
    EXPECT_EQ(chart.controlBar(), nullptr);
    chart.relayout();
    ASSERT_NE(chart.controlBar(), nullptr);
    // The strip is 24 high and as wide as the chart, so its top is 160 - 24 = 136, and after the
    // resize 200 - 24 = 176.
    EXPECT_EQ(chart.controlBar()->geometry(), QRect(0, 136, 400, 24));
    chart.resize(500, 200);
    EXPECT_EQ(chart.controlBar()->geometry(), QRect(0, 176, 500, 24));

    chart.setUpdateMode(VedioSequenceChart::kModeWhole);
    EXPECT_FALSE(chart.isUpdateTimerActive());
}

// Keeps every call with its arguments, so a test can tell no call from one call and read the
// records afterwards.
struct HistoryListener final : IHistoricalTempListener {
    std::vector<std::pair<std::int64_t, std::vector<RealtimeRuleTemp>>> calls;
    void AddHistoryTempData(std::int64_t firstTimeMs, const std::vector<RealtimeRuleTemp>& records) override
    {
        calls.emplace_back(firstTimeMs, records);
    }
};

// Builds a push with two records of the same rule, one second apart. The temperature is a whole
// number of thousandths of a degree Celsius, so 23456 means 23.456.
INotifyCenterManagerObserver::Param history(const char* device, int channel, int temperature)
{
    auto body = std::make_shared<protocol::HistoricalTempMessageNotifyData>();
    body->deviceId = device;
    body->realTimeData.channelNo = channel;
    for (int second : { 1700000000, 1700000001 }) {
        protocol::RuleData rule;
        rule.ruleName = "Temp.";
        // The time is split into whole seconds and a millisecond part; the manager joins them as
        // 1700000000 * 1000 + 500 = 1700000000500.
        rule.absTime = second;
        rule.absTimeMs = 500;
        protocol::TempFeatureData point;
        point.temperature = temperature;
        point.tempFeatureType = 3;
        point.capability = 1;
        rule.tempFeatureDataList.push_back(point);
        body->realTimeData.ruleDataList.push_back(rule);
    }
    INotifyCenterManagerObserver::Param param;
    param.type = CTempDataManager::kHistoricalTempMessage;
    param.data = body;
    return param;
}

TEST(TempDataManagerTest, HistoryReachesTheOneListenerOfItsDeviceChannel)
{
    CNotifyCenterManager centre;
    CTempDataManager manager(nullptr, &centre);
    manager.setTempUnitForTesting(1); // Fahrenheit
    HistoryListener first, second;

    // No listener is set yet, so this push reaches nobody, but it still counts in the total
    // checked at the end.
    manager.onNotify(history("D1", 1, 23456));
    manager.setHistoricalTempListener("D1", 1, &first);
    const struct {
        const char* device;
        int channel;
        std::size_t calls;
    } cases[] = {
        { "D2", 1, 0 },
        { "D1", 2, 0 },
        { "D1", 1, 1 },
    };
    // Device and channel must both match. The matching case stands last because the checks after
    // the loop read the call it leaves in the listener.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + "/" + std::to_string(c.channel));
        first.calls.clear();
        manager.onNotify(history(c.device, c.channel, 23456));
        EXPECT_EQ(first.calls.size(), c.calls);
    }
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].first, 1700000000500);
    const std::vector<RealtimeRuleTemp>& records = first.calls[0].second;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].timeMs, 1700000001500);
    EXPECT_EQ(records[1].ruleName, "Temp.");
    ASSERT_EQ(records[1].items.size(), 1u);
    // 23.456 * 1.8 + 32 = 74.2208, which arrives rounded to one decimal as 74.2.
    EXPECT_FLOAT_EQ(records[1].items[0].value, 74.2f) << "23.456 degrees Celsius";
    EXPECT_EQ(records[1].items[0].itemType, 3);
    EXPECT_EQ(records[1].items[0].capability, 1);

    // A new setting replaces the old; clearing lets go.
    manager.setHistoricalTempListener("D1", 1, &second);
    first.calls.clear();
    manager.onNotify(history("D1", 1, 0));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls.size(), 1u);
    manager.clearHistoricalTempListener();
    EXPECT_EQ(manager.historicalDevice(), "");
    EXPECT_EQ(manager.historicalChannel(), 0);
    manager.onNotify(history("D1", 1, 0));
    EXPECT_EQ(second.calls.size(), 1u);
    // All pushes count, delivered or not: one before the listener was set, three in the loop, one
    // to the second listener and one after clearing.
    EXPECT_EQ(manager.historicalCountForTesting(), 6);
}

TEST(TempDataManagerTest, TheHistoryQueryNamesItsKindRuleAndPeriod)
{
    // Kinds 0 to 5 each have a name of their own; 6 and the out-of-range -1 both give the raw data
    // type.
    const struct {
        int kind;
        const char* type;
    } kinds[] = { { 0, "minTempData" }, { 1, "hourTempData" }, { 2, "dailyTempData" }, { 3, "weeklyTempData" },
        { 4, "monthlyTempData" }, { 5, "yearlyTempData" }, { 6, "rawTempData" }, { -1, "rawTempData" } };
    for (const auto& k : kinds) {
        SearchRuleCondition condition;
        condition.cameraGuid = "{cam}";
        condition.ruleName = "Temp.";
        condition.beginTime = 1700000000;
        condition.endTime = 1700003600;
        condition.intervalType = k.kind;
        const protocol::HistoricalTempDataReq req = CTempDataManager::buildHistoricalTempDataReq(condition);
        EXPECT_EQ(req.DataType, k.type) << k.kind;
        EXPECT_EQ(req.RuleName, "Temp.");
        EXPECT_EQ(req.beginTime, 1700000000);
        EXPECT_EQ(req.endTime, 1700003600);
        EXPECT_EQ(req.presetNo, 0);
        // The camera GUID set above is not copied into CameraName.
        EXPECT_TRUE(req.FilePath.empty() && req.CameraName.empty() && req.ExportRuler.empty());
    }
}

} // namespace
