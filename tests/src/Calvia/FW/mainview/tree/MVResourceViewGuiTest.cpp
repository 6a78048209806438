// The main view's resource tree against the service of the test process on a
// copy of the demo site (D1 to D4 added with their groups): the camera menu's
// checks and entries, the extension text each entry writes and a re-read
// returns, the refusals, the icon clicks and the drag payloads.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QtCore/QMimeData>
#include <QtCore/QResource>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QMenu>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/GroupSource.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/TreeViewWithRightPixmapDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/mainview/MVResourceModel.h"
#include "src/Calvia/FW/mainview/MVResourceView.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace {

// Notices are compared with these texts word for word, so a changed text in the view fails the
// tests.
const QString kSaved = QStringLiteral("SavingCompleted;GetTheStreamAgainToTakeEffect");
const QString kNotSupported = QStringLiteral("DeviceNotSupportedplymmJqB");

// What an opened camera menu showed: checks and visibility by entry text.
struct MenuSeen {
    // Stays false if no menu appeared. The maps are then empty, and operator[] answers false for
    // an absent entry, so a test must assert this flag before it relies on an entry being hidden
    // or unchecked.
    bool opened = false;
    std::map<QString, bool> checked;
    std::map<QString, bool> visible;
};

// Builds the chain the main window uses: group manager delegate, group model, filter, resource
// model and view. Tests pick cameras in the group model, map them to the view, trigger entries
// there, and read the outcome from the notices, the camera object and the service.
class ResourceTreeTest : public devframe::DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        QResource::registerResource(QString::fromUtf8(ATELON_TREE_PICTURES));
        Dorvane::InstallGroupSource();
        // The value addSite returns is kept under the short name; it is the id that the device's
        // cameras report from GetDeviceID.
        for (const char* id : { "D1", "D2", "D3", "D4" })
            m_devices[id] = addSite(id, true);
        m_delegate = std::make_unique<quarrin::CGroupManagerDeletage>();
        m_model = std::make_unique<CMainViewGroupModel>(m_delegate->GetSharedManager(), nullptr, true);
        m_filter.setSourceModel(m_model.get());
        m_resources.SetFilterModel(&m_filter);
        m_view = std::make_unique<CMVResourceView>();
        m_view->setModel(&m_resources);
        m_view->resize(320, 600);
        m_view->show();
        // D1 one, D2 two, D3 three, D4 two channels.
        ASSERT_TRUE(waitUntil([&] { return cameraRows() == 8; })) << cameraRows();
        // Created after the tree has filled, so it records only notices given from here on.
        m_notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    }
    // Takes things down against the order of SetUp: the view before the model it shows, the model
    // before the delegate that gave it its manager, and the group source only when both are gone.
    // The filter is a plain member and outlives the model, which Qt allows, as a proxy drops a
    // source that is destroyed.
    void TearDown() override
    {
        m_notices.reset();
        m_view.reset();
        m_model.reset();
        m_delegate.reset();
        Dorvane::UninstallGroupSource();
        DeviceFrameTest::TearDown();
    }

    // Adds up the rows under every group without looking at their type, so an element that is no
    // camera would count too.
    int cameraRows() const
    {
        int n = 0;
        for (int g = 0; g < m_model->rowCount(); ++g)
            n += m_model->rowCount(m_model->index(g, 0));
        return n;
    }
    // The camera of a site device's channel in the tree.
    orvo7731::ICamera* camera(const char* device, int channel) const
    {
        // Searches all groups, so a channel is found even after an import has moved it. The
        // dynamic_cast skips elements that are not cameras. The result is null when nothing
        // matches, and a device name that SetUp did not add makes at() throw. The pointer is not
        // owned by the caller.
        for (int g = 0; g < m_model->rowCount(); ++g) {
            const QModelIndex group = m_model->index(g, 0);
            for (int r = 0; r < m_model->rowCount(group); ++r) {
                auto* c
                    = dynamic_cast<orvo7731::ICamera*>(m_model->FindElementByElementIndex(m_model->index(r, 0, group)));
                if (c && c->GetDeviceID() == m_devices.at(device) && c->GetChannelNo() == channel)
                    return c;
            }
        }
        return nullptr;
    }
    // Goes from the camera's id to its row in the group model and from there through the filter to
    // the index the view uses. A null camera is recorded as a failure and gives an invalid index,
    // because the && stops before the pointer is used.
    QModelIndex viewIndex(const orvo7731::ICamera* c) const
    {
        QModelIndex out;
        EXPECT_TRUE(c && m_resources.MapFromGroupModel(out, m_model->GetElementIndexByElementID(c->GetID())));
        return out;
    }
    QModelIndex groupViewIndex(const std::string& groupId) const
    {
        QModelIndex out;
        EXPECT_TRUE(m_resources.MapFromGroupModel(out, m_model->GetAreaIndexByAreaID(groupId)));
        return out;
    }
    // Sets the selection and the current index to the same node, so no earlier node is left over
    // in either of them.
    void select(const QModelIndex& index)
    {
        m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        m_view->setCurrentIndex(index);
    }
    // Finds an action anywhere below the view, submenus included, by its exact text; the first
    // match wins. A text that is not found records a failure and returns null, but the callers use
    // the result at once, so they must pass texts that exist.
    QAction* entry(const char* text) const
    {
        for (QAction* a : m_view->findChildren<QAction*>())
            if (a->text() == QLatin1String(text))
                return a;
        ADD_FAILURE() << "no entry " << text;
        return nullptr;
    }

    // Runs `open`; a camera menu it opens is read and closed.
    MenuSeen runMenu(const std::function<void()>& open)
    {
        // An open menu may run an event loop of its own and hold up open() until it closes, so the
        // menu is read from a timer that keeps firing inside that loop.
        MenuSeen seen;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No popup yet: try again at the next tick, 5 ms later.
            if (!popup)
                return;
            // The checks and visibility are read while the menu is up, after the view has prepared
            // it for the selected camera.
            seen.opened = true;
            for (const char* text :
                { "LiveViewMode", "TemperatureModeffuNoeFgTa", "MainStream", "Sub-stream", "Auto-switch" })
                seen.checked[text] = entry(text)->isChecked();
            for (const char* text : { "DisplayMode", "Stream", "RemoteConfiguration", "ModifyCameraName" })
                seen.visible[text] = entry(text)->isVisible();
            // Closing the popup lets a blocked open() return; without it the test would hang.
            popup->close();
        });
        poll.start();
        open();
        // The timer is still running here, so a menu that shows only after open() has returned is
        // caught too, and a false opened really means that none came.
        settle();
        return seen;
    }
    MenuSeen menuOf(const orvo7731::ICamera* c)
    {
        // The menu acts on the selected node, so the camera is selected before the menu is asked
        // for.
        select(viewIndex(c));
        return runMenu([&] { m_view->onShowMenu(QPoint()); });
    }
    // Chooses a menu entry for the camera; the notices it gave.
    QStringList choose(const orvo7731::ICamera* c, const char* text)
    {
        // Triggers the entry's action without opening the menu. The spy is cleared after the
        // selection, so the result holds only what this entry caused. The spy keeps the calls
        // afterwards, and a test can still look at their other arguments.
        select(viewIndex(c));
        m_notices->clear();
        entry(text)->trigger();
        settle();
        QStringList shown;
        for (const auto& call : *m_notices)
            shown << call[0].toString();
        return shown;
    }
    // The camera's settings as a fresh reader of the service sees them.
    static orvo7731::PreviewConfig reread(const orvo7731::ICamera* c)
    {
        // A second delegate reads the groups for itself, so the answer does not come from the
        // camera object the tree already holds. If a setting was changed only in memory, the two
        // differ. A camera that is not found records a failure and gives a default configuration.
        quarrin::CGroupManagerDeletage fresh;
        auto element = fresh.getElement(c->GetID());
        auto* read = dynamic_cast<orvo7731::ICamera*>(element.get());
        EXPECT_NE(read, nullptr);
        return read ? read->GetPreviewConfig() : orvo7731::PreviewConfig();
    }

    std::map<std::string, std::string> m_devices;
    std::unique_ptr<quarrin::CGroupManagerDeletage> m_delegate;
    std::unique_ptr<CMainViewGroupModel> m_model;
    QSortFilterProxyModel m_filter;
    CMVResourceModel m_resources;
    std::unique_ptr<CMVResourceView> m_view;
    std::unique_ptr<QSignalSpy> m_notices;
};

