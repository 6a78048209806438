/*
 * Builds and runs the SQL statements on op_logs. Reads turn a LogQuery, and for rows and counts a
 * LogFilter, into a WHERE clause through CWhere, which collects the text and its bound values side
 * by side; placeholders and values must stay in the same order. Statements run inside a callback
 * given to the store's Read or Write, and results are copied out before the callback ends. The
 * only state kept here is the deletion counter, which lets callers tell whether an earlier count
 * still holds.
 */
#include "platform/Caddon/LogRepository.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <easylogging++.h>

#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace {

// Ties the name a client sends to the enum value and to the SQL text, so that client text is only
// compared and never copied into a statement.
struct SortEntry {
    const char* role;
    LogColumn column;
    const char* sql;
};

// The one map from a client's column name to a column of op_logs; nothing
// else ever reaches an ORDER BY.
constexpr SortEntry kSortMap[] = {
    {"time", LogColumn::Time, "time"},
    {"userName", LogColumn::UserName, "user_name"},
    {"mainType", LogColumn::MainType, "main_type"},
    {"subType", LogColumn::SubType, "log_type"},
    {"deviceName", LogColumn::DeviceName, "device_name"},
    {"deviceCategory", LogColumn::DeviceCategory, "device_category"},
    {"groupName", LogColumn::GroupName, "group_name"},
    {"elementName", LogColumn::ElementName, "element_name"},
    {"elementType", LogColumn::ElementType, "element_type"},
    {"detail", LogColumn::Detail, "detail"},
};

// Each LogColumn value has an entry in kSortMap, so the fallback matters only for a column added
// to the enum but not to the map.
const char* ColumnSql(LogColumn column)
{
    for (const SortEntry& e : kSortMap)
        if (e.column == column)
            return e.sql;
    return "time";
}

// RowOf reads these columns by position, so a change of order or number here must be made there
// too.
constexpr const char kRowColumns[] =
    "id, time, main_type, log_type, user_name, user_guid, device_name, device_category, group_name, element_name, "
    "element_type, element_guid, detail, video_file_guid, picture_file_guid";

// A numeric column's filter value as its number; a text that is not the
// canonical decimal of a number matches nothing (NULL never equals).
Ostrel::CSQLite3Value NumberValue(const std::string& text)
{
    // The longest 64-bit value, "-9223372036854775808", has 20 characters; anything longer cannot
    // be canonical.
    if (text.empty() || text.size() > 20)
        return Ostrel::CSQLite3Value();
    // strtoll sets errno on overflow but does not clear it on success, so an old error would be
    // mistaken for a new one.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Printing the number back catches other spellings: "007", "+7" and " 7" all parse to 7 but
    // print as "7", so they are refused, while "7" is bound as the number 7.
    if (errno != 0 || *end != '\0' || std::to_string(value) != text)
        return Ostrel::CSQLite3Value();
    return Ostrel::CSQLite3Value(value);
}

// The WHERE clause of a query (and filter), placeholders only. For a page
// (rowsInOrder) the columns of op_logs_by_type_user are written "+column",
// so that SQLite does not take that index: a page reads its rows from the
// table in id order and sorts the matches, which beats a lookup of each
// match through the index; a count reads the index alone.
class CWhere final {
public:
    explicit CWhere(const LogQuery& query, bool rowsInOrder = false) : m_rowsInOrder(rowsInOrder)
    {
        // Turns the bit set into a list: kinds 3 gives "main_type IN (?,?)" with 1 and 2 bound,
        // and kinds 2 gives a single placeholder with 2.
        std::vector<Ostrel::CSQLite3Value> kinds;
        for (int kind : {kSystemLog, kOperationLog})
            if (query.kinds & kind)
                kinds.emplace_back(kind);
        // Without a known kind the clause becomes false for every row, rather than leaving the
        // kind unrestricted.
        if (kinds.empty())
            m_sql += " AND 0";
        else
            In("main_type", std::move(kinds));
        if (!query.userGuids.empty()) {
            std::vector<Ostrel::CSQLite3Value> guids(query.userGuids.begin(), query.userGuids.end());
            In("user_guid", std::move(guids));
        }
        if (query.beginTime)
            Clause("time >= ?", *query.beginTime);
        if (query.endTime)
            Clause("time <= ?", *query.endTime);
        if (query.maxId)
            Clause("id <= ?", *query.maxId);
    }

