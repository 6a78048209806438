// The baseline of the loopback load run: an HTTP server on 127.0.0.1 that
// answers every request with 200, the service's JSON content type and one
// fixed body, on as many I/O threads as the service uses (2 by default). It
// does nothing else, so the run's ratio is what the service's own work costs.
//
//   load_echo_server PORT BODY_LENGTH [IO_THREADS]
//
// It prints "listening <port>" once bound and runs until killed.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// The service's reply content type, so that headers weigh the same.
constexpr char kContentType[] = "application/json; charset=UTF-8";
// Requests larger than this are not what the run sends.
constexpr std::size_t kBodyLimit = 1u << 20;

// A JSON envelope padded to exactly `length` bytes (at least its frame).
std::string makeBody(std::size_t length)
{
    const std::string head = R"({"code":"0-0","msg":"","data":{"serverTime":")";
    const std::string tail = R"("}})";
    std::string body = head;
    if (length > head.size() + tail.size())
        body.append(length - head.size() - tail.size(), 'x');
    return body + tail;
}

class Session final : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<const std::string> body)
        : m_stream(std::move(socket)), m_body(std::move(body))
    {
    }
    void start() { read(); }

private:
    void read()
    {
        m_parser.emplace();
        m_parser->body_limit(kBodyLimit);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }
    void onRead(beast::error_code ec)
    {
        if (ec) {
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
            return;
        }
        const http::request<http::string_body>& request = m_parser->get();
        m_reply = {};
        m_reply.result(http::status::ok);
        m_reply.version(request.version());
        m_reply.set(http::field::content_type, kContentType);
        m_reply.keep_alive(request.keep_alive());
        m_reply.body() = *m_body;
        m_reply.prepare_payload();
        http::async_write(m_stream, m_reply, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->onWrite(ec);
        });
    }
    void onWrite(beast::error_code ec)
    {
        if (ec)
            return;
        if (!m_reply.keep_alive()) {
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
            return;
        }
        read();
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_reply;
    std::shared_ptr<const std::string> m_body;
};

class Listener final : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, tcp::acceptor& acceptor, std::shared_ptr<const std::string> body)
        : m_io(io), m_acceptor(acceptor), m_body(std::move(body))
    {
    }
    void accept()
    {
        m_acceptor.async_accept(asio::make_strand(m_io), [self = shared_from_this()](beast::error_code ec,
                                                                                       tcp::socket socket) {
            if (!ec)
                std::make_shared<Session>(std::move(socket), self->m_body)->start();
            self->accept();
        });
    }

private:
    asio::io_context& m_io;
    tcp::acceptor& m_acceptor;
    std::shared_ptr<const std::string> m_body;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: load_echo_server PORT BODY_LENGTH [IO_THREADS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const long length = std::atol(argv[2]);
    const int threads = argc > 3 ? std::atoi(argv[3]) : 2;
    if (port <= 0 || port > 65535 || length <= 0 || threads <= 0) {
        std::fprintf(stderr, "load_echo_server: bad port, length or thread count\n");
        return 2;
    }
    try {
        asio::io_context io(threads);
        tcp::acceptor acceptor(io);
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        auto body = std::make_shared<const std::string>(makeBody(static_cast<std::size_t>(length)));
        std::make_shared<Listener>(io, acceptor, body)->accept();
        std::cout << "listening " << port << std::endl;
        std::vector<std::thread> pool;
        for (int i = 1; i < threads; ++i)
            pool.emplace_back([&io] { io.run(); });
        io.run();
        for (std::thread& t : pool)
            t.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_echo_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
