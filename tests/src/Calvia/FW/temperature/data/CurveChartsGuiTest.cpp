// The broken-line chart, the composite chart and the chart factory over a
// small series model: which series are shown, the 600-second window of the
// update timer, the value box of the track line, clearData, and who owns
// and observes which chart.

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>

#include "platform/ChartDirector/ChartDirector.h"
#include "platform/ChartDirector/XYChart.h"
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AdvancedSequenceChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/BrokenLineChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/ControlledCharts.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"

using namespace publicchartwork;

namespace {

// In milliseconds and a whole second, so dividing by 1000 for the chart time loses nothing.
const long long kStartMs = 1700000000000LL;

// Each test gets a new model. The charts only borrow it; they are locals of the test body and so
// are gone before TearDown deletes it.
class Charts : public ::testing::Test {
protected:
    // Redraws at once and moves handled as they come.
    static void direct(clientframework::ChartDirectorImplementor* viewer)
    {
        viewer->setRedrawHoldOff(0);
        viewer->setManualTimersForTesting(true);
        // The clock stands still, which is enough here because no test sends a viewer more than
        // one mouse move.
        viewer->setClockForTesting([] { return 1000000; });
    }

    void SetUp() override
    {
        // Expected texts name clock times, so the local time zone must not shift them. tzset makes
        // the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        model = new SourceDataModel();
        // An item is type, colour, drawn, available. Type 1 of "Box" and type 2 of "Mixed" are
        // available but not drawn, which is what the shown-series rule has to tell apart.
        model->setTempFeatureRules({ "D1", 1 },
            { { "Box", { CurveItemState { 0, 0x26BDEB, true, true }, CurveItemState { 1, 0, false, true } } },
                { "Line", { CurveItemState { 0, 0xFC2626, true, true } } },
                // A point rule holds its one item (type 3); items need not
                // stand in type order.
                { "Spot", { CurveItemState { 3, 0x4CAF50, true, true } } },
                { "Mixed", { CurveItemState { 2, 0, false, true }, CurveItemState { 0, 0x8A2BE2, true, true } } } });
        box0 = SourceDataModel::curveKey("D1", 1, 0, "Box");
        box1 = SourceDataModel::curveKey("D1", 1, 1, "Box");
        line0 = SourceDataModel::curveKey("D1", 1, 0, "Line");
    }
    void TearDown() override { delete model; }

    // One sample a second for n seconds into all three keys.
    void feed(int n, int from = 0)
    {
        // The index is also the second, so a later call can carry on the series: feed(100) and
        // then feed(900, 100) give seconds 0 to 999 without a gap.
        for (int i = from; i < from + n; ++i)
            model->appendData(kStartMs + i * 1000LL, { { box0, 20.0 + i % 5 }, { box1, 10.0 }, { line0, 30.0 } });
    }

