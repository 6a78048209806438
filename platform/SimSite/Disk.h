#pragma once

#include <cstdint>
#include <optional>

namespace simsite {

// Simulated free space of the machine's volumes. When set (by a test, or once
// from ATELON_SIM_FREE_BYTES), every free-space query of the simulated
// machine reports this many bytes available instead of the real figure.
std::optional<std::uint64_t> freeBytesOverride();
void setFreeBytesOverride(std::optional<std::uint64_t> bytes);

} // namespace simsite
