#pragma once

// Helpers of the message-body tests: parsed fixtures, compact JSON texts of
// built trees, the keys a body recorded, and the fixtures derived from a
// body's own default build (every value replaced by a filled value, a value
// of the wrong kind, or the kind's empty value; keys shouted).

#include <cctype>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"

namespace bodytest {

struct JsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
// Owns a tree and deletes it with the test.
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// The whole content of a fixture file, byte for byte; "" when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A fixture text parsed; null when it is not JSON.
inline Json Parse(const std::string& text) { return Json(cJSON_Parse(text.c_str())); }

// The tree printed without blanks; the tree is not deleted. "<null>" for null.
inline std::string Compact(const cJSON* tree)
{
    if (!tree)
        return "<null>";
    char* printed = cJSON_PrintUnformatted(tree);
    std::string text(printed ? printed : "");
    cJSON_free(printed);
    return text;
}

// A JSON text printed again without blanks: "" for the empty text, and the
// text itself marked when it is not JSON.
inline std::string Compact(const std::string& text)
{
    if (text.empty())
        return std::string();
    const Json tree = Parse(text);
    if (!tree)
        return "<not json: " + text + ">";
    return Compact(tree.get());
}

// What a body's Build writes, without blanks.
template <class Body>
std::string Built(const Body& body)
{
    const Json tree(body.Build());
    return Compact(tree.get());
}

// The wrapped request text {"<wire name>": body}, without blanks.
inline std::string Request(const protocol::IInboundData& body) { return Compact(protocol::BuildRequestText(body)); }

// A body of type Body parsed from `text`.
template <class Body>
Body From(const std::string& text)
{
    const Json tree = Parse(text);
    return Body(tree.get());
}

inline std::set<std::string> Seen(const protocol::IJSONStruct& body)
{
    return std::set<std::string>(body.parsedKeys.begin(), body.parsedKeys.end());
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

} // namespace bodytest
