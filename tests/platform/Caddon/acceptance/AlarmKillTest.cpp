// The service killed (SIGKILL) during an alarm burst, every rule of a camera
// crossing its alarm value together, and started again: every alarm row has
// its picture row (a file or a failure pair), no picture row lacks its file,
// the start-up removes the files a kill left without a row, and the client's
// alarm-log query lists what the store holds.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QDateTime>

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/AlarmComm.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/platform/Caddon/acceptance/KillRestartFixture.h"

#ifndef ATELON_DEMO_SITE
#define ATELON_DEMO_SITE atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")
#endif

using namespace acceptance;
namespace fs = std::filesystem;

namespace {

constexpr char kD1Guid[] = "{5A1E0000-0000-4000-8000-000000000001}";
constexpr char kD1Channel[] = "{5A1E0000-0000-4000-8100-000000000101}";
constexpr int kRules = 40;
constexpr int kWaitMs = 20000;

// The demo site with D1's camera measuring 40 point rules, each of them past
// its alarm value at once (when `alarming`), or with every alarm rule off.
void writeBurstSite(const std::string& siteFolder, bool alarming)
{
    Json::Value site;
    Json::Reader().parse(readFile(ATELON_DEMO_SITE), site);
    Json::Value& channel = site["devices"][0]["channels"][0];
    Json::Value rules(Json::arrayValue);
    Json::Value alarms(Json::arrayValue);
    for (int id = 1; id <= kRules; ++id) {
        Json::Value rule;
        rule["id"] = id;
        rule["name"] = "P" + std::to_string(id);
        rule["type"] = "point";
        Json::Value point(Json::arrayValue);
        point.append(0.1 + 0.02 * id);
        point.append(0.5);
        rule["points"].append(point);
        rules.append(rule);
        Json::Value alarm;
        alarm["id"] = id;
        alarm["condition"] = 0;
        alarm["alert"] = 200.0;
        alarm["alarm"] = 0.0;
        alarm["enabled"] = alarming;
        alarms.append(alarm);
    }
    channel["rules"]["1"] = rules;
    channel["alarmRules"]["1"] = alarms;
    std::ofstream(siteFolder + "site.json", std::ios::binary | std::ios::trunc) << Json::StyledWriter().write(site);
}

struct StoreView {
    int alarms = 0;
    int alarmsWithoutPictureRow = 0;
    int storedPictures = 0;
    std::vector<std::string> missingFiles; // storage keys of rows whose file is not there
    std::set<std::string> keys;            // storage keys of every picture row
    std::string integrity;
};

int count(Ostrel::CSQLite3Conn& db, const std::string& sql)
{
    Ostrel::CSQLite3Recordset rs;
    db.Execute(sql, rs);
    return rs.IsEOF() ? -1 : rs.GetInt(0);
}

StoreView viewOf(const std::string& folder)
{
    StoreView view;
    Ostrel::CSQLite3Conn db;
    if (!db.OpenPlain(folder + "ServiceData.db", false))
        return view;
    view.alarms = count(db, "SELECT count(*) FROM alarms WHERE event_type <> 99");
    view.alarmsWithoutPictureRow = count(db,
        "SELECT count(*) FROM alarms a WHERE a.event_type <> 99 AND NOT EXISTS "
        "(SELECT 1 FROM alarm_pictures p WHERE p.alarm_guid = a.guid)");
    Ostrel::CSQLite3Recordset rs;
    db.Execute("SELECT p.storage_key, p.code, r.path FROM alarm_pictures p JOIN storage_roots r "
               "ON r.disk_name = p.disk_name",
        rs);
    for (; !rs.IsEOF(); rs.Next()) {
        const std::string key = rs.GetString(0);
        if (key.empty()) {
            EXPECT_NE(rs.GetString(1), "0-0") << "a picture row without a file names its failure";
            continue;
        }
        ++view.storedPictures;
        view.keys.insert(key);
        if (!fs::is_regular_file(fs::path(rs.GetString(2)) / key))
            view.missingFiles.push_back(key);
    }
    Ostrel::CSQLite3Recordset ok;
    db.Execute("PRAGMA integrity_check", ok);
    view.integrity = ok.GetString(0);
    return view;
}

// The files under the picture folder, as storage keys.
std::vector<std::string> pictureFiles(const std::string& root)
{
    std::vector<std::string> keys;
    std::error_code ec;
    if (!fs::is_directory(fs::path(root) / "pic", ec))
        return keys;
    for (fs::recursive_directory_iterator it(fs::path(root) / "pic", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            keys.push_back(fs::path(it->path()).lexically_relative(root).generic_string());
    return keys;
}

void setPictureSaving(const std::string& folder, bool on)
{
    Ostrel::CSQLite3Conn db;
    ASSERT_TRUE(db.OpenPlain(folder + "ServiceData.db", false));
    db.Execute("PRAGMA busy_timeout = 5000");
    ASSERT_TRUE(db.Execute("UPDATE system_config SET alarm_pic_save = ? WHERE id = 1", {on ? 1 : 0}));
}

std::string diskRoot(const std::string& folder)
{
    Ostrel::CSQLite3Conn db;
    if (!db.OpenPlain(folder + "ServiceData.db", false))
        return {};
    Ostrel::CSQLite3Recordset rs;
    db.Execute("SELECT r.path FROM storage_roots r JOIN system_config c ON c.disk_name = r.disk_name", rs);
    return rs.IsEOF() ? std::string() : rs.GetString(0);
}

// Until the store holds at least `n` alarms (read from this process).
bool waitForAlarms(const std::string& folder, int n)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < end) {
        Ostrel::CSQLite3Conn db;
        if (db.OpenPlain(folder + "ServiceData.db", false)) {
            try {
                if (count(db, "SELECT count(*) FROM alarms") >= n)
                    return true;
            } catch (const Ostrel::CSQlite3Error&) {
                // the service holds the file for a moment
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::string elementOf(const std::string& folder)
{
    Ostrel::CSQLite3Conn db;
    if (!db.OpenPlain(folder + "ServiceData.db", false))
        return {};
    Ostrel::CSQLite3Recordset rs;
    db.Execute("SELECT guid FROM elements WHERE resource_guid = ?", {std::string(kD1Channel)}, rs);
    return rs.IsEOF() ? std::string() : rs.GetString(0);
}

using AlarmKillTest = KillRestartTest;

TEST_F(AlarmKillTest, AKillDuringABurstLeavesEveryAlarmWithItsPictureAndTheStartRemovesFilesWithoutARow)
{
    makeFolders("alarm-kill");
    writeBurstSite(siteFolder, true);

    // Run 1: the first alarm of the burst is held before its commit, with
    // its picture written, and the service is killed there.
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        ASSERT_TRUE(logIn(http, true));
        setPictureSaving(folder, true);
        ASSERT_TRUE(host.control("pause alarmInsert"));
        ASSERT_NO_FATAL_FAILURE(addD1("Gate", true));
        const std::string root = diskRoot(folder);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (pictureFiles(root).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // into the held transaction
        host.kill9();
        clientDrop();
    }
    const std::string root = diskRoot(folder);
    ASSERT_FALSE(root.empty());
    StoreView view = viewOf(folder);
    EXPECT_EQ(view.alarms, 0) << "the held alarm never committed";
    ASSERT_FALSE(pictureFiles(root).empty()) << "its picture was written before the commit";

    // Run 2: the start removes that file; the burst runs again and is killed
    // midway.
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        ASSERT_TRUE(waitForAlarms(folder, 3));
        host.kill9();
    }
    view = viewOf(folder);
    EXPECT_EQ(view.integrity, "ok");
    EXPECT_GE(view.alarms, 3);
    EXPECT_LE(view.alarms, kRules);
    EXPECT_EQ(view.alarmsWithoutPictureRow, 0);
    EXPECT_TRUE(view.missingFiles.empty()) << view.missingFiles.front();
    std::cout << "alarms stored when killed: " << view.alarms << " of " << kRules << std::endl;

    // Run 3: without pictures and with the rules off, so that nothing new is
    // written: no file is left without its row, and the client's query lists
    // what the store holds.
    writeBurstSite(siteFolder, false);
    setPictureSaving(folder, false);
    {
        CHostProcess host;
        std::uint16_t http = 0;
        ASSERT_TRUE(startHost(host, http));
        for (const std::string& key : pictureFiles(root))
            EXPECT_TRUE(view.keys.count(key)) << "a file without a row: " << key;
        EXPECT_EQ(pictureFiles(root).size(), static_cast<std::size_t>(view.storedPictures));

        ASSERT_TRUE(logIn(http, false));
        ClientTirel tirelOnClient;
        ASSERT_TRUE(tirelOnClient.start());
        protocol::AlarmLogCondition cond;
        cond.isQuery = true;
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        cond.alarmQueryCondition.beginTime =
            QDateTime::fromSecsSinceEpoch(now - 3600).toString("yyyy-MM-ddTHH:mm:ss").toStdString();
        cond.alarmQueryCondition.endTime =
            QDateTime::fromSecsSinceEpoch(now + 3600).toString("yyyy-MM-ddTHH:mm:ss").toStdString();
        cond.alarmQueryCondition.objectGuidList = {elementOf(folder), kD1Guid};
        cond.alarmLogFilterCondition.pageNo = 1;
        cond.alarmLogFilterCondition.pageSize = 50;
        cond.alarmLogFilterCondition.descending = true;
        protocol::AlarmLogResponseDataData out;
        ASSERT_TRUE(tirel::CGetAlarmLogs::request(out, cond));
        protocol::AlarmLogCondition poll;
        poll.queryGuid = out.alarmLogResponseData.queryGuid;
        poll.alarmLogFilterCondition = cond.alarmLogFilterCondition;
        poll.alarmLogFilterCondition.pageChangeOnly = true;
        for (int i = 0; i < 500 && out.alarmLogResponseData.responseState < 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(tirel::CGetAlarmLogs::request(out, poll));
        }
        ASSERT_EQ(out.alarmLogResponseData.responseState, 1);
        EXPECT_EQ(out.alarmLogResponseData.alarmLogResponse.total, viewOf(folder).alarms);
        for (const auto& entry : out.alarmLogResponseData.alarmLogResponse.alarmLogDataList)
            EXPECT_NE(entry.common.picUrl, "0-0") << "every listed burst alarm has its picture";
        tirelOnClient.stop();
        clientDrop();
    }
}

} // namespace
