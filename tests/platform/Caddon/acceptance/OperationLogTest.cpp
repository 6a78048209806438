// Operation logs end to end: records posted by the client's request path
// (the user name encrypted with the session key, as the client's log sink
// sends it), searched, filtered, paged and backed up through the client's
// typed log requests; and the daily retention job over logs, alarms with
// their picture files and temperatures, moved by the injected clock.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/LogRoutes.h"
#include "platform/Caddon/RetentionJob.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/LogComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

namespace acceptance {
namespace {

namespace r = protocol::routes;

constexpr std::int64_t kStart = kStartClockMs / 1000;

std::string LocalText(std::int64_t utcSeconds, const char* format = "%Y-%m-%d %H:%M:%S")
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm {};
    ::localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

std::int64_t Scalar(const std::string& sql)
{
    std::int64_t value = -1;
    caddon::detail::CurrentService()->store()->Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute(sql, rs);
        value = rs.GetInt64(0);
        return true;
    });
    return value;
}

class OperationLogTest : public AcceptanceTest {
protected:
    static void SetUpTestSuite()
    {
        AcceptanceTest::SetUpTestSuite();
        clientframework::initCommunicationLibraries();
    }
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        registerAdmin();
        m_encryption = clientframework::makeEncryptionWrapForTesting();
    }

    // A record as the client's log manager composes it, the name encrypted
    // under the session key (plain when `encrypt` is false).
    protocol::Log record(std::int64_t time, const std::string& user, int mainType, int logType,
                         const std::string& device, const std::string& detail, bool encrypt = true)
    {
        protocol::Log log;
        log.mainType = mainType;
        log.logType = logType;
        log.time = LocalText(time);
        std::vector<std::string> out;
        if (encrypt) {
            EXPECT_TRUE(m_encryption->encrypt(out, {user}));
        }
        log.userName = encrypt && !out.empty() ? out[0] : user;
        log.userGUID = "{user-" + user + "}";
        log.deviceName = device;
        log.deviceCategory = 1;
        log.detailInfo = detail;
        return log;
    }
    bool post(const protocol::Log& log)
    {
        HttpResponseParam reply;
        return clientRequest(reply, r::kLogWrite, wrapBody(log));
    }

    // The log page's three requests.
    static protocol::LogCodition newSearch(std::vector<std::string> users, std::int64_t begin, std::int64_t end,
                                           int pageSize)
    {
        protocol::LogCodition c;
        c.isQuery = true;
        c.logQueryCondition.userGUIDList = std::move(users);
        c.logQueryCondition.beginTime = LocalText(begin, "%Y-%m-%dT%H:%M:%S");
        c.logQueryCondition.endTime = LocalText(end, "%Y-%m-%dT%H:%M:%S");
        c.logQueryCondition.logType = 3;
        c.logFilterCondition.pageSize = pageSize;
        c.logFilterCondition.pageNo = 1;
        c.logFilterCondition.sortRole = "time";
        c.logFilterCondition.descending = true;
        return c;
    }
    static protocol::LogCodition pageOf(protocol::LogCodition c, int pageSize, int pageNo)
    {
        c.isQuery = false;
        c.logFilterCondition = protocol::LogFilterCondition();
        c.logFilterCondition.pageSize = pageSize;
        c.logFilterCondition.pageNo = pageNo;
        c.logFilterCondition.pageChangeOnly = true;
        c.logFilterCondition.sortRole = "time";
        c.logFilterCondition.descending = true;
        return c;
    }
    static std::string details(const protocol::LogFilterConditionSupportedData& d)
    {
        std::string s;
        for (const protocol::LogData& row : d.logDataList)
            s += row.detailInfo + ",";
        return s;
    }

    std::unique_ptr<tirel::IEncryption> m_encryption;
};

