// The network library against small scripted servers on 127.0.0.1: HTTP
// replies cut short, reset or stalled; WebSocket connections refused,
// established, closed, reset or gone silent, and stopped at awkward times.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include "platform/Brantix/Brantix.h"

using namespace brantix;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// What a scripted connection does after the request (or upgrade) was read.
enum class Ending { Close, Reset, Stall };

// Accepts connections one after another on its own thread, hands each to a
// handler on a thread of its own, and unblocks them all when it stops.
class CScriptedServer {
public:
    using Handler = std::function<void(tcp::socket&)>;

    // Port 0 lets the system choose a free port, which is then read back into m_port. A fixed port
    // lets a server appear at an address that a client is already trying.
    explicit CScriptedServer(Handler handler, unsigned short port = 0)
        : m_handler(std::move(handler)), m_acceptor(m_io)
    {
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        m_acceptor.open(endpoint.protocol());
        m_acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen();
        m_port = m_acceptor.local_endpoint().port();
        // The first accept has to be pending before the thread calls run(), because run() returns
        // at once when there is no work.
        acceptNext();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~CScriptedServer() { stop(); }

    void stop()
    {
        // The exchange makes a second call return at once, so stopping by hand and then destroying
        // the server is fine.
        if (m_stopped.exchange(true))
            return;
        // The close is posted because the accept thread is using the acceptor. It ends the pending
        // accept with an error, no new one is started, run() is out of work and returns, and the
        // join below can finish.
        asio::post(m_io, [this] {
            beast::error_code ignored;
            m_acceptor.close(ignored);
        });
        m_thread.join();
        {
            // Setting the flag under the mutex keeps a handler that has just tested it, but is not
            // yet asleep, from missing the notification.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_cv.notify_all();
        // Stopping wakes just those handlers that sit in waitStopping. One that is still reading
        // from its client ends when the client goes, so clients have to be stopped before their
        // server.
        for (auto& t : m_handlers)
            t.join();
    }

    // For a handler that holds its connection open: returns when the server stops.
    void waitStopping()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_stopping; });
    }

    unsigned short port() const { return m_port; }
    int connections() const { return m_connections.load(); }

private:
    void acceptNext()
    {
        m_acceptor.async_accept([this](const beast::error_code& ec, tcp::socket socket) {
            if (ec)
                return;
            m_connections.fetch_add(1);
            // The thread function holds the socket, so it stays open while the handler runs. A
            // handler that simply returns thereby closes its connection.
            auto owned = std::make_shared<tcp::socket>(std::move(socket));
            m_handlers.emplace_back([this, owned] { m_handler(*owned); });
            // Asks for the next connection right away, since the handler runs on a separate thread
            // and may hold its connection for long.
            acceptNext();
        });
    }

    Handler m_handler;
    asio::io_context m_io;
    tcp::acceptor m_acceptor;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::list<std::thread> m_handlers; // touched on the accept thread, then joined after it ended
    std::mutex m_mutex; // guards m_stopping
    std::condition_variable m_cv;
    bool m_stopping = false;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stopped{false};
};

// Ends a scripted connection; Stall holds it open, reading nothing, until
// the server stops.
void End(tcp::socket& socket, Ending ending, CScriptedServer& server)
{
    beast::error_code ec;
    if (ending == Ending::Reset) {
        // Lingering with a time of zero makes the close drop the connection with a reset instead
        // of the orderly end of stream.
        socket.set_option(asio::socket_base::linger(true, 0), ec);
        socket.close(ec);
    } else if (ending == Ending::Close) {
        // The shutdown lets the bytes already written go out first, so the client reads all of the
        // reply and then the end of the stream.
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
    } else {
        server.waitStopping();
    }
}

struct RecordedRequest {
    std::string method, target, host, contentType, body;
};

// An HTTP server that answers every request with `reply` (raw bytes) and
// then ends the connection as told.
class CHttpScript final {
public:
    CHttpScript(std::string reply, Ending ending)
        : m_reply(std::move(reply)), m_ending(ending),
          m_server([this](tcp::socket& s) { serve(s); })
    {
    }

    // The port differs from run to run, so tests build their addresses from the running server.
    std::string url(const std::string& pathAndQuery) const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.port()) + pathAndQuery;
    }

    RecordedRequest last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

    CScriptedServer& server() { return m_server; }

