// The assembled service through its HTTP port: the states of its life, the
// refusals of the request pipeline, the close and language callbacks, and a
// second run on new ports after uninitFramework.
#include "platform/Caddon/Service.h"
#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/State.h"
#include "tests/platform/Caddon/host/LogInRequest.h"
#include "tests/platform/Caddon/host/ServiceHost.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

struct Reply {
    int status = 0; // 0: no connection
    std::string body;
    std::string code; // the envelope's "code", "" when none
};

std::string JsonText(const cJSON* item, std::initializer_list<const char*> path)
{
    for (const char* key : path) {
        item = item ? cJSON_GetObjectItemCaseSensitive(item, key) : nullptr;
    }
    return item && cJSON_IsString(item) ? item->valuestring : std::string();
}

// One request on a fresh connection; `target` is the path after the prefix,
// with its query.
Reply Post(std::uint16_t port, const std::string& target, const std::string& body = std::string())
{
    Reply reply;
    try {
        boost::asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        http::request<http::string_body> req {http::verb::post, protocol::routes::kPathPrefix + target, 11};
        req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
        req.set(http::field::content_type, "application/json; charset=\"UTF-8\"");
        req.body() = body;
        req.prepare_payload();
        http::write(socket, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        reply.status = static_cast<int>(res.result_int());
        reply.body = res.body();
        if (cJSON* root = cJSON_Parse(reply.body.c_str())) {
            reply.code = JsonText(root, {"code"});
            cJSON_Delete(root);
        }
    } catch (const std::exception&) {
        reply.status = 0;
    }
    return reply;
}

std::time_t Now() { return static_cast<std::time_t>(simsite::Clock::nowMs() / 1000); }

// A logged-in client session, made the way the client makes it.
struct Session {
    std::string sessionId;
    std::string plainToken;
    std::shared_ptr<Base::Encrypt::CAES> aes = std::make_shared<Base::Encrypt::CAES>();

    // The SID query of a route, percent-encoded.
    std::string Query() const
    {
        std::string sid;
        protocol::contract::MakeSID(sid, *aes, sessionId, plainToken, Now());
        return "SID=" + protocol::routes::PercentEncode(sid);
    }
};

// Registration ("register") or log-in ("login") of `name`; the reply's code
// in `code`.
bool Enter(std::uint16_t port, const char* route, const std::string& name, const std::string& password,
           Session& session, std::string& code)
{
    const caddontest::PreInfo pre = caddontest::ReadPreInfo(Post(port, "framework/users/preinfo").body);
    session.sessionId = pre.sessionId;
    std::string body;
    if (!caddontest::MakeLogInBody(body, *session.aes, "service-test-client", pre, name, password, Now()))
        return false;
    const Reply r = Post(port, std::string("framework/users/") + route + "?sessionID=" + session.sessionId, body);
    code = r.code;
    cJSON* reply = cJSON_Parse(r.body.c_str());
    const std::string sToken = JsonText(reply, {"data", "userResponseInfo", "sToken"});
    cJSON_Delete(reply);
    return r.code == "0-0" && protocol::contract::OpenSToken(sToken, *session.aes, session.plainToken);
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Puts TEXT in the folder's Setup.xml, or removes the file when TEXT is null.
bool ReplaceSetup(const std::string& folder, const char* text)
{
    const std::string path = folder + "Setup.xml";
    std::remove(path.c_str());
    if (!text)
        return true;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fputs(text, f) >= 0;
    return std::fclose(f) == 0 && written;
}

// Every log record written while it lives. The sink is installed once,
// before any thread of the process logs: the logging library's callback
// table may not change while another thread dispatches a record (the
// service's request log writes on a thread of its own).
class LogLines {
public:
    LogLines()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().clear();
        Active() = true;
    }
    ~LogLines()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Active() = false;
    }
    static void Install() { el::Helpers::installLogDispatchCallback<Sink>("service-test-lines"); }
    static std::vector<std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::string> taken;
        taken.swap(Lines());
        return taken;
    }

private:
    class Sink : public el::LogDispatchCallback {
    protected:
        void handle(const el::LogDispatchData* data) override
        {
            std::lock_guard<std::mutex> lock(Mutex());
            if (Active())
                Lines().push_back(data->logMessage()->message());
        }
    };
    static bool& Active()
    {
        static bool active = false;
        return active;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
};

class LogLinesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { LogLines::Install(); }
};
::testing::Environment* const kLogLinesEnvironment = ::testing::AddGlobalTestEnvironment(new LogLinesEnvironment);

