// The stored temperature history through the client's own typed requests
// (tirel): the history of a rule by kind, the size and its stream of
// "HistoricalTempMessage" pushes, the export into the service's export
// folder, the rule catalogue and the real-time request. D1 is added with its
// group; the history is put into the store as the service's storage does.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Caddon/TempRoutes.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/TempComm.h"
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"

namespace acceptance {
namespace {

// The history put into the store: kSamples seconds from kT0 (a whole hour).
constexpr std::int64_t kT0 = kStartClockMs / 1000 / 3600 * 3600 - 3600;
// At one sample a second this is 20 minutes. As kT0 is a whole hour, the rows fill exactly 20
// minute buckets and fall into a single hour bucket; several counts below rest on that alignment.
constexpr int kSamples = 1200;
constexpr char kRuleA[] = "Area 1";
constexpr char kRuleB[] = "Line 2";

// Looks up the current service at each call, so it needs the fixture's service to be running.
caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }

// The row is a pure function of rule name and index, so tests recompute the expected values
// instead of keeping a copy. For i = 3 it gives max 30111, min 19967, avg 24871 and point -1497,
// in thousandths of a degree. The numbers don't depend on the rule: two rules differ by name alone
// at the same second.
caddon::TempRawRow RowAt(const std::string& rule, int i)
{
    caddon::TempRawRow row;
    row.channelGuid = kD1Channel;
    row.ruleName = rule;
    // The 250 ms offset is there to be found again: a reply that dropped or rounded the
    // milliseconds would fail the raw and stream checks.
    row.tsMs = (kT0 + i) * 1000 + 250;
    row.max = 30000 + (i * 37) % 900;
    row.min = 20000 - (i * 11) % 700;
    row.avg = 25000 + (i * 7) % 300 - 150;
    // Starts below zero so that the export also has negative values to format.
    row.point = -1500 + i;
    return row;
}

// Both ends of the span are inclusive, hence the -1 in the default end: kT0 to kT0 + 1199 covers
// all 1200 samples of a rule.
protocol::HistoricalTempDataReq Condition(const std::string& dataType, const std::string& rule,
    std::int64_t begin = kT0, std::int64_t end = kT0 + kSamples - 1)
{
    protocol::HistoricalTempDataReq req;
    req.DataType = dataType;
    req.RuleName = rule;
    req.beginTime = static_cast<int>(begin);
    req.endTime = static_cast<int>(end);
    return req;
}

// Formats in the process's local time zone, which is what the export is expected to write. The
// text is 19 characters long for a four-digit year, and the export test relies on that length.
std::string LocalTime(std::int64_t utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local {};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A file that can't be opened gives an empty list, so callers should assert the size before they
// index a line.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Uses lstat, so a symbolic link counts as existing even when its target does not. The planted
// links of the export test are counted this way.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Gives each test a service with D1 added and two rules of history, inserted straight into the
// repository so that no test has to wait for the clock.
class TempHistoryTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        protocol::DeviceResultListData out;
        ASSERT_TRUE(tirel::CAddDevice::request(out, addRequest({kD1}, true)));
        ASSERT_EQ(out.deviceResultList.size(), 1u);
        ASSERT_EQ(out.deviceResultList[0].code, "0-0");
        // Requests name the camera by its element GUID, while stored rows are keyed by the channel
        // GUID. The element can be looked up once the device has been added, so this must follow
        // the request above.
        camera = caddon::ElementGuidOf(store(), kD1Channel);
        ASSERT_FALSE(camera.empty());
        std::vector<caddon::TempRawRow> rows;
        for (const char* rule : {kRuleA, kRuleB})
            for (int i = 0; i < kSamples; ++i)
                rows.push_back(RowAt(rule, i));
        ASSERT_TRUE(caddon::CTempRepository(store()).InsertRaw(rows));
        // The path ends with a slash: tests append file names to it directly. The folder itself
        // may not exist yet at this point.
        exportFolder = caddon::detail::CurrentService()->tempRoutes()->exportFolder();
    }

