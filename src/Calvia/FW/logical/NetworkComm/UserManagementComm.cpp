/*
 * Carries out the session, user and permission requests of the client. Each public method builds a
 * request from a route, adds a JSON body where the route needs one, and hands it to one of two
 * helpers: one reads the reply's data into the caller's object, the other checks only the
 * envelope. Names and passwords in user records are encrypted with the session's AES object before
 * the body is built, and names in replies are decrypted after it is read. Log-in and registration
 * share one path, which also records the session id they were sent with.
 */
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/NetworkComm/RequestBody.h"

#include <memory>

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/Error.h"
#include "platform/Brantix/Brantix.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"

namespace contract = protocol::contract;
namespace routes = protocol::routes;

namespace clientframework {

namespace {

constexpr int kDefaultTimeoutMs = CHTTPBreaker::kDefaultTimeoutMs;
// Log-out without a session: the client's own pair.
constexpr int kLogoutModule = 1;
constexpr int kLogoutNoSession = 3;

// A request record for a route: host and port, the SID where the route
// carries one, the method and the path with its values percent-encoded.
HttpRequestParam makeRequest(const routes::Route& route, std::initializer_list<std::string> values = {})
{
    HttpRequestParam request;
    // The result is not looked at here, so a request can be built without a session; log-out makes
    // its own call because it must stop in that case.
    request.initFromSession(route.sid);
    request.method = route.method;
    routes::ComposePath(request.path, route, values);
    return request;
}

// Used when the exchange itself succeeded but its text could not be parsed or failed validation,
// so the caller finds a last error for that case too.
void setMalformedReply()
{
    Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
}

bool send(HttpResponseParam& response, const HttpRequestParam& request, int timeoutMs)
{
    if (request.path.empty()) {
        // A route whose id was missing: nothing would name the resource.
        Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
        return false;
    }
    // The library object lives for this one exchange; nothing is kept between requests.
    brantix::CBrantix library;
    return CHTTPBreaker::filter(library, response, request, timeoutMs);
}

// Sends and reads the reply's "data" into `out`.
template <typename Reply>
bool sendAndRead(Reply& out, const HttpRequestParam& request, int timeoutMs = kDefaultTimeoutMs)
{
    HttpResponseParam response;
    if (!send(response, request, timeoutMs)) {
        return false;
    }
    // Parsing goes into a fresh object that the envelope shares, and out is assigned only after
    // success. A failed exchange or parse therefore leaves the caller's object as it was.
    auto body = std::make_shared<Reply>();
    protocol::ReturnData envelope(body);
    if (!envelope.Parse(response.body)) {
        setMalformedReply();
        return false;
    }
    out = *body;
    return true;
}

// Sends a request whose reply carries nothing but the envelope.
bool sendEnvelopeOnly(const HttpRequestParam& request, int timeoutMs = kDefaultTimeoutMs)
{
    HttpResponseParam response;
    if (!send(response, request, timeoutMs)) {
        return false;
    }
    // Without a body object the envelope has nowhere to put data, so only its own fields decide
    // the result.
    protocol::ReturnData envelope;
    if (!envelope.Parse(response.body)) {
        setMalformedReply();
        return false;
    }
    return true;
}

// Returns the AES object shared with the key manager, or null with the last error set when no
// complete session key exists. Callers can return false at once without setting an error
// themselves.
std::shared_ptr<Base::Encrypt::CAES> sessionAes()
{
    auto aes = CSessionKeyManager::getInstance()->getAES();
    if (!aes) {
        CLOG(ERROR, "default") << "null aes params.";
        Base::Error::SetLastError(contract::kAesModule, contract::kAesNullSessionParams);
    }
    return aes;
}

// Replaces each field by its encryption; false (fields as they were, {17, 7})
// when one fails, so that nothing is sent half in clear.
bool encryptFields(const Base::Encrypt::CAES& aes, std::initializer_list<std::string*> fields)
{
    // Results are collected first and written back in a second pass. With two fields, a failure on
    // the second discards the sealed first one, and both keep their plain text.
    std::vector<std::string> sealed;
    for (std::string* field : fields) {
        std::string out;
        if (aes.Encrypt(*field, out) != 0) {
            Base::Error::SetLastError(contract::kAesModule, contract::kAesEncryptFailed);
            return false;
        }
        sealed.push_back(std::move(out));
    }
    // The list is walked in the same order as before, so sealed[0] belongs to the first field,
    // sealed[1] to the second.
    std::size_t i = 0;
    for (std::string* field : fields) {
        *field = std::move(sealed[i++]);
    }
    return true;
}

// Decrypts into a separate string, so a failure leaves the field encrypted rather than half
// written.
bool decryptField(const Base::Encrypt::CAES& aes, std::string& field)
{
    std::string plain;
    if (aes.Decrypt(field, plain) != 0) {
        Base::Error::SetLastError(contract::kAesModule, contract::kAesDecryptFailed);
        return false;
    }
    field = std::move(plain);
    return true;
}

bool preInfo(protocol::PreInfoData& out, int timeoutMs)
{
    const HttpRequestParam request = makeRequest(routes::kUserPreInfo);
    if (!sendAndRead(out, request, timeoutMs)) {
        return false;
    }
    // Reached only after a reply was read, so a failed probe does not clear the abnormal network
    // state.
    CHTTPBreaker::clearNetworkAbnormal();
    return true;
}

bool loginOrRegister(const routes::Route& route, protocol::UserResponseInfoData& out,
    const protocol::UserRequestInfo& body)
{
    // Read once and used for both the path and the record after success. If the current id changes
    // during the exchange, the one recorded is still the one that was sent.
    const std::string sessionID = CSessionManager::getInstance()->getSessionID();
    HttpRequestParam request = makeRequest(route, {sessionID});
    if (sessionID.empty()) {
        // Before any pre-log-in information: the path ends in "sessionID=".
        const std::string pattern(route.path);
        // Cuts the pattern before its first placeholder: "a?sessionID={id}" would give
        // "a?sessionID=". The prefix is added by hand because this assignment replaces what
        // ComposePath produced.
        request.path = std::string(routes::kPathPrefix) + pattern.substr(0, pattern.find('{'));
    }
    request.body = makeRequestBody(body);
    if (!sendAndRead(out, request)) {
        return false;
    }
    std::string error;
    // By now out already holds the reply, so a validation failure returns false with out changed.
    // The error text is dropped; callers see only the last error.
    if (!out.Validate(error)) {
        setMalformedReply();
        return false;
    }
    // Stored only after the reply passed validation, so a refused log-in leaves the earlier value
    // in place.
    CSessionManager::getInstance()->setLoginSessionID(sessionID);
    return true;
}

} // namespace

bool CPreInfoComm::Request(protocol::PreInfoData& out, int timeoutMs)
{
    // For example 0 and -1 become the default, while 1 stays 1 ms.
    return preInfo(out, timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs);
}

bool CPreInfoComm::probeService(protocol::PreInfoData& out, int timeoutMs)
{
    return preInfo(out, timeoutMs);
}

bool CLoginComm::login(protocol::UserResponseInfoData& out, const protocol::UserRequestInfo& request)
{
    return loginOrRegister(routes::kUserLogin, out, request);
}

bool CLoginComm::registerUser(protocol::UserResponseInfoData& out, const protocol::UserRequestInfo& request)
{
    return loginOrRegister(routes::kUserRegister, out, request);
}

bool CKeepAliveComm::Request(bool quick)
{
    // Success means the envelope parsed; the reply has no data to return.
    return sendEnvelopeOnly(makeRequest(routes::kUserKeepAlive), quick ? kQuickTimeoutMs : kDefaultTimeoutMs);
}

bool CLogoutComm::Request()
{
    HttpRequestParam request;
    // Passing true asks for the SID. The check comes before any path is composed, so the user
    // learns of the missing session through the client's own error pair.
    if (!request.initFromSession(true)) {
        Base::Error::SetLastError(kLogoutModule, kLogoutNoSession);
        return false;
    }
    request.method = routes::kUserLogout.method;
    routes::ComposePath(request.path, routes::kUserLogout);
    return sendEnvelopeOnly(request);
}

bool CGetServerTimeComm::Request(protocol::ServerTime& out)
{
    return sendAndRead(out, makeRequest(routes::kServerTime));
}

bool CAddUserComm::Request(protocol::UserinfoResult& out, protocol::UserInfo& user)
{
    // The key is fetched before anything is changed, so without one the caller's record stays in
    // plain text.
    const auto aes = sessionAes();
    if (!aes) {
        return false;
    }
    HttpRequestParam request = makeRequest(routes::kUserAdd);
    // Once this succeeds, user holds ciphertext even if sending fails. A retry needs a record with
    // plain values again, or the fields would be encrypted twice.
    if (!encryptFields(*aes, {&user.sname, &user.spasswd})) {
        return false;
    }
    // The body must be built after the encryption, since it copies the field values as they are
    // now.
    request.body = makeRequestBody(user);
    return sendAndRead(out, request);
}

bool CDeleteUsersComm::Request(protocol::UserinfoResultListData& out, const protocol::UserList& users)
{
    HttpRequestParam request = makeRequest(routes::kUserDelete);
    request.body = makeRequestBody(users);
    return sendAndRead(out, request);
}

bool CGetAllUserBasicInfoComm::Request(protocol::UserInfoListData& out, const protocol::UserInfo& query)
{
    HttpRequestParam request = makeRequest(routes::kUserList);
    request.body = makeRequestBody(query);
    // The query goes out as given; only the names in the reply are treated with the session key.
    if (!sendAndRead(out, request)) {
        return false;
    }
    const auto aes = sessionAes();
    if (!aes) {
        return false;
    }
    for (auto& user : out.userInfoList) {
        // Stops at the first failure. If the second of three names fails, out keeps the first in
        // plain text and the other two encrypted, so callers must not use the list after false.
        if (!decryptField(*aes, user.sname)) {
            return false;
        }
    }
    return true;
}

bool CGetUserAllInfoComm::Request(protocol::UserInfo& out, const std::string& guid)
{
    if (!sendAndRead(out, makeRequest(routes::kUserGet, {guid}))) {
        return false;
    }
    const auto aes = sessionAes();
    // The test of aes comes first, so a null pointer is never dereferenced. On false, out is
    // already filled but its name is still encrypted.
    return aes && decryptField(*aes, out.sname);
}

bool CModifyUserInfoComm::Request(protocol::UserInfo& user, const std::string& guid)
{
    const auto aes = sessionAes();
    if (!aes) {
        return false;
    }
    HttpRequestParam request = makeRequest(routes::kUserModify, {guid});
    // The three fields are encrypted whether or not they hold text, and they change together or
    // not at all.
    if (!encryptFields(*aes, {&user.sname, &user.soldPasswd, &user.spasswd})) {
        return false;
    }
    request.body = makeRequestBody(user);
    return sendEnvelopeOnly(request);
}

bool CGetPermissionCodesComm::Request(protocol::PermissionCodeInfos& out, const protocol::PermissionCodeInfos& asked)
{
    HttpRequestParam request = makeRequest(routes::kPermissions);
    // The body is built before out is written, so the same object may serve as both asked and out.
    request.body = makeRequestBody(asked);
    return sendAndRead(out, request);
}

bool CGetPermissionItemsComm::Request(protocol::PermissionItemListData& out)
{
    return sendAndRead(out, makeRequest(routes::kPermissionItems));
}

} // namespace clientframework
