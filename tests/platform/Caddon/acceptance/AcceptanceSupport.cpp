/*
 * Runs the service inside the test process and drives it from two sides: through the client's own
 * singletons, and through plain HTTP and WebSocket connections that bypass the client's session. A
 * start picks ports, brings the service up in stages and sends its log to one file kept for the
 * whole process, which the log helpers read back. A client log-in needs pointClientAt first and
 * leaves its session and keys in shared singletons until clientDrop or clientLogout. CRawSession
 * walks the same steps by hand with state of its own: pre-info, key agreement, log-in, then
 * session ids for later requests. Folders made on the way are noted and removed at exit unless a
 * test failed.
 */
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cjson/cJSON.h>
#include <easylogging++.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <unistd.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Brantix/Brantix.h"
#include "platform/Caddon/Caddon.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/RequestLog.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "tests/platform/Caddon/host/LogInRequest.h"
#include "tests/platform/Caddon/host/ServiceHost.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

namespace acceptance {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace contract = protocol::contract;
using tcp = asio::ip::tcp;

namespace {

// The lowest port of the kernel's ephemeral range (outgoing connections and
// binds of port 0 take theirs from it), 32768 when it cannot be read.
int ephemeralLow()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    // The file holds two numbers and only the first is read: "32768 60999" gives 32768. A missing
    // file or a first number of zero takes the fallback.
    return range >> low && low > 0 ? low : 32768;
}

// Binds without listening and closes the socket on return, so the port is free again for the
// service. The answer holds for that moment only.
bool bindable(asio::io_context& io, std::uint16_t port)
{
    boost::system::error_code error;
    tcp::acceptor acceptor(io);
    acceptor.open(tcp::v4(), error);
    // Binding is tried only after a successful open, so an open failure is not overwritten by a
    // second error.
    if (!error)
        acceptor.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
    return !error;
}

} // namespace

// A port the kernel found free a moment ago, taken below the ephemeral range:
// there no client connection of the many tests beside this one, and no other
// test's bind of port 0, is handed the port before the host binds it (a
// port-0 pick lost that race under a full parallel run). A random pick keeps
// tests that look at the same time apart.
std::uint16_t freePort()
{
    asio::io_context io;
    const int low = ephemeralLow();
    constexpr int kFirst = 10000;
    // With a range that starts at 32768 the picks run from 10000 to 32767. A range that starts at
    // 11000 or lower leaves too little room below it, and the kernel chooses instead.
    if (low > kFirst + 1000) {
        // One generator per thread, seeded once. The process id is mixed in to set apart programs
        // started side by side.
        thread_local std::mt19937 pick(std::random_device {}() ^ static_cast<unsigned>(::getpid()));
        std::uniform_int_distribution<int> port(kFirst, low - 1);
        // The bound keeps a crowded machine from looping forever; after 200 taken ports the
        // kernel's pick below is used.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const auto candidate = static_cast<std::uint16_t>(port(pick));
            if (bindable(io, candidate))
                return candidate;
        }
    }
    // Port 0 lets the kernel choose. The acceptor closes on return, which frees the port for the
    // caller; a failed bind throws here.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

