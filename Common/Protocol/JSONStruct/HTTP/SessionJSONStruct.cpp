/*
 * Joins the text a client logs in with and lists the JSON keys of the session bodies. PreInfo
 * brings the session id and the service's public key before log-in; the text from MakeSInfoText,
 * once encrypted, then travels in UserRequestInfo. The reply is parsed as UserResponseInfoData,
 * whose Validate has to pass before the port is narrowed to 16 bits.
 */
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"

namespace protocol {

namespace {
constexpr char kSInfoSeparator = ',';
constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;
} // namespace

// Writes `error` only on failure, so a caller that reuses the string has to clear it first, as
// MakeSInfoText does. An empty value passes.
bool CheckNoSInfoSeparator(std::string& error, const std::string& field, const std::string& value)
{
    if (value.find(kSInfoSeparator) == std::string::npos)
        return true;
    error = field + " can't contain ','.";
    return false;
}

bool MakeSInfoText(std::string& text, std::string& error, const std::string& userName, const std::string& digest,
    const std::string& sessionId, const std::string& serverTime)
{
    error.clear();
    if (!CheckNoSInfoSeparator(error, "userName", userName))
        return false;
    // For "ann", "d1", "s7" and "t" this gives "ann,d1,s7,t"; the order is fixed because the
    // fields carry no names. Assigning only after the check is what keeps the old `text` on
    // refusal.
    text = userName + kSInfoSeparator + digest + kSInfoSeparator + sessionId + kSInfoSeparator + serverTime;
    return true;
}

PROTOCOL_KEY_TABLE_METHODS(PreInfo)

const KeyTable<PreInfo>& PreInfo::Keys()
{
    using T = PreInfo;
    static const KeyTable<T> keys(
        {
            { "sessionID", &T::sessionID },
            { "serverTime", &T::serverTime },
            { "needRegister", &T::needRegister },
            { "serverPublicKey", &T::serverPublicKey },
        },
        KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PreInfoData)

const KeyTable<PreInfoData>& PreInfoData::Keys()
{
    using T = PreInfoData;
    static const KeyTable<T> keys({ { "preInfo", &T::preInfo } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ServerTime)

const KeyTable<ServerTime>& ServerTime::Keys()
{
    using T = ServerTime;
    static const KeyTable<T> keys({ { "serverTime", &T::serverTime } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserRequestInfo)

const KeyTable<UserRequestInfo>& UserRequestInfo::Keys()
{
    using T = UserRequestInfo;
    static const KeyTable<T> keys(
        {
            { "sInfo", &T::sInfo },
            { "clientPublicKey", &T::clientPublicKey },
            { "languageType", &T::languageType },
        },
        KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserResponseInfo)

const KeyTable<UserResponseInfo>& UserResponseInfo::Keys()
{
    using T = UserResponseInfo;
    static const KeyTable<T> keys(
        {
            { "sToken", &T::sToken },
            { "websocketPort", &T::websocketPort },
            { "guid", &T::guid },
        },
        KeyRecording::None);
    return keys;
}

bool UserResponseInfo::Validate(std::string& error) const
{
    // Drops a message left by an earlier check.
    error.clear();
    // Both ends are allowed. 70000 cut to 16 bits would become port 4464; the member's default 0
    // is refused too.
    return CheckRange(error, "websocketPort", websocketPort, kMinPort, kMaxPort);
}

PROTOCOL_KEY_TABLE_METHODS(UserResponseInfoData)

const KeyTable<UserResponseInfoData>& UserResponseInfoData::Keys()
{
    using T = UserResponseInfoData;
    static const KeyTable<T> keys({ { "userResponseInfo", &T::userResponseInfo } }, KeyRecording::None);
    return keys;
}

} // namespace protocol
