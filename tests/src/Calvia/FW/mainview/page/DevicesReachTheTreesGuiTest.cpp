// Devices added, renamed and removed while the live-view page and the group
// page's import panel are open reach both at once: the page's tree (and
// what its search finds), and the panel's device tree with the channels.

#include <QtCore/QtGlobal>
#include <QtConcurrent/QtConcurrentRun>

#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "platform/Glimmet/SortFilterModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/ImportResource.h"
#include "tests/src/Calvia/FW/mainview/page/PageFixture.h"

namespace mvpage {
namespace {

using clientframework::CGroupResourceMgr;
using clientframework::CImportResource;

// Qt's warnings of the test, kept while a recorder lives.
class WarningRecorder final {
public:
    WarningRecorder()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&WarningRecorder::handle);
    }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList warnings;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_self && type == QtWarningMsg)
            s_self->warnings << text;
        if (s_self && s_self->m_previous)
            s_self->m_previous(type, context, text);
    }
    static WarningRecorder* s_self;
    QtMessageHandler m_previous = nullptr;
};
WarningRecorder* WarningRecorder::s_self = nullptr;

class DevicesReachTheTreesTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        m_groups = std::make_unique<Dorvane::CGroupMgrInterface>(std::make_shared<quarrin::CGroupManagerDeletage>(),
            std::make_shared<quarrin::CDeviceManagerDelegate>(), nullptr);
        ASSERT_TRUE(m_groups->createDefaultGroup());
        m_groupPage = std::make_unique<CGroupResourceMgr>();
        m_groupPage->initLogicModel();
        m_groupPage->attachGroupTreeModel();
        m_groupPage->onUpdateFramePermession();
        m_groupPage->resize(1300, 765);
        m_groupPage->show();
        settle();
        // The import panel of the user's group (the last one).
        const QAbstractItemModel* tree = m_groupPage->groupTree()->groupModel();
        ASSERT_TRUE(waitUntil([&] { return tree->rowCount() == 4; })) << tree->rowCount();
        m_groupPage->groupTree()->treeView()->setCurrentIndex(tree->index(3, 0));
        settle();
        m_groupPage->onImportBtnClicked();
        settle();
        ASSERT_NE(m_groupPage->importPage(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return panelChannels().size() == 6; })) << panelChannels().join(",").toStdString();
    }
    void TearDown() override
    {
        m_groupPage.reset();
        m_groups.reset();
        PageTest::TearDown();
    }

    // "device/channel" of every channel row of the import panel's device tree.
    QStringList panelChannels() const
    {
        QStringList out;
        const QAbstractItemModel* model = m_groupPage->importPage()->deviceFilterModel();
        for (int d = 0; d < model->rowCount(); ++d) {
            const QModelIndex device = model->index(d, 0);
            for (int c = 0; c < model->rowCount(device); ++c)
                out << device.data().toString() + "/" + model->index(c, 0, device).data().toString();
        }
        return out;
    }
    // The same of the panel's device model: every device with its channels.
    QStringList deviceChannels() const
    {
        QStringList out;
        const QAbstractItemModel* model = m_groupPage->importPage()->deviceModel();
        for (int d = 0; d < model->rowCount(); ++d) {
            const QModelIndex device = model->index(d, 0);
            for (int c = 0; c < model->rowCount(device); ++c)
                out << device.data().toString() + "/" + model->index(c, 0, device).data().toString();
        }
        return out;
    }
    // "group/camera" of every camera row of the page's tree, as its view shows them.
    QStringList pageCameras() const
    {
        QStringList out;
        const QAbstractItemModel* model = m_page->GetResourceView()->model();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int c = 0; c < model->rowCount(group); ++c)
                out << group.data().toString() + "/" + model->index(c, 0, group).data().toString();
        }
        return out;
    }
    QStringList pageGroups() const
    {
        QStringList out;
        const QAbstractItemModel* model = m_page->GetResourceView()->model();
        for (int g = 0; g < model->rowCount(); ++g)
            out << model->index(g, 0).data().toString();
        return out;
    }
    QStringList groupPageGroups() const
    {
        QStringList out;
        const QAbstractItemModel* tree = m_groupPage->groupTree()->groupModel();
        for (int g = 0; g < tree->rowCount(); ++g)
            out << tree->index(g, 0).data().toString();
        return out;
    }
    // The page's search finds a row with that text.
    bool searchFinds(const QString& text) const
    {
        auto* search = m_page->findChild<Glimmet::CLocationViewWidget*>("m_pSearchEdit");
        return search && search->Locate(text);
    }

    std::unique_ptr<Dorvane::CGroupMgrInterface> m_groups;
    std::unique_ptr<CGroupResourceMgr> m_groupPage;
};

