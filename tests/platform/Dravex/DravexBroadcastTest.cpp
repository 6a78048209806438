/*
 * The tests drive the voice broadcast calls against a simulated site read from JSON: starting and
 * stopping capture, adding and removing devices, and asking for a device's audio encoding. The
 * capture state and the member handles belong to the library as a whole and last until the final
 * MIXEP_Cleanup, so the fixture pairs one MIXEP_Init with one cleanup around each test. A failing
 * call is followed at once by MIXEP_GetLastError, which holds the reason.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/Dravex/Dravex.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"

namespace {

class DravexBroadcastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
        ASSERT_EQ(MIXEP_Init(), 1);
    }
    // Runs even when SetUp stopped at a failed ASSERT, as GoogleTest calls it in either case.
    void TearDown() override
    {
        MIXEP_Cleanup();
        // Replaces a time fixed by a test, which would otherwise carry over into the next one.
        simsite::Clock::set(simsite::Clock::Source());
    }
};

} // namespace

TEST_F(DravexBroadcastTest, CaptureIsAStateThatStartsOnce)
{
    EXPECT_FALSE(MIXEP_GetBroadcastForTesting().capturing);
    EXPECT_NE(MIXEP_ClientAudioStart_V30(nullptr, nullptr), 0);
    EXPECT_TRUE(MIXEP_GetBroadcastForTesting().capturing);
    EXPECT_EQ(MIXEP_ClientAudioStart_V30(nullptr, nullptr), 0);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_AUDIO_CAPTURE_RUNNING);
    EXPECT_NE(MIXEP_ClientAudioStop(), 0);
    EXPECT_FALSE(MIXEP_GetBroadcastForTesting().capturing);
    EXPECT_NE(MIXEP_ClientAudioStart_V30(nullptr, nullptr), 0) << "startable again after a stop";
    MIXEP_ClientAudioStop();
}

TEST_F(DravexBroadcastTest, AudioEncodingComesFromTheSite)
{
    const struct {
        int userId;
        int encoding; // -1: the query fails
        unsigned int error;
    } cases[] = {
        { 1001, 1, MIXEP_NOERROR }, // D1
        { 1002, 0, MIXEP_NOERROR }, // D2
        { -1, -1, MIXEP_USER_NOT_EXIST },
        { 4711, -1, MIXEP_USER_NOT_EXIST },
    };
    for (const auto& c : cases) {
        std::uint8_t buffer[MIXEP_AUDIO_COMPRESS_SIZE];
        // The filler makes the zero check below meaningful: a call that wrote only the first byte
        // would leave 0xee in the rest.
        std::fill(std::begin(buffer), std::end(buffer), 0xee);
        const int ok = MIXEP_GetCurrentAudioCompress(c.userId, buffer, sizeof(buffer));
        EXPECT_EQ(ok != 0, c.encoding >= 0) << c.userId;
        EXPECT_EQ(MIXEP_GetLastError(), c.error) << c.userId;
        if (c.encoding >= 0) {
            EXPECT_EQ(buffer[0], c.encoding) << c.userId;
            for (std::size_t i = 1; i < sizeof(buffer); ++i)
                EXPECT_EQ(buffer[i], 0) << c.userId << " byte " << i;
        }
    }
    // Login 1001 was accepted above, so here only the size of four bytes can be the cause of the
    // refusal.
    std::uint8_t small[4] = {};
    EXPECT_EQ(MIXEP_GetCurrentAudioCompress(1001, small, sizeof(small)), 0);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_PARAMETER_ERROR);
}

TEST_F(DravexBroadcastTest, HandlesCountUpAndAreFreedOnce)
{
    // Handles start at 1 and failures give -1, so the two cannot be confused.
    const int first = MIXEP_AddDVR_V30(1001, 1);
    const int second = MIXEP_AddDVR_V30(1002, 1);
    ASSERT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(MIXEP_GetBroadcastForTesting().members, 2);

    EXPECT_EQ(MIXEP_AddDVR_V30(1001, 2), -1) << "D1 has one voice channel";
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_PARAMETER_ERROR);
    EXPECT_EQ(MIXEP_AddDVR_V30(-1, 1), -1);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_USER_NOT_EXIST);

    EXPECT_NE(MIXEP_DelDVR_V30(first), 0);
    EXPECT_EQ(MIXEP_DelDVR_V30(first), 0);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_INVALID_HANDLE);
    // With handles 1 and 2 given out and 1 freed, the next has to be 3 or more; reusing 1 would
    // fail here.
    EXPECT_GT(MIXEP_AddDVR_V30(1001, 1), second) << "a freed handle is not handed out again";
}

TEST_F(DravexBroadcastTest, AnOfflineDeviceCannotJoin)
{
    const std::int64_t now = simsite::Clock::nowMs();
    // The clock stands still from here on, so the event one second ahead cannot come due while the
    // test runs.
    simsite::Clock::fix(now);
    simsite::TimelineEvent offline;
    offline.atMs = now + 1000;
    offline.target = "D1";
    offline.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(offline);
    EXPECT_GE(MIXEP_AddDVR_V30(1001, 1), 1) << "online before the event";

    // Two seconds on, the event at one second has passed. The login is still known, so the error
    // is a failed connection and not a missing user.
    simsite::Clock::fix(now + 2000);
    EXPECT_EQ(MIXEP_AddDVR_V30(1001, 1), -1);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_NETWORK_FAIL_CONNECT);
    std::uint8_t buffer[MIXEP_AUDIO_COMPRESS_SIZE] = {};
    EXPECT_EQ(MIXEP_GetCurrentAudioCompress(1001, buffer, sizeof(buffer)), 0);
}

TEST_F(DravexBroadcastTest, TheLastCleanupEndsTheBroadcastAnEarlierOneDoesNot)
{
    // SetUp made the first start and this is the second: one cleanup leaves the broadcast
    // untouched, the next brings the count to zero and clears both capture and members.
    ASSERT_EQ(MIXEP_Init(), 1); // a second user of the library
    ASSERT_NE(MIXEP_ClientAudioStart_V30(nullptr, nullptr), 0);
    ASSERT_GE(MIXEP_AddDVR_V30(1001, 1), 1);
    MIXEP_Cleanup();
    EXPECT_TRUE(MIXEP_GetBroadcastForTesting().capturing);
    EXPECT_EQ(MIXEP_GetBroadcastForTesting().members, 1);
    MIXEP_Cleanup();
    EXPECT_FALSE(MIXEP_GetBroadcastForTesting().capturing);
    EXPECT_EQ(MIXEP_GetBroadcastForTesting().members, 0);
    ASSERT_EQ(MIXEP_Init(), 1); // for TearDown
}
