// Alarms raised by the service's engine on the site's hot spot, seen through
// the client's own path: the pushes its notification centre delivers, the
// alarm-log query and the alarm picture functions over tirel, against the
// service in-process with an injected clock.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/AlarmEngine.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempFeed.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/RuleStats.h"
#include "platform/SimSite/Site.h"
#include "platform/Vextor/AlarmComm.h"
#include "platform/Vextor/GuardComm.h"
#include "platform/Vextor/TempComm.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

#ifndef ATELON_DEMO_SITE
#define ATELON_DEMO_SITE atelonPath(ATELON_SOURCE_DIR, "/resources/sim/site.json")
#endif
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"
#include "tests/platform/Caddon/acceptance/SystemConfigSupport.h"

using namespace acceptance;
namespace fs = std::filesystem;

// Keeps Qt's main-thread data referenced for the leak check (see the channel
// picture tests): the picture codecs leave it unreferenced at exit.
QObject* g_alarmRaiseTestMainThreadObject = new QObject;

namespace {

// D1's point rule sits on the hot spot, whose value swings between about 44
// and 67 °C with a period of 20 s: above 63.5 from second 3 to second 7 of
// each period (counted from a multiple of 20 s), back below 63.0 at second 8.
constexpr double kAlarmValue = 63.5;
constexpr std::int64_t kPeriodMs = 20000;
const std::vector<int> kEntrySeconds = {3, 23}; // in seconds 0..30

// The first multiple of the hot spot's period after the current clock.
std::int64_t periodStart()
{
    return (simsite::Clock::nowMs() / kPeriodMs + 1) * kPeriodMs;
}

std::string localIso(std::int64_t utcSeconds)
{
    return QDateTime::fromSecsSinceEpoch(utcSeconds).toString("yyyy-MM-ddTHH:mm:ss").toStdString();
}

int decodedWidth(const std::string& jpeg)
{
    QImage image;
    image.loadFromData(QByteArray(jpeg.data(), static_cast<int>(jpeg.size())), "JPEG");
    return image.width();
}

class AlarmRaiseTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Only the point rule alarms, at its alarm value; its alert value is
        // out of reach, so each entry is one alarm.
        Json::Value site;
        Json::Reader().parse(readFile(sitePath), site);
        Json::Value& channel = site["devices"][0]["channels"][0];
        Json::Value rules(Json::arrayValue);
        for (int id = 1; id <= 3; ++id) {
            Json::Value rule;
            rule["id"] = id;
            rule["condition"] = 0;
            rule["alert"] = 200.0;
            rule["alarm"] = kAlarmValue;
            rule["enabled"] = id == 1;
            rules.append(rule);
        }
        channel["alarmRules"]["1"] = rules;
        writeSite(Json::StyledWriter().write(site));
        ASSERT_TRUE(simsite::Site::instance().load(sitePath));
        ASSERT_TRUE(m_tirel.start());
        addSiteDevice("D1", true);
        m_element = caddon::ElementGuidOf(store(), kD1Channel);
        ASSERT_FALSE(m_element.empty());
    }
    void TearDown() override
    {
        m_tirel.stop();
        DeviceAcceptanceTest::TearDown();
    }

    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }
    static caddon::CAlarmRepository& alarms() { return *caddon::detail::CurrentService()->alarms(); }

    static void savePictures(bool on)
    {
        ASSERT_TRUE(store().Write("test", [on](Ostrel::CSQLite3Conn& db) {
            return db.Execute("UPDATE system_config SET alarm_pic_save = ? WHERE id = 1", {on ? 1 : 0});
        }));
    }
    static std::string diskRoot()
    {
        std::string root;
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT r.path FROM storage_roots r JOIN system_config c ON c.disk_name = r.disk_name", rs);
            root = rs.IsEOF() ? std::string() : rs.GetString(0);
            return true;
        });
        return root;
    }
    // The site ticks of seconds [from, to] after `start`.
    static void tickSeconds(std::int64_t start, int from, int to)
    {
        for (int s = from; s <= to; ++s) {
            caddon::control::setClockMs(start + s * 1000LL);
            caddon::control::runSiteTick();
        }
    }
    // Every stored alarm of D1's camera, polled through the client's query.
    std::vector<protocol::AlarmLogData> listAlarms(std::int64_t fromSeconds, std::int64_t toSeconds)
    {
        protocol::AlarmLogCondition cond;
        cond.isQuery = true;
        cond.alarmQueryCondition.beginTime = localIso(fromSeconds);
        cond.alarmQueryCondition.endTime = localIso(toSeconds);
        cond.alarmQueryCondition.objectGuidList = {m_element, kD1Guid};
        cond.alarmLogFilterCondition.pageNo = 1;
        cond.alarmLogFilterCondition.pageSize = 50;
        cond.alarmLogFilterCondition.descending = true;
        protocol::AlarmLogResponseDataData out;
        EXPECT_TRUE(tirel::CGetAlarmLogs::request(out, cond));
        protocol::AlarmLogCondition poll;
        poll.queryGuid = out.alarmLogResponseData.queryGuid;
        poll.alarmLogFilterCondition = cond.alarmLogFilterCondition;
        poll.alarmLogFilterCondition.pageChangeOnly = true;
        for (int i = 0; i < 200 && out.alarmLogResponseData.responseState < 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(tirel::CGetAlarmLogs::request(out, poll));
        }
        EXPECT_EQ(out.alarmLogResponseData.responseState, 1);
        return out.alarmLogResponseData.alarmLogResponse.alarmLogDataList;
    }

    std::string m_element;