namespace {

// The run's limit (ATELON_RUN_LIMIT, its CTest limit in seconds, given to the programs that
// start a child service host): the runner kills a program that reaches it without a word, so
// shortly before, the program names the test it is still in and ends.
[[maybe_unused]] const bool g_watchingTheLimit = [] {
    // Runs during static initialization, before any test, so the wait below counts from about the
    // start of the program.
    const char* text = std::getenv("ATELON_RUN_LIMIT");
    const long limit = text ? std::strtol(text, nullptr, 10) : 0;
    // An unset or non-numeric variable counts as 0 and starts no watcher. The smallest limit
    // watched is 31, which fires after 16 s.
    if (limit <= 30)
        return false;
    // Detached, because a program that ends in time must not wait for the sleeping thread.
    std::thread([limit] {
        std::this_thread::sleep_for(std::chrono::seconds(limit - 15));
        // Null between tests, hence the "no test" text below.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::cerr << "The run's limit of " << limit << " s is near; still running: "
                  << (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("no test"))
                  << std::endl;
        // Aborting skips the exit handlers, so the folders made so far stay on disk for a look at
        // the hung test.
        std::abort();
    }).detach();
    return true;
}();

// The folders to remove at exit. The paths belong to the process in owner; 0 means that none has
// been noted yet.
struct MadeFolders {
    std::mutex mutex; // guards paths
    std::vector<std::string> paths;
    pid_t owner = 0; // the process that made them: a forked child never removes them
};

// Never destroyed: read by the exit handler, after the other statics may be gone.
MadeFolders& madeFolders()
{
    static MadeFolders* folders = new MadeFolders;
    return *folders;
}

// Exit handler registered by noteMadeFolder. A forked child inherits the handler and the list, so
// the owner check decides whether anything may be deleted.
void removeMadeFolders()
{
    MadeFolders& made = madeFolders();
    std::lock_guard<std::mutex> lock(made.mutex);
    if (made.owner != getpid())
        return;
    const char* keep = std::getenv("ATELON_TEST_KEEP");
    // Failed() speaks for the whole program: one failed test keeps the folders of the passing ones
    // too. Their paths are printed so they can be found.
    if ((keep && *keep) || ::testing::UnitTest::GetInstance()->Failed()) {
        for (const std::string& path : made.paths)
            std::cerr << "kept " << path << std::endl;
        return;
    }
    for (const std::string& path : made.paths) {
        // With an error code a removal that fails does not throw out of the exit handler, and the
        // other folders still get their turn.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A child that makes folders has the handler registered twice, once inherited and once its
    // own; the second run then finds an empty list.
    made.paths.clear();
}

void noteMadeFolder(const std::string& path)
{
    MadeFolders& made = madeFolders();
    std::lock_guard<std::mutex> lock(made.mutex);
    // True for the first folder of a process, including a forked child. The child drops the paths
    // inherited from its parent before it takes ownership, as those are the parent's to remove.
    if (made.owner != getpid()) {
        made.owner = getpid();
        made.paths.clear();
        std::atexit(removeMadeFolders);
    }
    made.paths.push_back(path);
}

} // namespace

// Makes a new, uniquely named folder under ATELON_TEST_TMP, or /tmp when that is unset or empty,
// and notes it for removal. Returns an empty string when the base or the folder cannot be made.
std::string makeTempFolder(const std::string& stem)
{
    const char* root = std::getenv("ATELON_TEST_TMP");
    std::string base = root && *root ? root : "/tmp";
    std::string command = "mkdir -p '" + base + "'";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    std::string pattern = base + "/" + stem + "-XXXXXX";
    // mkdtemp overwrites the six X in place, so it needs a writable, null-terminated copy of the
    // pattern. The returned pointer points into this buffer and is copied before the buffer goes.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    if (!made)
        return std::string();
    noteMadeFolder(made);
    return made;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// --- The service --------------------------------------------------------

CServiceRun::CServiceRun() = default;

// May follow an explicit stop: stopping a service that is not running does nothing.
CServiceRun::~CServiceRun()
{
    stop();
}

// Runs all stages and leaves nothing running when it returns false. An empty folder name gives
// each attempt a new folder; a named one is used again for each attempt, with whatever it already
// holds.
bool CServiceRun::start(const std::string& folder)
{
    // The free ports are picked before the service binds them, and another
    // program on the machine may take one in between: a failed start is
    // tried again, each time on new ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startFirstStage(folder) && finishStart())
            return true;
    }
    return false;
}

// Runs only the first stage, for tests that act between the stages; finishStart does the rest.
bool CServiceRun::startFirstStage(const std::string& folder)
{
    // A service still running from an earlier start is stopped before its host object is replaced.
    stop();
    // Called for its effect: the first call configures the logging, which has to be in place
    // before the service writes its first lines.
    serviceLogFile();
    // A folder of our own (never removed), so that a test can reopen it.
    m_host = std::make_unique<caddontest::ServiceHost>(folder.empty() ? makeTempFolder("caddon-accept") : folder);
    // Already true after the first stage, so stop also clears up a service that never got to the
    // later ones.
    m_running = m_host->StartFirst();
    if (!m_running) {
        // A failed stage may have left something started, and stop would skip the host because
        // m_running is false.
        m_host->Stop();
    }
    return m_running;
}

// Call it once after startFirstStage. If that failed, no stage is run; the last stage is tried
// only when the second succeeded, and a failure of either stops the host.
bool CServiceRun::finishStart()
{
    if (m_running && !(m_host->StartSecond() && m_host->StartLast())) {
        m_host->Stop();
        m_running = false;
    }
    return m_running;
}

void CServiceRun::stop()
{
    // The host object outlives the stop, so folder and the two ports still answer and a test can
    // start again on the same folder.
    if (m_running) {
        m_host->Stop();
        m_running = false;
    }
}

// Empty before the first start. After a stop it still names the last folder used, which can be
// passed to start.
std::string CServiceRun::folder() const
{
    return m_host ? m_host->folder() : std::string();
}

// 0 until a host has been made.
std::uint16_t CServiceRun::httpPort() const
{
    return m_host ? m_host->httpPort() : 0;
}

std::uint16_t CServiceRun::webSocketPort() const
{
    return m_host ? m_host->webSocketPort() : 0;
}

// --- The log --------------------------------------------------------------

const std::string& serviceLogFile()
{
    // Set up once per process, so the services of all tests write to the same file. This is why
    // the counting helpers take a start offset: a test notes the length of the log first and
    // counts from there.
    static const std::string path = [] {
        const std::string folder = makeTempFolder("caddon-accept-log");
        const std::string file = folder + "/service.log";
        el::Configurations conf;
        conf.setToDefault();
        conf.setGlobally(el::ConfigurationType::Enabled, "true");
        conf.setGlobally(el::ConfigurationType::ToFile, "true");
        conf.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
        conf.setGlobally(el::ConfigurationType::Filename, file);
        conf.setGlobally(el::ConfigurationType::Format, "%datetime %level [%logger] %msg");
        // 0 turns off the size limit, at which the logger would empty the file and make offsets
        // noted earlier meaningless.
        conf.setGlobally(el::ConfigurationType::MaxLogFileSize, "0");
        el::Loggers::setDefaultConfigurations(conf, true);
        // Each line reaches the file as it is logged; buffered lines would be missed by a test
        // that reads the file while the service runs.
        el::Loggers::addFlag(el::LoggingFlag::ImmediateFlush);
        el::Loggers::setVerboseLevel(9);
        setCaddonStoragePointer(el::Helpers::storage());
        return file;
    }();
    return path;
}

std::string serviceLogText()
{
    // The request lines are written off the I/O threads: those of the
    // requests answered so far are written before the file is read.
    caddon::FlushRequestLogs();
    return readFile(serviceLogFile());
}

// Counts occurrences from the byte offset on, without overlap: "aa" is found twice in "aaaa". The
// part must not be empty, as the search moves on by its length. An offset past the end gives 0.
std::size_t countInLog(const std::string& part, std::size_t from)
{
    const std::string text = serviceLogText();
    std::size_t n = 0;
    for (std::size_t at = text.find(part, from); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// Counts lines, not occurrences: a line that holds the part twice counts once. An offset inside a
// line makes the rest of that line the first one looked at.
std::size_t countLinesInLog(const std::string& part, std::size_t from)
{
    const std::string text = serviceLogText();
    // substr throws for an offset past the end, so that case is turned into an empty text and a
    // count of 0.
    std::istringstream in(from < text.size() ? text.substr(from) : std::string());
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        n += line.find(part) != std::string::npos;
    }
    return n;
}

// Waits for at least n matching lines. The log is looked at before the clock, so lines already
// there succeed even with a time-out of 0.
bool waitForLogLines(const std::string& part, std::size_t from, std::size_t n, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (countLinesInLog(part, from) < n) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // The log file has no change notification; poll it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// --- The client -------------------------------------------------------------

void startClientRuntime()
{
    testpeer::startRuntime();
}

void stopClientRuntime()
{
    // The channel and the session are shut down before the runtime is stopped.
    clientframework::CLongConnectionManager::getInstance()->disconnect();
    clientframework::CSessionManager::getInstance()->stop();
    testpeer::stopRuntime();
}

void pointClientAt(std::uint16_t httpPort)
{
    // The abnormal-network state lives in static members, not in the session, so what one test
    // caused while its service was down could reach the next test.
    CHTTPBreaker::clearNetworkAbnormal();
    clientframework::CSessionManager::getInstance()->setServerAddress({contract::kServiceHost, httpPort});
}

// Logs the client in, or registers the user first time round, in the order the protocol needs:
// pre-info, key agreement, encrypted log-in data, then the session and optionally the push
// channel. Returns false as soon as the pre-info or the log-in fails.
bool clientLogin(const std::string& name, const std::string& password, bool registerUser, ClientSecrets* secrets,
    bool connectPushChannel)
{
    auto* session = clientframework::CSessionManager::getInstance();
    auto* keys = CSessionKeyManager::getInstance();
    protocol::PreInfoData info;
    if (!clientframework::CPreInfoComm::Request(info, 0)) {
        return false;
    }
    session->setPreInfo(info.preInfo);
    // The client takes over the service's clock, which tests set themselves. The log-in time below
    // comes from it and not from the machine's clock.
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));

    protocol::UserRequestInfo request;
    keys->freeResource(); // a fresh client key pair for every log-in
    request.clientPublicKey = keys->generateLocalPublicKey();
    // The session key comes from the new local key and the server's public key, so the pair has to
    // be generated first.
    keys->computeSessionKey(session->getServerPublicKey());
    const std::string digest = contract::PasswordDigest(password);
    request.sInfo =
        makeLoginInfo(session->getSessionID(), name, digest, CServerTime::getInstance()->getUTCTimeString());
    protocol::UserResponseInfoData reply;
    const bool ok = registerUser ? clientframework::CLoginComm::registerUser(reply, request)
                                 : clientframework::CLoginComm::login(reply, request);
    // Filled for a refused log-in too, so a test can reuse what was sent; only the token is empty
    // then.
    if (secrets) {
        secrets->sessionID = session->getSessionID();
        secrets->sInfo = request.sInfo;
        secrets->digest = digest;
        secrets->clientPublicKey = request.clientPublicKey;
        if (const auto aes = keys->getAES()) {
            secrets->aesKey = aes->GetAesKey();
            secrets->aesIv = aes->GetAesVector();
        }
        secrets->sToken = ok ? reply.userResponseInfo.sToken : std::string();
    }
    if (!ok) {
        return false;
    }
    // The push port is known only from the reply, so the channel cannot be opened earlier.
    const auto wsPort = static_cast<std::uint16_t>(reply.userResponseInfo.websocketPort);
    session->start(reply.userResponseInfo.sToken, wsPort);
    if (connectPushChannel) {
        clientframework::CLongConnectionManager::getInstance()->connect(contract::kServiceHost, wsPort);
    }
    return true;
}

// Ends the client's side without telling the service: no log-out request is sent, unlike in
// clientLogout.
void clientDrop()
{
    // The flag stays up until channel and session are both down, then is lowered again so that the
    // next test notices an unexpected close.
    clientframework::CLongConnectionManager::getInstance()->serverCloseExpected.store(true);
    clientframework::CLongConnectionManager::getInstance()->disconnect();
    clientframework::CSessionManager::getInstance()->stop();
    clientframework::CLongConnectionManager::getInstance()->serverCloseExpected.store(false);
}

// The request goes out while the session still exists. The local side is torn down even when the
// request failed, and the result reports the request alone.
bool clientLogout()
{
    const bool ok = clientframework::CLogoutComm::Request();
    auto* channel = clientframework::CLongConnectionManager::getInstance();
    clientframework::CSessionManager::getInstance()->stop();
    channel->disconnect();
    return ok;
}

// Sends one request through the client's own HTTP path. Method, path and use of the session id
// come from the route table, and the values fill in the path, so a test names a route instead of a
// URL.
bool clientRequest(HttpResponseParam& response, const protocol::routes::Route& route, const std::string& body,
    std::initializer_list<std::string> values)
{
    HttpRequestParam request;
    request.initFromSession(route.sid);
    request.method = route.method;
    protocol::routes::ComposePath(request.path, route, values);
    request.body = body;
    brantix::CBrantix library;
    return CHTTPBreaker::filterWithDefaultTimeout(library, response, request);
}

// Puts the body under its type name, as in {"TypeName":{...}}.
std::string wrapBody(const protocol::IInboundData& body)
{
    cJSON* outer = cJSON_CreateObject();
    // The outer object takes ownership of the built one, so the single delete below frees both.
    cJSON_AddItemToObject(outer, body.GetTypeName(), body.Build());
    char* printed = cJSON_PrintUnformatted(outer);
    // Printing gives null on failure, which becomes an empty text.
    const std::string text = printed ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(outer);
    return text;
}

// The error's module and code, in that order. Read it right after the call under test, before
// another call can set a new error.
std::pair<int, int> lastPair()
{
    const auto error = Base::Error::GetLastError();
    return {error.module, error.code};
}

// --- Raw HTTP ---------------------------------------------------------------

std::string RawReply::header(const std::string& name) const
{
    // rawRequest stores the names in lower case, so ask for "content-type". A missing header gives
    // an empty string.
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// Empty when the body is not JSON or its code is missing or not a string; a numeric code counts as
// missing.
std::string RawReply::code() const
{
    cJSON* root = cJSON_Parse(body.c_str());
    if (!root) {
        return std::string();
    }
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, "code");
    // Copied out, because the text belongs to the tree deleted on the next line.
    std::string value = cJSON_IsString(item) ? item->valuestring : "";
    cJSON_Delete(root);
    return value;
}

// Sends one request on a connection of its own. It does not throw for a network failure: ok is set
// only after the whole reply has been read.
RawReply rawRequest(std::uint16_t port, const std::string& method, const std::string& target,
    const std::string& body, const std::map<std::string, std::string>& headers)
{
    RawReply out;
    try {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(20));
        stream.connect(tcp::endpoint(asio::ip::make_address(contract::kServiceHost), port));
        http::request<http::string_body> request(http::string_to_verb(method), target, 11);
        request.set(http::field::host, std::string(contract::kServiceHost) + ":" + std::to_string(port));
        request.set(http::field::content_type, contract::kRequestContentType);
        for (const auto& h : headers) {
            // An empty value removes a default header, so a test can send a request without
            // Content-Type; any other value replaces the default.
            if (h.second.empty()) {
                request.erase(h.first);
            } else {
                request.set(h.first, h.second);
            }
        }
        request.body() = body;
        // Sets the content length from the body, so it has to follow the assignment of the body.
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> reply;
        http::read(stream, buffer, reply);
        out.status = static_cast<int>(reply.result_int());
        for (const auto& field : reply) {
            std::string name(field.name_string());
            for (auto& c : name) {
                // The cast to unsigned char is needed because tolower is undefined for negative
                // values.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            // A header sent several times keeps its last value.
            out.headers[name] = std::string(field.value());
        }
        out.body = reply.body();
        out.ok = true;
        // The service may have closed its end already, which does not spoil a reply that is
        // complete.
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    } catch (const std::exception&) {
        out.ok = false;
    }
    return out;
}

// Sends the bytes exactly as given, malformed ones included, and returns what came back until the
// connection ended. Empty when the connection could not be made.
std::string rawExchange(std::uint16_t port, const std::string& bytes, int timeoutMs)
{
    std::string received;
    try {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::milliseconds(timeoutMs));
        stream.connect(tcp::endpoint(asio::ip::make_address(contract::kServiceHost), port));
        asio::write(stream, asio::buffer(bytes));
        char chunk[4096];
        for (;;) {
            beast::error_code ec;
            const std::size_t n = stream.read_some(asio::buffer(chunk), ec);
            // Appended before the error is looked at. The peer's close arrives as an error as well
            // and is the usual way out of the loop.
            received.append(chunk, n);
            if (ec) {
                break;
            }
        }
    } catch (const std::exception&) {
    }
    return received;
}

