// Key filters of holders, nested bodies and list elements, the reading of
// lists, and the per-body departures (a body with two bases and one filter,
// log bodies that record no keys, text-only log rows).

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PassThroughJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Built;
using bodytest::Json;
using bodytest::Parse;

namespace {

// Checks which keys a body writes and reads by comparing its compact printed text or its members
// with expected values. A build is steered by two settings each body carries, mode and items, and
// the first tests fill a body, set those two and build it. They show that a filter works on its
// own level and is not handed down to nested bodies or list elements. The later tests go the other
// way: they parse a small text into a body, often parse again into the same one, and look at the
// members, the list sizes and the recorded parsedKeys.
DeviceBasicInfo Basics()
{
    DeviceBasicInfo info;
    info.alias = "Kiln";
    info.addMode = kAddByAddress;
    info.address = "127.0.0.9";
    info.port = 8000;
    info.username = "admin";
    info.password = "pw";
    return info;
}

// One build of the same filled body under one filter. The expected text is compared whole, so it
// fixes the key order as well as which keys remain.
struct FilterRow {
    const char* name;
    int mode;
    // Read as keys to keep under mode 1 and as keys to drop under mode 0; the row with mode 2
    // shows it ignored.
    std::vector<std::string> items;
    const char* expected;
};

} // namespace

// The changed-keys white list of a device change, and the other modes.
TEST(BodyFilterTest, DeviceChangeSendsOnlyTheListedKeys)
{
    // The two empty-list rows mark the opposite ends: an empty white list keeps nothing and gives
    // {}, while an empty black list drops nothing and gives all six keys. The last row lists Alias
    // and PORT, which match neither alias nor port, because filtering respects letter case
    // although parsing does not.
    const FilterRow rows[] = {
        {"WhiteListAlias", 1, {"alias"}, R"({"alias":"Kiln"})"},
        {"WhiteListLogin", 1, {"username", "password"}, R"({"username":"admin","password":"pw"})"},
        {"WhiteListEmpty", 1, {}, "{}"},
        {"BlackListEmpty", 0, {},
         R"({"alias":"Kiln","addMode":0,"address":"127.0.0.9","port":8000,"username":"admin","password":"pw"})"},
        {"BlackListPassword", 0, {"password"},
         R"({"alias":"Kiln","addMode":0,"address":"127.0.0.9","port":8000,"username":"admin"})"},
        {"OtherModeDropsNothing", 2, {"alias"},
         R"({"alias":"Kiln","addMode":0,"address":"127.0.0.9","port":8000,"username":"admin","password":"pw"})"},
        {"KeysCompareWithCase", 0, {"Alias", "PORT"},
         R"({"alias":"Kiln","addMode":0,"address":"127.0.0.9","port":8000,"username":"admin","password":"pw"})"},
    };
    for (const FilterRow& row : rows) {
        // Built anew for each row, so no mode or list carries over from the row before.
        DeviceBasicInfo info = Basics();
        info.mode = row.mode;
        info.items = row.items;
        // The rows share this one check, so the row name is what tells a failing row from the
        // others.
        EXPECT_EQ(Built(info), row.expected) << row.name;
    }
}

