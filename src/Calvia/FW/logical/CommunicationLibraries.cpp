#include "src/Calvia/FW/logical/CommunicationLibraries.h"

#include <new>
#include <string>
#include <vector>

#include <easylogging++.h>

#include "Common/CommonMethod/UnInitFunManager.h"
#include "Common/Protocol/Contract/Constants.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Brantix/Brantix.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "platform/Sirrow/Sirrow.h"
#include "platform/Vextor/Vextor.h"
#include "platform/Zyr/Zyr.h"
#include "platform/Dorvane/GroupSource.h"
#include "src/Calvia/FW/logical/DeviceListProvider.h"
#include "src/Calvia/FW/logical/DeviceSdkHelper.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"

namespace contract = protocol::contract;

namespace clientframework {

// Sends the communication layer's requests through the client's one request
// path: session address, a fresh SID, the breaker and the reply check.
class CHTTPClientWrap final : public tirel::IHTTPClient {
public:
    bool send(tirel::CommHttpReply& reply, const tirel::CommHttpRequest& request) override
    {
        HttpRequestParam param;
        if (!param.initFromSession(true)) {
            // No session: nothing goes out, the last error stays as it was.
            return false;
        }
        param.method = request.method;
        param.path = request.path;
        param.body = request.body;
        brantix::CBrantix library;
        HttpResponseParam response;
        if (!CHTTPBreaker::filter(library, response, param, request.timeout)) {
            return false;
        }
        reply.body = std::move(response.body);
        return true;
    }
};

// Encrypts and decrypts the layer's texts with the session AES object.
class CEncryptionWrap final : public tirel::IEncryption {
public:
    bool encrypt(std::vector<std::string>& out, const std::vector<std::string>& in) override
    {
        return crypt(out, in, true);
    }
    bool decrypt(std::vector<std::string>& out, const std::vector<std::string>& in) override
    {
        return crypt(out, in, false);
    }

private:
    // Every text or none: a cipher failure fails the call with an empty
    // output, so that no text is sent (or shown) as something it is not.
    static bool crypt(std::vector<std::string>& out, const std::vector<std::string>& in, bool encrypting)
    {
        out.clear();
        const std::shared_ptr<Base::Encrypt::CAES> aes = CSessionKeyManager::getInstance()->getAES();
        if (!aes) {
            CLOG(ERROR, "default") << "null aes params.";
            Base::Error::SetLastError(contract::kAesModule, contract::kAesNullSessionParams);
            return false;
        }
        std::vector<std::string> result;
        result.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            std::string text;
            const int rc = encrypting ? aes->Encrypt(in[i], text) : aes->Decrypt(in[i], text);
            if (rc != 0) {
                CLOG(ERROR, "default") << (encrypting ? "Failed to Encrypt. [index=" : "Failed to Decrypt. [index=")
                                       << i << ", result=" << rc << "].";
                Base::Error::SetLastError(contract::kAesModule,
                    encrypting ? contract::kAesEncryptFailed : contract::kAesDecryptFailed);
                return false;
            }
            result.push_back(std::move(text));
        }
        out = std::move(result);
        return true;
    }
};