TEST_F(ResourceTreeTest, MenuChecksFollowTheCameraAndHighTemperatureChannelsHideTheirEntries)
{
    orvo7731::ICamera* d1 = camera("D1", 1);
    ASSERT_NE(d1, nullptr);
    MenuSeen seen = menuOf(d1);
    ASSERT_TRUE(seen.opened);
    const orvo7731::PreviewConfig config = d1->GetPreviewConfig();
    // The expected checks are worked out from the camera's configuration, not written down as
    // constants. The stream type keeps its value while the automatic switch is on, so the two
    // stream entries also need the switch off: with bAutoStream true and iStreamType 1, only
    // Auto-switch is checked.
    EXPECT_EQ(seen.checked["Auto-switch"], config.bAutoStream);
    EXPECT_EQ(seen.checked["MainStream"], !config.bAutoStream && config.iStreamType == 0);
    EXPECT_EQ(seen.checked["Sub-stream"], !config.bAutoStream && config.iStreamType == 1);
    EXPECT_EQ(seen.checked["LiveViewMode"], config.iPreviewMode == 0);
    EXPECT_EQ(seen.checked["TemperatureModeffuNoeFgTa"], config.iPreviewMode == 1);
    for (const char* text : { "DisplayMode", "Stream", "RemoteConfiguration", "ModifyCameraName" })
        EXPECT_TRUE(seen.visible[text]) << text;

    // Some notice is required first, so the second menu is read after the entry has taken effect.
    // Exactly one of the three stream entries may then be checked.
    ASSERT_FALSE(choose(d1, "Sub-stream").isEmpty());
    seen = menuOf(d1);
    EXPECT_TRUE(seen.checked["Sub-stream"]);
    EXPECT_FALSE(seen.checked["Auto-switch"]);
    EXPECT_FALSE(seen.checked["MainStream"]);

    orvo7731::ICamera* pyrometer = camera("D4", 1);
    ASSERT_NE(pyrometer, nullptr);
    // Guards the premise: if this channel had type 0, the hidden entries below would be expected
    // for the wrong reason.
    ASSERT_NE(pyrometer->GetHighTempType(), 0);
    seen = menuOf(pyrometer);
    ASSERT_TRUE(seen.opened);
    for (const char* text : { "DisplayMode", "Stream", "RemoteConfiguration" })
        EXPECT_FALSE(seen.visible[text]) << text;
    EXPECT_TRUE(seen.visible["ModifyCameraName"]);
}

