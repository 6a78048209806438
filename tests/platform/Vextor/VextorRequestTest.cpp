// Each typed request of the communication layer against a scripted HTTP
// adapter: the method, path and body it sends, the reply it fills, and how it
// fails.

#include <functional>
#include <future>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Vextor/AlarmComm.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/FrameworkComm.h"
#include "platform/Vextor/GroupComm.h"
#include "platform/Vextor/GuardComm.h"
#include "platform/Vextor/LogComm.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

using namespace protocol;
using Base::Error::ErrorCode;
using bodytest::Compact;
using vextortest::ScriptedHttpClient;
using vextortest::VextorSession;

namespace {

// One table row: the scripted reply goes in, and the recorded request and a text built from the
// filled reply are compared with the row. Turning each reply type into one string lets a single
// test body serve all the rows.
struct RequestCase {
    const char* name;
    int method;
    const char* path;
    // A null pointer differs from "": with "" the sent body must be empty, while null makes the
    // test compare just the start of the body, as the SearchLogs row needs.
    const char* body;  // compact JSON of the request body, "" for none
    bool raw;          // the reply is raw bytes rather than an envelope
    // Converted to std::string from a C string, so the scripted bytes end at the first zero byte.
    // Picture bytes used in a row must therefore contain none.
    const char* reply; // "data" object, or the raw bytes
    // Makes the request; returns its result and writes what it filled.
    std::function<bool(std::string& filled)> call;
    const char* filled;
};

// The adjacent raw literals join without any separator, so the commas at the ends of the pieces
// belong to the JSON. The sent body is compared as text, which makes key order and spelling count,
// "reponseTime" included. The row sets just emissivity 950 and tempUnit 1; the zeros are what goes
// out for untouched members.
#define TEMP_REQ                                                                                                       \
    R"({"comDeviceTempParamReq":{"colorMode":0,"emissivity":950,"slope":0,"tempUnit":1,"reponseTime":0,)"            \
    R"("csignalattenuationratio":0,"aimingLaserMode":0,"upperLimitAlarm":0,"lowerLimitAlarm":0,)"                     \
    R"("alarmdeadbandcoefficientsetup":0,"analogSpanStartTemp1":0,"analogSpanEndTemp1":0,"analogOutputMode1":0,)"    \
    R"("analogSpanStartTemp2":0,"analogSpanEndTemp2":0,"analogOutputMode2":0}})"

// Every row is expected to cause exactly one send and so scripts one reply. A new request type
// needs only a new row here; the test body stays the same.
const RequestCase kCases[] = {
    {"AddDevice", 1, "/atelon/v1/deviceManagement/devices",
     R"({"deviceAddReq":{"alias":"cam","addMode":0,"addressList":["127.0.0.9"],"port":8000,"username":"admin",)"
     R"("password":"enc:pw","importGroup":true,"comPort":"","comDevAddr":0}})",
     false, R"({"deviceResultList":[{"guid":"G1","code":"1-0"}]})",
     [](std::string& filled) {
         // The password is sent as "enc:pw", yet the caller's own struct must still hold "pw"
         // after the call. That is why req.password is appended to the filled text, giving "G1 1-0
         // pw".
         DeviceAddReq req;
         req.alias = "cam";
         req.addressList = {"127.0.0.9"};
         req.port = 8000;
         req.username = "admin";
         req.password = "pw";
         req.importGroup = true;
         DeviceResultListData out;
         const bool ok = tirel::CAddDevice::request(out, req);
         // at(0) throws when the list stayed empty, so a reply that was not parsed fails the row
         // instead of reading out of bounds. The same holds for the other rows that use at(0).
         filled = out.deviceResultList.at(0).guid + " " + out.deviceResultList.at(0).code + " " + req.password;
         return ok;
     },
     "G1 1-0 pw"},
    {"DeleteDevice", 3, "/atelon/v1/deviceManagement/devices", R"({"deviceList":{"guidList":["G1","G2"]}})", false,
     R"({"deviceResultList":[{"guid":"G1"},{"guid":"G2"}]})",
     [](std::string& filled) {
         // Two ids go out in one request body, and the reply holds one result for each, hence the
         // size "2".
         DeviceList list;
         list.guidList = {"G1", "G2"};
         DeviceResultListData out;
         const bool ok = tirel::CDeleteDevice::request(out, list);
         filled = std::to_string(out.deviceResultList.size());
         return ok;
     },
     "2"},
    {"SearchComDevice", 2, "/atelon/v1/deviceManagement/comDevices",
     R"({"searchComDeviceReq":{"comPort":"COM3","baudRate":9600,"byteSize":8,"stopBits":1,"parity":0,)"
     R"("decoderType":0,"decoderAddr":2,"crcRepalyMode":0}})",
     false, R"({"deviceResultList":[{"comSlaveDevAddr":2}]})",
     [](std::string& filled) {
         // byteSize 8 and stopBits 1 in the expected body are not set here, so the row also pins
         // the values that are sent for members the caller leaves alone.
         SearchComDeviceReq req;
         req.comPort = "COM3";
         req.baudRate = 9600;
         req.decoderAddr = 2;
         DeviceResultListData out;
         const bool ok = tirel::CSearchComDevice::request(out, req);
         filled = std::to_string(out.deviceResultList.at(0).comSlaveDevAddr);
         return ok;
     },
     "2"},
    // Ids are percent-encoded: a "/" or "?" in an id cannot reach another route.
    {"ComDeviceTempParam", 2, "/atelon/v1/deviceManagement/devices/D%2F1%3Fx%3D1/tempParams", "", false,
     R"({"emissivity":950,"upperDeviceTemp":1800})",
     [](std::string& filled) {
         // In "D/1?x=1" the "/" becomes %2F, the "?" %3F and the "=" %3D, so the whole id stays
         // one path segment ahead of /tempParams.
         ComDeviceTempParam out;
         const bool ok = tirel::CComDeviceTempParam::request(out, "D/1?x=1");
         filled = std::to_string(out.emissivity) + " " + std::to_string(out.upperDeviceTemp);
         return ok;
     },
     "950 1800"},
    {"ComDeviceSetTempParam", 1, "/atelon/v1/deviceManagement/devices/D1/tempParams", TEMP_REQ, false,
     R"({"emissivity":950,"errorCode":0})",
     [](std::string& filled) {
         // The parameters lie directly in the reply's "data" object, while the request wraps them
         // in "comDeviceTempParamReq". The two directions therefore use different types.
         ComDeviceTempParamReq req;
         req.emissivity = 950;
         req.tempUnit = 1;
         ComDeviceTempParam out;
         const bool ok = tirel::CComDeviceSetTempParam::request(out, req, "D1");
         filled = std::to_string(out.emissivity);
         return ok;
     },
     "950"},
    {"GetSingleDevice", 2, "/atelon/v1/deviceManagement/devices/D1",
     R"({"deviceQueryCondition":{"queryType":2,"deviceCategoryFilterList":[],"deviceFieldFilterList":[],)"
     R"("resourceFieldFilterList":[]}})",
     false, R"({"deviceResponse":{"alias":"Kiln","addMode":0,"password":"enc:secret"}})",
     [](std::string& filled) {
         // Filter lists left empty are still sent, as [], not dropped from the body. On the way
         // back the password "enc:secret" must reach the caller decrypted, as "secret".
         DeviceQueryCondition cond;
         cond.queryType = 2;
         DeviceResponseData out;
         const bool ok = tirel::CGetSingleDevicesComm::request(out, cond, "D1");
         filled = out.deviceResponse.alias + " " + out.deviceResponse.password;
         return ok;
     },
     "Kiln secret"},
    {"ModDeviceSendsChangedKeysOnly", 1, "/atelon/v1/deviceManagement/devices/D1",
     R"({"deviceBasicInfo":{"alias":"Kiln 2","password":"enc:new"}})", false, "{}",
     [](std::string& filled) {
         // addMode and port are set but missing from the expected body: with mode 1, just the
         // members named in items are sent. The password is among them, so it goes out encrypted.
         DeviceBasicInfo info;
         info.alias = "Kiln 2";
         info.addMode = 0;
         info.port = 8000;
         info.password = "new";
         info.mode = 1;
         info.items = {"alias", "password"};
         // Copied before the call, so this text says nothing about the reply. The row rests on the
         // returned result and the recorded body.
         filled = info.password;
         return tirel::CModDevice::request(info, "D1");
     },
     "new"},
    {"ComPortHotPlug", 1, "/atelon/v1/deviceManagement/comPorts/hotplug",
     R"({"serialPortHotPlugEventNotify":{"comPort":"COM4","change":1}})", false, "{}",
     [](std::string&) {
         // The request has no output parameter, so filled stays empty and the row checks the
         // result and what was sent.
         SerialPortHotPlugEventNotify notice;
         notice.comPort = "COM4";
         notice.change = 1;
         return tirel::CComPortHotPlugNotify::request(notice);
     },
     ""},
    {"RefreshSingleDevice", 1, "/atelon/v1/deviceManagement/devices/D%2F1/refresh", "", false, "{}",
     [](std::string& filled) {
         // The fixed text merely matches the row's last column, since there is no reply data to
         // show. The "/" inside the id is encoded, while the one before "refresh" remains a real
         // separator.
         filled = "sent";
         return tirel::CRefreshSingleDevice::request("D/1");
     },
     "sent"},
    {"RefreshDevices", 1, "/atelon/v1/deviceManagement/devices/refresh", "", false, "{}",
     [](std::string& filled) {
         filled = "sent";
         return tirel::CRefreshDevices::request();
     },
     "sent"},
    {"ChannelInfo", 2, "/atelon/v1/deviceManagement/devices/D1/channels/2", "", false,
     R"({"channelInfo":{"name":"Thermal","no":2,"enablePicture":true}})",
     [](std::string& filled) {
         // The channel number is passed as text, like the device id, because both become path
         // segments. to_string turns the bool enablePicture into "1".
         ChannelInfoData out;
         const bool ok = tirel::CGetChannelInfoComm::request(out, "D1", "2");
         filled = out.channelInfo.name + " " + std::to_string(out.channelInfo.enablePicture);
         return ok;
     },
     "Thermal 1"},
    {"DeviceGuards", 2, "/atelon/v1/deviceManagement/guards", "", false,
     R"({"deviceGuardStateList":[{"guid":"G","autoGuard":true,"guard":false,"code":"50-7"}]})",
     [](std::string& filled) {
         // "50-7" is the code of one device inside a successful "0-0" envelope. It is handed to
         // the caller as text and does not make the request itself fail.
         DeviceGuardStateListData out;
         const bool ok = tirel::CGetDeviceGuards::request(out);
         filled = out.deviceGuardStateList.at(0).code;
         return ok;
     },
     "50-7"},
    {"ModifyDeviceGuards", 1, "/atelon/v1/deviceManagement/guards",
     R"({"deviceGuard":{"guardList":[{"deviceGuid":"G","autoGuard":true}]}})", false,
     R"({"guardResultList":[{"deviceGuid":"G","guard":true,"errorCode":"0-0"}]})",
     [](std::string& filled) {
         // The order nests twice: guards go into guardList, and the list goes out under
         // "deviceGuard". The new state is read from the reply's result list, not from the order.
         Guard guard;
         guard.deviceGuid = "G";
         guard.autoGuard = true;
         DeviceGuard order;
         order.guardList = {guard};
         GuardResultListData out;
         const bool ok = tirel::CModifyDeviceGuards::request(out, order);
         filled = std::to_string(out.guardResultList.at(0).guard);
         return ok;
     },
     "1"},
    {"AllAlarmOutputs", 2, "/atelon/v1/deviceManagement/alarmOutputs", "", false,
     R"({"alarmOutputInfo":{"alarmOutputParamList":[{"guid":"O1","state":1,"deviceIp":"127.0.0.9"}]}})",
     [](std::string& filled) {
         // The list sits two levels down, under "alarmOutputInfo" and then "alarmOutputParamList",
         // so the output type has a wrapper of its own.
         AlarmOutputInfoData out;
         const bool ok = tirel::CAlarmoutputComm::requestAllDeviceAlarmoutput(out);
         const AlarmOutputParam& p = out.alarmOutputInfo.alarmOutputParamList.at(0);
         filled = p.guid + " " + std::to_string(p.state) + " " + p.deviceIp;
         return ok;
     },
     "O1 1 127.0.0.9"},
    {"AlarmOutputControl", 1, "/atelon/v1/deviceManagement/devices/D1/alarmOutputs/O%201",
     R"({"alarmOutputControl":{"enable":true}})", false, "{}",
     [](std::string&) {
         // Both ids go into the path and just the switch goes into the body. The space in "O 1"
         // must become %20, because a "+" would not stand for a space in a path.
         AlarmOutputControl control;
         control.enable = true;
         return tirel::CAlarmoutputComm::requestControl("D1", "O 1", control);
     },
     ""},
    {"PictureFromStorage", 2, "/atelon/v1/alarmManagement/picStorage/pictures",
     R"({"picStorageSource":{"picUrl":"store/2026/a.jpg"}})", true, "\xFF\xD8\xFF\xE0jpeg",
     [](std::string& filled) {
         // On a raw route the reply bytes go to the caller unchanged, so filled itself is the
         // output. The bytes are not valid UTF-8, which shows that no text conversion takes place
         // on the way.
         PicStorageSource source;
         source.picUrl = "store/2026/a.jpg";
         return tirel::CGetPicFromPicStorage::request(filled, source);
     },
     "\xFF\xD8\xFF\xE0jpeg"},
    {"AlarmPictureByGuid", 2, "/atelon/v1/alarmManagement/alarmPictures/1A2B", "", true, "0001-x-y-z-w-store/b.jpg",
     [](std::string& filled) { return tirel::CGetAlarmPicByGUID::request(filled, "1A2B"); },
     "0001-x-y-z-w-store/b.jpg"},
    {"AlarmLogs", 2, "/atelon/v1/alarmManagement/alarmLogs",
     R"({"alarmLogCondition":{"queryGuid":"q","isCancel":false,"isQuery":false,"alarmQueryCondition":)"
     R"({"beginTime":"","endTime":"","deviceType":0,"objectGuidList":[]},"alarmLogFilterCondition":)"
     R"({"pageSize":0,"pageNo":0,"pageChangeOnly":true,"sortRole":"time","descending":true}}})",
     false, R"({"alarmLogResponseData":{"queryGuid":"q","responseState":1,"alarmLogResponse":{"total":7}}})",
     [](std::string& filled) {
         // Four members are set, but the expected body holds the complete nested structure,
         // including empty times and an empty objectGuidList. Untouched members are sent, not left
         // out.
         AlarmLogCondition cond;
         cond.queryGuid = "q";
         cond.alarmLogFilterCondition.pageChangeOnly = true;
         cond.alarmLogFilterCondition.sortRole = "time";
         cond.alarmLogFilterCondition.descending = true;
         AlarmLogResponseDataData out;
         const bool ok = tirel::CGetAlarmLogs::request(out, cond);
         filled = std::to_string(out.alarmLogResponseData.alarmLogResponse.total);
         return ok;
     },
     "7"},
    {"SearchLogs", 2, "/atelon/v1/log/logs", nullptr, false,
     R"({"total":3,"logDataList":[{"userName":"op"}],"logFilterConditionSupported":{"userNameList":["op"]}})",
     [](std::string& filled) {
         // This row has no expected body, so the test checks that the body starts with the
         // "logCodition" wrapper and isQuery true. Changing isQuery here would break that check.
         LogCodition cond;
         cond.isQuery = true;
         LogFilterConditionSupportedData out;
         const bool ok = tirel::CSearchFilterLogsComm::request(out, cond);
         filled = std::to_string(out.total) + " " + out.logDataList.at(0).userName + " " +
                  out.logFilterConditionSupported.userNameList.at(0);
         return ok;
     },
     "3 op op"},
    {"LogBackup", 2, "/atelon/v1/log/logs/backup", "", false, R"({"logDataList":[{"time":"t1"},{"time":"t2"}]})",
     [](std::string& filled) {
         // The reply type is the one SearchLogs fills, but this reply carries neither a total nor
         // the supported filters. Keys that are absent must not make the request fail.
         LogFilterConditionSupportedData out;
         const bool ok = tirel::CLogBackupComm::request(out);
         filled = std::to_string(out.logDataList.size());
         return ok;
     },
     "2"},
    {"AllUsersBasicInfo", 2, "/atelon/v1/framework/users", "", false,
     R"({"userInfoList":[{"guid":"U1","sname":"enc:admin","type":1},{"guid":"U2","sname":"enc:op","type":3}]})",
     [](std::string& filled) {
         // The names arrive encrypted and have to be decrypted for every user in the list, not
         // just the first, which is why the row has two.
         UserInfoListData out;
         const bool ok = tirel::CGetAllUserBasicInfoComm::request(out);
         // Appending works because the test passes in an empty string. Each user leaves a trailing
         // space, so the expected text ends in one as well.
         for (const UserInfo& u : out.userInfoList)
             filled += u.guid + "=" + u.sname + " ";
         return ok;
     },
     "U1=admin U2=op "},
    {"ServerLanguage", 1, "/atelon/v1/framework/system/language", R"({"setserverlang":{"langType":1}})", false, "{}",
     [](std::string& filled) {
         Setserverlang body;
         body.langType = 1;
         filled = "sent";
         return tirel::CSetServerLang::request(body);
     },
     "sent"},
    {"ServerClose", 1, "/atelon/v1/framework/system/close", "", false, "{}",
     [](std::string& filled) {
         filled = "sent";
         return tirel::CFrameworkServerClose::request();
     },
     "sent"},
    {"AllGroups", 2, "/atelon/v1/resourceManagement/groups",
     R"({"queryGroupCondition":{"containElements":true,"elementType":1,"additionalFieldList":[]}})", false,
     R"({"groupList":[{"guid":"G1","name":"Kiln","elementList":[{"guid":"E1"},{"guid":"E2"}]},{"guid":"G2"}]})",
     [](std::string& filled) {
         // G2 comes without an elementList and must give a group with no elements, so its part of
         // the text is just "G2:".
         QueryGroupCondition cond;
         cond.containElements = true;
         cond.elementType = 1;
         GroupListData out;
         const bool ok = tirel::CGetAllGroupsComm::request(out, cond);
         for (const Group& g : out.groupList) {
             filled += g.guid + ":";
             for (const Element& e : g.elementList)
                 filled += e.guid + ",";
         }
         return ok;
     },
     "G1:E1,E2,G2:"},
    {"GroupSingleElement", 2, "/atelon/v1/resourceManagement/groups/G%201/elements/E%2F1",
     R"({"querySingleElementCondition":{"additionalFieldList":["extInfo"]}})", false,
     R"({"guid":"E/1","name":"Thermal","extInfo":"{\"cameraExtInfo\":{\"rotateType\":2}}"})",
     [](std::string& filled) {
         // extInfo is JSON carried inside a JSON string. It is unescaped once and handed over as
         // text, not parsed into members. The ids are encoded in the path but plain in the reply,
         // so "E/1" comes back as it is.
         QuerySingleElementCondition cond;
         cond.additionalFieldList = {"extInfo"};
         Element out;
         const bool ok = tirel::CGetGroupSingleElementComm::request(out, "G 1", "E/1", cond);
         filled = out.guid + " " + out.name + " " + out.extInfo;
         return ok;
     },
     "E/1 Thermal {\"cameraExtInfo\":{\"rotateType\":2}}"},
};

