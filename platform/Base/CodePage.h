#pragma once

#include <string>

namespace Base {

// The local 8-bit code page of this platform is UTF-8, so both conversions
// return their input unchanged.
std::string UTF8ToLocal(const std::string& text);
std::string LocalToUTF8(const std::string& text);

} // namespace Base