private:
    void serve(tcp::socket& socket)
    {
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        beast::error_code ec;
        http::read(socket, buffer, req, ec);
        if (ec)
            return;
        {
            // The request is recorded before the reply goes out, so a client that has its reply
            // can rely on last() returning that very request.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_last = {std::string(req.method_string()), std::string(req.target()),
                      std::string(req[http::field::host]), std::string(req[http::field::content_type]),
                      req.body()};
        }
        // The bytes go out as given, without any check that they form a valid reply. An empty
        // reply writes nothing and leaves the client with the ending alone.
        asio::write(socket, asio::buffer(m_reply), ec);
        End(socket, m_ending, m_server);
    }

    std::string m_reply;
    Ending m_ending;
    std::mutex m_mutex; // guards m_last
    RecordedRequest m_last;
    CScriptedServer m_server; // last: its handlers use the members above
};

// Everything starts at a value that shows nothing has happened: -1 for the result, and -1 for the
// link, which means that there is none to close.
struct Exchanged {
    int result = -1;
    int link = -1;
    HttpClientRecv recv;
    std::string body;
    std::chrono::milliseconds took{0};
};

// Sends one POST and gathers the outcome with the time it took. The request merely points at the
// body bytes, which is enough here because the exchange is over before this function returns. One
// value serves for the connect, send and receive time-outs.
Exchanged Send(const std::string& url, int timeoutMs = 2000, const std::string& body = {})
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.contentType = "application/json; charset=\"UTF-8\"";
    request.connectTimeoutMs = request.sendTimeoutMs = request.recvTimeoutMs = timeoutMs;
    request.body = body.data();
    request.bodyLen = static_cast<std::uint32_t>(body.size());
    Exchanged out;
    const auto start = std::chrono::steady_clock::now();
    out.result = CBrantix::HttpClientSynSend(out.link, out.recv, request);
    out.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The body is copied by length, which keeps zero bytes, and before the link is closed, so the
    // copy does not depend on how long the link keeps its memory.
    if (out.recv.body)
        out.body.assign(out.recv.body, out.recv.bodyLen);
    if (out.link != -1)
        CBrantix::HttpClostClientLink(out.link);
    return out;
}

// Binds to port 0, notes the number the system chose and closes the acceptor on return. Nothing
// listens there afterwards, so a connection is refused until a test puts a server on it; the port
// is not reserved in the meantime.
unsigned short FreePort()
{
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

} // namespace

// --- HTTP ---------------------------------------------------------------------

TEST(BrantixHttp, CompleteReplyIsTakenWholeAndTheRequestSentAsGiven)
{
    // The object takes 7 bytes, the zero 1 and the tail 4, which makes the 12 that the header
    // announces. A client that treated the body as a C string would stop after 7.
    const std::string body("{\"a\":1}\0tail", 12); // a zero byte inside
    CHttpScript script("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: 12\r\n\r\n" +
                           body,
                       Ending::Close);
    const std::string sent("x\0y", 3);
    // The plus sign in the query has to reach the server as it is, neither turned into a blank nor
    // encoded.
    const Exchanged out = Send(script.url("/atelon/v1/framework/users?MT=GET&SID=a+b"), 2000, sent);
    ASSERT_EQ(out.result, BRANTIX_OK);
    EXPECT_EQ(out.recv.status, 200);
    EXPECT_EQ(out.recv.contentLength, 12u);
    EXPECT_EQ(out.recv.contentType, "application/json; charset=UTF-8");
    EXPECT_EQ(out.body, body);
    EXPECT_NE(out.link, -1);

    const RecordedRequest req = script.last();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.target, "/atelon/v1/framework/users?MT=GET&SID=a+b");
    // The port belongs in the Host header because it is not the default one for HTTP.
    EXPECT_EQ(req.host, "127.0.0.1:" + std::to_string(script.server().port()));
    EXPECT_EQ(req.contentType, "application/json; charset=\"UTF-8\"");
    EXPECT_EQ(req.body, sent);
}

