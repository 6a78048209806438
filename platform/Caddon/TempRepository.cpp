/*
 * Stores raw temperature samples in SQLite beside running aggregates per UTC bucket, and reads
 * either back as a series in time order. An insert writes the raw row and folds it into one bucket
 * of each of the six kinds; buckets hold a sum and a count, so means are formed only on reading.
 * The tempstore functions run their SQL on the connection they are given and leave the transaction
 * to the caller; CTempRepository wraps them in a CStore Write or Read. Reads count first and fetch
 * only within the cap. Raw rows and buckets are deleted separately, so a rebuild must check that
 * enough raw rows remain.
 */
#include "platform/Caddon/TempRepository.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>

#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {
namespace {

using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

constexpr std::int64_t kMinuteSec = 60;
constexpr std::int64_t kHourSec = 3600;
// Unix time counts no leap seconds, so a UTC day is exactly this long and day arithmetic can be
// plain division.
constexpr std::int64_t kDaySec = 86400;
constexpr std::int64_t kWeekSec = 7 * kDaySec;
// 1970-01-01 was a Thursday: the Monday before it is 3 days earlier.
constexpr std::int64_t kFirstMondaySec = -3 * kDaySec;
constexpr std::int64_t kMsPerSec = 1000;

// Division rounding down, where C++ rounds towards zero. Times before 1970 need it: second -1
// divided by 60 gives -1, the minute starting at -60, while plain division would put it in minute
// 0. The divisor must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so the leap day falls at its end and month lengths follow
    // one formula; January and February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01. For that
    // date era is 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468, so era 4, doe 135080, yoe 369 and doy 306,
// which is month index 10 and thus 1 January; the year is 369 + 1600 + 1 = 1970.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far in the era before dividing by 365; without that the
    // last days of a year could slip into the next one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

// sum / n to the nearest integer, halves away from zero, kept in int range.
int RoundedMean(std::int64_t sum, std::int64_t n)
{
    // An empty bucket has no mean; 0 is returned instead of dividing by zero.
    if (n <= 0)
        return 0;
    // Adds half the divisor before dividing, on the absolute value, so both signs round alike: 5 /
    // 2 gives 12 / 4 = 3 and -5 / 2 gives -3.
    const std::int64_t q = sum >= 0 ? (2 * sum + n) / (2 * n) : -((-2 * sum + n) / (2 * n));
    if (q > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (q < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(q);
}

// One saved second of a rule from the row's first five columns: its time in
// ms, then max, min, avg and point (the raw table's and an alarm's sample).
TempSample SampleOfRow(const CSQLite3Recordset& rs)
{
    // n keeps its default of 1, as a row read here stands for one sample.
    TempSample s;
    s.tsMs = rs.GetInt64(0);
    s.max = rs.GetInt(1);
    s.min = rs.GetInt(2);
    s.avg = rs.GetInt(3);
    s.point = rs.GetInt(4);
    return s;
}

// Folds one sample into its bucket: the bucket is created empty when it is
// missing (the store's SQLite predates UPSERT), then the sample is added.
constexpr const char kNewBucketSql[] =
    "INSERT OR IGNORE INTO temp_agg(channel_guid, rule_name, kind, bucket_start, max, min, sum, n, point_sum) "
    "VALUES(?, ?, ?, ?, ?, ?, 0, 0, 0)";
// MAX and MIN with two arguments compare values within the row, they do not aggregate. Keeping the
// sum and n instead of a mean avoids a rounding error that would grow with each sample.
constexpr const char kFoldSql[] =
    "UPDATE temp_agg SET max = MAX(max, ?), min = MIN(min, ?), sum = sum + ?, n = n + 1, point_sum = point_sum + ? "
    "WHERE channel_guid = ? AND rule_name = ? AND kind = ? AND bucket_start = ?";

} // namespace

std::int64_t TempBucketStart(int kind, std::int64_t utcSeconds)
{
    switch (kind) {
    case tempkind::kMinute:
        return FloorDiv(utcSeconds, kMinuteSec) * kMinuteSec;
    case tempkind::kHour:
        return FloorDiv(utcSeconds, kHourSec) * kHourSec;
    case tempkind::kDay:
        return FloorDiv(utcSeconds, kDaySec) * kDaySec;
    case tempkind::kWeek:
        // Shifts to the Monday origin, rounds down to whole weeks and shifts back. Second 0, a
        // Thursday, gives 259200 / 604800 = 0 weeks and so starts at -259200, Monday 1969-12-29.
        return kFirstMondaySec + FloorDiv(utcSeconds - kFirstMondaySec, kWeekSec) * kWeekSec;
    case tempkind::kMonth:
    case tempkind::kYear: {
        std::int64_t y = 0;
        unsigned m = 0;
        unsigned d = 0;
        CivilFromDays(FloorDiv(utcSeconds, kDaySec), y, m, d);
        // Months and years vary in length, so the start is found through the calendar: 2024-03-15
        // gives 2024-03-01 as a month and 2024-01-01 as a year.
        return DaysFromCivil(y, kind == tempkind::kMonth ? m : 1, 1) * kDaySec;
    }
    default:
        return utcSeconds;
    }
}

// Expects a value TempBucketStart returned for the same kind. The fixed lengths are simply added,
// so a time inside a bucket would give an end that is too late.
std::int64_t TempBucketEnd(int kind, std::int64_t bucketStart)
{
    switch (kind) {
    case tempkind::kMinute:
        return bucketStart + kMinuteSec;
    case tempkind::kHour:
        return bucketStart + kHourSec;
    case tempkind::kDay:
        return bucketStart + kDaySec;
    case tempkind::kWeek:
        return bucketStart + kWeekSec;
    case tempkind::kMonth:
    case tempkind::kYear: {
        std::int64_t y = 0;
        unsigned m = 0;
        unsigned d = 0;
        CivilFromDays(FloorDiv(bucketStart, kDaySec), y, m, d);
        if (kind == tempkind::kYear)
            return DaysFromCivil(y + 1, 1, 1) * kDaySec;
        // December ends at 1 January of the next year; month 13 is outside what DaysFromCivil
        // takes.
        return (m == 12 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, m + 1, 1)) * kDaySec;
    }
    default:
        return bucketStart + 1;
    }
}

namespace tempstore {

// Runs several statements per row without undoing anything itself, so the caller's transaction is
// what keeps raw rows and buckets in step when one of them fails.
void InsertRaw(CSQLite3Conn& db, const std::vector<TempRawRow>& rows)
{
    for (const TempRawRow& row : rows) {
        db.Execute("INSERT INTO temp_raw(channel_guid, preset_no, rule_name, ts_ms, max, min, avg, point) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                   {row.channelGuid, row.presetNo, row.ruleName, static_cast<long long>(row.tsMs), row.max, row.min,
                    row.avg, row.point});
        // Rounds down as ReadSeries does: 12750 ms belongs to second 12, and -1 ms to second -1.
        const std::int64_t second = FloorDiv(row.tsMs, kMsPerSec);
        // Relies on the bucket kinds being numbered from 0 without gaps, with kRaw after them.
        for (int kind = 0; kind < tempkind::kBucketKinds; ++kind) {
            const long long start = static_cast<long long>(TempBucketStart(kind, second));
            // A new bucket starts with this row's own max and min, not 0, or a bucket of only
            // negative temperatures would report a maximum of 0. Its n and sum start at 0 because
            // the fold below adds this row. The preset is not part of the key, so samples of one
            // rule name under different presets share a bucket.
            db.Execute(kNewBucketSql, {row.channelGuid, row.ruleName, kind, start, row.max, row.min});
            db.Execute(kFoldSql, {row.max, row.min, static_cast<long long>(row.avg), static_cast<long long>(row.point),
                                  row.channelGuid, row.ruleName, kind, start});
        }
    }
}

TempSeries ReadSeries(CSQLite3Conn& db, const std::string& channelGuid, const std::string& ruleName, int kind,
                      std::int64_t beginSec, std::int64_t endSec, std::int64_t cap)
{
    TempSeries series;
    // A reversed range or an unknown kind gives an empty series with count 0, not an error.
    if (endSec < beginSec || kind < tempkind::kMinute || kind > tempkind::kRaw)
        return series;
    CSQLite3Recordset rs;
    if (kind == tempkind::kRaw) {
        // Whole seconds: a sample at 12.750 s belongs to second 12.
        const long long fromMs = static_cast<long long>(beginSec) * kMsPerSec;
        // The end second is included whole: endSec 12 reads up to 12999 ms.
        const long long toMs = static_cast<long long>(endSec) * kMsPerSec + (kMsPerSec - 1);
        db.Execute("SELECT COUNT(*) FROM temp_raw WHERE channel_guid = ? AND rule_name = ? AND ts_ms BETWEEN ? AND ?",
                   {channelGuid, ruleName, fromMs, toMs}, rs);
        series.count = rs.IsEOF() ? 0 : rs.GetInt64(0);
        // A count equal to the cap is still read; above it the caller gets only the count and the
        // capped flag.
        if (series.count > cap) {
            series.capped = true;
            return series;
        }
        rs.Clear();
        db.Execute("SELECT ts_ms, max, min, avg, point FROM temp_raw "
                   "WHERE channel_guid = ? AND rule_name = ? AND ts_ms BETWEEN ? AND ? ORDER BY ts_ms",
                   {channelGuid, ruleName, fromMs, toMs}, rs);
        series.samples.reserve(rs.GetRowCount());
        for (; !rs.IsEOF(); rs.Next())
            series.samples.push_back(SampleOfRow(rs));
        return series;
    }
    // Both statements below share these values, so the count and the rows cover the same range. A
    // bucket is picked by its start alone: with hours and beginSec 5400, the bucket at 3600 is
    // left out and 7200 is the first.
    const Ostrel::CSQLite3Params params {channelGuid, ruleName, kind, static_cast<long long>(beginSec),
                                         static_cast<long long>(endSec)};
    db.Execute("SELECT COUNT(*) FROM temp_agg "
               "WHERE channel_guid = ? AND rule_name = ? AND kind = ? AND bucket_start BETWEEN ? AND ?",
               params, rs);
    series.count = rs.IsEOF() ? 0 : rs.GetInt64(0);
    if (series.count > cap) {
        series.capped = true;
        return series;
    }
    rs.Clear();
    db.Execute("SELECT bucket_start, max, min, sum, n, point_sum FROM temp_agg "
               "WHERE channel_guid = ? AND rule_name = ? AND kind = ? AND bucket_start BETWEEN ? AND ? "
               "ORDER BY bucket_start",
               params, rs);
    series.samples.reserve(rs.GetRowCount());
    for (; !rs.IsEOF(); rs.Next()) {
        TempSample s;
        s.tsMs = rs.GetInt64(0) * kMsPerSec;
        s.max = rs.GetInt(1);
        s.min = rs.GetInt(2);
        s.n = rs.GetInt64(4);
        // n must be set before this line, since it is the divisor here and for the point. Averages
        // of 36500 and 36501 sum to 73001 and give 36501.
        s.avg = RoundedMean(rs.GetInt64(3), s.n);
        s.point = RoundedMean(rs.GetInt64(5), s.n);
        series.samples.push_back(s);
    }
    return series;
}

void AddAlarmSamples(CSQLite3Conn& db, const std::string& channelGuid, const std::string& ruleName,
    std::int64_t beginSec, std::int64_t endSec, TempSeries& series)
{
    // A capped series holds no samples; merging into it would replace its true count by the number
    // of alarm samples.
    if (endSec < beginSec || series.capped)
        return;
    const long long fromMs = static_cast<long long>(beginSec) * kMsPerSec;
    const long long toMs = static_cast<long long>(endSec) * kMsPerSec + (kMsPerSec - 1);
    CSQLite3Recordset rs;
    db.Execute("SELECT sample_ms, sample_max, sample_min, sample_avg, sample_point FROM alarms "
               "WHERE channel_guid = ? AND rule_name = ? AND sample_ms BETWEEN ? AND ? ORDER BY sample_ms",
        { channelGuid, ruleName, fromMs, toMs }, rs);
    // Seconds already taken. Among minute buckets only the second a bucket starts at is taken, so
    // an alarm at 12:00:07 becomes a point between the buckets of 12:00 and 12:01.
    std::set<std::int64_t> seconds;
    for (const TempSample& s : series.samples)
        seconds.insert(FloorDiv(s.tsMs, kMsPerSec));
    std::vector<TempSample> added;
    for (; !rs.IsEOF(); rs.Next()) {
        const TempSample s = SampleOfRow(rs);
        // A saved sample of that second holds the same statistics, and two
        // alarms of one second (alert, then alarm) one sample.
        if (seconds.insert(FloorDiv(s.tsMs, kMsPerSec)).second)
            added.push_back(s);
    }
    if (added.empty())
        return;
    std::vector<TempSample> merged;
    merged.reserve(series.samples.size() + added.size());
    // std::merge needs both inputs sorted by time, which the ORDER BY of both queries ensures; a
    // series passed in must be sorted too.
    std::merge(series.samples.begin(), series.samples.end(), added.begin(), added.end(), std::back_inserter(merged),
        [](const TempSample& a, const TempSample& b) { return a.tsMs < b.tsMs; });
    series.samples = std::move(merged);
    // The count may now exceed the cap the series was read with; ReadSeriesWithAlarms checks it
    // again.
    series.count = static_cast<std::int64_t>(series.samples.size());
}

std::vector<TempRuleKey> RulesWithHistory(CSQLite3Conn& db)
{
    // The aggregates are written with every raw row and kept twice as long,
    // so they name every series that has any history; the primary key makes
    // this an index walk.
    std::vector<TempRuleKey> keys;
    CSQLite3Recordset rs;
    db.Execute("SELECT DISTINCT channel_guid, rule_name FROM temp_agg ORDER BY channel_guid, rule_name", rs);
    for (; !rs.IsEOF(); rs.Next())
        keys.push_back({rs.GetString(0), rs.GetString(1)});
    return keys;
}

std::int64_t DeleteRawBefore(CSQLite3Conn& db, std::int64_t utcSeconds)
{
    // A sample exactly at the cut-off stays: for second 100, 99999 ms is deleted and 100000 ms
    // kept. The buckets are not touched.
    db.Execute("DELETE FROM temp_raw WHERE ts_ms < ?", {static_cast<long long>(utcSeconds) * kMsPerSec});
    CSQLite3Recordset rs;
    // changes() reports the latest INSERT, UPDATE or DELETE on this connection, so no other write
    // may come between the delete and this query.
    db.Execute("SELECT changes()", rs);
    return rs.IsEOF() ? 0 : rs.GetInt64(0);
}

std::int64_t DeleteAggBefore(CSQLite3Conn& db, std::int64_t utcSeconds)
{
    // Every bucket that starts before the one holding the cut-off time has
    // ended by then; that one and later ones stay.
    std::int64_t deleted = 0;
    for (int kind = 0; kind < tempkind::kBucketKinds; ++kind) {
        // With a cut-off of 5400 s the hour starting at 0 is deleted and the one at 3600 stays, as
        // it runs until 7200.
        db.Execute("DELETE FROM temp_agg WHERE kind = ? AND bucket_start < ?",
                   {kind, static_cast<long long>(TempBucketStart(kind, utcSeconds))});
        CSQLite3Recordset rs;
        // Read once per kind, because the next DELETE replaces the number.
        db.Execute("SELECT changes()", rs);
        deleted += rs.IsEOF() ? 0 : rs.GetInt64(0);
    }
    return deleted;
}

std::int64_t RebuildOpenBuckets(CSQLite3Conn& db)
{
    struct Newest {
        std::string channelGuid;
        std::string ruleName;
        int kind = 0;
        std::int64_t bucketStart = 0;
        std::int64_t n = 0;
    };
    // The list is completed before the first UPDATE, so the query that fills it never runs against
    // rows this function has already changed.
    std::vector<Newest> newest;
    {
        CSQLite3Recordset rs;
        // SQLite takes the other columns of a MAX() aggregate from the row
        // holding the maximum.
        db.Execute("SELECT channel_guid, rule_name, kind, MAX(bucket_start), n FROM temp_agg "
                   "GROUP BY channel_guid, rule_name, kind",
                   rs);
        for (; !rs.IsEOF(); rs.Next())
            newest.push_back({rs.GetString(0), rs.GetString(1), rs.GetInt(2), rs.GetInt64(3), rs.GetInt64(4)});
    }
    std::int64_t rewritten = 0;
    for (const Newest& b : newest) {
        CSQLite3Recordset rs;
        const long long fromMs = static_cast<long long>(b.bucketStart) * kMsPerSec;
        // The end is exclusive here, unlike in ReadSeries: a sample in the first millisecond of
        // the next bucket is not counted.
        const long long toMs = static_cast<long long>(TempBucketEnd(b.kind, b.bucketStart)) * kMsPerSec;
        // The same figures the folds in InsertRaw build up, taken from the raw rows in one go.
        // Without GROUP BY it yields one row even when nothing matches, with COUNT 0 and NULL
        // elsewhere, hence the test for n == 0 below.
        db.Execute("SELECT MAX(max), MIN(min), SUM(avg), COUNT(*), SUM(point) FROM temp_raw "
                   "WHERE channel_guid = ? AND rule_name = ? AND ts_ms >= ? AND ts_ms < ?",
                   {b.channelGuid, b.ruleName, fromMs, toMs}, rs);
        const std::int64_t n = rs.IsEOF() ? 0 : rs.GetInt64(3);
        // Fewer raw samples than the bucket counts: the retention deleted
        // some of them (the aggregates are kept longer), and the stored
        // aggregate is all that is left of them.
        if (n == 0 || n < b.n)
            continue;
        db.Execute("UPDATE temp_agg SET max = ?, min = ?, sum = ?, n = ?, point_sum = ? "
                   "WHERE channel_guid = ? AND rule_name = ? AND kind = ? AND bucket_start = ?",
                   {rs.GetInt(0), rs.GetInt(1), rs.GetInt64(2), static_cast<long long>(n), rs.GetInt64(4),
                    b.channelGuid, b.ruleName, b.kind, static_cast<long long>(b.bucketStart)});
        ++rewritten;
    }
    return rewritten;
}

} // namespace tempstore