std::atomic<int> g_closes {0};
std::atomic<bool> g_closeOnCaller {false};
std::thread::id g_testThread;
void OnClose(void*)
{
    g_closeOnCaller = std::this_thread::get_id() == g_testThread;
    ++g_closes;
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_testThread = std::this_thread::get_id();
        g_closes = 0;
        caddon::control::holdMigration(false);
        setCloseCallback(&OnClose, nullptr);
        setLanguageCallback(nullptr);
    }
    void TearDown() override
    {
        m_host.Stop();
        setCaddonServerPorts(0, 0);
    }

    // Started, with the super user "admin" logged in.
    void StartWithSuperUser(Session& session)
    {
        ASSERT_TRUE(m_host.Start());
        std::string code;
        ASSERT_TRUE(Enter(m_host.httpPort(), "register", "admin", "Secret#1", session, code)) << code;
    }

    caddontest::ServiceHost m_host;
};

TEST_F(ServiceTest, InitAnswers500UntilTheMigrationRanThenReady)
{
    caddon::control::holdMigration(true);
    ASSERT_TRUE(m_host.StartFirst());
    auto second = std::async(std::launch::async, [this] { return m_host.StartSecond(); });
    const std::uint16_t port = m_host.httpPort();
    for (const char* target : {"framework/users/preinfo", "framework/users/time", "framework/users/keepalive"}) {
        const Reply r = Post(port, target);
        EXPECT_EQ(r.status, 200) << target;
        EXPECT_EQ(r.code, "1-500") << target;
    }
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "held";
    caddon::control::holdMigration(false);
    ASSERT_TRUE(second.get());
    EXPECT_EQ(Post(port, "framework/users/preinfo").code, "1-500") << "READY only after the last stage";
    ASSERT_TRUE(m_host.StartLast());
    EXPECT_EQ(caddon::control::httpPort(), m_host.httpPort());
    EXPECT_EQ(caddon::control::webSocketPort(), m_host.webSocketPort());
    const Reply ready = Post(port, "framework/users/preinfo");
    EXPECT_EQ(ready.code, "0-0");
    EXPECT_NE(ready.body.find("\"needRegister\""), std::string::npos);
}

