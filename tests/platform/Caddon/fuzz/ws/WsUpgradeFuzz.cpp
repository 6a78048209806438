// libFuzzer target: raw bytes as a WebSocket upgrade request to a live push
// listener on loopback. The upgrade check (Origin, Host, SID) sits inside the
// listener's session, so the bytes go over a socket: "@PORT@" in the input
// is replaced by the listener's port (the recorded seeds carry it so), and
// the SID "good-sid" is the one the check accepts.

#include <sys/socket.h>
#include <sys/time.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <boost/asio.hpp>
#include <easylogging++.h>

#include "platform/Caddon/Servers.h"

namespace {

constexpr char kPortMark[] = "@PORT@";
constexpr char kGoodSid[] = "good-sid";
// Each exchange waits at most this long for the listener's answer.
constexpr int kReadTimeoutMs = 200;

caddon::CWebSocketServer* startServer()
{
    // A line per refused upgrade would cost more than the exchange itself.
    el::Configurations quiet;
    quiet.setToDefault();
    quiet.setGlobally(el::ConfigurationType::Enabled, "false");
    el::Loggers::setDefaultConfigurations(quiet, true);
    caddon::ServerOptions options;
    options.ioThreads = 1;
    auto* server = new caddon::CWebSocketServer(
        options,
        [](const std::string& sid, std::string& sessionId) {
            if (sid != kGoodSid) {
                return false;
            }
            sessionId = "session-1";
            return true;
        },
        [](const std::string&, const std::string& envelope) { return "0" + envelope; });
    if (!server->Start(0)) {
        std::abort();
    }
    return server; // lives for the whole run
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static caddon::CWebSocketServer* server = startServer();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string port = std::to_string(server->Port());
    for (std::size_t at = bytes.find(kPortMark); at != std::string::npos; at = bytes.find(kPortMark, at)) {
        bytes.replace(at, std::strlen(kPortMark), port);
        at += port.size();
    }

    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({asio::ip::make_address("127.0.0.1"), server->Port()}, ec);
    if (ec) {
        return 0;
    }
    timeval timeout {0, kReadTimeoutMs * 1000};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    asio::write(socket, asio::buffer(bytes), ec);
    socket.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    char reply[4096];
    while (!ec) {
        socket.read_some(asio::buffer(reply), ec);
    }
    socket.close(ec);
    return 0;
}
