#pragma once

// The network library: a synchronous HTTP client (one connection per
// exchange) and a WebSocket client that runs on a thread of its own and
// reports its events through a callback. Built on Boost.Beast.
//
// Every operation returns 0 on success or one of the BrantixResult codes.
// No exception leaves an operation.

#include <cstdint>
#include <string>

#include <easylogging++.h>

namespace brantix {

// Results of the operations (never 12, 13 or 500, which the client reads as
// the service's own codes).
enum BrantixResult : int {
    BRANTIX_OK = 0,
    BRANTIX_ERR_BAD_PARAM = 2,      // unusable URL, method, handle or argument
    BRANTIX_ERR_CONNECT = 3,        // the host refused or could not be reached
    BRANTIX_ERR_TIMEOUT = 4,        // connecting, writing or reading took longer than allowed
    BRANTIX_ERR_WRITE = 5,          // the request could not be written
    BRANTIX_ERR_READ = 6,           // the connection broke while reading
    BRANTIX_ERR_NOT_CONNECTED = 7,  // a WebSocket send without an established connection
    BRANTIX_ERR_SHORT_BODY = 8,     // the body ended before its Content-Length
    BRANTIX_ERR_BAD_REPLY = 9,      // the reply is not HTTP, or too large
    BRANTIX_ERR_RESOURCE = 10,      // out of memory or threads
};

// --- HTTP ---------------------------------------------------------------------

// One request. The time-outs bound connecting, writing and reading; the
// whole exchange never takes longer than the largest of them plus the others.
struct HttpRequest final {
    std::string method = "GET";
    std::string url; // "http://host:port/path?query"
    std::string contentType = "application/xml; charset=\"UTF-8\"";
    std::string extraText; // the caller's own text; not sent
    int connectTimeoutMs = 5000;
    int sendTimeoutMs = 15000;
    int recvTimeoutMs = 15000;
    const char* body = nullptr; // not owned; must outlive the exchange
    std::uint32_t bodyLen = 0;
};

// One reply. `body` points into the library's buffer of the exchange, valid
// until HttpClostClientLink of its link.
struct HttpClientRecv final {
    int status = 200;
    std::uint64_t contentLength = 0; // the announced Content-Length
    std::string contentType;
    std::string extraText; // left empty
    std::uint32_t bodyLen = 0;
    const char* body = nullptr;
};

// --- WebSocket ----------------------------------------------------------------

// Event types of the callback's record.
enum WebsocketMsgtype : int {
    NO_TYPE = -1,       // a connection attempt failed; tried again after the reconnect delay
    TEXT_MSG = 1,       // a text frame
    BINARY_MSG = 2,     // a binary frame
    CLOSE_MSG = 8,      // an established connection ended; it is not tried again
    ESTABLISH_MSG = 11, // the connection is established
    RECONN_START = 13,  // a new attempt after a failed one begins
    RECONN_SUCC = 14,   // that attempt reached the server (ESTABLISH_MSG follows)
};

struct WebsocketClientParam final {
    std::string url; // "ws://host:port"; the path "/" is used when none is given
    bool reconnect = true; // a failed attempt is tried again after reconnectDelayMs
    std::int32_t connectTimeoutMs = 5000; // TCP connect plus upgrade
    std::int32_t idleTimeoutMs = 30000;   // nothing received for this long ends the connection
    std::int32_t reconnectDelayMs = 5000;
    std::int32_t pingIntervalMs = 5000; // a ping every interval while established; 0: none
    void* userData = nullptr; // handed back with every callback
};

// The record of one event. `data` is valid during the callback only.
struct WebsocketRecv final {
    std::int32_t type = NO_TYPE;
    std::uint32_t len = 0;
    const char* data = nullptr;
    std::int32_t error = BRANTIX_OK; // for NO_TYPE and CLOSE_MSG: why
};

// Called on the connection's own thread, never on a caller's; never after
// WebsocketClientStop of the handle has returned.
using WebsocketCallback = void (*)(int handle, const WebsocketRecv& recv, void* userData);

class CBrantix final {
public:
    // Start and end of the library, counted: the last UnInit of as many as
    // Init calls stops every WebSocket connection still open.
    static int BrantixInit();
    static int BrantixUnInit();

    // One exchange on a new connection. `link` is set to the exchange's
    // handle whenever one was made (also on failure); close it with
    // HttpClostClientLink. A body that ends short of its Content-Length
    // fails with BRANTIX_ERR_SHORT_BODY; a non-200 status is not a failure
    // of this call (it is in recv.status).
    static int HttpClientSynSend(int& link, HttpClientRecv& recv, const HttpRequest& request);
    static int HttpClostClientLink(int link);

    // Creates a connection (not started); `handle` stays -1 on failure.
    static int WebsocketClientSynCreat(int& handle, const WebsocketClientParam& param,
                                       WebsocketCallback callback);
    // Adds or replaces a query parameter of the upgrade request; the value is
    // percent-encoded. A reconnect uses the values last set.
    static int WebsocketClientSetParam(int handle, const std::string& key, const std::string& value);
    static int WebsocketClientStart(int handle);
    // Ends the connection and releases the handle; waits for a callback
    // running on another thread to return. Called from inside the handle's
    // own callback it releases the handle when the callback returns.
    static int WebsocketClientStop(int handle);
    // Sends one frame of `type` TEXT_MSG or BINARY_MSG; `fin` marks the last
    // frame of a message (always true here).
    static int WebsocketClientSend(int handle, WebsocketMsgtype type, const char* data, std::uint32_t len,
                                   bool fin);
};

// Makes this library log into the given logging storage.
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace brantix
