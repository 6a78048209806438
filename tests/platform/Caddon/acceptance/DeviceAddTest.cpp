// Adding devices through the client's own request (clientframework::CAddDevice,
// the communication layer, the client's adapters) against the service on the
// demo site: the add with its group, the refusals of the site's log-in and
// lock-out, ranges, and a channel the site gains after the add.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/SimSite/Site.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Vextor/DeviceComm.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "tests/platform/Caddon/acceptance/DeviceFixture.h"

using namespace acceptance;

namespace {

// Takes the two halves of a result code, so "17-4502" is looked up as module 17, number 4502. The
// refusal test builds its expected notice from this lookup, so a reworded message does not break
// it.
QString errorText(int module, int code)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

// Adds nothing of its own. The service, the push recorder, the site path and the request helpers
// used below come from the base class or the acceptance namespace.
class DeviceAddTest : public DeviceAcceptanceTest {};

TEST_F(DeviceAddTest, AddWithGroupLogsInAndPushesDeviceGroupAndElements)
{
    // A second session's raw push channel shows how the frames travel.
    CRawSession other("device-add-raw");
    ASSERT_EQ(other.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    CRawWebSocket otherWs;
    // 101 is the HTTP status of an accepted WebSocket handshake. The channel is opened before the
    // add, so that the add's frames are there to be read at the end of the test.
    ASSERT_EQ(otherWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(other.sid(other.serverNow()))), 101);

    protocol::DeviceResultListData out;
    // The return value speaks for the request as a whole; how each device fared is in its own
    // entry of the list, so both are checked.
    ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({kD1}, true)));
    ASSERT_EQ(out.deviceResultList.size(), 1u);
    EXPECT_EQ(out.deviceResultList[0].code, "0-0");
    EXPECT_EQ(out.deviceResultList[0].guid, kD1Guid);
    EXPECT_EQ(out.deviceResultList[0].alias, "Gate");

    // Taking the logs also empties them; the refusal test relies on that. A successful add leaves
    // one log line and no notice, a refused one a notice and no log line.
    const auto logs = Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].logType, 0);
    EXPECT_EQ(logs[0].deviceName, "Gate");
    EXPECT_TRUE(notices().empty());

    // The element push is the last of the four in the order checked below, so once it is here the
    // earlier ones can be read.
    ASSERT_TRUE(pushes.waitFor("elementAdded"));
    const auto added = pushes.all<protocol::DeviceAddedNotifyData>("deviceAdded");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->guid, kD1Guid);
    EXPECT_EQ(added[0]->address, kD1);
    // The push says which device was added but carries its password blank.
    EXPECT_EQ(added[0]->password, "");
    ASSERT_TRUE(pushes.waitFor("deviceLogin"));
    EXPECT_EQ(pushes.all<protocol::DeviceLoginNotifyData>("deviceLogin")[0]->guid, kD1Guid);
    const auto groups = pushes.all<protocol::GroupAddedNotifyData>("groupAdded");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups[0]->byDevice);
    EXPECT_EQ(groups[0]->name, "Gate");
    // This comes before the elements are counted, so that a surplus push arriving late would still
    // be counted.
    quiet();
    const auto elements = pushes.all<protocol::ElementAddedNotifyData>("elementAdded");
    ASSERT_EQ(elements.size(), 1u); // D1 has one channel
    EXPECT_TRUE(elements[0]->byDevice);
    EXPECT_EQ(elements[0]->groupGuid, groups[0]->guid);
    // The device came first, then its log-in, then its group.
    const std::vector<std::string> order = pushes.typeList();
    // Index of the first push of a type. A type that did not come gives order.size(), which is
    // less than no index, so the check that has it on the left fails.
    const auto at = [&order](const std::string& type) { return std::find(order.begin(), order.end(), type) - order.begin(); };
    EXPECT_LT(at("deviceAdded"), at("deviceLogin"));
    EXPECT_LT(at("deviceLogin"), at("groupAdded"));
    EXPECT_LT(at("groupAdded"), at("elementAdded"));

    // "deviceAdded" is a binary frame; the log-in push is text.
    std::string frame;
    bool binary = false;
    bool sawAdded = false;
    // Reads at most four frames, one for each push type checked above. A read that gets nothing in
    // time ends the loop early, and sawAdded then decides the test.
    for (int i = 0; i < 4 && otherWs.read(frame, binary, kDeviceWaitMs); ++i) {
        std::string text = frame;
        if (binary) {
            // A binary frame is the character '0' followed by the encrypted text. The marker is
            // checked and cut off before decrypting with this session's own cipher.
            ASSERT_EQ(frame[0], '0');
            ASSERT_EQ(other.aes().Decrypt(frame.substr(1), text), 0);
        }
        const std::string type = testpeer::jsonField(text, "", "type");
        if (type == "deviceAdded") {
            EXPECT_TRUE(binary);
            // Searches the whole decrypted text, so the password may not turn up under some other
            // field either.
            EXPECT_EQ(text.find(kSitePassword), std::string::npos);
            sawAdded = true;
        } else if (type == "deviceLogin") {
            EXPECT_FALSE(binary);
        }
    }
    // Without this the test would pass when no "deviceAdded" frame was read at all, since the
    // checks in the loop would simply not run.
    EXPECT_TRUE(sawAdded);
}

