#include "platform/Caddon/Servers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/optional.hpp>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Caddon/HttpChecks.h"
#include "platform/Caddon/Router.h"

namespace caddon {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Longest wait for a refused client to stop sending before its connection
// is closed: closing with unread bytes would reset the connection and the
// client could lose the refusal it was sent.
constexpr auto kLingerTime = std::chrono::seconds(1);
// At most this much is read and dropped while lingering.
constexpr std::size_t kLingerBytes = 16u << 20;
// Pause before accepting again after a failed accept (out of descriptors).
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
// The WebSocket opening handshake (after its request was read) and the
// closing handshake must end within these.
constexpr auto kWsHandshakeTime = std::chrono::seconds(30);
constexpr auto kWsCloseTime = std::chrono::seconds(1);
// Clients send nothing on the push channel; anything larger is cut off.
constexpr std::size_t kWsReadLimit = 64u << 10;
// How long Stop of the push channel waits for the closing handshakes.
constexpr int kWsStopBoundMs = 2000;

// What a kept-alive connection reads at once while it waits for the next request.
constexpr std::size_t kFirstReadBytes = 4096;

using SteadyClock = std::chrono::steady_clock;

// A reply body held in pieces (HttpReply::pieces), written as a sequence of
// buffers over the pieces themselves, a batch at a time: never joined.
struct PiecesBody {
    using value_type = std::vector<std::string>;

    static std::uint64_t size(const value_type& pieces)
    {
        std::uint64_t total = 0;
        for (const std::string& piece : pieces)
            total += piece.size();
        return total;
    }

    class writer {
    public:
        using const_buffers_type = std::vector<asio::const_buffer>;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& pieces)
            : m_pieces(pieces)
        {
        }
        void init(beast::error_code& ec) { ec = {}; }
        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec)
        {
            ec = {};
            constexpr std::size_t kBatch = 16;
            const_buffers_type buffers;
            for (; m_next < m_pieces.size() && buffers.size() < kBatch; ++m_next)
                if (!m_pieces[m_next].empty())
                    buffers.emplace_back(m_pieces[m_next].data(), m_pieces[m_next].size());
            if (buffers.empty())
                return boost::none;
            return std::make_pair(std::move(buffers), m_next < m_pieces.size());
        }

    private:
        const value_type& m_pieces;
        std::size_t m_next = 0;
    };
};

// The connections both listeners hold open now, weighed against the file
// limit (the service's two listeners share the process's descriptors).
std::atomic<std::size_t> g_openConnections {0};

// How many connections may be open before the oldest waiting one is closed.
std::size_t ConnectionCap(const ServerOptions& options)
{
    std::size_t limit = options.fileLimit;
    if (limit == 0) {
        struct rlimit rl {};
        if (::getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY)
            return SIZE_MAX;
        limit = static_cast<std::size_t>(rl.rlim_cur);
    }
    return limit > 2 * options.fileMargin ? limit - options.fileMargin : limit / 2;
}

// The connections of `run` that wait, with the time since when they wait
// (the caller holds run.mutex); a run without its own `waiting` table
// provides an overload of its own.
template <class Run, class Connection>
void CollectWaiting(const Run& run, std::vector<std::pair<SteadyClock::time_point, const Connection*>>& order)
{
    order.reserve(run.waiting.size());
    for (const auto& entry : run.waiting)
        order.emplace_back(entry.second, entry.first);
}

// Closes up to `count` of the oldest connections of `run` that are only
// waiting (CollectWaiting, under Run::mutex); `then`, when given, runs on the
// first one's strand once it is closed. Returns how many it closes.
template <class Connection, class Run>
std::size_t CloseOldestWaiting(Run& run, std::size_t count, std::function<void()> then = nullptr)
{
    std::vector<std::shared_ptr<Connection>> chosen;
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        std::vector<std::pair<SteadyClock::time_point, const Connection*>> order;
        CollectWaiting(run, order);
        const std::size_t n = std::min(count, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end());
        for (std::size_t i = 0; i < n; ++i) {
            const auto found = run.connections.find(order[i].second);
            if (found != run.connections.end())
                if (auto c = found->second.lock())
                    chosen.push_back(std::move(c));
        }
        if (!chosen.empty() && !run.pressureLogged) {
            run.pressureLogged = true;
            LOG(WARNING) << "The connections near the open-file limit; the oldest waiting ones are closed. [open-"
                         << g_openConnections.load() << "] [cap-" << run.cap << "]";
        }
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        auto c = chosen[i];
        std::function<void()> after = i == 0 ? then : nullptr;
        asio::post(c->Executor(), [c, after] {
            c->CloseIfWaiting();
            if (after)
                after();
        });
    }
    return chosen.size();
}

// The runs of both listeners share one budget of connections: either one
// makes room in both. The WebSocket connections still waiting for their
// upgrade go first, then the HTTP connections waiting for a request, the
// oldest first in each, so that silent connections on one port never keep
// a log-in out of the other.
using RoomMaker = std::function<std::size_t(std::size_t count, std::function<void()> then)>;
enum RoomRank { kUpgradeWaiting = 0, kRequestWaiting = 1 };
std::mutex g_roomMutex; // guards g_roomMakers
std::vector<std::tuple<int, const void*, RoomMaker>> g_roomMakers;

