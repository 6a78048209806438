// The service killed (SIGKILL) while it stores temperatures every second:
// the samples acknowledged before the kill are all there, the one held in
// its transaction is not, every aggregate bucket agrees with the raw samples
// it covers (the restart rebuilds the newest ones), and storage goes on.
// An export killed before its rename leaves no temporary file for good.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/TempComm.h"
#include "tests/platform/Caddon/acceptance/KillRestartFixture.h"
#include "tests/platform/Caddon/acceptance/SystemConfigSupport.h"

using namespace acceptance;

namespace {

constexpr char kD1Channel[] = "{5A1E0000-0000-4000-8100-000000000101}";
constexpr int kD1Rules = 3;

// The state of the stored history after a run.
struct HistoryView {
    std::string integrity;
    std::int64_t rawRows = 0;
    std::int64_t buckets = 0;
    std::int64_t disagreeing = 0; // buckets whose values differ from their raw rows
    std::int64_t secondsWithAllRules = 0; // seconds in [from, to] with a sample of every rule
    std::int64_t rowsAt = 0; // samples at second `at`
};

std::int64_t Scalar(Ostrel::CSQLite3Conn& db, const std::string& sql, const Ostrel::CSQLite3Params& params = {})
{
    Ostrel::CSQLite3Recordset rs;
    db.Execute(sql, params, rs);
    return rs.IsEOF() ? 0 : rs.GetInt64(0);
}

HistoryView ViewOf(const std::string& path, std::int64_t from, std::int64_t to, std::int64_t at)
{
    HistoryView view;
    Ostrel::CSQLite3Conn db;
    if (!db.OpenPlain(path, false))
        return view;
    Ostrel::CSQLite3Recordset ok;
    db.Execute("PRAGMA integrity_check", ok);
    view.integrity = ok.GetString(0);
    view.rawRows = Scalar(db, "SELECT COUNT(*) FROM temp_raw");
    Ostrel::CSQLite3Recordset agg;
    db.Execute("SELECT channel_guid, rule_name, kind, bucket_start, max, min, sum, n, point_sum FROM temp_agg", agg);
    for (; !agg.IsEOF(); agg.Next()) {
        ++view.buckets;
        const long long start = agg.GetInt64(3);
        const long long end = caddon::TempBucketEnd(agg.GetInt(2), start);
        Ostrel::CSQLite3Recordset raw;
        db.Execute("SELECT MAX(max), MIN(min), SUM(avg), COUNT(*), SUM(point) FROM temp_raw "
                   "WHERE channel_guid = ? AND rule_name = ? AND ts_ms >= ? AND ts_ms < ?",
                   {agg.GetString(0), agg.GetString(1), start * 1000, end * 1000}, raw);
        const bool same = raw.GetInt64(3) == agg.GetInt64(7) && raw.GetInt64(0) == agg.GetInt64(4) &&
                          raw.GetInt64(1) == agg.GetInt64(5) && raw.GetInt64(2) == agg.GetInt64(6) &&
                          raw.GetInt64(4) == agg.GetInt64(8);
        view.disagreeing += same ? 0 : 1;
    }
    view.secondsWithAllRules =
        Scalar(db,
               "SELECT COUNT(*) FROM (SELECT ts_ms / 1000 AS s FROM temp_raw WHERE channel_guid = ? "
               "AND ts_ms / 1000 BETWEEN ? AND ? GROUP BY s HAVING COUNT(DISTINCT rule_name) = ?)",
               {kD1Channel, static_cast<long long>(from), static_cast<long long>(to), kD1Rules});
    view.rowsAt = Scalar(db, "SELECT COUNT(*) FROM temp_raw WHERE ts_ms / 1000 = ?", {static_cast<long long>(at)});
    return view;
}

void ExpectAgreement(const HistoryView& view)
{
    EXPECT_EQ(view.integrity, "ok");
    EXPECT_GT(view.buckets, 0);
    EXPECT_EQ(view.disagreeing, 0) << "of " << view.buckets << " buckets";
}

std::string Text(Ostrel::CSQLite3Conn& db, const std::string& sql, const Ostrel::CSQLite3Params& params = {})
{
    Ostrel::CSQLite3Recordset rs;
    db.Execute(sql, params, rs);
    return rs.IsEOF() ? std::string() : rs.GetString(0);
}

// The names in a folder (without "." and "..").
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name(entry->d_name);
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

bool IsPartFile(const std::string& name)
{
    return name.size() > 5 && name[0] == '.' && name.compare(name.size() - 5, 5, ".part") == 0;
}

// The kill tests on the demo site, copied into a folder of their own.
class TempKillTest : public KillRestartTest {
protected:
    void makeDemoSiteFolders(const std::string& stem)
    {
        makeFolders(stem);
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << readFile(ATELON_DEMO_SITE);
    }
};

// Saving on at interval 1 through the client's options request.
void SaveEverySecond()
{
    protocol::SystemResponse r;
    ASSERT_TRUE(readSystemConfig(r));
    protocol::SystemConfigAdd w = systemConfigWriteOf(r);
    w.isEnableTempSave = true;
    w.uTempDataSaveInterval = 1;
    ASSERT_TRUE(writeSystemConfig(w));
}

TEST_F(TempKillTest, AggregatesAgreeWithTheRawSamplesAfterAKillAndStorageResumes)
{
    makeDemoSiteFolders("temp-kill");
    const std::string db = folder + "ServiceData.db";
    const std::int64_t t0 = kStartClockMs / 1000;

    // Run 1: 20 stored seconds, then the kill while the 21st is held in its
    // transaction, in the middle of a minute of storage.
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        ASSERT_TRUE(host.control("clock " + std::to_string(kStartClockMs)));
        ASSERT_TRUE(logIn(http, true));
        ASSERT_NO_FATAL_FAILURE(addD1("D1", false));
        SaveEverySecond();
        ASSERT_TRUE(host.control("ticks 20"));
        ASSERT_TRUE(host.control("pause temp_raw"));
        ASSERT_TRUE(host.send("ticks 40"));
        // The next second's samples reach their transaction and wait there.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        host.kill9();
        clientDrop();
    }
    HistoryView view = ViewOf(db, t0 + 1, t0 + 20, t0 + 21);
    ExpectAgreement(view);
    EXPECT_EQ(view.secondsWithAllRules, 20) << "every acknowledged second is kept whole";
    EXPECT_EQ(view.rowsAt, 0) << "the held second never committed";
    const std::int64_t before = view.rawRows;

