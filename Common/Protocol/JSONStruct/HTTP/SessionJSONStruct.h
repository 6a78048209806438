#pragma once

#include <string>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Bodies of the session set-up with the service: the pre-log-in information,
// the log-in (and first-user registration) request and reply, and the service
// time. None of them records the keys it finds.

namespace protocol {

// "sInfo" before it is encrypted with the session key: the user name, the
// password digest, the session id of the last pre-log-in reply and the time
// of the client's clock of the service, joined by ",". The service splits the
// text at ",", so a user name holding one would shift every field after it:
// such a name is refused ("<field> can't contain ','.") and `text` is left as
// it was.
bool MakeSInfoText(std::string& text, std::string& error, const std::string& userName, const std::string& digest,
    const std::string& sessionId, const std::string& serverTime);

// The check MakeSInfoText and the user bodies share: false with
// "<field> can't contain ','." when `value` holds the "sInfo" separator.
bool CheckNoSInfoSeparator(std::string& error, const std::string& field, const std::string& value);

// What the service tells before log-in ("data" member "preInfo").
struct PreInfo final : IReturnData {
    explicit PreInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string sessionID; // appended to the log-in path after "?sessionID="
    std::string serverTime; // UTC date-time text
    bool needRegister = false; // no user exists yet: the first log-in creates the super user
    std::string serverPublicKey; // the service's half of the session key agreement
    PROTOCOL_KEY_TABLE(PreInfo)
};

struct PreInfoData final : IReturnData {
    explicit PreInfoData(const cJSON* item = nullptr) { Parse(item); }
    PreInfo preInfo;
    PROTOCOL_KEY_TABLE(PreInfoData)
};

// Reply of the service-time request.
struct ServerTime final : IReturnData {
    explicit ServerTime(const cJSON* item = nullptr) { Parse(item); }
    std::string serverTime; // UTC date-time text
    PROTOCOL_KEY_TABLE(ServerTime)
};

// Log-in and registration request.
struct UserRequestInfo final : IInboundData {
    explicit UserRequestInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string sInfo; // MakeSInfoText, then encrypted with the session key
    std::string clientPublicKey; // the client's half of the session key agreement
    int languageType = 0; // 0 English, 1 Chinese
    PROTOCOL_KEY_TABLE(UserRequestInfo)
    const char* GetTypeName() const override { return "userRequestInfo"; }
};

struct UserResponseInfo final : IReturnData {
    explicit UserResponseInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string sToken; // the session token every later session id derives from
    int websocketPort = 0; // the push channel's TCP port on the service's host
    std::string guid; // the user who logged in
    PROTOCOL_KEY_TABLE(UserResponseInfo)

    // The session keeps the port as 16 bits: a value outside 1..65535 would be
    // cut to another port (or 0), so it is refused here ("websocketPort is
    // lesser than 1." / "websocketPort is greater than 65535.").
    bool Validate(std::string& error) const;
};

struct UserResponseInfoData final : IReturnData {
    explicit UserResponseInfoData(const cJSON* item = nullptr) { Parse(item); }
    UserResponseInfo userResponseInfo;
    PROTOCOL_KEY_TABLE(UserResponseInfoData)

    bool Validate(std::string& error) const { return userResponseInfo.Validate(error); }
};

} // namespace protocol
