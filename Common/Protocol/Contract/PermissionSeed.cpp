/*
 * Holds the table of permission items and converts between an item and its code, a 32-bit number
 * written as decimal text. The table is expanded from a definition list on first use, and lookups
 * scan it, computing codes as they go. Decoding and the user type check read the bits of the code
 * alone, so they also answer for codes that are not in the table.
 */
#include "Common/Protocol/Contract/PermissionSeed.h"

#include <cerrno>
#include <cstdlib>

#include "Common/Protocol/Contract/Constants.h"

namespace protocol {
namespace contract {

std::uint32_t PermissionItemSeed::code() const
{
    // The fields are cast to unsigned before shifting and are not masked, so a module or func
    // wider than its field would spill into neighbouring bits.
    return kPermissionValidBit | static_cast<std::uint32_t>(func) << kPermissionFuncShift |
           static_cast<std::uint32_t>(module) << kPermissionModuleShift | (operators ? kPermissionOperatorsBit : 0u) |
           (administrators ? kPermissionAdministratorsBit : 0u);
}

std::string PermissionItemSeed::codeText() const
{
    return std::to_string(code());
}

const std::vector<PermissionItemSeed>& PermissionSeed()
{
    // Built once and never changed, so the item pointers returned by the lookups stay valid while
    // the program runs. Each definition line becomes one row, all with the same module.
    static const std::vector<PermissionItemSeed> items = {
#define ATELON_PERMISSION(name, func, describe, kind, ops, admins) \
    {kPermissionModule, func, describe, PermissionResource::kind, ops, admins},
#include "Common/Protocol/Contract/PermissionSeed.def"
#undef ATELON_PERMISSION
    };
    return items;
}

// Compares text, so a code with leading zeros is not found although DecodePermissionCode accepts
// it.
const PermissionItemSeed* FindPermissionByCode(const std::string& codeText)
{
    for (const PermissionItemSeed& item : PermissionSeed()) {
        if (item.codeText() == codeText) {
            return &item;
        }
    }
    return nullptr;
}

const PermissionItemSeed* FindPermission(int module, int func)
{
    for (const PermissionItemSeed& item : PermissionSeed()) {
        if (item.module == module && item.func == func) {
            return &item;
        }
    }
    return nullptr;
}

std::string PermissionCodeText(int module, int func)
{
    const PermissionItemSeed* item = FindPermission(module, func);
    return item ? item->codeText() : std::string();
}

namespace {

bool ParseCode(const std::string& text, std::uint32_t& value)
{
    // The digit test keeps out signs and blanks, which strtoull would accept. Ten digits cannot
    // overflow 64 bits, but "4294967296" exceeds 32 and is refused below.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xffffffffull) {
        return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

} // namespace

// On false, module and func keep their former values.
bool DecodePermissionCode(const std::string& codeText, int& module, int& func)
{
    std::uint32_t v = 0;
    if (!ParseCode(codeText, v) || !(v & kPermissionValidBit)) {
        return false;
    }
    module = static_cast<int>(v >> kPermissionModuleShift & kPermissionFieldMask);
    func = static_cast<int>(v >> kPermissionFuncShift & kPermissionFieldMask);
    return true;
}

// A malformed code or one without the valid bit is refused even for the super user, and so is an
// unknown user type.
bool PermissionAllowedForType(const std::string& codeText, int wireType)
{
    std::uint32_t v = 0;
    if (!ParseCode(codeText, v) || !(v & kPermissionValidBit)) {
        return false;
    }
    switch (wireType) {
    case kSuperUser:
        return true;
    case kAdministrator:
        return (v & kPermissionAdministratorsBit) != 0;
    case kOperator:
        return (v & kPermissionOperatorsBit) != 0;
    default:
        return false;
    }
}

} // namespace contract
} // namespace protocol