// Only a reference is kept, so the store must outlive the repository.
CTempRepository::CTempRepository(CStore& store) : m_store(store) {}

bool CTempRepository::InsertRaw(const std::vector<TempRawRow>& rows)
{
    // An empty batch counts as success and opens no transaction.
    if (rows.empty())
        return true;
    return m_store.Write("temp_raw", [&rows](CSQLite3Conn& db) {
        tempstore::InsertRaw(db, rows);
        return true;
    });
}

bool CTempRepository::ReadSeries(const std::string& channelGuid, const std::string& ruleName, int kind,
                                 std::int64_t beginSec, std::int64_t endSec, std::int64_t cap,
                                 TempSeries& series) const
{
    // Cleared first, so a failed read does not leave the samples of an earlier call. A range over
    // the cap is no failure: the result is true and series.capped must be checked.
    series = TempSeries();
    return m_store.Read([&](CSQLite3Conn& db) {
        series = tempstore::ReadSeries(db, channelGuid, ruleName, kind, beginSec, endSec, cap);
        return true;
    });
}

bool CTempRepository::ReadSeriesWithAlarms(const std::string& channelGuid, const std::string& ruleName, int kind,
    std::int64_t beginSec, std::int64_t endSec, std::int64_t cap, TempSeries& series) const
{
    series = TempSeries();
    return m_store.Read([&](CSQLite3Conn& db) {
        series = tempstore::ReadSeries(db, channelGuid, ruleName, kind, beginSec, endSec, cap);
        // Coarser buckets are left without alarm samples.
        if (kind == tempkind::kRaw || kind == tempkind::kMinute)
            tempstore::AddAlarmSamples(db, channelGuid, ruleName, beginSec, endSec, series);
        // The alarms can push a series past the cap: with a cap of 1000, 998 saved samples and 5
        // added ones give 1003. The samples are then dropped and the count stays, as for a series
        // capped by ReadSeries.
        if (series.count > cap) {
            series.samples.clear();
            series.capped = true;
        }
        return true;
    });
}