TEST(BodyFilterTest, HolderFilterDecidesOnlyWhetherItsOwnKeyIsWritten)
{
    // A nested body is built under its own filter.
    DeviceModificationReq mod;
    mod.deviceBasicInfo = Basics();
    // Only the inner filter is set. The holder keeps its default one, so deviceBasicInfo is still
    // written and its content shrinks from six keys to alias.
    mod.deviceBasicInfo.mode = 1;
    mod.deviceBasicInfo.items = {"alias"};
    EXPECT_EQ(Built(mod), R"({"deviceBasicInfo":{"alias":"Kiln"}})");

    // A white list on the holder leaves nested records and lists out whole.
    DeviceResponse dev;
    dev.guid = "g";
    dev.alias = "a";
    // One element shows that a filled list is left out too, not just an empty one.
    dev.channelList.resize(1);
    dev.mode = 1;
    dev.items = {"guid", "alias"};
    EXPECT_EQ(Built(dev), R"({"guid":"g","alias":"a"})");
    // The same body goes on as a black list. Both settings are replaced, since guid and alias left
    // in items would now be the keys to drop.
    dev.mode = 0;
    dev.items = {"loginFailParam"};
    Json built(dev.Build());
    EXPECT_FALSE(cJSON_HasObjectItem(built.get(), "loginFailParam"));
    EXPECT_TRUE(cJSON_HasObjectItem(built.get(), "channelList"));
    // cJSON_GetArraySize also counts the members of an object: a full build has 33 top-level keys,
    // and one is dropped.
    EXPECT_EQ(cJSON_GetArraySize(built.get()), 32);

    // Listing a key of the holder that the nested body also has drops only the holder's.
    AlarmLogCondition cond;
    // A value other than the default 0, so the search below can only match the number set here.
    cond.alarmLogFilterCondition.pageNo = 3;
    // The holder's table has no pageNo key, only the nested body does. The holder's list does not
    // reach down, so the 3 is still printed.
    cond.items = {"pageNo"};
    EXPECT_NE(Built(cond).find(R"("pageNo":3)"), std::string::npos);
    // Naming the nested body's own key removes it as a whole, with everything inside.
    cond.items = {"alarmLogFilterCondition"};
    EXPECT_EQ(Built(cond).find("alarmLogFilterCondition"), std::string::npos);

    LogCodition search;
    search.items = {"logFilterCondition"};
    EXPECT_EQ(Built(search).find("logFilterCondition"), std::string::npos);
    // The holder's list has to be cleared first: with logFilterCondition still dropped, pageNo
    // would be missing for the wrong reason.
    search.items.clear();
    search.logFilterCondition.items = {"pageNo"};
    const std::string text = Built(search);
    EXPECT_EQ(text.find(R"("pageNo")"), std::string::npos);
    // Proves that the nested body itself was written and lost just its pageNo.
    EXPECT_NE(text.find(R"("pageSize":0)"), std::string::npos);

    SdkPassThroughResponseData pass;
    // An empty white list on the inner body empties it, but its key stays in the holder as an
    // empty object.
    pass.sdkPassThroughResponse.mode = 1;
    EXPECT_EQ(Built(pass), R"({"sdkPassThroughResponse":{}})");

    AlarmOutputControl control;
    // No mode is set here, so this also shows that the default mode treats items as a black list.
    control.items = {"enable"};
    EXPECT_EQ(Built(control), "{}");

    ChannelInfo channel;
    channel.enablePicture = true;
    channel.mode = 1;
    // A listed key is written even when it holds its default, as enableAddInfo does with false.
    channel.items = {"enablePicture", "enableAddInfo"};
    EXPECT_EQ(Built(channel), R"({"enablePicture":true,"enableAddInfo":false})");
}

TEST(BodyFilterTest, ListElementsAreBuiltUnderTheirOwnFilters)
{
    DeviceGuard order;
    Guard arm;
    arm.deviceGuid = "G1";
    arm.autoGuard = true;
    Guard disarm;
    disarm.deviceGuid = "G2";
    // The list holds copies of the two elements, so a filter set later on arm would not change the
    // build; it must be set on guardList[0].
    order.guardList = {arm, disarm};
    EXPECT_EQ(Built(order),
              R"({"guardList":[{"deviceGuid":"G1","autoGuard":true},{"deviceGuid":"G2","autoGuard":false}]})");

    // Affects the first element alone; the second still writes autoGuard.
    order.guardList[0].items = {"autoGuard"};
    EXPECT_EQ(Built(order), R"({"guardList":[{"deviceGuid":"G1"},{"deviceGuid":"G2","autoGuard":false}]})");

    PresetInfoListData presets;
    presets.presetInfoList.resize(2);
    presets.presetInfoList[1].guid = "P2";
    // The holder's key is presetInfoList, so listing guid drops nothing, and the elements keep
    // their guid.
    presets.items = {"guid"};
    EXPECT_EQ(Built(presets),
              R"({"presetInfoList":[{"guid":"","name":"","no":0},{"guid":"P2","name":"","no":0}]})");
}

TEST(BodyFilterTest, BodyWithTwoBasesHasOneFilterAndRecordsNoKeys)
{
    Json j = Parse(R"({"PICURL":"x"})");
    PicStorageSource source(j.get());
    EXPECT_EQ(source.picUrl, "x");
    EXPECT_TRUE(bodytest::Recorded(source).empty());

    IInboundData& asRequest = source;
    IReturnData& asReply = source;
    // With an empty items list this mode drops every key. Two separate filters would leave picUrl
    // in the build made through the request side.
    asReply.mode = 1; // set through one side, governs the other
    Json viaRequest(asRequest.Build());
    Json viaReply(asReply.Build());
    EXPECT_EQ(bodytest::Compact(viaRequest.get()), "{}");
    EXPECT_EQ(bodytest::Compact(viaReply.get()), "{}");

    Json other = Parse(R"({"picUrl":"y"})");
    // Parsing through the reply side must reach the same picUrl member that the request side
    // builds from.
    asReply.Parse(other.get());
    EXPECT_EQ(source.picUrl, "y");

    // The pointer has a base type, so the delete is defined only as long as IReturnData has a
    // virtual destructor.
    IReturnData* owned = new PicStorageSource(j.get());
    delete owned; // destroyed through its reply side (the sanitizer build watches this)
}

