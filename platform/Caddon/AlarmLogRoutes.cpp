/*
 * Answers alarm log queries and alarm picture requests, limiting both to what the session's user
 * may see. A log query is started by one request, counted by a single worker thread and then
 * polled. Starting a query checks the criteria, stores it under the session and queues it. Polling
 * takes a snapshot of it and reads just the wanted page. Request threads and the worker share the
 * queries under m_mutex, which is released during the store reads. Picture requests bypass the
 * queries: they look up one row, check visibility through the alarm it belongs to and return the
 * file or its id.
 */
#include "platform/Caddon/AlarmLogRoutes.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/LocalTime.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace {

namespace c = protocol::contract;

// Alarm picture pairs of module 15.
constexpr int kPictureModule = 15;
constexpr int kPictureNotFound = 2900;

// Picture replies are bounded (the client reads the whole body at once).
constexpr std::size_t kMaxPictureBytes = 16u << 20;

// A picture id: a 108-character head, one separator, the storage key from
// position 109 on; its first field names the service's picture storage.
constexpr std::size_t kPictureIdHead = 108;
// One position past the head, so a whole id has to be longer than 109 characters to carry a key at
// all.
constexpr std::size_t kPictureIdKeyOffset = kPictureIdHead + 1;
constexpr char kOwnStorageField[] = "0001-";

// The GUID prefixes of CGetAlarmPicByGUID.
constexpr char kPrefixPicture[] = "0-";
constexpr char kPrefixPictureId[] = "1-";
constexpr char kPrefixAlarmImage[] = "2-";
// Has to equal the length of each prefix above, because PictureByGuid cuts this many characters
// off whichever one matched.
constexpr std::size_t kPrefixLength = 2;

// The only sort column of the alarm log.
constexpr char kSortByTime[] = "time";
// "picUrl" joins the picture ids with this; "0-0" stands for a missing one.
constexpr char kPictureIdSeparator[] = "##";
constexpr char kMissingPicture[] = "0-0";
// The page of a query whose first request asked for none.
constexpr int kDefaultPageSize = 50;

// The local date-time of the query's range.
constexpr char kQueryTimeFormat[] = "%Y-%m-%dT%H:%M:%S";

HttpReply BadRequest(const std::string& why)
{
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, why);
}

HttpReply PictureMissing()
{
    return EnvelopeReply(kPictureModule, kPictureNotFound, "the alarm picture was not found");
}

// A text shorter than the prefix compares unequal, so no length check is needed before the call.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Keeps one entry per picture, in row order, so that positions stay meaningful: a stored picture
// with id A followed by one that is not stored gives "A##0-0". No pictures give an empty string.
std::string PictureIdList(const std::vector<AlarmPictureRow>& pictures)
{
    std::string list;
    for (const AlarmPictureRow& picture : pictures) {
        if (!list.empty())
            list += kPictureIdSeparator;
        list += picture.stored() && !picture.pictureId.empty() ? picture.pictureId : std::string(kMissingPicture);
    }
    return list;
}

// Where a requested object GUID leads: the camera element itself with its
// channel and device, or a device.
struct ObjectOf {
    std::string channelGuid;
    std::string deviceGuid;
    // When both flags stay false the GUID was found in neither table, and the object is visible
    // only to a user who sees everything.
    bool element = false;
    bool device = false;
};

} // namespace

// Shared by the request threads and the worker. Once a query is in m_sessions, its fields are read
// and written under m_mutex. The guid is the exception: it is set before that and not changed
// afterwards, so it can be read without the lock.
struct CAlarmLogRoutes::Query {
    std::string guid;
    // The worker adds lastRowId here after counting; the rest is fixed when the query is started.
    AlarmListQuery criteria;
    // The page the latest request asked for.
    int pageNo = 1;
    int pageSize = kDefaultPageSize;
    bool descending = true;
    // Set by the worker.
    bool finished = false;
    bool failed = false;
    // Set from the request side, not by the worker: by a cancel, by the per-session limit or by
    // the end of the session. It lets the worker pass over a query that is still waiting in
    // m_pending.
    bool dropped = false;
    std::int64_t total = 0;
};

constexpr int CAlarmLogRoutes::kMaxQueriesPerSession;
constexpr int CAlarmLogRoutes::kMaxPageSize;
constexpr std::size_t CAlarmLogRoutes::kMaxObjectGuids;