TEST_F(ServiceTest, FirstStageFailsWithoutAReadableSetup)
{
    const struct {
        const char* what;
        const char* text; // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"not XML", "<Configs><ServerPort>"},
        {"no WebSocket port", "<Configs><ServerPort><Http>8080</Http></ServerPort></Configs>"},
        {"port 0", "<Configs><ServerPort><Http>0</Http><WebSocket>8081</WebSocket></ServerPort></Configs>"},
        {"port too large", "<Configs><ServerPort><Http>70000</Http><WebSocket>8081</WebSocket></ServerPort></Configs>"},
        {"not a number", "<Configs><ServerPort><Http>80a</Http><WebSocket>8081</WebSocket></ServerPort></Configs>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ReplaceSetup(m_host.folder(), c.text)) << c.what;
        EXPECT_FALSE(m_host.StartFirst()) << c.what;
        EXPECT_EQ(caddon::control::httpPort(), 0) << c.what;
        m_host.Stop();
    }
}

// The host settles the ports (its own defaults where its Setup.xml holds
// none it can use) and hands them over: the service serves those and does
// not refuse a file the host ran without.
TEST_F(ServiceTest, PortsHandedOverByTheHostAreServedWhateverSetupHolds)
{
    const struct {
        const char* what;
        const char* text; // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"not XML", "<Configs><ServerPort>"},
        {"port out of range", "<Configs><ServerPort><Http>70000</Http><WebSocket>8081</WebSocket></ServerPort></Configs>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ReplaceSetup(m_host.folder(), c.text)) << c.what;
        const std::uint16_t http = caddontest::ServiceHost::FreePort();
        std::uint16_t ws = caddontest::ServiceHost::FreePort();
        while (ws == http)
            ws = caddontest::ServiceHost::FreePort();
        setCaddonServerPorts(http, ws);
        ASSERT_TRUE(m_host.Start()) << c.what;
        EXPECT_EQ(caddon::control::httpPort(), http) << c.what;
        EXPECT_EQ(caddon::control::webSocketPort(), ws) << c.what;
        EXPECT_EQ(Post(http, "framework/users/preinfo").code, "0-0") << c.what;
        m_host.Stop();
    }
}

TEST_F(ServiceTest, FirstStageFailsWhenTheHttpPortIsTaken)
{
    boost::asio::io_context io;
    tcp::acceptor taken(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    ASSERT_TRUE(m_host.WriteSetup(taken.local_endpoint().port(), caddontest::ServiceHost::FreePort()));
    EXPECT_FALSE(m_host.StartFirst());
    EXPECT_FALSE(initFrameworkSecond()) << "nothing runs without the first stage";
    EXPECT_FALSE(initFrameworkLast("x"));
}

// A store that cannot be made (a folder where its file belongs stands for a
// full disk here) fails the second stage: from then on every route says the
// service could not start and why, never that it is starting.
TEST_F(ServiceTest, AFailedSecondStageIsAnsweredWithItsReason)
{
    std::filesystem::create_directories(m_host.folder() + "ServiceData.db/blocked");
    ASSERT_TRUE(m_host.StartFirst());
    EXPECT_FALSE(m_host.StartSecond());
    EXPECT_FALSE(m_host.StartLast());
    const std::string failure = frameworkStartFailure();
    EXPECT_NE(failure.find("the service store cannot be opened"), std::string::npos) << failure;
    for (const char* target : {"framework/users/preinfo", "framework/users/time"}) {
        const Reply r = Post(m_host.httpPort(), target);
        EXPECT_EQ(r.code, "1-500") << target;
        EXPECT_NE(r.body.find("could not start: " + failure), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("is starting"), std::string::npos) << r.body;
    }
    m_host.Stop();
    std::filesystem::remove_all(m_host.folder() + "ServiceData.db");
    EXPECT_EQ(frameworkStartFailure(), "") << "nothing runs, nothing failed";
}

// Log-ins stretch their digests on a pool of their own: while as many as
// the handler pool has threads are held in the stretching, a route that
// runs on the handler pool is still answered.
TEST_F(ServiceTest, LogInsInTheirKeyStretchingLeaveTheHandlerPoolFree)
{
    constexpr int kLogIns = 4; // the handler pool's threads with two I/O threads
    ASSERT_TRUE(m_host.Start());
    const int held = std::min<int>(kLogIns, std::max(1u, std::thread::hardware_concurrency()));
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool released = false;
    caddon::SetStretchHookForTesting([&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++inside;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    const auto release = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    };
    std::vector<std::thread> logIns;
    for (int i = 0; i < kLogIns; ++i)
        logIns.emplace_back([this] {
            Session session;
            std::string code;
            Enter(m_host.httpPort(), "login", "nobody", "Secret#1", session, code);
        });
    bool allHeld = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        allHeld = changed.wait_for(lock, std::chrono::seconds(30), [&] { return inside >= held; });
    }
    // Answered on the handler pool (no SID: 1-401), while the log-ins wait.
    auto probe = std::async(std::launch::async, [this] { return Post(m_host.httpPort(), "log/logs").code; });
    const bool answered = probe.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    release();
    for (std::thread& t : logIns)
        t.join();
    caddon::SetStretchHookForTesting(nullptr);
    ASSERT_TRUE(allHeld);
    EXPECT_TRUE(answered) << "the handler pool was taken by the log-ins";
    EXPECT_EQ(probe.get(), "1-401");
}

TEST_F(ServiceTest, PipelineRefusals)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t port = m_host.httpPort();
    const struct {
        const char* what;
        std::string target;
        int status;
        const char* code;
    } cases[] = {
        {"unknown path", "framework/nothing", 404, "1-404"},
        {"outside the prefix", "../v2/framework/users/preinfo", 404, "1-404"},
        {"known path, other method", "framework/users/preinfo?MT=DELETE", 404, "1-404"},
        {"no SID", "framework/users/keepalive", 200, "1-401"},
        {"SID of no session", "framework/users/keepalive?SID=00112233445566778899aabbccddeeff%2Cabc", 200, "1-401"},
        {"valid SID", "framework/users/keepalive?" + admin.Query(), 200, "0-0"},
        {"a route's handler refuses a missing body", "alarmManagement/alarmLogs?MT=GET&" + admin.Query(), 200, "1-400"},
        {"a route with its handler, without SID", "alarmManagement/alarmLogs?MT=GET", 200, "1-401"},
    };
    for (const auto& c : cases) {
        const Reply r = Post(port, c.target);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.body;
    }
}

// A body that is not JSON is logged by its route and its length: device
// passwords, user names and log records travel in these bodies from their
// first byte on.
TEST_F(ServiceTest, ABodyThatDoesNotParseIsLoggedByRouteAndLengthOnly)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t port = m_host.httpPort();
    const std::string secret = "PwOfTheDevice42";
    const struct {
        const char* route;
        std::string body;
    } cases[] = {
        {"deviceManagement/devices", R"({"p":")" + secret + R"(", "deviceAddReq": {)"},
        {"log/logs", R"({"u":")" + secret + R"(", "log": )"},
        {"framework/users", secret + R"(", "userInfo": {})"},
    };
    for (const auto& c : cases) {
        LogLines log;
        EXPECT_EQ(Post(port, std::string(c.route) + "?" + admin.Query(), c.body).code, "1-400") << c.route;
        const std::vector<std::string> lines = LogLines::Taken();
        const std::string expected =
            std::string("[route-") + c.route + "] [length-" + std::to_string(c.body.size()) + "]";
        bool named = false;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(secret.substr(0, 6)), std::string::npos) << line;
            named = named || line.find(expected) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.route << ": no line names " << expected;
    }
}

