/*
 * Performs blocking HTTP exchanges and runs callback-driven WebSocket connections, both addressed
 * by numeric ids. An HTTP call registers a link, runs connect, write and read on an io_context of
 * its own and keeps the reply body in the link table until the link is closed. A WebSocket
 * connection is created first, may then be given query parameters, and on start gets a thread that
 * runs its io_context. Connecting, reading, writing, pinging and reporting happen on that thread,
 * and other threads post work to it. Stopping takes the connection out of its table, ends
 * deliveries and closes the socket.
 */
#include "platform/Brantix/Brantix.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/Base/StringUtil.h"

namespace brantix {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Largest reply body taken: a picture reply is at most 16 MiB.
constexpr std::uint64_t kMaxReplyBody = 64ull * 1024 * 1024;
// Largest WebSocket message taken.
constexpr std::uint64_t kMaxWebSocketMessage = 16ull * 1024 * 1024;
// How long a stop waits for the closing handshake of an established channel.
constexpr std::chrono::milliseconds kCloseHandshakeTimeout{1000};
// The most of one message taken from the stream per read.
constexpr std::size_t kReadPiece = 64 * 1024;

// The port stays text because both the resolver and the Host header take it as text.
struct Url {
    std::string host;
    std::string port;
    std::string target; // path and query, "/" at least
};

// "scheme://host[:port][/target]"; false for another scheme or no host.
bool ParseUrl(const std::string& url, const char* scheme, const char* defaultPort, Url& out)
{
    const std::string prefix = std::string(scheme) + "://";
    if (url.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::size_t hostBegin = prefix.size();
    std::size_t hostEnd = url.find_first_of(":/?", hostBegin);
    if (hostEnd == std::string::npos)
        hostEnd = url.size();
    out.host = url.substr(hostBegin, hostEnd - hostBegin);
    if (out.host.empty())
        return false;
    std::size_t targetBegin = hostEnd;
    if (hostEnd < url.size() && url[hostEnd] == ':') {
        targetBegin = url.find_first_of("/?", hostEnd + 1);
        if (targetBegin == std::string::npos)
            targetBegin = url.size();
        out.port = url.substr(hostEnd + 1, targetBegin - hostEnd - 1);
        if (out.port.empty() || out.port.size() > 5 ||
            out.port.find_first_not_of("0123456789") != std::string::npos)
            return false;
    } else {
        out.port = defaultPort;
    }
    out.target = url.substr(targetBegin);
    if (out.target.empty() || out.target[0] == '?')
        out.target.insert(0, "/");
    return true;
}

// The URL without its query, the only form in which a URL is logged (the
// query may carry a session id).
std::string LoggableUrl(const std::string& url)
{
    // Without a '?', find gives npos and substr returns the whole text.
    return url.substr(0, url.find('?'));
}

// Resolves synchronously, so the calling thread blocks here and the stream time-outs do not cover
// the lookup. numeric_service makes the port be read as a number instead of being looked up as a
// service name.
bool ResolveEndpoints(asio::io_context& io, const Url& url, tcp::resolver::results_type& results)
{
    tcp::resolver resolver(io);
    beast::error_code ec;
    results = resolver.resolve(url.host, url.port, tcp::resolver::numeric_service, ec);
    return !ec && !results.empty();
}

// The order matters: end_of_stream and partial_message belong to the HTTP category too, so they
// must be picked out before the category test turns the remaining parser errors, an exceeded body
// limit among them, into BRANTIX_ERR_BAD_REPLY.
int ResultOfReadError(const beast::error_code& ec)
{
    if (ec == beast::error::timeout)
        return BRANTIX_ERR_TIMEOUT;
    if (ec == http::error::end_of_stream)
        return BRANTIX_ERR_READ; // closed before any reply
    if (ec == http::error::partial_message)
        return BRANTIX_ERR_SHORT_BODY;
    if (ec.category() == beast::error_code(http::error::end_of_stream).category())
        return BRANTIX_ERR_BAD_REPLY;
    return BRANTIX_ERR_READ;
}

// --- HTTP ---------------------------------------------------------------------

// The reply of one exchange, kept until its link is closed.
struct Exchange {
    std::string body;
};

// Owns the reply bodies that callers read through HttpClientRecv. The mutex is held just for the
// table operation, never during network traffic, so exchanges on different threads run side by
// side.
class CLinkTable final {
public:
    int Add()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int id = m_next++;
        if (m_next <= 0)
            m_next = 1;
        m_links.emplace(id, std::make_unique<Exchange>());
        return id;
    }

    // Moves the body into the link's entry and points recv at it; the pointer holds until Remove
    // erases the entry. If the link was closed in the meantime, the body is dropped and recv's
    // body fields stay as they were.
    void Keep(int id, std::string&& body, HttpClientRecv& recv)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_links.find(id);
        if (it == m_links.end())
            return;
        it->second->body = std::move(body);
        // Taken after the move, because a short string may keep its characters inside the object
        // and so change address. The length fits 32 bits, as kMaxReplyBody is 67108864.
        recv.body = it->second->body.data();
        recv.bodyLen = static_cast<std::uint32_t>(it->second->body.size());
    }

