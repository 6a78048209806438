#include "platform/Caddon/LogRoutes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/LocalTime.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"

namespace caddon {

namespace {

namespace c = protocol::contract;

// Pairs of the log module.
constexpr int kLogModule = 20;
constexpr int kNoSearch = 4800;

// The main-type texts the service writes, by language (0 English, 1 Chinese);
// a filter value in either language names the type.
struct MainTypeText {
    int type;
    const char* english;
    const char* chinese;
};
constexpr MainTypeText kMainTypes[] = {
    {kSystemLog, "System Log", "\xE7\xB3\xBB\xE7\xBB\x9F\xE6\x97\xA5\xE5\xBF\x97"},
    {kOperationLog, "Operation Log", "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97"},
};

std::string MainTypeOf(int type, int language)
{
    for (const MainTypeText& t : kMainTypes)
        if (t.type == type)
            return language == c::kLanguageChinese ? t.chinese : t.english;
    return std::to_string(type);
}

HttpReply BadRequest(const std::string& why) { return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, why); }

protocol::LogData LogDataOf(const OpLogRow& row, int language)
{
    protocol::LogData d;
    d.time = UtcToLocalText(row.time);
    d.userName = row.userName;
    d.mainType = MainTypeOf(row.mainType, language);
    d.logType = std::to_string(row.logType);
    d.deviceName = row.deviceName;
    d.deviceCategory = std::to_string(row.deviceCategory);
    d.groupName = row.groupName;
    d.elementName = row.elementName;
    d.elementType = std::to_string(row.elementType);
    d.detailInfo = row.detail;
    d.videoFileGUID = row.videoFileGuid;
    d.pictureFileGUID = row.pictureFileGuid;
    return d;
}

void Offer(protocol::LogFilterConditionSupported& out, const LogOfferedValues& values, int language)
{
    out.mainTypeList.clear();
    for (int type : values.mainTypes)
        out.mainTypeList.push_back(MainTypeOf(type, language));
    out.logTypeList = values.logTypes;
    out.userNameList = values.userNames;
    out.deviceNameList = values.deviceNames;
    out.deviceCategoryList = values.deviceCategories;
    out.groupNameList = values.groupNames;
    out.elementNameList = values.elementNames;
    out.elementTypeList = values.elementTypes;
    out.detailList = values.details;
}

// The criteria of a request; false with the reason for a bad one.
bool QueryOf(const protocol::LogQueryCondition& in, LogQuery& out, std::string& why)
{
    out.userGuids = in.userGUIDList;
    std::int64_t t = 0;
    if (!in.beginTime.empty()) {
        if (!LocalToUtc(in.beginTime, "%Y-%m-%dT%H:%M:%S", t)) {
            why = "beginTime is not a date-time yyyy-MM-ddTHH:mm:ss";
            return false;
        }
        out.beginTime = t;
    }
    if (!in.endTime.empty()) {
        if (!LocalToUtc(in.endTime, "%Y-%m-%dT%H:%M:%S", t)) {
            why = "endTime is not a date-time yyyy-MM-ddTHH:mm:ss";
            return false;
        }
        out.endTime = t;
    }
    out.kinds = in.logType & (kSystemLog | kOperationLog);
    return true;
}

bool FilterOf(const protocol::LogFilterCondition& in, LogFilter& out, std::string& why)
{
    for (const std::string& text : in.mainTypeList)
        for (const MainTypeText& t : kMainTypes)
            if (text == t.english || text == t.chinese)
                out.mainTypes.push_back(t.type);
    out.noMainType = !in.mainTypeList.empty() && out.mainTypes.empty();
    out.logTypes = in.logTypeList;
    out.userNames = in.userNameList;
    out.deviceNames = in.deviceNameList;
    out.deviceCategories = in.deviceCategoryList;
    out.groupNames = in.groupNameList;
    out.elementNames = in.elementNameList;
    out.elementTypes = in.elementTypeList;
    out.details = in.detailList;
    return true;
}

} // namespace

struct CLogRoutes::ResultSet {
    LogQuery query;
    LogOfferedValues offered;
    LogFilter filter;
    LogOrder order;
    std::int64_t total = 0;
    // The repository's Deletions() read before `total` was counted.
    std::uint64_t countedAt = 0;
};

constexpr std::size_t CLogRoutes::kMaxResultSets;
constexpr int CLogRoutes::kDefaultPageSize;
constexpr int CLogRoutes::kMaxPageSize;
constexpr std::size_t CLogRoutes::kMaxListValues;
constexpr std::int64_t CLogRoutes::kMaxBackupRows;

