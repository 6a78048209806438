// The UI data library's device side: the device tree and the keys of its
// rows, its following of the delegate, resource permission checks, the web
// remote configuration address and the error text of a pair.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/orvo7731/IUserConfig.h"
#include "platform/os/OpenLocalFile.h"
#include "tests/platform/Quarrin/ScriptedPushes.h"

namespace {

using namespace Dorvane;
using quarrin::DevicePush;
using Kind = orvo7731::IAbstractDevice;

// Builds a delegate and a tree model over four scripted devices: a pyrometer with two channels, a
// serial device, a cloud device and a camera with one channel. The script is installed before the
// delegate is made and removed after it has gone, and teardown runs from the tester back to the
// delegate, so nothing outlives what it uses.
class DeviceTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted::install();
        auto pyrometer = scripted::device("P", "gateway", Kind::DEVICE_KIND_PYROMETER, true, 2);
        auto serial = scripted::device("S", "meter", Kind::DEVICE_KIND_RS485, false);
        serial.address = "/dev/ttyUSB0";
        auto cloud = scripted::device("C", "cloud", Kind::DEVICE_KIND_NETWORK, true);
        cloud.addMode = Kind::CONNECTION_CLOUD;
        cloud.address = "127.0.10.10";
        auto camera = scripted::device("N", "camera", Kind::DEVICE_KIND_NETWORK, true, 1);
        camera.address = "127.0.10.2";
        camera.encryptLevel = 3;
        scripted::devices() = { pyrometer, serial, cloud, camera };
        delegate = std::make_shared<quarrin::CDeviceManagerDelegate>();
        model = std::make_unique<CIDeviceManagerModel>(VideoDeviceNodeParam {}, delegate);
        // Checks the model's rules whenever it signals a change and ends the program on a breach,
        // so each test here also covers the insert and remove signals.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        delegate.reset();
        scripted::uninstall();
    }

    // An unknown guid gives an invalid QVariant, so a missing row shows up as a failed comparison
    // and not as a null pointer access.
    QVariant key(const std::string& guid, int key) const
    {
        CIDeviceModel* item = model->FindDeviceModelByDeviceGUID(guid);
        return item ? item->data(key) : QVariant();
    }

    std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate;
    std::unique_ptr<CIDeviceManagerModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DeviceTreeTest, RowsAnswerTheKeysOfTheirDevice)
{
    ASSERT_EQ(model->rowCount(), 4);
    std::vector<CIDeviceModel*> rows;
    ASSERT_TRUE(model->FindDeviceModels(rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->getDevice()->getDeviceGuid(), "P");
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2); // channel rows
    EXPECT_EQ(model->index(0, 0, model->index(0, 0)).data(kKeyItemType).toInt(), kItemTypeChannel);

    // What a row has to show. The two flags differ by kind: the network camera and the cloud
    // device offer remote configuration, the pyrometer offers storage and raw data, and the serial
    // device offers neither.
    struct Case {
        const char* guid;
        QString connection, network, safeLevel, status;
        bool remoteConfig, pyrometerIcons;
    };
    const Case cases[] = {
        { "P", "IPDomain", "127.0.10.1:8000", "-", "Online", false, true },
        { "S", "RS-485", "/dev/ttyUSB0", "-", "Offline", false, false },
        { "C", "Zirk", "127.0.10.10:8000", "-", "Online", true, false },
        { "N", "IPDomain", "127.0.10.2:8000", "Strong", "Online", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        EXPECT_EQ(key(c.guid, kKeyGuid).toString(), c.guid);
        EXPECT_EQ(key(c.guid, kKeySerial).toString(), QStringLiteral("SN-") + c.guid);
        EXPECT_EQ(key(c.guid, kKeyConnectionType).toString(), c.connection);
        // Network devices show address and port; the serial device shows its path with no port
        // added.
        EXPECT_EQ(key(c.guid, kKeyNetworkParameters).toString(), c.network);
        EXPECT_EQ(key(c.guid, kKeySafeLevel).toString(), c.safeLevel);
        EXPECT_EQ(key(c.guid, kKeyStatusText).toString(), c.status);
        EXPECT_FALSE(key(c.guid, kKeyStatusIcon).value<QPixmap>().isNull());
        EXPECT_TRUE(key(c.guid, kKeyStatusColour).value<QColor>().isValid());
        EXPECT_FALSE(key(c.guid, kKeyEditIcon).value<QPixmap>().isNull());
        EXPECT_FALSE(key(c.guid, kKeyRefreshIcon).value<QPixmap>().isNull());
        EXPECT_FALSE(key(c.guid, kKeyEditTip).toString().isEmpty());
        // Where an action does not apply, the icon is null and its tip is an invalid value, not an
        // empty text.
        EXPECT_EQ(!key(c.guid, kKeyRemoteConfigIcon).value<QPixmap>().isNull(), c.remoteConfig);
        EXPECT_EQ(key(c.guid, kKeyRemoteConfigTip).isValid(), c.remoteConfig);
        for (int k : { kKeyStorageIcon, kKeyRawDataIcon })
            EXPECT_EQ(!key(c.guid, k).value<QPixmap>().isNull(), c.pyrometerIcons) << k;
        for (int k : { kKeyStorageTip, kKeyRawDataTip })
            EXPECT_EQ(key(c.guid, k).isValid(), c.pyrometerIcons) << k;
    }
    // Addresses sort by value, not by text: .2 before .10.
    EXPECT_LT(key("N", kKeyNetworkSort).toString(), key("C", kKeyNetworkSort).toString());
    // The serial path comes after the IP addresses.
    EXPECT_LT(key("C", kKeyNetworkSort).toString(), key("S", kKeyNetworkSort).toString());
}

// Uses row 0, the pyrometer, as it has two channels: with one of them unchecked the device turns
// partial, with both unchecked it is unchecked again.
TEST_F(DeviceTreeTest, ACheckStateGoesDownToTheChannelsAndBackUpAsPartial)
{
    const QModelIndex device = model->index(0, 0);
    const QModelIndex ch0 = model->index(0, 0, device);
    const QModelIndex ch1 = model->index(1, 0, device);
    EXPECT_EQ(device.data(kKeyCheckState).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model->setData(device, Qt::Checked, kKeyCheckState));
    EXPECT_EQ(ch0.data(kKeyCheckState).toInt(), Qt::Checked);
    EXPECT_EQ(ch1.data(kKeyCheckState).toInt(), Qt::Checked);
    ASSERT_TRUE(model->setData(ch0, Qt::Unchecked, kKeyCheckState));
    EXPECT_EQ(device.data(kKeyCheckState).toInt(), Qt::PartiallyChecked);
    ASSERT_TRUE(model->setData(ch1, Qt::Unchecked, kKeyCheckState));
    EXPECT_EQ(device.data(kKeyCheckState).toInt(), Qt::Unchecked);
    // 7 is no Qt::CheckState, so the model refuses it.
    EXPECT_FALSE(model->setData(device, 7, kKeyCheckState));
}

// Pushes are queued for the model's thread, so the rows and both signals change only once
// processEvents() runs. The four pushes then arrive in the order they were sent, which is why the
// removal is the fourth event.
TEST_F(DeviceTreeTest, RowsFollowTheDelegateOnTheModelsThread)
{
    QSignalSpy updates(model.get(), &CIDeviceManagerModel::SignalUpdateDev);
    QSignalSpy events(model.get(), &CIDeviceManagerModel::signalDeviceEvent);
    scripted::push(scripted::make(DevicePush::kDeviceAdded, "X", "new one"));
    scripted::push(scripted::make(DevicePush::kDeviceModified, "N", "renamed"));
    scripted::push(scripted::make(DevicePush::kDeviceLogout, "C"));
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "S"));
    EXPECT_EQ(updates.count(), 0); // carried over to the model's thread
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 4);
    // Ends the test on a wrong count, as events[3] is read next.
    ASSERT_EQ(events.count(), 4);
    EXPECT_EQ(events[3][0].value<orvo7731::IAbstractDeviceObserver::Param>().kind,
        orvo7731::IAbstractDeviceObserver::NOTICE_DEVICE_REMOVED);
    // One device added and one removed leave four.
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(key("X", kKeyName).toString(), "new one");
    EXPECT_EQ(key("N", kKeyName).toString(), "renamed");
    // The renamed camera keeps its channel row.
    EXPECT_EQ(model->rowCount(model->indexFromItem(model->FindDeviceModelByDeviceGUID("N"))), 1);
    EXPECT_EQ(key("C", kKeyStatusText).toString(), "Offline");
    EXPECT_EQ(model->FindDeviceModelByDeviceGUID("S"), nullptr);

    // A channel push carries two guids: X finds the device row, X-1 is the channel's own.
    DevicePush channel = scripted::make(DevicePush::kChannelAdded, "X", "X ch1");
    channel.channelGuid = "X-1";
    scripted::push(channel);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(model->indexFromItem(model->FindDeviceModelByDeviceGUID("X"))), 1);
}

