#include "platform/Caddon/Servers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "platform/Caddon/Router.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using caddon::HttpReply;
using caddon::HttpRequest;

using Response = http::response<http::string_body>;

// Polls a condition that another thread makes true; false after `ms`.
template <class Pred>
bool Eventually(Pred pred, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// True once the peer closed `socket` (end of stream or reset) within `ms`;
// false when it stayed open that long. Bytes it sent meanwhile are dropped.
bool ClosedWithin(tcp::socket& socket, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p {socket.native_handle(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::recv(socket.native_handle(), buf, sizeof buf, 0);
        if (n <= 0)
            return true;
    }
}

// --- HTTP ---------------------------------------------------------------------

// A server whose dispatcher answers every known route with its path and
// method and everything else with 404, recording the requests it saw.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(caddon::ServerOptions {}); }

    void StartServer(const caddon::ServerOptions& options)
    {
        m_server = std::make_unique<caddon::CHttpServer>(options, [this](const HttpRequest& r) { return Dispatch(r); });
        ASSERT_TRUE(m_server->Start(0));
        ASSERT_NE(m_server->Port(), 0);
    }

    HttpReply Dispatch(const HttpRequest& request)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(request);
        }
        if (request.path == "/slow") {
            m_slowEntered.set_value();
            m_release.wait();
            return caddon::SuccessReply();
        }
        if (request.path == "/jpeg")
            return caddon::RawReply("\xFF\xD8jpeg", protocol::contract::kJpegContentType);
        if (request.path == "/large") {
            // More than the loopback socket buffers hold, so that a client
            // that reads nothing stalls the write.
            HttpReply reply = caddon::RawReply(std::string(64u << 20, 'x'), "text/plain");
            reply.afterFlush = [this] { ++m_flushed; };
            return reply;
        }
        if (request.path == "/pieces" || request.path == "/empty-pieces") {
            // More pieces than one batch of buffers, empty ones among them.
            HttpReply reply;
            reply.contentType = "text/plain";
            if (request.path == "/pieces")
                reply.pieces = Pieces();
            else
                reply.pieces = { "", "" };
            reply.afterFlush = [this] { ++m_flushed; };
            return reply;
        }
        if (request.path == "/flush") {
            HttpReply reply = caddon::SuccessReply();
            reply.afterFlush = [this] { ++m_flushed; };
            return reply;
        }
        const auto match = m_router.Match(request.path, caddon::CRouter::TunnelledMethod(request));
        if (!match.route) {
            HttpReply reply = caddon::EnvelopeReply(1, 404, "not found");
            reply.status = 404;
            return reply;
        }
        return caddon::RawReply(std::string(match.route->path) + " " + std::to_string(match.route->method),
                                "text/plain");
    }

    static std::vector<std::string> Pieces()
    {
        std::vector<std::string> pieces;
        for (int i = 0; i < 40; ++i)
            pieces.push_back(i % 7 == 3 ? std::string() : std::string(1000 * (i + 1), static_cast<char>('a' + i % 26)));
        return pieces;
    }

    std::vector<HttpRequest> Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(m_server->Port()); }

    http::request<http::string_body> Request(http::verb verb, const std::string& target, std::string body = {})
    {
        http::request<http::string_body> req {verb, target, 11};
        req.set(http::field::host, Host());
        req.set(http::field::content_type, protocol::contract::kRequestContentType);
        req.body() = std::move(body);
        req.prepare_payload();
        return req;
    }

    void Connect(tcp::socket& socket)
    {
        socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_server->Port()));
    }

    Response Exchange(tcp::socket& socket, http::request<http::string_body> req)
    {
        http::write(socket, req);
        Response res;
        beast::flat_buffer buffer;
        http::read(socket, buffer, res);
        return res;
    }

    Response Send(http::request<http::string_body> req)
    {
        tcp::socket socket(m_io);
        Connect(socket);
        return Exchange(socket, std::move(req));
    }

    // Raw bytes in, everything the server sent until it closed out.
    std::string Raw(const std::string& bytes)
    {
        tcp::socket socket(m_io);
        Connect(socket);
        asio::write(socket, asio::buffer(bytes));
        std::string out;
        beast::error_code ec;
        asio::read(socket, asio::dynamic_buffer(out), ec);
        return out;
    }

    static bool ClosedByPeer(tcp::socket& socket)
    {
        char c;
        beast::error_code ec;
        socket.read_some(asio::buffer(&c, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }

    asio::io_context m_io;
    caddon::CRouter m_router;
    std::unique_ptr<caddon::CHttpServer> m_server;
    std::mutex m_mutex;
    std::vector<HttpRequest> m_seen;
    std::promise<void> m_slowEntered;
    std::promise<void> m_releasePromise;
    std::shared_future<void> m_release = m_releasePromise.get_future().share();
    std::atomic<int> m_flushed {0};
};

TEST_F(HttpServerTest, WireMethodAndQueryReachTheRouteAndTheRequestIsFilled)
{
    struct Case {
        http::verb verb;
        const char* target;
        const char* expected; // "<route path> <method>" or empty for 404
    };
    const Case cases[] = {
        {http::verb::post, "/atelon/v1/framework/users/preinfo", "framework/users/preinfo 1"},
        {http::verb::get, "/atelon/v1/framework/users?SID=x", "framework/users 2"},
        {http::verb::post, "/atelon/v1/framework/users?SID=x&MT=GET", "framework/users 2"},
        {http::verb::post, "/atelon/v1/framework/users?MT=DELETE&SID=x", "framework/users 3"},
        {http::verb::post, "/atelon/v1/framework/users/login?sessionID=abc", "framework/users/login?sessionID={id} 1"},
        {http::verb::post, "/atelon/v1/deviceManagement/devices/refresh?SID=x", "deviceManagement/devices/refresh 1"},
        {http::verb::post, "/atelon/v1/framework/users/preinfo?MT=GET", ""},
        {http::verb::post, "/atelon/v1/nothing/here", ""},
        {http::verb::put, "/atelon/v1/framework/users/preinfo", ""},
    };
    for (const auto& c : cases) {
        const Response res = Send(Request(c.verb, c.target, "{\"a\":1}"));
        if (*c.expected) {
            EXPECT_EQ(res.result_int(), 200u) << c.target;
            EXPECT_EQ(res.body(), c.expected) << c.target;
        } else {
            EXPECT_EQ(res.result_int(), 404u) << c.target;
            EXPECT_NE(res.body().find("\"1-404\""), std::string::npos) << res.body();
        }
    }
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), std::size(cases));
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].path, "/atelon/v1/framework/users");
    EXPECT_EQ(seen[2].body, "{\"a\":1}");
    EXPECT_EQ(seen[2].contentType, protocol::contract::kRequestContentType);
    EXPECT_EQ(seen[2].query, (std::vector<std::pair<std::string, std::string>> {{"SID", "x"}, {"MT", "GET"}}));
}

