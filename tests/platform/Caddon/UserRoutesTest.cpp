/*
 * Calls the user, permission and system configuration handlers directly, without a server, and
 * checks the reply codes, the stored state and the pushes they cause. The fixture opens a fresh
 * store with one super user, two administrators and two operators; Call builds a request for an
 * acting user and hands it to the handler of the given route. Replies are parsed from their JSON
 * envelope, and a fake hub records pushes. Names and passwords travel encrypted with a cipher that
 * all the sessions share, so the tests can write any actor's request and read any reply.
 */
#include <map>
#include <mutex>

#include <QTemporaryDir>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Caddon/UserRoutes.h"
#include "platform/Ostrel/SQLite3Conn.h"

using namespace caddon;
namespace r = protocol::routes;
namespace c = protocol::contract;

namespace {

// Records every push instead of sending it.
class FakePushHub final : public CPushHub {
public:
    // The audience is dropped, so the tests see what was pushed and how often, but not to whom.
    void Push(const std::string& envelope, bool binary, const Audience&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pushes.push_back({envelope, binary});
    }
    // Goes through Push so that both ways of sending land in one list. The lock is taken there
    // alone; std::mutex is not recursive, so taking it here as well would lock up.
    void PushTo(const std::string&, const std::string& envelope, bool binary) override { Push(envelope, binary, {}); }
    void CloseSession(const std::string&) override {}
    void CloseAll() override {}
    std::vector<std::string> ConnectedSessions() const override { return {}; }

    // The "type" of every push, in order.
    std::vector<std::string> Types() const
    {
        // An envelope that does not parse gives "<bad>" instead of a crash, because the cJSON
        // calls used here accept a null root. The type's text is copied into the list before the
        // tree that owns it is deleted.
        std::vector<std::string> types;
        for (const auto& p : pushes) {
            cJSON* root = cJSON_Parse(p.first.c_str());
            const cJSON* type = cJSON_GetObjectItemCaseSensitive(root, "type");
            types.push_back(cJSON_IsString(type) ? type->valuestring : "<bad>");
            cJSON_Delete(root);
        }
        return types;
    }

    std::mutex m_mutex;
    std::vector<std::pair<std::string, bool>> pushes;
};

// The form in which the tests handle a password: users are created with the digest, and a request
// carries the digest encrypted, never the clear password.
std::string Digest(const std::string& password)
{
    return Base::Encrypt::Sha256AndBase64(password, 100);
}

const std::string kRootPassword = Digest("Root#1");
const std::string kUserPassword = Digest("User#1");

std::string CodeOf(int func)
{
    return c::PermissionCodeText(c::kPermissionModule, func);
}

// Every code a user of the wire type may hold.
std::vector<std::string> AllowedCodes(int type)
{
    // The codes keep the order of the seed, so a user's stored entries can be compared with this
    // list as a whole.
    std::vector<std::string> codes;
    for (const auto& item : c::PermissionSeed()) {
        if (c::PermissionAllowedForType(item.codeText(), type)) {
            codes.push_back(item.codeText());
        }
    }
    return codes;
}

// The envelope of a reply: its "code" and its "data".
struct Reply {
    std::string code;
    std::string body;
    // Owned by the Reply and freed by its destructor. Pointers from data() lead into this tree, so
    // a test that walks a list has to keep the Reply in a named variable; a temporary is fine only
    // for copying out its code.
    cJSON* root = nullptr;
    explicit Reply(const HttpReply& reply) : body(reply.body)
    {
        root = cJSON_Parse(body.c_str());
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, "code");
        // A body that is not JSON or has no code fails the comparison with a readable value.
        code = cJSON_IsString(item) ? item->valuestring : "<no code>";
    }
    ~Reply() { cJSON_Delete(root); }
    // Null when the reply has no data. Text and the cJSON lookups take that null and report the
    // field as missing.
    const cJSON* data() const { return cJSON_GetObjectItemCaseSensitive(root, "data"); }
};

std::string Text(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) ? item->valuestring : "<none>";
}

// Nothing is escaped, so the entries must hold no quote or backslash. A comma inside an entry is
// harmless: {"7", "CAM-1,7"} becomes ["7","CAM-1,7"], still two entries.
std::string Quoted(const std::vector<std::string>& list)
{
    std::string out;
    for (const std::string& s : list) {
        out += (out.empty() ? "\"" : ",\"") + s + "\"";
    }
    return "[" + out + "]";
}

