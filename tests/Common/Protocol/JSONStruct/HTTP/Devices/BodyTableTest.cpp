// Every body of the device, channel, preset, guard, alarm output,
// pass-through, alarm, alarm log and operation log API against its key table:
// the default build (keys, order, defaults), the wire type name, reading every
// key in another letter case (first match wins), reading values of the wrong
// kind, and which keys a parse records.

#include <functional>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/AlarmJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PassThroughJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Json;

namespace {

// Runs one set of checks over a table of bodies, with the concrete body type hidden behind three
// stored functions. Case<T> wraps a type into such a record, Cases() collects the records once,
// and the parameterized suite at the end hands each record to every test. The text of a fresh
// build is the centre of it: it is the expected output of the default checks, and the other parse
// checks derive both their input and their expected result from it. Changing a body's keys, their
// order or a default therefore means changing one text here.
struct BodyCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and use
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* typeName;    // null for replies
    // False for bodies that read their values but leave parsedKeys empty, such as the log bodies;
    // the tests then expect an empty set.
    bool recordsKeys;
    // Must match the printed build character for character, including key order. The kind of each
    // default value also tells the tests what kind of value the key takes.
    std::string defaults;    // compact build of a fresh body
    std::function<std::string()> buildFresh;
    // Gives null for a type that is not a request, which the test compares with a null typeName.
    std::function<const char*()> wireName;
    // Parses `in` into a fresh body; returns its build and the keys it recorded.
    std::function<std::string(const cJSON* in, std::unordered_set<std::string>& keys)> parseBuild;
};

// T is known only inside this function, where the lambdas fix it; afterwards all cases share one
// plain type and fit in one vector. T must be constructible without arguments and from a const
// cJSON pointer. The name, the wire name and the flag are passed by hand and not derived from T,
// so they act as an independent expectation.
template <class T>
BodyCase Case(const char* name, const char* typeName, bool recordsKeys, std::string defaults)
{
    // The three functions start empty and are set below; calling one before that would throw
    // std::bad_function_call.
    BodyCase c{name, typeName, recordsKeys, std::move(defaults), {}, {}, {}};
    // A new body for each call, so no test sees what another one parsed.
    c.buildFresh = [] { return bodytest::Built(T()); };
    c.wireName = []() -> const char* {
        // Decided at compile time: for a type without the request base the first branch is
        // discarded, so a reply body needs no GetTypeName. A body with both bases, such as
        // PicStorageSource, takes the first branch and has a name. The pointer outlives the
        // temporary body it came from, so the name has to live in storage that does not belong to
        // the body.
        if constexpr (std::is_base_of<IInboundData, T>::value)
            return T().GetTypeName();
        else
            return nullptr;
    };
    // Parsing happens in the constructor, and both results are taken from that one body, so the
    // keys and the build describe the same parse.
    c.parseBuild = [](const cJSON* in, std::unordered_set<std::string>& keys) {
        T body(in);
        // Assigns and does not merge: a set passed in twice holds only the keys of the latest
        // call.
        keys = bodytest::Recorded(body);
        return bodytest::Built(body);
    };
    return c;
}

// Defaults of the bodies that others hold.
#define LOGIN_FAIL R"({"lock":false,"retryTimes":0,"lockTime":0})"
// These texts are macros and not constants because adjacent string literals join at compile time,
// which lets one default be placed in the middle of another. LOGIN_FAIL is embedded here that way,
// and this text in turn appears in the bodies that hold a device response. The nested body
// contributes one top-level key, loginFailParam, to a total of 33.
#define DEVICE_RESPONSE                                                                                                \
    R"({"guid":"","alias":"","deviceCategory":0,"deviceType":0,"deviceClass":0,"addMode":0,"address":"","port":0,)"    \
    R"("username":"","password":"","serialNo":"","isOnline":false,"code":"","loginIp":"","loginPort":0,)"              \
    R"("loginFailParam":)" LOGIN_FAIL R"(,"startChanNo":0,"startDChanNo":0,"startTalkDChan":0,"audioChanNum":0,)"     \
    R"("encodeType":0,"softwareVersion":"","support":0,"support1":0,"support2":0,"support4":0,"multiStreamProto":0,)" \
    R"("encryptLevel":0,"sdkLoginMode":0,"channelList":[],"deviceTypeEx":0,"comConnParam":"","realTimeThermalType":0})"
