// Groups through the client: the UI data library's group manager and the
// communication layer's reads, both on the client's own adapters, against
// the service on the demo site, and the pushes as the client's notification
// centre hands them on. D1 (one channel) and D2 (two) are added through the
// client's add request.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupMaintainJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/GroupComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;
namespace r = protocol::routes;

namespace {

// Upper bound for waits that should succeed; they end as soon as the awaited thing arrives, so
// only a failing run spends it all.
constexpr int kWaitMs = 10000;
// Span in which nothing may arrive. A passing check spends it in full, which is why it is much
// shorter than kWaitMs.
constexpr int kQuietMs = 500;

// The demo site's D1 and D2 and their channels (the service keeps the
// site's GUIDs).
constexpr char kD1[] = "{5A1E0000-0000-4000-8000-000000000001}";
constexpr char kD2[] = "{5A1E0000-0000-4000-8000-000000000002}";
// The tests name kD1Ch1 "Thermal", kD2Ch1 "Optical" and kD2Ch2 "Thermal", so in a group listing
// the word "Thermal" alone does not tell a channel of D1 from one of D2.
constexpr char kD1Ch1[] = "{5A1E0000-0000-4000-8100-000000000101}";
constexpr char kD2Ch1[] = "{5A1E0000-0000-4000-8100-000000000201}";
constexpr char kD2Ch2[] = "{5A1E0000-0000-4000-8100-000000000202}";

// Each test starts with the super user logged in, the push channel up, and D1 and D2 added without
// groups of their own, so the first group a test creates is "Group 1" at sequence 0. Tests act
// through groupMgr or send(), then look in `pushes` for the notification that the request caused.
class GroupTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        simsite::State::instance().setPath(makeTempFolder("group-site-state") + "/site-state.json");
        // A failed assertion ends SetUp only: GoogleTest then skips the test body but still runs
        // TearDown, which therefore has to cope with steps below that were never reached.
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
        clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&pushes);
        registerAdmin();
        // The tests take GUIDs and results from pushes, so the channel has to be up before the
        // first request that may cause one.
        ASSERT_TRUE(waitForPushChannel());
        // The communication layer on the client's own adapters.
        ASSERT_TRUE(m_tirel.start());
        // The second argument is the import flag: false leaves the device's channels outside any
        // group, and the listings the tests expect count on that.
        addSiteDevice("D1", false);
        addSiteDevice("D2", false);
    }
    void TearDown() override
    {
        m_tirel.stop();
        AcceptanceTest::TearDown();
        // What the Notify loop still holds is run while the recorder is registered. The recorder
        // is a member and dies with the fixture right after TearDown, so it must be unregistered
        // before this method ends.
        testpeer::flushNotifyLoop();
        clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(&pushes);
    }



    static Dorvane::CGroupMgrInterface::ResourceRecord channel(const char* guid, const char* device, const char* name)
    {
        // The fields are filled by position and most are strings, so a swapped pair would still
        // compile. The fourth is left empty.
        return {guid, orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, device, std::string(), name};
    }

    // One group-manager request through the client's HTTP layer; its pair.
    std::string send(const r::Route& route, const protocol::IInboundData& body,
                     std::initializer_list<std::string> ids = {}, HttpResponseParam* out = nullptr)
    {
        HttpResponseParam response;
        const bool ok = clientRequest(response, route, wrapBody(body), ids);
        // The response is handed out for a refused request too, so a caller can read the body that
        // came with an error.
        if (out)
            *out = response;
        if (ok)
            return "0-0";
        // lastPair() tells of the latest request, so it is read before another one is made. A pair
        // of 18 and 4600 becomes "18-4600".
        const auto pair = lastPair();
        return std::to_string(pair.first) + "-" + std::to_string(pair.second);
    }

    // A new group through the group manager; its GUID, from the push that follows.
    std::string createDefaultGroup()
    {
        // The position is taken before the request, because the push may arrive before the call
        // returns. Searching from here also keeps an earlier group's "groupAdded" from being taken
        // for this one. The tests below use `from` in the same way.
        const std::size_t from = pushes.size();
        EXPECT_TRUE(groupMgr.createDefaultGroup());
        auto added = pushes.nextAfter<protocol::GroupAddedNotifyData>("groupAdded", from);
        // No push gives an empty GUID. The ASSERT_ macros cannot be used here, since they need a
        // function that returns void.
        return added ? added->guid : std::string();
    }

    // Imports through the HTTP layer instead of the group manager, so the caller gets the
    // service's code pair as text and, if it asks, the result for the channels.
    std::string importChannels(const std::string& group, const std::vector<std::string>& channels,
                               protocol::ResourceToGroupResultListData* results = nullptr)
    {
        protocol::ResourceToGroup body;
        for (const std::string& ch : channels) {
            protocol::Resource resource;
            resource.guid = ch;
            resource.type = 1;
            body.resourceList.push_back(resource);
        }
        HttpResponseParam response;
        const std::string pair = send(r::kGroupElementsAdd, body, {group}, &response);
        if (results) {
            // Parse reads from the tree that `root` owns, so the tree is deleted only afterwards.
            // A body that is not JSON leaves `root` null, which both cJSON calls accept.
            cJSON* root = cJSON_Parse(response.body.c_str());
            results->Parse(cJSON_GetObjectItemCaseSensitive(root, "data"));
            cJSON_Delete(root);
        }
        return pair;
    }

    PushRecorder pushes;
    Dorvane::CGroupMgrInterface groupMgr {nullptr, nullptr};
    ClientTirel m_tirel;
};

} // namespace