// --- A second session --------------------------------------------------------

CRawSession::CRawSession(const std::string& keyId) : m_keyId(keyId) {}

CRawSession::~CRawSession()
{
    // The key pair sits in a shared store under the key id. Two sessions alive together need
    // different ids, or one frees and replaces the other's key.
    Base::CSingleton<Base::ECDH>::Instance().FreeResource(m_keyId);
}

namespace {

// The object at `path` (keys in order) of a JSON text; null when missing.
const cJSON* objectAt(const cJSON* root, std::initializer_list<const char*> path)
{
    const cJSON* at = root;
    for (const char* key : path) {
        // Once a key is missing the pointer stays null through the rest of the path. The result
        // points into the tree and is valid only until the root is deleted.
        at = at ? cJSON_GetObjectItemCaseSensitive(at, key) : nullptr;
    }
    return at;
}

// Empty for a missing item and for one that is not a string. The text is a copy and outlives the
// tree.
std::string stringAt(const cJSON* root, std::initializer_list<const char*> path)
{
    const cJSON* item = objectAt(root, path);
    return cJSON_IsString(item) ? item->valuestring : "";
}

} // namespace

std::string loginBody(const std::string& sInfo, const std::string& clientKey)
{
    return caddontest::LogInBodyText(sInfo, clientKey);
}

