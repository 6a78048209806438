// The device table and the device trees over a scripted device delegate:
// the table's header, its key mapping, the operation keys, the edit icon
// without the device-management permission, check states through role 10,
// and the Refresh decoration of the trees.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/logical/PermissionController.h"
#include "tests/platform/Quarrin/ScriptedPushes.h"

namespace {

using clientframework::CCheckedDeviceModel;
using clientframework::CDeviceCombinationModel;
using clientframework::CDeviceMgrModel;
using clientframework::DeviceCombinationParam;
using quarrin::DevicePush;
using Kind = orvo7731::IAbstractDevice;

// Views ask for the box under Qt's role 10, while the device model keeps it under its own key 360;
// the tests use both to check the translation between them.
constexpr int kCheck = Qt::CheckStateRole;
constexpr int kCheckKey = 360;
constexpr int kSortKey = 396;
// The operation icons take consecutive roles from here, 436 to 440, so the fourth icon is
// kFirstIcon + 3 = 439. Tool tips start at their own base, 466.
constexpr int kFirstIcon = 436;
constexpr int kFirstTip = 466;
constexpr char kEditDisabled[] = ":/Dorvane/Images/Public/VideoDevice/EditDis.svg";
constexpr char kRefresh[] = ":/Dorvane/Images/Public/VideoDevice/Refresh.svg";

// Gives the same answer for whatever permission is asked. After changing the flag a test must call
// switchUser(), or the permission controller may go on answering from its cache.
class Grant final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override { return granted; }
    bool granted = true;
};

// QImage compares pixel by pixel, which QPixmap does not offer. A variant without a picture gives
// a null image, and two null images are equal, so a test should make sure that its reference
// picture has loaded.
QImage image(const QVariant& v)
{
    return v.value<QPixmap>().toImage();
}

// Every test starts with the same two scripted devices and a permission manager that asks the
// fixture's own grant. The devices are in place before a test builds its models, and the
// permission cache is emptied at both ends so that no answer leaks from one test into the next.
class DeviceModelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted::install();
        // An online network camera with GUID "N" and two channels; the gateway "P" below is
        // offline and has one. Row 0 is the camera, row 1 the gateway, and the trees hold 2 + 1 =
        // 3 channels.
        auto camera = scripted::device("N", "camera", Kind::DEVICE_KIND_NETWORK, true, 2);
        camera.encryptLevel = 2;
        auto gateway = scripted::device("P", "gateway", Kind::DEVICE_KIND_PYROMETER, false, 1);
        gateway.address = "127.0.10.4";
        scripted::devices() = { camera, gateway };
        manager.reset(Dorvane::CPermissionManager::CreateInstance());
        manager->init(&grant);
        switchUser();
    }
    void TearDown() override
    {
        // The manager lets go of the grant first; then the cache is emptied, so that answers
        // obtained through the grant do not survive it.
        manager->init(nullptr);
        switchUser();
        manager.reset();
        scripted::uninstall();
    }
    // Empties the permission controller's cache, as a user switch does.
    static void switchUser()
    {
        quarrin::ISwitchUserNotifyMgrObserver::Param p;
        p.kind = quarrin::ISwitchUserNotifyMgrObserver::kUpdateFrame;
        clientframework::CPermissionController::Instance().onNotify(p);
    }

    // Declared before the manager because members are destroyed in reverse order: the grant is
    // still there while the manager goes.
    Grant grant;
    std::unique_ptr<Dorvane::CPermissionManager> manager;
};

TEST_F(DeviceModelsTest, TheTableHeader)
{
    // The header does not depend on devices, so a model without a delegate is enough here.
    CDeviceMgrModel model(nullptr);
    struct Case {
        int section;
        int role;
        QVariant value;
    };
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const Case cases[] = {
        { 0, kCheck, 0 },
        { 0, 386, true },
        { 0, Qt::TextAlignmentRole, 0x84 },
        { 0, 390, true },
        { 1, Qt::DisplayRole, "Name" },
        { 1, Qt::TextAlignmentRole, left },
        { 1, 389, true },
        { 2, Qt::DisplayRole, "ConnectionType" },
        { 2, Qt::TextAlignmentRole, left },
        { 3, Qt::DisplayRole, "NetworkParameters" },
        { 3, Qt::TextAlignmentRole, left },
        { 4, Qt::DisplayRole, "SerialNumber" },
        { 4, Qt::TextAlignmentRole, left },
        { 5, Qt::DisplayRole, "SafeLevel" },
        { 5, Qt::TextAlignmentRole, left },
        { 6, Qt::DisplayRole, "ResourceUsageStatus" },
        { 6, Qt::TextAlignmentRole, left },
        { 7, Qt::DisplayRole, "Operation" },
        { 7, Qt::TextAlignmentRole, left },
        { 7, 389, true },
    };
    EXPECT_EQ(model.columnCount(), 8);
    for (const Case& c : cases) {
        const QVariant v = model.headerData(c.section, Qt::Horizontal, c.role);
        // Both sides are compared as text, which lets one table hold words, flags and numbers:
        // true becomes "true", 0x84 becomes "132" and the left alignment 0x81 becomes "129".
        EXPECT_EQ(v.toString().toStdString(), c.value.toString().toStdString()) << c.section << "/" << c.role;
    }
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal, 389).isValid());
}

