#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Base/Error.h"

namespace protocol {

// Module and code given to a reply whose "code" is missing, not a text, or
// not of the form "<module>-<code>": the client's own check (module 2) that
// the reply cannot be taken as a success.
constexpr int kClientCheckModule = 2;
constexpr int kInvalidReplyCode = 802;

// The envelope of every REST reply: {"code": "<module>-<code>", "msg": text,
// "data": body}. The communication layer receives it by reference, so the
// order of the members is fixed.
struct ReturnData {
    Base::Error::ErrorCode code; // {0, 0} until a reply is parsed
    std::string msg;
    std::shared_ptr<IReturnData> data; // the body "data" is read into; may be empty

    explicit ReturnData(std::shared_ptr<IReturnData> body = nullptr);
    ~ReturnData();

    // True when `text` is JSON (the caller reads `code` for the service's
    // verdict). A reply without a valid "code" gets {2, kInvalidReplyCode}.
    bool Parse(const std::string& text);
    // The envelope printed formatted; "data" only when a body is attached.
    std::string Serialise() const;
    // The same envelope without white space: what the service sends, where
    // no one reads the text but a JSON parser.
    std::string SerialiseCompact() const;
};

// "<module>-<code>" to a code. A leading "-" is the sign of the module; the
// rest is split at "-" (empty pieces dropped) and must give two pieces,
// otherwise the error is logged and {0, 0} is returned.
Base::Error::ErrorCode Str2ErrorCode(const std::string& text);
// The same reading, telling whether the text held a code at all (two pieces,
// each starting with a number).
bool TryStr2ErrorCode(const std::string& text, Base::Error::ErrorCode& code);
std::string ErrorCode2Str(const Base::Error::ErrorCode& code);

// Pieces of `text` between the separators, empty pieces left out.
void SplitString(std::vector<std::string>& out, const std::string& text, char separator);
// Reads like `stream >> int`: leading white space, optional sign, digits up to
// the first other character; 0 without a number; clamped to 32 bits.
int StringToInt(const std::string& text);
std::string IntToString(int value);

} // namespace protocol
