// The import panel of the resource page against the service of the test
// process on the demo site with D1, D2, D3 and D5 added and D2's group
// holding its two cameras, opened from the page's import button: the
// device tree without the group's channels, one import of the checked
// channels in model order, the reorder by drop as the service stores it,
// the in-place rename, resource mode, the expand button and the device
// tree's signal, the device combo, and a channel that another group holds
// moving into the edited one. The service's groups are read back after each action.

#include <algorithm>
#include <set>

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QResource>
#include <QtCore/QTranslator>
#include <QtGui/QDragMoveEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/ComboBoxModel.h"
#include "platform/Glimmet/FilterComboBox.h"
#include "platform/Glimmet/PicLabel.h"
#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/PictureGroup.h"
#include "platform/Glimmet/SortFilterModel.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"
#include "src/Calvia/FW/logs/LocalLogController.h"
#include "src/Calvia/FW/resources/ChannelCaptureList.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/ImportResource.h"
#include "src/Calvia/FW/shell/SkinLoader.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CGroupResourceMgr;
using clientframework::CGroupTreeView;
using clientframework::CImportResource;
using namespace devframe;

namespace {

// Drives the import panel through its own widgets and models, then compares what the panel shows,
// which requests the recorder caught and what the service gives back. The fixture adds the
// devices, makePage builds the page, and openImport selects a group in the page's tree and opens
// the panel, so makePage has to run before openImport. Channel indexes are worth reading once
// waitForDevices has seen the model filled. Tests that count requests clear the recorder just
// before the action, because the helpers look at what was recorded since then.
constexpr int kResourceId = 735;
constexpr int kDeviceGuid = 706;
constexpr int kElementId = 662;

// Sorts a copy of the elements by their sequence number, since the list's own order need not be
// the stored one. The sort is stable, so elements with equal numbers keep the order in which the
// service sent them.
QStringList elementIdsOf(const protocol::Group& group)
{
    std::vector<protocol::Element> elements = group.elementList;
    std::stable_sort(elements.begin(), elements.end(),
        [](const protocol::Element& a, const protocol::Element& b) { return a.sequence < b.sequence; });
    QStringList ids;
    for (const protocol::Element& e : elements)
        ids << QString::fromStdString(e.guid);
    return ids;
}

// The order the drop's calls leave: each call takes the element out and
// puts it at its position.
QStringList movedOrder(QStringList order, const std::vector<std::pair<QString, int>>& calls)
{
    for (const auto& call : calls) {
        order.removeAll(call.first);
        // The position counts in the list without the moved element, so it is held to the
        // shortened size: position 7 in a list of seven becomes 6, the end. With a b c d e f g and
        // the calls (b, 5), (c, 5) the list becomes a c d e f b g, then a d e f b c g.
        order.insert(std::min(call.second, static_cast<int>(order.size())), call.first);
    }
    return order;
}

// Fixture for the panel's tests. A test can change the service in two ways: through the panel
// under test, or through m_groups, which arranges a state without touching the panel.
class ImportResourceTest : public DeviceFrameTest {
protected:
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        addSite("D1");
        // D2's id is kept because d2GroupId finds the group by it. Tests also pick channels by
        // position and count on D1's channel first, then D2's two, then D3's three.
        m_d2 = addSite("D2", true);
        addSite("D3");
        addSite("D5");
        m_notices.start();
        m_groups = std::make_unique<Dorvane::CGroupMgrInterface>(std::make_shared<quarrin::CGroupManagerDeletage>(),
            std::make_shared<quarrin::CDeviceManagerDelegate>(), nullptr);
    }
    // The page goes before the group interface and before the base class takes down its own part.
    // The tool tip's text is shared by the whole process, so it is hidden here to keep it out of
    // the next test.
    void TearDown() override
    {
        m_notices.stop();
        m_page.reset();
        m_groups.reset();
        Glimmet::CToolTip::HideText();
        DeviceFrameTest::TearDown();
    }