// A body that is not JSON needs no check: the lookup and the delete both accept a null root, and
// the result is empty.
std::string envelopeMsg(const std::string& body)
{
    cJSON* root = cJSON_Parse(body.c_str());
    const std::string msg = stringAt(root, {"msg"});
    cJSON_Delete(root);
    return msg;
}

// First step of a log-in: fetches the session id, the server's public key and its time. Only the
// session id is checked for being present.
bool CRawSession::fetchPreInfo(std::uint16_t httpPort)
{
    const RawReply pre =
        rawRequest(httpPort, "POST", std::string(protocol::routes::kPathPrefix) + "framework/users/preinfo");
    if (pre.code() != contract::kSuccessCode) {
        return false;
    }
    cJSON* root = cJSON_Parse(pre.body.c_str());
    m_sessionID = stringAt(root, {"data", "preInfo", "sessionID"});
    m_serverKey = stringAt(root, {"data", "preInfo", "serverPublicKey"});
    m_serverNow = Base::TimeUtil::StrUTCDatetime2TimeT(stringAt(root, {"data", "preInfo", "serverTime"}));
    cJSON_Delete(root);
    return !m_sessionID.empty();
}

// Needs the server key from fetchPreInfo. Drops the old pair, makes a new one and derives m_aes
// from it, which makeSInfo, sendLogin and sid then use. Returns the public key in Base64 for the
// log-in body.
std::string CRawSession::agreeKey()
{
    auto& ecdh = Base::CSingleton<Base::ECDH>::Instance();
    ecdh.FreeResource(m_keyId);
    const std::string clientKey = Base::Encrypt::Base64EncodeEx(ecdh.GeneratePublicKey(m_keyId));
    contract::AgreeSessionKey(m_aes, m_keyId, m_serverKey);
    return clientKey;
}