// Shares several keys with the text below but in another order: this one starts with type and
// guid, the other with name and type. The comparison is by text, so one cannot stand in for the
// other.
#define CHANNEL R"({"type":0,"guid":"","name":"","no":0,"enable":false,"online":false,"enablePicture":false})"
#define CHANNEL_INFO                                                                                                   \
    R"({"name":"","type":0,"no":0,"enable":false,"online":false,"support":0,"support1":0,"support2":0,"support4":0,)"  \
    R"("multiStreamProto":0,"enablePicture":false,"enableAddInfo":false})"
// Used for the body itself and inside the modification request, so a new key has to be added only
// once.
#define DEVICE_BASIC R"({"alias":"","addMode":0,"address":"","port":0,"username":"","password":""})"
#define DEVICE_NAME R"({"alias":"","deviceCategory":0})"
// Sixteen members without the surrounding braces. The request adds just the braces, while the
// reply puts three more keys after the shared ones: its text goes on with a comma and
// lowerDeviceTemp. The spelling has to match the body's output letter for letter, reponseTime
// included.
#define TEMP16                                                                                                         \
    R"("colorMode":0,"emissivity":0,"slope":0,"tempUnit":0,"reponseTime":0,"csignalattenuationratio":0,)"             \
    R"("aimingLaserMode":0,"upperLimitAlarm":0,"lowerLimitAlarm":0,"alarmdeadbandcoefficientsetup":0,)"               \
    R"("analogSpanStartTemp1":0,"analogSpanEndTemp1":0,"analogOutputMode1":0,"analogSpanStartTemp2":0,)"              \
    R"("analogSpanEndTemp2":0,"analogOutputMode2":0)"
// Lists are written as [] when empty and are not left out, so objectGuidList appears in a fresh
// build too.
#define ALARM_QUERY R"({"beginTime":"","endTime":"","deviceType":0,"objectGuidList":[]})"
#define ALARM_FILTER R"({"pageSize":0,"pageNo":0,"pageChangeOnly":false,"sortRole":"","descending":false})"
// The record stands alone in one case and under the key common in another. Its occurTime is a
// text, so its default is "" and not 0.
#define ALARM_COMMON                                                                                                   \
    R"({"id":0,"guid":"","eventType":0,"occurTime":"","devName":"","devGUID":"","deviceCategory":0,"groupName":"",)"   \
    R"("objectName":"","objectType":0,"objectGUID":"","picUrl":"","detailInfo":""})"
// The list is empty in a fresh body, so the defaults of its elements do not appear here; they are
// checked by the element type's own case.
#define ALARM_PAGE R"({"total":0,"totalPages":0,"pageNo":0,"pageSize":0,"alarmLogDataList":[]})"
// Three levels deep once the outermost holder wraps it: the holder, this state and the page. The
// closing brace comes from the last literal, since ALARM_PAGE closes only itself.
#define ALARM_STATE R"({"queryGuid":"","responseState":0,"alarmLogResponse":)" ALARM_PAGE "}"
#define LOG_QUERY R"({"userGUIDList":[],"beginTime":"","endTime":"","logType":0})"
// Seventeen keys, where the two operate times stand between the lists logTypeList and
// userNameList; grouping them by kind would break the comparison.
#define LOG_FILTER                                                                                                     \
    R"({"pageSize":0,"pageNo":0,"pageChangeOnly":false,"filterKeyWord":"","sortRole":"","descending":false,)"          \
    R"("mainTypeList":[],"logTypeList":[],"operateBeginTime":"","operateEndTime":"","userNameList":[],)"              \
    R"("deviceNameList":[],"deviceCategoryList":[],"groupNameList":[],"elementNameList":[],"elementTypeList":[],)"    \
    R"("detailList":[]})"
// The nine list keys of the filter above, in the same relative order but without its paging,
// sorting and time keys.
#define LOG_SUPPORTED                                                                                                  \
    R"({"mainTypeList":[],"logTypeList":[],"userNameList":[],"deviceNameList":[],"deviceCategoryList":[],)"            \
    R"("groupNameList":[],"elementNameList":[],"elementTypeList":[],"detailList":[]})"