private:
    ClientTirel m_tirel;
};

TEST_F(AlarmRaiseTest, EachEntryGivesOneAlarmWithItsPictureThatTheClientFetches)
{
    savePictures(true);
    const std::int64_t start = periodStart();
    pushes.clear();
    tickSeconds(start, 0, 30);
    ASSERT_TRUE(pushes.waitFor("alarmImage", kEntrySeconds.size()));
    quiet();

    // One alarm per entry: none while the value stays above, none on
    // leaving, a new one after leaving and crossing again.
    const auto messages = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage");
    const auto images = pushes.all<protocol::AlarmImageNotifyData>("alarmImage");
    ASSERT_EQ(messages.size(), kEntrySeconds.size());
    ASSERT_EQ(images.size(), kEntrySeconds.size());
    const std::vector<std::string> order = pushes.typeList();
    EXPECT_LT(std::find(order.begin(), order.end(), "alarmMessage"), std::find(order.begin(), order.end(), "alarmImage"));

    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        const protocol::AlarmContent& alarm = messages[i]->alarmContent;
        const protocol::ImageInfo& image = images[i]->imageInfo;
        EXPECT_EQ(alarm.occurTime, static_cast<int>(start / 1000 + kEntrySeconds[i]));
        EXPECT_EQ(alarm.objectGuid, m_element);
        EXPECT_EQ(alarm.deviceGuid, kD1Guid);
        EXPECT_EQ(alarm.eventType, caddon::alarmvalues::kEventTemperature);
        EXPECT_EQ(alarm.alarmState, 1);
        EXPECT_EQ(alarm.ruleID, 1);
        EXPECT_EQ(alarm.presetNo, 1);
        EXPECT_EQ(alarm.tempAlarmType, caddon::alarmvalues::kTempAlarmMaximum);
        EXPECT_NE(alarm.detail.find("Point1"), std::string::npos) << alarm.detail;
        ASSERT_EQ(alarm.imageGuidList, std::vector<std::string>({"2-" + image.guid}));
        EXPECT_EQ(image.alarmGuid, alarm.guid);
        EXPECT_EQ(image.code, "0-0");
        ASSERT_GT(image.url.size(), 109u);

        // By picture id (the client's function and the whole id as picUrl)
        // and by GUID with each prefix.
        std::string byId, wholeId, byGuid, bare, idText;
        int module = 0, code = 0;
        ASSERT_TRUE(GetAlarmPicture(byId, module, code, image.url)) << module << "-" << code;
        protocol::PicStorageSource source;
        source.picUrl = image.url;
        ASSERT_TRUE(tirel::CGetPicFromPicStorage::request(wholeId, source));
        ASSERT_TRUE(GetAlarmPictureByGuid(byGuid, module, code, "0-" + image.guid)) << module << "-" << code;
        ASSERT_TRUE(tirel::CGetAlarmPicByGUID::request(bare, image.guid));
        ASSERT_TRUE(GetAlarmPictureByGuid(idText, module, code, "1-" + image.guid)) << module << "-" << code;
        EXPECT_GT(decodedWidth(byId), 0);
        EXPECT_EQ(byId, wholeId);
        EXPECT_EQ(byId, byGuid);
        EXPECT_EQ(byId, bare);
        EXPECT_EQ(idText, image.url);
    }
    EXPECT_NE(images[0]->imageInfo.url, images[1]->imageInfo.url);

    // The stored form is what the clients were told.
    const auto listed = listAlarms(start / 1000, start / 1000 + 30);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].common.guid, messages[1]->alarmContent.guid) << "newest first";
    EXPECT_EQ(listed[0].common.picUrl, images[1]->imageInfo.url);
    EXPECT_EQ(listed[1].common.picUrl, images[0]->imageInfo.url);
}