    std::string camera;
    std::string exportFolder;
};

TEST_F(TempHistoryTest, HistoryByKindAgreesWithTheStoredSamples)
{
    // Raw: every sample with its milliseconds.
    protocol::HistoricalTempDataData raw;
    ASSERT_TRUE(tirel::CHistoricalTempComm::request(raw, camera, Condition("rawTempData", kRuleA), ""));
    ASSERT_EQ(raw.historicalTempData.ruleTempDataList.size(), 1u);
    const protocol::RuleTempData& r = raw.historicalTempData.ruleTempDataList[0];
    EXPECT_EQ(r.ruleName, kRuleA);
    // Both the declared number and the actual sample count are asserted before the loop, which
    // indexes five values per sample without further bounds checks.
    ASSERT_EQ(r.number, kSamples);
    ASSERT_EQ(r.SampleCount(), kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const caddon::TempRawRow row = RowAt(kRuleA, i);
        ASSERT_EQ(r.timestampsData[i].timestamp, kT0 + i);
        ASSERT_EQ(r.timestampsData[i].timestampMs, 250);
        ASSERT_EQ(r.maxTempsData[i].maxTemp, row.max);
        ASSERT_EQ(r.minTempsData[i].minTemp, row.min);
        ASSERT_EQ(r.averageTempData[i].avgTemp, row.avg);
    }

    // A report of a minute or an hour draws every sample.
    for (const char* dataType : {"minTempData", "hourTempData"}) {
        // Compares the counts and the last sample with the raw reply; had these kinds been reduced
        // to buckets, the count of 1200 would drop.
        SCOPED_TRACE(dataType);
        protocol::HistoricalTempDataData out;
        ASSERT_TRUE(tirel::CHistoricalTempComm::request(out, camera, Condition(dataType, kRuleA), ""));
        const protocol::RuleTempData& s = out.historicalTempData.ruleTempDataList.at(0);
        ASSERT_EQ(s.number, r.number);
        ASSERT_EQ(s.SampleCount(), r.SampleCount());
        EXPECT_EQ(s.timestampsData.back().timestamp, r.timestampsData.back().timestamp);
        EXPECT_EQ(s.maxTempsData.back().maxTemp, r.maxTempsData.back().maxTemp);
    }

    // A day's report reads the minute buckets, a week's the hour buckets:
    // max of maxima, min of minima, the rounded mean of averages.
    struct Case {
        const char* dataType;
        int width; // seconds
    };
    for (const Case& c : {Case {"dailyTempData", 60}, Case {"weeklyTempData", 3600}}) {
        SCOPED_TRACE(c.dataType);
        protocol::HistoricalTempDataData out;
        ASSERT_TRUE(tirel::CHistoricalTempComm::request(out, camera, Condition(c.dataType, kRuleA), ""));
        const protocol::RuleTempData& b = out.historicalTempData.ruleTempDataList.at(0);
        // Rounds up, so a partly filled bucket counts: 1200 samples give 20 buckets of 60 s, and
        // (1200 + 3599) / 3600 = 1 bucket of an hour.
        const int buckets = (kSamples + c.width - 1) / c.width;
        ASSERT_EQ(b.number, buckets);
        ASSERT_EQ(b.SampleCount(), buckets);
        for (int k = 0; k < buckets; ++k) {
            int max = std::numeric_limits<int>::min();
            int min = std::numeric_limits<int>::max();
            std::int64_t sum = 0;
            int n = 0;
            // The end is cut at kSamples because the hour bucket is filled for its first 1200 s
            // only; n then holds the real number of samples, which the mean needs as its divisor.
            for (int i = k * c.width; i < std::min(kSamples, (k + 1) * c.width); ++i, ++n) {
                const caddon::TempRawRow row = RowAt(kRuleA, i);
                max = std::max(max, row.max);
                min = std::min(min, row.min);
                sum += row.avg;
            }
            // A bucket carries the time of its start, not of its middle or end.
            EXPECT_EQ(b.timestampsData[k].timestamp, kT0 + k * c.width);
            EXPECT_EQ(b.maxTempsData[k].maxTemp, max);
            EXPECT_EQ(b.minTempsData[k].minTemp, min);
            // Integer form of the mean rounded half up, valid for positive sums. The first
            // minute's averages sum to 1498290, a mean of 24971.5; (2996580 + 60) / 120 gives
            // 24972, where plain division would give 24971.
            EXPECT_EQ(b.averageTempData[k].avgTemp, (2 * sum + n) / (2 * n));
        }
    }
}

