// The device table and the client-logic delegate against the service of
// this process, through the client's real path: the service's pushes reach
// the library's centre over the WebSocket channel and the bridge, the
// delegate follows them, and the table follows the delegate.

#include <QtCore/QElapsedTimer>

#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "platform/SimSite/Clock.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/devices/DeviceModelNotifyCenter.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

namespace {

using useradmin::UserAdminTest;

constexpr int kWaitMs = 10000;
constexpr int kNameKey = 707;
constexpr int kStatusKey = 717;

class DeviceModelServiceTest : public UserAdminTest {
protected:
    static void SetUpTestSuite()
    {
        UserAdminTest::SetUpTestSuite();
        // As the start-up sequence does, once per process.
        static const bool registered = clientframework::CDeviceModelNotifyCenter::Instance()->registerToNotifyCenter();
        (void)registered;
    }

    // Lets the pushes arrive until `done` holds; false after the time-out.
    template <typename Pred> static bool waitUntil(Pred done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > kWaitMs)
                return false;
            settle();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    static std::string guidOf(const char* id) { return simsite::Site::instance().deviceById(id)->guid; }

    // The site's script takes `target` offline or online one second from
    // now; the clock moves there and the service runs its site tick.
    static void timeline(const std::string& target, simsite::EventKind kind)
    {
        simsite::TimelineEvent event;
        event.atMs = simsite::Clock::nowMs() + 1000;
        event.target = target;
        event.kind = kind;
        simsite::Site::instance().scheduleForTesting(event);
        caddon::control::advanceClockMs(2000);
        caddon::control::runSiteTick();
    }

    static void remove(const std::string& guid)
    {
        protocol::DeviceList list;
        list.guidList = { guid };
        protocol::DeviceResultListData results;
        ASSERT_TRUE(tirel::CDeleteDevice::request(results, list));
    }

    static QString rowText(clientframework::CDeviceMgrModel& model, const std::string& guid, int key)
    {
        Dorvane::CIDeviceModel* item = model.findDeviceModelByGuid(guid);
        return item ? item->data(key).toString() : QString();
    }
};

TEST_F(DeviceModelServiceTest, PushesKeepTheDelegateAndTheTableCurrent)
{
    auto delegate = std::make_shared<quarrin::CDeviceManagerDelegate>();
    clientframework::CDeviceMgrModel model(delegate);
    ASSERT_EQ(model.rowCount(), 0); // a fresh service
    useradmin::addSiteDevice("D1");
    useradmin::addSiteDevice("D2");
    const std::string d1 = guidOf("D1");
    const std::string d2 = guidOf("D2");
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 2 && rowText(model, d2, kStatusKey) == "Online"; }));
    EXPECT_EQ(rowText(model, d1, kNameKey), "D1");
    EXPECT_EQ(model.index(1, 4).data().toString().toStdString(), simsite::Site::instance().deviceById("D2")->serial);

    protocol::DeviceBasicInfo rename;
    rename.alias = "second camera";
    rename.mode = 1;
    rename.items = { "alias" };
    ASSERT_TRUE(tirel::CModDevice::request(rename, d2));
    ASSERT_TRUE(waitUntil([&] { return rowText(model, d2, kNameKey) == "second camera"; }));
    EXPECT_EQ(model.index(1, 1).data().toString(), "second camera");

    remove(d1);
    ASSERT_TRUE(waitUntil([&] { return model.findDeviceModelByGuid(d1) == nullptr; }));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(delegate->createDeviceCopy(d1), nullptr);

    // A delegate made now reads the same list from the service.
    quarrin::CDeviceManagerDelegate fresh;
    std::vector<std::shared_ptr<orvo7731::IAbstractDevice>> devices;
    ASSERT_TRUE(fresh.getAllDevices(devices));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->getDeviceName(), "second camera");
    EXPECT_TRUE(devices[0]->isOnline());
}

TEST_F(DeviceModelServiceTest, GetUserIdFollowsTheLogInOfflineAndTheDelete)
{
    quarrin::CDeviceManagerDelegate delegate;
    std::vector<std::shared_ptr<orvo7731::IAbstractDevice>> devices;
    ASSERT_TRUE(delegate.getAllDevices(devices));
    simsite::Site& site = simsite::Site::instance();
    const int handle = site.loginHandle(*site.deviceById("D1").device);
    ASSERT_GE(handle, 0);
    useradmin::addSiteDevice("D1");
    const std::string d1 = guidOf("D1");
    std::shared_ptr<quarrin::CDeviceDelegate> copy;
    ASSERT_TRUE(waitUntil([&] {
        copy = std::dynamic_pointer_cast<quarrin::CDeviceDelegate>(delegate.createDeviceCopy(d1));
        return copy && copy->getUserID() == handle;
    }));

    timeline("D1", simsite::EventKind::Offline);
    ASSERT_TRUE(waitUntil([&] { return copy->getUserID() == -1; }));
    EXPECT_FALSE(delegate.createDeviceCopy(d1)->isOnline());

    // Back online, then deleted while online.
    timeline("D1", simsite::EventKind::Online);
    ASSERT_TRUE(waitUntil([&] { return copy->getUserID() == handle; }));
    remove(d1);
    ASSERT_TRUE(waitUntil([&] { return delegate.createDeviceCopy(d1) == nullptr; }));
    EXPECT_EQ(copy->getUserID(), -1);
}

// A client that connects after a device logged in never sees its
// "deviceLogin": the first read of the list gives the handle.
TEST_F(DeviceModelServiceTest, ADeviceOnlineBeforeTheFirstReadHasItsHandle)
{
    useradmin::addSiteDevice("D1");
    const std::string d1 = guidOf("D1");
    settle();
    quarrin::CDeviceUserIDManager::Instance().Clear();
    quarrin::CDeviceManagerDelegate delegate;
    const auto copy = std::dynamic_pointer_cast<quarrin::CDeviceDelegate>(delegate.createDeviceCopy(d1));
    ASSERT_NE(copy, nullptr);
    simsite::Site& site = simsite::Site::instance();
    EXPECT_EQ(copy->getUserID(), site.loginHandle(*site.deviceById("D1").device));
}

} // namespace
