/*
 * Starts the service in this process on a fresh temporary folder and logs a user in, so that a
 * benchmark can send requests with a valid SID. The log-in calls Dispatch directly, without a
 * socket, and each step feeds the next: the pre-info reply gives the session, server key and time,
 * these make the registration request, and the token in its reply makes the SID. One AES object
 * carries the agreed key through all of it.
 */
#include "bench/platform/Caddon/BenchService.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

#include <boost/asio/ip/tcp.hpp>
#include <cjson/cJSON.h>
#include <easylogging++.h>
#include <unistd.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "platform/Base/ECDH.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Credential.h"

namespace benchsupport {

namespace {

namespace contract = protocol::contract;

// Binding to port 0 lets the system choose a port; the acceptor closes on return, which releases
// it for the service.
std::uint16_t freePort()
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

} // namespace

// Once a key is missing the position stays null through the remaining keys, so invalid JSON, a
// missing key and a value that is not a string all give "".
std::string stringAt(const std::string& json, std::initializer_list<const char*> path)
{
    cJSON* root = cJSON_Parse(json.c_str());
    const cJSON* at = root;
    for (const char* key : path) {
        at = at ? cJSON_GetObjectItemCaseSensitive(at, key) : nullptr;
    }
    // Copied before the delete, because the tree owns the characters.
    std::string value = cJSON_IsString(at) ? at->valuestring : "";
    cJSON_Delete(root);
    return value;
}

LoggedInService StartLoggedInService()
{
    LoggedInService started;
    el::Configurations quiet;
    quiet.setToDefault();
    quiet.setGlobally(el::ConfigurationType::Enabled, "false");
    // The true applies the setting to loggers that already exist, too.
    el::Loggers::setDefaultConfigurations(quiet, true);
    caddon::SetCredentialIterationsForTesting(1000);

    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/caddon-bench-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // service is given the folder.
    std::ofstream(folder + "Setup.xml") << "<?xml version=\"1.0\"?>\n<Configs><ServerPort><Http>" << freePort()
                                        << "</Http><WebSocket>" << freePort()
                                        << "</WebSocket><Web>0</Web></ServerPort></Configs>\n";
    started.folder = folder;
    started.service = std::make_unique<caddon::CService>(folder, caddon::CService::Events{});
    if (!started.service->StartFirst() || !started.service->StartSecond() || !started.service->StartLast()) {
        std::abort();
    }
    caddon::HttpRequest pre;
    pre.method = "POST";
    pre.path = "/atelon/v1/framework/users/preinfo";
    const std::string preBody = started.service->Dispatch(pre).body;
    const std::string id = stringAt(preBody, {"data", "preInfo", "sessionID"});
    const std::string serverKey = stringAt(preBody, {"data", "preInfo", "serverPublicKey"});
    // The server's own time, not the local clock, goes into both the sInfo and the SID.
    const std::time_t now =
        Base::TimeUtil::StrUTCDatetime2TimeT(stringAt(preBody, {"data", "preInfo", "serverTime"}));
    auto& ecdh = Base::CSingleton<Base::ECDH>::Instance();
    // The name "bench" ties this key pair to the AgreeSessionKey call below, so it must be
    // generated first.
    const std::string clientKey = Base::Encrypt::Base64EncodeEx(ecdh.GeneratePublicKey("bench"));
    Base::Encrypt::CAES aes;
    contract::AgreeSessionKey(aes, "bench", serverKey);
    std::string sInfo;
    contract::MakeSInfo(sInfo, aes, "admin", contract::PasswordDigest("pw"), id, now);
    caddon::HttpRequest reg;
    reg.method = "POST";
    reg.path = "/atelon/v1/framework/users/register";
    reg.query = {{"sessionID", id}};
    reg.body = "{\"userRequestInfo\":{\"sInfo\":\"" + sInfo + "\",\"clientPublicKey\":\"" + clientKey +
               "\",\"languageType\":0}}";
    const std::string regBody = started.service->Dispatch(reg).body;
    std::string plainToken;
    if (!contract::OpenSToken(stringAt(regBody, {"data", "userResponseInfo", "sToken"}), aes, plainToken)) {
        std::abort();
    }
    contract::MakeSID(started.sid, aes, id, plainToken, now);
    return started;
}

} // namespace benchsupport