// An operator without any permission item, added by the super user; its
// GUID in `guid` when asked.
void AddOperator(std::uint16_t port, const Session& admin, const std::string& name, const std::string& password,
    std::string* guid = nullptr)
{
    std::string sname, spasswd;
    ASSERT_EQ(admin.aes->Encrypt(name, sname), 0);
    ASSERT_EQ(admin.aes->Encrypt(protocol::contract::PasswordDigest(password), spasswd), 0);
    const std::string body = R"({"userInfo":{"guid":"","type":3,"sname":")" + sname + R"(","soldPasswd":"","spasswd":")" +
                             spasswd + R"(","validPermissionList":[],"invalidPermissionList":[]}})";
    const Reply r = Post(port, "framework/users?" + admin.Query(), body);
    ASSERT_EQ(r.code, "0-0") << r.body;
    if (guid) {
        cJSON* reply = cJSON_Parse(r.body.c_str());
        *guid = JsonText(reply, { "data", "guid" });
        cJSON_Delete(reply);
        ASSERT_FALSE(guid->empty()) << r.body;
    }
}

TEST_F(ServiceTest, PermissionStepRefusesWhatTheUserDoesNotHold)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t port = m_host.httpPort();
    AddOperator(port, admin, "op", "Secret#2");
    Session op;
    std::string code;
    ASSERT_TRUE(Enter(port, "login", "op", "Secret#2", op, code)) << code;
    const struct {
        const char* what;
        std::string target;
        std::string body;
        const char* code;
    } cases[] = {
        {"session-only route", "framework/system/configs?MT=GET&" + op.Query(), "", "0-0"},
        {"configuration write needs function 3", "framework/system/configs?" + op.Query(), "{}", "1-403"},
        {"close needs function 2", "framework/system/close?" + op.Query(), "", "1-403"},
        {"user add: the handler's rank rules", "framework/users?" + op.Query(), R"({"userInfo":{"type":3}})", "1-403"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Post(port, c.target, c.body).code, c.code) << c.what;
    EXPECT_EQ(Post(port, "framework/users/preinfo").code, "0-0") << "a refused close closes nothing";
    EXPECT_EQ(g_closes.load(), 0);
}

TEST_F(ServiceTest, CloseRepliesThenEveryRouteAnswers13AndTheCallbackFiresOnce)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t port = m_host.httpPort();
    const Reply closed = Post(port, "framework/system/close?" + admin.Query());
    EXPECT_EQ(closed.status, 200);
    EXPECT_EQ(closed.code, "0-0");
    ASSERT_TRUE(WaitFor([] { return g_closes.load() == 1; }));
    EXPECT_FALSE(g_closeOnCaller.load());
    for (const std::string& target : {std::string("framework/users/preinfo"), std::string("framework/users/time"),
                                     "framework/system/close?" + admin.Query()})
        EXPECT_EQ(Post(port, target).code, "1-13") << target;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(g_closes.load(), 1) << "once per run";
    m_host.Stop();
    EXPECT_EQ(Post(port, "framework/users/preinfo").status, 0) << "nothing listens after the stop";
}

TEST_F(ServiceTest, LanguageRouteCallsTheCallbackOnTheLibraryThread)
{
    Session admin;
    StartWithSuperUser(admin);
    std::promise<std::pair<int, std::thread::id>> called;
    auto seen = called.get_future();
    setLanguageCallback([&called](int language) { called.set_value({language, std::this_thread::get_id()}); });
    const Reply r = Post(m_host.httpPort(), "framework/system/language?" + admin.Query(), R"({"setserverlang":{"langType":1}})");
    EXPECT_EQ(r.code, "0-0") << r.body;
    ASSERT_EQ(seen.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto got = seen.get();
    EXPECT_EQ(got.first, 1);
    EXPECT_NE(got.second, std::this_thread::get_id());
    setLanguageCallback(nullptr);
}

TEST_F(ServiceTest, UninitThenTheStagesAgainServeOnTheNewPortWithTheStoreKept)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t oldPort = m_host.httpPort();
    m_host.Stop();
    m_host.Stop(); // a second call does nothing
    EXPECT_EQ(caddon::control::httpPort(), 0);
    EXPECT_EQ(Post(oldPort, "framework/users/preinfo").status, 0);

    ASSERT_TRUE(m_host.UseNewPorts());
    ASSERT_TRUE(m_host.Start());
    EXPECT_NE(m_host.httpPort(), oldPort);
    EXPECT_EQ(Post(oldPort, "framework/users/preinfo").status, 0);
    EXPECT_EQ(Post(m_host.httpPort(), "framework/users/keepalive?" + admin.Query()).code, "1-401")
        << "sessions end with the run";
    Session again;
    std::string code;
    EXPECT_TRUE(Enter(m_host.httpPort(), "login", "admin", "Secret#1", again, code)) << code;
    EXPECT_EQ(Post(m_host.httpPort(), "framework/users/keepalive?" + again.Query()).code, "0-0");
}