TEST(BodyListTest, ListsReadEveryChildAndAreEmptiedByEveryParse)
{
    // Each child gives one int: 2.7 is cut to 2, the text "3" reads as 0 and true reads as 1.
    // Nothing is skipped, so positions in the list match the input.
    Json j = Parse(R"({"NeedZeroChennel":true,"channelIdxList":[1,2.7,"3",true]})");
    ChannelParamReq req(j.get());
    EXPECT_TRUE(req.needZeroChennel);
    EXPECT_EQ(req.channelIdxList, (std::vector<int>{1, 2, 0, 1}));
    req.Parse(nullptr);
    EXPECT_EQ(req.channelIdxList.size(), 4u); // no input: nothing changes
    // Unlike null, an object without the list key counts as input, and the list is emptied.
    Json noList = Parse(R"({"needZeroChennel":false})");
    req.Parse(noList.get());
    EXPECT_TRUE(req.channelIdxList.empty());

    // Elements that are not texts become empty strings and keep their place.
    Json texts = Parse(R"({"guidList":["a",5,null]})");
    EXPECT_EQ(PresetList(texts.get()).guidList, (std::vector<std::string>{"a", "", ""}));

    // An object in place of an array is walked child by child in the same way; the names x and y
    // are ignored.
    Json objects = Parse(R"({"deviceGuardStateList":{"x":{"guid":"g1"},"y":{"GUID":"g2"}}})");
    DeviceGuardStateListData states(objects.get());
    // Stops the test on a wrong size, before the index below could go past the end.
    ASSERT_EQ(states.deviceGuardStateList.size(), 2u);
    EXPECT_EQ(states.deviceGuardStateList[1].guid, "g2");

    // A plain text has no children, so the list stays empty.
    Json scalar = Parse(R"({"deviceGuardStateList":"g1"})");
    EXPECT_TRUE(DeviceGuardStateListData(scalar.get()).deviceGuardStateList.empty());

    // Elements that are not objects still add a body with its defaults, which is why the first one
    // has deviceCategory -1.
    Json odd = Parse(R"({"deviceResultList":[null,3,{"guid":"g"}]})");
    DeviceResultListData results(odd.get());
    ASSERT_EQ(results.deviceResultList.size(), 3u);
    EXPECT_EQ(results.deviceResultList[0].deviceCategory, -1);
    EXPECT_EQ(results.deviceResultList[2].guid, "g");

    // A nested holder keeps its list when its own key is absent.
    Json outputs = Parse(R"({"alarmOutputInfo":{"alarmOutputParamList":[{"state":1},{"state":2}]}})");
    AlarmOutputInfoData info(outputs.get());
    ASSERT_EQ(info.alarmOutputInfo.alarmOutputParamList.size(), 2u);
    // A number counts as true when it is 1 but not when it is 2, so not every non-zero number
    // switches the state on.
    EXPECT_TRUE(info.alarmOutputInfo.alarmOutputParamList[0].state);
    EXPECT_FALSE(info.alarmOutputInfo.alarmOutputParamList[1].state);
    Json without = Parse(R"({})");
    info.Parse(without.get());
    EXPECT_EQ(info.alarmOutputInfo.alarmOutputParamList.size(), 2u);
    // Here the key is present, so the nested body does parse, finds no list and empties its own.
    Json emptyInfo = Parse(R"({"alarmOutputInfo":{}})");
    info.Parse(emptyInfo.get());
    EXPECT_TRUE(info.alarmOutputInfo.alarmOutputParamList.empty());
}