    // False for an unknown id, which lets a second close of the same link be reported as a bad
    // parameter.
    bool Remove(int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_links.erase(id) != 0;
    }

private:
    std::mutex m_mutex; // guards m_links and m_next
    std::map<int, std::unique_ptr<Exchange>> m_links;
    int m_next = 1;
};

// Built on first use, and that construction is thread-safe for a function-local static.
CLinkTable& Links()
{
    static CLinkTable table;
    return table;
}

// Zero and negative time-outs become 1 ms, so 0 means "almost at once" and not "no limit".
std::chrono::milliseconds Bound(int ms)
{
    return std::chrono::milliseconds(ms > 0 ? ms : 1);
}

// Runs one request and reply on the calling thread. Each step starts an asynchronous operation and
// then runs the io_context until it completes, because a tcp_stream applies its expiry to
// asynchronous operations only. Connect, send and receive have separate limits, so together they
// may take up to the sum of the three, plus the lookup.
int RunExchange(const HttpRequest& request, const Url& url, HttpClientRecv& recv, std::string& body)
{
    asio::io_context io;
    tcp::resolver::results_type endpoints;
    if (!ResolveEndpoints(io, url, endpoints))
        return BRANTIX_ERR_CONNECT;
    beast::tcp_stream stream(io);

    int result = BRANTIX_OK;
    beast::error_code ec;

    stream.expires_after(Bound(request.connectTimeoutMs));
    stream.async_connect(endpoints, [&](const beast::error_code& e, const tcp::endpoint&) { ec = e; });
    io.run();
    if (ec)
        return ec == beast::error::timeout ? BRANTIX_ERR_TIMEOUT : BRANTIX_ERR_CONNECT;

    // A span body refers to the caller's bytes without copying them. That holds up because the
    // write has finished before this function returns.
    http::request<http::span_body<const char>> req;
    req.method_string(request.method);
    req.target(url.target);
    req.version(11);
    req.set(http::field::host, url.host + ":" + url.port);
    req.set(http::field::content_type, request.contentType);
    req.set(http::field::connection, "close");
    req.body() = http::span_body<const char>::value_type(request.body, request.body ? request.bodyLen : 0);
    // Sets Content-Length from the body, so it has to follow the assignment of the body.
    req.prepare_payload();

    stream.expires_after(Bound(request.sendTimeoutMs));
    // A run that has come to an end leaves the io_context stopped; without the restart the next
    // run would return at once and the write would never happen.
    io.restart();
    http::async_write(stream, req, [&](const beast::error_code& e, std::size_t) { ec = e; });
    io.run();
    if (ec)
        return ec == beast::error::timeout ? BRANTIX_ERR_TIMEOUT : BRANTIX_ERR_WRITE;

    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises the parser's default limit, which would refuse larger replies; a body beyond the
    // limit ends as BRANTIX_ERR_BAD_REPLY.
    parser.body_limit(kMaxReplyBody);
    stream.expires_after(Bound(request.recvTimeoutMs));
    io.restart();
    http::async_read(stream, buffer, parser, [&](const beast::error_code& e, std::size_t) { ec = e; });
    io.run();
    if (ec)
        result = ResultOfReadError(ec);

    // The shutdown overwrites ec, which is why the outcome of the read was put into result first.
    // A failing shutdown does not spoil a reply that has been read.
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    if (result != BRANTIX_OK)
        return result;

    auto& res = parser.get();
    recv.status = static_cast<int>(res.result_int());
    recv.contentType = std::string(res[http::field::content_type]);
    recv.extraText.clear();
    body = std::move(res.body());
    const auto announced = parser.content_length();
    // A chunked reply announces no length; the number of bytes received stands in for it.
    recv.contentLength = announced ? *announced : body.size();
    return BRANTIX_OK;
}

