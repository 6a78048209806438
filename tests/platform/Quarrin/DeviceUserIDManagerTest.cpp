/*
 * Checks the table of login handles by device that one shared instance keeps: a device reads as
 * kNoUserID when it was not set, was set to -1, was removed, or the table was cleared.
 */
#include <gtest/gtest.h>

#include "platform/Quarrin/DeviceUserIDManager.h"

namespace {

using quarrin::CDeviceUserIDManager;

TEST(DeviceUserIDManagerTest, HandlesByDeviceAndNoneAfterForgetting)
{
    auto& ids = CDeviceUserIDManager::Instance();
    // The instance outlives each test, so handles left by another one are dropped first.
    ids.Clear();
    EXPECT_EQ(ids.GetDeviceUserID("G1"), CDeviceUserIDManager::kNoUserID);
    ids.SetDeviceUserID("G1", 1001);
    ids.SetDeviceUserID("G2", 0); // 0 is a valid handle
    EXPECT_EQ(ids.GetDeviceUserID("G1"), 1001);
    EXPECT_EQ(ids.GetDeviceUserID("G2"), 0);
    ids.SetDeviceUserID("G1", -1); // logged out
    EXPECT_EQ(ids.GetDeviceUserID("G1"), CDeviceUserIDManager::kNoUserID);
    ids.RemoveDeviceUserID("G2");
    EXPECT_EQ(ids.GetDeviceUserID("G2"), CDeviceUserIDManager::kNoUserID);
    ids.SetDeviceUserID("G3", 7);
    ids.Clear();
    EXPECT_EQ(ids.GetDeviceUserID("G3"), CDeviceUserIDManager::kNoUserID);
}

} // namespace