// Each step starts from the state the one before left, so the order of the table matters.
// Switching Auto-switch on after Sub-stream, for instance, keeps stream type 1 and only turns
// bAutoStream on.
TEST_F(ResourceTreeTest, EachEntryWritesTheExtensionTextThatAReReadReturns)
{
    orvo7731::ICamera* d1 = camera("D1", 1);
    ASSERT_NE(d1, nullptr);
    struct Step {
        // The entry's text is also used as the trace in a failure; the last three fields are the
        // whole configuration expected after the step, including the parts the entry must leave
        // alone.
        const char* entry;
        bool saved; // the entry wrote and told so
        int streamType;
        bool autoStream;
        int mode;
    };
    // Start from the automatic switch, as a new element has it.
    if (!d1->GetPreviewConfig().bAutoStream) {
        // Without this the first MainStream step might find the main stream already chosen, write
        // nothing and give no notice.
        ASSERT_TRUE(d1->SetAutoStream(true));
    }
    const std::vector<Step> steps {
        { "MainStream", true, 0, false, 0 },
        { "MainStream", false, 0, false, 0 }, // already so: nothing written
        { "Sub-stream", true, 1, false, 0 },
        { "Auto-switch", true, 1, true, 0 },
        { "Auto-switch", false, 1, true, 0 }, // already on: stays on
        { "Sub-stream", true, 1, false, 0 }, // the type stays, the switch goes off
        { "TemperatureModeffuNoeFgTa", true, 1, false, 1 },
        { "TemperatureModeffuNoeFgTa", false, 1, false, 1 },
        { "LiveViewMode", true, 1, false, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entry);
        const QStringList notices = choose(d1, step.entry);
        // Compares the whole list, so a saving step must give exactly one notice and a step that
        // changes nothing must give none.
        EXPECT_EQ(notices, step.saved ? QStringList { kSaved } : QStringList());
        // Checks the camera object in the tree and a fresh read of the service, so neither may lag
        // behind the other.
        for (const orvo7731::PreviewConfig& config : { d1->GetPreviewConfig(), reread(d1) }) {
            EXPECT_EQ(config.iStreamType, step.streamType);
            EXPECT_EQ(config.bAutoStream, step.autoStream);
            EXPECT_EQ(config.iPreviewMode, step.mode);
        }
    }
}

