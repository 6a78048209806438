#pragma once

// The two listeners of the service, on Boost.Beast, bound to 127.0.0.1.
//
// HTTP/1.1: keep-alive connections, each closed when it keeps a read waiting
// past its time-out (ServerOptions); a request with an Origin header or a
// Host other than 127.0.0.1:<port> / localhost:<port> gets 403; a body above
// its limit (1 MiB, 8 MiB for "log/logs") gets 413 with the envelope 1-400
// and the connection is closed; every reply has an exact Content-Length and
// no chunked encoding. Requests are handed to the dispatcher on a handler
// pool, so that one that waits on the store holds no I/O thread; a request
// that the inline check accepts (one that only reads memory) is dispatched on
// its I/O thread, which spares it two thread hand-overs.
//
// WebSocket: the upgrade request is checked (no Origin, loopback Host, SID
// in the query accepted by the upgrade check) or refused with 403 and no
// upgrade; at most 8 connections (a new session beyond them is refused with
// 403; a second connection of a bound session replaces the first).
//
// Stop joins the servers' threads: it must not be called from the
// dispatcher, an afterFlush step, an upgrade check or a sealer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

struct ServerOptions {
    std::size_t ioThreads = 2;
    std::size_t bodyLimit = 1u << 20;        // every route but log/logs
    std::size_t logBodyLimit = 8u << 20;     // "log/logs"
    std::size_t maxWebSockets = 8;
    std::size_t pushQueueLimit = 256;        // frames queued per connection

    // Read time-outs of an HTTP connection, after which it is closed: the
    // request header (from the connection's start, or from the first byte
    // of a later request), the body (from the end of its header), the wait
    // for the next request of a kept-alive connection, and the writing of a
    // reply. The WebSocket upgrade request is read under the header time-out.
    std::chrono::milliseconds headerTimeout {10000};
    std::chrono::milliseconds bodyTimeout {30000};
    std::chrono::milliseconds idleTimeout {15000};
    std::chrono::milliseconds writeTimeout {60000};

    // The open-file limit the connections are kept under: 0 reads the
    // process's RLIMIT_NOFILE soft limit at Start. Once the connections of
    // both listeners come within `fileMargin` of it (the descriptors the
    // rest of the process needs), a new connection closes the oldest one
    // that is only waiting (for a request, or for its WebSocket upgrade), so
    // that a new request always finds a descriptor.
    std::size_t fileLimit = 0;
    std::size_t fileMargin = 128;
};

class CHttpServer {
public:
    using Dispatch = std::function<HttpReply(const HttpRequest&)>;
    // True for a request whose dispatch never waits (no store, no key
    // stretching): it runs on the I/O thread. Called on the I/O thread.
    using InlineCheck = std::function<bool(const HttpRequest&)>;
    CHttpServer(const ServerOptions& options, Dispatch dispatch, InlineCheck runsInline = nullptr);
    ~CHttpServer(); // Stop()
    // Requests for which `slow` is true (key stretching at a log-in) run on
    // a pool of their own, one thread per core, so that they keep neither
    // the I/O threads nor the handler pool from the other routes. Set
    // before Start; called on the I/O thread.
    void SetSlowCheck(InlineCheck slow);
    // Binds 127.0.0.1:port (0 picks a free port) and starts the I/O threads.
    bool Start(std::uint16_t port);
    std::uint16_t Port() const;
    // Stops accepting, lets in-flight requests end within `boundMs`, closes
    // every connection and joins the threads. A second call does nothing.
    // A dispatcher still running after the bound is waited for (it cannot
    // be interrupted); its connection is already closed and its reply dropped.
    void Stop(int boundMs = 2000);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class CWebSocketServer final : public CPushHub {
public:
    // Decides an upgrade from the raw SID of the query (percent-decoded):
    // true and the session id it belongs to, or false for 403.
    using UpgradeCheck = std::function<bool(const std::string& sid, std::string& sessionId)>;
    CWebSocketServer(const ServerOptions& options, UpgradeCheck check, Sealer sealer);
    ~CWebSocketServer() override; // Stop()
    bool Start(std::uint16_t port);
    std::uint16_t Port() const;
    void Stop();

    void Push(const std::string& envelope, bool binary, const Audience& audience = nullptr) override;
    void PushTo(const std::string& sessionId, const std::string& envelope, bool binary) override;
    void CloseSession(const std::string& sessionId) override;
    void CloseAll() override;
    std::vector<std::string> ConnectedSessions() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace caddon