// Replies that do not arrive whole fail within the exchange's time-out.
TEST(BrantixHttp, BrokenRepliesFailWithinTheirTimeOut)
{
    // The head promises 100 bytes and the rows using it send far fewer, 14 in the first. The
    // client therefore still expects data when the ending comes, and the kind of ending decides
    // which error it reports.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n";
    const struct {
        const char* name;
        std::string reply;
        Ending ending;
        int result;
    } rows[] = {
        {"half a body, then closed", head + "{\"code\":\"0-0\",", Ending::Close, BRANTIX_ERR_SHORT_BODY},
        {"reset mid-reply", head + "{\"code\":", Ending::Reset, BRANTIX_ERR_READ},
        {"stalls in the body", head + "{\"code\":", Ending::Stall, BRANTIX_ERR_TIMEOUT},
        {"stalls before the head", "", Ending::Stall, BRANTIX_ERR_TIMEOUT},
        {"closed without a reply", "", Ending::Close, BRANTIX_ERR_READ},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Ending::Close, BRANTIX_ERR_BAD_REPLY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CHttpScript script(row.reply, row.ending);
        // Connect, send and receive each get 300 ms, so the 5 s allowed below leave ample room for
        // a slow machine and still catch an exchange that hangs.
        const Exchanged out = Send(script.url("/x"), 300);
        EXPECT_EQ(out.result, row.result);
        EXPECT_LT(out.took, 5s) << "the exchange must end by its time-out";
        // The part of the body that did arrive is not handed out with a failed result.
        EXPECT_EQ(out.recv.bodyLen, 0u);
        EXPECT_EQ(out.recv.body, nullptr);
    }
}

TEST(BrantixHttp, StatusAndUnusableRequests)
{
    CHttpScript notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", Ending::Close);
    const Exchanged out = Send(notFound.url("/nope"));
    // The result tells whether the exchange worked, the status what the server answered, so a 404
    // still counts as a successful exchange.
    EXPECT_EQ(out.result, BRANTIX_OK);
    EXPECT_EQ(out.recv.status, 404);

    const std::string refused = "http://127.0.0.1:" + std::to_string(FreePort()) + "/x";
    EXPECT_EQ(Send(refused).result, BRANTIX_ERR_CONNECT);

    // In order: no address at all, another scheme, no host, a port with a letter in it, and a port
    // above 65535. No link is opened for any of them, so there is none to close.
    for (const char* bad : {"", "ftp://127.0.0.1/x", "http://", "http://127.0.0.1:80x/", "http://h:123456/"}) {
        const Exchanged e = Send(bad);
        EXPECT_EQ(e.result, BRANTIX_ERR_BAD_PARAM) << bad;
        EXPECT_EQ(e.link, -1) << bad;
    }
    HttpRequest noBody;
    noBody.url = notFound.url("/x");
    noBody.bodyLen = 5; // a length without bytes
    int link = -1;
    HttpClientRecv recv;
    EXPECT_EQ(CBrantix::HttpClientSynSend(link, recv, noBody), BRANTIX_ERR_BAD_PARAM);
    EXPECT_EQ(CBrantix::HttpClostClientLink(12345678), BRANTIX_ERR_BAD_PARAM);
}

// --- WebSocket ----------------------------------------------------------------

namespace {

struct Event {
    int type;
    std::string payload;
    int error;
};

// Collects the events of one connection; flags a callback that comes after
// Stop returned.
class CEvents final {
public:
    // The library calls a plain function, so the object comes in through the user pointer that was
    // set in the parameters. The payload is copied by length into the event, which makes it
    // independent of the library's buffer once the callback returns.
    static void Callback(int, const WebsocketRecv& recv, void* user)
    {
        auto* self = static_cast<CEvents*>(user);
        if (self->stopReturned.load())
            self->lateCallbacks.fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_events.push_back({recv.type, std::string(recv.data ? recv.data : "", recv.len), recv.error});
        }
        self->m_cv.notify_all();
        // The hook runs after the event is stored and with the mutex released, so it may stop the
        // connection or look at the events. It also means that waitFor can return while the hook
        // is still at work; tests that need the hook's result have to wait for that separately.
        if (self->hook)
            self->hook(recv);
    }

    // Waits until `count` events of `type` arrived; false on time-out.
    bool waitFor(int type, int count = 1, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The count covers all events since the object was made, so waiting for two is met at once
        // if both came earlier.
        return m_cv.wait_for(lock, timeout, [&] { return countLocked(type) >= count; });
    }

    int count(int type)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return countLocked(type);
    }

    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    std::function<void(const WebsocketRecv&)> hook; // set before the connection starts
    std::atomic<bool> stopReturned{false};
    std::atomic<int> lateCallbacks{0};

private:
    int countLocked(int type) const
    {
        int n = 0;
        for (const auto& e : m_events)
            n += e.type == type;
        return n;
    }

    std::mutex m_mutex; // guards m_events
    std::condition_variable m_cv;
    std::vector<Event> m_events;
};

