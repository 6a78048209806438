/*
 * Rates a password by counting code points and character kinds in one pass, then applying the
 * refusals before the grading.
 */
#include "platform/Base/EncryptLevel.h"

#include <algorithm>
#include <cstddef>

namespace Base {
namespace EncryptLevel {

namespace {

constexpr std::size_t kMinLength = 8;
constexpr std::size_t kMaxLength = 16;
// From this length on, a password counts as long.
constexpr std::size_t kLongLength = 12;

// A byte that starts a UTF-8 sequence (not a continuation byte 10xxxxxx).
bool StartsCodePoint(unsigned char c)
{
    return (c & 0xC0u) != 0x80u;
}

} // namespace

int GetEnCryptLevel(const std::string& user, const std::string& password)
{
    std::size_t length = 0;
    bool digit = false, upper = false, lower = false, other = false;
    for (unsigned char c : password) {
        // Continuation bytes are skipped, so a two-byte letter such as "é" adds one to the length
        // and counts once as another kind.
        if (!StartsCodePoint(c))
            continue;
        ++length;
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else
            other = true;
    }
    const int kinds = int(digit) + int(upper) + int(lower) + int(other);
    if (length < kMinLength || length > kMaxLength || kinds < 2)
        return 0;
    // Reversed byte by byte, so a non-ASCII name does not become readable text backwards.
    const std::string reversed(user.rbegin(), user.rend());
    if (password == user || password == reversed)
        return 0;

    const bool longText = length >= kLongLength;
    // Tested before the length matters: four kinds give 3 even at 8 code points. "abcdefg1" has
    // two kinds and 8 code points and gives 1.
    if (kinds >= 4)
        return 3;
    if (kinds == 3)
        return longText ? 3 : 2;
    return longText ? 2 : 1;
}

} // namespace EncryptLevel
} // namespace Base
