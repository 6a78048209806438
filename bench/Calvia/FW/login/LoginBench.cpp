// The time a log-in takes once the user clicked: with the client key and the
// session key prepared beforehand (the start-up's key task, run while the
// log-in window is shown) against CUserConfig::login running its own key
// agreement. Both against the service of this process, with the client's
// local database in a temporary user-data root. The preparation itself and
// the log-out between rounds are not timed.

#include <string>

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace {

constexpr char kName[] = "admin";
constexpr char kPassword[] = "Admin123";

bool preLogin()
{
    protocol::PreInfoData info;
    if (!clientframework::CPreInfoComm::Request(info, 0))
        return false;
    clientframework::CSessionManager::getInstance()->setPreInfo(info.preInfo);
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));
    return true;
}

struct Environment {
    QTemporaryDir root;
    acceptance::CServiceRun service;
    clientframework::CUserConfig users;
    bool ready = false;
    Environment()
    {
        caddon::SetCredentialIterationsForTesting(1000);
        std::string component;
        if (!root.isValid() || !testsupport::PrepareUserData(root, "Calvia", component))
            return;
        acceptance::startClientRuntime();
        if (!service.start())
            return;
        acceptance::pointClientAt(service.httpPort());
        const std::string digest = protocol::contract::PasswordDigest(kPassword);
        ready = preLogin() && users.registerAndLogin(kName, digest) && users.logout();
    }
    ~Environment()
    {
        users.shutdown();
        service.stop();
        acceptance::stopClientRuntime();
    }
};

Environment& environment()
{
    static Environment e;
    return e;
}

void run(benchmark::State& state, bool prepared)
{
    Environment& e = environment();
    if (!e.ready) {
        state.SkipWithError("the service did not start");
        return;
    }
    const std::string digest = protocol::contract::PasswordDigest(kPassword);
    for (auto _ : state) {
        state.PauseTiming();
        clientframework::LocalUserRecord::clear();
        if (!preLogin() || (prepared && !e.users.prepareClientPublicKey())) {
            state.SkipWithError("the pre-log-in failed");
            break;
        }
        state.ResumeTiming();
        const bool ok = e.users.login(kName, digest);
        state.PauseTiming();
        e.users.logout();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the log-in failed");
            break;
        }
    }
}

void BM_LoginWithPreparedKey(benchmark::State& state)
{
    run(state, true);
}

void BM_LoginWithOwnKeyAgreement(benchmark::State& state)
{
    run(state, false);
}

BENCHMARK(BM_LoginWithPreparedKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoginWithOwnKeyAgreement)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
