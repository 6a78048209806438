// The device list (deviceManagement/devices, MT=GET, queryType 1) for 256
// devices of four channels each, handled in process by the service's
// pipeline (route, SID and permission checks, the store read, the reply
// built with the protocol classes and printed; a device renamed between
// iterations, so that each list reads and builds again, and a second case
// with nothing changed, answered from the reply already printed), against cJSON building and
// printing the same document directly from values already in memory; and
// the same list over the loopback (one kept-alive connection, one request
// at a time, so that every thread hand-off of the service counts) against
// an echo server of this process that answers each request with a body of
// the same size.
// Run: build/bench/bench_CaddonDeviceList

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include "Common/Protocol/Contract/Constants.h"
#include "bench/platform/Caddon/BenchService.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace {

namespace contract = protocol::contract;

// 256 devices unless ATELON_BENCH_DEVICES names another count, for the
// figures' growth with the size of the list.
const int kDevices = [] {
    const char* text = std::getenv("ATELON_BENCH_DEVICES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 && n <= 100000 ? n : 256;
}();
constexpr int kChannelsPerDevice = 4;

std::string hexGuid(int kind, int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "{B0000000-0000-4000-%04X-%012X}", kind, n);
    return text;
}

// A service on a temporary folder with a logged-in super user and the
// devices and channels in its store.
struct Fixture {
    std::unique_ptr<caddon::CService> service;
    caddon::HttpRequest listRequest;
    std::vector<caddon::DeviceRow> devices;
    std::vector<caddon::ChannelRow> channels;