// Holds no state of its own. Each test builds its adapters and its session locally, so no row can
// see another row's requests or leftover replies.
class TypedRequest : public ::testing::TestWithParam<RequestCase> {};

} // namespace

// Scripts the row's reply, makes its call through a freshly started layer, then checks the filled
// text first and the recorded request second.
TEST_P(TypedRequest, SendsMethodPathAndBodyAndFillsTheReply)
{
    const RequestCase& c = GetParam();
    // Both adapters are declared before the session and so outlive it: locals are destroyed in
    // reverse order, and the session's destructor stops the layer while the adapters still exist.
    ScriptedHttpClient http;
    vextortest::VisibleEncryption encryption;
    VextorSession session(&http, &encryption);
    ASSERT_TRUE(session.started);
    if (c.raw)
        http.pushRaw(c.reply);
    else
        http.pushData(c.reply);

    std::string filled;
    // Asserted, because the checks below would say little about a request that had already failed.
    ASSERT_TRUE(c.call(filled));
    EXPECT_EQ(filled, c.filled);

    const auto sent = http.sent();
    // Must be an ASSERT, since sent[0] is read next and would be out of range if nothing had been
    // sent. It also catches a request that is sent twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, c.method);
    EXPECT_EQ(sent[0].path, c.path);
    // One timeout applies to every request in the table, so it is a constant here and not a
    // column.
    EXPECT_EQ(sent[0].timeout, 15000);
    if (c.body) // null: only the wrapper is checked
        EXPECT_EQ(Compact(sent[0].body), c.body);
    else
        EXPECT_EQ(Compact(sent[0].body).rfind(R"({"logCodition":{"isQuery":true,)", 0), 0u) << sent[0].body;
}