// Needs agreeKey first, as the data is made with m_aes. The time is a parameter so that a test can
// send one that is too old or too new.
std::string CRawSession::makeSInfo(const std::string& name, const std::string& password, std::time_t now) const
{
    std::string sInfo;
    contract::MakeSInfo(sInfo, m_aes, name, contract::PasswordDigest(password), m_sessionID, now);
    return sInfo;
}

// Takes the parts one by one so that a test can mix them, such as the log-in data of one session
// with the id of another. Returns the service's code, empty when no readable reply came.
std::string CRawSession::sendLogin(std::uint16_t httpPort, const std::string& sessionID, const std::string& sInfo,
    const std::string& clientKey, bool registerUser, std::string* msg)
{
    const RawReply reply = rawRequest(httpPort, "POST",
        std::string(protocol::routes::kPathPrefix) + (registerUser ? "framework/users/register" : "framework/users/login")
            + "?sessionID=" + sessionID,
        loginBody(sInfo, clientKey));
    if (msg) {
        *msg = envelopeMsg(reply.body);
    }
    // A refused log-in leaves the token and port of an earlier one in place.
    if (reply.code() != contract::kSuccessCode) {
        return reply.code();
    }
    cJSON* root = cJSON_Parse(reply.body.c_str());
    m_sToken = stringAt(root, {"data", "userResponseInfo", "sToken"});
    const cJSON* port = objectAt(root, {"data", "userResponseInfo", "websocketPort"});
    m_webSocketPort = cJSON_IsNumber(port) ? port->valueint : 0;
    cJSON_Delete(root);
    // Success also means that the token opens with the agreed key. The opened token is kept in
    // m_plainToken, from which sid builds its ids.
    if (!contract::OpenSToken(m_sToken, m_aes, m_plainToken)) {
        return "bad token";
    }
    return contract::kSuccessCode;
}