// --- WebSocket ----------------------------------------------------------------

class CConnection final : public std::enable_shared_from_this<CConnection> {
public:
    // Only stores the settings and binds the timers to m_io. The thread starts in Start, and
    // shared_from_this requires the object to be held by a shared_ptr before Start, Send or Stop
    // is used.
    CConnection(int handle, const WebsocketClientParam& param, const Url& url, WebsocketCallback callback)
        : m_handle(handle), m_param(param), m_url(url), m_callback(callback), m_reconnectTimer(m_io),
          m_pingTimer(m_io), m_idleTimer(m_io), m_work(asio::make_work_guard(m_io))
    {
    }

    ~CConnection()
    {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (m_thread.joinable())
            m_thread.detach(); // only when the process ends with the connection open
    }

    // Setting a key again replaces its value. The parameters are read by target() at every upgrade
    // request, so a change made after the handshake affects no open channel.
    void SetParam(const std::string& key, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(m_paramMutex);
        m_params[key] = value;
    }

    // Starting twice is harmless and gives BRANTIX_OK. If no thread can be created, m_started
    // stays false and the call may be repeated.
    int Start()
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_started)
            return BRANTIX_OK;
        try {
            // The thread holds a reference of its own, so the object outlives its removal from the
            // table for as long as the thread runs.
            auto self = shared_from_this();
            m_thread = std::thread([self] { self->threadMain(); });
        } catch (...) {
            return BRANTIX_ERR_RESOURCE;
        }
        m_started = true;
        // The new thread may already be in run with nothing to do; m_work keeps it there until
        // this handler arrives.
        asio::post(m_io, [self = shared_from_this()] { self->connect(); });
        return BRANTIX_OK;
    }

    // Ends deliveries first, then the network side. Called from another thread, it returns after a
    // running callback has finished and the thread has been joined, so that caller must not hold a
    // lock the callback needs. Called from the callback, it only schedules the teardown and
    // returns.
    void Stop()
    {
        // Before Start m_threadId holds the id of no thread, which equals no running thread's id,
        // so the other branch is taken.
        const bool onOwnThread = std::this_thread::get_id() == m_threadId.load();
        if (onOwnThread) {
            // Inside this connection's callback, which holds m_callbackMutex:
            // only this thread delivers, so the flag alone ends deliveries.
            m_stopped.store(true);
        } else {
            std::lock_guard<std::mutex> lock(m_callbackMutex); // waits for a running callback
            m_stopped.store(true);
        }
        std::unique_lock<std::mutex> lock(m_threadMutex);
        if (!m_started) {
            // There is no thread to end; only the work guard has to go.
            m_work.reset();
            return;
        }
        asio::post(m_io, [self = shared_from_this()] { self->teardown(); });
        if (onOwnThread) {
            // The thread cannot join itself: it ends on its own once the
            // teardown has run, holding the last reference.
            m_thread.detach();
        } else if (m_thread.joinable()) {
            // The closing handshake can take up to a second, so the mutex is released before
            // waiting.
            lock.unlock();
            m_thread.join();
        }
    }

    // BRANTIX_OK means queued, not sent: a later write failure is only logged here. The bytes are
    // copied, so the caller may reuse its buffer at once. Nothing is queued before the channel is
    // established.
    int Send(WebsocketMsgtype type, const char* data, std::uint32_t len)
    {
        if (!m_established.load() || m_stopped.load())
            return BRANTIX_ERR_NOT_CONNECTED;
        std::string message;
        try {
            message.assign(data ? data : "", data ? len : 0);
        } catch (...) {
            return BRANTIX_ERR_RESOURCE;
        }
        // Posting moves the queue access onto the connection's thread, which is why m_sendQueue
        // needs no lock.
        asio::post(m_io, [self = shared_from_this(), binary = type == BINARY_MSG,
                          message = std::move(message)]() mutable {
            self->m_sendQueue.emplace_back(binary, std::move(message));
            self->writeNext();
        });
        return BRANTIX_OK;
    }

