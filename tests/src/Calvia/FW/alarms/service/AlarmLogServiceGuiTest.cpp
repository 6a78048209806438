// The alarm log page against the service of the test process on a copy of
// the demo site: D1's point rule alarms with their pictures, 120 stored
// alarms in all, searched, paged and exported (with pictures, pictures
// only, logs only) as the client does, and an export that loses the service
// half-way.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "platform/Vextor/AlarmComm.h"
#include "src/Calvia/FW/alarms/AlarmLogDataWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogExportWidget.h"
#include "src/Calvia/FW/alarms/AlarmLogModel.h"
#include "src/Calvia/FW/alarms/AlarmLogRequest.h"
#ifndef ATELON_DEMO_SITE
// Taken when the build has not already defined the macro. It expands where it is used, so
// atelonPath has to be declared there and not at this line.
#define ATELON_DEMO_SITE atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")
#endif
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"
#include "ui_AlarmLogData.h"

using namespace acceptance;
using namespace clientframework;
namespace fs = std::filesystem;

namespace {

// The alarm limit given to D1's rule. raiseAlarm counts on the hot spot passing it within seconds
// 0 to 10 of a period, so a change here can leave SetUp without an alarm.
constexpr double kAlarmValue = 63.5;
constexpr std::int64_t kPeriodMs = 20000;
constexpr int kStoredAlarms = 120;

// The number is padded to twelve digits, so guidOf(7) ends in 000000000007. The tests use the same
// function to predict picture file names and row positions.
QString guidOf(int n)
{
    return QString::asprintf("{5A1E2000-0000-4000-8000-%012d}", n);
}

// A file that cannot be opened gives an empty list, which the callers' size checks then report.
// Splitting is by line feed alone, so a quoted field with a line break would count as two lines.
QStringList csvLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The line feed after the last row leaves an empty piece behind; dropping it makes the size
    // the header plus the rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The stored alarms have a fixed order that the tests lean on: the raised alarm is the newest, and
// guidOf(n) occurred n seconds before it. Newest first, guidOf(n) is therefore row n + 1, and also
// lines[n + 1] of an exported CSV, whose header is lines[0].
class AlarmLogServiceTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // asked for here before its site path is used.
        if (HasFatalFailure())
            return;
        Json::Value site;
        Json::Reader().parse(readFile(sitePath), site);
        // A reference into the document: the rule set below lands in site itself and is written
        // out with it, with no copying back.
        Json::Value& channel = site["devices"][0]["channels"][0];
        Json::Value rules(Json::arrayValue);
        Json::Value rule;
        rule["id"] = 1;
        rule["condition"] = 0;
        rule["alert"] = 200.0;
        rule["alarm"] = kAlarmValue;
        rule["enabled"] = true;
        rules.append(rule);
        channel["alarmRules"]["1"] = rules;
        writeSite(Json::StyledWriter().write(site));
        ASSERT_TRUE(simsite::Site::instance().load(sitePath));
        ASSERT_TRUE(m_tirel.start());
        addSiteDevice("D1", true);
        // Has to come before raiseAlarm, which waits for the alarm's picture, and cloneAlarms,
        // which copies that picture's row and file.
        ASSERT_TRUE(store().Write("test", [](Ostrel::CSQLite3Conn& db) {
            return db.Execute("UPDATE system_config SET alarm_pic_save = 1 WHERE id = 1");
        }));
        // Local days: the search range is today in the client's time zone.
        m_start = (simsite::Clock::nowMs() / kPeriodMs + 1) * kPeriodMs;
        // The order is fixed, as the copies are made from the GUID that raiseAlarm stores. The
        // wrapper is needed because an ASSERT inside a helper ends the helper and not SetUp.
        ASSERT_NO_FATAL_FAILURE(raiseAlarm());
        ASSERT_NO_FATAL_FAILURE(cloneAlarms());
        setAlarmLogPollMsForTesting(20);
    }
    void TearDown() override
    {
        // Pool work ends and its posted events are delivered while the service still runs; after
        // that the request hook is taken out and the parts are stopped in the reverse of their
        // start order.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        setAlarmLogRequestForTesting(nullptr);
        setAlarmLogPollMsForTesting(-1);
        m_tirel.stop();
        DeviceAcceptanceTest::TearDown();
    }

    // Looks the service up on each call, so it follows a restart. It needs a running service:
    // between stop and start there is no store to reach.
    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }

    void raiseAlarm()
    {
        // Pushes from before would otherwise be found first by at(0) below.
        pushes.clear();
        // Seconds 0 to 10 of one period. The clock is set before each tick, so the tick sees the
        // second it stands for.
        for (int s = 0; s <= 10; ++s) {
            caddon::control::setClockMs(m_start + s * 1000LL);
            caddon::control::runSiteTick();
        }
        // The wait is for the picture's push and not the message's, because the copies need the
        // picture as well as the alarm.
        ASSERT_TRUE(pushes.waitFor("alarmImage"));
        const auto message = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage").at(0);
        m_alarmGuid = message->alarmContent.guid;
        m_camera = message->alarmContent.objectGuid;
        m_occur = message->alarmContent.occurTime;
    }

    // The raised alarm and 119 copies a second apart, each with a picture
    // file of its own, the copies under GUIDs of their own.
    void cloneAlarms()
    {
        std::string root, key, id, disk;
        // The storage key is relative to its disk's root, so the join with storage_roots is what
        // gives the real path of the file.
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT p.storage_key, p.picture_id, p.disk_name, r.path FROM alarm_pictures p "
                       "JOIN storage_roots r ON r.disk_name = p.disk_name WHERE p.alarm_guid = ?",
                { m_alarmGuid }, rs);
            if (!rs.IsEOF()) {
                key = rs.GetString(0);
                id = rs.GetString(1);
                disk = rs.GetString(2);
                root = rs.GetString(3);
            }
            return true;
        });
        // With no picture row the strings stay empty, and this stops the set-up before any file is
        // copied.
        ASSERT_FALSE(key.empty());
        // The copies keep the first 109 characters of the picture id and put their own storage key
        // behind them, so the id has to be longer than that part.
        ASSERT_GT(id.size(), 110u);
        ASSERT_TRUE(store().Write("test", [&](Ostrel::CSQLite3Conn& db) {
            // Starts at 1 because the raised alarm is the first of the 120; the loop adds numbers
            // 1 to 119.
            for (int n = 1; n < kStoredAlarms; ++n) {
                const std::string guid = guidOf(n).toStdString();
                // Cuts the four characters of the extension and adds the number: "a/b.jpg" becomes
                // "a/b_7.jpg" for n = 7.
                const std::string copyKey = key.substr(0, key.size() - 4) + "_" + std::to_string(n) + ".jpg";
                fs::copy_file(fs::path(root) / key, fs::path(root) / copyKey, fs::copy_options::overwrite_existing);
                if (!db.Execute("INSERT INTO alarms(guid, event_type, alarm_state, occur_time, receive_time, detail, "
                                "object_guid, object_type, object_name, device_guid, device_category, device_name, "
                                "channel_guid, preset_no, rule_id, rule_id2, temp_alarm_type) "
                                "SELECT ?, event_type, alarm_state, occur_time - ?, receive_time, "
                                "detail, object_guid, object_type, object_name, device_guid, device_category, "
                                "device_name, channel_guid, preset_no, rule_id, rule_id2, temp_alarm_type "
                                "FROM alarms WHERE guid = ?",
                        { guid, n, m_alarmGuid }))
                    return false;
                if (!db.Execute("INSERT INTO alarm_pictures(guid, alarm_guid, storage_key, picture_id, disk_name, "
                                "code, size) SELECT ?, ?, ?, ?, disk_name, code, size FROM alarm_pictures "
                                "WHERE alarm_guid = ?",
                        { "P" + guid, guid, copyKey, id.substr(0, 109) + copyKey, m_alarmGuid }))
                    return false;
            }
            return true;
        }));
    }

    // A statement that fails marks the test as failed but returns from this helper only; the
    // caller goes on.
    static void sql(const std::string& statement, const Ostrel::CSQLite3Params& params = {})
    {
        ASSERT_TRUE(store().Write("test", [&](Ostrel::CSQLite3Conn& db) { return db.Execute(statement, params); }));
    }

    // The day is taken from the alarm's own time, since the service's clock has been moved by the
    // ticks. The limits are local times from 00:00:00 to 23:59:59, and the camera's GUID narrows
    // the search to this fixture's alarms.
    protocol::AlarmQueryCondition today() const
    {
        const QDate day = QDateTime::fromSecsSinceEpoch(m_occur).date();
        protocol::AlarmQueryCondition condition;
        condition.beginTime = QDateTime(day, QTime(0, 0)).toString(Qt::ISODate).toStdString();
        condition.endTime = QDateTime(day, QTime(23, 59, 59)).toString(Qt::ISODate).toStdString();
        condition.objectGuidList = { m_camera };
        return condition;
    }

    // Searches through the results page; its "ExportAll" panel.
    CAlarmLogExportWidget* searchAndExportAll(CAlarmLogDataWidget& results)
    {
        // The search has to come first: the panel exports the search that the page shows.
        results.onSearchBtnClicked(today());
        QCoreApplication::processEvents();
        results.onBtnExportClicked();
        return results.exportAllWidget();
    }

    // In milliseconds, the first period boundary after the clock's time at set-up. A clock at
    // 50000 ms gives (2 + 1) * 20000 = 60000; one exactly on a boundary still moves on to the
    // next.
    std::int64_t m_start = 0;
    std::string m_alarmGuid;
    std::string m_camera;
    // In seconds, unlike m_start.
    std::int64_t m_occur = 0;