CAlarmLogRoutes::CAlarmLogRoutes(CStore& store, const CResourceAccess& access)
    : m_alarms(store), m_access(access)
{
    // Started in the body, when every member the loop uses has already been constructed.
    m_worker = std::thread([this] { WorkerLoop(); });
}

// Setting the flag under the mutex keeps the worker from missing it between testing its condition
// and going to sleep. A count already running is not interrupted, so the join waits until that
// store read returns.
CAlarmLogRoutes::~CAlarmLogRoutes()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

// Takes waiting queries one at a time, in the order they were started, and holds the lock except
// while counting.
void CAlarmLogRoutes::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The stop flag is tested apart from the hold, so the destructor can end the loop even
        // while queries are held. Queries still waiting at that point are left uncounted.
        m_wake.wait(lock, [this] { return m_stop || (!m_hold && !m_pending.empty()); });
        if (m_stop)
            return;
        const std::shared_ptr<Query> query = m_pending.front();
        m_pending.pop_front();
        if (query->dropped)
            continue;
        // Copied because the lock is released next. Counting without it lets other requests start,
        // poll or cancel queries during a slow read.
        const AlarmListQuery criteria = query->criteria;
        lock.unlock();
        std::int64_t lastRowId = 0;
        const std::int64_t total = m_alarms.Count(criteria, &lastRowId);
        lock.lock();
        // Every page of the query lists the rows counted here: alarms
        // stored later neither push rows off its pages nor join an export.
        query->criteria.lastRowId = lastRowId;
        query->total = std::max<std::int64_t>(total, 0);
        // Count reports a failed read as -1. This becomes the failed flag with a total of 0, so
        // the negative number never reaches the paging arithmetic.
        query->failed = total < 0;
        query->finished = true;
    }
}

// The wake-up matters when the hold is lifted: the worker may be asleep with queries already
// waiting, and nothing else would make it test its condition again.
void CAlarmLogRoutes::HoldQueriesForTesting(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = hold;
    }
    m_wake.notify_all();
}

int CAlarmLogRoutes::QueryCountForTesting(const std::string& sessionId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.find(sessionId);
    return it == m_sessions.end() ? 0 : static_cast<int>(it->second.queries.size());
}

void CAlarmLogRoutes::DropSession(const std::string& sessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.find(sessionId);
    if (it == m_sessions.end())
        return;
    // The worker may still hold these queries through m_pending or its own pointer, so erasing the
    // session does not destroy them at once. The flag makes it skip the ones it has not begun.
    for (const std::shared_ptr<Query>& query : it->second.queries)
        query->dropped = true;
    m_sessions.erase(it);
}

