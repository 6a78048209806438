#pragma once

// Typed requests on the service framework itself: the list of every user
// with their names in the clear, the service language, and the request to
// close the service.

namespace protocol {
struct Setserverlang;
struct UserInfoListData;
} // namespace protocol

namespace tirel {

class CGetAllUserBasicInfoComm final {
public:
    // Every user the session may see; "sname" arrives encrypted with the
    // session key and is handed out decrypted.
    static bool request(protocol::UserInfoListData& out);
};

class CSetServerLang final {
public:
    static bool request(const protocol::Setserverlang& body);
};

class CFrameworkServerClose final {
public:
    static bool request();
};

} // namespace tirel
