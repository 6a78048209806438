// The group-manager delegate: its first read, the pushes that keep it
// current, the identity of its objects, the recent alarms, the preview
// writes and the camera values it takes from the simulated site.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Quarrin/DeviceUserIDManager.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/SimSite/Site.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace {

using quarrin::CGroupManagerDeletage;
using quarrin::GroupPush;
using Notice = orvo7731::IGroupManagerObserver;
namespace sg = scriptedgroups;

// Keeps a copy of each notice in order of arrival, so a test can check the number, the kind and
// the last one after its pushes.
struct NoticeLog final : orvo7731::IGroupManagerObserver {
    void onGroupNotify(const Param& param) override { notices.push_back(param); }
    std::vector<Param> notices;
};

// Starts each test with a scripted service that holds G1 with a and b, and G2 with c. The delegate
// is a member and so is built before SetUp installs that service; it reads the groups when a test
// first asks for them.
class GroupManagerDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sg::install();
        sg::setGroups({ sg::group("{G1}", "G1", 0, "ab"), sg::group("{G2}", "G2", 1, "c") });
    }
    void TearDown() override
    {
        // m_log is declared after m_delegate and so is destroyed before it; the delegate must have
        // let go of the observer by then.
        if (m_observed)
            m_delegate.asyncUnregisterObserver(&m_log);
        sg::uninstall();
    }
    // Gives names in list order, as "G1[a,b] G2[c]". The call also makes the delegate's first
    // read, which is why tests call it before they push: pushes that come earlier change nothing.
    std::string listing()
    {
        std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
        EXPECT_TRUE(m_delegate.getAllGroups(groups));
        return sg::listing(groups);
    }
    void observe() { m_observed = m_delegate.registerObserver(&m_log); }

    CGroupManagerDeletage m_delegate;
    NoticeLog m_log;
    bool m_observed = false;
};

// Takes the push by value and returns the changed copy, so that this and sequenced can be nested
// around pushOf.
GroupPush named(GroupPush p, const std::string& name)
{
    p.name = name;
    return p;
}

GroupPush sequenced(GroupPush p, int sequence)
{
    p.sequence = sequence;
    return p;
}

} // namespace