    Fixture()
    {
        benchsupport::LoggedInService started = benchsupport::StartLoggedInService();
        service = std::move(started.service);
        const std::string sid = started.sid;

        for (int d = 0; d < kDevices; ++d) {
            caddon::DeviceRow row;
            row.guid = hexGuid(0x8000, d);
            row.alias = "Camera " + std::to_string(d);
            row.address = "127.0." + std::to_string(20 + d / 250) + "." + std::to_string(1 + d % 250);
            row.port = 8000;
            row.username = "admin";
            row.passwordEnc = "c2VhbGVkIHBhc3N3b3Jk";
            row.passwordIv = std::string(16, 'i');
            row.serialNo = "VA-BENCH-" + std::to_string(100000 + d);
            row.category = d % 4;
            row.softwareVersion = "V1.2.0 build 240601";
            row.realTimeThermalType = 1;
            row.sequence = d + 1;
            devices.push_back(row);
            for (int c = 1; c <= kChannelsPerDevice; ++c) {
                caddon::ChannelRow ch;
                ch.guid = hexGuid(0x8100, d * kChannelsPerDevice + c);
                ch.deviceGuid = row.guid;
                ch.no = c;
                ch.name = "Channel " + std::to_string(c);
                ch.type = c % 2;
                channels.push_back(ch);
            }
        }
        if (!service->store()->Write("benchDevices", [this](Ostrel::CSQLite3Conn& db) {
                for (const auto& row : devices)
                    caddon::devicestore::InsertDevice(db, row);
                for (const auto& ch : channels)
                    caddon::devicestore::InsertChannel(db, ch);
                return true;
            })) {
            std::abort();
        }
        listRequest.method = "POST";
        listRequest.path = "/atelon/v1/deviceManagement/devices";
        listRequest.query = {{"SID", sid}, {"MT", "GET"}};
        listRequest.body = "{\"deviceQueryCondition\":{\"queryType\":1,\"deviceCategoryFilterList\":[],"
                           "\"deviceFieldFilterList\":[],\"resourceFieldFilterList\":[]}}";
        listRequest.contentType = contract::kRequestContentType;
    }
    ~Fixture() { service->Stop(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The same document as the service's reply, built key by key with cJSON
// and printed as the service prints it, without white space.
std::string directDocument(const Fixture& f)
{
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "code", "0-0");
    cJSON_AddStringToObject(root, "msg", "");
    cJSON* data = cJSON_AddObjectToObject(root, "data");
    cJSON* list = cJSON_AddArrayToObject(data, "deviceResponseList");
    std::size_t next = 0;
    for (const caddon::DeviceRow& d : f.devices) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "guid", d.guid.c_str());
        cJSON_AddStringToObject(o, "alias", d.alias.c_str());
        cJSON_AddNumberToObject(o, "deviceCategory", d.category);
        cJSON_AddNumberToObject(o, "deviceType", d.deviceType);
        cJSON_AddNumberToObject(o, "deviceClass", d.deviceClass);
        cJSON_AddNumberToObject(o, "addMode", d.addMode);
        cJSON_AddStringToObject(o, "address", d.address.c_str());
        cJSON_AddNumberToObject(o, "port", d.port);
        cJSON_AddStringToObject(o, "username", d.username.c_str());
        cJSON_AddStringToObject(o, "password", "");
        cJSON_AddStringToObject(o, "serialNo", d.serialNo.c_str());
        cJSON_AddBoolToObject(o, "isOnline", false);
        cJSON_AddStringToObject(o, "code", "0-0");
        cJSON_AddStringToObject(o, "loginIp", d.address.c_str());
        cJSON_AddNumberToObject(o, "loginPort", d.port);
        cJSON* fail = cJSON_AddObjectToObject(o, "loginFailParam");
        cJSON_AddBoolToObject(fail, "lock", false);
        cJSON_AddNumberToObject(fail, "retryTimes", 0);
        cJSON_AddNumberToObject(fail, "lockTime", 0);
        cJSON_AddNumberToObject(o, "startChanNo", 1);
        cJSON_AddNumberToObject(o, "startDChanNo", 0);
        cJSON_AddNumberToObject(o, "startTalkDChan", 0);
        cJSON_AddNumberToObject(o, "audioChanNum", 0);
        cJSON_AddNumberToObject(o, "encodeType", 0);
        cJSON_AddStringToObject(o, "softwareVersion", d.softwareVersion.c_str());
        cJSON_AddNumberToObject(o, "support", d.support);
        cJSON_AddNumberToObject(o, "support1", d.support1);
        cJSON_AddNumberToObject(o, "support2", d.support2);
        cJSON_AddNumberToObject(o, "support4", d.support4);
        cJSON_AddNumberToObject(o, "multiStreamProto", 0);
        cJSON_AddNumberToObject(o, "encryptLevel", d.encryptLevel);
        cJSON_AddNumberToObject(o, "sdkLoginMode", 0);
        cJSON* chans = cJSON_AddArrayToObject(o, "channelList");
        for (int c = 0; c < kChannelsPerDevice; ++c, ++next) {
            const caddon::ChannelRow& ch = f.channels[next];
            cJSON* co = cJSON_CreateObject();
            cJSON_AddNumberToObject(co, "type", ch.type);
            cJSON_AddStringToObject(co, "guid", ch.guid.c_str());
            cJSON_AddStringToObject(co, "name", ch.name.c_str());
            cJSON_AddNumberToObject(co, "no", ch.no);
            cJSON_AddBoolToObject(co, "enable", ch.enable);
            cJSON_AddBoolToObject(co, "online", false);
            cJSON_AddBoolToObject(co, "enablePicture", ch.enablePicture);
            cJSON_AddItemToArray(chans, co);
        }
        cJSON_AddNumberToObject(o, "deviceTypeEx", d.deviceTypeEx);
        cJSON_AddStringToObject(o, "comConnParam", "");
        cJSON_AddNumberToObject(o, "realTimeThermalType", d.realTimeThermalType);
        cJSON_AddItemToArray(list, o);
    }
    char* printed = cJSON_PrintUnformatted(root);
    std::string text(printed ? printed : "");
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

// Renames one device between iterations (outside the timing): every list
// then reads the store and builds and prints its reply, as the first list
// after any change does.
void BM_DeviceListThroughService(benchmark::State& state)
{
    Fixture& f = fixture();
    const caddon::HttpReply first = f.service->Dispatch(f.listRequest);
    if (first.body.find("\"0-0\"") == std::string::npos || first.body.find(f.devices.back().guid) == std::string::npos) {
        state.SkipWithError("the service did not list the devices");
        return;
    }
    // Counted across repetitions, so that every rename is a change.
    static std::uint64_t round = 0;
    std::string previous = first.body;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string alias = "Renamed " + std::to_string(round);
        const std::string guid = f.devices[round % f.devices.size()].guid;
        ++round;
        if (!f.service->store()->Write("benchRename", [&](Ostrel::CSQLite3Conn& db) {
                db.Execute("UPDATE devices SET alias = ? WHERE guid = ?", {alias, guid});
                return true;
            })) {
            state.SkipWithError("the rename failed");
            break;
        }
        state.ResumeTiming();
        caddon::HttpReply reply = f.service->Dispatch(f.listRequest);
        state.PauseTiming();
        // The reply was built anew: it shows the new name.
        if (reply.body == previous || reply.body.find(alias) == std::string::npos) {
            state.SkipWithError("the list was not read again after the change");
            break;
        }
        previous = std::move(reply.body);
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(first.body.size());
}

// The same list with nothing changed between iterations: the reply the
// service already printed.
void BM_DeviceListThroughServiceUnchanged(benchmark::State& state)
{
    Fixture& f = fixture();
    const caddon::HttpReply first = f.service->Dispatch(f.listRequest);
    if (first.body.find(f.devices.back().guid) == std::string::npos) {
        state.SkipWithError("the service did not list the devices");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.service->Dispatch(f.listRequest).body);
    }
    state.counters["bytes"] = static_cast<double>(first.body.size());
}

