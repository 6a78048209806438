#pragma once

#include <string>

namespace protocol {
struct IInboundData;
} // namespace protocol

namespace clientframework {

// {"<wire type name>": body}, printed formatted; empty when the body builds
// nothing.
std::string makeRequestBody(const protocol::IInboundData& body);

} // namespace clientframework
