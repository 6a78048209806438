// Device bodies beyond their key tables: the validation of an add order, a
// recorded device list reply with channels, and the device members whose
// values take the integer, flag and text views of the reading rules.

#include <climits>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Json;
using bodytest::Parse;

namespace {

// One add order and the verdict expected for it. `error` is compared on valid rows too, where it
// must be empty, and `name` becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct ValidateCase {
    const char* name;
    const char* json;
    bool valid;
    const char* error;
};

// The members that follow the alias and addresses, without braces or a leading comma. Each row
// supplies the comma before it and closes the object after it.
#define LOGIN R"("username":"admin","password":"pw","port":8000)"
// Exactly 32 bytes, 26 small letters and 6 capitals. One row uses it whole as the longest alias
// that passes, the next appends "G" to reach 33.
#define ALIAS32 "abcdefghijklmnopqrstuvwxyzABCDEF"

// Several rows break more than one rule, and those pin the order of the steps. With one address
// and neither alias nor user name, the alias message wins; with no address and no alias, the alias
// still comes before the address list. Two addresses switch the alias check off, so the missing
// user name is reported instead. Mode 1.5 is cut to 1, and mode 2 passes with no other member. The
// last row has no mode at all and fails without a message.
const ValidateCase kAddCases[] = {
    {"SerialModeNeedsNothingElse", R"({"addMode":2})", true, ""},
    {"AddressModeValid", R"({"alias":"cam","addMode":0,"addressList":["127.0.0.9"],)" LOGIN "}", true, ""},
    {"ModeKeyInCapitalsCounts", R"({"alias":"cam","ADDMODE":0,"addressList":["127.0.0.9"],)" LOGIN "}", true, ""},
    {"CloudModeValid", R"({"alias":"cam","addMode":1,"addressList":["x.example"],)" LOGIN "}", true, ""},
    {"FractionalModeReadsAsCloud", R"({"alias":"cam","addMode":1.5,"addressList":["a"],)" LOGIN "}", true, ""},
    {"UnknownMode", R"({"alias":"cam","addMode":3,"addressList":["a"],)" LOGIN "}", false, "Unknown addMode value."},
    {"EmptyAliasWithOneAddress", R"({"addMode":0,"addressList":["a"],"port":8000})", false, "alias can't be empty!"},
    {"EmptyAliasWithoutAddress", R"({"addMode":0,)" LOGIN "}", false, "alias can't be empty!"},
    {"RangeSkipsAliasGoesToUser", R"({"addMode":0,"addressList":["a","b"],"password":"pw","port":1})", false,
     "username can't be empty!"},
    {"RangeWithoutNamesValid", R"({"addMode":0,"addressList":["a","b"],)" LOGIN "}", true, ""},
    {"AliasOf32BytesPasses", R"({"alias":")" ALIAS32 R"(","addMode":0,"addressList":["a"],)" LOGIN "}", true, ""},
    {"AliasOf33BytesFails", R"({"alias":")" ALIAS32 R"(G","addMode":0,"addressList":["a"],)" LOGIN "}", false,
     "alias length is greater than 32."},
    {"AliasWithInvalidChar", R"({"alias":"a/b","addMode":0,"addressList":["a"],)" LOGIN "}", false,
     "alias contain invalid char"},
    {"EmptyPassword", R"({"alias":"cam","addMode":0,"addressList":["a"],"username":"u","port":1})", false,
     "password can't be empty!"},
    {"EmptyAddressList", R"({"alias":"cam","addMode":0,)" LOGIN "}", false, "addressList can't be empty!"},
    {"PortZero", R"({"alias":"c","addMode":0,"addressList":["a"],"username":"u","password":"p","port":0})", false,
     "port is lesser than 1."},
    {"PortMaximum", R"({"alias":"c","addMode":0,"addressList":["a"],"username":"u","password":"p","port":65535})",
     true, ""},
    {"PortAboveMaximum",
     R"({"alias":"c","addMode":0,"addressList":["a"],"username":"u","password":"p","port":65536})", false,
     "port is greater than 65535."},
    {"NoModeNoMessage", R"({"alias":"cam","addressList":["a"],)" LOGIN "}", false, ""},
};

// Carries no state of its own; each row of the table is run as a separate test.
class DeviceAddValidation : public ::testing::TestWithParam<ValidateCase> {};