// Walks one pair of groups through create, rename, reorder and delete. Each step depends on the
// listing the step before it left behind.
TEST_F(GroupTest, ADefaultGroupIsCreatedRenamedReorderedAndDeletedEachWithItsPush)
{
    std::size_t from = pushes.size();
    ASSERT_TRUE(groupMgr.createDefaultGroup());
    auto added = pushes.nextAfter<protocol::GroupAddedNotifyData>("groupAdded", from);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "Group 1");
    EXPECT_EQ(added->sequence, 0);
    EXPECT_FALSE(added->byDevice);
    const std::string first = added->guid;
    const std::string second = createDefaultGroup();
    // A listing entry is the group's name, its sequence counted from 0, and its elements' names in
    // brackets, each followed by a comma.
    EXPECT_EQ(groupListing(), "Group 1:0[] Group 2:1[] ");

    from = pushes.size();
    ASSERT_TRUE(groupMgr.modifyGoupName(first, "Kilns", "Group 1", false));
    auto renamed =
        pushes.nextAfter<protocol::GroupNameChangedNotifyData>("groupNameChanged", from);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->guid, first);
    EXPECT_EQ(renamed->name, "Kilns");

    from = pushes.size();
    // The second group goes from 1 to 0, and the listing below shows the other one shifted from 0
    // to 1 without a request of its own.
    ASSERT_TRUE(groupMgr.changeGroupOrder(second, 0));
    auto moved =
        pushes.nextAfter<protocol::GroupOrderChangedNotifyData>("groupOrderChanged", from);
    ASSERT_TRUE(moved);
    EXPECT_EQ(groupListing(), "Group 2:0[] Kilns:1[] ");

    from = pushes.size();
    ASSERT_TRUE(groupMgr.deleteGroup(first, "Kilns"));
    auto removed = pushes.nextAfter<protocol::GroupRemovedNotifyData>("groupRemoved", from);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->guid, first);
    EXPECT_EQ(groupListing(), "Group 2:0[] ");

    // A refused delete deletes nothing and says why.
    EXPECT_FALSE(groupMgr.deleteGroup(first, "Kilns"));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(18, 4600));
    protocol::GroupDelete both;
    // The group that still exists comes first in the list, so a service that deleted as it went
    // would lose it before meeting the missing one. The unchanged listing shows the request is
    // refused as a whole.
    both.groupGuidList = {second, first};
    EXPECT_EQ(send(r::kGroupDelete, both), "18-4600");
    EXPECT_EQ(groupListing(), "Group 2:0[] ");
}