// The whole log-in in one call, dated with the service's own time from the pre-info.
std::string CRawSession::login(std::uint16_t httpPort, const std::string& name, const std::string& password,
    bool registerUser)
{
    if (!fetchPreInfo(httpPort)) {
        return "no preinfo";
    }
    // A statement of its own, because makeSInfo needs the new key and C++ does not fix the order
    // in which arguments are evaluated.
    const std::string clientKey = agreeKey();
    return sendLogin(httpPort, m_sessionID, makeSInfo(name, password, m_serverNow), clientKey, registerUser);
}

// Builds a new id for each call from the given time. Needs a successful log-in for the opened
// token.
std::string CRawSession::sid(std::time_t now) const
{
    std::string out;
    contract::MakeSID(out, m_aes, m_sessionID, m_plainToken, now);
    return out;
}

// --- Raw WebSocket ------------------------------------------------------------

struct CRawWebSocket::Impl {
    // Declared before the stream, which uses it and so has to be destroyed first.
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    // True from an accepted handshake until a read fails or is cancelled; the reading methods and
    // the destructor look at it first.
    bool open = false;
};

CRawWebSocket::CRawWebSocket() : m_impl(std::make_unique<Impl>()) {}

CRawWebSocket::~CRawWebSocket()
{
    // Only an open stream gets a closing handshake. Its error is ignored, as a destructor must not
    // throw.
    if (m_impl->open) {
        beast::error_code ignored;
        beast::get_lowest_layer(m_impl->ws).expires_after(std::chrono::seconds(2));
        m_impl->ws.close(websocket::close_code::normal, ignored);
    }
}

