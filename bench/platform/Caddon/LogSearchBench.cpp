// A log search over 100 000 stored records with two column filters (user
// name and sub type), sorted by device name, page 50 of 50 rows: the filter
// request handled in process by the service's pipeline (route, SID and
// permission checks, the count and the page read, the reply built and
// printed), against the bare prepared page query it runs, stepped through
// with its values read. The same filter sent again reuses its count; the
// second case sends two filters in turn, so that each request counts.
// Run: build/bench/bench_CaddonLogSearch

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include "Common/Protocol/Contract/Constants.h"
#include "bench/platform/Caddon/BenchService.h"
#include "platform/Caddon/LogRepository.h"
#include "platform/Caddon/LogRoutes.h"
#include "platform/Caddon/Service.h"

namespace {

namespace contract = protocol::contract;

constexpr int kRows = 100000;
constexpr int kUsers = 8;
constexpr int kSubTypes = 10;
constexpr int kDevices = 40;
constexpr std::int64_t kFirstTime = 1765000000;

// The filter request of the log page: two column filters, a sort column and
// page 50 of the filtered rows.
constexpr const char kFilterBody[] =
    "{\"logCodition\":{\"isQuery\":false,\"logQueryCondition\":{\"userGUIDList\":[],\"beginTime\":\"\","
    "\"endTime\":\"\",\"logType\":3},\"logFilterCondition\":{\"pageSize\":50,\"pageNo\":50,"
    "\"pageChangeOnly\":false,\"filterKeyWord\":\"\",\"sortRole\":\"deviceName\",\"descending\":false,"
    "\"mainTypeList\":[],\"logTypeList\":[\"1301\",\"1302\",\"1303\"],\"operateBeginTime\":\"\","
    "\"operateEndTime\":\"\",\"userNameList\":[\"user1\",\"user2\",\"user3\",\"user4\"],\"deviceNameList\":[],"
    "\"deviceCategoryList\":[],\"groupNameList\":[],\"elementNameList\":[],\"elementTypeList\":[],"
    "\"detailList\":[]}}}";

// The same request with another user list: sent in turn with the one above,
// every request is a new filter that the service counts again.
constexpr const char kOtherFilterBody[] =
    "{\"logCodition\":{\"isQuery\":false,\"logQueryCondition\":{\"userGUIDList\":[],\"beginTime\":\"\","
    "\"endTime\":\"\",\"logType\":3},\"logFilterCondition\":{\"pageSize\":50,\"pageNo\":50,"
    "\"pageChangeOnly\":false,\"filterKeyWord\":\"\",\"sortRole\":\"deviceName\",\"descending\":false,"
    "\"mainTypeList\":[],\"logTypeList\":[\"1301\",\"1302\",\"1303\"],\"operateBeginTime\":\"\","
    "\"operateEndTime\":\"\",\"userNameList\":[\"user2\",\"user3\",\"user4\",\"user5\"],\"deviceNameList\":[],"
    "\"deviceCategoryList\":[],\"groupNameList\":[],\"elementNameList\":[],\"elementTypeList\":[],"
    "\"detailList\":[]}}}";

// The page query the route runs for that request, as the store's statement.
constexpr const char kPageSql[] =
    "SELECT id, time, main_type, log_type, user_name, user_guid, device_name, device_category, group_name, "
    "element_name, element_type, element_guid, detail, video_file_guid, picture_file_guid FROM op_logs WHERE 1 "
    "AND +main_type IN (?,?) AND id <= ? AND +log_type IN (?,?,?) AND +user_name IN (?,?,?,?) "
    "ORDER BY device_name ASC, id ASC LIMIT ? OFFSET ?";

struct Fixture {
    std::unique_ptr<caddon::CService> service;
    std::string folder;
    std::string dbPath; // ServiceData.db
    caddon::HttpRequest search;
    caddon::HttpRequest filter;
    caddon::HttpRequest otherFilter;