TEST_F(TempHistoryTest, RefusedAndEmptyQueries)
{
    struct Case {
        const char* name;
        std::string target;
        protocol::HistoricalTempDataReq req;
        std::pair<int, int> pair; // {0, 0}: success with no records
    };
    // Each refused case changes one thing in an otherwise valid query, so the expected code
    // belongs to that change. Unknown names and times without rows are no errors.
    const Case cases[] = {
        {"unknown target", "{00000000-0000-4000-8000-00000000DEAD}", Condition("rawTempData", kRuleA), {19, 4700}},
        {"a device is no camera", kD1Guid, Condition("rawTempData", kRuleA), {19, 4700}},
        {"unknown DataType", camera, Condition("secondTempData", kRuleA), {1, 400}},
        {"no rule name", camera, Condition("rawTempData", ""), {1, 400}},
        {"begin after end", camera, Condition("rawTempData", kRuleA, kT0 + 10, kT0), {1, 400}},
        {"a rule without history", camera, Condition("rawTempData", "Point 9"), {0, 0}},
        {"a time without history", camera, Condition("dailyTempData", kRuleA, 0, 1000), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        protocol::HistoricalTempDataData out;
        const bool ok = tirel::CHistoricalTempComm::request(out, c.target, c.req, "");
        // An empty result still holds one rule entry, with number 0; clients can read the first
        // entry without a special case.
        if (c.pair.first == 0) {
            ASSERT_TRUE(ok);
            ASSERT_EQ(out.historicalTempData.ruleTempDataList.size(), 1u);
            EXPECT_EQ(out.historicalTempData.ruleTempDataList[0].number, 0);
        } else {
            ASSERT_FALSE(ok);
            // lastPair() reflects the latest request, so it has to be read before the next one is
            // sent.
            EXPECT_EQ(lastPair(), c.pair);
        }
        // The stream and the export refuse alike.
        protocol::HistoricalTempDataLongTime size;
        // Reuses the outcome of the history request as the expectation, which ties both routes to
        // the same validation.
        EXPECT_EQ(tirel::CHistoricalTempLongTimeComm::request(size, c.target, c.req, ""), ok);
        if (!ok) {
            EXPECT_EQ(lastPair(), c.pair);
        }
    }
}

// Above the sample cap the reply is 1-400 with the count as its text; a
// coarser kind of the same span answers.
TEST_F(TempHistoryTest, LongQueriesAreCappedWithTheirCount)
{
    // One row more than the cap, the smallest count that must be refused.
    const int total = static_cast<int>(caddon::kMaxHistorySamples) + 1;
    std::vector<caddon::TempRawRow> rows;
    rows.reserve(total);
    for (int i = 0; i < total; ++i) {
        // The measured values don't matter here, so each row repeats those of index 0 and differs
        // in time alone.
        caddon::TempRawRow row = RowAt("Long", 0);
        row.tsMs = (kT0 + i) * 1000;
        rows.push_back(row);
    }
    ASSERT_TRUE(caddon::CTempRepository(store()).InsertRaw(rows));
    // The end lies one second after the last row, at kT0 + total - 1, so the span surely includes
    // every row.
    const protocol::HistoricalTempDataReq all = Condition("rawTempData", "Long", kT0, kT0 + total);

    // Sent without the typed request class because the reply's message text, which carries the
    // count, is checked too.
    HttpResponseParam reply;
    clientRequest(reply, protocol::routes::kHistoricalTemp, wrapBody(all), {camera});
    EXPECT_EQ(protocol::ErrorCode2Str(reply.code), "1-400");
    EXPECT_EQ(reply.msg, std::to_string(total));
    protocol::HistoricalTempDataLongTime size;
    EXPECT_FALSE(tirel::CHistoricalTempLongTimeComm::request(size, camera, all, ""));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));

    // One less sample is within the cap.
    protocol::HistoricalTempDataReq capped = all;
    // The end is inclusive, so total - 2 leaves out just the last row and exactly the cap remains.
    capped.endTime = static_cast<int>(kT0 + total - 2);
    ASSERT_TRUE(tirel::CHistoricalTempLongTimeComm::request(size, camera, capped, ""));
    EXPECT_EQ(size.DataSize, total - 1);
    // Gives the accepted stream time to arrive, counting 500 records a push and rounding up. The
    // result is not asserted: a timeout here doesn't fail the test.
    pushes.waitFor("HistoricalTempMessage", (total - 1 + 499) / 500);

    protocol::HistoricalTempDataData out;
    // A day's report of the same span reads its minute buckets.
    ASSERT_TRUE(
        tirel::CHistoricalTempComm::request(out, camera, Condition("dailyTempData", "Long", kT0, kT0 + total), ""));
    // Minute buckets start at kT0, so the count is the rows divided by 60, rounded up; 121 rows
    // would give 180 / 60 = 3.
    EXPECT_EQ(out.historicalTempData.ruleTempDataList.at(0).number, (total + 59) / 60);
}