// An empty list comes back both when there is no history and when the read failed.
std::vector<TempRuleKey> CTempRepository::RulesWithHistory() const
{
    std::vector<TempRuleKey> keys;
    m_store.Read([&keys](CSQLite3Conn& db) {
        keys = tempstore::RulesWithHistory(db);
        return true;
    });
    return keys;
}

std::int64_t CTempRepository::DeleteRawBefore(std::int64_t utcSeconds)
{
    std::int64_t deleted = -1;
    const bool ok = m_store.Write("temp_retention", [&](CSQLite3Conn& db) {
        deleted = tempstore::DeleteRawBefore(db, utcSeconds);
        return true;
    });
    // The number is set inside the transaction, before its outcome is known, so the result of
    // Write decides whether it is returned.
    return ok ? deleted : -1;
}

std::int64_t CTempRepository::DeleteAggBefore(std::int64_t utcSeconds)
{
    std::int64_t deleted = -1;
    const bool ok = m_store.Write("temp_retention", [&](CSQLite3Conn& db) {
        deleted = tempstore::DeleteAggBefore(db, utcSeconds);
        return true;
    });
    return ok ? deleted : -1;
}

// The result also counts buckets rewritten with unchanged values; -1 means the transaction failed.
std::int64_t CTempRepository::RebuildOpenBuckets()
{
    std::int64_t rewritten = -1;
    const bool ok = m_store.Write("temp_rebuild", [&](CSQLite3Conn& db) {
        rewritten = tempstore::RebuildOpenBuckets(db);
        return true;
    });
    return ok ? rewritten : -1;
}

} // namespace caddon
