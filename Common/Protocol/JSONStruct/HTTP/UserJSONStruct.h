#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Bodies of users and of the service's account operations.

namespace protocol {

// The values of "type" of a user.
constexpr int kUserTypeSuperUser = 1;
constexpr int kUserTypeAdministrator = 2;
constexpr int kUserTypeOperator = 3;

// The user type that a received "type" stands for. Only 1, 2 and 3 are user
// types; any other value, and a user read without "type" (which keeps 0), is
// taken as an operator, the least-privileged type, so that an unknown or
// damaged record never gains rights.
int ReadUserType(int wireType);

// One user: request (add, change, list query) and reply (one user, list
// entry). One key filter serves both sides; the parse records no keys.
// "sname", "soldPasswd" and "spasswd" travel encrypted with the session key.
struct UserInfo final : IInboundData, IReturnData {
    explicit UserInfo(const cJSON* item = nullptr) { Parse(item); }
    // Declared with the type first although "guid" comes first on the wire.
    int type = 0; // see ReadUserType
    std::string guid;
    std::string sname;
    std::string soldPasswd;
    std::string spasswd;
    std::vector<std::string> validPermissionList; // held codes, or the codes granted by a change
    std::vector<std::string> invalidPermissionList; // the codes withdrawn by a change
    PROTOCOL_KEY_TABLE(UserInfo)
    const char* GetTypeName() const override { return "userInfo"; }

    // Refuses a user name holding "," (it would make the log-in "sInfo"
    // ambiguous). The sender validates before it encrypts the name.
    bool Validate(std::string& error) const override;
};

// The users to delete.
struct UserList final : IInboundData {
    explicit UserList(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> guidList;
    PROTOCOL_KEY_TABLE(UserList)
    const char* GetTypeName() const override { return "userList"; }
};

// Outcome for one user; after an add, "guid" is the new user's id.
struct UserinfoResult final : IReturnData {
    explicit UserinfoResult(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string code;
    PROTOCOL_KEY_TABLE(UserinfoResult)
};

// "userinfoResultList" with a small "info", unlike "userInfoList".
struct UserinfoResultListData final : IReturnData {
    explicit UserinfoResultListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<UserinfoResult> userinfoResultList;
    PROTOCOL_KEY_TABLE(UserinfoResultListData)
};

struct UserInfoListData final : IReturnData {
    explicit UserInfoListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<UserInfo> userInfoList; // in the service's order
    PROTOCOL_KEY_TABLE(UserInfoListData)
};

struct CurrentUserInfo final : IReturnData {
    explicit CurrentUserInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string name;
    PROTOCOL_KEY_TABLE(CurrentUserInfo)
};

struct CurrentUserInfoData final : IReturnData {
    explicit CurrentUserInfoData(const cJSON* item = nullptr) { Parse(item); }
    CurrentUserInfo currentUserInfo;
    PROTOCOL_KEY_TABLE(CurrentUserInfoData)
};

struct UserIsExist final : IReturnData {
    explicit UserIsExist(const cJSON* item = nullptr) { Parse(item); }
    bool bExist = false;
    PROTOCOL_KEY_TABLE(UserIsExist)
};

struct UserIsExistData final : IReturnData {
    explicit UserIsExistData(const cJSON* item = nullptr) { Parse(item); }
    UserIsExist userIsExist;
    PROTOCOL_KEY_TABLE(UserIsExistData)
};

// Whether a user name exists.
struct UserExist final : IInboundData {
    explicit UserExist(const cJSON* item = nullptr) { Parse(item); }
    std::string name;
    PROTOCOL_KEY_TABLE(UserExist)
    const char* GetTypeName() const override { return "userExist"; }
};

struct ResetPassword final : IInboundData {
    explicit ResetPassword(const cJSON* item = nullptr) { Parse(item); }
    std::string userName;
    std::string password;
    std::string checkCode;
    PROTOCOL_KEY_TABLE(ResetPassword)
    const char* GetTypeName() const override { return "resetPassword"; }
};

} // namespace protocol
