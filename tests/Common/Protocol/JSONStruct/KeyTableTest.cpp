// The shared reading and writing rules of every message body, shown on one
// test body that holds a member of each kind.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"
#include "tests/Common/Protocol/JSONStruct/LogLineCapture.h"

using namespace protocol;
using bodytest::Built;
using bodytest::Compact;
using bodytest::Json;
using bodytest::Parse;

namespace {

// Nested body, used by Sample both as a single member and as a list element. A text and a list are
// enough to tell apart what a parse keeps and what it empties.
struct Leaf final : IWebsocketData {
    // Member initializers run before this body, so what Parse stores is not overwritten
    // afterwards. Parse(nullptr) changes nothing, so a Leaf made without an argument keeps its
    // defaults. The other bodies here are built the same way.
    explicit Leaf(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    std::vector<int> values;
    PROTOCOL_KEY_TABLE(Leaf)
};

struct Sample final : IInboundData {
    explicit Sample(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int count = 0;
    bool flag = false;
    std::string spaced; // key "interval " with a trailing blank
    Leaf leaf;
    std::vector<std::string> guidList;
    std::vector<int> numbers;
    std::vector<Leaf> leaves;
    PROTOCOL_KEY_TABLE(Sample)
    const char* GetTypeName() const override { return "cameraExtInfo"; }
};

// Records no keys except b, whose table entry overrides the table-wide rule. The members match
// those of ButLists, so one JSON text serves to compare both rules.
struct Unrecorded final : IReturnData {
    explicit Unrecorded(const cJSON* item = nullptr) { Parse(item); }
    std::string a;
    std::vector<std::string> list;
    int b = 0;
    PROTOCOL_KEY_TABLE(Unrecorded)
};

struct ButLists final : IReturnData {
    explicit ButLists(const cJSON* item = nullptr) { Parse(item); }
    std::string a;
    std::vector<std::string> list;
    int b = 0;
    PROTOCOL_KEY_TABLE(ButLists)
};

// Both a request and a reply: one filter, keys never recorded.
struct Both final : IInboundData, IReturnData {
    explicit Both(const cJSON* item = nullptr) { Parse(item); }
    std::string picUrl;
    PROTOCOL_KEY_TABLE(Both)
    const char* GetTypeName() const override { return "picStorageSource"; }
};

// A key read from a text holding digits and written back as one: a quirk.
struct Quirky final : IReturnData {
    explicit Quirky(const cJSON* item = nullptr) { Parse(item); }
    int port = 0;
    PROTOCOL_KEY_TABLE(Quirky)
};

void ReadPortText(Quirky& q, const cJSON* found) { q.port = std::atoi(json::TextOf(found)); }
// cJSON_CreateString copies the characters, so the temporary string may end with this statement.
cJSON* WritePortText(const Quirky& q) { return cJSON_CreateString(std::to_string(q.port).c_str()); }

PROTOCOL_KEY_TABLE_METHODS(Leaf)

const KeyTable<Leaf>& Leaf::Keys()
{
    // Built once, on the first call, and shared by all Leaf objects: the entries are given as
    // pointers to members, not as addresses inside one object.
    static const KeyTable<Leaf> keys({{"name", &Leaf::name}, {"values", &Leaf::values}});
    return keys;
}
PROTOCOL_KEY_TABLE_METHODS(Sample)

const KeyTable<Sample>& Sample::Keys()
{
    using T = Sample;
    // The order here is the order in which a body is written. The blank in "interval " belongs to
    // the key: dropping it would change both what is found and what is written.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"count", &T::count},
        {"flag", &T::flag},
        {"interval ", &T::spaced},
        {"leaf", &T::leaf},
        {"guidList", &T::guidList},
        {"numbers", &T::numbers},
        {"leaves", &T::leaves},
    });
    return keys;
}
PROTOCOL_KEY_TABLE_METHODS(Unrecorded)

const KeyTable<Unrecorded>& Unrecorded::Keys()
{
    using T = Unrecorded;
    static const KeyTable<T> keys({{"a", &T::a}, {"list", &T::list}, {"b", &T::b, Record::Yes}}, KeyRecording::None);
    return keys;
}
PROTOCOL_KEY_TABLE_METHODS(ButLists)

const KeyTable<ButLists>& ButLists::Keys()
{
    using T = ButLists;
    static const KeyTable<T> keys({{"a", &T::a}, {"list", &T::list}, {"b", &T::b}}, KeyRecording::AllButLists);
    return keys;
}
PROTOCOL_KEY_TABLE_METHODS(Both)

const KeyTable<Both>& Both::Keys()
{
    static const KeyTable<Both> keys({{"picUrl", &Both::picUrl}}, KeyRecording::None);
    return keys;
}
PROTOCOL_KEY_TABLE_METHODS(Quirky)

const KeyTable<Quirky>& Quirky::Keys()
{
    static const KeyTable<Quirky> keys({{"port", &ReadPortText, &WritePortText}});
    return keys;
}

} // namespace

