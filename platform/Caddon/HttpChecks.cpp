/*
 * Stateless checks and conversions on the strings of an HTTP or WebSocket request. A target is cut
 * at its first "?" into path and query, and the path alone picks the body limit. The remaining
 * functions give a yes or no on the host, the WebSocket key and the body, so they can be called in
 * any order.
 */
#include "platform/Caddon/HttpChecks.h"

#include <cstring>

#include <boost/beast/core/string.hpp>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Caddon/Router.h"

namespace caddon {

std::string TargetPath(const std::string& target) { return target.substr(0, target.find('?')); }

void FillFromTarget(HttpRequest& request, const std::string& target)
{
    const std::size_t q = target.find('?');
    request.path = target.substr(0, q);
    // A reused request would otherwise keep the query of its previous target.
    request.query.clear();
    if (q != std::string::npos)
        request.query = ParseQuery(target.substr(q + 1));
}

std::size_t BodyLimitForPath(const std::string& path, const ServerOptions& options)
{
    const std::string logPath = std::string(protocol::routes::kPathPrefix) + protocol::routes::kLogWrite.path;
    return path == logPath ? options.logBodyLimit : options.bodyLimit;
}

bool HostIsLoopback(const std::string& host, std::uint16_t port)
{
    const std::string suffix = ":" + std::to_string(port);
    // With port 8080 the suffix is ":8080". A bare ":8080" fails on size, and "localhost:18080"
    // fails because it ends in "18080".
    if (host.size() <= suffix.size() || host.compare(host.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string name = host.substr(0, host.size() - suffix.size());
    return name == protocol::contract::kServiceHost || boost::beast::iequals(name, "localhost");
}

bool IsWebSocketKey(const std::string& key)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (key.size() != 24 || key.compare(22, 2, "==") != 0)
        return false;
    for (std::size_t i = 0; i < 22; ++i) {
        const char* at = std::strchr(kAlphabet, key[i]);
        // strchr finds the alphabet's own terminator for a NUL, so that character is ruled out
        // separately.
        if (key[i] == '\0' || !at)
            return false;
        // The 22nd character holds the last 2 bits of byte 16 and 4 bits of
        // nothing, which must be zero.
        if (i == 21 && ((at - kAlphabet) & 0x0F) != 0)
            return false;
    }
    return true;
}

bool BodyHoldsNul(const std::string& body)
{
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\0')
            return true;
        // Past this test i + 2 is at most the body's size, the furthest start compare accepts
        // without throwing.
        if (body[i] != '\\' || i + 1 >= body.size())
            continue;
        // An escape: "\\" is a backslash, so the next character is skipped.
        if (body[i + 1] == 'u' && body.compare(i + 2, 4, "0000") == 0)
            return true;
        ++i;
    }
    return false;
}

} // namespace caddon
