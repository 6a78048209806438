#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

namespace Base {
namespace StringUtil {

// printf-style formatting into a std::string.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// Pieces of text between separators, in order. Empty pieces are kept unless
// skipEmpty is set.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator,
                                     bool skipEmpty = false);
void SplitString(std::vector<std::string>& out, const std::string& text, char separator,
                 bool skipEmpty = false);

// Replaces every occurrence of `from` by `to`; returns the number replaced.
std::size_t StringReplace(std::string& text, const std::string& from, const std::string& to);

// Removes the characters that names may not hold: control characters and
// \ / : * ? " < > | ' % (the characters file systems, SQL quoting and the
// service's text fields reject).
std::string StringEraseInvalidChar(const std::string& text);
// True when `c` is one of the characters StringEraseInvalidChar removes.
bool IsInvalidChar(char c);

// Upper-case hexadecimal text of the given bytes, two digits per byte.
std::string Vlue2HexString(const unsigned char* data, std::size_t size);
std::string Vlue2HexString(const std::string& bytes);

// Percent-encodes a URL path segment or query value: every byte outside
// A-Z a-z 0-9 - _ ~ becomes %XX (upper-case hex), so "/", "?", "&", "=", "#",
// "%", "+" and blanks never keep a meaning of their own, and "." is encoded
// too so that no value can become a "." or ".." segment.
std::string PercentEncode(const std::string& value);

} // namespace StringUtil
} // namespace Base