void AddRoomMaker(RoomRank rank, const void* run, RoomMaker maker)
{
    std::lock_guard<std::mutex> lock(g_roomMutex);
    g_roomMakers.emplace_back(rank, run, std::move(maker));
    std::stable_sort(g_roomMakers.begin(), g_roomMakers.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
}

void RemoveRoomMaker(const void* run)
{
    std::lock_guard<std::mutex> lock(g_roomMutex);
    g_roomMakers.erase(std::remove_if(g_roomMakers.begin(), g_roomMakers.end(),
                                      [run](const auto& entry) { return std::get<1>(entry) == run; }),
                       g_roomMakers.end());
}

// Closes up to `count` waiting connections of both listeners in the order
// above; `then` runs once the first one is closed. False when none waits.
bool MakeRoom(std::size_t count, std::function<void()> then = nullptr)
{
    std::vector<RoomMaker> makers;
    {
        std::lock_guard<std::mutex> lock(g_roomMutex);
        for (const auto& entry : g_roomMakers)
            makers.push_back(std::get<2>(entry));
    }
    std::size_t closed = 0;
    for (const RoomMaker& maker : makers) {
        if (closed >= count)
            break;
        const std::size_t n = maker(count - closed, closed == 0 ? then : nullptr);
        closed += n;
    }
    return closed > 0;
}

// Marks `connection` of `run` as waiting since now (or no longer waiting).
template <class Run, class Connection>
void SetWaiting(Run& run, const Connection* connection, bool waiting)
{
    std::lock_guard<std::mutex> lock(run.mutex);
    if (waiting)
        run.waiting[connection] = SteadyClock::now();
    else
        run.waiting.erase(connection);
}

// Takes `connection` out of the tables of `run`.
template <class Run, class Connection>
void EraseConnection(Run& run, const Connection* connection)
{
    // the caller holds run.mutex
    run.waiting.erase(connection);
    if (run.connections.erase(connection) != 0)
        --g_openConnections;
}

bool IsHttpParseError(const beast::error_code& ec)
{
    return ec.category() == beast::error_code(http::error::bad_target).category();
}

HttpReply Refusal(int status, int code, const std::string& msg)
{
    HttpReply reply = EnvelopeReply(protocol::contract::kServiceModule, code, msg);
    reply.status = status;
    reply.closeConnection = true;
    return reply;
}

template <class Body>
bool HostAndOriginAllowed(const http::request<Body>& req, std::uint16_t port)
{
    if (req.find(http::field::origin) != req.end() || req.count(http::field::host) != 1)
        return false;
    return HostIsLoopback(std::string(req[http::field::host]), port);
}

// Opens a listener on 127.0.0.1:port (0: any free port).
void Listen(tcp::acceptor& acceptor, std::uint16_t port, beast::error_code& ec)
{
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
}

// Accepts connections of one run until the acceptor closes: each is put
// into the run's table (unless the run is stopping) and begun; past the
// run's cap the oldest waiting connections make room. An accept that fails
// for want of descriptors closes the oldest waiting connection and is tried
// again once it is closed; any other failure (or none waiting) is tried again
// after kAcceptRetry. `what` names a connection in the log ("an HTTP
// connection").
template <class Connection, class Run>
void AcceptConnections(asio::io_context& io, tcp::acceptor& acceptor, asio::steady_timer& retry,
                       std::shared_ptr<Run> run, const char* what)
{
    acceptor.async_accept(asio::make_strand(io), [&io, &acceptor, &retry, run, what](beast::error_code ec,
                                                                                       tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (ec == asio::error::no_descriptors || ec.value() == ENFILE) {
            auto again = [&io, &acceptor, &retry, run, what] {
                asio::post(acceptor.get_executor(), [&io, &acceptor, &retry, run, what] {
                    if (acceptor.is_open())
                        AcceptConnections<Connection>(io, acceptor, retry, run, what);
                });
            };
            if (MakeRoom(1, again))
                return;
        }
        if (ec) {
            LOG(WARNING) << "Failed to accept " << what << ". error: [" << ec.message() << "].";
            retry.expires_after(kAcceptRetry);
            retry.async_wait([&io, &acceptor, &retry, run, what](beast::error_code waitEc) {
                if (!waitEc)
                    AcceptConnections<Connection>(io, acceptor, retry, run, what);
            });
            return;
        }
        auto connection = std::make_shared<Connection>(std::move(socket), run);
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            if (run->stopping)
                return;
            run->connections[connection.get()] = connection;
            ++g_openConnections;
        }
        connection->Begin();
        const std::size_t open = g_openConnections.load();
        if (open > run->cap)
            MakeRoom(open - run->cap);
        AcceptConnections<Connection>(io, acceptor, retry, run, what);
    });
}

// The first step of a stop: marks the run stopping (no connection is taken
// into it any more), closes the acceptor on its strand and returns the
// run's live connections.
template <class Connection, class Run>
std::vector<std::shared_ptr<Connection>> StopAccepting(Run& run, tcp::acceptor& acceptor, asio::steady_timer& retry)
{
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        run.stopping = true;
        for (auto& entry : run.connections)
            if (auto c = entry.second.lock())
                connections.push_back(std::move(c));
    }
    asio::post(acceptor.get_executor(), [&acceptor, &retry] {
        beast::error_code ec;
        acceptor.close(ec);
        retry.cancel();
    });
    return connections;
}

} // namespace

// --- HTTP -------------------------------------------------------------------

namespace {

class HttpConnection;

// What the connections of one run of the server share. Lock order: `mutex`
// is never held while a connection's strand work runs.
struct HttpRun {
    ServerOptions options;
    CHttpServer::Dispatch dispatch;
    CHttpServer::InlineCheck runsInline;
    CHttpServer::InlineCheck runsSlow;
    std::uint16_t port = 0;
    asio::thread_pool handlers;
    // The slow requests' pool (null without a slow check).
    std::unique_ptr<asio::thread_pool> slow;

    // Connections beyond this many (of both listeners) close the oldest waiting ones.
    std::size_t cap = SIZE_MAX;