    // The page gets its models before it is shown, and pending work is settled before the
    // reference is returned. The fixture owns the page: the reference ends with TearDown or with
    // another call, which replaces the page.
    CGroupResourceMgr& makePage()
    {
        m_page = std::make_unique<CGroupResourceMgr>();
        m_page->initLogicModel();
        m_page->attachGroupTreeModel();
        m_page->onUpdateFramePermession();
        m_page->resize(1300, 765);
        m_page->show();
        settle();
        return *m_page;
    }
    // The service's group holding `guid` (D2's group when empty), or of that name.
    static bool serviceGroup(protocol::Group& out, const std::function<bool(const protocol::Group&)>& which)
    {
        protocol::QueryGroupCondition cond;
        // Callers look into elementList, so the query asks for the elements along with the groups.
        cond.containElements = true;
        cond.elementType = 1;
        protocol::GroupListData list;
        // A failed request gives the same false as a search without a match, and out stays
        // untouched in both cases.
        if (!tirel::CGetAllGroupsComm::request(list, cond))
            return false;
        // The first group that the predicate accepts ends the search. A predicate that keeps
        // returning false is therefore shown every group, which emptyGroup uses to collect ids.
        for (const protocol::Group& g : list.groupList) {
            if (which(g)) {
                out = g;
                return true;
            }
        }
        return false;
    }
    // Asks the service anew at each call, so the result shows the state after the last action. An
    // unknown id records a failure and yields a default group; the check cannot be an ASSERT,
    // because that needs a function returning void.
    static protocol::Group groupById(const std::string& id)
    {
        protocol::Group g;
        EXPECT_TRUE(serviceGroup(g, [&](const protocol::Group& x) { return x.guid == id; })) << id;
        return g;
    }
    // Recognises the group by an element of D2, not by its name. It has to be called while a
    // single group holds D2's channels; once one of them has moved to another group, the first
    // match could be either.
    std::string d2GroupId()
    {
        protocol::Group g;
        EXPECT_TRUE(serviceGroup(g, [&](const protocol::Group& x) {
            return std::any_of(x.elementList.begin(), x.elementList.end(),
                [&](const protocol::Element& e) { return e.deviceGuid == m_d2; });
        }));
        return g.guid;
    }
    // A new empty group of the service, its id.
    std::string emptyGroup()
    {
        protocol::GroupListData before;
        std::set<std::string> known;
        protocol::Group ignored;
        // The predicate rejects each group after noting its id, so the walk covers the whole list.
        // The group created next is then the one whose id is not in the set.
        serviceGroup(ignored, [&](const protocol::Group& g) {
            known.insert(g.guid);
            return false;
        });
        EXPECT_TRUE(m_groups->createDefaultGroup());
        protocol::Group made;
        EXPECT_TRUE(serviceGroup(made, [&](const protocol::Group& g) { return known.count(g.guid) == 0; }));
        return made.guid;
    }