// Users of every type with their sessions, over a fresh store.
class UserRoutesTest : public ::testing::Test {
public:
    // Public, unlike in ::testing::Test, because UserRanks builds fixtures by hand and calls this
    // from outside.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Has to come before the first user is made, so that all the credentials of the test are
        // derived with the low count.
        SetCredentialIterationsForTesting(10);
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        // The only storage root is D:, which makes it the only disk name the configuration tests
        // expect to be accepted.
        options.storageRoots = {{"D:", m_dir.path().toStdString()}};
        ASSERT_TRUE(m_store.Open(options));
        m_aes->SetAesKeyAndVector("0123456789abcdef", "fedcba9876543210");
        ASSERT_EQ(m_users.RegisterSuperUser("root", kRootPassword, m_guid["root"]),
                  CUserRepository::RegisterResult::Ok);
        // The administrators hold every code their type may have, but no entry for a single
        // resource such as CAM-1. Several refusals below depend on that.
        Add("admin", c::kAdministrator, AllowedCodes(c::kAdministrator));
        Add("admin2", c::kAdministrator, AllowedCodes(c::kAdministrator));
        // op holds function 6 both plainly and for CAM-1, while op2 holds nothing, so the two tell
        // a missing right from a missing rank.
        Add("op", c::kOperator, {CodeOf(6), "CAM-1," + CodeOf(6)});
        Add("op2", c::kOperator, {});
        m_pushes.pushes.clear();
    }

    // An ASSERT needs a void function and ends only this helper: after a failed insertion SetUp
    // carries on with the next user, though the test is already marked as failed.
    void Add(const std::string& name, int type, const std::vector<std::string>& entries)
    {
        ASSERT_EQ(m_users.AddUser(name, type, kUserPassword, entries, m_guid[name]),
                  CUserRepository::ChangeResult::Ok);
    }

    // The row is read again on each call, so a change of type or name counts from the next request
    // on. For a deleted user the remembered guid and type 0 stand in, which lets a test act with a
    // session that outlived its user. The reference stays valid because std::map does not move its
    // elements.
    const SessionInfo& Session(const std::string& name)
    {
        SessionInfo& s = m_session[name];
        const auto row = m_users.FindByName(name);
        s.sessionId = "session-" + name;
        s.userGuid = row ? row->guid : m_guid[name];
        s.userName = name;
        s.userType = row ? row->type : 0;
        s.aes = m_aes;
        return s;
    }

    std::string Enc(const std::string& plain) const
    {
        std::string out;
        EXPECT_EQ(m_aes->Encrypt(plain, out), 0);
        return out;
    }
    std::string Dec(const std::string& text) const
    {
        std::string out;
        EXPECT_EQ(m_aes->Decrypt(text, out), 0) << text;
        return out;
    }

    // The handler is picked by the address of the route, so callers must pass the object from
    // protocol::routes itself; a copy would match no branch and return an untouched HttpReply. The
    // method is POST even for reads, since no dispatcher looks at it here.
    HttpReply Call(const r::Route& route, const std::string& actor, const std::string& body,
                   std::vector<std::string> params = {})
    {
        HttpRequest request;
        request.method = "POST";
        request.path = route.path;
        request.body = body;
        const RouteCall call{request, route, std::move(params), &Session(actor)};
        HttpReply reply;
        if (&route == &r::kUserAdd) {
            reply = m_routes.Add(call);
        } else if (&route == &r::kUserDelete) {
            reply = m_routes.Delete(call);
        } else if (&route == &r::kUserList) {
            reply = m_routes.List(call);
        } else if (&route == &r::kUserGet) {
            reply = m_routes.Get(call);
        } else if (&route == &r::kUserModify) {
            reply = m_routes.Modify(call);
        } else if (&route == &r::kPermissions) {
            reply = m_routes.Permissions(call);
        } else if (&route == &r::kPermissionItems) {
            reply = m_routes.PermissionItems(call);
        } else if (&route == &r::kSystemConfigGet) {
            reply = m_config.Get(call);
        } else if (&route == &r::kSystemConfigSet) {
            reply = m_config.Set(call);
        } else if (&route == &r::kServerLanguage) {
            reply = m_config.Language(call);
        }
        // Collected for NoReplyCarriesADigestOrAStoredHash, which searches all the replies of its
        // calls at once.
        m_replies += reply.body;
        return reply;
    }

    std::string UserBody(const std::string& fields) const { return "{\"userInfo\":{" + fields + "}}"; }

    // Members are built in this order, each on the ones above it, and before SetUp opens the
    // store. The repository, the session table and the route objects are therefore constructed
    // over a store that is still closed.
    QTemporaryDir m_dir;
    CStore m_store;
    CUserRepository m_users{m_store};
    CSessionTable m_sessions{m_users, {}};
    FakePushHub m_pushes;
    CUserRoutes m_routes{m_users, m_sessions, m_pushes};
    std::vector<int> m_languages;
    CSystemConfigRoutes m_config{m_store, m_pushes, m_sessions, [this](int l) { m_languages.push_back(l); }};
    std::shared_ptr<Base::CAES> m_aes = std::make_shared<Base::CAES>();
    // Filled when a user is created and never updated, so a guid can still be looked up by its
    // first name after the user was renamed or deleted.
    std::map<std::string, std::string> m_guid;
    std::map<std::string, SessionInfo> m_session;
    std::string m_replies; // every reply body of the test
};

} // namespace

