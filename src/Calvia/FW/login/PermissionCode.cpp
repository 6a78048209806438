/*
 * Reads permission codes and list entries from their text form. The decoding and grant checks
 * share one strict number parser, and then pick their bits out of the value. The outputs are
 * written on success alone, so a caller's variables survive a refused text.
 */
#include "src/Calvia/FW/login/PermissionCode.h"

#include <cstdint>

namespace clientframework {

namespace {

constexpr std::uint32_t kValidBit = 1u << 10;
constexpr int kFuncShift = 11;
constexpr int kModuleShift = 19;
constexpr std::uint32_t kFieldMask = 0xff;
constexpr std::uint32_t kOperatorsBit = 1u << 27;
constexpr std::uint32_t kAdministratorsBit = 1u << 28;
// The most digits a 32-bit number has.
constexpr std::size_t kMaxDigits = 10;

bool parseNumber(const std::string& text, std::uint32_t& value)
{
    // Ten digits reach at most 9999999999, which fits the 64-bit sum, so the 32-bit limit can wait
    // until after the loop: "4294967296" passes here and is refused there.
    if (text.empty() || text.size() > kMaxDigits)
        return false;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number > UINT32_MAX)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

} // namespace

bool decodePermissionCode(const std::string& code, int& module, int& func)
{
    std::uint32_t value = 0;
    if (!parseNumber(code, value) || !(value & kValidBit))
        return false;
    // For "535552" (524288 + 10240 + 1024) the shift by 11 gives 261, masked to function 5, and
    // the shift by 19 gives module 1.
    func = static_cast<int>((value >> kFuncShift) & kFieldMask);
    module = static_cast<int>((value >> kModuleShift) & kFieldMask);
    return true;
}

bool permissionForOperators(const std::string& code)
{
    std::uint32_t value = 0;
    // Bit 10 is not required here, unlike in decodePermissionCode.
    return parseNumber(code, value) && (value & kOperatorsBit);
}

bool permissionForAdministrators(const std::string& code)
{
    std::uint32_t value = 0;
    return parseNumber(code, value) && (value & kAdministratorsBit);
}

bool isCameraResourceCode(int func)
{
    switch (func) {
    case 5: case 6: case 7: case 8: case 9: case 10: case 15: case 16: case 20: case 22: case 23:
        return true;
    default:
        return false;
    }
}

bool isDeviceResourceCode(int func)
{
    return func == 13 || func == 17 || func == 18 || func == 21;
}

std::string makeResourceKey(const std::string& guid, const std::string& code)
{
    return guid + "," + code;
}

bool parsePermissionEntry(const std::string& text, PermissionEntry& entry)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        if (text.empty())
            return false;
        entry = PermissionEntry{std::string(), text, false};
        return true;
    }
    // Refuses "a,b,c", ",5" and "a,": a resource entry needs exactly one comma with text on both
    // sides.
    if (text.find(',', comma + 1) != std::string::npos || comma == 0 || comma + 1 == text.size())
        return false;
    entry = PermissionEntry{text.substr(0, comma), text.substr(comma + 1), true};
    return true;
}

} // namespace clientframework
