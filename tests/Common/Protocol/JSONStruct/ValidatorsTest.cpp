/*
 * Runs the field checks of message bodies on fixed inputs and compares both the verdict and the
 * error text. The value checks form one table, in which each row wraps its call in a lambda so
 * that checks with different arguments share a loop. The key checks need parsed bodies instead,
 * since they look at which keys a parse recorded and not at member values. Both tests put a marker
 * into the error string, which shows that a passing check leaves the string alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"

using namespace protocol;

TEST(Validators, MessagesAndVerdicts)
{
    struct Case {
        const char* name;
        std::function<bool(std::string&)> check;
        bool passes;
        const char* message; // the error text after the check
    };
    const std::string name32(32, 'n');
    const std::string name33(33, 'n');
    // Followed by 14 times 'b' this makes 19 + 14 = 33 bytes but 31 characters, so the limit of 32
    // is exceeded only if bytes are counted.
    const std::string twoByteChars = std::string(15, 'a') + "\xC3\xA9\xC3\xA9"; // 19 bytes: 15 + 2 x 2
    // Where several rules could fail, the rows fix which one is reported. CheckRange tests the
    // lower bound first: with bounds 10 and 5, 4 is lesser than 10, while 10 passes that test and
    // is greater than 5. CheckName looks for an empty value, then invalid chars, then the length,
    // so 33 letters plus "*" report the char. CheckFormat refuses an empty value even where [0-9]*
    // would match it, and takes a pattern that does not compile as a mismatch.
    const Case cases[] = {
        {"empty", [](std::string& e) { return CheckNotEmpty(e, "alias", ""); }, false, "alias can't be empty!"},
        {"one blank", [](std::string& e) { return CheckNotEmpty(e, "alias", " "); }, true, "untouched"},
        {"empty list", [](std::string& e) { return CheckListNotEmpty(e, "ipList", {}); }, false, "ipList can't be empty!"},
        {"list", [](std::string& e) { return CheckListNotEmpty(e, "ipList", {""}); }, true, "untouched"},
        {"allowed", [](std::string& e) { return CheckValueAllowed(e, "addMode", 2, {0, 2}); }, true, "untouched"},
        {"not allowed", [](std::string& e) { return CheckValueAllowed(e, "addMode", 1, {0, 2}); }, false,
         "Unknown addMode value."},
        {"nothing allowed", [](std::string& e) { return CheckValueAllowed(e, "addMode", 0, {}); }, false,
         "Unknown addMode value."},
        {"port 0", [](std::string& e) { return CheckRange(e, "port", 0, 1, 65535); }, false, "port is lesser than 1."},
        {"port 65536", [](std::string& e) { return CheckRange(e, "port", 65536, 1, 65535); }, false,
         "port is greater than 65535."},
        {"port 1", [](std::string& e) { return CheckRange(e, "port", 1, 1, 65535); }, true, "untouched"},
        {"port 65535", [](std::string& e) { return CheckRange(e, "port", 65535, 1, 65535); }, true, "untouched"},
        {"min above max, low", [](std::string& e) { return CheckRange(e, "x", 4, 10, 5); }, false, "x is lesser than 10."},
        {"min above max, high", [](std::string& e) { return CheckRange(e, "x", 10, 10, 5); }, false,
         "x is greater than 5."},
        {"negative bound", [](std::string& e) { return CheckRange(e, "t", -41, -40, 40); }, false, "t is lesser than -40."},
        {"invalid char", [](std::string& e) { return CheckNoInvalidChar(e, "name", "a/b"); }, false,
         "name contain invalid char"},
        {"valid chars", [](std::string& e) { return CheckNoInvalidChar(e, "name", "a b-c"); }, true, "untouched"},
        {"name 32 bytes", [&](std::string& e) { return CheckName(e, "name", name32); }, true, "untouched"},
        {"name 33 bytes", [&](std::string& e) { return CheckName(e, "name", name33); }, false,
         "name length is greater than 32."},
        {"name counts bytes", [&](std::string& e) { return CheckName(e, "name", twoByteChars + std::string(14, 'b')); },
         false, "name length is greater than 32."},
        {"name empty first", [](std::string& e) { return CheckName(e, "name", ""); }, false, "name can't be empty!"},
        {"name invalid before length", [&](std::string& e) { return CheckName(e, "name", name33 + "*"); }, false,
         "name contain invalid char"},
        {"format match", [](std::string& e) { return CheckFormat(e, "sn", "123", "[0-9]+"); }, true, "untouched"},
        {"format whole value", [](std::string& e) { return CheckFormat(e, "sn", "12a", "[0-9]+"); }, false,
         "sn not match format!"},
        {"format case", [](std::string& e) { return CheckFormat(e, "sn", "AB", "[a-z]+"); }, false, "sn not match format!"},
        {"format empty", [](std::string& e) { return CheckFormat(e, "sn", "", "[0-9]*"); }, false, "sn can't be empty!"},
        {"format broken pattern", [](std::string& e) { return CheckFormat(e, "sn", "1", "[0-9"); }, false,
         "sn not match format!"},
    };
    for (const Case& c : cases) {
        std::string error = "untouched";
        EXPECT_EQ(c.check(error), c.passes) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST(Validators, KeyPresenceLooksAtTheKeysSeen)
{
    GroupAddedNotifyData fresh;
    std::string error = "x";
    // With false as the last argument the failure is silent, yet the string is still cleared: "x"
    // becomes "".
    EXPECT_FALSE(CheckFieldExist(error, fresh, "guid", false));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(CheckFieldExist(error, fresh, "guid", true));
    EXPECT_EQ(error, "guid field not exist!");
    EXPECT_FALSE(CheckAnyFieldExist(error, fresh));
    EXPECT_EQ(error, "no field exist!");

    cJSON* empty = cJSON_Parse("{}");
    GroupAddedNotifyData fromEmpty(empty);
    // The keys were recorded in the constructor, so the tree can go before the checks run.
    cJSON_Delete(empty);
    EXPECT_FALSE(CheckAnyFieldExist(error, fromEmpty));

    // "NAME" is recorded as the declared "name", the spelling the checks ask for.
    cJSON* some = cJSON_Parse(R"({"NAME":"n","byDevice":1})");
    GroupAddedNotifyData parsed(some);
    cJSON_Delete(some);
    error = "x";
    EXPECT_TRUE(CheckFieldExist(error, parsed, "name", true));
    EXPECT_TRUE(CheckAnyFieldExist(error, parsed));
    EXPECT_TRUE(CheckFieldsExist(error, parsed, {}));
    EXPECT_EQ(error, "x");
    // Keys are checked in the order of the list and the first absent one is named: guid here,
    // though sequence is absent as well.
    EXPECT_FALSE(CheckFieldsExist(error, parsed, {"guid", "name", "sequence"}));
    EXPECT_EQ(error, "guid field not exist!");
    EXPECT_FALSE(CheckFieldsExist(error, parsed, {"name", "byDevice", "sequence"}));
    EXPECT_EQ(error, "sequence field not exist!");
}