    SourceDataModel* model = nullptr;
    std::string box0, box1, line0;
};

// The time axis writes a day as the client does in each language, never a
// Chinese month name before a bare day number.
TEST_F(Charts, DayLabelsReadInTheClientsLanguage)
{
    const double midnight = 63752486400.0; // 2021-03-28 00:00:00
    struct Row {
        int language;
        const char* first;
        const char* last;
    };
    const Row rows[] = {
        { 0, "<*font=bold*>00:00:00<*br*>Mar 28", "<*font=bold*>00:00:00<*br*>Mar 29" },
        { 1, "<*font=bold*>00:00:00<*br*>3月28日", "<*font=bold*>00:00:00<*br*>3月29日" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        // The language is a global setting. It must be set before the formats are applied, and it
        // is put back to 0 at the end so that later tests are not affected.
        setChartLanguageType(row.language);
        Chart::XYChart chart(987, 158);
        chart.setPlotArea(50, 30, 892, 88);
        applyChartLanguage(&chart);
        // Exactly one day, 86400 seconds from midnight to midnight, so the first and the last
        // label both stand at 00:00:00 and differ only in the day.
        chart.xAxis()->setDateScale(midnight, midnight + 86400);
        applyLabelFormats(chart.xAxis(), LabelTable::Full);
        chart.layout();
        const std::vector<Chart::AxisLabel>& labels = chart.xAxis()->labels();
        // With fewer than two labels, front and back would be the same one or would not exist.
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front().text, row.first);
        EXPECT_EQ(labels.back().text, row.last);
    }
    setChartLanguageType(0);
}

// A series is shown when its channel and rule exist and the rule has a drawn item of the key's
// type. A key that cannot be taken apart, or whose type is out of range, is simply not shown.
TEST_F(Charts, ShownSeriesRule)
{
    const struct {
        std::string key;
        bool shown;
    } cases[] = {
        { box0, true },
        { box1, false }, // not drawn
        { line0, true },
        { SourceDataModel::curveKey("D1", 1, 1, "Line"), false }, // index past the list
        { SourceDataModel::curveKey("D1", 1, -1, "Box"), false },
        { SourceDataModel::curveKey("D1", 1, 3, "Spot"), true },
        { SourceDataModel::curveKey("D1", 1, 0, "Spot"), false },
        { SourceDataModel::curveKey("D1", 1, 0, "Mixed"), true }, // found by type, not position
        { SourceDataModel::curveKey("D1", 1, 2, "Mixed"), false },
        { SourceDataModel::curveKey("D1", 2, 0, "Box"), false }, // other channel
        { SourceDataModel::curveKey("D1", 1, 0, "Gone"), false },
        { "D1#Z#E#T#1#Z#E#T#0", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrokenLineChart::isShown(model, c.key), c.shown) << c.key;
    // Without a model nothing is shown, even for a key that is well formed.
    EXPECT_FALSE(BrokenLineChart::isShown(nullptr, box0));
}

TEST_F(Charts, TimerKeepsASixHundredSecondWindow)
{
    BrokenLineChart chart;
    direct(chart.viewer());
    chart.setDataModel(model);
    chart.resize(987, 182);
    // Seconds 0 to 99 only. The window is 600 seconds long all the same, starting at the first
    // sample, so the curve grows into an empty plot.
    feed(100);
    chart.onChartUpdateTimer();
    const double first = CChart_chartTime2(static_cast<int>(kStartMs / 1000));
    clientframework::ChartDirectorImplementor* viewer = chart.viewer();
    EXPECT_DOUBLE_EQ(viewer->getValueAtViewPort("x", 0), first);
    EXPECT_DOUBLE_EQ(viewer->getValueAtViewPort("x", 1), first + 600);
    ASSERT_NE(viewer->shownChart(), nullptr);
    EXPECT_EQ(viewer->shownChart()->getLayerCount(), 2) << "the undrawn item has no layer";
    // One second of the 600-second range is the narrowest window the user can zoom to.
    EXPECT_EQ(viewer->zoomInWidthLimit(), 1.0 / 600);

    feed(900, 100);
    chart.onChartUpdateTimer();
    // The last sample is at second 999, past the first 600, so the window now ends there and
    // starts at 999 - 600 = 399.
    EXPECT_DOUBLE_EQ(viewer->getValueAtViewPort("x", 1), first + 999);
    EXPECT_DOUBLE_EQ(viewer->getValueAtViewPort("x", 0), first + 399);
    // The labels of the broken-line chart over ten minutes: whole minutes, bold.
    const auto& labels = viewer->shownChart()->xAxis()->labels();
    ASSERT_FALSE(labels.empty());
    // Eight characters are a time such as 00:10:00 with the markup taken off; the rfind below
    // tests whether the text starts with the bold tag.
    EXPECT_EQ(Chart::markupPlainText(labels.back().text).size(), 8u);
    EXPECT_EQ(labels.back().text.rfind("<*font=bold*>", 0), 0u);
    ASSERT_NE(chart.controlBar()->shownChart(), nullptr);
    EXPECT_EQ(chart.controlBar()->shownChart()->getHeight(), 24);

    // Undrawing a curve takes it out of the chart and the timer's range.
    model->getTempFeatureRules({ "D1", 1 })["Box"][0].drawn = false;
    model->getTempFeatureRules({ "D1", 1 })["Line"][0].drawn = false;
    chart.onChartUpdateTimer();
    // With no drawn curve left there is no last sample to follow, and the window no longer starts
    // at 399.
    EXPECT_DOUBLE_EQ(viewer->getValueAtViewPort("x", 0), first) << "back to the axis' first time";
    EXPECT_EQ(viewer->shownChart()->getLayerCount(), 0);
}

TEST_F(Charts, ClearDataDrawsNothingAndKeepsTheRange)
{
    BrokenLineChart chart;
    direct(chart.viewer());
    chart.setDataModel(model);
    feed(50);
    chart.onChartUpdateTimer();
    // Kept for comparison, since an emptied model has no times from which the range could be
    // worked out again.
    const double lo = chart.viewer()->getValueAtViewPort("x", 0);
    model->clearData();
    // The timer, the full-range update and the resize each meet a model without data, and none of
    // them may move the range.
    chart.onChartUpdateTimer();
    chart.updateFullRange();
    chart.resize(600, 200); // no resize drawing without an axis
    EXPECT_DOUBLE_EQ(chart.viewer()->getValueAtViewPort("x", 0), lo);
    // An explicit draw still produces a chart, only without layers, so old curves do not stay on
    // the screen.
    chart.drawChart();
    EXPECT_EQ(chart.viewer()->shownChart()->getLayerCount(), 0);
    model->clear(); // an axis of no-values: no data either
    chart.onChartUpdateTimer();
    EXPECT_DOUBLE_EQ(chart.viewer()->getValueAtViewPort("x", 0), lo);
}

TEST_F(Charts, ModesAndTheTimer)
{
    BrokenLineChart chart;
    EXPECT_EQ(chart.updateMode(), 2);
    // In mode 2 the request is ignored. It is made again once mode 1 is set, and going back to
    // mode 2 stops a running timer.
    chart.startUpdateTimer(500);
    EXPECT_FALSE(chart.updateTimer()->isActive()) << "only in mode 1";
    chart.setUpdateMode(1);
    chart.startUpdateTimer(500);
    EXPECT_TRUE(chart.updateTimer()->isActive());
    chart.setUpdateMode(2);
    EXPECT_FALSE(chart.updateTimer()->isActive());
    chart.drawChart(); // no model: nothing
    EXPECT_EQ(chart.viewer()->shownChart(), nullptr);
}

// The value box: grouped by range text, then title; escaped names; to the
// left of the cursor near the right edge.
TEST_F(Charts, ValueBoxGroupsAndJumpsLeft)
{
    Chart::XYChart chart(987, 158);
    chart.setPlotArea(50, 30, 892, 88);
    const std::vector<double> x = { 1000, 1010, 1020 };
    const std::vector<double> y = { 20, 25, 30 };
    // "b" is added before "a", the reverse of their order in the ranges map. The box lists min,
    // which is b, before max, so the lines must come in layer order.
    for (const char* name : { "b", "a", "c", "free" }) {
        Chart::LineLayer* l = chart.addLineLayer();
        l->setXData(x);
        l->addDataSet(y, 0x26BDEB, name);
    }
    // Two sets that must leave no trace: one has a transparent colour, the other an empty name.
    // Neither gets a circle or a line in the box.
    Chart::LineLayer* hidden = chart.addLineLayer();
    hidden->setXData(x);
    hidden->addDataSet(y, Chart::Transparent, "transparent");
    hidden->addDataSet(y, 0x123456, "");
    chart.xAxis()->setDateScale(1000, 1020);
    // A range whose two ends are both this value counts as empty: its group comes without a line
    // of times.
    const double zero = CChart_chartTime2(0);
    // Each entry is start, end, title and label. The title contains a line-break tag on purpose;
    // it must be escaped and come out as plain characters. Series "free" has no entry at all.
    std::map<std::string, SeriesTimeRange> ranges = {
        { "a", { zero, zero, "Cam <*br*>", "max" } },
        { "b", { zero, zero, "Cam <*br*>", "min" } },
        { "c", { CChart_chartTime2(86400), CChart_chartTime2(90000), "Other", "avg" } },
    };
    TrackLineStyle style;
    style.unit = "℃";
    style.boxSize = 11;
    style.jumpLeft = true;
    // x = 500 is 450 of 892 pixels into the plot, about 1010.1 on the axis, which makes every
    // reading 25.0.
    drawTrackLine(&chart, 500, 60, ranges, style);
    const auto& shapes = chart.dynamicLayer()->shapes();
    int circles = 0;
    // Points into the layer's own list, so it is read only before the next drawTrackLine call.
    const Chart::Shape* box = nullptr;
    for (const auto& s : shapes) {
        circles += s.kind == Chart::Shape::Circle;
        if (s.kind == Chart::Shape::Text && s.text.rfind("<*block", 0) == 0)
            box = &s;
    }
    EXPECT_EQ(circles, 4) << "no circle for a transparent or nameless set";
    ASSERT_NE(box, nullptr);
    const std::string text = Chart::markupPlainText(box->text);
    // Empty range first: the free series under the empty title, labelled
    // with its key, then one title holding both lines in layer order; then
    // the ranged one.
    EXPECT_EQ(text,
        "\n\xE2\x96\xA0 free: 25.0 ℃\nCam <*br*>\n\xE2\x96\xA0 min: 25.0 ℃\n\xE2\x96\xA0 max: 25.0 ℃\n"
        "1970/01/02 00:00:00 - 1970/01/02 01:00:00\nOther\n\xE2\x96\xA0 avg: 25.0 ℃");
    // The box normally stands 24 pixels to the right of the cursor: 500 + 24.
    EXPECT_EQ(box->x, 524);

    // At 930 only 33 pixels would remain beyond the gap of 24, so the box moves to the other side.
    // y = 150 is close to the lower edge of 158 and tests the vertical limit too.
    drawTrackLine(&chart, 930, 150, ranges, style);
    const Chart::Shape* right = nullptr;
    for (const auto& s : chart.dynamicLayer()->shapes())
        if (s.kind == Chart::Shape::Text && s.text.rfind("<*block", 0) == 0)
            right = &s;
    ASSERT_NE(right, nullptr);
    // Measured with the shape's own text, font and size, so the expected position holds whatever
    // the font's metrics are.
    const Chart::TTFText measured(right->text, right->font, right->fontSize);
    EXPECT_EQ(right->x, 930 - measured.getWidth() - 24) << "left of the cursor";
    EXPECT_EQ(right->y, 158 - measured.getHeight()) << "never below the chart";
    style.jumpLeft = false;
    drawTrackLine(&chart, 930, 60, ranges, style);
    for (const auto& s : chart.dynamicLayer()->shapes()) {
        if (s.kind == Chart::Shape::Text && s.text.rfind("<*block", 0) == 0) {
            // The earlier measurement still fits, because at the same x the box holds the same
            // readings.
            EXPECT_EQ(s.x, 987 - measured.getWidth()) << "pushed against the edge";
        }
    }
    // The time label never leaves the chart.
    drawTrackLine(&chart, 2000, 60, ranges, style);
    for (const auto& s : chart.dynamicLayer()->shapes())
        if (s.kind == Chart::Shape::Text && s.text.rfind("<*font,bgColor", 0) == 0) {
            const Chart::TTFText t(s.text, s.font, s.fontSize);
            EXPECT_LE(s.x + t.getWidth(), 987);
            EXPECT_GE(s.x, 0);
        }
}

TEST_F(Charts, TrackLineFollowsTheMouseOverThePlot)
{
    BrokenLineChart chart;
    direct(chart.viewer());
    chart.resize(987, 182);
    chart.setDataModel(model);
    chart.setXTitle("Time");
    chart.setYTitle(QString::fromUtf8("Thermometry(℃)"));
    chart.setUnit(QString::fromUtf8("℃"));
    model->setSeriesTimeRange(box0, { 0, 0, "Alpha", "Box max" });
    model->setSeriesTimeRange(line0, { 0, 0, "Alpha", "Line max" });
    feed(100);
    // Draws the first chart; the mouse event below needs one on show to put the track line on.
    chart.onChartUpdateTimer();
    clientframework::ChartDirectorImplementor* viewer = chart.viewer();
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 60), QPointF(300, 60), QPointF(300, 60), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer, &move);
    EXPECT_TRUE(chart.mouseOnPlot());
    ASSERT_NE(viewer->shownChart()->dynamicLayer(), nullptr);
    EXPECT_FALSE(viewer->shownChart()->dynamicLayer()->shapes().empty());
    // A redraw keeps the track line on the new chart.
    chart.drawChart();
    EXPECT_FALSE(viewer->shownChart()->dynamicLayer()->shapes().empty());
    // A picture to look at, when asked for.
    if (const char* shot = std::getenv("ATELON_CURVE_SHOT"))
        chart.grab().save(QString::fromLocal8Bit(shot));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewer, &leave);
    EXPECT_FALSE(chart.mouseOnPlot());
    // Leaving empties the dynamic layer but does not remove it, so it can still be asked for its
    // shapes.
    EXPECT_TRUE(viewer->shownChart()->dynamicLayer()->shapes().empty());
}

