/*
 * Converts between local date-time text and UTC seconds with the C library, in the time zone of
 * the process.
 */
#include "platform/Caddon/LocalTime.h"

#include <cerrno>
#include <ctime>

namespace caddon {

bool LocalToUtc(const std::string& text, const char* format, std::int64_t& seconds)
{
    if (text.size() != 19)
        return false;
    std::tm tm {};
    const char* end = ::strptime(text.c_str(), format, &tm);
    // Text left over after the format is refused.
    if (end == nullptr || *end != '\0')
        return false;
    // With -1 mktime works out whether daylight saving applies at that time; 0 would shift summer
    // times.
    tm.tm_isdst = -1;
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    // -1 is also the second before 1970; only a failure sets errno.
    if (t == static_cast<std::time_t>(-1) && errno != 0)
        return false;
    seconds = static_cast<std::int64_t>(t);
    return true;
}

std::string UtcToLocalText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm {};
    // Fails when the year does not fit into tm_year.
    if (::localtime_r(&t, &tm) == nullptr)
        return std::string();
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm) == 0)
        return std::string();
    return text;
}

} // namespace caddon