// Covers two moments: a notice still queued when the model is destroyed, and one pushed after it
// has gone while the delegate lives on. Neither may reach the dead model; getting to the end is
// the result.
TEST_F(DeviceTreeTest, NoticesPostedBeforeTheModelGoesAreDropped)
{
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "N"));
    model.reset(); // with the removal still queued for it
    tester.reset();
    QCoreApplication::processEvents();
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "P"));
    QCoreApplication::processEvents();
    SUCCEED();
}

// With a null delegate the searches report failure, false or a null pointer, and do not fail on
// access.
TEST(DeviceTreeWithoutDelegate, IsEmpty)
{
    CIDeviceManagerModel model(VideoDeviceNodeParam {}, nullptr);
    std::vector<CIDeviceModel*> rows;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.FindDeviceModels(rows));
    EXPECT_EQ(model.FindDeviceModelByDeviceGUID("N"), nullptr);
}

// Grants one exact text and notes each question, so a test can tell a refusal by the configuration
// from one made before it was asked.
class GrantedCodes final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string& code) override
    {
        asked.push_back(code);
        return code == granted;
    }
    std::string granted;
    std::vector<std::string> asked;
};

TEST(ResourcePermission, AsksForTheEntryOfThatResourceOnly)
{
    GrantedCodes config;
    std::unique_ptr<CPermissionManager> manager(CPermissionManager::CreateInstance());
    // Without a configuration the answer is no.
    EXPECT_FALSE(manager->verityResPermission(1, 13, "dev-1", nullptr, kShowNoPrivilegeNone)); // before init
    manager->init(&config);
    const std::string code = protocol::contract::PermissionCodeText(1, 13);
    // The entry for a resource is its guid, a comma and the permission code. Holding it for dev-1
    // grants neither dev-2 nor the function as a whole.
    config.granted = "dev-1," + code;
    EXPECT_TRUE(manager->verityResPermission(1, 13, "dev-1", nullptr, kShowNoPrivilegeNone));
    EXPECT_FALSE(manager->verityResPermission(1, 13, "dev-2", nullptr, kShowNoPrivilegeNone));
    EXPECT_FALSE(manager->verityFunPermission(1, 13)); // the bare function is not held
    // The count so far; the three refusals below must not add to it.
    const std::size_t asked = config.asked.size();
    EXPECT_FALSE(manager->verityResPermission(1, 13, "", nullptr, kShowNoPrivilegeNone));
    // This guid contains the separator itself, so the entry built from it could be read as a
    // different one.
    EXPECT_FALSE(manager->verityResPermission(1, 13, "x," + code + ",dev-1", nullptr, kShowNoPrivilegeNone));
    EXPECT_FALSE(manager->verityResPermission(1, 99, "dev-1", nullptr, kShowNoPrivilegeNone));
    EXPECT_EQ(config.asked.size(), asked); // none of the three reached the configuration
    // Replaces the pointer to the local configuration before that object goes out of scope.
    manager->init(nullptr);
}