TEST_F(HttpServerTest, RawAndPercentEncodedSidsArriveDecodedWithPlusKept)
{
    Send(Request(http::verb::post, "/atelon/v1/framework/users/keepalive?SID=abc,d+e/f=="));
    Send(Request(http::verb::post, "/atelon/v1/framework/users/keepalive?SID=abc%2Cd%2Be%2Ff%3D%3D"));
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& request : seen) {
        ASSERT_NE(caddon::QueryValue(request, "SID"), nullptr);
        EXPECT_EQ(*caddon::QueryValue(request, "SID"), "abc,d+e/f==");
        EXPECT_EQ(request.path, "/atelon/v1/framework/users/keepalive");
    }
}

TEST_F(HttpServerTest, ExactContentLengthNoChunkingAndKeepAlive)
{
    tcp::socket socket(m_io);
    Connect(socket);
    // Two requests on one connection; the content types of a JSON and a raw reply.
    const Response first = Exchange(socket, Request(http::verb::post, "/atelon/v1/nothing"));
    const Response second = Exchange(socket, Request(http::verb::post, "/jpeg"));
    for (const Response* res : {&first, &second}) {
        ASSERT_TRUE(res->has_content_length());
        EXPECT_EQ(std::stoul(std::string((*res)[http::field::content_length])), res->body().size());
        EXPECT_FALSE(res->chunked());
        EXPECT_EQ(res->count(http::field::transfer_encoding), 0u);
        EXPECT_TRUE(res->keep_alive());
    }
    EXPECT_EQ(first[http::field::content_type], protocol::contract::kJsonReplyContentType);
    EXPECT_EQ(second[http::field::content_type], protocol::contract::kJpegContentType);
    EXPECT_EQ(second.body(), "\xFF\xD8jpeg");

    // Connection: close from the client is honoured.
    auto last = Request(http::verb::post, "/atelon/v1/nothing");
    last.keep_alive(false);
    const Response third = Exchange(socket, last);
    EXPECT_FALSE(third.keep_alive());
    EXPECT_TRUE(ClosedByPeer(socket));
}

