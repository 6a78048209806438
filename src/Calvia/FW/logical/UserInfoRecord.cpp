/*
 * Holds the data of one user, sends changes to the service and applies the rules for user types
 * and permission codes. A change is taken into the record only after the service accepted it,
 * except for a name or type change made without sending. Permission codes are not stored but
 * fetched when needed, and an update sends just the difference between the wanted and the held
 * ones. A permission check tests the form of the code before it asks the service. The methods take
 * no lock, so callers that share a record between threads must order their calls.
 */
#include "src/Calvia/FW/logical/UserInfoRecord.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <QtCore/QDebug>
#include <QtCore/QString>

#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Error.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"

namespace {

// Client-side user checks of module 2.
constexpr int kUserModule = 2;
constexpr int kUserTypeNotAllowed = 3;

constexpr std::uint32_t kPermissionValidBit = 1u << 10;
constexpr int kWhiteList = 1;

const char kKeySname[] = "sname";
const char kKeyType[] = "type";
const char kKeySoldPasswd[] = "soldPasswd";
const char kKeySpasswd[] = "spasswd";
const char kKeyValidList[] = "validPermissionList";
const char kKeyInvalidList[] = "invalidPermissionList";

// The leading decimal number of `text`; false when it has none or it leaves
// the 32-bit range.
bool leadingNumber(const std::string& text, std::int64_t& value)
{
    std::size_t i = 0;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // 2147483647 passes, 2147483648 returns false. A sign or blank in front stops the loop at
        // i = 0, which is false as well.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        ++i;
    }
    return i > 0;
}

// Mode and items belong together: items names the fields of the body that count.
// modifyUserNameAndType fills in both name and type and relies on this list to single out the
// changed ones.
void whiteList(protocol::UserInfo& body, std::vector<std::string> keys)
{
    body.mode = kWhiteList;
    body.items = std::move(keys);
}

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

int toWireUserType(int localType)
{
    switch (localType) {
    case kLocalSuperUser:
        return protocol::kUserTypeSuperUser;
    case kLocalAdministrator:
        return protocol::kUserTypeAdministrator;
    case kLocalOperator:
        return protocol::kUserTypeOperator;
    default:
        return 0;
    }
}

// Relies on the local types being numbered in the same order and steps as the wire types, with the
// super user at 0.
int fromWireUserType(int wireType)
{
    return protocol::ReadUserType(wireType) - protocol::kUserTypeSuperUser;
}

// With a comma, exactly two non-empty parts are needed and the second is tested. "3,1536" tests
// 1536 = 1024 + 512, which has bit 10 set, and is valid; "1024,3" tests 3 and is not. Text after
// the leading digits is ignored.
bool isValidPermissionCode(const std::string& code)
{
    std::string number = code;
    if (code.find(',') != std::string::npos) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = code.find(',', start);
            const std::string part = code.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Empty parts are dropped before the count, so ",1024" has one part and is refused,
            // while "3,,1024" has two and passes.
            if (!part.empty()) {
                parts.push_back(part);
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        if (parts.size() != 2) {
            return false;
        }
        number = parts[1];
    }
    std::int64_t value = 0;
    return leadingNumber(number, value) && (static_cast<std::uint32_t>(value) & kPermissionValidBit) != 0;
}

// False stands for an invalid code, a failed request and a code not granted alike, so an
// unreachable service denies.
bool checkPermissionCode(const std::string& code)
{
    if (!isValidPermissionCode(code)) {
        qCritical().noquote() << QString::fromStdString("Permission Code is not valid. Permission code is [" + code + "]");
        return false;
    }
    protocol::PermissionCodeInfos asked;
    asked.permissionCodeList.push_back(code);
    protocol::PermissionCodeInfos granted;
    if (!clientframework::CGetPermissionCodesComm::Request(granted, asked)) {
        return false;
    }
    // A successful reply is not enough; the code asked for must be in it.
    return contains(granted.permissionCodeList, code);
}

// Wanted {a, b, b} against held {b, c} gives grant {a} and withdraw {c}. The second test in each
// loop keeps a repeated code from being entered twice.
void splitPermissionChange(const std::vector<std::string>& wanted, const std::vector<std::string>& held,
    std::vector<std::string>& grant, std::vector<std::string>& withdraw)
{
    grant.clear();
    withdraw.clear();
    for (const std::string& code : wanted) {
        if (!contains(held, code) && !contains(grant, code)) {
            grant.push_back(code);
        }
    }
    for (const std::string& code : held) {
        if (!contains(wanted, code) && !contains(withdraw, code)) {
            withdraw.push_back(code);
        }
    }
}