// Acting user × action × target → pair, each case on fresh users.
TEST(UserRanks, ActingTypeActionTargetTable)
{
    enum Action { Delete, Get, Rename, Retype, ResetPassword };
    struct Case {
        const char* actor;
        Action action;
        const char* target;
        // The code expected in the reply: "0-0" is success, anything else a refusal.
        const char* pair;
    };
    // Deleting or retyping the super user gives 1-458, and so does admin deleting itself; op gets
    // 1-403 for the same attempt because it has no user management. Reading is wider than
    // changing: admin may get admin2 but not rename it. A password reset on oneself gives 1-456
    // even for root, as no old password is sent.
    const Case cases[] = {
        {"root", Delete, "root", "1-458"},   {"root", Delete, "admin", "0-0"},    {"root", Delete, "op", "0-0"},
        {"admin", Delete, "root", "1-458"},  {"admin", Delete, "admin", "1-458"}, {"admin", Delete, "admin2", "1-403"},
        {"admin", Delete, "op", "0-0"},      {"op", Delete, "op2", "1-403"},      {"op", Delete, "op", "1-403"},
        {"root", Get, "admin", "0-0"},       {"admin", Get, "root", "1-403"},     {"admin", Get, "admin2", "0-0"},
        {"admin", Get, "op", "0-0"},         {"op", Get, "op", "0-0"},            {"op", Get, "op2", "1-403"},
        {"op", Get, "admin", "1-403"},       {"root", Rename, "admin", "0-0"},    {"root", Rename, "op", "0-0"},
        {"root", Rename, "root", "1-403"},   {"admin", Rename, "root", "1-403"},  {"admin", Rename, "admin", "1-403"},
        {"admin", Rename, "admin2", "1-403"}, {"admin", Rename, "op", "0-0"},     {"op", Rename, "op", "1-403"},
        {"op", Rename, "op2", "1-403"},      {"root", Retype, "root", "1-458"},   {"admin", Retype, "root", "1-458"},
        {"root", Retype, "admin", "0-0"},    {"root", Retype, "op", "0-0"},       {"admin", Retype, "admin2", "1-403"},
        {"admin", Retype, "op", "1-403"},    {"admin", Retype, "admin", "1-403"}, {"op", Retype, "op", "1-403"},
        {"root", ResetPassword, "admin", "0-0"}, {"admin", ResetPassword, "op", "0-0"},
        {"admin", ResetPassword, "admin2", "1-403"}, {"op", ResetPassword, "op2", "1-403"},
        {"op", ResetPassword, "op", "1-456"}, {"root", ResetPassword, "root", "1-456"},
    };
    for (const Case& k : cases) {
        // TestBody is pure virtual in ::testing::Test, so a fixture made by hand needs an empty
        // one. gtest does not run this object: SetUp is called below, and the members clean up
        // when w leaves the loop body.
        struct World : UserRoutesTest {
            void TestBody() override {}
        } w;
        w.SetUp();
        // Read before the action, since a rename or a deletion would defeat a later search by
        // name.
        const std::string target = w.m_guid[k.target];
        HttpReply reply;
        switch (k.action) {
        case Delete:
            reply = w.Call(r::kUserDelete, k.actor, "{\"userList\":{\"guidList\":[\"" + target + "\"]}}");
            break;
        case Get:
            reply = w.Call(r::kUserGet, k.actor, "", {target});
            break;
        case Rename:
            reply = w.Call(r::kUserModify, k.actor, w.UserBody("\"sname\":\"" + w.Enc("renamed") + "\""), {target});
            break;
        // The braces are required: without them the jump to the next case label would skip the
        // initialization of type. For op the new type is 2, the rank of admin itself, which is why
        // admin may rename op but not retype it.
        case Retype: {
            // Administrators become operators, everyone else administrators.
            const int type = w.m_users.FindByGuid(target)->type == c::kAdministrator ? 3 : 2;
            reply = w.Call(r::kUserModify, k.actor, w.UserBody("\"type\":" + std::to_string(type)), {target});
            break;
        }
        case ResetPassword:
            // No old password goes along. That is enough for a user of higher rank, but not for
            // the user itself.
            reply = w.Call(r::kUserModify, k.actor, w.UserBody("\"spasswd\":\"" + w.Enc(Digest("New#1")) + "\""),
                           {target});
            break;
        }
        const Reply parsed(reply);
        EXPECT_EQ(parsed.code, k.pair) << k.actor << " action " << k.action << " on " << k.target;
        // Refusals have status 200 as well; the outcome is told only by the code in the body.
        EXPECT_EQ(reply.status, 200);
        // A change pushes the users' update; a refusal pushes nothing.
        const bool changed = parsed.code == "0-0" && k.action != Get;
        EXPECT_EQ(w.m_pushes.Types(), changed ? std::vector<std::string>{"LogUpdateUserInfo"} : std::vector<std::string>{})
            << k.actor << " action " << k.action << " on " << k.target;
        if (k.action == Delete) {
            // The target must be gone exactly when the reply reported success.
            EXPECT_EQ(w.m_users.FindByGuid(target).has_value(), !changed);
        }
    }
}

