// Group and element bodies: the group list the client reads, the condition
// it sends, and the camera extension text inside an element.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Built;
using bodytest::From;
using bodytest::Request;
using bodytest::Seen;
using bodytest::Json;
using bodytest::Parse;

namespace {

// Parses through the envelope, as a real reply would be, and then checks which keys each level
// recorded. The recorded keys matter as much as the values: they tell a member that was sent from
// one that kept its default.
TEST(GroupList, ReadsGroupsWithTheirElementsAndRecordsNoListKey)
{
    auto body = std::make_shared<GroupListData>();
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(
        R"({"code":"0-0","msg":"","data":{"groupList":[{"guid":"g1","sequence":2,"name":"Hall","elementType":1,)"
        R"("elementList":[{"guid":"e1","name":"Cam 1","type":1,"sequence":0,"online":true,"enable":1,"resourceNo":3,)"
        R"("resourceSubtype":4,"resourceGuid":"r1","deviceGuid":"d1","extInfo":"","ip":"127.0.0.5","serialNo":"SN5"},)"
        R"({"guid":"e2"}]},{"guid":"g2"}]}})"));
    // The checks below index into the list and hold references to its entries, so a wrong size has
    // to end the test here.
    ASSERT_EQ(body->groupList.size(), 2u);
    const Group& hall = body->groupList[0];
    EXPECT_EQ(hall.name, "Hall");
    EXPECT_EQ(hall.sequence, 2);
    ASSERT_EQ(hall.elementList.size(), 2u);
    const Element& cam = hall.elementList[0];
    EXPECT_TRUE(cam.online);
    EXPECT_TRUE(cam.enable);
    EXPECT_EQ(cam.resourceNo, 3);
    EXPECT_EQ(cam.ip, "127.0.0.5");
    EXPECT_EQ(cam.serialNo, "SN5");
    // All 13 keys of the element, "extInfo" included although its text is empty: a key counts by
    // being present.
    EXPECT_EQ(Seen(cam).size(), 13u);
    EXPECT_EQ(Seen(hall.elementList[1]), std::set<std::string> { "guid" });

    // "groupList" was in the text and was read, yet it is not recorded; the same holds for
    // "elementList" in the group below. Nobody can use the recorded keys to ask whether these
    // lists were sent.
    EXPECT_TRUE(Seen(*body).empty());
    EXPECT_EQ(Seen(hall), (std::set<std::string> { "guid", "sequence", "name", "elementType" }));
    EXPECT_EQ(Seen(body->groupList[1]), std::set<std::string> { "guid" });

    // Parsed again without "elementList", a group has no elements left.
    Group again = hall;
    Json other = Parse(R"({"name":"Hall 2"})");
    again.Parse(other.get());
    EXPECT_TRUE(again.elementList.empty());
    EXPECT_EQ(Seen(again).count("elementList"), 0u);
}

// Checks the condition in both directions: built with its defaults, wrapped under its wire name,
// and read back.
TEST(GroupQuery, ConditionAsTheUserPermissionPageSendsIt)
{
    QueryGroupCondition query;
    EXPECT_EQ(Built(query), R"({"containElements":false,"elementType":0,"additionalFieldList":[]})");
    query.containElements = true;
    query.elementType = 1;
    EXPECT_EQ(
        Request(query), R"({"queryGroupCondition":{"containElements":true,"elementType":1,"additionalFieldList":[]}})");

    // make_pair turns the literals into plain pointers, so texts of different lengths share one
    // pair type and fit in one list. Only the number 1 gives true here; 2 and the text "true" do
    // not.
    for (const auto& c : { std::make_pair("1", true), std::make_pair("2", false), std::make_pair("\"true\"", false) })
        EXPECT_EQ(
            From<QueryGroupCondition>(std::string(R"({"containElements":)") + c.first + "}").containElements, c.second)
            << c.first;
    const QueryGroupCondition read
        = From<QueryGroupCondition>(R"({"elementType":2,"additionalFieldList":["extInfo"]})");
    // The field list was sent but leaves no recorded key.
    EXPECT_EQ(Seen(read), std::set<std::string> { "elementType" });
}