CLogRoutes::CLogRoutes(CStore& store, const CSessionTable& sessions) : m_logs(store), m_sessions(sessions) {}

int CLogRoutes::Language() const
{
    int language = c::kLanguageEnglish;
    m_logs.store().Read([&language](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT language FROM system_config WHERE id = 1", {}, rs);
        if (!rs.IsEOF())
            language = rs.GetInt(0);
        return true;
    });
    return language;
}

HttpReply CLogRoutes::Write(const RouteCall& call)
{
    protocol::Log body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadRequest("the log body is missing or not valid");
    const SessionInfo& session = *call.session;
    // The name travels encrypted with the sender's session key; one that
    // does not decrypt (another key, a plain text) is refused, not stored.
    std::string name;
    if (body.userName.empty() || !session.aes || session.aes->Decrypt(body.userName, name) != 0)
        return BadRequest("the log's userName does not decrypt with the session key");
    if (body.mainType != kSystemLog && body.mainType != kOperationLog)
        return BadRequest("the log's mainType is neither 1 (system) nor 2 (operation)");
    OpLogRow row;
    if (body.time.empty()) {
        row.time = simsite::Clock::nowMs() / 1000;
    } else if (!LocalToUtc(body.time, "%Y-%m-%d %H:%M:%S", row.time) &&
               !LocalToUtc(body.time, "%Y-%m-%dT%H:%M:%S", row.time)) {
        return BadRequest("the log's time is not a date-time yyyy-MM-dd HH:mm:ss");
    }
    row.mainType = body.mainType;
    row.logType = body.logType;
    row.userName = std::move(name);
    row.userGuid = body.userGUID;
    row.deviceName = body.deviceName;
    row.deviceCategory = body.deviceCategory;
    row.groupName = body.groupName;
    row.elementName = body.elementName;
    row.elementType = body.elementType;
    row.elementGuid = body.elementGUID;
    row.detail = body.detailInfo;
    row.videoFileGuid = body.videoFileGUID;
    row.pictureFileGuid = body.pictureFileGUID;
    if (!m_logs.Insert(row))
        return BadRequest("the log could not be stored");
    return SuccessReply();
}

HttpReply CLogRoutes::Search(const RouteCall& call)
{
    protocol::LogCodition body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadRequest("the logCodition body is missing or not valid");
    const protocol::LogFilterCondition& f = body.logFilterCondition;
    // Everything is checked before the session's result set changes.
    LogOrder order;
    if (!f.sortRole.empty()) {
        const std::optional<LogColumn> column = SortColumnOf(f.sortRole);
        if (!column)
            return BadRequest("sortRole is not a log column");
        order.column = *column;
    }
    order.descending = f.descending;
    if (f.pageSize < 0 || f.pageSize > kMaxPageSize)
        return BadRequest("pageSize must lie in 1.." + std::to_string(kMaxPageSize));
    if (f.pageNo < 0)
        return BadRequest("pageNo must be 1 or more");
    const std::int64_t pageSize = f.pageSize == 0 ? kDefaultPageSize : f.pageSize;
    const std::int64_t pageNo = f.pageNo == 0 ? 1 : f.pageNo;
    std::size_t values = body.logQueryCondition.userGUIDList.size();
    for (const std::vector<std::string>* list :
         {&f.mainTypeList, &f.logTypeList, &f.userNameList, &f.deviceNameList, &f.deviceCategoryList,
          &f.groupNameList, &f.elementNameList, &f.elementTypeList, &f.detailList})
        values += list->size();
    if (values > kMaxListValues)
        return BadRequest("more than " + std::to_string(kMaxListValues) + " users and filter values in one search");
    std::string why;
    LogQuery query;
    LogFilter filter;
    if (!QueryOf(body.logQueryCondition, query, why) || !FilterOf(f, filter, why))
        return BadRequest(why);

    const SessionInfo& session = *call.session;
    std::shared_ptr<const ResultSet> current = Current(session.sessionId);
    std::shared_ptr<ResultSet> set;
    if (body.isQuery || !current) {
        // A new search (a filter or page of a session without one starts it).
        set = std::make_shared<ResultSet>();
        const std::optional<std::int64_t> maxId = m_logs.MaxId();
        if (!maxId)
            return BadRequest("the logs could not be read");
        query.maxId = *maxId;
        const std::optional<LogOfferedValues> offered = m_logs.Offered(query);
        if (!offered)
            return BadRequest("the logs could not be read");
        set->query = std::move(query);
        set->offered = *offered;
        set->filter = std::move(filter);
        set->order = order;
        set->countedAt = m_logs.Deletions();
        set->total = m_logs.Count(set->query, set->filter);
    } else if (!f.pageChangeOnly) {
        // A column filter within the current search. The set's rows end at
        // its maxId, so the same filter again has the same count unless rows
        // were deleted since it was taken.
        set = std::make_shared<ResultSet>(*current);
        const std::uint64_t deletions = m_logs.Deletions();
        if (filter != current->filter || deletions != current->countedAt || current->total < 0) {
            set->filter = std::move(filter);
            set->countedAt = deletions;
            set->total = m_logs.Count(set->query, set->filter);
        }
        set->order = order;
    } else {
        // Another page of the current result, in its own order.
        set = std::make_shared<ResultSet>(*current);
    }
    if (set->total < 0)
        return BadRequest("the logs could not be read");
    const std::optional<std::vector<OpLogRow>> rows =
        m_logs.Find(set->query, set->filter, set->order, (pageNo - 1) * pageSize, pageSize);
    if (!rows)
        return BadRequest("the logs could not be read");

    const int language = Language();
    auto data = std::make_shared<protocol::LogFilterConditionSupportedData>();
    Offer(data->logFilterConditionSupported, set->offered, language);
    data->total = static_cast<int>(std::min<std::int64_t>(set->total, INT32_MAX));
    data->pageSize = static_cast<int>(pageSize);
    data->pageNo = static_cast<int>(pageNo);
    data->logDataList.reserve(rows->size());
    for (const OpLogRow& row : *rows)
        data->logDataList.push_back(LogDataOf(row, language));
    Keep(session.sessionId, std::move(set));
    return SuccessReply(data);
}

