/*
 * Builds the routes, repositories, listeners and background tick of the service and runs them from
 * Init through Ready and Closing to Stopped. The start has three stages that must run in order:
 * StartFirst binds HTTP, StartSecond opens the store, the device key and the session table, and
 * StartLast binds the WebSocket port, starts the tick thread and makes the service Ready. Dispatch
 * takes an HTTP request through route, state, SID, permission and body checks to a handler from
 * one table. Pushes go out through a filter on live sessions, while delayed closes of push
 * connections are queued under m_tickMutex. Stop shuts the listeners before the tick thread, and
 * the store last.
 */
#include "platform/Caddon/Service.h"

#include "Common/CommonMethod/XmlProto.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Caddon/AlarmLogRoutes.h"
#include "platform/Caddon/ChannelRoutes.h"
#include "platform/Caddon/DeviceOnlineWatch.h"
#include "platform/Caddon/HttpChecks.h"
#include "platform/Caddon/AlarmEngine.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/GuardRoutes.h"
#include "platform/Caddon/LogRoutes.h"
#include "platform/Caddon/RetentionJob.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/SerialDeviceRoutes.h"
#include "platform/Caddon/TempFeed.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/DeviceLogins.h"
#include "platform/Caddon/DeviceRoutes.h"
#include "platform/Caddon/DeviceSecrets.h"
#include "platform/Caddon/GroupRepository.h"
#include "platform/Caddon/GroupRoutes.h"
#include "platform/Caddon/RoutePermissions.h"
#include "platform/Caddon/Router.h"
#include "platform/Caddon/RequestLog.h"
#include "platform/Caddon/Servers.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Caddon/TempRoutes.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Caddon/UserRoutes.h"
#include "platform/SimSite/State.h"
#include "platform/SimSite/Clock.h"

#include <easylogging++.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

namespace caddon {

namespace {

namespace r = protocol::routes;

using Clock = std::chrono::steady_clock;

// How long uninitialisation lets in-flight requests finish.
constexpr int kStopBoundMs = 2000;
// Less free space than this in the service's folder when a stage fails:
// the failure is told as a full disk.
constexpr unsigned long long kDiskFullBytes = 1ull << 20;
// The site tick period.
constexpr auto kTickPeriod = std::chrono::seconds(1);
// Unknown paths are logged up to this many characters (they come from anyone).
constexpr std::size_t kLoggedPathChars = 200;

// ReadServiceConfig appends "Http" or "WebSocket" to this prefix, giving for example
// /Configs/ServerPort/Http.
constexpr const char kPortsPath[] = "/Configs/ServerPort/";

// Pushes reach logged-in sessions only. A connection whose session has
// ended (a log-out waits up to 5 s for the client to close it) stays open but
// gets nothing more.
class CLiveSessionPushes final : public CPushHub {
public:
    // Keeps references only, so the hub and the session table must outlive this object; ~CService
    // resets it before either of them.
    CLiveSessionPushes(CPushHub& hub, const CSessionTable& sessions) : m_hub(hub), m_sessions(sessions) {}

    void Push(const std::string& envelope, bool binary, const Audience& audience) override
    {
        // Liveness is asked first, so the caller's audience is not consulted about an ended
        // session; an empty audience means every live session. The lambda refers to the caller's
        // audience and is good only until this call returns.
        m_hub.Push(envelope, binary, [this, &audience](const std::string& sessionId) {
            return live(sessionId) && (!audience || audience(sessionId));
        });
    }
    void PushTo(const std::string& sessionId, const std::string& envelope, bool binary) override
    {
        // A push to an ended session is dropped without telling the caller.
        if (live(sessionId))
            m_hub.PushTo(sessionId, envelope, binary);
    }
    // Closes are not filtered: the session has often ended by the time its connection is to be
    // closed, and a liveness check would then leave that connection open.
    void CloseSession(const std::string& sessionId) override { m_hub.CloseSession(sessionId); }
    void CloseAll() override { m_hub.CloseAll(); }
    std::vector<std::string> ConnectedSessions() const override
    {
        std::vector<std::string> ids = m_hub.ConnectedSessions();
        // The hub still lists connections that wait for their delayed close; they are taken out,
        // so callers see the same sessions that a push would reach.
        ids.erase(std::remove_if(ids.begin(), ids.end(), [this](const std::string& id) { return !live(id); }), ids.end());
        return ids;
    }

private:
    // The answer holds for this moment only, since a session can end right after the lookup. The
    // record that Find fills in is not used.
    bool live(const std::string& sessionId) const
    {
        SessionInfo session;
        return m_sessions.Find(sessionId, session);
    }