TEST_F(TempHistoryTest, CatalogueListsTheRulesWithHistory)
{
    protocol::HistoricalDataData out;
    ASSERT_TRUE(tirel::CHistoricalRulerComm::request(out));
    ASSERT_EQ(out.historicalData.devDataList.size(), 1u);
    const protocol::DevData& dev = out.historicalData.devDataList[0];
    EXPECT_EQ(dev.deviceGuid, kD1Guid);
    ASSERT_EQ(dev.deviceChanList.size(), 1u);
    EXPECT_EQ(dev.deviceChanList[0].chanNo, 1);
    std::vector<std::string> names;
    for (const protocol::Ruler& r : dev.deviceChanList[0].rulerList)
        names.push_back(r.ruleName);
    // Comparing whole vectors also fixes the order and requires each rule once, although each has
    // 1200 rows.
    EXPECT_EQ(names, (std::vector<std::string> {kRuleA, kRuleB}));

    // History of a channel that is no longer added is not listed.
    caddon::TempRawRow stray = RowAt(kRuleA, 0);
    stray.channelGuid = "{00000000-0000-4000-8000-0000000000AA}";
    ASSERT_TRUE(caddon::CTempRepository(store()).InsertRaw({stray}));
    // The same result object is filled again, so the size of 1 also requires the request to
    // replace the earlier list rather than add to it.
    ASSERT_TRUE(tirel::CHistoricalRulerComm::request(out));
    EXPECT_EQ(out.historicalData.devDataList.size(), 1u);
}

