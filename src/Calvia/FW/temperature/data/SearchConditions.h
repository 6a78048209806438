#pragma once

// One search of historical temperatures: how its entries compare and the
// rule conditions, each one rule of one camera over a period. Plain values,
// copied into signals and tasks.

#include <cstdint>
#include <string>
#include <vector>

#include <QtCore/QMetaType>
#include <utility>

class QDate;
class QDateTime;

// One rule of one camera in a history search.
struct SearchRuleCondition {
    std::string cameraGuid; // the camera element, as the group manager reports it
    std::string cameraName; // UTF-8; may be empty
    std::string ruleName; // UTF-8; matched exactly against the service's rows
    bool isMax = false;
    bool isMin = false;
    bool isAvg = false;
    bool isPoint = false; // a single-value device's reading (in the maximum column)
    std::int32_t color = 0; // preferred curve colour 0xRRGGBB; 0 = none
    std::int64_t beginTime = 0; // seconds since 1970 UTC, inclusive
    std::int64_t endTime = 0; // inclusive
    // 0 minute, 1 hour, 2 day, 3 week, 4 month, 5 year data; 6 and any
    // other value raw data.
    std::int32_t intervalType = 0;

    // Marks the flag of an item type: 0 highest, 1 lowest, 2 average, 3
    // point; other types mark nothing.
    void markItemType(int itemType)
    {
        switch (itemType) {
        case 0:
            isMax = true;
            break;
        case 1:
            isMin = true;
            break;
        case 2:
            isAvg = true;
            break;
        case 3:
            isPoint = true;
            break;
        default:
            break;
        }
    }
};

namespace clientframework {

struct SearchConditions {
    enum CompareType : std::int32_t {
        kCompareByRule = 1, // every entry one camera rule over its own period
        kCompareByTime = 2, // entries in pairs: the same rule over two periods
    };
    std::int32_t compareType = kCompareByRule;
    std::vector<SearchRuleCondition> rules;
};

// The samples found for one rule condition; the four sequences grow together.
struct SearchHistoricalTempData {
    std::vector<double> times; // seconds since 1970 UTC, milliseconds as fraction
    std::vector<double> maxTemps;
    std::vector<double> minTemps;
    std::vector<double> avgTemps;
};

// The granularities of a search; 6 (and any other value) asks for the raw
// records.
enum SearchIntervalType : std::int32_t {
    kIntervalMinute = 0,
    kIntervalHour = 1,
    kIntervalDay = 2,
    kIntervalWeek = 3,
    kIntervalMonth = 4,
    kIntervalYear = 5,
    kIntervalRaw = 6,
};

// The period [begin, end] (seconds since 1970, both inclusive) of interval
// type 0 to 5 that holds the chosen local date-time: its minute, hour, day,
// week from Monday, month or year, on the local calendar (a day ends one
// second before the next local midnight, so a DST day is 23 or 25 hours).
// Any other type is taken as a day.
std::pair<std::int64_t, std::int64_t> searchPeriodOf(int intervalType, const QDateTime& chosen);

} // namespace clientframework

Q_DECLARE_METATYPE(clientframework::SearchConditions)
