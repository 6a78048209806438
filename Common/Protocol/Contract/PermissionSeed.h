#pragma once

// The permission items that the service seeds and lists and that the
// client's permission manager reads: compiled from PermissionSeed.def.
//
// A permission code is the decimal text of
//   1024 | function << 11 | module << 19 | operators << 27 | administrators << 28
// and a resource entry is "<resource GUID>,<code>".

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {
namespace contract {

// The module of every seeded item.
constexpr int kPermissionModule = 1;

// The function numbers of the seed file, each named kFunc<name>: the one list
// that both programs' checks name.
enum PermissionFunction : int {
#define ATELON_PERMISSION(name, func, describe, kind, ops, admins) kFunc##name = func,
#include "Common/Protocol/Contract/PermissionSeed.def"
#undef ATELON_PERMISSION
};

// Bit layout of a permission code.
constexpr std::uint32_t kPermissionValidBit = 1u << 10;
constexpr int kPermissionFuncShift = 11;
constexpr int kPermissionModuleShift = 19;
constexpr std::uint32_t kPermissionFieldMask = 0xff;
constexpr std::uint32_t kPermissionOperatorsBit = 1u << 27;
constexpr std::uint32_t kPermissionAdministratorsBit = 1u << 28;

enum class PermissionResource : int { None = 0, Camera = 1, Device = 2 };

struct PermissionItemSeed {
    int module = kPermissionModule;
    int func = 0;
    const char* describe = "";
    PermissionResource resource = PermissionResource::None;
    bool operators = false;      // may be granted to operators
    bool administrators = false; // may be granted to administrators

    std::uint32_t code() const;
    std::string codeText() const;
};

// Every item, in the order of the seed file.
const std::vector<PermissionItemSeed>& PermissionSeed();

// The item of a code text (exact decimal text of a seeded code), or null.
const PermissionItemSeed* FindPermissionByCode(const std::string& codeText);
// The item of (module, function), or null.
const PermissionItemSeed* FindPermission(int module, int func);
// The code text of (module, function); empty when no such item is seeded.
std::string PermissionCodeText(int module, int func);

// Decodes a code text: true with module and function when bit 10 is set and
// the text is a plain base-10 number.
bool DecodePermissionCode(const std::string& codeText, int& module, int& func);
// Whether a code text allows the given wire user type (1 every item, 2 those
// with the administrators bit, 3 those with the operators bit).
bool PermissionAllowedForType(const std::string& codeText, int wireType);

} // namespace contract
} // namespace protocol
