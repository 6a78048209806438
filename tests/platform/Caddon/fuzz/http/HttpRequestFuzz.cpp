// Raw request bytes as the HTTP listener reads them from a connection: the
// Beast parser under the listener's header and body limits, the Host and
// Origin check, the literal query parser, the tunnelled method and the
// router. Several requests may follow each other as on a keep-alive
// connection.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include "platform/Caddon/HttpChecks.h"
#include "platform/Caddon/Router.h"

namespace {

namespace http = boost::beast::http;

// Requests read from one input at most, as from one connection.
constexpr int kMaxRequests = 8;
// The port the Host field is checked against.
constexpr std::uint16_t kPort = 8080;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t PathPlaceholders(const protocol::routes::Route& route)
{
    const std::string path(route.path);
    return protocol::routes::PlaceholderCount(path.substr(0, path.find('?')).c_str());
}

// Feeds `data` to `parser` until it is done, needs more or fails; returns
// the bytes it took.
std::size_t Feed(http::request_parser<http::string_body>& parser, const std::uint8_t* data, std::size_t size,
                 boost::beast::error_code& ec, bool untilHeader)
{
    std::size_t used = 0;
    while (used < size && !parser.is_done() && !(untilHeader && parser.is_header_done())) {
        const std::size_t n = parser.put(boost::asio::buffer(data + used, size - used), ec);
        used += n;
        if (ec || n == 0)
            break;
    }
    return used;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const caddon::CRouter router;
    // Small limits, so that the fuzzer reaches them with short inputs.
    caddon::ServerOptions options;
    options.bodyLimit = 64;
    options.logBodyLimit = 512;

    std::size_t offset = 0;
    for (int i = 0; i < kMaxRequests && offset < size; ++i) {
        http::request_parser<http::string_body> parser;
        parser.eager(true);
        parser.header_limit(caddon::kHttpHeaderLimit);
        parser.body_limit(std::max(options.bodyLimit, options.logBodyLimit));
        boost::beast::error_code ec;
        offset += Feed(parser, data + offset, size - offset, ec, true);
        if (ec || !parser.is_header_done())
            return 0;

        const auto& header = parser.get();
        const std::string target(header.target());
        const std::size_t limit = caddon::BodyLimitForPath(caddon::TargetPath(target), options);
        const auto length = parser.content_length();
        if (length && *length > limit)
            return 0; // answered 413
        parser.body_limit(limit);
        offset += Feed(parser, data + offset, size - offset, ec, false);
        if (ec || !parser.is_done())
            return 0;

        const auto& req = parser.get();
        Check(req.body().size() <= limit);
        const bool allowed = req.find(http::field::origin) == req.end() && req.count(http::field::host) == 1 &&
                             caddon::HostIsLoopback(std::string(req[http::field::host]), kPort);
        (void)allowed; // refused requests are still routed here, to reach the router with any target

        caddon::HttpRequest request;
        request.method = std::string(req.method_string());
        caddon::FillFromTarget(request, target);
        Check(request.path.find('?') == std::string::npos);
        const int method = caddon::CRouter::TunnelledMethod(request);
        Check(method >= 0 && method <= 3);
        const caddon::RouteMatch match = router.Match(request.path, method);
        if (match.route) {
            Check(match.route->method == method);
            Check(match.params.size() == PathPlaceholders(*match.route));
            for (const auto& param : match.params)
                Check(!param.empty());
        } else {
            Check(match.params.empty());
        }
        if (!req.keep_alive())
            return 0;
    }
    return 0;
}
