/*
 * Splits a version text at its dots once, on construction, and orders versions by walking the two
 * part lists side by side. The three operators all rest on compare(), so they cannot disagree with
 * one another. For example, 2.1.10 is above 2.1.9 because the last parts compare as 10 and 9.
 */
#include "platform/Dorvane/DBVersion.h"

#include <algorithm>

namespace Dorvane {

namespace {

bool isNumber(const std::string& part)
{
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digit texts of any length, compared as numbers without converting them
// (a part longer than any integer type must not overflow).
int compareNumbers(const std::string& a, const std::string& b)
{
    // A part of zeros only gives npos, which min turns into the length, so no digits are left and
    // 0 ties with 000.
    const std::size_t za = std::min(a.find_first_not_of('0'), a.size());
    const std::size_t zb = std::min(b.find_first_not_of('0'), b.size());
    const std::size_t la = a.size() - za;
    const std::size_t lb = b.size() - zb;
    // With leading zeros skipped, more digits means a larger number: 007 has one, 10 has two, so
    // 007 is lower.
    if (la != lb)
        return la < lb ? -1 : 1;
    return a.compare(za, la, b, zb, lb);
}

int comparePart(const std::string& a, const std::string& b)
{
    const bool na = isNumber(a);
    const bool nb = isNumber(b);
    if (na && nb)
        return compareNumbers(a, b);
    if (na != nb)
        return na ? 1 : -1;
    return a.compare(b);
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

CDBVersion::CDBVersion(const std::string& text)
    : m_text(text)
{
    if (text.empty())
        return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        // Empty parts are kept: "2." gives "2" and "", and the empty one counts as text.
        m_parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
}

int CDBVersion::compare(const CDBVersion& other) const
{
    const std::size_t n = std::min(m_parts.size(), other.m_parts.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = comparePart(m_parts[i], other.m_parts[i]);
        if (c != 0)
            return sign(c);
    }
    if (m_parts.size() != other.m_parts.size())
        return m_parts.size() < other.m_parts.size() ? -1 : 1;
    return sign(m_text.compare(other.m_text));
}

bool operator>(const CDBVersion& a, const CDBVersion& b)
{
    return a.compare(b) > 0;
}

bool operator<(const CDBVersion& a, const CDBVersion& b)
{
    return a.compare(b) < 0;
}

bool operator==(const CDBVersion& a, const CDBVersion& b)
{
    return a.compare(b) == 0;
}

} // namespace Dorvane