TEST_F(GroupTest, AChannelOfAnotherGroupMovesAndOneTheGroupHoldsGivesDeviceToGroupFailed)
{
    const std::string a = createDefaultGroup();
    const std::string b = createDefaultGroup();
    std::size_t from = pushes.size();
    // Two channels go in, and nextAfter gives the first push after `from`, which is expected to be
    // for the first channel in the list, "Optical".
    ASSERT_TRUE(groupMgr.resourceToGroup(a, {channel(kD2Ch1, kD2, "Optical"), channel(kD2Ch2, kD2, "Thermal")}));
    auto element = pushes.nextAfter<protocol::ElementAddedNotifyData>("elementAdded", from);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->groupGuid, a);
    EXPECT_EQ(element->name, "Optical");
    EXPECT_FALSE(element->byDevice);

    // D2's optical channel moves from group 1 into group 2 with its GUID.
    from = pushes.size();
    // One request does both things: D2's optical channel is taken out of the first group, while
    // D1's channel, which is in no group yet, is simply added.
    EXPECT_TRUE(groupMgr.resourceToGroup(b, {channel(kD2Ch1, kD2, "Optical"), channel(kD1Ch1, kD1, "Thermal")}));
    auto removed = pushes.nextAfter<protocol::ElementRemovedNotifyData>("elementRemoved", from);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->guid, element->guid);
    EXPECT_EQ(removed->groupGuid, a);
    // The two "Thermal" entries are different channels: D2's second one stayed in group 1 and D1's
    // came into group 2.
    EXPECT_EQ(groupListing(), "Group 1:0[Thermal,] Group 2:1[Optical,Thermal,] ");

    // A channel group 2 holds already is refused and named; the rest goes in.
    from = pushes.size();
    EXPECT_FALSE(groupMgr.resourceToGroup(b, {channel(kD2Ch1, kD2, "Optical")}));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(18, 4601));
    auto failed =
        pushes.nextAfter<protocol::DeviceToGroupFailedNotifyData>("deviceToGroupFailed", from);
    ASSERT_TRUE(failed);
    EXPECT_EQ(protocol::Str2ErrorCode(failed->code), Base::Error::ErrorCode(18, 4601));
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(failed->failedResourceList.size(), 1u);
    EXPECT_EQ(failed->failedResourceList[0].name, "Optical");
    EXPECT_EQ(failed->name, "Group 2");
    EXPECT_EQ(groupListing(), "Group 1:0[Thermal,] Group 2:1[Optical,Thermal,] ");

    // The element as the camera-parameter editor reads it.
    protocol::QuerySingleElementCondition cond;
    cond.additionalFieldList = {"extInfo"};
    protocol::Element read;
    ASSERT_TRUE(tirel::CGetGroupSingleElementComm::request(read, b, element->guid, cond));
    EXPECT_EQ(read.resourceGuid, kD2Ch1);
    EXPECT_EQ(read.deviceGuid, kD2);
    EXPECT_EQ(read.resourceNo, 1);
    EXPECT_TRUE(read.online);
    EXPECT_EQ(read.extInfo, "");
    protocol::Element missing;
    // The element still exists, but under group 2 now. Asking for it under its former group gives
    // 404, so the group in the request has to match.
    EXPECT_FALSE(tirel::CGetGroupSingleElementComm::request(missing, a, element->guid, cond));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 404));
}