private:
    using Stream = websocket::stream<beast::tcp_stream>;

    void threadMain()
    {
        // Stored before run, since callbacks are delivered from inside run and Stop compares
        // against this id.
        m_threadId.store(std::this_thread::get_id());
        try {
            // Returns once m_work is released and no operation is pending. An exception escaping
            // from a std::thread would end the process, hence the catch.
            m_io.run();
        } catch (...) {
            LOG(ERROR) << "WebSocket connection thread ended by an error. handle: [" << m_handle << "].";
        }
    }

    // Calls back with m_callbackMutex held and tests m_stopped under it, so once Stop on another
    // thread has set the flag no further callback starts. The data pointer is meant for the
    // duration of the call: onRead empties the buffer right after.
    void deliver(std::int32_t type, const char* data = nullptr, std::uint32_t len = 0,
                 std::int32_t error = BRANTIX_OK)
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        if (m_stopped.load() || !m_callback)
            return;
        WebsocketRecv recv;
        recv.type = type;
        recv.data = data;
        recv.len = len;
        recv.error = error;
        m_callback(m_handle, recv, m_param.userData);
    }

    // Appends the parameters in key order. With a=1 and b=2, "/ws" becomes "/ws?a=1&b=2" and
    // "/ws?v=1" becomes "/ws?v=1&a=1&b=2".
    std::string target()
    {
        std::string target = m_url.target;
        std::lock_guard<std::mutex> lock(m_paramMutex);
        char separator = target.find('?') == std::string::npos ? '?' : '&';
        for (const auto& kv : m_params) {
            target.push_back(separator);
            target += Base::StringUtil::PercentEncode(kv.first) + "=" + Base::StringUtil::PercentEncode(kv.second);
            separator = '&';
        }
        return target;
    }

    void connect()
    {
        if (m_stopped.load())
            return;
        tcp::resolver::results_type endpoints;
        if (!ResolveEndpoints(m_io, m_url, endpoints)) {
            attemptFailed(BRANTIX_ERR_CONNECT);
            return;
        }
        // Each attempt gets a new stream, since a failed one cannot be used for another handshake.
        m_stream = std::make_unique<Stream>(m_io);
        m_stream->read_message_max(kMaxWebSocketMessage);
        auto& layer = beast::get_lowest_layer(*m_stream);
        layer.expires_after(Bound(m_param.connectTimeoutMs));
        layer.async_connect(endpoints, [self = shared_from_this()](const beast::error_code& ec,
                                                                   const tcp::endpoint&) {
            self->onConnect(ec);
        });
    }

    // Runs when the TCP connection is made or has failed. Stop may have been called while it was
    // pending, so the state is tested again, as in the other handlers.
    void onConnect(const beast::error_code& ec)
    {
        if (m_stopped.load() || !m_stream)
            return;
        if (ec) {
            attemptFailed(ec == beast::error::timeout ? BRANTIX_ERR_TIMEOUT : BRANTIX_ERR_CONNECT);
            return;
        }
        // Reported after the TCP connect and before the upgrade, so the handshake can still fail
        // after RECONN_SUCC. ESTABLISH_MSG is what tells that messages can be sent.
        if (m_attempts > 0)
            deliver(RECONN_SUCC); // may set the parameters that this upgrade carries
        if (m_stopped.load())
            return;
        // The connect expiry is still armed on the lower layer and would cut the channel later;
        // from here the WebSocket stream's own time-outs apply. The handshake gets a full
        // connectTimeoutMs again.
        beast::get_lowest_layer(*m_stream).expires_never();
        websocket::stream_base::timeout opt{};
        opt.handshake_timeout = Bound(m_param.connectTimeoutMs);
        opt.idle_timeout = websocket::stream_base::none();
        opt.keep_alive_pings = false;
        m_stream->set_option(opt);
        m_stream->async_handshake(m_url.host + ":" + m_url.port, target(),
                                  [self = shared_from_this()](const beast::error_code& e) {
                                      self->onHandshake(e);
                                  });
    }

    void onHandshake(const beast::error_code& ec)
    {
        if (m_stopped.load() || !m_stream)
            return;
        if (ec) {
            attemptFailed(ec == beast::error::timeout ? BRANTIX_ERR_TIMEOUT : BRANTIX_ERR_CONNECT);
            return;
        }
        // The stream's own idle timer is left off: without its keep-alive
        // pings it ends the connection a fixed time after the handshake,
        // however much arrives meanwhile. The idle time-out is kept here,
        // counted from the last frame received, pongs included.
        websocket::stream_base::timeout opt{};
        // Beast applies this value to the closing handshake as well, so it bounds the async_close
        // in teardown to 1000 ms.
        opt.handshake_timeout = kCloseHandshakeTimeout;
        opt.idle_timeout = websocket::stream_base::none();
        opt.keep_alive_pings = false;
        m_stream->set_option(opt);
        m_stream->control_callback([this](websocket::frame_type, beast::string_view) { noteReceived(); });
        noteReceived();
        // Set before the report, so that the callback for ESTABLISH_MSG can already call Send; its
        // message is written after this handler returns.
        m_established.store(true);
        deliver(ESTABLISH_MSG);
        if (m_stopped.load())
            return;
        scheduleIdleCheck(std::chrono::milliseconds(m_param.idleTimeoutMs));
        schedulePing();
        readNext();
    }

    void noteReceived() { m_lastReceived = std::chrono::steady_clock::now(); }

    // Waits for the time left instead of restarting the timer at every frame. With a time-out of
    // 60 s and the last frame at 45 s, the check at 60 s finds 15 s of quiet and waits 45 s more,
    // ending the connection at 105 s, exactly 60 s after that frame. Zero or less turns the check
    // off.
    void scheduleIdleCheck(std::chrono::steady_clock::duration after)
    {
        if (m_param.idleTimeoutMs <= 0)
            return;
        m_idleTimer.expires_after(after);
        m_idleTimer.async_wait([self = shared_from_this()](const beast::error_code& ec) {
            if (ec || self->m_stopped.load() || !self->m_established.load() || !self->m_stream)
                return;
            const auto idle = std::chrono::milliseconds(self->m_param.idleTimeoutMs);
            const auto quiet = std::chrono::steady_clock::now() - self->m_lastReceived;
            if (quiet >= idle) {
                self->connectionEnded(BRANTIX_ERR_TIMEOUT);
                return;
            }
            self->scheduleIdleCheck(idle - quiet);
        });
    }

    // Covers failures up to and including the handshake, and only these are retried. A retry that
    // fails comes back here, so there is no limit on the number of attempts until Stop. The
    // callback sees NO_TYPE with the error, then RECONN_START after the delay.
    void attemptFailed(int error)
    {
        m_stream.reset();
        LOG(WARNING) << "Failed to connect the WebSocket. url: [" << LoggableUrl(m_param.url) << "], error code: ["
                     << error << "].";
        // The callback may call Stop, so m_stopped is looked at again afterwards.
        deliver(NO_TYPE, nullptr, 0, error);
        if (!m_param.reconnect || m_stopped.load())
            return;
        m_reconnectTimer.expires_after(std::chrono::milliseconds(std::max(0, m_param.reconnectDelayMs)));
        m_reconnectTimer.async_wait([self = shared_from_this()](const beast::error_code& ec) {
            if (ec || self->m_stopped.load())
                return;
            ++self->m_attempts;
            self->deliver(RECONN_START);
            self->connect();
        });
    }

    // Reads a message piece by piece, so that a long one arriving slowly
    // counts as traffic for the idle time-out.
    void readNext()
    {
        m_stream->async_read_some(m_readBuffer, kReadPiece,
                                  [self = shared_from_this()](const beast::error_code& ec, std::size_t) {
                                      self->onRead(ec);
                                  });
    }

    void onRead(const beast::error_code& ec)
    {
        if (m_stopped.load() || !m_stream)
            return;
        if (ec) {
            connectionEnded(ec == beast::error::timeout ? BRANTIX_ERR_TIMEOUT : BRANTIX_ERR_READ);
            return;
        }
        noteReceived();
        // The pieces add up in m_readBuffer until the message is complete; the callback receives
        // whole messages only.
        if (!m_stream->is_message_done()) {
            readNext();
            return;
        }
        const auto data = m_readBuffer.cdata();
        deliver(m_stream->got_text() ? TEXT_MSG : BINARY_MSG, static_cast<const char*>(data.data()),
                static_cast<std::uint32_t>(data.size()));
        // Empties the buffer so that the next message does not start with this one's bytes.
        m_readBuffer.consume(m_readBuffer.size());
        if (!m_stopped.load())
            readNext();
    }

    // An established connection ended: reported once, never tried again.
    void connectionEnded(int error)
    {
        m_established.store(false);
        m_pingTimer.cancel();
        m_idleTimer.cancel();
        m_reconnectTimer.cancel();
        m_sendQueue.clear();
        // Dropping the stream also ends its own idle timer, which would
        // otherwise keep the thread's run going until it fires.
        if (m_stream) {
            beast::error_code ignored;
            // Closing makes the pending operations complete with an error; their handlers then
            // find no m_stream and return.
            beast::get_lowest_layer(*m_stream).socket().close(ignored);
            m_stream.reset();
        }
        if (m_closeReported)
            return;
        // Set before delivering, which keeps CLOSE_MSG to one per connection.
        m_closeReported = true;
        LOG(INFO) << "WebSocket connection ended. url: [" << LoggableUrl(m_param.url) << "], error code: ["
                  << error << "].";
        deliver(CLOSE_MSG, nullptr, 0, error);
    }

    // Sends pings at a fixed interval; zero or less sends none. The pongs reach the control
    // callback and so keep the idle check from ending a quiet but living channel.
    void schedulePing()
    {
        if (m_param.pingIntervalMs <= 0)
            return;
        m_pingTimer.expires_after(std::chrono::milliseconds(m_param.pingIntervalMs));
        m_pingTimer.async_wait([self = shared_from_this()](const beast::error_code& ec) {
            if (ec || self->m_stopped.load() || !self->m_established.load() || !self->m_stream)
                return;
            // Beast permits one outstanding ping at a time. While one is still being written this
            // round is skipped, but the timer is set again all the same.
            if (!self->m_pingInFlight) {
                self->m_pingInFlight = true;
                self->m_stream->async_ping({}, [self](const beast::error_code&) { self->m_pingInFlight = false; });
            }
            self->schedulePing();
        });
    }

    // Starts the next write unless one is running, since a stream takes a single write at a time.
    // It is called after each queued message and after each completed write, so the messages go
    // out in queue order.
    void writeNext()
    {
        if (m_writing || m_sendQueue.empty() || !m_established.load() || m_stopped.load() || !m_stream)
            return;
        m_writing = true;
        // The text or binary mark applies to the message begun next, so it is set anew for each
        // one.
        m_stream->binary(m_sendQueue.front().first);
        // The write reads the payload where it lies in the queue. Appending to a deque leaves the
        // existing elements in place, so more messages can be queued meanwhile.
        m_stream->async_write(asio::buffer(m_sendQueue.front().second),
                              [self = shared_from_this()](const beast::error_code& ec, std::size_t) {
                                  self->m_writing = false;
                                  if (!self->m_sendQueue.empty())
                                      self->m_sendQueue.pop_front();
                                  if (ec) {
                                      LOG(WARNING) << "Failed to send on the WebSocket. handle: ["
                                                   << self->m_handle << "].";
                                      return; // the read side reports the end
                                  }
                                  self->writeNext();
                              });
    }

    // Runs on the connection's thread after Stop: ends every operation so
    // that the thread's run returns.
    void teardown()
    {
        m_reconnectTimer.cancel();
        m_pingTimer.cancel();
        m_idleTimer.cancel();
        m_sendQueue.clear();
        // Only an established channel gets a closing handshake; during a connect or an upgrade the
        // socket is simply closed.
        if (m_stream && m_established.exchange(false)) {
            // The handler ignores the error: after a clean close, a failure or a time-out alike,
            // the socket has to go.
            m_stream->async_close(websocket::close_code::normal,
                                  [self = shared_from_this()](const beast::error_code&) { self->closeSocket(); });
        } else {
            closeSocket();
        }
    }

    void closeSocket()
    {
        if (m_stream) {
            beast::error_code ignored;
            beast::get_lowest_layer(*m_stream).socket().close(ignored);
            m_stream.reset();
        }
        // With the guard released and no operation left, run returns, the thread ends and a
        // waiting Stop can go on.
        m_work.reset();
    }

    const int m_handle;
    const WebsocketClientParam m_param;
    const Url m_url;
    const WebsocketCallback m_callback;

    // Declared before the stream and the timers, so it is destroyed after them; they refer to it.
    asio::io_context m_io;
    // Everything below until m_threadMutex is used on the connection's thread only.
    std::unique_ptr<Stream> m_stream;
    beast::flat_buffer m_readBuffer;
    asio::steady_timer m_reconnectTimer;
    asio::steady_timer m_pingTimer;
    asio::steady_timer m_idleTimer;
    std::chrono::steady_clock::time_point m_lastReceived; // any frame, control frames included
    std::deque<std::pair<bool, std::string>> m_sendQueue; // (binary, payload)
    bool m_writing = false;
    bool m_pingInFlight = false;
    bool m_closeReported = false;
    // Retries begun so far; above 0 it makes onConnect report RECONN_SUCC.
    int m_attempts = 0;

    // Guards m_thread and m_started against concurrent Start and Stop.
    std::mutex m_threadMutex;
    // Keeps run from returning while nothing is pending, for instance after connectionEnded, when
    // the thread idles until Stop.
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    std::thread m_thread;
    bool m_started = false;
    std::atomic<std::thread::id> m_threadId{std::thread::id()};

    // Held while the callback runs, so that Stop can wait for it.
    std::mutex m_callbackMutex;
    std::atomic<bool> m_stopped{false};
    // Atomic because Send reads it on the callers' threads, while the connection's thread sets and
    // clears it.
    std::atomic<bool> m_established{false};

    std::mutex m_paramMutex; // guards m_params
    std::map<std::string, std::string> m_params;
};