TEST_F(ResourceTreeTest, AFailingCapabilityQueryTellsNotSupportedAndChangesNothing)
{
    // D2's first channel is optical: it describes no thermometry modes.
    orvo7731::ICamera* optical = camera("D2", 1);
    ASSERT_NE(optical, nullptr);
    // Makes sure the channel really is the optical one; on a thermal channel the entry could
    // succeed.
    ASSERT_EQ(optical->GetTempDeviceType(), 0);
    const orvo7731::PreviewConfig before = optical->GetPreviewConfig();
    ASSERT_EQ(before.iPreviewMode, 0);
    EXPECT_EQ(choose(optical, "TemperatureModeffuNoeFgTa"), QStringList { kNotSupported });
    EXPECT_EQ(optical->GetPreviewConfig().iPreviewMode, 0);
    // The refused mode must not have reached the service either, not even if the object in the
    // tree looks unchanged.
    EXPECT_EQ(reread(optical).iPreviewMode, 0);
    // choose() leaves its notices in the spy, so the second argument of the same notice can be
    // read here.
    ASSERT_EQ(m_notices->count(), 1);
    EXPECT_EQ(m_notices->at(0)[1].value<QWidget*>(), nullptr); // no parent widget

    // Offline, the thermal channel's capability cannot be read either.
    orvo7731::ICamera* thermal = camera("D2", 2);
    ASSERT_NE(thermal, nullptr);
    // The event is due at the current time of the simulated site, so the device goes offline
    // without a wait. This channel would otherwise be the one that has a thermal mode, so the
    // refusal now comes from the lost connection.
    simsite::Site::instance().scheduleForTesting(
        { simsite::Clock::nowMs(), simsite::Site::instance().deviceById("D2")->guid, simsite::EventKind::Offline });
    EXPECT_EQ(choose(thermal, "TemperatureModeffuNoeFgTa"), QStringList { kNotSupported });
    EXPECT_EQ(reread(thermal).iPreviewMode, 0);
}