    // guards `connections` and `pressureLogged`; `stopping` is set under it.
    // A request passes through without it: `stopping` and `inFlight` are
    // atomics, and a connection keeps since when it waits itself.
    std::mutex mutex;
    std::condition_variable idle; // `inFlight` fell to 0 while stopping
    std::atomic<bool> stopping {false};
    std::map<const HttpConnection*, std::weak_ptr<HttpConnection>> connections;
    bool pressureLogged = false;
    std::atomic<std::size_t> inFlight {0};
    // The shortest of the read and write time-outs that are set (see
    // HttpConnection::Deadline).
    SteadyClock::duration shortestTimeout = std::chrono::seconds(1);

    HttpRun(const ServerOptions& o, CHttpServer::Dispatch d, CHttpServer::InlineCheck i, std::size_t handlerThreads)
        : options(o), dispatch(std::move(d)), runsInline(std::move(i)), handlers(handlerThreads)
    {
        bool any = false;
        for (const auto t : {o.headerTimeout, o.bodyTimeout, o.idleTimeout, o.writeTimeout}) {
            if (t.count() > 0 && (!any || t < shortestTimeout)) {
                shortestTimeout = t;
                any = true;
            }
        }
    }

    // The dispatcher's reply; an exception becomes a 500 refusal.
    HttpReply Dispatch(const HttpRequest& request)
    {
        try {
            return dispatch(request);
        } catch (const std::exception& e) {
            LOG(ERROR) << "Failed to handle an HTTP request. path: [" << request.path << "], error: [" << e.what()
                       << "].";
        } catch (...) {
            LOG(ERROR) << "Failed to handle an HTTP request. path: [" << request.path << "].";
        }
        return Refusal(500, protocol::contract::kCodeBadRequest, "internal error");
    }

    bool Stopping() const { return stopping.load(); }

    // One request fewer in flight; Stop, waiting for the last one, is woken.
    // The counter falls before `stopping` is read and Stop sets `stopping`
    // before it reads the counter, so one of the two sees the other.
    void Release()
    {
        if (inFlight.fetch_sub(1) == 1 && stopping.load()) {
            std::lock_guard<std::mutex> lock(mutex);
            idle.notify_all();
        }
    }
};

void CollectWaiting(const HttpRun& run,
                    std::vector<std::pair<SteadyClock::time_point, const HttpConnection*>>& order);

// One keep-alive connection. Every member is touched on the connection's
// strand only; other threads reach it by posting there.
class HttpConnection final : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(tcp::socket socket, std::shared_ptr<HttpRun> run)
        : m_stream(std::move(socket)), m_run(std::move(run)), m_watch(m_stream.get_executor())
    {
    }

    void Begin() { ReadHeader(); }

    beast::tcp_stream::executor_type Executor() { return m_stream.get_executor(); }

    // From Stop: an idle connection is closed now, a busy one after its reply.
    void CloseIfIdle()
    {
        if (!m_busy)
            CloseNow();
    }

    void CloseNow()
    {
        if (m_closed)
            return;
        m_closed = true;
        m_watch.cancel();
        beast::error_code ec;
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        m_stream.close();
        Forget();
    }

    // Near the file limit: closed unless a request of it is being handled.
    void CloseIfWaiting()
    {
        if (m_waiting)
            CloseNow();
    }

    // Since when the connection waits for a request or reads one; false
    // when it does not. Read by any thread under the run's mutex.
    bool WaitingSince(SteadyClock::time_point& since) const
    {
        const SteadyClock::rep ticks = m_waitingSince.load(std::memory_order_relaxed);
        if (ticks == kNotWaiting)
            return false;
        since = SteadyClock::time_point(SteadyClock::duration(ticks));
        return true;
    }

private:
    static constexpr SteadyClock::rep kNotWaiting = std::numeric_limits<SteadyClock::rep>::min();

    void Waiting(bool waiting)
    {
        if (m_waiting == waiting)
            return;
        m_waiting = waiting;
        m_waitingSince.store(waiting ? SteadyClock::now().time_since_epoch().count() : kNotWaiting,
                             std::memory_order_relaxed);
    }

    // The time-outs: one timer per connection, armed no later than the
    // deadline and no later than the shortest time-out from when it is
    // armed. A read or write that starts moves the deadline (a plain store):
    // a deadline set now is never earlier than such a timer, so the timer is
    // not cancelled and armed again for every read and write; when it fires
    // before the deadline it is armed again. A passed deadline closes the
    // connection, as the stream's own time-out would.
    void Deadline(SteadyClock::duration after)
    {
        const auto now = SteadyClock::now();
        m_deadline = now + after;
        if (m_watchWaits == 0 || m_deadline < m_watch.expiry())
            ArmWatch(now);
    }

    // No time-out while the dispatcher works on the request.
    void NoDeadline() { m_deadline = SteadyClock::time_point::max(); }

    void ArmWatch(SteadyClock::time_point now)
    {
        // Setting the expiry cancels a wait still pending; its handler sees
        // that another wait follows it.
        m_watch.expires_at(std::min(m_deadline, now + m_run->shortestTimeout));
        ++m_watchWaits;
        m_watch.async_wait([self = shared_from_this()](beast::error_code ec) { self->OnWatch(ec); });
    }

    void OnWatch(beast::error_code ec)
    {
        if (--m_watchWaits > 0 || ec || m_closed || m_deadline == SteadyClock::time_point::max())
            return;
        const auto now = SteadyClock::now();
        if (now >= m_deadline)
            return CloseNow();
        ArmWatch(now);
    }

    // The next request: on a kept-alive connection with nothing read yet, its
    // first byte is awaited under the idle time-out, then the header under
    // the header time-out.
    void ReadHeader()
    {
        if (m_closed)
            return;
        Waiting(true);
        m_parser.emplace();
        m_parser->header_limit(kHttpHeaderLimit);
        // The header is read under the larger limit; the limit of the path is
        // applied once the path is known.
        m_parser->body_limit(std::max(m_run->options.bodyLimit, m_run->options.logBodyLimit));
        if (!m_keptAlive || m_buffer.size() > 0)
            return ReadHeaderRest();
        Deadline(m_run->options.idleTimeout);
        m_stream.async_read_some(m_buffer.prepare(kFirstReadBytes),
                                 [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                     self->m_buffer.commit(n);
                                     if (ec)
                                         return self->CloseNow();
                                     self->ReadHeaderRest();
                                 });
    }

