// The two time-sequence charts: whole series and their refusals, the
// placeholder, appended samples and the shortening of full buffers, which
// series the main chart draws, the full range and the timer's window.

#include <cstdlib>
#include <ctime>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "platform/ChartDirector/ChartDirector.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/VedioSequenceChart.h"

using namespace clientframework;

namespace {

// Four parts joined by the separator: C1, 1, 0 and Box1. The playback test relies on this count,
// as the same key with one part left out is not drawn there.
const std::string kCurve = "C1#Z#E#T#1#Z#E#T#0#Z#E#T#Box1";
const double kT0 = 1700000000;

double ct(double s)
{
    return TimeSequenceChartBase::chartTimeOf(s);
}

// The viewer's full x range.
std::pair<double, double> fullRange(const TimeSequenceChartBase& chart)
{
    return { chart.viewer()->getValueAtViewPort("x", 0), chart.viewer()->getValueAtViewPort("x", 1) };
}

TEST(TimeSequenceCharts, ChartTimesMatchTheKitAcrossAClockChange)
{
    // Times are converted with a kept local offset; around the start and the
    // end of summer time each second still equals the kit's own conversion,
    // in either direction of travel.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 01:00 UTC on 31 March and on 27 October 2024, the two moments at which Berlin switches
    // between UTC+1 and UTC+2.
    for (const std::int64_t change : { std::int64_t(1711846800), std::int64_t(1729990800) }) {
        // Steps of 7 pass the change from 6 seconds before it to 1 second after, so an offset kept
        // too long shows at once.
        for (std::int64_t s = change - 1000; s <= change + 1000; s += 7)
            ASSERT_EQ(TimeSequenceChartBase::chartTimeOf(static_cast<double>(s)),
                CChart_chartTime2(static_cast<int>(s)))
                << s;
        // Going back, steps of 13 land 12 seconds after the change and then 1 second before it.
        // The kit's function takes whole seconds, so the 250 ms are added by hand; 0.25 is exact
        // in binary, which lets the comparison be exact too.
        for (std::int64_t s = change + 1000; s >= change - 1000; s -= 13)
            ASSERT_EQ(TimeSequenceChartBase::chartTimeOfMs(s * 1000 + 250), CChart_chartTime2(static_cast<int>(s)) + 0.25)
                << s;
    }
    // The zone belongs to the whole process, so the tests that run next start from UTC; tzset
    // makes the C library take it up.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(TimeSequenceCharts, SetSeriesDataRefusesBadSeriesAndKeepsEarlierSettings)
{
    SequenceChart chart;
    chart.setTimeAxis({ kT0, kT0 + 1, kT0 + 2 });
    const struct {
        const char* what;
        std::string key;
        std::vector<double> times, values;
    } refused[] = {
        { "empty key", "", { kT0 }, { 1 } },
        { "no times", "a", {}, { 1 } },
        { "no values", "a", { kT0 }, {} },
        { "lengths differ", "a", { kT0, kT0 + 1 }, { 1 } },
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(chart.setSeriesData(c.key, 0x123456, c.times, c.values)) << c.what;
        // The empty key counts 1 because the placeholder is stored under it from construction; "a"
        // must count 0, since a refused call that left times behind would make the valid call
        // below fail as well.
        EXPECT_EQ(chart.seriesTimes().count(c.key), c.key.empty() ? 1u : 0u) << c.what;
    }
    // A colour and visibility set first are kept; the times become chart times.
    chart.setSeriesColor(0xABCDEF, "a");
    ASSERT_TRUE(chart.setSeriesData("a", 0x123456, { kT0, kT0 + 0.5 }, { 1, 2 }));
    EXPECT_EQ(chart.seriesColors().at("a"), 0xABCDEF);
    EXPECT_EQ(chart.seriesVisibility().at("a"), 0) << "hidden until setSeriesVisible";
    EXPECT_DOUBLE_EQ(chart.seriesTimes().at("a")[1], CChart_chartTime2(static_cast<int>(kT0)) + 0.5);
    // A whole series is set once per key: a second call returns false and leaves the values 1 and
    // 2 in place rather than replacing them with 9.
    EXPECT_FALSE(chart.setSeriesData("a", 0, { kT0 }, { 9 })) << "a key that has times";
    EXPECT_EQ(chart.seriesValues().at("a"), (std::vector<double> { 1, 2 }));

    // Only visible series are drawn; the placeholder is drawn without data.
    chart.drawChart(chart.viewer());
    // The empty string is the placeholder's key. Series "a" has data by now but its visibility is
    // 0, so it is missing until setSeriesVisible.
    EXPECT_EQ(chart.drawnKeysForTesting(), (std::vector<std::string> { "" }));
    chart.setSeriesVisible(true, "a");
    chart.drawChart(chart.viewer());
    EXPECT_EQ(chart.drawnKeysForTesting(), (std::vector<std::string> { "", "a" }));
}

TEST(TimeSequenceCharts, ResetGivesTheFreshAxisAndPlaceholder)
{
    SequenceChart history;
    VedioSequenceChart playback;
    for (TimeSequenceChartBase* chart : { static_cast<TimeSequenceChartBase*>(&history),
             static_cast<TimeSequenceChartBase*>(&playback) }) {
        SCOPED_TRACE(chart->objectName().toStdString());
        EXPECT_EQ(chart->seriesColors().at(""), 0xFF0000) << "after construction";
        chart->setSeriesData("a", 1, { kT0 }, { 1 });
        chart->resetData();
        EXPECT_EQ(chart->seriesTimes().size(), 1u);
        EXPECT_EQ(chart->seriesColors().at(""), 0xFFFFFF);
        EXPECT_EQ(chart->seriesVisibility().at(""), 1);
        EXPECT_EQ(chart->seriesCounts().at(""), 0);
        chart->updateFullRange();
        // With the placeholder alone the axis counts as full length, yet its first and last
        // entries are Chart::NoValue, the kit's mark for a missing point, so it holds no real time
        // at either end.
        EXPECT_EQ(chart->sampleCount(), chart->capacity());
        EXPECT_EQ(chart->timeAxis().front(), Chart::NoValue);
        EXPECT_EQ(chart->timeAxis().back(), Chart::NoValue);
    }
}

// The values come converted into the unit last loaded from the service; a
// unit edited in the options waits for the restart and labels nothing.
TEST(TimeSequenceCharts, TheUnitTextIsTheUnitInUse)
{
    // The edited unit differs from the one in use in each row, so a chart that read the edited one
    // would show the wrong text: the first row would give ℉.
    struct Case {
        int inUse;
        int edited;
        QString unit;
    };
    const Case cases[] = {
        { 0, 1, QStringLiteral("℃") },
        { 1, 2, QStringLiteral("℉") },
        { 2, 0, QStringLiteral("K") },
    };
    CSystemConfig* config = CClientConfigMgr::Instance()->getSystemConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in use " << c.inUse << ", edited " << c.edited);
        config->setServiceTempUnitForTesting(c.inUse);
        config->setTempUnit(c.edited);
        SequenceChart history;
        VedioSequenceChart playback;
        EXPECT_EQ(history.unitText(), c.unit);
        EXPECT_EQ(playback.unitText(), c.unit);
    }
    config->setServiceTempUnitForTesting(0);
    config->setTempUnit(0);
}

TEST(TimeSequenceCharts, AnEmptyAxisKeepsTheRangeAndResizeDoesNotRedraw)
{
    SequenceChart chart;
    chart.show();
    // Events raised by showing are handled here, before the draw count is read, so that a draw
    // they cause is not taken for one caused by the resize.
    QApplication::processEvents();
    chart.setTimeAxis({ kT0, kT0 + 100 });
    chart.updateFullRange();
    const auto before = fullRange(chart);
    EXPECT_DOUBLE_EQ(before.first, ct(kT0));
    EXPECT_DOUBLE_EQ(before.second, ct(kT0 + 100));
    chart.clearData();
    chart.updateFullRange();
    EXPECT_EQ(fullRange(chart), before);
    const int draws = chart.drawCountForTesting();
    chart.resize(600, 200);
    QApplication::processEvents();
    EXPECT_EQ(chart.drawCountForTesting(), draws);
}

TEST(TimeSequenceCharts, FullBuffersKeepTheirNewestEntries)
{
    // History chart: 10000 entries, 501 dropped.
    SequenceChart history;
    for (int i = 0; i < SequenceChart::kCapacity; ++i)
        history.appendData(static_cast<int>(kT0) + i, { { "a", static_cast<double>(i) } });
    ASSERT_EQ(history.sampleCount(), 10000);
    history.appendData(static_cast<int>(kT0) + 10000, { { "a", -1.0 } });
    // 10000 held, 501 oldest dropped, 1 added: 9500. Entry 0 is therefore the sample of second
    // 501, and the new one sits at index 9499.
    EXPECT_EQ(history.sampleCount(), 9500);
    EXPECT_DOUBLE_EQ(history.timeAxis()[0], ct(kT0 + 501));
    EXPECT_DOUBLE_EQ(history.timeAxis()[9499], ct(kT0 + 10000));
    EXPECT_EQ(history.seriesCounts().at("a"), 9500);
    EXPECT_EQ(history.seriesValues().at("a")[0], 501.0);
    EXPECT_EQ(history.seriesValues().at("a")[9499], -1.0);
    // The vector keeps its full length after the shortening, so seriesCounts and not size() tells
    // how many values are real.
    EXPECT_EQ(history.seriesValues().at("a").size(), 10000u);
    EXPECT_EQ(history.seriesVisibility().count("a"), 0u) << "appending creates no visibility entry";
}

TEST(TimeSequenceCharts, AppendingBeyondTheGivenAxisGrowsIt)
{
    // The axis a caller gives may be shorter than the samples that follow,
    // and a whole series may be appended to: neither is written past its end.
    SequenceChart chart;
    chart.setTimeAxis({ kT0 });
    ASSERT_TRUE(chart.setSeriesData("a", 1, { kT0 }, { 1 }));
    for (int i = 0; i < 50; ++i)
        chart.appendData(static_cast<int>(kT0) + i, { { "a", static_cast<double>(i) } });
    // The single axis entry given at the start is not counted as a sample: the 50 appended times
    // fill the axis from index 0. The series is different, as its one given value counts, so it
    // ends at 1 + 50 = 51 with the last value, 49, at index 50.
    EXPECT_EQ(chart.sampleCount(), 50);
    EXPECT_EQ(chart.timeAxis().size(), 50u);
    EXPECT_EQ(chart.seriesCounts().at("a"), 51);
    EXPECT_EQ(chart.seriesValues().at("a")[50], 49.0);
}

TEST(TimeSequenceCharts, ThePlaybackChartDrawsOnlyFourPartKeysAndItsTimerFollowsThem)
{
    VedioSequenceChart chart;
    chart.resize(600, 200);
    chart.setUpdateMode(VedioSequenceChart::kModeTimer);
    chart.showControlBar();
    chart.setMinimumRange(60);
    const std::string badKey = "C1#Z#E#T#1#Z#E#T#Box1";
    for (const std::string& key : { kCurve, badKey })
        chart.setSeriesVisible(true, key);

    // No samples: the window starts at the axis' first entry.
    chart.setTimeAxis({ kT0 });
    chart.startUpdateTimer(500);
    // Called by name, the slot runs at once in this thread, without waiting for the 500 ms to
    // pass.
    QMetaObject::invokeMethod(&chart, "onChartUpdateTimer");
    EXPECT_DOUBLE_EQ(fullRange(chart).first, ct(kT0));
    EXPECT_DOUBLE_EQ(fullRange(chart).second, ct(kT0) + 60);

    // The four-part series sets the window; the other one does not move it.
    chart.appendData(static_cast<std::int64_t>(kT0 + 200) * 1000, { { badKey, 1.0 } });
    for (int i = 0; i < 100; ++i)
        chart.appendData(static_cast<std::int64_t>(kT0 + i) * 1000, { { kCurve, static_cast<double>(i) } });
    QMetaObject::invokeMethod(&chart, "onChartUpdateTimer");
    // The newest sample is at kT0 + 99 and the minimum range is 60, so the window runs from kT0 +
    // 39 to kT0 + 99.
    EXPECT_DOUBLE_EQ(fullRange(chart).first, ct(kT0 + 99) - 60);
    EXPECT_DOUBLE_EQ(fullRange(chart).second, ct(kT0 + 99));
    chart.drawChart(chart.viewer());
    EXPECT_EQ(chart.drawnKeysForTesting(), (std::vector<std::string> { kCurve }));

    // Leaving timer mode stops the timer; in mode 2 it cannot start.
    EXPECT_TRUE(chart.isUpdateTimerActive());
    chart.setUpdateMode(VedioSequenceChart::kModeWhole);
    EXPECT_FALSE(chart.isUpdateTimerActive());
    chart.startUpdateTimer(500);
    EXPECT_FALSE(chart.isUpdateTimerActive());
}

TEST(TimeSequenceCharts, RefreshDrawsTheShownSeriesAndTheOverview)
{
    SequenceChart chart;
    chart.resize(800, 300);
    chart.show();
    std::vector<double> axis, values;
    for (int i = 0; i < 600; ++i) {
        axis.push_back(kT0 + i);
        values.push_back(20 + i % 7);
    }
    chart.setTimeAxis(axis);
    ASSERT_TRUE(chart.setSeriesData("a", 0x26BDEB, axis, values));
    chart.setSeriesVisible(true, "a");
    publicchartwork::SeriesTimeRange range { kT0, kT0 + 599, "Cam <1>", "Box1 max" };
    chart.setSeriesTimeRange("a", range);
    EXPECT_DOUBLE_EQ(chart.seriesTimeRanges().at("a").begin, CChart_chartTime2(static_cast<int>(kT0)));
    chart.showControlBar();
    chart.refresh();
    QApplication::processEvents();
    ASSERT_NE(chart.viewer()->shownChart(), nullptr);
    ASSERT_NE(chart.controlBar()->shownChart(), nullptr);
    EXPECT_EQ(chart.drawnKeysForTesting(), (std::vector<std::string> { "", "a" }));
}

} // namespace