TEST_F(GroupManagerDelegateTest, EachPushChangesTheListAndTellsTheObserversOnce)
{
    using P = GroupPush;
    struct Row {
        const char* what;
        std::vector<GroupPush> pushes;
        std::string listing;
        int noticeKind; // of the last push; -1: no notice at all
        int stateType;
    };
    // G3 comes with sequence 0, ties with G1 and lands behind it, ahead of G2 at 1. A reorder
    // arrives as one push for each member that moves, so those rows carry two and their listing
    // holds after the second. Rows with kind -1 cover pushes that do not fit the list: a group
    // already there, an element named under the wrong group, an unknown group. They must leave
    // both the list and the observers alone.
    const Row rows[] = {
        { "group added at its place", { named(sequenced(sg::pushOf(P::kGroupAdded, "{G3}"), 0), "G3") },
            "G1[a,b] G3[] G2[c]", Notice::NOTICE_GROUP_ADDED, 0 },
        { "a known group again", { named(sg::pushOf(P::kGroupAdded, "{G1}"), "other") }, "G1[a,b] G2[c]", -1, 0 },
        { "group removed", { sg::pushOf(P::kGroupRemoved, "{G1}") }, "G2[c]", Notice::NOTICE_GROUP_REMOVED, 0 },
        { "group renamed", { named(sg::pushOf(P::kGroupNameChanged, "{G2}"), "Yard") }, "G1[a,b] Yard[c]",
            Notice::NOTICE_GROUP_RENAMED, 0 },
        { "groups reordered as the service renumbers them",
            { sequenced(sg::pushOf(P::kGroupOrderChanged, "{G2}"), 0),
                sequenced(sg::pushOf(P::kGroupOrderChanged, "{G1}"), 1) },
            "G2[c] G1[a,b]", Notice::NOTICE_GROUP_ORDER_CHANGED, 0 },
        { "element removed", { sg::pushOf(P::kElementRemoved, "{G1}", "a") }, "G1[b] G2[c]",
            Notice::NOTICE_ELEMENT_REMOVED, 0 },
        { "element renamed", { named(sg::pushOf(P::kElementNameChanged, "{G1}", "b"), "B") }, "G1[a,B] G2[c]",
            Notice::NOTICE_ELEMENT_CHANGED, Notice::STATE_NAME },
        { "elements reordered",
            { sequenced(sg::pushOf(P::kElementOrderChanged, "{G1}", "b"), 0),
                sequenced(sg::pushOf(P::kElementOrderChanged, "{G1}", "a"), 1) },
            "G1[b,a] G2[c]", Notice::NOTICE_ELEMENT_ORDER_CHANGED, 0 },
        { "an element of another group", { sg::pushOf(P::kElementRemoved, "{G2}", "a") }, "G1[a,b] G2[c]", -1, 0 },
        { "an unknown group", { named(sg::pushOf(P::kGroupNameChanged, "{G9}"), "x") }, "G1[a,b] G2[c]", -1, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row gets a fresh service and its own delegate, since a push of one row would
        // otherwise change the starting list of the next.
        sg::install();
        sg::setGroups({ sg::group("{G1}", "G1", 0, "ab"), sg::group("{G2}", "G2", 1, "c") });
        CGroupManagerDeletage delegate;
        NoticeLog log;
        ASSERT_TRUE(delegate.registerObserver(&log));
        std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
        // The list has to be read before the pushes, or the delegate would ignore them.
        ASSERT_TRUE(delegate.getAllGroups(groups));
        // The results are checked right after this loop without waiting, so a push has to be fully
        // handled when sg::push returns.
        for (const GroupPush& p : r.pushes)
            sg::push(p);
        ASSERT_TRUE(delegate.getAllGroups(groups));
        EXPECT_EQ(sg::listing(groups), r.listing);
        if (r.noticeKind < 0) {
            EXPECT_TRUE(log.notices.empty());
        } else {
            // One notice for each push: the two pushes of a reorder row give two notices, and the
            // last must name the GUIDs of the last push.
            ASSERT_EQ(log.notices.size(), r.pushes.size());
            EXPECT_EQ(log.notices.back().kind, r.noticeKind);
            EXPECT_EQ(log.notices.back().stateType, r.stateType);
            EXPECT_EQ(log.notices.back().groupGuid, r.pushes.back().groupGuid);
            EXPECT_EQ(log.notices.back().elementGuid, r.pushes.back().elementGuid);
        }
        delegate.asyncUnregisterObserver(&log);
    }
}

TEST_F(GroupManagerDelegateTest, ElementStatePushesChangeTheElementAndNameWhatChanged)
{
    observe();
    ASSERT_EQ(listing(), "G1[a,b] G2[c]");
    // Taken before the pushes on purpose: the changes must show in an object the caller already
    // holds, not just in one fetched afterwards.
    const std::shared_ptr<orvo7731::IElement> a = m_delegate.getElement("a");
    ASSERT_TRUE(a);

    GroupPush offline = sg::pushOf(GroupPush::kElementOnlineChanged, "{G1}", "a");
    offline.flag = false;
    GroupPush disabled = sg::pushOf(GroupPush::kElementEnableChanged, "{G1}", "a");
    disabled.flag = false;
    GroupPush ext = sg::pushOf(GroupPush::kElementExtInfoChanged, "{G1}", "a");
    // The text speaks of the stream type alone, while the preview values also set mode 1. Finding
    // mode 1 below shows that the config comes from the push's preview values and not from parsing
    // this text.
    ext.extInfo = "{\"cameraExtInfo\":{\"streamType\":1}}";
    ext.preview.iStreamType = 1;
    ext.preview.iPreviewMode = 1;
    GroupPush channel = sg::pushOf(GroupPush::kElementResourceNoChanged, "{G1}", "a");
    channel.resourceNo = 3;
    for (const GroupPush& p : { offline, disabled, ext, channel })
        sg::push(p);

    EXPECT_FALSE(a->IsOnline());
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_EQ(a->GetExtInfo(), ext.extInfo);
    auto* camera = dynamic_cast<orvo7731::ICamera*>(a.get());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetPreviewConfig().iStreamType, 1);
    EXPECT_EQ(camera->GetPreviewConfig().iPreviewMode, 1);
    EXPECT_EQ(camera->GetChannelNo(), 3);
    std::vector<int> states;
    for (const auto& n : m_log.notices) {
        EXPECT_EQ(n.kind, Notice::NOTICE_ELEMENT_CHANGED);
        states.push_back(n.stateType);
    }
    // One notice for each push, in push order. A changed resource number has no state of its own
    // and is told as STATE_NONE, though the channel number did change to 3.
    EXPECT_EQ(states,
        (std::vector<int> { Notice::STATE_ONLINE, Notice::STATE_ENABLED, Notice::STATE_EXT_INFO, Notice::STATE_NONE }));
}