// The row's name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(AllRequests, TypedRequest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// One way for a request to fail: what the adapter answers, and the last error the caller must then
// find.
struct FailureCase {
    const char* name;
    vextortest::ScriptedReply reply;
    ErrorCode expected;
};

// An error set by the adapter reaches the caller unchanged, and an adapter that fails without
// setting one gets the layer's own send error. An envelope code is split at the dash, so "1-450"
// becomes ErrorCode(1, 450). Replies that cannot be read as an envelope, or that are empty where
// data is expected, all end as 2-802.
const FailureCase kFailures[] = {
    {"AdapterError", {false, "", ErrorCode(64, 111)}, ErrorCode(64, 111)},
    {"AdapterFailsSilently", {false, "", ErrorCode()}, ErrorCode(tirel::kErrorModule, tirel::kErrorSendFailed)},
    {"EnvelopeError", {true, R"({"code":"1-450","msg":"no such device","data":{}})", {}}, ErrorCode(1, 450)},
    {"EnvelopeWithoutCode", {true, R"({"msg":"","data":{}})", {}}, ErrorCode(2, 802)},
    {"ReplyNotJson", {true, "<html>busy</html>", {}}, ErrorCode(2, 802)},
    {"EmptyReplyWhereDataIsExpected", {true, "", {}}, ErrorCode(2, 802)},
};

