// Arbitrary outcomes of one exchange through the reply check and the reply
// envelope: library result, HTTP status, announced length, content type,
// second text and body bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <QtCore/QtGlobal>

#include "platform/Brantix/Brantix.h"
#include "src/Calvia/FW/logical/HttpRequest.h"

namespace {

// Input layout: a header of fixed fields, then three texts separated by NUL.
constexpr std::size_t kResultOffset = 0; // 1 byte: library result (0 most of the time)
constexpr std::size_t kStatusOffset = 1; // 2 bytes: HTTP status
constexpr std::size_t kLengthOffset = 3; // 1 byte: announced length = body length + (byte - 128) when not 0
constexpr std::size_t kHeaderSize = 4;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)installed;
    if (size < kHeaderSize) {
        return 0;
    }
    const int result = data[kResultOffset] < 200 ? 0 : data[kResultOffset];
    const int status = (data[kStatusOffset] << 8 | data[kStatusOffset + 1]) % 2 ? 200
        : (data[kStatusOffset] << 8 | data[kStatusOffset + 1]);
    const std::string rest(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
    const std::size_t first = rest.find('\0');
    const std::size_t second = first == std::string::npos ? std::string::npos : rest.find('\0', first + 1);
    const std::string contentType = rest.substr(0, first);
    const std::string extra = first == std::string::npos ? "" : rest.substr(first + 1, second - first - 1);
    const std::string body = second == std::string::npos ? "" : rest.substr(second + 1);

    brantix::HttpClientRecv recv;
    recv.status = status;
    recv.contentType = contentType;
    recv.extraText = extra;
    recv.bodyLen = static_cast<std::uint32_t>(body.size());
    recv.body = body.empty() ? nullptr : body.data();
    const int delta = data[kLengthOffset] ? data[kLengthOffset] - 128 : 0;
    recv.contentLength = static_cast<std::uint64_t>(static_cast<std::int64_t>(body.size()) + delta);

    HttpResponseParam response;
    const bool ok = CHTTPBreaker::checkReply(response, result, recv, "/atelon/v1/framework/users?sessionID=x");
    // A success holds exactly the body that was announced, or nothing.
    if (ok && !response.body.empty() && response.body != body) {
        __builtin_trap();
    }
    if (ok && response.code.code != 0) {
        __builtin_trap();
    }
    return 0;
}