TEST_F(GroupManagerDelegateTest, PushesBeforeTheFirstReadChangeNothingAndAFailedReadIsTriedAgain)
{
    observe();
    // With no list read yet there is nothing to remove from. The push is not kept for later
    // either: G1 is still in the listing further down.
    sg::push(sg::pushOf(GroupPush::kGroupRemoved, "{G1}"));
    EXPECT_TRUE(m_log.notices.empty());
    {
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        sg::service().answers = false;
    }
    std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
    EXPECT_FALSE(m_delegate.getAllGroups(groups));
    EXPECT_TRUE(groups.empty());
    // Looking up an element needs the list too, so this call makes the second failed read.
    EXPECT_EQ(m_delegate.getElement("a"), nullptr);
    {
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        sg::service().answers = true;
    }
    EXPECT_EQ(listing(), "G1[a,b] G2[c]");
    // The second listing must come from memory. With the failed reads by getAllGroups and
    // getElement and the one good read this makes 2 + 1 = 3.
    EXPECT_EQ(listing(), "G1[a,b] G2[c]");
    EXPECT_EQ(sg::service().groupReads, 3); // two failed, one good, none more
}

// Elements and groups are known by GUID, and callers may hold on to them, so the same GUID must
// lead to the same object after a removal, a move or a reload. Otherwise a held object would stop
// following the changes.
TEST_F(GroupManagerDelegateTest, ObjectsKeepTheirIdentityAcrossRemovalReloadAndReturn)
{
    observe();
    ASSERT_EQ(listing(), "G1[a,b] G2[c]");
    const std::shared_ptr<orvo7731::IElement> a = m_delegate.getElement("a");
    const std::shared_ptr<orvo7731::IGroup> g1 = m_delegate.getGroup("{G1}");
    ASSERT_TRUE(a && g1);
    EXPECT_EQ(a->GetGroupID(), "{G1}");

    sg::push(sg::pushOf(GroupPush::kElementRemoved, "{G1}", "a"));
    // Out of every group: not found, but the object a tile may hold answers.
    EXPECT_EQ(m_delegate.getElement("a"), nullptr);
    // The held element has lost its group but keeps its other values, its name among them.
    EXPECT_EQ(a->GetGroupID(), "");
    EXPECT_EQ(a->GetName(), "a");

    // Back in another group (a move by the service): the same object.
    GroupPush back = sequenced(sg::pushOf(GroupPush::kElementAdded, "{G2}", "a"), 5);
    back.name = "a";
    back.elementType = 1;
    sg::push(back);
    EXPECT_EQ(m_delegate.getElement("a"), a);
    EXPECT_EQ(a->GetGroupID(), "{G2}");
    EXPECT_EQ(listing(), "G1[b] G2[c,a]");

    // This list differs from the held one in three ways: G1 has a new name, G2 is gone, and both a
    // and c now belong to G1. Reload has to carry all of it over to the objects already handed
    // out.
    sg::setGroups({ sg::group("{G1}", "Renamed", 0, "abc") });
    ASSERT_TRUE(m_delegate.Reload());
    EXPECT_EQ(m_log.notices.back().kind, Notice::NOTICE_LIST_RELOADED);
    EXPECT_EQ(m_delegate.getGroup("{G1}"), g1);
    EXPECT_EQ(g1->GetName(), "Renamed");
    EXPECT_EQ(m_delegate.getElement("a"), a);
    EXPECT_EQ(m_delegate.getGroup("{G2}"), nullptr);
    EXPECT_EQ(m_delegate.getElement("c")->GetGroupID(), "{G1}");
}

