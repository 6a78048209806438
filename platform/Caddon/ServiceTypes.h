#pragma once

// The types the service's pieces hand each other: a request as the router
// sees it, a reply before it is written, the session a SID opened, and a
// route handler.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Base {
namespace Encrypt {
class CAES;
} // namespace Encrypt
} // namespace Base

namespace protocol {
struct IReturnData;
namespace routes {
struct Route;
} // namespace routes
} // namespace protocol

namespace caddon {

// One HTTP request after transport checks (Host, Origin, size limits).
struct HttpRequest {
    std::string method; // "GET" or "POST" as sent
    std::string path;   // target path without its query, as sent (not decoded)
    // The query split at "&" and at the first "=", values %XX-decoded, "+" kept.
    std::vector<std::pair<std::string, std::string>> query;
    std::string body;
    std::string contentType;
};

// First value of a query key (exact key), or null.
const std::string* QueryValue(const HttpRequest& request, const std::string& key);

struct HttpReply {
    int status = 200;
    std::string contentType; // the JSON reply type when empty
    std::string body;
    // A large body built in pieces: when not empty, the body is these pieces
    // in order (and `body` is empty). They are written as they are, so the
    // whole body never needs a second buffer of its size.
    std::vector<std::string> pieces;
    bool closeConnection = false; // close once the reply is written
    // Runs on an I/O thread once the reply has been written to the socket
    // (or the write failed); the close route uses it to close after the flush.
    std::function<void()> afterFlush;
};

// The envelope {"code":"m-c","msg":...,"data":{...}} built with the
// protocol classes; `data` null gives "data" {}.
HttpReply EnvelopeReply(int module, int code, const std::string& msg = std::string(),
                        std::shared_ptr<protocol::IReturnData> data = nullptr);
HttpReply SuccessReply(std::shared_ptr<protocol::IReturnData> data = nullptr);
// Raw bytes with their content type ("image/jpeg", "text/plain").
HttpReply RawReply(std::string bytes, const std::string& contentType);

// The logged-in session a valid SID named. The key and IV encrypt the
// fields that travel encrypted ("sname", device passwords) and binary pushes.
struct SessionInfo {
    std::string sessionId;
    std::string userGuid;
    std::string userName;
    int userType = 0; // wire type 1, 2 or 3
    int languageType = 0;
    std::shared_ptr<const Base::Encrypt::CAES> aes;
};

// One routed call. `params` holds the placeholder values of the route's
// path in order, percent-decoded. `session` is null on routes without SID.
struct RouteCall {
    const HttpRequest& request;
    const protocol::routes::Route& route;
    std::vector<std::string> params;
    const SessionInfo* session;
};

using RouteHandler = std::function<HttpReply(const RouteCall&)>;

} // namespace caddon
