#pragma once

#include <string>

#include <cjson/cJSON.h>

// How every message body reads a cJSON item. The service and the component
// hosts were written against the integer view of an older cJSON (1.5.2): a
// number truncated toward zero and clamped to 32 bits, true = 1, every other
// kind 0. That view is computed here from the item's kind and double, so it
// holds the same for a parsed tree and for one made in memory.
namespace protocol {
namespace json {

// The 32-bit integer view of an item (0 for null).
int IntOf(const cJSON* item);

// True exactly when the integer view is 1 (JSON true, 1, 1.5; not 2 or "true").
inline bool BoolOf(const cJSON* item) { return IntOf(item) == 1; }

// The item's text when it is a JSON string, else the empty text.
inline const char* TextOf(const cJSON* item)
{
    return (item && cJSON_IsString(item) && item->valuestring) ? item->valuestring : "";
}

// The first member of `object` whose name equals `key` with both turned to
// lower case byte by byte ("C" locale); blanks count. Array elements have no
// name and never match. Null when `object` is null or has no such member.
const cJSON* FindMember(const cJSON* object, const char* key);

// True when a and b are equal ignoring ASCII letter case.
bool KeyEquals(const char* a, const char* b);

// The first child of a value whose children a list is read from: the elements
// of an array, the member values of an object; null for every other kind.
inline const cJSON* FirstChild(const cJSON* item)
{
    return (item && (cJSON_IsArray(item) || cJSON_IsObject(item))) ? item->child : nullptr;
}

// Text for a log line about an untrusted text: its length and a short prefix,
// never the whole text (replies and pushes can carry passwords and sessions).
std::string DescribeForLog(const std::string& text);

} // namespace json
} // namespace protocol