// Two log-ins of one user change its password at the same moment with the
// same right old password: one change is acknowledged, the other is told
// the old password is wrong, and the acknowledged one's password is the one
// that logs in. Both old-password checks are held until both have begun, so
// each round both changes are checked against the same stored password.
TEST_F(ServiceTest, OfTwoPasswordChangesWithTheSameOldPasswordOnlyOneIsAcknowledged)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t port = m_host.httpPort();
    std::string guid;
    AddOperator(port, admin, "op", "Secret#0", &guid);
    Session sessions[2];
    for (Session& session : sessions) {
        std::string code;
        ASSERT_TRUE(Enter(port, "login", "op", "Secret#0", session, code)) << code;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int checks = 0; // old-password checks begun this round
    int ready = 0; // changes at the starting line this round
    bool started = false; // both changes released
    caddon::SetStretchHookForTesting([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!started || ++checks > 2)
            return; // a log-in, or a check after the round's first two
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return checks >= 2; });
    });
    struct HookReset {
        ~HookReset() { caddon::SetStretchHookForTesting(nullptr); }
    } hookReset;
    const auto change = [&](const Session& session, const std::string& oldPassword, const std::string& newPassword) {
        std::string oldSealed, newSealed;
        if (session.aes->Encrypt(protocol::contract::PasswordDigest(oldPassword), oldSealed) != 0
            || session.aes->Encrypt(protocol::contract::PasswordDigest(newPassword), newSealed) != 0)
            return std::string("not sealed");
        const std::string body = R"({"userInfo":{"guid":")" + guid + R"(","type":0,"sname":"","soldPasswd":")"
            + oldSealed + R"(","spasswd":")" + newSealed + R"(","validPermissionList":[],"invalidPermissionList":[]}})";
        {
            // The barrier: both changes leave together.
            std::unique_lock<std::mutex> lock(mutex);
            ++ready;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return started; });
        }
        return Post(port, "framework/users/" + guid + "?" + session.Query(), body).code;
    };

    std::string current = "Secret#0";
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string next[2] = { "A#" + std::to_string(round), "B#" + std::to_string(round) };
        {
            std::lock_guard<std::mutex> lock(mutex);
            checks = ready = 0;
            started = false;
        }
        auto first = std::async(std::launch::async, change, std::cref(sessions[0]), current, next[0]);
        auto second = std::async(std::launch::async, change, std::cref(sessions[1]), current, next[1]);
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return ready == 2; }));
            started = true;
            changed.notify_all();
        }
        const std::string codes[2] = { first.get(), second.get() };
        {
            std::lock_guard<std::mutex> lock(mutex);
            started = false;
        }
        const int acknowledged = (codes[0] == "0-0") + (codes[1] == "0-0");
        ASSERT_EQ(acknowledged, 1) << codes[0] << " " << codes[1];
        const int winner = codes[0] == "0-0" ? 0 : 1;
        EXPECT_EQ(codes[1 - winner], "1-456");
        // The refused one's password first: a log-in that works clears the
        // failure it counts, so fifty rounds never lock the user.
        Session check;
        std::string code;
        EXPECT_FALSE(Enter(port, "login", "op", next[1 - winner], check, code));
        EXPECT_EQ(code, "1-452");
        ASSERT_TRUE(Enter(port, "login", "op", next[winner], check, code)) << code;
        current = next[winner];
    }
}

// The wall clock set an hour forward or back (by hand, or by a time
// service) ends no log-in at the next tick; an idle period that really
// passes still does.
TEST_F(ServiceTest, AMovedWallClockEndsNoLogInButIdleTimeStillDoes)
{
    Session admin;
    StartWithSuperUser(admin);
    const std::uint16_t port = m_host.httpPort();
    struct ClockReset {
        ~ClockReset() { simsite::Clock::set(nullptr); }
    } clockReset;
    const struct {
        const char* what;
        std::int64_t deltaMs;
    } cases[] = {
        { "forward an hour", 3600 * 1000 },
        { "back an hour", -3600 * 1000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        std::string code;
        ASSERT_TRUE(Enter(port, "login", "admin", "Secret#1", session, code)) << code;
        caddon::control::setClockMs(simsite::Clock::nowMs() + c.deltaMs);
        caddon::control::runSiteTick();
        EXPECT_EQ(Post(port, "framework/users/keepalive?" + session.Query()).code, "0-0");
        caddon::control::advanceClockMs(protocol::contract::kServiceIdleExpiryMs);
        caddon::control::runSiteTick();
        EXPECT_EQ(Post(port, "framework/users/keepalive?" + session.Query()).code, "1-401");
    }
}

} // namespace

// Only the routes answered from memory run on the I/O thread: a log-in
// (key stretching) or a store read there would stall every connection of
// that thread.
TEST(ServiceInline, OnlyTheRoutesAnsweredFromMemoryRunOnTheIoThread)
{
    caddon::CService service(::testing::TempDir() + "inline-unused/", caddon::CService::Events {});
    struct Case {
        const char* method;
        const char* path; // after the prefix
        const char* mt;   // the tunnelled method, "" for none
        bool inlined;
    };
    const Case cases[] = {
        {"POST", "framework/users/time", "", true},
        {"POST", "framework/users/preinfo", "", true},
        {"POST", "framework/users/keepalive", "", true},
        {"POST", "framework/users/login", "", false},
        {"POST", "framework/users/register", "", false},
        {"POST", "framework/users/logout", "", false},
        {"POST", "framework/users", "GET", false},
        {"POST", "deviceManagement/devices", "GET", false},
        {"POST", "framework/system/close", "", false},
        {"GET", "framework/users/time", "", false}, // a GET is MT=GET: no such route
        {"PUT", "framework/users/time", "", false},
        {"POST", "framework/users/time/x", "", false},
    };
    for (const Case& c : cases) {
        caddon::HttpRequest request;
        request.method = c.method;
        request.path = std::string(protocol::routes::kPathPrefix) + c.path;
        if (*c.mt)
            request.query.emplace_back("MT", c.mt);
        EXPECT_EQ(service.RunsInline(request), c.inlined) << c.method << " " << c.path << " MT=" << c.mt;
    }
}