// Handles two kinds of request in one route. A body with isQuery and without isCancel starts a new
// query; any other body polls, turns the page of or cancels an existing one. The paging fields are
// checked first for both kinds.
HttpReply CAlarmLogRoutes::Logs(const RouteCall& call)
{
    protocol::AlarmLogCondition body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadRequest("the alarmLogCondition body is missing or not valid");
    const protocol::AlarmLogFilterCondition& filter = body.alarmLogFilterCondition;
    // A pageSize of 0 is accepted and means that no page was asked for: a new query then keeps its
    // defaults and a poll keeps the page set earlier.
    if (filter.pageSize < 0 || filter.pageSize > kMaxPageSize)
        return BadRequest("pageSize must lie in 0.." + std::to_string(kMaxPageSize));
    if (filter.pageNo < 0)
        return BadRequest("pageNo must not be negative");
    if (!filter.sortRole.empty() && filter.sortRole != kSortByTime)
        return BadRequest("unknown sortRole");
    const SessionInfo& session = *call.session;

    // Cancel wins when both flags are set, so such a body starts nothing.
    if (body.isQuery && !body.isCancel) {
        const protocol::AlarmQueryCondition& criteria = body.alarmQueryCondition;
        auto query = std::make_shared<Query>();
        // The range is converted to UTC once, here, and the stored criteria hold only the
        // converted values.
        if (!LocalToUtc(criteria.beginTime, kQueryTimeFormat, query->criteria.beginTime) ||
            !LocalToUtc(criteria.endTime, kQueryTimeFormat, query->criteria.endTime))
            return BadRequest("beginTime and endTime must be local times yyyy-MM-ddTHH:mm:ss");
        if (query->criteria.beginTime > query->criteria.endTime)
            return BadRequest("beginTime lies after endTime");
        if (criteria.objectGuidList.size() > kMaxObjectGuids)
            return BadRequest("too many objects in objectGuidList");

        // The objects asked for that the user may see; a camera brings the
        // offline alarms of its device along.
        const std::set<std::string> asked(criteria.objectGuidList.begin(), criteria.objectGuidList.end());
        std::map<std::string, ObjectOf> found;
        // All lookups share one store read. It is finished before m_mutex is taken, so a slow
        // store does not hold up the other sessions.
        const bool read = m_alarms.store().Read([&](Ostrel::CSQLite3Conn& db) {
            for (const std::string& guid : asked) {
                if (guid.empty())
                    continue;
                ObjectOf object;
                Ostrel::CSQLite3Recordset rs;
                // Elements are tried first and devices only when that finds nothing. An element
                // also yields its channel and device, which the visibility check below needs.
                db.Execute("SELECT resource_guid, device_guid FROM elements WHERE guid = ?", {guid}, rs);
                if (!rs.IsEOF()) {
                    object.element = true;
                    object.channelGuid = rs.GetString(0);
                    object.deviceGuid = rs.GetString(1);
                } else {
                    Ostrel::CSQLite3Recordset device;
                    db.Execute("SELECT guid FROM devices WHERE guid = ?", {guid}, device);
                    object.device = !device.IsEOF();
                    if (object.device)
                        object.deviceGuid = guid;
                }
                // Recorded even when neither table knows the GUID, because alarms of a removed
                // object can still be listed.
                found[guid] = object;
            }
            return true;
        });
        if (!read)
            return EnvelopeReply(c::kServiceModule, c::kCodeNotFound, "the alarm store could not be read");
        const bool all = m_access.SeesAll(session);
        std::set<std::string> objects;
        for (const auto& entry : found) {
            const ObjectOf& object = entry.second;
            // An object no longer in the store (a removed camera) keeps its
            // stored alarms visible to those who see everything.
            const bool visible =
                all || ((object.element || object.device) &&
                        m_access.Sees(session, {entry.first, object.channelGuid, object.deviceGuid}));
            if (!visible)
                continue;
            // For a camera C on device D both C and D go into the set, so D's own alarms are
            // listed too. Two cameras of one device add D only once.
            objects.insert(entry.first);
            if (!object.deviceGuid.empty())
                objects.insert(object.deviceGuid);
        }
        // Assigned even when nothing is left. An empty list matches no alarm, whereas an unset one
        // would drop the object filter and list the alarms of every object.
        query->criteria.objectGuids = std::vector<std::string>(objects.begin(), objects.end());
        query->guid = Base::GuidUtil::CreateGuid();
        if (filter.pageSize > 0) {
            // The page number is taken over only together with a page size, and 0 is raised to 1
            // because pages count from 1.
            query->pageSize = filter.pageSize;
            query->pageNo = std::max(filter.pageNo, 1);
        }
        query->descending = filter.descending;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            SessionQueries& mine = m_sessions[session.sessionId];
            mine.queries.push_back(query);
            // The new query is added before trimming, so the fifth one of a session pushes out the
            // first and the latest always stays.
            while (mine.queries.size() > static_cast<std::size_t>(kMaxQueriesPerSession)) {
                mine.queries.front()->dropped = true;
                mine.queries.pop_front();
            }
            // Queued under the same lock that made the query visible to its session, so a poll
            // cannot find a query the worker will never see.
            m_pending.push_back(query);
        }
        m_wake.notify_all();
        auto data = std::make_shared<protocol::AlarmLogResponseDataData>();
        data->alarmLogResponseData.queryGuid = query->guid;
        // State 0 tells the client to poll again with this queryGuid; Page answers 1 once the
        // count is done.
        data->alarmLogResponseData.responseState = 0;
        return SuccessReply(data);
    }

    // A poll, a page change or a cancel of a query of this session: the one
    // named, or the latest without a name.
    std::shared_ptr<Query> query;
    {
        // The search covers this session's queries only, so another session's queryGuid is
        // answered as unknown.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_sessions.find(session.sessionId);
        if (it != m_sessions.end()) {
            std::deque<std::shared_ptr<Query>>& queries = it->second.queries;
            if (body.queryGuid.empty()) {
                if (!queries.empty())
                    query = queries.back();
            } else {
                const auto named = std::find_if(queries.begin(), queries.end(),
                    [&](const std::shared_ptr<Query>& q) { return q->guid == body.queryGuid; });
                if (named != queries.end())
                    query = *named;
            }
            // The local pointer keeps the query alive after the erase, so its guid can still be
            // put into the reply.
            if (query && body.isCancel) {
                query->dropped = true;
                queries.erase(std::find(queries.begin(), queries.end(), query));
            }
        }
        // Without a page size the page number and the sort direction of the request are ignored
        // too, and a plain poll repeats the last page asked for.
        if (query && !body.isCancel && filter.pageSize > 0) {
            query->pageSize = filter.pageSize;
            query->pageNo = std::max(filter.pageNo, 1);
            query->descending = filter.descending;
        }
    }
    if (!query)
        return EnvelopeReply(c::kServiceModule, c::kCodeNotFound,
                             body.queryGuid.empty() ? "no alarm log query was made" : "unknown queryGuid");
    if (body.isCancel) {
        auto data = std::make_shared<protocol::AlarmLogResponseDataData>();
        data->alarmLogResponseData.queryGuid = query->guid;
        data->alarmLogResponseData.responseState = 0;
        return SuccessReply(data);
    }
    return Page(query);
}