// A reply built in pieces goes out as their bytes in order under one exact
// Content-Length, and the connection serves the next request.
TEST_F(HttpServerTest, AReplyInPiecesArrivesWholeUnderItsLength)
{
    std::string whole;
    for (const std::string& piece : Pieces())
        whole += piece;
    tcp::socket socket(m_io);
    Connect(socket);
    const struct {
        const char* path;
        std::string body;
    } cases[] = { { "/pieces", whole }, { "/empty-pieces", "" }, { "/pieces", whole } };
    int flushed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Response res = Exchange(socket, Request(http::verb::post, c.path));
        EXPECT_EQ(res.result_int(), 200u);
        ASSERT_TRUE(res.has_content_length());
        EXPECT_EQ(std::stoul(std::string(res[http::field::content_length])), c.body.size());
        EXPECT_FALSE(res.chunked());
        EXPECT_EQ(res[http::field::content_type], "text/plain");
        EXPECT_TRUE(res.keep_alive());
        EXPECT_TRUE(res.body() == c.body) << res.body().size() << " bytes";
        // The step after the flush ran before the next request was read.
        ++flushed;
    }
    const Response last = Exchange(socket, Request(http::verb::post, "/jpeg"));
    EXPECT_EQ(last.body(), "\xFF\xD8jpeg");
    EXPECT_EQ(m_flushed.load(), flushed);
}

// A body that follows its header later and in pieces, and requests sent
// back to back in one write, each arrive whole and alone.
TEST_F(HttpServerTest, ALateBodyInPiecesAndBackToBackRequestsArriveWhole)
{
    tcp::socket socket(m_io);
    Connect(socket);
    const std::string head = "POST /atelon/v1/nothing HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 10\r\n\r\n";
    asio::write(socket, asio::buffer(head));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    asio::write(socket, asio::buffer(std::string("01234")));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    asio::write(socket, asio::buffer(std::string("56789")));
    beast::flat_buffer buffer;
    Response res;
    http::read(socket, buffer, res);
    EXPECT_EQ(res.result_int(), 404u);

    // Two requests in one write, the second starting inside the same read.
    const std::string two = "POST /jpeg HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 3\r\n\r\nabc" +
                            "POST /atelon/v1/framework/users/preinfo HTTP/1.1\r\nHost: " + Host() +
                            "\r\nContent-Length: 2\r\n\r\nde";
    asio::write(socket, asio::buffer(two));
    Response jpeg;
    http::read(socket, buffer, jpeg);
    Response preinfo;
    http::read(socket, buffer, preinfo);
    EXPECT_EQ(jpeg.body(), "\xFF\xD8jpeg");
    EXPECT_EQ(preinfo.body(), "framework/users/preinfo 1");

    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].body, "0123456789");
    EXPECT_EQ(seen[1].body, "abc");
    EXPECT_EQ(seen[2].body, "de");
}

TEST_F(HttpServerTest, OriginOrForeignHostIsRefusedWith403BeforeDispatch)
{
    const std::string port = std::to_string(m_server->Port());
    struct Case {
        const char* name;
        std::string host; // empty: no Host field
        const char* origin;
    };
    const Case cases[] = {
        {"Origin", "127.0.0.1:" + port, "http://example.test"},
        {"empty Origin", "127.0.0.1:" + port, ""},
        {"foreign name", "example.test:" + port, nullptr},
        {"other port", "127.0.0.1:1", nullptr},
        {"no port", "127.0.0.1", nullptr},
        {"name that ends like loopback", "evil127.0.0.1:" + port, nullptr},
        {"no Host", "", nullptr},
    };
    for (const auto& c : cases) {
        auto req = Request(http::verb::post, "/atelon/v1/framework/users/preinfo");
        if (c.host.empty())
            req.erase(http::field::host);
        else
            req.set(http::field::host, c.host);
        if (c.origin)
            req.set(http::field::origin, c.origin);
        tcp::socket socket(m_io);
        Connect(socket);
        const Response res = Exchange(socket, req);
        EXPECT_EQ(res.result_int(), 403u) << c.name;
        EXPECT_NE(res.body().find("\"1-403\""), std::string::npos) << c.name;
        EXPECT_TRUE(ClosedByPeer(socket)) << c.name;
    }
    EXPECT_TRUE(Seen().empty());

    // Both loopback names pass.
    for (const std::string& host : {"127.0.0.1:" + port, "localhost:" + port, "LocalHost:" + port}) {
        auto req = Request(http::verb::post, "/atelon/v1/framework/users/preinfo");
        req.set(http::field::host, host);
        EXPECT_EQ(Send(req).result_int(), 200u) << host;
    }
}

TEST_F(HttpServerTest, OversizeBodyGets413WithEnvelopeAndClose)
{
    const std::string log = "/atelon/v1/log/logs?SID=x";
    struct Case {
        const char* name;
        std::string target;
        std::size_t size;
        unsigned status;
    };
    const Case cases[] = {
        {"at the limit", "/atelon/v1/framework/users", 1u << 20, 200},
        {"one byte over", "/atelon/v1/framework/users", (1u << 20) + 1, 413},
        {"log route takes more", log, 2u << 20, 200},
        {"log route at its limit", log, 8u << 20, 200},
        {"log route over its limit", log, (8u << 20) + 1, 413},
    };
    for (const auto& c : cases) {
        tcp::socket socket(m_io);
        Connect(socket);
        const Response res = Exchange(socket, Request(http::verb::post, c.target, std::string(c.size, 'x')));
        EXPECT_EQ(res.result_int(), c.status) << c.name;
        if (c.status == 413) {
            EXPECT_NE(res.body().find("\"1-400\""), std::string::npos) << c.name;
            EXPECT_FALSE(res.keep_alive()) << c.name;
            EXPECT_TRUE(ClosedByPeer(socket)) << c.name;
        }
    }
    EXPECT_EQ(Seen().size(), 3u);
}

