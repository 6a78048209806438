#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "src/Calvia/FW/logical/HttpRequest.h"

namespace protocol {
struct IInboundData;
namespace routes {
struct Route;
} // namespace routes
} // namespace protocol

// What the acceptance programs share: the service started in this process
// through its three stages on a temporary component folder with free ports,
// its log written to a file there at the most detailed level, the client's
// session with it opened by the client's own requests, and a second,
// hand-made session over raw HTTP for what needs two sessions at once.

namespace caddontest {
class ServiceHost;
} // namespace caddontest

namespace acceptance {

// A port that was free a moment ago on 127.0.0.1.
std::uint16_t freePort();

// A fresh folder under the test temporary root. The folders a test program
// made are removed when it ends, unless one of its tests failed or
// ATELON_TEST_KEEP is set: then they stay for the reader of its output.
std::string makeTempFolder(const std::string& stem);

std::string readFile(const std::string& path);

// The service of this process on the test host (a temporary component
// folder with free ports). One at a time: the stages are the library's.
class CServiceRun final {
public:
    CServiceRun();
    ~CServiceRun();
    // The three stages on `folder` (a new one when empty) with new ports.
    bool start(const std::string& folder = std::string());
    // The first stage alone (the others follow with finishStart), so that a
    // test can watch the service in INIT.
    bool startFirstStage(const std::string& folder = std::string());
    bool finishStart();
    // uninitFramework; a second call does nothing.
    void stop();

