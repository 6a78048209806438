// The component vocabulary: vocabulary.json lists every factory key with its
// method name, whether its body records keys, its default build and a filled
// document in key-table order.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include <cjson/cJSON.h>

#include "Common/Protocol/JSONStruct/Component/ComponentAlarmJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentFrameJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentGuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentImportJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentLoadJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Json;
using bodytest::Parse;

namespace {

// PrintJSON takes over the tree it is given, as the calls on a fresh Build() show. The item still
// belongs to the vocabulary, so a deep copy is handed in.
std::string Print(const cJSON* item) { return PrintJSON(cJSON_Duplicate(item, 1)); }

// Null has two causes here: the key is not registered, or its body is not an ILPCData.
std::shared_ptr<ILPCData> Make(const std::string& name, int kind)
{
    return std::dynamic_pointer_cast<ILPCData>(CMessageFactory::getInstance()->Create(name, kind));
}

} // namespace

// Each entry goes through two cycles. The first compares the body with the vocabulary, the second
// feeds its own output to a new body, which must build the same text again.
TEST(ComponentMessages, EveryFactoryKeyBuildsParsesAndBuildsAgain)
{
    Json vocabulary = Parse(bodytest::ReadFile(std::string(ATELON_TEST_DIR) + "/vocabulary.json"));
    // The number equals the 28 keys of kind 0 and the 15 of kind 1 in the factory, so a newly
    // registered component needs an entry in the file.
    ASSERT_EQ(cJSON_GetArraySize(vocabulary.get()), 43);

    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, vocabulary.get())
    {
        const std::string name = cJSON_GetObjectItem(entry, "name")->valuestring;
        const int kind = cJSON_GetObjectItem(entry, "kind")->valueint;
        SCOPED_TRACE(CMessageFactory::MakeKey(name, kind));
        auto body = Make(name, kind);
        ASSERT_NE(body, nullptr);
        EXPECT_STREQ(body->GetMethodName(), cJSON_GetObjectItem(entry, "method")->valuestring);
        // This has to come before Parse, while the members still have their initial values.
        EXPECT_EQ(PrintJSON(body->Build()), Print(cJSON_GetObjectItem(entry, "default")));

        const cJSON* filled = cJSON_GetObjectItem(entry, "filled");
        body->Parse(filled);
        const std::string built = PrintJSON(body->Build());
        // Texts are compared, not trees, so the order of the keys counts: the filled document must
        // list them in the order in which Build writes them.
        EXPECT_EQ(built, Print(filled));
        if (cJSON_IsTrue(cJSON_GetObjectItem(entry, "recordsKeys")))
            EXPECT_EQ(body->parsedKeys.size(), static_cast<std::size_t>(cJSON_GetArraySize(filled)));
        else
            EXPECT_TRUE(body->parsedKeys.empty());

        auto again = Make(name, kind);
        Json printed = Parse(built);
        again->Parse(printed.get());
        EXPECT_EQ(PrintJSON(again->Build()), built);
    }
}

// Each row parses one small document into a fresh body and tests the resulting members. Together
// they fix what a value of an unexpected kind turns into.
TEST(ComponentMessages, ConversionEdgeCases)
{
    struct Case {
        const char* name;
        const char* document;
        std::function<bool(const cJSON*)> holds;
    };
    const Case cases[] = {
        {"flags: 1 and true set, 2 and text clear", R"({"visible":1})",
         [](const cJSON* d) {
             TabSwitchRequestData b;
             b.Parse(d);
             return b.visible;
         }},
        {"flag text", R"({"show":"true","xPos":true,"yPos":1e12})",
         [](const cJSON* d) {
             // The text "true" does not set a flag, while a JSON true read as a number gives 1.
             // 1e12 does not fit an int and stops at INT_MAX, as cJSON limits its integer values.
             ShowDownloadProgressRequestData b;
             b.Parse(d);
             return !b.show && b.xPos == 1 && b.yPos == INT_MAX;
         }},
        {"flag 2", R"({"guard":2,"autoGuard":true,"deviceCategory":7.9})",
         [](const cJSON* d) {
             // The number 2 does not count as true, although it is not zero. 7.9 loses its
             // fraction and is not rounded to 8.
             GuardDevice b;
             b.Parse(d);
             return !b.guard && b.autoGuard && b.deviceCategory == 7;
         }},
        {"list of bodies from an object and scalars",
         R"({"componentList":{"a":{"ID":"x","FILEPATH":"p"},"b":"s","c":4}})",
         [](const cJSON* d) {
             // An object in place of the list is walked like an array, its member names ignored.
             // "s" and 4 are no bodies but still take a place with default values, so three
             // entries result. "ID" and "FILEPATH" match regardless of case.
             LoadComponentsRequestData b;
             b.Parse(d);
             return b.componentList.size() == 3 && b.componentList[0].id == "x" && b.componentList[0].filePath == "p" &&
                    b.componentList[0].arguments.empty() && b.componentList[1].id.empty();
         }},
        {"list of ints mixes kinds", R"({"queryDeviceInfoCondition":{"deivceCategoryList":[3,7,"5"],"deviceCategoryList":[1]}})",
         [](const cJSON* d) {
             // The text "5" is not converted: it becomes 0 but keeps its place, so the list stays
             // three long. "deivceCategoryList" is the spelling on the wire, and the other key
             // does not add its 1.
             GetDeviceInfoRequestData b;
             b.Parse(d);
             return b.queryDeviceInfoCondition.deivceCategoryList == std::vector<int>{3, 7, 0};
         }},
        {"key with a trailing blank", R"({"id":"no","ID ":"yes"})",
         [](const cJSON* d) {
             // The key this body reads ends in a blank, so the plain "id" is a different key and
             // its "no" is passed over.
             SystemConfigPageChangedRequestData b;
             b.Parse(d);
             return b.id == "yes";
         }},
        {"blank key missing", R"({"needGetStream":true,"needReboot":true})",
         [](const cJSON* d) {
             // needGetStream in this spelling does not reach its member, which stays false, while
             // needReboot is read as written.
             SystemConfigPageSaveResponseData b;
             b.Parse(d);
             return !b.needGetStream && b.needReboot && b.parsedKeys.count("needReboot") == 1;
         }},
        {"own pulse key only", R"({"pluseNo":4,"PICTUREURLLIST":["u"]})",
         [](const cJSON* d) {
             // "pluseNo" is not the key of pulseNo, which keeps its 0. The list is found in
             // capitals but recorded in the table's spelling, "pictureUrlList".
             AlarmPictureRequestData b;
             b.Parse(d);
             return b.pulseNo == 0 && b.pictureUrlList.size() == 1 && b.parsedKeys.count("pictureUrlList") == 1;
         }},
        {"buffers of the wrong kind", R"({"inBufferBase64":null,"func":5})",
         [](const cJSON* d) {
             // A key counts as recorded once it is present, even if its value is null and the
             // member ends up empty.
             AlarmEventSDKPassRequestData b;
             b.Parse(d);
             return b.inBufferBase64.empty() && b.func.empty() && b.parsedKeys.count("inBufferBase64") == 1;
         }},
        {"string key holding a number, int key holding text", R"({"url":5,"method":"5"})",
         [](const cJSON* d) {
             // A present key of the wrong kind overwrites: "old" is replaced by the empty text and
             // not kept. An absent key would have left it alone.
             PermissionCodeRequestData b;
             b.url = "old";
             b.Parse(d);
             return b.url.empty() && b.method == 0;
         }},
    };
    for (const Case& c : cases) {
        Json t = Parse(c.document);
        // Stops at a document that does not parse, so that a typing error in a row is not taken
        // for a conversion result.
        ASSERT_NE(t.get(), nullptr) << c.name;
        EXPECT_TRUE(c.holds(t.get())) << c.name;
    }
}