    CPushHub& m_hub;
    const CSessionTable& m_sessions;
};

// The picture storage root the store is seeded with on first start.
constexpr const char kDefaultDiskName[] = "Data";
// Relative to the service's folder. The slash at the end matters because picture roots are kept
// with one, as ReadPictureDisks also ensures.
constexpr const char kDefaultDiskFolder[] = "Pictures/";

// A port text of decimal digits only, 1..65535.
bool ParsePort(const std::string& text, std::uint16_t& port)
{
    // Five digits at most keep the value under 100000, so the sum below cannot overflow. Leading
    // zeros count towards the length: "00080" gives 80, "000080" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    long value = 0;
    for (char c : text) {
        // Signs and blanks are refused too, so a caller must trim the text first.
        if (c < '0' || c > '9')
            return false;
        // For "8080" the value runs 8, 80, 808, 8080.
        value = value * 10 + (c - '0');
    }
    // Refuses "0" and, for example, "65536"; port is left untouched whenever the result is false.
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of blanks alone gives an empty string; without this return, substr would be called
    // with npos and throw.
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    // For " 80\n" first is 1 and last is 2, so two characters are kept.
    return text.substr(first, last - first + 1);
}

// The envelope code of a JSON reply ("code" is the envelope's first key), for
// the request log; "-" for raw replies.
std::string EnvelopeCode(const HttpReply& reply)
{
    // A reply without a content type is still searched for a code; only a type that is set and is
    // not JSON gives "-" here.
    if (reply.contentType.find("application/json") == std::string::npos && !reply.contentType.empty())
        return "-";
    // A body in pieces starts with its envelope's code in the first piece.
    const std::string& body = reply.pieces.empty() ? reply.body : reply.pieces.front();
    const auto key = body.find("\"code\"");
    if (key == std::string::npos)
        return "-";
    // The key with its quotes is six characters long, so the search for the colon starts right
    // behind it. In {"code":"0"} the key is at 1, the colon at 7, the opening quote at 8 and the
    // closing one at 10, which gives "0". A missing colon yields npos, and the outer search then
    // finds nothing either.
    const auto open = body.find('"', body.find(':', key + 6));
    if (open == std::string::npos)
        return "-";
    const auto close = body.find('"', open + 1);
    // At most 15 characters between the quotes are taken as a code.
    if (close == std::string::npos || close - open > 16)
        return "-";
    return body.substr(open + 1, close - open - 1);
}

// A folder that is already there counts as made. Only the last level is created, so the parent
// must exist; the new folder is open to its owner alone.
bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// A file's place as an operator looks for it: absolute, without "..".
std::string ShownPath(const std::string& path)
{
    // realpath fails for a file that does not exist, and then the path is shown as it was given.
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

// On false, error holds the reason and config must not be used: the HTTP port may already be set
// when the WebSocket port turns out to be invalid.
bool ReadServiceConfig(const std::string& setupXmlPath, ServiceConfig& config, std::string& error)
{
    std::ifstream in(setupXmlPath, std::ios::binary);
    if (!in) {
        error = "the file cannot be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    proto::CXmlProto doc;
    if (!doc.set_str(text.str())) {
        error = "the file does not parse";
        return false;
    }
    for (const char* key : {"Http", "WebSocket"}) {
        std::uint16_t port = 0;
        // The fallback for a missing entry is an empty text, which ParsePort refuses, so a missing
        // port and a malformed one end in the same error. Http is read first and is the one named
        // when both are bad.
        const std::string value = Trim(doc.get_value(std::string(kPortsPath) + key, std::string()));
        if (!ParsePort(value, port)) {
            error = std::string("no valid ") + key + " port";
            return false;
        }
        (std::strcmp(key, "Http") == 0 ? config.httpPort : config.webSocketPort) = port;
    }
    return true;
}

// More lenient than ReadServiceConfig: a file that cannot be opened or parsed gives an empty list,
// and a bad entry is skipped with a warning while the others are kept. The disks come back in the
// order of the file.
std::vector<std::pair<std::string, std::string>> ReadPictureDisks(const std::string& setupXmlPath,
    const std::vector<std::string>& taken)
{
    std::vector<std::pair<std::string, std::string>> disks;
    std::ifstream in(setupXmlPath, std::ios::binary);
    if (!in)
        return disks;
    std::stringstream text;
    text << in.rdbuf();
    proto::CXmlProto doc;
    if (!doc.set_str(text.str()))
        return disks;
    // Starts with the names the caller has in use and grows with each accepted entry, so the first
    // of two disks with the same name wins.
    std::vector<std::string> names = taken;
    const int count = doc.get_count("/Configs/PictureDisks/Disk");
    // The entries are addressed from 1, as in Disk[1].
    for (int i = 1; i <= count; ++i) {
        const std::string entry = "/Configs/PictureDisks/Disk[" + std::to_string(i) + "]/";
        const std::string name = Trim(doc.get_value(entry + "Name", std::string()));
        std::string path = Trim(doc.get_value(entry + "Path", std::string()));
        struct stat info {};
        // Stays null for an acceptable entry; otherwise the first failing test gives the reason.
        // The order matters: front() may only be called on a path known not to be empty, and stat
        // is asked only about absolute paths.
        const char* why = nullptr;
        if (name.empty())
            why = "no name";
        else if (std::find(names.begin(), names.end(), name) != names.end())
            why = "the name is taken";
        else if (path.empty() || path.front() != '/')
            why = "the path is not absolute";
        else if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            why = "the path is no existing folder";
        // A skipped entry does not reserve its name, so a later entry with that name and a good
        // path is still taken.
        if (why) {
            LOG(WARNING) << "A picture disk of the settings is skipped. [entry-" << i << "] [" << why << "]";
            continue;
        }
        // "/data/pics" becomes "/data/pics/", the same form as the default root.
        if (path.back() != '/')
            path += '/';
        names.push_back(name);
        disks.emplace_back(name, path);
    }
    return disks;
}

// The folder gets its slash once, here, since file names are appended to it directly; an empty
// folder stays empty and makes those names relative to the working directory. The parts are built
// in the order of their dependencies, as most take references to earlier ones.
CService::CService(std::string componentFolder, Events events)
    : m_folder(componentFolder.empty() || componentFolder.back() == '/' ? componentFolder : componentFolder + "/"),
      m_events(std::move(events))
{
    m_store = std::make_unique<CStore>();
    m_users = std::make_unique<CUserRepository>(*m_store);
    CSessionTable::Hooks hooks;
    // Runs when a session ends. The route objects are built after the session table and destroyed
    // before it, hence the null checks. The connection is only scheduled for closing, which gives
    // the client its grace time.
    hooks.sessionEnded = [this](const std::string& sessionId, int graceMs) {
        if (m_alarmLogRoutes)
            m_alarmLogRoutes->DropSession(sessionId);
        if (m_logRoutes)
            m_logRoutes->DropSession(sessionId);
        ScheduleClose(sessionId, graceMs);
    };
    m_sessions = std::make_unique<CSessionTable>(*m_users, std::move(hooks));
    const ServerOptions options;
    m_webSockets = std::make_unique<CWebSocketServer>(
        options,
        // A closing service takes no new push connection.
        [this](const std::string& sid, std::string& sessionId) {
            // The state is tested first, so until StartLast has set Ready, and again once closing
            // has begun, an upgrade is refused whatever its SID.
            return m_state.load() == State::Ready && m_sessions->CheckUpgradeSid(sid, sessionId);
        },
        [this](const std::string& sessionId, const std::string& envelope) {
            return m_sessions->SealPush(sessionId, envelope);
        });
    // The parts below get this filter, not the WebSocket server, so none of them can push to an
    // ended session.
    m_pushes = std::make_unique<CLiveSessionPushes>(*m_webSockets, *m_sessions);
    m_userRoutes = std::make_unique<CUserRoutes>(*m_users, *m_sessions, *m_pushes);
    // The host may leave languageChanged empty; calling an empty std::function would throw.
    m_configRoutes = std::make_unique<CSystemConfigRoutes>(*m_store, *m_pushes, *m_sessions, [this](int language) {
        if (m_events.languageChanged)
            m_events.languageChanged(language);
    });
    m_deviceReads = std::make_unique<CDeviceRepository>(*m_store);
    m_resourceAccess = std::make_unique<CResourceAccess>(*m_users, *m_sessions);
    m_channelRoutes = std::make_unique<CChannelRoutes>(*m_deviceReads, *m_resourceAccess);
    m_guardRoutes = std::make_unique<CGuardRoutes>(*m_deviceReads, *m_resourceAccess);
    m_alarmOutputRoutes = std::make_unique<CAlarmOutputRoutes>(*m_deviceReads, *m_resourceAccess);
    m_serialRoutes = std::make_unique<CSerialDeviceRoutes>(*m_deviceReads, *m_resourceAccess);
    m_groups = std::make_unique<CGroupRepository>(*m_store);
    m_groupRoutes = std::make_unique<CGroupRoutes>(*m_groups, *m_users, *m_sessions, *m_pushes);
    // A device the store does not know counts as offline.
    m_groupRoutes->SetDeviceOnline([this](const std::string& deviceGuid) {
        const std::optional<DeviceRow> row = m_deviceReads->Find(deviceGuid);
        return row && DeviceOnlineNow(*row);
    });
    m_deviceSecrets = std::make_unique<CDeviceSecrets>();
    m_deviceLogins = std::make_unique<CDeviceLogins>();
    m_deviceWatch = std::make_unique<CDeviceOnlineWatch>(*m_deviceReads, *m_pushes, *m_resourceAccess, *m_deviceLogins);
    m_alarms = std::make_unique<CAlarmRepository>(*m_store);
    m_alarmEngine = std::make_unique<CAlarmEngine>(*m_store, *m_deviceReads, *m_deviceLogins, *m_pushes,
                                                   *m_resourceAccess, *m_alarms);
    // Connected afterwards because the watch is built before the engine. The destructor resets the
    // watch first, so this callback cannot meet a destroyed engine.
    m_deviceWatch->SetWentOffline(
        [this](const DeviceRow& device) { m_alarmEngine->DeviceWentOffline(device, simsite::Clock::nowMs()); });
    m_temps = std::make_unique<CTempRepository>(*m_store);
    m_tempFeed = std::make_unique<CTempFeed>(*m_store, *m_deviceReads, *m_pushes, *m_resourceAccess, *m_temps);
    m_deviceRoutes = std::make_unique<CDeviceRoutes>(
        *m_store, *m_users, *m_sessions, *m_pushes, *m_deviceSecrets, *m_deviceLogins,
        [this](const SessionInfo& session, int func) { return m_userRoutes->HoldsFunction(session, func); });
    m_alarmLogRoutes = std::make_unique<CAlarmLogRoutes>(*m_store, *m_resourceAccess);
    m_logRoutes = std::make_unique<CLogRoutes>(*m_store, *m_sessions);
    // Works on the repository inside m_logRoutes, so it must be built after the log routes and
    // destroyed before them.
    m_retention = std::make_unique<CRetentionJob>(*m_store, m_logRoutes->repository(), *m_alarms, *m_temps);
    m_tempRoutes = std::make_unique<CTempRoutes>(*m_temps, *m_deviceReads, *m_resourceAccess, *m_pushes,
                                                 ExportFolderOf(m_folder));
    m_router = std::make_unique<CRouter>();
    m_requestLog = std::make_unique<CRequestLog>();
    // Binds the handlers to the route objects, which must all exist by now.
    BuildHandlers();
    // Built last because its callbacks reach the router, the handler table and the routes.
    m_http = std::make_unique<CHttpServer>(
        options, [this](const HttpRequest& request) { return Dispatch(request); },
        [this](const HttpRequest& request) { return RunsInline(request); });
    UseLogInPool(true);
}

// With false, log-ins and registrations go to the handler pool like other requests that do not run
// inline.
void CService::UseLogInPool(bool use)
{
    if (!use) {
        m_http->SetSlowCheck(nullptr);
        return;
    }
    // A log-in or registration stretches the digest (PBKDF2, 200 000 rounds
    // by default): on the cores' pool, never on the handler pool that the
    // other routes need meanwhile.
    m_http->SetSlowCheck([this](const HttpRequest& request) {
        // Method 0 means the request carries no usable method; it is not looked up, and Dispatch
        // later answers it as an unknown path.
        const int method = CRouter::TunnelledMethod(request);
        const RouteMatch match = method == 0 ? RouteMatch {} : m_router->Match(request.path, method);
        if (!match.route)
            return false;
        // Routes are compared by method and path text, so the result does not depend on the router
        // returning the very objects named here.
        for (const r::Route* slow : {&r::kUserLogin, &r::kUserRegister})
            if (slow->method == match.route->method && std::string_view(slow->path) == match.route->path)
                return true;
        return false;
    });
}

// Takes the parts down in an explicit order, users before what they use, so that the order in
// which the members are declared does not matter.
CService::~CService()
{
    // Joins the tick thread, which would otherwise still call into the parts reset below.
    Stop();
    // The HTTP server goes first: no request may reach the parts below it.
    m_http.reset();
    m_requestLog.reset();
    m_router.reset();
    // Before the log routes, whose repository it refers to.
    m_retention.reset();
    m_logRoutes.reset();
    m_alarmLogRoutes.reset();
    m_tempFeed.reset();
    m_tempRoutes.reset();
    m_temps.reset();
    m_deviceWatch.reset();
    m_alarmEngine.reset();
    m_alarms.reset();
    m_serialRoutes.reset();
    m_alarmOutputRoutes.reset();
    m_guardRoutes.reset();
    m_channelRoutes.reset();
    m_resourceAccess.reset();
    m_deviceReads.reset();
    m_deviceRoutes.reset();
    m_deviceLogins.reset();
    m_deviceSecrets.reset();
    m_groupRoutes.reset();
    m_groups.reset();
    m_configRoutes.reset();
    m_userRoutes.reset();
    // Only after the routes, the watch, the engine and the temperature feed, which hold references
    // to this filter.
    m_pushes.reset();
    // Before the sessions, because its upgrade check and its sealer call into the session table.
    m_webSockets.reset();
    m_sessions.reset();
    m_users.reset();
    m_store.reset();
}

// Fills the table in which Dispatch looks up a handler by path and method. It is filled once, in
// the constructor, and only read afterwards, so the request threads need no lock for it.
void CService::BuildHandlers()
{
    auto add = [this](const r::Route& route, RouteHandler handler) {
        // A second add for the same path and method would replace the first.
        m_handlers[{route.path, route.method}] = std::move(handler);
    };
    // The lambdas capture these references by reference, which binds them to the objects the
    // service owns and not to the local names, so they stay valid after this method returns.
    CSessionTable& s = *m_sessions;
    CUserRoutes& u = *m_userRoutes;
    CSystemConfigRoutes& c = *m_configRoutes;
    add(r::kUserPreInfo, [&s](const RouteCall& call) { return s.PreInfo(call); });
    add(r::kUserLogin, [&s](const RouteCall& call) { return s.Login(call); });
    add(r::kUserRegister, [&s](const RouteCall& call) { return s.Register(call); });
    add(r::kUserKeepAlive, [&s](const RouteCall& call) { return s.KeepAlive(call); });
    add(r::kUserLogout, [&s](const RouteCall& call) { return s.Logout(call); });
    add(r::kServerTime, [&s](const RouteCall& call) { return s.Time(call); });
    add(r::kUserAdd, [&u](const RouteCall& call) { return u.Add(call); });
    add(r::kUserDelete, [&u](const RouteCall& call) { return u.Delete(call); });
    add(r::kUserList, [&u](const RouteCall& call) { return u.List(call); });
    add(r::kUserGet, [&u](const RouteCall& call) { return u.Get(call); });
    add(r::kUserModify, [&u](const RouteCall& call) { return u.Modify(call); });
    add(r::kPermissions, [&u](const RouteCall& call) { return u.Permissions(call); });
    add(r::kPermissionItems, [&u](const RouteCall& call) { return u.PermissionItems(call); });
    add(r::kSystemConfigGet, [&c](const RouteCall& call) { return c.Get(call); });
    add(r::kSystemConfigSet, [&c](const RouteCall& call) { return c.Set(call); });
    add(r::kServerLanguage, [&c](const RouteCall& call) { return c.Language(call); });
    // Served by the service itself, since closing changes its own state.
    add(r::kServerClose, [this](const RouteCall& call) { return Close(call); });
    CChannelRoutes& ch = *m_channelRoutes;
    CGuardRoutes& gd = *m_guardRoutes;
    CAlarmOutputRoutes& ao = *m_alarmOutputRoutes;
    CSerialDeviceRoutes& sd = *m_serialRoutes;
    // Two routes share one handler: kChannelGet and kChannelInfo are both answered by Info.
    add(r::kChannelGet, [&ch](const RouteCall& call) { return ch.Info(call); });
    add(r::kChannelInfo, [&ch](const RouteCall& call) { return ch.Info(call); });
    add(r::kChannelPictureTake, [&ch](const RouteCall& call) { return ch.TakePicture(call); });
    add(r::kChannelPictureRead, [&ch](const RouteCall& call) { return ch.ReadPicture(call); });
    add(r::kGuardList, [&gd](const RouteCall& call) { return gd.List(call); });
    add(r::kGuardModify, [&gd](const RouteCall& call) { return gd.Modify(call); });
    add(r::kAlarmOutputList, [&ao](const RouteCall& call) { return ao.List(call); });
    add(r::kAlarmOutputControl, [&ao](const RouteCall& call) { return ao.Control(call); });
    add(r::kComDeviceSearch, [&sd](const RouteCall& call) { return sd.Search(call); });
    add(r::kComDeviceTempParamGet, [&sd](const RouteCall& call) { return sd.TempParams(call); });
    add(r::kComDeviceTempParamSet, [&sd](const RouteCall& call) { return sd.SetTempParams(call); });
    add(r::kComPortHotPlug, [&sd](const RouteCall& call) { return sd.HotPlug(call); });
    CGroupRoutes& g = *m_groupRoutes;
    add(r::kGroupList, [&g](const RouteCall& call) { return g.List(call); });
    add(r::kGroupElementGet, [&g](const RouteCall& call) { return g.ElementGet(call); });
    add(r::kGroupCreate, [&g](const RouteCall& call) { return g.Create(call); });
    add(r::kGroupModify, [&g](const RouteCall& call) { return g.Modify(call); });
    add(r::kGroupDelete, [&g](const RouteCall& call) { return g.Delete(call); });
    add(r::kGroupElementsAdd, [&g](const RouteCall& call) { return g.ElementsAdd(call); });
    add(r::kGroupElementModify, [&g](const RouteCall& call) { return g.ElementModify(call); });
    add(r::kGroupElementsDelete, [&g](const RouteCall& call) { return g.ElementsDelete(call); });
    add(r::kGroupElementsSyncName, [&g](const RouteCall& call) { return g.SyncName(call); });
    CDeviceRoutes& dev = *m_deviceRoutes;
    add(r::kDeviceAdd, [&dev](const RouteCall& call) { return dev.Add(call); });
    add(r::kDeviceDelete, [&dev](const RouteCall& call) { return dev.Delete(call); });
    add(r::kDeviceModify, [&dev](const RouteCall& call) { return dev.Modify(call); });
    add(r::kDeviceList, [&dev](const RouteCall& call) { return dev.List(call); });
    add(r::kDeviceGet, [&dev](const RouteCall& call) { return dev.Get(call); });
    add(r::kDeviceRefresh, [&dev](const RouteCall& call) { return dev.Refresh(call); });
    add(r::kDeviceRefreshAll, [&dev](const RouteCall& call) { return dev.RefreshAll(call); });
    CAlarmLogRoutes& al = *m_alarmLogRoutes;
    add(r::kAlarmLogs, [&al](const RouteCall& call) { return al.Logs(call); });
    add(r::kPicStoragePicture, [&al](const RouteCall& call) { return al.StoragePicture(call); });
    add(r::kAlarmPictureByGuid, [&al](const RouteCall& call) { return al.PictureByGuid(call); });
    CLogRoutes& lg = *m_logRoutes;
    add(r::kLogWrite, [&lg](const RouteCall& call) { return lg.Write(call); });
    add(r::kLogSearch, [&lg](const RouteCall& call) { return lg.Search(call); });
    add(r::kLogBackup, [&lg](const RouteCall& call) { return lg.Backup(call); });
    CTempRoutes& t = *m_tempRoutes;
    add(r::kRealTimeTemp, [&t](const RouteCall& call) { return t.RealTime(call); });
    add(r::kHistoricalTemp, [&t](const RouteCall& call) { return t.History(call); });
    add(r::kHistoricalTempStream, [&t](const RouteCall& call) { return t.Stream(call); });
    add(r::kHistoricalTempExport, [&t](const RouteCall& call) { return t.Export(call); });
    add(r::kHistoricalRules, [&t](const RouteCall& call) { return t.Rules(call); });
}

// Takes effect only if called before StartFirst, which then no longer reads the ports from
// Setup.xml. The picture disks are still read from that file in StartSecond.
void CService::UsePorts(const ServiceConfig& ports)
{
    m_config = ports;
    m_portsGiven = true;
}

// HTTP is bound before the store is opened, so that clients get an answer during the slow second
// stage: Dispatch replies that the service is starting, or why it could not start.
bool CService::StartFirst()
{
    const std::string setup = m_folder + "Setup.xml";
    std::string why;
    if (m_portsGiven) {
        LOG(INFO) << "The service takes the ports its host settled on. [http-" << m_config.httpPort
                  << "] [websocket-" << m_config.webSocketPort << "]";
    } else if (!ReadServiceConfig(setup, m_config, why)) {
        LOG(ERROR) << "Failed to read the service settings. [file-" << setup << "] [" << why << "]";
        return false;
    }
    if (!m_http->Start(m_config.httpPort)) {
        LOG(ERROR) << "Failed to bind the HTTP listener. [127.0.0.1:" << m_config.httpPort << "]";
        return false;
    }
    // Logs the port really bound, which differs from the configured one when the host passed 0.
    LOG(INFO) << "The HTTP listener is bound. [127.0.0.1:" << m_http->Port() << "]";
    return true;
}

// On success the state stays Init, so requests are still told that the service is starting until
// StartLast has run. On a failure inside the stage FailStart records the text that those requests
// then get.
bool CService::StartSecond()
{
    if (m_state.load() != State::Init)
        return false;
    {
        std::unique_lock<std::mutex> lock(m_holdMutex);
        // Waits as long as a test holds the migration; Stop ends the wait too. m_holdMutex is
        // released before m_stopMutex is taken, so the two are never held together here.
        m_holdCv.wait(lock, [this] { return !m_holdMigration || m_holdAbandoned; });
    }
    // Stop waits for the store to be opened or refused, never closes it midway.
    std::lock_guard<std::mutex> stopLock(m_stopMutex);
    // Asked again because Stop may have run during the wait above; opening the store after it
    // would leave it open with nobody to close it.
    if (m_stopped || m_state.load() != State::Init)
        return false;
    const std::string pictures = m_folder + kDefaultDiskFolder;
    // A missing picture folder is only logged, and the start goes on.
    if (!MakeFolder(pictures))
        LOG(WARNING) << "Failed to make the picture folder. [" << pictures << "] [errno-" << errno << "]";
    StoreOptions options;
    options.path = m_folder + "ServiceData.db";
    // The name "Data" is also handed to ReadPictureDisks as taken, so a disk of that name in the
    // settings is skipped and cannot replace this root.
    options.storageRoots = {{kDefaultDiskName, pictures}};
    // "Data" stays first; the settings may name more roots.
    for (auto& disk : ReadPictureDisks(m_folder + "Setup.xml", {kDefaultDiskName}))
        options.storageRoots.push_back(std::move(disk));
    if (!m_store->Open(options)) {
        // The store's own words: errno here belongs to whatever ran last.
        const StoreOpenFailure failure = m_store->LastOpenFailure();
        LOG(ERROR) << "Failed to open the service store. [file-" << options.path << "] [" << failure.reason << "]";
        if (failure.damaged) {
            // Not a matter of free space: the file itself is at fault.
            FailStart("the service store " + ShownPath(options.path) + " is damaged: " + failure.reason, 0, false);
        } else {
            // ENOSPC makes FailStart report a full disk at once; with 0 it decides by the free
            // space of the folder.
            FailStart("the service store cannot be opened" + (failure.reason.empty() ? "" : ": " + failure.reason),
                      failure.diskFull ? ENOSPC : 0);
        }
        return false;
    }
    // From here on the store is open, which this step and the search for pictures without a row
    // depend on.
    LoadStoredSerialLine(*m_store);
    // Picture files a crash left without their row (written, not committed).
    if (const int removed = m_alarms->RemoveUnknownPictureFiles())
        LOG(INFO) << "Removed alarm picture files without a row. [count-" << removed << "]";
    // Temporary files of exports the last run never finished.
    if (const int removed = RemoveStaleExportParts(m_tempRoutes->exportFolder()))
        LOG(INFO) << "Removed unfinished export files. [count-" << removed << "]";
    // Temporary files of site state writes that a killed process left.
    if (const int removed = simsite::State::instance().removeLeftoverFiles())
        LOG(INFO) << "Removed unfinished site state files. [count-" << removed << "]";
    m_tempFeed->RebuildHistory();
    const std::string deviceKey = m_folder + CDeviceSecrets::FileName();
    if (!m_deviceSecrets->Open(deviceKey)) {
        // Saved before logging, which may change errno.
        const int error = errno;
        LOG(ERROR) << "Failed to open the device key. [file-" << deviceKey << "]";
        FailStart("the device key cannot be made", error);
        return false;
    }
    if (!m_sessions->Start(m_config.webSocketPort)) {
        LOG(ERROR) << "Failed to start the session table.";
        FailStart("the session table cannot start", 0);
        return false;
    }
    return true;
}

// The last stage: only its end makes Dispatch serve routes and lets WebSocket upgrades through.
bool CService::StartLast()
{
    // If the state is no longer Init, Stop has begun and there is no failure to record. If the
    // store is closed, a reason is recorded, but FailStart keeps an earlier one, such as that of a
    // damaged store.
    if (m_state.load() != State::Init || !m_store->IsOpen()) {
        if (m_state.load() == State::Init)
            FailStart("the service store is not open", 0);
        return false;
    }
    if (!m_webSockets->Start(m_config.webSocketPort)) {
        // Saved before logging, as above, so that the text names the cause of the failed bind.
        const int error = errno;
        LOG(ERROR) << "Failed to bind the WebSocket listener. [127.0.0.1:" << m_config.webSocketPort << "]";
        FailStart("the WebSocket port " + std::to_string(m_config.webSocketPort) + " cannot be bound", error);
        return false;
    }
    // Until this is set, webSocketPort() answers 0.
    m_webSocketsStarted = true;
    // The devices the store holds are logged in to before the first tick
    // and the first client.
    m_deviceRoutes->LogInStoredDevices();
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        // Cleared before the thread starts, as TickLoop ends at once when it finds the flag set.
        m_tickStop = false;
    }
    m_tickThread = std::thread([this] { TickLoop(); });
    State expected = State::Init;
    // Changes the state from Init only, so a Closing or Stopped set by Stop in the meantime is not
    // overwritten.
    m_state.compare_exchange_strong(expected, State::Ready);
    LOG(INFO) << "The service is ready. [http-" << m_http->Port() << "] [websocket-" << m_webSockets->Port() << "]";
    return true;
}

// Returns a copy made under the lock, because request threads ask for it while the starting thread
// may be writing it.
std::string CService::startFailure() const
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    return m_startFailure;
}

// error is an errno value, or 0 when there is none to tell. mayBeFullDisk is false where the cause
// is already known to be another one, so that little free space does not hide it.
void CService::FailStart(const std::string& what, int error, bool mayBeFullDisk)
{
    // A full disk often shows as another error (SQLite reports an I/O
    // failure), so the free space of the folder decides too.
    struct statvfs fs {};
    // The free space is asked for only when the error code does not settle it. With blocks of 4096
    // bytes, 200 free ones are 819200 bytes and count as full, while 256 are exactly 1048576 and
    // do not. If statvfs itself fails, the disk is not called full.
    const bool full = mayBeFullDisk &&
                      (error == ENOSPC || error == EDQUOT ||
                       (::statvfs(m_folder.c_str(), &fs) == 0 &&
                        static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kDiskFullBytes));
    std::string text = full ? "the disk is full: " + what : what;
    // Gives, for example, "the WebSocket port 9000 cannot be bound: Address already in use".
    if (!full && error != 0)
        text += std::string(": ") + std::strerror(error);
    std::lock_guard<std::mutex> lock(m_failureMutex);
    // The first failure is kept, since later ones are often its consequences.
    if (m_startFailure.empty()) {
        m_startFailure = text;
        LOG(ERROR) << "The service cannot start. [" << text << "] [folder-" << m_folder << "]";
    }
}

// May be called at any stage of the start and more than once. The order below matters: whatever
// uses the store has to end before the store is closed.
void CService::Stop()
{
    {
        // A migration held by the test control gives up.
        std::lock_guard<std::mutex> lock(m_holdMutex);
        m_holdMigration = false;
        m_holdAbandoned = true;
    }
    m_holdCv.notify_all();
    // Waits here while StartSecond is opening the store. The hold was released above, before this
    // lock, so a held migration cannot keep Stop waiting.
    std::lock_guard<std::mutex> stopLock(m_stopMutex);
    if (m_stopped)
        return;
    m_stopped = true;
    // Set before anything is shut, so that requests arriving from now on are refused as closing
    // and no new upgrade gets in.
    m_state = State::Closing;
    m_webSockets->CloseAll();
    // In-flight handlers may still read and write the store, which is therefore closed only
    // further down.
    m_http->Stop(kStopBoundMs);
    // After the HTTP server has stopped, so that the lines of the last requests are included.
    m_requestLog->Flush();
    m_webSockets->Stop();
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        // Set under the mutex so that the tick thread cannot miss it between testing the flag and
        // starting to wait. The queued closes have no use any more, as the WebSocket server is
        // already stopped.
        m_tickStop = true;
        m_dueCloses.clear();
    }
    m_tickCv.notify_all();
    // The thread does not exist if StartLast was not reached or failed to bind.
    if (m_tickThread.joinable())
        m_tickThread.join();
    // If this ends sessions through the sessionEnded hook, ScheduleClose finds m_tickStop set and
    // queues nothing.
    m_sessions->Clear();
    m_store->Close();
    m_state = State::Stopped;
    LOG(INFO) << "The service has stopped.";
}

// False is the cautious answer: a quick request sent to the pool costs only a hand-over, while one
// that waits on the store would block an I/O thread and the connections it serves.
bool CService::RunsInline(const HttpRequest& request) const
{
    const int method = CRouter::TunnelledMethod(request);
    if (method == 0)
        return false;
    const RouteMatch match = m_router->Match(request.path, method);
    if (!match.route)
        return false;
    const auto is = [&match](const r::Route& route) {
        return route.method == match.route->method && std::string_view(route.path) == match.route->path;
    };
    // These three run inline whenever they match; the device list does so only under the condition
    // below.
    for (const r::Route* quick : {&r::kServerTime, &r::kUserPreInfo, &r::kUserKeepAlive})
        if (is(*quick))
            return true;
    // The device list reads only memory while its copy of the store is
    // current; the first list after a write reads the store on the pool.
    return is(r::kDeviceList) && m_deviceRoutes && m_deviceRoutes->ListServedFromMemory();
}

// The checks form one chain in which the first that fails writes the reply. Their order decides
// what a caller learns: a closing service does not look at the SID, and a caller without the
// permission is told nothing about the body. Runs on several threads at once, so what belongs to
// the request is kept in locals.
HttpReply CService::Dispatch(const HttpRequest& request)
{
    const auto started = Clock::now();
    const int method = CRouter::TunnelledMethod(request);
    RouteMatch match;
    if (method != 0)
        match = m_router->Match(request.path, method);

    SessionInfo session;
    bool hasSession = false;
    HttpReply reply;
    CStore::TakeDamageMet(); // what an earlier request of this thread left
    // Read once, so that the whole chain judges the request by the same state even if Stop runs
    // meanwhile.
    const State state = m_state.load();
    if (!match.route) {
        // The HTTP status is set to 404 only here; the other refusals carry their code in the
        // envelope and leave the status as EnvelopeReply made it.
        reply = EnvelopeReply(1, 404, "unknown path");
        reply.status = 404;
    } else if (state == State::Init) {
        const std::string failure = startFailure();
        reply = EnvelopeReply(1, 500,
                              failure.empty() ? std::string("the service is starting")
                                              : "the service could not start: " + failure);
    } else if (state != State::Ready) {
        reply = EnvelopeReply(1, 13, "the service is closing");
    } else if (match.route->sid && !m_sessions->CheckSid(request, session, reply)) {
        // reply holds the 1-401 or 1-12 refusal
    } else {
        // True only for a route that needs a SID, and only after CheckSid has accepted it and
        // filled session.
        hasSession = match.route->sid;
        const auto handler = m_handlers.find({match.route->path, match.route->method});
        // A route without a SID has no user to check and passes as SessionOnly. For the others, a
        // route that the permission table does not list is refused below, so a new route needs its
        // entry there as well as its handler.
        const RoutePermission permission =
            hasSession ? PermissionOf(*match.route) : RoutePermission {RoutePermission::Kind::SessionOnly, 0};
        if (handler == m_handlers.end()) {
            reply = EnvelopeReply(1, 404, "not served yet");
        } else if (permission.kind == RoutePermission::Kind::Unlisted ||
                   (permission.kind == RoutePermission::Kind::Function &&
                    !m_userRoutes->HoldsFunction(session, permission.func))) {
            reply = EnvelopeReply(1, 403, "permission refused");
        } else if (BodyHoldsNul(request.body)) {
            reply = EnvelopeReply(1, 400, "a text of the body holds a NUL character");
        } else {
            // The session pointer is null for a route without a SID. The call refers to locals of
            // this method and must not be kept by a handler beyond its return.
            const RouteCall call {request, *match.route, match.params, hasSession ? &session : nullptr};
            // A body that does not parse is logged by its route and length.
            const protocol::detail::ScopedParseLogRoute bodyRoute(match.route->path);
            // An exception ends only this request: its text goes to the log, and the client gets a
            // fixed sentence.
            try {
                reply = handler->second(call);
            } catch (const std::exception& e) {
                LOG(ERROR) << "Failed to handle a request. [route-" << match.route->path << "] [" << e.what() << "]";
                reply = EnvelopeReply(1, 400, "the request could not be handled");
            }
        }
    }
    // A read that met a damaged page read nothing: the answer (no rows, an
    // unknown user, a permission not held) would pass that off as the truth.
    const std::string damage = CStore::TakeDamageMet();
    // Replaces the reply whatever it was, even a success.
    if (!damage.empty()) {
        LOG(ERROR) << "A request met a damaged page of the service store. [route-"
                   << (match.route ? match.route->path : "none") << "] [" << damage << "]";
        reply = EnvelopeReply(1, 500,
                              "the service store " + ShownPath(m_store->FilePath()) + " is damaged: " + damage);
    }

    {
        // Composed here, written by the request log's thread (which drops it
        // when the info level is off): asking the logging library here would
        // take its locks on the I/O thread.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        // A path of 300 characters is logged as its first 200 and three dots.
        const std::string path =
            request.path.size() > kLoggedPathChars ? request.path.substr(0, kLoggedPathChars) + "..." : request.path;
        std::string line;
        line.reserve(160 + path.size());
        line.append("HTTP ").append(request.method).append(" ").append(path);
        line.append(" [route-").append(match.route ? match.route->path : "none");
        line.append("] [method-").append(std::to_string(method));
        line.append("] [user-").append(hasSession ? session.userGuid : std::string("-"));
        // Read from the final reply, so a request that met a damaged page is logged with the code
        // that was really sent.
        line.append("] [code-").append(EnvelopeCode(reply));
        line.append("] [").append(std::to_string(ms)).append(" ms]");
        m_requestLog->Write(CADDON_REQUEST_LOG_SITE, std::move(line));
    }
    return reply;
}

// Only prepares the closing. Starting it here would close things before the client has its answer.
HttpReply CService::Close(const RouteCall&)
{
    HttpReply reply = SuccessReply();
    // The I/O thread runs this once the reply left, before the server stops.
    reply.afterFlush = [this] { BeginClosing(); };
    return reply;
}

void CService::BeginClosing()
{
    // Only one caller gets past this, however many close requests arrive, and a state already set
    // by Stop is left alone.
    State expected = State::Ready;
    if (!m_state.compare_exchange_strong(expected, State::Closing))
        return;
    LOG(INFO) << "The service is closing on request.";
    m_webSockets->CloseAll();
    // The host is only asked to stop the service. Stop cannot be called from here, because it
    // joins the I/O threads and this runs on one of them.
    if (!m_closeFired.exchange(true) && m_events.closeRequested)
        m_events.closeRequested();
}

void CService::ScheduleClose(const std::string& sessionId, int graceMs)
{
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        // Once stopping has begun, no thread would carry out the close.
        if (m_tickStop)
            return;
        // A negative grace counts as 0 and makes the close due at once; 5000 makes it due five
        // seconds from now.
        m_dueCloses.emplace_back(Clock::now() + std::chrono::milliseconds(std::max(graceMs, 0)), sessionId);
    }
    // Wakes the tick thread to work out its waiting time anew, as this close may be due before the
    // next tick.
    m_tickCv.notify_all();
}