TEST_F(HttpServerTest, ChunkedBodyOverTheLimitAndBrokenRequests)
{
    std::string chunked = "POST /atelon/v1/framework/users HTTP/1.1\r\nHost: " + Host() +
                          "\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 17; ++i)
        chunked += "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    chunked += "0\r\n\r\n";
    const struct {
        const char* name;
        std::string bytes;
        const char* status;
    } cases[] = {
        {"chunked over 1 MiB", chunked, "HTTP/1.1 413"},
        {"garbage", "\x01\x02 nonsense\r\n\r\n", "HTTP/1.1 400"},
        {"bad version", "POST / HTTP/9\r\n\r\n", "HTTP/1.1 400"},
        {"header too large", "POST / HTTP/1.1\r\nHost: " + Host() + "\r\nX: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431"},
    };
    for (const auto& c : cases) {
        const std::string out = Raw(c.bytes);
        EXPECT_EQ(out.compare(0, 12, c.status), 0) << c.name << ": " << out.substr(0, 40);
        EXPECT_NE(out.find("\"1-400\""), std::string::npos) << c.name;
    }
    EXPECT_TRUE(Seen().empty());
}

TEST_F(HttpServerTest, SlowDispatchDoesNotStallOtherConnections)
{
    auto slow = std::async(std::launch::async, [this] { return Send(Request(http::verb::post, "/slow")); });
    m_slowEntered.get_future().wait();
    EXPECT_EQ(Send(Request(http::verb::post, "/atelon/v1/framework/users/preinfo")).result_int(), 200u);
    m_releasePromise.set_value();
    EXPECT_EQ(slow.get().result_int(), 200u);
}

TEST_F(HttpServerTest, AfterFlushRunsOnceAfterTheReplyWasWritten)
{
    EXPECT_EQ(Send(Request(http::verb::post, "/flush")).result_int(), 200u);
    EXPECT_TRUE(Eventually([this] { return m_flushed.load() == 1; }));
}

// Each read of a connection has its time-out: a client that sends nothing,
// half a header, half a body, or nothing more after a reply is closed.
TEST_F(HttpServerTest, EveryReadTimeOutClosesItsConnection)
{
    m_server->Stop();
    caddon::ServerOptions options;
    options.headerTimeout = std::chrono::milliseconds(300);
    options.bodyTimeout = std::chrono::milliseconds(300);
    options.idleTimeout = std::chrono::milliseconds(300);
    StartServer(options);
    const std::string head = "POST /atelon/v1/nothing HTTP/1.1\r\nHost: " + Host() + "\r\n";
    const struct {
        const char* what;
        std::string sent;
        bool request; // a whole request first, then silence
    } cases[] = {
        {"silent", "", false},
        {"half a header", head, false},
        {"half a body", head + "Content-Length: 10\r\n\r\n01234", false},
        {"kept alive and idle", "", true},
        {"idle after the first byte of the next request", "P", true},
    };
    for (const auto& c : cases) {
        tcp::socket socket(m_io);
        Connect(socket);
        if (c.request) {
            EXPECT_EQ(Exchange(socket, Request(http::verb::post, "/jpeg")).result_int(), 200u) << c.what;
        }
        if (!c.sent.empty())
            asio::write(socket, asio::buffer(c.sent));
        EXPECT_TRUE(ClosedWithin(socket, 10000)) << c.what;
    }
}

// A client that sends a request and reads none of its reply is dropped once
// the write time-out passes, also after requests that kept the connection
// alive have moved its deadlines on: the write ends (its after-flush step
// runs) and the connection closes.
TEST_F(HttpServerTest, AWriteTimeOutClosesAClientThatDoesNotRead)
{
    m_server->Stop();
    caddon::ServerOptions options;
    options.writeTimeout = std::chrono::milliseconds(300);
    // The reads' time-outs lie far beyond the wait below.
    options.headerTimeout = std::chrono::minutes(10);
    options.idleTimeout = std::chrono::minutes(10);
    StartServer(options);
    tcp::socket socket(m_io);
    Connect(socket);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Exchange(socket, Request(http::verb::post, "/jpeg")).result_int(), 200u);
    const auto req = Request(http::verb::post, "/large");
    http::write(socket, req);
    EXPECT_TRUE(Eventually([this] { return m_flushed.load() == 1; }, 60000));
    EXPECT_TRUE(ClosedWithin(socket, 60000));
}