// Returns 101 for an accepted upgrade, the HTTP status for a refused one, and 0 when no connection
// or no readable status line was had.
int CRawWebSocket::connect(std::uint16_t port, const std::string& target, const std::string& host,
    const std::string& origin)
{
    auto& lowest = beast::get_lowest_layer(m_impl->ws);
    beast::error_code ec;
    lowest.expires_after(std::chrono::seconds(10));
    lowest.connect(tcp::endpoint(asio::ip::make_address(contract::kServiceHost), port), ec);
    if (ec) {
        return 0;
    }
    const std::string hostText = host.empty() ? std::string(contract::kServiceHost) + ":" + std::to_string(port) : host;
    // The handshake builds its request itself, so a decorator is the way to add the Origin header.
    // It holds a copy of the text.
    m_impl->ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (!origin.empty()) {
            request.set(http::field::origin, origin);
        }
    }));
    websocket::response_type response;
    m_impl->ws.handshake(response, hostText, target, ec);
    {
        // The request as the handshake wrote it, for the fuzz seeds.
        std::ostringstream text;
        // The key is fixed, where a real handshake draws a random one, so the same upgrade gives
        // the same bytes in every run and the same seed.
        text << "GET " << target << " HTTP/1.1\r\nHost: " << hostText
             << "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
             << "Sec-WebSocket-Version: 13\r\n";
        if (!origin.empty()) {
            text << "Origin: " << origin << "\r\n";
        }
        text << "\r\n";
        m_upgradeRequest = text.str();
        // Recorded before the result is looked at, so refused upgrades become seeds too.
        recordUpgradeSeed(m_upgradeRequest);
    }
    if (ec) {
        // The stream keeps a refused reply to itself: send the same upgrade
        // once more as plain bytes and read its status line.
        const std::string reply = rawExchange(port, m_upgradeRequest);
        // In "HTTP/1.1 403 Forbidden" the first space is at 8, and the number read from 9 on is
        // 403.
        const std::size_t space = reply.find(' ');
        return space == std::string::npos ? 0 : std::atoi(reply.c_str() + space + 1);
    }
    m_impl->open = true;
    // The deadline set for connecting would otherwise still apply to the asynchronous reads that
    // follow.
    lowest.expires_never();
    return 101;
}

// Returns the first frame that is not one of the three push types named below. A false result can
// leave the last skipped push in frame.
bool CRawWebSocket::readSkippingTickPushes(std::string& frame, bool& binary, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // One deadline covers all frames: with 1000 ms and a push skipped after 300 ms, the next
        // read gets at most 700 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read(frame, binary, static_cast<int>(left.count())))
            return false;
        std::string type;
        // A frame that is not JSON, or has no type, leaves type empty and is handed to the caller.
        if (cJSON* root = cJSON_Parse(frame.c_str())) {
            const cJSON* t = cJSON_GetObjectItemCaseSensitive(root, "type");
            if (cJSON_IsString(t))
                type = t->valuestring;
            cJSON_Delete(root);
        }
        if (type != "RealTempMessage" && type != "alarmMessage" && type != "alarmImage")
            return true;
    }
}