TEST_F(DeviceAddTest, RefusalsOfTheSiteAndOfTheServiceArePerDevice)
{
    // D1 is added first so that the "already added" row has something to collide with.
    protocol::DeviceResultListData first;
    ASSERT_TRUE(clientframework::CAddDevice::request(first, addRequest({kD1}, false)));
    ASSERT_EQ(first.deviceResultList.at(0).code, "0-0");
    // Drops the log line of the successful add, so that each case below can expect an empty log.
    Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();

    // The code is kept twice: the reply carries it as text, while the lookup of the error text
    // takes module and number apart.
    struct Case {
        const char* what;
        std::string address;
        std::string password;
        std::string code;
        int module;
        int number;
    };
    // D2's lock-out takes five wrong log-ins: four refused with attempts
    // left, the fifth locks.
    const Case cases[] = {
        {"wrong password", "127.0.10.12", "wrong", "17-4502", 17, 4502},
        {"unknown address", "127.0.10.99", kSitePassword, "17-4501", 17, 4501},
        {"not an address", "127.0.10.012", kSitePassword, "17-4501", 17, 4501},
        {"already added", kD1, kSitePassword, "17-4500", 17, 4500},
    };
    // The "not an address" row has a leading zero in its last part and gets the same 17-4501 as an
    // address where nothing answers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pushes.clear();
        // The notices pile up over the cases, so each case is measured against the count before it
        // and must add exactly one.
        const std::size_t before = notices().size();
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({c.address}, false, c.password, "Cam")));
        ASSERT_EQ(out.deviceResultList.size(), 1u);
        EXPECT_EQ(out.deviceResultList[0].code, c.code);
        // A refused log-in is also pushed, after the reply: it is waited for
        // here, so that it cannot arrive among the next cases' pushes.
        if (c.code == "17-4502") {
            EXPECT_TRUE(pushes.waitFor("deviceLoginFailed"));
        }
        const auto shown = notices();
        ASSERT_EQ(shown.size(), before + 1);
        // The notice is the device's name, a colon and a space, then "AddingDeviceFailed" with the
        // error text directly behind it.
        EXPECT_EQ(shown.back(), QString("Cam: ") + QString("AddingDeviceFailed") + errorText(c.module, c.number));
        EXPECT_TRUE(Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs().empty());
    }
    // The recorder was last cleared at the start of the last row. The first row's failure push was
    // waited for and cleared away by the second, so it does not count here.
    quiet();
    auto failed = pushes.all<protocol::DeviceLoginFailedNotifyData>("deviceLoginFailed");
    EXPECT_TRUE(failed.empty()); // the last cases never reached a log-in

    // Wrong log-ins until the lock: attempts left count down, the last locks.
    for (int attempt = 2; attempt <= 5; ++attempt) {
        // The loop starts at 2 because the "wrong password" row above was already the first wrong
        // log-in on this device. Changing that table changes this count.
        SCOPED_TRACE(attempt);
        pushes.clear();
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({"127.0.10.12"}, false, "wrong", "Cam")));
        // The push follows the reply, so it has to be waited for before its fields can be read.
        ASSERT_TRUE(pushes.waitFor("deviceLoginFailed"));
        failed = pushes.all<protocol::DeviceLoginFailedNotifyData>("deviceLoginFailed");
        if (attempt < 5) {
            EXPECT_EQ(out.deviceResultList.at(0).code, "17-4502");
            EXPECT_FALSE(failed[0]->lock);
            // After the second wrong log-in 5 - 2 = 3 attempts are left, after the fourth 5 - 4 =
            // 1.
            EXPECT_EQ(failed[0]->retryTimes, 5 - attempt);
        } else {
            // The fifth refusal also changes its code, from 17-4502 to 17-4503, and that code
            // stays while the lock holds.
            EXPECT_EQ(out.deviceResultList.at(0).code, "17-4503");
            EXPECT_TRUE(failed[0]->lock);
            EXPECT_GT(failed[0]->lockTime, 0);
        }
    }
    // Locked: even the right password is refused.
    protocol::DeviceResultListData locked;
    // No password is passed, so addRequest() fills in its default, with which the range test adds
    // this same address.
    ASSERT_TRUE(clientframework::CAddDevice::request(locked, addRequest({"127.0.10.12"}, false)));
    EXPECT_EQ(locked.deviceResultList.at(0).code, "17-4503");
}

