// 100,000 text pushes from the scripted peer through the network library,
// CWebSocketClient, CLongConnectionManager and CNotifyCenterManager to one
// observer, against a bare Beast WebSocket read loop that parses the same
// frames with cJSON_Parse.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cjson/cJSON.h>

#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

namespace {

constexpr int kPushes = 100000;

// The payloads are alike except for the guid, g0 to g99999, so each push is a distinct message of
// almost the same length.
std::vector<std::string> frames()
{
    std::vector<std::string> out;
    out.reserve(kPushes);
    for (int i = 0; i < kPushes; ++i) {
        out.push_back("{\"guid\":\"g" + std::to_string(i)
            + "\",\"type\":\"alarmMessage\",\"data\":{\"alarmContent\":{\"deviceGuid\":\"d1\",\"channelNo\":1,"
              "\"alarmType\":3,\"occurTime\":1760000000}}}");
    }
    return out;
}

// Counts notifications and wakes the waiting benchmark thread. The mutex guards both count and
// target, because notifications may arrive on another thread while the benchmark resets them.
struct CountingObserver final : clientframework::INotifyCenterManagerObserver {
    void onNotify(const Param&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        // Comparing with >= still wakes the waiter if more notifications arrive than expected.
        // Below the target nothing is signalled, which spares a wake-up per push.
        if (count >= target) {
            cv.notify_all();
        }
    }
    std::mutex mutex;
    std::condition_variable cv;
    long count = 0;
    long target = 0;
};

struct Fixture {
    testpeer::CTestPeer peer;
    testpeer::CPeerSession session;
    CountingObserver observer;
    // Built with the fixture, so making 100,000 strings stays outside the timed loops.
    std::vector<std::string> payloads = frames();
    Fixture()
    {
        testpeer::startRuntime();
        // The peer has to be started before its ports are read for the server address and the
        // session below.
        peer.start();
        // Every HTTP request the client makes gets the same short reply, so the push path is the
        // only traffic of weight.
        peer.setHandler([](const testpeer::RecordedRequest&) { return testpeer::jsonReply("0-0"); });
        clientframework::CSessionManager::getInstance()->setServerAddress({"127.0.0.1", peer.httpPort()});
        testpeer::openSessionDirectly(session, peer.wsPort());
        clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&observer);
    }
};

Fixture& fixture()
{
    // One fixture serves both benchmarks, so the peer is started and the observer registered only
    // once.
    static Fixture f;
    return f;
}

void BM_ClientPath(benchmark::State& state)
{
    Fixture& f = fixture();
    clientframework::CLongConnectionManager::getInstance()->connect("127.0.0.1", f.peer.wsPort());
    f.peer.waitForUpgrades(f.peer.wsUpgrades().size() + 1, 10000);
    for (auto _ : state) {
        {
            // The reset comes before the burst and under the lock. Done after it, pushes that had
            // already arrived would be wiped out and the wait would never end.
            std::lock_guard<std::mutex> lock(f.observer.mutex);
            f.observer.count = 0;
            f.observer.target = kPushes;
        }
        f.peer.wsSendTextBurst(f.payloads);
        std::unique_lock<std::mutex> lock(f.observer.mutex);
        // The predicate is tested before sleeping, so a burst that was counted before this line is
        // not missed. Waiting releases the mutex, which the observer needs in order to count.
        f.observer.cv.wait(lock, [&] { return f.observer.count >= kPushes; });
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
    clientframework::CSessionManager::getInstance()->stop();
    clientframework::CLongConnectionManager::getInstance()->disconnect();
    testpeer::flushNotifyLoop();
}
// Three iterations are 300,000 pushes. Wall-clock time is used because the work is done on other
// threads while this one sleeps, so its own CPU time would say little.
BENCHMARK(BM_ClientPath)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareBeast(benchmark::State& state)
{
    namespace asio = boost::asio;
    namespace websocket = boost::beast::websocket;
    Fixture& f = fixture();
    asio::io_context io;
    websocket::stream<asio::ip::tcp::socket> ws(io);
    // Connect, handshake and read are all blocking calls, so the io_context is never run.
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), f.peer.wsPort()});
    ws.handshake("127.0.0.1", "/");
    f.peer.waitForUpgrades(f.peer.wsUpgrades().size(), 10000);
    boost::beast::flat_buffer buffer;
    for (auto _ : state) {
        f.peer.wsSendTextBurst(f.payloads);
        // Reads one message for each payload, so nothing of this burst is left in the stream for
        // the next iteration.
        for (int i = 0; i < kPushes; ++i) {
            ws.read(buffer);
            const std::string text = boost::beast::buffers_to_string(buffer.data());
            // A read appends to the buffer, so the message must be consumed; otherwise the next
            // text would begin with this one. The buffer keeps its memory for reuse.
            buffer.consume(buffer.size());
            // cJSON_Parse needs terminated text, hence the string copy above. The tree belongs to
            // the caller and is freed in each round.
            cJSON* root = cJSON_Parse(text.c_str());
            benchmark::DoNotOptimize(root);
            cJSON_Delete(root);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
    boost::beast::error_code ignored;
    // The overload with an error code keeps a failed close from throwing after the measurement is
    // done.
    ws.close(websocket::close_code::normal, ignored);
}
BENCHMARK(BM_BareBeast)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
