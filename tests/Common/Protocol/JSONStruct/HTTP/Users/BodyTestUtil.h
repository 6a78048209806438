#pragma once

// Small helpers of the body tests: parsing a fixture text, printing a built
// tree compactly, and reading the keys a body recorded.

#include <set>
#include <string>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace bodytest {

// A parsed fixture, deleted with the test.
struct Tree {
    explicit Tree(const std::string& text)
        : root(cJSON_Parse(text.c_str()))
    {
    }
    ~Tree() { cJSON_Delete(root); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    cJSON* root;
};

// The tree printed without blanks, then deleted; "" for null.
inline std::string Compact(cJSON* tree)
{
    if (!tree)
        return std::string();
    char* printed = cJSON_PrintUnformatted(tree);
    cJSON_Delete(tree);
    std::string text(printed ? printed : "");
    cJSON_free(printed);
    return text;
}

// A formatted text printed again without blanks ("" when it is not JSON).
inline std::string Compact(const std::string& text)
{
    return Compact(cJSON_Parse(text.c_str()));
}

template <class Body> std::string Built(const Body& body)
{
    return Compact(body.Build());
}

// The wrapped request text {"<wire name>": body}, without blanks.
inline std::string Request(const protocol::IInboundData& body)
{
    return Compact(protocol::BuildRequestText(body));
}

inline std::set<std::string> Seen(const protocol::IJSONStruct& body)
{
    return std::set<std::string>(body.parsedKeys.begin(), body.parsedKeys.end());
}

// A body of type Body parsed from `text`.
template <class Body> Body From(const std::string& text)
{
    Tree tree(text);
    return Body(tree.root);
}

} // namespace bodytest
