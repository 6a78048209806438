// The group and element routes and the group repository over a fresh store
// holding two added devices: what each route answers, what it stores and
// which pushes it owes.

#include <map>
#include <mutex>
#include <thread>

#include <QTemporaryDir>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/GroupRepository.h"
#include "platform/Caddon/GroupRoutes.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

using namespace caddon;
namespace r = protocol::routes;
namespace c = protocol::contract;

namespace {

// Records every push (type, compact "data", whether it went to one session).
class RecordingPushHub final : public CPushHub {
public:
    struct Push {
        std::string type;
        std::string data;
        bool toOne = false;
    };
    // The audience is dropped, so these tests see that a push went out to many but not who would
    // receive it.
    void Push(const std::string& envelope, bool, const Audience&) override { record(envelope, false); }
    void PushTo(const std::string&, const std::string& envelope, bool) override { record(envelope, true); }
    void CloseSession(const std::string&) override {}
    void CloseAll() override {}
    std::vector<std::string> ConnectedSessions() const override { return {}; }

    // Reads without the lock, so call it when no route is running, as the racing test does by
    // joining its threads first.
    std::vector<std::string> types() const
    {
        std::vector<std::string> out;
        for (const auto& p : pushes)
            out.push_back(p.type);
        return out;
    }

    // The word struct is needed because the Push method hides the type of the same name inside
    // this class.
    std::vector<struct Push> pushes;

private:
    std::mutex m_mutex; // guards pushes while routes run on several threads
    void record(const std::string& envelope, bool toOne)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cJSON* root = cJSON_Parse(envelope.c_str());
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(root, "type");
        char* data = cJSON_PrintUnformatted(cJSON_GetObjectItemCaseSensitive(root, "data"));
        // A broken envelope is recorded and does not crash: cJSON accepts the null tree, the type
        // becomes "<bad>" and the data an empty string, and the comparison in the test then fails
        // visibly.
        pushes.push_back({cJSON_IsString(type) ? type->valuestring : "<bad>", data ? data : "", toOne});
        cJSON_free(data);
        cJSON_Delete(root);
    }
};

// Owns the parsed reply. Pointers from data() and at() lead into that tree, so they are valid only
// while the Reply lives, which is why the tests keep a named Reply when they look at more than the
// code.
struct Reply {
    std::string code;
    cJSON* root = nullptr;
    explicit Reply(const HttpReply& reply)
    {
        root = cJSON_Parse(reply.body.c_str());
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, "code");
        code = cJSON_IsString(item) ? item->valuestring : "<no code>";
    }
    ~Reply() { cJSON_Delete(root); }
    // A copy would hold the same root, and both destructors would delete it.
    Reply(const Reply&) = delete;
    const cJSON* data() const { return cJSON_GetObjectItemCaseSensitive(root, "data"); }
    const cJSON* at(const char* key) const { return cJSON_GetObjectItemCaseSensitive(data(), key); }
};

std::string Text(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) ? item->valuestring : "<none>";
}

// Sequences and channel numbers start at 0 and 1, so -1 cannot pass for either.
int Int(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsNumber(item) ? item->valueint : -1;
}

// "code" of every entry of a result list.
std::vector<std::string> Codes(const cJSON* list)
{
    // A missing list gives an empty vector, since cJSON_ArrayForEach does nothing on null. The
    // comparison with the expected codes then fails without a crash.
    std::vector<std::string> codes;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list) codes.push_back(Text(item, "code"));
    return codes;
}

const std::string kDigest = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// D1 holds channel "Thermal"; D2 holds "Optical" (1) and "Thermal 2" (2).
constexpr char kD1[] = "D1-GUID";
// Some request bodies below spell out "D1-GUID", "D1-CH1" and "D2-CH2", and one check expects
// "SN-D2-GUID", so a change to these constants has to be made there too.
constexpr char kD2[] = "D2-GUID";
constexpr char kD1Ch1[] = "D1-CH1";
constexpr char kD2Ch1[] = "D2-CH1";
constexpr char kD2Ch2[] = "D2-CH2";