TEST_F(DeviceModelsTest, WithoutADelegateTheTableIsEmpty)
{
    CDeviceMgrModel model(nullptr);
    std::vector<Dorvane::CIDeviceModel*> rows;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.findDeviceModelByGuid("N"), nullptr);
    EXPECT_FALSE(model.findDeviceModels(rows));
    EXPECT_EQ(clientframework::findDeviceManagerModel(&model), nullptr);
}

TEST_F(DeviceModelsTest, OperationKeys)
{
    CDeviceMgrModel model(nullptr);
    // The five icon roles 436 to 440 map to device keys that are not evenly spaced, so the key
    // cannot be computed from the role. Anything outside that range, on either side and including
    // the tip role 466, gives 657.
    const std::pair<int, int> cases[] = { { 436, 721 }, { 437, 723 }, { 438, 727 }, { 439, 729 }, { 440, 731 },
        { 441, 657 }, { 466, 657 }, { 0, 657 }, { 435, 657 } };
    for (const auto& c : cases)
        EXPECT_EQ(model.operationKey(c.first), c.second) << c.first;
}

TEST_F(DeviceModelsTest, ColumnsShowTheDeviceKeys)
{
    CDeviceMgrModel model(std::make_shared<quarrin::CDeviceManagerDelegate>());
    // The tester follows the model's signals and indexes for the whole test and aborts the run as
    // soon as they contradict each other.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(clientframework::findDeviceManagerModel(&model), model.deviceManagerModel());
    const auto text = [&model](int row, int column, int role = Qt::DisplayRole) {
        return model.index(row, column).data(role).toString().toStdString();
    };
    EXPECT_EQ(text(0, 1), "camera");
    EXPECT_EQ(text(0, 2), "IPDomain");
    EXPECT_EQ(text(0, 3), "127.0.10.1:8000");
    EXPECT_EQ(text(0, 4), "SN-N");
    EXPECT_EQ(text(0, 5), "Medium");
    EXPECT_EQ(text(0, 6), ""); // the status cell is painted from column 0
    // The cell has no display text, yet its status can still be read under the sort key, and under
    // the tool tip role as the next line shows.
    EXPECT_EQ(text(0, 6, kSortKey), "Online");
    EXPECT_EQ(text(1, 6, Qt::ToolTipRole), "Offline");
    EXPECT_EQ(text(0, 0, 706), "N");
    EXPECT_EQ(text(0, 0, 707), "camera");
    EXPECT_EQ(text(0, 0, 714), "SN-N");
    EXPECT_EQ(text(1, 0, 717), "Offline");
    EXPECT_EQ(text(0, 0), ""); // the check column shows only its box
    // This compares strings, so it checks only that the camera's sort text comes before the
    // gateway's, not what either text looks like.
    EXPECT_LT(text(0, 3, kSortKey), text(1, 3, kSortKey));
    EXPECT_EQ(text(0, 7, kFirstTip), "Modify");
    EXPECT_FALSE(model.index(0, 7, {}).data(kFirstIcon + 3).isValid()); // no storage icon on a camera
    EXPECT_TRUE(model.index(1, 7, {}).data(kFirstIcon + 3).isValid());
    ASSERT_NE(model.findDeviceModelByGuid("P"), nullptr);
    EXPECT_EQ(model.findDeviceModelByGuid("P")->getDevice()->getDeviceKind(), Kind::DEVICE_KIND_PYROMETER);
    std::vector<Dorvane::CIDeviceModel*> rows;
    EXPECT_TRUE(model.findDeviceModels(rows));
    EXPECT_EQ(rows.size(), 2u);
}

