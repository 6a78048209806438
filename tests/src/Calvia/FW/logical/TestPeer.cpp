/*
 * Runs an HTTP and a WebSocket server on one thread that drives a single io_context. Each HTTP
 * connection carries one request: it is read, recorded, passed to the handler and answered, with a
 * fault if the reply asks for one. The WebSocket side keeps one current connection and writes its
 * queued frames one after another. Public methods either take the mutex to read or change shared
 * state, or post work to the peer's thread, which alone touches the sockets once it runs. Waiting
 * methods sleep on a condition variable that upgrades, finished writes and lost connections
 * signal.
 */
#include "tests/src/Calvia/FW/logical/TestPeer.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <future>
#include <list>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace testpeer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A missing key and an empty value both give an empty string; hasParam tells them apart.
std::string RecordedRequest::param(const std::string& key) const
{
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

// The parts are joined as they are, without escaping: dataJson must be complete JSON, and code and
// msg must hold no quotes or backslashes.
std::string envelope(const std::string& code, const std::string& dataJson, const std::string& msg)
{
    return "{\"code\":\"" + code + "\",\"msg\":\"" + msg + "\",\"data\":" + dataJson + "}";
}

// The HTTP status stays 200 even for a code such as "1-401"; the service's error travels in the
// envelope.
Reply jsonReply(const std::string& code, const std::string& dataJson, const std::string& msg)
{
    Reply r;
    r.body = envelope(code, dataJson, msg);
    return r;
}

// Turns each full %XX into its byte, so "a%2Fb" becomes "a/b". An escape that is cut short or has
// other characters than hex digits is copied unchanged, and "+" stays "+".
std::string percentDecode(const std::string& text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// Splits the target into path and parameters: "/p?a=1&b" gives path "/p", a = "1" and b = "". If a
// key occurs twice, the last value wins.
RecordedRequest record(const http::request<http::string_body>& req)
{
    RecordedRequest r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    auto q = r.target.find('?');
    r.path = r.target.substr(0, q);
    if (q != std::string::npos) {
        r.query = r.target.substr(q + 1);
        std::size_t start = 0;
        // The bound includes the size because a trailing "&" puts start exactly there; substr then
        // gives an empty piece, which is skipped.
        while (start <= r.query.size()) {
            auto amp = r.query.find('&', start);
            std::string piece = r.query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            if (!piece.empty()) {
                auto eq = piece.find('=');
                // Decoding comes after the split, so an encoded "&" or "=" inside a value does not
                // cut it apart.
                r.params[percentDecode(piece.substr(0, eq))] =
                    eq == std::string::npos ? std::string() : percentDecode(piece.substr(eq + 1));
            }
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
    }
    r.contentType = std::string(req[http::field::content_type]);
    r.body = req.body();
    return r;
}

std::string statusText(int status)
{
    return status == 200 ? "OK" : "Status";
}

} // namespace

struct CTestPeer::Impl {
    // Declared first and so destroyed last, since the acceptors and sockets below belong to this
    // context.
    asio::io_context io;
    // Keeps run() from returning while no operation is pending; stop() releases it.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    tcp::acceptor httpAcceptor{io};
    tcp::acceptor wsAcceptor{io};
    std::thread thread;

    // Guards handler, requests, upgrades, ws counters; changed signals upgrades and writes.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Handler handler;
    std::vector<RecordedRequest> requests;
    std::vector<std::string> upgrades;
    std::size_t queued = 0; // frames queued and not yet written

    // Connections held open (stalls) until the peer stops; touched on the peer's thread only.
    std::list<std::shared_ptr<tcp::socket>> held;

    // One WebSocket connection. The pending handlers share ownership of it, so it lives until the
    // last of them has finished, even after another connection has taken its place.
    struct WsConn {
        explicit WsConn(tcp::socket s) : ws(std::move(s)) {}
        websocket::stream<tcp::socket> ws;
        beast::flat_buffer buffer;
        // The front entry stays in place while it is being written, because the write refers to
        // its bytes. Appending to a deque does not move the entries already in it.
        std::deque<std::pair<bool, std::string>> out; // (text, payload)
        // Beast allows one write at a time on a stream; this flag keeps a second one from
        // starting.
        bool writing = false;
        bool open = true;
    };
    std::shared_ptr<WsConn> wsConn; // the current connection; the peer's thread only
    bool wsOpen = false; // mirror of wsConn->open for other threads, under mutex

    void acceptHttp();
    void serveHttp(std::shared_ptr<tcp::socket> sock);
    void acceptWs();
    void wsRead(std::shared_ptr<WsConn> c);
    void wsWrite(std::shared_ptr<WsConn> c);
    void wsDone(const std::shared_ptr<WsConn>& c);
};

// Takes one connection and then arms itself again. Closing the acceptor completes the pending
// accept with an error, which ends the chain.
void CTestPeer::Impl::acceptHttp()
{
    httpAcceptor.async_accept([this](beast::error_code ec, tcp::socket s) {
        if (ec) return;
        serveHttp(std::make_shared<tcp::socket>(std::move(s)));
        acceptHttp();
    });
}

// Answers a single request and closes the connection. Socket, buffer and request are held by the
// handler's captures, so they last as long as the read does.
void CTestPeer::Impl::serveHttp(std::shared_ptr<tcp::socket> sock)
{
    auto buffer = std::make_shared<beast::flat_buffer>();
    auto req = std::make_shared<http::request<http::string_body>>();
    http::async_read(*sock, *buffer, *req, [this, sock, buffer, req](beast::error_code ec, std::size_t) {
        if (ec) return;
        RecordedRequest r = record(*req);
        Handler h;
        {
            // The handler is copied under the lock and called outside it, so it may take locks of
            // its own or call back into the peer's accessors. The request is recorded before the
            // answer goes out, so a client that has its reply finds the request already counted.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(r);
            h = handler;
        }
        Reply reply;
        if (h) {
            reply = h(r);
        } else {
            reply.status = 404;
            reply.body = "not found";
            reply.contentType = "text/plain";
        }
        if (reply.fault == Reply::kStall) {
            // Without this reference the socket would close on return, and the client would see a
            // closed connection instead of silence.
            held.push_back(sock);
            return;
        }
        char statusLine[64];
        std::snprintf(statusLine, sizeof statusLine, "HTTP/1.1 %03d %s\r\n", reply.status, statusText(reply.status).c_str());
        std::string head = statusLine;
        head += "Content-Type: " + reply.contentType + "\r\n";
        // The full size is announced for every fault that sends something. With a 10-byte body,
        // kHalfBody and kResetMidReply announce 10 and send 5, which is why the reply is put
        // together by hand.
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        std::string bytes = head;
        if (reply.fault == Reply::kNone) {
            bytes += reply.body;
        } else {
            bytes += reply.body.substr(0, reply.body.size() / 2);
        }
        // The bytes must outlive this function, since the write goes on after it returns; the
        // completion handler holds them.
        auto data = std::make_shared<std::string>(std::move(bytes));
        const Reply::Fault fault = reply.fault;
        asio::async_write(*sock, asio::buffer(*data), [sock, data, fault](beast::error_code, std::size_t) {
            beast::error_code ignored;
            if (fault == Reply::kResetMidReply) {
                // Lingering with a time of zero makes close() drop the connection with a reset
                // instead of the ordinary end of stream.
                sock->set_option(asio::socket_base::linger(true, 0), ignored);
                sock->close(ignored);
                return;
            }
            sock->shutdown(tcp::socket::shutdown_send, ignored);
            sock->close(ignored);
        });
    });
}

// Reads the upgrade request itself before handing it to the WebSocket stream, as the test wants to
// see its target. The next accept is armed without waiting for this handshake, so a slow client
// does not hold up another.
void CTestPeer::Impl::acceptWs()
{
    wsAcceptor.async_accept([this](beast::error_code ec, tcp::socket s) {
        if (ec) return;
        auto conn = std::make_shared<WsConn>(std::move(s));
        auto buffer = std::make_shared<beast::flat_buffer>();
        auto req = std::make_shared<http::request<http::string_body>>();
        http::async_read(conn->ws.next_layer(), *buffer, *req, [this, conn, buffer, req](beast::error_code ec2, std::size_t) {
            if (ec2) return;
            conn->ws.async_accept(*req, [this, conn, req](beast::error_code ec3) {
                if (ec3) return;
                // A second connection replaces the first, as the service does.
                if (wsConn && wsConn->open) {
                    beast::error_code ignored;
                    wsConn->open = false;
                    // Closing the old socket ends its pending read with an error. That handler
                    // runs later, when wsConn already names the new connection.
                    wsConn->ws.next_layer().close(ignored);
                }
                wsConn = conn;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    upgrades.push_back(std::string(req->target()));
                    wsOpen = true;
                    // Frames left over for the replaced connection no longer count as outstanding.
                    queued = 0;
                }
                changed.notify_all();
                wsRead(conn);
            });
        });
        acceptWs();
    });
}

// A read is kept pending for the whole life of the connection. It is how the peer notices that the
// client has gone, and it also lets Beast handle ping and close frames.
void CTestPeer::Impl::wsRead(std::shared_ptr<WsConn> c)
{
    c->ws.async_read(c->buffer, [this, c](beast::error_code ec, std::size_t) {
        if (ec) {
            wsDone(c);
            return;
        }
        c->buffer.consume(c->buffer.size()); // frames from the client are ignored, as by the service
        wsRead(c);
    });
}

// Sends the front frame and calls itself from the completion until the queue is empty. A call made
// while a write is running returns at once, because that write will reach the new frames by
// itself.
void CTestPeer::Impl::wsWrite(std::shared_ptr<WsConn> c)
{
    if (c->writing || c->out.empty() || !c->open) return;
    c->writing = true;
    c->ws.text(c->out.front().first);
    c->ws.async_write(asio::buffer(c->out.front().second), [this, c](beast::error_code ec, std::size_t) {
        c->writing = false;
        c->out.pop_front();
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The count may already have been reset by a lost or replaced connection; without the
            // test it would wrap below zero.
            if (queued) --queued;
        }
        changed.notify_all();
        if (ec) {
            wsDone(c);
            return;
        }
        wsWrite(c);
    });
}