TEST(RemoteConfiguration, OpensTheDevicesPageAtItsAddress)
{
    std::vector<QUrl> opened;
    // Stands in for the desktop: it keeps each address and reports success, so no browser opens.
    // It refers to the local list, so it must be replaced before the test ends.
    os::SetOpenUrlForTesting([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        QString address;
        int port;
        int flag;
        QString url; // empty: refused, nothing opened
    };
    // Flag 1 uses the given port, while flags 0 and 2 lead to port 80 even when 8000 is passed.
    // Spaces around the address are trimmed. A slash, an @ or an inner space is refused, as it
    // would change which part of the URL is the host, and so are an empty address and port 0 with
    // flag 1.
    const Case cases[] = {
        { "127.0.10.1", 8000, 0, "http://127.0.10.1:80/" },
        { "127.0.10.7", 8088, 1, "http://127.0.10.7:8088/" },
        { "cam.example", 8000, 2, "http://cam.example:80/" },
        { " 127.0.10.1 ", 8000, 0, "http://127.0.10.1:80/" },
        { "", 80, 0, "" },
        { "127.0.10.1/x", 80, 0, "" },
        { "user@127.0.10.1", 80, 0, "" },
        { "a b", 80, 0, "" },
        { "127.0.10.7", 0, 1, "" },
    };
    CRemoteConfigController controller;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        opened.clear();
        RemoteConfigInfo info;
        info.address = c.address;
        info.port = c.port;
        info.flag = c.flag;
        EXPECT_EQ(controller.ShowWebRemoteConfig(info, nullptr), !c.url.isEmpty());
        if (c.url.isEmpty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toString().toStdString(), c.url.toStdString());
        }
    }
    // An opener that fails has to show in the result, even for a good address.
    os::SetOpenUrlForTesting([](const QUrl&) { return false; });
    RemoteConfigInfo info;
    info.address = QStringLiteral("127.0.10.1");
    EXPECT_FALSE(controller.ShowWebRemoteConfig(info, nullptr)); // the desktop refused
    // Takes the hook out again, so later tests do not run through it.
    os::SetOpenUrlForTesting(nullptr);
}

TEST(ErrorInfoByCode, IsTheTableText)
{
    const CErrorInfoMgr& errors = CErrorInfoMgr::Instance();
    // Both lookups have to agree, also for 99/99.
    for (const auto& pair : { std::make_pair(17, 4501), std::make_pair(1, 14), std::make_pair(99, 99) })
        EXPECT_EQ(errors.GetErrorInfoByCode(pair.first, pair.second),
            errors.GetErrorInfoForOffLineByCode(pair.first, pair.second));
    // Two empty texts would pass the comparison above, so one pair must have a real text.
    EXPECT_FALSE(errors.GetErrorInfoByCode(17, 4501).isEmpty());
}

} // namespace