    void ReadHeaderRest()
    {
        if (m_closed)
            return;
        Deadline(m_run->options.headerTimeout);
        http::async_read_header(m_stream, m_buffer, *m_parser,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec)
    {
        if (ec == http::error::end_of_stream || ec == http::error::partial_message)
            return CloseNow();
        if (ec == http::error::header_limit)
            return Refuse(Refusal(431, protocol::contract::kCodeBadRequest, "request header too large"));
        if (ec == http::error::body_limit)
            return Refuse(Refusal(413, protocol::contract::kCodeBadRequest, "request body too large"));
        if (ec && IsHttpParseError(ec))
            return Refuse(Refusal(400, protocol::contract::kCodeBadRequest, "malformed request"));
        if (ec)
            return CloseNow();
        if (!BeginRequest())
            return CloseNow();
        const auto& req = m_parser->get();
        m_version = req.version();
        m_keepAlive = req.keep_alive();
        if (!HostAndOriginAllowed(req, m_run->port)) {
            LOG(INFO) << "Refused an HTTP request for its Origin or Host. path: ["
                      << TargetPath(std::string(req.target())) << "].";
            return Refuse(Refusal(403, protocol::contract::kCodeForbidden, "forbidden"));
        }
        const std::size_t limit = BodyLimitForPath(TargetPath(std::string(req.target())), m_run->options);
        const auto length = m_parser->content_length();
        if (length && *length > limit)
            return Refuse(Refusal(413, protocol::contract::kCodeBadRequest, "request body too large"));
        m_parser->body_limit(limit);
        // The body usually came with the header and waits in the buffer (or
        // there is none): parsing it here spares a read operation, whose
        // completion would take another turn through the connection's strand.
        while (!m_parser->is_done() && m_buffer.size() > 0) {
            beast::error_code parseEc;
            const std::size_t used = m_parser->put(m_buffer.data(), parseEc);
            m_buffer.consume(used);
            if (parseEc == http::error::need_more)
                break;
            if (parseEc)
                return OnBody(parseEc);
            if (used == 0)
                break;
        }
        if (m_parser->is_done())
            return OnBody({});
        Deadline(m_run->options.bodyTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
    }

    void OnBody(beast::error_code ec)
    {
        if (ec == http::error::end_of_stream || ec == http::error::partial_message) {
            EndRequest();
            return CloseNow();
        }
        if (ec == http::error::body_limit)
            return Refuse(Refusal(413, protocol::contract::kCodeBadRequest, "request body too large"));
        if (ec && IsHttpParseError(ec))
            return Refuse(Refusal(400, protocol::contract::kCodeBadRequest, "malformed request"));
        if (ec) {
            EndRequest();
            return CloseNow();
        }
        // Handled from here on: no longer closed to make room.
        Waiting(false);
        NoDeadline();
        auto req = m_parser->release();
        HttpRequest request;
        request.method = std::string(req.method_string());
        FillFromTarget(request, std::string(req.target()));
        request.contentType = std::string(req[http::field::content_type]);
        request.body = std::move(req.body());

        if (m_run->runsInline && m_run->runsInline(request))
            return Write(m_run->Dispatch(request), false);
        // The dispatcher may wait on the store: it runs on the handler pool,
        // so the I/O threads keep serving the other connections.
        const bool slow = m_run->slow && m_run->runsSlow(request);
        asio::post(slow ? m_run->slow->get_executor() : m_run->handlers.get_executor(),
                   [self = shared_from_this(), request = std::move(request)]() {
            HttpReply reply = self->m_run->Dispatch(request);
            asio::post(self->m_stream.get_executor(), [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply), false); });
        });
    }

    void Refuse(HttpReply reply)
    {
        if (!m_busy && !BeginRequest())
            return CloseNow();
        Write(std::move(reply), true);
    }

    void Write(HttpReply reply, bool refused)
    {
        std::function<void()> afterFlush = std::move(reply.afterFlush);
        if (m_closed) {
            // Stop closed the connection while the dispatcher ran.
            if (afterFlush)
                RunAfterFlush(afterFlush);
            EndRequest();
            return;
        }
        const bool close = refused || reply.closeConnection || !m_keepAlive || m_run->Stopping();
        if (reply.pieces.empty()) {
            auto res = std::make_shared<http::response<http::string_body>>();
            res->body() = std::move(reply.body);
            Send(std::move(res), reply, close, refused, std::move(afterFlush));
        } else {
            auto res = std::make_shared<http::response<PiecesBody>>();
            res->body() = std::move(reply.pieces);
            Send(std::move(res), reply, close, refused, std::move(afterFlush));
        }
    }

    template <class Body>
    void Send(std::shared_ptr<http::response<Body>> res, const HttpReply& reply, bool close, bool refused,
        std::function<void()> afterFlush)
    {
        res->version(m_version);
        res->result(static_cast<unsigned>(reply.status));
        res->set(http::field::content_type,
            reply.contentType.empty() ? std::string(protocol::contract::kJsonReplyContentType) : reply.contentType);
        res->keep_alive(!close);
        res->prepare_payload();
        Deadline(m_run->options.writeTimeout);
        http::async_write(m_stream, *res,
            [self = shared_from_this(), res, close, refused, afterFlush = std::move(afterFlush)](
                beast::error_code ec, std::size_t) {
                // Freed before the step after the flush, which may hand freed memory back.
                typename Body::value_type().swap(res->body());
                if (afterFlush)
                    RunAfterFlush(afterFlush);
                self->EndRequest();
                if (ec)
                    return self->CloseNow();
                if (refused)
                    return self->Linger();
                if (close)
                    return self->CloseGracefully();
                self->m_keptAlive = true;
                self->ReadHeader();
            });
    }

