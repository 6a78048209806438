// Reading, changing and removing added devices through the client's own
// requests and the communication layer: no password in lists, the stored one
// only in the credential query (sealed with the session key, opened by the
// layer), the change of connection data against the change of a name, and a
// removal with its element and emptied group.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Base/Error.h"
#include "platform/Caddon/Control.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/GroupComm.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"

using namespace acceptance;

namespace {

class DeviceQueryTest : public DeviceAcceptanceTest {
protected:
    void SetUp() override
    {
        DeviceAcceptanceTest::SetUp();
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({kD1, "127.0.10.12"}, true)));
        ASSERT_EQ(out.deviceResultList.size(), 2u);
        ASSERT_EQ(out.deviceResultList[0].code, "0-0");
        ASSERT_EQ(out.deviceResultList[1].code, "0-0");
        d2 = out.deviceResultList[1].guid;
        ASSERT_TRUE(pushes.waitFor("elementAdded", 3)); // D1 one channel, D2 two
        pushes.clear();
        Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
    }

    static protocol::DeviceQueryCondition query(int type)
    {
        protocol::DeviceQueryCondition cond;
        cond.queryType = type;
        return cond;
    }

    std::string d2;
};

TEST_F(DeviceQueryTest, ListsCarryNoPasswordAndTheCredentialQueryGivesItBack)
{
    protocol::DeviceResponseListData list;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(list, query(1)));
    ASSERT_EQ(list.deviceResponseList.size(), 2u);
    EXPECT_EQ(list.deviceResponseList[0].guid, kD1Guid);
    for (const protocol::DeviceResponse& device : list.deviceResponseList) {
        SCOPED_TRACE(device.guid);
        EXPECT_EQ(device.password, "");
        EXPECT_EQ(device.username, kSiteUser);
        EXPECT_TRUE(device.isOnline);
        EXPECT_FALSE(device.channelList.empty());
    }
    // The wire text itself holds no password either.
    HttpResponseParam raw;
    ASSERT_TRUE(clientRequest(raw, protocol::routes::kDeviceList, wrapBody(query(1))));
    EXPECT_EQ(raw.body.find(kSitePassword), std::string::npos);

    // A category filter keeps only that category.
    protocol::DeviceQueryCondition dual = query(1);
    dual.deviceCategoryFilterList = {list.deviceResponseList[1].deviceCategory};
    protocol::DeviceResponseListData filtered;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(filtered, dual));
    ASSERT_EQ(filtered.deviceResponseList.size(), 1u);
    EXPECT_EQ(filtered.deviceResponseList[0].guid, d2);

    struct Case {
        int type;
        std::string password; // as the caller gets it
    };
    const Case cases[] = {{2, kSitePassword}, {3, ""}, {1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        protocol::DeviceResponseData one;
        ASSERT_TRUE(tirel::CGetSingleDevicesComm::request(one, query(c.type), kD1Guid));
        EXPECT_EQ(one.deviceResponse.guid, kD1Guid);
        EXPECT_EQ(one.deviceResponse.password, c.password);
        EXPECT_EQ(one.deviceResponse.addMode, protocol::kAddByAddress);
        EXPECT_EQ(one.deviceResponse.address, kD1);
    }
    // The credential query's wire text carries the password sealed, not plain.
    ASSERT_TRUE(clientRequest(raw, protocol::routes::kDeviceGet, wrapBody(query(2)), {kD1Guid}));
    EXPECT_EQ(raw.body.find(kSitePassword), std::string::npos);
    auto sealed = std::make_shared<protocol::DeviceResponseData>();
    protocol::ReturnData envelope(sealed);
    ASSERT_TRUE(envelope.Parse(raw.body));
    EXPECT_FALSE(sealed->deviceResponse.password.empty());

    // An unknown device.
    protocol::DeviceResponseData none;
    EXPECT_FALSE(tirel::CGetSingleDevicesComm::request(none, query(3), "{00000000-0000-4000-8000-000000000000}"));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4514));
}