TEST(PictureDisks, TheSettingsAddAbsoluteExistingFoldersUnderNewNames)
{
    const std::string folder = ::testing::TempDir() + "picture-disks-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder + "archive");
    std::filesystem::create_directories(folder + "spare");
    const std::string setup = folder + "Setup.xml";
    std::ofstream(setup, std::ios::binary | std::ios::trunc)
        << "<Configs><PictureDisks>"
        << "<Disk><Name>Archive</Name><Path>" << folder << "archive</Path></Disk>" // kept, "/" added
        << "<Disk><Name>Data</Name><Path>" << folder << "spare</Path></Disk>" // name taken
        << "<Disk><Name>Archive</Name><Path>" << folder << "spare/</Path></Disk>" // name taken by the first
        << "<Disk><Name></Name><Path>" << folder << "spare</Path></Disk>" // no name
        << "<Disk><Name>Rel</Name><Path>spare</Path></Disk>" // not absolute
        << "<Disk><Name>Gone</Name><Path>" << folder << "missing</Path></Disk>" // no folder
        << "<Disk><Name>File</Name><Path>" << setup << "</Path></Disk>" // a file
        << "<Disk><Name>Spare</Name><Path>" << folder << "spare/</Path></Disk>" // kept
        << "</PictureDisks></Configs>";
    const auto disks = caddon::ReadPictureDisks(setup, {"Data"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Archive", folder + "archive/"}, {"Spare", folder + "spare/"}};
    EXPECT_EQ(disks, expected);
    EXPECT_TRUE(caddon::ReadPictureDisks(folder + "absent.xml", {"Data"}).empty());
    std::filesystem::remove_all(folder);
}

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The page size a database header names (bytes 16 and 17; 1 means 65536).
std::size_t PageSize(const std::string& bytes)
{
    const std::size_t size = (static_cast<unsigned char>(bytes.at(16)) << 8) | static_cast<unsigned char>(bytes.at(17));
    return size == 1 ? 65536 : size;
}

// Page `page` (from 1) of `bytes` overwritten with zeros.
void ZeroPage(std::string& bytes, std::size_t page, std::size_t pageSize)
{
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((page - 1) * pageSize), pageSize, '\0');
}

// Every file of a folder whose name starts with "ServiceData.db", with its
// bytes: the store and whatever SQLite keeps beside it.
std::map<std::string, std::string> StoreFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ServiceData.db", 0) == 0)
            files[name] = FileBytes(entry.path().string());
    }
    return files;
}

// Each file's name, size and content hash, for a short message on a change.
std::map<std::string, std::pair<std::size_t, std::size_t>> Summary(const std::map<std::string, std::string>& files)
{
    std::map<std::string, std::pair<std::size_t, std::size_t>> summary;
    for (const auto& file : files)
        summary[file.first] = {file.second.size(), std::hash<std::string>()(file.second)};
    return summary;
}

void RemoveStoreFiles(const std::string& folder)
{
    for (const auto& file : StoreFiles(folder))
        std::filesystem::remove(folder + file.first);
}

// What a killed writer leaves: the store with its write-ahead log (and,
// with `index`, the log's index) holding rows the store file has not taken
// in yet. Made from `store` in a scratch folder, copied while the writing
// connection is still open.
std::map<std::string, std::string> WithUnfinishedLog(const std::string& store, bool index)
{
    const std::string scratch = ::testing::TempDir() + "unfinished-log-" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    PutFileBytes(scratch + "ServiceData.db", store);
    std::map<std::string, std::string> files;
    {
        Ostrel::CSQLite3Conn db;
        db.OpenPlain(scratch + "ServiceData.db", false);
        db.Execute("PRAGMA wal_autocheckpoint = 0");
        for (int i = 0; i < 20; ++i)
            db.Execute("INSERT INTO op_logs(time, detail) VALUES(?, ?)", {1765000000 + i, "written after a kill"});
        files = StoreFiles(scratch);
        db.Close();
    }
    if (!index)
        files.erase("ServiceData.db-shm");
    std::filesystem::remove_all(scratch);
    return files;
}