TEST_F(Charts, CompositeForwardsAndOwnsItsChildren)
{
    SequenceChartM composite;
    ASSERT_EQ(composite.children().size(), 2u);
    composite.setDataModel(model);
    // Raw pointers borrowed from the composite's list. They stay valid only as long as the child
    // does, which for control ends with its removal below.
    auto* broken = dynamic_cast<BrokenLineChart*>(composite.children().front().get());
    auto* control = dynamic_cast<BrokenLineControlChart*>(composite.children().back().get());
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(broken->dataModel(), model);
    EXPECT_EQ(control->dataModel(), model);
    composite.setUpdateMode(1);
    // No event loop runs here, so the timer cannot fire; the chart checked below comes from
    // drawChart, which is passed on to the children although the mode is not.
    composite.startUpdateTimer(10);
    EXPECT_EQ(broken->updateMode(), 2) << "the children are not told";
    feed(3);
    composite.drawChart();
    EXPECT_NE(broken->viewer()->shownChart(), nullptr);

    BrokenLineChart stranger;
    // Removing a chart that is not a child does nothing, and in particular does not delete it:
    // stranger lives on the stack.
    composite.removeChart(&stranger);
    EXPECT_EQ(composite.children().size(), 2u);
    // A QPointer becomes null when its object is deleted, so it can be asked after the removal,
    // when the raw pointer no longer can.
    QPointer<QObject> watched(control);
    composite.removeChart(control);
    EXPECT_EQ(composite.children().size(), 1u);
    EXPECT_TRUE(watched.isNull()) << "the last holder deleted it";
}