// The service's log-ins to its devices live in memory: a service started
// again logs in to them itself, so the client's first lists after its new
// log-in read them online, devices and cameras alike, without a refresh.
TEST_F(DeviceQueryTest, AServiceStartedAgainListsItsDevicesOnlineWithoutARefresh)
{
    const std::string folder = service.folder();
    clientDrop();
    service.stop();
    ASSERT_TRUE(service.start(folder));
    pointClientAt(service.httpPort());
    ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));

    protocol::DeviceResponseListData list;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(list, query(1)));
    ASSERT_EQ(list.deviceResponseList.size(), 2u);
    for (const protocol::DeviceResponse& device : list.deviceResponseList) {
        SCOPED_TRACE(device.guid);
        EXPECT_TRUE(device.isOnline);
        EXPECT_EQ(device.code, "0-0");
        for (const protocol::Channel& channel : device.channelList)
            EXPECT_TRUE(channel.online) << channel.name;
    }
    protocol::QueryGroupCondition cond;
    cond.containElements = true;
    cond.elementType = 1;
    protocol::GroupListData groups;
    ASSERT_TRUE(tirel::CGetAllGroupsComm::request(groups, cond));
    std::size_t elements = 0;
    for (const protocol::Group& g : groups.groupList)
        for (const protocol::Element& e : g.elementList) {
            ++elements;
            EXPECT_TRUE(e.online) << e.name;
        }
    EXPECT_EQ(elements, 3u);
}

TEST_F(DeviceQueryTest, ConnectionChangesAreToldApartFromRenames)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string alias;
        std::string password;
        bool connectParamChanged;
    };
    const Case cases[] = {
        {"password alone", {"password"}, "", "New-pass1", true},
        {"alias alone", {"alias"}, "Front gate", "", false},
        {"same password again", {"password"}, "", "New-pass1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pushes.clear();
        protocol::DeviceBasicInfo body;
        body.alias = c.alias;
        body.password = c.password;
        body.addMode = protocol::kAddByAddress;
        body.mode = 1;
        body.items = c.keys;
        ASSERT_TRUE(tirel::CModDevice::request(body, kD1Guid));
        ASSERT_TRUE(pushes.waitFor("deviceModified"));
        const auto modified = pushes.all<protocol::DeviceModifiedNotifyData>("deviceModified");
        ASSERT_EQ(modified.size(), 1u);
        EXPECT_EQ(modified[0]->guid, kD1Guid);
        EXPECT_EQ(modified[0]->connectParamChanged, c.connectParamChanged);
        EXPECT_EQ(modified[0]->password, "");
    }
    // The new password is stored (and refused by the site, which still
    // wants its own): the credential query gives it back, the list names
    // the device and its new alias.
    // A site tick that meets the device for the first time does not take
    // the site's answer for a log-in the device refused.
    caddon::control::runSiteTick();
    protocol::DeviceResponseData one;
    ASSERT_TRUE(tirel::CGetSingleDevicesComm::request(one, query(2), kD1Guid));
    EXPECT_EQ(one.deviceResponse.password, "New-pass1");
    EXPECT_EQ(one.deviceResponse.alias, "Front gate");
    EXPECT_FALSE(one.deviceResponse.isOnline);

    // Refusals: a device that is gone, an empty password, a bad address.
    protocol::DeviceBasicInfo gone;
    gone.alias = "x";
    gone.mode = 1;
    gone.items = {"alias"};
    EXPECT_FALSE(tirel::CModDevice::request(gone, "{00000000-0000-4000-8000-000000000000}"));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4514));
    protocol::DeviceBasicInfo empty;
    empty.mode = 1;
    empty.items = {"password"};
    EXPECT_FALSE(tirel::CModDevice::request(empty, kD1Guid));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    protocol::DeviceBasicInfo address;
    address.address = "127.0.10.300";
    address.mode = 1;
    address.items = {"address"};
    EXPECT_FALSE(tirel::CModDevice::request(address, kD1Guid));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    // Moving onto the address of another added device.
    protocol::DeviceBasicInfo onto;
    onto.address = "127.0.10.12";
    onto.mode = 1;
    onto.items = {"address"};
    EXPECT_FALSE(tirel::CModDevice::request(onto, kD1Guid));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4500));
}

// The picture files under the service's picture root.
std::size_t PictureFiles(const std::string& folder)
{
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "Pictures", ec)) {
        n += entry.is_regular_file() && entry.path().extension() == ".jpg";
    }
    return n;
}