TEST_F(HttpServerTest, StopFinishesInFlightClosesIdleAndRestartsOnANewPort)
{
    tcp::socket idle(m_io);
    Connect(idle);
    auto slow = std::async(std::launch::async, [this] { return Send(Request(http::verb::post, "/slow")); });
    m_slowEntered.get_future().wait();
    auto stop = std::async(std::launch::async, [this] { m_server->Stop(5000); });
    EXPECT_TRUE(ClosedByPeer(idle));
    m_releasePromise.set_value();
    const Response res = slow.get();
    EXPECT_EQ(res.result_int(), 200u);
    EXPECT_FALSE(res.keep_alive());
    stop.get();
    m_server->Stop(); // a second call does nothing
    EXPECT_EQ(m_server->Port(), 0);

    // The same object serves again.
    ASSERT_TRUE(m_server->Start(0));
    EXPECT_EQ(Send(Request(http::verb::post, "/atelon/v1/framework/users/preinfo")).result_int(), 200u);
    EXPECT_FALSE(m_server->Start(0)); // already running
    m_server->Stop();
}

TEST(HttpServerStop, ADispatcherPastTheBoundHasItsConnectionClosed)
{
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    caddon::CHttpServer server(caddon::ServerOptions {}, [&](const HttpRequest&) {
        entered.set_value();
        released.wait();
        return caddon::SuccessReply();
    });
    ASSERT_TRUE(server.Start(0));
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server.Port()));
    const std::string req = "POST /x HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                            "\r\nContent-Length: 0\r\n\r\n";
    asio::write(socket, asio::buffer(req));
    entered.get_future().wait();
    auto stop = std::async(std::launch::async, [&] { server.Stop(50); });
    // The bound passes: the connection is closed without a reply.
    std::string out;
    beast::error_code ec;
    asio::read(socket, asio::dynamic_buffer(out), ec);
    EXPECT_TRUE(out.empty());
    release.set_value();
    stop.get();
}

TEST(HttpServerStart, PortInUseFails)
{
    caddon::CHttpServer first(caddon::ServerOptions {}, [](const HttpRequest&) { return caddon::SuccessReply(); });
    ASSERT_TRUE(first.Start(0));
    caddon::CHttpServer second(caddon::ServerOptions {}, [](const HttpRequest&) { return caddon::SuccessReply(); });
    EXPECT_FALSE(second.Start(first.Port()));
    EXPECT_EQ(second.Port(), 0);
}