// A device added with "importGroup" holds its channels in its own group: a
// later import of one of them into a group the user made moves its element
// there, and the emptied device group stays.
TEST_F(GroupTest, AChannelOfAnImportedDeviceMovesIntoAUserGroup)
{
    // SetUp added D1 without a group, so it is deleted first and then added again with the import
    // flag set.
    protocol::DeviceList gone;
    gone.guidList = {kD1};
    protocol::DeviceResultListData results;
    ASSERT_TRUE(tirel::CDeleteDevice::request(results, gone));
    std::size_t from = pushes.size();
    addSiteDevice("D1", true);
    auto byDevice = pushes.nextAfter<protocol::GroupAddedNotifyData>("groupAdded", from);
    ASSERT_TRUE(byDevice);
    EXPECT_TRUE(byDevice->byDevice);
    // Searched from the same position as the group's push, so the order in which the two arrive
    // does not matter.
    auto placed = pushes.nextAfter<protocol::ElementAddedNotifyData>("elementAdded", from);
    ASSERT_TRUE(placed);
    const std::string mine = createDefaultGroup();
    // Moved past the import's pushes; otherwise the search below would find the import's own
    // "elementAdded" again.
    from = pushes.size();
    EXPECT_TRUE(groupMgr.resourceToGroup(mine, {channel(kD1Ch1, kD1, "Thermal")}));
    auto added = pushes.nextAfter<protocol::ElementAddedNotifyData>("elementAdded", from);
    ASSERT_TRUE(added);
    // The move is announced as an added element, but with the GUID the element had in the device's
    // group.
    EXPECT_EQ(added->guid, placed->guid);
    EXPECT_EQ(added->groupGuid, mine);
    EXPECT_EQ(groupListing(), byDevice->name + ":0[] Group 1:1[Thermal,] ");
}

TEST_F(GroupTest, SyncNameGivesTheElementsTheirChannelNamesAndExtInfoRoundTrips)
{
    const std::string a = createDefaultGroup();
    std::size_t from = pushes.size();
    ASSERT_TRUE(groupMgr.resourceToGroup(a, {channel(kD1Ch1, kD1, "Thermal")}));
    auto added = pushes.nextAfter<protocol::ElementAddedNotifyData>("elementAdded", from);
    ASSERT_TRUE(added);
    const std::string element = added->guid;

    from = pushes.size();
    ASSERT_TRUE(groupMgr.modifyElementName(a, element, orvo7731::IElement::ELEMENT_TYPE_CAMERA, "Gate", "Thermal", true));
    ASSERT_TRUE(pushes.nextAfter("elementNameChanged", from));
    EXPECT_EQ(groupListing(), "Group 1:0[Gate,] ");

    from = pushes.size();
    // The list of elements is empty, yet the group's one element is renamed: "Gate" gives way to
    // the channel's own name.
    ASSERT_TRUE(groupMgr.syncGroupElementName(a, orvo7731::IElement::ELEMENT_TYPE_CAMERA, {}));
    auto synced =
        pushes.nextAfter<protocol::ElementNameChangedNotifyData>("elementNameChanged", from);
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->guid, element);
    EXPECT_EQ(synced->name, "Thermal");
    EXPECT_EQ(groupListing(), "Group 1:0[Thermal,] ");

    // The editor's white-listed camera keys, written and read back.
    protocol::CameraExtInfo ext;
    ext.mode = 1;
    ext.items = {"protocolType", "streamType", "streamTypeDisplay", "rotateType", "streamProtocolType"};
    ext.rotateType = 3;
    ext.streamType = 1;
    ext.streamTypeDisplay = 7 | 2;
    from = pushes.size();
    ASSERT_TRUE(groupMgr.modifyCameraExtInfo(a, element, protocol::BuildRequestText(ext), "Thermal"));
    ASSERT_TRUE(pushes.nextAfter("elementExtInfoChanged", from));
    protocol::QuerySingleElementCondition cond;
    cond.additionalFieldList = {"extInfo"};
    protocol::Element read;
    ASSERT_TRUE(tirel::CGetGroupSingleElementComm::request(read, a, element, cond));
    protocol::CameraExtInfo back;
    // extInfo is a string that holds JSON of its own, so it needs a second parse after the
    // element's.
    ASSERT_TRUE(protocol::TParseJSONStr(back, read.extInfo));
    EXPECT_EQ(back.rotateType, 3);
    EXPECT_EQ(back.streamType, 1);
    EXPECT_TRUE(back.enableAutoSwitchStreamType);

    from = pushes.size();
    ASSERT_TRUE(groupMgr.deleteElements(a, {{element, orvo7731::IElement::ELEMENT_TYPE_CAMERA, "Thermal", kD1}}));
    ASSERT_TRUE(pushes.nextAfter("elementRemoved", from));
    EXPECT_EQ(groupListing(), "Group 1:0[] ");
}

