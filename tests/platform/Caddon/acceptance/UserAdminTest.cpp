// User administration from the client under the rank rules, and what the
// replies and the log hold of the credentials: never a received digest,
// never a stored hash or salt.

#include <set>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

using namespace acceptance;
using namespace clientframework;
namespace routes = protocol::routes;

namespace {

using Pair = std::pair<int, int>;
// Runs a table of user-administration requests through the client, each as a chosen actor against
// a chosen target, and compares the error pair that comes back. For each row the super user
// creates fresh accounts, then the client logs in as the actor and acts. Password digests sent
// along the way collect in a set on the fixture. After the table, the test gathers raw replies and
// the service log and searches them for those digests and for the hashes and salts read from the
// database, so the scan has to come last.
constexpr int kSuper = 1;
constexpr int kAdmin = 2;
constexpr int kOperator = 3;
constexpr int kUserManagementFunc = 4;

// ResetPassword and OwnPasswordNoOld send the same request, a new digest without an old one. The
// target makes the difference: an administrator doing it to an operator gets 0-0, an operator
// doing it to itself gets 1-456.
enum class Action { Add, Delete, Get, ResetPassword, OwnPasswordRightOld, OwnPasswordNoOld, OwnPasswordWrongOld,
    ChangeTypeToSuper };
// Operator and OtherOperator both resolve to a newly added operator; the second name only reads
// better where the actor is an operator too. Add rows get a target as well but do not use it.
enum class Target { Super, Self, OtherAdmin, Operator, OtherOperator };

// Two lower-case digits per byte, high half first: byte 0xAF gives index 10, then 15, so "af". The
// loop variable is unsigned because a negative char would index before the table.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class UserAdminTest : public AcceptanceTest {
protected:
    // Logs the client in as `name` (no push channel: not needed here).
    static void loginAs(const std::string& name, const std::string& password)
    {
        clientDrop();
        ASSERT_TRUE(clientLogin(name, password, false, nullptr, false)) << name;
    }
    // Adds a user while logged in as someone who may; its guid.
    std::string addUser(const std::string& name, int type)
    {
        protocol::UserInfo user;
        user.type = type;
        user.sname = name;
        user.spasswd = protocol::contract::PasswordDigest("pw-" + name);
        if (type == kAdmin) {
            // An administrator manages users only with the user-management item.
            user.validPermissionList = {protocol::contract::PermissionCodeText(1, kUserManagementFunc)};
        }
        digests.insert(user.spasswd);
        protocol::UserinfoResult result;
        // EXPECT rather than ASSERT, because a function that returns a value cannot hold a fatal
        // gtest assertion. On failure the guid returned is whatever the result holds.
        EXPECT_TRUE(CAddUserComm::Request(result, user)) << name;
        return result.guid;
    }
    // The pair of one action (0-0 on success).
    Pair act(Action action, const std::string& targetGuid, const std::string& selfName)
    {
        // Cleared first so that the pair read at the end comes from this action and not from an
        // earlier request.
        Base::Error::ClearLastError();
        bool ok = false;
        switch (action) {
        case Action::Add:
            break; // handled by the caller: it needs a type
        case Action::Delete: {
            protocol::UserList list;
            list.guidList = {targetGuid};
            protocol::UserinfoResultListData out;
            ok = CDeleteUsersComm::Request(out, list);
            break;
        }
        case Action::Get: {
            protocol::UserInfo out;
            ok = CGetUserAllInfoComm::Request(out, targetGuid);
            if (ok) {
                // A successful read must hand back neither password field, whoever asks.
                EXPECT_EQ(out.spasswd, "");
                EXPECT_EQ(out.soldPasswd, "");
            }
            break;
        }
        case Action::ResetPassword:
        case Action::OwnPasswordRightOld:
        case Action::OwnPasswordNoOld:
        case Action::OwnPasswordWrongOld: {
            protocol::UserInfo change;
            change.spasswd = protocol::contract::PasswordDigest("new-pw");
            digests.insert(change.spasswd);
            if (action == Action::OwnPasswordRightOld) {
                // Rebuilds the password that addUser gave the account, "pw-" plus its name, so
                // this works only for accounts made there. That digest is already in the set,
                // which is why only the wrong one is added below.
                change.soldPasswd = protocol::contract::PasswordDigest("pw-" + selfName);
            } else if (action == Action::OwnPasswordWrongOld) {
                change.soldPasswd = protocol::contract::PasswordDigest("not-it");
                digests.insert(change.soldPasswd);
            }
            ok = CModifyUserInfoComm::Request(change, targetGuid);
            break;
        }
        case Action::ChangeTypeToSuper: {
            protocol::UserInfo change;
            change.type = kSuper;
            ok = CModifyUserInfoComm::Request(change, targetGuid);
            break;
        }
        }
        // A failed request is reported through the client's last error; for example, a refused
        // delete comes back as (1, 403).
        return ok ? Pair(0, 0) : lastPair();
    }

    // The digests sent during the test. Code that sends a new password must add its digest here,
    // or the final scan will not look for it.
    std::set<std::string> digests;
};

