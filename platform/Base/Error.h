#pragma once

#include <string>

namespace Base {
namespace Error {

// The last-error record {module, code}; text form "module-code".
// Modules: 1 service, 2 client checks, 4 voice broadcast, 17 AES, 50 device
// SDK, 55 runtime system error, 61 discovery, 64 network library.
struct ErrorCode {
    int module = 0;
    int code = 0;

    ErrorCode() = default;
    ErrorCode(int m, int c) : module(m), code(c) {}

    bool operator==(const ErrorCode& o) const { return module == o.module && code == o.code; }
    bool operator!=(const ErrorCode& o) const { return !(*this == o); }
    std::string ToString() const;
};

// The last error is kept per thread: a failing call sets it before it
// returns false and its caller reads it on the same thread.
void SetLastError(const ErrorCode& error);
void SetLastError(int module, int code);
ErrorCode GetLastError();
void ClearLastError();

} // namespace Error
} // namespace Base
