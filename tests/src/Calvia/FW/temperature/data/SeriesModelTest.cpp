// The series data model of the real-time curves: curve keys, the shared
// axis and the per-series buffers with their trimming, equal push times,
// whole series, the colour pool, clear against clearData, and observers.

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/ChartDirector/ChartDirector.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AbstractChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

using publicchartwork::CurveItemState;
using publicchartwork::SeriesColorPool;
using publicchartwork::SourceDataModel;

namespace {

// Each test gets a fresh model, so no samples, colours or observers carry over from one test to
// the next.
class SeriesModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Chart times depend on the local zone. Fixing it to UTC+8 is what lets a test below
        // expect a literal chart time.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
    SourceDataModel model;
};

TEST(CurveKey, SplitsIntoExactlyFourParts)
{
    EXPECT_EQ(SourceDataModel::curveKey("D1", 2, 0, "P1"), "D1#Z#E#T#2#Z#E#T#0#Z#E#T#P1");
    // An empty rule name and a negative type are accepted. Refused are a wrong number of parts, a
    // channel that is no number, a space after the type, and 99999999999, which does not fit an
    // int. A rule name that contains the separator makes a fifth part, so its key cannot be split
    // again.
    const struct {
        const char* key;
        bool ok;
        const char* device;
        int channel, type;
        const char* rule;
    } cases[] = {
        { "D1#Z#E#T#2#Z#E#T#0#Z#E#T#P1", true, "D1", 2, 0, "P1" },
        { "D1#Z#E#T#2#Z#E#T#3#Z#E#T#", true, "D1", 2, 3, "" },
        { "D1#Z#E#T#1#Z#E#T#-1#Z#E#T#P", true, "D1", 1, -1, "P" },
        { "D1#Z#E#T#1#Z#E#T#1#Z#E#T#a#Z#E#T#b", false, "", 0, 0, "" }, // five parts
        { "D1#Z#E#T#x#Z#E#T#0#Z#E#T#P1", false, "", 0, 0, "" },
        { "D1#Z#E#T#2#Z#E#T#0 #Z#E#T#P1", false, "", 0, 0, "" },
        { "D1#Z#E#T#99999999999#Z#E#T#0#Z#E#T#P1", false, "", 0, 0, "" },
        { "D1#Z#E#T#2", false, "", 0, 0, "" },
        { "", false, "", 0, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string device, rule;
        // No key in the table holds -7, so it shows whether a failed split wrote to its outputs.
        int channel = -7, type = -7;
        ASSERT_EQ(SourceDataModel::splitCurveKey(c.key, device, channel, type, rule), c.ok);
        if (!c.ok) {
            // With the type "0 " the channel 2 is readable before the type fails, yet it must not
            // be written: outputs change only when the whole key is good.
            EXPECT_EQ(channel, -7);
            continue;
        }
        EXPECT_EQ(device, c.device);
        EXPECT_EQ(channel, c.channel);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(rule, c.rule);
    }
}

TEST_F(SeriesModel, NewModelHoldsThePlaceholderAndAnAxisOfNoValues)
{
    ASSERT_EQ(model.timeAxis().size(), 10000u);
    // Unused axis slots hold NoValue, whereas the unused slots of a new series hold zeros. Neither
    // length tells how much is filled; the separate counts do.
    EXPECT_EQ(model.timeAxis().front(), Chart::NoValue);
    EXPECT_EQ(model.timeCount(), 0);
    ASSERT_EQ(model.seriesTimes().count(""), 1u);
    EXPECT_EQ(model.seriesTimes().at("").size(), 10000u);
    EXPECT_EQ(model.seriesCounts().at(""), 0);
    EXPECT_TRUE(model.trackLineEnabled());
    EXPECT_EQ(model.drawnCurveCount, 0);
}

TEST_F(SeriesModel, AppendWritesChartTimesAndEqualTimesStillGrowTheSeries)
{
    // The whole second is converted first and the milliseconds are added as a fraction, so 250 ms
    // gives base + 0.25.
    const double base = CChart_chartTime2(1700000000);
    model.appendData(1700000000250LL, { { "a", 20.5 }, { "b", 3 } });
    model.appendData(1700000000250LL, { { "a", 21 } });
    model.appendData(1700000001000LL, { { "a", 22 } });
    EXPECT_EQ(model.timeCount(), 2) << "the equal time does not grow the axis";
    EXPECT_DOUBLE_EQ(model.timeAxis()[0], base + 0.25);
    EXPECT_DOUBLE_EQ(model.timeAxis()[1], base + 1);
    // Series "a" now has the times .25, .25 and 1 against the two axis entries .25 and 1, so its
    // third sample belongs to the second axis entry.
    EXPECT_EQ(model.seriesCounts().at("a"), 3) << "but the series gets every sample";
    EXPECT_DOUBLE_EQ(model.seriesTimes().at("a")[1], base + 0.25);
    EXPECT_DOUBLE_EQ(model.seriesValues().at("a")[2], 22);
    EXPECT_EQ(model.seriesCounts().at("b"), 1);
    ASSERT_EQ(model.seriesTimes().at("b").size(), 10000u);
    EXPECT_EQ(model.seriesTimes().at("b")[1], 0.0) << "new series start as zeros";
    // An earlier time than the last leaves the axis alone.
    model.appendData(1699999999000LL, { { "a", 1 } });
    EXPECT_EQ(model.timeCount(), 2);
    EXPECT_EQ(model.seriesCounts().at("a"), 4);
}

TEST_F(SeriesModel, FullBuffersAreTrimmedToTheNewest9499)
{
    // Each value equals its index, so the first value left after trimming gives the number of
    // samples dropped.
    for (int i = 0; i < 10000; ++i)
        model.appendData(1700000000000LL + i * 1000LL, { { "a", static_cast<double>(i) } });
    EXPECT_EQ(model.timeCount(), 10000);
    EXPECT_EQ(model.seriesCounts().at("a"), 10000);
    // Read before the next append, because that append moves this entry to the front.
    const double t501 = model.seriesTimes().at("a")[501];
    // The 10001st sample: 501..9999 move to 0..9498, the new one lands at 9499.
    model.appendData(1700000000000LL + 10000 * 1000LL, { { "a", 10000 }, { "late", 7 } });
    // Of 10000 samples the oldest 501 go and 9499 stay; the new one makes 9500.
    EXPECT_EQ(model.seriesCounts().at("a"), 9500);
    EXPECT_DOUBLE_EQ(model.seriesValues().at("a")[0], 501);
    EXPECT_DOUBLE_EQ(model.seriesTimes().at("a")[0], t501);
    EXPECT_DOUBLE_EQ(model.seriesValues().at("a")[9498], 9999);
    EXPECT_DOUBLE_EQ(model.seriesValues().at("a")[9499], 10000);
    // The axis is trimmed by the same 501 entries, so here it still starts at the same time as
    // series "a".
    EXPECT_EQ(model.timeCount(), 9500);
    EXPECT_DOUBLE_EQ(model.timeAxis()[0], t501);
    // A series apart keeps its own count.
    EXPECT_EQ(model.seriesCounts().at("late"), 1);
    EXPECT_EQ(model.seriesValues().at("a").size(), 10000u);
}

TEST_F(SeriesModel, WholeSeriesAreEnteredOnce)
{
    // The input is in seconds since 1970 and is stored as chart times. The axis takes the length
    // of the list, here 3, instead of its usual 10000 slots.
    model.setTimeAxis({ 100, 200, 300 });
    EXPECT_EQ(model.timeCount(), 0) << "the time count is not changed";
    ASSERT_EQ(model.timeAxis().size(), 3u);
    EXPECT_DOUBLE_EQ(model.timeAxis()[2], CChart_chartTime2(300));
    model.setTimeAxis({});
    EXPECT_EQ(model.timeAxis().size(), 3u);

    // The cases share one model and their order matters: the refused calls must not enter "k", or
    // the good one would fail, and the last is refused only because the good one went in.
    const struct {
        const char* key;
        std::vector<double> times, values;
        bool ok;
    } cases[] = {
        { "", { 1 }, { 1 }, false },
        { "k", {}, { 1 }, false },
        { "k", { 1 }, {}, false },
        { "k", { 1, 2 }, { 1 }, false },
        // The last time is compared unconverted with the chart-time axis.
        { "k", { 1.0e12 }, { 1 }, false },
        { "k", { 10, 20 }, { 5, 6 }, true },
        { "k", { 10 }, { 5 }, false }, // already there
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.setSeriesData(c.key, 3, c.times, c.values), c.ok) << c.key << " " << c.times.size();
    EXPECT_EQ(model.seriesCounts().at("k"), 2);
    EXPECT_DOUBLE_EQ(model.seriesTimes().at("k")[1], CChart_chartTime2(20));
    // Entering a whole series records no time range; setSeriesTimeRange() does that separately.
    EXPECT_EQ(model.seriesTimeRanges().count("k"), 0u);
    model.appendData(1700000000000LL, { { "m", 1 } });
    // A key that appendData() created counts as taken too.
    EXPECT_FALSE(model.setSeriesData("m", 0, { 1 }, { 1 }));
}

TEST_F(SeriesModel, RangesAndNamesAndRules)
{
    model.setSeriesTimeRange("k", { 0, 86400, "Camera", "Box max" });
    // 62135596800 seconds lie between the start of year 1 and 1970; the zone's eight hours add
    // 28800, which gives 62135625600 for time 0.
    EXPECT_DOUBLE_EQ(model.seriesTimeRanges().at("k").begin, 62135625600.0);
    EXPECT_DOUBLE_EQ(model.seriesTimeRanges().at("k").end, 62135625600.0 + 86400);
    EXPECT_EQ(model.seriesTimeRanges().at("k").label, "Box max");

    EXPECT_TRUE(model.getSeriesName({ "D9", 1 }).first.empty());
    // The result is dropped on purpose: the call is made for its side effect, since asking for an
    // unknown camera adds an entry for it. getSeriesName() just returns empty names.
    model.getTempFeatureRules({ "D8", 2 });
    EXPECT_EQ(model.getTempFeatureRuleMap().count({ "D8", 2 }), 1u) << "a missing camera is entered";
    model.setTempFeatureRules({ "D1", 1 }, { { "Box", { CurveItemState { 0, 0x26BDEB, true, true } } } });
    model.setTempFeatureRules({ "D1", 1 }, { { "Line", {} } });
    EXPECT_EQ(model.getTempFeatureRules({ "D1", 1 }).count("Box"), 0u) << "replaced, not merged";
    // The argument is the model's own map, so clearing before copying would lose both cameras, D8
    // and D1.
    model.setTempFeatureRuleMap(model.getTempFeatureRuleMap()); // its own map: nothing
    EXPECT_EQ(model.getTempFeatureRuleMap().size(), 2u);

    const struct {
        int type;
        const char* key;
    } names[] = { { 0, "TheHighTemperatureuIEkCsoA" }, { 1, "TheLowTemperatureDHmGCtpx" },
        { 2, "TheAverageTemperatureLrWRIyq" }, { 3, "TemperatureMeasuringPointsDJzIuymu" },
        { -1, "TemperatureMeasuringPointsDJzIuymu" } };
    for (const auto& n : names)
        EXPECT_EQ(SourceDataModel::getTempTypeName(CurveItemState { n.type, 0, false, false }), QString(n.key));
}

TEST(SeriesColours, PoolOrderAndRelease)
{
    SeriesColorPool pool;
    const std::vector<int> expected = { 0x26BDEB, 0x4D69F4, 0xA6006F, 0xFC2626, 0xFF802B, 0xFFC933 };
    std::vector<int> taken;
    // The order is fixed, so curves added in the same order get the same colours.
    for (int i = 0; i < 6; ++i)
        taken.push_back(pool.takeColor());
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(pool.takeColor(), 0) << "none left, nothing changed";
    const SeriesColorPool full = pool;
    // 0 is the answer of an empty pool, so giving it back must add nothing; a colour that is not
    // one of the six is ignored as well.
    pool.releaseColor(0);
    pool.releaseColor(0x123456);
    EXPECT_TRUE(pool == full);
    pool.releaseColor(0x4D69F4);
    // The pool was empty before the release, so the released colour is the only one it can hand
    // out.
    EXPECT_EQ(pool.takeColor(), 0x4D69F4);
    pool.resetColors();
    EXPECT_EQ(pool.freeCount(), 6);
}

struct CountingObserver : publicchartwork::CharObserver {
    int calls = 0;
    void onModelChanged() override { ++calls; }
};

TEST_F(SeriesModel, ClearAgainstClearDataAndRemoval)
{
    CountingObserver observer;
    model.attachObserver(&observer);
    // The second attach of the same observer is ignored; otherwise one notification at the end
    // would count two calls.
    model.attachObserver(&observer);
    model.appendData(1700000000000LL, { { "a", 1 }, { "b", 2 } });
    model.setSeriesTimeRange("a", {});
    model.setSeriesName({ "D1", 1 }, { "id", "Cam" });
    model.setTempFeatureRules({ "D1", 1 }, { { "Box", { CurveItemState { 0, 0x26BDEB, true, true } } } });
    // One of the six colours is taken, which leaves the five that clearData() must not change.
    model.colorPool->takeColor();
    model.drawnCurveCount = 1;

    model.removeSeries("nothing");
    model.removeSeries("b");
    EXPECT_EQ(model.seriesTimes().count("b"), 0u);
    EXPECT_EQ(model.timeCount(), 1) << "the placeholder keeps the count";

    // Drops the sample buffers, placeholder included, but leaves names, taken colours, the drawn
    // count and even the time count. Until the next append the count says 1 while the axis is
    // empty, so the count must not be used to index it.
    model.clearData();
    EXPECT_TRUE(model.timeAxis().empty());
    EXPECT_TRUE(model.seriesTimes().empty());
    EXPECT_EQ(model.getSeriesName({ "D1", 1 }).second, "Cam") << "clearData keeps the choice";
    EXPECT_EQ(model.colorPool->freeCount(), 5);
    EXPECT_EQ(model.drawnCurveCount, 1);
    EXPECT_EQ(model.timeCount(), 1);
    // Appending after clearData gives the axis its buffer back.
    model.appendData(1700000005000LL, { { "a", 3 } });
    EXPECT_EQ(model.timeAxis().size(), 10000u);
    // The old count of 1 is not carried on: the new time lands in slot 0 and the count is 1 again,
    // not 2.
    EXPECT_EQ(model.timeCount(), 1);
    EXPECT_DOUBLE_EQ(model.timeAxis()[0], CChart_chartTime2(1700000005));

    // Unlike clearData(), this returns the model to its state when new, colours and rules
    // included; only the observers survive.
    model.clear();
    EXPECT_EQ(model.timeAxis().size(), 10000u);
    EXPECT_EQ(model.timeAxis()[0], Chart::NoValue);
    EXPECT_EQ(model.timeCount(), 0);
    EXPECT_EQ(model.seriesTimes().size(), 1u) << "the placeholder again";
    EXPECT_TRUE(model.getTempFeatureRuleMap().empty());
    EXPECT_EQ(model.colorPool->freeCount(), 6);
    EXPECT_EQ(model.drawnCurveCount, 0);
    EXPECT_TRUE(model.trackLineEnabled());
    ASSERT_EQ(model.observers().size(), 1u) << "observers stay, once each";
    model.notifyObservers();
    // This one call comes from notifyObservers() itself: the appends, removals and clears above
    // told the observer nothing, so whoever changes the model has to notify.
    EXPECT_EQ(observer.calls, 1);
    // The observer is local to this test and the model outlives it as a fixture member, so it is
    // detached before it goes out of scope.
    model.detachObserver(&observer);
    model.notifyObservers();
    EXPECT_EQ(observer.calls, 1);
}

} // namespace