TEST_F(UserAdminTest, RankRules)
{
    digests.insert(protocol::contract::PasswordDigest(kAdminPassword));
    registerAdmin();
    struct Row {
        const char* name;
        int actor; // wire type of the acting user
        Action action;
        Target target;
        // Ignored unless the action is Add. In "super adds type 0" the 0 is a real value under
        // test; in the other rows it is filler.
        int addType; // for Add
        Pair expected;
    };
    // Row order matters: the serial number counts from 1 and names the accounts, and the login
    // check after the loop uses "actor25", the operator that changes its own password. A row put
    // in before it shifts that name. The refusals differ by cause: an administrator deleting the
    // super user gets 1-458, as for deleting itself, while reading the super user gets 1-403.
    const Row rows[] = {
        {"super adds an administrator", kSuper, Action::Add, Target::Operator, kAdmin, {0, 0}},
        {"super adds an operator", kSuper, Action::Add, Target::Operator, kOperator, {0, 0}},
        {"super adds a super user", kSuper, Action::Add, Target::Operator, kSuper, {1, 457}},
        {"super adds type 7", kSuper, Action::Add, Target::Operator, 7, {1, 457}},
        {"super adds type 0", kSuper, Action::Add, Target::Operator, 0, {1, 457}},
        {"super deletes itself", kSuper, Action::Delete, Target::Self, 0, {1, 458}},
        {"super deletes an administrator", kSuper, Action::Delete, Target::OtherAdmin, 0, {0, 0}},
        {"super reads an operator", kSuper, Action::Get, Target::Operator, 0, {0, 0}},
        {"super resets an administrator's password", kSuper, Action::ResetPassword, Target::OtherAdmin, 0, {0, 0}},
        {"administrator adds an operator", kAdmin, Action::Add, Target::Operator, kOperator, {0, 0}},
        {"administrator adds an administrator", kAdmin, Action::Add, Target::Operator, kAdmin, {1, 403}},
        {"administrator deletes an operator", kAdmin, Action::Delete, Target::Operator, 0, {0, 0}},
        {"administrator deletes an administrator", kAdmin, Action::Delete, Target::OtherAdmin, 0, {1, 403}},
        {"administrator deletes the super user", kAdmin, Action::Delete, Target::Super, 0, {1, 458}},
        {"administrator deletes itself", kAdmin, Action::Delete, Target::Self, 0, {1, 458}},
        {"administrator reads the super user", kAdmin, Action::Get, Target::Super, 0, {1, 403}},
        {"administrator reads itself", kAdmin, Action::Get, Target::Self, 0, {0, 0}},
        {"administrator resets an operator's password", kAdmin, Action::ResetPassword, Target::Operator, 0, {0, 0}},
        {"administrator resets an administrator's password", kAdmin, Action::ResetPassword, Target::OtherAdmin, 0,
            {1, 403}},
        {"administrator makes an operator super", kAdmin, Action::ChangeTypeToSuper, Target::Operator, 0, {1, 457}},
        {"operator adds an operator", kOperator, Action::Add, Target::Operator, kOperator, {1, 403}},
        {"operator deletes an operator", kOperator, Action::Delete, Target::OtherOperator, 0, {1, 403}},
        {"operator reads an operator", kOperator, Action::Get, Target::OtherOperator, 0, {1, 403}},
        {"operator resets an operator's password", kOperator, Action::ResetPassword, Target::OtherOperator, 0,
            {1, 403}},
        {"operator changes its password", kOperator, Action::OwnPasswordRightOld, Target::Self, 0, {0, 0}},
        {"operator changes its password without the old", kOperator, Action::OwnPasswordNoOld, Target::Self, 0,
            {1, 456}},
        {"operator changes its password with a wrong old", kOperator, Action::OwnPasswordWrongOld, Target::Self, 0,
            {1, 456}},
    };

    // The super user's guid: the only entry of its own list.
    protocol::UserInfoListData list;
    protocol::UserInfo query;
    ASSERT_TRUE(CGetAllUserBasicInfoComm::Request(list, query));
    // Exactly one user may exist at this point; otherwise entry 0 might not be the super user
    // whose guid the rows rely on.
    ASSERT_EQ(list.userInfoList.size(), 1u);
    const std::string superGuid2 = list.userInfoList[0].guid;

    int serial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++serial;
        // Keeps names unique across rows, whose accounts mostly stay behind. Row 13 makes actor13
        // and admin13, and expects 1-403 when the first deletes the second.
        const std::string tag = std::to_string(serial);
        // Set up as the super user: the actor and the target, fresh for the row.
        loginAs(kAdminName, kAdminPassword);
        // Rows acted by the super user keep these values; the others replace all three with a new
        // account.
        std::string actorName = kAdminName;
        std::string actorPassword = kAdminPassword;
        std::string actorGuid = superGuid2;
        if (row.actor != kSuper) {
            actorName = "actor" + tag;
            actorGuid = addUser(actorName, row.actor);
            actorPassword = "pw-" + actorName;
        }
        std::string targetGuid;
        switch (row.target) {
        case Target::Super:
            targetGuid = superGuid2;
            break;
        case Target::Self:
            targetGuid = actorGuid;
            break;
        case Target::OtherAdmin:
            targetGuid = addUser("admin" + tag, kAdmin);
            break;
        case Target::Operator:
        case Target::OtherOperator:
            targetGuid = addUser("op" + tag, kOperator);
            break;
        }
        // The switch of user comes after the target exists, because adding it needs the super
        // user: an administrator may not add another administrator, and an operator may not add
        // anyone.
        loginAs(actorName, actorPassword);
        Pair got;
        // Add is sent from here because it needs the row's type, which act() does not receive.
        if (row.action == Action::Add) {
            protocol::UserInfo user;
            user.type = row.addType;
            user.sname = "new" + tag;
            user.spasswd = protocol::contract::PasswordDigest("pw-new" + tag);
            digests.insert(user.spasswd);
            protocol::UserinfoResult result;
            got = CAddUserComm::Request(result, user) ? Pair(0, 0) : lastPair();
        } else {
            got = act(row.action, targetGuid, actorName);
        }
        EXPECT_EQ(got, row.expected);
    }
    // A changed password is the one that logs in.
    clientDrop();
    // The old password must now fail, with 1-452, and the new one must work, which shows that the
    // 0-0 of that row stood for a real change.
    EXPECT_FALSE(clientLogin("actor25", "pw-actor25", false, nullptr, false));
    EXPECT_EQ(lastPair(), Pair(1, 452));
    EXPECT_TRUE(clientLogin("actor25", "new-pw", false, nullptr, false));

    // Every reply of the user routes, read raw, and the service log: no
    // digest received in the run, no stored hash or salt in any form.
    loginAs(kAdminName, kAdminPassword);
    std::vector<std::string> replies;
    {
        HttpResponseParam reply;
        // Sent without the typed wrapper so that the body is kept as received; a field the wrapper
        // drops would otherwise go unseen.
        ASSERT_TRUE(clientRequest(reply, routes::kUserList, wrapBody(query)));
        replies.push_back(reply.body);
        // The same list again through the wrapper, this time to get the guids for the single reads
        // below.
        ASSERT_TRUE(CGetAllUserBasicInfoComm::Request(list, query));
        EXPECT_GT(list.userInfoList.size(), 10u);
        for (const auto& user : list.userInfoList) {
            EXPECT_EQ(user.spasswd, "");
            EXPECT_EQ(user.soldPasswd, "");
            HttpResponseParam one;
            ASSERT_TRUE(clientRequest(one, routes::kUserGet, std::string(), {user.guid}));
            replies.push_back(one.body);
        }
        protocol::UserInfo user;
        user.type = kOperator;
        user.sname = "scanned";
        user.spasswd = protocol::contract::PasswordDigest("pw-scanned");
        // Has to happen before the field is overwritten with its encrypted form, since the scan
        // looks for the plain digest.
        digests.insert(user.spasswd);
        const auto aes = CSessionKeyManager::getInstance()->getAES();
        ASSERT_TRUE(aes);
        std::string sealedName, sealedPassword;
        // The request below bypasses CAddUserComm, so the name and digest are encrypted here with
        // the session's AES object. Encrypt returns 0 on success.
        ASSERT_EQ(aes->Encrypt(user.sname, sealedName), 0);
        ASSERT_EQ(aes->Encrypt(user.spasswd, sealedPassword), 0);
        user.sname = sealedName;
        user.spasswd = sealedPassword;
        HttpResponseParam added;
        ASSERT_TRUE(clientRequest(added, routes::kUserAdd, wrapBody(user)));
        replies.push_back(added.body);
    }
    // Taken after the requests above so that the log text can include what they wrote.
    replies.push_back(serviceLogText());

    std::set<std::string> secrets = digests;
    Ostrel::CSQLite3Conn db;
    ASSERT_TRUE(db.OpenPlain(service.databasePath(), false));
    Ostrel::CSQLite3Recordset rs;
    ASSERT_TRUE(db.Execute("SELECT pwd_hash, pwd_salt FROM users", rs));
    std::size_t rowsRead = 0;
    for (; !rs.IsEOF(); rs.Next()) {
        ++rowsRead;
        for (int column = 0; column < 2; ++column) {
            const std::string bytes = rs.GetBlob(column);
            // Also keeps the scan meaningful: an empty secret would be found in any text, and a
            // very short one could match by chance.
            ASSERT_GE(bytes.size(), 16u);
            // Each hash and salt is searched for in three forms: raw bytes, Base64 and lower-case
            // hex.
            secrets.insert(bytes);
            secrets.insert(Base::Encrypt::Base64EncodeEx(bytes));
            secrets.insert(hex(bytes));
        }
    }
    // Guards against a scan that passes because no hashes were read. The table's 18 administrator
    // and operator actors alone exceed the limit, as none of them is deleted.
    EXPECT_GT(rowsRead, 10u);
    // Every secret is checked against every collected text, the log included. The message leaves
    // the secret out, though gtest still prints the two positions compared.
    for (const auto& secret : secrets) {
        for (const auto& text : replies) {
            EXPECT_EQ(text.find(secret), std::string::npos) << "a credential in a reply or the log";
        }
    }
}

} // namespace