std::string LoadFixture(const char* name) { return bodytest::ReadFile(std::string(ATELON_TEST_DIR) + "/" + name); }

} // namespace

// The order is parsed from text rather than filled member by member, because validation also looks
// at which keys the parse recorded.
TEST_P(DeviceAddValidation, GivesTheFirstFailingStepsMessage)
{
    Json j = Parse(GetParam().json);
    ASSERT_TRUE(j);
    DeviceAddReq req(j.get());
    // Starts non-empty so that a valid order, or one refused without a message, passes only if
    // Validate clears the text itself.
    std::string error = "left over";
    EXPECT_EQ(req.Validate(error), GetParam().valid);
    EXPECT_EQ(error, GetParam().error);
}

// The lambda turns the row's name into the test's suffix, so a failure shows the case by name
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceAddValidation, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting `addMode` as a member does not put it in `parsedKeys`. The order is therefore treated
// like a text without the mode key: refused, with an empty message, although every value here
// would pass.
TEST(DeviceAddReqTest, AnOrderFilledInCodeNeverValidates)
{
    DeviceAddReq req;
    req.alias = "cam";
    req.addMode = kAddByAddress;
    req.addressList = {"127.0.0.9"};
    req.username = "admin";
    req.password = "pw";
    req.port = 8000;
    std::string error = "x";
    EXPECT_FALSE(req.Validate(error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(req.parsedKeys.count("addMode"));
}

// Presence decides here, not the value: a parsed `false` is valid, while a `true` set in code is
// refused. The key is sent in capitals to show that its spelling does not matter to the check.
TEST(AlarmOutputControlTest, ValidatesOnlyWhenItsParseFoundEnable)
{
    Json j = Parse(R"({"ENABLE": false})");
    AlarmOutputControl parsed(j.get());
    std::string error = "x";
    EXPECT_TRUE(parsed.Validate(error));
    EXPECT_FALSE(parsed.enable);

    AlarmOutputControl inCode;
    inCode.enable = true;
    EXPECT_FALSE(inCode.Validate(error));
    EXPECT_EQ(error, "enable field not exist!");
}

// A device list as the service sends it: every one of the 33 keys, the lock
// state, channels with non-ASCII names, an RS-485 device without channels.
TEST(DeviceResponseListTest, RecordedListRoundTripsKeyForKey)
{
    const std::string text = LoadFixture("DeviceResponseList.json");
    Json j = Parse(text);
    ASSERT_TRUE(j);
    DeviceResponseListData list(j.get());

    // ASSERT rather than EXPECT, since the references below index into the list and would be
    // invalid if it were shorter.
    ASSERT_EQ(list.deviceResponseList.size(), 2u);
    const DeviceResponse& cam = list.deviceResponseList[0];
    EXPECT_EQ(cam.parsedKeys.size(), 33u);
    EXPECT_EQ(cam.alias, "Kiln line camera");
    EXPECT_TRUE(cam.isOnline);
    // -1 and INT_MAX show that these members keep their sign and the full int range.
    EXPECT_EQ(cam.support2, -1);
    EXPECT_EQ(cam.support4, INT_MAX);
    ASSERT_EQ(cam.channelList.size(), 2u);
    // The escapes are the UTF-8 bytes of an accented letter; names must come through byte for
    // byte.
    EXPECT_EQ(cam.channelList[1].name, "Thermal \xc3\xa9t\xc3\xa9");
    EXPECT_TRUE(cam.channelList[1].enablePicture);
    const DeviceResponse& serial = list.deviceResponseList[1];
    EXPECT_EQ(serial.addMode, kAddBySerial);
    EXPECT_TRUE(serial.loginFailParam.lock);
    EXPECT_EQ(serial.loginFailParam.lockTime, 1800);
    EXPECT_EQ(serial.comConnParam, "COM3;9600;8;1;0");
    EXPECT_TRUE(serial.channelList.empty());

    // Both sides are printed texts, so this comparison also fixes the order and spelling of the
    // keys, and a key that was dropped or added would show.
    EXPECT_EQ(bodytest::Built(list), bodytest::Compact(j.get()));
}

// Reuses one object for two parses, which is where leftovers from the first text could show.
TEST(DeviceResponseTest, AbsentKeysKeepOrEmptyTheirMembersByKind)
{
    Json full = Parse(R"({"channelList":[{"no":1}],"loginFailParam":{"lock":true,"retryTimes":4}})");
    DeviceResponse dev(full.get());
    ASSERT_EQ(dev.channelList.size(), 1u);

    Json without = Parse(R"({"alias":"renamed"})");
    dev.Parse(without.get());
    EXPECT_TRUE(dev.channelList.empty());       // a list is emptied by every parse
    EXPECT_TRUE(dev.loginFailParam.lock);        // a nested record keeps its state
    EXPECT_EQ(dev.loginFailParam.retryTimes, 4);
    // Each count is 0 or 1, so a sum of 2 needs both keys. "channelList" came only with the first
    // text and "alias" only with the second: recorded keys add up over parses and are not reset.
    EXPECT_EQ(dev.parsedKeys.count("alias") + dev.parsedKeys.count("channelList"), 2u);

    DeviceResponseData holder(full.get());
    holder.deviceResponse.alias = "kept";
    holder.Parse(without.get()); // no "deviceResponse" key: the record stays
    EXPECT_EQ(holder.deviceResponse.alias, "kept");
}

// The integer, flag and text views on members of the device bodies.
TEST(DeviceValueViewsTest, NumbersFlagsAndTextsReadByTheRules)
{
    // Fractions are cut toward zero, so -3.9 gives -3, and numbers beyond the int range stop at
    // its limits. Flags count as 1 or 0; a text, null or list reads as 0, even the text "5".
    struct IntRow {
        const char* value;
        int expected;
    } ints[] = {{"3.9", 3}, {"-3.9", -3}, {"1e12", INT_MAX}, {"-1e12", INT_MIN},
                {"true", 1}, {"false", 0}, {R"("5")", 0}, {"null", 0}, {"[7]", 0}};
    for (const IntRow& row : ints) {
        Json j = Parse(std::string(R"({"comSlaveDevAddr":)") + row.value + "}");
        EXPECT_EQ(DeviceResult(j.get()).comSlaveDevAddr, row.expected) << row.value;
    }

    // A flag is true for JSON true or a number whose whole part is exactly 1. So 1.5 counts, while
    // 0.5 becomes 0 and 2 is not 1; the text "true" does not count either.
    struct FlagRow {
        const char* value;
        bool expected;
    } flags[] = {{"1", true}, {"1.5", true}, {"true", true}, {"2", false},
                 {"0.5", false}, {R"("true")", false}, {"null", false}};
    for (const FlagRow& row : flags) {
        Json j = Parse(std::string(R"({"isOnline":)") + row.value + "}");
        EXPECT_EQ(DeviceResponse(j.get()).isOnline, row.expected) << row.value;
    }

    // A value of the wrong kind empties the text but still counts as a key that was present, so a
    // recorded key does not prove a usable value.
    for (const char* value : {"3", "null", R"({"a":"b"})", R"(["x"])"}) {
        Json j = Parse(std::string(R"({"code":)") + value + "}");
        DeviceFailure failure(j.get());
        EXPECT_EQ(failure.code, "") << value;
        EXPECT_TRUE(failure.parsedKeys.count("code")) << value;
    }

    // The text "2" is not converted: the mode becomes 0, not 2.
    Json mode = Parse(R"({"addMode":"2"})");
    EXPECT_EQ(DeviceResponse(mode.get()).addMode, 0);

    // List entries follow the same integer rule one by one, and an unusable entry keeps its place
    // as 0 instead of being dropped.
    Json cats = Parse(R"({"deviceCategoryFilterList":[3,4.7,"5",true]})");
    EXPECT_EQ(DeviceQueryCondition(cats.get()).deviceCategoryFilterList, (std::vector<int>{3, 4, 0, 1}));

    Json chan = Parse(R"({"enable":1,"online":2,"enablePicture":"true"})");
    Channel c(chan.get());
    EXPECT_TRUE(c.enable);
    EXPECT_FALSE(c.online);
    EXPECT_FALSE(c.enablePicture);

    Json existed = Parse(R"({"logined":1,"loginID":"17"})");
    DeviceExistedResult r(existed.get());
    EXPECT_TRUE(r.logined);
    EXPECT_EQ(r.loginID, 0); // present, so the default -1 is replaced

    // An absent key leaves the default -1, unlike the `loginID` above.
    Json noCategory = Parse(R"({"guid":"g"})");
    EXPECT_EQ(DeviceResult(noCategory.get()).deviceCategory, -1);
}
