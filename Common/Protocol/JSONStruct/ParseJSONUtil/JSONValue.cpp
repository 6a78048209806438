#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"

#include <climits>
#include <cmath>

namespace protocol {
namespace json {

namespace {

// tolower of the "C" locale, without the locale lookup per byte.
inline unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Enough of a text to recognise it in a log, short enough to hold no secret
// beyond its first bytes.
constexpr std::size_t kLogPrefix = 24;

} // namespace

int IntOf(const cJSON* item)
{
    if (!item)
        return 0;
    if (cJSON_IsTrue(item))
        return 1;
    if (!cJSON_IsNumber(item))
        return 0;
    const double d = item->valuedouble;
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (d <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(d);
}

bool KeyEquals(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p && Lower(*p) == Lower(*q)) {
        ++p;
        ++q;
    }
    return Lower(*p) == Lower(*q);
}

const cJSON* FindMember(const cJSON* object, const char* key)
{
    if (!object || !key || !cJSON_IsObject(object))
        return nullptr;
    // The first bytes are compared here so that most members are passed over
    // without a call.
    const unsigned char first = Lower(static_cast<unsigned char>(*key));
    for (const cJSON* child = object->child; child; child = child->next) {
        const char* name = child->string;
        if (name && Lower(static_cast<unsigned char>(*name)) == first && KeyEquals(name, key))
            return child;
    }
    return nullptr;
}

std::string DescribeForLog(const std::string& text)
{
    std::string out = "length " + std::to_string(text.size()) + ", starts with \"";
    for (std::size_t i = 0; i < text.size() && i < kLogPrefix; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '.';
    }
    out += '"';
    return out;
}

} // namespace json
} // namespace protocol
