#pragma once

// The operation-log routes: the record a client posts (its user name sent
// encrypted with the session key, stored decrypted), the search with its
// column filters and pages (`CSearchFilterLogsComm`) and the backup of every
// row of the session's last search (`CLogBackupComm`).
//
// A search leaves one result set per session in memory: its criteria, the
// highest row id it may show (so pages stay still while records arrive), its
// column filters and sort, the values it offers for the filters and its row
// count. Rows are read from the store per page. At most kMaxResultSets are
// held (the least recently used goes first), and a set whose session has
// ended is dropped.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Caddon/LogRepository.h"
#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CSessionTable;
class CStore;

class CLogRoutes final {
public:
    static constexpr std::size_t kMaxResultSets = 64;
    static constexpr int kDefaultPageSize = 50;
    static constexpr int kMaxPageSize = 1000;
    // Beyond this many values in the users and the nine filter lists
    // together a search is refused with 1-400 (each value is one bound
    // parameter, and the store takes at most 999 in one statement).
    static constexpr std::size_t kMaxListValues = 800;
    // A backup of more rows is refused (1-400) rather than cut short.
    static constexpr std::int64_t kMaxBackupRows = 500000;
    // A backup's reply is built in pieces of about this size (a row longer
    // than that makes its piece longer).
    static constexpr std::size_t kBackupPieceBytes = 256u << 10;

    // The main-type texts follow the service language of system_config.
    CLogRoutes(CStore& store, const CSessionTable& sessions);
    CLogRoutes(const CLogRoutes&) = delete;
    CLogRoutes& operator=(const CLogRoutes&) = delete;

    HttpReply Write(const RouteCall& call);  // R21
    HttpReply Search(const RouteCall& call); // CSearchFilterLogsComm
    HttpReply Backup(const RouteCall& call); // CLogBackupComm

    // Drops the result set of a session that ended.
    void DropSession(const std::string& sessionId);
    std::size_t ResultSetCountForTesting() const;
    // The bodies of the searches received since the last clear, oldest
    // first (tests read the requests a page sent).
    std::vector<std::string> SearchBodiesForTesting() const;
    void ClearSearchBodiesForTesting();
    // While held, every search waits before it is answered.
    void HoldSearchesForTesting(bool hold);

    CLogRepository& repository() { return m_logs; }

private:
    struct ResultSet;
    std::shared_ptr<const ResultSet> Current(const std::string& sessionId);
    void Keep(const std::string& sessionId, std::shared_ptr<const ResultSet> set);
    int Language() const;

    CLogRepository m_logs;
    const CSessionTable& m_sessions;

    mutable std::mutex m_testMutex; // guards m_searchBodies and m_holdSearches
    std::condition_variable m_testWake;
    std::vector<std::string> m_searchBodies;
    bool m_holdSearches = false;

    mutable std::mutex m_mutex; // guards m_sets
    // Most recently used first.
    std::list<std::pair<std::string, std::shared_ptr<const ResultSet>>> m_sets;
};

} // namespace caddon
