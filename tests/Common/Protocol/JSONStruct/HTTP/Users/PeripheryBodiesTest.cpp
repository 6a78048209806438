// Golden round trips of the bodies that the service speaks and the client
// carries without using them: subscriptions, encryption lists, service
// administration, group maintenance and resource assignment. Each row parses
// a text, builds the body again and compares the text, the keys recorded and,
// for a request, its wire name.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "Common/Protocol/JSONStruct/HTTP/GroupMaintainJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SubscriptionJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using Keys = std::set<std::string>;

namespace {

// What one round trip produced, in plain strings and sets, so that bodies of different types can
// be compared by the same test code.
struct Outcome {
    std::string built;
    Keys keys;
    std::string typeName; // empty for a reply body
    std::string wrapped; // the request text, for a request body
};

// Parses, builds and records in one step for any body type. The parsed tree is already deleted
// when the body is built, so a body that kept pointers into it would fail here.
template <class Body> Outcome Golden(const std::string& text)
{
    const Body body = bodytest::From<Body>(text);
    Outcome out { bodytest::Built(body), bodytest::Seen(body), "", "" };
    // For a type that is not a request, this branch is not instantiated, so such a body needs no
    // GetTypeName.
    if constexpr (std::is_base_of<IInboundData, Body>::value) {
        out.typeName = body.GetTypeName();
        out.wrapped = bodytest::Request(body);
    }
    return out;
}

// One case of the tables below. The function pointer hides the body type: each Golden<Body> has
// the same signature, so rows for different bodies fit into one list.
struct Row {
    const char* name;
    Outcome (*roundTrip)(const std::string&);
    std::string input;
    // Filled only where the built text differs from the input, for example by key case, key order,
    // added defaults or values of the wrong kind.
    std::string expected; // empty: the input itself
    // The keys in the table's spelling, whatever the input used. A list key can be missing here
    // although the input has it, since some bodies do not record their lists.
    Keys keys;
    // Must match the kind of body: null for a request, or a name for a reply, makes the test fail,
    // because Golden fills the name by type.
    const char* typeName; // null for a reply body
};

// An empty fixture; the three suites below share it, so a new body needs only a new row.
class RoundTrip : public ::testing::TestWithParam<Row> { };

TEST_P(RoundTrip, ParsesAndBuildsTheSameText)
{
    const Row& row = GetParam();
    const Outcome out = row.roundTrip(row.input);
    // An empty `expected` stands for the input, so a row cannot ask for an empty result.
    const std::string expected = row.expected.empty() ? row.input : row.expected;
    EXPECT_EQ(out.built, expected);
    EXPECT_EQ(out.keys, row.keys);
    if (row.typeName) {
        EXPECT_EQ(out.typeName, row.typeName);
        // The wrapped text must be exactly the built body under its wire name, such as
        // {"reboot":{"delaySecond":5}}, with nothing else beside it.
        EXPECT_EQ(out.wrapped, std::string("{\"") + row.typeName + "\":" + expected + "}");
    } else {
        // Confirms that a body listed as a reply really is not a request.
        EXPECT_EQ(out.typeName, "");
    }
}

// The result becomes the last part of the test name. It has to be unique within its suite and free
// of blanks and punctuation, which is why variants carry names such as GroupAddEmptyDevices.
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

// A complete element with all 13 keys in the order in which it is built, so the group import row
// can expect its input back unchanged. Leaving a key out here would make the build add it with its
// default and break that row.
const std::string kElement = R"({"guid":"e1","name":"Cam","type":1,"sequence":0,"online":true,"enable":true,)"
                             R"("resourceNo":1,"resourceSubtype":0,"resourceGuid":"r1","deviceGuid":"d1",)"
                             R"("extInfo":"","ip":"127.0.0.7","serialNo":"SN7"})";

// The lists in this suite leave no recorded key, hence the empty key sets. "TYPELIST" and
// "NGINXPORT" are found in any case but are built, and for the port recorded, in the table's
// spelling. The entry "loose" is no object, yet it stays in the list as a record with empty
// members. The two record types order their keys differently: the ciphertext list writes
// "plaintext" first, the plaintext list writes "ciphertext" first.
INSTANTIATE_TEST_SUITE_P(SubscriptionsAndAdministration, RoundTrip,
    ::testing::Values(
        Row { "Subscribe", &Golden<Subscribe>, R"({"typeList":["alarm","device"]})", "", {}, "subscribe" },
        Row { "Unsubscribe", &Golden<Unsubscribe>, R"({"TYPELIST":["alarm"]})", R"({"typeList":["alarm"]})", {},
            "unsubscribe" },
        Row { "EncryptionInfo", &Golden<EncryptionInfo>, R"({"plaintextList":[]})", "", {}, "encryptionInfo" },
        Row { "CiphertextListData", &Golden<CiphertextListData>,
            R"({"ciphertextList":[{"ciphertext":"b","plaintext":"a"},"loose"]})",
            R"({"ciphertextList":[{"plaintext":"a","ciphertext":"b"},{"plaintext":"","ciphertext":""}]})", {},
            nullptr },
        Row { "DecryptionInfo", &Golden<DecryptionInfo>, R"({"ciphertextList":["Yg=="]})", "", {}, "decryptionInfo" },
        Row { "PlaintextListData", &Golden<PlaintextListData>,
            R"({"plaintextList":[{"plaintext":"a","ciphertext":"b"}]})",
            R"({"plaintextList":[{"ciphertext":"b","plaintext":"a"}]})", {}, nullptr },
        Row { "ServerPortData", &Golden<ServerPortData>, R"({"serverPort":{"nginxPort":8443}})", "", { "serverPort" },
            nullptr },
        Row {
            "ServerPort", &Golden<ServerPort>, R"({"NGINXPORT":80})", R"({"nginxPort":80})", { "nginxPort" }, nullptr },
        Row { "Reboot", &Golden<Reboot>, R"({"delaySecond":5})", "", { "delaySecond" }, "reboot" },
        Row { "SkinInfo", &Golden<SkinInfo>, R"({"skinType":"BlackRedSkin"})", "", { "skinType" }, "skinInfo" },
        Row { "Setserverlang", &Golden<Setserverlang>, R"({"langType":1})", "", { "langType" }, "setserverlang" }),
    RowName);

// Recording differs by body: "deviceIDList" is recorded, even when it is empty, while
// "groupGuidList" and "elementList" are not. Entries that are not texts keep their place as "", so
// ["a",5,null] becomes ["a","",""], and a numeric code becomes "" as well. The number 2 is not a
// true flag, so "defaultName" turns false. The extension text in the element change stays an
// escaped string and is not unpacked.
INSTANTIATE_TEST_SUITE_P(GroupMaintenance, RoundTrip,
    ::testing::Values(
        Row { "GroupAdd", &Golden<GroupAdd>,
            R"({"defaultName":true,"name":"Hall","deviceIDList":[{"deviceGuid":"d1","componentID":"c1"}]})", "",
            { "defaultName", "name", "deviceIDList" }, "groupAdd" },
        Row { "GroupAddEmptyDevices", &Golden<GroupAdd>, R"({"deviceIDList":[],"defaultName":2})",
            R"({"defaultName":false,"name":"","deviceIDList":[]})", { "defaultName", "deviceIDList" }, "groupAdd" },
        Row { "DeviceID", &Golden<DeviceID>, R"({"deviceGuid":"d1","componentID":"c1"})", "",
            { "deviceGuid", "componentID" }, "deviceID" },
        Row { "GroupModify", &Golden<GroupModify>, R"({"name":"Hall 2","insertSequence":3})", "",
            { "name", "insertSequence" }, "groupModify" },
        Row { "GroupDelete", &Golden<GroupDelete>, R"({"groupGuidList":["a",5,null]})",
            R"({"groupGuidList":["a","",""]})", {}, "groupDelete" },
        Row { "GroupDeleteResultListData", &Golden<GroupDeleteResultListData>,
            R"({"groupDeleteResultList":[{"guid":"g1","name":"Hall","code":5}]})",
            R"({"groupDeleteResultList":[{"guid":"g1","name":"Hall","code":""}]})", {}, nullptr },
        Row { "GroupDeleteResult", &Golden<GroupDeleteResult>, R"({"guid":"g1","name":"Hall","code":"0-0"})", "",
            { "guid", "name", "code" }, nullptr },
        Row { "ElementModify", &Golden<ElementModify>,
            R"({"name":"Cam 2","insertSequence":1,"extInfo":"{\"cameraExtInfo\":{}}"})", "",
            { "name", "insertSequence", "extInfo" }, "elementModify" },
        Row { "ElementDelete", &Golden<ElementDelete>, R"({"elementGuidList":["e1","e2"]})", "", {}, "elementDelete" },
        Row { "ElementDeleteResultListData", &Golden<ElementDeleteResultListData>,
            R"({"elementDeleteResultList":[{"guid":"e1","name":"Cam","code":"1-450"}]})", "", {}, nullptr },
        Row { "ElementDeleteResult", &Golden<ElementDeleteResult>, R"({"code":5})",
            R"({"guid":"","name":"","code":""})", { "code" }, nullptr },
        Row { "GroupImport", &Golden<GroupImport>, R"({"guid":"g1","name":"Hall","elementList":[)" + kElement + "]}",
            "", { "guid", "name" }, "groupImport" },
        Row { "GroupImportEmpty", &Golden<GroupImport>, R"({"elementList":[]})",
            R"({"guid":"","name":"","elementList":[]})", {}, "groupImport" },
        Row { "GroupImportResultData", &Golden<GroupImportResultData>,
            R"({"groupImportResult":{"elementResultList":[{"guid":"e1","resourceGuid":"r1","code":"0-0"}]}})", "",
            { "groupImportResult" }, nullptr },
        Row { "ElementResult", &Golden<ElementResult>, R"({"guid":"e1","resourceGuid":"r1","code":7})",
            R"({"guid":"e1","resourceGuid":"r1","code":""})", { "guid", "resourceGuid", "code" }, nullptr }),
    RowName);