// A server in a child process whose open-file limit is `limit`: many silent
// connections (several times the limit) do not keep a new request from its
// answer, and the oldest of them are the ones closed. Past the cap (the
// limit less the margin) the server makes room itself; with no margin it
// runs out of descriptors first and makes room then.
TEST(HttpServerFileLimit, ManySilentConnectionsDoNotStopANewRequest)
{
    const struct {
        const char* what;
        std::size_t margin;
    } cases[] = {
        {"the cap below the limit", 128},
        {"out of descriptors", 0},
    };
    constexpr rlim_t kLimit = 64;
    constexpr int kSilent = 3 * kLimit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int toParent[2];
        int toChild[2];
        ASSERT_EQ(::pipe(toParent), 0);
        ASSERT_EQ(::pipe(toChild), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const rlimit lowered {kLimit, kLimit};
            if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
                ::_exit(3);
            caddon::ServerOptions options;
            options.ioThreads = 1;
            options.fileMargin = c.margin;
            options.headerTimeout = std::chrono::minutes(10); // only the limit closes anything
            options.idleTimeout = std::chrono::minutes(10);
            caddon::CHttpServer server(options, [](const HttpRequest&) { return caddon::SuccessReply(); });
            if (!server.Start(0))
                ::_exit(4);
            const std::uint16_t port = server.Port();
            if (::write(toParent[1], &port, sizeof port) != sizeof port)
                ::_exit(5);
            char done;
            while (::read(toChild[0], &done, 1) < 0 && errno == EINTR) {
            }
            server.Stop();
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        std::uint16_t port = 0;
        ASSERT_EQ(::read(toParent[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
        const tcp::endpoint at(asio::ip::address_v4::loopback(), port);

        asio::io_context io;
        std::vector<std::unique_ptr<tcp::socket>> silent;
        for (int i = 0; i < kSilent; ++i) {
            silent.push_back(std::make_unique<tcp::socket>(io));
            silent.back()->connect(at);
        }
        tcp::socket fresh(io);
        fresh.connect(at);
        const std::string req = "POST /atelon/v1/framework/users/login HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(port) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        asio::write(fresh, asio::buffer(req));
        // Without room made the request waits until a connection goes away.
        pollfd p {fresh.native_handle(), POLLIN, 0};
        const bool answered = ::poll(&p, 1, 10000) == 1;
        EXPECT_TRUE(answered);
        if (answered) {
            std::string out;
            beast::error_code ec;
            asio::read(fresh, asio::dynamic_buffer(out), ec);
            EXPECT_EQ(out.compare(0, 12, "HTTP/1.1 200"), 0) << out.substr(0, 80);
        }
        EXPECT_TRUE(ClosedWithin(*silent.front(), 5000)) << "the oldest one made room";
        silent.clear();

        ::close(toChild[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ::close(toParent[0]);
    }
}

// Requests the inline check accepts are dispatched on the I/O thread (one
// here), the others on the handler pool; a throwing inline dispatcher gets
// the same 500 as a pooled one and the server serves on.
TEST(HttpServerInline, AcceptedRequestsRunOnTheIoThreadTheOthersOnThePool)
{
    std::mutex mutex;
    std::map<std::string, std::set<std::thread::id>> threads;
    caddon::ServerOptions options;
    options.ioThreads = 1;
    caddon::CHttpServer server(
        options,
        [&](const HttpRequest& request) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                threads[request.path.substr(0, 2)].insert(std::this_thread::get_id());
            }
            if (request.path == "/i-throws")
                throw std::runtime_error("broken handler");
            return caddon::SuccessReply();
        },
        [](const HttpRequest& request) { return request.path.rfind("/i", 0) == 0; });
    ASSERT_TRUE(server.Start(0));
    auto post = [&](const std::string& path) {
        asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server.Port()));
        http::request<http::string_body> req {http::verb::post, path, 11};
        req.set(http::field::host, "127.0.0.1:" + std::to_string(server.Port()));
        req.prepare_payload();
        http::write(socket, req);
        Response res;
        beast::flat_buffer buffer;
        http::read(socket, buffer, res);
        return res.result_int();
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(post("/inline"), 200u);
        EXPECT_EQ(post("/pooled"), 200u);
    }
    EXPECT_EQ(post("/i-throws"), 500u);
    EXPECT_EQ(post("/inline"), 200u);
    server.Stop();

    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(threads["/i"].size(), 1u); // the one I/O thread, the throwing call included
    ASSERT_FALSE(threads["/p"].empty());
    for (const std::thread::id& pooled : threads["/p"])
        EXPECT_EQ(threads["/i"].count(pooled), 0u);
}

// --- WebSocket ----------------------------------------------------------------

// The upgrade check accepts "good-<name>" for the session "<name>".
class WsServerTest : public ::testing::Test {
protected:
    void SetUp() override { Make(caddon::ServerOptions {}); }

    void Make(const caddon::ServerOptions& options)
    {
        m_server.reset();
        m_server = std::make_unique<caddon::CWebSocketServer>(
            options,
            [this](const std::string& sid, std::string& sessionId) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_sids.push_back(sid);
                }
                if (sid.compare(0, 5, "good-") != 0)
                    return false;
                sessionId = sid.substr(5);
                return true;
            },
            [this](const std::string& sessionId, const std::string& envelope) {
                return sessionId == m_gone ? std::string() : "0sealed(" + sessionId + ")" + envelope;
            });
        ASSERT_TRUE(m_server->Start(0));
    }

    using Ws = websocket::stream<tcp::socket>;

    // Opens a push connection; null when refused.
    std::unique_ptr<Ws> Open(const std::string& target, const std::string& host = std::string())
    {
        auto ws = std::make_unique<Ws>(m_io);
        ws->next_layer().connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_server->Port()));
        beast::error_code ec;
        ws->handshake(host.empty() ? "127.0.0.1:" + std::to_string(m_server->Port()) : host, target, ec);
        if (ec)
            return nullptr;
        return ws;
    }

    // The status of a raw upgrade request the client library does not shape.
    unsigned RawUpgrade(const std::string& target, const std::string& host, const char* origin,
                        const char* key = "dGhlIHNhbXBsZSBub25jZQ==")
    {
        tcp::socket socket(m_io);
        socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_server->Port()));
        http::request<http::empty_body> req {http::verb::get, target, 11};
        req.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(m_server->Port()) : host);
        req.set(http::field::upgrade, "websocket");
        req.set(http::field::connection, "Upgrade");
        if (key)
            req.set(http::field::sec_websocket_key, key);
        req.set(http::field::sec_websocket_version, "13");
        if (origin)
            req.set(http::field::origin, origin);
        http::write(socket, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        beast::error_code ec;
        http::read(socket, buffer, res, ec);
        return ec ? 0 : res.result_int();
    }

    std::unique_ptr<Ws> OpenSession(const std::string& name)
    {
        auto ws = Open("/?SID=good-" + name);
        EXPECT_TRUE(ws) << name;
        EXPECT_TRUE(Eventually([&] { return Connected().count(name) == 1; })) << name;
        return ws;
    }

    std::set<std::string> Connected() const
    {
        const auto ids = m_server->ConnectedSessions();
        return std::set<std::string>(ids.begin(), ids.end());
    }

    // The next frame: its text and whether it was binary; empty text and
    // `closed` when the server closed the connection.
    struct Frame {
        std::string text;
        bool binary = false;
        bool closed = false;
    };
    static Frame Next(Ws& ws)
    {
        beast::flat_buffer buffer;
        beast::error_code ec;
        ws.read(buffer, ec);
        Frame frame;
        if (ec) {
            frame.closed = true;
            return frame;
        }
        frame.text = beast::buffers_to_string(buffer.data());
        frame.binary = ws.got_binary();
        return frame;
    }

    std::vector<std::string> Sids()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sids;
    }

    asio::io_context m_io;
    std::mutex m_mutex;
    std::vector<std::string> m_sids;
    std::string m_gone = "gone";
    std::unique_ptr<caddon::CWebSocketServer> m_server;
};

