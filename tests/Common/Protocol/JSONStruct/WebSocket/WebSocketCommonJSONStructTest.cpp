// Pushes of every notification type, and pushes that must give no body, go
// through the envelope. The corpus files are also the fuzzer's seeds:
//   NN-name.push.json   the pushed text
//   NN-name.data.json   the expected build of the body (absent: no body)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <typeinfo>

#include <QtCore/QVariant>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"
#include "tests/Common/Protocol/JSONStruct/LogLineCapture.h"

using namespace protocol;
namespace fs = std::filesystem;

namespace {

// The expected text in cJSON's formatted form, whatever its spacing on disk.
std::string Reformat(const std::string& text) { return PrintJSON(cJSON_Parse(text.c_str())); }

const fs::path kCorpus = fs::path(ATELON_TEST_DIR) / "corpus";

} // namespace

// Each push is parsed by a new envelope, its body is built and compared with the stored text, and
// that output is then parsed by a second body. The second pass catches a member that Build writes
// but Parse does not read back in the same form.
TEST(WebSocketNotifyData, CorpusOfPushes)
{
    std::vector<fs::path> pushes;
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        // ".push.json" has ten characters. The strict comparison asks for at least one character
        // before it, and it also keeps the unsigned subtraction from wrapping on short names. The
        // .data.json files fail the suffix test and are not taken as pushes.
        if (name.size() > 10 && name.compare(name.size() - 10, 10, ".push.json") == 0)
            pushes.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting keeps the sequence of failures the same
    // from run to run.
    std::sort(pushes.begin(), pushes.end());
    ASSERT_GE(pushes.size(), 40u);

    std::set<std::string> typesWithBody;
    for (const fs::path& push : pushes) {
        SCOPED_TRACE(push.filename().string());
        const std::string text = bodytest::ReadFile(push.string());
        fs::path expectedPath = push;
        // Cuts the ten-character suffix and puts the other one on: "07-name.push.json" gives
        // "07-name.data.json" in the same folder.
        expectedPath.replace_filename(push.filename().string().substr(0, push.filename().string().size() - 10) +
                                      ".data.json");

        WebSocketNotifyData envelope;
        // True means only that the text was JSON. Pushes that yield no body must return true as
        // well.
        ASSERT_TRUE(envelope.Parse(text));
        // The absence of the file is itself the expectation, so a misnamed .data.json makes a push
        // that does yield a body fail here.
        if (!fs::exists(expectedPath)) {
            EXPECT_EQ(envelope.data, nullptr);
            continue;
        }
        ASSERT_NE(envelope.data, nullptr);
        // Checked before the comparison below, because comparing a null character pointer with a
        // std::string is undefined.
        ASSERT_NE(envelope.data->GetTypeName(), nullptr);
        EXPECT_EQ(envelope.data->GetTypeName(), envelope.type);
        typesWithBody.insert(envelope.type);

        const std::string built = PrintJSON(envelope.data->Build());
        EXPECT_EQ(built, Reformat(bodytest::ReadFile(expectedPath.string())));

        // The printed build read into a fresh body builds the same text again.
        auto again = std::dynamic_pointer_cast<IWebsocketData>(CMessageFactory::getInstance()->Create(envelope.type));
        // The cast gives null both when the factory makes nothing for the type and when what it
        // makes is not an IWebsocketData.
        ASSERT_NE(again, nullptr);
        cJSON* tree = cJSON_Parse(built.c_str());
        again->Parse(tree);
        // Freed before the rebuild, so the body must by now hold its own copies of what it read.
        cJSON_Delete(tree);
        EXPECT_EQ(PrintJSON(again->Build()), built);
    }
    // The set counts distinct types, so several pushes of one type count once. A new notification
    // type needs a push, its expected build and a higher number here.
    EXPECT_EQ(typesWithBody.size(), 33u); // one push of every notification type
}

TEST(WebSocketNotifyData, EnvelopeFields)
{
    WebSocketNotifyData envelope;
    // The odd capitals are deliberate: keys of the envelope match whatever their case.
    ASSERT_TRUE(envelope.Parse(R"({"Guid":"g1","tYpE":"groupAdded","data":{"guid":"x"}})"));
    EXPECT_EQ(envelope.guid, "g1");
    EXPECT_EQ(envelope.type, "groupAdded");
    ASSERT_NE(dynamic_cast<GroupAddedNotifyData*>(envelope.data.get()), nullptr);

    // Not JSON: false, everything as it was, one line from the envelope's
    // own parse (the empty text is quiet).
    const auto body = envelope.data;
    {
        bodytest::LogLineCapture log;
        // "g2" is complete before the text breaks off, yet guid must stay "g1": nothing is
        // assigned until the whole text has parsed. The text has 13 characters, so offset 12,
        // counted from zero, is its last one, the comma.
        EXPECT_FALSE(envelope.Parse(R"({"guid":"g2",)"));
        EXPECT_FALSE(envelope.Parse(""));
        EXPECT_TRUE(bodytest::WroteOneLine(
            log, R"(Failed to cJSON_Parse( [length 13, starts with "{"guid":"g2","] ). Error info: [at offset 12].)",
            "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.cpp",
            "protocol::WebSocketNotifyData::Parse"));
    }
    EXPECT_EQ(envelope.guid, "g1");
    EXPECT_EQ(envelope.data, body);

    // Absent members keep their values; a "type" that is not a text empties it.
    ASSERT_TRUE(envelope.Parse(R"({"type":5})"));
    EXPECT_EQ(envelope.guid, "g1");
    EXPECT_EQ(envelope.type, "");
}

// A body given to the constructor takes precedence over the type: "groupAdded" would otherwise
// produce a GroupAddedNotifyData, but the attached object is kept and filled.
TEST(WebSocketNotifyData, AttachedBodyIsFilledWhateverTheType)
{
    auto attached = std::make_shared<DeviceRemovedNotifyData>();
    WebSocketNotifyData envelope(attached);
    ASSERT_TRUE(envelope.Parse(R"({"type":"groupAdded","data":{"guid":"d9"}})"));
    EXPECT_EQ(envelope.data, attached);
    EXPECT_EQ(attached->guid, "d9");

    ASSERT_TRUE(envelope.Parse(R"({"type":"groupAdded"})")); // no "data": untouched
    EXPECT_EQ(attached->guid, "d9");
}

TEST(WebSocketNotifyData, Serialise)
{
    WebSocketNotifyData empty;
    // Without a body the "data" member is left out altogether, not written as null.
    EXPECT_EQ(empty.Serialise(), "{\n\t\"guid\":\t\"\",\n\t\"type\":\t\"\"\n}");

    auto body = std::make_shared<DeviceAddedNotifyData>();
    body->guid = "d1";
    body->password = "secret";
    // Mode 0 makes items a list of keys to leave out, so the password never reaches the text.
    body->mode = 0;
    body->items = {"password"};
    WebSocketNotifyData envelope(body);
    envelope.guid = "p";
    envelope.type = "deviceAdded";
    const std::string text = envelope.Serialise();
    EXPECT_EQ(text.find("password"), std::string::npos);
    // Nothing is attached here, so the class of the parsed body comes from the "type" text alone.
    WebSocketNotifyData back;
    ASSERT_TRUE(back.Parse(text));
    auto parsed = std::dynamic_pointer_cast<DeviceAddedNotifyData>(back.data);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->guid, "d1");
    EXPECT_EQ(parsed->password, "");
}