TEST_F(ResourceTreeTest, AnOperatorWithoutGroupRightsGetsTheRefusalAndTheSettingStays)
{
    orvo7731::ICamera* d1 = camera("D1", 1);
    ASSERT_NE(d1, nullptr);
    // Read before the user changes, as the values that the refused write must leave in place.
    const orvo7731::PreviewConfig before = d1->GetPreviewConfig();
    const std::string d1Device = m_devices.at("D1");
    // The new operator's rights are one code alone and the same code tied to D1; the test name
    // tells which rights are absent. The tree and its cameras stay in place when the user is
    // changed by the login below.
    ASSERT_TRUE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator,
        { useradmin::code(17), d1Device + "," + useradmin::code(17) }));
    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));

    // Picks an entry that would really change something, because an entry that already holds
    // writes nothing and so could not be refused. With type 0 and the switch off it takes
    // Sub-stream; in every other state it takes MainStream.
    const char* other = before.iStreamType == 0 && !before.bAutoStream ? "Sub-stream" : "MainStream";
    const QStringList notices = choose(d1, other);
    // Exactly one notice. Its wording belongs to the service, so the test only requires that it is
    // not the saved text.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_NE(notices[0], kSaved); // the service's refusal
    for (const orvo7731::PreviewConfig& config : { d1->GetPreviewConfig(), reread(d1) }) {
        EXPECT_EQ(config.iStreamType, before.iStreamType);
        EXPECT_EQ(config.bAutoStream, before.bAutoStream);
    }
    // Opens the menu again, because triggering an entry may alter its check; the menu has to show
    // the stored setting and not the refused one.
    EXPECT_EQ(menuOf(d1).checked["Auto-switch"], before.bAutoStream); // the check stays
}

TEST_F(ResourceTreeTest, IconClicksStartLiveViewOrOpenTheMenuAndNothingElseOpensIt)
{
    orvo7731::ICamera* d1 = camera("D1", 1);
    ASSERT_NE(d1, nullptr);
    const QModelIndex cameraNode = viewIndex(d1);
    const QModelIndex groupNode = groupViewIndex(d1->GetGroupID());
    QSignalSpy start(m_view.get(), &CMVResourceView::signalStartLiveView);

    // The second icon starts live view for a group as well as for a camera. The first icon on a
    // group must do neither: it opens no menu, and the count of 2, taken after all three clicks,
    // shows that it starts nothing.
    m_view->onItemClicked(groupNode, Glimmet::OperationIcon2Role);
    m_view->onItemClicked(cameraNode, Glimmet::OperationIcon2Role);
    EXPECT_FALSE(runMenu([&] { m_view->onItemClicked(groupNode, Glimmet::OperationIcon1Role); }).opened);
    ASSERT_EQ(start.count(), 2);
    EXPECT_EQ(start[0][0].toModelIndex(), groupNode);
    EXPECT_EQ(start[1][0].toModelIndex(), cameraNode);

    // The menu works on the selection, so the camera whose icon is clicked is selected first.
    select(cameraNode);
    EXPECT_TRUE(runMenu([&] { m_view->onItemClicked(cameraNode, Glimmet::OperationIcon1Role); }).opened);

    // A right click on the camera opens nothing.
    const QPoint at = m_view->visualRect(cameraNode).center();
    // The camera is still selected and the event lands in the middle of its row, so a menu would
    // have all it needs; the only reason for none is that the right click does not ask for one.
    EXPECT_FALSE(runMenu([&] {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, m_view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_view->viewport(), &menu);
    }).opened);

    // Two selected nodes: no menu, and the entries do nothing.
    m_view->selectionModel()->select(cameraNode, QItemSelectionModel::ClearAndSelect);
    // Select without Clear adds the second camera, which leaves two nodes selected.
    m_view->selectionModel()->select(viewIndex(camera("D2", 2)), QItemSelectionModel::Select);
    EXPECT_FALSE(runMenu([&] { m_view->onShowMenu(QPoint()); }).opened);
    QSignalSpy rename(m_view.get(), &CMVResourceView::signalMenuModifyName);
    const orvo7731::PreviewConfig before = d1->GetPreviewConfig();
    entry("ModifyCameraName")->trigger();
    // Chooses the entry that would flip the automatic switch, so a write for either state would
    // show in bAutoStream.
    entry(before.bAutoStream ? "MainStream" : "Auto-switch")->trigger();
    EXPECT_EQ(rename.count(), 0);
    EXPECT_EQ(d1->GetPreviewConfig().bAutoStream, before.bAutoStream);

    // One node again: rename and remote configuration name it.
    select(cameraNode);
    // The rename spy goes on from above, where it stood at 0, so a count of 1 below belongs to
    // this click alone.
    QSignalSpy remote(m_view.get(), &CMVResourceView::signalRemoteConfig);
    entry("ModifyCameraName")->trigger();
    entry("RemoteConfiguration")->trigger();
    ASSERT_EQ(rename.count(), 1);
    EXPECT_EQ(rename[0][0].toModelIndex(), cameraNode);
    ASSERT_EQ(remote.count(), 1);
    EXPECT_EQ(remote[0][0].toModelIndex(), cameraNode);
}

