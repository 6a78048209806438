// The operation-log backup of 100 000 stored records over the service's real
// HTTP listener: the memory the service takes to build and send the reply,
// against the reply's own size. The client reads the reply through a small
// buffer, so the process's memory is the service's. Each iteration is one
// backup on one kept-alive connection; four in all.
//
// Counters: reply_MiB (the reply's body), peak_MiB_per_100k_rows (the largest
// rise of the resident size above its level before that backup, for 100 000
// rows), peak_over_reply (that rise divided by the reply's size), and the
// process's resident size before the first backup (rss_before_MiB), at its
// highest during them (peak_rss_MiB) and after the four (rss_after_MiB).
// Run: build/bench/bench_CaddonLogBackup

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "bench/platform/Caddon/BenchService.h"
#include "platform/Caddon/LogRepository.h"
#include "platform/Caddon/LogRoutes.h"
#include "platform/Caddon/Service.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
namespace contract = protocol::contract;

constexpr int kRows = 100000;
constexpr std::int64_t kFirstTime = 1765000000;
constexpr double kMiB = 1024.0 * 1024.0;

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 when absent.
double StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::strtod(line.c_str() + field.size() + 1, nullptr) * 1024.0;
    }
    return 0;
}

// Starts a new peak: the kernel's high-water mark drops to the resident size.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

struct Fixture {
    std::unique_ptr<caddon::CService> service;
    std::string folder;
    std::string sid;

    Fixture()
    {
        benchsupport::LoggedInService started = benchsupport::StartLoggedInService();
        service = std::move(started.service);
        folder = started.folder;
        sid = started.sid;
        {
            std::vector<caddon::OpLogRow> rows;
            rows.reserve(kRows);
            for (int i = 0; i < kRows; ++i) {
                caddon::OpLogRow r;
                r.time = kFirstTime + i;
                r.mainType = i % 5 == 0 ? caddon::kSystemLog : caddon::kOperationLog;
                r.logType = 1300 + i % 10;
                r.userName = "user" + std::to_string(i % 8);
                r.userGuid = "{user-" + std::to_string(i % 8) + "}";
                r.deviceName = "Camera " + std::to_string((i * 7) % 40);
                r.deviceCategory = i % 4;
                r.groupName = "Group " + std::to_string(i % 6);
                r.elementName = "Channel " + std::to_string(i % 12);
                r.elementType = i % 3;
                r.elementGuid = "{element-" + std::to_string(i % 12) + "}";
                r.detail = "operation number " + std::to_string(i) + " on the camera of the north gate";
                r.videoFileGuid = "{00000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "}";
                rows.push_back(std::move(r));
            }
            if (!service->logRoutesForTesting()->repository().InsertMany(rows))
                std::abort();
        }
        caddon::HttpRequest search;
        search.method = "POST";
        search.path = std::string(protocol::routes::kPathPrefix) + protocol::routes::kLogSearch.path;
        search.query = { { "SID", sid }, { "MT", "GET" } };
        search.contentType = contract::kRequestContentType;
        search.body = "{\"logCodition\":{\"isQuery\":true,\"logQueryCondition\":{\"userGUIDList\":[],"
                      "\"logType\":3},\"logFilterCondition\":{\"pageSize\":50,\"pageNo\":1,"
                      "\"sortRole\":\"time\",\"descending\":true}}}";
        if (service->Dispatch(search).body.find("\"0-0\"") == std::string::npos)
            std::abort();
    }
    ~Fixture()
    {
        service->Stop();
        service.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The request of a route with the SID; `get` tunnels MT=GET.
    std::string Request(const std::string& route, bool get) const
    {
        const std::string host = "127.0.0.1:" + std::to_string(service->httpPort());
        return "POST " + std::string(protocol::routes::kPathPrefix) + route + (get ? "?MT=GET&SID=" : "?SID=")
            + protocol::routes::PercentEncode(sid) + " HTTP/1.1\r\nHost: " + host
            + "\r\nContent-Type: " + contract::kRequestContentType + "\r\nContent-Length: 0\r\n\r\n";
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Sends `request` on the connection and reads the reply through a small
// buffer; the body's length, or -1 when the reply is not a 0-0 envelope.
long long Exchange(tcp::socket& socket, asio::streambuf& head, const std::string& request)
{
    asio::write(socket, asio::buffer(request));
    const std::size_t headEnd = asio::read_until(socket, head, "\r\n\r\n");
    std::string header(asio::buffers_begin(head.data()), asio::buffers_begin(head.data()) + headEnd);
    head.consume(headEnd);
    const std::size_t at = header.find("Content-Length: ");
    if (at == std::string::npos)
        return -1;
    long long left = std::atoll(header.c_str() + at + 16);
    const long long length = left;
    std::string start;
    std::vector<char> buffer(64 * 1024);
    while (left > 0) {
        std::size_t n = 0;
        if (head.size() > 0) {
            n = std::min<std::size_t>(head.size(), static_cast<std::size_t>(left));
            if (start.size() < 64)
                start.append(asio::buffers_begin(head.data()), asio::buffers_begin(head.data()) + n);
            head.consume(n);
        } else {
            n = socket.read_some(asio::buffer(buffer.data(), std::min<std::size_t>(buffer.size(), left)));
            if (start.size() < 64)
                start.append(buffer.data(), n);
        }
        left -= static_cast<long long>(n);
    }
    return start.find("\"code\":\"0-0\"") == std::string::npos ? -1 : length;
}

void BM_LogBackupMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), f.service->httpPort()));
    asio::streambuf head;
    const std::string backup = f.Request(protocol::routes::kLogBackup.path, true);
    // A small request after each backup on the same connection is read only
    // once the backup's reply was written and its step after the flush ran.
    const std::string keepAlive = f.Request(protocol::routes::kUserKeepAlive.path, false);
    if (Exchange(socket, head, keepAlive) < 0) {
        state.SkipWithError("the service did not answer");
        return;
    }
    const double before = StatusBytes("VmRSS");
    double peak = 0;
    double peakRss = 0;
    long long replyBytes = 0;
    for (auto _ : state) {
        const double start = StatusBytes("VmRSS");
        if (!ResetPeak()) {
            state.SkipWithError("the peak resident size cannot be reset");
            return;
        }
        replyBytes = Exchange(socket, head, backup);
        if (replyBytes < 0 || Exchange(socket, head, keepAlive) < 0) {
            state.SkipWithError("the service did not answer the backup");
            return;
        }
        const double high = StatusBytes("VmHWM");
        peak = std::max(peak, high - start);
        peakRss = std::max(peakRss, high);
    }
    const double after = StatusBytes("VmRSS");
    state.counters["reply_MiB"] = static_cast<double>(replyBytes) / kMiB;
    state.counters["peak_MiB_per_100k_rows"] = peak / kMiB * (100000.0 / kRows);
    state.counters["peak_over_reply"] = replyBytes > 0 ? peak / static_cast<double>(replyBytes) : 0;
    state.counters["rss_before_MiB"] = before / kMiB;
    state.counters["peak_rss_MiB"] = peakRss / kMiB;
    state.counters["rss_after_MiB"] = after / kMiB;
}

} // namespace

BENCHMARK(BM_LogBackupMemory)->Iterations(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
