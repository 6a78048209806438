// Fuzz target of the service's SID and sInfo parsing: the codec's SplitSID,
// OpenSID and OpenSInfo under a fixed key, and the session table's CheckSid
// and CheckUpgradeSid against one live session.
//
// The first byte picks the form; the rest is the input:
//   0  a whole SID text through SplitSID and OpenSID
//   1  the plain text inside a SID (sealed first, so the split after the
//      decryption is reached)
//   2  a whole sInfo text through OpenSInfo
//   3  the plain text inside an sInfo (sealed first)
//   4  a whole SID text through CheckSid and CheckUpgradeSid
//   5  the plain text inside a SID of the live session, through CheckSid
//   6  as 5, with the live token put before the input (the token is new in
//      every run, so no seed could hold it)
// A result that breaks what a caller relies on aborts.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/SimSite/Clock.h"

namespace {

namespace contract = protocol::contract;
namespace fs = std::filesystem;

constexpr std::int64_t kClockMs = 1765000000000LL;
constexpr char kClientKeyId[] = "fuzz.client";

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A service with one logged-in session and a client that shares its key.
struct LiveSession {
    LiveSession()
    {
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        simsite::Clock::fix(kClockMs);
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ("session-codec-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        caddon::SetCredentialIterationsForTesting(1000);
        caddon::StoreOptions options;
        options.path = (dir / "ServiceData.db").string();
        Check(store.Open(options));
        Check(table.Start(9000));

        fixedAes.SetAesKeyAndVector(std::string(16, 'k'), std::string(16, 'v'));

        caddon::HttpRequest preRequest;
        auto pre = std::make_shared<protocol::PreInfoData>();
        protocol::ReturnData preEnvelope(pre);
        Check(preEnvelope.Parse(
            table.PreInfo(caddon::RouteCall{preRequest, protocol::routes::kUserPreInfo, {}, nullptr}).body));
        const std::string point = Base::CSingleton<Base::ECDH>::Instance().GeneratePublicKey(kClientKeyId);
        Check(contract::AgreeSessionKey(clientAes, kClientKeyId, pre->preInfo.serverPublicKey));
        protocol::UserRequestInfo body;
        body.clientPublicKey = Base::Encrypt::Base64EncodeEx(point);
        Check(contract::MakeSInfo(body.sInfo, clientAes, "fuzz", contract::PasswordDigest("fuzz"),
                                  pre->preInfo.sessionID, kClockMs / 1000));
        caddon::HttpRequest request;
        request.query = {{contract::kQuerySessionId, pre->preInfo.sessionID}};
        request.body = protocol::BuildRequestText(body);
        auto reply = std::make_shared<protocol::UserResponseInfoData>();
        protocol::ReturnData envelope(reply);
        Check(envelope.Parse(
            table.Register(caddon::RouteCall{request, protocol::routes::kUserRegister, {}, nullptr}).body));
        Check(contract::OpenSToken(reply->userResponseInfo.sToken, clientAes, plainToken));
        sessionId = pre->preInfo.sessionID;
    }
    ~LiveSession()
    {
        store.Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
    caddon::CStore store;
    caddon::CUserRepository users{store};
    caddon::CSessionTable table{users, caddon::CSessionTable::Hooks{}};
    Base::Encrypt::CAES fixedAes;
    Base::Encrypt::CAES clientAes;
    std::string sessionId;
    std::string plainToken;
};

LiveSession& Live()
{
    static LiveSession live;
    return live;
}

std::string Seal(const Base::Encrypt::CAES& aes, const std::string& plain)
{
    std::string sealed;
    return aes.Encrypt(plain, sealed) == 0 ? sealed : std::string();
}

void OpenSid(const LiveSession& live, const std::string& sealed)
{
    std::string token;
    std::time_t time = 0;
    if (contract::OpenSID(sealed, live.fixedAes, token, time))
        Check(!token.empty());
    else
        Check(token.empty());
}

void OpenSInfo(const LiveSession& live, const std::string& sInfo)
{
    std::string name;
    std::string digest;
    std::string sessionId;
    std::time_t time = 0;
    if (contract::OpenSInfo(sInfo, live.fixedAes, name, digest, sessionId, time)) {
        // Split from the right: only the name may hold the separator. The
        // name may be empty: the log-in and registration checks refuse it
        // as a bad value, the codec only splits.
        Check(!digest.empty() && !sessionId.empty());
        Check(digest.find(',') == std::string::npos && sessionId.find(',') == std::string::npos);
    } else {
        Check(name.empty() && digest.empty() && sessionId.empty());
    }
}

void CheckSid(LiveSession& live, const std::string& sid, bool mayPass)
{
    caddon::HttpRequest request;
    request.query = {{contract::kQuerySid, sid}};
    caddon::SessionInfo session;
    caddon::HttpReply refusal;
    if (live.table.CheckSid(request, session, refusal)) {
        Check(mayPass && session.sessionId == live.sessionId);
    } else {
        protocol::ReturnData envelope;
        Check(envelope.Parse(refusal.body));
        Check(envelope.code == Base::Error::ErrorCode(contract::kServiceModule, contract::kCodeUnauthorised) ||
              (mayPass && envelope.code == Base::Error::ErrorCode(contract::kServiceModule, contract::kCodeTimeWindow)));
    }
    std::string id;
    if (live.table.CheckUpgradeSid(sid, id))
        Check(mayPass && id == live.sessionId);
    else
        Check(id.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    LiveSession& live = Live();
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
    case 0: {
        std::string id;
        std::string sealed;
        if (contract::SplitSID(input, id, sealed)) {
            Check(!id.empty() && !sealed.empty() && id.find(',') == std::string::npos);
            OpenSid(live, sealed);
        }
        break;
    }
    case 1:
        OpenSid(live, Seal(live.fixedAes, input));
        break;
    case 2:
        OpenSInfo(live, input);
        break;
    case 3:
        OpenSInfo(live, Seal(live.fixedAes, input));
        break;
    case 4:
        CheckSid(live, input, false);
        break;
    default: {
        const std::string plain = data[0] % 7 == 5 ? input : live.plainToken + input;
        // Only the live token may open the session, whatever follows it.
        const bool tokenFirst = plain.compare(0, live.plainToken.size() + 1, live.plainToken + ",") == 0;
        CheckSid(live, live.sessionId + "," + Seal(live.clientAes, plain), tokenFirst);
        break;
    }
    }
    return 0;
}
