/*
 * Sorts an address text into IPv4, host name or invalid and gives its canonical form.
 * ParseDeviceAddress trims the ends, then tries ParseIpv4 and, if that fails, ParseHostName, both
 * writing into the same result text. No text passes both, since a host name needs a letter and an
 * IPv4 address has none. The character tests compare ASCII ranges and ignore the locale, so
 * accented letters are refused.
 */
#include "platform/Caddon/DeviceAddress.h"

#include <cctype>

namespace caddon {
namespace {

constexpr std::size_t kMaxHostNameChars = 253;
constexpr std::size_t kMaxLabelChars = 63;
constexpr int kIpv4Parts = 4;
constexpr int kMaxPartDigits = 3;
constexpr int kMaxPartValue = 255;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ParseIpv4(const std::string& text, std::string& canonical)
{
    int parts = 0;
    std::size_t i = 0;
    canonical.clear();
    while (parts < kIpv4Parts) {
        const std::size_t start = i;
        int value = 0;
        // Stopping after three digits keeps `value` at 999 or less; in "1234.1.1.1" the fourth
        // digit then fails the test for a dot.
        while (i < text.size() && IsDigit(text[i]) && i - start < static_cast<std::size_t>(kMaxPartDigits)) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        const std::size_t digits = i - start;
        // A lone "0" passes, while "01", "256" and an empty part do not.
        if (digits == 0 || value > kMaxPartValue || (digits > 1 && text[start] == '0')) {
            return false;
        }
        canonical += std::to_string(value);
        ++parts;
        if (parts == kIpv4Parts) {
            break;
        }
        if (i >= text.size() || text[i] != '.') {
            return false;
        }
        canonical += '.';
        ++i;
    }
    // Refuses text after the fourth part, as in "1.2.3.4.5".
    return i == text.size();
}

bool ParseHostName(const std::string& text, std::string& canonical)
{
    if (text.empty() || text.size() > kMaxHostNameChars) {
        return false;
    }
    canonical.clear();
    canonical.reserve(text.size());
    bool letter = false;
    std::size_t label = 0;
    char previous = '.';
    for (const char c : text) {
        if (c == '.') {
            if (label == 0 || previous == '-') {
                return false;
            }
            label = 0;
        } else if (IsLetter(c) || IsDigit(c) || c == '-') {
            // The count goes up inside the test, so the 64th character of a label is the one
            // refused.
            if ((c == '-' && label == 0) || ++label > kMaxLabelChars) {
                return false;
            }
            letter = letter || IsLetter(c);
        } else {
            return false;
        }
        canonical += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        previous = c;
    }
    return letter && label > 0 && previous != '-';
}

} // namespace

DeviceAddress ParseDeviceAddress(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    const std::string trimmed = text.substr(first, last - first);
    DeviceAddress address;
    if (ParseIpv4(trimmed, address.text)) {
        address.kind = AddressKind::IPv4;
    } else if (ParseHostName(trimmed, address.text)) {
        address.kind = AddressKind::HostName;
    } else {
        // A parser that fails can leave partial text behind.
        address.text.clear();
    }
    return address;
}

} // namespace caddon
