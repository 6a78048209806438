// The shared route table: every route distinct and well formed, values
// percent-encoded when a path is composed.

#include <memory>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupMaintainJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"

using namespace protocol::routes;

// Adding a route to the table brings it under these checks without a change here.
TEST(RouteTableTest, EveryRouteIsDistinctAndWellFormed)
{
    // Keyed by path and method together, because one path may serve several methods, as log search
    // and log write do.
    std::set<std::pair<std::string, int>> seen;
    for (const Route& route : kAllRoutes) {
        const std::string path = route.path;
        SCOPED_TRACE(path);
        EXPECT_TRUE(seen.emplace(path, route.method).second) << "route listed twice";
        // The two bounds rely on the method constants being numbered in a row from kPost to
        // kPostDelete.
        EXPECT_GE(route.method, kPost);
        EXPECT_LE(route.method, kPostDelete);
        // ComposePath supplies the leading slash, so one in the table would give a double slash. A
        // trailing slash would likewise make a different path.
        EXPECT_NE(path.front(), '/');
        EXPECT_NE(path.back(), '/');
        int depth = 0;
        for (char c : path) {
            // Counts open braces. Staying between 0 and 1 rules out nested placeholders and a
            // closing brace that comes first; the check for 0 after the loop rules out one left
            // open.
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            EXPECT_GE(depth, 0);
            EXPECT_LE(depth, 1);
        }
        EXPECT_EQ(depth, 0);
    }
    // Together with the duplicate check, this ties the constant to the real length of the list.
    EXPECT_EQ(seen.size(), kRouteCount);
}

// A new route that leaves out the sid has to be added to this list on purpose, otherwise the test
// fails.
TEST(RouteTableTest, OnlyTheRequestsBeforeASessionGoWithoutSid)
{
    // Holds paths without methods, so two such routes on the same path would appear as one.
    std::set<std::string> withoutSid;
    for (const Route& route : kAllRoutes)
        if (!route.sid)
            withoutSid.insert(route.path);
    EXPECT_EQ(withoutSid, (std::set<std::string>{kUserPreInfo.path, kUserLogin.path, kUserRegister.path,
                                                  kServerTime.path}));
}