UserInfoRecord::UserInfoRecord(std::string guid, std::string name, std::string password, int type,
    std::int64_t extra, bool ownRecord)
    : m_guid(std::move(guid)),
      m_name(std::move(name)),
      m_password(ownRecord ? std::move(password) : std::string()),
      m_type(type),
      m_extra(extra),
      m_ownRecord(ownRecord)
{
}

bool UserInfoRecord::addUser(const std::string& name, const std::string& password, int type)
{
    protocol::UserInfo body;
    body.type = toWireUserType(type);
    body.sname = name;
    body.spasswd = password;
    protocol::UserinfoResult result;
    if (!clientframework::CAddUserComm::Request(result, body)) {
        return false;
    }
    // Set after the service accepted. The guid of the reply is what later requests name the user
    // by; the password is not kept.
    m_name = name;
    m_type = type;
    m_guid = result.guid;
    return true;
}

// Without send, only the record changes and the service is not asked.
bool UserInfoRecord::modifyUserNameAndType(const std::string& name, int type, bool send)
{
    if (type < kLocalSuperUser || type > kLocalOperator) {
        Base::Error::SetLastError(kUserModule, kUserTypeNotAllowed);
        return false;
    }
    std::vector<std::string> keys;
    const bool nameChanged = name != m_name;
    if (nameChanged) {
        keys.push_back(kKeySname);
    }
    // A change to or from the super user is not carried out. If the name is unchanged too, no key
    // is left and the call returns true with nothing done.
    const bool typeChanged = type != m_type && m_type != kLocalSuperUser && type != kLocalSuperUser;
    if (typeChanged) {
        keys.push_back(kKeyType);
    }
    if (keys.empty()) {
        return true;
    }
    if (send) {
        protocol::UserInfo body;
        body.guid = m_guid;
        body.type = toWireUserType(type);
        body.sname = name;
        whiteList(body, std::move(keys));
        if (!clientframework::CModifyUserInfoComm::Request(body, m_guid)) {
            return false;
        }
    }
    if (nameChanged) {
        m_name = name;
    }
    if (typeChanged) {
        m_type = type;
    }
    return true;
}

bool UserInfoRecord::modifyPassword(const std::string& oldPassword, const std::string& newPassword)
{
    protocol::UserInfo body;
    std::vector<std::string> keys;
    // The old password is listed only when given, so a change without it does not send an empty
    // one to be compared.
    if (!oldPassword.empty()) {
        body.soldPasswd = oldPassword;
        keys.push_back(kKeySoldPasswd);
    }
    body.spasswd = newPassword;
    keys.push_back(kKeySpasswd);
    whiteList(body, std::move(keys));
    if (!clientframework::CModifyUserInfoComm::Request(body, m_guid)) {
        return false;
    }
    if (m_ownRecord) {
        m_password = newPassword;
    }
    // The log-in this machine remembers for the automatic log-in is this
    // user's: it keeps the new digest, or the next start would fail with
    // the old one.
    clientframework::LocalUserRecord saved;
    // The test for an empty guid keeps a user never saved from matching a stored log-in that has
    // no guid either.
    if (clientframework::LocalUserRecord::load(saved) && !m_guid.empty() && saved.GUID == m_guid) {
        clientframework::LocalUserRecord::save(saved.Name, newPassword, m_guid);
    }
    return true;
}

bool UserInfoRecord::modifyUserPermissions(const std::vector<std::string>& wanted)
{
    // A super user passes hasPermission without any codes, so there is nothing to send.
    if (m_type == kLocalSuperUser) {
        return true;
    }
    std::vector<std::string> held;
    if (!getUserAllInfo(held)) {
        // Without the held codes the change cannot be computed; sending two
        // empty lists would report a change that never happened.
        return false;
    }
    protocol::UserInfo body;
    splitPermissionChange(wanted, held, body.validPermissionList, body.invalidPermissionList);
    whiteList(body, {kKeyValidList, kKeyInvalidList});
    return clientframework::CModifyUserInfoComm::Request(body, m_guid);
}

// Asks the service on each call; on failure codes keeps what the caller passed.
bool UserInfoRecord::getUserAllInfo(std::vector<std::string>& codes) const
{
    protocol::UserInfo info;
    if (!clientframework::CGetUserAllInfoComm::Request(info, m_guid)) {
        return false;
    }
    codes = info.validPermissionList;
    return true;
}

bool UserInfoRecord::hasPermission(const std::string& code) const
{
    // For a super user no request is sent and the form of the code is not tested. For others the
    // request carries the code alone, not the guid of this record.
    return m_type == kLocalSuperUser || checkPermissionCode(code);
}