// Maps handles to connections. Find hands out a shared_ptr, so a connection in use stays alive
// even if another thread takes it out at that moment.
class CConnectionTable final {
public:
    int Add(std::shared_ptr<CConnection> connection, int handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.emplace(handle, std::move(connection));
        return handle;
    }

    // Separate from Add because a connection needs its handle at construction, before it can be
    // entered.
    int NextHandle()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int id = m_next++;
        if (m_next <= 0)
            m_next = 1;
        return id;
    }

    std::shared_ptr<CConnection> Find(int handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_connections.find(handle);
        return it == m_connections.end() ? nullptr : it->second;
    }

    // Takes the connection out, so that exactly one caller stops it.
    std::shared_ptr<CConnection> Take(int handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_connections.find(handle);
        if (it == m_connections.end())
            return nullptr;
        auto connection = std::move(it->second);
        m_connections.erase(it);
        return connection;
    }

    std::map<int, std::shared_ptr<CConnection>> TakeAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_connections, {});
    }

private:
    std::mutex m_mutex; // guards m_connections and m_next
    std::map<int, std::shared_ptr<CConnection>> m_connections;
    int m_next = 1;
};

CConnectionTable& Connections()
{
    static CConnectionTable table;
    return table;
}

std::mutex g_initMutex; // guards g_initCount
int g_initCount = 0;

} // namespace

