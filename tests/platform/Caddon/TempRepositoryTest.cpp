/*
 * Exercises the temperature history over an SQLite store in a temporary directory: raw samples go
 * in through InsertRaw and come back through ReadSeries, either as stored or as minute to year
 * buckets, and retention and rebuilding then work on the same data. The bucket arithmetic is
 * tested first and needs no store. The other tests share a fixture that opens a fresh store for
 * each, and they use plain SQL where stored rows are counted or buckets are damaged on purpose.
 * Sample times are milliseconds while ranges, bucket bounds and retention cuts are whole seconds,
 * hence the factors of 1000.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

using namespace caddon;
using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

namespace {

// 2026-12-15 18:00:00 UTC, a Tuesday.
constexpr std::int64_t kT0 = 1797357600;

class TempRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a store
        // that did not open.
        ASSERT_TRUE(m_dir.isValid());
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        ASSERT_TRUE(m_store.Open(options));
    }

    // The readings come in the order max, min, avg, and tsMs is in milliseconds. Channel and
    // preset are fixed, so series differ by rule name unless a test changes channelGuid
    // afterwards.
    static TempRawRow Row(const std::string& rule, std::int64_t tsMs, int max, int min, int avg, int point = 0)
    {
        TempRawRow r;
        r.channelGuid = "ch-1";
        r.presetNo = 1;
        r.ruleName = rule;
        r.tsMs = tsMs;
        r.max = max;
        r.min = min;
        r.avg = avg;
        r.point = point;
        return r;
    }

    // The range is in seconds. The read itself must succeed even where nothing matches, so an
    // empty answer is told from a failed one: the first shows in count, the second fails here.
    TempSeries Read(const std::string& rule, int kind, std::int64_t begin, std::int64_t end,
                    std::int64_t cap = 100000) const
    {
        TempSeries s;
        EXPECT_TRUE(m_repo.ReadSeries("ch-1", rule, kind, begin, end, cap, s));
        return s;
    }

    std::int64_t Scalar(const std::string& sql) const
    {
        // No COUNT(*) can be -1, so a query that yields no row is not mistaken for a count of
        // zero.
        std::int64_t v = -1;
        m_store.Read([&](CSQLite3Conn& db) {
            CSQLite3Recordset rs;
            db.Execute(sql, rs);
            v = rs.IsEOF() ? -1 : rs.GetInt64(0);
            return true;
        });
        return v;
    }

    // Members are destroyed in reverse order: the repository goes before the store it refers to,
    // and the store before the directory that holds its file.
    QTemporaryDir m_dir;
    CStore m_store;
    CTempRepository m_repo {m_store};
};

TEST(TempBucketTest, StartsAndEndsOfEveryKind)
{
    struct Case {
        const char* name;
        int kind;
        std::int64_t at;
        std::int64_t start;
        std::int64_t end;
    };
    // The rows before 1970 need rounding down, not towards zero: second -1 belongs to the day
    // starting at -86400, where plain integer division would give 0. Second 0 is a Thursday, so
    // its week starts three days earlier.
    const Case cases[] = {
        {"minute", tempkind::kMinute, kT0 + 61, kT0 + 60, kT0 + 120},
        {"hour", tempkind::kHour, kT0 + 3599, kT0, kT0 + 3600},
        {"day", tempkind::kDay, kT0 + 3600, kT0 - 18 * 3600, kT0 + 6 * 3600},
        // Monday 2026-12-14 00:00 UTC.
        {"week", tempkind::kWeek, kT0, 1797206400, 1797206400 + 7 * 86400},
        {"week starts on its Monday", tempkind::kWeek, 1797206400, 1797206400, 1797206400 + 7 * 86400},
        // 2026-12-01 to 2027-01-01.
        {"month across a year end", tempkind::kMonth, kT0, 1796083200, 1798761600},
        // 2024-02-29 12:00 lies in February 2024 (29 days).
        {"leap February", tempkind::kMonth, 1709208000, 1706745600, 1709251200},
        {"year", tempkind::kYear, kT0, 1767225600, 1798761600},
        {"before 1970", tempkind::kDay, -1, -86400, 0},
        {"Monday before 1970", tempkind::kWeek, 0, -3 * 86400, 4 * 86400},
    };
    for (const Case& c : cases) {
        // The start is asked for a time inside the bucket, the end for the start itself. The end
        // is exclusive: kT0 + 61 falls in the minute from kT0 + 60 to kT0 + 120, and kT0 + 120
        // opens the next one.
        EXPECT_EQ(TempBucketStart(c.kind, c.at), c.start) << c.name;
        EXPECT_EQ(TempBucketEnd(c.kind, c.start), c.end) << c.name;
    }
}

TEST_F(TempRepositoryTest, BucketsFollowTheRawRowsOfEveryKind)
{
    std::vector<TempRawRow> rows;
    // 150 s at 1 s: minutes of 60, 60 and 30 samples. Averages 10001, 10002 …
    for (int i = 0; i < 150; ++i)
        rows.push_back(Row("Area1", (kT0 + i) * 1000 + 250, 30000 + (i * 37) % 1000, 5000 - i, 10000 + i, 0));
    rows.push_back(Row("P1", kT0 * 1000, 7001, 7001, 7001, 7001));
    rows.push_back(Row("P1", kT0 * 1000 + 1000, 7002, 7002, 7002, 7002));
    ASSERT_TRUE(m_repo.InsertRaw(rows));

    // The last sample lies 250 ms into second kT0 + 149 and still belongs to the range.
    const TempSeries raw = Read("Area1", tempkind::kRaw, kT0, kT0 + 149);
    ASSERT_EQ(raw.count, 150);
    ASSERT_EQ(raw.samples.size(), 150u);
    EXPECT_EQ(raw.samples.front().tsMs, kT0 * 1000 + 250);

    const TempSeries minutes = Read("Area1", tempkind::kMinute, kT0, kT0 + 3600);
    ASSERT_EQ(minutes.samples.size(), 3u);
    // Each minute is worked out again from the raw samples and compared with the stored bucket,
    // whose tsMs is the start of its minute. The starting values of mx and mn lie far outside the
    // readings, so the first sample replaces both.
    for (std::size_t b = 0; b < 3; ++b) {
        int mx = -1000000, mn = 1000000;
        std::int64_t sum = 0, n = 0;
        for (const TempSample& s : raw.samples) {
            if (s.tsMs / 1000 / 60 * 60 != minutes.samples[b].tsMs / 1000)
                continue;
            mx = std::max(mx, s.max);
            mn = std::min(mn, s.min);
            sum += s.avg;
            ++n;
        }
        EXPECT_EQ(minutes.samples[b].max, mx) << b;
        EXPECT_EQ(minutes.samples[b].min, mn) << b;
        EXPECT_EQ(minutes.samples[b].n, n) << b;
        // This is the mean rounded half up in integers. In the first minute the averages run from
        // 10000 to 10059, so sum is 601770 and (1203540 + 60) / 120 gives 10030 for a mean of
        // 10029.5.
        EXPECT_EQ(minutes.samples[b].avg, (2 * sum + n) / (2 * n)) << b;
    }
    // All 150 seconds fall within one hour, so each longer kind has one bucket with every sample
    // in it. The range opens at the bucket's own start, which for a year lies months before kT0.
    for (int kind : {tempkind::kHour, tempkind::kDay, tempkind::kWeek, tempkind::kMonth, tempkind::kYear}) {
        const TempSeries one = Read("Area1", kind, TempBucketStart(kind, kT0), kT0);
        ASSERT_EQ(one.samples.size(), 1u) << kind;
        EXPECT_EQ(one.samples[0].n, 150) << kind;
        EXPECT_EQ(one.samples[0].min, 5000 - 149) << kind;
    }
    // A point's values average too; 7001.5 rounds up.
    const TempSeries point = Read("P1", tempkind::kMinute, kT0, kT0);
    ASSERT_EQ(point.samples.size(), 1u);
    EXPECT_EQ(point.samples[0].point, 7002);
    EXPECT_EQ(point.samples[0].avg, 7002);
}

TEST_F(TempRepositoryTest, RangesAreWholeSecondsBothEndsIncluded)
{
    // The rows sit on the edges: 1 ms before the range, its first millisecond, its last one at kT0
    // + 1.999 s, and the first one after it. Only the middle two may come back.
    ASSERT_TRUE(m_repo.InsertRaw({Row("R", kT0 * 1000 - 1, 1, 1, 1), Row("R", kT0 * 1000, 2, 2, 2),
                                  Row("R", kT0 * 1000 + 999 + 1000, 3, 3, 3), Row("R", kT0 * 1000 + 2000, 4, 4, 4)}));
    const TempSeries s = Read("R", tempkind::kRaw, kT0, kT0 + 1);
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.samples[0].max, 2);
    EXPECT_EQ(s.samples[1].max, 3);
    EXPECT_EQ(Read("R", tempkind::kRaw, kT0 + 1, kT0).count, 0) << "an inverted range";
    EXPECT_EQ(Read("R", 7, kT0, kT0 + 10).count, 0) << "an unknown kind";
    EXPECT_EQ(Read("other", tempkind::kRaw, kT0 - 10, kT0 + 10).count, 0);
}

// The raw and minute history answers add the statistics an alarm kept of
// its second where no sample has that second; the saved rows, their buckets
// and the plain read stay as stored.
TEST_F(TempRepositoryTest, RawHistoryWithAlarmsAddsTheAlarmsOwnSeconds)
{
    ASSERT_TRUE(m_repo.InsertRaw({ Row("R", kT0 * 1000, 10, 1, 5), Row("R", (kT0 + 60) * 1000, 20, 2, 6) }));
    struct Alarm {
        const char* rule;
        std::int64_t tsMs;
        bool sample;
        int max;
    };
    const Alarm alarms[] = {
        { "R", (kT0 + 3) * 1000 + 250, true, 31 }, // between the saved samples: added
        { "R", (kT0 + 3) * 1000 + 700, true, 32 }, // the alarm after an alert of that second: one sample
        { "R", (kT0 + 60) * 1000 + 400, true, 33 }, // a saved second: the saved sample stays alone
        { "other", (kT0 + 10) * 1000, true, 34 }, // another rule
        { "R", (kT0 + 121) * 1000, true, 35 }, // past the range
        { "R", (kT0 + 30) * 1000, false, 36 }, // an alarm without a sample
    };
    CAlarmRepository repo(m_store);
    int n = 0;
    for (const Alarm& a : alarms) {
        // The readings all derive from max, so a wrong column shows up: an alarm with max 31 has
        // min -31, average 15 (31 / 2 cut down) and point 32.
        AlarmRow row;
        row.guid = "alarm-" + std::to_string(++n);
        row.eventType = 1;
        row.occurTime = a.tsMs / 1000;
        row.receiveTime = row.occurTime;
        row.channelGuid = "ch-1";
        row.ruleName = a.sample ? a.rule : "";
        row.hasSample = a.sample;
        row.sampleMs = a.tsMs;
        row.sampleMax = a.max;
        row.sampleMin = -a.max;
        row.sampleAvg = a.max / 2;
        row.samplePoint = a.max + 1;
        ASSERT_TRUE(repo.Insert(row, {}));
    }

    TempSeries s;
    ASSERT_TRUE(m_repo.ReadSeriesWithAlarms("ch-1", "R", tempkind::kRaw, kT0, kT0 + 120, 100000, s));
    ASSERT_EQ(s.count, 3);
    ASSERT_EQ(s.samples.size(), 3u);
    // The alarm's sample keeps its own milliseconds and is sorted in between the saved ones. Of
    // the two alarms in second kT0 + 3 the one with 31 is given, and at kT0 + 60 the saved 20 wins
    // over the alarm's 33.
    const std::int64_t times[] = { kT0 * 1000, (kT0 + 3) * 1000 + 250, (kT0 + 60) * 1000 };
    const int maxima[] = { 10, 31, 20 };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.samples[i].tsMs, times[i]) << i;
        EXPECT_EQ(s.samples[i].max, maxima[i]) << i;
    }
    EXPECT_EQ(s.samples[1].min, -31);
    EXPECT_EQ(s.samples[1].avg, 15);
    EXPECT_EQ(s.samples[1].point, 32);

    // Above the cap with the alarm's sample: only the count.
    ASSERT_TRUE(m_repo.ReadSeriesWithAlarms("ch-1", "R", tempkind::kRaw, kT0, kT0 + 120, 2, s));
    EXPECT_TRUE(s.capped);
    EXPECT_EQ(s.count, 3);
    EXPECT_TRUE(s.samples.empty());

    // The minute buckets read with the alarms: the alarm's sample between
    // them, the buckets as stored; an hour bucket alone.
    ASSERT_TRUE(m_repo.ReadSeriesWithAlarms("ch-1", "R", tempkind::kMinute, kT0, kT0 + 120, 100000, s));
    // Both minute buckets hold a single saved row, so their n is 1 like that of the alarm's
    // sample, and their maxima equal the raw ones. The alarm at kT0 + 60 is left out again because
    // a bucket starts in that second.
    ASSERT_EQ(s.samples.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.samples[i].tsMs, times[i]) << i;
        EXPECT_EQ(s.samples[i].max, maxima[i]) << i;
        EXPECT_EQ(s.samples[i].n, 1) << i;
    }
    ASSERT_TRUE(m_repo.ReadSeriesWithAlarms("ch-1", "R", tempkind::kHour, kT0, kT0 + 120, 100000, s));
    ASSERT_EQ(s.samples.size(), 1u);
    // The alarms' 31 and 33 would show here as a higher n or max if they had entered the hour.
    EXPECT_EQ(s.samples[0].n, 2);
    EXPECT_EQ(s.samples[0].max, 20);

    EXPECT_EQ(Read("R", tempkind::kRaw, kT0, kT0 + 120).count, 2);
    EXPECT_EQ(Read("R", tempkind::kMinute, kT0, kT0 + 120).count, 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp_raw"), 2);
}

TEST_F(TempRepositoryTest, AboveTheCapOnlyTheCountIsGiven)
{
    std::vector<TempRawRow> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back(Row("R", (kT0 + i) * 1000, i, i, i));
    ASSERT_TRUE(m_repo.InsertRaw(rows));
    const TempSeries over = Read("R", tempkind::kRaw, kT0, kT0 + 100, 10);
    EXPECT_EQ(over.count, 11);
    EXPECT_TRUE(over.capped);
    EXPECT_TRUE(over.samples.empty());
    // The cap is inclusive: 11 rows under a cap of 11 are all given.
    const TempSeries at = Read("R", tempkind::kRaw, kT0, kT0 + 100, 11);
    EXPECT_FALSE(at.capped);
    EXPECT_EQ(at.samples.size(), 11u);
}

TEST_F(TempRepositoryTest, CatalogueAndRetention)
{
    TempRawRow other = Row("B", kT0 * 1000, 1, 1, 1);
    other.channelGuid = "ch-0";
    ASSERT_TRUE(m_repo.InsertRaw({Row("B", (kT0 - 7200) * 1000, 1, 1, 1), Row("A", kT0 * 1000, 1, 1, 1), other}));
    // The keys come sorted by channel, then by rule, and not in the order of insertion: ch-0 with
    // B, ch-1 with A, ch-1 with B.
    const std::vector<TempRuleKey> keys = m_repo.RulesWithHistory();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].channelGuid, "ch-0");
    EXPECT_EQ(keys[1].ruleName, "A");
    EXPECT_EQ(keys[2].ruleName, "B");

    EXPECT_EQ(m_repo.DeleteRawBefore(kT0 - 60), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp_raw"), 2);
    // Cut at kT0 + 30: the minute and hour buckets of kT0 - 7200 end before
    // it; the day and longer ones and the open minute at kT0 stay whole.
    EXPECT_EQ(m_repo.DeleteAggBefore(kT0 + 30), 2);
    // The two rules with a sample at kT0 keep their minute, since it ends at kT0 + 60, after the
    // cut.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp_agg WHERE kind = 0 AND bucket_start = " + std::to_string(kT0)), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp_agg WHERE kind = 5"), 3);
}

TEST_F(TempRepositoryTest, RebuildRepairsTheNewestBucketsFromTheRawRows)
{
    std::vector<TempRawRow> rows;
    for (int i = 0; i < 90; ++i)
        rows.push_back(Row("R", (kT0 + i) * 1000, 100 + i, 50 - i, 70 + i));
    ASSERT_TRUE(m_repo.InsertRaw(rows));
    // Buckets left behind by a write that did not finish: wrong in every
    // column.
    ASSERT_TRUE(m_store.Write("t", [](CSQLite3Conn& db) {
        // The damage covers every bucket of two kinds, closed ones too, so the checks below can
        // tell which buckets the rebuild touches.
        db.Execute("UPDATE temp_agg SET max = 0, min = 0, sum = 0, n = 1 WHERE kind IN (0, 3)");
        return true;
    }));
    EXPECT_EQ(m_repo.RebuildOpenBuckets(), 6) << "the newest bucket of each kind";
    const TempSeries minutes = Read("R", tempkind::kMinute, kT0, kT0 + 3600);
    ASSERT_EQ(minutes.samples.size(), 2u);
    EXPECT_EQ(minutes.samples[0].n, 1) << "a closed minute is left as it was";
    EXPECT_EQ(minutes.samples[1].n, 30);
    EXPECT_EQ(minutes.samples[1].max, 100 + 89);
    EXPECT_EQ(minutes.samples[1].min, 50 - 89);
    const TempSeries week = Read("R", tempkind::kWeek, TempBucketStart(tempkind::kWeek, kT0), kT0);
    ASSERT_EQ(week.samples.size(), 1u);
    EXPECT_EQ(week.samples[0].n, 90);
    // The rounding is the same as on insertion, so a rebuilt bucket does not differ from one kept
    // up to date row by row.
    EXPECT_EQ(week.samples[0].avg, 115) << "the mean of 70..159 is 114.5";

    // Once the retention cut into a bucket, its aggregate is all there is.
    ASSERT_GE(m_repo.DeleteRawBefore(kT0 + 10), 0);
    // The cut removed 10 of the 90 rows. The hour and the longer kinds count 90 samples with 80
    // left, so a rebuild would lose ten of them; the minute from kT0 + 60 still has its 30.
    EXPECT_EQ(m_repo.RebuildOpenBuckets(), 1) << "only the newest minute still has all its raw rows";
    EXPECT_EQ(Read("R", tempkind::kHour, kT0, kT0).samples.at(0).n, 90);
    EXPECT_EQ(Read("R", tempkind::kDay, kT0 - 86400, kT0).samples.at(0).n, 90);

    // A bucket that counts more samples than are stored is kept as it is.
    ASSERT_TRUE(m_store.Write("t", [](CSQLite3Conn& db) {
        // This minute has no raw row at all and is now the newest of its kind, so the one at kT0 +
        // 60 is no longer a candidate for the rebuild.
        db.Execute("INSERT INTO temp_agg VALUES('ch-1', 'R', 0, " + std::to_string(kT0 + 600) + ", 1, 1, 1, 1, 0)");
        return true;
    }));
    EXPECT_EQ(m_repo.RebuildOpenBuckets(), 0);
    EXPECT_EQ(Read("R", tempkind::kMinute, kT0 + 600, kT0 + 600).samples.size(), 1u);
}

} // namespace