TEST(BodyKeysTest, EachBodyRecordsItsOwnKeysAcrossParses)
{
    Json first = Parse(R"({"ISQUERY":true,"alarmLogFilterCondition":{"PageNo":2}})");
    AlarmLogCondition cond(first.get());
    EXPECT_TRUE(cond.isQuery);
    EXPECT_EQ(cond.alarmLogFilterCondition.pageNo, 2);
    Json second = Parse(R"({"isCancel":false})");
    cond.Parse(second.get());
    // The set grows over both parses and is not reset by the second. Keys are stored in the
    // table's spelling, so ISQUERY appears as isQuery.
    EXPECT_EQ(cond.parsedKeys, (std::unordered_set<std::string>{"isQuery", "alarmLogFilterCondition", "isCancel"}));
    EXPECT_EQ(cond.alarmLogFilterCondition.parsedKeys, (std::unordered_set<std::string>{"pageNo"}));
    // No input named this nested body, so it was not parsed and recorded nothing.
    EXPECT_TRUE(cond.alarmQueryCondition.parsedKeys.empty());

    Json search = Parse(R"({"isQuery":true,"logQueryCondition":{"logType":3},"logFilterCondition":{"pageNo":1}})");
    LogCodition logs(search.get());
    EXPECT_TRUE(logs.isQuery);
    EXPECT_EQ(logs.logQueryCondition.logType, 3);
    // The log bodies take the values but record no key, so parsedKeys cannot tell an absent key
    // from one sent with its default.
    EXPECT_TRUE(logs.parsedKeys.empty());
    EXPECT_TRUE(logs.logQueryCondition.parsedKeys.empty());
    EXPECT_TRUE(logs.logFilterCondition.parsedKeys.empty());

    Json page = Parse(R"({"logDataList":[{"time":"t"}],"logFilterConditionSupported":{"userNameList":["u"]}})");
    LogFilterConditionSupportedData data(page.get());
    ASSERT_EQ(data.logDataList.size(), 1u);
    EXPECT_TRUE(data.parsedKeys.empty());
    EXPECT_TRUE(data.logDataList[0].parsedKeys.empty());
    EXPECT_TRUE(data.logFilterConditionSupported.parsedKeys.empty());
}

TEST(LogBodiesTest, RowsCarryTextsAndRecordsCarryNumbers)
{
    // The number 3 is the wrong kind for a row, whose mainType is a text.
    Json number = Parse(R"({"mainType":3,"elementGUID":"e","userGUID":"u","detailInfo":"d"})");
    LogData row(number.get());
    EXPECT_EQ(row.mainType, "");
    EXPECT_EQ(row.elementGUID, ""); // no key reads it
    // The row's other GUID keys print empty values here, so the pattern could match only if the e
    // had been carried through.
    EXPECT_EQ(Built(row).find("GUID\":\"e"), std::string::npos);
    EXPECT_EQ(Built(row).find("userGUID"), std::string::npos);

    Json text = Parse(R"({"mainType":"3"})");
    LogData textRow(text.get());
    EXPECT_EQ(textRow.mainType, "3");
    EXPECT_NE(Built(textRow).find(R"("mainType":"3")"), std::string::npos);

    // The reverse case: this body's mainType is a number, so the text "3" reads as 0.
    EXPECT_EQ(Log(text.get()).mainType, 0);
}

TEST(AlarmLogBodiesTest, ResponseStateAndRecordsReadByTheRules)
{
    Json reply = Parse(R"({"alarmLogResponseData":{"queryGuid":"q","responseState":1,)"
                       R"("alarmLogResponse":{"total":1,"alarmLogDataList":[{"common":{"occurTime":20260101,)"
                       R"("picUrl":"0001-a##0-0","eventType":99}}]}}})");
    AlarmLogResponseDataData data(reply.get());
    // This reference and the one to the record below point into data, which must outlive them.
    const AlarmLogResponseData& state = data.alarmLogResponseData;
    EXPECT_EQ(state.queryGuid, "q");
    EXPECT_GT(state.responseState, 0);
    ASSERT_EQ(state.alarmLogResponse.alarmLogDataList.size(), 1u);
    const Common& record = state.alarmLogResponse.alarmLogDataList[0].common;
    // The input gives a number where the member is a text, so it reads as empty; picUrl and
    // eventType arrive unchanged.
    EXPECT_EQ(record.occurTime, "");
    EXPECT_EQ(record.picUrl, "0001-a##0-0");
    EXPECT_EQ(record.eventType, 99);

    // Copies carry members, recorded keys and filter (queued-signal values).
    AlarmLogResponseData copy(state);
    // Runs the assignment after the copy constructor above, so both ways of copying are covered.
    copy = state;
    EXPECT_EQ(copy.parsedKeys, state.parsedKeys);
    AlarmQueryCondition criteria;
    criteria.objectGuidList = {"o"};
    // Set before the copy is made, so the copy has a filter setting other than the default to
    // carry.
    criteria.mode = 1;
    AlarmQueryCondition criteriaCopy(criteria);
    EXPECT_EQ(criteriaCopy.mode, 1);
    EXPECT_EQ(criteriaCopy.objectGuidList, criteria.objectGuidList);
}
