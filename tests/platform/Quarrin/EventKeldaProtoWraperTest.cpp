/*
 * Runs the device log search against a simulated site with a fixed clock and reads the reply by
 * element path. init takes a login handle and a search request and either fills the wrapper with a
 * reply, which the getters then query, or returns false and leaves its reason in the last error.
 * The last test feeds XML in through setReply, so path and index handling are checked without a
 * site.
 */
#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Quarrin/EventKeldaProtoWraper.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"

namespace {

constexpr std::int64_t kBoot = 1765929600; // 2025-12-17 00:00:00 UTC

// D1: 250 half-minute records by 02:04:30; D2 offline.
const char kSite[] = R"({"devices": [
  {"id": "D1", "guid": "{G1}", "loginHandle": 1001, "bootTime": "2025-12-17T00:00:00Z",
   "eventLog": [{"class": "Operation", "type": "remoteLogin", "user": "a<b", "ip": "127.0.0.1", "localId": "1",
                 "period": 30}]},
  {"id": "D2", "guid": "{G2}", "loginHandle": 1002, "online": false}]})";

// Spans the whole day, so the class, the position and the page size decide what is found. The
// first field comes back as searchID.
quarrin::InputParamUrl request(const std::string& meta, const std::string& position, const std::string& max = "100")
{
    return { "res_1", meta, "2025-12-17T00:00:00Z", "2025-12-17T23:59:59Z", max, position };
}

class EventKelda : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Record n lies n * 30 seconds after boot, so a clock at 249 * 30 = 7470 s gives records 0
        // to 249. The clock takes milliseconds.
        simsite::Clock::fix((kBoot + 249 * 30) * 1000);
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
    }
    void TearDown() override { simsite::Clock::set(nullptr); }
    const std::string prefix = MIXEP_LOG_META_PREFIX;
};

} // namespace

TEST_F(EventKelda, PagesThroughTheDeviceLogWithMoreThenOk)
{
    struct Step {
        const char* position;
        const char* status;
        int count;
    };
    // Pages of 100 over 250 records: from 200 only 50 are left, which ends the search with OK. A
    // position equal to the total is an empty page and still OK, not NO MATCHES.
    const Step steps[] = { { "0", "MORE", 100 }, { "100", "MORE", 100 }, { "200", "OK", 50 }, { "250", "OK", 0 } };
    for (const Step& s : steps) {
        quarrin::EventKeldaProtoWraper w;
        ASSERT_TRUE(w.init(1001, 1, request(prefix + "/Operation", s.position))) << s.position;
        EXPECT_EQ(w.get_value("responseStatus", ""), "true");
        EXPECT_EQ(w.get_value("responseStatusStrg", ""), s.status) << s.position;
        EXPECT_EQ(w.get_value("numOfMatches", ""), std::to_string(s.count)) << s.position;
        EXPECT_EQ(w.get_indexCnt("matchList/searchMatchItem"), s.count);
        EXPECT_EQ(w.get_value("searchID", ""), "res_1");
    }
    quarrin::EventKeldaProtoWraper w;
    ASSERT_TRUE(w.init(1001, 1, request(prefix, "200")));
    EXPECT_EQ(
        w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/metaId", 0), prefix + "/Operation/remoteLogin");
    // Item 0 of this page is record 200, and 200 * 30 s = 6000 s after midnight is 01:40:00.
    EXPECT_EQ(w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/StartDateTime", 0), "2025-12-17T01:40:00Z");
    EXPECT_EQ(w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/userName", 49), "a<b");
    // The page holds items 0 to 49; an index past either end gives an empty string.
    EXPECT_EQ(w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/userName", 50), "");
    EXPECT_EQ(w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/ipAddress", -1), "");

    // Another class or prefix finds nothing.
    for (const std::string& meta : { prefix + "/Event", prefix + "/Bogus", std::string("other.prefix/Operation") }) {
        // A search without matches still succeeds; the status alone tells it from a page with
        // records.
        ASSERT_TRUE(w.init(1001, 1, request(meta, "0"))) << meta;
        EXPECT_EQ(w.get_value("responseStatusStrg", ""), "NO MATCHES") << meta;
    }
}

TEST_F(EventKelda, RefusedRequestsLeaveTheSdkError)
{
    struct Case {
        int userId;
        quarrin::InputParamUrl param;
        int code;
    };
    // Handle 1002 belongs to the offline D2 and 4711 to no device. The others use the working
    // handle 1001 with a negative position, a page size of 0 or 1001, or a start time that is not
    // a timestamp.
    const Case cases[] = {
        { 1002, request(prefix, "0"), MIXEP_NETWORK_FAIL_CONNECT },
        { 4711, request(prefix, "0"), MIXEP_USER_NOT_EXIST },
        { 1001, request(prefix, "-1"), MIXEP_PARAMETER_ERROR },
        { 1001, request(prefix, "0", "0"), MIXEP_PARAMETER_ERROR },
        { 1001, request(prefix, "0", "1001"), MIXEP_PARAMETER_ERROR },
        { 1001, { "s", prefix, "today", "2025-12-17T23:59:59Z", "100", "0" }, MIXEP_PARAMETER_ERROR },
    };
    for (const Case& c : cases) {
        quarrin::EventKeldaProtoWraper w;
        // Cleared first, so that the error read below can come only from this init.
        Base::Error::SetLastError(0, 0);
        EXPECT_FALSE(w.init(c.userId, 1, c.param)) << c.userId << " " << c.param.searchResultPosition;
        const Base::Error::ErrorCode e = Base::Error::GetLastError();
        EXPECT_EQ(e.module, 50);
        EXPECT_EQ(e.code, c.code) << c.userId << " " << c.param.searchResultPosition;
        EXPECT_EQ(w.get_indexCnt("matchList/searchMatchItem"), 0);
    }
}

TEST_F(EventKelda, ReadsItemsByIndexWithoutShiftingAndOnlyPlainPaths)
{
    quarrin::EventKeldaProtoWraper w;
    EXPECT_FALSE(w.setReply("<not xml"));
    ASSERT_TRUE(
        w.setReply("<R><numOfMatches>2</numOfMatches><matchList>"
                   "<searchMatchItem><logDescriptor><metaId>p/Event/x</metaId></logDescriptor></searchMatchItem>"
                   "<searchMatchItem><logDescriptor><metaId>p/Other/y</metaId><userName>u</userName>"
                   "</logDescriptor></searchMatchItem></matchList></R>"));
    EXPECT_EQ(w.get_indexCnt("matchList/searchMatchItem"), 2);
    // The index counts searchMatchItem elements, not the userName elements found: item 0 has none
    // and must not show the "u" of item 1.
    EXPECT_EQ(w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/userName", 0), "");
    EXPECT_EQ(w.get_valueByIndex("matchList/searchMatchItem/logDescriptor/userName", 1), "u");
    EXPECT_EQ(w.get_value("numOfMatches", "d"), "2");
    EXPECT_EQ(w.get_value("missing", "d"), "d");
    // The first path names an element that exists, yet gives the default: absolute paths, unions,
    // parent steps and empty steps are refused, not evaluated.
    for (const char* path : { "/R/numOfMatches", "numOfMatches | //metaId", "..", "a//b", "" })
        EXPECT_EQ(w.get_value(path, "d"), "d") << path;
}