    // Makes the tree's row of the group (or its encoding-channel node) current
    // and presses the page's import button.
    CImportResource& openImport(const std::string& groupId, bool channelNode = true)
    {
        const QAbstractItemModel* tree = m_page->groupTree()->groupModel();
        // The tree's row for a group made just before can arrive after the page is shown, so its
        // id is awaited before the row is looked up.
        EXPECT_TRUE(waitUntil([&] {
            for (int row = 0; row < tree->rowCount(); ++row) {
                if (tree->index(row, 0).data(659).toString().toStdString() == groupId)
                    return true;
            }
            return false;
        }));
        for (int row = 0; row < tree->rowCount(); ++row) {
            QModelIndex index = tree->index(row, 0);
            if (index.data(659).toString().toStdString() != groupId)
                continue;
            // The first child of a group's row is its channel node. A group without children keeps
            // its own row as the current one, even when the channel node was asked for.
            if (channelNode && tree->rowCount(index) > 0)
                index = tree->index(0, 0, index);
            m_page->groupTree()->treeView()->setCurrentIndex(index);
        }
        // The page has to take in the new current row before the button is pressed, as the panel
        // opens for the group that is current then.
        settle();
        m_page->onImportBtnClicked();
        settle();
        CImportResource* panel = m_page->importPage();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Finds a child widget by object name and class together. A right name with the wrong class
    // gives null as well, and the failure prints the name.
    template <class T>
    static T* part(CImportResource& panel, const char* name)
    {
        T* found = panel.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The resource ids of the channel rows the device tree shows.
    static QStringList shownChannels(CImportResource& panel)
    {
        QStringList ids;
        // This is the filtered model, which leaves out what the edited group holds, whereas
        // allChannels walks the model behind it. Indexes of the two models must not be mixed, so
        // the tests compare them by resource id.
        const QAbstractItemModel* shown = panel.deviceFilterModel();
        for (int d = 0; d < shown->rowCount(); ++d) {
            const QModelIndex device = shown->index(d, 0);
            for (int c = 0; c < shown->rowCount(device); ++c)
                ids << shown->index(c, 0, device).data(kResourceId).toString();
        }
        return ids;
    }
    // Every channel of the device model, in model order.
    static QList<QModelIndex> allChannels(CImportResource& panel)
    {
        QList<QModelIndex> out;
        // The result holds plain model indexes, which stay good as long as the model's rows do.
        // Tests that use them again after an import rely on the device rows staying in place.
        const QAbstractItemModel* model = panel.deviceModel();
        for (int d = 0; d < model->rowCount(); ++d) {
            const QModelIndex device = model->index(d, 0);
            for (int c = 0; c < model->rowCount(device); ++c)
                out << model->index(c, 0, device);
        }
        return out;
    }
    static QStringList idsOf(const QList<QModelIndex>& rows, int role = kResourceId)
    {
        QStringList ids;
        for (const QModelIndex& r : rows)
            ids << r.data(role).toString();
        return ids;
    }
    // Reads element ids, not resource ids, so the rows can be compared directly with elementIdsOf,
    // which gives the service's view of the same list.
    static QStringList elementRows(CImportResource& panel)
    {
        QStringList ids;
        for (int r = 0; r < panel.elementModel()->rowCount(); ++r)
            ids << panel.elementModel()->index(r, 0).data(kElementId).toString();
        return ids;
    }
    // D1's one, D2's two and D3's three channels (D5's bus has none).
    bool waitForDevices(CImportResource& panel, int devices = 4, int channels = 6)
    {
        // Both counts are awaited because a device's row can be there before its channels are. The
        // default of 6 is 1 + 2 + 3 + 0 over four devices; a test that adds a device passes its
        // own counts.
        return waitUntil([&] {
            return panel.deviceModel()->rowCount() == devices && allChannels(panel).size() == channels;
        });
    }
    // The thumbnail group of a device, and its thumbnail list.
    static unsigned int pictureGroupOf(CImportResource& panel, const QString& deviceGuid)
    {
        const auto& groups = panel.pictureList()->deviceGroups();
        const auto found = groups.find(deviceGuid.toStdString());
        // An unknown device gives 0, which the tests take as no group.
        return found == groups.end() ? 0u : found->second;
    }
    // Ticks the thumbnail at the channel's row within its device, so labels and model rows must
    // run in the same order. For the fifth channel of the site, D3's second, that is label 1. A
    // failed ASSERT leaves this helper but not the calling test.
    static void tick(CImportResource& panel, const QModelIndex& channel)
    {
        Glimmet::CPicLabelList* list = nullptr;
        ASSERT_TRUE(panel.pictureList()->pictureGroup()->GetPicList(
            pictureGroupOf(panel, channel.data(kDeviceGuid).toString()), list));
        ASSERT_GT(list->GetPicLabels().size(), channel.row());
        list->GetPicLabels().at(channel.row())->SetChecked(true);
    }
    // The argument counts the imports since the recorder was last cleared, starting at 0. Asking
    // for one that was not sent gives an empty list, so the comparison fails without reading past
    // the end.
    static QStringList importedIds(std::size_t which)
    {
        QStringList ids;
        const std::vector<RecordedRequest> sent = imports();
        if (which >= sent.size())
            return ids;
        for (const QJsonValue& r : bodyOf(sent[which], "resourceToGroup").value(QStringLiteral("resourceList")).toArray())
            ids << r.toObject().value(QStringLiteral("guid")).toString();
        return ids;
    }
    static std::vector<RecordedRequest> imports()
    {
        std::vector<RecordedRequest> out;
        // The path alone does not mark an import, so the request's body must also carry the
        // import's key.
        for (const RecordedRequest& r : recorder().to("/elements"))
            if (r.body.find("\"resourceToGroup\"") != std::string::npos)
                out.push_back(r);
        return out;
    }
    // Gathers the requests that change an element, such as a move or a rename, by the key in their
    // body.
    static std::vector<RecordedRequest> elementModifies()
    {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : recorder().to(""))
            if (r.body.find("\"elementModify\"") != std::string::npos)
                out.push_back(r);
        return out;
    }

    std::string m_d2;
    NoticeRecorder m_notices;
    // Reaches the service beside the page, to create a group or add a channel as another user of
    // the service would.
    std::unique_ptr<Dorvane::CGroupMgrInterface> m_groups;
    std::unique_ptr<CGroupResourceMgr> m_page;
};

// The empty group gives the full list as a base line, and D2's group is then measured against it.
// The first opening creates the panel so that the spy can be attached; the second makes it
// announce its count again.
TEST_F(ImportResourceTest, TheDeviceTreeListsEveryChannelTheGroupDoesNotHold)
{
    const std::string empty = emptyGroup();
    makePage();
    CImportResource& panel = openImport(empty);
    ASSERT_TRUE(waitForDevices(panel));
    QSignalSpy counts(&panel, &CImportResource::signalResourceNum);
    // Again, now that the panel exists to be watched.
    openImport(empty);
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().at(0).toInt(), 0);
    EXPECT_TRUE(groupById(empty).elementList.empty());
    const QStringList every = idsOf(allChannels(panel));
    EXPECT_EQ(shownChannels(panel), every) << "an empty group hides nothing";
    EXPECT_EQ(m_page->findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidgetGroup"))->currentWidget(), &panel);

    // D2's group: exactly its two channels leave the tree (their GUIDs carry
    // braces, which a pattern must match as text).
    const std::string d2 = d2GroupId();
    openImport(d2);
    EXPECT_EQ(counts.last().at(0).toInt(), 2);
    QStringList held;
    for (const protocol::Element& e : groupById(d2).elementList)
        held << QString::fromStdString(e.resourceGuid);
    // Guards the subtraction below: with nothing held, the expected list would equal the full one
    // and prove nothing about the filter.
    ASSERT_EQ(held.size(), 2);
    // Taking the held ids out of the full list keeps the order of the rest, so the comparison
    // checks the order of the rows as well as which ones are hidden.
    QStringList expected = every;
    for (const QString& id : held)
        expected.removeAll(id);
    EXPECT_EQ(shownChannels(panel), expected);
    EXPECT_EQ(elementRows(panel).size(), 2);
}

TEST_F(ImportResourceTest, CheckedChannelsGoInOneImportInModelOrderAndLeaveTheTree)
{
    makePage();
    const std::string d2 = d2GroupId();
    CImportResource& panel = openImport(d2);
    ASSERT_TRUE(waitForDevices(panel));
    QSignalSpy counts(&panel, &CImportResource::signalResourceNum);
    // The last three channels the tree lists, checked in reverse.
    QList<QModelIndex> channels;
    // Keeps indexes of the device model, whose check state the test sets, but takes just the
    // channels that the filter lets through. With D2's two hidden that leaves D1's one and D3's
    // three, so the last three are all D3's.
    for (const QModelIndex& c : allChannels(panel))
        if (shownChannels(panel).contains(c.data(kResourceId).toString()))
            channels << c;
    ASSERT_GE(channels.size(), 3);
    channels = channels.mid(channels.size() - 3);
    // Checking from the last to the first tells model order from click order: an import that
    // followed the clicks would send the three the other way round.
    for (int i = channels.size() - 1; i >= 0; --i)
        panel.deviceModel()->setData(channels[i], Qt::Checked, Qt::CheckStateRole);
    settle();
    recorder().clear();
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    settle();

    const std::vector<RecordedRequest> sent = imports();
    // A hard stop, because the body of the first request is read next. Three requests with one
    // channel each would also fail here.
    ASSERT_EQ(sent.size(), 1u);
    const QJsonArray list = bodyOf(sent[0], "resourceToGroup").value(QStringLiteral("resourceList")).toArray();
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].toObject().value(QStringLiteral("guid")).toString(), channels[i].data(kResourceId).toString());
        EXPECT_EQ(list[i].toObject().value(QStringLiteral("type")).toInt(), 1);
        EXPECT_EQ(list[i].toObject().value(QStringLiteral("deviceGuid")).toString(),
            channels[i].data(kDeviceGuid).toString());
    }
    // Two elements from the start and three imported ones. The service has them by now, while the
    // panel's own rows may follow later and are awaited below.
    EXPECT_EQ(groupById(d2).elementList.size(), 5u);
    // A finished import clears the checks, which is why the second press further down finds
    // nothing to send.
    EXPECT_TRUE(panel.deviceModel()->getCheckedChannelIndexes().isEmpty());
    EXPECT_EQ(m_notices.countWith(QStringLiteral("ImportingSucceeded")), 1);
    ASSERT_TRUE(waitUntil([&] { return elementRows(panel).size() == 5; }));
    settle();
    for (const QModelIndex& c : channels)
        EXPECT_FALSE(shownChannels(panel).contains(c.data(kResourceId).toString()));
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().at(0).toInt(), 5);

    // Nothing checked: the notice, no request.
    recorder().clear();
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    settle();
    EXPECT_TRUE(imports().empty());
    EXPECT_EQ(m_notices.countWith(QStringLiteral("PleaseSelectAChannel")), 1);
}