TEST_F(WsServerTest, UpgradeRefusals)
{
    const std::string port = std::to_string(m_server->Port());
    struct Case {
        const char* name;
        std::string target;
        std::string host;
        const char* origin;
    };
    const Case cases[] = {
        {"Origin", "/?SID=good-a", "", "http://example.test"},
        {"foreign Host", "/?SID=good-a", "example.test:" + port, nullptr},
        {"Host with another port", "/?SID=good-a", "localhost:1", nullptr},
        {"rejected SID", "/?SID=bad", "", nullptr},
        {"no SID", "/", "", nullptr},
        {"empty SID", "/?SID=", "", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawUpgrade(c.target, c.host, c.origin), 403u) << c.name;
    EXPECT_TRUE(Connected().empty());
    // Host and Origin are refused before the SID is looked at.
    EXPECT_EQ(Sids(), (std::vector<std::string> {"bad"}));
    // The other loopback name passes.
    EXPECT_NE(Open("/?SID=good-a", "localhost:" + port), nullptr);
    // A plain request that asks for no upgrade.
    tcp::socket socket(m_io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_server->Port()));
    const std::string plain = "GET /?SID=good-a HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n";
    asio::write(socket, asio::buffer(plain));
    std::string out;
    beast::error_code ec;
    asio::read(socket, asio::dynamic_buffer(out), ec);
    EXPECT_EQ(out.compare(0, 12, "HTTP/1.1 400"), 0) << out;
}