    // The newest bucket of every kind as a write that never reached its
    // aggregates would leave it (the fault the rebuild at start repairs).
    {
        Ostrel::CSQLite3Conn conn;
        ASSERT_TRUE(conn.OpenPlain(db, false));
        conn.Execute("UPDATE temp_agg SET max = -999999, n = 1 WHERE kind > 0 OR bucket_start = ?",
                     {static_cast<long long>(t0 + 20)});
        conn.Close();
        ASSERT_GT(ViewOf(db, t0 + 1, t0 + 20, t0 + 21).disagreeing, 0);
    }

    // Run 2: the restart rebuilds the open buckets and stores on.
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        ASSERT_TRUE(host.control("clock " + std::to_string(kStartClockMs + 30000)));
        ASSERT_TRUE(host.control("ticks 30"));
        host.kill9();
    }
    view = ViewOf(db, t0 + 31, t0 + 60, t0 + 21);
    ExpectAgreement(view);
    EXPECT_EQ(view.secondsWithAllRules, 30) << "storage resumed after the restart";
    EXPECT_GE(view.rawRows, before + 30 * kD1Rules);
}

TEST_F(TempKillTest, AnExportKilledBeforeItsRenameLeavesNoTemporaryFile)
{
    makeDemoSiteFolders("export-kill");
    const std::string exportFolder = folder + "Export/";
    std::string camera;
    protocol::HistoricalTempDataReq req;
    req.DataType = "rawTempData";
    req.beginTime = static_cast<int>(kStartClockMs / 1000);
    req.endTime = static_cast<int>(kStartClockMs / 1000 + 3600);
    req.FilePath = "history.csv";
    req.CameraName = "Gate";
    req.ExportRuler = "1;1;1;1";

    // Run 1: the export waits between its written temporary file and the
    // rename, and the service is killed there.
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        ASSERT_TRUE(host.control("clock " + std::to_string(kStartClockMs)));
        ASSERT_TRUE(logIn(http, true));
        ASSERT_NO_FATAL_FAILURE(addD1("D1", true));
        SaveEverySecond();
        ASSERT_TRUE(host.control("ticks 5"));
        {
            Ostrel::CSQLite3Conn db;
            ASSERT_TRUE(db.OpenPlain(folder + "ServiceData.db", false));
            camera = Text(db, "SELECT guid FROM elements WHERE resource_guid = ?", {kD1Channel});
            req.RuleName = Text(db, "SELECT rule_name FROM temp_raw ORDER BY rule_name LIMIT 1");
        }
        ASSERT_FALSE(camera.empty());
        ASSERT_FALSE(req.RuleName.empty());
        ASSERT_TRUE(host.control("pause export"));
        std::thread exporter([&] {
            protocol::TempDataIsExport out;
            tirel::CHistoricalTempExportComm::request(out, camera, req);
        });
        const bool held = host.waitForLine("held export");
        std::set<std::string> parts;
        for (const std::string& name : NamesIn(exportFolder))
            if (IsPartFile(name))
                parts.insert(name);
        host.kill9();
        exporter.join();
        clientDrop();
        ASSERT_TRUE(held);
        ASSERT_EQ(parts.size(), 1u) << "the killed export left its temporary file";
    }

    // Run 2: the start removes it; one that appears while the service runs
    // goes with the next export, and files of other names stay.
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        for (const std::string& name : NamesIn(exportFolder))
            EXPECT_FALSE(IsPartFile(name)) << name << " is left after the restart";
        const std::string stale = ".history.csv." + Base::GuidUtil::CreateGuid() + ".part";
        const char* kept[] = {"notes.part", ".history.csv.part", ".history.csv.not-a-guid.part"};
        for (const std::string& name : std::vector<std::string>{stale, kept[0], kept[1], kept[2]})
            std::ofstream(exportFolder + name) << "x";
        ASSERT_TRUE(logIn(http, false));
        protocol::TempDataIsExport out;
        ASSERT_TRUE(tirel::CHistoricalTempExportComm::request(out, camera, req));
        const std::set<std::string> names = NamesIn(exportFolder);
        EXPECT_EQ(names.count(stale), 0u) << "the next export removes an unfinished one";
        for (const char* name : kept)
            EXPECT_EQ(names.count(name), 1u) << name;
        EXPECT_EQ(names.count("history.csv"), 1u);
        clientDrop();
        host.kill9();
    }
}

} // namespace