// The static inside the function is built on the first call, so the table is ready whenever the
// suite registration below asks for it, whatever the order in which globals are initialized.
const std::vector<BodyCase>& Cases()
{
    // Each entry pairs a type with its name, its wire type name or null, the recording flag and
    // the default text. Some defaults are not the empty value of their kind, such as baudRate
    // 115200, byteSize 8, or -1 for the deviceCategory of DeviceResult; these entries let the
    // tests tell an absent key, which keeps 115200, from a key with a wrong value, which gives 0.
    // A body that is not entered here is not covered by this suite.
    static const std::vector<BodyCase> cases = {
        // Device add and serial devices
        Case<DeviceAddReq>("DeviceAddReq", "deviceAddReq", true,
                           R"({"alias":"","addMode":0,"addressList":[],"port":0,"username":"","password":"",)"
                           R"("importGroup":false,"comPort":"","comDevAddr":0})"),
        Case<DeviceResult>("DeviceResult", nullptr, true,
                           R"({"alias":"","guid":"","deviceCategory":-1,"comSlaveDevAddr":0,"code":""})"),
        Case<DeviceResultListData>("DeviceResultListData", nullptr, true, R"({"deviceResultList":[]})"),
        Case<DeviceList>("DeviceList", "deviceList", true, R"({"guidList":[]})"),
        Case<SearchComDeviceReq>("SearchComDeviceReq", "searchComDeviceReq", true,
                                 R"({"comPort":"","baudRate":115200,"byteSize":8,"stopBits":1,"parity":0,)"
                                 R"("decoderType":0,"decoderAddr":0,"crcRepalyMode":0})"),
        Case<ComDeviceTempParamReq>("ComDeviceTempParamReq", "comDeviceTempParamReq", true, "{" TEMP16 "}"),
        Case<ComDeviceTempParam>("ComDeviceTempParam", nullptr, true,
                                 "{" TEMP16 R"(,"lowerDeviceTemp":0,"upperDeviceTemp":0,"errorCode":0})"),
        Case<SerialPortHotPlugEventNotify>("SerialPortHotPlugEventNotify", "serialPortHotPlugEventNotify", true,
                                           R"({"comPort":"","change":0})"),
        // Device query, response and modification
        Case<DeviceQueryCondition>("DeviceQueryCondition", "deviceQueryCondition", true,
                                   R"({"queryType":0,"deviceCategoryFilterList":[],"deviceFieldFilterList":[],)"
                                   R"("resourceFieldFilterList":[]})"),
        Case<Channel>("Channel", nullptr, true, CHANNEL),
        Case<LoginFailParam>("LoginFailParam", nullptr, true, LOGIN_FAIL),
        Case<DeviceResponse>("DeviceResponse", nullptr, true, DEVICE_RESPONSE),
        Case<DeviceResponseListData>("DeviceResponseListData", nullptr, true, R"({"deviceResponseList":[]})"),
        Case<DeviceResponseData>("DeviceResponseData", nullptr, true, R"({"deviceResponse":)" DEVICE_RESPONSE "}"),
        Case<DeviceBasicInfo>("DeviceBasicInfo", "deviceBasicInfo", true, DEVICE_BASIC),
        Case<DeviceModificationReq>("DeviceModificationReq", "deviceModificationReq", true,
                                    R"({"deviceBasicInfo":)" DEVICE_BASIC "}"),
        Case<DeviceNameInfo>("DeviceNameInfo", nullptr, true, DEVICE_NAME),
        Case<DeviceFailure>("DeviceFailure", nullptr, true, R"({"alias":"","guid":"","code":""})"),
        Case<DeviceExisted>("DeviceExisted", "deviceExisted", true,
                            R"({"ipAddress":"","loginPort":0,"username":"","password":""})"),
        Case<DeviceExistedResult>("DeviceExistedResult", nullptr, true, R"({"guid":"","logined":false,"loginID":-1})"),
        Case<DeviceExistedResultData>("DeviceExistedResultData", nullptr, true,
                                      R"({"deviceExistedResult":{"guid":"","logined":false,"loginID":-1}})"),
        // Channels and presets
        Case<ChannelInfo>("ChannelInfo", nullptr, true, CHANNEL_INFO),
        Case<ChannelInfoData>("ChannelInfoData", nullptr, true, R"({"channelInfo":)" CHANNEL_INFO "}"),
        Case<ChannelExtra>("ChannelExtra", "channelExtra", true, R"({"enablePicture":false,"enableAddInfo":false})"),
        Case<ChannelAndDeviceInfoRsp>("ChannelAndDeviceInfoRsp", nullptr, true,
                                      R"({"channel":)" CHANNEL R"(,"deviceResponse":)" DEVICE_RESPONSE "}"),
        Case<ChannelAndDeviceInfoRspData>("ChannelAndDeviceInfoRspData", nullptr, true,
                                          R"({"channelAndDeviceInfoRsp":{"channel":)" CHANNEL
                                          R"(,"deviceResponse":)" DEVICE_RESPONSE "}}"),
        Case<ChannelParamReq>("ChannelParamReq", "channelParamReq", true,
                              R"({"needZeroChennel":false,"channelIdxList":[]})"),
        Case<ChannelsAndDeviceInfoRsp>("ChannelsAndDeviceInfoRsp", nullptr, true,
                                       R"({"channelList":[],"deviceNameInfo":)" DEVICE_NAME "}"),
        Case<ChannelsAndDeviceInfoRspData>("ChannelsAndDeviceInfoRspData", nullptr, true,
                                           R"({"channelsAndDeviceInfoRsp":{"channelList":[],"deviceNameInfo":)" DEVICE_NAME
                                           "}}"),
        Case<ChannelQueryReq>("ChannelQueryReq", "channelQueryReq", true, R"({"needDeviceResponse":false})"),
        Case<PresetInfo>("PresetInfo", "presetInfo", true, R"({"guid":"","name":"","no":0})"),
        Case<PresetInfoListData>("PresetInfoListData", nullptr, true, R"({"presetInfoList":[]})"),
        Case<PresetList>("PresetList", "presetList", true, R"({"guidList":[]})"),
        Case<PresetResult>("PresetResult", nullptr, true, R"({"guid":"","code":""})"),
        Case<PresetResultListData>("PresetResultListData", nullptr, true, R"({"presetResultList":[]})"),
        // Device SDK pass-through
        Case<SdkPassThrough>("SdkPassThrough", "sdkPassThrough", true,
                             R"({"func":"","commandType":0,"channelNo":0,"inBufferBase64":""})"),
        Case<SdkPassThroughResponse>("SdkPassThroughResponse", nullptr, true, R"({"outBufferBase64":""})"),
        Case<SdkPassThroughResponseData>("SdkPassThroughResponseData", nullptr, true,
                                         R"({"sdkPassThroughResponse":{"outBufferBase64":""}})"),
        // Arming
        Case<DeviceGuardState>("DeviceGuardState", nullptr, true,
                               R"({"guid":"","name":"","deviceCategory":0,"autoGuard":false,"guard":false,"code":""})"),
        Case<DeviceGuardStateListData>("DeviceGuardStateListData", nullptr, true, R"({"deviceGuardStateList":[]})"),
        Case<Guard>("Guard", "guard", true, R"({"deviceGuid":"","autoGuard":false})"),
        Case<DeviceGuard>("DeviceGuard", "deviceGuard", true, R"({"guardList":[]})"),
        Case<GuardResult>("GuardResult", nullptr, true, R"({"deviceGuid":"","guard":false,"errorCode":""})"),
        Case<GuardResultListData>("GuardResultListData", nullptr, true, R"({"guardResultList":[]})"),
        // Alarm outputs
        Case<AlarmOutputParam>("AlarmOutputParam", nullptr, true,
                               R"({"id":0,"guid":"","name":"","state":false,"deviceGuid":"","deviceIp":""})"),
        Case<AlarmOutputInfo>("AlarmOutputInfo", nullptr, true, R"({"alarmOutputParamList":[]})"),
        Case<AlarmOutputInfoData>("AlarmOutputInfoData", nullptr, true,
                                  R"({"alarmOutputInfo":{"alarmOutputParamList":[]}})"),
        Case<AlarmOutputControl>("AlarmOutputControl", "alarmOutputControl", true, R"({"enable":false})"),
        Case<AlarmOutputAttr>("AlarmOutputAttr", nullptr, true, R"({"name":"","no":0,"online":false})"),
        Case<AlarmOutputAttrData>("AlarmOutputAttrData", nullptr, true,
                                  R"({"alarmOutputAttr":{"name":"","no":0,"online":false}})"),
        Case<AlarmOutputStatusRsp>("AlarmOutputStatusRsp", nullptr, true, R"({"status":""})"),
        Case<AlarmOutputStatusRspData>("AlarmOutputStatusRspData", nullptr, true,
                                       R"({"alarmOutputStatusRsp":{"status":""}})"),
        // Alarm registration, callbacks and pictures
        Case<PicStorageSource>("PicStorageSource", "picStorageSource", false, R"({"picUrl":""})"),
        Case<AlarmRegistered>("AlarmRegistered", "alarmRegistered", true,
                              R"({"linkageType":0,"alarmClass":0,"needImage":false,"componentId":""})"),
        Case<AlarmUnRegistered>("AlarmUnRegistered", "alarmUnRegistered", true, R"({"componentId":""})"),
        Case<AlarmCallBack>("AlarmCallBack", "alarmCallBack", true,
                            R"({"connectType":0,"command":0,"deviceGuid":"","alarmInfo":"","len":0})"),
        Case<TimeImage>("TimeImage", "timeImage", true, R"({"guid":""})"),
        Case<EssCallBack>("EssCallBack", "essCallBack", true, R"({"fileName":"","fileBuf":"","fileLen":0,"url":""})"),
        // Alarm log query
        Case<AlarmQueryCondition>("AlarmQueryCondition", "alarmQueryCondition", true, ALARM_QUERY),
        Case<AlarmLogFilterCondition>("AlarmLogFilterCondition", "alarmLogFilterCondition", true, ALARM_FILTER),
        Case<AlarmLogCondition>("AlarmLogCondition", "alarmLogCondition", true,
                                R"({"queryGuid":"","isCancel":false,"isQuery":false,"alarmQueryCondition":)" ALARM_QUERY
                                R"(,"alarmLogFilterCondition":)" ALARM_FILTER "}"),
        Case<Common>("Common", nullptr, true, ALARM_COMMON),
        Case<AlarmLogData>("AlarmLogData", nullptr, true, R"({"common":)" ALARM_COMMON "}"),
        Case<AlarmLogResponse>("AlarmLogResponse", nullptr, true, ALARM_PAGE),
        Case<AlarmLogResponseData>("AlarmLogResponseData", nullptr, true, ALARM_STATE),
        Case<AlarmLogResponseDataData>("AlarmLogResponseDataData", nullptr, true,
                                       R"({"alarmLogResponseData":)" ALARM_STATE "}"),
        Case<AlarmLogDetailQueryCondition>("AlarmLogDetailQueryCondition", "alarmLogDetailQueryCondition", true,
                                           R"({"alarmLogGuid":"","occurTime":""})"),
        // Operation logs: no parse records a key
        Case<LogQueryCondition>("LogQueryCondition", "logQueryCondition", false, LOG_QUERY),
        Case<LogFilterCondition>("LogFilterCondition", "logFilterCondition", false, LOG_FILTER),
        Case<LogCodition>("LogCodition", "logCodition", false,
                          R"({"isQuery":false,"logQueryCondition":)" LOG_QUERY R"(,"logFilterCondition":)" LOG_FILTER
                          "}"),
        Case<LogData>("LogData", nullptr, false,
                      R"({"time":"","userName":"","mainType":"","logType":"","deviceName":"","deviceCategory":"",)"
                      R"("groupName":"","elementName":"","elementType":"","detailInfo":"","videoFileGUID":"",)"
                      R"("pictureFileGUID":""})"),
        Case<LogFilterConditionSupported>("LogFilterConditionSupported", nullptr, false, LOG_SUPPORTED),
        Case<LogFilterConditionSupportedData>("LogFilterConditionSupportedData", nullptr, false,
                                              R"({"logFilterConditionSupported":)" LOG_SUPPORTED
                                              R"(,"total":0,"pageSize":0,"pageNo":0,"logDataList":[]})"),
        Case<Log>("Log", "log", false,
                  R"({"mainType":0,"logType":0,"time":"","userName":"","userGUID":"","deviceName":"",)"
                  R"("deviceCategory":0,"groupName":"","elementName":"","elementType":0,"elementGUID":"",)"
                  R"("detailInfo":"","videoFileGUID":"","pictureFileGUID":""})"),
    };
    return cases;
}