void BM_DeviceListCJSONDirect(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string sample = directDocument(f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(directDocument(f));
    }
    state.counters["bytes"] = static_cast<double>(sample.size());
}

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

// Answers every request of its one connection with a fixed body, on one
// thread, until the connection closes.
class EchoServer {
public:
    explicit EchoServer(std::string body)
        : m_body(std::move(body)), m_acceptor(m_io, {boost::asio::ip::make_address("127.0.0.1"), 0})
    {
        m_thread = std::thread([this] {
            beast::error_code ec;
            tcp::socket socket(m_io);
            m_acceptor.accept(socket, ec);
            beast::flat_buffer buffer;
            while (!ec) {
                http::request<http::string_body> req;
                http::read(socket, buffer, req, ec);
                if (ec)
                    break;
                http::response<http::string_body> res {http::status::ok, req.version()};
                res.set(http::field::content_type, "application/json");
                res.keep_alive(req.keep_alive());
                res.body() = m_body;
                res.prepare_payload();
                http::write(socket, res, ec);
            }
        });
    }
    ~EchoServer() { m_thread.join(); }
    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

private:
    std::string m_body;
    boost::asio::io_context m_io;
    tcp::acceptor m_acceptor;
    std::thread m_thread;
};

// Sends the list request again and again on one connection to the port;
// each reply is read whole.
void listOverLoopback(benchmark::State& state, std::uint16_t port)
{
    Fixture& f = fixture();
    boost::asio::io_context io;
    tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    std::string target = f.listRequest.path + "?";
    for (const auto& q : f.listRequest.query) {
        std::string value;
        for (unsigned char c : q.second) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            value += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        target += q.first + "=" + value + "&";
    }
    target.pop_back();
    http::request<http::string_body> req {http::verb::post, target, 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    req.set(http::field::content_type, f.listRequest.contentType);
    req.keep_alive(true);
    req.body() = f.listRequest.body;
    req.prepare_payload();
    beast::flat_buffer buffer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        http::write(socket, req);
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        bytes = res.body().size();
        if (res.result() != http::status::ok || res.body().find("\"0-0\"") == std::string::npos) {
            state.SkipWithError("no list in the reply");
            break;
        }
    }
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_DeviceListOverLoopback(benchmark::State& state)
{
    listOverLoopback(state, fixture().service->httpPort());
}

void BM_SameSizeEchoOverLoopback(benchmark::State& state)
{
    Fixture& f = fixture();
    EchoServer echo(f.service->Dispatch(f.listRequest).body);
    listOverLoopback(state, echo.port());
}

} // namespace

BENCHMARK(BM_DeviceListThroughService)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceListThroughServiceUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceListCJSONDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceListOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SameSizeEchoOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