// The panel keeps one choice in the device tree and another in the thumbnails, and the visible
// page decides which is imported. Leaving a choice on the hidden page at each step shows that it
// is not taken; D2's group grows from 2 to 3 to 4 elements.
TEST_F(ImportResourceTest, EachPageImportsOnlyItsOwnChoice)
{
    makePage();
    const std::string d2 = d2GroupId();
    CImportResource& panel = openImport(d2);
    ASSERT_TRUE(waitForDevices(panel));
    auto* stack = part<QStackedWidget>(panel, "m_pStackWidget");
    EXPECT_EQ(stack->currentIndex(), 1) << "the device tree first";
    const QList<QModelIndex> channels = allChannels(panel); // D1's, D2's two, D3's three
    const QModelIndex d1 = channels.first();
    const QModelIndex d3Second = channels.at(4);
    // This check stays on the tree while the thumbnails are shown, so an import that looked at the
    // wrong page would send D1's channel.
    panel.deviceModel()->setData(d1, Qt::Checked, Qt::CheckStateRole);
    settle();

    // The thumbnails: nothing ticked there yet, so the tree's check is not taken.
    part<QToolButton>(panel, "m_pBtnSwitchView")->click();
    settle();
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_TRUE(panel.isThumbnailMode());
    EXPECT_EQ(part<QToolButton>(panel, "m_pBtnSwitchView")->toolTip(), QStringLiteral("List"));
    recorder().clear();
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    settle();
    EXPECT_TRUE(imports().empty());
    EXPECT_EQ(m_notices.countWith(QStringLiteral("PleaseSelectAChannel")), 1);
    EXPECT_EQ(groupById(d2).elementList.size(), 2u);

    // A ticked thumbnail goes in alone.
    tick(panel, d3Second);
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    settle();
    EXPECT_EQ(importedIds(0), QStringList { d3Second.data(kResourceId).toString() });
    EXPECT_EQ(groupById(d2).elementList.size(), 3u);

    // The import cleared the tree's checks; back on the tree only its new
    // check goes in, not the thumbnail's tick that is still there.
    EXPECT_TRUE(panel.deviceModel()->getCheckedChannelIndexes().isEmpty());
    part<QToolButton>(panel, "m_pBtnSwitchView")->click();
    settle();
    panel.deviceModel()->setData(d1, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(stack->currentIndex(), 1);
    recorder().clear();
    // Confirms that the thumbnail is still ticked. Without that tick the next import could not
    // show that the hidden page is left out.
    ASSERT_FALSE(panel.pictureList()->pictureGroup()->GetCheckedPics().isEmpty());
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    settle();
    EXPECT_EQ(importedIds(0), QStringList { d1.data(kResourceId).toString() });
    EXPECT_EQ(groupById(d2).elementList.size(), 4u);
}

// The import button of a device's thumbnail group takes that device's
// channels that the group does not hold yet, in one import.
TEST_F(ImportResourceTest, AThumbnailGroupsImportButtonTakesItsDevicesRemainingChannels)
{
    makePage();
    const std::string d2 = d2GroupId();
    CImportResource& panel = openImport(d2);
    ASSERT_TRUE(waitForDevices(panel));
    const QList<QModelIndex> channels = allChannels(panel);
    // D1 has one channel and D2 two, so position 3 is the first of D3, and 4 and 5 are the two
    // that remain after it is added.
    const QModelIndex zero = channels.at(3);
    const QString d3 = zero.data(kDeviceGuid).toString();
    // The channel goes in beside the panel, which has to learn of it from the service. The wait
    // for three rows makes sure it has, since the button must leave this channel out.
    ASSERT_TRUE(m_groups->resourceToGroup(d2,
        { { zero.data(kResourceId).toString().toStdString(), orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL,
            d3.toStdString(), std::string(), zero.data().toString().toStdString() } }));
    ASSERT_TRUE(waitUntil([&] { return elementRows(panel).size() == 3; }));
    part<QToolButton>(panel, "m_pBtnSwitchView")->click();
    settle();
    QAbstractButton* import = panel.pictureList()->pictureGroup()->titleButton(pictureGroupOf(panel, d3), 1);
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(import->isEnabled());
    recorder().clear();
    import->click();
    settle();
    ASSERT_EQ(imports().size(), 1u);
    EXPECT_EQ(importedIds(0), (QStringList { channels.at(4).data(kResourceId).toString(),
                                  channels.at(5).data(kResourceId).toString() }));
    // Two of D2, the one added directly and the two from the button make five.
    EXPECT_EQ(groupById(d2).elementList.size(), 5u);
    EXPECT_EQ(m_notices.countWith(QStringLiteral("ImportingSucceeded")), 1);
    // Nothing of D3 is left to take.
    recorder().clear();
    // The second press waits until the panel lists all five elements, so that it meets a panel
    // which already holds every channel of D3.
    ASSERT_TRUE(waitUntil([&] { return elementRows(panel).size() == 5; }));
    import->click();
    settle();
    EXPECT_TRUE(imports().empty());
}

// Compares each drop with an order worked out by movedOrder from the expected calls, both in the
// service and in the panel's rows. All channels are imported first, because the cases use rows up
// to 6.
TEST_F(ImportResourceTest, DropsMoveTheElementsAsTheServiceStoresThem)
{
    addSite("D7"); // a seventh channel, for a drop of rows 5 and 6
    makePage();
    const std::string d2 = d2GroupId();
    CImportResource& panel = openImport(d2);
    ASSERT_TRUE(waitForDevices(panel, 5, 7));
    // Every channel into D2's group, for enough rows.
    for (const QModelIndex& c : allChannels(panel))
        panel.deviceModel()->setData(c, Qt::Checked, Qt::CheckStateRole);
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    const std::size_t total = static_cast<std::size_t>(allChannels(panel).size());
    ASSERT_TRUE(waitUntil([&] { return static_cast<std::size_t>(elementRows(panel).size()) == total; }));
    ASSERT_GE(total, 7u);

    // One drop: the rows selected, the row dropped on, and the calls it should cause. An empty
    // list of calls means that nothing may be sent.
    struct Case {
        const char* name;
        std::vector<int> selected;
        int child; // -1: one past the last row
        // The expected calls: (selected row, position).
        std::vector<std::pair<int, int>> calls;
    };
    const int last = static_cast<int>(total) - 1;
    // Rows moved down share one position, as each removal closes the gap: 1 and 2 on 5 turn a b c
    // d e f g into a d e f b c g. Rows moved up take rising positions: 5 and 6 on 1 give a f g b c
    // d e. Below the last of seven rows the position is 6, the end once the row is taken out.
    const Case cases[] = {
        { "rows 1 and 2 on 5", { 1, 2 }, 5, { { 1, 5 }, { 2, 5 } } },
        { "rows 5 and 6 on 1", { 5, 6 }, 1, { { 5, 1 }, { 6, 2 } } },
        { "row 2 below the last", { 2 }, -1, { { 2, last } } },
        { "a row on itself", { 3 }, 3, {} },
    };
    CGroupTreeView* tree = panel.elementTree();
    // A drag of the list's own rows is taken over the upper and the lower
    // half of a row, where the view drops into the list's root: a refused
    // move there means the window system never delivers the drop.
    {
        QMimeData mime;
        // The data is empty because the format alone has to tell the view that its own rows are
        // being dragged.
        mime.setData(tree->dragFormat(), QByteArray());
        const QRect row = tree->visualRect(panel.elementModel()->index(1, 0));
        // A drag begins with the enter event, and the moves count only if that one was accepted,
        // hence the hard stop after it.
        QDragEnterEvent enter(row.center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        // The two points lie two pixels inside the upper and the lower edge of the row, where a
        // view tends to see a drop between rows and not on one.
        for (const QPoint& at : { row.topLeft() + QPoint(10, 2), row.bottomLeft() + QPoint(10, -2) }) {
            QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree->viewport(), &move);
            EXPECT_TRUE(move.isAccepted()) << "at " << at.y() - row.top() << " of the row";
        }
        // Ends the pretended drag, so that no drag state is left in the view for the cases below.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(tree->viewport(), &leave);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = elementIdsOf(groupById(d2));
        // The row numbers in a case stand for ids only if the panel and the service agree on the
        // order at the start. Each case builds on what the one before it left.
        ASSERT_EQ(elementRows(panel), before);
        std::vector<std::pair<QString, int>> calls;
        for (const auto& call : c.calls)
            calls.emplace_back(before[call.first], call.second);
        const QStringList expected = movedOrder(before, calls);
        tree->selectionModel()->clearSelection();
        for (int row : c.selected)
            tree->selectionModel()->select(panel.elementModel()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        recorder().clear();
        // The case's -1 becomes the number of rows, one past the last: 7 with seven elements,
        // while the call it causes names position 6.
        const int child = c.child < 0 ? static_cast<int>(total) : c.child;
        emit tree->SignalDrop(child, -1);
        // Counted straight after the signal without waiting, so the drop has to send its requests
        // before the signal returns. The panel's rows may follow later.
        EXPECT_EQ(elementModifies().size(), c.calls.size());
        EXPECT_EQ(elementIdsOf(groupById(d2)), expected);
        EXPECT_TRUE(waitUntil([&] { return elementRows(panel) == expected; }));
        // A drop past the end has no row to make current. Otherwise the row dropped on becomes
        // current, so after rows 1 and 2 on 5 it is row 5, where the second of them now stands.
        if (c.child < 0)
            EXPECT_FALSE(tree->currentIndex().isValid());
        else
            EXPECT_EQ(tree->currentIndex().row(), c.child);
    }
}

TEST_F(ImportResourceTest, RenameInPlace)
{
    makePage();
    const std::string d2 = d2GroupId();
    CImportResource& panel = openImport(d2);
    ASSERT_TRUE(waitUntil([&] { return elementRows(panel).size() == 2; }));
    CGroupTreeView* tree = panel.elementTree();
    // A null text leaves the editor as it opened, while an empty one clears it. The flags tell
    // whether a request goes out and whether the tool tip complains.
    struct Case {
        const char* typed;
        bool sends;
        bool tip;
    };
    // The order matters little to the first two, which leave the name as it was. Confirming an
    // unchanged name still sends a request; an empty name is held back and the old one stays.
    const Case cases[] = {
        { "", false, true },
        { nullptr, true, false }, // the same name
        { "Porch camera", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(same)");
        const QModelIndex row = panel.elementModel()->index(0, 0);
        // The element is looked up in the service by its id, since the name is the very thing that
        // changes.
        const QString id = row.data(kElementId).toString();
        const QString before = row.data().toString();
        emit tree->SignalClicked(row, Glimmet::OperationIcon1Role);
        settle();
        // The editor is created by the view, so it is found through the keyboard focus that it
        // takes on opening.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the in-place editor";
        EXPECT_EQ(editor->text(), before);
        if (c.typed)
            editor->setText(QString::fromUtf8(c.typed));
        recorder().clear();
        // Clears the tip of the case before; otherwise the second case would still read the
        // complaint about the empty name.
        Glimmet::CToolTip::HideText();
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        const std::vector<RecordedRequest> sent = elementModifies();
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        EXPECT_EQ(Glimmet::CToolTip::GetText(), c.tip ? QStringLiteral("TheNameIsRequired") : QString());
        const QString expected = c.typed && *c.typed ? QString::fromUtf8(c.typed) : before;
        if (c.sends) {
            EXPECT_EQ(bodyOf(sent[0], "elementModify").value(QStringLiteral("name")).toString(), expected);
        }
        std::string serviceName;
        for (const protocol::Element& e : groupById(d2).elementList)
            if (QString::fromStdString(e.guid) == id)
                serviceName = e.name;
        EXPECT_EQ(QString::fromStdString(serviceName), expected);
        EXPECT_TRUE(waitUntil([&] { return panel.elementModel()->index(0, 0).data().toString() == expected; }));
        // The edit role has to follow too, as it commonly fills the editor when it next opens.
        EXPECT_EQ(panel.elementModel()->index(0, 0).data(Qt::EditRole).toString(), expected);
    }
}

// Walks through the panel's modes and its device controls in one session. Each part leaves the
// panel in the state that the next one starts from.
TEST_F(ImportResourceTest, ResourceModeComboAndExpandButton)
{
    makePage();
    const std::string d2 = d2GroupId();
    CImportResource& panel = openImport(d2);
    ASSERT_TRUE(waitForDevices(panel));
    auto* label = part<QLabel>(panel, "m_pLabelElement");
    EXPECT_EQ(label->text(), QStringLiteral("ImportedEncodingChannels"));
    EXPECT_EQ(panel.elementTree()->dragDropMode(), QAbstractItemView::DragDrop);

    // The group row: resource mode, whereupon the page makes the group's
    // channel node current and the panel shows that again.
    QSignalSpy types(&panel, &CImportResource::signalImportTypeSelect);
    openImport(d2, false);
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(m_page->groupTree()->treeView()->currentIndex().parent().isValid())
        << "the page follows with the channel node";
    EXPECT_EQ(panel.elementTree()->dragDropMode(), QAbstractItemView::DragDrop);
    // Resource mode as such.
    QVector<QAbstractItemModel*> models;
    for (QAbstractItemModel* m : panel.elementModel()->GetAllModels())
        models << m;
    panel.setImportGroup(d2, models, true);
    EXPECT_EQ(label->text(), QStringLiteral("ImportedResource"));
    EXPECT_EQ(panel.elementTree()->dragDropMode(), QAbstractItemView::NoDragDrop);
    panel.setImportGroup(d2, models, false);
    EXPECT_EQ(panel.elementTree()->dragDropMode(), QAbstractItemView::DragDrop);

    // The device combo: "All" ahead of the devices, no check boxes.
    Glimmet::CComboBoxModel* combo = panel.deviceComboModel();
    // The extra entry stands first, so combo entry n belongs to device row n - 1.
    ASSERT_EQ(combo->rowCount(), panel.deviceModel()->rowCount() + 1);
    EXPECT_EQ(combo->index(0, 0).data().toString(), QStringLiteral("All"));
    EXPECT_EQ(combo->index(1, 0).data().toString(), panel.deviceModel()->index(0, 0).data().toString());
    EXPECT_FALSE(combo->index(1, 0).data(Qt::CheckStateRole).isValid());
    // Entry 1 shows the thumbnails of device row 0 only, entry 0 all of them.
    auto* box = part<Glimmet::CFilterComboBox>(panel, "m_pComboxDevice");
    Glimmet::CPictureGroup* pictures = panel.pictureList()->pictureGroup();
    const unsigned int first = pictureGroupOf(panel, panel.deviceModel()->index(0, 0).data(kDeviceGuid).toString());
    const unsigned int second = pictureGroupOf(panel, panel.deviceModel()->index(1, 0).data(kDeviceGuid).toString());
    // Zero would mean that no thumbnail group was found, and the checks on shown and hidden groups
    // would then say nothing about the two devices.
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    box->setCurrentIndex(1);
    EXPECT_TRUE(pictures->IsGroupShown(first));
    EXPECT_FALSE(pictures->IsGroupShown(second));
    box->setCurrentIndex(0);
    EXPECT_EQ(box->currentText(), QStringLiteral("All"));
    EXPECT_TRUE(pictures->IsGroupShown(first));
    EXPECT_TRUE(pictures->IsGroupShown(second));

    // The expand button collapses the tree once (the tree's echo does not
    // flip it back); the tree's own signal flips the button but leaves the
    // tree alone.
    auto* expand = part<QToolButton>(panel, "m_pBtnExpandAll");
    CGroupTreeView* devices = panel.deviceTree();
    const QModelIndex device = devices->model()->index(0, 0);
    // The tree has to start expanded, or the click could not be seen to collapse it.
    ASSERT_TRUE(devices->isExpanded(device));
    EXPECT_EQ(expand->toolTip(), QStringLiteral("CollapseAll"));
    expand->click();
    EXPECT_FALSE(panel.isExpanded());
    EXPECT_FALSE(devices->isExpanded(device));
    EXPECT_EQ(expand->toolTip(), QStringLiteral("ExpandAll"));
    EXPECT_TRUE(pictures->IsGroupFolded(first));
    // Sent by hand while the tree is collapsed: the panel's state, the button and the thumbnails
    // change over, and the tree stays as it is. If the panel answered by expanding the tree, the
    // two could set each other off.
    emit devices->SignalAllExpanded(true);
    EXPECT_TRUE(panel.isExpanded());
    EXPECT_EQ(expand->toolTip(), QStringLiteral("CollapseAll"));
    EXPECT_FALSE(pictures->IsGroupFolded(first));
    EXPECT_FALSE(devices->isExpanded(device)) << "the signal does not expand the tree again";
}

// A channel that another group holds is listed, and importing it moves its
// element, GUID and all, out of that group into the edited one.
TEST_F(ImportResourceTest, AChannelOfAnotherGroupMovesInWithItsGuid)
{
    // The empty group is made before the page. D2's group is found now too, because after the move
    // an element of D2 sits in another group and the search by device would no longer be sure.
    const std::string empty = emptyGroup();
    const std::string d2 = d2GroupId();
    makePage();
    CImportResource& panel = openImport(empty);
    ASSERT_TRUE(waitForDevices(panel));
    QModelIndex held;
    // Later matches overwrite earlier ones, so this ends with D2's second channel.
    for (const QModelIndex& c : allChannels(panel))
        if (c.data(kDeviceGuid).toString().toStdString() == m_d2)
            held = c;
    ASSERT_TRUE(held.isValid());
    const std::string channel = held.data(kResourceId).toString().toStdString();
    // The element's id is read before the import, as it is the one that has to turn up in the
    // other group. An element created anew for the same channel would fail the comparison.
    std::string elementGuid;
    for (const protocol::Element& e : groupById(d2).elementList)
        if (e.resourceGuid == channel)
            elementGuid = e.guid;
    ASSERT_FALSE(elementGuid.empty());
    ASSERT_TRUE(shownChannels(panel).contains(held.data(kResourceId).toString()));
    panel.deviceModel()->setData(held, Qt::Checked, Qt::CheckStateRole);
    settle();
    recorder().clear();
    part<QPushButton>(panel, "m_pBtnImportSelect")->click();
    EXPECT_EQ(imports().size(), 1u);
    EXPECT_TRUE(waitUntil([&] { return m_notices.countWith(QStringLiteral("ImportingSucceeded")) == 1; }))
        << m_notices.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_notices.countWith(QStringLiteral("ImportingFailed")), 0);
    const std::vector<protocol::Element> moved = groupById(empty).elementList;
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].guid, elementGuid);
    EXPECT_EQ(moved[0].resourceGuid, channel);
    // One of D2's two elements has left, so the channel was moved and not copied.
    EXPECT_EQ(groupById(d2).elementList.size(), 1u);
    // The panel now holds it and hides it from the device tree.
    EXPECT_TRUE(waitUntil([&] { return !shownChannels(panel).contains(QString::fromStdString(channel)); }));
}

} // namespace

