#pragma once

#include <ctime>
#include <string>

namespace Base {
namespace TimeUtil {

// UTC date-time text, the form the service writes and reads:
// "YYYY-MM-DDTHH:MM:SSZ". Parsing also accepts a blank in place of the "T"
// and a missing "Z". An unreadable text gives -1.
std::string TimeT2StrUTCDatetime(std::time_t t);
std::time_t StrUTCDatetime2TimeT(const std::string& text);

// Local date-time text "YYYY-MM-DD HH:MM:SS" (sorts as the times do).
std::string TimeT2StrDatetime(std::time_t t);
std::time_t StrDatetime2TimeT(const std::string& text);

// Local date-time text "yyyyMMddHHmmss" (file names).
std::string TimeT2StrShortDatetime(std::time_t t);

// UTC time stamp "YYYY-MM-DD HH:MM:SS" (no zone mark), for display.
std::string TimeT2StrUTCTimeStamp(std::time_t t);

} // namespace TimeUtil
} // namespace Base