// Gives each test its own database with two accounts and two devices. Call runs a route handler
// directly, NewGroup and Import build on it to set up data, and Listing turns the stored state
// into one string that a test can compare whole.
class GroupRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Comes before the accounts are made, so that the small iteration count applies to their
        // passwords.
        SetCredentialIterationsForTesting(10);
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        ASSERT_TRUE(m_store.Open(options));
        // Filled by both account calls below. The first value has to be copied into m_session
        // before the second call overwrites it.
        std::string guid;
        ASSERT_EQ(m_users.RegisterSuperUser("root", kDigest, guid), CUserRepository::RegisterResult::Ok);
        m_session["root"] = {"s-root", guid, "root", c::kSuperUser, 0, nullptr};
        // An operator that manages groups and sees D2 only.
        const std::string groupCode = c::PermissionCodeText(c::kPermissionModule, c::kFuncGroupManagement);
        const std::string previewCode = c::PermissionCodeText(c::kPermissionModule, 6);
        // A bare code grants a function; a GUID, a comma and a code grant that function on one
        // resource. Here the operator gets a group entry for no particular resource and a preview
        // entry for D2, so D1 stays hidden from it.
        ASSERT_EQ(m_users.AddUser("op", c::kOperator, kDigest, {groupCode, std::string(kD2) + "," + previewCode}, guid),
                  CUserRepository::ChangeResult::Ok);
        m_session["op"] = {"s-op", guid, "op", c::kOperator, 0, nullptr};
        ASSERT_TRUE(m_store.Write("seed", [](Ostrel::CSQLite3Conn& db) {
            AddDevice(db, kD1, "127.0.10.1", {{kD1Ch1, "Thermal"}});
            AddDevice(db, kD2, "127.0.10.2", {{kD2Ch1, "Optical"}, {kD2Ch2, "Thermal 2"}});
            return true;
        }));
    }

    // Numbers the channels from 1 in the order given, so "Optical" is channel 1 of D2 and "Thermal
    // 2" is channel 2. It is static so that the seeding lambda can call it without capturing the
    // fixture.
    static void AddDevice(Ostrel::CSQLite3Conn& db, const std::string& guid, const std::string& address,
                          const std::vector<std::pair<std::string, std::string>>& channels)
    {
        DeviceRow device;
        device.guid = guid;
        device.alias = guid;
        device.address = address;
        device.port = 8000;
        device.serialNo = "SN-" + guid;
        devicestore::InsertDevice(db, device);
        int no = 1;
        for (const auto& ch : channels) {
            ChannelRow channel;
            channel.guid = ch.first;
            channel.deviceGuid = guid;
            channel.no = no++;
            channel.name = ch.second;
            devicestore::InsertChannel(db, channel);
        }
    }

    // Runs one handler as the given user. The path parameters and the session are passed in ready
    // made, so no URL is matched and no login takes place.
    HttpReply Call(const r::Route& route, const std::string& body, std::vector<std::string> params = {},
                   const std::string& actor = "root")
    {
        HttpRequest request;
        request.method = "POST";
        request.path = route.path;
        request.body = body;
        // at() throws for an actor that SetUp did not add, where operator[] would quietly insert
        // an empty session.
        const RouteCall call {request, route, std::move(params), &m_session.at(actor)};
        using Handler = HttpReply (CGroupRoutes::*)(const RouteCall&);
        // Routes are matched by address, not by path, so callers must pass the constant from r::
        // itself and not a copy. A route that is missing from this table ends at the failure
        // below.
        const std::pair<const r::Route*, Handler> handlers[] = {
            {&r::kGroupList, &CGroupRoutes::List},
            {&r::kGroupElementGet, &CGroupRoutes::ElementGet},
            {&r::kGroupCreate, &CGroupRoutes::Create},
            {&r::kGroupModify, &CGroupRoutes::Modify},
            {&r::kGroupDelete, &CGroupRoutes::Delete},
            {&r::kGroupElementsAdd, &CGroupRoutes::ElementsAdd},
            {&r::kGroupElementModify, &CGroupRoutes::ElementModify},
            {&r::kGroupElementsDelete, &CGroupRoutes::ElementsDelete},
            {&r::kGroupElementsSyncName, &CGroupRoutes::SyncName},
        };
        for (const auto& h : handlers)
            if (h.first == &route)
                return (m_routes.*h.second)(call);
        // Marks the test as failed but does not stop it, so a reply still has to be returned.
        ADD_FAILURE() << "no handler for " << route.path;
        return HttpReply {};
    }

    // A new group; its GUID.
    std::string NewGroup(const std::string& name)
    {
        // The name is pasted into the JSON as it is, so it must not contain quotes or backslashes.
        Reply reply(Call(r::kGroupCreate, R"({"groupAdd":{"name":")" + name + R"("}})"));
        EXPECT_EQ(reply.code, "0-0");
        return Text(cJSON_GetObjectItemCaseSensitive(reply.data(), "group"), "guid");
    }

    // Imports channels into a group; the element GUID of each (empty when refused).
    std::vector<std::string> Import(const std::string& group, const std::vector<std::string>& channels,
                                    std::vector<std::string>* codes = nullptr)
    {
        // Channels a and b become {"guid":"a","type":1},{"guid":"b","type":1}; the comma is left
        // out while the list is still empty.
        std::string list;
        for (const std::string& ch : channels)
            list += (list.empty() ? "" : ",") + std::string(R"({"guid":")") + ch + R"(","type":1})";
        Reply reply(Call(r::kGroupElementsAdd, R"({"resourceToGroup":{"resourceList":[)" + list + "]}}", {group}));
        // The reply as a whole succeeds even if single channels are refused. Their refusals show
        // in the code of each entry.
        EXPECT_EQ(reply.code, "0-0");
        std::vector<std::string> elements;
        const cJSON* item = nullptr;
        cJSON_ArrayForEach(item, reply.at("resourceToGroupResultList"))
        {
            elements.push_back(Text(item, "elementGuid"));
            // Codes are added to what the vector already holds, so a test that reuses one has to
            // clear it between imports.
            if (codes)
                codes->push_back(Text(item, "code"));
        }
        return elements;
    }

    // "name:sequence" of every group in order, with its element names.
    std::string Listing(const std::string& actor = "root")
    {
        // Two groups come out as "A:0[Thermal 2,] B:1[Thermal,Optical,] ". Each name ends with a
        // comma and each group with a space, and expected strings must carry both. Elements appear
        // in the order of the reply, without their own sequence. The reply is limited to what the
        // actor may see.
        HttpReply http = Call(r::kGroupList,
                              R"({"queryGroupCondition":{"containElements":true,"elementType":1}})", {}, actor);
        protocol::GroupListData list;
        cJSON* root = cJSON_Parse(http.body.c_str());
        // The tree is deleted before list is read, so Parse has to copy what it needs out of it.
        list.Parse(cJSON_GetObjectItemCaseSensitive(root, "data"));
        cJSON_Delete(root);
        std::string out;
        for (const protocol::Group& g : list.groupList) {
            out += g.name + ":" + std::to_string(g.sequence) + "[";
            for (const protocol::Element& e : g.elementList)
                out += e.name + ",";
            out += "] ";
        }
        return out;
    }

    // The order of these members matters. Each is built from ones above it, and they are destroyed
    // in reverse, so the store goes before its folder is removed. The repositories are built on a
    // store that SetUp opens later.
    QTemporaryDir m_dir;
    CStore m_store;
    CUserRepository m_users {m_store};
    CSessionTable m_sessions {m_users, {}};
    RecordingPushHub m_pushes;
    CGroupRepository m_groups {m_store};
    CGroupRoutes m_routes {m_groups, m_users, m_sessions, m_pushes};
    // Sessions that Call hands to the handlers, by user name. They are not entered in m_sessions,
    // which is a separate table used for sending pushes.
    std::map<std::string, SessionInfo> m_session;
};

} // namespace

