#pragma once

// One run of the local service, from initFrameworkFirst to uninitFramework:
// it owns the store, the users, the sessions, the routes and both servers,
// and runs every request through one pipeline (route, state, session,
// permission, handler).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CAlarmEngine;
class CAlarmLogRoutes;
class CAlarmOutputRoutes;
class CAlarmRepository;
class CChannelRoutes;
class CDeviceLogins;
class CDeviceOnlineWatch;
class CDeviceRepository;
class CDeviceRoutes;
class CDeviceSecrets;
class CGuardRoutes;
class CGroupRepository;
class CGroupRoutes;
class CHttpServer;
class CLogRoutes;
class CRetentionJob;
class CPushHub;
class CRequestLog;
class CResourceAccess;
class CRouter;
class CSerialDeviceRoutes;
class CSessionTable;
class CStore;
class CSystemConfigRoutes;
class CTempFeed;
class CTempRepository;
class CTempRoutes;
class CUserRepository;
class CUserRoutes;
class CWebSocketServer;

// What the service reads from its Setup.xml.
struct ServiceConfig {
    std::uint16_t httpPort = 0;
    std::uint16_t webSocketPort = 0;
};

// Reads "/Configs/ServerPort/Http" and "/Configs/ServerPort/WebSocket";
// false (and `error` says why) when the file cannot be read or parsed or a
// port is not in 1..65535.
bool ReadServiceConfig(const std::string& setupXmlPath, ServiceConfig& config, std::string& error);

// The further picture storage roots of Setup.xml, one
// "/Configs/PictureDisks/Disk" per root with its "Name" and "Path": a name
// not empty and not taken yet (`taken` holds the names before them), a path
// that is an absolute existing folder. A bad entry is logged and skipped; a
// missing or unreadable file gives none.
std::vector<std::pair<std::string, std::string>> ReadPictureDisks(const std::string& setupXmlPath,
    const std::vector<std::string>& taken);

class CService final {
public:
    enum class State { Init, Ready, Closing, Stopped };

    // What the service asks of its host. Both are called on a service
    // thread; the host moves them to its own callback thread.
    struct Events {
        std::function<void()> closeRequested;       // after the close reply was flushed, once per run
        std::function<void(int)> languageChanged;   // the new "langType"
    };

    CService(std::string componentFolder, Events events);
    ~CService(); // Stop()
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // Whether log-ins and registrations run on a pool of one thread per core
    // (the default) or on the handler pool with every other route; set
    // before StartFirst. The benchmark compares the two.
    void UseLogInPool(bool use);
    // The ports to bind, in place of those of Setup.xml (set before StartFirst).
    void UsePorts(const ServiceConfig& ports);
    // The three stages of SERVICE start-up; see Caddon.h.
    bool StartFirst();
    bool StartSecond();
    bool StartLast();
    // CLOSING, every WebSocket closed, the servers and threads stopped, the
    // store closed. A second call does nothing.
    void Stop();

    State state() const { return m_state.load(); }
    // What made a stage fail ("the disk is full: ..."), empty while none
    // failed. After a failed stage every route answers 1-500 with it.
    std::string startFailure() const;
    // The whole request pipeline; called on the HTTP server's I/O threads.
    HttpReply Dispatch(const HttpRequest& request);
    // The routes answered from memory alone (the clock, the pre-log-in
    // information, the keep-alive, the device list while its copy of the
    // store is current): their requests run on the I/O thread.
    bool RunsInline(const HttpRequest& request) const;

    std::uint16_t httpPort() const;
    std::uint16_t webSocketPort() const;
    CPushHub* pushes() const;
    CSessionTable* sessions() const { return m_sessions.get(); }
    CStore* store() const { return m_store.get(); }
    CChannelRoutes* channelRoutesForTesting() const { return m_channelRoutes.get(); }
    CSerialDeviceRoutes* serialRoutesForTesting() const { return m_serialRoutes.get(); }
    CGroupRepository* groups() const { return m_groups.get(); }
    CDeviceLogins* deviceLogins() const { return m_deviceLogins.get(); }
    CDeviceRoutes* deviceRoutes() const { return m_deviceRoutes.get(); }
    CLogRoutes* logRoutesForTesting() const { return m_logRoutes.get(); }
    CAlarmRepository* alarms() const { return m_alarms.get(); }
    CAlarmEngine* alarmEngineForTesting() const { return m_alarmEngine.get(); }
    CAlarmLogRoutes* alarmLogRoutes() const { return m_alarmLogRoutes.get(); }
    CTempRoutes* tempRoutes() const { return m_tempRoutes.get(); }
    // One tick of the site thread (idle expiry, due push-channel closes).
    void RunSiteTick();

