// Alarm log queries and alarm pictures through the client's own requests
// (tirel's polling query, the client's picture functions) against the
// service on the demo site, with alarms stored as the engine stores them.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QStringList>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/AlarmEngine.h"
#include "platform/Caddon/AlarmLogRoutes.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Vextor/AlarmComm.h"
#include "platform/Vextor/AlarmLogQuery.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;

// Keeps Qt's main-thread data referenced for the leak check (see
// DeviceChannelTest).
QObject* g_alarmLogTestMainThreadObject = new QObject;

namespace {

namespace r = protocol::routes;

// Both GUIDs keep their braces. They go into the alarm rows and search criteria in this form,
// while the GUIDs of alarms and pictures are stored bare (see storeAlarms).
constexpr char kD1[] = "{5A1E0000-0000-4000-8000-000000000001}";
constexpr char kD1Channel[] = "{5A1E0000-0000-4000-8100-000000000101}";
// The expected numbers below hang on this count and on kindOf: 120 alarms give 12 offline, 24
// failed, 12 stored-and-failed and 72 stored ones, 3 pages of 50, and the literal "total":120 in
// the raw replies. Change one and the others must follow.
constexpr int kAlarmCount = 120;
// The stored alarms lie 10 s apart, the newest an hour before the clock.
constexpr std::int64_t kNewest = kStartClockMs / 1000 - 3600;
// No two stored alarms share a second, so newest first is one definite order and a range of one
// step holds exactly two alarms when both ends count.
constexpr std::int64_t kStep = 10;
// Poll interval handed to the client's query, also used as the pause in the raw poll loops: 100
// tries of 20 ms give the service about two seconds to count.
constexpr std::chrono::milliseconds kFastPoll {20};

// Turns "{5A1E...}" into "5A1E...". std::remove only moves the kept characters forward and returns
// the new end, so the erase is needed to cut off the tail. The text is taken by value, so the
// caller's copy keeps its braces.
std::string bare(std::string guid)
{
    guid.erase(std::remove(guid.begin(), guid.end(), '{'), guid.end());
    guid.erase(std::remove(guid.begin(), guid.end(), '}'), guid.end());
    return guid;
}

// The form the search criteria take: local time with a "T" and no zone. A trailing "Z" gets the
// search refused with 1-400, as the bad-conditions test shows.
std::string localIso(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-ddTHH:mm:ss").toStdString();
}

// The form in which the log lists occurTime: the same local time as localIso, with a space where
// that has the "T".
std::string localText(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// Returns 0 for bytes that do not decode as a JPEG, so a width above 0 proves that a whole picture
// came back and not, say, an error text.
int decodedWidth(const std::string& jpeg)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPEG"))
        return 0;
    return image.width();
}

// Encodes a plain picture of the given width and 24 pixels height in memory. QBuffer writes into
// `bytes`, and must be open for writing before the image is saved to it.
std::string makeJpeg(int width)
{
    QImage image(width, 24, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// How each stored alarm looks, by its index (0 the newest).
enum class Kind { Stored, Failed, StoredAndFailed, Offline };
// The order of the tests decides where they overlap: 49 is a multiple of 7 but ends in 9, so it is
// Offline; 7 and 42 are multiples of 7 but leave 2 when divided by 5, so they are Failed. Index 0
// is StoredAndFailed, 1 is Stored and 2 is Failed; the picture tests pick their samples by such
// differences.
Kind kindOf(int i)
{
    if (i % 10 == 9)
        return Kind::Offline;
    if (i % 5 == 2)
        return Kind::Failed;
    if (i % 7 == 0)
        return Kind::StoredAndFailed;
    return Kind::Stored;
}

// What the log and the picture routes have to answer for one stored alarm, noted while it is
// inserted. pictureGuids and pictureIds run in parallel: the same index names the same picture. An
// offline alarm leaves picUrl and all three lists empty.
struct StoredAlarm {
    std::string guid;
    std::int64_t occurTime = 0;
    std::string picUrl;                    // as the log must list it
    std::vector<std::string> pictureGuids; // the stored ones
    std::vector<std::string> pictureIds;   // the stored ones
    std::vector<std::string> failedGuids;
};

class AlarmLogTest : public AcceptanceTest {
protected:
    // The order matters: the base fixture comes first because the service must run before store()
    // can be used, the device must be added before its camera has an element GUID, and the element
    // and the storage root must be known before storeAlarms writes rows and files that refer to
    // them.
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        simsite::State::instance().setPath(makeTempFolder("site-state") + "/site-state.json");
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
        // The observer is the fixture's own member, registered by address, so TearDown has to take
        // it off before the fixture is destroyed.
        clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&pushes);
        registerAdmin();
        ASSERT_TRUE(waitForPushChannel());
        ASSERT_TRUE(m_tirel.start());
        addSiteDevice("D1", true);
        element = caddon::ElementGuidOf(store(), kD1Channel);
        ASSERT_FALSE(element.empty());
        // Takes the first storage root by row order. With no row, `root` stays empty and the check
        // below stops the set-up before any picture is written to a path without a root.
        store().Read([this](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT disk_name, path FROM storage_roots ORDER BY rowid", {}, rs);
            if (!rs.IsEOF()) {
                disk = rs.GetString(0);
                root = rs.GetString(1);
            }
            return true;
        });
        ASSERT_FALSE(root.empty());
        storeAlarms();
    }
    // GoogleTest runs this even when SetUp stopped at a failed ASSERT, so each step may follow a
    // set-up that got only part of the way. The notify loop is flushed while `pushes` is still
    // registered and alive; the recorder is unregistered last.
    void TearDown() override
    {
        m_tirel.stop();
        AcceptanceTest::TearDown();
        testpeer::flushNotifyLoop();
        clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(&pushes);
    }

    // Looks up the running service at every call and hands out a reference into it. It needs a
    // started service, and the reference must not be kept beyond that service's life.
    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }
    static caddon::CAlarmLogRoutes& routes() { return *caddon::detail::CurrentService()->alarmLogRoutes(); }