TEST(KeyTable, ScalarConversionsFollowTheIntegerView)
{
    struct Case {
        const char* json;
        std::string guid;
        int count;
        bool flag;
    };
    // Numbers are first brought to int: 3000000000 stops at INT_MAX, and -7.9 loses its fraction
    // and gives -7. A numeric flag is true when that int is 1, so 1.9 becomes 1 and true, while 2
    // gives false.
    const Case cases[] = {
        {R"({"guid":"a","count":5,"flag":true})", "a", 5, true},
        {R"({"guid":null,"count":null,"flag":null})", "", 0, false},
        {R"({"guid":5,"count":"5","flag":"true"})", "", 0, false},
        {R"({"count":3000000000,"flag":1.9})", "", INT_MAX, true},
        {R"({"count":-3000000000,"flag":2})", "", INT_MIN, false},
        {R"({"count":-7.9,"flag":0})", "", -7, false},
        {R"({"count":true,"flag":1})", "", 1, true},
        {R"({"count":false,"flag":false})", "", 0, false},
        {R"({"count":[1],"flag":{"a":1}})", "", 0, false},
        {R"({"count":1e300})", "", INT_MAX, false},
    };
    for (const Case& c : cases) {
        Json t = Parse(c.json);
        ASSERT_NE(t.get(), nullptr) << c.json;
        Sample s;
        s.guid = "old";
        s.Parse(t.get());
        // "old" must survive when the key is absent but not when it is null: the row with
        // "guid":null expects an empty text. The table's guid counts only if the row's JSON has
        // that key.
        EXPECT_EQ(s.guid, std::string(c.json).find("guid") != std::string::npos ? c.guid : "old") << c.json;
        EXPECT_EQ(s.count, c.count) << c.json;
        EXPECT_EQ(s.flag, c.flag) << c.json;
    }
}

TEST(KeyTable, LookupIgnoresLetterCaseButNotBlanks)
{
    // "INTERVAL" lacks the trailing blank and is passed over, while "Interval " differs from the
    // declared key in letter case alone and matches.
    Json t = Parse(R"({"GUID":"a","guid":"b","INTERVAL":"no","Interval ":"yes"})");
    Sample s(t.get());
    EXPECT_EQ(s.guid, "a"); // first match in the object's order
    EXPECT_EQ(s.spaced, "yes");
    EXPECT_EQ(s.parsedKeys.count("guid"), 1u); // recorded as declared
    EXPECT_EQ(s.parsedKeys.count("GUID"), 0u);
    EXPECT_EQ(s.parsedKeys.count("interval "), 1u);

    Json noBlank = Parse(R"({"interval":"x"})");
    Sample other(noBlank.get());
    EXPECT_EQ(other.spaced, "");
    EXPECT_TRUE(other.parsedKeys.empty());
}

