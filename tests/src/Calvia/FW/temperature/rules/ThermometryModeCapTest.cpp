/*
 * Checks how CHighTempConfigDevCotrl::getThermometryModeCap turns a channel's mode flags into a
 * single mode value. A site of two simulated devices is loaded before the test, and a table of
 * log-ins and channels is run through the call one by one. Each row states the result, the mode
 * left in the caller's variable and, where the call fails, the stored error.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"

namespace {

// One online device whose channels describe every mix of mode flags, a
// channel without thermometry and one that refuses; one offline device.
const char* const kSite = R"({"devices":[
 {"id":"T1","guid":"G-T1","ipv4":"127.0.30.1","loginHandle":3001,"channels":[
  {"no":1,"capabilities":{"modes":{"normal":true,"expert":true}}},
  {"no":2,"capabilities":{"modes":{"normal":true,"expert":false}}},
  {"no":3,"capabilities":{"modes":{"expert":true}}},
  {"no":4,"capabilities":{"modes":{"normal":false,"expert":false}}},
  {"no":5,"kind":"optical"},
  {"no":6,"capabilities":{"modes":{"normal":true},"error":1000}}]},
 {"id":"T2","guid":"G-T2","ipv4":"127.0.30.2","loginHandle":3002,"online":false,"channels":[
  {"no":1,"capabilities":{"modes":{"normal":true,"expert":true}}}]}]})";

class ThermometryModeCapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/modecap-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        simsite::State::instance().setPath(std::string(pattern) + "/site-state.json");
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
    }
};

TEST_F(ThermometryModeCapTest, ModeFollowsTheChannelsCapabilities)
{
    // Neither 0 nor 1, the two modes the rows expect from the call, so an untouched value can be
    // told apart.
    constexpr unsigned char kKept = 7;
    struct Row {
        const char* name;
        long userId;
        int channel;
        bool ok;
        unsigned char mode; // kKept: the caller's value stays
        int errorCode; // of module 50 when !ok
    };
    // The expert flag decides first and gives 1, then normal gives 0; with neither flag the call
    // succeeds but writes nothing. Channel 6 lists normal as well as error 1000, and the error
    // wins, so no mode reaches the caller.
    const std::vector<Row> rows {
        { "both modes: expert wins", 3001, 1, true, 1, 0 },
        { "normal only", 3001, 2, true, 0, 0 },
        { "expert only", 3001, 3, true, 1, 0 },
        { "neither keeps the value", 3001, 4, true, kKept, 0 },
        { "channel without thermometry", 3001, 5, false, kKept, 1000 },
        { "device refuses", 3001, 6, false, kKept, 1000 },
        { "no such channel", 3001, 9, false, kKept, 23 },
        { "offline device", 3002, 1, false, kKept, 7 },
        { "unknown log-in", 4711, 1, false, kKept, 7 },
        { "no log-in", -1, 1, false, kKept, 7 },
    };
    auto& control = clientframework::CHighTempConfigDevCotrl::Instance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Neighbouring rows expect the same code, such as the last three with 7, so a stale error
        // must not carry over.
        Base::Error::ClearLastError();
        unsigned char mode = kKept;
        EXPECT_EQ(control.getThermometryModeCap(row.userId, row.channel, mode), row.ok);
        EXPECT_EQ(mode, row.mode);
        if (!row.ok) {
            EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(50, row.errorCode));
        }
    }
}

} // namespace
