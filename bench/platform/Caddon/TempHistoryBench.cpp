// The raw history of one rule over one day stored at interval 1 (86 400
// samples), asked through the service's pipeline (route, SID and permission
// checks, the count and the read of the store, the reply built with the
// protocol classes and printed), against the bare prepared query of the same
// rows on the store's read connection and cJSON building and printing the
// same document.
// Run: build/bench/bench_CaddonTempHistory

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include "Common/Protocol/Contract/Constants.h"
#include "bench/platform/Caddon/BenchService.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace {

namespace contract = protocol::contract;

constexpr char kDevice[] = "{B0000000-0000-4000-8000-000000000001}";
constexpr char kChannel[] = "{B0000000-0000-4000-8100-000000000001}";
// The request body in Fixture spells this name out again. The two must stay equal, or the service
// is asked for a rule that has no rows.
constexpr char kRule[] = "Area 1";
// In seconds, while the store's tsMs and the query bounds are in milliseconds, so each use there
// multiplies by 1000.
constexpr std::int64_t kDayStart = 1764979200; // 2025-12-06T00:00:00Z
constexpr int kSamples = 86400;

// Holds the started service, with one camera and its samples stored, and the request that is sent
// again in each iteration. Both benchmarks share it through fixture().
struct Fixture {
    std::unique_ptr<caddon::CService> service;
    caddon::HttpRequest request;

    Fixture()
    {
        benchsupport::LoggedInService started = benchsupport::StartLoggedInService();
        service = std::move(started.service);
        // The channel row names its device by GUID, so the device goes in first. A failed write
        // aborts the program, since there would be nothing meaningful to measure.
        if (!service->store()->Write("benchCamera", [](Ostrel::CSQLite3Conn& db) {
                caddon::DeviceRow device;
                device.guid = kDevice;
                device.alias = "Bench";
                device.address = "127.0.30.1";
                device.port = 8000;
                device.sequence = 1;
                caddon::devicestore::InsertDevice(db, device);
                caddon::ChannelRow channel;
                channel.guid = kChannel;
                channel.deviceGuid = kDevice;
                channel.no = 1;
                channel.type = caddon::kChannelTypeThermal;
                caddon::devicestore::InsertChannel(db, channel);
                return true;
            }))
            std::abort();
        std::vector<caddon::TempRawRow> rows;
        rows.reserve(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            caddon::TempRawRow row;
            row.channelGuid = kChannel;
            row.ruleName = kRule;
            // One sample a second: i = 1 gives 1764979201000. kDayStart is 64 bits wide, so the
            // sum and the product are too; in 32 bits the milliseconds would overflow.
            row.tsMs = (kDayStart + i) * 1000;
            // The remainders make three sawtooth curves that never cross: max runs from 31000 to
            // 35999, min from 18000 down to 15001 and avg from 24000 to 24999.
            row.max = 31000 + i % 5000;
            row.min = 18000 - i % 3000;
            row.avg = 24000 + i % 1000;
            rows.push_back(row);
        }
        if (!caddon::CTempRepository(*service->store()).InsertRaw(rows))
            std::abort();
        request.method = "POST";
        // The channel is named by the last path segment, so it must be the GUID the samples were
        // stored under.
        request.path = std::string("/atelon/v1/temperatureManagement/history/") + kChannel;
        // The SID comes from the login made when the service was started. The request is sent as
        // POST, while its MT parameter says GET.
        request.query = {{"SID", started.sid}, {"MT", "GET"}};
        // endTime names the last sample's second, not the start of the next day: 1764979200 +
        // 86399 = 1765065599.
        request.body = "{\"HistoricalTempDataReq\":{\"DataType\":\"rawTempData\",\"FilePath\":\"\",\"CameraName\":\"\","
                       "\"RuleName\":\"Area 1\",\"ExportRuler\":\"\",\"presetNo\":0,\"beginTime\":" +
                       std::to_string(kDayStart) + ",\"endTime\":" + std::to_string(kDayStart + kSamples - 1) + "}}";
        request.contentType = contract::kRequestContentType;
    }
    ~Fixture() { service->Stop(); }
};