    // Appends the column filters after the criteria of the constructor. Everything is joined by
    // AND, so a filter can only narrow the query, never widen it.
    void Add(const LogFilter& filter)
    {
        // This case must come first: mainTypes is empty here too, and would otherwise count as no
        // restriction.
        if (filter.noMainType) {
            m_sql += " AND 0";
        } else if (!filter.mainTypes.empty()) {
            In("main_type", std::vector<Ostrel::CSQLite3Value>(filter.mainTypes.begin(), filter.mainTypes.end()));
        }
        Numbers("log_type", filter.logTypes);
        Texts("user_name", filter.userNames);
        Texts("device_name", filter.deviceNames);
        Numbers("device_category", filter.deviceCategories);
        Texts("group_name", filter.groupNames);
        Texts("element_name", filter.elementNames);
        Numbers("element_type", filter.elementTypes);
        Texts("detail", filter.details);
    }

    // The constant 1 lets each condition start with " AND ", so none has to know whether it is the
    // first.
    std::string sql() const { return " WHERE 1" + m_sql; }
    const Ostrel::CSQLite3Params& params() const { return m_params; }
    Ostrel::CSQLite3Params& params() { return m_params; }

private:
    void Clause(const char* sql, std::int64_t value)
    {
        m_sql += " AND ";
        m_sql += sql;
        m_params.emplace_back(static_cast<long long>(value));
    }
    // Three user names give " AND user_name IN (?,?,?)", or " AND +user_name IN (?,?,?)" for a
    // page. Callers pass at least one value, since an empty list means no restriction and is
    // handled before.
    void In(const char* column, std::vector<Ostrel::CSQLite3Value> values)
    {
        m_sql += " AND ";
        // The unary plus also removes the column's type affinity, so SQLite no longer converts a
        // text to compare it with a number. Numeric columns therefore need their values bound as
        // numbers, as Numbers does.
        if (m_rowsInOrder && IsCountIndexColumn(column))
            m_sql += "+";
        m_sql += column;
        m_sql += " IN (";
        for (std::size_t i = 0; i < values.size(); ++i)
            m_sql += i == 0 ? "?" : ",?";
        m_sql += ")";
        for (Ostrel::CSQLite3Value& v : values)
            m_params.push_back(std::move(v));
    }
    void Texts(const char* column, const std::vector<std::string>& values)
    {
        if (!values.empty())
            In(column, std::vector<Ostrel::CSQLite3Value>(values.begin(), values.end()));
    }
    // A text that is not a number still takes its placeholder, as NULL. A list of such texts alone
    // thus shows nothing, whereas dropping them would empty the list and lift the filter.
    void Numbers(const char* column, const std::vector<std::string>& values)
    {
        if (values.empty())
            return;
        std::vector<Ostrel::CSQLite3Value> numbers;
        numbers.reserve(values.size());
        for (const std::string& v : values)
            numbers.push_back(NumberValue(v));
        In(column, std::move(numbers));
    }

    // Compares the text, not the pointers, since the names come from separate literals. The list
    // has to follow the columns of the index.
    static bool IsCountIndexColumn(const char* column)
    {
        for (const char* indexed : {"log_type", "user_name", "main_type"})
            if (std::strcmp(column, indexed) == 0)
                return true;
        return false;
    }

    bool m_rowsInOrder = false;
    std::string m_sql;
    Ostrel::CSQLite3Params m_params;
};

// The positions are those of kRowColumns, not of the table.
OpLogRow RowOf(const Ostrel::CSQLite3Recordset& rs)
{
    OpLogRow row;
    row.id = rs.GetInt64(0);
    row.time = rs.GetInt64(1);
    row.mainType = rs.GetInt(2);
    row.logType = rs.GetInt(3);
    row.userName = rs.GetString(4);
    row.userGuid = rs.GetString(5);
    row.deviceName = rs.GetString(6);
    row.deviceCategory = rs.GetInt(7);
    row.groupName = rs.GetString(8);
    row.elementName = rs.GetString(9);
    row.elementType = rs.GetInt(10);
    row.elementGuid = rs.GetString(11);
    row.detail = rs.GetString(12);
    row.videoFileGuid = rs.GetString(13);
    row.pictureFileGuid = rs.GetString(14);
    return row;
}