    // The migration of StartSecond waits while this is set.
    void HoldMigrationForTesting(bool hold);

private:
    void BuildHandlers();
    HttpReply Close(const RouteCall& call);
    void BeginClosing();
    void TickLoop();
    void ScheduleClose(const std::string& sessionId, int graceMs);
    // The push-channel closes due at `now`, taken off the list; the caller
    // holds m_tickMutex.
    std::vector<std::string> TakeDueCloses(std::chrono::steady_clock::time_point now);

    // Records why a stage failed: `what` failed, with the disk-full case
    // told as such where a full disk may be the cause.
    void FailStart(const std::string& what, int error, bool mayBeFullDisk = true);

    const std::string m_folder; // ends with "/"
    mutable std::mutex m_failureMutex; // guards m_startFailure
    std::string m_startFailure;
    Events m_events;
    std::atomic<State> m_state {State::Init};
    ServiceConfig m_config;
    bool m_portsGiven = false; // m_config came from the host, not from Setup.xml

    std::unique_ptr<CStore> m_store;
    std::unique_ptr<CUserRepository> m_users;
    std::unique_ptr<CSessionTable> m_sessions;
    std::unique_ptr<CWebSocketServer> m_webSockets;
    // What the routes push through: the push connections of logged-in
    // sessions only.
    std::unique_ptr<CPushHub> m_pushes;
    std::unique_ptr<CUserRoutes> m_userRoutes;
    std::unique_ptr<CSystemConfigRoutes> m_configRoutes;
    // Channels, pictures, guards, alarm outputs, serial devices and the
    // devices' online state as the site's timeline changes it.
    std::unique_ptr<CDeviceRepository> m_deviceReads;
    std::unique_ptr<CResourceAccess> m_resourceAccess;
    std::unique_ptr<CChannelRoutes> m_channelRoutes;
    std::unique_ptr<CGuardRoutes> m_guardRoutes;
    std::unique_ptr<CAlarmOutputRoutes> m_alarmOutputRoutes;
    std::unique_ptr<CSerialDeviceRoutes> m_serialRoutes;
    std::unique_ptr<CDeviceOnlineWatch> m_deviceWatch;
    // The stored alarms and the engine that raises them on the site tick.
    std::unique_ptr<CAlarmRepository> m_alarms;
    std::unique_ptr<CAlarmEngine> m_alarmEngine;
    // The temperature history, and the per-second real-time pushes and
    // interval storage that fill it.
    std::unique_ptr<CTempRepository> m_temps;
    std::unique_ptr<CTempFeed> m_tempFeed;
    std::unique_ptr<CGroupRepository> m_groups;
    std::unique_ptr<CGroupRoutes> m_groupRoutes;
    std::unique_ptr<CDeviceSecrets> m_deviceSecrets;
    std::unique_ptr<CDeviceLogins> m_deviceLogins;
    std::unique_ptr<CDeviceRoutes> m_deviceRoutes;
    // The alarm log queries of the sessions and the alarm pictures.
    std::unique_ptr<CAlarmLogRoutes> m_alarmLogRoutes;
    // The operation log and the daily retention job.
    std::unique_ptr<CLogRoutes> m_logRoutes;
    std::unique_ptr<CRetentionJob> m_retention;
    // Temperature history, its stream and export, the rule catalogue.
    std::unique_ptr<CTempRoutes> m_tempRoutes;
    std::unique_ptr<CRouter> m_router;
    // The request lines, written off the I/O threads.
    std::unique_ptr<CRequestLog> m_requestLog;
    std::unique_ptr<CHttpServer> m_http;

    // Handlers by (route path, method); filled once in the constructor.
    // The keys view the route table's own texts.
    std::map<std::pair<std::string_view, int>, RouteHandler> m_handlers;

    std::atomic<bool> m_closeFired {false};
    std::atomic<bool> m_webSocketsStarted {false};

    // guards m_holdMigration and m_holdAbandoned
    std::mutex m_holdMutex;
    std::condition_variable m_holdCv;
    bool m_holdMigration = false;
    bool m_holdAbandoned = false; // Stop was called

    // The site tick thread and the push-channel closes it owes (after a
    // log-out's grace). m_tickMutex guards m_tickStop and m_dueCloses.
    std::mutex m_tickMutex;
    std::condition_variable m_tickCv;
    bool m_tickStop = false;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> m_dueCloses;
    std::thread m_tickThread;
    // Serialises Stop against a second Stop and against the store's opening.
    std::mutex m_stopMutex;
    bool m_stopped = false;
};

namespace detail {

// The running service, for the test control (null between runs).
std::shared_ptr<CService> CurrentService();

} // namespace detail

} // namespace caddon
