#pragma once

// Permission codes and permission entries as the user pages read them.
//
// A code is the decimal text of a 32-bit number: bit 10 set in every valid
// code, bits 11-18 the function, bits 19-26 the module, bit 27 "operators
// may hold it", bit 28 "administrators may hold it". A user's permission
// entries are codes ("1025") and resource keys ("<resource guid>,<code>").

#include <string>

#include "Common/Protocol/Contract/PermissionSeed.h"

namespace clientframework {

constexpr int kUserPermissionModule = protocol::contract::kPermissionModule;

// True with (module, function) for a valid code: a plain base-10 number of
// 32 bits with bit 10 set. Anything else yields nothing.
bool decodePermissionCode(const std::string& code, int& module, int& func);
// The grant bits of a code; false for a text that is no number.
bool permissionForOperators(const std::string& code);
bool permissionForAdministrators(const std::string& code);

// Module 1 functions that apply per camera, and per device.
bool isCameraResourceCode(int func);
bool isDeviceResourceCode(int func);

// "<guid>,<code>".
std::string makeResourceKey(const std::string& guid, const std::string& code);

// One entry of a permission list, split: a code alone has an empty guid.
struct PermissionEntry {
    std::string guid;
    std::string code;
    bool isResource = false;
};
// Splits "code" or "guid,code"; false for a text with more than one comma or
// an empty part.
bool parsePermissionEntry(const std::string& text, PermissionEntry& entry);

} // namespace clientframework
