// The chart drawn: pictures that load at the chart's size, date labels
// chosen by the span and the format conditions, read-backs the track line
// uses, measured markup text, and hot spots.

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "platform/ChartDirector/XYChart.h"

namespace {

// Pins the zone to UTC so that expected label texts do not depend on the machine. tzset() follows
// setenv() because the C library need not reread TZ on its own before a conversion.
class InUtc : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// Chart time counts seconds from the year 1: 62135596800 for the start of 1970 plus the Unix time
// 1616889600 gives this value.
const double kMidnight = 63752486400.0; // 2021-03-28 00:00:00

// Gathers the texts in axis order. The labels come out of the layout, so the callers run layout()
// first.
std::vector<std::string> labelTexts(const Chart::Axis* axis)
{
    std::vector<std::string> out;
    for (const Chart::AxisLabel& l : axis->labels())
        out.push_back(l.text);
    return out;
}

TEST_F(InUtc, PictureLoadsAtTheChartSize)
{
    Chart::XYChart chart(987, 158);
    chart.setPlotArea(50, 30, 892, 88, 0x2E3136);
    Chart::LineLayer* layer = chart.addLineLayer();
    layer->setFastLineMode();
    std::vector<double> x, y;
    for (int i = 0; i < 5000; ++i) {
        x.push_back(kMidnight + i);
        // Every seventh value is a gap, which leaves 4285 real points with values from 20 to 32.
        y.push_back(i % 7 == 0 ? Chart::NoValue : 20 + i % 13);
    }
    layer->setXData(x);
    layer->addDataSet(y, 0xFC2626, "k");
    const QByteArray png = chart.makeChart(Chart::PNG);
    QImage img;
    ASSERT_TRUE(img.loadFromData(png));
    EXPECT_EQ(img.size(), QSize(987, 158));
    // Fast mode hands the painter a few points per pixel column, not 5000.
    EXPECT_GT(chart.drawnPointCount(), 0);
    // The bound is 3576, below the 4285 real points, so a line drawn point by point would fail
    // here even with the gaps left out.
    EXPECT_LT(chart.drawnPointCount(), 4 * 892 + 8);
    EXPECT_TRUE(chart.makeChart(3).isEmpty());
    // The line is drawn in its colour inside the plot area.
    bool red = false;
    // Searches x 50 to 941 and y 30 to 117, the plot area set above, and stops at the first hit.
    // The match is exact, so pixels blended with the background do not count.
    for (int px = 50; px < 942 && !red; ++px)
        for (int py = 30; py < 118 && !red; ++py)
            red = img.pixelColor(px, py) == QColor(0xFC, 0x26, 0x26);
    EXPECT_TRUE(red);
}

// A playback-like format table: the span picks the condition, the filters
// pick the format of each label, and the first label takes the first format.
void fullTable(Chart::Axis* a)
{
    // The conditions go from coarse to fine and the first match has to win: a step of 62208000 is
    // a multiple of 31104000, 2592000, 3600 and 1 alike, yet the test below wants bare years for
    // it.
    a->setFormatCondition("align", 31104000);
    a->setLabelFormat("{value|yyyy}");
    a->setFormatCondition("align", 2592000);
    // Within a condition the filters are tried in order too. Type 7 lets every label pass, so it
    // has to stand last; ahead of type 5 it would take the year starts as well.
    a->setMultiFormat(CChart_encodeFilter(5, 1, 0.05), "<*font=bold*>{value|mmm<*br*>yyyy}",
        CChart_encodeFilter(7, 0, 0), "{value|mmm}");
    a->setFormatCondition("align", 3600);
    a->setMultiFormat(CChart_encodeFilter(2, 1, 0.05), "<*font=bold*>{value|hh:nn:ss<*br*>mmm dd}",
        CChart_encodeFilter(7, 0, 0), "{value|hh:nn:ss}");
    a->setFormatCondition("align", 1);
    a->setMultiFormat(CChart_encodeFilter(1, 1, 0.05), "<*font=bold*>{value|hh:nn:ss}",
        CChart_encodeFilter(10, 1, 0.05), "<*font=bold*>{value|nn:ss}");
    // Adds a third choice to the same condition. For a step of 5 s from 10:00:00 the labels read
    // 10:00:00 (hour), 05 and 10 (this fallback), and 01:00 once the minute is full.
    a->setMultiFormat2(CChart_encodeFilter(7, 0, 0), "{value|ss}");
    // Takes the steps that no condition above matches, such as 0.1 s.
    a->setFormatCondition("else");
    a->setMultiFormat(CChart_encodeFilter(11, 1, 0.05), "<*font=bold*>{value|ss.fff}",
        CChart_encodeFilter(7, 0, 0), "{value|fff}");
}

TEST_F(InUtc, DateLabelsFollowTheSpan)
{
    const double newYear = 63745056000.0; // 2021-01-01
    struct {
        double lo, hi;
        // The step in seconds the axis has to choose. Months count as 30 days and years as 360, so
        // 5184000 means two months, while the labels still land on calendar starts: Jan, Mar, May.
        double step;
        std::vector<std::string> first; // the first labels
        // Empty when the last label is not checked.
        std::string last;
    } cases[] = {
        { kMidnight + 36000, kMidnight + 36060, 5,
            { "<*font=bold*>10:00:00", "05", "10" }, "<*font=bold*>01:00" },
        { kMidnight, kMidnight + 86400, 7200,
            { "<*font=bold*>00:00:00<*br*>Mar 28", "02:00:00" }, "<*font=bold*>00:00:00<*br*>Mar 29" },
        { newYear, newYear + 730 * 86400.0, 5184000,
            { "<*font=bold*>Jan<*br*>2021", "Mar", "May" }, "<*font=bold*>Jan<*br*>2023" },
        { kMidnight + 5, kMidnight + 6, 0.1,
            { "<*font=bold*>05.000", "100", "200" }, "<*font=bold*>06.000" },
        { newYear, newYear + 20 * 360 * 86400.0, 2 * 31104000.0, { "2022", "2024" }, "" },
    };
    for (const auto& c : cases) {
        Chart::XYChart chart(987, 158);
        chart.setPlotArea(50, 30, 892, 88);
        chart.xAxis()->setDateScale(c.lo, c.hi);
        fullTable(chart.xAxis());
        chart.layout();
        const std::vector<std::string> texts = labelTexts(chart.xAxis());
        EXPECT_DOUBLE_EQ(chart.xAxis()->labelStep(), c.step) << c.lo;
        // Ends the test here when labels are missing, as the loop below reads texts[i] without a
        // check of its own.
        ASSERT_GE(texts.size(), c.first.size()) << c.lo;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(texts[i], c.first[i]) << c.lo << " label " << i;
        if (!c.last.empty()) {
            EXPECT_EQ(texts.back(), c.last) << c.lo;
        }
        // Starting at -1 lets a first label at pixel 0 pass the strict comparison. Pixels are
        // counted from the left edge of the plot area, so 892, its width, is the largest one
        // allowed.
        int previous = -1;
        for (const Chart::AxisLabel& l : chart.xAxis()->labels()) {
            EXPECT_GT(l.pixel, previous) << c.lo;
            EXPECT_LE(l.pixel, 892) << c.lo;
            previous = l.pixel;
        }
    }
}

TEST_F(InUtc, ReadBacksForTheTrackLine)
{
    Chart::XYChart chart(300, 200);
    chart.setPlotArea(50, 30, 200, 100);
    chart.yAxis()->setLabelFormat("{value|1}");
    Chart::LineLayer* layer = chart.addLineLayer();
    const std::vector<double> x = { kMidnight, kMidnight + 10, kMidnight + 20 };
    layer->setXData(x);
    Chart::DataSet* set = layer->addDataSet({ 10, 30, 20 }, 0x26BDEB, "key");
    // The scale ends on the first and last data point, so 20 s cover the 200 pixels from 50 to
    // 250: 10 pixels a second.
    chart.xAxis()->setDateScale(kMidnight, kMidnight + 20);
    chart.layout();
    EXPECT_DOUBLE_EQ(chart.getXCoor(kMidnight + 10), 150);
    // Pixel 170 stands for 12 s and snaps to the point at 10 s; pixel 240 stands for 19 s and
    // snaps to the one at 20 s.
    EXPECT_DOUBLE_EQ(chart.getNearestXValue(170), kMidnight + 10);
    EXPECT_DOUBLE_EQ(chart.getNearestXValue(240), kMidnight + 20);
    EXPECT_EQ(layer->getXIndexOf(kMidnight + 13), 1);
    EXPECT_EQ(chart.getLayerCount(), 1);
    EXPECT_EQ(chart.getLayerByZ(1), nullptr);
    EXPECT_EQ(set->getValue(1), 30);
    // An index past the three values answers NoValue, the same as a gap would.
    EXPECT_EQ(set->getValue(3), Chart::NoValue);
    // The value axis is rounded out to whole label steps around the data.
    EXPECT_LE(chart.yAxis()->minValue(), 10);
    EXPECT_GE(chart.yAxis()->maxValue(), 30);
    // Pixels grow downwards, so the larger value has the smaller coordinate.
    const double y30 = chart.getYCoor(30);
    EXPECT_GE(y30, chart.plotTop());
    EXPECT_LT(y30, chart.getYCoor(10));
    // 3725 s are 1 h, 2 min and 5 s.
    EXPECT_EQ(chart.xAxis()->getFormattedLabel(kMidnight + 3725, "hh:nn:ss"), "01:02:05");
    EXPECT_EQ(chart.formatValue(23.46, "{value|1}"), "23.5");
    EXPECT_EQ(set->getLegendIcon(), "<*font,color=26BDEB*>\xE2\x96\xA0<*/font*>");
    EXPECT_FALSE(labelTexts(chart.yAxis()).empty());
}

TEST_F(InUtc, DynamicLayerKeepsItsShapesAndTextIsMeasured)
{
    Chart::XYChart chart(300, 200);
    chart.setPlotArea(50, 30, 200, 100);
    const Chart::TTFText one("<*block,margin=10*>line<*/*>", "simsun.ttc", 11);
    const Chart::TTFText two("<*block,margin=10*>line<*br*>line<*/*>", "simsun.ttc", 11);
    EXPECT_GT(one.getWidth(), 20);
    EXPECT_GT(two.getHeight(), one.getHeight());
    // Both boxes have the same longest line, so the extra break may add height only.
    EXPECT_EQ(two.getWidth(), one.getWidth());

    Chart::DrawArea* d = chart.initDynamicLayer();
    // Runs from y 30 to 130 at x 100. The pixel read back at (100, 100) is clear of the circle,
    // which ends near y 64, and of the text, which starts at x 110.
    d->vline(30, 130, 100, 0x888888);
    d->circle(100, 60, 4, 4, 0xFC2626, 0xFC2626);
    d->text(two, 110, 70, 0, Chart::TopLeft);
    ASSERT_EQ(d->shapes().size(), 3u);
    EXPECT_EQ(d->shapes()[2].text, "<*block,margin=10*>line<*br*>line<*/*>");
    QImage img;
    ASSERT_TRUE(img.loadFromData(chart.makeChart(Chart::PNG)));
    EXPECT_EQ(img.pixelColor(100, 100), QColor(0x88, 0x88, 0x88));
    // Asking for the layer again starts it empty, so shapes of an earlier drawing do not pile up.
    EXPECT_EQ(chart.initDynamicLayer()->shapes().size(), 0u);
    chart.removeDynamicLayer();
    EXPECT_EQ(chart.dynamicLayer(), nullptr);
}

TEST(ChartHotSpots, MapFindsSpotsAndValues)
{
    // One spot a line: the rectangle, then tab-separated key=value pairs. The line without a
    // rectangle is skipped and takes no number, so "Second" is spot 2.
    Chart::ImageMapHandler map("10,10,20,20\ttitle=First\tpath=/a\n"
                               "broken line\n"
                               "30,10,40,20\ttitle=Second\n");
    EXPECT_EQ(map.spotCount(), 2);
    EXPECT_EQ(map.getHotSpot(15, 15), 1);
    EXPECT_STREQ(map.getValue("path"), "/a");
    // y 20 is the bottom edge of the rectangle, and the edge belongs to the spot.
    EXPECT_EQ(map.getHotSpot(35, 20), 2);
    EXPECT_STREQ(map.getValue("title"), "Second");
    // Values belong to the spot hit last; the path of the first spot must not show through.
    EXPECT_EQ(map.getValue("path"), nullptr);
    // A miss returns 0 and also clears the current spot, so the title asked for next is null.
    EXPECT_EQ(map.getHotSpot(25, 15), 0);
    EXPECT_EQ(map.getValue("title"), nullptr);
}

} // namespace
