/*
 * Checks that the Merrik dump settings are taken between init and uninit and refused otherwise.
 * The settings are process-wide, so the fixture resets them on both sides of a test.
 */
#include "platform/Merrik/Merrik.h"

#include <gtest/gtest.h>

namespace {

class MerrikTest : public ::testing::Test {
protected:
    void SetUp() override { Merrik::resetForTesting(); }
    void TearDown() override { Merrik::resetForTesting(); }
};

TEST_F(MerrikTest, RecordsWhatTheCallsSet)
{
    ASSERT_TRUE(Merrik_Init());
    EXPECT_TRUE(Merrik_SetDumpPath("/tmp/UserData/Dump/Calvia/"));
    EXPECT_TRUE(Merrik_SetDumpOptions(0x9B67));
    EXPECT_TRUE(Merrik_SetDumpMaxCount(1));
    const Merrik::Settings s = Merrik::currentSettings();
    EXPECT_TRUE(s.initialised);
    EXPECT_EQ(s.dumpPath, "/tmp/UserData/Dump/Calvia/");
    // The same number as 0x9B67 above, written in decimal.
    EXPECT_EQ(s.dumpOptions, 39783u);
    EXPECT_EQ(s.dumpMaxCount, 1);
    EXPECT_TRUE(Merrik_Uninit());
    EXPECT_FALSE(Merrik::currentSettings().initialised);
    // The first uninit already ended the session, so a repeat reports false.
    EXPECT_FALSE(Merrik_Uninit());
}

TEST_F(MerrikTest, RefusesSettingsBeforeInitAndBadValues)
{
    EXPECT_FALSE(Merrik_SetDumpPath("/tmp/x/"));
    EXPECT_FALSE(Merrik_SetDumpOptions(1));
    EXPECT_FALSE(Merrik_SetDumpMaxCount(1));
    ASSERT_TRUE(Merrik_Init());
    EXPECT_FALSE(Merrik_SetDumpPath(nullptr));
    EXPECT_FALSE(Merrik_SetDumpPath(""));
    EXPECT_FALSE(Merrik_SetDumpMaxCount(-1));
    // Neither the path sent before init nor the refused null and empty ones may leave a trace.
    EXPECT_EQ(Merrik::currentSettings().dumpPath, "");
}

} // namespace