namespace {

// The page with the import panel on its device tree, in the staged skin and
// English (to ATELON_SCREENSHOT_DIR when set, else the test's temporary
// folder).
TEST_F(ImportResourceTest, Grab)
{
    const QString skin = QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/"));
    for (const char* file : { "Glimmet.rcc", "ClientCommon.rcc", "ClientFramework.rcc" })
        ASSERT_TRUE(QResource::registerResource(skin + QLatin1String(file))) << file;
    // The skin's resources are registered by now, so what the style sheet takes from them can be
    // found. The sheet applies to the whole application and is cleared at the end for the tests
    // that follow.
    qApp->setStyleSheet(clientframework::BuildStyleSheet());
    // Loaded before the page is built, so its texts come out translated from the start. The other
    // tests load no translations and see the bare keys.
    const QVector<QTranslator*> english
        = Dorvane::loadTranslations(0, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    ASSERT_FALSE(english.isEmpty());
    makePage();
    CImportResource& panel = openImport(d2GroupId());
    ASSERT_TRUE(waitForDevices(panel));
    ASSERT_TRUE(waitUntil([&] { return elementRows(panel).size() == 2; }));
    // D1 whole, D3 in part.
    panel.deviceModel()->setData(allChannels(panel).first(), Qt::Checked, Qt::CheckStateRole);
    panel.deviceModel()->setData(allChannels(panel).last(), Qt::Checked, Qt::CheckStateRole);
    settle();
    EXPECT_EQ(part<QLabel>(panel, "m_pLabelElement")->text(), QStringLiteral("Imported Channels"));
    QString folder = qEnvironmentVariable("ATELON_SCREENSHOT_DIR");
    // Without a screenshot folder the test's temporary folder is used, and without that the
    // system's.
    if (folder.isEmpty())
        folder = qEnvironmentVariable("ATELON_TEST_TMP", QDir::tempPath());
    QDir().mkpath(folder);
    // On the main window's page ground, as the maintenance module shows it.
    QWidget host;
    host.setObjectName(QStringLiteral("ImportHost"));
    host.setStyleSheet(QStringLiteral("QWidget#ImportHost{background-color:#16181B;}"));
    host.setAttribute(Qt::WA_StyledBackground);
    // The host becomes the page's parent, though the fixture's pointer still owns the page. The
    // two have to be parted again before the host goes out of scope.
    m_page->setParent(&host);
    host.resize(m_page->size());
    host.show();
    // Changing the parent hides a widget, so the page has to be shown again although makePage
    // already did so.
    m_page->show();
    settle();
    EXPECT_TRUE(host.grab().save(folder + QStringLiteral("/import-panel-tree.png")));
    // The host is a local object and would delete its children at the end of the test; a page
    // still among them would then be deleted a second time by the fixture's pointer.
    m_page->setParent(nullptr);
    // The page goes before the translations and the style sheet are removed, so it does not have
    // to react to either change. The reset in TearDown then finds nothing to delete.
    m_page.reset();
    Dorvane::unloadTranslations(english);
    qApp->setStyleSheet(QString());
}

} // namespace
