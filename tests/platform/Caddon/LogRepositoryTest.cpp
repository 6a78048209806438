// The operation-log store: the search criteria, the column filters (numeric
// columns matched by their decimal text), the fixed sort map, stable pages,
// the offered values, the snapshot bound and the retention cut-off.
#include "platform/Caddon/LogRepository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Caddon/RetentionJob.h"
#include "platform/Caddon/Store.h"

using namespace caddon;

namespace {

// Makes one row whose userGuid is derived from the name, so "ann" gets "{guid-ann}" and a GUID
// criterion and a name filter can pick the same rows. The default detail "d" is only for rows that
// Details() never reads: its substr(7) would throw on so short a text.
OpLogRow Row(std::int64_t time, const std::string& user, int mainType, int logType, const std::string& device,
             int category, const std::string& detail = "d")
{
    OpLogRow r;
    r.time = time;
    r.userName = user;
    r.userGuid = "{guid-" + user + "}";
    r.mainType = mainType;
    r.logType = logType;
    r.deviceName = device;
    r.deviceCategory = category;
    r.detail = detail;
    return r;
}

// Gives each test a fresh database with ten known rows. Row i carries the text "detail i", so a
// test states its expected result as a list of row numbers.
class LogRepositoryTest : public ::testing::Test {
protected:
    // Row i has time 1000 + 60 * i, and even rows belong to ann, odd ones to bob. Rows 0 to 6 are
    // operation logs and 7 to 9 system logs; i % 3 picks the log type, the device and the
    // category. Many expected strings below follow from this, so changing the formula means
    // working them out again.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        options.storageRoots = {{"D:", m_dir.path().toStdString()}};
        ASSERT_TRUE(m_store.Open(options));
        // Ten rows a minute apart: two users, both kinds, three devices.
        std::vector<OpLogRow> rows;
        for (int i = 0; i < 10; ++i)
            rows.push_back(Row(1000 + 60 * i, i % 2 ? "bob" : "ann", i < 7 ? kOperationLog : kSystemLog,
                               1300 + i % 3, "cam" + std::to_string(i % 3), i % 3 == 0 ? 1 : 3,
                               "detail " + std::to_string(i)));
        ASSERT_TRUE(m_logs.InsertMany(rows));
    }

    // Reads one page and reduces each row to its number: "detail 4" becomes "4" because the prefix
    // is seven characters long. The default limit of -1 asks for all rows. A failed Find is
    // reported as a test failure and then gives an empty list, so the caller can go on.
    std::vector<std::string> Details(const LogQuery& q, const LogFilter& f, LogOrder o = {}, std::int64_t offset = 0,
                                     std::int64_t limit = -1)
    {
        std::vector<std::string> out;
        const auto rows = m_logs.Find(q, f, o, offset, limit);
        EXPECT_TRUE(rows);
        if (rows)
            for (const OpLogRow& r : *rows)
                out.push_back(r.detail.substr(7));
        return out;
    }
    // Puts a comma after each item, the last one too, so rows 7 and 1 give "7,1," and no rows give
    // an empty string.
    static std::string Join(const std::vector<std::string>& v)
    {
        std::string s;
        for (const std::string& x : v)
            s += x + ",";
        return s;
    }

    // Declaration order matters: m_logs is built on m_store, and destruction runs backwards, so
    // the store is gone before the temporary directory removes its files.
    QTemporaryDir m_dir;
    CStore m_store;
    CLogRepository m_logs {m_store};
};

