#pragma once

#include <set>
#include <string>
#include <vector>

namespace protocol {

struct IJSONStruct;

// Checks from which a request body builds its Validate. Each returns true when
// the value passes; on failure it replaces `error` with a fixed English
// message naming the field. None throws or logs.

// "%s can't be empty!"
bool CheckNotEmpty(std::string& error, const std::string& field, const std::string& value);
bool CheckListNotEmpty(std::string& error, const std::string& field, const std::vector<std::string>& list);
// "Unknown %s value."
bool CheckValueAllowed(std::string& error, const std::string& field, const int& value, const std::set<int>& allowed);
// "%s is lesser than %d." (minimum checked first) / "%s is greater than %d."
bool CheckRange(std::string& error, const std::string& field, const int& value, const int& minimum,
                const int& maximum);
// "%s contain invalid char"
bool CheckNoInvalidChar(std::string& error, const std::string& field, const std::string& value);
// Not empty, no invalid char, at most 32 bytes in the local code page:
// "%s length is greater than %d."
bool CheckName(std::string& error, const std::string& field, const std::string& value);
// Not empty and the whole value matches the ECMAScript `pattern`:
// "%s not match format!". A pattern that does not compile fails the same way.
bool CheckFormat(std::string& error, const std::string& field, const std::string& value, const std::string& pattern);
// The key is in the body's parsedKeys: "%s field not exist!" when `report`,
// else false with an empty error text.
bool CheckFieldExist(std::string& error, const IJSONStruct& body, const std::string& key, bool report);
// Every key is in parsedKeys; reports the first missing one in list order.
bool CheckFieldsExist(std::string& error, const IJSONStruct& body, const std::vector<std::string>& keys);
// parsedKeys is not empty: "no field exist!"
bool CheckAnyFieldExist(std::string& error, const IJSONStruct& body);

} // namespace protocol