// Both the read and the write of a connection can end here, so a second call must do no harm.
// Setting queued to 0 keeps waitWsWritten from sitting out its time for frames that can no longer
// be sent.
void CTestPeer::Impl::wsDone(const std::shared_ptr<WsConn>& c)
{
    c->open = false;
    // A replaced connection also ends here; it must not mark its successor as closed.
    if (wsConn == c) {
        std::lock_guard<std::mutex> lock(mutex);
        wsOpen = false;
        queued = 0;
    }
    changed.notify_all();
}

CTestPeer::CTestPeer() : m_impl(std::make_unique<Impl>()) {}

// Destroying a std::thread that is still joinable would end the program, so the thread is joined
// first.
CTestPeer::~CTestPeer()
{
    stop();
}

// Binds both listeners to port 0, for which the system picks a free port, and reads the chosen
// numbers back afterwards. Each step runs only if the one before it succeeded.
bool CTestPeer::start()
{
    beast::error_code ec;
    const tcp::endpoint any(asio::ip::make_address("127.0.0.1"), 0);
    for (tcp::acceptor* a : {&m_impl->httpAcceptor, &m_impl->wsAcceptor}) {
        a->open(any.protocol(), ec);
        if (!ec) a->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) a->bind(any, ec);
        if (!ec) a->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) return false;
    }
    m_httpPort = m_impl->httpAcceptor.local_endpoint().port();
    m_wsPort = m_impl->wsAcceptor.local_endpoint().port();
    // The first accepts are armed before the thread exists, so no two threads touch the acceptors
    // at once.
    m_impl->acceptHttp();
    m_impl->acceptWs();
    m_impl->thread = std::thread([this] { m_impl->io.run(); });
    return true;
}