// Builds the reply for the current state of a query: an error, still running, or one page. The
// state is copied under the lock and the store is read after releasing it, so a page change
// arriving meanwhile cannot mix two pages.
HttpReply CAlarmLogRoutes::Page(const std::shared_ptr<Query>& query)
{
    bool finished = false;
    bool failed = false;
    std::int64_t total = 0;
    int pageNo = 0;
    int pageSize = 0;
    bool descending = true;
    AlarmListQuery criteria;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        finished = query->finished;
        failed = query->failed;
        total = query->total;
        pageNo = query->pageNo;
        pageSize = query->pageSize;
        descending = query->descending;
        criteria = query->criteria;
    }
    auto data = std::make_shared<protocol::AlarmLogResponseDataData>();
    protocol::AlarmLogResponseData& state = data->alarmLogResponseData;
    state.queryGuid = query->guid;
    if (failed)
        return EnvelopeReply(c::kServiceModule, c::kCodeNotFound, "the alarm store could not be read");
    if (!finished) {
        state.responseState = 0;
        return SuccessReply(data);
    }
    // The page in the order asked: newest first, or its mirror from the
    // other end of the same newest-first list.
    const std::int64_t first = static_cast<std::int64_t>(pageNo - 1) * pageSize;
    std::int64_t offset = first;
    // With 120 rows and pages of 50, page 3 starts at row 100 and has 20 rows. Page 4 would start
    // at 150 and gets a count of 0 rather than -30.
    std::int64_t count = std::max<std::int64_t>(0, std::min<std::int64_t>(pageSize, total - first));
    // The store lists newest first only, so oldest-first pages are cut from the far end. With 120
    // rows and pages of 50, page 1 reads from offset 70 and page 3 reads 20 rows from offset 0;
    // each is reversed below.
    if (!descending)
        offset = std::max<std::int64_t>(0, total - first - count);
    std::vector<AlarmListEntry> entries;
    // A page past the end, or an empty result, is answered as finished with no rows and without a
    // store read.
    if (count > 0) {
        const std::optional<std::vector<AlarmListEntry>> listed =
            m_alarms.List(criteria, static_cast<int>(offset), static_cast<int>(count));
        if (!listed)
            return EnvelopeReply(c::kServiceModule, c::kCodeNotFound, "the alarm store could not be read");
        entries = *listed;
        if (!descending)
            std::reverse(entries.begin(), entries.end());
    }
    protocol::AlarmLogResponse& page = state.alarmLogResponse;
    state.responseState = 1;
    page.total = static_cast<int>(std::min<std::int64_t>(total, INT32_MAX));
    // Rounds up: 120 rows in pages of 50 give 169 / 50 = 3, and no rows give 0. The page size is
    // at least 1 here, since a query starts at the default and takes over only positive sizes.
    page.totalPages = static_cast<int>((total + pageSize - 1) / pageSize);
    page.pageNo = pageNo;
    page.pageSize = pageSize;
    int id = static_cast<int>(offset);
    for (const AlarmListEntry& entry : entries) {
        protocol::AlarmLogData item;
        protocol::Common& record = item.common;
        const AlarmRow& alarm = entry.alarm;
        record.id = ++id;
        record.guid = alarm.guid;
        record.eventType = alarm.eventType;
        record.occurTime = UtcToLocalText(alarm.occurTime);
        record.devName = alarm.deviceName;
        record.devGUID = alarm.deviceGuid;
        record.deviceCategory = alarm.deviceCategory;
        record.groupName = entry.groupName;
        record.objectName = alarm.objectName;
        record.objectType = alarm.objectType;
        record.objectGUID = alarm.objectGuid;
        record.picUrl = PictureIdList(entry.pictures);
        record.detailInfo = alarm.detail;
        page.alarmLogDataList.push_back(std::move(item));
    }
    return SuccessReply(data);
}