TEST_F(UserRoutesTest, AddFollowsTypesRanksAndGrants)
{
    struct Case {
        const char* actor;
        int type;
        std::vector<std::string> grants;
        const char* pair;
    };
    const std::string held = CodeOf(6);
    // Three kinds of refusal are kept apart: 1-457 for a type that cannot be added, 1-403 for a
    // right or rank the actor lacks or an item the new type may not hold, and 1-400 for an entry
    // that is malformed or names no item.
    const Case cases[] = {
        {"root", 2, AllowedCodes(2), "0-0"},
        {"root", 3, AllowedCodes(3), "0-0"},
        {"admin", 3, {held}, "0-0"},
        {"admin", 3, {held, "CAM-9," + held}, "1-403"}, // a resource entry it does not hold
        {"admin", 2, {}, "1-403"},                   // an equal rank
        {"op", 3, {}, "1-403"},                      // no user management
        {"root", 1, {}, "1-457"},                    // super users come from registration only
        {"root", 0, {}, "1-457"},
        {"root", 4, {}, "1-457"},
        {"root", 3, {CodeOf(4)}, "1-403"},           // not for operators
        {"op2", 3, {}, "1-403"},
        {"root", 3, {"1024"}, "1-400"},              // no such item
        {"root", 3, {"CAM-1," + CodeOf(2)}, "1-400"}, // a plain function on a resource
        {"root", 3, {"a,b," + held}, "1-400"},
    };
    int n = 0;
    for (const Case& k : cases) {
        // The number rises for refused cases too, so each name is new and a taken name cannot be
        // the cause of a refusal.
        const std::string name = "new" + std::to_string(n++);
        const std::string body = UserBody("\"guid\":\"\",\"type\":" + std::to_string(k.type) + ",\"sname\":\"" +
                                          Enc(name) + "\",\"soldPasswd\":\"\",\"spasswd\":\"" + Enc(kUserPassword) +
                                          "\",\"validPermissionList\":" + Quoted(k.grants) +
                                          ",\"invalidPermissionList\":[]");
        const Reply reply(Call(r::kUserAdd, k.actor, body));
        EXPECT_EQ(reply.code, k.pair) << k.actor << " adds " << name;
        const auto row = m_users.FindByName(name);
        // A refusal must leave no user behind, not even one without its grants.
        EXPECT_EQ(row.has_value(), reply.code == "0-0") << name;
        if (row) {
            EXPECT_EQ(Text(reply.data(), "guid"), row->guid);
            EXPECT_EQ(row->type, k.type);
            // Compared as whole lists, so the entries must be stored unchanged and in the order
            // given.
            EXPECT_EQ(m_users.Entries(row->guid), k.grants);
            EXPECT_TRUE(VerifyCredential(kUserPassword, row->credential));
        }
    }
    // An administrator grants only what it holds itself.
    m_users.ModifyUser(m_guid["admin"], [&] {
        CUserRepository::Change change;
        change.revoke = {CodeOf(7)};
        return change;
    }());
    const std::string body = UserBody("\"type\":3,\"sname\":\"" + Enc("x") + "\",\"spasswd\":\"" +
                                      Enc(kUserPassword) + "\",\"validPermissionList\":[\"" + CodeOf(7) + "\"]");
    EXPECT_EQ(Reply(Call(r::kUserAdd, "admin", body)).code, "1-403");

    struct Bad {
        const char* what;
        std::string body;
        const char* pair;
    };
    // All of these are sent by root, so rank is never the reason. The plain name fails because it
    // is not encrypted, while "pw" is encrypted correctly but is no digest once decrypted.
    const Bad bad[] = {
        {"taken name", UserBody("\"type\":3,\"sname\":\"" + Enc("op") + "\",\"spasswd\":\"" + Enc(kUserPassword) + "\""),
         "1-453"},
        {"comma in name",
         UserBody("\"type\":3,\"sname\":\"" + Enc("a,b") + "\",\"spasswd\":\"" + Enc(kUserPassword) + "\""), "1-400"},
        {"empty name", UserBody("\"type\":3,\"sname\":\"" + Enc("") + "\",\"spasswd\":\"" + Enc(kUserPassword) + "\""),
         "1-400"},
        {"long name",
         UserBody("\"type\":3,\"sname\":\"" + Enc(std::string(33, 'n')) + "\",\"spasswd\":\"" + Enc(kUserPassword) + "\""),
         "1-400"},
        {"plain name", UserBody("\"type\":3,\"sname\":\"plain\",\"spasswd\":\"" + Enc(kUserPassword) + "\""), "1-400"},
        {"no password", UserBody("\"type\":3,\"sname\":\"" + Enc("p") + "\""), "1-400"},
        {"password not a digest", UserBody("\"type\":3,\"sname\":\"" + Enc("p") + "\",\"spasswd\":\"" + Enc("pw") + "\""),
         "1-400"},
        {"no wrapper", "{\"other\":{}}", "1-400"},
        {"not JSON", "{\"userInfo\":", "1-400"},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(Reply(Call(r::kUserAdd, "root", b.body)).code, b.pair) << b.what;
    }
    // The five users of the fixture and the three accepted cases of the first table; none of the
    // bad bodies added one.
    EXPECT_EQ(m_users.All().size(), 5u + 3u);
}

TEST_F(UserRoutesTest, DeleteIsAllOrNothing)
{
    // The list mixes a user admin may delete, one it may not, and one that does not exist, in that
    // order.
    const std::string body = "{\"userList\":{\"guidList\":[\"" + m_guid["op"] + "\",\"" + m_guid["admin2"] +
                             "\",\"no-such-user\"]}}";
    const Reply refused(Call(r::kUserDelete, "admin", body));
    EXPECT_EQ(refused.code, "1-403"); // the first refusal
    // There is one result per guid, in the order of the request. op shows 0-0 although it stays:
    // the entry says that op alone could have been deleted.
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(refused.data(), "userinfoResultList");
    ASSERT_EQ(cJSON_GetArraySize(list), 3);
    EXPECT_EQ(Text(cJSON_GetArrayItem(list, 0), "code"), "0-0");
    EXPECT_EQ(Text(cJSON_GetArrayItem(list, 1), "code"), "1-403");
    EXPECT_EQ(Text(cJSON_GetArrayItem(list, 2), "code"), "1-404");
    EXPECT_TRUE(m_users.FindByName("op")); // nothing was deleted
    EXPECT_TRUE(m_pushes.pushes.empty());

    // op is named twice. The repetition is no error, and the whole request causes a single push.
    const Reply deleted(Call(r::kUserDelete, "admin",
                             "{\"userList\":{\"guidList\":[\"" + m_guid["op"] + "\",\"" + m_guid["op2"] + "\",\"" +
                                 m_guid["op"] + "\"]}}"));
    EXPECT_EQ(deleted.code, "0-0");
    EXPECT_FALSE(m_users.FindByName("op"));
    EXPECT_FALSE(m_users.FindByName("op2"));
    EXPECT_EQ(m_pushes.Types(), std::vector<std::string>{"LogUpdateUserInfo"});
    // A deleted user holds nothing any more.
    EXPECT_FALSE(m_routes.HoldsFunction(Session("op"), 6));

    EXPECT_EQ(Reply(Call(r::kUserDelete, "root", "{\"userList\":{\"guidList\":[]}}")).code, "1-400");
    EXPECT_EQ(Reply(Call(r::kUserDelete, "root", "")).code, "1-400");
}