TEST_F(TempHistoryTest, StreamGoesToTheRequesterOnlyInBatches)
{
    // The second session uses the same administrator account, so permissions can't explain why it
    // gets nothing: the stream must be addressed to the requesting session.
    CRawSession other("temp-stream-other");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    CRawWebSocket otherWs;
    // Connected before the stream is requested, otherwise a broadcast could be missed. 101 is the
    // HTTP status of an accepted WebSocket upgrade.
    ASSERT_EQ(otherWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))), 101);

    protocol::HistoricalTempDataLongTime size;
    ASSERT_TRUE(tirel::CHistoricalTempLongTimeComm::request(size, camera, Condition("rawTempData", kRuleB), ""));
    ASSERT_EQ(size.DataSize, kSamples);
    const std::size_t batches = (kSamples + caddon::kStreamBatch - 1) / caddon::kStreamBatch;
    ASSERT_TRUE(pushes.waitFor("HistoricalTempMessage", batches));
    // waitFor returns once enough pushes are there; the quiet period lets surplus ones arrive, so
    // the exact count below means something.
    quiet();
    const auto messages = pushes.all<protocol::HistoricalTempMessageNotifyData>("HistoricalTempMessage");
    ASSERT_EQ(messages.size(), batches);
    // Runs on across the messages, so the comparison with RowAt also proves that batches and
    // records come in time order without gaps or repeats.
    int seen = 0;
    for (const auto& m : messages) {
        EXPECT_EQ(m->deviceId, kD1Guid);
        EXPECT_EQ(m->realTimeData.channelNo, 1);
        EXPECT_LE(m->realTimeData.ruleDataList.size(), caddon::kStreamBatch);
        for (const protocol::RuleData& rule : m->realTimeData.ruleDataList) {
            const caddon::TempRawRow row = RowAt(kRuleB, seen++);
            ASSERT_EQ(rule.ruleName, kRuleB);
            // The LL suffix makes the product 64-bit; seconds since 1970 times 1000 would overflow
            // an int.
            ASSERT_EQ(rule.absTime * 1000LL + rule.absTimeMs, row.tsMs);
            // Features come in the order maximum, minimum, average. The stored point value is not
            // among them for this rule.
            ASSERT_EQ(rule.tempFeatureDataList.size(), 3u);
            EXPECT_EQ(rule.tempFeatureDataList[0].temperature, row.max);
            EXPECT_EQ(rule.tempFeatureDataList[1].temperature, row.min);
            EXPECT_EQ(rule.tempFeatureDataList[2].temperature, row.avg);
        }
    }
    EXPECT_EQ(seen, kSamples);

    // The other logged-in session got no record.
    std::string frame;
    bool binary = false;
    // Reads until no frame comes within the quiet time. Other kinds of frames are allowed, so each
    // one is searched for the message name.
    while (otherWs.read(frame, binary, kDeviceQuietMs))
        EXPECT_EQ(frame.find("HistoricalTempMessage"), std::string::npos);

    // Nothing to stream: a size of 0 and no push.
    pushes.clear();
    ASSERT_TRUE(tirel::CHistoricalTempLongTimeComm::request(size, camera, Condition("rawTempData", "Point 9"), ""));
    EXPECT_EQ(size.DataSize, 0);
    quiet();
    EXPECT_EQ(pushes.count("HistoricalTempMessage"), 0u);
}