TEST_F(DeviceAddTest, RangeGivesOneResultPerAddressInOrder)
{
    // Four addresses with a device come first and two without one last; the check on i < 4 below
    // depends on this order.
    const std::vector<std::string> range = {"127.0.10.11", "127.0.10.12", "127.0.10.13", "127.0.10.14",
        "127.0.10.98", "127.0.10.99"};
    protocol::DeviceResultListData out;
    // The request succeeds although two of its addresses fail, because refusals are reported per
    // device.
    ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest(range, false)));
    ASSERT_EQ(out.deviceResultList.size(), range.size());
    for (std::size_t i = 0; i < range.size(); ++i) {
        SCOPED_TRACE(range[i]);
        EXPECT_EQ(out.deviceResultList[i].code, i < 4 ? "0-0" : "17-4501");
        // A range is added without names: each device is named by its address.
        EXPECT_EQ(out.deviceResultList[i].alias, range[i]);
    }
    // Four log lines for the devices added and two notices for the refused ones account for all
    // six addresses.
    EXPECT_EQ(Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs().size(), 4u);
    EXPECT_EQ(notices().size(), 2u);
    ASSERT_TRUE(pushes.waitFor("deviceAdded", 4));
    quiet();
    // The second argument of addRequest() was false, so none of the four devices brings a group.
    EXPECT_EQ(pushes.count("groupAdded"), 0u);
}

TEST_F(DeviceAddTest, SerialDevicesAreAddedByBusAndDecoderAddress)
{
    struct Case {
        const char* what;
        std::string port;
        int address;
        std::string code;
    };
    const Case cases[] = {
        {"first device on the bus", "/dev/ttyUSB0", 1, "0-0"},
        {"the same again", "/dev/ttyUSB0", 1, "17-4500"},
        {"nobody at address 3", "/dev/ttyUSB0", 3, "17-4501"},
        {"no such port", "/dev/ttyUSB9", 1, "17-4501"},
        {"an address off the bus", "/dev/ttyUSB0", 7, "17-4501"},
    };
    // The rows build on each other: the second is refused only because the first has added the
    // device.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        protocol::DeviceAddReq req;
        req.alias = "Furnace";
        req.addMode = protocol::kAddBySerial;
        req.comPort = c.port;
        req.comDevAddr = c.address;
        req.importGroup = true;
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, req));
        ASSERT_EQ(out.deviceResultList.size(), 1u);
        EXPECT_EQ(out.deviceResultList[0].code, c.code);
        // The decoder address is echoed in a refused result too, so a caller can tell which device
        // it belongs to.
        EXPECT_EQ(out.deviceResultList[0].comSlaveDevAddr, c.address);
    }
    ASSERT_TRUE(pushes.waitFor("elementAdded"));
    const auto added = pushes.all<protocol::DeviceAddedNotifyData>("deviceAdded");
    // The recorder is not cleared between the rows, so one device and one group are the total of
    // all five requests, though each asked for a group.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->addMode, protocol::kAddBySerial);
    EXPECT_EQ(pushes.count("groupAdded"), 1u);
}

