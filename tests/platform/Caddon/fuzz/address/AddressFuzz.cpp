// Fuzz target of the device add path's address texts: the input, split at
// line breaks into up to eight "addressList" entries (addresses, range
// members, host names, anything), goes through the device routes' Add on a
// store of its own against a two-device site, as the add request of a super
// user. The first byte picks the add mode and "importGroup"; the rest is the
// list. Each text also goes through the address parser alone, whose result
// must be canonical: parsing its own text again gives the same.
// A result that breaks what a caller relies on aborts.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <easylogging++.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/DeviceAddress.h"
#include "platform/Caddon/DeviceLogins.h"
#include "platform/Caddon/DeviceRoutes.h"
#include "platform/Caddon/DeviceSecrets.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kClockMs = 1765000000000LL;
constexpr std::size_t kMaxAddresses = 8;
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "Fuzz-pass1";

// Two devices on the address the fuzzer may find.
constexpr char kSite[] = R"json({"name": "fuzz", "seed": 1, "devices": [
 {"id": "D1", "guid": "{F0000000-0000-4000-8000-000000000001}", "ipv4": "127.0.10.11", "port": 8000,
  "category": "IPC", "user": "admin", "password": "Fuzz-pass1", "activated": true, "loginHandle": 1001,
  "channels": [{"no": 1, "guid": "{F0000000-0000-4000-8100-000000000101}", "name": "Thermal", "kind": "thermal",
                "sensor": {"w": 16, "h": 12}, "streams": {"main": {"w": 16, "h": 12, "fps": 25}}}]},
 {"id": "D2", "guid": "{F0000000-0000-4000-8000-000000000002}", "ipv4": "127.0.10.12", "port": 8000,
  "category": "IPC", "user": "admin", "password": "Fuzz-pass1", "activated": true, "loginHandle": 1002,
  "channels": []}
]})json";

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Pushes go nowhere.
class CNoPushes final : public caddon::CPushHub {
public:
    void Push(const std::string&, bool, const Audience&) override {}
    void PushTo(const std::string&, const std::string&, bool) override {}
    void CloseSession(const std::string&) override {}
    void CloseAll() override {}
    std::vector<std::string> ConnectedSessions() const override { return {}; }
};

struct Service {
    Service()
    {
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        simsite::Clock::fix(kClockMs);
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ("device-address-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        simsite::State::instance().setPath((dir / "site-state.json").string());
        Check(simsite::Site::instance().loadText(kSite));
        caddon::StoreOptions options;
        options.path = (dir / "ServiceData.db").string();
        Check(store.Open(options));
        Check(secrets.Open((dir / caddon::CDeviceSecrets::FileName()).string()));
        aes = std::make_shared<Base::Encrypt::CAES>();
        Check(aes->SetAesKeyAndVector(std::string(16, 'k'), std::string(16, 'v')));
        session.sessionId = "fuzz";
        session.userGuid = "{F0000000-0000-4000-8000-00000000000F}";
        session.userType = 1;
        session.aes = aes;
        Check(aes->Encrypt(kPassword, sealedPassword) == 0);
    }
    ~Service()
    {
        store.Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
    caddon::CStore store;
    caddon::CUserRepository users{store};
    caddon::CSessionTable sessions{users, caddon::CSessionTable::Hooks{}};
    CNoPushes pushes;
    caddon::CDeviceSecrets secrets;
    caddon::CDeviceLogins logins;
    caddon::CDeviceRoutes routes{store, users, sessions, pushes, secrets, logins,
                                 [](const caddon::SessionInfo&, int) { return true; }};
    std::shared_ptr<Base::Encrypt::CAES> aes;
    caddon::SessionInfo session;
    std::string sealedPassword;
};

Service& Live()
{
    static Service service;
    return service;
}

void CheckParser(const std::string& text)
{
    const caddon::DeviceAddress address = caddon::ParseDeviceAddress(text);
    if (address.kind == caddon::AddressKind::Invalid) {
        Check(address.text.empty());
        return;
    }
    Check(!address.text.empty() && address.text.size() <= text.size());
    const caddon::DeviceAddress again = caddon::ParseDeviceAddress(address.text);
    Check(again.kind == address.kind && again.text == address.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Service& live = Live();
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    protocol::DeviceAddReq req;
    req.addMode = (flags & 1) ? protocol::kAddByCloud : protocol::kAddByAddress;
    req.importGroup = (flags & 2) != 0;
    req.port = 8000;
    req.username = kUser;
    req.password = live.sealedPassword;
    std::size_t start = 0;
    while (start <= rest.size() && req.addressList.size() < kMaxAddresses) {
        const std::size_t end = rest.find('\n', start);
        const std::string text = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        CheckParser(text);
        req.addressList.push_back(text);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    req.alias = req.addressList.size() == 1 ? "fuzz" : "";

    caddon::HttpRequest request;
    request.method = "POST";
    request.body = protocol::BuildRequestText(req);
    const caddon::RouteCall call{request, protocol::routes::kDeviceAdd, {}, &live.session};
    const caddon::HttpReply reply = live.routes.Add(call);
    Check(reply.status == 200);

    auto results = std::make_shared<protocol::DeviceResultListData>();
    protocol::ReturnData envelope(results);
    Check(envelope.Parse(reply.body));
    // A body that is valid text gives one result per address, in order;
    // one the body checks refuse (a text JSON cannot carry) gives 1-400.
    if (protocol::ErrorCode2Str(envelope.code) == "0-0") {
        Check(results->deviceResultList.size() == req.addressList.size());
        for (const protocol::DeviceResult& result : results->deviceResultList) {
            Check(result.code == "0-0" || result.code == "17-4500" || result.code == "17-4501");
            // The password never comes back.
            Check(reply.body.find(kPassword) == std::string::npos);
        }
    } else {
        Check(protocol::ErrorCode2Str(envelope.code) == "1-400");
    }
    return 0;
}