TEST_F(UserRoutesTest, ListAndGetShowNamesEncryptedAndNoPasswords)
{
    struct Case {
        const char* actor;
        std::string body;
        std::size_t users;
    };
    // A guid in the body does not narrow the list: admin sends its own and still gets all five
    // users. An empty body is accepted, whereas broken JSON is refused further down.
    const Case cases[] = {
        {"root", "", 5},
        {"admin", "", 5},
        {"op", "", 1}, // without user management only the caller
        {"op", UserBody("\"guid\":\"" + m_guid["op"] + "\""), 1},
        {"admin", UserBody("\"guid\":\"" + m_guid["admin"] + "\""), 5},
    };
    for (const Case& k : cases) {
        const Reply reply(Call(r::kUserList, k.actor, k.body));
        ASSERT_EQ(reply.code, "0-0") << k.actor;
        const cJSON* list = cJSON_GetObjectItemCaseSensitive(reply.data(), "userInfoList");
        ASSERT_EQ(static_cast<std::size_t>(cJSON_GetArraySize(list)), k.users) << k.actor;
        const cJSON* user = nullptr;
        cJSON_ArrayForEach(user, list)
        {
            const auto row = m_users.FindByGuid(Text(user, "guid"));
            ASSERT_TRUE(row);
            EXPECT_EQ(Dec(Text(user, "sname")), row->name);
            EXPECT_EQ(Text(user, "spasswd"), "");
            EXPECT_EQ(Text(user, "soldPasswd"), "");
            EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(user, "type")->valueint, row->type);
        }
        if (k.users == 1) {
            EXPECT_EQ(Text(cJSON_GetArrayItem(list, 0), "guid"), m_guid[k.actor]);
        }
    }
    EXPECT_EQ(Reply(Call(r::kUserList, "op", "{\"userInfo\":")).code, "1-400");

    const Reply got(Call(r::kUserGet, "admin", "", {m_guid["op"]}));
    ASSERT_EQ(got.code, "0-0");
    EXPECT_EQ(Dec(Text(got.data(), "sname")), "op");
    EXPECT_EQ(Text(got.data(), "spasswd"), "");
    const cJSON* held = cJSON_GetObjectItemCaseSensitive(got.data(), "validPermissionList");
    // op's two entries come back in the order in which SetUp stored them, so the one for CAM-1 is
    // second.
    ASSERT_EQ(cJSON_GetArraySize(held), 2);
    EXPECT_EQ(std::string(cJSON_GetArrayItem(held, 1)->valuestring), "CAM-1," + CodeOf(6));
    EXPECT_EQ(Reply(Call(r::kUserGet, "root", "", {"no-such-user"})).code, "1-404");
}

TEST_F(UserRoutesTest, ModifyChangesWhatTheWhiteListCarries)
{
    // Own password: the old one is needed.
    const std::string newDigest = Digest("New#1");
    struct Case {
        const char* what;
        std::string fields;
        const char* pair;
    };
    // The cases run one after the other on the same user, so the one that succeeds has to be last:
    // after it kUserPassword is no longer op's password. Types 1 and 9 give 1-457 although op may
    // not change types at all, so the value is checked before the right.
    const Case own[] = {
        {"no old password", "\"spasswd\":\"" + Enc(newDigest) + "\"", "1-456"},
        {"empty old password", "\"soldPasswd\":\"" + Enc("") + "\",\"spasswd\":\"" + Enc(newDigest) + "\"", "1-456"},
        {"wrong old password", "\"soldPasswd\":\"" + Enc(Digest("x")) + "\",\"spasswd\":\"" + Enc(newDigest) + "\"",
         "1-456"},
        {"old password not encrypted", "\"soldPasswd\":\"" + kUserPassword + "\",\"spasswd\":\"" + Enc(newDigest) + "\"",
         "1-400"},
        {"new password not a digest", "\"soldPasswd\":\"" + Enc(kUserPassword) + "\",\"spasswd\":\"" + Enc("x") + "\"",
         "1-400"},
        {"type 1", "\"type\":1", "1-457"},
        {"type 9", "\"type\":9", "1-457"},
        {"right old password", "\"soldPasswd\":\"" + Enc(kUserPassword) + "\",\"spasswd\":\"" + Enc(newDigest) + "\"",
         "0-0"},
    };
    for (const Case& k : own) {
        EXPECT_EQ(Reply(Call(r::kUserModify, "op", UserBody(k.fields), {m_guid["op"]})).code, k.pair) << k.what;
    }
    EXPECT_TRUE(VerifyCredential(newDigest, m_users.FindByName("op")->credential));

    // Name and type of another user; the name stays unique.
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"sname\":\"" + Enc("op2") + "\""), {m_guid["op"]})).code,
              "1-453");
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"sname\":\"" + Enc("a,b") + "\""), {m_guid["op"]})).code,
              "1-400");
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"type\":2"), {"no-such-user"})).code, "1-404");
    // Name and type change in one request. From here on the user is found as "boss", while m_guid
    // still lists it under "admin".
    ASSERT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"sname\":\"" + Enc("boss") + "\",\"type\":3"),
                         {m_guid["admin"]}))
                  .code,
              "0-0");
    const auto demoted = m_users.FindByName("boss");
    ASSERT_TRUE(demoted);
    EXPECT_EQ(demoted->type, 3);
    // Entries an operator may not hold went with the old type.
    for (const std::string& entry : m_users.Entries(demoted->guid)) {
        EXPECT_TRUE(c::PermissionAllowedForType(entry, 3)) << entry;
    }
    // The check reads the rights as they are now, so the former administrator loses user
    // management at once.
    EXPECT_FALSE(m_routes.HoldsFunction(Session("boss"), c::kFuncUserManagement));

    // Permissions: granted and withdrawn in one change.
    const std::string grant = UserBody("\"validPermissionList\":[\"" + CodeOf(7) + "\",\"CAM-2," + CodeOf(7) +
                                       "\"],\"invalidPermissionList\":[\"CAM-1," + CodeOf(6) + "\"]");
    // admin2 holds function 7 plainly, but that does not let it grant the entry for CAM-2.
    EXPECT_EQ(Reply(Call(r::kUserModify, "admin2", grant, {m_guid["op"]})).code, "1-403"); // admin2 lacks CAM-2
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", grant, {m_guid["op"]})).code, "0-0");
    // op started with function 6 and its entry for CAM-1. The change takes the CAM-1 entry away
    // and appends the two for function 7, which leaves three.
    EXPECT_EQ(m_users.Entries(m_guid["op"]), (std::vector<std::string>{CodeOf(6), CodeOf(7), "CAM-2," + CodeOf(7)}));
    // Even root cannot give an operator an item reserved for administrators. This is 1-403, while
    // the malformed entries in the next request give 1-400.
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"validPermissionList\":[\"" + CodeOf(4) + "\"]"),
                         {m_guid["op"]}))
                  .code,
              "1-403");
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"validPermissionList\":[\"12,1030\",\"x\"]"), {m_guid["op"]}))
                  .code,
              "1-400");
    // A body that changes nothing is accepted and pushes nothing.
    m_pushes.pushes.clear();
    EXPECT_EQ(Reply(Call(r::kUserModify, "root", UserBody("\"validPermissionList\":[],\"invalidPermissionList\":[]"),
                         {m_guid["op"]}))
                  .code,
              "0-0");
    EXPECT_TRUE(m_pushes.pushes.empty());
}