// With one saved sample a minute, the raw history around each alarm (the
// window the alarm chart asks for) holds the rule's statistics of the
// second the alarm was raised on, so its value lies on the curve; the
// stream, which exports read alike, and the stored rows keep one sample per
// minute.
TEST_F(AlarmRaiseTest, TheRawHistoryAroundAnAlarmHoldsTheSecondItWasRaisedOn)
{
    savePictures(false);
    ASSERT_TRUE(store().Write("test", [](Ostrel::CSQLite3Conn& db) {
        return db.Execute("UPDATE system_config SET temp_save = 1, temp_save_interval = 60 WHERE id = 1");
    }));
    const std::int64_t start = periodStart();
    pushes.clear();
    tickSeconds(start, 0, 30);
    ASSERT_TRUE(pushes.waitFor("alarmImage", kEntrySeconds.size()));
    quiet();
    const auto messages = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage");
    ASSERT_EQ(messages.size(), kEntrySeconds.size());

    const simsite::Site::DeviceRef d1 = simsite::Site::instance().deviceById("D1");
    ASSERT_TRUE(d1 && d1->channel(1));
    const simsite::Rule* rule = simsite::ruleById(*d1->channel(1), 1, 1);
    ASSERT_TRUE(rule);
    const std::int64_t savedRows = [&] {
        std::int64_t n = -1;
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT COUNT(*) FROM temp_raw WHERE channel_guid = ? AND rule_name = ?",
                { std::string(kD1Channel), rule->name }, rs);
            n = rs.GetInt64(0);
            return true;
        });
        return n;
    }();
    ASSERT_GE(savedRows, 1);
    ASSERT_LE(savedRows, 2) << "one sample a minute over 31 seconds";

    for (const auto& message : messages) {
        const protocol::AlarmContent& alarm = message->alarmContent;
        SCOPED_TRACE(alarm.occurTime);
        protocol::HistoricalTempDataReq req;
        req.DataType = "rawTempData";
        req.RuleName = rule->name;
        req.presetNo = alarm.presetNo;
        req.beginTime = alarm.occurTime - 600;
        req.endTime = alarm.occurTime + 60;
        protocol::HistoricalTempDataData history;
        ASSERT_TRUE(tirel::CHistoricalTempComm::request(history, alarm.objectGuid, req, ""));
        ASSERT_EQ(history.historicalTempData.ruleTempDataList.size(), 1u);
        const protocol::RuleTempData& curve = history.historicalTempData.ruleTempDataList[0];
        ASSERT_EQ(curve.SampleCount(), static_cast<int>(savedRows) + static_cast<int>(messages.size()));
        for (int i = 1; i < curve.SampleCount(); ++i)
            EXPECT_LT(curve.timestampsData[i - 1].timestamp, curve.timestampsData[i].timestamp) << "one a second";
        int at = -1;
        for (int i = 0; i < curve.SampleCount(); ++i)
            if (curve.timestampsData[i].timestamp == alarm.occurTime)
                at = i;
        ASSERT_GE(at, 0) << "no sample at the alarm's second";
        const simsite::RuleStats stats
            = simsite::ruleStatistics(*d1->channel(1), *rule, static_cast<std::int64_t>(alarm.occurTime) * 1000);
        EXPECT_EQ(curve.maxTempsData[at].maxTemp, caddon::ToThousandths(stats.max));
        EXPECT_EQ(curve.minTempsData[at].minTemp, caddon::ToThousandths(stats.min));
        EXPECT_EQ(curve.averageTempData[at].avgTemp, caddon::ToThousandths(stats.avg));
        // The alarm's own text names the value the maximum curve passes through.
        char shown[32];
        std::snprintf(shown, sizeof shown, " %.1f ", curve.maxTempsData[at].maxTemp / 1000.0);
        EXPECT_NE(alarm.detail.find(shown), std::string::npos) << alarm.detail << " vs" << shown;
        EXPECT_GE(curve.maxTempsData[at].maxTemp / 1000.0, kAlarmValue);

        protocol::HistoricalTempDataLongTime size;
        ASSERT_TRUE(tirel::CHistoricalTempLongTimeComm::request(size, alarm.objectGuid, req, ""));
        EXPECT_EQ(size.DataSize, savedRows) << "the stream carries the saved samples alone";
    }
}

