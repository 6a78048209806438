#pragma once

#include <string>

namespace Base {
namespace GuidUtil {

// A new random GUID per call, upper-case, in the 8-4-4-4-12 form
// ("3F2504E0-4F89-41D3-9A0C-0305E82C3301").
std::string CreateGuid();

} // namespace GuidUtil
} // namespace Base
