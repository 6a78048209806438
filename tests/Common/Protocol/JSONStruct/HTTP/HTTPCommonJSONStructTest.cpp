/*
 * Exercises the reply envelope and the text helpers beneath it. A ReturnData is given a shared
 * body; parsing a reply fills the code, the message and that body, and serialising writes them
 * back. The code passes through Str2ErrorCode and ErrorCode2Str as two numbers joined by a dash.
 * Further tests check the log lines written on failure, and the splitting and number reading on
 * their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "tests/Common/Protocol/JSONStruct/LogLineCapture.h"

using namespace protocol;
using Base::Error::ErrorCode;

namespace {

// A minimal reply body with one text and one list, enough to see how each kind behaves on a
// reparse. The constructor body runs after both members exist, so Parse can write into them; from
// a base constructor it would run too early.
struct Reply final : IReturnData {
    explicit Reply(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    std::vector<std::string> list;
    PROTOCOL_KEY_TABLE(Reply)
};

PROTOCOL_KEY_TABLE_METHODS(Reply)

const KeyTable<Reply>& Reply::Keys()
{
    // Built on the first call and shared by all Reply objects, so the returned reference stays
    // valid.
    static const KeyTable<Reply> keys({{"name", &Reply::name}, {"list", &Reply::list}});
    return keys;
}

// What a reply gets when it is JSON but holds no usable code, so that it cannot pass for the
// success code 0-0.
const ErrorCode kInvalid(kClientCheckModule, kInvalidReplyCode);

} // namespace

TEST(ReturnData, ReadsCodeMessageAndBody)
{
    // The test keeps its own pointer to the body it hands over, and sees through it what the
    // envelope parsed.
    auto body = std::make_shared<Reply>();
    ReturnData reply(body);
    ASSERT_TRUE(reply.Parse(R"({"code":"1-450","msg":"x","data":{"NAME":"n","list":["a"]}})"));
    EXPECT_EQ(reply.code, ErrorCode(1, 450));
    EXPECT_EQ(reply.msg, "x");
    EXPECT_EQ(body->name, "n");
    EXPECT_EQ(body->list.size(), 1u);

    // "data": null still runs the body's parse: its lists are emptied.
    ASSERT_TRUE(reply.Parse(R"({"code":"0-0","data":null})"));
    EXPECT_EQ(reply.code, ErrorCode(0, 0));
    EXPECT_EQ(reply.msg, "x"); // absent: kept
    EXPECT_EQ(body->name, "n");
    EXPECT_TRUE(body->list.empty());
}

// The return value tells only whether the text was JSON; the code tells whether the reply was
// usable. So `null` and `[1,2]` parse, yet end with the invalid code, and text after a complete
// object is ignored.
TEST(ReturnData, ReplyWithoutAUsableCodeIsAFailure)
{
    struct Case {
        const char* text;
        bool parses;
        ErrorCode code;
    };
    const Case cases[] = {
        {R"({"code":"-1-450"})", true, ErrorCode(-1, 450)}, // a negative module keeps its sign
        {R"({"code":"1--450"})", true, ErrorCode(1, 450)},
        {R"({"code":" 7 - 8 "})", true, ErrorCode(7, 8)},
        {R"({"code":"5x-7y"})", true, ErrorCode(5, 7)},
        {R"({"msg":"no code"})", true, kInvalid},
        {R"({"code":0})", true, kInvalid},
        {R"({"code":"1-2-3"})", true, kInvalid},
        {R"({"code":"12"})", true, kInvalid},
        {R"({"code":"a-b"})", true, kInvalid},
        {R"({"code":""})", true, kInvalid},
        {"null", true, kInvalid},
        {"[1,2]", true, kInvalid},
        {R"({"code":"3-4"} and more)", true, ErrorCode(3, 4)},
        {"", false, ErrorCode(9, 9)},
        {"{", false, ErrorCode(9, 9)},
    };
    for (const Case& c : cases) {
        ReturnData reply(nullptr);
        // A value that appears in no row's text, so the last two rows prove that a failed parse
        // leaves the code untouched.
        reply.code = ErrorCode(9, 9);
        EXPECT_EQ(reply.Parse(c.text), c.parses) << c.text;
        EXPECT_EQ(reply.code, c.code) << c.text;
    }
}

TEST(ReturnData, SerialiseIsFormattedAndOmitsAMissingBody)
{
    ReturnData empty(nullptr);
    EXPECT_EQ(empty.Serialise(), "{\n\t\"code\":\t\"0-0\",\n\t\"msg\":\t\"\"\n}");

    auto body = std::make_shared<Reply>();
    body->name = "n";
    // With mode 1 the body writes only the keys named in `items`, which is why "list" is missing
    // from the expected text.
    body->mode = 1;
    body->items = {"name"};
    ReturnData reply(body);
    reply.code = ErrorCode(-1, 5);
    EXPECT_EQ(reply.Serialise(), "{\n\t\"code\":\t\"-1-5\",\n\t\"msg\":\t\"\",\n\t\"data\":\t{\n\t\t\"name\":\t\"n\"\n\t}\n}");
    // The compact form is the same envelope and reads back to the same code.
    const std::string compact = reply.SerialiseCompact();
    EXPECT_EQ(compact, "{\"code\":\"-1-5\",\"msg\":\"\",\"data\":{\"name\":\"n\"}}");
    ReturnData back(nullptr);
    ASSERT_TRUE(back.Parse(compact));
    EXPECT_EQ(back.code, ErrorCode(-1, 5));
}

// Checks the message, the source file and the function name of each line.
TEST(ReturnData, FailureLinesNameTheFailingFunction)
{
    const std::string unit = "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.cpp";
    // 47 characters in three pieces. The log shows the first 32, with the control byte as a dot:
    // the 7 characters "12.-3-4" and 25 of the 40 nines, then "...".
    const std::string longCode = "12\x01-3-4" + std::string(40, '9');
    struct Case {
        const char* name;
        // Deferred, so that each call runs only after its own log capture has started.
        std::function<void()> run;
        std::string message;
        const char* function;
    };
    const Case cases[] = {
        {"reply not JSON", [] { ReturnData(nullptr).Parse("{"); },
         "Failed to cJSON_Parse( [length 1, starts with \"{\"] ). Error info: [at offset 0].",
         "protocol::ReturnData::Parse"},
        {"code of three pieces", [] { Str2ErrorCode("1-2-3"); }, "Invalid return code. code: [1-2-3].",
         "protocol::Str2ErrorCode"},
        {"code that is a number", [] { ReturnData(nullptr).Parse(R"({"code":0})"); }, "Invalid return code. code: [].",
         "protocol::Str2ErrorCode"},
        // A code is shown as it came, cut to a short printable prefix.
        {"long code with a control byte", [&] { Str2ErrorCode(longCode); },
         "Invalid return code. code: [12.-3-4" + std::string(25, '9') + "...].", "protocol::Str2ErrorCode"},
    };
    for (const Case& c : cases) {
        bodytest::LogLineCapture log;
        c.run();
        EXPECT_TRUE(bodytest::WroteOneLine(log, c.message, unit, c.function)) << c.name;
    }

    // Two pieces without numbers, an empty text and a valid code are quiet.
    bodytest::LogLineCapture log;
    Str2ErrorCode("a-b");
    ReturnData(nullptr).Parse("");
    ReturnData(nullptr).Parse(R"({"code":"1-450"})");
    EXPECT_TRUE(log.lines().empty());
}

// A text that cannot be read gives 0-0 here, the same value as a real "0-0"; only
// ReturnData::Parse tells the two apart.
TEST(ErrorCodeText, ConversionsBothWays)
{
    struct Case {
        const char* text;
        ErrorCode code;
    };
    // In the last row the sign has to count while the digits are read: 2147483648 alone would stop
    // at INT_MAX, and negating that misses INT_MIN by one.
    const Case cases[] = {
        {"0-0", {0, 0}},     {"1-450", {1, 450}}, {"-1-450", {-1, 450}}, {"1-450-", {1, 450}},
        {"1-2-3", {0, 0}},   {"12", {0, 0}},      {"", {0, 0}},          {"a-b", {0, 0}},
        {"+3-+4", {3, 4}},   {"-2147483648-1", {INT_MIN, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str2ErrorCode(c.text), c.code) << c.text;

    // No second number is negative, because "1--450" reads as 450 and a sign there would be lost.
    const ErrorCode roundTrips[] = {{-1, 5}, {0, 0}, {64, 404}, {INT_MIN, INT_MAX}};
    for (const ErrorCode& code : roundTrips)
        EXPECT_EQ(Str2ErrorCode(ErrorCode2Str(code)), code) << ErrorCode2Str(code);
    EXPECT_EQ(ErrorCode2Str({-1, 5}), "-1-5");
}

TEST(TextHelpers, SplitReadAndWriteNumbers)
{
    struct Split {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped wherever they stand. Codes rely on this: "1--450" still has two
    // pieces, and "-1-450" also splits into "1" and "450", so its sign needs separate care.
    const Split splits[] = {{"a,,b,", {"a", "b"}}, {"", {}}, {",", {}}, {"abc", {"abc"}}, {",a", {"a"}}};
    for (const Split& s : splits) {
        // Old content must be replaced, not appended to.
        std::vector<std::string> out = {"stale"};
        SplitString(out, s.text, ',');
        EXPECT_EQ(out, s.pieces) << s.text;
    }

    struct Int {
        const char* text;
        int value;
    };
    // Leading blanks and a sign are accepted, reading stops at the first other character, no
    // digits give 0, and overflow stops at the int limits.
    const Int ints[] = {{"5x", 5},           {" 7 ", 7},          {"+5", 5},          {"-12", -12}, {"x5", 0},
                        {"", 0},             {"-", 0},            {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
                        {"\t\n42", 42}};
    for (const Int& i : ints)
        EXPECT_EQ(StringToInt(i.text), i.value) << i.text;
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToString(0), "0");
}