// A second suite is needed because its parameter type differs from that of TypedRequest.
class FailingRequest : public ::testing::TestWithParam<FailureCase> {};

} // namespace

// A single request type stands for all here. It expects data in the reply, which is what turns the
// empty reply into an error.
TEST_P(FailingRequest, SetsTheLastErrorAndReturnsFalse)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    http.push(GetParam().reply);
    // Clears what earlier tests left behind, so the code compared below must come from this
    // request.
    Base::Error::SetLastError(0, 0);
    ChannelInfoData out;
    EXPECT_FALSE(tirel::CGetChannelInfoComm::request(out, "D1", "1"));
    EXPECT_EQ(Base::Error::GetLastError(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailingRequest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the EmptyReplyWhereDataIsExpected row: with no output to fill, an empty reply
// counts as success.
TEST(VextorRequestTest, EnvelopeOnlyRequestAcceptsAnEmptyReply)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    http.pushRaw("");
    SerialPortHotPlugEventNotify notice;
    EXPECT_TRUE(tirel::CComPortHotPlugNotify::request(notice));
}

// A raw route has to tell picture bytes from an envelope. An envelope with an error code passes
// that code on; a "0-0" envelope still brings no picture and fails with 2-802.
TEST(VextorRequestTest, RawRoutesFailOnAnEnvelopeOrAnEmptyReply)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    // A marker value: if it survives all three failures, the output string is left alone when a
    // request fails.
    std::string picture = "untouched";

    http.pushRaw(R"({"code":"1-404","msg":"no picture","data":{}})");
    EXPECT_FALSE(tirel::CGetAlarmPicByGUID::request(picture, "G"));
    EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(1, 404));

    http.pushRaw(R"({"code":"0-0","msg":"","data":{}})");
    EXPECT_FALSE(tirel::CGetAlarmPicByGUID::request(picture, "G"));
    EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(2, 802));

    http.pushRaw("");
    EXPECT_FALSE(tirel::CGetAlarmPicByGUID::request(picture, "G"));
    EXPECT_EQ(picture, "untouched");
}