// The disk chosen in the options (written as the client's options request
// writes it) holds the next alarm's picture: the file lies under that disk's
// root and the picture push carries its id.
TEST_F(AlarmRaiseTest, ADisarmedDeviceRaisesNothingAndArmingItAgainStartsFromFreshLevels)
{
    const auto arm = [](bool on) {
        protocol::DeviceGuard order;
        protocol::Guard guard;
        guard.deviceGuid = kD1Guid;
        guard.autoGuard = on;
        order.guardList = {guard};
        protocol::GuardResultListData results;
        ASSERT_TRUE(tirel::CModifyDeviceGuards::request(results, order));
        ASSERT_EQ(results.guardResultList.size(), 1u);
        EXPECT_EQ(results.guardResultList[0].errorCode, "0-0");
    };
    const std::int64_t start = periodStart();
    arm(false);
    pushes.clear();
    // The hot spot crosses at second 3 while D1 is disarmed.
    tickSeconds(start, 0, 5);
    quiet();
    EXPECT_EQ(pushes.count("alarmMessage"), 0u);

    // Armed at second 6 with the value still past the alarm value: one
    // alarm at once, and no second one while it stays there.
    arm(true);
    tickSeconds(start, 6, 7);
    ASSERT_TRUE(pushes.waitFor("alarmMessage"));
    quiet();
    const auto messages = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->alarmContent.occurTime, static_cast<int>(start / 1000 + 6));
    EXPECT_EQ(messages[0]->alarmContent.deviceGuid, kD1Guid);
}

// D1 came with its own group; its camera imported through the client's
// group manager into a group the user made moves there with its element
// GUID, so the alarms raised before the move are still found by that GUID
// and the next alarm names it too.
TEST_F(AlarmRaiseTest, ACameraImportedIntoAUserGroupKeepsItsAlarmsUnderItsGuid)
{
    const std::int64_t start = periodStart();
    pushes.clear();
    tickSeconds(start, 0, 5);
    ASSERT_TRUE(pushes.waitFor("alarmMessage"));
    const std::string byDevice = caddon::ElementGuidOf(store(), kD1Channel);
    ASSERT_EQ(byDevice, m_element);

    Dorvane::CGroupMgrInterface groups {nullptr, nullptr};
    std::size_t from = pushes.size();
    ASSERT_TRUE(groups.createDefaultGroup());
    const auto made = pushes.nextAfter<protocol::GroupAddedNotifyData>("groupAdded", from);
    ASSERT_TRUE(made);
    from = pushes.size();
    ASSERT_TRUE(groups.resourceToGroup(made->guid,
        {{kD1Channel, orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, kD1Guid, std::string(), "Thermal"}}))
        << Base::Error::GetLastError().module << "-" << Base::Error::GetLastError().code;
    const auto added = pushes.nextAfter<protocol::ElementAddedNotifyData>("elementAdded", from);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->guid, m_element);
    EXPECT_EQ(added->groupGuid, made->guid);
    const std::string listing = groupListing();
    EXPECT_NE(listing.find("Group 1:1[Thermal,]"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Thermal"), listing.rfind("Thermal")) << "in one group only: " << listing;

    const auto before = listAlarms(start / 1000, start / 1000 + 30);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].common.objectGUID, m_element);

    // The next crossing, 20 s on, names the same camera.
    pushes.clear();
    tickSeconds(start, 6, 25);
    ASSERT_TRUE(pushes.waitFor("alarmMessage"));
    EXPECT_EQ(pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage")[0]->alarmContent.objectGuid, m_element);
    EXPECT_EQ(listAlarms(start / 1000, start / 1000 + 30).size(), 2u);
}

