/*
 * Checks the client's user, permission and session requests on the wire, by calling each and
 * comparing what the peer recorded with what came back. The fixture opens a session in which the
 * client and m_peer share one key, so the tests can seal reply fields and open request fields as
 * the service would. A test installs a handler, makes the call, and then looks at the recorded
 * request, the out-parameters and the last error. Requests are cleared between steps, so counts
 * refer to one call.
 */
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/PeerTest.h"

using namespace testpeer;
using namespace clientframework;

namespace {

const std::string kPrefix = "/atelon/v1/framework/";

class UserManagementCommTest : public PeerTest {
protected:
    void SetUp() override
    {
        pointClientAtPeer();
        openSessionDirectly(m_peer);
        // Drops whatever opening the session may have sent, so each test counts from zero.
        s_peer->clearRequests();
    }
    // The session manager is a singleton; a session left open would carry over into the next test.
    void TearDown() override { CSessionManager::getInstance()->stop(); }

    // Encrypts a value as the service does for its replies, so the client has something to
    // decrypt.
    std::string seal(const std::string& plain)
    {
        std::string out;
        m_peer.aes.Encrypt(plain, out);
        return out;
    }
    // Text that does not decrypt comes back as a marker with the value in it. A failed check then
    // shows what was sent, and a failure cannot pass for an empty string.
    std::string open(const std::string& sealed)
    {
        std::string out;
        return m_peer.aes.Decrypt(sealed, out) == 0 ? out : "<not sealed: " + sealed + ">";
    }

