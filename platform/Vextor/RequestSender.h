#pragma once

// The one road of every typed request: compose the path from the route
// table, send the body through the HTTP adapter, read the reply. Internal to
// the layer.

#include <initializer_list>
#include <string>

#include "Common/Protocol/Contract/RouteTable.h"

namespace protocol {
struct IInboundData;
struct IReturnData;
} // namespace protocol

namespace tirel {
namespace detail {

// Sends `body` (none when null) to the route with its placeholders filled by
// `ids`, and parses the reply envelope; its "data" fills `reply` (none when
// null: only the envelope's code counts). An empty reply body is a success
// only when no reply body is expected.
bool SendJSON(const protocol::routes::Route& route, std::initializer_list<std::string> ids,
              const protocol::IInboundData* body, protocol::IReturnData* reply);

// As SendJSON, for routes that answer with raw bytes on success and with an
// envelope on failure; the bytes land in `bytes` unchanged.
bool SendRaw(const protocol::routes::Route& route, std::initializer_list<std::string> ids,
             const protocol::IInboundData* body, std::string& bytes);

// One text through the encryption adapter; an empty text stays empty (it
// carries nothing to hide, and the service reads an empty text as none).
bool EncryptText(std::string& text);
bool DecryptText(std::string& text);

} // namespace detail
} // namespace tirel