TEST_F(GroupManagerDelegateTest, TheFirstReadOrdersElementsByTheirNumbersTheServicesOrderOnTies)
{
    // Listed out of order, with ties, and one without a GUID (left out).
    quarrin::GroupRecord g = sg::group("{G1}", "G1", 0, "abcde");
    // For a to e these give b 0, e 0, d 1, a 2, c 2. Ties keep the listed order, so b stays before
    // e and a before c, which makes b,e,d,a,c; an unstable sort could swap them.
    const int sequences[] = { 2, 0, 2, 1, 0 };
    for (std::size_t i = 0; i < g.elements.size(); ++i)
        g.elements[i].sequence = sequences[i];
    // Inserted after the numbering, so the loop's indexes still match a to e. Its -1 would put it
    // first in the group if it were not left out.
    g.elements.insert(g.elements.begin() + 2, sg::camera("", "nameless", -1));
    sg::setGroups({ g, sg::group("{G2}", "G2", 1, "f") });
    EXPECT_EQ(listing(), "G1[b,e,d,a,c] G2[f]");
}

TEST_F(GroupManagerDelegateTest, ElementsHeldPastTheSharedStateStillAnswer)
{
    // Enough elements for their objects to fill more than one block of the
    // state's memory; one of the first and the last are held.
    std::vector<quarrin::GroupRecord> groups;
    // 40 groups of 16 cameras make 640 elements, with GUIDs from "0-0" to "39-15".
    for (int g = 0; g < 40; ++g) {
        quarrin::GroupRecord group = sg::group("{G" + std::to_string(g) + "}", "G" + std::to_string(g), g);
        for (int c = 0; c < 16; ++c) {
            const std::string id = std::to_string(g) + "-" + std::to_string(c);
            group.elements.push_back(sg::camera(id, "cam " + id, c));
        }
        groups.push_back(group);
    }
    sg::setGroups(groups);
    std::shared_ptr<orvo7731::IElement> first;
    std::shared_ptr<orvo7731::ICamera> last;
    {
        CGroupManagerDeletage delegate;
        // Nothing was read before, so this lookup makes the first read by itself.
        first = delegate.getElement("0-1");
        last = std::dynamic_pointer_cast<orvo7731::ICamera>(delegate.getElement("39-15"));
    }
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->GetName(), "cam 0-1");
    EXPECT_EQ(first->GetGroupID(), "{G0}");
    const orvo7731::CameraInfo info = last->GetCameraInfo();
    EXPECT_EQ(info.strCameraName, "cam 39-15");
    EXPECT_EQ(info.strGroupID, "{G39}");
    EXPECT_EQ(info.strGroupName, ""); // the state that named groups is gone
    // The object still answers from its own values, but a write needs the manager's state and so
    // has to fail, not reach for something that is gone.
    EXPECT_FALSE(last->SetPreviewMode(1));
}

// A push for a new element carries little more than name, type and place. The delegate asks the
// service for the whole record, and without an answer builds the element from the push alone.
TEST_F(GroupManagerDelegateTest, ANewElementIsReadFromTheServiceElseTakenFromItsPush)
{
    ASSERT_EQ(listing(), "G1[a,b] G2[c]");
    quarrin::GroupElementRecord full = sg::camera("d", "Dock", 7, false);
    full.resourceGuid = "{ch-d}";
    full.deviceGuid = "{dev-d}";
    full.resourceNo = 2;
    full.preview.iPreviewMode = 1;
    {
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        // The service can answer for d from here on. There is no such entry for e, so that one
        // takes the other way.
        sg::service().elements["d"] = full;
    }
    // The place comes from the push: with 1 here Dock stands before Eave at 2, although the stored
    // record says 7. The group, too, is the one the push names.
    GroupPush added = sequenced(named(sg::pushOf(GroupPush::kElementAdded, "{G2}", "d"), "Dock"), 1);
    added.elementType = 1;
    sg::push(added);
    GroupPush bare = sequenced(named(sg::pushOf(GroupPush::kElementAdded, "{G2}", "e"), "Eave"), 2);
    // The type picks the class of the object: 1 gives one that can be cast to ICamera, 4 a plain
    // element, for which the cast below gives null.
    bare.elementType = 4; // not a camera
    sg::push(bare);

    EXPECT_EQ(listing(), "G1[a,b] G2[c,Dock,Eave]");
    const auto d = m_delegate.getElement("d");
    ASSERT_TRUE(d);
    // The push named neither the resource nor the device, so these GUIDs show that the service's
    // record was used.
    EXPECT_EQ(d->GetResourceID(), "{ch-d}");
    EXPECT_EQ(d->GetDeviceGuid(), "{dev-d}");
    EXPECT_FALSE(d->IsOnline());
    EXPECT_EQ(d->GetGroupID(), "{G2}");
    EXPECT_EQ(dynamic_cast<orvo7731::ICamera&>(*d).GetPreviewConfig().iPreviewMode, 1);
    const auto e = m_delegate.getElement("e");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetElementType(), 4);
    EXPECT_EQ(e->GetResourceID(), "");
    EXPECT_EQ(dynamic_cast<orvo7731::ICamera*>(e.get()), nullptr);
}