// D2's "Thermal" imported beside D1's "Thermal": the main view's tree and
// the picture browser's tree show each with its device, the group page's
// alias column keeps the names and tells the devices in its tip; a name of
// its own stays alone, and so does "Thermal" once its twin has gone.
TEST_F(ResourceTreeTest, ChannelsOfOneNameInAGroupShowTheirDevices)
{
    orvo7731::ICamera* first = camera("D1", 1);
    orvo7731::ICamera* second = camera("D2", 2);
    orvo7731::ICamera* single = camera("D2", 1);
    ASSERT_TRUE(first && second && single);
    // The premise of the test: equal names on devices that are named differently. If the site data
    // changed, the test would stop here instead of failing on a text further down.
    ASSERT_EQ(first->GetName(), second->GetName());
    const std::string group = first->GetGroupID();
    const QString name = QString::fromStdString(first->GetName());
    const QString firstDevice = QString::fromStdString(first->GetCameraInfo().strDeviceName);
    const QString secondDevice = QString::fromStdString(second->GetCameraInfo().strDeviceName);
    ASSERT_FALSE(firstDevice.isEmpty());
    ASSERT_NE(firstDevice, secondDevice);

    // The picture browser's tree: the logic model over a delegate of its own.
    Dorvane::LogicNodeParam node;
    node.iContainElement = 1;
    // Declared before the model that uses its manager, so it is destroyed after it.
    quarrin::CGroupManagerDeletage browserDelegate;
    Dorvane::CEncodeLogicModel browser(browserDelegate.GetSharedManager(), nullptr, node);

    Dorvane::CGroupMgrInterface groups { nullptr, nullptr };
    // Brings D2's channel into D1's group. From then on two cameras of one name share a group,
    // which is what makes the device names appear.
    ASSERT_TRUE(groups.resourceToGroup(group,
        { { second->GetResourceID(), orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, second->GetDeviceID(),
            std::string(), std::string() } }));
    // A valid row is not enough, because the camera already has one under its old group. The row's
    // group id has to be compared, or the wait would end before the import has arrived.
    const auto inGroup = [&](const Dorvane::CEncodeLogicModel& model, const orvo7731::ICamera* c) {
        const QModelIndex row = model.GetElementIndexByElementID(c->GetID());
        return row.isValid() && row.data(Dorvane::LogicGroupIdRole).toString().toStdString() == group;
    };
    // The two models take the change in through separate delegates, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return inGroup(*m_model, second) && inGroup(browser, second); }));

    struct Tree {
        const char* what;
        const Dorvane::CEncodeLogicModel* model;
    };
    for (const Tree& tree : { Tree { "main view", m_model.get() }, Tree { "picture browser", &browser } }) {
        SCOPED_TRACE(tree.what);
        // Looks the row up at each use, by id and in the model of the current round, so the same
        // checks serve both trees.
        const auto row = [&](const orvo7731::ICamera* c) { return tree.model->GetElementIndexByElementID(c->GetID()); };
        EXPECT_EQ(row(first).data().toString(), name + " (" + firstDevice + ")");
        EXPECT_EQ(row(second).data().toString(), name + " (" + secondDevice + ")");
        // The edit text is the bare name, so an editor opened on the row does not start with the
        // device in it.
        EXPECT_EQ(row(first).data(Qt::EditRole).toString(), name);
        EXPECT_EQ(row(second).data(Dorvane::LogicDeviceNameRole).toString(), secondDevice);
        // D2's other channel has a name no other camera of its group has, so nothing is added to
        // it; the device is still found in its tip.
        EXPECT_EQ(row(single).data().toString(), QString::fromStdString(single->GetName()));
        EXPECT_TRUE(row(single).data(Qt::ToolTipRole).toString().contains(secondDevice));
    }
    // What the resource view shows of the main view's tree.
    EXPECT_EQ(viewIndex(second).data().toString(), name + " (" + secondDevice + ")");

    // The group page's table over the group's element list.
    clientframework::CGroupListModel table;
    // The table works on the model of this one group, which after the import holds the two
    // channels of one name.
    table.AddModel(m_model->FindAreaModelByAreaID(group));
    ASSERT_EQ(table.rowCount(), 2);
    QStringList tips;
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(table.index(r, 1).data().toString(), name);
        tips << table.index(r, 1).data(Qt::ToolTipRole).toString();
    }
    // The order of the rows is not part of the check, so the tips are sorted. The expected list
    // has D1's device first, which needs that device name to sort before D2's.
    tips.sort();
    const QStringList expected = QStringList { name + " (" + firstDevice + ")", name + " (" + secondDevice + ")" };
    EXPECT_EQ(tips, expected);
    // Lets go of the group's model before the group is changed again below.
    table.RemoveAllModels();

    // A rename parts the twins: the other row is told, and shows its name.
    const QModelIndex firstRow = m_model->GetElementIndexByElementID(first->GetID());
    // Only the second camera is renamed, yet the text of the first changes too. A view repaints
    // only what dataChanged covers, so the spy has to show that the first row was told.
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(groups.modifyElementName(
        group, second->GetID(), orvo7731::IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Thermal B"), name, true));
    ASSERT_TRUE(waitUntil([&] {
        // Accepts any range under the same parent that includes the row: a change of rows 0 to 1
        // covers row 0. The parent is compared because row numbers start again in each group.
        for (const QList<QVariant>& change : changes)
            if (change[0].toModelIndex().row() <= firstRow.row() && change[1].toModelIndex().row() >= firstRow.row()
                && change[0].toModelIndex().parent() == firstRow.parent())
                return true;
        return false;
    }));
    EXPECT_EQ(firstRow.data().toString(), name);
    // The new name comes before the old one in this call. With the twins equal again, the device
    // must come back in the first row's text.
    ASSERT_TRUE(groups.modifyElementName(
        group, second->GetID(), orvo7731::IElement::ELEMENT_TYPE_CAMERA, name, QStringLiteral("Thermal B"), true));
    ASSERT_TRUE(waitUntil([&] { return firstRow.data().toString() != name; }));

    using Record = Dorvane::CGroupMgrInterface::ElementRecord;
    ASSERT_TRUE(groups.deleteElements(
        group, { Record(second->GetID(), orvo7731::IElement::ELEMENT_TYPE_CAMERA, name, second->GetDeviceID()) }));
    ASSERT_TRUE(waitUntil([&] { return !m_model->GetElementIndexByElementID(second->GetID()).isValid(); }));
    // A new look-up, since removing the second row may have made the earlier index stale.
    EXPECT_EQ(m_model->GetElementIndexByElementID(first->GetID()).data().toString(), name);
}

TEST_F(ResourceTreeTest, DragsCarryTheGroupAndTheCameraTheGroupsCameraEmpty)
{
    orvo7731::ICamera* d1 = camera("D1", 1);
    ASSERT_NE(d1, nullptr);
    // The caller owns the returned QMimeData, hence the unique_ptr.
    std::unique_ptr<QMimeData> group(m_view->CreateDragMimeData(groupViewIndex(d1->GetGroupID())));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->property("GroupGUID").toString().toStdString(), d1->GetGroupID());
    // For a group the camera property is set but empty. Checking isValid first tells that apart
    // from a property that was never set, for which toString would be empty as well.
    ASSERT_TRUE(group->property("CameraGUID").isValid());
    EXPECT_TRUE(group->property("CameraGUID").toString().isEmpty());
    EXPECT_FALSE(group->property("CStreamPlayWindowDragFrom").isValid()); // not from a tile
    EXPECT_FALSE(group->property("ViewID").isValid());

    std::unique_ptr<QMimeData> one(m_view->CreateDragMimeData(viewIndex(d1)));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->property("GroupGUID").toString().toStdString(), d1->GetGroupID());
    EXPECT_EQ(one->property("CameraGUID").toString().toStdString(), d1->GetID());

    EXPECT_EQ(m_view->CreateDragMimeData(QModelIndex()), nullptr);
    // Over a model that is not the resource model nothing is dragged.
    QStandardItemModel plain;
    // The index is valid in its own model, so the null result must come from the view noticing
    // that its model is of another kind.
    plain.appendRow(new QStandardItem(QStringLiteral("x")));
    CMVResourceView other;
    other.setModel(&plain);
    EXPECT_EQ(other.CreateDragMimeData(plain.index(0, 0)), nullptr);
}

} // namespace