// Does nothing if the peer never started or has already stopped. The sockets are closed on the
// peer's own thread. Must not be called from a handler, as that runs on the very thread joined
// here.
void CTestPeer::stop()
{
    if (!m_impl->thread.joinable()) return;
    asio::post(m_impl->io, [this] {
        beast::error_code ignored;
        m_impl->httpAcceptor.close(ignored);
        m_impl->wsAcceptor.close(ignored);
        for (auto& s : m_impl->held) s->close(ignored);
        m_impl->held.clear();
        if (m_impl->wsConn) {
            m_impl->wsConn->open = false;
            m_impl->wsConn->ws.next_layer().close(ignored);
        }
        m_impl->work.reset();
        m_impl->io.stop();
    });
    m_impl->thread.join();
    // Only after the join may this thread touch the connection.
    m_impl->wsConn.reset();
}

// Takes effect for requests that arrive later; one already being answered goes on with the copy it
// took.
void CTestPeer::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->handler = std::move(handler);
}

std::vector<RecordedRequest> CTestPeer::requests() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}

std::size_t CTestPeer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests.size();
}

void CTestPeer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->requests.clear();
}

std::vector<std::string> CTestPeer::wsUpgrades() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->upgrades;
}

// The count runs from the start of the peer and is not reset, so a test that expects one reconnect
// waits for 2. The newest connection must also still be open.
bool CTestPeer::waitForUpgrades(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
        [&] { return m_impl->upgrades.size() >= count && m_impl->wsOpen; });
}