// The key must be 16 bytes in Base64; anything else is no upgrade (400).
TEST_F(WsServerTest, UpgradeKeyMustBeSixteenBytesInBase64)
{
    const struct {
        const char* key; // null: no key field
        unsigned status;
    } cases[] = {
        {"dGhlIHNhbXBsZSBub25jZQ==", 101},
        {"AAAAAAAAAAAAAAAAAAAAAA==", 101},
        {"/+/+/+/+/+/+/+/+/+/+/w==", 101},
        {"abc", 400},
        {"", 400},
        {nullptr, 400},
        {"dGhlIHNhbXBsZSBub25jZQ", 400},        // no padding
        {"dGhlIHNhbXBsZSBub25jZR==", 400},      // stray bits past byte 16
        {"dGhlIHNhbXBsZSBub25jZQ=A", 400},
        {"dGhlIHNhbXBsZSBub25j!Q==", 400},      // not of the alphabet
        {"dGhlIHNhbXBsZSBub25jZSBr", 400},      // 18 bytes
        {"dGhlIHNhbXBsZSBub25jZSBrZXk=", 400},  // 20 bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawUpgrade("/?SID=good-a", "", nullptr, c.key), c.status) << (c.key ? c.key : "(none)");
}

TEST_F(WsServerTest, SidIsDecodedOnceWithPlusKept)
{
    auto ws = Open("/?SID=good-a%2Bb+c%2C");
    ASSERT_TRUE(ws);
    EXPECT_EQ(Sids(), (std::vector<std::string> {"good-a+b+c,"}));
    EXPECT_TRUE(Eventually([&] { return Connected() == std::set<std::string> {"a+b+c,"}; }));
}

TEST_F(WsServerTest, TextAndBinaryFramesReachTheirAudience)
{
    auto a = OpenSession("a");
    auto b = OpenSession("b");
    auto gone = OpenSession("gone");
    // Frames from the client are ignored.
    a->write(asio::buffer(std::string("hello")));

    m_server->Push("{\"t\":1}", false);
    for (auto* ws : {a.get(), b.get(), gone.get()}) {
        const Frame f = Next(*ws);
        EXPECT_EQ(f.text, "{\"t\":1}");
        EXPECT_FALSE(f.binary);
    }
    // Binary: each session's sealed text; a session the sealer no longer knows gets nothing.
    m_server->Push("{\"t\":2}", true);
    m_server->PushTo("b", "{\"t\":3}", false);
    m_server->Push("{\"t\":4}", false, [](const std::string& id) { return id != "b"; });
    const Frame a2 = Next(*a);
    EXPECT_EQ(a2.text, "0sealed(a){\"t\":2}");
    EXPECT_TRUE(a2.binary);
    EXPECT_EQ(Next(*a).text, "{\"t\":4}");
    EXPECT_EQ(Next(*b).text, "0sealed(b){\"t\":2}");
    EXPECT_EQ(Next(*b).text, "{\"t\":3}");
    EXPECT_EQ(Next(*gone).text, "{\"t\":4}");
}

TEST_F(WsServerTest, SecondConnectionOfASessionReplacesTheFirst)
{
    auto first = OpenSession("a");
    auto other = OpenSession("b");
    auto second = Open("/?SID=good-a");
    ASSERT_TRUE(second);
    const Frame closed = Next(*first);
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(first->reason().code, websocket::close_code::normal);
    EXPECT_EQ(Connected(), (std::set<std::string> {"a", "b"}));
    m_server->PushTo("a", "x", false);
    EXPECT_EQ(Next(*second).text, "x");
}

TEST_F(WsServerTest, AtMostEightConnectionsButAReplacementIsAccepted)
{
    std::vector<std::unique_ptr<Ws>> open;
    for (int i = 0; i < 8; ++i)
        open.push_back(OpenSession("s" + std::to_string(i)));
    EXPECT_EQ(RawUpgrade("/?SID=good-ninth", "", nullptr), 403u);
    auto replacement = Open("/?SID=good-s3");
    EXPECT_TRUE(replacement);
    EXPECT_TRUE(Next(*open[3]).closed);
    EXPECT_EQ(Connected().size(), 8u);
}

TEST_F(WsServerTest, CloseSessionAndCloseAllSendANormalClose)
{
    auto a = OpenSession("a");
    auto b = OpenSession("b");
    auto c = OpenSession("c");
    m_server->CloseSession("a");
    EXPECT_TRUE(Next(*a).closed);
    EXPECT_EQ(a->reason().code, websocket::close_code::normal);
    EXPECT_TRUE(Eventually([&] { return Connected() == std::set<std::string> {"b", "c"}; }));
    m_server->CloseAll();
    for (auto* ws : {b.get(), c.get()}) {
        EXPECT_TRUE(Next(*ws).closed);
        EXPECT_EQ(ws->reason().code, websocket::close_code::normal);
    }
    EXPECT_TRUE(Eventually([&] { return Connected().empty(); }));
}

TEST_F(WsServerTest, QueueOverflowClosesOnlyTheSlowReader)
{
    caddon::ServerOptions options;
    options.pushQueueLimit = 4;
    Make(options);
    auto slow = OpenSession("slow");
    auto fast = OpenSession("fast");
    // The slow client never reads: once the socket buffers are full its
    // queue fills and the connection is dropped. The fast one reads along.
    const std::string big(256u << 10, 'p');
    for (int i = 0; i < 400 && Connected().count("slow"); ++i) {
        m_server->PushTo("slow", big, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Eventually([&] { return Connected().count("slow") == 0; }));
    m_server->PushTo("fast", "still here", false);
    EXPECT_EQ(Next(*fast).text, "still here");
    EXPECT_EQ(Connected(), std::set<std::string> {"fast"});
}

TEST_F(WsServerTest, StopClosesEverythingAndTheServerStartsAgainOnANewPort)
{
    auto a = OpenSession("a");
    m_server->Stop();
    EXPECT_TRUE(Next(*a).closed);
    EXPECT_TRUE(m_server->ConnectedSessions().empty());
    m_server->Push("after stop", false); // nothing to send to, no crash
    m_server->Stop();
    ASSERT_TRUE(m_server->Start(0));
    auto b = OpenSession("b");
    m_server->Push("again", false);
    EXPECT_EQ(Next(*b).text, "again");
}

TEST_F(WsServerTest, PushesFromManyThreadsWhileSessionsComeAndGo)
{
    auto a = OpenSession("a");
    std::vector<std::thread> pushers;
    for (int t = 0; t < 3; ++t)
        pushers.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
                m_server->Push("p" + std::to_string(t), t == 0);
        });
    for (int i = 0; i < 20; ++i) {
        auto b = Open("/?SID=good-b");
        ASSERT_TRUE(b);
        m_server->CloseSession("b");
    }
    for (auto& t : pushers)
        t.join();
    m_server->Stop();
}

} // namespace
