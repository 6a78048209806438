#pragma once

// The alarm log and alarm picture routes: `CGetAlarmLogs` (a query per
// request of isQuery, run on a worker thread and polled by its queryGuid;
// pages of the session's queries, newest first), `CGetPicFromPicStorage`
// (the picture a "picUrl" names in `alarm_pictures`) and
// `CGetAlarmPicByGUID` (by picture GUID with a two-character prefix: "0-",
// "2-" or none give the JPEG, "1-" the picture id as text/plain).
//
// Queries live in memory only, per session: at most kMaxQueriesPerSession
// (the oldest is dropped first), all of them dropped when the session ends.
// A query keeps its criteria and its count; its pages are read from the
// store when asked. Every list and picture shows only the cameras and
// devices the session's user may see.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CResourceAccess;
class CStore;

class CAlarmLogRoutes final {
public:
    static constexpr int kMaxQueriesPerSession = 4;
    static constexpr int kMaxPageSize = 1000;
    // Beyond this many object GUIDs a query is refused with 1-400.
    static constexpr std::size_t kMaxObjectGuids = 10000;

    CAlarmLogRoutes(CStore& store, const CResourceAccess& access);
    ~CAlarmLogRoutes(); // ends the worker
    CAlarmLogRoutes(const CAlarmLogRoutes&) = delete;
    CAlarmLogRoutes& operator=(const CAlarmLogRoutes&) = delete;

    HttpReply Logs(const RouteCall& call);           // CGetAlarmLogs
    HttpReply StoragePicture(const RouteCall& call); // CGetPicFromPicStorage
    HttpReply PictureByGuid(const RouteCall& call);  // CGetAlarmPicByGUID

    // Drops the queries of a session that ended.
    void DropSession(const std::string& sessionId);

    // How many queries the session holds now.
    int QueryCountForTesting(const std::string& sessionId) const;
    // While held, started queries stay running (responseState 0).
    void HoldQueriesForTesting(bool hold);

private:
    struct Query;
    struct SessionQueries {
        std::deque<std::shared_ptr<Query>> queries; // oldest first; the back is the latest
    };

    void WorkerLoop();
    HttpReply Page(const std::shared_ptr<Query>& query);
    bool PictureVisible(const SessionInfo& session, const AlarmPictureRow& picture) const;
    HttpReply PictureReply(const SessionInfo& session, const std::optional<AlarmPictureRow>& picture,
                           bool idText) const;

    CAlarmRepository m_alarms;
    const CResourceAccess& m_access;

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    std::map<std::string, SessionQueries> m_sessions;
    std::deque<std::shared_ptr<Query>> m_pending; // queries the worker has still to count
    bool m_hold = false;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace caddon