namespace {

// A user group filled by imports, one of them partly refused: the tree
// holds every group the service has, in its order, with their cameras,
// and the view shows each of them.
TEST_F(ResourceTreeTest, ImportsWithARefusalLeaveEveryGroupInTheTree)
{
    Dorvane::CGroupMgrInterface groups { nullptr, nullptr };
    ASSERT_TRUE(groups.createDefaultGroup());
    // Four site groups and the new one make 5; the new group is last, so its id is read from row
    // 4.
    ASSERT_TRUE(waitUntil([&] { return m_model->rowCount() == 5; })) << m_model->rowCount();
    const std::string mine = m_model->index(4, 0).data(Dorvane::LogicGroupIdRole).toString().toStdString();
    ASSERT_FALSE(mine.empty());
    const orvo7731::ICamera* d1 = camera("D1", 1);
    const orvo7731::ICamera* d2 = camera("D2", 1);
    ASSERT_TRUE(d1 && d2);
    // Describes a channel as a resource to import; the two last strings are left empty.
    const auto record = [](const orvo7731::ICamera* c) {
        return Dorvane::CGroupMgrInterface::ResourceRecord { c->GetResourceID(),
            orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, c->GetDeviceID(), std::string(), std::string() };
    };
    ASSERT_TRUE(groups.resourceToGroup(mine, { record(d1) }));
    // D1's channel is already in the group from the call before, so the import as a whole reports
    // failure. D2's channel has to go in all the same, and the wait for two rows below shows it.
    EXPECT_FALSE(groups.resourceToGroup(mine, { record(d1), record(d2) }));
    ASSERT_TRUE(waitUntil([&] { return m_model->rowCount(m_model->GetAreaIndexByAreaID(mine)) == 2; }));

    protocol::QueryGroupCondition cond;
    cond.containElements = true;
    cond.elementType = 1;
    protocol::GroupListData service;
    // Asks the service directly for its groups and their elements, so the tree is compared with
    // what is stored and not with its own source.
    ASSERT_TRUE(tirel::CGetAllGroupsComm::request(service, cond));
    ASSERT_EQ(service.groupList.size(), 5u);
    // Still 8 cameras over 5 groups: the imports move a channel out of its old group and do not
    // duplicate it.
    ASSERT_TRUE(waitUntil([&] { return m_model->rowCount() == 5 && cameraRows() == 8; }))
        << m_model->rowCount() << " " << cameraRows();
    // Compares position by position, so the order of the groups must match the service too, along
    // with each id and number of elements. The last check in the loop makes sure that the filter
    // and the resource model let the group through to the view.
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        const protocol::Group& held = service.groupList[static_cast<std::size_t>(g)];
        const QModelIndex row = m_model->index(g, 0);
        EXPECT_EQ(row.data(Dorvane::LogicGroupIdRole).toString().toStdString(), held.guid);
        EXPECT_EQ(m_model->rowCount(row), static_cast<int>(held.elementList.size()));
        EXPECT_TRUE(groupViewIndex(held.guid).isValid());
    }
    EXPECT_EQ(m_resources.rowCount(), 5);
}

} // namespace