int CBrantix::BrantixInit()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    ++g_initCount;
    return BRANTIX_OK;
}

// Only the call that brings the count to zero stops the connections: after two inits, the first
// call goes from 2 to 1 and returns. A surplus call changes nothing. HTTP links are left alone.
int CBrantix::BrantixUnInit()
{
    std::map<int, std::shared_ptr<CConnection>> open;
    {
        std::lock_guard<std::mutex> lock(g_initMutex);
        if (g_initCount == 0)
            return BRANTIX_OK;
        if (--g_initCount > 0)
            return BRANTIX_OK;
        open = Connections().TakeAll();
    }
    // Stopped outside g_initMutex, because Stop waits for running callbacks and these may call
    // BrantixInit or BrantixUnInit themselves.
    for (auto& kv : open)
        kv.second->Stop();
    return BRANTIX_OK;
}

// Blocks until the reply is complete or a step fails. A link other than -1 has to be closed with
// HttpClostClientLink even when the call failed, because it is registered before the exchange
// begins. On success recv.body points into the link's entry.
int CBrantix::HttpClientSynSend(int& link, HttpClientRecv& recv, const HttpRequest& request)
{
    link = -1;
    try {
        Url url;
        if (!ParseUrl(request.url, "http", "80", url) || request.method.empty() ||
            (request.body == nullptr && request.bodyLen != 0)) {
            LOG(ERROR) << "Failed to send an HTTP request: bad request. url: [" << LoggableUrl(request.url) << "].";
            return BRANTIX_ERR_BAD_PARAM;
        }
        link = Links().Add();
        std::string body;
        const int result = RunExchange(request, url, recv, body);
        if (result != BRANTIX_OK) {
            LOG(ERROR) << "Failed to send an HTTP request. url: [" << LoggableUrl(request.url) << "], error code: ["
                       << result << "].";
            return result;
        }
        Links().Keep(link, std::move(body), recv);
        return BRANTIX_OK;
    } catch (...) {
        return BRANTIX_ERR_RESOURCE;
    }
}