TEST_F(UserRoutesTest, PermissionChecksMatchExactly)
{
    const std::string op6 = CodeOf(6);
    // The list asks for near misses as well: another resource, the same resource in lower case, a
    // code that names no item, and a valid code with a space behind it.
    const std::string body = "{\"permissionCodeInfos\":{\"permissionCodeList\":" +
                             Quoted({op6, CodeOf(7), "CAM-1," + op6, "CAM-2," + op6, "cam-1," + op6, "1024", op6 + " "}) +
                             "}}";
    struct Case {
        const char* actor;
        std::vector<std::string> granted;
    };
    // Holding function 6 plainly does not give op the entry for CAM-2; each resource needs its
    // own. root is granted any resource, "cam-1" included, but not a code without an item. op2
    // shows that holding nothing gives an empty list and not a refusal.
    const Case cases[] = {
        {"op", {op6, "CAM-1," + op6}},
        {"op2", {}},
        {"root", {op6, CodeOf(7), "CAM-1," + op6, "CAM-2," + op6, "cam-1," + op6}},
    };
    for (const Case& k : cases) {
        const Reply reply(Call(r::kPermissions, k.actor, body));
        ASSERT_EQ(reply.code, "0-0");
        std::vector<std::string> granted;
        const cJSON* item = nullptr;
        cJSON_ArrayForEach(item, cJSON_GetObjectItemCaseSensitive(reply.data(), "permissionCodeList"))
        {
            granted.push_back(item->valuestring);
        }
        // The granted codes keep the order in which they were asked for.
        EXPECT_EQ(granted, k.granted) << k.actor;
    }
    EXPECT_EQ(Reply(Call(r::kPermissions, "op", "")).code, "1-400");

    // Function checks: an operator never holds an administrators-only item,
    // even when the store says so.
    std::string odd;
    // Added through the repository because the route would refuse function 4 for an operator. The
    // check must therefore apply the type's limits itself and not rely on what is stored.
    ASSERT_EQ(m_users.AddUser("odd", 3, kUserPassword, {CodeOf(4), CodeOf(2)}, odd), CUserRepository::ChangeResult::Ok);
    // The super user passes for any number, even 99, which an administrator does not hold. For odd
    // both functions are stored, yet only 2 counts, as 4 is not open to operators.
    struct Holds {
        const char* user;
        int func;
        bool holds;
    } holds[] = {
        {"root", 4, true}, {"root", 99, true}, {"admin", 4, true}, {"admin", 2, true}, {"op", 4, false},
        {"op", 6, true},   {"op", 7, false},   {"odd", 4, false},  {"odd", 2, true},   {"admin", 99, false},
    };
    for (const Holds& h : holds) {
        EXPECT_EQ(m_routes.HoldsFunction(Session(h.user), h.func), h.holds) << h.user << " " << h.func;
    }

    const Reply items(Call(r::kPermissionItems, "op", ""));
    ASSERT_EQ(items.code, "0-0");
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(items.data(), "permissionItemList");
    // The equal size is asserted first because the loop below indexes the seed with i and would
    // otherwise run past its end.
    ASSERT_EQ(static_cast<std::size_t>(cJSON_GetArraySize(list)), c::PermissionSeed().size());
    std::size_t i = 0;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list)
    {
        EXPECT_EQ(Text(item, "permissionCode"), c::PermissionSeed()[i].codeText());
        EXPECT_EQ(Text(item, "describe"), c::PermissionSeed()[i].describe);
        ++i;
    }
}