TEST_F(DevicesReachTheTreesTest, SeveralDevicesAddedAtOnceReachThePageTreeAndTheImportPanel)
{
    WarningRecorder qt;
    // As the online-device pane adds them: one request per device, sent one
    // after another from a worker while the GUI thread goes on.
    QFuture<void> adds = QtConcurrent::run([] {
        for (const char* id : { "D4", "D7" })
            acceptance::addSiteDevice(id, true);
    });
    while (!adds.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QStringList added { "D4/Pyro1", "D4/Pyro2", "D7/Thermal" };
    EXPECT_TRUE(waitUntil([&] { return pageCameras().size() == 6 + 3; })) << pageCameras().join(",").toStdString();
    for (const QString& camera : added)
        EXPECT_TRUE(pageCameras().contains(camera)) << camera.toStdString();
    EXPECT_TRUE(searchFinds("Pyro2"));
    // The panel lists every device with its channels; its tree leaves out
    // the channels of the group it shows: the group page makes a new group
    // current as it comes, so which of D4's and D7's that is depends on the
    // order their pushes are handled in.
    EXPECT_TRUE(waitUntil([&] { return deviceChannels().size() == 6 + 3; }))
        << deviceChannels().join(",").toStdString();
    for (const QString& channel : added)
        EXPECT_TRUE(deviceChannels().contains(channel)) << channel.toStdString();
    // Whichever of the two groups is shown, the other new device is listed
    // with all its channels.
    EXPECT_TRUE(waitUntil([&] {
        const QStringList listed = panelChannels();
        return (listed.contains("D4/Pyro1") && listed.contains("D4/Pyro2")) || listed.contains("D7/Thermal");
    })) << panelChannels().join(",").toStdString();
    for (const QString& w : qt.warnings)
        EXPECT_FALSE(w.contains("invalid inserted rows")) << w.toStdString();
}

// A removed device takes its channels out of every group and its own group
// with it, also when its channel was moved into another group before; a
// renamed device shows its new name in the panel.
TEST_F(DevicesReachTheTreesTest, ARemovedDeviceTakesItsGroupAlongAndARenameReachesThePanel)
{
    const simsite::Site::DeviceRef d1 = simsite::Site::instance().deviceById("D1");
    ASSERT_TRUE(d1);
    ASSERT_TRUE(m_groups->resourceToGroup(m_groupPage->importPage()->groupId(),
        { { d1->channels.front().guid, orvo7731::Device::ResourceType(1), d1->guid, std::string(), "Thermal" } }));
    ASSERT_TRUE(waitUntil([&] { return pageCameras().contains("Group 1/Thermal"); }))
        << pageCameras().join(",").toStdString();
    ASSERT_TRUE(pageGroups().contains("D1")); // emptied by the move, kept

    protocol::DeviceList list;
    list.guidList = { d1->guid, simsite::Site::instance().deviceById("D2")->guid };
    protocol::DeviceResultListData results;
    ASSERT_TRUE(tirel::CDeleteDevice::request(results, list));
    const QStringList left { "D3", "Group 1" };
    EXPECT_TRUE(waitUntil([&] { return pageGroups() == left; })) << pageGroups().join(",").toStdString();
    EXPECT_EQ(pageCameras(), (QStringList { "D3/Zero", "D3/IP1", "D3/IP2" }));
    EXPECT_TRUE(waitUntil([&] { return groupPageGroups() == left; })) << groupPageGroups().join(",").toStdString();
    EXPECT_TRUE(waitUntil([&] { return deviceChannels() == QStringList { "D3/Zero", "D3/IP1", "D3/IP2" }; }))
        << deviceChannels().join(",").toStdString();

    protocol::DeviceBasicInfo rename;
    rename.alias = "Yard";
    rename.mode = 1;
    rename.items = { "alias" };
    ASSERT_TRUE(tirel::CModDevice::request(rename, simsite::Site::instance().deviceById("D3")->guid));
    EXPECT_TRUE(waitUntil([&] { return deviceChannels().contains("Yard/IP2"); }))
        << deviceChannels().join(",").toStdString();
}

} // namespace
} // namespace mvpage