TEST_F(GroupManagerDelegateTest, RecentAlarmsAreThoseOfTheLastTenSeconds)
{
    // Time in milliseconds, moved by hand, so the limits can be met exactly without waiting.
    std::atomic<std::int64_t> now { 1000000 };
    m_delegate.SetClock([&now] { return now.load(); });
    observe();
    ASSERT_EQ(listing(), "G1[a,b] G2[c]");
    // The push names no group. The delegate looks it up from the element, which is why the notice
    // below says {G1}.
    auto alarm = [](const std::string& element, const std::string& guid) {
        GroupPush p = sg::pushOf(GroupPush::kAlarm, "", element);
        p.alarmGuid = guid;
        sg::push(p);
    };
    alarm("a", "A1");
    now += 4000;
    alarm("a", "A2");
    alarm("b", "B1");
    EXPECT_EQ(m_log.notices.back().kind, Notice::NOTICE_ELEMENT_ALARM);
    EXPECT_EQ(m_log.notices.back().elementGuid, "b");
    EXPECT_EQ(m_log.notices.back().groupGuid, "{G1}");

    struct Step {
        std::int64_t at; // ms after the first alarm
        std::vector<std::string> a;
    };
    // An alarm counts while its age is below 10000 ms. A1 came at 0, so it is there at 9999 and
    // gone at 10000; A2 came at 4000, so it lasts until 13999 and is gone at 14000. B1 belongs to
    // b and must not show up under a.
    const Step steps[] = {
        { 4000, { "A1", "A2" } },
        { 9999, { "A1", "A2" } },
        { 10000, { "A2" } }, // exactly ten seconds old: gone
        { 13999, { "A2" } },
        { 14000, {} },
    };
    for (const Step& s : steps) {
        now = 1000000 + s.at;
        EXPECT_EQ(m_delegate.getRecentAlarms("a"), s.a) << s.at;
    }
    // A known element without alarms and an empty GUID both give an empty list.
    EXPECT_TRUE(m_delegate.getRecentAlarms("c").empty());
    EXPECT_TRUE(m_delegate.getRecentAlarms("").empty());
}

