// The initialisation objects' one-time start and their clean-up.
#include "src/Calvia/FW/shell/InitGuiObject.h"
#include "src/Calvia/FW/shell/InitLogicalObject.h"

#include <gtest/gtest.h>

#include "Common/CommonMethod/UnInitFunManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/shell/ControlPanelManager.h"
#include "src/Calvia/FW/shell/LayoutManager.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"

namespace {

using namespace clientframework;

int g_starts = 0;

TEST(InitLogicalObject, StartsOnceAndStopsOnce)
{
    CommunicationLibraryCalls calls = defaultCommunicationLibraryCalls();
    calls.sirrowInit = [] {
        ++g_starts;
        return true;
    };
    setCommunicationLibraryCallsForTesting(calls);
    {
        CInitLogicalObject never;
        EXPECT_TRUE(never.UnInit());
    }
    CInitLogicalObject logical;
    ASSERT_TRUE(logical.Init());
    EXPECT_TRUE(logical.Init());
    EXPECT_EQ(g_starts, 1);
    EXPECT_NE(Glimmet::CObjectSingleton<Dorvane::CPermissionManager>::Instance(), nullptr);
    EXPECT_TRUE(logical.UnInit());
    EXPECT_FALSE(logical.isInitialisedForTesting());
    EXPECT_TRUE(logical.UnInit());
    resetCommunicationLibrariesForTesting();
    setCommunicationLibraryCallsForTesting(defaultCommunicationLibraryCalls());
}

// The GUI thread makes the configuration holder while the logical start
// runs on its task: whichever comes first, the permission checks ask the
// holder's user configuration (without it every check is denied, the quit
// included).
TEST(InitLogicalObject, PermissionsAskTheUserConfigurationWhicheverCameFirst)
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    ASSERT_EQ(Dorvane::CPermissionManager::Instance(), nullptr);
    {
        CInitLogicalObject logical;
        ASSERT_TRUE(logical.Init());
        ASSERT_NE(Dorvane::CPermissionManager::Instance(), nullptr);
        EXPECT_EQ(Dorvane::CPermissionManager::Instance()->userConfig(),
            static_cast<orvo7731::IUserConfig*>(holder->getUserConfig()));
        EXPECT_TRUE(logical.UnInit());
    }
    resetCommunicationLibrariesForTesting();
}

TEST(InitGuiObject, RegistersFourCleanUpsOnceAndRunsThemNewestFirst)
{
    CInitGuiObject gui;
    ASSERT_TRUE(gui.Init());
    EXPECT_TRUE(gui.Init());
    EXPECT_EQ(CInitGuiObject::guiCleanUpList().sizeForTesting(), 4u);
    EXPECT_NE(Glimmet::CObjectSingleton<CControlPanelManager>::Instance(), nullptr);
    EXPECT_NE(Glimmet::CObjectSingleton<MainViewMuiltToTempSearchWidget>::Instance(), nullptr);
    EXPECT_TRUE(CLayoutManager::Instance()->isLayoutPluginLoaded());

    // The control-panel manager, registered first, goes last: the layout
    // manager is already marked unloaded when the manager is deleted.
    QObject::connect(Glimmet::CObjectSingleton<CControlPanelManager>::Instance(), &QObject::destroyed, [] {
        EXPECT_FALSE(CLayoutManager::Instance()->isLayoutPluginLoaded());
    });
    EXPECT_TRUE(gui.UnInit());
    EXPECT_EQ(Glimmet::CObjectSingleton<CControlPanelManager>::Instance(), nullptr);
    EXPECT_FALSE(CLayoutManager::Instance()->isLayoutPluginLoaded());
    EXPECT_TRUE(gui.UnInit());
}

} // namespace