    // A picture as the engine keeps it: the file under the disk's root by
    // picture GUID, its row with the picture id.
    caddon::AlarmPictureRow storedPicture(const std::string& alarmGuid, std::int64_t occurTime, int serial)
    {
        // The GUID, the storage key and the picture id must belong together: the key is made from
        // the GUID and the time, and the id ends in the key. Tests later cut the key out of the id
        // again.
        caddon::AlarmPictureRow row;
        row.guid = bare(Base::GuidUtil::CreateGuid());
        row.alarmGuid = alarmGuid;
        // The folders below come from the UTC date and have to lead to the same path as the
        // storage key; the missing-file test deletes a picture through root plus key and relies on
        // that. With local time, an alarm near midnight could land in another day's folder.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(occurTime, Qt::UTC);
        row.storageKey = caddon::MakeStorageKey(row.guid, occurTime);
        // 24 hexadecimal digits and the terminating zero fill the 25 characters exactly; serial 10
        // becomes 23 zeros and an "a".
        char serialText[25];
        std::snprintf(serialText, sizeof serialText, "%024x", serial);
        row.pictureId = caddon::MakePictureId(alarmGuid, kD1Channel, serialText, row.storageKey);
        row.diskName = disk;
        // Widths run from 32 to 47, so neighbouring alarms get different pictures; serial 20 gives
        // 36.
        const std::string jpeg = makeJpeg(32 + serial % 16);
        row.size = static_cast<std::int64_t>(jpeg.size());
        std::string path = root;
        // mkdir makes one level only, so the path grows folder by folder: pic/, year, month, day.
        // Its result is not looked at, because the folder is already there for nearly every
        // picture after the first.
        for (const std::string& part : {std::string("pic/"), at.toString("yyyy/").toStdString(),
                 at.toString("MM/").toStdString(), at.toString("dd/").toStdString()}) {
            path += part;
            ::mkdir(path.c_str(), 0700);
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the caller inserts the row that names it.
        std::ofstream(path + row.guid + ".jpg", std::ios::binary) << jpeg;
        return row;
    }

    // Inserts straight through the repository, without the engine or a simulated alarm, so that
    // times, kinds and pictures are known exactly. The loop runs from the newest alarm to the
    // oldest, which makes alarms[i] the i-th entry of a newest-first log.
    void storeAlarms()
    {
        caddon::CAlarmRepository repository(store());
        for (int i = 0; i < kAlarmCount; ++i) {
            const Kind kind = kindOf(i);
            caddon::AlarmRow alarm;
            alarm.guid = bare(Base::GuidUtil::CreateGuid());
            // Index 0 lies at kNewest and index 119 lies 1190 s before it.
            alarm.occurTime = kNewest - i * kStep;
            alarm.receiveTime = alarm.occurTime;
            alarm.deviceGuid = kD1;
            alarm.deviceName = "D1";
            alarm.deviceCategory = 1;
            // An offline alarm belongs to the device and not to the camera element, and carries no
            // pictures. That is what lets a search for the device alone find just these 12.
            if (kind == Kind::Offline) {
                alarm.eventType = 99;
                alarm.objectGuid = kD1;
                alarm.objectName = "D1";
                alarm.detail = "Device offline";
            } else {
                alarm.eventType = 1;
                alarm.objectGuid = element;
                alarm.objectName = "Camera 1";
                alarm.objectType = 1;
                alarm.channelGuid = kD1Channel;
                alarm.ruleId = 1;
                alarm.detail = "Highest temperature above 60.0 C";
            }
            std::vector<caddon::AlarmPictureRow> pictures;
            StoredAlarm expected;
            expected.guid = alarm.guid;
            expected.occurTime = alarm.occurTime;
            if (kind == Kind::Stored || kind == Kind::StoredAndFailed) {
                pictures.push_back(storedPicture(alarm.guid, alarm.occurTime, i));
                expected.pictureGuids.push_back(pictures.back().guid);
                expected.pictureIds.push_back(pictures.back().pictureId);
                expected.picUrl = pictures.back().pictureId;
            }
            // A picture that was not saved still gets a row: it has a GUID and a failure pair but
            // no storage key, picture id or file. For StoredAndFailed it comes after the stored
            // picture, and the order of the ids in picUrl follows that.
            if (kind == Kind::Failed || kind == Kind::StoredAndFailed) {
                caddon::AlarmPictureRow failed;
                failed.guid = bare(Base::GuidUtil::CreateGuid());
                failed.alarmGuid = alarm.guid;
                failed.code = "15-2904";
                pictures.push_back(failed);
                expected.failedGuids.push_back(failed.guid);
                // Gives "0-0" for an alarm with only a failed picture and "<id>##0-0" for one with
                // both.
                expected.picUrl += expected.picUrl.empty() ? "0-0" : "##0-0";
            }
            // A failed ASSERT leaves only this helper, not SetUp. The expectation is appended
            // after the insert succeeded, so `alarms` never lists an alarm the store refused.
            ASSERT_TRUE(repository.Insert(alarm, pictures));
            alarms.push_back(expected);
        }
    }

    // A search over every stored alarm of the camera.
    protocol::AlarmQueryCondition everything() const
    {
        // Begins one step before the oldest alarm (1200 s before the newest, the oldest being 1190
        // s before it) and ends at the newest. Only the camera is named, yet the total is 120: the
        // offline alarms of its device are listed with it.
        protocol::AlarmQueryCondition criteria;
        criteria.beginTime = localIso(kNewest - kAlarmCount * kStep);
        criteria.endTime = localIso(kNewest);
        criteria.objectGuidList = {element};
        return criteria;
    }

    // Each call uses a new client query object, so nothing is carried over on that side. A page
    // change that names no query works after an earlier run because the service keeps the
    // session's query.
    static tirel::CAlarmLogQuery::Outcome run(protocol::AlarmLogResponseData& out,
        const protocol::AlarmLogCondition& first, bool keepPage = false)
    {
        tirel::CAlarmLogQuery query(kFastPoll);
        return query.run(out, first, keepPage);
    }

    // Keeps the order of the page, which the paging test compares with `alarms` index by index.
    static std::vector<std::string> guidsOf(const protocol::AlarmLogResponseData& data)
    {
        std::vector<std::string> guids;
        for (const protocol::AlarmLogData& item : data.alarmLogResponse.alarmLogDataList)
            guids.push_back(item.common.guid);
        return guids;
    }

    // A request of a raw session (an operator's), MT=GET where the route
    // reads.
    RawReply call(CRawSession& who, const r::Route& route, std::initializer_list<std::string> values,
        const std::string& body = std::string())
    {
        // The SID is built anew for each request because it carries the time, and it is
        // percent-encoded because it contains a comma and Base64 text. The request is sent as POST
        // even for reading routes; MT=GET marks those.
        std::string target;
        EXPECT_TRUE(r::ComposePath(target, route, values));
        target += "?SID=" + percentEncode(who.sid(who.serverNow()));
        if (route.method == r::kPostGet)
            target += "&MT=GET";
        return rawRequest(service.httpPort(), "POST", target, body);
    }

    // `objects` is pasted in as ready JSON, so callers bring the quotes and commas themselves. The
    // sort column, begin time and page size go in unchecked, which lets the refusal test send
    // values the client would not build. An empty `begin` means the same range as everything().
    std::string searchBody(const std::string& objects, const std::string& sortRole = "time",
        const std::string& begin = std::string(), int pageSize = 50) const
    {
        return "{\"alarmLogCondition\":{\"queryGuid\":\"\",\"isCancel\":false,\"isQuery\":true,"
               "\"alarmQueryCondition\":{\"beginTime\":\"" +
            (begin.empty() ? localIso(kNewest - kAlarmCount * kStep) : begin) + "\",\"endTime\":\"" +
            localIso(kNewest) + "\",\"deviceType\":0,\"objectGuidList\":[" + objects +
            "]},\"alarmLogFilterCondition\":{\"pageSize\":" + std::to_string(pageSize) +
            ",\"pageNo\":1,\"pageChangeOnly\":false,\"sortRole\":\"" + sortRole + "\",\"descending\":true}}}";
    }
    // Page 0 of size 0 leaves the page of the search as it is. An empty GUID makes a page change
    // that names no query, answered 1-404 when the session has none.
    static std::string pollBody(const std::string& queryGuid, bool cancel = false)
    {
        return "{\"alarmLogCondition\":{\"queryGuid\":\"" + queryGuid + "\",\"isCancel\":" +
            (cancel ? "true" : "false") +
            ",\"isQuery\":false,\"alarmLogFilterCondition\":{\"pageSize\":0,\"pageNo\":0,"
            "\"pageChangeOnly\":true,\"sortRole\":\"time\",\"descending\":true}}}";
    }
    // Finds the field by plain text, so it relies on the reply having no space after the colon. It
    // returns an empty string when the field is not there; the caller checks the reply code first.
    static std::string queryGuidOf(const RawReply& reply)
    {
        const std::string key = "\"queryGuid\":\"";
        const std::size_t at = reply.body.find(key);
        if (at == std::string::npos)
            return std::string();
        const std::size_t start = at + key.size();
        return reply.body.substr(start, reply.body.find('"', start) - start);
    }

    // Writes the user straight into the store with the digest of the password; the tests then log
    // in with the plain password, so this digest has to match what a log-in sends. Each entry is a
    // text of object GUID, comma and permission code.
    static void addOperator(const std::string& name, const std::string& password,
        const std::vector<std::string>& entries)
    {
        caddon::CUserRepository users(store());
        std::string guid;
        ASSERT_EQ(users.AddUser(name, 3, Base::Encrypt::Sha256AndBase64(password, 100), entries, guid),
            caddon::CUserRepository::ChangeResult::Ok);
    }

    // Registered with the notify centre by address for the whole test.
    PushRecorder pushes;
    std::string element;
    std::string disk;
    std::string root;
    // Filled by storeAlarms; tests use the index both as the position in the log and as the input
    // of kindOf.
    std::vector<StoredAlarm> alarms; // newest first

private:
    ClientTirel m_tirel;
};

// --- The query ---------------------------------------------------------------

TEST_F(AlarmLogTest, TheQueryIsPolledUntilReadyThenPagedNewestFirst)
{
    // While the service has not counted, the query answers "running".
    routes().HoldQueriesForTesting(true);
    // The search goes out as one single request instead of the poll loop, since with the queries
    // held the loop would not come to an end.
    protocol::AlarmLogResponseDataData first;
    ASSERT_TRUE(tirel::CGetAlarmLogs::request(first, tirel::CAlarmLogQuery::NewSearch(everything())));
    const protocol::AlarmLogResponseData& started = first.alarmLogResponseData;
    EXPECT_EQ(started.responseState, 0);
    ASSERT_FALSE(started.queryGuid.empty());
    protocol::AlarmLogCondition poll;
    poll.queryGuid = started.queryGuid;
    poll.alarmLogFilterCondition.pageChangeOnly = true;
    poll.alarmLogFilterCondition.sortRole = "time";
    poll.alarmLogFilterCondition.descending = true;
    protocol::AlarmLogResponseDataData still;
    ASSERT_TRUE(tirel::CGetAlarmLogs::request(still, poll));
    // The poll answers with the same query GUID and state 0: asking again neither starts a second
    // query nor finishes the first.
    EXPECT_EQ(still.alarmLogResponseData.responseState, 0);
    EXPECT_EQ(still.alarmLogResponseData.queryGuid, started.queryGuid);
    // Must come before the run below, which polls until the state becomes 1.
    routes().HoldQueriesForTesting(false);

    // The client's own poll loop ends with page 1 of 50 (the polls ask for
    // page 0 of size 0: the service keeps the page of the search).
    protocol::AlarmLogResponseData page;
    // Continues with the poll condition of the query already started, not with a new search, so
    // the GUID check below proves that one query served both.
    ASSERT_EQ(run(page, poll), tirel::CAlarmLogQuery::Outcome::Finished);
    EXPECT_EQ(page.responseState, 1);
    EXPECT_EQ(page.queryGuid, started.queryGuid);
    EXPECT_EQ(page.alarmLogResponse.total, kAlarmCount);
    EXPECT_EQ(page.alarmLogResponse.totalPages, 3);
    EXPECT_EQ(page.alarmLogResponse.pageNo, 1);
    EXPECT_EQ(page.alarmLogResponse.pageSize, 50);
    // ASSERT, because front() on an empty list below would be undefined.
    ASSERT_EQ(page.alarmLogResponse.alarmLogDataList.size(), 50u);
    const protocol::Common& newest = page.alarmLogResponse.alarmLogDataList.front().common;
    EXPECT_EQ(newest.guid, alarms[0].guid);
    EXPECT_EQ(newest.occurTime, localText(kNewest));
    EXPECT_EQ(newest.objectGUID, element);
    EXPECT_EQ(newest.devGUID, kD1);
    EXPECT_EQ(newest.eventType, 1);
    EXPECT_EQ(newest.groupName, "D1"); // the group the add made for the device
    EXPECT_FALSE(newest.detailInfo.empty());

    // Pages 2 and 3 as page changes, then a new page size.
    struct Row {
        // firstIndex is the place in `alarms` of the first entry on the page, (pageNo - 1) *
        // pageSize.
        int pageNo;
        int pageSize;
        int totalPages;
        std::size_t count;
        int firstIndex;
    };
    // Page 3 of 50 holds the last 20 alarms from index 100. Page 4 lies past the end: it is empty
    // but still reports its number and 3 pages, and its index -1 is never used. Pages of 7 make
    // 18, since 17 * 7 = 119 leaves one alarm over.
    const Row rows[] = {{2, 50, 3, 50, 50}, {3, 50, 3, 20, 100}, {4, 50, 3, 0, -1}, {2, 100, 2, 20, 100},
        {1, 7, 18, 7, 0}};
    std::vector<std::string> seen = guidsOf(page);
    for (const Row& row : rows) {
        SCOPED_TRACE("page " + std::to_string(row.pageNo) + " of " + std::to_string(row.pageSize));
        protocol::AlarmLogResponseData other;
        ASSERT_EQ(run(other, tirel::CAlarmLogQuery::PageChange(row.pageNo, row.pageSize)),
            tirel::CAlarmLogQuery::Outcome::Finished);
        EXPECT_EQ(other.queryGuid, started.queryGuid);
        EXPECT_EQ(other.alarmLogResponse.total, kAlarmCount);
        EXPECT_EQ(other.alarmLogResponse.totalPages, row.totalPages);
        EXPECT_EQ(other.alarmLogResponse.pageNo, row.pageNo);
        EXPECT_EQ(other.alarmLogResponse.pageSize, row.pageSize);
        ASSERT_EQ(other.alarmLogResponse.alarmLogDataList.size(), row.count);
        // Page 4 is empty, so neither front() nor alarms[-1] may be touched.
        if (row.count > 0) {
            EXPECT_EQ(other.alarmLogResponse.alarmLogDataList.front().common.guid, alarms[row.firstIndex].guid);
        }
        // Only the pages of 50 are collected: 50 from the first run, then 50, 20 and 0, together
        // 120. The rows with another page size would repeat alarms.
        if (row.pageSize == 50)
            for (const std::string& guid : guidsOf(other))
                seen.push_back(guid);
    }
    // Pages 1 to 3 hold every alarm once, newest first.
    ASSERT_EQ(seen.size(), alarms.size());
    for (std::size_t i = 0; i < alarms.size(); ++i)
        EXPECT_EQ(seen[i], alarms[i].guid) << i;

    // Oldest first is the same list from its other end.
    protocol::AlarmLogCondition ascending = tirel::CAlarmLogQuery::PageChange(1, 50);
    // Changing the direction is a page change on the same query, with no new search.
    ascending.alarmLogFilterCondition.descending = false;
    protocol::AlarmLogResponseData oldest;
    ASSERT_EQ(run(oldest, ascending), tirel::CAlarmLogQuery::Outcome::Finished);
    ASSERT_EQ(oldest.alarmLogResponse.alarmLogDataList.size(), 50u);
    EXPECT_EQ(oldest.alarmLogResponse.alarmLogDataList.front().common.guid, alarms.back().guid);
    // The first ascending page runs from index 119 back to index 70.
    EXPECT_EQ(oldest.alarmLogResponse.alarmLogDataList.back().common.guid, alarms[kAlarmCount - 50].guid);
}

// Runs a fresh search for each row and compares the total, the listed entries and the page count,
// so that a narrowed total with an unfiltered page would show.
TEST_F(AlarmLogTest, TheCriteriaNarrowTheResult)
{
    struct Row {
        const char* name;
        std::int64_t begin;
        std::int64_t end;
        std::vector<std::string> objects;
        int total;
    };
    const std::string unknown = "{00000000-0000-4000-8000-00000000ABCD}";
    // Both ends of the range count: from kNewest - 10 to kNewest lie indices 0 and 1. An empty
    // object list means no alarms, not all of them.
    const Row rows[] = {
        {"the newest ten seconds", kNewest - kStep, kNewest, {element}, 2},
        {"the device alone lists its offline alarms", kNewest - kAlarmCount * kStep, kNewest, {kD1}, 12},
        {"no object lists nothing", kNewest - kAlarmCount * kStep, kNewest, {}, 0},
        {"an unknown object lists nothing", kNewest - kAlarmCount * kStep, kNewest, {unknown}, 0},
        {"a range before every alarm", kNewest - 100000, kNewest - 90000, {element}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        protocol::AlarmQueryCondition criteria;
        criteria.beginTime = localIso(row.begin);
        criteria.endTime = localIso(row.end);
        criteria.objectGuidList = row.objects;
        protocol::AlarmLogResponseData page;
        ASSERT_EQ(run(page, tirel::CAlarmLogQuery::NewSearch(criteria)), tirel::CAlarmLogQuery::Outcome::Finished);
        EXPECT_EQ(page.alarmLogResponse.total, row.total);
        EXPECT_EQ(page.alarmLogResponse.alarmLogDataList.size(), static_cast<std::size_t>(row.total));
        // An empty result has 0 pages, not one empty page.
        EXPECT_EQ(page.alarmLogResponse.totalPages, row.total == 0 ? 0 : 1);
    }
}

// A cancel during the polls (the export's stop) drops the query: the page
// change that names no query then finds none.
TEST_F(AlarmLogTest, ACancelMidWayDropsTheQuery)
{
    // Held queries stay in state 0, so the poll loop cannot finish before the cancel arrives.
    routes().HoldQueriesForTesting(true);
    tirel::CAlarmLogQuery query(kFastPoll);
    // The task uses `query` by reference. `running` is declared after it, and the future of
    // std::async waits in its destructor, so the query outlives the task even when a check ends
    // the test early.
    auto running = std::async(std::launch::async, [&query, this] {
        protocol::AlarmLogResponseData out;
        return query.run(out, tirel::CAlarmLogQuery::NewSearch(everything()), true);
    });
    // Gives the task time to send its search and begin polling; the count of 1 below shows that
    // the service has the query by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Only the client's own session is logged in here, so the first id is its.
    const std::string session = caddon::control::sessionIds().front();
    EXPECT_EQ(routes().QueryCountForTesting(session), 1);
    query.cancel();
    EXPECT_EQ(running.get(), tirel::CAlarmLogQuery::Outcome::Cancelled);
    routes().HoldQueriesForTesting(false);
    // Checked after the hold is released: the query is gone and does not come back once counting
    // may go on.
    EXPECT_EQ(routes().QueryCountForTesting(session), 0);

    protocol::AlarmLogResponseData after;
    EXPECT_EQ(run(after, tirel::CAlarmLogQuery::PageChange(1, 50)), tirel::CAlarmLogQuery::Outcome::Failed);
    EXPECT_EQ(lastPair(), std::make_pair(1, 404));
}

// Sends hand-written bodies through a raw session, then repeats a normal search through the
// client. Conditions that cannot be used get 1-400, well-formed requests for a query the session
// does not have get 1-404, and both come with a text.
TEST_F(AlarmLogTest, BadConditionsAreRefusedWithATextAndUnknownQueriesAreNotFound)
{
    CRawSession admin("raw-admin");
    ASSERT_EQ(admin.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    const std::string camera = "\"" + element + "\"";
    struct Row {
        const char* name;
        std::string body;
        std::string code;
    };
    // Each row breaks one thing and leaves the rest usable. The time with a zone, for example,
    // lies ten minutes before the newest alarm and would be a fine begin without its "Z"; the
    // begin after the end is 600 s past the end.
    const Row rows[] = {
        {"not JSON", "{\"alarmLogCondition\":", "1-400"},
        {"no body", "", "1-400"},
        {"a sort column outside the map", searchBody(camera, "guid; DROP TABLE alarms"), "1-400"},
        {"a time that is no local time", searchBody(camera, "time", "yesterday"), "1-400"},
        {"a time with a zone", searchBody(camera, "time", localIso(kNewest - 600) + "Z"), "1-400"},
        {"begin after end", searchBody(camera, "time", localIso(kNewest + 600)), "1-400"},
        {"a negative page size", searchBody(camera, "time", std::string(), -1), "1-400"},
        {"a page size beyond the bound", searchBody(camera, "time", std::string(), 1000000), "1-400"},
        {"a query never made", pollBody("{6B1E0000-0000-4000-8000-000000000001}"), "1-404"},
        {"a page change before any query", pollBody(""), "1-404"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RawReply reply = call(admin, r::kAlarmLogs, {}, row.body);
        EXPECT_EQ(reply.code(), row.code);
        EXPECT_FALSE(envelopeMsg(reply.body).empty());
    }
    // The store still answers.
    protocol::AlarmLogResponseData page;
    // Finding all 120 alarms also shows that the sort text with the SQL statement in it left the
    // table alone.
    ASSERT_EQ(run(page, tirel::CAlarmLogQuery::NewSearch(everything())), tirel::CAlarmLogQuery::Outcome::Finished);
    EXPECT_EQ(page.alarmLogResponse.total, kAlarmCount);
}

// A session holds a bounded number of queries, the oldest dropped first, and
// none once it ended.
TEST_F(AlarmLogTest, QueriesAreBoundedPerSessionAndDroppedWithTheSession)
{
    CRawSession other("raw-admin");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    const std::string camera = "\"" + element + "\"";
    std::vector<std::string> guids;
    // Two searches more than the bound, so the first two are dropped; guids.front() is one of them
    // and guids.back() is still held.
    for (int i = 0; i < caddon::CAlarmLogRoutes::kMaxQueriesPerSession + 2; ++i) {
        const RawReply reply = call(other, r::kAlarmLogs, {}, searchBody(camera));
        ASSERT_EQ(reply.code(), "0-0");
        guids.push_back(queryGuidOf(reply));
    }
    EXPECT_EQ(routes().QueryCountForTesting(other.sessionID()), caddon::CAlarmLogRoutes::kMaxQueriesPerSession);
    EXPECT_EQ(call(other, r::kAlarmLogs, {}, pollBody(guids.front())).code(), "1-404");
    // The latest ones answer (once counted); another session's are not ours.
    RawReply latest;
    // A query is counted after its search was answered, so the state is polled. If it never
    // becomes 1, the last reply is left in `latest` and the check of the total fails.
    for (int i = 0; i < 100; ++i) {
        latest = call(other, r::kAlarmLogs, {}, pollBody(guids.back()));
        if (latest.body.find("\"responseState\":1") != std::string::npos)
            break;
        std::this_thread::sleep_for(kFastPoll);
    }
    EXPECT_EQ(latest.code(), "0-0");
    EXPECT_NE(latest.body.find("\"total\":120"), std::string::npos);
    // Here the client's own session asks for a query of the raw session. It gets the same 1-404 as
    // for a query that was never made, although both sessions belong to the same user.
    protocol::AlarmLogCondition theirs;
    theirs.queryGuid = guids.back();
    theirs.alarmLogFilterCondition.pageChangeOnly = true;
    protocol::AlarmLogResponseDataData notOurs;
    EXPECT_FALSE(tirel::CGetAlarmLogs::request(notOurs, theirs));
    EXPECT_EQ(lastPair(), std::make_pair(1, 404));

    EXPECT_EQ(call(other, r::kUserLogout, {}).code(), "0-0");
    // The raw session object still knows its id after the log-out, which is what allows counting
    // the queries of a session that has ended.
    EXPECT_EQ(routes().QueryCountForTesting(other.sessionID()), 0);
}

// --- Pictures --------------------------------------------------------------------

// "picUrl" lists the picture ids of an alarm joined by "##", "0-0" for one
// not saved; the client's picture functions fetch every saved one, by id and
// by picture GUID with each prefix.
TEST_F(AlarmLogTest, PictureIdsOfTheLogFetchThePictures)
{
    std::vector<protocol::AlarmLogData> records;
    for (int pageNo = 1; pageNo <= 3; ++pageNo) {
        protocol::AlarmLogResponseData page;
        // Page 1 makes the search and pages 2 and 3 move within it, so `records` lines up with
        // `alarms` by index.
        const auto first = pageNo == 1 ? tirel::CAlarmLogQuery::NewSearch(everything())
                                       : tirel::CAlarmLogQuery::PageChange(pageNo, 50);
        ASSERT_EQ(run(page, first, true), tirel::CAlarmLogQuery::Outcome::Finished);
        for (const protocol::AlarmLogData& item : page.alarmLogResponse.alarmLogDataList)
            records.push_back(item);
    }
    ASSERT_EQ(records.size(), alarms.size());
    int fetched = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const protocol::Common& record = records[i].common;
        const StoredAlarm& expected = alarms[i];
        ASSERT_EQ(record.guid, expected.guid);
        EXPECT_EQ(record.picUrl, expected.picUrl);
        const QString list = QString::fromStdString(record.picUrl);
        EXPECT_EQ(HasPictureId(list), !expected.pictureIds.empty());
        // A list counts as complete only for the kind Stored: "<id>##0-0" has an id but also a
        // failure, "0-0" has no id, and an offline alarm has an empty list.
        EXPECT_EQ(IsPictureIdListComplete(list, 1), expected.failedGuids.empty() && !expected.pictureIds.empty());
        // Without SkipEmptyParts the empty picUrl of an offline alarm would split into one empty
        // piece and be requested as a picture.
        for (const QString& piece : list.split("##", Qt::SkipEmptyParts)) {
            if (piece == "0-0")
                continue;
            std::string jpeg;
            int module = -1;
            int code = -1;
            ASSERT_TRUE(GetAlarmPicture(jpeg, module, code, piece.toStdString()));
            EXPECT_GT(decodedWidth(jpeg), 0);
            ++fetched;
        }
        for (std::size_t p = 0; p < expected.pictureGuids.size(); ++p) {
            const std::string& guid = expected.pictureGuids[p];
            // The bare GUID and the prefixes "0-" and "2-" each answer with the picture itself;
            // "1-" below answers with the picture id as text.
            for (const std::string& named : {guid, "0-" + guid, "2-" + guid}) {
                std::string jpeg;
                int module = -1;
                int code = -1;
                ASSERT_TRUE(GetAlarmPictureByGuid(jpeg, module, code, named)) << named;
                EXPECT_GT(decodedWidth(jpeg), 0);
            }
            std::string id;
            int module = -1;
            int code = -1;
            ASSERT_TRUE(GetAlarmPictureByGuid(id, module, code, "1-" + guid));
            EXPECT_EQ(id, expected.pictureIds[p]);
        }
    }
    // Guards against a loop that skipped everything: 72 stored and 12 stored-and-failed alarms
    // make 84 fetches.
    EXPECT_GT(fetched, 50);
}

// Asks for pictures that cannot be had, first by GUID and then by storage key, and expects the one
// pair 15-2900 whatever the reason: unknown, never saved, deleted from the disk, or a text that is
// no key at all.
TEST_F(AlarmLogTest, AMissingPictureIsNotFoundAndNoTextReachesAPath)
{
    const StoredAlarm* withFailed = nullptr;
    const StoredAlarm* withPicture = nullptr;
    // Takes the first alarm with only a failed picture (index 2) and the first with only a stored
    // one (index 1); index 0 has both and fits neither.
    for (const StoredAlarm& alarm : alarms) {
        if (!withFailed && !alarm.failedGuids.empty() && alarm.pictureGuids.empty())
            withFailed = &alarm;
        if (!withPicture && !alarm.pictureGuids.empty() && alarm.failedGuids.empty())
            withPicture = &alarm;
    }
    ASSERT_TRUE(withFailed && withPicture);
    // A picture whose file went missing from the disk.
    const StoredAlarm& gone = alarms.back().pictureGuids.empty() ? alarms[alarms.size() - 2] : alarms.back();
    // The oldest alarm, index 119, is an offline one without a picture, so `gone` is index 118, a
    // Stored one. It differs from withPicture, whose file is still needed at the end.
    ASSERT_FALSE(gone.pictureGuids.empty());
    // The storage key is the part of the picture id from position 109 on, so this depends on
    // MakePictureId putting a prefix of fixed length before it. A wrong cut shows at once, because
    // the unlink below would find no file.
    const std::string goneKey = gone.pictureIds.front().substr(109);
    ASSERT_EQ(::unlink((root + goneKey).c_str()), 0);
    const std::string key = withPicture->pictureIds.front().substr(109);

    struct ByGuid {
        const char* name;
        std::string guid;
    };
    // For the deleted file the row is still in the store; only the file is missing. The failed
    // picture is asked for both as a picture and as an id, since those are separate answers.
    const ByGuid byGuid[] = {
        {"an unknown GUID", "0-{00000000-0000-4000-8000-000000000000}"},
        {"a picture that was not saved", "0-" + withFailed->failedGuids.front()},
        {"the id of a picture that was not saved", "1-" + withFailed->failedGuids.front()},
        {"a prefix alone", "2-"},
        {"an alarm's GUID is no picture's", withPicture->guid},
        {"a file gone from the disk", "0-" + gone.pictureGuids.front()},
        {"a path", "0-..%2F..%2F..%2Fetc%2Fpasswd"},
    };
    for (const ByGuid& row : byGuid) {
        SCOPED_TRACE(row.name);
        std::string data = "left over";
        // Both start at 0, so the pair 15-2900 can only come from the call itself.
        int module = 0;
        int code = 0;
        EXPECT_FALSE(GetAlarmPictureByGuid(data, module, code, row.guid));
        EXPECT_EQ(std::make_pair(module, code), std::make_pair(15, 2900));
    }
    struct ByUrl {
        const char* name;
        std::string picUrl;
    };
    // Most rows are variations of a key that does exist, so the refusal comes from the form of the
    // text and not from a missing picture. substr(4) drops "pic/" to put the doubled slash in its
    // place.
    const ByUrl byUrl[] = {
        {"an unknown key", "pic/2020/01/01/none.jpg"},
        {"a key walking out of the root", "../" + key},
        {"a key with a doubled slash", "pic//" + key.substr(4)},
        {"an absolute path", root + key},
        {"a file gone from the disk", goneKey},
        {"a hex text", "0123456789ab"},
        {"the GUID of an alarm without a saved picture", withFailed->guid},
    };
    for (const ByUrl& row : byUrl) {
        SCOPED_TRACE(row.name);
        protocol::PicStorageSource source;
        source.picUrl = row.picUrl;
        std::string data;
        EXPECT_FALSE(tirel::CGetPicFromPicStorage::request(data, source));
        EXPECT_EQ(lastPair(), std::make_pair(15, 2900));
    }
    // A whole picture id names its picture too.
    protocol::PicStorageSource whole;
    // The full id is accepted as well as the bare key cut from it.
    whole.picUrl = withPicture->pictureIds.front();
    std::string jpeg;
    ASSERT_TRUE(tirel::CGetPicFromPicStorage::request(jpeg, whole));
    EXPECT_GT(decodedWidth(jpeg), 0);
    // An empty picUrl is a bad request, 1-400, unlike a well-formed request for a picture that is
    // not there.
    protocol::PicStorageSource empty;
    EXPECT_FALSE(tirel::CGetPicFromPicStorage::request(jpeg, empty));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
}

// --- Rights --------------------------------------------------------------------------

// An operator lists and fetches only the alarms of cameras and devices it
// holds an entry on.
TEST_F(AlarmLogTest, AnOperatorSeesOnlyTheAlarmsOfWhatItHoldsAnEntryOn)
{
    const std::string preview = protocol::contract::PermissionCodeText(1, 6);
    // The entry is on the camera element only, yet the watcher's total is 120, with the device's
    // 12 offline alarms in it.
    addOperator("watcher", "Watch-1", {element + "," + preview});
    addOperator("nobody", "Nobody-1", {});
    const StoredAlarm* withPicture = nullptr;
    for (const StoredAlarm& alarm : alarms)
        if (!withPicture && !alarm.pictureGuids.empty())
            withPicture = &alarm;
    ASSERT_NE(withPicture, nullptr);
    // Both users ask for the same objects, so a difference in the totals comes from their entries
    // alone.
    const std::string objects = "\"" + element + "\",\"" + std::string(kD1) + "\"";
    const std::string pictureBody = "{\"picStorageSource\":{\"picUrl\":\"" +
        withPicture->pictureIds.front().substr(109) + "\"}}";

    struct Row {
        const char* name;
        const char* password;
        std::string total;
        std::string pictureType; // the content type of a picture reply, or the refusal
    };
    const Row rows[] = {
        {"watcher", "Watch-1", "\"total\":120", "image/jpeg"},
        {"nobody", "Nobody-1", "\"total\":0", "1-403"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRawSession who(row.name);
        ASSERT_EQ(who.login(service.httpPort(), row.name, row.password), "0-0");
        const RawReply started = call(who, r::kAlarmLogs, {}, searchBody(objects));
        // The user without entries is not refused the search: it gets 0-0 and an empty result.
        // Only the picture requests below answer it 1-403.
        ASSERT_EQ(started.code(), "0-0");
        RawReply page;
        for (int i = 0; i < 100; ++i) {
            page = call(who, r::kAlarmLogs, {}, pollBody(queryGuidOf(started)));
            if (page.body.find("\"responseState\":1") != std::string::npos)
                break;
            std::this_thread::sleep_for(kFastPoll);
        }
        EXPECT_NE(page.body.find(row.total), std::string::npos) << page.body.substr(0, 200);
        // The same picture by its storage key, by its GUID, and its id by GUID. The first two
        // answer with a JPEG and the third with plain text, which is why the check for the watcher
        // accepts either content type.
        for (const RawReply& reply : {call(who, r::kPicStoragePicture, {}, pictureBody),
                 call(who, r::kAlarmPictureByGuid, {"0-" + withPicture->pictureGuids.front()}),
                 call(who, r::kAlarmPictureByGuid, {"1-" + withPicture->pictureGuids.front()})}) {
            if (row.pictureType == "1-403")
                EXPECT_EQ(reply.code(), "1-403");
            else
                EXPECT_TRUE(reply.header("content-type") == "image/jpeg" ||
                    reply.header("content-type").rfind("text/plain", 0) == 0)
                    << reply.header("content-type");
        }
    }
}

} // namespace