    static void RunAfterFlush(const std::function<void()>& afterFlush)
    {
        try {
            afterFlush();
        } catch (...) {
            LOG(ERROR) << "Failed to run the step after a reply was written.";
        }
    }

    void CloseGracefully()
    {
        beast::error_code ec;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        CloseNow();
    }

    // Sends FIN, then reads and drops what the client still sends for a
    // short while before closing.
    void Linger()
    {
        beast::error_code ec;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        Deadline(kLingerTime);
        m_lingered = 0;
        LingerRead();
    }

    void LingerRead()
    {
        if (m_closed)
            return;
        m_stream.async_read_some(asio::buffer(m_scratch), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->m_lingered += n;
            if (ec || self->m_lingered > kLingerBytes)
                return self->CloseNow();
            self->LingerRead();
        });
    }

    bool BeginRequest()
    {
        m_run->inFlight.fetch_add(1);
        if (m_run->stopping.load()) {
            m_run->Release();
            return false;
        }
        m_busy = true;
        return true;
    }

    void EndRequest()
    {
        if (!m_busy)
            return;
        m_busy = false;
        m_run->Release();
    }

    void Forget()
    {
        EndRequest();
        Waiting(false);
        std::lock_guard<std::mutex> lock(m_run->mutex);
        if (m_run->connections.erase(this) != 0)
            --g_openConnections;
    }

    beast::tcp_stream m_stream;
    std::shared_ptr<HttpRun> m_run;
    beast::flat_buffer m_buffer;
    boost::optional<http::request_parser<http::string_body>> m_parser;
    std::array<char, 4096> m_scratch {};
    std::size_t m_lingered = 0;
    unsigned m_version = 11;
    bool m_keepAlive = true;
    bool m_keptAlive = false; // a reply was written and the connection kept
    bool m_waiting = false; // mirrored in m_waitingSince
    std::atomic<SteadyClock::rep> m_waitingSince {kNotWaiting};
    bool m_busy = false;
    bool m_closed = false;
    asio::steady_timer m_watch;
    SteadyClock::time_point m_deadline = SteadyClock::time_point::max();
    int m_watchWaits = 0; // waits of m_watch not yet completed
};

void CollectWaiting(const HttpRun& run, std::vector<std::pair<SteadyClock::time_point, const HttpConnection*>>& order)
{
    order.reserve(run.connections.size());
    for (const auto& entry : run.connections) {
        SteadyClock::time_point since;
        if (const auto c = entry.second.lock())
            if (c->WaitingSince(since))
                order.emplace_back(since, entry.first);
    }
}

} // namespace

struct CHttpServer::Impl {
    ServerOptions options;
    Dispatch dispatch;
    InlineCheck runsInline;
    InlineCheck runsSlow;
    asio::io_context io;
    // guards the run below; Start and Stop hold it throughout
    std::mutex lifecycle;
    std::shared_ptr<HttpRun> run;
    boost::optional<tcp::acceptor> acceptor;
    boost::optional<asio::steady_timer> retry;
    boost::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::atomic<std::uint16_t> port {0};
};

CHttpServer::CHttpServer(const ServerOptions& options, Dispatch dispatch, InlineCheck runsInline)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->options = options;
    m_impl->dispatch = std::move(dispatch);
    m_impl->runsInline = std::move(runsInline);
}

CHttpServer::~CHttpServer() { Stop(); }

void CHttpServer::SetSlowCheck(InlineCheck slow)
{
    std::lock_guard<std::mutex> lock(m_impl->lifecycle);
    m_impl->runsSlow = std::move(slow);
}

bool CHttpServer::Start(std::uint16_t port)
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.lifecycle);
    if (d.run)
        return false;
    d.io.restart();
    d.acceptor.emplace(asio::make_strand(d.io));
    beast::error_code ec;
    Listen(*d.acceptor, port, ec);
    if (ec) {
        LOG(ERROR) << "Failed to listen for HTTP. port: [" << port << "], error: [" << ec.message() << "].";
        d.acceptor.reset();
        return false;
    }
    d.port = d.acceptor->local_endpoint().port();
    const std::size_t ioThreads = std::max<std::size_t>(1, d.options.ioThreads);
    d.run = std::make_shared<HttpRun>(d.options, d.dispatch, d.runsInline, std::max<std::size_t>(4, 2 * ioThreads));
    d.run->port = d.port;
    if (d.runsSlow) {
        d.run->runsSlow = d.runsSlow;
        d.run->slow = std::make_unique<asio::thread_pool>(std::max(1u, std::thread::hardware_concurrency()));
    }
    d.run->cap = ConnectionCap(d.options);
    AddRoomMaker(kRequestWaiting, d.run.get(),
                 [weak = std::weak_ptr<HttpRun>(d.run)](std::size_t count, std::function<void()> then) {
                     const auto run = weak.lock();
                     return run ? CloseOldestWaiting<HttpConnection>(*run, count, std::move(then)) : 0;
                 });
    d.retry.emplace(d.acceptor->get_executor());
    d.work.emplace(d.io.get_executor());
    AcceptConnections<HttpConnection>(d.io, *d.acceptor, *d.retry, d.run, "an HTTP connection");
    for (std::size_t i = 0; i < ioThreads; ++i)
        d.threads.emplace_back([&d] { d.io.run(); });
    return true;
}

std::uint16_t CHttpServer::Port() const { return m_impl->port; }

