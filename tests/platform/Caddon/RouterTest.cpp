#include "platform/Caddon/Router.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using caddon::CRouter;
using caddon::HttpRequest;
using caddon::ParseQuery;
using caddon::PercentDecode;
using protocol::routes::kAllRoutes;
using protocol::routes::Route;
using Pairs = std::vector<std::pair<std::string, std::string>>;

struct QueryCase {
    const char* name;
    const char* query;
    Pairs expected;
};

TEST(RouterQuery, SplitsLiterallyAndDecodesOnlyPercentEscapes)
{
    const QueryCase cases[] = {
        {"empty", "", {}},
        {"raw Base64 keeps plus, slash and padding", "SID=ab+c/d==", {{"SID", "ab+c/d=="}}},
        {"percent-encoded Base64", "SID=ab%2Bc%2Fd%3D%3D", {{"SID", "ab+c/d=="}}},
        {"split at the first equals sign", "a=b=c", {{"a", "b=c"}}},
        {"several pairs", "SID=x&MT=GET", {{"SID", "x"}, {"MT", "GET"}}},
        {"key without value", "flag&b=", {{"flag", ""}, {"b", ""}}},
        {"empty pieces dropped", "&&a=1&", {{"a", "1"}}},
        {"encoded separators stay inside", "k%3Dx=v%26w", {{"k=x", "v&w"}}},
        {"blank as %20, plus never a blank", "a=x%20y+z", {{"a", "x y+z"}}},
        {"bad escapes left as written", "a=%zz&b=%4&c=%", {{"a", "%zz"}, {"b", "%4"}, {"c", "%"}}},
        {"lower-case hex", "a=%2b%2f", {{"a", "+/"}}},
        {"escaped percent decoded once", "a=100%2541", {{"a", "100%41"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseQuery(c.query), c.expected) << c.name;
}

TEST(RouterQuery, PercentDecodeKeepsBytesExact)
{
    EXPECT_EQ(PercentDecode("%00%FF"), std::string("\0\xFF", 2));
    EXPECT_EQ(PercentDecode("a+b"), "a+b");
    EXPECT_EQ(PercentDecode("%%41"), "%A");
    EXPECT_EQ(PercentDecode("ab%4"), "ab%4");
}

// The table is a constexpr array in a header: each translation unit holds
// its own copy, so routes are compared by path and method, not by address.
bool SameRoute(const Route* a, const Route* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a->path, b->path) == 0 && a->method == b->method;
}

// The path with every placeholder written "{}": two table entries of one
// shape and method (the channel read by number or by GUID) are one route.
std::string Shape(const Route& route)
{
    std::string out;
    bool inside = false;
    for (const char* p = route.path; *p; ++p) {
        if (*p == '{')
            inside = true;
        if (!inside)
            out.push_back(*p);
        if (*p == '}') {
            inside = false;
            out += "{}";
        }
    }
    return out;
}

std::string PathOnly(const std::string& composed) { return composed.substr(0, composed.find('?')); }

std::size_t PathPlaceholders(const Route& route)
{
    const std::string path(route.path);
    return protocol::routes::PlaceholderCount(path.substr(0, path.find('?')).c_str());
}

TEST(RouterMatch, EveryRouteComposesAndMatchesBackWithItsParams)
{
    CRouter router;
    // Values that need encoding: a blank, a slash, a plus, a percent and a dot.
    const std::string values[] = {"dev one/2", "a+b%c", "3.x"};
    for (const auto& route : kAllRoutes) {
        const std::size_t n = protocol::routes::PlaceholderCount(route.path);
        ASSERT_LE(n, 3u) << route.path;
        std::string composed;
        bool ok = false;
        switch (n) {
        case 0: ok = protocol::routes::ComposePath(composed, route); break;
        case 1: ok = protocol::routes::ComposePath(composed, route, {values[0]}); break;
        case 2: ok = protocol::routes::ComposePath(composed, route, {values[0], values[1]}); break;
        default: ok = protocol::routes::ComposePath(composed, route, {values[0], values[1], values[2]}); break;
        }
        ASSERT_TRUE(ok) << route.path;
        const auto match = router.Match(PathOnly(composed), route.method);
        ASSERT_NE(match.route, nullptr) << route.path << " " << route.method;
        EXPECT_EQ(Shape(*match.route), Shape(route)) << route.path;
        EXPECT_EQ(match.route->method, route.method) << route.path;
        const std::vector<std::string> expected(values, values + PathPlaceholders(route));
        EXPECT_EQ(match.params, expected) << route.path;
    }
}

struct MatchCase {
    const char* path; // after the prefix
    int method;
    const Route* expected; // null: no match
    std::vector<std::string> params;
};

const Route* Find(const char* path, int method)
{
    for (const auto& route : kAllRoutes)
        if (std::strcmp(route.path, path) == 0 && route.method == method)
            return &route;
    ADD_FAILURE() << "no route " << path;
    return nullptr;
}

TEST(RouterMatch, LiteralSegmentsWinOverPlaceholders)
{
    using namespace protocol::routes;
    const MatchCase cases[] = {
        {"deviceManagement/devices/refresh", kPost, Find(kDeviceRefreshAll.path, kPost), {}},
        {"deviceManagement/devices/abc", kPost, Find(kDeviceModify.path, kPost), {"abc"}},
        {"deviceManagement/devices/abc", kPostGet, Find(kDeviceGet.path, kPostGet), {"abc"}},
        {"deviceManagement/devices/abc/refresh", kPost, Find(kDeviceRefresh.path, kPost), {"abc"}},
        // The literal shape has no read: never taken as a device called "refresh".
        {"deviceManagement/devices/refresh", kPostGet, nullptr, {}},
        {"resourceManagement/groups/g1/elements/syncName", kPost, Find(kGroupElementsSyncName.path, kPost), {"g1"}},
        {"resourceManagement/groups/g1/elements/e1", kPost, Find(kGroupElementModify.path, kPost), {"g1", "e1"}},
        {"temperatureManagement/history/t1/stream", kPostGet, Find(kHistoricalTempStream.path, kPostGet), {"t1"}},
        {"temperatureManagement/history/t1/export", kPost, Find(kHistoricalTempExport.path, kPost), {"t1"}},
        {"temperatureManagement/history/t1", kPostGet, Find(kHistoricalTemp.path, kPostGet), {"t1"}},
        {"log/logs/backup", kPostGet, Find(kLogBackup.path, kPostGet), {}},
        {"log/logs", kPostGet, Find(kLogSearch.path, kPostGet), {}},
        {"log/logs", kPost, Find(kLogWrite.path, kPost), {}},
        {"deviceManagement/comPorts/hotplug", kPost, Find(kComPortHotPlug.path, kPost), {}},
        {"framework/users/login", kPost, Find(kUserLogin.path, kPost), {}},
        {"framework/users", kPostDelete, Find(kUserDelete.path, kPostDelete), {}},
        {"framework/users/%7Bg%7D%2F..", kPostGet, Find(kUserGet.path, kPostGet), {"{g}/.."}},
    };
    CRouter router;
    for (const auto& c : cases) {
        const auto match = router.Match(std::string(kPathPrefix) + c.path, c.method);
        EXPECT_TRUE(SameRoute(match.route, c.expected)) << c.path << " " << c.method;
        EXPECT_EQ(match.params, c.params) << c.path;
    }
}

TEST(RouterMatch, UnknownPathsAndMethodsMatchNothing)
{
    using namespace protocol::routes;
    const std::pair<const char*, int> cases[] = {
        {"/other/v1/framework/users/preinfo", kPost},
        {"framework/users/preinfo", kPost}, // no prefix
        {"/atelon/v1/", kPost},
        {"/atelon/v1/framework/users/", kPost},
        {"/atelon/v1/framework//users", kPost},
        {"/atelon/v1/framework/users/preinfo/x", kPost},
        {"/atelon/v1/Framework/users/preinfo", kPost},
        {"/atelon/v1/framework/users/preinfo", kPostGet}, // known path, other method
        {"/atelon/v1/framework/users/preinfo", 0},
        {"/atelon/v1/framework/users/keepalive", kPostDelete},
        {"/atelon/v1/deviceManagement/devices//refresh", kPost}, // empty id
    };
    CRouter router;
    for (const auto& c : cases) {
        const auto match = router.Match(c.first, c.second);
        EXPECT_EQ(match.route, nullptr) << c.first << " " << c.second;
        EXPECT_TRUE(match.params.empty()) << c.first;
    }
}

TEST(RouterMatch, TunnelledMethodFromWireMethodAndQuery)
{
    struct Case {
        const char* method;
        const char* query;
        int expected;
    };
    const Case cases[] = {
        {"GET", "", 2},
        {"GET", "MT=DELETE", 2},
        {"POST", "", 1},
        {"POST", "SID=x", 1},
        {"POST", "SID=x&MT=GET", 2},
        {"POST", "MT=DELETE&SID=x", 3},
        {"POST", "MT=%47ET", 2},
        {"POST", "MT=get", 0},
        {"POST", "MT=PUT", 0},
        {"PUT", "", 0},
        {"DELETE", "", 0},
        {"post", "", 0},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.query = ParseQuery(c.query);
        EXPECT_EQ(CRouter::TunnelledMethod(request), c.expected) << c.method << " " << c.query;
    }
}

} // namespace
