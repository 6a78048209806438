// 200 log-ins sent at once over HTTP, each stretching its digest with the
// service's 200 000 PBKDF2 rounds (an unknown name costs what a known one
// does), with the stretching on the handler pool beside every other route
// against on the log-in pool of one thread per core. One iteration is the
// whole burst. Run: build/bench/bench_CaddonLogIn

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <easylogging++.h>

#include <unistd.h>

#include "bench/platform/Caddon/BenchService.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/Service.h"
#include "tests/platform/Caddon/host/LogInRequest.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

constexpr int kLogIns = 200;
// At this count one burst of kLogIns requests costs 200 x 200,000 = 40 million rounds, so the
// stretching outweighs the HTTP work around it.
constexpr int kRounds = 200000;

// Binding to port 0 lets the system choose an unused loopback port. The acceptor closes on return,
// which leaves the number free for the service to bind.
std::uint16_t FreePort()
{
    boost::asio::io_context io;
    tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

// One POST on a fresh connection; the reply body.
std::string Post(std::uint16_t port, const std::string& target, const std::string& body)
{
    // An exception leaving a sender thread would end the whole process, so a failed connect, write
    // or read comes back as an empty reply instead.
    try {
        boost::asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        http::request<http::string_body> req {http::verb::post, target, 11};
        req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
        req.set(http::field::content_type, "application/json; charset=\"UTF-8\"");
        req.body() = body;
        // Derives Content-Length from the body, so it must follow the assignment above; the empty
        // preinfo body gives a length of 0.
        req.prepare_payload();
        http::write(socket, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        return res.body();
    } catch (const std::exception&) {
        return std::string();
    }
}

struct Service {
    std::unique_ptr<caddon::CService> service;
    std::uint16_t port = 0;

    explicit Service(bool logInPool)
    {
        // Logging is switched off before the service exists, which keeps log output out of the
        // measured time.
        el::Configurations quiet;
        quiet.setToDefault();
        quiet.setGlobally(el::ConfigurationType::Enabled, "false");
        el::Loggers::setDefaultConfigurations(quiet, true);
        caddon::SetCredentialIterationsForTesting(kRounds);
        // mkdtemp writes the chosen name over the X's, so this must be a writable array. The slash
        // is added because file names are appended to the folder directly.
        char pattern[] = "/tmp/caddon-login-bench-XXXXXX";
        const std::string folder = std::string(mkdtemp(pattern)) + "/";
        port = FreePort();
        // The unnamed stream is destroyed at the end of this statement, so the settings are
        // flushed and closed before the service is given the folder.
        std::ofstream(folder + "Setup.xml") << "<?xml version=\"1.0\"?>\n<Configs><ServerPort><Http>" << port
                                            << "</Http><WebSocket>" << FreePort()
                                            << "</WebSocket><Web>0</Web></ServerPort></Configs>\n";
        service = std::make_unique<caddon::CService>(folder, caddon::CService::Events {});
        service->UseLogInPool(logInPool);
        // The three stages run in this order, and the first to fail stops the rest and aborts the
        // benchmark.
        if (!service->StartFirst() || !service->StartSecond() || !service->StartLast())
            std::abort();
    }
    ~Service() { service->Stop(); }

    // kLogIns log-in requests of an unknown user, each on its own pre-session.
    std::vector<std::pair<std::string, std::string>> Prepare() const
    {
        // Pre-sessions are fetched one after another, and the names run from nobody0 to nobody199,
        // so no two requests share a name.
        std::vector<std::pair<std::string, std::string>> requests;
        Base::Encrypt::CAES aes;
        for (int i = 0; i < kLogIns; ++i) {
            const caddontest::PreInfo pre =
                caddontest::ReadPreInfo(Post(port, "/atelon/v1/framework/users/preinfo", ""));
            std::string body;
            if (!caddontest::MakeLogInBody(body, aes, "login-bench", pre, "nobody" + std::to_string(i), "pw",
                                           pre.serverTime))
                std::abort();
            requests.emplace_back("/atelon/v1/framework/users/login?sessionID=" + pre.sessionId, body);
        }
        return requests;
    }
};

// Service start and stop lie outside the loop, and Prepare runs with the clock paused; the timed
// part is starting the threads, the exchanges and the joins.
void LogInBurst(benchmark::State& state, bool logInPool)
{
    Service service(logInPool);
    for (auto _ : state) {
        state.PauseTiming();
        const auto requests = service.Prepare();
        state.ResumeTiming();
        std::vector<std::thread> senders;
        // Sized before the first thread starts: each thread writes only its own element, so no
        // lock is needed and nothing is reallocated. The index is captured by value because the
        // loop goes on changing it.
        std::vector<std::string> replies(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            senders.emplace_back([&, i] { replies[i] = Post(service.port, requests[i].first, requests[i].second); });
        // The burst lasts until its slowest reply is in. Joining here also keeps the captured
        // references valid.
        for (std::thread& t : senders)
            t.join();
        state.PauseTiming();
        // Any code but the expected refusal marks the run as an error, since such a log-in may not
        // have done the stretching.
        for (const std::string& reply : replies)
            if (benchsupport::stringAt(reply, {"code"}) != "1-450")
                state.SkipWithError("a log-in was not refused as unknown");
        state.ResumeTiming();
    }
}

void BM_LogInsOnTheHandlerPool(benchmark::State& state) { LogInBurst(state, false); }
void BM_LogInsOnTheLogInPool(benchmark::State& state) { LogInBurst(state, true); }

// Wall time is reported because the benchmark's own thread mostly waits in join. Each of the three
// repetitions builds a new Service and sends one burst.
BENCHMARK(BM_LogInsOnTheHandlerPool)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogInsOnTheLogInPool)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