TEST_F(OperationLogTest, PostedRecordsAreSearchedFilteredPagedAndBackedUp)
{
    // Six records of two users a minute apart, and one of each user outside
    // the searched range.
    const struct {
        std::int64_t time;
        const char* user;
        int mainType;
        int logType;
        const char* device;
        const char* detail;
    } records[] = {
        {kStart - 7200, "ann", 2, 1300, "Gate", "early"},
        {kStart + 60, "ann", 2, 1300, "Gate", "a1"},
        {kStart + 120, "bob", 2, 1400, "Gate", "b1"},
        {kStart + 180, "ann", 1, 1800, "Yard", "a2"},
        {kStart + 240, "ann", 2, 1400, "Yard", "a3"},
        {kStart + 300, "bob", 2, 1300, "Yard", "b2"},
        {kStart + 360, "ann", 2, 1300, "Gate", "a4"},
        {kStart + 7200, "bob", 2, 1300, "Gate", "late"},
    };
    for (const auto& rec : records)
        ASSERT_TRUE(post(record(rec.time, rec.user, rec.mainType, rec.logType, rec.device, rec.detail))) << rec.detail;

    // A new search of both users over the range, two rows a page.
    protocol::LogCodition search = newSearch({"{user-ann}", "{user-bob}"}, kStart, kStart + 3600, 2);
    protocol::LogFilterConditionSupportedData page;
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, search));
    EXPECT_EQ(page.total, 6);
    EXPECT_EQ(page.pageNo, 1);
    EXPECT_EQ(page.pageSize, 2);
    EXPECT_EQ(details(page), "a4,b2,");
    ASSERT_EQ(page.logDataList.size(), 2u);
    EXPECT_EQ(page.logDataList[0].userName, "ann"); // stored decrypted
    EXPECT_EQ(page.logDataList[0].time, LocalText(kStart + 360));
    EXPECT_EQ(page.logDataList[0].mainType, "Operation Log");
    EXPECT_EQ(page.logDataList[0].logType, "Search Logs"); // the type's readable name
    const protocol::LogFilterConditionSupported& offered = page.logFilterConditionSupported;
    EXPECT_EQ(offered.userNameList, std::vector<std::string>({"ann", "bob"}));
    EXPECT_EQ(offered.mainTypeList, std::vector<std::string>({"System Log", "Operation Log"}));
    EXPECT_EQ(offered.logTypeList,
              std::vector<std::string>({"Search Logs", "Back Up Logs", "Save Local Configuration"}));
    EXPECT_EQ(offered.deviceNameList, std::vector<std::string>({"Gate", "Yard"}));
    EXPECT_EQ(offered.detailList.size(), 6u);

    // One user only.
    protocol::LogCodition bobOnly = newSearch({"{user-bob}"}, kStart, kStart + 3600, 50);
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, bobOnly));
    EXPECT_EQ(details(page), "b2,b1,");

    // Pages of the current search.
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, search));
    protocol::LogCodition next = pageOf(search, 2, 2);
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, next));
    EXPECT_EQ(details(page), "a3,a2,");
    EXPECT_EQ(page.total, 6);
    next = pageOf(search, 4, 2);
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, next));
    EXPECT_EQ(details(page), "b1,a1,");

    // A column filter re-queries within the search: two filters, another sort.
    protocol::LogCodition filter = search;
    filter.isQuery = false;
    filter.logFilterCondition.pageSize = 10;
    filter.logFilterCondition.sortRole = "deviceName";
    filter.logFilterCondition.descending = false;
    // A shown name and a bare number both name a type.
    filter.logFilterCondition.logTypeList = {"Search Logs", "1400"};
    filter.logFilterCondition.userNameList = {"ann"};
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, filter));
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(details(page), "a1,a4,a3,");
    // The offered values stay those of the search, not of the filter.
    EXPECT_EQ(page.logFilterConditionSupported.userNameList, std::vector<std::string>({"ann", "bob"}));
    // A page change keeps the filter and its sort.
    next = pageOf(search, 2, 2);
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, next));
    EXPECT_EQ(details(page), "a3,");

    // A record arriving now stays out of the running search's pages.
    ASSERT_TRUE(post(record(kStart + 400, "ann", 2, 1300, "Gate", "a5")));
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, next));
    EXPECT_EQ(page.total, 3);

    // A sort column outside the map is refused; the result set is unchanged.
    for (const char* bad : {"user_name", "time DESC", "time; DROP TABLE op_logs", "Time", "id"}) {
        protocol::LogCodition refused = filter;
        refused.logFilterCondition.sortRole = bad;
        protocol::LogFilterConditionSupportedData none;
        EXPECT_FALSE(tirel::CSearchFilterLogsComm::request(none, refused)) << bad;
        EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 400)) << bad;
    }
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, next));
    EXPECT_EQ(details(page), "a3,");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM op_logs"), 9);

    // The backup returns every row of the last search, in its order.
    protocol::LogFilterConditionSupportedData backup;
    ASSERT_TRUE(tirel::CLogBackupComm::request(backup));
    EXPECT_EQ(details(backup), "a1,a4,a3,");
    EXPECT_EQ(backup.total, 3);
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, search));
    ASSERT_TRUE(tirel::CLogBackupComm::request(backup));
    EXPECT_EQ(details(backup), "a5,a4,b2,a3,a2,b1,a1,");

    // The same filter sent again keeps its count while nothing is deleted,
    // and counts again after a delete.
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, filter));
        EXPECT_EQ(page.total, 4);
        EXPECT_EQ(details(page), "a1,a4,a5,a3,");
    }
    caddon::CLogRepository& logs = caddon::detail::CurrentService()->logRoutesForTesting()->repository();
    ASSERT_EQ(logs.DeleteOlderThan(kStart + 90), 2); // "early" and a1
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, filter));
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(details(page), "a4,a5,a3,");
    next = pageOf(search, 2, 2);
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, next));
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(details(page), "a3,");
}