class StoreCheckTest : public ServiceTest {
protected:
    // A small store the service made and used: two users, three devices and
    // 300 log rows, so that its second, middle and last pages hold rows.
    // The service stopped in order: no write-ahead log is left.
    std::string MakeSmallStore()
    {
        Session admin;
        StartWithSuperUser(admin);
        m_host.Stop();
        const std::string path = m_host.folder() + "ServiceData.db";
        {
            Ostrel::CSQLite3Conn db;
            db.OpenPlain(path, false);
            db.Execute("INSERT INTO users(guid, name, type, pwd_salt, pwd_hash, pwd_iter, created_at) "
                       "VALUES('u2', 'operator', 3, x'00', x'00', 1, 0)");
            for (int i = 1; i <= 3; ++i)
                db.Execute("INSERT INTO devices(guid, alias, add_mode, address, port) VALUES(?, ?, 0, ?, 8000)",
                           {"d" + std::to_string(i), "camera " + std::to_string(i), "10.0.0." + std::to_string(i)});
            for (int i = 0; i < 300; ++i)
                db.Execute("INSERT INTO op_logs(time, main_type, log_type, user_name, detail) VALUES(?, 1, 2, ?, ?)",
                           {1765000000 + i, "admin", "operation " + std::to_string(i) + std::string(120, 'x')});
            db.Close();
        }
        const std::string bytes = FileBytes(path);
        EXPECT_TRUE(StoreFiles(m_host.folder()).size() == 1) << "the store alone, no log beside it";
        return bytes;
    }
};

// A damaged store is never used: the start fails and says which file is
// damaged and why, every route answers that, and nothing is written into
// the file or the log and index beside it. A sound store with the log of a
// killed writer still starts.
TEST_F(StoreCheckTest, ADamagedStoreIsNamedWithItsReasonAndLeftAsFound)
{
    const std::string sound = MakeSmallStore();
    const std::size_t pageSize = PageSize(sound);
    const std::size_t pages = sound.size() / pageSize;
    ASSERT_GE(pages, 8u);
    enum class Log { None, WithIndex, WithoutIndex };
    const struct {
        const char* what;
        std::function<void(std::string&)> damage; // null: none
        Log log;
        const char* reason; // part of the reason given; null: the store is sound
    } cases[] = {
        {"truncated", [](std::string& b) { b.resize(b.size() / 2); }, Log::None, "malformed"},
        {"header zeroed", [](std::string& b) { std::fill_n(b.begin(), 100, '\0'); }, Log::None, "not a database"},
        {"page 2 zeroed", [&](std::string& b) { ZeroPage(b, 2, pageSize); }, Log::None, "Page 2"},
        {"a middle page zeroed", [&](std::string& b) { ZeroPage(b, pages / 2, pageSize); }, Log::None, ""},
        {"the last page zeroed", [&](std::string& b) { ZeroPage(b, pages, pageSize); }, Log::None, ""},
        {"page 2 zeroed beside a killed writer's log and index", [&](std::string& b) { ZeroPage(b, 2, pageSize); },
         Log::WithIndex, "Page 2"},
        {"page 2 zeroed beside a log without its index", [&](std::string& b) { ZeroPage(b, 2, pageSize); },
         Log::WithoutIndex, "Page 2"},
        {"sound, beside a killed writer's log and index", nullptr, Log::WithIndex, nullptr},
        {"sound, beside a log without its index", nullptr, Log::WithoutIndex, nullptr},
    };
    const std::string folder = m_host.folder();
    const std::string path = folder + "ServiceData.db";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveStoreFiles(folder);
        std::map<std::string, std::string> files;
        if (c.log == Log::None)
            files["ServiceData.db"] = sound;
        else
            files = WithUnfinishedLog(sound, c.log == Log::WithIndex);
        ASSERT_EQ(files.count("ServiceData.db-wal"), c.log == Log::None ? 0u : 1u);
        if (c.damage)
            c.damage(files["ServiceData.db"]);
        for (const auto& file : files)
            PutFileBytes(folder + file.first, file.second);

        ASSERT_TRUE(m_host.StartFirst());
        if (!c.reason) {
            EXPECT_TRUE(m_host.StartSecond() && m_host.StartLast()) << frameworkStartFailure();
            EXPECT_EQ(Post(m_host.httpPort(), "framework/users/preinfo").code, "0-0");
            m_host.Stop();
            continue;
        }
        EXPECT_FALSE(m_host.StartSecond());
        EXPECT_FALSE(m_host.StartLast());
        const std::string failure = frameworkStartFailure();
        const std::string named = "the service store " + std::filesystem::canonical(path).string() + " is damaged: ";
        ASSERT_EQ(failure.rfind(named, 0), 0u) << failure;
        EXPECT_GT(failure.size(), named.size()) << "a reason follows";
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_EQ(failure.find("No such file"), std::string::npos) << failure;
        for (const char* target : {"framework/users/preinfo", "framework/users/time"}) {
            const Reply r = Post(m_host.httpPort(), target);
            EXPECT_EQ(r.code, "1-500") << target;
            EXPECT_NE(r.body.find(named), std::string::npos) << r.body;
        }
        m_host.Stop();
        EXPECT_EQ(Summary(StoreFiles(folder)), Summary(files)) << "the files are as they were found, none added";
    }
}

