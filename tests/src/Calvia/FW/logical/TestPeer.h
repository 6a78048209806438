#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A scripted stand-in for the service on 127.0.0.1: an HTTP server and a
// WebSocket server on free ports, both run by one thread of their own. Every
// HTTP request is recorded and answered by the handler the test installs; the
// WebSocket side records each upgrade and sends the frames the test asks for.
// It is a fixture for the client's connection tests, not a second service.

namespace testpeer {

struct RecordedRequest {
    std::string method; // "GET", "POST"
    std::string target; // path and query as sent
    std::string path; // before "?"
    std::string query; // after "?", as sent
    std::map<std::string, std::string> params; // query split at "&" and the first "=", %XX decoded
    std::string contentType;
    std::string body;

    bool hasParam(const std::string& key) const { return params.count(key) != 0; }
    std::string param(const std::string& key) const;
};

struct Reply {
    enum Fault {
        kNone,
        kResetMidReply, // headers and part of the body, then a TCP reset
        kHalfBody, // the full Content-Length announced, half the body sent, then closed
        kStall, // nothing is answered; the connection is held until the peer stops
    };
    int status = 200;
    std::string contentType = "application/json; charset=UTF-8";
    std::string body;
    Fault fault = kNone;
};

// {"code": code, "msg": msg, "data": data} as the service writes it.
std::string envelope(const std::string& code, const std::string& dataJson = "{}", const std::string& msg = "");
Reply jsonReply(const std::string& code, const std::string& dataJson = "{}", const std::string& msg = "");
std::string percentDecode(const std::string& text);

class CTestPeer final {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    CTestPeer();
    ~CTestPeer();
    CTestPeer(const CTestPeer&) = delete;
    CTestPeer& operator=(const CTestPeer&) = delete;

    // Both listeners bound and the thread running; false when a port could not be bound.
    bool start();
    void stop();

    std::uint16_t httpPort() const { return m_httpPort; }
    std::uint16_t wsPort() const { return m_wsPort; }

    // Answers every later request; runs on the peer's thread. Default: 404.
    void setHandler(Handler handler);
    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    // --- WebSocket side ---
    // Targets ("/?SID=...") of every upgrade accepted so far.
    std::vector<std::string> wsUpgrades() const;
    // Waits until `count` upgrades were accepted in all.
    bool waitForUpgrades(std::size_t count, int timeoutMs) const;
    // Whether a connection is open now.
    bool wsConnected() const;
    // Frames to the connected client, in order; false without a connection.
    bool wsSendText(const std::string& payload);
    bool wsSendBinary(const std::string& payload);
    // Sends many text frames as fast as the socket takes them.
    bool wsSendTextBurst(const std::vector<std::string>& payloads);
    // A close frame, or a TCP reset without one.
    void wsClose();
    void wsReset();
    // Waits until everything queued for the client was written.
    bool waitWsWritten(int timeoutMs) const;
    // Stops accepting WebSocket connections: later attempts are refused.
    void wsRefuse();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::uint16_t m_httpPort = 0;
    std::uint16_t m_wsPort = 0;
};

} // namespace testpeer
