#pragma once

// Helpers of the body tests: compact JSON texts, and the fixtures derived
// from a body's own default build (every value replaced by a filled value, a
// value of the wrong kind, or the kind's empty value; keys shouted).

#include <cctype>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"

namespace bodytest {

struct JsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

inline Json Parse(const std::string& text) { return Json(cJSON_Parse(text.c_str())); }

inline std::string Compact(const cJSON* j)
{
    if (!j)
        return "<null>";
    char* p = cJSON_PrintUnformatted(j);
    std::string s(p);
    cJSON_free(p);
    return s;
}

template <class T>
std::string Built(const T& body)
{
    Json j(body.Build());
    return Compact(j.get());
}

// The kind of value each fixture puts where the default build has a value.
enum class Fill {
    Filled,    // numbers 7, texts "v", flags true
    WrongKind, // numbers as the text "7", texts as the number 5, flags as "true", lists as "x"
    Empty,     // what a wrong-kind value reads as: 0, "", false, []
};

inline cJSON* Transform(const cJSON* v, Fill fill)
{
    if (cJSON_IsObject(v)) {
        cJSON* out = cJSON_CreateObject();
        for (const cJSON* c = v->child; c; c = c->next)
            cJSON_AddItemToObject(out, c->string, Transform(c, fill));
        return out;
    }
    if (cJSON_IsArray(v))
        return fill == Fill::WrongKind ? cJSON_CreateString("x") : cJSON_CreateArray();
    if (cJSON_IsNumber(v))
        return fill == Fill::Filled ? cJSON_CreateNumber(7)
               : fill == Fill::WrongKind ? cJSON_CreateString("7")
                                         : cJSON_CreateNumber(0);
    if (cJSON_IsString(v))
        return fill == Fill::Filled ? cJSON_CreateString("v")
               : fill == Fill::WrongKind ? cJSON_CreateNumber(5)
                                         : cJSON_CreateString("");
    if (cJSON_IsBool(v))
        return fill == Fill::Filled ? cJSON_CreateTrue()
               : fill == Fill::WrongKind ? cJSON_CreateString("true")
                                         : cJSON_CreateFalse();
    return cJSON_Duplicate(v, 1);
}

inline std::string Upper(const char* key)
{
    std::string s(key);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every key twice: first shouted with the filled value, then as the table
// spells it with the default value; a first-match reader takes the filled one.
inline cJSON* ShoutedTwice(const cJSON* defaults)
{
    cJSON* out = cJSON_CreateObject();
    for (const cJSON* c = defaults->child; c; c = c->next) {
        cJSON* filled = cJSON_IsObject(c) ? ShoutedTwice(c) : Transform(c, Fill::Filled);
        cJSON_AddItemToObject(out, Upper(c->string).c_str(), filled);
        cJSON_AddItemToObject(out, c->string, cJSON_Duplicate(c, 1));
    }
    return out;
}

inline std::unordered_set<std::string> TopKeys(const cJSON* object)
{
    std::unordered_set<std::string> keys;
    for (const cJSON* c = object->child; c; c = c->next)
        keys.insert(c->string);
    return keys;
}

// The keys a body recorded; for a body with two root bases, both sets joined.
template <class T>
std::unordered_set<std::string> Recorded(const T& body)
{
    if constexpr (std::is_convertible<const T*, const protocol::IJSONStruct*>::value) {
        return static_cast<const protocol::IJSONStruct&>(body).parsedKeys;
    } else {
        auto keys = static_cast<const protocol::IInboundData&>(body).parsedKeys;
        const auto& other = static_cast<const protocol::IReturnData&>(body).parsedKeys;
        keys.insert(other.begin(), other.end());
        return keys;
    }
}

} // namespace bodytest
