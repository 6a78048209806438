/*
 * Stores one error record per thread, which starts as module 0, code 0; a record of module 17 and
 * code 5 reads "17-5" as text.
 */
#include "platform/Base/Error.h"

namespace Base {
namespace Error {

namespace {
thread_local ErrorCode t_lastError;
}

std::string ErrorCode::ToString() const
{
    return std::to_string(module) + "-" + std::to_string(code);
}

void SetLastError(const ErrorCode& error) { t_lastError = error; }
void SetLastError(int module, int code) { t_lastError = ErrorCode(module, code); }
ErrorCode GetLastError() { return t_lastError; }
void ClearLastError() { t_lastError = ErrorCode(); }

} // namespace Error
} // namespace Base