// An empty id would leave a hole in the path, so the request is refused before the adapter is
// called. No reply is scripted: a request that got through would fail with 64-111 and show up in
// sent().
TEST(VextorRequestTest, RequestsThatCannotNameTheirResourceSendNothing)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    ChannelInfoData out;
    EXPECT_FALSE(tirel::CGetChannelInfoComm::request(out, "", "1"));
    EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(tirel::kErrorModule, tirel::kErrorBadArgument));
    std::string picture;
    EXPECT_FALSE(tirel::CGetAlarmPicByGUID::request(picture, ""));
    EXPECT_TRUE(http.sent().empty());
}

// Covers no adapter at all, a change that leaves the password out, and an adapter that fails. A
// password that cannot be encrypted must stop the request, never go out as plain text.
TEST(VextorRequestTest, PasswordsNeedTheEncryptionAdapter)
{
    ScriptedHttpClient http;
    DeviceAddReq req;
    req.password = "pw";
    DeviceResultListData out;
    {
        // The inner block stops this session before the next one starts. Starts are counted, so
        // overlapping sessions would not give the second one a clean start with its own adapter.
        VextorSession noEncryption(&http);
        EXPECT_FALSE(tirel::CAddDevice::request(out, req));
        EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(tirel::kErrorModule, tirel::kErrorNoEncryption));

        // A change that does not send the password needs no key.
        DeviceBasicInfo rename;
        rename.alias = "x";
        rename.password = "pw";
        rename.mode = 1;
        rename.items = {"alias"};
        // Scripted only now, because the refused request above must not use up a reply.
        http.pushData("{}");
        EXPECT_TRUE(tirel::CModDevice::request(rename, "D1"));
    }
    // Declared ahead of the session that uses it, so that it is destroyed after the layer has
    // stopped.
    vextortest::VisibleEncryption failing;
    failing.fail = true;
    VextorSession session(&http, &failing);
    EXPECT_FALSE(tirel::CAddDevice::request(out, req));
    // The adapter's own error comes through, not the layer's kErrorNoEncryption, so callers can
    // tell a missing adapter from a failing one.
    EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(17, 6));
    EXPECT_EQ(http.sent().size(), 1u); // only the rename went out
}