TEST_F(GroupRoutesTest, DefaultGroupsAreNumberedAndRenamedMovedAndDeletedWithTheirPushes)
{
    // The empty name is accepted because defaultName is set; without that flag the same name is
    // refused in BadBodiesAndUnknownGroupsAreRefused.
    Reply first(Call(r::kGroupCreate, R"({"groupAdd":{"defaultName":true,"name":"","deviceIDList":[]}})"));
    ASSERT_EQ(first.code, "0-0");
    const cJSON* group = first.at("group");
    EXPECT_EQ(Text(group, "name"), "Group 1");
    // Places count from 0 although default names count from 1.
    EXPECT_EQ(Int(group, "sequence"), 0);
    const std::string g1 = Text(group, "guid");
    ASSERT_EQ(m_pushes.pushes.size(), 1u);
    EXPECT_EQ(m_pushes.pushes[0].type, "groupAdded");
    // Compared as text, so the order of the keys matters as well as their values.
    EXPECT_EQ(m_pushes.pushes[0].data, R"({"guid":")" + g1 + R"(","name":"Group 1","sequence":0,"byDevice":false})");

    // With defaultName set, the name key may be left out altogether.
    Reply second(Call(r::kGroupCreate, R"({"groupAdd":{"defaultName":true}})"));
    const std::string g2 = Text(second.at("group"), "guid");
    EXPECT_EQ(Text(second.at("group"), "name"), "Group 2");
    const std::string yard = NewGroup("Yard");
    EXPECT_EQ(Listing(), "Group 1:0[] Group 2:1[] Yard:2[] ");

    // Pushes pile up over the whole test; clearing them before a step lets the next check see just
    // what that step sent.
    m_pushes.pushes.clear();
    EXPECT_EQ(Reply(Call(r::kGroupModify, R"({"groupModify":{"name":"Kilns"}})", {g1})).code, "0-0");
    ASSERT_EQ(m_pushes.types(), std::vector<std::string>({"groupNameChanged"}));
    EXPECT_EQ(m_pushes.pushes[0].data, R"({"guid":")" + g1 + R"(","name":"Kilns"})");

    // Moving the last group to the top renumbers every group.
    m_pushes.pushes.clear();
    // Yard goes from 2 to 0, Kilns from 0 to 1 and Group 2 from 1 to 2. All three places change,
    // so three pushes are due.
    EXPECT_EQ(Reply(Call(r::kGroupModify, R"({"groupModify":{"insertSequence":0}})", {yard})).code, "0-0");
    EXPECT_EQ(Listing(), "Yard:0[] Kilns:1[] Group 2:2[] ");
    EXPECT_EQ(m_pushes.types(),
              std::vector<std::string>({"groupOrderChanged", "groupOrderChanged", "groupOrderChanged"}));
    // A place past the end is the last place.
    EXPECT_EQ(Reply(Call(r::kGroupModify, R"({"groupModify":{"insertSequence":99}})", {yard})).code, "0-0");
    EXPECT_EQ(Listing(), "Kilns:0[] Group 2:1[] Yard:2[] ");

    m_pushes.pushes.clear();
    Reply deleted(Call(r::kGroupDelete, R"({"groupDelete":{"groupGuidList":[")" + g2 + R"("]}})"));
    EXPECT_EQ(deleted.code, "0-0");
    EXPECT_EQ(Codes(deleted.at("groupDeleteResultList")), std::vector<std::string>({"0-0"}));
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"groupRemoved"}));
    // Deleting closes no gaps: Yard keeps place 2 after place 1 is gone, and no order push is
    // sent.
    EXPECT_EQ(Listing(), "Kilns:0[] Yard:2[] ");
    // The default name takes the smallest free number again.
    Reply again(Call(r::kGroupCreate, R"({"groupAdd":{"defaultName":true}})"));
    // Number 1 is free because the first group is now called Kilns, and number 2 because that
    // group was deleted; the lower one wins.
    EXPECT_EQ(Text(again.at("group"), "name"), "Group 1");
}

