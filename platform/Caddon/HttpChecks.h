#pragma once

// The transport checks of the HTTP and WebSocket listeners that do not need
// a socket, shared with the request fuzzer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Caddon/Servers.h"

namespace caddon {

// Largest request line plus header fields. A SID is a few hundred bytes, so
// this leaves ample room for any request the client sends.
constexpr std::size_t kHttpHeaderLimit = 8u << 10;

// The path of a request target: everything before "?".
std::string TargetPath(const std::string& target);
// Fills the path (as sent) and the parsed query of `request` from a target.
void FillFromTarget(HttpRequest& request, const std::string& target);
// The body limit of a request path: the log route takes the larger one.
std::size_t BodyLimitForPath(const std::string& path, const ServerOptions& options);
// True for "127.0.0.1:<port>" and "localhost:<port>" (the host name in any
// letter case): a browser page aimed at this port by another name is refused.
bool HostIsLoopback(const std::string& host, std::uint16_t port);
// True for a Sec-WebSocket-Key that is 16 bytes in standard Base64: 22
// characters of the alphabet (the last one carrying no stray bits) and "==".
bool IsWebSocketKey(const std::string& key);
// True when a request body holds a NUL character, raw or as the JSON escape
// "\u0000": the parser would end that text at it (a COM port "/dev/ttyUSB0"
// followed by a NUL would be taken as "/dev/ttyUSB0").
bool BodyHoldsNul(const std::string& body);

} // namespace caddon
