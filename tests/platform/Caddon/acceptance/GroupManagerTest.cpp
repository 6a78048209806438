// The UI data library's group manager against the service: each of its
// operations through the communication layer on the client's own adapters,
// what the service then holds (read with CGetAllGroupsComm) and the push
// the client's notification centre hands on. The service holds two added
// devices (D1 with one channel, D2 with two).

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/GroupComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;
using orvo7731::IElement;

namespace {

constexpr int kWaitMs = 10000;

// The GUIDs are fixed so that a test can name a channel without looking it up. The channel
// constants go into the seeded rows and, through channel(), into the import requests, so both
// sides must keep using the same values.
constexpr char kD1[] = "0D1D1D1D-0000-4000-8000-0000000000A1";
constexpr char kD2[] = "0D2D2D2D-0000-4000-8000-0000000000A2";
constexpr char kD1Ch1[] = "0C1C1C1C-0000-4000-8000-0000000000B1";
constexpr char kD2Ch1[] = "0C2C2C2C-0000-4000-8000-0000000000B1";
constexpr char kD2Ch2[] = "0C2C2C2C-0000-4000-8000-0000000000B2";

// Fixture for the group tests. SetUp brings up the service, a recorder for the client's pushes and
// the client's communication layer, then seeds the devices. A test calls the manager, waits for
// the matching push in the recorder and compares groupListing() with the expected text, so the
// result of a call, its push and the service's stored state are checked apart from each other.
class GroupManagerTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        // The recorder is registered before the log-in and the push channel, so that no push the
        // centre hands on can come ahead of it.
        clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&pushes);
        registerAdmin();
        // The tests take GUIDs and results from pushes, so the channel has to be up before the
        // first operation. A fatal failure here, or in seedDevices(), keeps the test body from
        // running, but TearDown still runs.
        ASSERT_TRUE(waitForPushChannel());
        ASSERT_TRUE(m_tirel.start());
        seedDevices();
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed half way, so stop() may be called without a
        // start() before it.
        m_tirel.stop();
        AcceptanceTest::TearDown();
        // What is still queued on the notification loop is worked off while the recorder is
        // registered. The centre was given a plain pointer to a member of this fixture, so the
        // observer has to be taken off before the fixture is destroyed.
        testpeer::flushNotifyLoop();
        clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(&pushes);
    }


    // The two devices as the device routes store them after an add.
    static void seedDevices()
    {
        // The rows go straight into the store of the running service, past the device routes, so
        // the seeding makes no groups or elements. That is why the tests start with no groups and
        // can import each channel themselves.
        auto service = caddon::detail::CurrentService();
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->store()->Write("seedDevices", [](Ostrel::CSQLite3Conn& db) {
            const struct {
                const char* guid;
                const char* address;
                std::vector<std::pair<const char*, const char*>> channels;
            } devices[] = {
                {kD1, "127.0.10.1", {{kD1Ch1, "Thermal"}}},
                {kD2, "127.0.10.2", {{kD2Ch1, "Optical"}, {kD2Ch2, "Thermal 2"}}},
            };
            for (const auto& d : devices) {
                caddon::DeviceRow device;
                device.guid = d.guid;
                device.alias = d.guid;
                device.address = d.address;
                device.port = 8000;
                caddon::devicestore::InsertDevice(db, device);
                // Channel numbers start again at 1 for each device: D2 gets Optical as 1 and
                // Thermal 2 as 2.
                int no = 1;
                for (const auto& ch : d.channels) {
                    caddon::ChannelRow channel;
                    channel.guid = ch.first;
                    channel.deviceGuid = d.guid;
                    channel.no = no++;
                    channel.name = ch.second;
                    caddon::devicestore::InsertChannel(db, channel);
                }
            }
            return true;
        }));
    }

    // A new default group; its GUID from the push that announces it.
    std::string createDefaultGroup()
    {
        // The recorder keeps the pushes of earlier steps, so the position is taken before the
        // request. Without it the second call in a test could find the groupAdded push of the
        // first and return the wrong GUID.
        const std::size_t from = pushes.size();
        // EXPECT and not ASSERT, because a googletest ASSERT can't be used in a function that
        // returns a value. If no push comes, the result is an empty string, which the caller has
        // to check where it matters.
        EXPECT_TRUE(manager.createDefaultGroup());
        const auto added = pushes.nextAfter<protocol::GroupAddedNotifyData>("groupAdded", from);
        return added ? added->guid : std::string();
    }

    // An import record for one channel: first the channel's own GUID, then its type, then the GUID
    // of the device it belongs to.
    static Dorvane::CGroupMgrInterface::ResourceRecord channel(const char* guid, const char* device)
    {
        return {guid, orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, device, "", ""};
    }

    PushRecorder pushes;
    Dorvane::CGroupMgrInterface manager{nullptr, nullptr};
    ClientTirel m_tirel;
};

} // namespace