TEST_F(LogRepositoryTest, CriteriaAndFiltersNarrowTheRows)
{
    // A query lists user GUIDs, start time, end time, kinds and the highest id to include. Ids
    // start at 1, so a bound of 4 leaves rows 0 to 3. Filters combine with AND: log type 1301
    // holds for rows 1, 4 and 7, and of these bob has 7 and 1. The time range 1120 to 1300 covers
    // rows 2 to 5, both ends being exact row times.
    const struct {
        const char* name;
        LogQuery query;
        LogFilter filter;
        const char* expected; // details, newest first
    } cases[] = {
        {"everything", {}, {}, "9,8,7,6,5,4,3,2,1,0,"},
        {"one user", {{"{guid-bob}"}, {}, {}, kSystemLog | kOperationLog, {}}, {}, "9,7,5,3,1,"},
        {"time range, both ends included", {{}, 1120, 1300, kSystemLog | kOperationLog, {}}, {}, "5,4,3,2,"},
        {"operation logs only", {{}, {}, {}, kOperationLog, {}}, {}, "6,5,4,3,2,1,0,"},
        {"system logs only", {{}, {}, {}, kSystemLog, {}}, {}, "9,8,7,"},
        {"no kind ticked", {{}, {}, {}, 0, {}}, {}, ""},
        {"snapshot bound", {{}, {}, {}, 3, 4}, {}, "3,2,1,0,"},
        {"user name filter", {}, {{}, {}, {"ann"}, {}, {}, {}, {}, {}, {}}, "8,6,4,2,0,"},
        {"two column filters", {}, {{}, {"1301"}, {"bob"}, {}, {}, {}, {}, {}, {}}, "7,1,"},
        {"numeric filter by category text", {}, {{}, {}, {}, {}, {"1"}, {}, {}, {}, {}}, "9,6,3,0,"},
        {"numeric filter that is no number", {}, {{}, {"13x1"}, {}, {}, {}, {}, {}, {}, {}}, ""},
        {"numeric filter not canonical", {}, {{}, {"01301"}, {}, {}, {}, {}, {}, {}, {}}, ""},
        {"main type filter", {}, {{kSystemLog}, {}, {}, {}, {}, {}, {}, {}, {}}, "9,8,7,"},
        {"main type filter naming no type", {}, {{}, {}, {}, {}, {}, {}, {}, {}, {}, true}, ""},
        {"a value that no row holds", {}, {{}, {}, {"carl"}, {}, {}, {}, {}, {}, {}}, ""},
        {"quotes stay values", {}, {{}, {}, {"ann' OR '1'='1"}, {}, {}, {}, {}, {}, {}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Join(Details(c.query, c.filter)), c.expected) << c.name;
        // Count must apply the same conditions as Find, or the total shown beside a page would not
        // fit its rows.
        EXPECT_EQ(m_logs.Count(c.query, c.filter), static_cast<std::int64_t>(Details(c.query, c.filter).size()))
            << c.name;
    }
}

TEST_F(LogRepositoryTest, SortsThroughTheFixedMapAndPagesWithoutOverlap)
{
    // The lookup matches whole names exactly, case included, and yields an empty result for
    // anything else. No text from a request becomes a column by accident.
    EXPECT_FALSE(SortColumnOf("time; DROP TABLE op_logs"));
    EXPECT_FALSE(SortColumnOf("user_name"));
    EXPECT_FALSE(SortColumnOf("Time"));
    // Has to stop the test on an empty result, because the next line dereferences it.
    ASSERT_TRUE(SortColumnOf("subType"));
    EXPECT_EQ(*SortColumnOf("subType"), LogColumn::SubType);

    // Ties of the sort column keep the id order, so pages split cleanly.
    const LogOrder bySubType {LogColumn::SubType, false};
    // The sub type is 1300 + i % 3, so the rows fall into the groups 0,3,6,9 then 1,4,7 then
    // 2,5,8, each in ascending id order.
    EXPECT_EQ(Join(Details({}, {}, bySubType)), "0,3,6,9,1,4,7,2,5,8,");
    EXPECT_EQ(Join(Details({}, {}, bySubType, 0, 4)), "0,3,6,9,");
    EXPECT_EQ(Join(Details({}, {}, bySubType, 4, 4)), "1,4,7,2,");
    EXPECT_EQ(Join(Details({}, {}, bySubType, 8, 4)), "5,8,");
    // An offset beyond the last row is an empty page, not an error.
    EXPECT_EQ(Join(Details({}, {}, bySubType, 12, 4)), "");
    // In a descending sort the ties run by descending id as well: bob's rows come as 9, 7, 5
    // before 3 and 1.
    EXPECT_EQ(Join(Details({}, {}, {LogColumn::UserName, true}, 0, 3)), "9,7,5,");
}

TEST_F(LogRepositoryTest, OffersTheDistinctValuesOfTheQueryNotOfTheFilters)
{
    LogQuery operations;
    // Leaves rows 0 to 6, hence the single main type and the seven details expected below. Numeric
    // columns other than the main type are offered as text, the form in which the filters take
    // them.
    operations.kinds = kOperationLog;
    const auto offered = m_logs.Offered(operations);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->mainTypes, std::vector<int>({kOperationLog}));
    EXPECT_EQ(offered->logTypes, std::vector<std::string>({"1300", "1301", "1302"}));
    EXPECT_EQ(offered->userNames, std::vector<std::string>({"ann", "bob"}));
    EXPECT_EQ(offered->deviceCategories, std::vector<std::string>({"1", "3"}));
    EXPECT_EQ(offered->details.size(), 7u);

    // At most 200 values per column.
    std::vector<OpLogRow> many;
    // Adds 250 names, u1000 to u1249, which with ann and bob makes 252 distinct values, well over
    // the limit. Starting at 1000 keeps the names equally long, so text order and number order
    // agree.
    for (int i = 0; i < 250; ++i)
        many.push_back(Row(5000 + i, "u" + std::to_string(1000 + i), kOperationLog, 1, "dev", 1));
    ASSERT_TRUE(m_logs.InsertMany(many));
    const auto capped = m_logs.Offered({});
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->userNames.size(), static_cast<std::size_t>(CLogRepository::kMaxOfferedValues));
    EXPECT_EQ(capped->userNames.front(), "ann");
}