// A WebSocket server: records each upgrade's target and the messages it
// receives, then plays its script.
class CWsScript final {
public:
    struct Frame {
        bool binary;
        std::string payload;
    };

    // With readUntilEnd the server keeps receiving after its own frames are sent. A port other
    // than 0 places it where a client is already trying to connect.
    CWsScript(std::vector<Frame> frames, Ending ending, unsigned short port = 0, bool readUntilEnd = false)
        : m_frames(std::move(frames)), m_ending(ending), m_readUntilEnd(readUntilEnd),
          m_server([this](tcp::socket& s) { serve(s); }, port)
    {
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(m_server.port()); }
    unsigned short port() const { return m_server.port(); }

    std::vector<std::string> targets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_targets;
    }
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Waits up to 10 s for a total of n messages, since a send that succeeded on the client says
    // nothing yet about arrival here.
    bool waitReceived(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, 10s, [&] { return m_received.size() >= n; });
    }

    CScriptedServer& server() { return m_server; }

private:
    void serve(tcp::socket& socket)
    {
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        beast::error_code ec;
        // The upgrade request is read as ordinary HTTP, so that its target can be noted; the
        // accept below then answers the request already parsed.
        http::read(socket, buffer, req, ec);
        if (ec)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Noted before the upgrade is answered, so a client that knows it is connected can
            // count on finding its target here.
            m_targets.emplace_back(req.target());
        }
        // The stream merely refers to the socket, so the plain connection can still be reset or
        // held open underneath it.
        websocket::stream<tcp::socket&> ws(socket);
        ws.accept(req, ec);
        if (ec)
            return;
        for (const auto& f : m_frames) {
            ws.binary(f.binary);
            ws.write(asio::buffer(f.payload), ec);
        }
        // This loop is left by a read error, such as the client going away, and then the function
        // returns, so the chosen ending is not played in this mode.
        if (m_readUntilEnd) {
            for (;;) {
                // A new buffer for each message, because reading appends and would otherwise put
                // the earlier messages in front.
                beast::flat_buffer in;
                ws.read(in, ec);
                if (ec)
                    return;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.push_back(beast::buffers_to_string(in.data()));
                }
                m_cv.notify_all();
            }
        }
        if (m_ending == Ending::Close) {
            ws.close(websocket::close_code::normal, ec);
            beast::flat_buffer rest;
            ws.read(rest, ec); // until the client's close reply
            return;
        }
        End(socket, m_ending, m_server); // Stall: reads nothing, so pings go unanswered
    }

    std::vector<Frame> m_frames;
    Ending m_ending;
    bool m_readUntilEnd;
    std::mutex m_mutex; // guards m_targets and m_received
    std::condition_variable m_cv;
    std::vector<std::string> m_targets;
    std::vector<std::string> m_received;
    CScriptedServer m_server; // last: its handlers use the members above
};

// Short delays keep the tests quick: a retry after 50 ms and a ping each 100 ms. The idle time of
// 5 s is long enough to stay out of the way unless a test lowers it. The events object is passed
// by address and has to outlive the connection.
WebsocketClientParam Param(const std::string& url, CEvents& events)
{
    WebsocketClientParam param;
    param.url = url;
    param.connectTimeoutMs = 1000;
    param.idleTimeoutMs = 5000;
    param.reconnectDelayMs = 50;
    param.pingIntervalMs = 100;
    param.userData = &events;
    return param;
}

// The handle starts at -1, and a failed EXPECT does not end the calling test, so a caller can look
// for -1 itself.
int Create(const WebsocketClientParam& param)
{
    int handle = -1;
    EXPECT_EQ(CBrantix::WebsocketClientSynCreat(handle, param, &CEvents::Callback), BRANTIX_OK);
    return handle;
}

// The flag is raised after the first stop has returned, so callbacks that were still finishing
// during the stop are not counted as late. The second stop must fail because the handle no longer
// exists.
void StopAndCheck(int handle, CEvents& events)
{
    EXPECT_EQ(CBrantix::WebsocketClientStop(handle), BRANTIX_OK);
    events.stopReturned = true;
    EXPECT_EQ(CBrantix::WebsocketClientStop(handle), BRANTIX_ERR_BAD_PARAM) << "released once";
}