// An operator without Group Management is refused every write; one that may
// see D2 only sees D2's cameras and hears only of them.
TEST_F(GroupTest, AnOperatorHearsOnlyOfTheCamerasItMaySee)
{
    auto service = caddon::detail::CurrentService();
    // The account is written straight to the running service's store, with no request from the
    // client.
    caddon::CUserRepository users(*service->store());
    std::string guid;
    const std::string preview = protocol::contract::PermissionCodeText(protocol::contract::kPermissionModule, 6);
    // The permission entry joins D2's GUID and the permission code with a comma, which ties that
    // permission to D2 alone. The password is stored hashed, while the login below gives it in
    // plain form.
    ASSERT_EQ(users.AddUser("viewer", protocol::contract::kOperator,
                  Base::Encrypt::Sha256AndBase64("Viewer#1", 100), {std::string(kD2) + "," + preview}, guid),
        caddon::CUserRepository::ChangeResult::Ok);
    CRawSession viewer("group-viewer");
    ASSERT_EQ(viewer.login(service->httpPort(), "viewer", "Viewer#1"), "0-0");
    CRawWebSocket ws;
    // 101 is HTTP's Switching Protocols, the answer to an accepted WebSocket upgrade.
    ASSERT_EQ(ws.connect(service->webSocketPort(), "/?SID=" + percentEncode(viewer.sid(viewer.serverNow()))), 101);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // Waits until the service lists both sessions, the client's and the viewer's, so that the
    // pushes below are not sent before the viewer can receive them. Running out of time is not
    // reported here; the reads that follow would fail.
    while (caddon::control::sessionIds().size() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // Writes need Group Management.
    const RawReply refused = rawRequest(service->httpPort(), "POST",
        "/atelon/v1/resourceManagement/groups?SID=" + percentEncode(viewer.sid(viewer.serverNow())),
        R"({"groupAdd":{"defaultName":true}})");
    EXPECT_EQ(refused.code(), "1-403");

    const std::string a = createDefaultGroup();
    std::string frame;
    bool binary = false;
    ASSERT_TRUE(ws.readSkippingTickPushes(frame, binary, kWaitMs));
    EXPECT_EQ(testpeer::jsonField(frame, "", "type"), "groupAdded");
    // D1's channel comes first in the list, so if its push were not held back, the viewer's next
    // frame would probably name "Thermal" instead of "Optical".
    ASSERT_EQ(importChannels(a, {kD1Ch1, kD2Ch1}), "0-0");
    ASSERT_TRUE(ws.readSkippingTickPushes(frame, binary, kWaitMs));
    EXPECT_EQ(testpeer::jsonField(frame, "", "type"), "elementAdded");
    EXPECT_NE(frame.find("Optical"), std::string::npos) << frame;
    // Catches a push for D1's camera that comes after the one for D2's.
    EXPECT_FALSE(ws.readSkippingTickPushes(frame, binary, kQuietMs)) << frame;

    const RawReply list = rawRequest(service->httpPort(), "POST",
        "/atelon/v1/resourceManagement/groups?MT=GET&SID=" + percentEncode(viewer.sid(viewer.serverNow())),
        R"({"queryGroupCondition":{"containElements":true,"elementType":1}})");
    EXPECT_EQ(list.code(), "0-0");
    EXPECT_NE(list.body.find("Optical"), std::string::npos);
    // The quotes make the search match a whole JSON string, not a longer text that merely contains
    // the word.
    EXPECT_EQ(list.body.find("\"Thermal\""), std::string::npos) << list.body;
}