// One thread serves both the periodic tick and the delayed closes. It holds m_tickMutex except
// while it waits and while it works.
void CService::TickLoop()
{
    auto nextTick = Clock::now() + kTickPeriod;
    std::unique_lock<std::mutex> lock(m_tickMutex);
    while (!m_tickStop) {
        auto wakeAt = nextTick;
        // Sleeps until the earliest event. With the next tick 800 ms away and a close due in 300
        // ms it wakes after 300 ms, closes, and then waits the remaining 500 ms. A wake-up with
        // nothing due does no harm: the loop just waits again.
        for (const auto& due : m_dueCloses)
            wakeAt = std::min(wakeAt, due.first);
        m_tickCv.wait_until(lock, wakeAt);
        if (m_tickStop)
            break;
        const auto now = Clock::now();
        const std::vector<std::string> closes = TakeDueCloses(now);
        const bool tick = now >= nextTick;
        // Counted from now and not from the missed time, so ticks that were lost are not made up:
        // after a tick that took three seconds one more follows at once, not three.
        if (tick)
            nextTick = now + kTickPeriod;
        // Released because the work may end sessions, whose hook calls ScheduleClose, and that
        // takes this same mutex; keeping it would block the thread on itself.
        lock.unlock();
        for (const std::string& id : closes)
            m_webSockets->CloseSession(id);
        if (tick) {
            // Closes queued by this are seen in the next round, when the waiting time is worked
            // out again.
            m_sessions->ExpireIdle();
            m_deviceWatch->Tick();
            m_alarmEngine->Tick(simsite::Clock::nowMs());
            m_tempFeed->Tick();
            m_retention->Tick(simsite::Clock::nowMs());
        }
        lock.lock();
    }
}