TEST_F(AlarmRaiseTest, TheNextPictureLiesUnderTheRootOfTheDiskInTheOptions)
{
    std::int64_t start = periodStart();
    for (const char* disk : {"Archive", "Data"}) {
        SCOPED_TRACE(disk);
        protocol::SystemResponse held;
        ASSERT_TRUE(readSystemConfig(held));
        protocol::SystemConfigAdd w = systemConfigWriteOf(held);
        w.isEnableAlarmPicSave = true;
        w.diskName = disk;
        ASSERT_TRUE(writeSystemConfig(w));
        const std::string root = diskRoot();
        ASSERT_FALSE(root.empty());
        pushes.clear();
        tickSeconds(start, 0, 10);
        ASSERT_TRUE(pushes.waitFor("alarmImage"));
        const auto image = pushes.all<protocol::AlarmImageNotifyData>("alarmImage").at(0);
        EXPECT_EQ(image->imageInfo.code, "0-0");
        const std::optional<caddon::AlarmPictureRow> picture = alarms().PictureById(image->imageInfo.url);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->guid, image->imageInfo.guid);
        EXPECT_EQ(picture->diskName, disk);
        EXPECT_TRUE(fs::is_regular_file(fs::path(root) / picture->storageKey)) << root << picture->storageKey;
        start += 2 * kPeriodMs;
    }
}

TEST_F(AlarmRaiseTest, APictureThatCannotBeSavedIsNamedByItsCodeAndTheAlarmIsStillStored)
{
    struct Case {
        const char* name;
        bool savePictures;
        bool removeDisk;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"picture saving off", false, false, "15-2904"},
        {"the disk's picture folder missing", true, true, "15-2908"},
    };
    const std::string root = diskRoot();
    ASSERT_FALSE(root.empty());
    std::int64_t start = periodStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savePictures(c.savePictures);
        if (c.removeDisk)
            fs::remove_all(root);
        pushes.clear();
        tickSeconds(start, 0, 10);
        ASSERT_TRUE(pushes.waitFor("alarmImage"));
        const auto message = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage").at(0);
        const auto image = pushes.all<protocol::AlarmImageNotifyData>("alarmImage").at(0);
        EXPECT_EQ(image->imageInfo.url, "");
        EXPECT_EQ(image->imageInfo.code, c.code);
        EXPECT_EQ(message->alarmContent.imageGuidList, std::vector<std::string>({"2-" + image->imageInfo.guid}));

        const auto listed = listAlarms(start / 1000, start / 1000 + 10);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].common.guid, message->alarmContent.guid);
        EXPECT_EQ(listed[0].common.picUrl, "0-0");
        std::string jpeg;
        int module = 0, code = 0;
        EXPECT_FALSE(GetAlarmPictureByGuid(jpeg, module, code, "0-" + image->imageInfo.guid));
        EXPECT_EQ(std::to_string(module) + "-" + std::to_string(code), "15-2900");
        if (c.removeDisk) {
            EXPECT_FALSE(fs::exists(root)) << "a missing disk folder is not made anew";
        }
        start += 2 * kPeriodMs;
    }
}

