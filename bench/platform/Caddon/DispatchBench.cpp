// users/time and a keep-alive with a valid SID through the service's whole
// pipeline (parse, route, state and SID checks, build, serialise) against
// the floor: Beast parsing the same request and serialising a fixed reply of
// the same size. Run: build/bench/bench_CaddonDispatch

#include <cstdlib>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cjson/cJSON.h>

#include "Common/Protocol/Contract/Constants.h"
#include "bench/platform/Caddon/BenchService.h"
#include "platform/Caddon/Router.h"
#include "platform/Caddon/Service.h"

namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace contract = protocol::contract;

// One service on a temporary folder with a registered super user and the
// raw request bytes of the two routes.
struct Fixture {
    std::unique_ptr<caddon::CService> service;
    std::string timeRequest;
    std::string keepAliveRequest;

    Fixture()
    {
        benchsupport::LoggedInService started = benchsupport::StartLoggedInService();
        service = std::move(started.service);
        const std::string sid = started.sid;

        auto request = [](const std::string& target) {
            return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Type: " +
                contract::kRequestContentType + "\r\nContent-Length: 0\r\n\r\n";
        };
        timeRequest = request("/atelon/v1/framework/users/time");
        std::string encoded;
        for (unsigned char c : sid) {
            static const char hex[] = "0123456789ABCDEF";
            if (std::isalnum(c)) {
                encoded += static_cast<char>(c);
            } else {
                encoded += '%';
                encoded += hex[c >> 4];
                encoded += hex[c & 15];
            }
        }
        keepAliveRequest = request("/atelon/v1/framework/users/keepalive?SID=" + encoded);
    }
    ~Fixture() { service->Stop(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

http::request<http::string_body> parse(const std::string& bytes)
{
    http::request_parser<http::string_body> parser;
    beast::error_code ec;
    parser.put(boost::asio::buffer(bytes), ec);
    if (ec) {
        std::abort();
    }
    return parser.release();
}

std::string serialise(http::response<http::string_body>& reply)
{
    reply.prepare_payload();
    std::ostringstream out;
    out << reply;
    return out.str();
}

// Raw bytes to reply bytes through the service's pipeline.
std::string throughService(caddon::CService& service, const std::string& bytes)
{
    const auto request = parse(bytes);
    caddon::HttpRequest in;
    in.method = std::string(request.method_string());
    const std::string target(request.target());
    const std::size_t q = target.find('?');
    in.path = target.substr(0, q);
    if (q != std::string::npos) {
        in.query = caddon::ParseQuery(target.substr(q + 1));
    }
    in.body = request.body();
    in.contentType = std::string(request[http::field::content_type]);
    caddon::HttpReply out = service.Dispatch(in);
    http::response<http::string_body> reply(static_cast<http::status>(out.status), 11);
    reply.set(http::field::content_type, out.contentType.empty() ? contract::kJsonReplyContentType : out.contentType);
    reply.body() = std::move(out.body);
    return serialise(reply);
}

// The floor: the same parse, a fixed reply of `size` body bytes.
std::string floorOnly(const std::string& bytes, const std::string& fixedBody)
{
    const auto request = parse(bytes);
    benchmark::DoNotOptimize(request);
    http::response<http::string_body> reply(http::status::ok, 11);
    reply.set(http::field::content_type, contract::kJsonReplyContentType);
    reply.body() = fixedBody;
    return serialise(reply);
}

void runService(benchmark::State& state, const std::string& bytes)
{
    auto& service = *fixture().service;
    // Only a success is measured: a refusal would skip the work.
    if (throughService(service, bytes).find("\"0-0\"") == std::string::npos) {
        state.SkipWithError("the service refused the request");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(throughService(service, bytes));
    }
}

void runFloor(benchmark::State& state, const std::string& bytes)
{
    auto& service = *fixture().service;
    // A reply body of the size the service gives.
    const std::string sample = throughService(service, bytes);
    const std::string fixedBody(sample.size() - sample.find("\r\n\r\n") - 4, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorOnly(bytes, fixedBody));
    }
}

void BM_TimeThroughService(benchmark::State& state)
{
    runService(state, fixture().timeRequest);
}
void BM_TimeBeastFloor(benchmark::State& state)
{
    runFloor(state, fixture().timeRequest);
}
void BM_KeepAliveThroughService(benchmark::State& state)
{
    runService(state, fixture().keepAliveRequest);
}
void BM_KeepAliveBeastFloor(benchmark::State& state)
{
    runFloor(state, fixture().keepAliveRequest);
}

BENCHMARK(BM_TimeThroughService);
BENCHMARK(BM_TimeBeastFloor);
BENCHMARK(BM_KeepAliveThroughService);
BENCHMARK(BM_KeepAliveBeastFloor);

} // namespace

BENCHMARK_MAIN();