TEST_F(GroupManagerTest, GroupsAreCreatedRenamedReorderedAndDeletedEachWithItsPush)
{
    const std::string first = createDefaultGroup();
    const std::string second = createDefaultGroup();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The listing gives each group as name, colon, position and its elements in brackets, with a
    // comma after each element and a space after each group. Positions count from 0 and a new
    // group goes to the end.
    EXPECT_EQ(groupListing(), "Group 1:0[] Group 2:1[] ");

    std::size_t from = pushes.size();
    ASSERT_TRUE(manager.modifyGoupName(first, QStringLiteral("Kilns"), QStringLiteral("Group 1"), true));
    const auto renamed = pushes.nextAfter<protocol::GroupNameChangedNotifyData>("groupNameChanged", from);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->guid, first);
    EXPECT_EQ(renamed->name, "Kilns");

    from = pushes.size();
    // Moving the second group to position 0 pushes the other one down: Group 2 goes from 1 to 0
    // and Kilns from 0 to 1.
    ASSERT_TRUE(manager.changeGroupOrder(second, 0));
    ASSERT_TRUE(pushes.nextAfter<protocol::GroupOrderChangedNotifyData>("groupOrderChanged", from));
    EXPECT_EQ(groupListing(), "Group 2:0[] Kilns:1[] ");

    from = pushes.size();
    ASSERT_TRUE(manager.deleteGroup(first, QStringLiteral("Kilns")));
    const auto removed = pushes.nextAfter<protocol::GroupRemovedNotifyData>("groupRemoved", from);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->guid, first);
    EXPECT_EQ(groupListing(), "Group 2:0[] ");

    // The deleted group is gone: each change of it is a failure with the
    // service's pair.
    EXPECT_FALSE(manager.deleteGroup(first, QStringLiteral("Kilns")));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(18, 4600));
    EXPECT_FALSE(manager.modifyGoupName(first, QStringLiteral("Again"), QStringLiteral("Kilns"), false));
    // The refused delete and rename leave the remaining group as it was.
    EXPECT_EQ(groupListing(), "Group 2:0[] ");
}