    Fixture()
    {
        benchsupport::LoggedInService started = benchsupport::StartLoggedInService();
        service = std::move(started.service);
        folder = started.folder;
        dbPath = folder + "ServiceData.db";
        std::vector<caddon::OpLogRow> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            caddon::OpLogRow r;
            r.time = kFirstTime + i;
            r.mainType = i % 5 == 0 ? caddon::kSystemLog : caddon::kOperationLog;
            r.logType = 1300 + i % kSubTypes;
            r.userName = "user" + std::to_string(i % kUsers);
            r.userGuid = "{user-" + std::to_string(i % kUsers) + "}";
            r.deviceName = "Camera " + std::to_string((i * 7) % kDevices);
            r.deviceCategory = i % 4;
            r.groupName = "Group " + std::to_string(i % 6);
            r.elementName = "Channel " + std::to_string(i % 12);
            r.elementType = i % 3;
            r.detail = "operation number " + std::to_string(i);
            rows.push_back(std::move(r));
        }
        if (!service->logRoutesForTesting()->repository().InsertMany(rows))
            std::abort();
        for (caddon::HttpRequest* request : {&search, &filter, &otherFilter}) {
            request->method = "POST";
            request->path = "/atelon/v1/log/logs";
            request->query = {{"SID", started.sid}, {"MT", "GET"}};
            request->contentType = contract::kRequestContentType;
        }
        search.body = "{\"logCodition\":{\"isQuery\":true,\"logQueryCondition\":{\"userGUIDList\":[],"
                      "\"logType\":3},\"logFilterCondition\":{\"pageSize\":50,\"pageNo\":1,"
                      "\"sortRole\":\"time\",\"descending\":true}}}";
        filter.body = kFilterBody;
        otherFilter.body = kOtherFilterBody;
        const caddon::HttpReply first = service->Dispatch(search);
        if (first.body.find("\"0-0\"") == std::string::npos)
            std::abort();
    }
    ~Fixture()
    {
        service->Stop();
        service.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored); // a store of 100 000 rows
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LogFilterThroughService(benchmark::State& state)
{
    Fixture& f = fixture();
    const caddon::HttpReply first = f.service->Dispatch(f.filter);
    if (first.body.find("\"0-0\"") == std::string::npos || first.body.find("\"logDataList\":[{") == std::string::npos) {
        state.SkipWithError("the service did not answer the filter");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f.service->Dispatch(f.filter).body);
    state.counters["bytes"] = static_cast<double>(first.body.size());
}

// Two filters in turn: each request counts its rows again.
void BM_LogFilterInTurnThroughService(benchmark::State& state)
{
    Fixture& f = fixture();
    bool other = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.service->Dispatch(other ? f.otherFilter : f.filter).body);
        other = !other;
    }
}

void BM_LogFilterBarePreparedQuery(benchmark::State& state)
{
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(f.dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the store could not be opened");
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kPageSql, -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const int texts[] = {4, 5, 6, 8, 9, 11, 12, 13, 14};
    std::size_t read = 0;
    for (auto _ : state) {
        int p = 1;
        sqlite3_bind_int(stmt, p++, caddon::kSystemLog);
        sqlite3_bind_int(stmt, p++, caddon::kOperationLog);
        sqlite3_bind_int64(stmt, p++, kRows);
        for (int t : {1301, 1302, 1303})
            sqlite3_bind_int(stmt, p++, t);
        for (const char* u : {"user1", "user2", "user3", "user4"})
            sqlite3_bind_text(stmt, p++, u, -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, p++, 50);
        sqlite3_bind_int(stmt, p++, 49 * 50);
        read = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 1));
            for (int c : texts)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++read;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (read != 50)
        state.SkipWithError("the bare query did not read a full page");
}

} // namespace

BENCHMARK(BM_LogFilterThroughService)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogFilterInTurnThroughService)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogFilterBarePreparedQuery)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
