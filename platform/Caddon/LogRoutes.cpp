#include "platform/Caddon/LogRoutes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/LogTypeTexts.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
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

// The main-type and log-type texts the service writes, by language (0
// English, 1 Chinese); a filter value in either language names the type.
using c::kLogMainTypeTexts;
using c::kLogTypeTexts;
using MainTypeText = c::LogTypeText;
using LogTypeText = c::LogTypeText;

std::string MainTypeOf(int type, int language)
{
    for (const MainTypeText& t : kLogMainTypeTexts)
        if (t.type == type)
            return language == c::kLanguageChinese ? t.chinese : t.english;
    return std::to_string(type);
}

std::string LogTypeOf(int type, int language)
{
    for (const LogTypeText& t : kLogTypeTexts)
        if (t.type == type)
            return language == c::kLanguageChinese ? t.chinese : t.english;
    return std::to_string(type);
}

// The stored form (the number as text) of a shown log type: a name in either
// language, or the number itself for a type outside the table.
std::string LogTypeCodeOf(const std::string& text)
{
    for (const LogTypeText& t : kLogTypeTexts)
        if (text == t.english || text == t.chinese)
            return std::to_string(t.type);
    return text;
}

HttpReply BadRequest(const std::string& why) { return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, why); }

// Hands freed memory back to the system. The C library keeps what a large
// reply freed in its arenas (one per thread that allocated), so without
// this the service would stay at the peak of its largest backup.
void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

protocol::LogData LogDataOf(const OpLogRow& row, int language)
{
    protocol::LogData d;
    d.time = UtcToLocalText(row.time);
    d.userName = row.userName;
    d.mainType = MainTypeOf(row.mainType, language);
    d.logType = LogTypeOf(row.logType, language);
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
    out.logTypeList.clear();
    for (const std::string& code : values.logTypes) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(code.c_str(), &end, 10);
        const bool number = !code.empty() && end && *end == '\0' && errno == 0;
        out.logTypeList.push_back(number ? LogTypeOf(static_cast<int>(n), language) : code);
    }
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

bool FilterOf(const protocol::LogFilterCondition& in, LogFilter& out, std::string& /*why*/)
{
    for (const std::string& text : in.mainTypeList)
        for (const MainTypeText& t : kLogMainTypeTexts)
            if (text == t.english || text == t.chinese)
                out.mainTypes.push_back(t.type);
    out.noMainType = !in.mainTypeList.empty() && out.mainTypes.empty();
    out.logTypes.clear();
    for (const std::string& text : in.logTypeList)
        out.logTypes.push_back(LogTypeCodeOf(text));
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
constexpr std::size_t CLogRoutes::kBackupPieceBytes;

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
    // The user logs name their object, a user, encrypted with the sender's
    // session key as they name the writer: it is stored readable. A name
    // that does not decrypt is kept as it came.
    std::string objectName;
    if (body.logType >= c::kLogTypeAddUser && body.logType <= c::kLogTypeModifyUser && !body.elementName.empty() &&
        session.aes->Decrypt(body.elementName, objectName) == 0)
        row.elementName = std::move(objectName);
    row.elementType = body.elementType;
    row.elementGuid = body.elementGUID;
    row.detail = body.detailInfo;
    row.videoFileGuid = body.videoFileGUID;
    row.pictureFileGuid = body.pictureFileGUID;
    if (!m_logs.Insert(row))
        return BadRequest("the log could not be stored");
    return SuccessReply();
}

std::vector<std::string> CLogRoutes::SearchBodiesForTesting() const
{
    std::lock_guard<std::mutex> lock(m_testMutex);
    return m_searchBodies;
}

void CLogRoutes::ClearSearchBodiesForTesting()
{
    std::lock_guard<std::mutex> lock(m_testMutex);
    m_searchBodies.clear();
}

void CLogRoutes::HoldSearchesForTesting(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_testMutex);
        m_holdSearches = hold;
    }
    m_testWake.notify_all();
}

HttpReply CLogRoutes::Search(const RouteCall& call)
{
    {
        std::unique_lock<std::mutex> lock(m_testMutex);
        // A short tail only, so that a running service does not grow by it.
        if (m_searchBodies.size() >= 64)
            m_searchBodies.erase(m_searchBodies.begin());
        m_searchBodies.push_back(call.request.body);
        // Bounded, so that a test that never opens the gate cannot hang the
        // service's stop.
        m_testWake.wait_for(lock, std::chrono::seconds(20), [this] { return !m_holdSearches; });
    }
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
    // The reply is what the envelope with every row in "logDataList" prints
    // to, byte for byte, but it is built in pieces: the rows are read one at
    // a time and each is printed on its own into pieces of about
    // kBackupPieceBytes, so neither the rows nor a tree of them is ever held
    // whole. The envelope around them is printed with an empty list and
    // split where the rows go.
    const int language = Language();
    HttpReply reply;
    reply.contentType = c::kJsonReplyContentType;
    reply.pieces.emplace_back(); // the envelope's head, once the rows are counted
    std::string piece;
    piece.reserve(kBackupPieceBytes);
    std::int64_t count = 0;
    const bool read = m_logs.ForEach(set->query, set->filter, set->order, [&](const OpLogRow& row) {
        const std::string text = protocol::PrintJSON(LogDataOf(row, language).Build(), false);
        if (!piece.empty() && piece.size() + text.size() + 1 > kBackupPieceBytes) {
            reply.pieces.push_back(std::move(piece));
            piece = std::string();
            piece.reserve(kBackupPieceBytes);
        }
        if (count != 0)
            piece += ',';
        piece += text;
        return ++count <= kMaxBackupRows;
    });
    if (!read || count > kMaxBackupRows)
        return BadRequest("the logs could not be read");
    if (!piece.empty())
        reply.pieces.push_back(std::move(piece));

    auto data = std::make_shared<protocol::LogFilterConditionSupportedData>();
    Offer(data->logFilterConditionSupported, set->offered, language);
    data->total = static_cast<int>(count);
    data->pageSize = static_cast<int>(count);
    data->pageNo = 1;
    const std::string envelope = SuccessReply(data).body;
    static const std::string kEmptyList = "\"logDataList\":[]";
    const std::size_t list = envelope.find(kEmptyList);
    if (list == std::string::npos) {
        LOG(ERROR) << "Failed to build a log backup: the envelope holds no empty row list.";
        return BadRequest("the backup could not be built");
    }
    const std::size_t rowsAt = list + kEmptyList.size() - 1; // at "]"
    reply.pieces.front() = envelope.substr(0, rowsAt);
    reply.pieces.push_back(envelope.substr(rowsAt));
    // Once the pieces are written and freed, the memory they and the rows
    // took is handed back rather than kept by the allocator.
    reply.afterFlush = [] { ReturnFreedMemory(); };
    return reply;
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
