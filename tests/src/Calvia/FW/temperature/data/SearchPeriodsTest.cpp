// The periods of the history search's interval types on the local
// calendar, in three zones: weeks from Monday, month and year lengths, a
// leap year and the days a clock change makes 23 or 25 hours long.

#include <cstdlib>
#include <ctime>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include "src/Calvia/FW/temperature/data/SearchConditions.h"

using namespace clientframework;

namespace {

void useZone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

// The local date-time as seconds since 1970 in the zone now in use.
std::int64_t local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}

TEST(SearchPeriods, EachIntervalTypeGivesItsLocalPeriod)
{
    const char* zones[] = { "UTC", "Asia/Shanghai", "Europe/Berlin" };
    for (const char* zone : zones) {
        useZone(zone);
        SCOPED_TRACE(zone);
        const QDateTime chosen(QDate(2024, 2, 14), QTime(10, 37, 42)); // a Wednesday of a leap year
        const struct {
            int type;
            std::int64_t begin, end;
        } cases[] = {
            { kIntervalMinute, local(2024, 2, 14, 10, 37), local(2024, 2, 14, 10, 37) + 59 },
            { kIntervalHour, local(2024, 2, 14, 10), local(2024, 2, 14, 10) + 3599 },
            { kIntervalDay, local(2024, 2, 14), local(2024, 2, 15) - 1 },
            { kIntervalWeek, local(2024, 2, 12), local(2024, 2, 19) - 1 },
            { kIntervalMonth, local(2024, 2, 1), local(2024, 3, 1) - 1 },
            { kIntervalYear, local(2024, 1, 1), local(2025, 1, 1) - 1 },
            { kIntervalRaw, local(2024, 2, 14), local(2024, 2, 15) - 1 }, // other types: a day
        };
        for (const auto& c : cases) {
            const auto period = searchPeriodOf(c.type, chosen);
            EXPECT_EQ(period.first, c.begin) << "type " << c.type;
            EXPECT_EQ(period.second, c.end) << "type " << c.type;
        }
        // February of a leap year has 29 days; of another year 28.
        const auto leap = searchPeriodOf(kIntervalMonth, chosen);
        EXPECT_EQ(leap.second - leap.first + 1, 29 * 86400);
        const auto plain = searchPeriodOf(kIntervalMonth, QDateTime(QDate(2023, 2, 3), QTime(0, 0)));
        EXPECT_EQ(plain.second - plain.first + 1, 28 * 86400);
        // A Sunday belongs to the week that began on the Monday before.
        const auto sunday = searchPeriodOf(kIntervalWeek, QDateTime(QDate(2024, 2, 18), QTime(23, 59)));
        EXPECT_EQ(sunday.first, local(2024, 2, 12));
    }
    useZone("UTC");
}

TEST(SearchPeriods, AClockChangeDayEndsBeforeTheNextLocalMidnight)
{
    useZone("Europe/Berlin");
    const struct {
        QDate day;
        std::int64_t length;
    } cases[] = {
        { QDate(2024, 3, 31), 23 * 3600 }, // summer time begins
        { QDate(2024, 10, 27), 25 * 3600 }, // and ends
        { QDate(2024, 7, 1), 24 * 3600 },
    };
    for (const auto& c : cases) {
        const auto day = searchPeriodOf(kIntervalDay, QDateTime(c.day, QTime(12, 0)));
        EXPECT_EQ(day.first, local(c.day.year(), c.day.month(), c.day.day())) << c.day.toString().toStdString();
        EXPECT_EQ(day.second - day.first + 1, c.length) << c.day.toString().toStdString();
    }
    // The week holding the change is an hour short.
    const auto week = searchPeriodOf(kIntervalWeek, QDateTime(QDate(2024, 3, 28), QTime(8, 0)));
    EXPECT_EQ(week.second - week.first + 1, 7 * 86400 - 3600);
    useZone("UTC");
}

} // namespace