// A picture has no access rule of its own and follows its alarm. If the alarm cannot be found,
// only a user who sees everything gets the picture.
bool CAlarmLogRoutes::PictureVisible(const SessionInfo& session, const AlarmPictureRow& picture) const
{
    if (m_access.SeesAll(session))
        return true;
    const std::optional<AlarmRow> alarm = m_alarms.Alarm(picture.alarmGuid);
    return alarm && m_access.Sees(session, {alarm->objectGuid, alarm->channelGuid, alarm->deviceGuid});
}

// Common end of both picture routes. The permission check comes before the id or the file is
// touched, so a refused user receives neither.
HttpReply CAlarmLogRoutes::PictureReply(const SessionInfo& session, const std::optional<AlarmPictureRow>& picture,
                                        bool idText) const
{
    if (!picture || !picture->stored())
        return PictureMissing();
    if (!PictureVisible(session, *picture))
        return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
    if (idText)
        return picture->pictureId.empty() ? PictureMissing() : RawReply(picture->pictureId, "text/plain");
    std::string jpeg;
    // An empty file counts as missing as well, because ReadPicture succeeds on a file of zero
    // bytes.
    if (!m_alarms.ReadPicture(*picture, jpeg, kMaxPictureBytes) || jpeg.empty()) {
        LOG(WARNING) << "The file of a stored alarm picture cannot be read. [" << picture->guid << "]";
        return PictureMissing();
    }
    return RawReply(std::move(jpeg), c::kJpegContentType);
}

HttpReply CAlarmLogRoutes::StoragePicture(const RouteCall& call)
{
    protocol::PicStorageSource body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadRequest("the picStorageSource body is missing or not valid");
    if (body.picUrl.empty())
        return BadRequest("picUrl is empty");
    // The storage part of a picture id, or a whole picture id.
    std::optional<AlarmPictureRow> picture;
    // Only a text that looks like a whole picture id is searched as one. If that finds nothing,
    // the same text is still tried as a storage key, so a key that happens to start alike is not
    // lost.
    if (body.picUrl.size() > kPictureIdKeyOffset && StartsWith(body.picUrl, kOwnStorageField))
        picture = m_alarms.PictureById(body.picUrl);
    if (!picture)
        picture = m_alarms.PictureByStorageKey(body.picUrl);
    return PictureReply(*call.session, picture, false);
}

// Splits the prefix from the GUID: "1-ABC" asks for the id text of picture ABC, "0-ABC" and
// "2-ABC" for its JPEG. A name without a known prefix is used whole and gives the JPEG.
HttpReply CAlarmLogRoutes::PictureByGuid(const RouteCall& call)
{
    const std::string& named = call.params.at(0);
    std::string guid = named;
    bool idText = false;
    if (StartsWith(named, kPrefixPicture) || StartsWith(named, kPrefixAlarmImage)) {
        guid = named.substr(kPrefixLength);
    } else if (StartsWith(named, kPrefixPictureId)) {
        guid = named.substr(kPrefixLength);
        idText = true;
    }
    // Reached when the name is empty or consists of a prefix alone.
    if (guid.empty())
        return PictureMissing();
    return PictureReply(*call.session, m_alarms.PictureByGuid(guid), idText);
}

} // namespace caddon