// A setter on the camera sends one write to the service and changes the config and tells the
// observers only after the service has accepted it. A refusal leaves everything as it was, and the
// setter returns false.
TEST_F(GroupManagerDelegateTest, PreviewWritesNameTheirKeyAndApplyOnlyWhenTheServiceTookThem)
{
    observe();
    ASSERT_EQ(listing(), "G1[a,b] G2[c]");
    // The raw pointer has no share in the object, so the delegate must keep the element alive for
    // the whole test, even after its removal from the group further down.
    auto* camera = dynamic_cast<orvo7731::ICamera*>(m_delegate.getElement("b").get());
    ASSERT_NE(camera, nullptr);

    struct Row {
        const char* what;
        std::function<bool()> write;
        quarrin::ExtInfoWrite::Key key;
        int value;
        bool serviceTakes;
        std::function<bool(const orvo7731::PreviewConfig&)> applied;
    };
    // The rows build on each other on one camera: the refused write asks for mode 0 and must find
    // mode 1, set by the row before it. A false flag is sent as the value 0.
    const Row rows[] = {
        { "sub-stream", [&] { return camera->SetPreviewStreamType(1); }, quarrin::ExtInfoWrite::kStreamType, 1, true,
            [](const orvo7731::PreviewConfig& c) { return c.iStreamType == 1; } },
        { "no automatic stream", [&] { return camera->SetAutoStream(false); }, quarrin::ExtInfoWrite::kAutoStream, 0,
            true, [](const orvo7731::PreviewConfig& c) { return !c.bAutoStream; } },
        { "temperature mode", [&] { return camera->SetPreviewMode(1); }, quarrin::ExtInfoWrite::kPreviewMode, 1, true,
            [](const orvo7731::PreviewConfig& c) { return c.iPreviewMode == 1; } },
        { "a refused write", [&] { return camera->SetPreviewMode(0); }, quarrin::ExtInfoWrite::kPreviewMode, 0, false,
            [](const orvo7731::PreviewConfig& c) { return c.iPreviewMode == 1; } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        {
            std::lock_guard<std::mutex> lock(sg::service().mutex);
            sg::service().writeAnswer = r.serviceTakes;
            sg::service().writes.clear();
        }
        // Emptied with the writes above, so that the counts below belong to this row alone.
        m_log.notices.clear();
        EXPECT_EQ(r.write(), r.serviceTakes);
        // A refused write counts too: it did reach the service, which then said no.
        ASSERT_EQ(sg::service().writes.size(), 1u);
        const quarrin::ExtInfoWrite& w = sg::service().writes[0];
        EXPECT_EQ(w.groupGuid, "{G1}");
        EXPECT_EQ(w.elementGuid, "b");
        EXPECT_EQ(w.cameraName, "b");
        EXPECT_EQ(w.key, r.key);
        EXPECT_EQ(w.value, r.value);
        EXPECT_TRUE(r.applied(camera->GetPreviewConfig()));
        EXPECT_EQ(m_log.notices.size(), r.serviceTakes ? 1u : 0u);
        if (r.serviceTakes) {
            EXPECT_EQ(m_log.notices[0].stateType, Notice::STATE_EXT_INFO);
        }
    }

    // Out of its group, or without a writer, nothing is written.
    sg::push(sg::pushOf(GroupPush::kElementRemoved, "{G1}", "b"));
    sg::service().writes.clear();
    EXPECT_FALSE(camera->SetPreviewStreamType(0));
    EXPECT_TRUE(sg::service().writes.empty());
    // Unlike b, this camera is still in its group, so the missing writer is the one reason left
    // for the failure below. It has to be fetched before the service is uninstalled.
    auto* c = dynamic_cast<orvo7731::ICamera*>(m_delegate.getElement("c").get());
    ASSERT_NE(c, nullptr);
    sg::uninstall();
    EXPECT_FALSE(c->SetPreviewStreamType(1));
    EXPECT_EQ(c->GetPreviewConfig().iStreamType, 0);
}

// A camera puts its answers together from three sources: name, group and channel from its element,
// model, serial number, source text and thermal kind from the site, and the login handle from the
// handle table. The GUIDs in the element have to match those of the site for the lookups to meet.
TEST_F(GroupManagerDelegateTest, ACameraAnswersFromItsElementTheSiteAndTheDeviceHandle)
{
    ASSERT_TRUE(simsite::Site::instance().loadText(R"({"devices": [
        {"id": "P", "guid": "{P}", "category": "dual", "serial": "SN-P", "model": "M-2", "voiceChannels": 1,
         "channels": [{"no": 1, "guid": "{P1}", "name": "Optical", "kind": "optical"},
                      {"no": 2, "guid": "{P2}", "name": "Thermal", "kind": "thermal",
                       "cameraInfo": ["Thermal", "P-thermal-source"]}]},
        {"id": "R", "guid": "{R}", "category": "pyrometer",
         "channels": [{"no": 1, "guid": "{R1}", "name": "Pyro", "kind": "thermal"}]}]})"));
    // Uses one number for both the place in the group and the channel.
    auto element = [](const std::string& guid, const std::string& device, const std::string& channel, int no) {
        quarrin::GroupElementRecord e = sg::camera(guid, "cam " + guid, no);
        e.deviceGuid = device;
        e.resourceGuid = channel;
        e.resourceNo = no;
        return e;
    };
    quarrin::GroupRecord g = sg::group("{G1}", "Yard", 0);
    g.elements = { element("p1", "{P}", "{P1}", 1), element("p2", "{P}", "{P2}", 2), element("r1", "{R}", "{R1}", 1) };
    sg::setGroups({ g });
    // A handle for {P} alone, so that r1 on {R} shows the answer without one, which is -1.
    quarrin::CDeviceUserIDManager::Instance().SetDeviceUserID("{P}", 1042);

    auto camera = [this](const std::string& guid) {
        return std::dynamic_pointer_cast<orvo7731::ICamera>(m_delegate.getElement(guid));
    };
    const auto p2 = camera("p2");
    ASSERT_TRUE(p2);
    const orvo7731::CameraInfo info = p2->GetCameraInfo();
    EXPECT_EQ(info.strGroupID, "{G1}");
    EXPECT_EQ(info.strSourceText, "P-thermal-source");
    EXPECT_EQ(info.strCameraID, "p2");
    EXPECT_EQ(info.strDeviceID, "{P}");
    EXPECT_EQ(info.strCameraName, "cam p2");
    EXPECT_EQ(info.strGroupName, "Yard");
    EXPECT_EQ(info.iChannelNo, 2);
    EXPECT_EQ(info.iThermalFlag, 1);
    EXPECT_EQ(p2->GetSourceText(), "P-thermal-source");
    EXPECT_EQ(p2->GetDeviceUserID(), 1042);
    EXPECT_EQ(p2->getDeviceGuid(), "{P}");
    EXPECT_EQ(p2->getThermalFlag(), 1);

    const auto p1 = camera("p1");
    const orvo7731::CameraParam param = p1->GetCameraParam();
    EXPECT_EQ(param.iDeviceModelKind, 2);
    EXPECT_EQ(param.strSerialNo, "SN-P");
    EXPECT_EQ(param.strModel, "M-2");
    EXPECT_EQ(param.iVoiceChannels, 1);
    EXPECT_EQ(p1->GetThermalFlag(), 0);
    // The optical channel of a dual camera measures on its thermal channel.
    EXPECT_EQ(p1->GetDeviceInfo().iThermometryChannel, 2);
    // The element of p1 is channel 1, but the info gives 2, the thermal channel; code that wants
    // the element's own channel cannot take it from here.
    EXPECT_EQ(p1->GetCameraInfo().iChannelNo, 2);
    EXPECT_EQ(p1->GetDeviceInfo().iDeviceKind, orvo7731::CameraDeviceInfo::DEVICE_KIND_OWN_CHANNEL);

    const auto r1 = camera("r1");
    // The pyrometer has a thermal channel and no optical one, and is reported as a device without
    // video.
    EXPECT_EQ(r1->GetDeviceInfo().iDeviceKind, orvo7731::CameraDeviceInfo::DEVICE_KIND_NO_VIDEO);
    EXPECT_EQ(r1->GetHighTempType(), 1);
    EXPECT_EQ(r1->GetDeviceUserID(), -1);

    // The raw-stream mark and the PTZ state are the camera's own.
    EXPECT_TRUE(p1->SetRVStreamOpen(true));
    EXPECT_TRUE(p1->IsRVStreamOpen());
    EXPECT_FALSE(p2->IsRVStreamOpen());
    // Repeated calls must give the same state, or what one caller sets would be lost to the next.
    EXPECT_EQ(p1->GetPtzState(), p1->GetPtzState());
    EXPECT_NE(p1->GetPtzState(), p2->GetPtzState());
    ASSERT_NE(p1->GetCameraPTZState(), nullptr);
    EXPECT_EQ(p1->GetCameraPTZState(), p1->GetCameraPTZState());
    p1->GetCameraPTZState()->SetLightOn(true);
    EXPECT_TRUE(p1->GetCameraPTZState()->IsLightOn());
    // p1 and p2 are channels of the same device, yet the light set on one must not show on the
    // other.
    EXPECT_FALSE(p2->GetCameraPTZState()->IsLightOn());
    // The handle table is shared by the whole process, so the entry must not reach other tests.
    quarrin::CDeviceUserIDManager::Instance().RemoveDeviceUserID("{P}");
}