// The user logs name their object, a user, encrypted under the session key
// as the writer is: it is stored readable. Other objects, and a name that
// does not decrypt, are kept as they came.
TEST_F(OperationLogTest, AUserLogsObjectIsStoredByItsName)
{
    const auto withObject = [this](int index, int logType, const std::string& name, bool encrypt) {
        protocol::Log log = record(kStart + 60 + index, "ann", 2, logType, "", "u" + std::to_string(index));
        std::vector<std::string> out;
        EXPECT_TRUE(m_encryption->encrypt(out, {name}));
        log.elementName = encrypt && !out.empty() ? out[0] : name;
        log.elementType = 1;
        return log;
    };
    const struct {
        int logType;
        const char* name;
        bool encrypt;
        const char* stored; // null: the text that was sent
    } cases[] = {
        {1900, "operator2", true, "operator2"},
        {1901, "operator3", true, "operator3"},
        {1902, "operator4", true, "operator4"},
        {1902, "plain name", false, "plain name"},
        {200, "Camera 1", true, nullptr},
    };
    std::map<std::string, std::string> sent;
    int index = 0;
    for (const auto& c : cases) {
        const protocol::Log log = withObject(++index, c.logType, c.name, c.encrypt);
        sent[log.detailInfo] = c.stored ? c.stored : log.elementName;
        ASSERT_TRUE(post(log)) << c.logType;
    }
    protocol::LogCodition search = newSearch({"{user-ann}"}, kStart, kStart + 3600, 20);
    protocol::LogFilterConditionSupportedData page;
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, search));
    ASSERT_EQ(page.logDataList.size(), sent.size());
    for (const protocol::LogData& row : page.logDataList)
        EXPECT_EQ(row.elementName, sent[row.detailInfo]) << row.detailInfo;
}

