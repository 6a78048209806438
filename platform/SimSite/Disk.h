#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace simsite {

// Free space of the simulated machine's volumes. The simulated site decides
// it: when an override is set (by a test, or once from ATELON_SIM_FREE_BYTES),
// every volume reports that many bytes available; otherwise the real volume's
// figures are given.
std::optional<std::uint64_t> freeBytesOverride();
void setFreeBytesOverride(std::optional<std::uint64_t> bytes);

// Total and available bytes of the volume holding folder; false when the
// volume cannot be queried.
bool volumeSpace(const std::string& folder, std::uint64_t& totalBytes, std::uint64_t& availableBytes);

} // namespace simsite