// The encoder works on bytes: the two-byte UTF-8 letter becomes two escapes. A space becomes %20,
// not a plus sign.
TEST(RouteTableTest, PercentEncodingLeavesOnlyUnreservedBytes)
{
    // The percent sign is itself encoded, so values must be passed in raw. An already encoded
    // "a%2Fb" would turn into "a%252Fb".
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

// Values are matched to placeholders by position, not by name, so the order in the list matters.
TEST(RouteTableTest, ComposeFillsPlaceholdersInOrder)
{
    std::string path;
    // The slash inside "D/1" becomes %2F. Left as it is, it would split the device value into two
    // path segments.
    ASSERT_TRUE(ComposePath(path, kAlarmOutputControl, {"D/1", "out 2"}));
    EXPECT_EQ(path, "/atelon/v1/deviceManagement/devices/D%2F1/alarmOutputs/out%202");
    // Placeholders in the query part are filled in the same way. The plus sign has to be escaped
    // because many servers read it there as a space.
    ASSERT_TRUE(ComposePath(path, kUserLogin, {"a+b/c="}));
    EXPECT_EQ(path, "/atelon/v1/framework/users/login?sessionID=a%2Bb%2Fc%3D");
    // A route without placeholders needs no value list.
    ASSERT_TRUE(ComposePath(path, kDeviceRefreshAll));
    EXPECT_EQ(path, "/atelon/v1/deviceManagement/devices/refresh");

    // The number of values must match the number of placeholders: one is too few here, and the
    // extra one for kGuardList is too many.
    EXPECT_FALSE(ComposePath(path, kChannelInfo, {"D1"}));
    // The path from the earlier success must not survive a failure, or a caller that ignores the
    // result could send a request to the wrong place.
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(ComposePath(path, kGuardList, {"extra"}));
    EXPECT_FALSE(ComposePath(path, kDeviceModify, {""})); // would name the collection
}

// Some constants are second names for a shared path. The test keeps them in step when one of the
// pair is edited.
TEST(RouteTableTest, SharedResourcesUseOneRoute)
{
    // Evaluated while compiling, so PlaceholderCount must remain constexpr and a wrong count stops
    // the build.
    static_assert(PlaceholderCount(kChannelGet.path) == 2, "device and channel");
    // STREQ compares the characters, since equal paths need not be the same pointer.
    EXPECT_STREQ(kDeviceGetSingle.path, kDeviceGet.path);
    EXPECT_EQ(kDeviceGetSingle.method, kPostGet);
    EXPECT_STREQ(kDeviceRefreshSingle.path, kDeviceRefresh.path);
    EXPECT_STREQ(kUserListAll.path, kUserList.path);
    EXPECT_STREQ(kLogSearch.path, kLogWrite.path);
    // With the same path, the method is all that tells a search from a write.
    EXPECT_NE(kLogSearch.method, kLogWrite.method);
}

// The wire name of every route that carries a body is the type name of the
// body class sent there, and no other route names one.
TEST(RouteTableTest, WireNamesAreThoseOfTheBodiesSent)
{
    // Each row joins a route to an object of the body class sent there. The name is there for the
    // failure trace, since routes with a shared path would look alike.
    const struct {
        const char* name;
        Route route;
        // Held through the common base, so GetTypeName answers for the concrete class and one loop
        // can handle every row.
        std::shared_ptr<protocol::IInboundData> body;
    } rows[] = {
        {"kUserLogin", kUserLogin, std::make_shared<protocol::UserRequestInfo>()},
        {"kUserRegister", kUserRegister, std::make_shared<protocol::UserRequestInfo>()},
        {"kUserAdd", kUserAdd, std::make_shared<protocol::UserInfo>()},
        {"kUserDelete", kUserDelete, std::make_shared<protocol::UserList>()},
        {"kUserList", kUserList, std::make_shared<protocol::UserInfo>()},
        {"kUserModify", kUserModify, std::make_shared<protocol::UserInfo>()},
        {"kPermissions", kPermissions, std::make_shared<protocol::PermissionCodeInfos>()},
        {"kSystemConfigSet", kSystemConfigSet, std::make_shared<protocol::SystemConfigAdd>()},
        {"kDeviceList", kDeviceList, std::make_shared<protocol::DeviceQueryCondition>()},
        {"kDeviceGet", kDeviceGet, std::make_shared<protocol::DeviceQueryCondition>()},
        {"kLogWrite", kLogWrite, std::make_shared<protocol::Log>()},
        {"kDeviceAdd", kDeviceAdd, std::make_shared<protocol::DeviceAddReq>()},
        {"kDeviceDelete", kDeviceDelete, std::make_shared<protocol::DeviceList>()},
        {"kComDeviceSearch", kComDeviceSearch, std::make_shared<protocol::SearchComDeviceReq>()},
        {"kComDeviceTempParamSet", kComDeviceTempParamSet, std::make_shared<protocol::ComDeviceTempParamReq>()},
        {"kDeviceModify", kDeviceModify, std::make_shared<protocol::DeviceBasicInfo>()},
        {"kComPortHotPlug", kComPortHotPlug, std::make_shared<protocol::SerialPortHotPlugEventNotify>()},
        {"kGuardModify", kGuardModify, std::make_shared<protocol::DeviceGuard>()},
        {"kAlarmOutputControl", kAlarmOutputControl, std::make_shared<protocol::AlarmOutputControl>()},
        {"kAlarmLogs", kAlarmLogs, std::make_shared<protocol::AlarmLogCondition>()},
        {"kPicStoragePicture", kPicStoragePicture, std::make_shared<protocol::PicStorageSource>()},
        {"kLogSearch", kLogSearch, std::make_shared<protocol::LogCodition>()},
        {"kGroupList", kGroupList, std::make_shared<protocol::QueryGroupCondition>()},
        {"kGroupElementGet", kGroupElementGet, std::make_shared<protocol::QuerySingleElementCondition>()},
        {"kServerLanguage", kServerLanguage, std::make_shared<protocol::Setserverlang>()},
        {"kRealTimeTemp", kRealTimeTemp, std::make_shared<protocol::RealTimeDataReq>()},
        {"kHistoricalTemp", kHistoricalTemp, std::make_shared<protocol::HistoricalTempDataReq>()},
        {"kHistoricalTempStream", kHistoricalTempStream, std::make_shared<protocol::HistoricalTempDataReq>()},
        {"kHistoricalTempExport", kHistoricalTempExport, std::make_shared<protocol::HistoricalTempDataReq>()},
        {"kGroupCreate", kGroupCreate, std::make_shared<protocol::GroupAdd>()},
        {"kGroupModify", kGroupModify, std::make_shared<protocol::GroupModify>()},
        {"kGroupDelete", kGroupDelete, std::make_shared<protocol::GroupDelete>()},
        {"kGroupElementsAdd", kGroupElementsAdd, std::make_shared<protocol::ResourceToGroup>()},
        {"kGroupElementModify", kGroupElementModify, std::make_shared<protocol::ElementModify>()},
        {"kGroupElementsDelete", kGroupElementsDelete, std::make_shared<protocol::ElementDelete>()},
        {"kGroupElementsSyncName", kGroupElementsSyncName, std::make_shared<protocol::SyncElementNameReq>()},
    };
    // Collects the routes checked by the first loop, so that the second can look at the rest.
    std::set<std::string> withBody;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // ASSERT ends the test here, so a row whose route has no wire name is reported as that and
        // not as a difference in text.
        ASSERT_NE(row.route.wireName, nullptr);
        // Renaming a body class's type name without changing the route, or the other way round,
        // fails here.
        EXPECT_STREQ(row.route.wireName, row.body->GetTypeName());
        // The method is part of the key because a path can carry a body with one method and none
        // with another.
        withBody.insert(std::string(row.route.path) + "#" + std::to_string(row.route.method));
    }
    // The reverse check: a route that gains a wire name must also gain a row above, otherwise it
    // fails here.
    for (const Route& route : kAllRoutes) {
        if (!withBody.count(std::string(route.path) + "#" + std::to_string(route.method))) {
            EXPECT_EQ(route.wireName, nullptr) << route.path;
        }
    }
}
