#include "platform/Base/TimeUtil.h"

#include <cstdio>

namespace Base {
namespace TimeUtil {

namespace {

std::string format(const std::tm& tm, const char* fmt)
{
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
    return std::string(buf, n);
}

bool parseFields(const std::string& text, std::tm& tm)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s) != 7)
        return false;
    if (sep != 'T' && sep != ' ')
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
        return false;
    tm = std::tm();
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return true;
}

} // namespace

std::string TimeT2StrUTCDatetime(std::time_t t)
{
    // The service stamps every reply with the current second: the text of the
    // last second asked on this thread is kept.
    thread_local std::time_t lastTime = -1;
    thread_local std::string lastText;
    if (t != lastTime || t == -1) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        lastText = format(tm, "%Y-%m-%dT%H:%M:%SZ");
        lastTime = t;
    }
    return lastText;
}

std::time_t StrUTCDatetime2TimeT(const std::string& text)
{
    std::tm tm{};
    if (!parseFields(text, tm))
        return -1;
    tm.tm_isdst = 0;
    const std::tm fields = tm;
    const std::time_t t = timegm(&tm);
    // timegm moves a day that does not exist ("02-31") into the next month;
    // such a text is not a time.
    if (tm.tm_mday != fields.tm_mday || tm.tm_mon != fields.tm_mon || tm.tm_year != fields.tm_year)
        return -1;
    return t;
}

std::string TimeT2StrDatetime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return format(tm, "%Y-%m-%d %H:%M:%S");
}

std::string TimeT2StrShortDatetime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return format(tm, "%Y%m%d%H%M%S");
}

std::time_t StrDatetime2TimeT(const std::string& text)
{
    std::tm tm{};
    if (!parseFields(text, tm))
        return -1;
    return std::mktime(&tm);
}

std::string TimeT2StrUTCTimeStamp(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    return format(tm, "%Y-%m-%d %H:%M:%S");
}

} // namespace TimeUtil
} // namespace Base
