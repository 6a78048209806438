#pragma once

// The stored temperature history: raw samples of every measuring rule
// (temp_raw) and their aggregates by minute, hour, day, week, month and
// year (temp_agg), kept in step in one transaction per insert.
//
// Times are UTC: a raw sample's time in milliseconds, a bucket by the UTC
// second it starts at. Minute, hour and day buckets are whole UTC minutes,
// hours and days; weeks start on Monday 00:00 UTC; months and years on the
// first day of the UTC calendar month or year. Temperatures are thousandths
// of a degree Celsius.
//
// The tempstore functions work on the caller's connection (inside a
// CStore::Write for changes, inside CStore::Read for reads), so another
// repository can join them to its own work in one transaction; database
// errors throw CSQlite3Error. CTempRepository runs each in its own Write or
// Read.

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {
class CSQLite3Conn;
} // namespace Ostrel

namespace caddon {

class CStore;

// Series kinds: the bucket kinds of temp_agg, then the raw samples.
namespace tempkind {
constexpr int kMinute = 0;
constexpr int kHour = 1;
constexpr int kDay = 2;
constexpr int kWeek = 3;
constexpr int kMonth = 4;
constexpr int kYear = 5;
constexpr int kRaw = 6;
constexpr int kBucketKinds = 6; // kMinute .. kYear
} // namespace tempkind

// One raw sample of one rule.
struct TempRawRow {
    std::string channelGuid;
    int presetNo = 0;
    std::string ruleName;
    std::int64_t tsMs = 0; // UTC milliseconds
    int max = 0;
    int min = 0;
    int avg = 0;
    int point = 0; // the value of a point rule; 0 for lines and areas
};

// One sample of a series as the history reads it: a raw sample, or a bucket
// with the maximum of its samples' maxima, the minimum of their minima, and
// the averages of their averages and points (rounded to the nearest
// thousandth, halves away from zero).
struct TempSample {
    std::int64_t tsMs = 0; // raw: the sample's time; bucket: its start
    int max = 0;
    int min = 0;
    int avg = 0;
    int point = 0;
    std::int64_t n = 1; // samples behind it (1 for raw)
};

struct TempSeries {
    // How many samples lie in the range, whether read or not.
    std::int64_t count = 0;
    // The samples oldest first; empty when count exceeds the cap.
    std::vector<TempSample> samples;
    bool capped = false; // count > cap: nothing was read
};

// A (channel, rule) pair with stored history.
struct TempRuleKey {
    std::string channelGuid;
    std::string ruleName;
};

// The UTC second at which the bucket of `kind` (kMinute .. kYear) holding
// `utcSeconds` starts; `utcSeconds` itself for any other kind.
std::int64_t TempBucketStart(int kind, std::int64_t utcSeconds);
// The start of the bucket after the one starting at `bucketStart`.
std::int64_t TempBucketEnd(int kind, std::int64_t bucketStart);

namespace tempstore {

// Inserts the rows and folds each into its six buckets.
void InsertRaw(Ostrel::CSQLite3Conn& db, const std::vector<TempRawRow>& rows);
// The samples of (channel, rule) of `kind` (kMinute .. kRaw) whose time
// (raw) or bucket start (aggregates) lies in [beginSec, endSec] (UTC
// seconds, both included; a raw sample counts by its whole second). At
// most `cap` samples are read: above it only the count is given.
TempSeries ReadSeries(Ostrel::CSQLite3Conn& db, const std::string& channelGuid, const std::string& ruleName,
                      int kind, std::int64_t beginSec, std::int64_t endSec, std::int64_t cap);
// Adds to `series` of (channel, rule) in [beginSec, endSec] the statistics
// the alarms of that rule kept of the second they were raised on, each as a
// sample of its own (n = 1) at a second no sample of the series has, keeping
// the samples oldest first. The saved samples are an interval apart, so
// without them the history around an alarm would miss the value it was
// raised on. The stored rows and aggregates, streams and exports keep the
// saved samples alone.
void AddAlarmSamples(Ostrel::CSQLite3Conn& db, const std::string& channelGuid, const std::string& ruleName,
    std::int64_t beginSec, std::int64_t endSec, TempSeries& series);
// Every (channel, rule) with stored history, by channel and rule name.
std::vector<TempRuleKey> RulesWithHistory(Ostrel::CSQLite3Conn& db);
// Deletes raw samples older than `utcSeconds`; the number deleted.
std::int64_t DeleteRawBefore(Ostrel::CSQLite3Conn& db, std::int64_t utcSeconds);
// Deletes the buckets that ended at or before `utcSeconds`; the number
// deleted. A bucket still open at that time stays whole.
std::int64_t DeleteAggBefore(Ostrel::CSQLite3Conn& db, std::int64_t utcSeconds);
// Recomputes the newest bucket of every (channel, rule, kind) from the raw
// samples it covers, unless fewer are stored than the bucket counts (the
// retention deleted some); returns the buckets rewritten.
std::int64_t RebuildOpenBuckets(Ostrel::CSQLite3Conn& db);

} // namespace tempstore

class CTempRepository final {
public:
    explicit CTempRepository(CStore& store);

    // One transaction ("temp_raw") for the rows and their buckets; false
    // when it failed (nothing stored).
    bool InsertRaw(const std::vector<TempRawRow>& rows);
    // False when the read failed.
    bool ReadSeries(const std::string& channelGuid, const std::string& ruleName, int kind, std::int64_t beginSec,
                    std::int64_t endSec, std::int64_t cap, TempSeries& series) const;
    // ReadSeries, then for raw samples and minute buckets (the series the
    // curves around an alarm read) AddAlarmSamples, in one read.
    bool ReadSeriesWithAlarms(const std::string& channelGuid, const std::string& ruleName, int kind,
        std::int64_t beginSec, std::int64_t endSec, std::int64_t cap, TempSeries& series) const;
    std::vector<TempRuleKey> RulesWithHistory() const;
    // -1 when the delete failed.
    std::int64_t DeleteRawBefore(std::int64_t utcSeconds);
    std::int64_t DeleteAggBefore(std::int64_t utcSeconds);
    std::int64_t RebuildOpenBuckets();

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
};

} // namespace caddon
