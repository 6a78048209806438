#pragma once

#include <string>

struct cJSON;

namespace protocol {

struct IInboundData;

// Prints a tree formatted (one member per line, tab indents), or without any
// white space when `formatted` is false, and deletes it; "" for a null tree.
std::string PrintJSON(cJSON* tree, bool formatted = true);

// The text of a request: {"<GetTypeName()>": Build()}, printed formatted.
std::string BuildRequestText(const IInboundData& body);

} // namespace protocol
