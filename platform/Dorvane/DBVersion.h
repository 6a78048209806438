#pragma once

// A version text ("2.1.10") with a total order: the parts between "." are
// compared from the left, parts made of digits by their number, other parts
// as bytes, and a digit part ranks above a text part. When all parts tie, the
// version with more parts is the greater one, and when the part lists are
// equal too ("01" against "1") the texts decide byte by byte, so two
// versions compare equal only when their texts are equal. The empty text is
// the lowest version.

#include <string>
#include <vector>

namespace Dorvane {

class CDBVersion final {
public:
    CDBVersion() = default;
    explicit CDBVersion(const std::string& text);

    const std::string& text() const { return m_text; }

    // Negative, zero or positive as this version is lower than, equal to
    // or greater than `other`.
    int compare(const CDBVersion& other) const;

private:
    std::string m_text;
    std::vector<std::string> m_parts;
};

bool operator>(const CDBVersion& a, const CDBVersion& b);
bool operator<(const CDBVersion& a, const CDBVersion& b);
bool operator==(const CDBVersion& a, const CDBVersion& b);

} // namespace Dorvane
