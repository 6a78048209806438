/*
 * Reads and prints the envelope around a REST reply, and converts error codes between text such as
 * "2-802" and a pair of module and code. Parse turns the text into a cJSON tree, copies the code
 * and message out, hands the body its part and frees the tree; the two Serialise methods go the
 * other way through one shared builder. Reading a code runs through SplitString for the two pieces
 * and StringToInt for their values. The body must be attached before Parse, since a reply's "data"
 * is skipped when there is none.
 */
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"

#include <cctype>
#include <climits>

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"

namespace protocol {

namespace {

// True when `text` starts with a number (after white space and a sign).
bool StartsWithNumber(const std::string& text)
{
    std::size_t i = 0;
    // The cast is needed because isspace and isdigit are undefined for a negative char, which a
    // byte above 0x7f gives where char is signed.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// A code text as the line shows it: a code is no secret, but it comes from
// the network, so it is cut to a short prefix and every byte that is not
// printable ASCII is shown as '.'.
std::string CodeForLog(const std::string& text)
{
    constexpr std::size_t kLongestCode = 32; // "-2147483648-2147483648" fits with room
    std::string out;
    // The limit counts bytes of the text, so a text of 40 bytes is logged as 32 characters
    // followed by "...".
    for (std::size_t i = 0; i < text.size() && i < kLongestCode; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '.';
    }
    if (text.size() > kLongestCode)
        out += "...";
    return out;
}

} // namespace

ReturnData::ReturnData(std::shared_ptr<IReturnData> body) : data(std::move(body)) {}

ReturnData::~ReturnData() = default;

bool ReturnData::Parse(const std::string& text)
{
    std::string failure;
    cJSON* root = detail::ParseText(text, failure);
    // No member has been touched yet, so after a failure code, msg and data keep their earlier
    // values.
    if (!root) {
        if (!failure.empty())
            CLOG(ERROR, "default") << failure;
        return false;
    }
    const cJSON* codeItem = json::FindMember(root, "code");
    Base::Error::ErrorCode parsed;
    // The type test comes first, so a numeric code such as 0 is refused instead of being read as a
    // success.
    if (codeItem && cJSON_IsString(codeItem) && TryStr2ErrorCode(json::TextOf(codeItem), parsed)) {
        code = parsed;
    } else {
        // No usable code is never a success: the service always sends one.
        if (codeItem)
            Str2ErrorCode(json::TextOf(codeItem)); // logs the invalid code text
        code = Base::Error::ErrorCode(kClientCheckModule, kInvalidReplyCode);
    }
    // Without "msg" the earlier text stays, which matters when one object parses several replies.
    if (const cJSON* msgItem = json::FindMember(root, "msg"))
        msg = json::TextOf(msgItem);
    if (const cJSON* dataItem = json::FindMember(root, "data")) {
        if (data)
            data->Parse(dataItem);
    }
    // The items found above point into this tree, so it is freed only after the body has read its
    // part.
    cJSON_Delete(root);
    return true;
}

namespace {

// The returned tree belongs to the caller. "data" is left out when no body is attached or when the
// body's Build gives null.
cJSON* BuildEnvelope(const ReturnData& envelope)
{
    cJSON* object = cJSON_CreateObject();
    if (!object)
        return nullptr;
    cJSON_AddItemToObject(object, "code", cJSON_CreateString(ErrorCode2Str(envelope.code).c_str()));
    cJSON_AddItemToObject(object, "msg", cJSON_CreateString(envelope.msg.c_str()));
    if (envelope.data) {
        if (cJSON* built = envelope.data->Build()) {
            // The object owns the item only once the add succeeds, so after a failed add it has to
            // be freed here.
            if (!cJSON_AddItemToObject(object, "data", built))
                cJSON_Delete(built);
        }
    }
    return object;
}

} // namespace

std::string ReturnData::Serialise() const { return PrintJSON(BuildEnvelope(*this)); }

std::string ReturnData::SerialiseCompact() const { return PrintJSON(BuildEnvelope(*this), false); }

// A false result leaves the caller's code unchanged. For "-2-802" the first "-" is taken off as
// the sign, the rest splits into "2" and "802", and the sign goes back on the first piece, giving
// module -2 and code 802.
bool TryStr2ErrorCode(const std::string& text, Base::Error::ErrorCode& code)
{
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    const bool negative = start < text.size() && text[start] == '-';
    std::vector<std::string> pieces;
    SplitString(pieces, negative ? text.substr(start + 1) : text, '-');
    // Both pieces are tested because StringToInt gives 0 for text without a number, which would
    // turn "a-b" into {0, 0}.
    if (pieces.size() != 2 || !StartsWithNumber(pieces[0]) || !StartsWithNumber(pieces[1]))
        return false;
    code = Base::Error::ErrorCode(StringToInt(negative ? "-" + pieces[0] : pieces[0]), StringToInt(pieces[1]));
    return true;
}

// The text "0-0" gives {0, 0} as well, so a caller that must tell it from a failure uses
// TryStr2ErrorCode.
Base::Error::ErrorCode Str2ErrorCode(const std::string& text)
{
    Base::Error::ErrorCode code;
    if (TryStr2ErrorCode(text, code))
        return code;
    std::vector<std::string> pieces;
    SplitString(pieces, text, '-');
    if (pieces.size() != 2)
        CLOG(ERROR, "default") << "Invalid return code. code: [" << CodeForLog(text) << "].";
    return Base::Error::ErrorCode();
}

std::string ErrorCode2Str(const Base::Error::ErrorCode& code)
{
    return IntToString(code.module) + "-" + IntToString(code.code);
}

// The output is cleared first, so the text must not be one of its elements. "2--802" gives "2" and
// "802"; an empty text gives no pieces.
void SplitString(std::vector<std::string>& out, const std::string& text, char separator)
{
    out.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t pos = text.find(separator, start);
        if (pos == std::string::npos)
            pos = text.size();
        if (pos > start)
            out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

int StringToInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        any = true;
        // Digits stop counting once the value is past 2147483648, so it never exceeds 21474836489
        // and a long run of digits cannot overflow long long. Such a value is already outside int
        // and is clamped below.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[i] - '0');
    }
    if (!any)
        return 0;
    if (negative)
        value = -value;
    // Out of range clamps, as a stream extraction of an int does.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string IntToString(int value) { return std::to_string(value); }

} // namespace protocol
