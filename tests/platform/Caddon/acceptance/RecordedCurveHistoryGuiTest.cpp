// The recorded-video curve fed from history the service really stored: the
// site's rule "Temp." saved every second with temperature saving on (an
// injected clock), its size asked through the temperature data manager and
// its records streamed to the manager's historical listener, then into the
// curve as the recorded-video dialog fills it.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/data/VedioSequenceChart.h"
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"
#include "tests/platform/Caddon/acceptance/SystemConfigSupport.h"

using namespace acceptance;
using clientframework::CTempDataManager;
using clientframework::IHistoricalTempListener;
using clientframework::RealtimeRuleTemp;
using clientframework::TimeSequenceChartBase;
using clientframework::VedioSequenceChart;

namespace {

constexpr char kRule[] = "Temp.";
constexpr int kSeconds = 5;

struct HistoryListener final : IHistoricalTempListener {
    std::vector<RealtimeRuleTemp> records;
    void AddHistoryTempData(std::int64_t, const std::vector<RealtimeRuleTemp>& batch) override
    {
        records.insert(records.end(), batch.begin(), batch.end());
    }
};

class RecordedCurveHistoryTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        if (HasFatalFailure())
            return;
        // D1's area rule becomes "Temp." (the rule a recording's curve reads).
        std::string site = readFile(sitePath);
        const std::string area = "\"name\": \"Area1\"";
        const std::size_t at = site.find(area);
        ASSERT_NE(at, std::string::npos);
        site.replace(at, area.size(), std::string("\"name\": \"") + kRule + "\"");
        writeSite(site);
        ASSERT_TRUE(simsite::Site::instance().load(sitePath));

        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({kD1}, true)));
        ASSERT_EQ(out.deviceResultList.at(0).code, "0-0");
        camera = caddon::ElementGuidOf(*caddon::detail::CurrentService()->store(), kD1Channel);
        ASSERT_FALSE(camera.empty());
    }

    SearchRuleCondition condition(std::int64_t begin, std::int64_t end) const
    {
        SearchRuleCondition c;
        c.cameraGuid = camera;
        c.ruleName = kRule;
        c.isPoint = true;
        c.beginTime = begin;
        c.endTime = end;
        c.intervalType = 6;
        return c;
    }

    std::string camera;
};

TEST_F(RecordedCurveHistoryTest, StoredHistoryOfTheRuleFillsTheCurveFromTheStream)
{
    protocol::SystemResponse r;
    ASSERT_TRUE(readSystemConfig(r));
    protocol::SystemConfigAdd w = systemConfigWriteOf(r);
    w.isEnableTempSave = true;
    w.uTempDataSaveInterval = 1;
    ASSERT_TRUE(writeSystemConfig(w));
    const std::int64_t firstMs = kStartClockMs + 1000;
    for (int i = 0; i < kSeconds; ++i) {
        caddon::control::setClockMs(firstMs + i * 1000);
        caddon::control::runSiteTick();
    }
    const std::int64_t begin = firstMs / 1000;

    CTempDataManager manager(nullptr);
    manager.setTempUnitForTesting(0); // Celsius
    HistoryListener listener;
    manager.setHistoricalTempListener(kD1Guid, 1, &listener);

    // Nothing stored before the saving began: a size of 0, no records.
    int size = -1;
    ASSERT_TRUE(manager.getHistoricalTempDataSize(size, condition(begin - 100, begin - 1)));
    EXPECT_EQ(size, 0);

    size = -1;
    ASSERT_TRUE(manager.getHistoricalTempDataSize(size, condition(begin, begin + kSeconds - 1)));
    ASSERT_EQ(size, kSeconds);
    ASSERT_TRUE(pushes.waitFor("HistoricalTempMessage", 1));
    for (int i = 0; i < 200 && listener.records.size() < static_cast<std::size_t>(size); ++i) {
        testpeer::flushNotifyLoop();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(listener.records.size(), static_cast<std::size_t>(kSeconds));

    // The records are the stored samples of "Temp." in time order.
    caddon::TempSeries stored;
    ASSERT_TRUE(caddon::CTempRepository(*caddon::detail::CurrentService()->store())
                    .ReadSeries(kD1Channel, kRule, caddon::tempkind::kRaw, begin, begin + kSeconds - 1, 100, stored));
    ASSERT_EQ(stored.samples.size(), static_cast<std::size_t>(kSeconds));
    for (int i = 0; i < kSeconds; ++i) {
        SCOPED_TRACE(i);
        const RealtimeRuleTemp& record = listener.records[static_cast<std::size_t>(i)];
        EXPECT_EQ(record.ruleName, kRule);
        EXPECT_EQ(record.timeMs, stored.samples[static_cast<std::size_t>(i)].tsMs);
        EXPECT_EQ(record.timeMs, firstMs + i * 1000);
        ASSERT_FALSE(record.items.empty());
        // The highest value, shown to a tenth of a degree.
        EXPECT_NEAR(record.items[0].value, stored.samples[static_cast<std::size_t>(i)].max / 1000.0, 0.0501);
    }

    // The curve as the dialog fills it: an axis of the queried size, one
    // point per record, at the record's time.
    VedioSequenceChart chart;
    chart.setTimeAxis(std::vector<double>(static_cast<std::size_t>(size), 0.0));
    const std::string key = std::string(kD1Guid) + "#Z#E#T#1#Z#E#T#3#Z#E#T#" + kRule;
    for (const RealtimeRuleTemp& record : listener.records)
        chart.appendData(record.timeMs, { { key, static_cast<double>(record.items[0].value) } });
    EXPECT_EQ(chart.sampleCount(), kSeconds);
    ASSERT_EQ(chart.timeAxis().size(), static_cast<std::size_t>(kSeconds)) << "the axis did not have to grow";
    // The axis holds the chart's own time of each record.
    EXPECT_DOUBLE_EQ(chart.timeAxis().front(), TimeSequenceChartBase::chartTimeOfMs(firstMs));
    EXPECT_DOUBLE_EQ(chart.timeAxis().back(), TimeSequenceChartBase::chartTimeOfMs(firstMs + (kSeconds - 1) * 1000));
    EXPECT_EQ(chart.series().at(key).values.size(), static_cast<std::size_t>(kSeconds));
    manager.clearHistoricalTempListener();
}

} // namespace