TEST_F(GroupRoutesTest, BadBodiesAndUnknownGroupsAreRefused)
{
    const std::string g = NewGroup("Yard");
    m_pushes.pushes.clear();
    // Three kinds of refusal are told apart: 1-400 for a body that cannot be used, 18-4600 for an
    // unknown group and 1-404 for an unknown element in a known group. ExtInfoNotCameraText names
    // an element that does not exist and still expects 1-400, so the body is checked before the
    // element is looked up. ElementOfUnknownGroup expects the group's code, so the group is looked
    // up before the element.
    struct Case {
        const char* name;
        // A reference, because Call finds the handler by the address of the route and a copy would
        // match none.
        const r::Route& route;
        std::string body;
        std::vector<std::string> params;
        const char* code;
    } cases[] = {
        {"NoWrapper", r::kGroupCreate, R"({"name":"x"})", {}, "1-400"},
        {"NotJson", r::kGroupCreate, "{", {}, "1-400"},
        {"EmptyNameWithoutDefault", r::kGroupCreate, R"({"groupAdd":{"name":""}})", {}, "1-400"},
        {"NameTooLong", r::kGroupCreate, R"({"groupAdd":{"name":")" + std::string(33, 'n') + R"("}})", {}, "1-400"},
        {"ModifyGivesNothing", r::kGroupModify, R"({"groupModify":{}})", {g}, "1-400"},
        {"NegativePlace", r::kGroupModify, R"({"groupModify":{"insertSequence":-1}})", {g}, "1-400"},
        {"ModifyUnknownGroup", r::kGroupModify, R"({"groupModify":{"name":"x"}})", {"nope"}, "18-4600"},
        {"DeleteNamesNone", r::kGroupDelete, R"({"groupDelete":{"groupGuidList":[]}})", {}, "1-400"},
        {"ImportNamesNone", r::kGroupElementsAdd, R"({"resourceToGroup":{"resourceList":[]}})", {g}, "1-400"},
        {"ImportUnknownGroup", r::kGroupElementsAdd, R"({"resourceToGroup":{"resourceList":[{"guid":"D1-CH1"}]}})",
         {"nope"}, "18-4600"},
        {"ElementOfUnknownGroup", r::kGroupElementGet, R"({"querySingleElementCondition":{}})", {"nope", "e"},
         "18-4600"},
        {"UnknownElement", r::kGroupElementGet, R"({"querySingleElementCondition":{}})", {g, "e"}, "1-404"},
        {"ExtInfoNotCameraText", r::kGroupElementModify, R"({"elementModify":{"extInfo":"{\"x\":1}"}})", {g, "e"},
         "1-400"},
        {"SyncUnknownGroup", r::kGroupElementsSyncName, R"({"syncElementNameReq":{}})", {"nope"}, "18-4600"},
        {"ListWithoutBody", r::kGroupList, "", {}, "1-400"},
    };
    for (const Case& t : cases)
        EXPECT_EQ(Reply(Call(t.route, t.body, t.params)).code, t.code) << t.name;
    // Checked once after all cases: no refusal may send a push or change what is stored.
    EXPECT_TRUE(m_pushes.pushes.empty());
    EXPECT_EQ(Listing(), "Yard:0[] ");
}

