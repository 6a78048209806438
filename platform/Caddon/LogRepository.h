#pragma once

// The stored operation and system logs (table `op_logs`): one row per record
// the clients post, searched by user, time range and kind, narrowed by the
// values of nine columns, sorted by one column of a fixed set and paged.
// Every value is bound; the statement text depends only on which criteria
// are given and how many values each list holds.
//
// Times are UTC seconds.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace caddon {

class CStore;

// Main types of a record, equal to their bits in a search's "logType".
constexpr int kSystemLog = 1;
constexpr int kOperationLog = 2;

struct OpLogRow {
    std::int64_t id = 0; // given by the store
    std::int64_t time = 0;
    int mainType = kOperationLog;
    int logType = 0;
    std::string userName;
    std::string userGuid;
    std::string deviceName;
    int deviceCategory = 0;
    std::string groupName;
    std::string elementName;
    int elementType = 0;
    std::string elementGuid;
    std::string detail;
    std::string videoFileGuid;
    std::string pictureFileGuid;
};

// The columns a search may sort by and narrow with a list of values.
enum class LogColumn {
    Time,
    UserName,
    MainType,
    SubType,
    DeviceName,
    DeviceCategory,
    GroupName,
    ElementName,
    ElementType,
    Detail,
};

// The column of a client's "sortRole"; nullopt for any text outside the map.
std::optional<LogColumn> SortColumnOf(const std::string& sortRole);

// The criteria of a search: the rows it may ever show.
struct LogQuery {
    std::vector<std::string> userGuids; // empty: every user
    std::optional<std::int64_t> beginTime; // inclusive
    std::optional<std::int64_t> endTime;   // inclusive
    int kinds = kSystemLog | kOperationLog; // bit set of main types; 0 shows nothing
    // Only rows stored up to this id: a search keeps showing what it found
    // while new records arrive. Unset: every row.
    std::optional<std::int64_t> maxId;
};

// The column filters of a search. An empty list restricts nothing; a list
// whose values match nothing shows nothing. The numeric columns hold the
// decimal values as text.
struct LogFilter {
    std::vector<int> mainTypes;
    std::vector<std::string> logTypes;
    std::vector<std::string> userNames;
    std::vector<std::string> deviceNames;
    std::vector<std::string> deviceCategories;
    std::vector<std::string> groupNames;
    std::vector<std::string> elementNames;
    std::vector<std::string> elementTypes;
    std::vector<std::string> details;
    // A main-type list was sent but none of its texts names a main type.
    bool noMainType = false;
};

// Same lists in the same order: the same rows.
bool operator==(const LogFilter& a, const LogFilter& b);
inline bool operator!=(const LogFilter& a, const LogFilter& b) { return !(a == b); }

struct LogOrder {
    LogColumn column = LogColumn::Time;
    bool descending = true;
};

// The distinct values of the nine filter columns within a query, at most
// kMaxOfferedValues each, in ascending order (main types as their numbers).
struct LogOfferedValues {
    std::vector<int> mainTypes;
    std::vector<std::string> logTypes;
    std::vector<std::string> userNames;
    std::vector<std::string> deviceNames;
    std::vector<std::string> deviceCategories;
    std::vector<std::string> groupNames;
    std::vector<std::string> elementNames;
    std::vector<std::string> elementTypes;
    std::vector<std::string> details;
};

class CLogRepository final {
public:
    static constexpr int kMaxOfferedValues = 200;

    explicit CLogRepository(CStore& store);

    // One transaction; false (logged) when the store refused it.
    bool Insert(const OpLogRow& row);
    bool InsertMany(const std::vector<OpLogRow>& rows);

    // The highest id stored (0 when none); nullopt when the store could not
    // be read.
    std::optional<std::int64_t> MaxId() const;
    // How many rows the query and filter show; -1 when unreadable.
    std::int64_t Count(const LogQuery& query, const LogFilter& filter) const;
    // The rows in order, skipping `offset`, at most `limit` (all when
    // negative); nullopt when unreadable.
    std::optional<std::vector<OpLogRow>> Find(const LogQuery& query, const LogFilter& filter, const LogOrder& order,
                                              std::int64_t offset, std::int64_t limit) const;
    // Every row of Find (no offset, no limit) handed to `row` one at a time
    // as it is read, so that a large result is never held whole; `row`
    // returning false stops. False when unreadable.
    bool ForEach(const LogQuery& query, const LogFilter& filter, const LogOrder& order,
        const std::function<bool(const OpLogRow&)>& row) const;
    std::optional<LogOfferedValues> Offered(const LogQuery& query) const;

    // Deletes the rows older than `time`; the number deleted, -1 on failure.
    std::int64_t DeleteOlderThan(std::int64_t time);
    // Goes up with every delete run through this repository. Ids only grow
    // (AUTOINCREMENT), so the rows up to a given id change only by a delete:
    // a count taken under a query's maxId holds while this stays the same.
    std::uint64_t Deletions() const { return m_deletions.load(); }

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
    std::atomic<std::uint64_t> m_deletions{0};
};

} // namespace caddon