    // The fixture is built anew for each test, so each test gets its own peer session.
    CPeerSession m_peer;
};

// Each request as the peer records it: path, method and marker, whether a
// SID of this session travels, the body's wrapper, and the reply handed back.
TEST_F(UserManagementCommTest, EveryRequestAsThePeerSeesIt)
{
    struct Row {
        const char* name;
        std::string path; // after the prefix, as the peer decodes it
        std::string mt; // "", "GET", "DELETE"
        bool sid;
        std::string wrapper; // the body's one member; "" = no body
        std::string replyData;
        // The call is stored and not made while the table is built, since the row's handler must
        // be installed first.
        std::function<bool()> call;
    };
    // These objects are captured by reference in the rows. They are declared before the table and
    // keep their results for the checks after the loop.
    protocol::PreInfoData preInfo;
    protocol::UserResponseInfoData loginReply;
    protocol::ServerTime time;
    protocol::UserinfoResult added;
    protocol::UserinfoResultListData deleted;
    protocol::UserInfoListData list;
    protocol::UserInfo one;
    protocol::PermissionCodeInfos granted;
    protocol::PermissionItemListData items;
    protocol::UserInfo toAdd;
    toAdd.sname = "carol";
    toAdd.spasswd = "digest-1";
    toAdd.type = 3;
    protocol::UserInfo toModify;
    toModify.sname = "dave";
    toModify.spasswd = "digest-2";
    protocol::UserList users;
    users.guidList = {"g/1"};
    protocol::UserInfo query;
    query.guid = "me";
    query.mode = 1;
    query.items = {"guid"};
    protocol::PermissionCodeInfos asked;
    asked.permissionCodeList = {"1024", "2048"};
    protocol::UserRequestInfo login;
    login.sInfo = "info";
    login.clientPublicKey = "key";
    // Ids from the service are percent-encoded into the path.
    const std::string guid = "a/b?c";
    const std::string session = m_peer.sessionID;

    // Rows without a SID are those that must work before a log-in: preinfo, login, register and
    // time. All requests go out as POST, so mt names the marker that tells apart the actions on
    // one path, as for "users": none adds, "DELETE" deletes, "GET" lists.
    const Row rows[] = {
        {"preinfo", "users/preinfo", "", false, "", m_peer.preInfoData(1000), [&] {
             return CPreInfoComm::Request(preInfo, 0);
         }},
        {"login", "users/login", "", false, "userRequestInfo",
            "{\"userResponseInfo\":{\"sToken\":\"t,h\",\"websocketPort\":9001,\"guid\":\"u1\"}}",
            [&] { return CLoginComm::login(loginReply, login); }},
        {"register", "users/register", "", false, "userRequestInfo",
            "{\"userResponseInfo\":{\"sToken\":\"t,h\",\"websocketPort\":9001,\"guid\":\"u1\"}}",
            [&] { return CLoginComm::registerUser(loginReply, login); }},
        {"keepalive", "users/keepalive", "", true, "", "{}", [] { return CKeepAliveComm::Request(false); }},
        {"time", "users/time", "", false, "", "{\"serverTime\":\"2026-01-02T03:04:05Z\"}",
            [&] { return CGetServerTimeComm::Request(time); }},
        {"add user", "users", "", true, "userInfo", "{\"guid\":\"new\",\"code\":\"0-0\"}",
            [&] { return CAddUserComm::Request(added, toAdd); }},
        {"delete users", "users", "DELETE", true, "userList",
            "{\"userinfoResultList\":[{\"guid\":\"g/1\",\"code\":\"0-0\"}]}",
            [&] { return CDeleteUsersComm::Request(deleted, users); }},
        {"list users", "users", "GET", true, "userInfo",
            "{\"userInfoList\":[{\"guid\":\"u1\",\"type\":1,\"sname\":\"" + seal("alice") + "\"},{\"guid\":\"u2\","
                "\"type\":3,\"sname\":\"" + seal("bob") + "\"}]}",
            [&] { return CGetAllUserBasicInfoComm::Request(list, query); }},
        {"one user", "users/" + guid, "GET", true, "", "{\"guid\":\"u1\",\"type\":2,\"sname\":\"" + seal("erin") + "\"}",
            [&] { return CGetUserAllInfoComm::Request(one, guid); }},
        {"modify user", "users/" + guid, "", true, "userInfo", "{}",
            [&] { return CModifyUserInfoComm::Request(toModify, guid); }},
        {"permission codes", "permissions", "GET", true, "permissionCodeInfos",
            "{\"permissionCodeList\":[\"1024\"]}", [&] { return CGetPermissionCodesComm::Request(granted, asked); }},
        {"permission items", "permissions/items", "GET", true, "",
            "{\"permissionItemList\":[{\"permissionCode\":\"1024\",\"describe\":\"view\"}]}",
            [&] { return CGetPermissionItemsComm::Request(items); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_peer->clearRequests();
        // The handler refers to the row, which stays in the table for the whole loop, so each call
        // gets its own reply data.
        s_peer->setHandler([&row](const RecordedRequest&) { return jsonReply("0-0", row.replyData); });
        ASSERT_TRUE(row.call());
        const auto seen = s_peer->requests();
        // Exactly one request: the call neither sends twice nor gives up before sending.
        ASSERT_EQ(seen.size(), 1u);
        const RecordedRequest& r = seen[0];
        EXPECT_EQ(r.method, "POST");
        // The recorded path is still encoded, so it is decoded before the comparison; the guid
        // must come back whole.
        EXPECT_EQ(percentDecode(r.path), kPrefix + row.path);
        // An absent MT reads as an empty string, which is what the rows without a marker expect.
        EXPECT_EQ(r.param("MT"), row.mt);
        EXPECT_EQ(r.hasParam("SID"), row.sid);
        if (row.sid) {
            std::time_t t = 0;
            // The SID must open with this session's key; being present is not enough.
            EXPECT_TRUE(m_peer.openSid(r.param("SID"), t));
        }
        if (row.wrapper.empty()) {
            EXPECT_EQ(r.body, "");
        } else {
            // Position 0 means the wrapper is the first member of the body, written in the
            // indented form with a line break and a tab.
            EXPECT_EQ(r.body.find("{\n\t\"" + row.wrapper + "\":"), 0u) << r.body;
        }
        // These two have no SID yet, so the pre-log-in id in the query ties them to their key
        // agreement. The sInfo text must pass through unchanged, since the caller has already
        // sealed it.
        if (std::string(row.name) == "login" || std::string(row.name) == "register") {
            EXPECT_EQ(r.param("sessionID"), session);
            EXPECT_EQ(jsonField(r.body, "userRequestInfo", "sInfo"), "info");
        }
    }
    // Replies reach the out-parameters; encrypted fields decrypt at the peer.
    EXPECT_EQ(preInfo.preInfo.sessionID, m_peer.sessionID);
    EXPECT_EQ(loginReply.userResponseInfo.websocketPort, 9001);
    EXPECT_EQ(time.serverTime, "2026-01-02T03:04:05Z");
    EXPECT_EQ(added.guid, "new");
    ASSERT_EQ(deleted.userinfoResultList.size(), 1u);
    ASSERT_EQ(list.userInfoList.size(), 2u);
    // The reply carried these names sealed; the caller gets them in clear text.
    EXPECT_EQ(list.userInfoList[0].sname, "alice");
    EXPECT_EQ(list.userInfoList[1].sname, "bob");
    EXPECT_EQ(one.sname, "erin");
    // The requests seal the fields in the caller's own struct, so after the call it no longer
    // holds clear text. Code that needs the name afterwards must keep a copy.
    EXPECT_EQ(open(toAdd.sname), "carol");
    EXPECT_EQ(open(toAdd.spasswd), "digest-1");
    EXPECT_EQ(open(toModify.sname), "dave");
    // No old password was set, so this must open to empty text; a value that does not decrypt
    // would show the marker instead.
    EXPECT_EQ(open(toModify.soldPasswd), "");
    EXPECT_EQ(open(toModify.spasswd), "digest-2");
    EXPECT_EQ(granted.permissionCodeList, std::vector<std::string>{"1024"});
    ASSERT_EQ(items.permissionItemList.size(), 1u);
    EXPECT_EQ(items.permissionItemList[0].describe, "view");
}

// Captures the body as it was sent, to check the wire and not only the caller's struct. The first
// half looks at sealing, the second at which members a query sends.
TEST_F(UserManagementCommTest, EncryptedFieldsTravelSealedAndTheQueryKeepsItsWhiteList)
{
    std::string body;
    s_peer->setHandler([&](const RecordedRequest& r) {
        // Written on the peer's thread and read by the test once the request has returned, by
        // which time the handler is done.
        body = r.body;
        return jsonReply("0-0", "{\"guid\":\"new\",\"code\":\"0-0\"}");
    });
    protocol::UserinfoResult added;
    protocol::UserInfo user;
    user.sname = "carol";
    user.spasswd = "digest-1";
    ASSERT_TRUE(CAddUserComm::Request(added, user));
    EXPECT_EQ(open(jsonField(body, "userInfo", "sname")), "carol");
    EXPECT_EQ(open(jsonField(body, "userInfo", "spasswd")), "digest-1");
    // The name in clear text must not occur anywhere in the body, not even outside its own field.
    EXPECT_EQ(body.find("carol"), std::string::npos);

    protocol::UserInfoListData list;
    protocol::UserInfo query;
    query.guid = "me";
    query.mode = 1;
    query.items = {"guid"};
    s_peer->setHandler([&](const RecordedRequest& r) {
        body = r.body;
        return jsonReply("0-0", "{\"userInfoList\":[]}");
    });
    ASSERT_TRUE(CGetAllUserBasicInfoComm::Request(list, query));
    EXPECT_EQ(jsonField(body, "userInfo", "guid"), "me");
    // With items set to "guid" alone, the unset name is left out altogether and not sent as an
    // empty member.
    EXPECT_EQ(body.find("sname"), std::string::npos);
}

// The reply is a well-formed success, so only the field that does not decrypt can make the call
// fail. The error differs from the one for a missing session key: 17-8 here, 17-6 there.
TEST_F(UserManagementCommTest, ReplyFieldsThatDoNotDecryptFailTheRequest)
{
    s_peer->setHandler([](const RecordedRequest&) {
        return jsonReply("0-0", "{\"userInfoList\":[{\"guid\":\"u1\",\"sname\":\"not-sealed\"}]}");
    });
    protocol::UserInfoListData list;
    EXPECT_FALSE(CGetAllUserBasicInfoComm::Request(list, protocol::UserInfo()));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 8));
}

// A code such as "1-403" reaches the caller split into module 1 and code 403. Replies that cannot
// be used, by form or by value, all give module 2 with kInvalidReplyCode. Port 70000 is such a
// value: it exceeds 65535, and cut to 16 bits it would pass for port 4464.
TEST_F(UserManagementCommTest, FailuresKeepTheServiceErrorAndMalformedRepliesFail)
{
    struct Row {
        const char* name;
        Reply reply;
        Base::Error::ErrorCode error;
    };
    Reply notJson;
    notJson.body = "<html>";
    const Row rows[] = {
        {"service error", jsonReply("1-403"), {1, 403}},
        {"not an envelope", notJson, {2, protocol::kInvalidReplyCode}},
        {"log-in port out of range", jsonReply("0-0",
            "{\"userResponseInfo\":{\"sToken\":\"t,h\",\"websocketPort\":70000,\"guid\":\"u1\"}}"),
            {2, protocol::kInvalidReplyCode}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_peer->setHandler([&row](const RecordedRequest&) { return row.reply; });
        protocol::UserResponseInfoData reply;
        // Cleared per row, so that the error of the row before cannot satisfy the check.
        Base::Error::ClearLastError();
        EXPECT_FALSE(CLoginComm::login(reply, protocol::UserRequestInfo()));
        EXPECT_EQ(Base::Error::GetLastError(), row.error);
    }
}

// The same call is made with and without a session. After stop the token is gone and no SID can be
// made, so log-out fails in the client with 1-3 and the peer sees nothing.
TEST_F(UserManagementCommTest, LogoutSendsWithTheSessionAndNothingAfterStop)
{
    s_peer->setHandler([](const RecordedRequest&) { return jsonReply("0-0"); });
    ASSERT_TRUE(CLogoutComm::Request());
    ASSERT_EQ(s_peer->requestCount(), 1u);
    EXPECT_EQ(s_peer->requests()[0].path, kPrefix + "users/logout");
    EXPECT_TRUE(s_peer->requests()[0].hasParam("SID"));

    CSessionManager::getInstance()->stop();
    s_peer->clearRequests();
    Base::Error::ClearLastError();
    EXPECT_FALSE(CLogoutComm::Request());
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 3));
    EXPECT_EQ(s_peer->requestCount(), 0u);
}

// The peer takes the request and never answers, so only the client's own time-out can end the
// call.
TEST_F(UserManagementCommTest, QuickKeepAliveGivesUpAfterItsShortTimeOut)
{
    s_peer->setHandler([](const RecordedRequest&) {
        Reply reply = jsonReply("0-0");
        reply.fault = Reply::kStall;
        return reply;
    });
    // The steady clock is used because a change of the system time would distort the measurement.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(CKeepAliveComm::Request(true));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(Base::Error::GetLastError().module, 64);
    // The lower bound shows that the call really waited and did not fail at once; the upper one
    // leaves room for a slow machine.
    EXPECT_GE(elapsed, 400);
    EXPECT_LT(elapsed, 5000); // far below the 15000 ms of the ordinary keep-alive
}

} // namespace