// The row's own id is ignored, as the store assigns it. The bound values follow the order of the
// column list.
void InsertRow(Ostrel::CSQLite3Conn& db, const OpLogRow& r)
{
    db.Execute("INSERT INTO op_logs(time, main_type, log_type, user_name, user_guid, device_name, device_category, "
               "group_name, element_name, element_type, element_guid, detail, video_file_guid, picture_file_guid) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {static_cast<long long>(r.time), r.mainType, r.logType, r.userName, r.userGuid, r.deviceName,
                r.deviceCategory, r.groupName, r.elementName, r.elementType, r.elementGuid, r.detail,
                r.videoFileGuid, r.pictureFileGuid});
}

} // namespace

// The match is exact, so "username" is not found although "userName" is.
std::optional<LogColumn> SortColumnOf(const std::string& sortRole)
{
    for (const SortEntry& e : kSortMap)
        if (sortRole == e.role)
            return e.column;
    return std::nullopt;
}

// A new filter field has to be compared here as well; otherwise a search changed only in that
// field would pass for the same one and keep its old total.
bool operator==(const LogFilter& a, const LogFilter& b)
{
    return a.noMainType == b.noMainType && a.mainTypes == b.mainTypes && a.logTypes == b.logTypes &&
           a.userNames == b.userNames && a.deviceNames == b.deviceNames &&
           a.deviceCategories == b.deviceCategories && a.groupNames == b.groupNames &&
           a.elementNames == b.elementNames && a.elementTypes == b.elementTypes && a.details == b.details;
}

// emplace_back in Offered takes this constant by reference, which before C++17 needs a definition
// outside the class.
constexpr int CLogRepository::kMaxOfferedValues;

CLogRepository::CLogRepository(CStore& store) : m_store(store) {}

bool CLogRepository::Insert(const OpLogRow& row) { return InsertMany({row}); }

bool CLogRepository::InsertMany(const std::vector<OpLogRow>& rows)
{
    // The whole batch goes through one Write call. An empty list inserts nothing and is no error
    // of its own.
    const bool ok = m_store.Write("op log", [&rows](Ostrel::CSQLite3Conn& db) {
        for (const OpLogRow& r : rows)
            InsertRow(db, r);
        return true;
    });
    if (!ok)
        LOG(ERROR) << "Failed to store operation logs. [count-" << rows.size() << "]";
    return ok;
}

std::optional<std::int64_t> CLogRepository::MaxId() const
{
    std::int64_t id = 0;
    const bool ok = m_store.Read([&id](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        // MAX over an empty table is NULL, which COALESCE turns into 0. Used as a query's maxId, 0
        // then matches no row, as the ids given by AUTOINCREMENT start at 1.
        db.Execute("SELECT COALESCE(MAX(id), 0) FROM op_logs", {}, rs);
        id = rs.IsEOF() ? 0 : rs.GetInt64(0);
        return true;
    });
    if (!ok)
        return std::nullopt;
    return id;
}

std::int64_t CLogRepository::Count(const LogQuery& query, const LogFilter& filter) const
{
    // Leaves rowsInOrder off, so that the count may use the index.
    CWhere where(query);
    where.Add(filter);
    // Stays -1 unless the query runs, which keeps an unreadable store apart from a count of 0.
    std::int64_t n = -1;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT COUNT(*) FROM op_logs" + where.sql(), where.params(), rs);
        n = rs.IsEOF() ? 0 : rs.GetInt64(0);
        return true;
    });
    return n;
}

namespace {

// The ordered row query of a search with its bound values, LIMIT and OFFSET
// last.
std::string RowsSql(const LogQuery& query, const LogFilter& filter, const LogOrder& order, std::int64_t offset,
    std::int64_t limit, Ostrel::CSQLite3Params& params)
{
    CWhere where(query, true);
    where.Add(filter);
    // The id follows the direction of the sort column, so reversing the order reverses the whole
    // list, ties included.
    const char* direction = order.descending ? " DESC" : " ASC";
    // The id breaks ties, so that pages never overlap or skip a row.
    std::string sql = std::string("SELECT ") + kRowColumns + " FROM op_logs" + where.sql() + " ORDER BY " +
                      ColumnSql(order.column) + direction + ", id" + direction + " LIMIT ? OFFSET ?";
    // LIMIT and OFFSET stand last in the text, so their values go behind those of the WHERE
    // clause.
    params = where.params();
    // SQLite takes a negative LIMIT as no limit. With a limit of 50 and an offset of 100, the rows
    // 101 to 150 of the order are returned.
    params.emplace_back(static_cast<long long>(limit < 0 ? -1 : limit));
    params.emplace_back(static_cast<long long>(offset < 0 ? 0 : offset));
    return sql;
}

} // namespace