// The caller must hold m_tickMutex. Each due entry is removed as it is returned, so a close is
// carried out once, by the tick thread or by RunSiteTick, whichever takes it first.
std::vector<std::string> CService::TakeDueCloses(std::chrono::steady_clock::time_point now)
{
    std::vector<std::string> closes;
    for (auto it = m_dueCloses.begin(); it != m_dueCloses.end();) {
        if (it->first <= now) {
            closes.push_back(it->second);
            // erase returns the following entry, so the iterator must not be advanced as well.
            it = m_dueCloses.erase(it);
        } else {
            ++it;
        }
    }
    return closes;
}

// Does the work of one tick on the caller's thread, and nothing unless the service is Ready. The
// tick thread keeps its own schedule.
void CService::RunSiteTick()
{
    if (m_state.load() != State::Ready)
        return;
    m_sessions->ExpireIdle();
    m_deviceWatch->Tick();
    m_alarmEngine->Tick(simsite::Clock::nowMs());
    m_tempFeed->Tick();
    m_retention->Tick(simsite::Clock::nowMs());
    // The closes that are due now (idle expiry) happen before this returns.
    std::vector<std::string> closes;
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        // Taken after the steps above, so that closes they queued without a grace time are
        // included; those still within their grace stay for the tick thread.
        closes = TakeDueCloses(Clock::now());
    }
    // Outside the lock, as in TickLoop.
    for (const std::string& id : closes)
        m_webSockets->CloseSession(id);
}

std::uint16_t CService::httpPort() const { return m_http->Port(); }

std::uint16_t CService::webSocketPort() const { return m_webSocketsStarted ? m_webSockets->Port() : 0; }

// Gives the filtered hub, which the service owns; the pointer must not be used after the service
// is destroyed.
CPushHub* CService::pushes() const { return m_pushes.get(); }

// A hold must be set before StartSecond reaches its wait to have an effect; false lets a waiting
// start go on. After Stop a hold no longer stops anything, since m_holdAbandoned stays set.
void CService::HoldMigrationForTesting(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_holdMutex);
        m_holdMigration = hold;
    }
    m_holdCv.notify_all();
}

} // namespace caddon