void CHttpServer::Stop(int boundMs)
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.lifecycle);
    if (!d.run)
        return;
    std::shared_ptr<HttpRun> run = d.run;
    RemoveRoomMaker(run.get());
    auto connections = StopAccepting<HttpConnection>(*run, *d.acceptor, *d.retry);
    for (auto& c : connections)
        asio::post(c->Executor(), [c] { c->CloseIfIdle(); });
    {
        std::unique_lock<std::mutex> runLock(run->mutex);
        run->idle.wait_for(runLock, std::chrono::milliseconds(std::max(0, boundMs)), [&] { return run->inFlight == 0; });
    }
    for (auto& c : connections)
        asio::post(c->Executor(), [c] { c->CloseNow(); });
    connections.clear();
    // A dispatcher still running cannot be interrupted: it is waited for and
    // its reply dropped, since its connection is closed by now.
    run->handlers.join();
    if (run->slow)
        run->slow->join();
    d.work.reset();
    for (auto& t : d.threads)
        t.join();
    d.threads.clear();
    d.retry.reset();
    d.acceptor.reset();
    d.run.reset();
    d.port = 0;
}

// --- WebSocket --------------------------------------------------------------

namespace {

class WsConnection;

struct WsFrame {
    std::shared_ptr<const std::string> data;
    bool binary = false;
};

// What the connections of one run of the push channel share. Lock order:
// `mutex` is never held while a callback (upgrade check, sealer, audience)
// runs or while a connection's strand work runs.
struct WsRun {
    ServerOptions options;
    CWebSocketServer::UpgradeCheck check;
    std::uint16_t port = 0;

    // Connections beyond this many (of both listeners) close the oldest waiting ones.
    std::size_t cap = SIZE_MAX;

    // guards every field below
    std::mutex mutex;
    std::condition_variable drained;
    bool stopping = false;
    std::map<const WsConnection*, std::weak_ptr<WsConnection>> connections;
    // The connections whose upgrade is not bound to a session yet, since when.
    std::map<const WsConnection*, SteadyClock::time_point> waiting;
    bool pressureLogged = false;
    std::map<std::string, std::shared_ptr<WsConnection>> bound; // session id -> its connection
};

// One push connection. Every member is touched on the connection's strand
// only; other threads post there.
class WsConnection final : public std::enable_shared_from_this<WsConnection> {
public:
    WsConnection(tcp::socket socket, std::shared_ptr<WsRun> run)
        : m_ws(std::move(socket)), m_run(std::move(run)), m_closeTimer(m_ws.get_executor())
    {
    }

    beast::tcp_stream::executor_type Executor() { return m_ws.get_executor(); }

    void Begin()
    {
        auto& tcpStream = beast::get_lowest_layer(m_ws);
        SetWaiting(*m_run, this, true);
        tcpStream.expires_after(m_run->options.headerTimeout);
        m_parser.emplace();
        m_parser->header_limit(kHttpHeaderLimit);
        m_parser->body_limit(0);
        http::async_read(tcpStream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnUpgradeRequest(ec); });
    }

    // Called by a pushing thread before it posts a frame: false once the
    // connection holds pushQueueLimit frames not yet written, counting those
    // still on their way to the strand, so a client that does not read can
    // never make the pushes pile up without bound.
    bool Admit() { return m_backlog.fetch_add(1) < m_run->options.pushQueueLimit; }

    void Enqueue(WsFrame frame)
    {
        if (m_closing || m_closed || !m_bound) {
            --m_backlog;
            return;
        }
        m_queue.push_back(std::move(frame));
        if (m_open && !m_writing)
            WriteNext();
    }

    void Overflow()
    {
        if (m_closed)
            return;
        LOG(WARNING) << "Closed a WebSocket connection whose send queue was full. limit: ["
                     << m_run->options.pushQueueLimit << "].";
        Abort();
    }

    // The normal close handshake; a peer that does not answer it within
    // kWsCloseTime is cut off.
    void Close()
    {
        if (m_closing || m_closed)
            return;
        if (!m_open)
            return Abort();
        m_closing = true;
        Unbind();
        // Queued pushes are dropped; the one being written stays until its write ends.
        const std::size_t keep = m_writing ? 1 : 0;
        m_backlog -= m_queue.size() - keep;
        m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(keep), m_queue.end());
        m_closeTimer.expires_after(kWsCloseTime);
        m_closeTimer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec)
                self->Abort();
        });
        m_ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->Abort(); });
    }

    // Near the file limit: closed unless it is bound to a session.
    void CloseIfWaiting()
    {
        if (!m_bound)
            Abort();
    }

    void Abort()
    {
        if (m_closed)
            return;
        m_closed = true;
        m_closeTimer.cancel();
        beast::error_code ec;
        beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(m_ws).close();
        Forget();
    }