TEST(VextorInitTest, StartsAreCountedAndTheLastStopForgetsTheAdapters)
{
    ScriptedHttpClient http;
    tirel::VextorInitParams none;
    // The HTTP adapter is required: a start without one is refused. The encryption adapter is
    // optional, as the successful start below shows.
    EXPECT_FALSE(tirel::VextorInit(none));

    tirel::VextorInitParams params;
    params.httpClient = &http;
    ASSERT_TRUE(tirel::VextorInit(params));
    // The count goes to 2 here and back to 1 with the first stop, so the request that follows must
    // still work. The second stop brings it to 0.
    ASSERT_TRUE(tirel::VextorInit(params));
    tirel::VextorUnInit();
    http.pushData(R"({"deviceGuardStateList":[]})");
    DeviceGuardStateListData out;
    EXPECT_TRUE(tirel::CGetDeviceGuards::request(out));

    tirel::VextorUnInit();
    tirel::VextorUnInit(); // one too many: nothing happens
    EXPECT_FALSE(tirel::CGetDeviceGuards::request(out));
    EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(tirel::kErrorModule, tirel::kErrorNotInitialised));
    // The request made after the last stop failed inside the layer, so the adapter still has just
    // the one from before.
    EXPECT_EQ(http.sent().size(), 1u);
}