TEST(KeyTable, ListsAreEmptiedOnEveryParseAndReadFromAnyContainer)
{
    Sample s;
    // Elements of a wrong kind keep their place: 5 and null become "", so "b" stays at index 3. In
    // numbers, 2.7 is cut to 2, "3" gives 0 and true gives 1.
    Json first = Parse(R"({"guidList":["a",5,null,"b"],"numbers":[1,2.7,"3",true],"leaves":[{"name":"x"},7]})");
    s.Parse(first.get());
    EXPECT_EQ(s.guidList, (std::vector<std::string>{"a", "", "", "b"}));
    EXPECT_EQ(s.numbers, (std::vector<int>{1, 2, 0, 1}));
    ASSERT_EQ(s.leaves.size(), 2u);
    EXPECT_EQ(s.leaves[0].name, "x");
    EXPECT_EQ(s.leaves[1].name, ""); // a non-object element gives a default body
    EXPECT_EQ(s.leaves[0].parsedKeys.count("name"), 1u);

    s.Parse(nullptr); // no item: nothing changes
    EXPECT_EQ(s.guidList.size(), 4u);

    // An object serves as a list of its values, with the keys dropped. The key numbers is present,
    // yet "12" has no children, so the four old entries go and none come.
    Json fromObject = Parse(R"({"guidList":{"a":"x","b":"y"},"numbers":"12"})");
    s.Parse(fromObject.get());
    EXPECT_EQ(s.guidList, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(s.numbers.empty()); // a scalar has no elements
    EXPECT_TRUE(s.leaves.empty());  // absent key: emptied
}

TEST(KeyTable, NestedBodyKeepsWhatTheValueLacks)
{
    Sample s;
    s.leaf.name = "kept";
    s.leaf.values = {1};
    // The leaf is still parsed from this text: no "name" is found in it, so "kept" stays, while
    // values is emptied like any absent list. The key "leaf" is recorded because it was found,
    // whatever the kind of its value.
    Json t = Parse(R"({"leaf":"not an object"})");
    s.Parse(t.get());
    EXPECT_EQ(s.leaf.name, "kept");
    EXPECT_TRUE(s.leaf.values.empty()); // only its lists are emptied
    EXPECT_EQ(s.parsedKeys.count("leaf"), 1u);
}

TEST(KeyTable, RecordingRules)
{
    Json t = Parse(R"({"a":"1","list":["x"],"b":2})");
    Json second = Parse(R"({"guid":"g"})");
    Json first = Parse(R"({"count":1})");

    Sample all;
    all.Parse(first.get());
    all.Parse(second.get());
    EXPECT_EQ(all.parsedKeys, (std::unordered_set<std::string>{"count", "guid"})); // gathered, never cleared

    Unrecorded none(t.get());
    EXPECT_EQ(none.parsedKeys, (std::unordered_set<std::string>{"b"})); // only the per-key exception
    ButLists butLists(t.get());
    EXPECT_EQ(butLists.parsedKeys, (std::unordered_set<std::string>{"a", "b"}));
    EXPECT_EQ(butLists.list, (std::vector<std::string>{"x"}));

    Json pic = Parse(R"({"picUrl":"u"})");
    Both both(pic.get());
    EXPECT_EQ(both.picUrl, "u");
    // Each base has a parsedKeys of its own, so the plain name would be ambiguous; the cast picks
    // one.
    EXPECT_TRUE(static_cast<IInboundData&>(both).parsedKeys.empty());
    EXPECT_TRUE(static_cast<IReturnData&>(both).parsedKeys.empty());
}

TEST(KeyTable, DefaultBodyBuildsEveryKeyInOrder)
{
    Sample s;
    EXPECT_EQ(Built(s), R"({"guid":"","count":0,"flag":false,"interval ":"","leaf":{"name":"","values":[]},)"
                                      R"("guidList":[],"numbers":[],"leaves":[]})");
}

TEST(KeyTable, FilterDecidesWhichKeysAreWritten)
{
    Sample s;
    s.guid = "g";
    s.guidList = {"a"};
    // The element's filter is its own and holds whatever mode the outer body has, so each result
    // that writes leaves shows {"name":""} without values.
    s.leaves.resize(1);
    s.leaves[0].mode = 1; // the element's own filter: only "name"
    s.leaves[0].items = {"name"};
    struct Case {
        int mode;
        std::vector<std::string> items;
        const char* expected;
    };
    // Mode 1 writes the listed keys alone, so an empty list gives {}. Mode 0 leaves the listed
    // keys out and compares letter case: "Guid" does not hold back "guid". In the rows with 2 and
    // -1 the list has no effect.
    const Case cases[] = {
        {1, {"guid"}, R"({"guid":"g"})"},
        {1, {}, R"({})"},
        {0, {"Guid", "count", "leaf", "guidList", "numbers"}, R"({"guid":"g","flag":false,"interval ":"","leaves":[{"name":""}]})"},
        {2, {"guid", "count"}, nullptr},
        {-1, {"guid"}, nullptr},
    };
    const std::string everything = Built(s);
    for (const Case& c : cases) {
        Sample f = s;
        f.mode = c.mode;
        f.items = c.items;
        EXPECT_EQ(Built(f), c.expected ? c.expected : everything) << c.mode;
    }
}

TEST(KeyTable, FilterOperations)
{
    SerializationIgnoreItemFeatures f;
    f.mode = 1;
    f.items = {"guid"};
    EXPECT_FALSE(f.IsIgnored(nullptr));
    EXPECT_FALSE(f.IsIgnored(""));
    EXPECT_FALSE(f.IsIgnored("guid"));
    EXPECT_TRUE(f.IsIgnored("name"));

    // Three of the four adds use "name", which the filter drops, so only "guid" reaches the
    // object, and 4.0 prints as 4. An item handed to AddItemToObject is given up by the caller in
    // either case.
    cJSON* object = cJSON_CreateObject();
    f.AddItemToObject(object, "name", cJSON_CreateString("dropped")); // deleted, not leaked (ASan)
    f.AddBoolToObject(object, "name", true);
    f.AddNumberToObject(object, "guid", 4.0);
    f.AddStringToObject(object, "name", "x");
    EXPECT_EQ(Compact(Json(object).get()), R"({"guid":4})");
}

TEST(KeyTable, BuildThenParseWithoutPrintingKeepsFlags)
{
    // A JSON true made in memory reads as true as well, not only a parsed one.
    Sample s;
    s.flag = true;
    s.count = -5;
    // The caller owns the tree that Build returns. Sample takes its values out while parsing, so
    // the tree can be freed before the checks read back.
    cJSON* tree = s.Build();
    Sample back(tree);
    cJSON_Delete(tree);
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(back.count, -5);
}

TEST(KeyTable, CopyTakesMembersKeysAndFilter)
{
    Json t = Parse(R"({"guid":"g","leaves":[{"name":"n"}]})");
    Sample s(t.get());
    s.mode = 1;
    s.items = {"guid"};
    const Sample copy = s;
    EXPECT_EQ(copy.guid, "g");
    EXPECT_EQ(copy.leaves.at(0).name, "n");
    EXPECT_EQ(copy.parsedKeys, s.parsedKeys);
    EXPECT_EQ(copy.mode, 1);
    EXPECT_EQ(copy.items, s.items);
}

TEST(KeyTable, CustomEntriesCarryQuirks)
{
    // The custom pair still gets the common lookup, so "PORT" reaches ReadPortText. The text
    // "8080" becomes the int 8080 and is written as a text again, under the declared key "port".
    Json t = Parse(R"({"PORT":"8080"})");
    Quirky q(t.get());
    EXPECT_EQ(q.port, 8080);
    EXPECT_EQ(Built(q), R"({"port":"8080"})");
}

TEST(KeyTable, RequestTextWrapsTheBodyUnderItsTypeName)
{
    Sample s;
    s.guid = "g";
    // The filter works inside the body only: "cameraExtInfo" is not listed, yet the wrapper is
    // written.
    s.mode = 1;
    s.items = {"guid"};
    EXPECT_EQ(BuildRequestText(s), "{\n\t\"cameraExtInfo\":\t{\n\t\t\"guid\":\t\"g\"\n\t}\n}");
}

TEST(TParseJSONStr, FindsTheWrapperIgnoringCase)
{
    // A failure's line is written from TParseJSONStr itself, in its unit.
    const char* const missing = "Failed to cJSON_GetObjectItem([cameraExtInfo]). Error info: [].";
    struct Case {
        const char* text;
        bool ok;
        const char* guid;
        const char* line; // null: nothing logged
    };
    // cJSON_Parse stops after the first complete value, so trailing text does not make it fail.
    // The cut-off text has 17 characters, and its error is placed at the last one, offset 16. An
    // array parses, but the wrapper is sought at the top level only, so that row reports it
    // missing. An empty text fails without a log line.
    const Case cases[] = {
        {R"({"CAMERAEXTINFO":{"guid":"a"}})", true, "a", nullptr},
        {R"({"cameraExtInfo":{"guid":"b"}} trailing text)", true, "b", nullptr},
        {R"({"other":{"guid":"c"}})", false, "old", missing},
        {R"({"cameraExtInfo":)", false, "old",
         R"(Failed to cJSON_Parse( [length 17, starts with "{"cameraExtInfo":"] ). Error info: [at offset 16].)"},
        {"", false, "old", nullptr},
        {R"([{"cameraExtInfo":{"guid":"d"}}])", false, "old", missing},
    };
    for (const Case& c : cases) {
        Sample s;
        s.guid = "old";
        bodytest::LogLineCapture log;
        EXPECT_EQ(TParseJSONStr(s, c.text), c.ok) << c.text;
        EXPECT_EQ(s.guid, c.guid) << c.text;
        if (c.line)
            EXPECT_TRUE(bodytest::WroteOneLine(log, c.line, "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h",
                                               "protocol::TParseJSONStr"))
                << c.text;
        else
            EXPECT_TRUE(log.lines().empty()) << c.text;
    }
}