private:
    ClientTirel m_tirel;
};

TEST_F(AlarmLogServiceTest, SearchPagesAndExportsEveryPageWithItsPictures)
{
    // A detail with a comma and a quote, a device name that reads like a
    // formula, a placeholder picture and a GUID that is no file name.
    sql("UPDATE alarms SET detail = 'Max 70.1, \"hot\" spot', device_name = '=D1' WHERE guid = ?", { m_alarmGuid });
    // Replaces characters 80 to 83 of the id and keeps its length: 79 characters, the four new
    // ones, then the rest from 84 on. The row stays, so the alarm still has a picture entry.
    sql("UPDATE alarm_pictures SET picture_id = substr(picture_id, 1, 79) || '0005' || substr(picture_id, 84) "
        "WHERE alarm_guid = ?",
        { guidOf(1).toStdString() });

    CAlarmLogDataWidget results;
    results.onSearchBtnClicked(today());
    QCoreApplication::processEvents();
    ASSERT_NE(results.model(), nullptr);
    EXPECT_EQ(results.model()->rowCount(), 50);
    Glimmet::CMultiPageServerTableView* table = results.formForTesting()->m_logTableView;
    // 120 rows at 50 a page make two full pages and one of 20.
    EXPECT_EQ(table->GetCurrentPageCount(), 3);
    EXPECT_EQ(results.model()->index(0, 1).data(CAlarmLogModel::kGuidRole).toString().toStdString(), m_alarmGuid)
        << "newest first";
    results.onPageInfoChanged(50, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(results.model()->rowCount(), 20);
    // Numbering runs on across pages: two pages of 50 come before, so the third begins at 101.
    EXPECT_EQ(results.model()->index(0, 1).data().toString(), "101");

    results.onBtnExportClicked();
    CAlarmLogExportWidget* panel = results.exportAllWidget();
    ASSERT_NE(panel, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("alarms.csv");
    QSignalSpy over(panel, &CAlarmLogExportWidget::signalOver);
    QSignalSpy failed(panel, &CAlarmLogExportWidget::signalFailed);
    panel->exportAlarmLogs(path, CAlarmLogExportWidget::kLogsWithPictures);
    // Counted straight after the call with no wait, so the export has to report its end before
    // exportAlarmLogs returns, and by exactly one of the two signals.
    ASSERT_EQ(over.count() + failed.count(), 1);
    EXPECT_EQ(over.count(), 1) << (failed.isEmpty() ? QString() : failed.at(0).at(0).toString()).toStdString();

    const QStringList lines = csvLines(path);
    ASSERT_EQ(lines.size(), kStoredAlarms + 1);
    EXPECT_EQ(lines[0], "CapturedPicturePath,Index,DeviceName,EventType,EventTime,GroupName,ObjectName,EventDetail");
    // The pictures go into a folder beside the CSV that has its name without the extension.
    const QString folder = dir.filePath("alarms");
    const QString first = folder + "/" + QString::fromStdString(m_alarmGuid) + ".jpg";
    const QString time = QDateTime::fromSecsSinceEpoch(m_occur).toString("yyyy-MM-dd hh:mm:ss");
    // The apostrophe makes a spreadsheet read the cell as text, so =D1 is shown and not
    // calculated. The picture path carries none.
    EXPECT_TRUE(lines[1].startsWith(first + ",'1,'=D1,'TemperatureDetectionAlarm,'" + time + ","));
    // The comma and the quotes force a quoted field with inner quotes doubled, and the apostrophe
    // stands inside the opening quote.
    EXPECT_TRUE(lines[1].endsWith(",\"'Max 70.1, \"\"hot\"\" spot\"")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(",'2,")) << "the placeholder is neither fetched nor listed";
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(folder + "/" + guidOf(1) + ".jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/" + guidOf(119) + ".jpg"));
    // 119 files for 120 alarms: the placeholder's is the one left out.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), kStoredAlarms - 1);
    QFile jpeg(first);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jpeg.read(2) == QByteArray("\xFF\xD8")) << "the stored picture's bytes as they are";

    // Pictures only: the same files straight into the folder.
    const QString pictures = dir.filePath("pictures");
    // The spy still holds the first export's signal, which would make the count below 2.
    over.clear();
    panel->exportAlarmLogs(pictures, CAlarmLogExportWidget::kPicturesOnly);
    ASSERT_EQ(over.count(), 1);
    EXPECT_EQ(over.at(0).at(0).toInt(), CAlarmLogExportWidget::kDone);
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), kStoredAlarms - 1);
}