// The hook holds a request inside the adapter while another thread stops the layer. The stop may
// return only once that request is done, since the caller is free to destroy the adapter
// afterwards.
TEST(VextorInitTest, TheLastStopWaitsForARequestInFlight)
{
    ScriptedHttpClient http;
    std::promise<void> inSend;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Installed before any thread starts, because onSend is not guarded by the client's mutex. It
    // allows one send only: a second set_value on the same promise would throw.
    http.onSend = [&] {
        inSend.set_value();
        released.wait();
    };
    http.pushData(R"({"deviceGuardStateList":[]})");
    tirel::VextorInitParams params;
    params.httpClient = &http;
    ASSERT_TRUE(tirel::VextorInit(params));

    // launch::async is needed. With the default policy the call could be deferred until get(), and
    // the wait on inSend below would never end.
    auto request = std::async(std::launch::async, [] {
        DeviceGuardStateListData out;
        return tirel::CGetDeviceGuards::request(out);
    });
    // Makes sure the request is already inside the adapter; otherwise the stop could run first and
    // the request would find the layer stopped.
    inSend.get_future().wait();
    auto stop = std::async(std::launch::async, [] { tirel::VextorUnInit(); });
    // A timeout here means the stop is still waiting. It has to be an EXPECT: an ASSERT would
    // return before the release, and the destructors of the async futures would then block forever
    // on the held request.
    EXPECT_EQ(stop.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    release.set_value();
    ASSERT_EQ(stop.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The request that was held must still finish normally with its reply, although a stop was
    // already pending.
    EXPECT_TRUE(request.get());
}