// Follows the extension text on its whole way: written selectively, stored as a string inside an
// element, sent as JSON, and parsed again.
TEST(CameraExtInfoText, TheEditorWritesOnlyItsKeysInTheBodyOrder)
{
    CameraExtInfo ext;
    // Mode 1 limits the output to the keys in `items`. That list only selects: "protocolType"
    // stands first in it, but the text below starts with "streamType", as the body's own order has
    // it.
    ext.mode = 1;
    ext.items = { "protocolType", "streamType", "enableAutoSwitchStreamType", "streamTypeDisplay", "rotateType",
        "streamProtocolType" };
    ext.streamType = 1;
    ext.protocolType = 8; // carried through, although the editor offers no choice for it
    ext.rotateType = 3;
    ext.streamProtocolType = 1;
    // Adds a bit to the default instead of replacing it: 7 | 16 gives the 23 expected below.
    ext.streamTypeDisplay |= 1 << 4;
    // Differs from the default true, so the read-back can show that the written value arrived.
    ext.enableAutoSwitchStreamType = false;

    const std::string text = BuildRequestText(ext);
    EXPECT_EQ(text,
        "{\n"
        "\t\"cameraExtInfo\":\t{\n"
        "\t\t\"streamType\":\t1,\n"
        "\t\t\"protocolType\":\t8,\n"
        "\t\t\"rotateType\":\t3,\n"
        "\t\t\"streamProtocolType\":\t1,\n"
        "\t\t\"streamTypeDisplay\":\t23,\n"
        "\t\t\"enableAutoSwitchStreamType\":\tfalse\n"
        "\t}\n"
        "}");

    // Carried in an element and read back; missing keys keep their defaults.
    Element element;
    element.extInfo = text;
    // The text contains quotes, tabs and line breaks. Building the element escapes them and
    // parsing restores them, so `received.extInfo` can be parsed as JSON in its turn.
    const Element received = From<Element>(Built(element));
    CameraExtInfo read;
    ASSERT_TRUE(TParseJSONStr(read, received.extInfo));
    EXPECT_EQ(read.streamType, 1);
    EXPECT_EQ(read.protocolType, 8);
    EXPECT_EQ(read.streamTypeDisplay, 23);
    EXPECT_FALSE(read.enableAutoSwitchStreamType);
    EXPECT_FALSE(read.showTemp);
    // `showTemp` is false because it was never written, not because false was sent; the recorded
    // keys are what tells the two apart.
    EXPECT_EQ(Seen(read).count("showTemp"), 0u);
}

// Covers the element that has no extension yet, where the caller has to go on with the defaults.
TEST(CameraExtInfoText, AnElementWithoutExtensionGivesTheDefaults)
{
    CameraExtInfo read;
    // The false result means that nothing was read. The object stays usable with its defaults, as
    // the next two checks show.
    EXPECT_FALSE(TParseJSONStr(read, Element().extInfo));
    EXPECT_EQ(read.streamTypeDisplay, 7);
    EXPECT_TRUE(read.enableAutoSwitchStreamType);

    // An empty object is a successful parse that changes nothing. Without a mode set, the build
    // writes all 11 keys, so this text also pins every default and the order of the keys.
    const CameraExtInfo empty = From<CameraExtInfo>("{}");
    EXPECT_EQ(Built(empty),
        R"({"streamType":0,"protocolType":0,"previewMode":0,"showTemp":false,"rotateType":0,)"
        R"("streamProtocolType":0,"streamTypeDisplay":7,"enableAutoSwitchStreamType":true,)"
        R"("openRVStream":false,"deviceType":0,"connectionType":0})");

    // The wrapper is found in any letter case.
    ASSERT_TRUE(TParseJSONStr(read, R"({"CAMERAEXTINFO":{"rotateType":2}})"));
    // Also shows that an object whose earlier parse failed can be used again.
    EXPECT_EQ(read.rotateType, 2);
}

// The element query bodies the client does not send, as golden round trips.
TEST(ElementQueries, RoundTrip)
{
    const std::string element
        = R"({"element":{"guid":"e1","name":"n","type":1,"sequence":2,"online":true,"enable":false,)"
          R"("resourceNo":3,"resourceSubtype":4,"resourceGuid":"r","deviceGuid":"d","extInfo":"",)"
          R"("ip":"127.0.0.9","serialNo":"s"}})";
    // The fixture already has the body's key order and spelling, without blanks; otherwise the
    // texts could not match.
    const ElementData data = From<ElementData>(element);
    EXPECT_EQ(Built(data), element);
    EXPECT_EQ(Seen(data), std::set<std::string> { "element" });

    const std::string condition = R"({"elementType":1,"additionalFieldList":["ip","serialNo"]})";
    const QueryElementsCondition cond = From<QueryElementsCondition>(condition);
    // Request adds the wire name around the body, while Built gives the body alone. The result and
    // element bodies here carry their outer key themselves, so Built is enough for them.
    EXPECT_EQ(Request(cond), std::string(R"({"queryElementsCondition":)") + condition + "}");
    EXPECT_EQ(Seen(cond), std::set<std::string> { "elementType" });

    const std::string result = R"({"queryElementsResult":{"elementType":1,"elementList":[]}})";
    const QueryElementsResultData res = From<QueryElementsResultData>(result);
    EXPECT_EQ(Built(res), result);
    EXPECT_EQ(Seen(res), std::set<std::string> { "queryElementsResult" });
    // The inner "elementList" is not recorded, although the outer key that holds it is.
    EXPECT_EQ(Seen(res.queryElementsResult), std::set<std::string> { "elementType" });
}

} // namespace
