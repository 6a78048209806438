// The shared route table: every route distinct and well formed, values
// percent-encoded when a path is composed.

#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"

using namespace protocol::routes;

TEST(RouteTableTest, EveryRouteIsDistinctAndWellFormed)
{
    std::set<std::pair<std::string, int>> seen;
    for (const Route& route : kAllRoutes) {
        const std::string path = route.path;
        SCOPED_TRACE(path);
        EXPECT_TRUE(seen.emplace(path, route.method).second) << "route listed twice";
        EXPECT_GE(route.method, kPost);
        EXPECT_LE(route.method, kPostDelete);
        EXPECT_NE(path.front(), '/');
        EXPECT_NE(path.back(), '/');
        int depth = 0;
        for (char c : path) {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            EXPECT_GE(depth, 0);
            EXPECT_LE(depth, 1);
        }
        EXPECT_EQ(depth, 0);
    }
    EXPECT_EQ(seen.size(), kRouteCount);
}

TEST(RouteTableTest, OnlyTheRequestsBeforeASessionGoWithoutSid)
{
    std::set<std::string> withoutSid;
    for (const Route& route : kAllRoutes)
        if (!route.sid)
            withoutSid.insert(route.path);
    EXPECT_EQ(withoutSid, (std::set<std::string>{kUserPreInfo.path, kUserLogin.path, kUserRegister.path,
                                                  kServerTime.path}));
}

TEST(RouteTableTest, PercentEncodingLeavesOnlyUnreservedBytes)
{
    const std::pair<const char*, const char*> rows[] = {
        {"6F9619FF-8B86-d011_b42d~", "6F9619FF-8B86-d011_b42d~"},
        {"a/b", "a%2Fb"},
        {"?&=#% +", "%3F%26%3D%23%25%20%2B"},
        {"..", "%2E%2E"}, // never a parent segment
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PercentEncode(row.first), row.second) << row.first;
}

TEST(RouteTableTest, ComposeFillsPlaceholdersInOrder)
{
    std::string path;
    ASSERT_TRUE(ComposePath(path, kAlarmOutputControl, {"D/1", "out 2"}));
    EXPECT_EQ(path, "/atelon/v1/deviceManagement/devices/D%2F1/alarmOutputs/out%202");
    ASSERT_TRUE(ComposePath(path, kUserLogin, {"a+b/c="}));
    EXPECT_EQ(path, "/atelon/v1/framework/users/login?sessionID=a%2Bb%2Fc%3D");
    ASSERT_TRUE(ComposePath(path, kDeviceRefreshAll));
    EXPECT_EQ(path, "/atelon/v1/deviceManagement/devices/refresh");

    EXPECT_FALSE(ComposePath(path, kChannelInfo, {"D1"}));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(ComposePath(path, kGuardList, {"extra"}));
    EXPECT_FALSE(ComposePath(path, kDeviceModify, {""})); // would name the collection
}

TEST(RouteTableTest, SharedResourcesUseOneRoute)
{
    static_assert(PlaceholderCount(kChannelGet.path) == 2, "device and channel");
    EXPECT_STREQ(kDeviceGetSingle.path, kDeviceGet.path);
    EXPECT_EQ(kDeviceGetSingle.method, kPostGet);
    EXPECT_STREQ(kDeviceRefreshSingle.path, kDeviceRefresh.path);
    EXPECT_STREQ(kUserListAll.path, kUserList.path);
    EXPECT_STREQ(kLogSearch.path, kLogWrite.path);
    EXPECT_NE(kLogSearch.method, kLogWrite.method);
}
