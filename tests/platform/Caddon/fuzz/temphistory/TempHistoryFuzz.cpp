// Fuzz target of the temperature history routes: the input's first byte
// picks the route (history, stream, export) and the target (the camera, its
// device, an unknown GUID); the rest is the request body as the client would
// send it ({"HistoricalTempDataReq": {...}}: times, data types, rule names,
// export paths and series flags). The routes run on a store of their own
// holding one camera with stored samples, as a super user's requests.
// The export folder holds a planted symbolic link to a file outside and one
// to an outside folder; nothing may ever appear outside. A result that
// breaks what a caller relies on aborts.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <easylogging++.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Caddon/TempRoutes.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace {

namespace fs = std::filesystem;

// The camera's device, which has a row in the store but holds no samples itself; a success for it
// aborts in the history and stream branches.
constexpr char kDevice[] = "{F0000000-0000-4000-8000-000000000001}";
constexpr char kChannel[] = "{F0000000-0000-4000-8100-000000000101}";
// No row in the store carries this GUID, so it stands for a target that was deleted or never
// existed.
constexpr char kUnknown[] = "{F0000000-0000-4000-8000-0000000000FF}";
// 44 Base64 characters of 32 bytes.
constexpr char kDigest[] = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
// Stored samples: one per second from kT0, two rules.
constexpr std::int64_t kT0 = 1764997200;
// Per rule, so the store holds 2 * 150 = 300 raw rows.
constexpr int kSamples = 150;

// Unlike assert, this still stops the run in a build with NDEBUG, and libFuzzer keeps the input
// that led to the abort.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Counts what goes to each session.
class CCountingPushes final : public caddon::CPushHub {
public:
    // Broadcasts are dropped and not counted; only pushes addressed to one session matter to the
    // stream check.
    void Push(const std::string&, bool, const Audience&) override {}
    void PushTo(const std::string& sessionId, const std::string& envelope, bool) override
    {
        // The routes know one session, so a push addressed to another id is an error in itself.
        Check(sessionId == "fuzz");
        Check(envelope.find("\"HistoricalTempMessage\"") != std::string::npos);
        ++pushed;
    }
    void CloseSession(const std::string&) override {}
    void CloseAll() override {}
    std::vector<std::string> ConnectedSessions() const override { return {}; }
    // Set to zero before each route call, so it counts the pushes of one input.
    std::size_t pushed = 0;
};

// An error, such as the folder having vanished, yields false, so a Check on it also fails when the
// folder itself was removed.
bool Empty(const fs::path& dir)
{
    std::error_code ec;
    return fs::is_empty(dir, ec) && !ec;
}