TEST_F(AlarmRaiseTest, ADeviceTheTimelineTakesOfflineGivesAnOfflineAlarmWithoutPicture)
{
    savePictures(true);
    pushes.clear();
    simsite::TimelineEvent event;
    event.atMs = simsite::Clock::nowMs() + 1000;
    event.target = "D1";
    event.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(event);
    const std::int64_t at = simsite::Clock::nowMs() + 2000;
    caddon::control::setClockMs(at);
    caddon::control::runSiteTick();
    ASSERT_TRUE(pushes.waitFor("alarmMessage"));
    caddon::control::runSiteTick(); // still offline: no second alarm
    quiet();

    const auto messages = pushes.all<protocol::AlarmMessageNotifyData>("alarmMessage");
    ASSERT_EQ(messages.size(), 1u);
    const protocol::AlarmContent& alarm = messages[0]->alarmContent;
    EXPECT_EQ(alarm.eventType, caddon::alarmvalues::kEventDeviceOffline);
    EXPECT_EQ(alarm.occurTime, static_cast<int>(at / 1000));
    EXPECT_EQ(alarm.deviceGuid, kD1Guid);
    EXPECT_EQ(alarm.objectGuid, kD1Guid);
    EXPECT_TRUE(alarm.imageGuidList.empty());
    EXPECT_EQ(pushes.count("alarmImage"), 0u);

    const auto listed = listAlarms(at / 1000 - 1, at / 1000 + 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].common.eventType, caddon::alarmvalues::kEventDeviceOffline);
    EXPECT_EQ(listed[0].common.picUrl, "");
    const auto stored = alarms().List({at / 1000, at / 1000, std::nullopt});
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_TRUE(stored->front().pictures.empty());
}

TEST_F(AlarmRaiseTest, AlarmPushesReachOnlyTheSessionsThatMaySeeTheCamera)
{
    savePictures(true);
    const std::string preview = protocol::contract::PermissionCodeText(1, protocol::contract::kFuncChannelPicture);
    caddon::CUserRepository users(store());
    std::string guid;
    ASSERT_EQ(users.AddUser("watcher", 3, Base::Encrypt::Sha256AndBase64("Watch-1", 100), {m_element + "," + preview},
                  guid),
        caddon::CUserRepository::ChangeResult::Ok);
    ASSERT_EQ(users.AddUser("nobody", 3, Base::Encrypt::Sha256AndBase64("Nobody-1", 100), {}, guid),
        caddon::CUserRepository::ChangeResult::Ok);
    CRawSession watcher("watcher");
    CRawSession nobody("nobody");
    ASSERT_EQ(watcher.login(service.httpPort(), "watcher", "Watch-1"), "0-0");
    ASSERT_EQ(nobody.login(service.httpPort(), "nobody", "Nobody-1"), "0-0");
    CRawWebSocket watcherWs;
    CRawWebSocket nobodyWs;
    ASSERT_EQ(watcherWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(watcher.sid(watcher.serverNow()))),
        101);
    ASSERT_EQ(nobodyWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(nobody.sid(nobody.serverNow()))),
        101);

    pushes.clear();
    tickSeconds(periodStart(), 0, 5);
    ASSERT_TRUE(pushes.waitFor("alarmImage"));

    // The watcher holds an entry on the camera: both pushes, in order.
    std::vector<std::string> seen;
    std::string frame;
    bool binary = false;
    while (seen.size() < 2 && watcherWs.read(frame, binary, kDeviceWaitMs))
        if (frame.find("\"alarm") != std::string::npos)
            seen.push_back(frame.find("\"alarmMessage\"") != std::string::npos ? "alarmMessage" : "alarmImage");
    EXPECT_EQ(seen, std::vector<std::string>({"alarmMessage", "alarmImage"}));
    // The other operator sees nothing of the camera: of what its connection
    // got before a push to every session, nothing is an alarm.
    ASSERT_TRUE(caddon::control::injectPush("probe", "{}", false));
    bool probed = false;
    while (!probed && nobodyWs.read(frame, binary, kDeviceWaitMs)) {
        probed = frame.find("\"probe\"") != std::string::npos;
        EXPECT_EQ(frame.find("\"alarm"), std::string::npos) << frame;
    }
    EXPECT_TRUE(probed);
}

} // namespace
