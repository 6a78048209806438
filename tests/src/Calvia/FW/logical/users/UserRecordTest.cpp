// The user record's pure rules: wire types and permission-code validity.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/UserInfoRecord.h"

namespace {

TEST(UserRecordTest, WireTypesMapBothWaysWithLeastPrivilegeForUnknownValues)
{
    struct Row {
        int local;
        int wire;
    };
    for (const Row& row : {Row{0, 1}, Row{1, 2}, Row{2, 3}, Row{5, 0}, Row{-1, 0}}) {
        SCOPED_TRACE(row.local);
        EXPECT_EQ(toWireUserType(row.local), row.wire);
    }
    // Received: only 1 is a super user; 0, 4 and garbage are operators.
    for (const Row& row : {Row{0, 1}, Row{1, 2}, Row{2, 3}, Row{2, 0}, Row{2, 4}, Row{2, -7}, Row{2, 1 << 20}}) {
        SCOPED_TRACE(row.wire);
        EXPECT_EQ(fromWireUserType(row.wire), row.local);
    }
}

TEST(UserRecordTest, PermissionCodeValidityFollowsBitTen)
{
    struct Row {
        const char* code;
        bool valid;
    };
    const Row rows[] = {
        {"1025", true},
        {"1", false},
        {"1024", true},
        {"1023", false},
        {"268968960", true}, // (1, 4), administrators only
        {"12,1030", true},
        {"12,1", false},
        {"1,2,1030", false}, // three parts
        {",1030", false},    // empty parts dropped: one part
        {"12,,1030", true},  // empty parts dropped: two parts
        {"1025abc", true},   // the leading number counts
        {"abc", false},
        {"", false},
        {"-1025", false},
        {"4294968320", false}, // beyond 32 bits although bit 10 is set in its low word
        {"12,abc", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(isValidPermissionCode(row.code), row.valid);
    }
}

TEST(UserRecordTest, PermissionChangeSendsOnlyTheDifference)
{
    using List = std::vector<std::string>;
    struct Row {
        const char* name;
        List wanted;
        List held;
        List grant;
        List withdraw;
    };
    const Row rows[] = {
        {"wanted AB held BC", {"A", "B"}, {"B", "C"}, {"A"}, {"C"}},
        {"same sets", {"A", "B"}, {"B", "A"}, {}, {}},
        {"nothing held", {"C", "A"}, {}, {"C", "A"}, {}},
        {"nothing wanted", {}, {"C", "A"}, {}, {"C", "A"}},
        {"repeats sent once", {"A", "A"}, {"B", "B"}, {"A"}, {"B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        List grant{"stale"}, withdraw{"stale"};
        splitPermissionChange(row.wanted, row.held, grant, withdraw);
        EXPECT_EQ(grant, row.grant);
        EXPECT_EQ(withdraw, row.withdraw);
    }
}

TEST(UserRecordTest, LocalChangesWithoutSendingFollowTheTypeRules)
{
    UserInfoRecord admin("g", "ann", "", kLocalAdministrator, 1);
    // To super user: nothing changes, nothing to send.
    EXPECT_TRUE(admin.modifyUserNameAndType("ann", kLocalSuperUser, false));
    EXPECT_EQ(admin.getType(), kLocalAdministrator);
    EXPECT_TRUE(admin.modifyUserNameAndType("bea", kLocalOperator, false));
    EXPECT_EQ(admin.getName(), "bea");
    EXPECT_EQ(admin.getType(), kLocalOperator);
    // A type outside 0..2 changes nothing, the name included.
    EXPECT_FALSE(admin.modifyUserNameAndType("cid", 3, false));
    EXPECT_EQ(admin.getName(), "bea");

    UserInfoRecord super("s", "root", "digest", kLocalSuperUser, 1);
    EXPECT_TRUE(super.modifyUserNameAndType("root", kLocalOperator, false));
    EXPECT_EQ(super.getType(), kLocalSuperUser);
    // Super users pass every check without asking; others keep no password.
    EXPECT_TRUE(super.hasPermission("1"));
    EXPECT_TRUE(super.getPassword().empty());
    EXPECT_EQ(UserInfoRecord("s", "root", "digest", kLocalSuperUser, 1, true).getPassword(), "digest");
}

} // namespace