    std::string folder() const; // ends with "/"
    std::string databasePath() const { return folder() + "ServiceData.db"; }
    std::uint16_t httpPort() const;
    std::uint16_t webSocketPort() const;
    bool running() const { return m_running; }

private:
    std::unique_ptr<caddontest::ServiceHost> m_host;
    bool m_running = false;
};

// Every log line of the process (the service's and the client's) goes to
// this file from now on, every level, verbose level 9. Returns the path.
const std::string& serviceLogFile();
// The log file's text so far.
std::string serviceLogText();
// How often `part` occurs in the log since `from` (a length of the text).
std::size_t countInLog(const std::string& part, std::size_t from = 0);
// How many lines since `from` hold `part`.
std::size_t countLinesInLog(const std::string& part, std::size_t from = 0);
// Waits until `countLinesInLog(part, from)` reaches `n`; false after
// `timeoutMs`.
bool waitForLogLines(const std::string& part, std::size_t from, std::size_t n, int timeoutMs = 10000);

// The client: its loops and network library, pointed at `httpPort`.
void startClientRuntime();
void stopClientRuntime();
void pointClientAt(std::uint16_t httpPort);

// What the client recorded of one log-in, so that a scan can look for it.
struct ClientSecrets {
    std::string sessionID;
    std::string sInfo;
    std::string sToken;
    std::string digest;
    std::string clientPublicKey;
    std::string aesKey;
    std::string aesIv;
};

// The client's log-in (or registration) through its own requests: pre-log-in
// information, key agreement, sInfo, log-in, session start, push channel.
// On failure the last error holds the pair; the session is not started.
bool clientLogin(const std::string& name, const std::string& password, bool registerUser = false,
    ClientSecrets* secrets = nullptr, bool connectPushChannel = true);
// Push channel down, session stopped (no log-out sent).
void clientDrop();
// Log-out, then push channel down and session stopped, as the shell does.
bool clientLogout();

// One request through the client's HTTP layer (its breaker, its SID when
// the route carries one); the reply as the client got it.
bool clientRequest(HttpResponseParam& response, const protocol::routes::Route& route,
    const std::string& body = std::string(), std::initializer_list<std::string> values = {});

// {"<wire name>": body} of a request body.
std::string wrapBody(const protocol::IInboundData& body);

// The error pair of the last failed client request.
std::pair<int, int> lastPair();

// --- Raw HTTP ------------------------------------------------------------

struct RawReply {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    bool ok = false; // a reply was read
    std::string header(const std::string& name) const;
    // "code" of the envelope ("" when the body is no envelope).
    std::string code() const;
};

// One request on a new connection. `target` is the path with its query;
// `headers` replace or add (an empty value removes Host).
RawReply rawRequest(std::uint16_t port, const std::string& method, const std::string& target,
    const std::string& body = std::string(), const std::map<std::string, std::string>& headers = {});
// Raw bytes written as they are, the reply read until the peer closes or
// `timeoutMs` passed.
std::string rawExchange(std::uint16_t port, const std::string& bytes, int timeoutMs = 2000);

// A session made by hand with the contract codec over raw HTTP, beside the
// client's own.
class CRawSession final {
public:
    explicit CRawSession(const std::string& keyId);
    ~CRawSession();
    // preinfo: the pre-session id, the service key and time; false when the
    // reply was no success.
    bool fetchPreInfo(std::uint16_t httpPort);
    // A fresh client key pair agreed with the service key; its public half.
    std::string agreeKey();
    // sInfo under the agreed key.
    std::string makeSInfo(const std::string& name, const std::string& password, std::time_t now) const;
    // Sends a log-in (or registration) body to the pre-session `sessionID`;
    // the reply's code. On success the token is opened and kept.
    std::string sendLogin(std::uint16_t httpPort, const std::string& sessionID, const std::string& sInfo,
        const std::string& clientKey, bool registerUser = false, std::string* msg = nullptr);
    // All of it: preinfo, key agreement, log-in; the reply's code.
    std::string login(std::uint16_t httpPort, const std::string& name, const std::string& password,
        bool registerUser = false);
    std::string sid(std::time_t now) const;
    const std::string& sessionID() const { return m_sessionID; }
    const std::string& serverPublicKey() const { return m_serverKey; }
    const std::string& plainToken() const { return m_plainToken; }
    const std::string& sToken() const { return m_sToken; }
    const Base::Encrypt::CAES& aes() const { return m_aes; }
    int webSocketPort() const { return m_webSocketPort; }
    std::time_t serverNow() const { return m_serverNow; }

private:
    std::string m_keyId;
    std::string m_sessionID;
    std::string m_serverKey;
    std::string m_plainToken;
    std::string m_sToken;
    int m_webSocketPort = 0;
    std::time_t m_serverNow = 0;
    Base::Encrypt::CAES m_aes;
};

// {"userRequestInfo":{"sInfo","clientPublicKey","languageType":0}}
std::string loginBody(const std::string& sInfo, const std::string& clientKey);
// "msg" of an envelope.
std::string envelopeMsg(const std::string& body);

// A WebSocket client over raw Beast: the upgrade's HTTP status, then frames.
class CRawWebSocket final {
public:
    CRawWebSocket();
    ~CRawWebSocket();
    // 101 on success, else the refusal's status (0: no reply). An empty
    // `host` sends the loopback Host with the port; `origin` adds Origin.
    int connect(std::uint16_t port, const std::string& target, const std::string& host = std::string(),
        const std::string& origin = std::string());
    // One frame within `timeoutMs`: true with its text and kind; false on
    // time-out or close.
    bool read(std::string& frame, bool& binary, int timeoutMs);
    // The same, passing over the pushes the site's clock raises on its own
    // every second ("RealTempMessage", "alarmMessage", "alarmImage"), so a
    // test of other pushes is not timed against the tick.
    bool readSkippingTickPushes(std::string& frame, bool& binary, int timeoutMs);
    // True when the peer closed within `timeoutMs`.
    bool waitClosed(int timeoutMs);
    // The upgrade request bytes as sent (seed material).
    const std::string& upgradeRequest() const { return m_upgradeRequest; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_upgradeRequest;
};

// Saves `bytes` as a seed of the WebSocket-upgrade fuzz target (named after
// its content hash) when ATELON_RECORD_WS_SEEDS names the seed folder.
void recordUpgradeSeed(const std::string& bytes);

// "%XX" of every byte outside [A-Za-z0-9-_.~].
std::string percentEncode(const std::string& text);

} // namespace acceptance