// Only the edit icon of the Operation column depends on the permission.
TEST_F(DeviceModelsTest, WithoutDeviceManagementOnlyTheEditIconGreys)
{
    CDeviceMgrModel model(std::make_shared<quarrin::CDeviceManagerDelegate>());
    // The gateway's row is used because it has the storage icon as well, so each of the five icons
    // can be compared with a real picture.
    const QModelIndex ops = model.index(1, 7);
    // The same device in the model beneath the table; its pictures do not pass through the table's
    // permission check and serve as the reference.
    const QModelIndex item = model.deviceManagerModel()->index(1, 0);
    const QImage disabled = QPixmap(QString::fromLatin1(kEditDisabled)).toImage();
    ASSERT_FALSE(disabled.isNull());
    EXPECT_EQ(image(ops.data(kFirstIcon)), image(item.data(721)));
    EXPECT_NE(image(ops.data(kFirstIcon)), disabled);

    grant.granted = false;
    // Without this the controller could still answer from the cache filled by the reads above, and
    // the edit icon would stay as it was.
    switchUser();
    EXPECT_EQ(image(ops.data(kFirstIcon)), disabled);
    const int keys[] = { 723, 727, 729, 731 };
    for (int i = 0; i < 4; ++i) {
        // The index i runs over the icons after the edit icon: i = 0 reads role 437 against key
        // 723, and i = 3 reads role 440 against key 731.
        EXPECT_EQ(image(ops.data(kFirstIcon + 1 + i)), image(item.data(keys[i]))) << keys[i];
        EXPECT_NE(image(ops.data(kFirstIcon + 1 + i)), disabled) << keys[i];
    }
    // Only the picture changes; the tip of the edit icon still comes from the device's key 722.
    EXPECT_EQ(ops.data(kFirstTip).toString(), item.data(722).toString());
    EXPECT_FALSE(model.index(1, 0).data(kFirstIcon).isValid()); // column 0 maps 436 to the check key
    EXPECT_EQ(model.index(1, 1).data().toString(), "gateway");
}

TEST_F(DeviceModelsTest, TheCheckStateIsReadAndWrittenThroughTheCheckKey)
{
    CDeviceMgrModel model(std::make_shared<quarrin::CDeviceManagerDelegate>());
    Dorvane::CIDeviceManagerModel* devices = model.deviceManagerModel();
    const QModelIndex row = model.index(0, 0);
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(row.data(kCheck).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model.setData(row, Qt::Checked, kCheck));
    EXPECT_EQ(devices->index(0, 0).data(kCheckKey).toInt(), Qt::Checked);
    EXPECT_FALSE(devices->index(0, 0).data(kCheck).isValid()); // nothing stored under 10 itself
    EXPECT_EQ(row.data(kCheck).toInt(), Qt::Checked);
    EXPECT_EQ(row.data(kCheckKey).toInt(), Qt::Checked);
    // Written straight into the model beneath, past the table, to show that the table keeps no
    // copy of the state.
    ASSERT_TRUE(devices->setData(devices->index(0, 0), Qt::Unchecked, kCheckKey));
    EXPECT_EQ(row.data(kCheck).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.index(0, 2).data(kCheck).isValid()); // one box per row
}

TEST_F(DeviceModelsTest, TheCheckedTreeReadsBackDevicesAndChannels)
{
    // The first value makes the tree load the device list itself; the second, off here, would add
    // the Refresh decoration to device rows.
    CCheckedDeviceModel model({ true, false, false, 0 });
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, kCheck).toInt(), 0);
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, 386).toBool());
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex camera = model.index(0, 0);
    ASSERT_EQ(model.rowCount(camera), 2);
    // A channel row: its resource id is the channel's GUID, its 706 the device's.
    const QModelIndex channel = model.index(1, 0, camera);
    EXPECT_FALSE(channel.data(735).toString().isEmpty());
    EXPECT_NE(channel.data(735), camera.data(706));
    EXPECT_EQ(channel.data(706), camera.data(706));
    // One channel checked: the camera is partly checked.
    ASSERT_TRUE(model.setData(model.index(1, 0, camera), Qt::Checked, kCheck));
    // One of the camera's two channels is checked, so its box is neither on nor off. A partly
    // checked device is not listed among the checked devices, but its checked channel is listed.
    EXPECT_EQ(camera.data(kCheck).toInt(), Qt::PartiallyChecked);
    EXPECT_TRUE(model.getCheckedDeviceIndexes().isEmpty());
    EXPECT_EQ(model.getCheckedChannelIndexes(), (QList<QModelIndex> { model.index(1, 0, camera) }));

    model.setAllCheckState(Qt::Checked);
    EXPECT_EQ(model.getCheckedDeviceIndexes(), (QList<QModelIndex> { camera, model.index(1, 0) }));
    // Two channels of the camera and one of the gateway.
    EXPECT_EQ(model.getCheckedChannelIndexes().size(), 3);
    model.setAllCheckState(Qt::Unchecked);
    EXPECT_TRUE(model.getCheckedDeviceIndexes().isEmpty());
    EXPECT_TRUE(model.getCheckedChannelIndexes().isEmpty());
}

