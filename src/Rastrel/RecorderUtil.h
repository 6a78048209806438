#pragma once

#include <cstdint>
#include <ctime>

#include <QString>

#include "src/Rastrel/offline_lib/ifr_raw_pack_header.h"

namespace Rastrel {

constexpr std::uint64_t kMinFreeBytes = 0x80000000ull; // 2 GiB
// 2 GiB less 9,000,000 bytes: room for the closing block after the last frame.
constexpr std::uint64_t kFileSizeLimit = 2138483648ull;

// True when the volume of the path's folder has at least minBytes available
// to the caller; false also when it cannot be queried (an unreadable drive
// counts as full).
bool hasFreeSpace(const QString& path, std::uint64_t minBytes);
bool hasFreeSpace2GiB(const QString& path);
// The bytes available to the caller on the volume of the path's folder;
// false when it cannot be queried.
bool availableBytes(const QString& path, std::uint64_t& available);
bool exceedsFileSizeLimit(const QString& path);
// The program's folder, ending with "/".
QString applicationFolder();
// The device's packed time; 0xFFFFFFFF gives every field 0.
std::tm unpackDeviceTime(std::uint32_t packed);
// Rounding half away from zero to the given decimals; negative decimals give 0.
double roundTo(double value, std::int32_t decimals);
std::uint32_t toTimeT(const OFFLINE_SYSTEMTIME& time);
// The current local time as "yyyyMMddhhmmsszzz" (17 digits).
QString localTimeText();

} // namespace Rastrel
