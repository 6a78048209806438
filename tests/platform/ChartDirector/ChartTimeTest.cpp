// Chart times in three zones, the fractional search, label filters and
// value formats, and the text-box markup.

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/ChartDirector/ChartDirector.h"

namespace {

// Switches the process to a zone for one scope and puts the earlier setting back at its end. TZ is
// shared by the whole process, so two guards must not overlap on different threads.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // Kept apart from the text, because an unset TZ means the system's zone while an empty one
        // is a setting of its own.
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

struct TimeCase {
    const char* zone;
    int seconds;
    // Seconds from the year 1 to the local wall-clock reading, not to the instant in UTC.
    double chartTime;
};

// The offset in force at the instant is added to 62135596800 plus the Unix time; Shanghai at 0
// gives 28800 more. Over Berlin's spring change one real second moves the chart time by 3601, and
// over the autumn change it goes back by 3599.
TEST(ChartTime, LocalWallClockSecondsSinceYearOne)
{
    const TimeCase cases[] = {
        { "UTC", 0, 62135596800.0 },
        { "Asia/Shanghai", 0, 62135625600.0 },
        // Berlin, spring: 01:59:59 CET is followed by 03:00:00 CEST.
        { "Europe/Berlin", 1616893199, 63752493599.0 },
        { "Europe/Berlin", 1616893200, 63752497200.0 },
        // Berlin, autumn: 02:59:59 CEST is followed by 02:00:00 CET.
        { "Europe/Berlin", 1635641999, 63771245999.0 },
        { "Europe/Berlin", 1635642000, 63771242400.0 },
        { "Asia/Shanghai", 1616893200, 63752518800.0 },
        { "UTC", 1616893200, 63752490000.0 },
    };
    for (const TimeCase& c : cases) {
        // Built inside the loop, so each case restores the zone before the next one sets its own.
        ZoneGuard zone(c.zone);
        EXPECT_DOUBLE_EQ(CChart_chartTime2(c.seconds), c.chartTime) << c.zone << " " << c.seconds;
    }
}

// In the repeated autumn hour two instants share one chart time, so no inverse can give both back.
// The times used here stay clear of it, but two of them sit on either side of Berlin's spring gap.
TEST(ChartTime, ReadsBackToTheSameSecondOutsideTheRepeatedHour)
{
    for (const char* z : { "UTC", "Asia/Shanghai", "Europe/Berlin" }) {
        ZoneGuard zone(z);
        for (int t : { 0, 1616893199, 1616893200, 1700000000 })
            EXPECT_EQ(CChart_toSecondsSince1970(CChart_chartTime2(t)), t) << z << " " << t;
    }
}

// The result is an index with a fraction: 15 lies halfway from 10 to 20 and gives 0.5. With the
// doubled 40 the search for 60 starts from the second one, index 3, and gives 3.5. Values outside
// the array stop at 0 and 4.
TEST(ChartTime, FractionalSearch)
{
    const double a[] = { 10, 20, 40, 40, 80 };
    struct {
        double x;
        double index;
    } cases[] = {
        { 5, 0 }, { 10, 0 }, { 15, 0.5 }, { 20, 1 }, { 30, 1.5 }, { 60, 3.5 }, { 80, 4 }, { 99, 4 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CChart_bSearch(a, 5, c.x), c.index) << c.x;
    // No elements, a null array and a single element each give 0.
    EXPECT_DOUBLE_EQ(CChart_bSearch(a, 0, 15), 0);
    EXPECT_DOUBLE_EQ(CChart_bSearch(nullptr, 3, 15), 0);
    EXPECT_DOUBLE_EQ(CChart_bSearch(a, 1, 15), 0);
}

TEST(ChartTime, FiltersRoundTripAndPassAtTheirBoundaries)
{
    for (int type : { 1, 2, 4, 5, 7, 10, 11 }) {
        const Chart::DecodedFilter d = Chart::decodeFilter(CChart_encodeFilter(type, 3, 0.05));
        EXPECT_EQ(d.type, type);
        EXPECT_EQ(d.labelStep, 3);
        EXPECT_DOUBLE_EQ(d.initialMargin, 0.05);
    }
    const double newYear = 63745056000.0; // 2021-01-01 00:00:00
    // Each type but 7 is tried on a boundary it accepts and on a time just finer than it accepts.
    // 31 days after New Year is 1 February: a month start for type 4, but no year start for type
    // 5. Type 7 passes even half a second.
    struct {
        int type;
        double t;
        bool passes;
    } cases[] = {
        { 5, newYear, true }, { 5, newYear + 31 * 86400.0, false }, { 4, newYear + 31 * 86400.0, true },
        { 4, newYear + 86400.0, false }, { 2, newYear + 86400.0, true }, { 2, newYear + 3600.0, false },
        { 1, newYear + 3600.0, true }, { 1, newYear + 60.0, false }, { 10, newYear + 60.0, true },
        { 10, newYear + 1.0, false }, { 11, newYear + 1.0, true }, { 11, newYear + 1.5, false },
        { 7, newYear + 1.5, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chart::filterPasses(c.type, c.t), c.passes) << c.type << " " << c.t;
}

// The time 63752493599.9996 rounds up to a full second at three decimals, and the carry has to run
// through to 02:00:00.000 instead of showing 59.1000. A field that is not closed or not known
// stays in the text unchanged.
TEST(ChartTime, ValueTemplates)
{
    const double t = 63752493599.25; // 2021-03-28 01:59:59.250
    struct {
        const char* templ;
        double v;
        const char* out;
    } cases[] = {
        { "{value|yyyy/mm/dd hh:nn:ss}", t, "2021/03/28 01:59:59" },
        { "<*font=bold*>{value|mmm dd<*br*>yyyy}", t, "<*font=bold*>Mar 28<*br*>2021" },
        { "{value|ss.fff}", t, "59.250" },
        { "{value|hh:nn:ss.fff}", 63752493599.9996, "02:00:00.000" },
        { "{value|1}", 23.456, "23.5" },
        { "{value|0} K", 296.6, "297 K" },
        { "{value}", 2.5, "2.5" },
        { "no field", 1, "no field" },
        { "{value|hh", t, "{value|hh" },
        { "{valueX}", 1, "{valueX}" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chart::formatValueTemplate(c.templ, c.v), c.out) << c.templ;
    // Twelve names from January on; March takes the third.
    const std::vector<std::string> chinese = { "一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月",
        "十月", "十一月", "十二月" };
    EXPECT_EQ(Chart::formatValueTemplate("{value|mmm}", t, chinese), "三月");
}

TEST(ChartMarkup, BlocksFontsAndBreaksBecomeRuns)
{
    const std::vector<Chart::TextBlock> blocks = Chart::parseMarkup(
        "<*block,bgColor=000000,margin=10*><*font,color=FFFFFF,underline=1*>range<*/font*>"
        "<*br*><*font,color=A6A6A6*>line 1<*/font*>\nplain<*/*>");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].attributes.at("bgColor"), "000000");
    EXPECT_EQ(blocks[0].attributes.at("margin"), "10");
    const auto& runs = blocks[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "range");
    EXPECT_EQ(runs[0].color, 0xFFFFFF);
    EXPECT_TRUE(runs[0].underline);
    EXPECT_FALSE(runs[0].lineBreakBefore);
    EXPECT_EQ(runs[1].text, "line 1");
    EXPECT_EQ(runs[1].color, 0xA6A6A6);
    EXPECT_TRUE(runs[1].lineBreakBefore);
    EXPECT_FALSE(runs[1].underline);
    EXPECT_EQ(runs[2].text, "plain");
    // The colour ends with its font tag, so the text after it is back to -1, no colour set. The
    // plain newline in front counts as a break just like the br tag.
    EXPECT_EQ(runs[2].color, -1);
    EXPECT_TRUE(runs[2].lineBreakBefore);

    const auto bold = Chart::markupRuns("<*font=bold*>12:00<*br*>Mar 28");
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_TRUE(bold[0].bold);
    // The bold tag is never closed, so it carries on over the line break.
    EXPECT_TRUE(bold[1].bold);
    EXPECT_TRUE(bold[1].lineBreakBefore);
    EXPECT_EQ(Chart::markupPlainText("<*font=bold*>12:00<*br*>Mar 28"), "12:00\nMar 28");
}

TEST(ChartMarkup, EscapedOutsideTextShowsAsItStands)
{
    // Unescaped, these tags would turn the text red, break the line and close the surrounding box
    // early. The runs checked below must keep the box's own white and have no break.
    const std::string hostile = "Rule <*font,color=FF0000*>red<*br*><*/*>";
    const std::string box = "<*block*><*font,color=FFFFFF*>" + Chart::escapeMarkup(hostile) + "<*/font*><*/*>";
    const auto blocks = Chart::parseMarkup(box);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Chart::markupPlainText(box), hostile);
    for (const auto& r : blocks[0].runs) {
        EXPECT_EQ(r.color, 0xFFFFFF);
        EXPECT_FALSE(r.lineBreakBefore);
    }
    // Cut markup is text, never a crash or a lost tail.
    EXPECT_EQ(Chart::markupPlainText("a<*font"), "a<*font");
    // An unknown tag and a closing tag without an opening one vanish, and the text between them
    // stays.
    EXPECT_EQ(Chart::markupPlainText("<*unknown*>x<*/font*>"), "x");
}

} // namespace