// Has no state or setup of its own; everything a test needs comes from GetParam().
class BodyTable : public ::testing::TestWithParam<BodyCase> {};

// Without this GoogleTest would number the cases; with it a failure ends in the body's name, such
// as /DeviceAddReq, and one body can be picked with a filter.
std::string CaseName(const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; }

} // namespace

TEST_P(BodyTable, FreshBodyBuildsEveryKeyInTableOrderWithItsDefault)
{
    // Compared as text and not as trees, so a missing key, an extra key, a moved key or a changed
    // default each fail.
    EXPECT_EQ(GetParam().buildFresh(), GetParam().defaults);
}

TEST_P(BodyTable, RequestsCarryTheirWireTypeName)
{
    const char* name = GetParam().wireName();
    // A null typeName is an expectation too: the else branch fails when a body listed as a reply
    // turns out to have the request base.
    if (GetParam().typeName) {
        ASSERT_NE(name, nullptr);
        // Compares the characters; comparing the two pointers would depend on whether equal
        // literals share storage.
        EXPECT_STREQ(name, GetParam().typeName);
    } else {
        EXPECT_EQ(name, nullptr);
    }
}

// Every key written twice, shouted first with a filled value: the first
// match without regard to case wins and the table's spelling is recorded.
TEST_P(BodyTable, ReadsEveryKeyInAnyLetterCaseFirstMatchWinning)
{
    // The default text is parsed back into a tree that serves as the pattern for both the input
    // and the expected result, so no body needs samples written by hand.
    Json defaults = bodytest::Parse(GetParam().defaults);
    Json input(bodytest::ShoutedTwice(defaults.get()));
    // Made from the defaults and not from the input, so it keeps the table's spelling and holds
    // each key once. A body that took the second spelling of a key would print that value and
    // differ here.
    Json expected(bodytest::Transform(defaults.get(), bodytest::Fill::Filled));

    std::unordered_set<std::string> keys;
    // This call also fills keys, so it has to come before the checks on the set below.
    EXPECT_EQ(GetParam().parseBuild(input.get(), keys), bodytest::Compact(expected.get()));
    // Only top-level keys are expected, because a nested body records its keys in its own set. For
    // AlarmLogCondition that makes five keys, with alarmLogFilterCondition among them but not the
    // pageNo inside it. Bodies that record nothing have still had their values compared above.
    if (GetParam().recordsKeys)
        EXPECT_EQ(keys, bodytest::TopKeys(defaults.get()));
    else
        EXPECT_TRUE(keys.empty());
}

