/*
 * The test follows the library's start count through two starts and three stops and checks that
 * the connection settings live just as long as the library is started.
 */
#include <gtest/gtest.h>

#include "platform/Dravex/Dravex.h"

namespace {

// Undoes starts left over from earlier tests in the same process, since the count is shared and
// the test needs it at zero.
void stopAll()
{
    while (MIXEP_GetSettingsForTesting().startCount > 0) {
        MIXEP_Cleanup();
    }
}

TEST(DravexSettingsTest, SettingsNeedAStartedLibraryAndResetWithTheLastStop)
{
    stopAll();
    EXPECT_EQ(MIXEP_SetConnectTime(5000, 1), 0);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_NOINIT);
    EXPECT_EQ(MIXEP_SetNetworkEnvironment(1), 0);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_NOINIT);

    ASSERT_EQ(MIXEP_Init(), 1);
    ASSERT_EQ(MIXEP_Init(), 1);
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, 2);
    EXPECT_NE(MIXEP_SetConnectTime(5000, 1), 0);
    EXPECT_NE(MIXEP_SetNetworkEnvironment(1), 0);
    EXPECT_EQ(MIXEP_SetConnectTime(0, 0), 0); // no time at all is refused
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_PARAMETER_ERROR);
    EXPECT_EQ(MIXEP_SetNetworkEnvironment(2), 0);
    EXPECT_EQ(MIXEP_GetLastError(), MIXEP_PARAMETER_ERROR);
    MIXEP_SETTINGS_FOR_TESTING s = MIXEP_GetSettingsForTesting();
    // The values set first are still there, so the refused calls in between changed nothing.
    EXPECT_EQ(s.connectTimeMs, 5000u);
    EXPECT_EQ(s.connectTryTimes, 1u);
    EXPECT_EQ(s.networkEnvironment, 1u);

    // One stop of two keeps the library and its settings.
    MIXEP_Cleanup();
    EXPECT_EQ(MIXEP_GetSettingsForTesting().connectTimeMs, 5000u);
    MIXEP_Cleanup();
    // The settings come as a copy, so they have to be fetched again after the stop.
    s = MIXEP_GetSettingsForTesting();
    EXPECT_EQ(s.startCount, 0);
    EXPECT_EQ(s.connectTimeMs, MIXEP_DEFAULT_CONNECT_TIME_MS);
    EXPECT_EQ(s.networkEnvironment, 0u);
    MIXEP_Cleanup(); // an extra stop does nothing
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, 0);
}

} // namespace