// Reads one message with a time-out by running an asynchronous read on the socket's own
// io_context. Frame and binary change only on success.
bool CRawWebSocket::read(std::string& frame, bool& binary, int timeoutMs)
{
    if (!m_impl->open) {
        return false;
    }
    beast::flat_buffer buffer;
    beast::error_code ec;
    bool done = false;
    m_impl->ws.async_read(buffer, [&](beast::error_code e, std::size_t) {
        ec = e;
        done = true;
    });
    // A context that ran out of work stays stopped, and without the restart a second read would
    // return at once.
    m_impl->io.restart();
    m_impl->io.run_for(std::chrono::milliseconds(timeoutMs));
    if (!done) {
        // Time-out: cancel the read and let its handler run.
        beast::get_lowest_layer(m_impl->ws).cancel();
        m_impl->io.restart();
        // Runs until the cancelled handler has been called: it refers to locals of this method and
        // must not be left pending after the return.
        m_impl->io.run();
        // A cancelled read leaves the stream unusable for further reads.
        m_impl->open = false;
        return false;
    }
    if (ec) {
        m_impl->open = false;
        return false;
    }
    frame = beast::buffers_to_string(buffer.data());
    // Tells the kind of the message just read, so it is asked only after a completed read.
    binary = m_impl->ws.got_binary();
    return true;
}

// Reads and drops messages until the connection ends, as pushes may arrive before the close. True
// at once when the socket is not open.
bool CRawWebSocket::waitClosed(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_impl->open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        std::string frame;
        beast::flat_buffer buffer;
        beast::error_code ec;
        bool done = false;
        m_impl->ws.async_read(buffer, [&](beast::error_code e, std::size_t) {
            ec = e;
            done = true;
        });
        m_impl->io.restart();
        m_impl->io.run_for(left);
        if (!done) {
            beast::get_lowest_layer(m_impl->ws).cancel();
            m_impl->io.restart();
            // As in read, the handler refers to locals of this round and has to run before they
            // go.
            m_impl->io.run();
            return false; // still open at the time-out
        }
        // Any read error counts as closed, a dropped connection as well as a proper close.
        if (ec) {
            m_impl->open = false;
        }
    }
    return true;
}

// Does nothing unless ATELON_RECORD_WS_SEEDS names a folder. The folder has to exist; a file that
// cannot be opened is passed over silently.
void recordUpgradeSeed(const std::string& bytes)
{
    const char* folder = std::getenv("ATELON_RECORD_WS_SEEDS");
    if (!folder || !*folder) {
        return;
    }
    // The port changes from run to run: the fuzz target puts its own in.
    std::string seed = bytes;
    for (const char* host : {"127.0.0.1:", "localhost:", "example.com:"}) {
        // "Host: localhost:8080" becomes "Host: localhost:@PORT@". The search goes on one
        // character further, and since the marker holds no host name the loop ends.
        for (std::size_t at = seed.find(host); at != std::string::npos; at = seed.find(host, at + 1)) {
            const std::size_t digits = at + std::strlen(host);
            std::size_t end = digits;
            while (end < seed.size() && std::isdigit(static_cast<unsigned char>(seed[end]))) {
                ++end;
            }
            seed.replace(digits, end - digits, "@PORT@");
        }
    }
    unsigned char hash[SHA256_DIGEST_LENGTH];
    // Hashed after the ports are replaced, so the same upgrade in another run gets the same name
    // and overwrites its own file instead of adding a duplicate.
    SHA256(reinterpret_cast<const unsigned char*>(seed.data()), seed.size(), hash);
    static const char hex[] = "0123456789abcdef";
    std::string name;
    // The first 8 bytes give 16 hex digits, high half first: 0xa3 becomes "a3".
    for (int i = 0; i < 8; ++i) {
        name += hex[hash[i] >> 4];
        name += hex[hash[i] & 15];
    }
    std::ofstream(std::string(folder) + "/upgrade-" + name, std::ios::binary) << seed;
}

// For single values, not whole URLs: "/" and "&" are encoded too, so "a/b c" becomes "a%2Fb%20c".
// It works byte by byte, and a UTF-8 character of two bytes turns into two escapes.
std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum is undefined for negative values and a negative byte would also
    // index outside the digit table.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace acceptance