TEST(NotificationBodies, DefaultsAndOwnFilters)
{
    DeviceLoginNotifyData login;
    // Whole texts are compared, so the order and spelling of the keys count too, "serailNo"
    // included. Two members default to -1, not 0.
    EXPECT_EQ(PrintJSON(login.Build()), Reformat(R"({"guid":"","deviceCategory":0,"serailNo":"","loginIp":"",
        "loginPort":0,"encryptLevel":0,"loginID":-1,"deviceTypeEx":0,"realTimeThermalType":-1})"));

    AlarmMessageNotifyData alarm;
    // The nested content has a filter of its own, which drops one of its keys and leaves the rest.
    alarm.alarmContent.mode = 0;
    alarm.alarmContent.items = {"imageGuidList"};
    const std::string withoutList = PrintJSON(alarm.Build());
    EXPECT_EQ(withoutList.find("imageGuidList"), std::string::npos);
    EXPECT_NE(withoutList.find("tempAlarmType"), std::string::npos);
    // The outer filter works on the outer keys. Dropping "alarmContent" leaves an empty object, so
    // it is the one member this body writes.
    alarm.mode = 0;
    alarm.items = {"alarmContent"};
    EXPECT_EQ(PrintJSON(alarm.Build()), "{\n}");

    ElementAddedNotifyData element;
    element.mode = 1; // an empty white list writes nothing
    EXPECT_EQ(PrintJSON(element.Build()), "{\n}");
}

TEST(NotificationBodies, CopiesCarryKeysSeenAndTravelAsMetaTypes)
{
    cJSON* item = cJSON_Parse(R"({"guid":"e","byDevice":true})");
    ElementAddedNotifyData element(item);
    cJSON_Delete(item);
    const QVariant v = QVariant::fromValue(element);
    const auto copy = v.value<ElementAddedNotifyData>();
    EXPECT_EQ(copy.guid, "e");
    EXPECT_TRUE(copy.byDevice);
    EXPECT_EQ(copy.parsedKeys, element.parsedKeys);
    // qMetaTypeId compiles only for a declared metatype and registers it on first use, so this
    // line mainly guards the declaration.
    EXPECT_TRUE(QMetaType::isRegistered(qMetaTypeId<DeviceToGroupFailedNotifyData>()));
}

TEST(NotificationBodies, RepeatedParsesOfListsAndNestedBodies)
{
    AlarmContent content;
    cJSON* first = cJSON_Parse(R"({"guid":"a","imageGuidList":["x"],"presetNo":4})");
    cJSON* second = cJSON_Parse(R"({"presetNo":5})");
    content.Parse(first);
    // The second parse leaves guid alone, replaces presetNo and empties the list although its key
    // is absent: lists do not keep old values as plain members do. The keys seen add up over both
    // parses, with the repeated presetNo counted once, which gives three.
    content.Parse(second);
    EXPECT_EQ(content.guid, "a");
    EXPECT_EQ(content.presetNo, 5);
    EXPECT_TRUE(content.imageGuidList.empty());
    EXPECT_EQ(content.parsedKeys.size(), 3u);
    cJSON_Delete(first);
    cJSON_Delete(second);

    // The user body records no keys, neither do its permission entries.
    auto user = std::make_shared<UserInfoNotifyData>();
    WebSocketNotifyData envelope(user);
    // No "type" is needed, since the attached body is filled regardless.
    ASSERT_TRUE(envelope.Parse(R"({"data":{"userName":"u","addedPermissionInfoList":[{"permissionCode":"p"}]}})"));
    EXPECT_EQ(user->userName, "u");
    ASSERT_EQ(user->addedPermissionInfoList.size(), 1u);
    EXPECT_EQ(user->addedPermissionInfoList[0].permissionCode, "p");
    EXPECT_TRUE(user->parsedKeys.empty());
    EXPECT_TRUE(user->addedPermissionInfoList[0].parsedKeys.empty());
    EXPECT_EQ(user->GetTypeName(), std::string("UserInfo"));
}