TEST_F(OperationLogTest, RefusedRecordsStoreNothingAndABackupNeedsASearch)
{
    protocol::LogFilterConditionSupportedData backup;
    EXPECT_FALSE(tirel::CLogBackupComm::request(backup));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(20, 4800));

    const struct {
        const char* name;
        protocol::Log log;
    } refused[] = {
        {"plain user name", record(kStart, "ann", 2, 1300, "Gate", "x", false)},
        {"empty user name", record(kStart, "", 2, 1300, "Gate", "x", false)},
        {"unknown main type", record(kStart, "ann", 7, 1300, "Gate", "x")},
        {"time in another form", [this] {
             protocol::Log l = record(kStart, "ann", 2, 1300, "Gate", "x");
             l.time = "06/12/2025 05:46";
             return l;
         }()},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(post(c.log)) << c.name;
        EXPECT_EQ(lastPair(), std::make_pair(1, 400)) << c.name;
    }
    HttpResponseParam reply;
    EXPECT_FALSE(clientRequest(reply, r::kLogWrite, "{\"nolog\":{}}"));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM op_logs"), 0);

    // Paging and list sizes out of range are refused; the most values that
    // fit one statement still search.
    const struct {
        const char* name;
        int pageSize;
        int pageNo;
        std::size_t values;
        bool ok;
    } limits[] = {
        {"negative page size", -1, 1, 0, false},
        {"page size above the limit", caddon::CLogRoutes::kMaxPageSize + 1, 1, 0, false},
        {"negative page", 10, -1, 0, false},
        {"far page", 10, 1000000, 0, true},
        {"most filter values", 10, 1, caddon::CLogRoutes::kMaxListValues, true},
        {"one value too many", 10, 1, caddon::CLogRoutes::kMaxListValues + 1, false},
    };
    for (const auto& c : limits) {
        protocol::LogCodition cond = newSearch({"{user-ann}"}, kStart - 60, kStart + 60, c.pageSize);
        cond.logFilterCondition.pageNo = c.pageNo;
        for (std::size_t i = 1; i < c.values; ++i)
            cond.logFilterCondition.detailList.push_back("detail " + std::to_string(i));
        protocol::LogFilterConditionSupportedData out;
        EXPECT_EQ(tirel::CSearchFilterLogsComm::request(out, cond), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 400)) << c.name;
        }
    }

    // A session that ends takes its result set along.
    protocol::LogCodition search = newSearch({}, kStart - 60, kStart + 60, 10);
    protocol::LogFilterConditionSupportedData page;
    ASSERT_TRUE(tirel::CSearchFilterLogsComm::request(page, search));
    EXPECT_EQ(page.total, 0);
    EXPECT_EQ(caddon::detail::CurrentService()->logRoutesForTesting()->ResultSetCountForTesting(), 1u);
    ASSERT_TRUE(clientLogout());
    EXPECT_EQ(caddon::detail::CurrentService()->logRoutesForTesting()->ResultSetCountForTesting(), 0u);

    // Before log-in a record is refused with 1-401.
    const protocol::Log log = record(kStart, "ann", 2, 1300, "Gate", "x", false);
    EXPECT_FALSE(clientRequest(reply, r::kLogWrite, wrapBody(log)));
    EXPECT_EQ(lastPair(), std::make_pair(1, 401));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM op_logs"), 0);
}

