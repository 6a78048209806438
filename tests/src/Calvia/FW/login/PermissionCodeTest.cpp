// Permission codes and entries as the user pages read them, and the exact
// matching of the entry list that the function permission model keeps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/orvo7731/IAbstractDevice.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "src/Calvia/FW/login/UserPmsDestModel.h"
#include "src/Calvia/FW/login/UserPmsModel.h"

using namespace clientframework;

namespace {

// 1024 | func << 11 | module << 19, without the grant bits.
std::string codeOf(int module, int func)
{
    // Worked example: module 1 and function 6 give 1024 + 12288 + 524288 = 537600. The casts keep
    // the shifts unsigned.
    return std::to_string(1024u | (static_cast<unsigned>(func) << 11) | (static_cast<unsigned>(module) << 19));
}

// module and func are compared only when valid is true; the zeros in the invalid rows are fillers.
struct DecodeCase {
    const char* name;
    std::string code;
    bool valid;
    int module;
    int func;
};

TEST(PermissionCodeTest, DecodesOnlyValidBaseTenCodes)
{
    // 268968960 is 2^28 + 524288 + 8192 + 1024, that is module 1, function 4, bit 10 and one
    // higher bit. The higher bit must be masked off, since a plain shift by 19 would give module
    // 513. 4294968320 is 2^32 + 1024 and would pass as a valid 1024 if it were cut to 32 bits.
    const std::vector<DecodeCase> cases = {
        {"user management, administrators only", "268968960", true, 1, 4},
        {"the same with bit 10 clear", "268967936", false, 0, 0},
        {"not a number", "26896x960", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"signed", "-1025", false, 0, 0},
        {"wider than 32 bits", "4294968320", false, 0, 0},
        {"module 2", codeOf(2, 3), true, 2, 3},
        {"camera code 6", codeOf(1, 6), true, 1, 6},
        {"device code 13", codeOf(1, 13), true, 1, 13},
    };
    for (const DecodeCase& c : cases) {
        // No valid row expects -1, so a decoder that returns true without setting its outputs
        // fails.
        int module = -1;
        int func = -1;
        EXPECT_EQ(decodePermissionCode(c.code, module, func), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(module, c.module) << c.name;
            EXPECT_EQ(func, c.func) << c.name;
        }
    }
    // These functions take the decoded function number, not the whole code. Number 4 belongs to
    // neither group, so the two are not each other's opposite.
    EXPECT_TRUE(isCameraResourceCode(6));
    EXPECT_FALSE(isDeviceResourceCode(6));
    EXPECT_TRUE(isDeviceResourceCode(13));
    EXPECT_FALSE(isCameraResourceCode(13));
    EXPECT_FALSE(isCameraResourceCode(4) || isDeviceResourceCode(4));
}

TEST(PermissionCodeTest, ValidityOfCodesAndResourceKeys)
{
    // 1025 is 1024 + 1 and has bit 10 set, while 1 lacks it. With a GUID in front, the part after
    // the comma is judged, and a second comma makes the text invalid.
    EXPECT_TRUE(CUserConfig::isValidPermissionCode("1025"));
    EXPECT_FALSE(CUserConfig::isValidPermissionCode("1"));
    EXPECT_TRUE(CUserConfig::isValidPermissionCode("guid,1030"));
    EXPECT_FALSE(CUserConfig::isValidPermissionCode("a,b,1025"));

    // One entry is used for several parses on purpose: after the resource key, parsing a bare code
    // has to set isResource back to false.
    PermissionEntry entry;
    ASSERT_TRUE(parsePermissionEntry("cam-1,1030", entry));
    EXPECT_TRUE(entry.isResource);
    EXPECT_EQ(entry.guid, "cam-1");
    EXPECT_EQ(entry.code, "1030");
    ASSERT_TRUE(parsePermissionEntry("1030", entry));
    EXPECT_FALSE(entry.isResource);
    EXPECT_FALSE(parsePermissionEntry("a,b,1030", entry));
    // Both halves of a key must be there: an empty GUID or an empty code is refused.
    EXPECT_FALSE(parsePermissionEntry(",1030", entry));
    EXPECT_FALSE(parsePermissionEntry("cam-1,", entry));
    EXPECT_EQ(makeResourceKey("cam-1", "1030"), "cam-1,1030");
}

// Codes "1025" and "10250", and keys whose GUIDs share a prefix: one entry
// that contains another's text must never be taken for it.
class ExactMatchingTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts with these five entries in
    // this order, and the expected lists below rely on that order.
    void SetUp() override
    {
        for (const char* entry : {"1025", "10250", "cam-1,1025", "cam-10,1025", "cam-1,10250"})
            model.appendSelected(entry);
    }
    CUserPmsModel model{nullptr, true};
};