// The service is started and filled at the first call and then reused. The library may run a
// benchmark function several times to settle the iteration count, and this way the samples are
// inserted once.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The same rows by the bare prepared query, and the same document printed
// by cJSON.
std::string directDocument(const Fixture& f)
{
    Ostrel::CSQLite3Recordset rs;
    f.service->store()->Read([&](Ostrel::CSQLite3Conn& db) {
        const long long from = kDayStart * 1000LL;
        // BETWEEN includes both bounds, so the upper one is the last millisecond of the last
        // second: 1765065600 * 1000 - 1 = 1765065599999.
        const long long to = (kDayStart + kSamples) * 1000LL - 1;
        return db.Execute("SELECT ts_ms, max, min, avg FROM temp_raw WHERE channel_guid = ? AND rule_name = ? AND "
                          "ts_ms BETWEEN ? AND ? ORDER BY ts_ms",
                          {std::string(kChannel), std::string(kRule), from, to}, rs);
    });
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "code", "0-0");
    cJSON_AddStringToObject(root, "msg", "");
    cJSON* data = cJSON_AddObjectToObject(root, "data");
    cJSON* history = cJSON_AddObjectToObject(data, "HistoricalTempData");
    cJSON_AddStringToObject(history, "guid", kChannel);
    cJSON_AddNumberToObject(history, "presetNo", 0);
    cJSON_AddNumberToObject(history, "beginTime", static_cast<double>(kDayStart));
    cJSON_AddNumberToObject(history, "endTime", static_cast<double>(kDayStart + kSamples - 1));
    cJSON* list = cJSON_AddArrayToObject(history, "ruleTempDataList");
    cJSON* rule = cJSON_CreateObject();
    // Attached before it is filled: the list keeps the pointer, so later additions still reach the
    // document, and deleting root frees the rule too.
    cJSON_AddItemToArray(list, rule);
    cJSON_AddStringToObject(rule, "ruleName", kRule);
    cJSON_AddNumberToObject(rule, "number", static_cast<double>(rs.GetRowCount()));
    // Four parallel arrays: entry i of each belongs to the same sample, so the loop must append to
    // all four for each row.
    cJSON* times = cJSON_AddArrayToObject(rule, "timestampsData");
    cJSON* maxima = cJSON_AddArrayToObject(rule, "maxTempsData");
    cJSON* minima = cJSON_AddArrayToObject(rule, "minTempsData");
    cJSON* averages = cJSON_AddArrayToObject(rule, "averageTempData");
    // The column numbers follow the order of the SELECT: 0 is ts_ms, 1 max, 2 min and 3 avg.
    // Changing that list means changing the getters here.
    for (; !rs.IsEOF(); rs.Next()) {
        // Split into whole seconds and the rest: 1764979201000 gives 1764979201 and 0.
        const long long ts = rs.GetInt64(0);
        cJSON* t = cJSON_CreateObject();
        cJSON_AddNumberToObject(t, "timestamp", static_cast<double>(ts / 1000));
        cJSON_AddNumberToObject(t, "timestampMs", static_cast<double>(ts % 1000));
        cJSON_AddItemToArray(times, t);
        cJSON* mx = cJSON_CreateObject();
        cJSON_AddNumberToObject(mx, "maxTemp", rs.GetInt(1));
        cJSON_AddItemToArray(maxima, mx);
        cJSON* mn = cJSON_CreateObject();
        cJSON_AddNumberToObject(mn, "minTemp", rs.GetInt(2));
        cJSON_AddItemToArray(minima, mn);
        cJSON* av = cJSON_CreateObject();
        cJSON_AddNumberToObject(av, "avgTemp", rs.GetInt(3));
        cJSON_AddItemToArray(averages, av);
    }
    char* printed = cJSON_PrintUnformatted(root);
    std::string text(printed ? printed : "");
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

void BM_RawDayThroughService(benchmark::State& state)
{
    Fixture& f = fixture();
    // One untimed request shows that the reply has the code 0-0 and the full sample count. Without
    // this check an error reply, which is much shorter, would be timed as if it were the day's
    // history.
    const caddon::HttpReply first = f.service->Dispatch(f.request);
    if (first.body.find("\"0-0\"") == std::string::npos ||
        first.body.find("\"number\":" + std::to_string(kSamples)) == std::string::npos) {
        state.SkipWithError("the service did not answer the day's samples");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.service->Dispatch(f.request).body);
    }
    // The reply's size as a plain number, not a rate. The other benchmark reports the same
    // counter, so the two documents can be compared in length.
    state.counters["bytes"] = static_cast<double>(first.body.size());
}

void BM_RawDayQueryAndCJSON(benchmark::State& state)
{
    Fixture& f = fixture();
    // Built once before the timing, to supply the size for the counter.
    const std::string sample = directDocument(f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(directDocument(f));
    }
    state.counters["bytes"] = static_cast<double>(sample.size());
}

} // namespace

BENCHMARK(BM_RawDayThroughService)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDayQueryAndCJSON)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