TEST_F(Charts, FactoryKindsOwnershipAndObservers)
{
    // Kind 1 is a broken-line chart placed in the factory's layout, kind 2 the same chart left
    // without parent or layout, and kind 0 another chart outside the layout. An unknown kind such
    // as 7 still yields a chart but raises the fallback flag.
    struct {
        int kind;
        bool broken, inLayout, fallback;
    } cases[] = { { 0, false, false, false }, { 1, true, true, false }, { 2, true, false, false },
        { 7, false, false, true } };
    for (const auto& c : cases) {
        AdvancedSequenceChart factory;
        // A new model for each case, so the observer count starts at zero. Of these charts only
        // the broken-line ones register with it.
        auto* own = new SourceDataModel();
        factory.setDataModel(own);
        ChartConfig config;
        config.chartKind = c.kind;
        config.xTitle = "Time";
        config.yTitle = "Thermometry(℃)";
        config.unit = "℃";
        factory.setChartConfig(config);
        AbstractChart* chart = factory.chart();
        ASSERT_NE(chart, nullptr) << c.kind;
        auto* broken = dynamic_cast<BrokenLineChart*>(chart);
        EXPECT_EQ(broken != nullptr, c.broken) << c.kind;
        EXPECT_EQ(factory.layout() != nullptr, c.inLayout) << c.kind;
        EXPECT_EQ(chart->parentWidget() == &factory, c.inLayout) << c.kind;
        EXPECT_EQ(own->observers().size(), c.broken ? 1u : 0u) << c.kind;
        EXPECT_EQ(factory.takeFallbackFlag(), c.fallback ? 1 : 0) << c.kind;
        // Reading the flag also resets it, so the second call returns 0 even after a fallback.
        EXPECT_EQ(factory.takeFallbackFlag(), 0);
        if (c.kind == 1) {
            // Kind 1 comes out of the configuration ready to run: mode 1, timer started, model and
            // unit passed on.
            EXPECT_EQ(broken->updateMode(), 1);
            EXPECT_TRUE(broken->updateTimer()->isActive());
            EXPECT_EQ(broken->unit(), QString::fromUtf8("℃"));
            EXPECT_EQ(broken->dataModel(), own);
        }
    }
}

