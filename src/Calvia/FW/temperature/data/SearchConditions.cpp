/*
 * Turns a chosen date-time into the first and last second of the period around it. Minutes and
 * hours are cut from the epoch seconds, longer periods run between two local midnights.
 */
#include "src/Calvia/FW/temperature/data/SearchConditions.h"

#include <QtCore/QDateTime>

namespace clientframework {

namespace {

std::int64_t localMidnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0)).toSecsSinceEpoch();
}

} // namespace

std::pair<std::int64_t, std::int64_t> searchPeriodOf(int intervalType, const QDateTime& chosen)
{
    const QDateTime local = chosen.toLocalTime();
    const QDate date = local.date();
    switch (intervalType) {
    case kIntervalMinute: {
        // Working on epoch seconds keeps the right hour when the clock repeats one. 10:15:42 gives
        // 10:15:00 to 10:15:59.
        const std::int64_t begin = local.toSecsSinceEpoch() - local.time().second();
        return { begin, begin + 59 };
    }
    case kIntervalHour: {
        const std::int64_t begin = local.toSecsSinceEpoch() - local.time().second() - local.time().minute() * 60;
        return { begin, begin + 3599 };
    }
    case kIntervalWeek: {
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Sunday goes back 1 - 7 = -6 days.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        return { localMidnight(monday), localMidnight(monday.addDays(7)) - 1 };
    }
    case kIntervalMonth: {
        const QDate first(date.year(), date.month(), 1);
        return { localMidnight(first), localMidnight(first.addMonths(1)) - 1 };
    }
    case kIntervalYear: {
        const QDate first(date.year(), 1, 1);
        return { localMidnight(first), localMidnight(first.addYears(1)) - 1 };
    }
    default:
        return { localMidnight(date), localMidnight(date.addDays(1)) - 1 };
    }
}

} // namespace clientframework