// Stops a handle left open by a failed assertion before its server goes.
struct HandleGuard {
    // A reference, so the guard stops whatever handle the variable holds at the end of the scope.
    // Declare it after the events and the server: it is then destroyed first, while the callbacks
    // still have their target and before the server waits for its handlers. After a normal stop
    // the extra call is merely refused.
    int& handle;
    ~HandleGuard() { CBrantix::WebsocketClientStop(handle); }
};

class BrantixWebSocket : public ::testing::Test {
protected:
    // Starting and stopping the library is counted, and each test holds one count for its whole
    // run.
    void SetUp() override { CBrantix::BrantixInit(); }
    void TearDown() override { CBrantix::BrantixUnInit(); }
};

} // namespace

TEST_F(BrantixWebSocket, FramesArriveWholeAndParametersArePercentEncoded)
{
    CWsScript server({{false, "{\"type\":\"alarmMessage\"}"}, {true, std::string("0ab\0cd", 6)}, {false, ""}},
                     Ending::Stall, 0, true);
    CEvents events;
    int handle = Create(Param(server.url(), events));
    HandleGuard guard{handle};
    ASSERT_NE(handle, -1);
    // The handle exists but has not been started, which gives a different error from that for an
    // unknown handle.
    EXPECT_EQ(CBrantix::WebsocketClientSend(handle, TEXT_MSG, "x", 1, true), BRANTIX_ERR_NOT_CONNECTED);
    CBrantix::WebsocketClientSetParam(handle, "SID", "id,a+b/c= &");
    ASSERT_EQ(CBrantix::WebsocketClientStart(handle), BRANTIX_OK);
    ASSERT_TRUE(events.waitFor(ESTABLISH_MSG));
    // Two text events are expected because the empty frame counts as a message too.
    ASSERT_TRUE(events.waitFor(TEXT_MSG, 2));
    ASSERT_TRUE(events.waitFor(BINARY_MSG));

    const auto all = events.events();
    // Other events such as the establishment are left out, so the three frames can be compared in
    // the order in which they were sent.
    std::vector<Event> frames;
    for (const auto& e : all)
        if (e.type == TEXT_MSG || e.type == BINARY_MSG)
            frames.push_back(e);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].payload, "{\"type\":\"alarmMessage\"}");
    EXPECT_EQ(frames[1].payload, std::string("0ab\0cd", 6)); // not cut at the zero byte
    EXPECT_EQ(frames[2].payload, "");
    // Comma, plus, slash, equals, blank and ampersand arrive as %2C, %2B, %2F, %3D, %20 and %26.
    // The blank does not become a plus, and a bare ampersand would have begun another parameter.
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/?SID=id%2Ca%2Bb%2Fc%3D%20%26"}));

    const std::string binary("\0\1", 2);
    EXPECT_EQ(CBrantix::WebsocketClientSend(handle, TEXT_MSG, "hello", 5, true), BRANTIX_OK);
    EXPECT_EQ(CBrantix::WebsocketClientSend(handle, BINARY_MSG, binary.data(), 2, true), BRANTIX_OK);
    ASSERT_TRUE(server.waitReceived(2));
    EXPECT_EQ(server.received(), (std::vector<std::string>{"hello", binary}));
    StopAndCheck(handle, events);
    EXPECT_EQ(events.count(CLOSE_MSG), 0) << "a stop is not a CLOSE_MSG";
    EXPECT_EQ(events.lateCallbacks.load(), 0);
}

// A connection that cannot be made is tried again, with the values last set,
// until the server is there.
TEST_F(BrantixWebSocket, RefusedConnectionIsRetriedWithTheLastParameters)
{
    const unsigned short port = FreePort();
    CEvents events;
    int handle = -1;
    // The hook refers to the handle variable, which receives its value below, before the
    // connection is started and the first event can come.
    events.hook = [&](const WebsocketRecv& recv) {
        if (recv.type == RECONN_SUCC)
            CBrantix::WebsocketClientSetParam(handle, "SID", "fresh");
    };
    handle = Create(Param("ws://127.0.0.1:" + std::to_string(port), events));
    HandleGuard guard{handle};
    CBrantix::WebsocketClientSetParam(handle, "SID", "first");
    ASSERT_EQ(CBrantix::WebsocketClientStart(handle), BRANTIX_OK);
    // Two failed attempts prove that the client went on by itself after the first one.
    ASSERT_TRUE(events.waitFor(NO_TYPE, 2));
    ASSERT_TRUE(events.waitFor(RECONN_START, 1));
    EXPECT_EQ(events.count(ESTABLISH_MSG), 0);

    // Takes the very port that the client has been trying, so the next attempt gets through.
    CWsScript server({}, Ending::Stall, port);
    ASSERT_TRUE(events.waitFor(ESTABLISH_MSG));
    EXPECT_GE(events.count(RECONN_SUCC), 1);
    // One upgrade was seen and it carries "fresh", so the value set in the hook was in place
    // before that request was built; "first" never reached the server.
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/?SID=fresh"}));
    for (const auto& e : events.events()) {
        if (e.type == NO_TYPE) {
            EXPECT_EQ(e.error, BRANTIX_ERR_CONNECT);
        }
    }
    StopAndCheck(handle, events);
    EXPECT_EQ(events.lateCallbacks.load(), 0);
}