std::optional<std::vector<OpLogRow>> CLogRepository::Find(const LogQuery& query, const LogFilter& filter,
    const LogOrder& order, std::int64_t offset, std::int64_t limit) const
{
    Ostrel::CSQLite3Params params;
    const std::string sql = RowsSql(query, filter, order, offset, limit, params);
    std::vector<OpLogRow> rows;
    const bool ok = m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute(sql, params, rs);
        rows.reserve(rs.GetRowCount());
        for (; !rs.IsEOF(); rs.Next())
            rows.push_back(RowOf(rs));
        return true;
    });
    if (!ok)
        return std::nullopt;
    return rows;
}

// `row` is called while the store's read is still running. The callback below returns true even if
// `row` stopped early, so a caller that needs to know about a stop must note it itself, as by
// counting rows.
bool CLogRepository::ForEach(const LogQuery& query, const LogFilter& filter, const LogOrder& order,
    const std::function<bool(const OpLogRow&)>& row) const
{
    Ostrel::CSQLite3Params params;
    const std::string sql = RowsSql(query, filter, order, 0, -1, params);
    return m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        db.ExecuteEach(sql, params, [&](const Ostrel::CSQLite3Recordset& rs) { return row(RowOf(rs)); });
        return true;
    });
}

// Takes no filter on purpose of the result: the values cover the whole query, so those a column
// filter leaves out are still offered.
std::optional<LogOfferedValues> CLogRepository::Offered(const LogQuery& query) const
{
    const CWhere where(query);
    LogOfferedValues out;
    struct Column {
        const char* sql;
        std::vector<std::string>* texts;
    };
    // Pairs each text list with its column. The pointers lead into `out`, which outlives the loop
    // that fills it.
    const Column columns[] = {
        {"log_type", &out.logTypes},         {"user_name", &out.userNames},
        {"device_name", &out.deviceNames},   {"device_category", &out.deviceCategories},
        {"group_name", &out.groupNames},     {"element_name", &out.elementNames},
        {"element_type", &out.elementTypes}, {"detail", &out.details},
    };
    const bool ok = m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Params params = where.params();
        // The limit is added once, behind the WHERE values, and the same list serves all the
        // statements below.
        params.emplace_back(kMaxOfferedValues);
        {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT DISTINCT main_type FROM op_logs" + where.sql() + " ORDER BY 1 LIMIT ?", params, rs);
            for (; !rs.IsEOF(); rs.Next())
                out.mainTypes.push_back(rs.GetInt(0));
        }
        for (const Column& c : columns) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute(std::string("SELECT DISTINCT ") + c.sql + " FROM op_logs" + where.sql() + " ORDER BY 1 LIMIT ?",
                       params, rs);
            // Numeric columns are read as text too, the form in which LogFilter takes them back.
            for (; !rs.IsEOF(); rs.Next())
                c.texts->push_back(rs.GetString(0));
        }
        return true;
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::int64_t CLogRepository::DeleteOlderThan(std::int64_t time)
{
    // Counted before and after: a count read while the delete runs is
    // taken again on its next use.
    ++m_deletions;
    std::int64_t n = -1;
    const bool ok = m_store.Write("op log retention", [&](Ostrel::CSQLite3Conn& db) {
        // The comparison is strict, so a row stored at exactly `time` stays.
        db.Execute("DELETE FROM op_logs WHERE time < ?", {static_cast<long long>(time)});
        Ostrel::CSQLite3Recordset rs;
        // changes() reports on the latest insert, update or delete of this connection, so it has
        // to run in the same callback, directly after the delete.
        db.Execute("SELECT changes()", rs);
        n = rs.GetInt64(0);
        return true;
    });
    ++m_deletions;
    // n may already be set when the write as a whole fails, so the result of Write decides.
    return ok ? n : -1;
}

} // namespace caddon
