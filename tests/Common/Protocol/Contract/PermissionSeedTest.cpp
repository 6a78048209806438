/*
 * Checks the permission table against the numeric codes that stand for its entries. A code packs a
 * module, a function number and one bit for each user type into a decimal string, and the tests go
 * from table to code and back again. They also fix which resource each function applies to and
 * which user types may hold a code.
 */
#include <set>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"

using namespace protocol::contract;

TEST(PermissionSeed, CodesFollowTheBitLayoutAndAreUnique)
{
    // User management, administrators only.
    EXPECT_EQ(PermissionCodeText(1, 4), "268968960");
    // Sets reject duplicates, so a failed insert names the entry that repeats a code, function or
    // description.
    std::set<std::string> codes;
    std::set<int> funcs;
    std::set<std::string> describes;
    for (const PermissionItemSeed& item : PermissionSeed()) {
        EXPECT_TRUE(codes.insert(item.codeText()).second) << item.describe;
        EXPECT_TRUE(funcs.insert(item.func).second) << item.describe;
        EXPECT_TRUE(describes.insert(item.describe).second) << item.describe;
        // Compares addresses, so the lookup must return the table's own entry and the table must
        // stay in one place between calls.
        EXPECT_EQ(FindPermissionByCode(item.codeText()), &item);
        int module = 0;
        int func = 0;
        // ASSERT, because module and func mean nothing after a failed decode.
        ASSERT_TRUE(DecodePermissionCode(item.codeText(), module, func));
        EXPECT_EQ(module, 1);
        EXPECT_EQ(func, item.func);
        EXPECT_GT(item.func, 0);
        // The function number has eight bits, 11 to 18. A value of 256 would spill into the
        // module.
        EXPECT_LT(item.func, 256);
    }
    // Adding or removing a permission means changing this number as well.
    EXPECT_EQ(PermissionSeed().size(), 19u);
}

// These numbers and texts are fixed one by one, so renumbering or respelling an entry fails here
// even if the codes stay unique.
TEST(PermissionSeed, FixedFunctionsAndTheirResources)
{
    struct Case {
        int func;
        const char* describe;
        PermissionResource resource;
    } cases[] = {
        {1, "Group Management", PermissionResource::None}, {2, "CloseSoftware", PermissionResource::None},
        {3, "LocalParamCfg", PermissionResource::None},    {4, "User Management", PermissionResource::None},
        {6, "preview", PermissionResource::Camera},        {7, "PTZCtrl", PermissionResource::Camera},
        {8, "Snapshot", PermissionResource::Camera},       {9, "Record", PermissionResource::Camera},
        {11, "Operator all log", PermissionResource::None}, {13, "DeviceParamCfg", PermissionResource::Device},
        {14, "DeviceManagement", PermissionResource::None}, {17, "Broadcast", PermissionResource::Device},
        {18, "AlarmoutputControl", PermissionResource::Device}, {19, "HistroyTempSearch", PermissionResource::None},
        {20, "Manual Temp", PermissionResource::Camera},
    };
    // The client's trees: camera codes list cameras, device codes devices.
    const std::set<int> cameraFuncs = {5, 6, 7, 8, 9, 10, 15, 16, 20, 22, 23};
    const std::set<int> deviceFuncs = {13, 17, 18, 21};
    for (const Case& c : cases) {
        const PermissionItemSeed* item = FindPermission(1, c.func);
        ASSERT_NE(item, nullptr) << c.func;
        EXPECT_STREQ(item->describe, c.describe);
        EXPECT_EQ(item->resource, c.resource);
    }
    // Goes over the table and not the sets, so a number in a set without a table entry is not
    // checked. A function in neither set must have no resource.
    for (const PermissionItemSeed& item : PermissionSeed()) {
        const PermissionResource expected = cameraFuncs.count(item.func)   ? PermissionResource::Camera
                                            : deviceFuncs.count(item.func) ? PermissionResource::Device
                                                                           : PermissionResource::None;
        EXPECT_EQ(item.resource, expected) << item.describe;
        // Anything an operator may hold, an administrator may hold too.
        EXPECT_TRUE(item.administrators) << item.describe;
    }
}

// User types 1, 2 and 3 are super, administrator and operator. The operator bit is 2^27: 403182592
// is 2^28 + 2^27 + 2^19 + 2 * 2^11 + 2^10, which is function 2 for both.
TEST(PermissionSeed, DecodingAndTypeRules)
{
    // Bit 10 is required for a valid code and by itself admits only type 1, as "1024" shows.
    // Signs, blanks, letters and numbers too large are refused.
    struct Case {
        const char* text;
        bool valid;
        bool super, admin, op;
    } cases[] = {
        {"268968960", true, true, true, false}, // user management
        {"403182592", true, true, true, true},  // close, both bits
        {"1024", true, true, false, false},
        {"8192", false, false, false, false},   // bit 10 clear
        {"", false, false, false, false},
        {"-1024", false, false, false, false},
        {" 1024", false, false, false, false},
        {"99999999999", false, false, false, false},
        {"abc", false, false, false, false},
    };
    for (const auto& c : cases) {
        int module = -1;
        int func = -1;
        EXPECT_EQ(DecodePermissionCode(c.text, module, func), c.valid) << c.text;
        EXPECT_EQ(PermissionAllowedForType(c.text, 1), c.super) << c.text;
        EXPECT_EQ(PermissionAllowedForType(c.text, 2), c.admin) << c.text;
        EXPECT_EQ(PermissionAllowedForType(c.text, 3), c.op) << c.text;
        // An unknown user type gets nothing, even with a valid code.
        EXPECT_FALSE(PermissionAllowedForType(c.text, 4)) << c.text;
    }
    // A code can decode and still name no table entry, so valid does not mean known.
    EXPECT_EQ(FindPermissionByCode("1024"), nullptr);
    // Function 12 has no entry, and its code text is empty.
    EXPECT_EQ(PermissionCodeText(1, 12), "");
}