namespace {

void createDeviceUserIDManager()
{
    quarrin::CDeviceUserIDManager::Instance();
}

bool vextorInit(const tirel::VextorInitParams& params)
{
    return tirel::VextorInit(params);
}

bool sirrowInit()
{
    return Sirrow::InitSirrow();
}

void sirrowUninit()
{
    Sirrow::UninitSirrow();
}

int brantixInit()
{
    return brantix::CBrantix::BrantixInit();
}

int brantixUnInit()
{
    return brantix::CBrantix::BrantixUnInit();
}

CommunicationLibraryCalls& calls()
{
    static CommunicationLibraryCalls table = defaultCommunicationLibraryCalls();
    return table;
}

comm_method::CUnInitFunManager& cleanUpList()
{
    static comm_method::CUnInitFunManager list;
    return list;
}

// Set by a successful start-up and never cleared: the libraries start once
// per process.
bool g_started = false;

// The registered stops go through the call table, so that a replaced call
// is the one that runs at shut-down.
int stopZyr()
{
    return calls().zyrFini();
}

int stopMixep()
{
    return calls().mixepCleanup();
}

bool stopBrantix()
{
    calls().brantixUnInit();
    return true;
}

bool stopZirk()
{
    calls().zirkFini();
    return true;
}

void stopVextor()
{
    calls().vextorUnInit();
}

void stopSirrow()
{
    calls().sirrowUninit();
}

// The adapters live until the process ends: the layer may still hold them
// after its stop in a test that starts it again.
CHTTPClientWrap* g_httpClient = nullptr;
CEncryptionWrap* g_encryption = nullptr;

} // namespace

CommunicationLibraryCalls defaultCommunicationLibraryCalls()
{
    CommunicationLibraryCalls c;
    c.zyrInit = &Zyr_InitEx;
    c.zyrFini = &Zyr_FiniEx;
    c.mixepInit = &MIXEP_Init;
    c.mixepCleanup = &MIXEP_Cleanup;
    c.createDeviceUserIDManager = &createDeviceUserIDManager;
    c.brantixInit = &brantixInit;
    c.brantixUnInit = &brantixUnInit;
    c.zirkInit = &initZirk;
    c.zirkFini = &finiZirk;
    c.vextorInit = &vextorInit;
    c.vextorUnInit = &tirel::VextorUnInit;
    c.sirrowInit = &sirrowInit;
    c.sirrowUninit = &sirrowUninit;
    return c;
}

bool initCommunicationLibraries()
{
    if (g_started) {
        return false;
    }
    comm_method::CUnInitFunManager& list = cleanUpList();
    CommunicationLibraryCalls& c = calls();

    if (c.zyrInit() == 0) {
        list.addUnInitFun(&stopZyr);
        CLOG(INFO, "default") << "Zyr_InitEx Success.";
    }
    if (c.mixepInit() == 1) {
        list.addUnInitFun(&stopMixep);
    }
    c.createDeviceUserIDManager();
    c.brantixInit();
    list.addUnInitFun(&stopBrantix);
    c.zirkInit();
    list.addUnInitFun(&stopZirk);

    if (!g_encryption) {
        g_encryption = new (std::nothrow) CEncryptionWrap();
    }
    if (!g_httpClient) {
        g_httpClient = new (std::nothrow) CHTTPClientWrap();
    }
    tirel::VextorInitParams params;
    params.httpClient = g_httpClient;
    params.encryption = g_encryption;
    c.vextorInit(params);
    list.addUnInitFun(&stopVextor);
    // The providers keep no state of their own and ask through the layer
    // started above, so they stay installed: after the shut-down their
    // requests fail like every other one.
    installDeviceListProvider();
    Dorvane::InstallGroupSource();

    c.sirrowInit();
    list.addUnInitFun(&stopSirrow);

    g_started = true;
    return true;
}

bool uninitCommunicationLibraries()
{
    if (!g_started) {
        return false;
    }
    cleanUpList().UnintAll();
    return true;
}

void setCommunicationLibraryCallsForTesting(const CommunicationLibraryCalls& table)
{
    calls() = table;
}

void resetCommunicationLibrariesForTesting()
{
    g_started = false;
    cleanUpList() = comm_method::CUnInitFunManager();
}

comm_method::CUnInitFunManager& communicationCleanUpListForTesting()
{
    return cleanUpList();
}

std::unique_ptr<tirel::IHTTPClient> makeHTTPClientWrapForTesting()
{
    return std::make_unique<CHTTPClientWrap>();
}

std::unique_ptr<tirel::IEncryption> makeEncryptionWrapForTesting()
{
    return std::make_unique<CEncryptionWrap>();
}

} // namespace clientframework
