#pragma once

#include <string>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"

namespace protocol {

namespace detail {
// Error lines of TParseJSONStr. Only the length and a short prefix of the
// text are logged: request texts carry passwords and session data.
void LogTextParseFailure(const std::string& text, const char* stop);
void LogWrapperMissing(const char* typeName);

// Parses a whole text; null (with the short failure line logged) for an empty
// text or one that is not JSON. The caller deletes the tree.
cJSON* ParseTextOrLog(const std::string& text);
} // namespace detail

// Reads `body` from a text of the form {"<body.GetTypeName()>": {...}}; the
// wrapper member is found ignoring letter case. False (and the body unchanged)
// for an empty text, a text that is not JSON or a missing wrapper member.
template <class Body>
bool TParseJSONStr(Body& body, const std::string& text)
{
    cJSON* root = detail::ParseTextOrLog(text);
    if (!root)
        return false;
    const cJSON* member = json::FindMember(root, body.GetTypeName());
    if (!member) {
        detail::LogWrapperMissing(body.GetTypeName());
        cJSON_Delete(root);
        return false;
    }
    body.Parse(member);
    cJSON_Delete(root);
    return true;
}

} // namespace protocol