TEST_F(DeviceQueryTest, RemovalTakesTheElementsAndTheEmptiedGroup)
{
    // A stored channel picture goes with its device.
    std::string jpeg;
    ASSERT_TRUE(clientframework::CChannelPictureComm::Request(jpeg, kD1Guid, "1", true));
    EXPECT_FALSE(jpeg.empty());
    EXPECT_EQ(PictureFiles(service.folder()), 1u);

    protocol::DeviceList list;
    list.guidList = {kD1Guid};
    protocol::DeviceResultListData out;
    ASSERT_TRUE(clientframework::CDeleteDevice::request(out, list));
    ASSERT_EQ(out.deviceResultList.size(), 1u);
    EXPECT_EQ(out.deviceResultList[0].code, "0-0");
    const auto logs = Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].logType, 2);

    ASSERT_TRUE(pushes.waitFor("deviceRemoved"));
    EXPECT_EQ(pushes.all<protocol::DeviceRemovedNotifyData>("deviceRemoved")[0]->guid, kD1Guid);
    EXPECT_EQ(pushes.count("elementRemoved"), 1u);
    EXPECT_EQ(pushes.count("groupRemoved"), 1u);

    EXPECT_EQ(PictureFiles(service.folder()), 0u);

    protocol::ChannelInfoData channel;
    EXPECT_FALSE(tirel::CGetChannelInfoComm::request(channel, kD1Guid, "1"));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4514));

    // All or nothing: with one unknown device in the list none is removed.
    protocol::DeviceList mixed;
    mixed.guidList = {d2, "{00000000-0000-4000-8000-000000000000}"};
    protocol::DeviceResultListData refused;
    EXPECT_FALSE(tirel::CDeleteDevice::request(refused, mixed));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4514));
    protocol::DeviceResponseListData left;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(left, query(1)));
    ASSERT_EQ(left.deviceResponseList.size(), 1u);
    EXPECT_EQ(left.deviceResponseList[0].guid, d2);
}

// An operator without device management: its list shows no device it holds
// no entry on, and the routes that change devices or hand out credentials
// refuse it.
TEST_F(DeviceQueryTest, AnOperatorSeesAndChangesOnlyWhatItMay)
{
    protocol::UserInfo user;
    user.type = 3;
    user.sname = "watcher";
    user.spasswd = protocol::contract::PasswordDigest("Watch-pass1");
    protocol::UserinfoResult made;
    ASSERT_TRUE(clientframework::CAddUserComm::Request(made, user));
    CRawSession op("device-operator");
    ASSERT_EQ(op.login(service.httpPort(), "watcher", "Watch-pass1"), "0-0");
    const auto target = [&op](const std::string& path, const char* mt) {
        std::string t = "/atelon/v1/deviceManagement/" + path + "?SID=" + percentEncode(op.sid(op.serverNow()));
        if (mt)
            t += std::string("&MT=") + mt;
        return t;
    };
    const RawReply list = rawRequest(service.httpPort(), "POST", target("devices", "GET"), wrapBody(query(1)));
    EXPECT_EQ(list.code(), "0-0");
    EXPECT_EQ(list.body.find(kD1Guid), std::string::npos);
    EXPECT_EQ(rawRequest(service.httpPort(), "POST", target(std::string("devices/") + percentEncode(kD1Guid), "GET"),
                  wrapBody(query(2)))
                  .code(),
        "1-403");
    EXPECT_EQ(rawRequest(service.httpPort(), "POST", target(std::string("devices/") + percentEncode(kD1Guid), "GET"),
                  wrapBody(query(3)))
                  .code(),
        "1-403");
    EXPECT_EQ(rawRequest(service.httpPort(), "POST", target("devices", nullptr),
                  wrapBody(addRequest({"127.0.10.13"}, false)))
                  .code(),
        "1-403");
    protocol::DeviceList gone;
    gone.guidList = {kD1Guid};
    EXPECT_EQ(rawRequest(service.httpPort(), "POST", target("devices", "DELETE"), wrapBody(gone)).code(), "1-403");
    EXPECT_EQ(rawRequest(service.httpPort(), "POST", target("devices/refresh", nullptr)).code(), "1-403");
    // Nothing changed.
    protocol::DeviceResponseListData left;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(left, query(1)));
    EXPECT_EQ(left.deviceResponseList.size(), 2u);
}