TEST_F(Charts, AReplacedChartIsDetachedAndDeleted)
{
    AdvancedSequenceChart factory;
    SourceDataModel* own = new SourceDataModel();
    factory.setDataModel(own);
    ChartConfig config;
    config.chartKind = 2;
    factory.setChartConfig(config);
    QPointer<QObject> first(factory.chart());
    // The same configuration again still builds a new chart and deletes the first, whose entry in
    // the observer list must go with it.
    factory.setChartConfig(config);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(own->observers().size(), 1u) << "the old chart left the list";
    own->notifyObservers(); // would reach a deleted chart otherwise
    QPointer<QObject> second(factory.chart());
    // Called directly, this replaces and detaches the current chart but does not register the new
    // one, so the observer list ends up empty.
    BrokenLineChart* made = factory.createBrokenLineChart();
    EXPECT_TRUE(second.isNull()) << "the replaced chart is deleted";
    EXPECT_EQ(factory.chart(), made);
    EXPECT_TRUE(own->observers().empty());
    QPointer<QObject> third(made);
    factory.createSequenceChartM();
    EXPECT_TRUE(third.isNull());
    own->notifyObservers();
    // Data goes through the factory into its model, whichever chart is in place.
    factory.appendData(kStartMs, { { "k", 1 } });
    EXPECT_EQ(own->seriesCount("k"), 1);
    factory.clearData();
    EXPECT_EQ(own->seriesCount("k"), 0);
}

} // namespace