TEST_F(DeviceAddTest, BodyRefusalsFailTheWholeRequest)
{
    struct Case {
        const char* what;
        protocol::DeviceAddReq req;
    };
    protocol::DeviceAddReq noAddress = addRequest({}, false);
    noAddress.alias = "Cam";
    // The empty third argument takes the place of the default password.
    protocol::DeviceAddReq noPassword = addRequest({kD1}, false, "");
    protocol::DeviceAddReq badPort = addRequest({kD1}, false);
    // 70000 is above 65535, the highest TCP port.
    badPort.port = 70000;
    const Case cases[] = {{"no address", noAddress}, {"empty password", noPassword}, {"port", badPort}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        protocol::DeviceResultListData out;
        // The layer refuses before sending, or the service answers 1-400: the
        // whole request fails, nothing is added.
        EXPECT_FALSE(tirel::CAddDevice::request(out, c.req));
        // Unlike a refusal by the site, where the call succeeds and the device's entry holds the
        // code, a bad body leaves no entries.
        EXPECT_TRUE(out.deviceResultList.empty());
    }
    quiet();
    EXPECT_EQ(pushes.count("deviceAdded"), 0u);
}

TEST_F(DeviceAddTest, RefreshAfterTheSiteGainedAChannelPushesChannelAdded)
{
    protocol::DeviceResultListData out;
    ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest({kD1}, false)));
    ASSERT_EQ(out.deviceResultList.at(0).code, "0-0");
    // The add's own log-in push is waited for here, so that after the clear below a "deviceLogin"
    // can only come from the refresh.
    ASSERT_TRUE(pushes.waitFor("deviceLogin"));

    // The site file gains a second channel on D1.
    std::string site = readFile(sitePath);
    const std::string marker = "\"channels\": [";
    // Finds the first channel array in the file. This works as long as D1's is the first and is
    // written with exactly this spacing.
    const std::size_t at = site.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The object ends with a comma because it goes in front of the channels already there, so the
    // array must not be empty.
    const std::string added = "{\"no\": 2, \"guid\": \"{5A1E0000-0000-4000-8100-000000000102}\", \"name\": \"Optical\", "
                              "\"kind\": \"optical\", \"streams\": {\"main\": {\"w\": 640, \"h\": 480, \"fps\": 25}}},";
    site.insert(at + marker.size(), added);
    writeSite(site);
    pushes.clear();

    ASSERT_TRUE(tirel::CRefreshDevices::request());
    ASSERT_TRUE(pushes.waitFor("channelAdded"));
    const auto channels = pushes.all<protocol::ChannelAddedNotifyData>("channelAdded");
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0]->guid, "{5A1E0000-0000-4000-8100-000000000102}");
    EXPECT_EQ(channels[0]->deviceGuid, kD1Guid);
    EXPECT_GE(pushes.count("deviceLogin"), 1u);

    // A second refresh finds nothing new.
    pushes.clear();
    // This refresh names D1 by its GUID. Its log-in push shows that the device was visited before
    // the absence of a channel push is checked.
    ASSERT_TRUE(clientframework::CRefreshDeviceComm::Request(kD1Guid));
    ASSERT_TRUE(pushes.waitFor("deviceLogin"));
    quiet();
    EXPECT_EQ(pushes.count("channelAdded"), 0u);
}