private:
    void OnUpgradeRequest(beast::error_code ec)
    {
        if (ec)
            return Abort();
        const auto& req = m_parser->get();
        if (!websocket::is_upgrade(req))
            return Refuse(400, protocol::contract::kCodeBadRequest, "not a WebSocket upgrade");
        if (req.count(http::field::sec_websocket_key) != 1 ||
            !IsWebSocketKey(std::string(req[http::field::sec_websocket_key])))
            return Refuse(400, protocol::contract::kCodeBadRequest, "bad Sec-WebSocket-Key");
        if (!HostAndOriginAllowed(req, m_run->port)) {
            LOG(INFO) << "Refused a WebSocket upgrade for its Origin or Host.";
            return Refuse(403, protocol::contract::kCodeForbidden, "forbidden");
        }
        HttpRequest parsed;
        FillFromTarget(parsed, std::string(req.target()));
        const std::string* sid = QueryValue(parsed, protocol::contract::kQuerySid);
        bool accepted = false;
        if (sid && !sid->empty() && m_run->check) {
            try {
                accepted = m_run->check(*sid, m_sessionId);
            } catch (...) {
                accepted = false;
            }
        }
        if (!accepted || m_sessionId.empty()) {
            LOG(INFO) << "Refused a WebSocket upgrade without a valid session.";
            return Refuse(403, protocol::contract::kCodeUnauthorised, "unauthorized");
        }
        // The connection is bound to its session before the handshake is
        // answered, so a push sent as soon as the client sees the upgrade
        // accepted is queued here and written once the handshake is done.
        std::shared_ptr<WsConnection> replaced;
        {
            std::lock_guard<std::mutex> lock(m_run->mutex);
            const bool replaces = m_run->bound.count(m_sessionId) != 0;
            if (m_run->stopping || (!replaces && m_run->bound.size() >= m_run->options.maxWebSockets)) {
                m_refusedFull = !m_run->stopping;
            } else {
                auto& slot = m_run->bound[m_sessionId];
                replaced = std::move(slot);
                slot = shared_from_this();
                m_bound = true;
                m_run->waiting.erase(this);
            }
        }
        if (replaced)
            asio::post(replaced->Executor(), [replaced] { replaced->Close(); });
        if (!m_bound) {
            if (m_refusedFull)
                LOG(INFO) << "Refused a WebSocket upgrade: every connection is taken. limit: ["
                          << m_run->options.maxWebSockets << "].";
            return Refuse(403, protocol::contract::kCodeForbidden, "too many connections");
        }
        beast::get_lowest_layer(m_ws).expires_never();
        websocket::stream_base::timeout timeout {};
        timeout.handshake_timeout = kWsHandshakeTime;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        m_ws.set_option(timeout);
        m_ws.read_message_max(kWsReadLimit);
        m_ws.async_accept(m_parser->get(), [self = shared_from_this()](beast::error_code ec) { self->OnAccepted(ec); });
    }

    void OnAccepted(beast::error_code ec)
    {
        bool stopping = false;
        {
            std::lock_guard<std::mutex> lock(m_run->mutex);
            stopping = m_run->stopping;
        }
        if (ec || stopping || m_closing || m_closed)
            return Abort();
        m_open = true;
        if (!m_queue.empty() && !m_writing)
            WriteNext();
        Read();
    }

    // Frames from the client carry nothing for the service: read and dropped.
    void Read()
    {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                return self->Abort();
            self->m_buffer.consume(self->m_buffer.size());
            self->Read();
        });
    }

    void WriteNext()
    {
        m_writing = true;
        m_ws.binary(m_queue.front().binary);
        m_ws.async_write(asio::buffer(*m_queue.front().data), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->m_writing = false;
            if (ec)
                return self->Abort();
            if (!self->m_queue.empty()) {
                self->m_queue.pop_front();
                --self->m_backlog;
            }
            if (!self->m_queue.empty() && !self->m_closing)
                self->WriteNext();
        });
    }

    void Refuse(int status, int code, const char* msg)
    {
        HttpReply reply = Refusal(status, code, msg);
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(m_parser->get().version());
        res->result(static_cast<unsigned>(reply.status));
        res->set(http::field::content_type, protocol::contract::kJsonReplyContentType);
        res->body() = std::move(reply.body);
        res->keep_alive(false);
        res->prepare_payload();
        http::async_write(beast::get_lowest_layer(m_ws), *res,
                          [self = shared_from_this(), res](beast::error_code, std::size_t) { self->Abort(); });
    }

    // A closing connection no longer counts as its session's.
    void Unbind()
    {
        std::shared_ptr<WsConnection> keep; // released after the lock
        std::lock_guard<std::mutex> lock(m_run->mutex);
        if (!m_bound)
            return;
        auto it = m_run->bound.find(m_sessionId);
        if (it != m_run->bound.end() && it->second.get() == this) {
            keep = std::move(it->second);
            m_run->bound.erase(it);
        }
    }

    void Forget()
    {
        Unbind();
        std::lock_guard<std::mutex> lock(m_run->mutex);
        EraseConnection(*m_run, this);
        m_run->drained.notify_all();
    }

    websocket::stream<beast::tcp_stream> m_ws;
    std::shared_ptr<WsRun> m_run;
    asio::steady_timer m_closeTimer;
    beast::flat_buffer m_buffer;
    boost::optional<http::request_parser<http::string_body>> m_parser;
    std::string m_sessionId;
    std::deque<WsFrame> m_queue;
    std::atomic<std::size_t> m_backlog {0};
    bool m_refusedFull = false;
    bool m_bound = false; // holds its session's slot (from before the handshake)
    bool m_open = false;  // the handshake is done: frames may be written
    bool m_writing = false;
    bool m_closing = false;
    bool m_closed = false;
};

} // namespace

struct CWebSocketServer::Impl {
    ServerOptions options;
    UpgradeCheck check;
    Sealer sealer;
    asio::io_context io;
    // guards the run below; Start and Stop hold it throughout
    std::mutex lifecycle;
    // guards `run` for the pushing threads, which never take `lifecycle`
    mutable std::mutex runMutex;
    std::shared_ptr<WsRun> run;
    boost::optional<tcp::acceptor> acceptor;
    boost::optional<asio::steady_timer> retry;
    boost::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::atomic<std::uint16_t> port {0};

    std::shared_ptr<WsRun> Current() const
    {
        std::lock_guard<std::mutex> lock(runMutex);
        return run;
    }