// The list is served from a copy of the store between writes: every change
// shows in the next list, a rename, a removal, and a permission granted to
// an operator.
TEST_F(DeviceQueryTest, TheNextListShowsEveryChange)
{
    const auto aliasOf = [](const protocol::DeviceResponseListData& list, const std::string& guid) {
        for (const protocol::DeviceResponse& device : list.deviceResponseList)
            if (device.guid == guid)
                return device.alias;
        return std::string("(absent)");
    };
    protocol::DeviceResponseListData before;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(before, query(1)));
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(before, query(1)));
    ASSERT_EQ(before.deviceResponseList.size(), 2u);

    protocol::DeviceBasicInfo rename;
    rename.alias = "Front gate";
    rename.addMode = protocol::kAddByAddress;
    rename.mode = 1;
    rename.items = {"alias"};
    ASSERT_TRUE(tirel::CModDevice::request(rename, kD1Guid));
    protocol::DeviceResponseListData renamed;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(renamed, query(1)));
    EXPECT_EQ(aliasOf(renamed, kD1Guid), "Front gate");

    // An operator without entries sees nothing; granted an entry on D1, it
    // sees D1 in its next list.
    protocol::UserInfo user;
    user.type = 3;
    user.sname = "viewer";
    user.spasswd = protocol::contract::PasswordDigest("View-pass1");
    protocol::UserinfoResult made;
    ASSERT_TRUE(clientframework::CAddUserComm::Request(made, user));
    CRawSession op("list-operator");
    ASSERT_EQ(op.login(service.httpPort(), "viewer", "View-pass1"), "0-0");
    const auto operatorList = [&] {
        const std::string target =
            "/atelon/v1/deviceManagement/devices?SID=" + percentEncode(op.sid(op.serverNow())) + "&MT=GET";
        return rawRequest(service.httpPort(), "POST", target, wrapBody(query(1)));
    };
    RawReply seen = operatorList();
    EXPECT_EQ(seen.code(), "0-0");
    EXPECT_EQ(operatorList().body.find(kD1Guid), std::string::npos);
    protocol::UserInfo grant;
    grant.validPermissionList = {std::string(kD1Guid) + "," + protocol::contract::PermissionCodeText(1, 6)};
    ASSERT_TRUE(clientframework::CModifyUserInfoComm::Request(grant, made.guid));
    seen = operatorList();
    EXPECT_EQ(seen.code(), "0-0");
    EXPECT_NE(seen.body.find(kD1Guid), std::string::npos);
    EXPECT_EQ(seen.body.find(d2), std::string::npos);

    protocol::DeviceList list;
    list.guidList = {d2};
    protocol::DeviceResultListData out;
    ASSERT_TRUE(clientframework::CDeleteDevice::request(out, list));
    protocol::DeviceResponseListData left;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(left, query(1)));
    ASSERT_EQ(left.deviceResponseList.size(), 1u);
    EXPECT_EQ(left.deviceResponseList[0].guid, kD1Guid);
}

} // namespace

TEST_F(DeviceQueryTest, VoiceChannelsComeFromTheSiteAndSerialDevicesHaveNone)
{
    protocol::DeviceResultListData out;
    ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({"127.0.10.14", "127.0.10.15"}, false)));
    ASSERT_EQ(out.deviceResultList.size(), 2u);
    protocol::DeviceAddReq serial;
    serial.alias = "serial 1";
    serial.addMode = protocol::kAddBySerial;
    serial.comPort = "/dev/ttyUSB0";
    serial.comDevAddr = 1;
    protocol::DeviceResultListData serialOut;
    ASSERT_TRUE(tirel::CAddDevice::request(serialOut, serial));
    ASSERT_EQ(serialOut.deviceResultList.size(), 1u);

    protocol::DeviceResponseListData list;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(list, query(1)));
    std::map<std::string, std::pair<int, int>> voice; // alias or address -> (count, first)
    for (const protocol::DeviceResponse& device : list.deviceResponseList)
        voice[device.addMode == protocol::kAddBySerial ? device.alias : device.address] = {
            device.audioChanNum, device.startTalkDChan};
    const std::map<std::string, std::pair<int, int>> expected = {
        {kD1, {1, 1}},            // camera
        {"127.0.10.12", {1, 1}}, // dual camera
        {"127.0.10.14", {1, 1}}, // pyrometer gateway
        {"127.0.10.15", {0, 0}}, // the RS-485 bus device, though the site names a channel
        {"serial 1", {0, 0}},    // a device on the bus
    };
    EXPECT_EQ(voice, expected);

    protocol::DeviceResponseData single;
    ASSERT_TRUE(clientframework::CGetSingleDeviceComm::Request(single, query(3), kD1Guid));
    EXPECT_EQ(single.deviceResponse.audioChanNum, 1);
}
