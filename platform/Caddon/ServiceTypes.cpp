/*
 * Builds the replies the route handlers return and looks up query values for them. Handler data
 * goes through EnvelopeReply, which SuccessReply calls with code 0-0, while RawReply skips the
 * envelope and carries bytes as they are.
 */
#include "platform/Caddon/ServiceTypes.h"

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"

#include <cjson/cJSON.h>

namespace caddon {

namespace {

// "data" of a reply without a body: always an object, never left out.
struct EmptyData final : protocol::IReturnData {
    void Parse(const cJSON*) override {}
    cJSON* Build() const override { return cJSON_CreateObject(); }
};

} // namespace

const std::string* QueryValue(const HttpRequest& request, const std::string& key)
{
    // The first match wins: for "a=1&a=2" the key "a" gives "1". The pointer leads into the
    // request, so it is valid only as long as the request's query is unchanged.
    for (const auto& kv : request.query)
        if (kv.first == key)
            return &kv.second;
    return nullptr;
}

HttpReply EnvelopeReply(int module, int code, const std::string& msg, std::shared_ptr<protocol::IReturnData> data)
{
    if (!data)
        data = std::make_shared<EmptyData>();
    protocol::ReturnData envelope(std::move(data));
    envelope.code = Base::Error::ErrorCode {module, code};
    envelope.msg = msg;
    // The status is left at 200 even for a refusal; the outcome travels in the envelope's code.
    HttpReply reply;
    reply.contentType = protocol::contract::kJsonReplyContentType;
    reply.body = envelope.SerialiseCompact();
    return reply;
}

HttpReply SuccessReply(std::shared_ptr<protocol::IReturnData> data) { return EnvelopeReply(0, 0, std::string(), std::move(data)); }

HttpReply RawReply(std::string bytes, const std::string& contentType)
{
    HttpReply reply;
    reply.contentType = contentType;
    reply.body = std::move(bytes);
    return reply;
}

} // namespace caddon