TEST_F(UserRoutesTest, NoReplyCarriesADigestOrAStoredHash)
{
    Call(r::kUserList, "root", "");
    for (const char* name : {"root", "admin", "op"}) {
        Call(r::kUserGet, "root", "", {m_guid[name]});
    }
    // op changes its own password, so that a request carrying both the old and the new digest is
    // among the calls.
    Call(r::kUserModify, "op", UserBody("\"soldPasswd\":\"" + Enc(kUserPassword) + "\",\"spasswd\":\"" +
                                        Enc(Digest("Other#1")) + "\""),
         {m_guid["op"]});
    // With no replies collected, every search below would succeed without having checked anything.
    ASSERT_FALSE(m_replies.empty());
    // Each digest is searched for as it is and as encrypted for the session, since an encrypted
    // copy in a reply could be read by the client too.
    for (const std::string& digest : {kRootPassword, kUserPassword, Digest("Other#1")}) {
        EXPECT_EQ(m_replies.find(digest), std::string::npos);
        EXPECT_EQ(m_replies.find(Enc(digest)), std::string::npos);
    }
    for (const UserRow& row : m_users.All()) {
        // The hash is looked for in Base64 and in its stored form. An empty hash would be found at
        // position 0 and fail the test, so this also shows that each user has one.
        EXPECT_EQ(m_replies.find(Base::Encrypt::Base64EncodeEx(row.credential.hash)), std::string::npos);
        EXPECT_EQ(m_replies.find(row.credential.hash), std::string::npos);
    }
}

namespace {

// The fifteen settings as the client writes them, with one changed.
std::string ConfigBody(const std::string& key = std::string(), const std::string& value = std::string())
{
    // The values are raw JSON text, so strings bring their own quotes: "\"D:\"" is a string and
    // "30" a number. A caller that replaces a string has to add the quotes too.
    std::map<std::string, std::string> v = {
        {"uLogRetentionTime", "1"}, {"uTempDataSaveInterval", "30"}, {"uPyrometerTempSaveInterval", "500"},
        {"isEnableTempSave", "true"}, {"uNetworkPerfor", "0"}, {"isEnableAlarmPicSave", "true"},
        {"diskName", "\"D:\""}, {"uTempUnit", "2"}, {"comPort", "\"COM32\""}, {"baudRate", "38400"},
        {"byteSize", "8"}, {"stopBits", "2"}, {"parity", "1"}, {"decoderType", "0"}, {"crcRepalyMode", "1"},
    };
    if (!key.empty()) {
        // The key must be one of those above; a misspelt one would add a sixteenth setting and
        // leave the body otherwise valid.
        v[key] = value;
    }
    std::string fields;
    for (const auto& kv : v) {
        fields += (fields.empty() ? "\"" : ",\"") + kv.first + "\":" + kv.second;
    }
    return "{\"systemConfigAdd\":{" + fields + "}}";
}

} // namespace

TEST_F(UserRoutesTest, SystemConfigurationRoundTripAndRanges)
{
    // The seeded values are written back unchanged.
    const Reply seeded(Call(r::kSystemConfigGet, "op", ""));
    ASSERT_EQ(seeded.code, "0-0");
    const cJSON* config = cJSON_GetObjectItemCaseSensitive(seeded.data(), "systemResponse");
    ASSERT_TRUE(config);
    // The copy can be edited while the original stays with the reply that owns it. The disks are
    // removed because they are measured on reading and are no setting to write.
    cJSON* rewrite = cJSON_Duplicate(config, true);
    cJSON_DeleteItemFromObject(rewrite, "serverDisksInfo");
    char* printed = cJSON_PrintUnformatted(rewrite);
    EXPECT_EQ(Reply(Call(r::kSystemConfigSet, "root", std::string("{\"systemConfigAdd\":") + printed + "}")).code, "0-0");
    // The request already copied the text into a string. The buffer belongs to cJSON's allocator
    // and the duplicate to this test, so both are freed by hand.
    cJSON_free(printed);
    cJSON_Delete(rewrite);
    EXPECT_TRUE(m_pushes.pushes.empty()); // the network grade did not change

    const Reply written(Call(r::kSystemConfigSet, "root", ConfigBody()));
    ASSERT_EQ(written.code, "0-0");
    const Reply read(Call(r::kSystemConfigGet, "op", ""));
    const cJSON* got = cJSON_GetObjectItemCaseSensitive(read.data(), "systemResponse");
    // Switches are compared as 1 or 0, so that one table serves both numbers and booleans.
    const std::map<std::string, int> numbers = {
        {"uLogRetentionTime", 1}, {"uTempDataSaveInterval", 30}, {"uPyrometerTempSaveInterval", 500},
        {"isEnableTempSave", 1}, {"isEnableAlarmPicSave", 1}, {"uTempUnit", 2}, {"baudRate", 38400},
        {"byteSize", 8}, {"stopBits", 2}, {"parity", 1}, {"decoderType", 0}, {"crcRepalyMode", 1},
    };
    for (const auto& kv : numbers) {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(got, kv.first.c_str());
        ASSERT_TRUE(item) << kv.first;
        EXPECT_EQ(cJSON_IsBool(item) ? (cJSON_IsTrue(item) ? 1 : 0) : item->valueint, kv.second) << kv.first;
    }
    EXPECT_EQ(Text(got, "comPort"), "COM32");
    EXPECT_EQ(Text(got, "diskName"), "D:");
    // The disks are the configured roots, measured.
    const cJSON* disks = cJSON_GetObjectItemCaseSensitive(got, "serverDisksInfo");
    ASSERT_EQ(cJSON_GetArraySize(disks), 1);
    EXPECT_EQ(Text(cJSON_GetArrayItem(disks, 0), "diskName"), "D:");
    // Only the sign is checked: cJSON limits valueint to the range of int, so a large disk may not
    // show its exact size here.
    EXPECT_GT(cJSON_GetObjectItemCaseSensitive(cJSON_GetArrayItem(disks, 0), "diskSize")->valueint, 0);
    // The reply of the write is the configuration read.
    EXPECT_EQ(written.body, read.body);

    struct Bad {
        const char* key;
        const char* value;
    };
    // The other fourteen settings stay valid, so only the one named can cause the refusal. Several
    // values lie just past a limit, such as 3601 for the save interval; "E:" is no configured
    // root.
    const Bad bad[] = {
        {"uLogRetentionTime", "5"},  {"uLogRetentionTime", "-1"},         {"uTempDataSaveInterval", "0"},
        {"uTempDataSaveInterval", "3601"}, {"uPyrometerTempSaveInterval", "3600001"}, {"uNetworkPerfor", "3"},
        {"uTempUnit", "3"},          {"comPort", "\"COM33\""},
        {"baudRate", "1234"},        {"byteSize", "9"},                   {"stopBits", "3"},
        {"parity", "3"},             {"decoderType", "1"},                {"crcRepalyMode", "2"},
        {"diskName", "\"E:\""},      {"diskName", "\"../D:\""},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(Reply(Call(r::kSystemConfigSet, "root", ConfigBody(b.key, b.value))).code, "1-400")
            << b.key << "=" << b.value;
    }
    EXPECT_EQ(Reply(Call(r::kSystemConfigSet, "root", "{\"systemConfigAdd\":")).code, "1-400");
    // Nothing of the refused writes was stored.
    EXPECT_EQ(Reply(Call(r::kSystemConfigGet, "op", "")).body, read.body);
    // ConfigBody writes network grade 0, the one the new store already had, so even the accepted
    // write caused no push.
    EXPECT_TRUE(m_pushes.pushes.empty());

    // A changed network grade is pushed, once.
    ASSERT_EQ(Reply(Call(r::kSystemConfigSet, "root", ConfigBody("uNetworkPerfor", "2"))).code, "0-0");
    ASSERT_EQ(m_pushes.Types(), std::vector<std::string>{"NetworkPerformance"});
    EXPECT_NE(m_pushes.pushes[0].first.find("\"NetPerformance\""), std::string::npos);
    EXPECT_FALSE(m_pushes.pushes[0].second);
    ASSERT_EQ(Reply(Call(r::kSystemConfigSet, "root", ConfigBody("uNetworkPerfor", "2"))).code, "0-0");
    EXPECT_EQ(m_pushes.pushes.size(), 1u);
}