bool CTestPeer::wsConnected() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->wsOpen;
}

bool CTestPeer::wsSendTextBurst(const std::vector<std::string>& payloads)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->wsOpen) return false;
        // Counted here and not in the posted work, so that a waitWsWritten right after this call
        // cannot find 0 before the frames are even queued. Three payloads raise it by 3, and each
        // finished write takes one off.
        m_impl->queued += payloads.size();
    }
    asio::post(m_impl->io, [this, payloads] {
        auto c = m_impl->wsConn;
        if (!c || !c->open) return;
        for (const auto& p : payloads) c->out.emplace_back(true, p);
        m_impl->wsWrite(c);
    });
    return true;
}

bool CTestPeer::wsSendText(const std::string& payload)
{
    return wsSendTextBurst({payload});
}

// Goes the same way as a text frame; the false in the queue entry marks it as binary.
bool CTestPeer::wsSendBinary(const std::string& payload)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->wsOpen) return false;
        ++m_impl->queued;
    }
    asio::post(m_impl->io, [this, payload] {
        auto c = m_impl->wsConn;
        if (!c || !c->open) return;
        c->out.emplace_back(false, payload);
        m_impl->wsWrite(c);
    });
    return true;
}

// Written means handed to the socket; it does not tell whether the client has read the frames.
bool CTestPeer::waitWsWritten(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_impl->queued == 0; });
}

// Only starts the closing handshake. The connection counts as open until the pending read ends and
// wsDone runs, so a test must wait for that separately.
void CTestPeer::wsClose()
{
    asio::post(m_impl->io, [this] {
        auto c = m_impl->wsConn;
        if (!c || !c->open) return;
        c->ws.async_close(websocket::close_code::normal, [c](beast::error_code) {});
    });
}

void CTestPeer::wsReset()
{
    asio::post(m_impl->io, [this] {
        auto c = m_impl->wsConn;
        if (!c || !c->open) return;
        beast::error_code ignored;
        // A zero linger time turns the close into a reset, without a close frame before it.
        c->ws.next_layer().set_option(asio::socket_base::linger(true, 0), ignored);
        c->ws.next_layer().close(ignored);
    });
}

// Unlike the other posted calls, this one waits until the acceptor is closed, so the caller's next
// connection attempt is sure to be refused. It needs the peer's thread to be running, and must not
// be called from a handler on that thread. An open connection is left alone.
void CTestPeer::wsRefuse()
{
    std::promise<void> done;
    asio::post(m_impl->io, [this, &done] {
        beast::error_code ignored;
        m_impl->wsAcceptor.close(ignored);
        done.set_value();
    });
    done.get_future().wait();
}

} // namespace testpeer
