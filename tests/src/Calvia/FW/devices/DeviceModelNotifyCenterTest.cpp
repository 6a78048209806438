/*
 * Checks the bridge that hands notifications of the client's centre on to the library's centre,
 * two classes of the same name in different namespaces. One test calls the bridge directly and
 * reads the result at once; the other registers it, pushes through the client's centre and waits
 * for the message loop to deliver. All centres are process-wide singletons, so each test resets
 * the library's counters first.
 */
#include "src/Calvia/FW/devices/DeviceModelNotifyCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Quarrin/NotifyCenterManager.h"

namespace {

using clientframework::CDeviceModelNotifyCenter;
using clientframework::INotifyCenterManagerObserver;

// Parsing and building do nothing because the tests only compare pointers: the very object sent
// must arrive.
struct Body final : protocol::IWebsocketData {
    void Parse(const cJSON*) override {}
    cJSON* Build() const override { return nullptr; }
};

quarrin::CNotifyCenterManager& libraryCentre()
{
    return Base::CSingleton<quarrin::CNotifyCenterManager>::Instance();
}

TEST(DeviceModelNotifyCenter, ForwardsEachBodyOnceAndDropsANullOne)
{
    libraryCentre().resetForTesting();
    CDeviceModelNotifyCenter* bridge = CDeviceModelNotifyCenter::Instance();
    EXPECT_EQ(CDeviceModelNotifyCenter::Instance(), bridge);

    bridge->onNotify(INotifyCenterManagerObserver::Param{"DeviceChanged", nullptr});
    EXPECT_EQ(libraryCentre().receivedCountForTesting(), 0u);

    auto first = std::make_shared<Body>();
    auto second = std::make_shared<Body>();
    bridge->onNotify(INotifyCenterManagerObserver::Param{"DeviceChanged", first});
    EXPECT_EQ(libraryCentre().lastReceivedForTesting(), first);
    bridge->onNotify(INotifyCenterManagerObserver::Param{"ChannelChanged", second});
    EXPECT_EQ(libraryCentre().receivedCountForTesting(), 2u);
    EXPECT_EQ(libraryCentre().lastReceivedForTesting(), second);
}

TEST(DeviceModelNotifyCenter, PushesOfTheClientCentreReachTheLibraryInOrder)
{
    auto& loop = Base::CSingleton<Base::CMessageLoopForNotify>::Instance();
    ASSERT_TRUE(loop.Start());
    libraryCentre().resetForTesting();
    ASSERT_TRUE(CDeviceModelNotifyCenter::Instance()->registerToNotifyCenter());

    auto first = std::make_shared<Body>();
    auto second = std::make_shared<Body>();
    clientframework::CNotifyCenterManager::Instance()->addNotify(first);
    clientframework::CNotifyCenterManager::Instance()->addNotify(second);
    // Delivery is asynchronous, so this polls for at most 500 x 10 ms, about 5 seconds, and stops
    // early once both bodies are in.
    for (int i = 0; i < 500 && libraryCentre().receivedCountForTesting() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(libraryCentre().receivedCountForTesting(), 2u);
    EXPECT_EQ(libraryCentre().lastReceivedForTesting(), second);
    // The bridge outlives this test, so it is taken off the client's centre before the loop stops.
    clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(CDeviceModelNotifyCenter::Instance());
    loop.Stop();
}

} // namespace
