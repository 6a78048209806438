#pragma once

// The block magic of pyrometer history files and its search, shared by the
// file reader and the writer of downloaded files.

#include <cstdint>

namespace clientframework {

constexpr unsigned char kPyrometerMagic[4] = { 0x70, 0x82, 0x77, 0x73 };

// The offset of the first magic in the `len` bytes at `buf`, or -1.
std::int64_t findPyrometerMagic(const unsigned char* buf, std::int64_t len);

} // namespace clientframework