// Frees the reply body, so recv.body must not be used after this call.
int CBrantix::HttpClostClientLink(int link)
{
    return Links().Remove(link) ? BRANTIX_OK : BRANTIX_ERR_BAD_PARAM;
}

// Only registers the connection; no thread or socket exists until WebsocketClientStart. This
// leaves room to set parameters that the first upgrade request is to carry.
int CBrantix::WebsocketClientSynCreat(int& handle, const WebsocketClientParam& param, WebsocketCallback callback)
{
    handle = -1;
    try {
        Url url;
        if (!callback || !ParseUrl(param.url, "ws", "80", url)) {
            LOG(ERROR) << "Failed to create a WebSocket connection: bad parameters. url: ["
                       << LoggableUrl(param.url) << "].";
            return BRANTIX_ERR_BAD_PARAM;
        }
        const int id = Connections().NextHandle();
        Connections().Add(std::make_shared<CConnection>(id, param, url, callback), id);
        handle = id;
        return BRANTIX_OK;
    } catch (...) {
        return BRANTIX_ERR_RESOURCE;
    }
}

int CBrantix::WebsocketClientSetParam(int handle, const std::string& key, const std::string& value)
{
    try {
        auto connection = Connections().Find(handle);
        if (!connection || key.empty())
            return BRANTIX_ERR_BAD_PARAM;
        connection->SetParam(key, value);
        return BRANTIX_OK;
    } catch (...) {
        return BRANTIX_ERR_RESOURCE;
    }
}