TEST_F(ExactMatchingTest, RemovingAKeyRemovesThatKeyOnly)
{
    // "cam-1,1025" is a prefix of "cam-1,10250", and "cam-10,1025" differs by one character, so a
    // search by substring would remove too much.
    model.removePermission("cam-1,1025");
    EXPECT_EQ(model.getSelectedPermissions(),
        (std::vector<std::string>{"1025", "10250", "cam-10,1025", "cam-1,10250"}));
    EXPECT_TRUE(model.hasResourceSelected("cam-1,1025")); // cam-10 still holds 1025
    model.removePermission("cam-10,1025");
    EXPECT_FALSE(model.hasResourceSelected("cam-1,1025"));
    EXPECT_TRUE(model.hasResourceSelected("cam-1,10250"));
}

TEST_F(ExactMatchingTest, RemovingACodeTakesItsOwnKeysOnly)
{
    // Removing a bare code also removes the resource keys that end in it: "1025" takes
    // "cam-1,1025" and "cam-10,1025" along and leaves both entries of 10250.
    model.removePermission("1025");
    EXPECT_EQ(model.getSelectedPermissions(), (std::vector<std::string>{"10250", "cam-1,10250"}));
    model.removePermission("10250");
    EXPECT_TRUE(model.getSelectedPermissions().empty());
}

TEST_F(ExactMatchingTest, AResourceOfAnotherCodeIsNoResourceOfThisOne)
{
    // With both keys gone, the bare "1025" is still selected, yet it must not count as a resource.
    model.removePermission("cam-1,1025");
    model.removePermission("cam-10,1025");
    // "cam-1,10250" contains "1025" but is a key of 10250.
    EXPECT_FALSE(model.hasResourceSelected("x,1025"));
    // No entry has the GUID "x": hasResourceSelected looks only at the code behind the comma and
    // asks whether some resource holds it.
    EXPECT_TRUE(model.hasResourceSelected("x,10250"));
}

TEST(PermissionDescribeTest, UnknownDescribeValuesGiveNoText)
{
    // Describe values are matched exactly, case included: "preview" has a text and "Preview" has
    // none. "HistroyTempSearch" has to keep this spelling to be found.
    CUserPmsModel model(nullptr, true);
    EXPECT_EQ(model.describeText("preview"), QStringLiteral("Preview"));
    EXPECT_EQ(model.describeText("HistroyTempSearch"), QStringLiteral("HistoricalTemperatureQuery"));
    EXPECT_TRUE(model.describeText("Preview").isEmpty());
    EXPECT_TRUE(model.describeText("").isEmpty());
}

TEST(PermissionDeviceKindTest, OnlyPyrometerGatewaysCarryTheirOwnCode)
{
    using Kind = orvo7731::IAbstractDevice;
    // Code 21 leaves out the network and RS485 kinds and keeps the pyrometer kind. Code 13,
    // checked below, leaves out none of the kinds 0 to 2.
    EXPECT_FALSE(CUserPmsDestModel::isDeviceLeftOut(21, Kind::DEVICE_KIND_PYROMETER));
    EXPECT_TRUE(CUserPmsDestModel::isDeviceLeftOut(21, Kind::DEVICE_KIND_NETWORK));
    EXPECT_TRUE(CUserPmsDestModel::isDeviceLeftOut(21, Kind::DEVICE_KIND_RS485));
    for (int kind : {0, 1, 2})
        EXPECT_FALSE(CUserPmsDestModel::isDeviceLeftOut(13, kind)) << kind;
}

} // namespace