// Rows inserted in one notice are all decorated; child rows never are.
TEST_F(DeviceModelsTest, AMultiRowInsertGetsRefreshOnDeviceRowsOnly)
{
    for (const bool refresh : { true, false }) {
        SCOPED_TRACE(refresh);
        QStandardItemModel rows;
        // This row exists before the model is added, so the loop covers both ways a row gets its
        // decoration: on AddModel() and on a later insert.
        rows.appendRow(new QStandardItem(QStringLiteral("before")));
        CDeviceCombinationModel model({ false, refresh, false, 0 });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.AddModel(&rows);
        // The spy starts after AddModel(), so it counts only what the inserts below cause.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<QStandardItem*> three;
        for (const char* name : { "a", "b", "c" }) {
            auto* item = new QStandardItem(QString::fromLatin1(name));
            item->appendRow(new QStandardItem(QStringLiteral("channel")));
            three << item;
        }
        // appendRows() announces rows 1 to 3 in a single notice, so code that looked only at the
        // first row of the range would leave "b" and "c" bare.
        rows.invisibleRootItem()->appendRows(three);
        // Item 1 is "a". Its new child arrives as an insert below a device row, which must not be
        // taken for a new device.
        rows.item(1)->appendRow(new QStandardItem(QStringLiteral("late channel")));
        ASSERT_EQ(model.rowCount(), 4);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(model.index(r, 0).data(kFirstTip).toString(), refresh ? "Refresh" : "") << r;
            EXPECT_EQ(model.index(r, 0).data(kFirstIcon).isValid(), refresh) << r;
            for (int c = 0; c < model.rowCount(model.index(r, 0)); ++c)
                EXPECT_FALSE(model.index(c, 0, model.index(r, 0)).data(kFirstIcon).isValid()) << r << "/" << c;
        }
        EXPECT_EQ(changed.count(), 0); // the decoration is written with the signals blocked
    }
}

TEST_F(DeviceModelsTest, TheTreesDecorateTheirDevicesAndFollowThePushes)
{
    CDeviceCombinationModel tree({ true, true, false, 1 });
    CDeviceMgrModel table(std::make_shared<quarrin::CDeviceManagerDelegate>());
    QSignalSpy updates(&table, &CDeviceMgrModel::SignalUpdateDev);
    QSignalSpy events(&table, &CDeviceMgrModel::signalDeviceEvent);
    auto* sub = qobject_cast<Dorvane::CIDeviceManagerModel*>(clientframework::findDeviceManagerModel(&tree));
    ASSERT_NE(sub, nullptr);
    // The last value given to the tree must reach the device model inside it.
    EXPECT_EQ(sub->nodeParam().iNodeOption, 1);
    ASSERT_EQ(tree.rowCount(), 2);
    EXPECT_EQ(image(tree.index(0, 0).data(kFirstIcon)), QPixmap(QString::fromLatin1(kRefresh)).toImage());

    scripted::push(scripted::make(DevicePush::kDeviceAdded, "X", "added"));
    scripted::push(scripted::make(DevicePush::kDeviceModified, "N", "renamed"));
    scripted::push(scripted::make(DevicePush::kDeviceRemoved, "P"));
    QCoreApplication::processEvents();
    // Each of the three pushes, whether added, modified or removed, gives exactly one signal of
    // either kind.
    EXPECT_EQ(updates.count(), 3);
    EXPECT_EQ(events.count(), 3);
    // Two devices, plus "X", minus "P". With the gateway gone the new device moves up to row 1,
    // and it carries the Refresh decoration like those loaded at the start.
    ASSERT_EQ(tree.rowCount(), 2);
    EXPECT_EQ(tree.index(0, 0).data().toString(), "renamed");
    EXPECT_EQ(tree.index(1, 0).data().toString(), "added");
    EXPECT_EQ(tree.index(1, 0).data(kFirstTip).toString(), "Refresh");
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.index(1, 1).data().toString(), "added");
    EXPECT_EQ(table.findDeviceModelByGuid("P"), nullptr);
}

} // namespace