TEST_F(TempHistoryTest, ExportAddsEachRuleToTheFile)
{
    protocol::HistoricalTempDataReq first = Condition("rawTempData", kRuleA, kT0, kT0 + 9);
    // A bare name is placed in the export folder.
    first.FilePath = "history.csv";
    // The comma forces the name to be quoted in the file, as the expected line shows.
    first.CameraName = "Gate, north";
    // The flags stand for max, min, avg and point, in that order: this choice yields the columns
    // Max and Avg, the second export's yields Min and Point.
    first.ExportRuler = protocol::HistoricalTempDataReq::MakeExportRuler(true, false, true, false);
    protocol::TempDataIsExport out;
    ASSERT_TRUE(tirel::CHistoricalTempExportComm::request(out, camera, first));
    EXPECT_EQ(out.DataSize, 10);

    protocol::HistoricalTempDataReq second = Condition("dailyTempData", kRuleB); // minute buckets
    second.FilePath = exportFolder + "history.csv"; // a full path into the folder
    second.CameraName = "Gate";
    second.ExportRuler = protocol::HistoricalTempDataReq::MakeExportRuler(false, true, false, true);
    ASSERT_TRUE(tirel::CHistoricalTempExportComm::request(out, camera, second));
    EXPECT_EQ(out.DataSize, kSamples / 60);

    const std::vector<std::string> lines = Lines(exportFolder + "history.csv");
    // The second export appends with a header of its own: 1 + 10 + 1 + 20 = 32 lines. Header lines
    // are thus at index 0 and 11, and data starts at 1 and 12.
    ASSERT_EQ(lines.size(), 1u + 10u + 1u + kSamples / 60);
    EXPECT_EQ(lines[0], "Camera,Rule,Time,Max,Avg");
    const caddon::TempRawRow row = RowAt(kRuleA, 3);
    std::ostringstream expected;
    expected << "\"Gate, north\"," << kRuleA << "," << LocalTime(kT0 + 3) << "," << row.max / 1000 << "."
             << row.max % 1000 << ",";
    // Compares up to the comma after the maximum; the average that follows is left unchecked.
    EXPECT_EQ(lines[4].substr(0, expected.str().size()), expected.str());
    EXPECT_EQ(lines[11], "Camera,Rule,Time,Min,Point");
    EXPECT_EQ(lines[12].substr(0, std::string("Gate,Line 2,").size() + 19),
        "Gate,Line 2," + LocalTime(kT0));
    // Negative values keep three decimals: the first bucket's point mean is
    // the mean of -1500 .. -1441, -1470.5, rounded away from zero.
    EXPECT_EQ(lines[12].substr(lines[12].rfind(',') + 1), "-1.471");
    // No temporary file stays behind.
    EXPECT_EQ(std::system(("test $(ls -A '" + exportFolder + "' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(TempHistoryTest, RefusedExportPathsWriteNothing)
{
    const std::string outside = makeTempFolder("temp-export-outside") + "/";
    // The links below need the folder before any export has run; one that is already there is
    // fine.
    ASSERT_EQ(::mkdir(exportFolder.c_str(), 0700) == 0 || errno == EEXIST, true);
    // The target doesn't exist: an export that followed the link would create it outside the
    // folder, which the matching case looks for.
    ASSERT_EQ(::symlink((outside + "planted.csv").c_str(), (exportFolder + "planted.csv").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (exportFolder + "linked").c_str()), 0);
    struct Case {
        const char* name;
        std::string path;
        std::string mustNotExist;
    };
    // The last field is where the file would land if the path were followed. For an empty path
    // there is no such place, and the check is skipped.
    const Case cases[] = {
        {"outside the folder", outside + "out.csv", outside + "out.csv"},
        {"a parent step", "../out.csv", exportFolder + "../out.csv"},
        {"a parent step inside", exportFolder + "sub/../out.csv", exportFolder + "out.csv"},
        {"a planted symbolic link", "planted.csv", outside + "planted.csv"},
        {"through a linked folder", exportFolder + "linked/out.csv", outside + "out.csv"},
        {"another extension", "history.txt", exportFolder + "history.txt"},
        {"no name before the extension", ".csv", exportFolder + ".csv"},
        {"empty", "", ""},
        {"a relative folder", "sub/out.csv", exportFolder + "sub/out.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        protocol::HistoricalTempDataReq req = Condition("rawTempData", kRuleA);
        req.FilePath = c.path;
        // All four flags are valid and the query has history, so the refusal can come from the
        // path alone.
        req.ExportRuler = "1;1;1;1";
        protocol::TempDataIsExport out;
        EXPECT_FALSE(tirel::CHistoricalTempExportComm::request(out, camera, req));
        EXPECT_EQ(lastPair(), std::make_pair(19, 4701));
        if (!c.mustNotExist.empty()) {
            EXPECT_FALSE(Exists(c.mustNotExist));
        }
    }
    // The folder holds only the two planted links.
    std::size_t entries = 0;
    for (const char* n : {"planted.csv", "linked"})
        entries += Exists(exportFolder + n);
    // Together with the total of 2 below, this shows that the links are still there and nothing
    // else is.
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(std::system(("test $(ls -A '" + exportFolder + "' | wc -l) -eq 2").c_str()), 0);

    // A bad "ExportRuler" is a bad body.
    protocol::HistoricalTempDataReq req = Condition("rawTempData", kRuleA);
    req.FilePath = "fine.csv";
    // Three flags instead of four. The file name is acceptable here, so the code is 1-400 and not
    // the 19-4701 of a refused path.
    req.ExportRuler = "1;1;1";
    protocol::TempDataIsExport out;
    EXPECT_FALSE(tirel::CHistoricalTempExportComm::request(out, camera, req));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    EXPECT_FALSE(Exists(exportFolder + "fine.csv"));
}

// An operator needs "HistroyTempSearch", and sees only the cameras it holds
// an entry on: in the catalogue and in the history.
TEST_F(TempHistoryTest, OperatorsSeeOnlyTheirCameras)
{
    namespace pc = protocol::contract;
    // The function entry names no camera, while the preview entry is bound to one by its GUID. The
    // cases below combine the two.
    const std::string search = pc::PermissionCodeText(1, pc::kFuncHistoryTempSearch);
    const std::string preview = camera + "," + pc::PermissionCodeText(1, 6);
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string catalogueCode;
        bool listsD1;
        std::string historyCode;
    };
    // The middle case separates the two checks: the catalogue answers but leaves D1 out, while
    // history of a camera named directly is refused.
    const Case cases[] = {
        {"without the function", {preview}, "1-403", false, "1-403"},
        {"without the camera", {search}, "0-0", false, "1-403"},
        {"with both", {search, preview}, "0-0", true, "0-0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Users of earlier cases stay in the store, so the counter keeps names distinct.
        const std::string name = "operator" + std::to_string(++n);
        const std::string password = "Op-pass-" + std::to_string(n);
        std::string guid;
        ASSERT_EQ(caddon::CUserRepository(store()).AddUser(name, 3, pc::PasswordDigest(password), c.entries, guid),
            caddon::CUserRepository::ChangeResult::Ok);
        // A separate raw session leaves the client's administrator login untouched.
        CRawSession raw("temp-operator-" + std::to_string(n));
        ASSERT_EQ(raw.login(service.httpPort(), name, password), "0-0");
        const std::string sid = "?MT=GET&SID=" + percentEncode(raw.sid(raw.serverNow()));

        std::string path;
        ASSERT_TRUE(protocol::routes::ComposePath(path, protocol::routes::kHistoricalRules, {}));
        const RawReply rules = rawRequest(service.httpPort(), "POST", path + sid);
        EXPECT_EQ(rules.code(), c.catalogueCode);
        // Searches the raw body for the device GUID, so it holds for a refused reply as well,
        // where no GUID may appear.
        EXPECT_EQ(rules.body.find(kD1Guid) != std::string::npos, c.listsD1);

        ASSERT_TRUE(protocol::routes::ComposePath(path, protocol::routes::kHistoricalTemp, {camera}));
        const RawReply history =
            rawRequest(service.httpPort(), "POST", path + sid, wrapBody(Condition("rawTempData", kRuleA)));
        EXPECT_EQ(history.code(), c.historyCode);
    }
}

// Checks that the request is accepted and nothing more; no temperature is awaited.
TEST_F(TempHistoryTest, RealTimeRequestIsAccepted)
{
    protocol::RealTimeDataReq req;
    req.mode = "timing";
    req.interval = 1;
    req.temperatureDiff = 1;
    req.sensorType = "TemperatureSensor";
    protocol::ReturnData env;
    ASSERT_TRUE(tirel::CRealTimeTempComm::request(env, camera, req, ""));
    EXPECT_EQ(protocol::ErrorCode2Str(env.code), "0-0");
}

} // namespace
} // namespace acceptance