int CBrantix::WebsocketClientStart(int handle)
{
    try {
        auto connection = Connections().Find(handle);
        return connection ? connection->Start() : BRANTIX_ERR_BAD_PARAM;
    } catch (...) {
        return BRANTIX_ERR_RESOURCE;
    }
}

// Taking the connection out first makes a second stop of the same handle return
// BRANTIX_ERR_BAD_PARAM. Stop then runs without the table's mutex, which a callback it waits for
// may need, for example to send.
int CBrantix::WebsocketClientStop(int handle)
{
    try {
        auto connection = Connections().Take(handle);
        if (!connection)
            return BRANTIX_ERR_BAD_PARAM;
        connection->Stop();
        return BRANTIX_OK;
    } catch (...) {
        return BRANTIX_ERR_RESOURCE;
    }
}

// Null data with length 0 passes and sends an empty message.
int CBrantix::WebsocketClientSend(int handle, WebsocketMsgtype type, const char* data, std::uint32_t len, bool)
{
    try {
        if ((type != TEXT_MSG && type != BINARY_MSG) || (!data && len != 0))
            return BRANTIX_ERR_BAD_PARAM;
        auto connection = Connections().Find(handle);
        if (!connection)
            return BRANTIX_ERR_BAD_PARAM;
        return connection->Send(type, data, len);
    } catch (...) {
        return BRANTIX_ERR_RESOURCE;
    }
}

// Makes this module's LOG calls write through the given easylogging++ storage. A null pointer
// leaves the current one in place.
void setStoragePointer(el::base::type::StoragePointer storage)
{
    if (storage)
        el::Helpers::setStorage(storage);
}

} // namespace brantix