// Numbers as texts, texts as numbers, flags as the text "true", lists as a
// text: each reads as its kind's empty value, also where the default differs.
TEST_P(BodyTable, ValuesOfTheWrongKindReadAsTheKindsEmptyValue)
{
    // The pattern's value kinds decide what counts as wrong for each key, so a wrong literal in
    // the table, 0 in place of "" for example, would also turn this input around.
    Json defaults = bodytest::Parse(GetParam().defaults);
    Json input(bodytest::Transform(defaults.get(), bodytest::Fill::WrongKind));
    // A key that is present with a wrong value overwrites the default. For DeviceResult,
    // deviceCategory goes from -1 to 0, and for SearchComDeviceReq, baudRate goes from 115200 to
    // 0; keeping the default is reserved for absent keys.
    Json expected(bodytest::Transform(defaults.get(), bodytest::Fill::Empty));

    std::unordered_set<std::string> keys;
    // The set is passed because the function needs one; what was recorded is not checked here.
    EXPECT_EQ(GetParam().parseBuild(input.get(), keys), bodytest::Compact(expected.get()));
}

TEST_P(BodyTable, ParseWithoutInputOrFromAnEmptyObjectKeepsTheDefaults)
{
    std::unordered_set<std::string> keys;
    // Null is accepted as input and gives the same text as a body built without any.
    EXPECT_EQ(GetParam().parseBuild(nullptr, keys), GetParam().defaults);
    Json empty(cJSON_CreateObject());
    // An object without keys takes the path of a real parse, yet no default may change, not even
    // those that are not 0 or empty.
    EXPECT_EQ(GetParam().parseBuild(empty.get(), keys), GetParam().defaults);
    // Speaks for the empty object only, since the second call replaced what the first had stored.
    EXPECT_TRUE(keys.empty());
}

// ValuesIn copies the table, and each entry runs through all five tests above. AllBodies becomes
// the first part of each test name.
INSTANTIATE_TEST_SUITE_P(AllBodies, BodyTable, ::testing::ValuesIn(Cases()), CaseName);
