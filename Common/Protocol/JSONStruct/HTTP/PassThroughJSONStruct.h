#pragma once

// Bodies of the device SDK pass-through: a request naming a device SDK
// operation, its command type and channel with an input buffer, and the reply
// with the output buffer. Both buffers travel as Base64 text; these bodies
// carry the text as it is and neither encode nor decode it.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

struct SdkPassThrough final : IInboundData {
    explicit SdkPassThrough(const cJSON* item = nullptr) { Parse(item); }

    std::string func; // name of the device SDK operation
    int commandType = 0;
    int channelNo = 0;
    std::string inBufferBase64;

    PROTOCOL_KEY_TABLE(SdkPassThrough)
    const char* GetTypeName() const override { return "sdkPassThrough"; }
};

struct SdkPassThroughResponse final : IReturnData {
    explicit SdkPassThroughResponse(const cJSON* item = nullptr) { Parse(item); }

    std::string outBufferBase64;

    PROTOCOL_KEY_TABLE(SdkPassThroughResponse)
};

struct SdkPassThroughResponseData final : IReturnData {
    explicit SdkPassThroughResponseData(const cJSON* item = nullptr) { Parse(item); }

    SdkPassThroughResponse sdkPassThroughResponse;

    PROTOCOL_KEY_TABLE(SdkPassThroughResponseData)
};

} // namespace protocol