// A page damaged while the service runs: a request that meets it answers
// the damage, never what it would say of an empty table.
TEST_F(StoreCheckTest, ARequestMeetingADamagedPageAnswersTheDamage)
{
    const std::string sound = MakeSmallStore();
    const std::string path = m_host.folder() + "ServiceData.db";
    int devicesPage = 0;
    {
        Ostrel::CSQLite3Conn db;
        db.OpenPlain(path, false);
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT rootpage FROM sqlite_master WHERE name = 'devices'", rs);
        devicesPage = rs.GetInt(0);
        db.Close();
    }
    ASSERT_GT(devicesPage, 2);
    ASSERT_TRUE(m_host.Start());
    Session admin;
    std::string code;
    ASSERT_TRUE(Enter(m_host.httpPort(), "login", "admin", "Secret#1", admin, code)) << code;
    // Each case first zeroes its page (0: none) in the running service's
    // file. The users' table is the store's first: its rows are on page 2;
    // the three devices fit on their table's first page.
    const struct {
        const char* what;
        int page;
        std::function<Reply()> request;
    } cases[] = {
        {"device delete (a write)", devicesPage,
         [&] {
             return Post(m_host.httpPort(), "deviceManagement/devices?MT=DELETE&" + admin.Query(),
                         "{\"deviceList\":{\"guidList\":[\"d1\"]}}");
         }},
        {"user list", 2, [&] { return Post(m_host.httpPort(), "framework/users?MT=GET&" + admin.Query()); }},
        {"log-in", 0,
         [&] {
             const caddontest::PreInfo pre =
                 caddontest::ReadPreInfo(Post(m_host.httpPort(), "framework/users/preinfo").body);
             Session again;
             std::string body;
             EXPECT_TRUE(caddontest::MakeLogInBody(body, *again.aes, "service-test-client", pre, "admin", "Secret#1",
                                                   Now()));
             return Post(m_host.httpPort(), "framework/users/login?sessionID=" + pre.sessionId, body);
         }},
    };
    const std::size_t pageSize = PageSize(sound);
    for (const auto& c : cases) {
        if (c.page != 0) {
            {
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                file.seekp(static_cast<std::streamoff>((c.page - 1) * pageSize));
                file << std::string(pageSize, '\0');
            }
            // A commit of another connection makes each connection of the
            // service drop the pages it holds in memory: the next read of
            // the zeroed page reads the file.
            Ostrel::CSQLite3Conn other;
            other.OpenPlain(path, false);
            other.Execute("PRAGMA busy_timeout = 5000");
            other.Execute("INSERT INTO op_logs(time, detail) VALUES(?, ?)", {1765000400, "after the damage"});
            other.Close();
        }
        const Reply r = c.request();
        EXPECT_EQ(r.code, "1-500") << c.what << ": " << r.body;
        EXPECT_NE(r.body.find("is damaged"), std::string::npos) << c.what << ": " << r.body;
    }
}

} // namespace

namespace {

// A device delete names its devices by GUID texts: a list holding anything
// else is a bad body, not a list of unknown devices.
TEST_F(ServiceTest, ADeviceDeleteWithGuidsThatAreNoTextsIsABadBody)
{
    Session admin;
    StartWithSuperUser(admin);
    const struct {
        const char* what;
        const char* list;
        const char* code;
    } cases[] = {
        {"a number", "[123]", "1-400"},
        {"an object", "[{\"guid\":\"d1\"}]", "1-400"},
        {"null", "[null]", "1-400"},
        {"a text among numbers", "[\"00000000-0000-0000-0000-000000000001\", 7]", "1-400"},
        {"a list of no list", "\"00000000-0000-0000-0000-000000000001\"", "1-400"},
        {"a text naming no device", "[\"00000000-0000-0000-0000-000000000001\"]", "17-4514"},
    };
    for (const auto& c : cases) {
        const Reply r = Post(m_host.httpPort(), "deviceManagement/devices?MT=DELETE&" + admin.Query(),
                             std::string("{\"deviceList\":{\"guidList\":") + c.list + "}}");
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.body;
    }
}

} // namespace

namespace {

// A process killed while it wrote the site state leaves its temporary file
// beside it; the service's start removes it.
TEST_F(ServiceTest, AStartRemovesTheSiteStateFileAKilledWriterLeft)
{
    const std::string state = m_host.folder() + "site-state.json";
    simsite::State::instance().setPath(state);
    std::ofstream(state + ".Qx7k2M", std::ios::binary) << "{\"generation\":";
    EXPECT_TRUE(m_host.Start());
    EXPECT_FALSE(std::filesystem::exists(state + ".Qx7k2M"));
    m_host.Stop();
    simsite::State::instance().setPath("");
}

} // namespace
