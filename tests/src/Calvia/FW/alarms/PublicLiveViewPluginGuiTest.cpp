// The tile host outside the main view: cameras by their element id.

#include <gtest/gtest.h>

#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace {

namespace sg = scriptedgroups;

TEST(PublicLiveViewPlugin, FindsCamerasOnlyByTheirElementId)
{
    sg::install();
    quarrin::GroupRecord g = sg::group("{G1}", "One", 0, "ab");
    g.elements[1].type = 2; // not a camera
    sg::setGroups({g});
    {
        clientframework::CPublicLiveViewPlugin first;
        clientframework::CPublicLiveViewPlugin second;
        orvo7731::ICamera* a = first.getCamera("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetID(), "a");
        EXPECT_EQ(second.GetCamera("a"), a); // the groups' one object
        EXPECT_EQ(first.GetCamera("a"), a);
        EXPECT_EQ(first.getCamera(""), nullptr);
        EXPECT_EQ(first.getCamera("zz"), nullptr);
        EXPECT_EQ(first.getCamera("{G1}"), nullptr); // a group is no camera
        EXPECT_EQ(first.getCamera("b"), nullptr);
    }
    sg::uninstall();
}

} // namespace
