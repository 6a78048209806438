// A whole session run with the log at its most detailed level, then a
// search of the log for every secret the run used: none may appear.

#include <set>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

using namespace acceptance;
using namespace clientframework;

namespace {

class SecretScanTest : public AcceptanceTest {};

TEST_F(SecretScanTest, TheLogHoldsNoSecret)
{
    std::set<std::string> secrets;
    auto keep = [&](const ClientSecrets& s) {
        for (const std::string* v : {&s.sInfo, &s.sToken, &s.digest, &s.clientPublicKey}) {
            secrets.insert(*v);
        }
        // Session ids are not secret on their own, but with the rest of the
        // SID they are: the sealed half is checked below.
        secrets.insert(Base::Encrypt::Base64EncodeEx(s.aesKey));
        secrets.insert(Base::Encrypt::Base64EncodeEx(s.aesIv));
        secrets.insert(s.aesKey);
        secrets.insert(s.aesIv);
    };
    auto keepSid = [&](const std::string& sid) {
        secrets.insert(sid);
        secrets.insert(sid.substr(sid.find(',') + 1));
        secrets.insert(percentEncode(sid));
    };

    ClientSecrets registered;
    registerAdmin(&registered);
    keep(registered);
    keepSid(CSessionManager::getInstance()->makeSID());

    // Users added, changed, refused; a wrong log-in; a clock resync.
    protocol::UserInfo user;
    user.type = 3;
    user.sname = "scan-user";
    user.spasswd = protocol::contract::PasswordDigest("scan-pw");
    secrets.insert(user.spasswd);
    protocol::UserinfoResult added;
    ASSERT_TRUE(CAddUserComm::Request(added, user));
    protocol::UserInfo change;
    change.spasswd = protocol::contract::PasswordDigest("scan-pw-2");
    secrets.insert(change.spasswd);
    ASSERT_TRUE(CModifyUserInfoComm::Request(change, added.guid));
    protocol::UserInfo refused;
    refused.type = 1;
    refused.sname = "scan-super";
    refused.spasswd = protocol::contract::PasswordDigest("scan-pw-3");
    secrets.insert(refused.spasswd);
    EXPECT_FALSE(CAddUserComm::Request(added, refused));
    CServerTime::getInstance()->setServerTime(CServerTime::getInstance()->now() - 300);
    protocol::PermissionItemListData items;
    ASSERT_TRUE(CGetPermissionItemsComm::Request(items));
    keepSid(CSessionManager::getInstance()->makeSID());

    clientDrop();
    ClientSecrets wrong;
    EXPECT_FALSE(clientLogin("scan-user", "not-the-password", false, &wrong));
    secrets.insert(wrong.sInfo);
    secrets.insert(wrong.digest);
    ClientSecrets second;
    ASSERT_TRUE(clientLogin("scan-user", "scan-pw-2", false, &second));
    keep(second);
    keepSid(CSessionManager::getInstance()->makeSID());
    ASSERT_TRUE(clientLogout());

    // A second session by hand: its token and the SID of its push channel.
    CRawSession raw("scan-raw");
    ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    secrets.insert(raw.plainToken());
    secrets.insert(raw.sToken());
    const std::string rawSid = raw.sid(raw.serverNow());
    keepSid(rawSid);
    CRawWebSocket ws;
    ASSERT_EQ(ws.connect(service.webSocketPort(), "/?SID=" + percentEncode(rawSid)), 101);
    CRawWebSocket refusedWs;
    EXPECT_EQ(refusedWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(rawSid), "", "http://evil"), 403);
    // A log-in body that does not parse.
    rawRequest(service.httpPort(), "POST", "/atelon/v1/framework/users/login?sessionID=" + raw.sessionID(),
        "{\"userRequestInfo\":{\"sInfo\":\"" + registered.sInfo + "\",");

    const std::string log = serviceLogText();
    ASSERT_FALSE(log.empty());
    // The run was logged: one line per request at least.
    EXPECT_GT(countLinesInLog("framework/users/login"), 2u);
    secrets.erase(std::string());
    for (const auto& secret : secrets) {
        ASSERT_GE(secret.size(), 16u);
        EXPECT_EQ(log.find(secret), std::string::npos) << "found a secret of " << secret.size() << " characters";
    }
}

} // namespace