// An established connection that ends is reported once and not tried again.
TEST_F(BrantixWebSocket, EndOfAnEstablishedConnectionIsReportedOnce)
{
    const struct {
        const char* name;
        Ending ending;
        int idleMs;
    } rows[] = {
        {"close frame", Ending::Close, 5000},
        {"reset", Ending::Reset, 5000},
        {"pings unanswered", Ending::Stall, 300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CWsScript server({{false, "hi"}}, row.ending);
        CEvents events;
        WebsocketClientParam param = Param(server.url(), events);
        // The rows that end through the server keep 5 s, so the idle check cannot get in first.
        // The last row has 300 ms, about three ping intervals, and nothing but the silence can end
        // it.
        param.idleTimeoutMs = row.idleMs;
        int handle = Create(param);
        HandleGuard guard{handle};
        ASSERT_EQ(CBrantix::WebsocketClientStart(handle), BRANTIX_OK);
        ASSERT_TRUE(events.waitFor(CLOSE_MSG));
        std::this_thread::sleep_for(300ms); // more than the reconnect delay
        EXPECT_EQ(events.count(CLOSE_MSG), 1);
        EXPECT_EQ(events.count(RECONN_START), 0);
        // Counted on the server's side, so a silent new attempt would show even if the client
        // reported none.
        EXPECT_EQ(server.server().connections(), 1);
        // The handle outlives its connection: the send finds it but has nothing to send on, and
        // the handle still has to be stopped.
        EXPECT_EQ(CBrantix::WebsocketClientSend(handle, TEXT_MSG, "x", 1, true), BRANTIX_ERR_NOT_CONNECTED);
        StopAndCheck(handle, events);
        EXPECT_EQ(events.lateCallbacks.load(), 0);
    }
}

// A peer that answers the pings keeps a quiet connection open well past the
// idle time-out: the time-out counts from the last frame received (a pong
// included), not from the establishment.
TEST_F(BrantixWebSocket, QuietConnectionWhosePingsAreAnsweredStaysOpen)
{
    CWsScript server({{false, "hi"}}, Ending::Stall, 0, true); // reads, so its stream answers pings
    CEvents events;
    WebsocketClientParam param = Param(server.url(), events);
    param.idleTimeoutMs = 300;
    int handle = Create(param);
    HandleGuard guard{handle};
    ASSERT_EQ(CBrantix::WebsocketClientStart(handle), BRANTIX_OK);
    ASSERT_TRUE(events.waitFor(TEXT_MSG));
    std::this_thread::sleep_for(1200ms); // four idle time-outs
    EXPECT_EQ(events.count(CLOSE_MSG), 0);
    // The missing CLOSE_MSG alone could also mean that a loss went unnoticed; a message that
    // arrives shows that the connection still works.
    EXPECT_EQ(CBrantix::WebsocketClientSend(handle, TEXT_MSG, "still", 5, true), BRANTIX_OK);
    ASSERT_TRUE(server.waitReceived(1));
    StopAndCheck(handle, events);
    EXPECT_EQ(events.lateCallbacks.load(), 0);
}

// Stops at awkward moments: while the connection is being retried, from
// inside the CLOSE_MSG callback, and from another thread while that
// callback runs. Each releases the handle once and no callback follows.
TEST_F(BrantixWebSocket, StopDuringRetryOrCloseReleasesTheHandleOnce)
{
    {
        SCOPED_TRACE("during retries");
        CEvents events;
        WebsocketClientParam param = Param("ws://127.0.0.1:" + std::to_string(FreePort()), events);
        // Without a delay the attempts follow each other closely, which makes it likely that the
        // stop falls into the middle of one.
        param.reconnectDelayMs = 0;
        int handle = Create(param);
        HandleGuard guard{handle};
        CBrantix::WebsocketClientStart(handle);
        ASSERT_TRUE(events.waitFor(RECONN_START, 3));
        StopAndCheck(handle, events);
        // Leaves time for a straggling callback to show up before the count is read.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(events.lateCallbacks.load(), 0);
    }
    {
        SCOPED_TRACE("from inside CLOSE_MSG");
        CWsScript server({}, Ending::Close);
        CEvents events;
        int handle = -1;
        // The value -100 marks that the hook has not stored a result yet, and the loop below polls
        // for its change.
        std::atomic<int> stopResult{-100};
        events.hook = [&](const WebsocketRecv& recv) {
            if (recv.type == CLOSE_MSG)
                stopResult = CBrantix::WebsocketClientStop(handle);
        };
        handle = Create(Param(server.url(), events));
        HandleGuard guard{handle};
        CBrantix::WebsocketClientStart(handle);
        ASSERT_TRUE(events.waitFor(CLOSE_MSG));
        // The event is visible before the hook has run, so this waits up to 200 times 10 ms, or 2
        // s, for the stop inside it to return.
        for (int i = 0; i < 200 && stopResult.load() == -100; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(stopResult.load(), BRANTIX_OK);
        // The stop from inside the callback has already released the handle.
        EXPECT_EQ(CBrantix::WebsocketClientStop(handle), BRANTIX_ERR_BAD_PARAM);
    }
    {
        SCOPED_TRACE("from another thread during CLOSE_MSG");
        CWsScript server({}, Ending::Reset);
        CEvents events;
        std::atomic<bool> inCallback{false};
        std::atomic<bool> callbackDone{false};
        events.hook = [&](const WebsocketRecv& recv) {
            if (recv.type != CLOSE_MSG)
                return;
            inCallback = true;
            std::this_thread::sleep_for(100ms); // the stop must wait for this
            callbackDone = true;
        };
        int handle = Create(Param(server.url(), events));
        HandleGuard guard{handle};
        CBrantix::WebsocketClientStart(handle);
        // Waits up to 5 s until the hook is really running, so that the stop below meets a
        // callback in progress.
        for (int i = 0; i < 1000 && !inCallback.load(); ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(inCallback.load());
        // Called while the hook sleeps on the library's side. Had it returned early, callbackDone
        // would still be false in the next check.
        EXPECT_EQ(CBrantix::WebsocketClientStop(handle), BRANTIX_OK);
        EXPECT_TRUE(callbackDone.load()) << "Stop returned while the callback ran";
        events.stopReturned = true;
        EXPECT_EQ(CBrantix::WebsocketClientStop(handle), BRANTIX_ERR_BAD_PARAM);
    }
}

TEST_F(BrantixWebSocket, CountedUnInitStopsOpenConnections)
{
    CWsScript server({}, Ending::Stall);
    CEvents events;
    int handle = Create(Param(server.url(), events));
    HandleGuard guard{handle};
    CBrantix::WebsocketClientStart(handle);
    ASSERT_TRUE(events.waitFor(ESTABLISH_MSG));
    // SetUp took the first count, so this makes two.
    CBrantix::BrantixInit();
    CBrantix::BrantixUnInit(); // one of two: still running
    // The handle is still known after one count was given back, so the connection was left alone.
    EXPECT_EQ(CBrantix::WebsocketClientSetParam(handle, "k", "v"), BRANTIX_OK);
    CBrantix::BrantixUnInit();
    events.stopReturned = true;
    // Giving back the last count stopped the connection and released its handle, so there is
    // nothing left for this call to stop.
    EXPECT_EQ(CBrantix::WebsocketClientStop(handle), BRANTIX_ERR_BAD_PARAM);
    CBrantix::BrantixInit(); // balances the fixture's TearDown
    EXPECT_EQ(events.lateCallbacks.load(), 0);

    // Any value other than -1 would do: it shows that a failed creation writes -1 instead of
    // leaving the variable alone.
    int bad = 7;
    WebsocketClientParam noScheme;
    noScheme.url = "127.0.0.1:80";
    EXPECT_EQ(CBrantix::WebsocketClientSynCreat(bad, noScheme, &CEvents::Callback), BRANTIX_ERR_BAD_PARAM);
    EXPECT_EQ(bad, -1);
}