TEST_F(GroupManagerDelegateTest, ASharedHandleOutlivesTheDelegateAndReadsMayRunBesidePushes)
{
    std::shared_ptr<orvo7731::IGroupManager> shared;
    std::shared_ptr<orvo7731::IElement> a;
    {
        CGroupManagerDeletage delegate;
        // The shared handle has to own the state itself, because the delegate is gone at the end
        // of this block.
        shared = delegate.GetSharedManager();
        // Also makes the first read, without which the renames below would be ignored.
        a = delegate.getElement("a");
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(shared->getElement("a"), a);

    // Renames from another thread while this one reads: every read sees a
    // whole name (a data race would show under the thread checker).
    std::thread pusher([] {
        for (int i = 0; i < 500; ++i)
            sg::push(named(sg::pushOf(GroupPush::kElementNameChanged, "{G1}", "a"), i % 2 ? "odd" : "even"));
    });
    for (int i = 0; i < 500; ++i) {
        const std::string name = a->GetName();
        EXPECT_TRUE(name == "a" || name == "odd" || name == "even") << name;
        std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
        // The result is not checked; the call is here to walk the list while the other thread
        // changes it.
        shared->getAllGroups(groups);
    }
    pusher.join();
    // The last push has i = 499, an odd number, and join makes sure that it has been handled.
    EXPECT_EQ(a->GetName(), "odd");
}

// When a push reports new extra info, the delegate reads the element from the service again
// instead of trusting the push, which may be older than a later write. That read can be overtaken
// as well, so its answer counts only if no write went through in the meantime.
TEST_F(GroupManagerDelegateTest, TheServicesTextWinsOverAStalePushAndAReadThatAWriteOvertook)
{
    observe();
    ASSERT_EQ(listing(), "G1[a,b] G2[c]");
    auto* camera = dynamic_cast<orvo7731::ICamera*>(m_delegate.getElement("b").get());
    ASSERT_NE(camera, nullptr);
    // Sets what the service answers for b from now on. It locks the service's mutex, so it must
    // not be called while that is held.
    auto stored = [](bool autoStream, int mode) {
        quarrin::GroupElementRecord r = sg::camera("b", "b", 1);
        r.groupGuid = "{G1}";
        r.extInfo = "merged";
        r.preview.bAutoStream = autoStream;
        r.preview.iPreviewMode = mode;
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        sg::service().elements["b"] = r;
    };
    // The texts differ on purpose: "merged" afterwards means the service's answer was taken,
    // "stale" the push's own.
    auto extPush = [](bool autoStream, int mode) {
        GroupPush p = sg::pushOf(GroupPush::kElementExtInfoChanged, "{G1}", "b");
        p.extInfo = "stale";
        p.preview.bAutoStream = autoStream;
        p.preview.iPreviewMode = mode;
        return p;
    };

    // Two writes; the push of the first comes in after the second went
    // through: the service's present text, read after the push, is kept.
    stored(false, 0);
    // The order is what matters: off, then on, then a late push that still says off. Taking the
    // push at its word would switch automatic streaming off again, against the last write.
    ASSERT_TRUE(camera->SetAutoStream(false));
    stored(true, 0);
    ASSERT_TRUE(camera->SetAutoStream(true));
    sg::push(extPush(false, 0));
    EXPECT_TRUE(camera->GetPreviewConfig().bAutoStream);
    EXPECT_EQ(camera->GetExtInfo(), "merged");

    // A push's read that a write overtakes applies nothing.
    {
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        // Runs inside the read that the next push starts. It calls stored, which locks the same
        // mutex, so the service has to release that before it runs the hook.
        sg::service().beforeNextRead = [camera, &stored] {
            stored(true, 1);
            EXPECT_TRUE(camera->SetPreviewMode(1));
            stored(true, 0); // what the overtaken read then answers
        };
    }
    // The read starts, the write sets mode 1, then the read answers with mode 0. Applying that
    // answer would undo the write, so mode 1 has to remain.
    sg::push(extPush(true, 0));
    EXPECT_EQ(camera->GetPreviewConfig().iPreviewMode, 1);

    // Without an answer from the service the push's own text is taken.
    {
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        // With no record for b the read brings nothing, and the push is the best information there
        // is.
        sg::service().elements.clear();
    }
    sg::push(extPush(false, 0));
    EXPECT_FALSE(camera->GetPreviewConfig().bAutoStream);
    EXPECT_EQ(camera->GetExtInfo(), "stale");
}