    // The bound connections whose session passes `audience` (null: all).
    static std::vector<std::pair<std::string, std::shared_ptr<WsConnection>>> Targets(
        const std::shared_ptr<WsRun>& current, const CPushHub::Audience& audience)
    {
        std::vector<std::pair<std::string, std::shared_ptr<WsConnection>>> all;
        if (!current)
            return all;
        {
            std::lock_guard<std::mutex> lock(current->mutex);
            if (current->stopping)
                return all;
            all.assign(current->bound.begin(), current->bound.end());
        }
        if (!audience)
            return all;
        std::vector<std::pair<std::string, std::shared_ptr<WsConnection>>> chosen;
        for (auto& target : all) {
            bool pass = false;
            try {
                pass = audience(target.first);
            } catch (...) {
                pass = false;
            }
            if (pass)
                chosen.push_back(std::move(target));
        }
        return chosen;
    }

    void Send(const std::vector<std::pair<std::string, std::shared_ptr<WsConnection>>>& targets,
              const std::string& envelope, bool binary)
    {
        const auto text = binary ? nullptr : std::make_shared<const std::string>(envelope);
        for (const auto& target : targets) {
            WsFrame frame;
            frame.binary = binary;
            if (binary) {
                std::string sealed;
                try {
                    sealed = sealer ? sealer(target.first, envelope) : std::string();
                } catch (...) {
                    sealed.clear();
                }
                if (sealed.empty())
                    continue; // the session is gone
                frame.data = std::make_shared<const std::string>(std::move(sealed));
            } else {
                frame.data = text;
            }
            auto connection = target.second;
            if (!connection->Admit()) {
                asio::post(connection->Executor(), [connection] { connection->Overflow(); });
                continue;
            }
            asio::post(connection->Executor(),
                       [connection, frame = std::move(frame)]() mutable { connection->Enqueue(std::move(frame)); });
        }
    }
};

CWebSocketServer::CWebSocketServer(const ServerOptions& options, UpgradeCheck check, Sealer sealer)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->options = options;
    m_impl->check = std::move(check);
    m_impl->sealer = std::move(sealer);
}

CWebSocketServer::~CWebSocketServer() { Stop(); }

bool CWebSocketServer::Start(std::uint16_t port)
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.lifecycle);
    if (d.Current())
        return false;
    d.io.restart();
    d.acceptor.emplace(asio::make_strand(d.io));
    beast::error_code ec;
    Listen(*d.acceptor, port, ec);
    if (ec) {
        LOG(ERROR) << "Failed to listen for WebSocket connections. port: [" << port << "], error: [" << ec.message()
                   << "].";
        d.acceptor.reset();
        return false;
    }
    d.port = d.acceptor->local_endpoint().port();
    auto run = std::make_shared<WsRun>();
    run->options = d.options;
    run->check = d.check;
    run->port = d.port;
    run->cap = ConnectionCap(d.options);
    AddRoomMaker(kUpgradeWaiting, run.get(),
                 [weak = std::weak_ptr<WsRun>(run)](std::size_t count, std::function<void()> then) {
                     const auto r = weak.lock();
                     return r ? CloseOldestWaiting<WsConnection>(*r, count, std::move(then)) : 0;
                 });
    {
        std::lock_guard<std::mutex> runLock(d.runMutex);
        d.run = run;
    }
    d.retry.emplace(d.acceptor->get_executor());
    d.work.emplace(d.io.get_executor());
    AcceptConnections<WsConnection>(d.io, *d.acceptor, *d.retry, run, "a WebSocket connection");
    // Pushes are queued per connection, so one I/O thread carries them all.
    d.threads.emplace_back([&d] { d.io.run(); });
    return true;
}

std::uint16_t CWebSocketServer::Port() const { return m_impl->port; }

void CWebSocketServer::Stop()
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.lifecycle);
    std::shared_ptr<WsRun> run = d.Current();
    if (!run)
        return;
    RemoveRoomMaker(run.get());
    auto connections = StopAccepting<WsConnection>(*run, *d.acceptor, *d.retry);
    for (auto& c : connections)
        asio::post(c->Executor(), [c] { c->Close(); });
    {
        std::unique_lock<std::mutex> runLock(run->mutex);
        run->drained.wait_for(runLock, std::chrono::milliseconds(kWsStopBoundMs),
                              [&] { return run->connections.empty(); });
    }
    for (auto& c : connections)
        asio::post(c->Executor(), [c] { c->Abort(); });
    connections.clear();
    d.work.reset();
    for (auto& t : d.threads)
        t.join();
    d.threads.clear();
    d.retry.reset();
    d.acceptor.reset();
    {
        std::lock_guard<std::mutex> runLock(d.runMutex);
        d.run.reset();
    }
    d.port = 0;
}

void CWebSocketServer::Push(const std::string& envelope, bool binary, const Audience& audience)
{
    m_impl->Send(Impl::Targets(m_impl->Current(), audience), envelope, binary);
}

void CWebSocketServer::PushTo(const std::string& sessionId, const std::string& envelope, bool binary)
{
    m_impl->Send(Impl::Targets(m_impl->Current(), [&sessionId](const std::string& id) { return id == sessionId; }),
                 envelope, binary);
}

void CWebSocketServer::CloseSession(const std::string& sessionId)
{
    auto targets = Impl::Targets(m_impl->Current(), [&sessionId](const std::string& id) { return id == sessionId; });
    for (auto& target : targets) {
        auto connection = target.second;
        asio::post(connection->Executor(), [connection] { connection->Close(); });
    }
}

void CWebSocketServer::CloseAll()
{
    for (auto& target : Impl::Targets(m_impl->Current(), nullptr)) {
        auto connection = target.second;
        asio::post(connection->Executor(), [connection] { connection->Close(); });
    }
}

std::vector<std::string> CWebSocketServer::ConnectedSessions() const
{
    std::vector<std::string> ids;
    auto current = m_impl->Current();
    if (!current)
        return ids;
    std::lock_guard<std::mutex> lock(current->mutex);
    for (const auto& entry : current->bound)
        ids.push_back(entry.first);
    return ids;
}

} // namespace caddon