TEST_F(GroupRoutesTest, AChannelOfAnotherGroupMovesWithItsGuidAndEveryRefusalIsNamedToTheRequester)
{
    const std::string a = NewGroup("A");
    const std::string b = NewGroup("B");
    m_pushes.pushes.clear();
    std::vector<std::string> codes;
    const auto elements = Import(a, {kD2Ch1, kD2Ch2, "no-such-channel"}, &codes);
    // One code for each requested channel, in the order of the request. The unknown channel does
    // not hold back the two before it.
    EXPECT_EQ(codes, std::vector<std::string>({"0-0", "0-0", "17-4514"}));
    EXPECT_FALSE(elements[0].empty());
    // Each placed channel has its own push, while the refusals follow at the end in a push of
    // their own.
    ASSERT_EQ(m_pushes.types(), std::vector<std::string>({"elementAdded", "elementAdded", "deviceToGroupFailed"}));
    EXPECT_EQ(m_pushes.pushes[0].data, R"({"guid":")" + elements[0] + R"(","groupGuid":")" + a +
                                           R"(","name":"Optical","sequence":0,"type":1,"byDevice":false})");
    // No channel row exists to take a name from, so the requested GUID stands in the name field.
    EXPECT_EQ(m_pushes.pushes[2].data,
              R"({"name":"A","code":"17-4514","failedResourceList":[{"name":"no-such-channel"}]})");
    // Failures go to the session that asked; the other pushes go out to many.
    EXPECT_TRUE(m_pushes.pushes[2].toOne);

    // A's Optical moves into B with its element GUID, at B's end; A stays.
    m_pushes.pushes.clear();
    codes.clear();
    // Thermal is in no group yet and Optical is in A, so this one request covers both a new
    // element and a move.
    const auto moved = Import(b, {kD1Ch1, kD2Ch1}, &codes);
    EXPECT_EQ(codes, std::vector<std::string>({"0-0", "0-0"}));
    EXPECT_EQ(moved[1], elements[0]);
    // The first push is for Thermal. Optical then has two, out of A and into B, with the removal
    // first because both carry the same element GUID.
    ASSERT_EQ(m_pushes.types(), std::vector<std::string>({"elementAdded", "elementRemoved", "elementAdded"}));
    EXPECT_EQ(m_pushes.pushes[1].data, R"({"guid":")" + elements[0] + R"(","groupGuid":")" + a + R"("})");
    // Thermal took place 0 in B just before, so Optical gets place 1.
    EXPECT_EQ(m_pushes.pushes[2].data, R"({"guid":")" + elements[0] + R"(","groupGuid":")" + b +
                                           R"(","name":"Optical","sequence":1,"type":1,"byDevice":false})");
    EXPECT_EQ(Listing(), "A:0[Thermal 2,] B:1[Thermal,Optical,] ");

    // Only a channel the target holds already is refused, and named.
    m_pushes.pushes.clear();
    codes.clear();
    Import(b, {kD2Ch1, kD2Ch2}, &codes);
    // Optical is already in B, the target itself, so it is refused. Thermal 2 is in A and is
    // moved.
    EXPECT_EQ(codes, std::vector<std::string>({"18-4601", "0-0"}));
    ASSERT_EQ(m_pushes.types(), std::vector<std::string>({"elementRemoved", "elementAdded", "deviceToGroupFailed"}));
    EXPECT_EQ(m_pushes.pushes[2].data, R"({"name":"B","code":"18-4601","failedResourceList":[{"name":"Optical"}]})");
    EXPECT_TRUE(m_pushes.pushes[2].toOne);
    EXPECT_FALSE(m_pushes.pushes[0].toOne);
    // A has lost its last element and is still listed: moving elements out does not remove a group
    // that a user made.
    EXPECT_EQ(Listing(), "A:0[] B:1[Thermal,Optical,Thermal 2,] ");

    // Adding a group made of devices moves their channels the same way.
    m_pushes.pushes.clear();
    Reply made(Call(r::kGroupCreate,
                    R"({"groupAdd":{"name":"C","deviceIDList":[{"deviceGuid":"D1-GUID"},{"deviceGuid":"gone"}]}})"));
    ASSERT_EQ(made.code, "0-0");
    // The unknown device is refused by itself, and the group is still made with the channels of
    // the other one. This refusal shows in the reply, and no deviceToGroupFailed push is sent for
    // it.
    EXPECT_EQ(Codes(made.at("deviceToGroupResultList")), std::vector<std::string>({"0-0", "17-4514"}));
    // D1 has a single channel, which was in B, so there is one removal and one addition after the
    // new group is announced.
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"groupAdded", "elementRemoved", "elementAdded"}));
    EXPECT_EQ(Listing(), "A:0[] B:1[Optical,Thermal 2,] C:2[Thermal,] ");
}

// Two imports of one channel at once: the writes run one after the other,
// so the channel ends with one element, in one of the two groups.
TEST_F(GroupRoutesTest, RacingImportsOfOneChannelLeaveOneElement)
{
    const std::string a = NewGroup("A");
    const std::string b = NewGroup("B");
    // Which thread writes first varies, so the race is repeated to give both orders a chance.
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> codesA;
        std::vector<std::string> codesB;
        std::vector<std::string> elementA;
        std::vector<std::string> elementB;
        // Each thread fills its own vectors, and the test reads them only after both joins.
        std::thread ta([&] { elementA = Import(a, {kD1Ch1}, &codesA); });
        std::thread tb([&] { elementB = Import(b, {kD1Ch1}, &codesB); });
        ta.join();
        tb.join();
        ASSERT_EQ(codesA, std::vector<std::string>({"0-0"})) << round;
        ASSERT_EQ(codesB, std::vector<std::string>({"0-0"})) << round;
        // The later import moves the element that the earlier one made and keeps its GUID, so both
        // replies name the same one.
        EXPECT_EQ(elementA, elementB) << round;
        const std::string listing = Listing();
        EXPECT_TRUE(listing == "A:0[Thermal,] B:1[] " || listing == "A:0[] B:1[Thermal,] ") << listing;
        // Puts the channel back in no group, so that the next round again races to create the
        // element and not just to move it. The two groups stay.
        ASSERT_TRUE(m_store.Write("free", [](Ostrel::CSQLite3Conn& db) {
            db.Execute("DELETE FROM elements");
            return true;
        }));
    }
}

