/*
 * Formats, splits, replaces, filters and encodes strings byte by byte, without shared state
 * between calls. Overloads share one worker: FormatString passes its arguments to FormatStringV,
 * and the simpler SplitString and Vlue2HexString forms convert theirs for the fuller ones.
 */
#include "platform/Base/StringUtil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Base {
namespace StringUtil {

std::string FormatStringV(const char* format, va_list args)
{
    if (!format)
        return std::string();
    va_list copy;
    // Formatting uses up a va_list, so the measuring pass gets a copy and args is kept for the
    // writing pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // A formatting error (negative) and an empty result both give an empty string.
    if (needed > 0) {
        // One byte more for the null that vsnprintf writes: "abc" needs 3, is given 4 and is cut
        // back to 3.
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(&out[0], out.size(), format, args);
        out.resize(static_cast<std::size_t>(needed));
    }
    return out;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatStringV(format, args);
    va_end(args);
    return out;
}

std::vector<std::string> SplitString(const std::string& text, const std::string& separator, bool skipEmpty)
{
    std::vector<std::string> out;
    if (separator.empty()) {
        if (!text.empty() || !skipEmpty)
            out.push_back(text);
        return out;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(separator, start);
        const std::string piece = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        // With separator "," the text "a,,b" gives "a", "", "b", or just "a", "b" with skipEmpty;
        // "a," ends with an empty piece.
        if (!piece.empty() || !skipEmpty)
            out.push_back(piece);
        if (pos == std::string::npos)
            break;
        start = pos + separator.size();
    }
    return out;
}

void SplitString(std::vector<std::string>& out, const std::string& text, char separator, bool skipEmpty)
{
    out = SplitString(text, std::string(1, separator), skipEmpty);
}

std::size_t StringReplace(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return 0;
    std::size_t count = 0;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Skips the inserted text, so replacing "a" by "aa" in "aba" gives "aabaa" and the loop
        // ends.
        pos += to.size();
        ++count;
    }
    return count;
}

bool IsInvalidChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Also catches the null character, which strchr below would find as the end of its list.
    if (u < 0x20 || u == 0x7f)
        return true;
    return std::strchr("\\/:*?\"<>|'%", c) != nullptr;
}

std::string StringEraseInvalidChar(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!IsInvalidChar(c))
            out.push_back(c);
    }
    return out;
}

std::string Vlue2HexString(const unsigned char* data, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x3A gives "3A".
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

std::string Vlue2HexString(const std::string& bytes)
{
    return Vlue2HexString(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string PercentEncode(const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 up; "a.b" becomes "a%2Eb".
    for (const unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace StringUtil
} // namespace Base
