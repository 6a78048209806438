#include "platform/Vextor/Vextor.h"

#include <memory>
#include <mutex>
#include <shared_mutex>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "platform/Base/Error.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

namespace {

// Guards the adapters and the start count. Requests hold it shared for the
// whole exchange, so the last VextorUnInit waits for them and no adapter is
// called after it returned.
std::shared_mutex g_lock;
IHTTPClient* g_http = nullptr;
IEncryption* g_encryption = nullptr;
int g_starts = 0;

void SetError(int code) { Base::Error::SetLastError(kErrorModule, code); }

void SetInvalidReply()
{
    Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
}

// Composes the path and sends the request; the reply body is left in `reply`.
bool Exchange(CommHttpReply& reply, const protocol::routes::Route& route,
              std::initializer_list<std::string> ids, const protocol::IInboundData* body)
{
    CommHttpRequest request;
    if (!protocol::routes::ComposePath(request.path, route, ids)) {
        SetError(kErrorBadArgument);
        return false;
    }
    request.method = route.method;
    if (body)
        request.body = protocol::BuildRequestText(*body);

    std::shared_lock<std::shared_mutex> lock(g_lock);
    if (!g_http) {
        SetError(kErrorNotInitialised);
        return false;
    }
    Base::Error::ClearLastError();
    if (!g_http->send(reply, request)) {
        // A caller reads the pair after a false: {0, 0} would read as success.
        if (Base::Error::GetLastError() == Base::Error::ErrorCode())
            SetError(kErrorSendFailed);
        return false;
    }
    return true;
}

// Reads an envelope; false with the last error set unless its code is a
// success. `data` may be empty.
bool CheckEnvelope(const std::string& text, const std::shared_ptr<protocol::IReturnData>& data)
{
    protocol::ReturnData envelope(data);
    if (!envelope.Parse(text)) {
        SetInvalidReply();
        return false;
    }
    if (envelope.code.code != 0) {
        Base::Error::SetLastError(envelope.code);
        return false;
    }
    return true;
}

bool LooksLikeEnvelope(const std::string& bytes)
{
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{';
    }
    return false;
}

bool Crypt(std::string& text, bool encrypt)
{
    if (text.empty())
        return true;
    std::shared_lock<std::shared_mutex> lock(g_lock);
    if (!g_encryption) {
        SetError(g_http ? kErrorNoEncryption : kErrorNotInitialised);
        return false;
    }
    std::vector<std::string> out;
    Base::Error::ClearLastError();
    const bool ok = encrypt ? g_encryption->encrypt(out, {text}) : g_encryption->decrypt(out, {text});
    if (!ok || out.size() != 1) {
        if (Base::Error::GetLastError() == Base::Error::ErrorCode())
            SetError(kErrorNoEncryption);
        return false;
    }
    text = std::move(out.front());
    return true;
}

} // namespace

bool VextorInit(const VextorInitParams& params)
{
    if (!params.httpClient)
        return false;
    std::unique_lock<std::shared_mutex> lock(g_lock);
    if (g_starts == 0) {
        g_http = params.httpClient;
        g_encryption = params.encryption;
    }
    ++g_starts;
    return true;
}

void VextorUnInit()
{
    std::unique_lock<std::shared_mutex> lock(g_lock);
    if (g_starts == 0)
        return;
    if (--g_starts == 0) {
        g_http = nullptr;
        g_encryption = nullptr;
    }
}

namespace detail {

bool SendJSON(const protocol::routes::Route& route, std::initializer_list<std::string> ids,
              const protocol::IInboundData* body, protocol::IReturnData* reply)
{
    CommHttpReply received;
    if (!Exchange(received, route, ids, body))
        return false;
    if (received.body.empty()) {
        // The adapter counts a reply without a body as a success; only a
        // request that waits for "data" cannot.
        if (reply) {
            SetInvalidReply();
            return false;
        }
        return true;
    }
    // The caller's body is filled in place; the envelope must not own it.
    std::shared_ptr<protocol::IReturnData> data(reply, [](protocol::IReturnData*) {});
    return CheckEnvelope(received.body, reply ? data : nullptr);
}

bool SendRaw(const protocol::routes::Route& route, std::initializer_list<std::string> ids,
             const protocol::IInboundData* body, std::string& bytes)
{
    CommHttpReply received;
    if (!Exchange(received, route, ids, body))
        return false;
    if (received.body.empty()) {
        SetInvalidReply();
        return false;
    }
    // Picture bytes never start with "{", a picture-id text starts with a
    // digit; an envelope here is the service's error (or a reply without a
    // picture), unless it is not JSON at all.
    if (LooksLikeEnvelope(received.body)) {
        cJSON* tree = cJSON_Parse(received.body.c_str());
        const bool isJson = tree != nullptr;
        cJSON_Delete(tree);
        if (isJson) {
            if (CheckEnvelope(received.body, nullptr))
                SetInvalidReply();
            return false;
        }
    }
    bytes = std::move(received.body);
    return true;
}

bool EncryptText(std::string& text) { return Crypt(text, true); }
bool DecryptText(std::string& text) { return Crypt(text, false); }

} // namespace detail
} // namespace tirel