TEST_F(GroupRoutesTest, DeletesAreAllOrNothing)
{
    const std::string a = NewGroup("A");
    const std::string b = NewGroup("B");
    const auto elements = Import(a, {kD2Ch1, kD2Ch2});
    m_pushes.pushes.clear();

    Reply refused(Call(r::kGroupDelete, R"({"groupDelete":{"groupGuidList":[")" + b + R"(","gone"]}})"));
    EXPECT_EQ(refused.code, "18-4600");
    // The entry for B says 0-0 although B is not deleted. It tells which names were valid; the
    // code of the whole reply tells whether anything was done.
    EXPECT_EQ(Codes(refused.at("groupDeleteResultList")), std::vector<std::string>({"0-0", "18-4600"}));
    Reply elementRefused(Call(r::kGroupElementsDelete,
                              R"({"elementDelete":{"elementGuidList":[")" + elements[0] + R"(","gone"]}})", {a}));
    // Elements follow the same rule, with the code for an unknown element in place of that for an
    // unknown group.
    EXPECT_EQ(elementRefused.code, "1-404");
    EXPECT_EQ(Codes(elementRefused.at("elementDeleteResultList")), std::vector<std::string>({"0-0", "1-404"}));
    EXPECT_TRUE(m_pushes.pushes.empty());
    EXPECT_EQ(Listing(), "A:0[Optical,Thermal 2,] B:1[] ");

    Reply removed(Call(r::kGroupElementsDelete,
                       R"({"elementDelete":{"elementGuidList":[")" + elements[0] + R"("]}})", {a}));
    EXPECT_EQ(removed.code, "0-0");
    // The result still names the element after its removal, so the name has to be read before the
    // row is deleted.
    EXPECT_EQ(Text(cJSON_GetArrayItem(removed.at("elementDeleteResultList"), 0), "name"), "Optical");
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"elementRemoved"}));
    // A group the user made stays when it is emptied; deleting it takes its elements.
    m_pushes.pushes.clear();
    EXPECT_EQ(Reply(Call(r::kGroupDelete, R"({"groupDelete":{"groupGuidList":[")" + a + R"("]}})")).code, "0-0");
    // Thermal 2 was the element left in A. Its removal is announced before that of the group that
    // held it.
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"elementRemoved", "groupRemoved"}));
    EXPECT_EQ(Listing(), "B:1[] ");
    // The channels are free for another group now.
    std::vector<std::string> codes;
    Import(b, {kD2Ch1, kD2Ch2}, &codes);
    EXPECT_EQ(codes, std::vector<std::string>({"0-0", "0-0"}));
}

TEST_F(GroupRoutesTest, ElementsAreRenamedMovedAndKeepTheCameraKeysAChangeLeavesOut)
{
    const std::string a = NewGroup("A");
    // By index: 0 is Thermal, 1 is Optical and 2 is Thermal 2.
    const auto e = Import(a, {kD1Ch1, kD2Ch1, kD2Ch2});
    m_pushes.pushes.clear();

    EXPECT_EQ(Reply(Call(r::kGroupElementModify, R"({"elementModify":{"name":"Gate"}})", {a, e[0]})).code, "0-0");
    // Place 2 is the last of three. Optical moves from 0 to 1 less, that is to 0 from 1, Thermal 2
    // from 2 to 1 and Gate from 0 to 2, so each of the three gets an order push.
    EXPECT_EQ(Reply(Call(r::kGroupElementModify, R"({"elementModify":{"insertSequence":2}})", {a, e[0]})).code,
              "0-0");
    EXPECT_EQ(Listing(), "A:0[Optical,Thermal 2,Gate,] ");
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"elementNameChanged", "elementOrderChanged",
                                                          "elementOrderChanged", "elementOrderChanged"}));

    // The editor writes only what it edits; the rest of the stored text stays.
    const std::string full = R"({\"cameraExtInfo\":{\"previewMode\":3,\"showTemp\":true,\"rotateType\":1}})";
    // The backslashes are meant to be there: extInfo is a JSON text inside a JSON string, and the
    // raw literal passes them through unchanged. This second write repeats rotateType with a new
    // value, adds streamType and leaves out previewMode and showTemp.
    const std::string edit = R"({\"cameraExtInfo\":{\"rotateType\":2,\"streamType\":1}})";
    EXPECT_EQ(Reply(Call(r::kGroupElementModify, R"({"elementModify":{"extInfo":")" + full + R"("}})", {a, e[1]}))
                  .code,
              "0-0");
    EXPECT_EQ(Reply(Call(r::kGroupElementModify, R"({"elementModify":{"extInfo":")" + edit + R"("}})", {a, e[1]}))
                  .code,
              "0-0");
    Reply got(Call(r::kGroupElementGet, R"({"querySingleElementCondition":{"additionalFieldList":["extInfo"]}})",
                   {a, e[1]}));
    ASSERT_EQ(got.code, "0-0");
    protocol::CameraExtInfo ext;
    ASSERT_TRUE(protocol::TParseJSONStr(ext, Text(got.data(), "extInfo")));
    // previewMode and showTemp survive from the first write, while rotateType went from 1 to 2 and
    // streamType was added by the second.
    EXPECT_EQ(ext.previewMode, 3);
    EXPECT_TRUE(ext.showTemp);
    EXPECT_EQ(ext.rotateType, 2);
    EXPECT_EQ(ext.streamType, 1);
    // Neither text contains this key, so the 7 comes from a default.
    EXPECT_EQ(ext.streamTypeDisplay, 7);
    EXPECT_EQ(m_pushes.types().back(), "elementExtInfoChanged");
    // Without asking, the reply carries no extension text.
    Reply plain(Call(r::kGroupElementGet, R"({"querySingleElementCondition":{}})", {a, e[1]}));
    EXPECT_EQ(Text(plain.data(), "extInfo"), "");
    EXPECT_EQ(Text(plain.data(), "resourceGuid"), kD2Ch1);
    // This is the number of the channel on its device, not the place of the element in the group,
    // though both are 1 here.
    EXPECT_EQ(Int(plain.data(), "resourceNo"), 1);

    // An element is addressed within its own group only.
    const std::string b = NewGroup("B");
    // The element exists, but in A. Naming it through B gives the same code as an element that
    // does not exist.
    EXPECT_EQ(Reply(Call(r::kGroupElementModify, R"({"elementModify":{"name":"x"}})", {b, e[1]})).code, "1-404");
}