TEST_F(LogRepositoryTest, DeletesOnlyRowsOlderThanTheCutOff)
{
    // The cut-off itself is kept: rows 0 and 1, at 1000 and 1060, go, while row 2 at exactly 1120
    // stays. A second run with the same cut-off therefore finds nothing.
    EXPECT_EQ(m_logs.DeleteOlderThan(1120), 2);
    EXPECT_EQ(Join(Details({}, {})), "9,8,7,6,5,4,3,2,");
    EXPECT_EQ(m_logs.DeleteOlderThan(1120), 0);
    EXPECT_EQ(*m_logs.MaxId(), 10);
}

TEST(RetentionPeriods, CalendarMonthsBackFromNow)
{
    // 2026-03-31T12:00:00Z
    const std::int64_t now = 1774958400;
    // A day that the target month lacks rolls over into the next month instead of being cut to the
    // month's end. One month before 31 March 2026 is thus 3 March, 28 days back, with the time of
    // day unchanged.
    const struct {
        int setting;
        int months;
        std::int64_t cutoff;
    } cases[] = {
        {0, 24, 1711886400},  // 2024-03-31T12:00:00Z
        {1, 12, 1743422400},  // 2025-03-31T12:00:00Z
        {2, 6, 1759320000},   // 2025-09-31 does not exist: 2025-10-01T12:00:00Z
        {3, 3, 1767182400},   // 2025-12-31T12:00:00Z
        {4, 1, 1772539200},   // 2026-02-31 is 2026-03-03T12:00:00Z
        {7, 24, 1711886400},  // unknown settings keep the longest period
        {-1, 24, 1711886400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RetentionMonths(c.setting), c.months) << c.setting;
        EXPECT_EQ(MonthsBefore(now, RetentionMonths(c.setting)), c.cutoff) << c.setting;
    }
}

} // namespace