HttpReply CLogRoutes::Backup(const RouteCall& call)
{
    const std::shared_ptr<const ResultSet> set = Current(call.session->sessionId);
    if (!set)
        return EnvelopeReply(kLogModule, kNoSearch, "there is no log search to back up");
    const std::int64_t total = m_logs.Count(set->query, set->filter);
    if (total < 0)
        return BadRequest("the logs could not be read");
    if (total > kMaxBackupRows)
        return BadRequest("the search holds more than " + std::to_string(kMaxBackupRows) +
                          " rows; narrow it before the backup");
    const std::optional<std::vector<OpLogRow>> rows = m_logs.Find(set->query, set->filter, set->order, 0, -1);
    if (!rows)
        return BadRequest("the logs could not be read");
    const int language = Language();
    auto data = std::make_shared<protocol::LogFilterConditionSupportedData>();
    Offer(data->logFilterConditionSupported, set->offered, language);
    data->total = static_cast<int>(rows->size());
    data->pageSize = static_cast<int>(rows->size());
    data->pageNo = 1;
    data->logDataList.reserve(rows->size());
    for (const OpLogRow& row : *rows)
        data->logDataList.push_back(LogDataOf(row, language));
    return SuccessReply(data);
}

std::shared_ptr<const CLogRoutes::ResultSet> CLogRoutes::Current(const std::string& sessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
        if (it->first == sessionId) {
            m_sets.splice(m_sets.begin(), m_sets, it);
            return m_sets.front().second;
        }
    }
    return nullptr;
}

void CLogRoutes::Keep(const std::string& sessionId, std::shared_ptr<const ResultSet> set)
{
    // Sets of sessions that ended without the hook (a cleared table) go too.
    // The session table is asked without m_mutex held: its end hook takes
    // m_mutex (DropSession).
    std::vector<std::string> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& e : m_sets)
            held.push_back(e.first);
    }
    std::set<std::string> gone;
    for (const std::string& id : held) {
        SessionInfo info;
        if (id != sessionId && !m_sessions.Find(id, info))
            gone.insert(id);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sets.remove_if([&](const std::pair<std::string, std::shared_ptr<const ResultSet>>& e) {
        return e.first == sessionId || gone.count(e.first) != 0;
    });
    m_sets.emplace_front(sessionId, std::move(set));
    while (m_sets.size() > kMaxResultSets)
        m_sets.pop_back();
}

void CLogRoutes::DropSession(const std::string& sessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sets.remove_if([&](const std::pair<std::string, std::shared_ptr<const ResultSet>>& e) {
        return e.first == sessionId;
    });
}

std::size_t CLogRoutes::ResultSetCountForTesting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sets.size();
}

} // namespace caddon