TEST_F(GroupRoutesTest, SyncNameTakesTheChannelNames)
{
    const std::string a = NewGroup("A");
    const auto e = Import(a, {kD2Ch1, kD2Ch2});
    // Gives the second element a name of its own, which the sync below has to replace with
    // "Thermal 2".
    Call(r::kGroupElementModify, R"({"elementModify":{"name":"Mine"}})", {a, e[1]});
    ASSERT_TRUE(m_store.Write("rename", [](Ostrel::CSQLite3Conn& db) {
        // Changes the channel behind the routes' back. The element keeps its own copy of the name,
        // "Optical", until the sync.
        db.Execute("UPDATE channels SET name = 'Front' WHERE guid = ?", {std::string(kD2Ch1)});
        return true;
    }));
    m_pushes.pushes.clear();
    // An empty guidList stands for all elements of the group, which is why two results come back.
    Reply synced(Call(r::kGroupElementsSyncName, R"({"syncElementNameReq":{"elementType":1,"guidList":[]}})", {a}));
    ASSERT_EQ(synced.code, "0-0");
    EXPECT_EQ(Codes(synced.at("syncElementNameRspList")), std::vector<std::string>({"0-0", "0-0"}));
    EXPECT_EQ(Listing(), "A:0[Front,Thermal 2,] ");
    ASSERT_EQ(m_pushes.types(), std::vector<std::string>({"elementNameChanged", "elementNameChanged"}));
    EXPECT_EQ(m_pushes.pushes[0].data, R"({"guid":")" + e[0] + R"(","groupGuid":")" + a + R"(","name":"Front"})");

    Reply named(Call(r::kGroupElementsSyncName,
                     R"({"syncElementNameReq":{"guidList":[")" + e[0] + R"(","gone"]}})", {a}));
    // The first element already has its channel's name by now and still counts as a success; the
    // unknown one is refused in its own entry.
    EXPECT_EQ(Codes(named.at("syncElementNameRspList")), std::vector<std::string>({"0-0", "1-404"}));
}

TEST_F(GroupRoutesTest, AnOperatorSeesAndChangesOnlyTheCamerasItHoldsAnEntryOn)
{
    const std::string a = NewGroup("A");
    const auto e = Import(a, {kD1Ch1, kD2Ch1});
    EXPECT_EQ(Listing("root"), "A:0[Thermal,Optical,] ");
    // The group itself stays visible to the operator, with the D1 camera left out of it.
    EXPECT_EQ(Listing("op"), "A:0[Optical,] ");
    const std::string get = R"({"querySingleElementCondition":{"additionalFieldList":["ip","serialNo"]}})";
    // The answer is 1-403 and not 1-404: the element is found in the group first and then refused
    // for lack of an entry on its device.
    EXPECT_EQ(Reply(Call(r::kGroupElementGet, get, {a, e[0]}, "op")).code, "1-403");
    Reply seen(Call(r::kGroupElementGet, get, {a, e[1]}, "op"));
    ASSERT_EQ(seen.code, "0-0");
    // The address and the serial number are those of D2, the device behind the channel, and are
    // returned because additionalFieldList asks for them.
    EXPECT_EQ(Text(seen.data(), "ip"), "127.0.10.2");
    EXPECT_EQ(Text(seen.data(), "serialNo"), "SN-D2-GUID");
    EXPECT_EQ(Reply(Call(r::kGroupElementModify, R"({"elementModify":{"name":"x"}})", {a, e[0]}, "op")).code,
              "1-403");
    std::vector<std::string> codes;
    const std::string b = NewGroup("B");
    Reply imported(Call(r::kGroupElementsAdd,
                        R"({"resourceToGroup":{"resourceList":[{"guid":"D2-CH2"},{"guid":"D1-CH1"}]}})", {b}, "op"));
    // Rights are checked for each channel. D2-CH2 is placed, while D1-CH1, which the operator
    // holds no entry for, is refused and does not hold back the other.
    EXPECT_EQ(Codes(imported.at("resourceToGroupResultList")), std::vector<std::string>({"0-0", "1-403"}));
}