// The serial port of the buses: a COM name of the older clients or a device
// node as the site's buses name it; anything else is refused and leaves the
// stored one.
TEST_F(UserRoutesTest, ComPortTakesComNamesAndDeviceNodes)
{
    // Reads the port through the route, as a client would see it, and not from the store.
    const auto comPortOf = [this] {
        const Reply read(Call(r::kSystemConfigGet, "op", ""));
        return Text(cJSON_GetObjectItemCaseSensitive(read.data(), "systemResponse"), "comPort");
    };
    // A new store names the site's bus.
    EXPECT_EQ(comPortOf(), "/dev/ttyUSB0");

    const std::string longest = "/dev/" + std::string(251, 'a'); // 256 bytes
    struct Case {
        const char* name;
        std::string port;
        bool taken;
    };
    // The accepted ports come first, so each refused one is tried while the 256-byte node is
    // stored. The control character is written as a JSON escape: the body stays valid JSON and the
    // character appears only after parsing, so the refusal is not a parse error.
    const Case cases[] = {
        {"first COM name", "COM1", true},
        {"last COM name", "COM32", true},
        {"USB adapter node", "/dev/ttyUSB0", true},
        {"on-board port node", "/dev/ttyS0", true},
        {"node in a sub-folder", "/dev/serial/by-id/usb-FTDI_A1-if00-port0", true},
        {"node of 256 bytes", longest, true},
        {"COM name past the last", "COM33", false},
        {"COM0", "COM0", false},
        {"lower-case COM name", "com1", false},
        {"climbs out of /dev", "/dev/../x", false},
        {"ends in ..", "/dev/ttyUSB0/..", false},
        {"node of 257 bytes", longest + "a", false},
        {"empty", "", false},
        {"the folder alone", "/dev/", false},
        {"relative node", "dev/ttyUSB0", false},
        {"node outside /dev", "/tmp/ttyUSB0", false},
        {"control character", "/dev/tty\\u0001USB0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew in each round, because every accepted port becomes the stored value for the
        // next.
        const std::string before = comPortOf();
        const Reply reply(Call(r::kSystemConfigSet, "root", ConfigBody("comPort", "\"" + c.port + "\"")));
        EXPECT_EQ(reply.code, c.taken ? "0-0" : "1-400");
        if (c.taken) {
            EXPECT_EQ(comPortOf(), c.port);
        } else {
            EXPECT_EQ(comPortOf(), before);
        }
    }
}

TEST_F(UserRoutesTest, LanguageIsStoredThenAnnounced)
{
    // A new store starts with language 0, so the 1 read back below can only come from the request,
    // which an operator is allowed to make.
    EXPECT_EQ(m_config.ServiceLanguage(), 0);
    EXPECT_EQ(Reply(Call(r::kServerLanguage, "op", "{\"setserverlang\":{\"langType\":1}}")).code, "0-0");
    EXPECT_EQ(m_config.ServiceLanguage(), 1);
    // The callback given to CSystemConfigRoutes must run once, with the new language.
    EXPECT_EQ(m_languages, std::vector<int>{1});
    // The values on either side of 0 and 1, an empty body and a body without the wrapper are all
    // refused. Afterwards the stored language is unchanged and the callback has not run again.
    for (const char* body : {"{\"setserverlang\":{\"langType\":2}}", "{\"setserverlang\":{\"langType\":-1}}", "", "{}"}) {
        EXPECT_EQ(Reply(Call(r::kServerLanguage, "op", body)).code, "1-400") << body;
    }
    EXPECT_EQ(m_config.ServiceLanguage(), 1);
    EXPECT_EQ(m_languages.size(), 1u);
}