// One store, the repositories over it and the routes under test. Members are built in declaration
// order, so `store` must stay ahead of those that take it, and it is destroyed after them. The
// constructor body then opens and fills the store; a failed Check there aborts on the first input.
struct Service {
    Service()
    {
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        caddon::SetCredentialIterationsForTesting(1);
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        // The process id keeps fuzzers running side by side out of each other's folders.
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ("temp-history-fuzz-" + std::to_string(::getpid()));
        // A run that aborted never reaches the destructor, so a folder left under the same process
        // id is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir / "outside");
        exportFolder = dir / "Export";
        caddon::StoreOptions options;
        options.path = (dir / "ServiceData.db").string();
        Check(store.Open(options));
        std::string userGuid;
        Check(users.RegisterSuperUser("admin", kDigest, userGuid) == caddon::CUserRepository::RegisterResult::Ok);
        session.sessionId = "fuzz";
        session.userGuid = userGuid;
        session.userType = 1;
        // The device goes in before the channel that names it by deviceGuid.
        Check(store.Write("fuzz camera", [](Ostrel::CSQLite3Conn& db) {
            caddon::DeviceRow device;
            device.guid = kDevice;
            device.alias = "fuzz";
            device.address = "127.0.10.11";
            device.port = 8000;
            caddon::devicestore::InsertDevice(db, device);
            caddon::ChannelRow channel;
            channel.guid = kChannel;
            channel.deviceGuid = kDevice;
            channel.no = 1;
            channel.type = caddon::kChannelTypeThermal;
            caddon::devicestore::InsertChannel(db, channel);
            return true;
        }));
        std::vector<caddon::TempRawRow> rows;
        for (const char* rule : {"Area 1", "Line 2"})
            for (int i = 0; i < kSamples; ++i) {
                caddon::TempRawRow row;
                row.channelGuid = kChannel;
                row.ruleName = rule;
                // The extra milliseconds move samples off whole seconds: sample 3 lies at
                // 1764997203003, and neighbours are 1001 ms apart.
                row.tsMs = (kT0 + i) * 1000 + i % 1000;
                // Each series has its own range, so they cannot be mistaken for one another: the
                // last sample, i = 149, has max 30149, min -20149 and avg 3957.
                row.max = 30000 + i;
                row.min = -20000 - i;
                row.avg = 5000 - 7 * i;
                row.point = i % 2 ? -1 : 1;
                rows.push_back(row);
            }
        Check(temps.InsertRaw(rows));
        // Built here and not as a plain member, because the export folder's path is known only
        // now.
        routes = std::make_unique<caddon::CTempRoutes>(temps, devices, access, pushes, exportFolder.string());
        ResetExportFolder();
    }
    ~Service()
    {
        // The store is closed before its database file is deleted, and the error_code overload
        // keeps a failed removal from throwing out of a destructor.
        store.Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Restores the folder to just the two planted links. remove_all deletes a link and not what it
    // points to, so `outside` is left alone. The target of planted.csv does not exist: a write
    // that followed the link would create it, and the Empty check would see it.
    void ResetExportFolder()
    {
        fs::remove_all(exportFolder);
        fs::create_directories(exportFolder);
        fs::create_symlink(dir / "outside" / "planted.csv", exportFolder / "planted.csv");
        fs::create_directory_symlink(dir / "outside", exportFolder / "linked");
    }

    fs::path dir;
    fs::path exportFolder;
    caddon::CStore store;
    caddon::CUserRepository users {store};
    caddon::CSessionTable sessions {users, caddon::CSessionTable::Hooks {}};
    caddon::CResourceAccess access {users, sessions};
    caddon::CDeviceRepository devices {store};
    caddon::CTempRepository temps {store};
    CCountingPushes pushes;
    std::unique_ptr<caddon::CTempRoutes> routes;
    caddon::SessionInfo session;
};

// Set up once, on the first input, and shared by all later ones; the export folder is the part
// that gets reset between inputs.
Service& Live()
{
    static Service service;
    return service;
}

// Parses the reply's envelope and returns its code as text. The caller keeps its own pointer to
// `data` and reads the parsed fields from it afterwards. A body that does not parse aborts,
// whatever the request was.
std::string CodeOf(const std::string& body, std::shared_ptr<protocol::IReturnData> data)
{
    protocol::ReturnData envelope(std::move(data));
    Check(envelope.Parse(body));
    return protocol::ErrorCode2Str(envelope.code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    Service& live = Live();
    if (size == 0)
        return 0;
    // Byte 6 gives route 0 and, as 6 >> 2 is 1, the device; byte 9 gives route 0 and the unknown
    // GUID. The values 0 to 11 already reach all nine pairs.
    const int route = input[0] % 3;
    const int targetPick = (input[0] >> 2) % 3;
    const std::string target = targetPick == 0 ? kChannel : targetPick == 1 ? kDevice : kUnknown;

    caddon::HttpRequest request;
    request.method = "POST";
    // An input of one byte gives an empty body.
    request.body.assign(reinterpret_cast<const char*>(input + 1), size - 1);
    const protocol::routes::Route& which = route == 0   ? protocol::routes::kHistoricalTemp
                                           : route == 1 ? protocol::routes::kHistoricalTempStream
                                                        : protocol::routes::kHistoricalTempExport;
    const caddon::RouteCall call {request, which, {target}, &live.session};
    live.pushes.pushed = 0;

    if (route == 0) {
        const caddon::HttpReply reply = live.routes->History(call);
        // Refusals also come with status 200; the outcome is told by the code in the envelope.
        Check(reply.status == 200);
        auto data = std::make_shared<protocol::HistoricalTempDataData>();
        const std::string code = CodeOf(reply.body, data);
        if (code == "0-0") {
            Check(target == kChannel);
            Check(data->historicalTempData.ruleTempDataList.size() == 1);
            const protocol::RuleTempData& rule = data->historicalTempData.ruleTempDataList[0];
            const std::size_t n = static_cast<std::size_t>(rule.number);
            // The four series are parallel and as long as `number` says. A negative number turns
            // into a huge size_t and fails the comparison.
            Check(rule.timestampsData.size() == n && rule.maxTempsData.size() == n && rule.minTempsData.size() == n &&
                  rule.averageTempData.size() == n);
            Check(n <= static_cast<std::size_t>(caddon::kMaxHistorySamples));
        } else {
            // Bad input may end in these two codes only; a new error code of the route has to be
            // added here.
            Check(code == "1-400" || code == "19-4700");
        }
    } else if (route == 1) {
        const caddon::HttpReply reply = live.routes->Stream(call);
        Check(reply.status == 200);
        auto data = std::make_shared<protocol::HistoricalTempDataLongTime>();
        const std::string code = CodeOf(reply.body, data);
        // No server runs here, so the reply's callback is called by hand, before the pushes are
        // counted.
        if (reply.afterFlush)
            reply.afterFlush();
        if (code == "0-0") {
            Check(target == kChannel);
            // Tested before the cast, which would turn a negative size into a huge count.
            Check(data->DataSize >= 0);
            const std::size_t n = static_cast<std::size_t>(data->DataSize);
            // Division rounded up: no samples mean no push, one to kStreamBatch samples one push,
            // and one sample more a second.
            Check(live.pushes.pushed == (n + caddon::kStreamBatch - 1) / caddon::kStreamBatch);
        } else {
            Check(code == "1-400" || code == "19-4700");
            // A refused request must not have pushed anything, not even from its callback.
            Check(live.pushes.pushed == 0);
        }
    } else {
        const caddon::HttpReply reply = live.routes->Export(call);
        Check(reply.status == 200);
        auto data = std::make_shared<protocol::TempDataIsExport>();
        const std::string code = CodeOf(reply.body, data);
        Check(code == "0-0" || code == "1-400" || code == "19-4700" || code == "19-4701");
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(live.exportFolder)) {
            const std::string name = entry.path().filename().string();
            if (name == "planted.csv" || name == "linked")
                continue;
            // Only the one file a successful export wrote, no temporary one.
            Check(code == "0-0" && entry.is_regular_file() && !entry.is_symlink());
            // A bare ".csv" fails, as at least one character must precede the extension.
            Check(name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0);
            ++files;
        }
        // One direction only: files after a failed export have already aborted in the loop.
        Check(code != "0-0" || files == 1);
        Check(Empty(live.dir / "outside"));
        // Removes the exported file and plants the links anew, so the next export again finds no
        // file of an earlier one.
        if (files > 0)
            live.ResetExportFolder();
    }
    // Applies to the history and stream routes too, which have no business writing files.
    Check(Empty(live.dir / "outside"));
    return 0;
}