TEST_F(GroupManagerTest, ElementsAreImportedOnceChangedSyncedAndRemoved)
{
    const std::string a = createDefaultGroup();
    const std::string b = createDefaultGroup();

    std::size_t from = pushes.size();
    ASSERT_TRUE(manager.resourceToGroup(a, {channel(kD2Ch1, kD2), channel(kD2Ch2, kD2)}));
    // Both channels go in with one request. The first push after it is for the first record,
    // Optical, and its element GUID is what the later steps use to rename, move and delete that
    // element.
    const auto element = pushes.nextAfter<protocol::ElementAddedNotifyData>("elementAdded", from);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->groupGuid, a);
    EXPECT_EQ(element->name, "Optical");

    // A channel belongs to one group: importing it again into its own group
    // is refused, the other channel of the request is imported.
    from = pushes.size();
    // False here does not mean that nothing happened: D2's Optical is refused, yet D1's Thermal is
    // added at the end of group 1, as the listing below shows.
    EXPECT_FALSE(manager.resourceToGroup(a, {channel(kD2Ch1, kD2), channel(kD1Ch1, kD1)}));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(18, 4601));
    const auto failed = pushes.nextAfter<protocol::DeviceToGroupFailedNotifyData>("deviceToGroupFailed", from);
    ASSERT_TRUE(failed);
    // The push carries the error as text. Turned back into a pair, it has to equal the last error
    // that the call itself left.
    EXPECT_EQ(protocol::Str2ErrorCode(failed->code), Base::Error::ErrorCode(18, 4601));
    EXPECT_EQ(groupListing(), "Group 1:0[Optical,Thermal 2,Thermal,] Group 2:1[] ");
    // Imported into group 2, D1's channel moves there.
    ASSERT_TRUE(manager.resourceToGroup(b, {channel(kD1Ch1, kD1)}));
    // Importing into another group is a move and not a refusal: Thermal leaves group 1, and the
    // two elements that stay keep their order.
    EXPECT_EQ(groupListing(), "Group 1:0[Optical,Thermal 2,] Group 2:1[Thermal,] ");

    from = pushes.size();
    // This renames the element, not the channel behind it. The channel keeps the name Optical,
    // which the name sync further down relies on.
    ASSERT_TRUE(manager.modifyElementName(a, element->guid, IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Gate"),
                                          QStringLiteral("Optical"), true));
    ASSERT_TRUE(pushes.nextAfter<protocol::ElementNameChangedNotifyData>("elementNameChanged", from));
    from = pushes.size();
    // Element positions count from 0 as well: Gate goes from 0 to 1 and Thermal 2 moves up to 0.
    ASSERT_TRUE(manager.modifyElementOrder(a, element->guid, 1));
    ASSERT_TRUE(pushes.nextAfter<protocol::ElementOrderChangedNotifyData>("elementOrderChanged", from));
    EXPECT_EQ(groupListing(), "Group 1:0[Thermal 2,Gate,] Group 2:1[Thermal,] ");
    // The camera-parameter editor's text: only the keys it white-lists.
    protocol::CameraExtInfo camera;
    camera.mode = 1;
    camera.items = {"rotateType"};
    camera.rotateType = 3;
    from = pushes.size();
    ASSERT_TRUE(manager.modifyCameraExtInfo(a, element->guid, protocol::BuildRequestText(camera), QStringLiteral("Gate")));
    ASSERT_TRUE(pushes.nextAfter<protocol::ElementExtInfoChangedNotifyData>("elementExtInfoChanged", from));
    protocol::QuerySingleElementCondition cond;
    // The extra information is asked for by name in the query. It comes back as JSON text inside
    // the element, so it needs a parse of its own before the value can be compared.
    cond.additionalFieldList = {"extInfo"};
    protocol::Element read;
    ASSERT_TRUE(tirel::CGetGroupSingleElementComm::request(read, a, element->guid, cond));
    protocol::CameraExtInfo back;
    ASSERT_TRUE(protocol::TParseJSONStr(back, read.extInfo));
    EXPECT_EQ(back.rotateType, 3);
    // Text that is no camera text is refused.
    EXPECT_FALSE(manager.modifyCameraExtInfo(a, element->guid, "rotate: 1", QStringLiteral("Gate")));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 400));

    // Every element of the group takes its channel's name again.
    ASSERT_TRUE(manager.syncGroupElementName(a, IElement::ELEMENT_TYPE_CAMERA, {}, nullptr));
    // Gate is Optical again, while its position, 1, stays as the reorder left it.
    EXPECT_EQ(groupListing(), "Group 1:0[Thermal 2,Optical,] Group 2:1[Thermal,] ");

    from = pushes.size();
    // The record names the element by its own GUID, with its current name and the GUID of the
    // device, not the channel's GUID.
    ASSERT_TRUE(manager.deleteElements(
        a, {{element->guid, IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Optical"), kD2}}));
    const auto gone = pushes.nextAfter<protocol::ElementRemovedNotifyData>("elementRemoved", from);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->guid, element->guid);
    EXPECT_EQ(groupListing(), "Group 1:0[Thermal 2,] Group 2:1[Thermal,] ");
    // Now free, the channel can go into the other group.
    EXPECT_TRUE(manager.resourceToGroup(b, {channel(kD2Ch1, kD2)}));
}