TEST_F(AlarmLogServiceTest, ExportAllWritesTheRowsOfTheShownSearchAndNoneStoredAfterIt)
{
    CAlarmLogDataWidget results;
    results.onSearchBtnClicked(today());
    QCoreApplication::processEvents();
    ASSERT_NE(results.model(), nullptr);
    ASSERT_EQ(results.model()->rowCount(), 50);
    // Two alarms stored after the search, listed before every row found:
    // one of the same second as the newest, one a second later.
    const std::string later[] = { guidOf(900).toStdString(), guidOf(901).toStdString() };
    // k is both the index and the seconds added, so later[0] shares the newest alarm's second and
    // later[1] comes one after it. Neither gets a picture row.
    for (int k = 0; k < 2; ++k)
        sql("INSERT INTO alarms(guid, event_type, alarm_state, occur_time, receive_time, detail, object_guid, "
            "object_type, object_name, device_guid, device_category, device_name, channel_guid, preset_no, rule_id, "
            "rule_id2, temp_alarm_type) "
            "SELECT ?, event_type, alarm_state, occur_time + ?, receive_time, detail, object_guid, "
            "object_type, object_name, device_guid, device_category, device_name, channel_guid, preset_no, rule_id, "
            "rule_id2, temp_alarm_type FROM alarms WHERE guid = ?",
            { later[k], k, m_alarmGuid });
    // A page change of the shown search keeps its rows as well.
    results.onPageInfoChanged(50, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(results.model()->index(0, 1).data(CAlarmLogModel::kGuidRole).toString().toStdString(), m_alarmGuid);

    results.onBtnExportClicked();
    CAlarmLogExportWidget* panel = results.exportAllWidget();
    ASSERT_NE(panel, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("alarms.csv");
    QSignalSpy over(panel, &CAlarmLogExportWidget::signalOver);
    panel->exportAlarmLogs(path, CAlarmLogExportWidget::kLogsWithPictures);
    ASSERT_EQ(over.count(), 1);
    const QStringList lines = csvLines(path);
    ASSERT_EQ(lines.size(), kStoredAlarms + 1);
    const QString folder = dir.filePath("alarms");
    EXPECT_TRUE(lines[1].startsWith(folder + "/" + QString::fromStdString(m_alarmGuid) + ".jpg,'1,"))
        << lines[1].toStdString();
    // The row count alone would not show a shifted list: if the two new rows took the first places
    // within a limit of 120, guidOf(118) and guidOf(119) would drop off the end.
    EXPECT_TRUE(lines[kStoredAlarms].startsWith(folder + "/" + guidOf(119) + ".jpg,")) << "the oldest row stays";

    // A new search finds them.
    results.onSearchBtnClicked(today());
    QCoreApplication::processEvents();
    // later[1] has the latest time, so it leads the new result.
    EXPECT_EQ(results.model()->index(0, 1).data(CAlarmLogModel::kGuidRole).toString().toStdString(), later[1]);
}

TEST_F(AlarmLogServiceTest, AGuidThatIsNoFileNameIsRefused)
{
    // The row and its picture move to the new GUID in one transaction.
    const std::string old = guidOf(2).toStdString();
    ASSERT_TRUE(store().Write("test", [&](Ostrel::CSQLite3Conn& db) {
        // Between the two updates the picture row names an alarm GUID that no longer exists.
        // Deferring puts the foreign key check off until the commit, when both rows agree again.
        return db.Execute("PRAGMA defer_foreign_keys = ON")
            && db.Execute("UPDATE alarms SET guid = '../x' WHERE guid = ?", { old })
            && db.Execute("UPDATE alarm_pictures SET alarm_guid = '../x' WHERE alarm_guid = ?", { old });
    }));
    CAlarmLogDataWidget results;
    CAlarmLogExportWidget* panel = searchAndExportAll(results);
    QTemporaryDir dir;
    const QString path = dir.filePath("out/alarms.csv");
    QSignalSpy over(panel, &CAlarmLogExportWidget::signalOver);
    QSignalSpy failed(panel, &CAlarmLogExportWidget::signalFailed);
    panel->exportAlarmLogs(path, CAlarmLogExportWidget::kLogsWithPictures);
    EXPECT_EQ(over.count(), 0);
    ASSERT_EQ(failed.count(), 1) << "the export does not end as done";
    EXPECT_EQ(failed.at(0).at(0).toString(), "PictureSaveFailed");
    // The picture folder is out/alarms, so "../x" with its extension would land in out. The next
    // check looks one folder higher, which is why the CSV is placed in a subfolder.
    EXPECT_FALSE(QFile::exists(dir.filePath("out/x.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.jpg")));
    const QStringList lines = csvLines(path);
    ASSERT_EQ(lines.size(), kStoredAlarms + 1) << "the other rows are written";
    // guidOf(2) was the third newest, so its row is lines[3], written with an empty picture path.
    EXPECT_TRUE(lines[3].startsWith(",'3,")) << lines[3].toStdString();
}

TEST_F(AlarmLogServiceTest, LosingTheServiceMidExportLeavesNoFileAndTheSearchWorksAfterItsRestart)
{
    CAlarmLogDataWidget results;
    CAlarmLogExportWidget* panel = searchAndExportAll(results);
    ASSERT_NE(panel, nullptr);
    // Kept before the stop, so that the restart opens the same folder with the stored alarms in
    // it.
    const std::string folder = service.folder();
    int pages = 0;
    // Stands in for the page request and passes each call on to the real one. The service stops
    // just before the second page is asked for, so the export already holds one page of rows when
    // the request fails.
    setAlarmLogRequestForTesting([&](protocol::AlarmLogResponseDataData& reply, const protocol::AlarmLogCondition& c) {
        if (++pages == 2)
            service.stop();
        return tirel::CGetAlarmLogs::request(reply, c);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("alarms.csv");
    QSignalSpy over(panel, &CAlarmLogExportWidget::signalOver);
    QSignalSpy failed(panel, &CAlarmLogExportWidget::signalFailed);
    panel->exportAlarmLogs(path, CAlarmLogExportWidget::kLogsWithPictures);
    // The hook refers to the local page counter and would stop the service again on a later count
    // of 2, so it goes before anything else searches.
    setAlarmLogRequestForTesting(nullptr);
    EXPECT_EQ(over.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // Holds for an emptied folder and for one that was never made, as entryList gives an empty
    // list for both.
    EXPECT_EQ(QDir(dir.filePath("alarms")).entryList(QDir::Files).size(), 0);

    ASSERT_TRUE(service.start(folder));
    // The restarted service's port is read afresh, and the client is pointed at it before it logs
    // in again.
    pointClientAt(service.httpPort());
    ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, false));
    CAlarmLogDataWidget again;
    again.onSearchBtnClicked(today());
    QCoreApplication::processEvents();
    ASSERT_NE(again.model(), nullptr);
    EXPECT_EQ(again.model()->rowCount(), 50);
}

} // namespace
