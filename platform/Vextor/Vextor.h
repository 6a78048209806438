#pragma once

// The communication layer: typed requests to the local service, sent through
// the HTTP adapter that the client hands over at start-up, with texts
// encrypted and decrypted through the client's encryption adapter.
//
// Every typed request returns true on success; false means failure with the
// base library's last error set: the service's envelope pair, the HTTP
// adapter's pair, or one of the pairs below for failures of this layer.

#include <string>
#include <vector>

namespace tirel {

// The request record handed to the HTTP adapter.
struct CommHttpRequest {
    std::string path;   // absolute, beginning "/atelon/v1/"
    int method = 1;     // 1 POST, 2 POST with MT=GET, 3 POST with MT=DELETE
    std::string param;  // not used by the typed requests
    std::string body;   // JSON text {"<wire name>": {...}}, or empty
    int timeout = 15000; // milliseconds
};

// The reply record the HTTP adapter fills; the adapter writes only `body`.
struct CommHttpReply {
    std::string contentType;
    std::string extraText;
    std::string body; // bytes as received: a JSON envelope or picture bytes
};

// Sends one request to the service. True when a reply arrived and was not an
// error; false with the last error set otherwise. Called on the thread of the
// typed request, possibly from several threads at once.
class IHTTPClient {
public:
    virtual ~IHTTPClient() = default;
    virtual bool send(CommHttpReply& reply, const CommHttpRequest& request) = 0;
};

// Encrypts or decrypts each text with the session key, one output per input.
class IEncryption {
public:
    virtual ~IEncryption() = default;
    virtual bool encrypt(std::vector<std::string>& out, const std::vector<std::string>& in) = 0;
    virtual bool decrypt(std::vector<std::string>& out, const std::vector<std::string>& in) = 0;
};

// The adapters stay the caller's; the layer never deletes them.
struct VextorInitParams {
    IHTTPClient* httpClient = nullptr;
    IEncryption* encryption = nullptr;
};

// Starts the layer. Reference-counted: the first successful call keeps the
// adapters, later calls only count; false (and nothing counted) without an
// HTTP adapter.
bool VextorInit(const VextorInitParams& params);
// Undoes one VextorInit; the last one forgets the adapters after every
// request in flight has returned, so no adapter is called after it. Extra
// calls do nothing.
void VextorUnInit();

// Last-error pairs of this layer's own failures, in the client-check module.
constexpr int kErrorModule = 2;
constexpr int kErrorNotInitialised = 803; // no VextorInit, or after the last VextorUnInit
constexpr int kErrorBadArgument = 804;    // an empty id, which cannot name a resource
constexpr int kErrorSendFailed = 805;     // the HTTP adapter failed without saying why
constexpr int kErrorNoEncryption = 806;   // a text must be encrypted but no adapter was given
// A reply that is not the expected envelope (or no picture) gets the
// protocol core's invalid-reply pair {2, 802}.

} // namespace tirel
