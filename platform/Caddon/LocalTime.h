#pragma once

#include <cstdint>
#include <string>

namespace caddon {

// The local date-times the client sends and is shown ("yyyy-MM-ddTHH:mm:ss"
// in queries, "yyyy-MM-dd HH:mm:ss" in records), against the UTC seconds the
// store keeps.

// A local date-time of 19 characters in `format` (strptime) as UTC seconds;
// false for any other text.
bool LocalToUtc(const std::string& text, const char* format, std::int64_t& seconds);

// UTC seconds as the local 24-hour text "yyyy-MM-dd HH:mm:ss"; empty when the
// time cannot be shown.
std::string UtcToLocalText(std::int64_t seconds);

} // namespace caddon