// Bodies sent as they are, past the client's own checks: a NUL inside a text
// is refused (the parser would cut "/dev/ttyUSB0" off at it and add that
// device), and a body without "addMode" fails with the validator's empty
// text, nothing else.
TEST_F(DeviceAddTest, RawBodiesWithANulOrWithoutAddModeAreRefused)
{
    namespace r = protocol::routes;
    CRawSession raw("device-add-bodies");
    ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    std::string target;
    ASSERT_TRUE(r::ComposePath(target, r::kDeviceAdd, {}));
    // One session id is made here and serves all the posts of this test.
    target += "?SID=" + percentEncode(raw.sid(raw.serverNow()));
    struct Case {
        const char* what;
        std::string body;
        const char* msg; // null: any text
    };
    const Case cases[] = {
        {"escaped NUL after the port", R"({"deviceAddReq":{"addMode":2,"alias":"F","comPort":"/dev/ttyUSB0\u0000","comDevAddr":1}})", nullptr},
        {"escaped NUL inside the port", R"({"deviceAddReq":{"addMode":2,"alias":"F","comPort":"/dev/ttyUSB0\u0000x","comDevAddr":1}})", nullptr},
        {"raw NUL", std::string(R"({"deviceAddReq":{"addMode":2,"alias":"F","comPort":"/dev/ttyUSB0)") + '\0' + R"(","comDevAddr":1}})", nullptr},
        {"no addMode", R"({"deviceAddReq":{"alias":"Cam","addressList":["127.0.10.11"],"port":8000}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawReply reply = rawRequest(service.httpPort(), "POST", target, c.body);
        EXPECT_EQ(reply.code(), "1-400") << reply.body;
        if (c.msg) {
            cJSON* root = cJSON_Parse(reply.body.c_str());
            const cJSON* msg = root ? cJSON_GetObjectItemCaseSensitive(root, "msg") : nullptr;
            // cJSON_IsString() is false for null as well, so a body that does not parse and one
            // without "msg" both stop here, before valuestring is read.
            ASSERT_TRUE(cJSON_IsString(msg)) << reply.body;
            EXPECT_STREQ(msg->valuestring, c.msg);
            cJSON_Delete(root);
        }
    }
    // A backslash before "u0000" is text, not a NUL: that port simply is not there.
    const RawReply text = rawRequest(service.httpPort(), "POST", target,
        R"({"deviceAddReq":{"addMode":2,"alias":"F","comPort":"/dev/ttyUSB0\\u0000","comDevAddr":1}})");
    // The request itself passes, and the device's own entry carries the refusal, so 17-4501 is
    // searched for in the body.
    EXPECT_EQ(text.code(), "0-0") << text.body;
    EXPECT_NE(text.body.find("17-4501"), std::string::npos) << text.body;
    quiet();
    EXPECT_EQ(pushes.count("deviceAdded"), 0u);
}

// A GUID listed twice is one device: each copy says it was deleted.
TEST_F(DeviceAddTest, AGuidListedTwiceIsDeletedOnceAndBothCopiesSaySo)
{
    protocol::DeviceResultListData added;
    ASSERT_TRUE(clientframework::CAddDevice::request(added, addRequest({kD1}, false)));
    ASSERT_EQ(added.deviceResultList.at(0).code, "0-0");
    protocol::DeviceList list;
    list.guidList = {kD1Guid, kD1Guid};
    protocol::DeviceResultListData out;
    ASSERT_TRUE(tirel::CDeleteDevice::request(out, list)) << lastPair().first << "-" << lastPair().second;
    ASSERT_EQ(out.deviceResultList.size(), 2u);
    for (const protocol::DeviceResult& result : out.deviceResultList) {
        EXPECT_EQ(result.guid, kD1Guid);
        EXPECT_EQ(result.code, "0-0");
    }
    // The first push is waited for, then the quiet time gives a second one the chance to show up
    // before exactly one is required.
    ASSERT_TRUE(pushes.waitFor("deviceRemoved"));
    quiet();
    EXPECT_EQ(pushes.count("deviceRemoved"), 1u);
    protocol::DeviceResponseListData left;
    protocol::DeviceQueryCondition all;
    all.queryType = 1;
    ASSERT_TRUE(clientframework::CGetDevicesComm::Request(left, all));
    // The list is read back, so the device is shown to be gone from the service and not just
    // reported as deleted.
    EXPECT_TRUE(left.deviceResponseList.empty());
}

} // namespace