// Each retention setting, with the clock moved past it: what is older than
// the period goes (logs, alarms with their picture files, raw temperatures;
// aggregates after twice the period), what is newer stays.
TEST_F(OperationLogTest, RetentionDeletesWhatIsOlderThanEachSetting)
{
    caddon::CService& service = *caddon::detail::CurrentService();
    caddon::CAlarmRepository& alarms = *service.alarms();
    caddon::CTempRepository temps(*service.store());
    const std::string root = this->service.folder() + "Pictures/";
    std::int64_t now = kStart;
    for (int setting = 0; setting <= 4; ++setting) {
        SCOPED_TRACE(setting);
        // Days later each time; the job runs at `tick`, a day after the
        // clock was moved (the tick thread may run it at `now` already,
        // with cut-offs a day earlier). The clock jump ends the session.
        now += 3 * 24 * 3600;
        const std::int64_t tick = now + caddon::CRetentionJob::kPeriodMs / 1000 + 60;
        if (setting > 0) {
            caddon::control::setClockMs(now * 1000);
            clientDrop();
            ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
        }
        ASSERT_TRUE(service.store()->Write("test setting", [setting](Ostrel::CSQLite3Conn& db) {
            return db.Execute("UPDATE system_config SET log_retention = ? WHERE id = 1", {setting});
        }));
        const int months = caddon::RetentionMonths(setting);
        const std::int64_t cutoff = caddon::MonthsBefore(tick, months);
        const std::int64_t aggCutoff = caddon::MonthsBefore(tick, 2 * months);
        const std::int64_t old = cutoff - 3600, kept = cutoff + 3600, ancient = aggCutoff - 2 * 24 * 3600;

        std::vector<std::string> files;
        for (std::int64_t t : {old, kept}) {
            ASSERT_TRUE(post(record(t, "ann", 2, 1300, "Gate", std::to_string(t))));
            caddon::AlarmRow alarm;
            alarm.guid = "{alarm-" + std::to_string(t) + "}";
            alarm.eventType = 1;
            alarm.occurTime = alarm.receiveTime = t;
            caddon::AlarmPictureRow picture;
            picture.guid = "pic" + std::to_string(t);
            picture.alarmGuid = alarm.guid;
            picture.storageKey = "pic/2020/01/01/" + picture.guid + ".jpg";
            picture.pictureId = "id-" + picture.guid;
            picture.diskName = "Data";
            std::filesystem::create_directories(root + "pic/2020/01/01");
            files.push_back(root + picture.storageKey);
            std::ofstream(files.back(), std::ios::binary) << "\xFF\xD8\xFF\xD9";
            ASSERT_TRUE(alarms.Insert(alarm, {picture}));
        }
        std::vector<caddon::TempRawRow> raw;
        for (std::int64_t t : {ancient, old, kept}) {
            caddon::TempRawRow row;
            row.channelGuid = "{channel}";
            row.ruleName = "R" + std::to_string(setting);
            row.tsMs = t * 1000;
            raw.push_back(row);
        }
        ASSERT_TRUE(temps.InsertRaw(raw));

        caddon::control::setClockMs(tick * 1000);
        caddon::control::runSiteTick();

        const std::string rule = "'R" + std::to_string(setting) + "'";
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM op_logs WHERE time < " + std::to_string(cutoff)), 0);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM op_logs WHERE time = " + std::to_string(kept)), 1);
        EXPECT_FALSE(alarms.Alarm("{alarm-" + std::to_string(old) + "}"));
        EXPECT_TRUE(alarms.Alarm("{alarm-" + std::to_string(kept) + "}"));
        EXPECT_FALSE(alarms.PictureByGuid("pic" + std::to_string(old)));
        EXPECT_FALSE(std::ifstream(files[0]).good());
        EXPECT_TRUE(std::ifstream(files[1]).good());
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp_raw WHERE rule_name = " + rule), 1);
        // The minute buckets: the ancient one went, the one of the old raw
        // sample stays (twice the period), the new one stays.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp_agg WHERE kind = 0 AND rule_name = " + rule), 2);
    }
    // The same day again changes nothing more.
    caddon::OpLogRow veryOld;
    veryOld.time = kStart - 3 * 366 * 24 * 3600;
    veryOld.detail = "very old";
    ASSERT_TRUE(service.logRoutesForTesting()->repository().Insert(veryOld));
    caddon::control::runSiteTick();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM op_logs WHERE detail = 'very old'"), 1);
}

} // namespace
} // namespace acceptance
