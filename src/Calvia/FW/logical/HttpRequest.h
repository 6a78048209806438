#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Base/Error.h"

namespace brantix {
class CBrantix;
struct HttpClientRecv;
struct HttpRequest;
} // namespace brantix

// Method numbers of the request record. Only GET and POST travel on the wire:
// a read (2) or a deletion (3) is a POST naming its method in "MT".
enum HttpMethod : int {
    HTTP_GET = 0,
    HTTP_POST = 1,
    HTTP_POST_MT_GET = 2,
    HTTP_POST_MT_DELETE = 3,
};

// One request to the service, owned by its caller.
struct HttpRequestParam {
    std::string host;
    std::uint16_t port = 0;
    int method = HTTP_GET;
    std::string path; // absolute, "/atelon/v1/..."; may already carry a query
    std::vector<std::string> params; // "key=value" each, already encoded
    std::string sid; // empty: the request goes without "SID"
    std::string contentType; // empty: the JSON default
    std::string extraText;
    std::string body;

    // Host and port from the session; with `withSid`, also a fresh SID, and
    // whether there was one.
    bool initFromSession(bool withSid);
};

// The reply of one exchange, owned by its caller.
struct HttpResponseParam {
    std::string contentType;
    std::string extraText;
    std::string body; // byte for byte; may be binary
    Base::Error::ErrorCode code; // of the reply envelope
    std::string msg;
};

// Empties `out` and appends the items with `separator` between neighbours.
void joinStringList(std::string& out, const std::vector<std::string>& items, char separator);

// Method text and URL of the library request: "http://host:port" + path, then
// "?" and the caller's parameters, the method marker and "SID=" + the
// percent-encoded session id, joined by "&" (no "?" when there are none).
void buildBrantixRequest(brantix::HttpRequest& request, const HttpRequestParam& param);

// The one road of every request to the service: refuses while the service is
// marked unreachable, sends, checks the reply, and after error code 12
// re-synchronises the service clock and resends once with a new SID.
class CHTTPBreaker final {
public:
    static constexpr int kDefaultTimeoutMs = 15000;

    static bool filter(brantix::CBrantix& brantix, HttpResponseParam& response, const HttpRequestParam& request,
        int timeoutMs);
    static bool filterWithDefaultTimeout(brantix::CBrantix& brantix, HttpResponseParam& response,
        const HttpRequestParam& request);
    static bool sendOnce(brantix::CBrantix& brantix, HttpResponseParam& response, const HttpRequestParam& request,
        int timeoutMs);

    // The check of one exchange's outcome: the library's result, the HTTP
    // status, the body against its announced length, and the envelope of a
    // JSON reply. `path` names the request in logs.
    static bool checkReply(HttpResponseParam& response, int result, const brantix::HttpClientRecv& recv,
        const std::string& path);

    static void setNetworkAbnormal();
    static void clearNetworkAbnormal();
    static bool isNetworkAbnormal();
    // True unless the service is marked unreachable; then only for the exact
    // pre-log-in information path.
    static bool isAllowed(const std::string& path);

private:
    static std::atomic<bool> s_networkAbnormal;
};