// Here too the list keys have to be checked body by body: "resourceList" and
// "resourceToGroupResultList" are not recorded, while "additionalFieldList", "guidList",
// "deviceToGroupResultList" and "syncElementNameRspList" are. The text "true" is no flag, so
// "queryAll" is built as false, but its key still counts as present. In the group add reply, the
// wrong code inside a list entry is emptied without touching the entry's other members.
INSTANTIATE_TEST_SUITE_P(ResourceAssignment, RoundTrip,
    ::testing::Values(Row { "ResourceToGroup", &Golden<ResourceToGroup>,
                          R"({"resourceList":[{"guid":"r1","type":1,"deviceGuid":"d1"}]})", "", {}, "resourceToGroup" },
        Row { "Resource", &Golden<Resource>, R"({"guid":"r1","type":1,"deviceGuid":"d1"})", "",
            { "guid", "type", "deviceGuid" }, "resource" },
        Row { "ResourceToGroupResultListData", &Golden<ResourceToGroupResultListData>,
            R"({"resourceToGroupResultList":[{"guid":"r1","elementGuid":"e1","code":5}]})",
            R"({"resourceToGroupResultList":[{"guid":"r1","elementGuid":"e1","code":""}]})", {}, nullptr },
        Row { "ResourceToGroupResult", &Golden<ResourceToGroupResult>,
            R"({"guid":"r1","elementGuid":"e1","code":"0-0"})", "", { "guid", "elementGuid", "code" }, nullptr },
        Row { "QuerySingleElementCondition", &Golden<QuerySingleElementCondition>,
            R"({"additionalFieldList":["extInfo"]})", "", { "additionalFieldList" }, "querySingleElementCondition" },
        Row { "QueryGroupByResourceCondition", &Golden<QueryGroupByResourceCondition>,
            R"({"resourceGuid":"r1","deviceGuid":"d1","queryAll":"true"})",
            R"({"resourceGuid":"r1","deviceGuid":"d1","queryAll":false})", { "resourceGuid", "deviceGuid", "queryAll" },
            "queryGroupByResourceCondition" },
        Row { "GroupAddData", &Golden<GroupAddData>,
            R"({"group":{"guid":"g1","sequence":1,"name":"Hall","elementType":1,"elementList":[]},)"
            R"("deviceToGroupResultList":[{"deviceGuid":"d1","groupGuid":"g1","sequence":1,"code":5}]})",
            R"({"group":{"guid":"g1","sequence":1,"name":"Hall","elementType":1,"elementList":[]},)"
            R"("deviceToGroupResultList":[{"deviceGuid":"d1","groupGuid":"g1","sequence":1,"code":""}]})",
            { "group", "deviceToGroupResultList" }, nullptr },
        Row { "SyncElementNameReq", &Golden<SyncElementNameReq>, R"({"elementType":1,"guidList":["e1",2]})",
            R"({"elementType":1,"guidList":["e1",""]})", { "elementType", "guidList" }, "syncElementNameReq" },
        Row { "SyncElementNameRspListData", &Golden<SyncElementNameRspListData>,
            R"({"syncElementNameRspList":[{"guid":"e1","code":"0-0"}]})", "", { "syncElementNameRspList" }, nullptr }),
    RowName);

