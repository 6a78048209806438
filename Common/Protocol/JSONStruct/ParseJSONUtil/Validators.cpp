/*
 * Supplies the single checks from which a body's validation is put together: some judge a value,
 * others look at which keys were parsed. They share no state, and the outcome travels through the
 * bool result and the caller's error text. A check that passes leaves error as it was, so the bool
 * and not the text tells the outcome. The compound checks stop at their first failure, which keeps
 * the message of the simpler check that failed.
 */
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"

#include <regex>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/StringUtil.h"

namespace protocol {

namespace {
// Names are stored by the service in fields of this many bytes.
constexpr int kMaxNameBytes = 32;
} // namespace

using Base::StringUtil::FormatString;

bool CheckNotEmpty(std::string& error, const std::string& field, const std::string& value)
{
    if (!value.empty())
        return true;
    error = FormatString("%s can't be empty!", field.c_str());
    return false;
}

bool CheckListNotEmpty(std::string& error, const std::string& field, const std::vector<std::string>& list)
{
    if (!list.empty())
        return true;
    error = FormatString("%s can't be empty!", field.c_str());
    return false;
}

// An empty allowed set rejects every value. The message names the field but not the rejected
// value.
bool CheckValueAllowed(std::string& error, const std::string& field, const int& value, const std::set<int>& allowed)
{
    if (allowed.count(value))
        return true;
    error = FormatString("Unknown %s value.", field.c_str());
    return false;
}

// Both limits are inclusive: with 1 and 10, the values 1 and 10 pass, 0 is lesser than 1 and 11 is
// greater than 10.
bool CheckRange(std::string& error, const std::string& field, const int& value, const int& minimum, const int& maximum)
{
    if (value < minimum) {
        error = FormatString("%s is lesser than %d.", field.c_str(), minimum);
        return false;
    }
    if (value > maximum) {
        error = FormatString("%s is greater than %d.", field.c_str(), maximum);
        return false;
    }
    return true;
}

bool CheckNoInvalidChar(std::string& error, const std::string& field, const std::string& value)
{
    // The value itself stays unchanged: a stripped copy is compared with it, and a difference
    // means that something was erased.
    if (Base::StringUtil::StringEraseInvalidChar(value) == value)
        return true;
    error = FormatString("%s contain invalid char", field.c_str());
    return false;
}

bool CheckName(std::string& error, const std::string& field, const std::string& value)
{
    if (!CheckNotEmpty(error, field, value) || !CheckNoInvalidChar(error, field, value))
        return false;
    // The size is taken after the conversion, not in UTF-8. In a code page with two bytes for a
    // Chinese character, 16 of them take 32 bytes and pass, though they take 48 in UTF-8; 17 take
    // 34 and fail.
    if (Base::UTF8ToLocal(value).size() <= static_cast<std::size_t>(kMaxNameBytes))
        return true;
    error = FormatString("%s length is greater than %d.", field.c_str(), kMaxNameBytes);
    return false;
}

bool CheckFormat(std::string& error, const std::string& field, const std::string& value, const std::string& pattern)
{
    // An empty value fails here even when the pattern would accept an empty string.
    if (!CheckNotEmpty(error, field, value))
        return false;
    bool matched = false;
    try {
        // The pattern runs over bytes of the local code page, so a dot matches one byte, not a
        // whole two-byte character.
        matched = std::regex_match(Base::UTF8ToLocal(value), std::regex(pattern, std::regex::ECMAScript));
    } catch (const std::regex_error&) {
        // A pattern is a constant of its body; a broken one must not throw
        // out of a validation, so the value simply does not pass.
        matched = false;
    }
    if (matched)
        return true;
    error = FormatString("%s not match format!", field.c_str());
    return false;
}

bool CheckFieldExist(std::string& error, const IJSONStruct& body, const std::string& key, bool report)
{
    if (body.parsedKeys.count(key))
        return true;
    // Old text is wiped even when report is false, so the message of an earlier check can't be
    // taken for this one.
    error = report ? FormatString("%s field not exist!", key.c_str()) : std::string();
    return false;
}

bool CheckFieldsExist(std::string& error, const IJSONStruct& body, const std::vector<std::string>& keys)
{
    // An empty key list passes.
    for (const std::string& key : keys) {
        if (!CheckFieldExist(error, body, key, true))
            return false;
    }
    return true;
}

bool CheckAnyFieldExist(std::string& error, const IJSONStruct& body)
{
    if (!body.parsedKeys.empty())
        return true;
    error = "no field exist!";
    return false;
}

} // namespace protocol
