#pragma once

#include <string>

namespace protocol {
struct PermissionCodeInfos;
struct PermissionItemListData;
struct PreInfoData;
struct ServerTime;
struct UserInfo;
struct UserInfoListData;
struct UserList;
struct UserRequestInfo;
struct UserResponseInfoData;
struct UserinfoResult;
struct UserinfoResultListData;
} // namespace protocol

// The client's own requests about the session and the users. Each is one
// synchronous exchange through CHTTPBreaker on the calling thread; true when
// the service accepted the request and its reply was read, otherwise false
// with the last error set.

namespace clientframework {

class CPreInfoComm final {
public:
    // A time-out of 0 or less means 15000 ms.
    static bool Request(protocol::PreInfoData& out, int timeoutMs);
    // The same request with the time-out as given (a quick probe).
    static bool probeService(protocol::PreInfoData& out, int timeoutMs);
};

class CLoginComm final {
public:
    static bool login(protocol::UserResponseInfoData& out, const protocol::UserRequestInfo& request);
    static bool registerUser(protocol::UserResponseInfoData& out, const protocol::UserRequestInfo& request);
};

class CKeepAliveComm final {
public:
    static constexpr int kQuickTimeoutMs = 500;
    // quick: 500 ms, for the probe after a push-channel error; otherwise 15000 ms.
    static bool Request(bool quick);
};

class CLogoutComm final {
public:
    // Sends nothing without a session ({1, 3}).
    static bool Request();
};

class CGetServerTimeComm final {
public:
    static bool Request(protocol::ServerTime& out);
};

class CAddUserComm final {
public:
    // Encrypts sname and spasswd of `user` in place before sending.
    static bool Request(protocol::UserinfoResult& out, protocol::UserInfo& user);
};

class CDeleteUsersComm final {
public:
    static bool Request(protocol::UserinfoResultListData& out, const protocol::UserList& users);
};

class CGetAllUserBasicInfoComm final {
public:
    // The list with every sname decrypted.
    static bool Request(protocol::UserInfoListData& out, const protocol::UserInfo& query);
};

class CGetUserAllInfoComm final {
public:
    static bool Request(protocol::UserInfo& out, const std::string& guid);
};

class CModifyUserInfoComm final {
public:
    // Encrypts sname, soldPasswd and spasswd of `user` in place before sending.
    static bool Request(protocol::UserInfo& user, const std::string& guid);
};

class CGetPermissionCodesComm final {
public:
    static bool Request(protocol::PermissionCodeInfos& out, const protocol::PermissionCodeInfos& asked);
};

class CGetPermissionItemsComm final {
public:
    static bool Request(protocol::PermissionItemListData& out);
};

} // namespace clientframework