// The defaults every body starts with, as built without a parse.
TEST(PeripheryDefaults, NewBodiesBuildTheirDefaults)
{
    // Empty lists are written as [] and not left out, so the other side finds every key.
    EXPECT_EQ(bodytest::Built(QuerySingleElementCondition()), R"({"additionalFieldList":[]})");
    EXPECT_EQ(bodytest::Built(GroupModify()), R"({"name":"","insertSequence":0})");
    EXPECT_EQ(bodytest::Built(SyncElementNameReq()), R"({"elementType":0,"guidList":[]})");
    // Shows the key order of this record by itself, the same order that the plaintext list row
    // expects.
    EXPECT_EQ(bodytest::Built(Plaintext()), R"({"ciphertext":"","plaintext":""})");
}

// Lists are emptied by every parse with an item, and kept without one; a
// nested group keeps its values when its key is missing.
TEST(PeripheryReparse, ListsAndNestedBodies)
{
    GroupDelete del = bodytest::From<GroupDelete>(R"({"groupGuidList":["a"]})");
    // A null pointer means that there is nothing to parse, and the body stays as it was. This
    // differs from an empty object, which is an item and does empty the list.
    del.Parse(nullptr);
    EXPECT_EQ(del.groupGuidList.size(), 1u);
    // One empty object serves three bodies, which works because a parse only reads the tree; it
    // stays owned by `empty` until the test ends.
    bodytest::Json empty = bodytest::Parse("{}");
    del.Parse(empty.get());
    EXPECT_TRUE(del.groupGuidList.empty());

    Subscribe sub = bodytest::From<Subscribe>(R"({"typeList":["a"]})");
    sub.Parse(empty.get());
    EXPECT_TRUE(sub.typeList.empty());

    // The rule is the same for a list of records as for the lists of texts above.
    ResourceToGroup assign = bodytest::From<ResourceToGroup>(R"({"resourceList":[{"guid":"r1"}]})");
    assign.Parse(empty.get());
    EXPECT_TRUE(assign.resourceList.empty());

    // Holds both kinds of member, a nested record and a list, so a single reparse shows their
    // different treatment.
    GroupAddData added
        = bodytest::From<GroupAddData>(R"({"group":{"guid":"g1"},"deviceToGroupResultList":[{"deviceGuid":"d1"}]})");
    // Has a key that the body does not know, which is skipped, and neither of its own. The group
    // therefore keeps "g1" from the first text, while the list is emptied. A caller that reuses
    // such an object must not take the old group for a new one.
    bodytest::Json noGroup = bodytest::Parse(R"({"other":1})");
    added.Parse(noGroup.get());
    EXPECT_EQ(added.group.guid, "g1");
    EXPECT_TRUE(added.deviceToGroupResultList.empty());
}

} // namespace
