#pragma once

#include <string>

struct cJSON;

namespace protocol {

struct IInboundData;

// Prints a tree formatted (one member per line, tab indents) and deletes it;
// "" for a null tree.
std::string PrintJSON(cJSON* tree);

// The text of a request: {"<GetTypeName()>": Build()}, printed formatted.
std::string BuildRequestText(const IInboundData& body);

} // namespace protocol