TEST_F(GroupRoutesTest, ADeviceImportAndItsRemovalInTheCallersTransaction)
{
    const std::string user = NewGroup("Mine");
    Import(user, {kD2Ch2});
    m_pushes.pushes.clear();
    // Filled inside the write and sent after it, so that clients hear of a change once it is
    // stored.
    GroupPushes pushes;
    GroupRow byDevice;
    ASSERT_TRUE(m_store.Write("add", [&](Ostrel::CSQLite3Conn& db) {
        std::vector<ResourceToPlace> resources;
        for (const ChannelRow& ch : devicestore::ChannelsOf(db, kD2))
            resources.push_back({ch.guid, ch.deviceGuid, ch.name, ch.no, kElementTypeCamera});
        // Works on the caller's connection and opens no write of its own, so the group and its
        // elements are stored or undone together with whatever else the caller does in that write.
        byDevice = CGroupRepository::ImportDevice(db, "Kiln", resources, pushes);
        return true;
    }));
    // The last argument is the session that receives the failure push.
    SendGroupPushes(m_pushes, m_sessions, m_users, pushes, "s-root");
    // Unlike an import through the route, this one does not move a channel out of another group.
    // Thermal 2 stays in Mine and is reported as refused, and only Optical goes into Kiln.
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"groupAdded", "elementAdded", "deviceToGroupFailed"}));
    EXPECT_NE(m_pushes.pushes[0].data.find(R"("byDevice":true)"), std::string::npos);
    EXPECT_NE(m_pushes.pushes[1].data.find(R"("byDevice":true)"), std::string::npos);
    EXPECT_EQ(m_pushes.pushes[2].data, R"({"name":"Kiln","code":"18-4601","failedResourceList":[{"name":"Thermal 2"}]})");
    EXPECT_EQ(Listing(), "Mine:0[Thermal 2,] Kiln:1[Optical,] ");

    // A write that fails leaves nothing behind, and its pushes are dropped.
    GroupPushes dropped;
    EXPECT_FALSE(m_store.Write("failing", [&](Ostrel::CSQLite3Conn& db) {
        CGroupRepository::ImportDevice(db, "Lost", {}, dropped);
        // Returning false undoes the write, so the group "Lost" never shows in the listing. What
        // was collected in dropped is simply not sent.
        return false;
    }));
    EXPECT_EQ(Listing(), "Mine:0[Thermal 2,] Kiln:1[Optical,] ");

    // The device goes: its elements, then its emptied by-device group; the
    // user's group stays, empty.
    m_pushes.pushes.clear();
    GroupPushes removed;
    ASSERT_TRUE(m_store.Write("delete", [&](Ostrel::CSQLite3Conn& db) {
        // Has to run before DeleteDevice, which takes the elements with it and clears the device
        // from the group. After that there would be nothing left to tell which removals to
        // announce.
        CGroupRepository::RemoveDevice(db, kD2, removed);
        // The result of the delete decides the write: if the device were not found, the removal of
        // its elements would be undone too.
        return devicestore::DeleteDevice(db, kD2);
    }));
    SendGroupPushes(m_pushes, m_sessions, m_users, removed, "s-root");
    // Both elements of D2 go, the one in Kiln and the one in Mine, but just one group: Mine was
    // made by a user and is kept empty.
    EXPECT_EQ(m_pushes.types(), std::vector<std::string>({"elementRemoved", "elementRemoved", "groupRemoved"}));
    EXPECT_EQ(m_pushes.pushes[2].data, R"({"guid":")" + byDevice.guid + R"("})");
    EXPECT_EQ(Listing(), "Mine:0[] ");
    m_store.Read([](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("PRAGMA foreign_key_check", rs);
        EXPECT_TRUE(rs.IsEOF());
        return true;
    });
}

TEST(GroupAudience, WhoMaySeeACamera)
{
    // The first entry is a bare function code; the others name a resource before the comma, one an
    // element and one a device.
    const std::vector<std::string> entries = {"268968960", "E1,1050624", "D9,1050624"};
    // Super users and administrators pass without a look at the entries. An operator passes if
    // either GUID is named before a comma: element E5 is in no entry, but its device D9 is, so it
    // may be seen. A GUID equal to the bare code matches nothing, and neither do empty GUIDs.
    struct Case {
        const char* name;
        int type;
        const char* element;
        const char* device;
        bool sees;
    } cases[] = {
        {"SuperUserSeesAll", c::kSuperUser, "E5", "D5", true},
        {"AdministratorSeesAll", c::kAdministrator, "E5", "D5", true},
        {"OperatorWithCameraEntry", c::kOperator, "E1", "D5", true},
        {"OperatorWithDeviceEntry", c::kOperator, "E5", "D9", true},
        {"OperatorWithoutEntry", c::kOperator, "E5", "D5", false},
        {"AFunctionCodeIsNoResource", c::kOperator, "268968960", "", false},
        {"EmptyNamesNothing", c::kOperator, "", "", false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(UserMaySee(t.type, entries, t.element, t.device), t.sees) << t.name;
}