// Parsing into a used body is no reset. What happens to a member whose key is absent the second
// time depends on its kind: a list of bodies is emptied, while a nested body and plain members
// keep their values.
TEST(ComponentMessages, RepeatedParses)
{
    Json first = Parse(R"({"devGuardList":[{"deviceGuid":"a"},"x",{"DEVICEGUID":"c","autoGuard":1}]})");
    Json second = Parse(R"({"other":1})");
    DeviceGuardRequestData request;
    request.Parse(first.get());
    // The "x" in the middle becomes a default entry and is not skipped, so "c" stays at index 2.
    ASSERT_EQ(request.devGuardList.size(), 3u);
    EXPECT_EQ(request.devGuardList[1].deviceGuid, "");
    EXPECT_EQ(request.devGuardList[2].deviceGuid, "c");
    EXPECT_TRUE(request.devGuardList[2].autoGuard);
    EXPECT_EQ(request.devGuardList[2].parsedKeys.count("deviceGuid"), 1u);
    request.Parse(second.get());
    EXPECT_TRUE(request.devGuardList.empty());

    // A nested condition keeps its lists when its key is absent.
    Json withCondition = Parse(R"({"queryDeviceInfoCondition":{"guidList":["a","b"]}})");
    GetDeviceInfoRequestData info;
    info.Parse(withCondition.get());
    info.Parse(second.get());
    EXPECT_EQ(info.queryDeviceInfoCondition.guidList.size(), 2u);

    Json onlyGuard = Parse(R"({"guard":true})");
    Json all = Parse(R"({"deviceGuid":"d","deviceName":"n"})");
    GuardDevice device;
    device.Parse(all.get());
    device.Parse(onlyGuard.get());
    EXPECT_EQ(device.deviceName, "n");
    EXPECT_TRUE(device.guard);
    // Recorded keys add up over the parses: two from the first document and "guard" from the
    // second.
    EXPECT_EQ(device.parsedKeys.size(), 3u);
}

TEST(ComponentMessages, FiltersAndHostBuiltBodies)
{
    GetGuardDevicesResponseData devices;
    // With mode 0 the names in items are left out of the build. Here that removes the only member,
    // and an empty object is printed.
    devices.mode = 0;
    devices.items = {"guardDeviceList"};
    EXPECT_EQ(PrintJSON(devices.Build()), "{\n}");

    AlarmMessageRequestData alarm;
    alarm.mode = 0;
    alarm.items = {"cameraGuidList"};
    // Build hands the tree to the caller. It is only counted here and not passed to PrintJSON, so
    // it must be deleted by hand.
    cJSON* built = alarm.Build();
    EXPECT_EQ(cJSON_GetArraySize(built), 12);
    cJSON_Delete(built);

    Json t = Parse(R"({"type":1,"command":2,"id":"w"})");
    // This body is parsed by its constructor, which fills the members but records no keys.
    WidgetOperationRequestData widget(t.get());
    EXPECT_EQ(widget.command, 2);
    EXPECT_TRUE(widget.parsedKeys.empty());
    EXPECT_STREQ(widget.GetMethodName(), "widgetOperation");
    EXPECT_STREQ(ShowMenuWndRequestData().GetMethodName(), "showMenuWnd");
    // The base type has no method name at all, so the pointer itself is compared and not a text.
    EXPECT_EQ(Component().GetMethodName(), nullptr);
}
