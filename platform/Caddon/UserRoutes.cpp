/*
 * Answers the requests that add, delete, list, read and change users, and those that ask about
 * permissions. The handlers that change users parse the body, judge the caller against user rows
 * read afresh from the store, write through one repository operation and only then tell sessions
 * and clients. Names and password digests travel encrypted with the session key, so they are
 * decrypted before they are checked, and names are encrypted again for replies. Refusal values
 * carry a code and its text from the checks to the reply. The checks and the write are separate
 * steps, so the write's result is mapped to a refusal too: another request may have changed the
 * rows in between.
 */
#include "platform/Caddon/UserRoutes.h"

#include <algorithm>
#include <optional>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {
namespace {

namespace c = protocol::contract;

// A refusal: the pair and its text.
struct Refusal {
    // A default Refusal is therefore an allowance, which lets Delete start each target with an
    // empty one and fill it in only when a rule is hit.
    int code = 0; // 0: allowed
    // Points at a string literal in the constants below, so copying a Refusal copies no text and
    // the pointer stays valid for the whole run.
    const char* text = "";
    // True means refused, not allowed. It is explicit so that a Refusal cannot slip into
    // arithmetic or a comparison as a number.
    explicit operator bool() const { return code != 0; }
};

const Refusal kAllowed{};
const Refusal kForbidden{c::kCodeForbidden, "permission refused"};
const Refusal kTypeNotAllowed{457, "user type not allowed"};
// Shared by Delete, for the caller itself or a super user, and by Modify, for a new type on a
// super user.
const Refusal kSelfOrSuperUser{458, "the user itself and the super user cannot be deleted or retyped"};
const Refusal kUserNotFound{c::kCodeNotFound, "unknown user"};
const Refusal kNameTaken{453, "user name already exists"};
const Refusal kOldPasswordWrong{456, "old password is wrong"};

HttpReply Refuse(const Refusal& r)
{
    // Expects a real refusal. With kAllowed it would send code 0 and an empty text, so callers
    // test the Refusal first.
    return EnvelopeReply(c::kServiceModule, r.code, r.text);
}

HttpReply BadRequest(const std::string& text)
{
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, text);
}

HttpReply StoreFailed()
{
    // A store failure goes out under the bad-request code, so only the text tells it from a
    // malformed request.
    return BadRequest("the change could not be stored");
}

std::string PairText(int code)
{
    // Code 0 has its own success text and is not written as a pair. Otherwise module and code are
    // joined with a dash, so 453 in module 1 becomes "1-453".
    return code == 0 ? std::string(c::kSuccessCode) : std::to_string(c::kServiceModule) + "-" + std::to_string(code);
}

// A smaller wire type ranks higher: 1 super user, 2 administrator, 3 operator.
bool Outranks(int actorType, int targetType)
{
    // The comparison is strict, so equals do not outrank each other: 2 against 3 is true, 2
    // against 2 is false. An administrator therefore cannot manage another administrator.
    return actorType < targetType;
}

bool IsManagedType(int wireType)
{
    // Leaves out the super user's type, so neither Add nor Modify can hand that type to anyone.
    return wireType == c::kAdministrator || wireType == c::kOperator;
}

// The plain text of a field sent encrypted with the session key. An absent
// field (or a plain empty one) is not given; an encrypted empty text is
// given and empty. False when the text does not decrypt.
bool Decrypt(const SessionInfo& session, const std::string& text, std::optional<std::string>& plain)
{
    // Reset first, so that a false return or an absent field leaves no value from an earlier use.
    plain.reset();
    if (text.empty()) {
        return true;
    }
    std::string out;
    // A session without a cipher counts as a failed decryption as soon as the field holds text. An
    // empty field has already returned true above and needs no cipher.
    if (!session.aes || session.aes->Decrypt(text, out) != 0) {
        return false;
    }
    plain = std::move(out);
    return true;
}

std::string Encrypt(const SessionInfo& session, const std::string& text)
{
    std::string out;
    if (!session.aes || session.aes->Encrypt(text, out) != 0) {
        // Failure gives an empty string and no error, so a reply then shows an empty name and the
        // rest of the user still goes out.
        return std::string();
    }
    return out;
}

// A password digest as the client makes it: 44 Base64 characters of 32 bytes.
bool IsDigest(const std::string& digest)
{
    // The length is checked before decoding, which keeps oversized input out of the decoder.
    if (digest.size() != c::kPasswordDigestChars) {
        return false;
    }
    std::string raw;
    // The character count alone is not enough: 44 Base64 characters without padding decode to 33
    // bytes, and with one "=" to the 32 that are wanted.
    return Base::Encrypt::Base64Decode(raw, digest) && raw.size() == c::kSessionDigestBytes;
}

bool ValidName(std::string& error, const std::string& name)
{
    // The second check runs only when the first passes, so the error text belongs to the first
    // rule broken. "sname" is the field name handed to both checks.
    return protocol::CheckName(error, "sname", name) && protocol::CheckNoSInfoSeparator(error, "sname", name);
}

// The code of an entry: the code itself, or the part after the resource
// GUID of "resourceGUID,code". Null when the entry is not a seeded item in
// the form its resource kind asks for.
const c::PermissionItemSeed* ItemOfEntry(const std::string& entry)
{
    const std::size_t comma = entry.find(',');
    if (comma == std::string::npos) {
        // An entry without a comma is looked up whole as a code, and an unknown code gives null.
        return c::FindPermissionByCode(entry);
    }
    // A comma in first place means an empty resource GUID, and a second comma means too many
    // parts. Both are refused before any lookup.
    if (comma == 0 || entry.find(',', comma + 1) != std::string::npos) {
        return nullptr;
    }
    const c::PermissionItemSeed* item = c::FindPermissionByCode(entry.substr(comma + 1));
    // For "G,268968960" the code after the comma is looked up, and the item counts only if it is
    // tied to a kind of resource. The GUID part is not compared with any resource here.
    return item && item->resource != c::PermissionResource::None ? item : nullptr;
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    // Compares whole strings, so "A,code" does not match "B,code" or the bare "code". Permission
    // checks rely on this to keep resources apart.
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Entries granted to a user of `targetType` by `actor`: well formed (else
// 1-400 through `bad`), allowed for the target's type and held by the
// granter unless the granter is the super user (else 1-403).
Refusal CheckGrants(const std::vector<std::string>& grants, int actorType, const std::vector<std::string>& actorEntries,
                    int targetType, bool& bad)
{
    // The caller must read this flag before the returned Refusal: a malformed entry sets it and
    // returns kAllowed, which on its own looks like success.
    bad = false;
    // The first entry that breaks a rule ends the check, and an empty list is allowed.
    for (const std::string& entry : grants) {
        const c::PermissionItemSeed* item = ItemOfEntry(entry);
        if (!item) {
            bad = true;
            return kAllowed;
        }
        // The target's type is checked for a super user's grants too. Only the rule that the
        // granter must hold the entry is waived for that caller.
        if (!c::PermissionAllowedForType(item->codeText(), targetType)) {
            return kForbidden;
        }
        if (actorType != c::kSuperUser && !Contains(actorEntries, entry)) {
            return kForbidden;
        }
    }
    return kAllowed;
}

std::string Envelope(std::shared_ptr<protocol::IWebsocketData> body)
{
    protocol::WebSocketNotifyData envelope(body);
    // Every notification gets a GUID of its own, and its type name comes from the body, so one
    // function can wrap different kinds of body.
    envelope.guid = Base::GuidUtil::CreateGuid();
    envelope.type = body->GetTypeName();
    return envelope.Serialise();
}

void PushUsersChanged(CPushHub& pushes)
{
    // The message carries only a flag that users changed, not who or what, so it discloses no user
    // data to the clients that get it.
    auto body = std::make_shared<protocol::LogUpdateUserInfoNotifyData>();
    body->updateUser = true;
    pushes.Push(Envelope(body), false);
}

// The user as a reply shows it: "sname" encrypted, both passwords empty.
protocol::UserInfo ReplyUser(const SessionInfo& session, const UserRow& row)
{
    // The permission list stays empty here. Get fills it in afterwards, while List sends the users
    // without their entries.
    protocol::UserInfo user;
    user.guid = row.guid;
    user.type = row.type;
    user.sname = Encrypt(session, row.name);
    return user;
}

const char kBadUserBody[] = "the userInfo body is missing or not valid";

} // namespace

// Keeps references, not copies, so the repository, the session table and the push hub must outlive
// this object.
CUserRoutes::CUserRoutes(CUserRepository& users, CSessionTable& sessions, CPushHub& pushes)
    : m_users(users), m_sessions(sessions), m_pushes(pushes)
{
}

bool CUserRoutes::HoldsFunction(const SessionInfo& session, int func) const
{
    // The row is read on each call, not taken from the session, so a changed type or a withdrawn
    // permission counts from the next request on. A deleted user holds nothing.
    const std::optional<UserRow> user = m_users.FindByGuid(session.userGuid);
    if (!user) {
        return false;
    }
    if (user->type == c::kSuperUser) {
        return true;
    }
    const std::string code = c::PermissionCodeText(c::kPermissionModule, func);
    // A stored entry is not enough: its code must also be allowed for the user's present type. An
    // empty code text is refused before it can be compared with the entries.
    return !code.empty() && c::PermissionAllowedForType(code, user->type) && Contains(m_users.Entries(user->guid), code);
}

HttpReply CUserRoutes::Add(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    protocol::UserInfo body;
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        return BadRequest(kBadUserBody);
    }
    // Checked before the caller's rights, so asking for a super user gives the type refusal
    // whoever asks.
    if (!IsManagedType(body.type)) {
        return Refuse(kTypeNotAllowed);
    }
    const std::optional<UserRow> actor = m_users.FindByGuid(session.userGuid);
    // Holding the function is one condition and rank is another. An administrator of type 2 may
    // add an operator of type 3, but 2 against 2 fails.
    if (!actor || !HoldsFunction(session, c::kFuncUserManagement) || !Outranks(actor->type, body.type)) {
        return Refuse(kForbidden);
    }
    std::optional<std::string> name;
    std::optional<std::string> digest;
    if (!Decrypt(session, body.sname, name) || !Decrypt(session, body.spasswd, digest)) {
        return BadRequest("sname or spasswd did not decrypt");
    }
    std::string error;
    if (!ValidName(error, name.value_or(std::string()))) {
        return BadRequest(error);
    }
    // An absent password is refused here, as a new user cannot be stored without a digest.
    if (!digest || !IsDigest(*digest)) {
        return BadRequest("spasswd is not a valid password digest");
    }
    bool bad = false;
    const Refusal refused =
        CheckGrants(body.validPermissionList, actor->type, m_users.Entries(actor->guid), body.type, bad);
    if (bad) {
        return BadRequest("validPermissionList holds an unknown permission entry");
    }
    if (refused) {
        return Refuse(refused);
    }
    std::string guid;
    // Whether the name is free is decided inside the write and not looked up beforehand, so two
    // requests racing for one name cannot both pass a check made here.
    switch (m_users.AddUser(*name, body.type, *digest, body.validPermissionList, guid)) {
    case CUserRepository::ChangeResult::Ok:
        break;
    case CUserRepository::ChangeResult::NameTaken:
        return Refuse(kNameTaken);
    default:
        return StoreFailed();
    }
    LOG(INFO) << "User added. [by-" << session.userGuid << "] [user-" << guid << "] [type-" << body.type << "]";
    // Sent only after the user is stored, so that a client which reloads on the message finds the
    // new user.
    PushUsersChanged(m_pushes);
    auto result = std::make_shared<protocol::UserinfoResult>();
    result->guid = guid;
    result->code = c::kSuccessCode;
    return SuccessReply(result);
}

HttpReply CUserRoutes::Delete(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    protocol::UserList body;
    if (!protocol::TParseJSONStr(body, call.request.body) || body.guidList.empty()) {
        return BadRequest("the userList body is missing or names no user");
    }
    const std::optional<UserRow> actor = m_users.FindByGuid(session.userGuid);
    if (!actor || !HoldsFunction(session, c::kFuncUserManagement)) {
        return Refuse(kForbidden);
    }
    // A user named twice is deleted once.
    std::vector<std::string> unique;
    for (const std::string& guid : body.guidList) {
        if (!Contains(unique, guid)) {
            unique.push_back(guid);
        }
    }
    // The same shortened list feeds the checks, the delete and the ending of sessions, so the
    // three agree on who is meant.
    body.guidList = unique;
    auto results = std::make_shared<protocol::UserinfoResultListData>();
    Refusal first;
    // The loop goes on after a refusal so that the reply holds a result for each listed user. The
    // first refusal gives the envelope its code and text.
    for (const std::string& guid : body.guidList) {
        Refusal refused;
        const std::optional<UserRow> target = m_users.FindByGuid(guid);
        if (!target) {
            refused = kUserNotFound;
        } else if (target->guid == actor->guid || target->type == c::kSuperUser) {
            refused = kSelfOrSuperUser;
        } else if (!Outranks(actor->type, target->type)) {
            refused = kForbidden;
        }
        protocol::UserinfoResult item;
        item.guid = guid;
        item.code = PairText(refused.code);
        results->userinfoResultList.push_back(item);
        if (refused && !first) {
            first = refused;
        }
    }
    // All or nothing: one refusal keeps every listed user.
    if (first) {
        return EnvelopeReply(c::kServiceModule, first.code, first.text, results);
    }
    // The store deletes all of the users or none, so the checks above and this write give the same
    // all-or-nothing result even when another request comes between them.
    switch (m_users.DeleteUsers(body.guidList)) {
    case CUserRepository::ChangeResult::Ok:
        break;
    case CUserRepository::ChangeResult::NotFound:
        // Deleted by another request since the checks above.
        for (auto& item : results->userinfoResultList) {
            item.code = PairText(kUserNotFound.code);
        }
        return EnvelopeReply(c::kServiceModule, kUserNotFound.code, kUserNotFound.text, results);
    default:
        return StoreFailed();
    }
    for (const std::string& guid : body.guidList) {
        // Sessions end only once the delete has succeeded. Ending them earlier would log users out
        // even when the store then failed.
        m_sessions.EndSessionsOfUser(guid);
        LOG(INFO) << "User deleted. [by-" << session.userGuid << "] [user-" << guid << "]";
    }
    PushUsersChanged(m_pushes);
    return SuccessReply(results);
}

HttpReply CUserRoutes::List(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    // The body, when there is one, names the caller; the answer does not
    // depend on it.
    if (!call.request.body.empty()) {
        protocol::UserInfo body;
        if (!protocol::TParseJSONStr(body, call.request.body)) {
            return BadRequest(kBadUserBody);
        }
    }
    auto list = std::make_shared<protocol::UserInfoListData>();
    // A caller without the management function still gets a valid answer: a list with just its own
    // row, or an empty list if that row is gone.
    if (HoldsFunction(session, c::kFuncUserManagement)) {
        for (const UserRow& row : m_users.All()) {
            list->userInfoList.push_back(ReplyUser(session, row));
        }
    } else if (const std::optional<UserRow> self = m_users.FindByGuid(session.userGuid)) {
        list->userInfoList.push_back(ReplyUser(session, *self));
    }
    return SuccessReply(list);
}

HttpReply CUserRoutes::Get(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    if (call.params.empty()) {
        return Refuse(kUserNotFound);
    }
    const std::optional<UserRow> target = m_users.FindByGuid(call.params[0]);
    if (!target) {
        return Refuse(kUserNotFound);
    }
    // A user may read its own row without the management function.
    if (target->guid != session.userGuid) {
        const std::optional<UserRow> actor = m_users.FindByGuid(session.userGuid);
        // The target comes first here, so only a target of higher rank is refused. For two
        // administrators, 2 against 2 is false and reading is allowed, although changing is not.
        if (!actor || !HoldsFunction(session, c::kFuncUserManagement) || Outranks(target->type, actor->type)) {
            return Refuse(kForbidden);
        }
    }
    auto user = std::make_shared<protocol::UserInfo>(ReplyUser(session, *target));
    user->validPermissionList = m_users.Entries(target->guid);
    return SuccessReply(user);
}

HttpReply CUserRoutes::Modify(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    protocol::UserInfo body;
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        return BadRequest(kBadUserBody);
    }
    if (call.params.empty()) {
        return Refuse(kUserNotFound);
    }
    std::optional<std::string> name;
    std::optional<std::string> oldDigest;
    std::optional<std::string> digest;
    // All three fields are decrypted before anything is looked up, so one broken field refuses the
    // whole request and no part of it is applied.
    if (!Decrypt(session, body.sname, name) || !Decrypt(session, body.soldPasswd, oldDigest) ||
        !Decrypt(session, body.spasswd, digest)) {
        return BadRequest("sname, soldPasswd or spasswd did not decrypt");
    }
    // A type of 0 is an absent "type".
    if (body.type != 0 && !IsManagedType(body.type)) {
        return Refuse(kTypeNotAllowed);
    }
    const std::optional<UserRow> target = m_users.FindByGuid(call.params[0]);
    if (!target) {
        return Refuse(kUserNotFound);
    }
    const std::optional<UserRow> actor = m_users.FindByGuid(session.userGuid);
    if (!actor) {
        return Refuse(kForbidden);
    }
    // A type equal to the stored one is not a change, so a client may send the user back as it got
    // it. The name is treated the same way below.
    const bool retype = body.type != 0 && body.type != target->type;
    // An absent or empty name means that the name stays. It cannot be used to clear it.
    const bool rename = name && !name->empty() && *name != target->name;
    const bool newPassword = digest && !digest->empty();
    const bool permissions = !body.validPermissionList.empty() || !body.invalidPermissionList.empty();
    const bool self = target->guid == actor->guid;

    // Tested before the branch on self, so a super user who asks for another type gets this
    // refusal and not the general one.
    if (retype && (target->type == c::kSuperUser)) {
        return Refuse(kSelfOrSuperUser);
    }
    if (self) {
        // On oneself only the password changes, and only with the old one.
        if (retype || rename || permissions) {
            return Refuse(kForbidden);
        }
    } else if (!HoldsFunction(session, c::kFuncUserManagement) || !Outranks(actor->type, target->type) ||
               (retype && !Outranks(actor->type, body.type))) {
        return Refuse(kForbidden);
    }
    std::string error;
    if (rename && !ValidName(error, *name)) {
        return BadRequest(error);
    }
    if (newPassword && !IsDigest(*digest)) {
        return BadRequest("spasswd is not a valid password digest");
    }
    // Only a change of one's own password needs the old one. A manager sets the password of a
    // lower-ranked user without it.
    if (newPassword && self) {
        if (!oldDigest || oldDigest->empty() || !VerifyCredential(*oldDigest, target->credential)) {
            return Refuse(kOldPasswordWrong);
        }
    }
    // The type the user will have after the change. Grants are checked against it, so an entry can
    // come together with the type that allows it.
    const int newType = retype ? body.type : target->type;
    CUserRepository::Change change;
    if (permissions) {
        bool bad = false;
        const Refusal refused =
            CheckGrants(body.validPermissionList, actor->type, m_users.Entries(actor->guid), newType, bad);
        if (bad) {
            return BadRequest("validPermissionList holds an unknown permission entry");
        }
        if (refused) {
            return Refuse(refused);
        }
        // Only the grants went through the checks. The entries to take away are passed on as they
        // came.
        change.grant = body.validPermissionList;
        change.revoke = body.invalidPermissionList;
    }
    if (retype) {
        change.type = newType;
        // Entries the new type may not hold go with the old type.
        for (const std::string& entry : m_users.Entries(target->guid)) {
            const c::PermissionItemSeed* item = ItemOfEntry(entry);
            if (!item || !c::PermissionAllowedForType(item->codeText(), newType)) {
                change.revoke.push_back(entry);
            }
        }
        // An entry on both lists ends up revoked. Grants the new type may not hold were refused
        // above, so an overlap here can only come from the request's own list of entries to take
        // away.
        change.grant.erase(std::remove_if(change.grant.begin(), change.grant.end(),
                                          [&](const std::string& e) { return Contains(change.revoke, e); }),
                           change.grant.end());
    }
    if (rename) {
        change.name = *name;
    }
    if (newPassword) {
        change.digest = *digest;
        if (self) {
            // Written only over the credential the old password matched.
            change.expected = target->credential;
        }
    }
    // A request that changes nothing succeeds without a write, a log line or a notification.
    if (!retype && !rename && !newPassword && !permissions) {
        return SuccessReply();
    }
    CUserRepository::ChangeResult changed = m_users.ModifyUser(target->guid, change);
    // Another change of the password landed after the old one was checked:
    // the old password is checked again against what is stored now, so of
    // two changes with the same old password only the first is acknowledged.
    for (int again = 0; changed == CUserRepository::ChangeResult::CredentialChanged; ++again) {
        const std::optional<UserRow> current = m_users.FindByGuid(target->guid);
        if (!current) {
            return Refuse(kUserNotFound);
        }
        // Rounds 0, 1 and 2 may write again and the fourth gives up, so there are at most four
        // writes in all, counting the one before the loop.
        if (again >= 3 || !VerifyCredential(*oldDigest, current->credential)) {
            return Refuse(kOldPasswordWrong);
        }
        change.expected = current->credential;
        changed = m_users.ModifyUser(target->guid, change);
    }
    switch (changed) {
    case CUserRepository::ChangeResult::Ok:
        break;
    case CUserRepository::ChangeResult::NameTaken:
        return Refuse(kNameTaken);
    case CUserRepository::ChangeResult::NotFound:
        return Refuse(kUserNotFound);
    default:
        return StoreFailed();
    }
    if (retype || rename) {
        // The table takes name and type together, so the one that did not change is filled in from
        // the row read earlier.
        m_sessions.UpdateUser(target->guid, rename ? *name : target->name, newType);
    }
    // Logs which parts changed as flags, not their values, so neither names nor digests reach the
    // log.
    LOG(INFO) << "User changed. [by-" << session.userGuid << "] [user-" << target->guid << "] [name-" << rename
              << "] [type-" << retype << "] [password-" << newPassword << "] [permissions-" << permissions << "]";
    PushUsersChanged(m_pushes);
    return SuccessReply();
}

HttpReply CUserRoutes::Permissions(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    protocol::PermissionCodeInfos body;
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        return BadRequest("the permissionCodeInfos body is missing or not valid");
    }
    // If the user is gone, the answer is an empty list and not a refusal.
    const std::optional<UserRow> user = m_users.FindByGuid(session.userGuid);
    auto granted = std::make_shared<protocol::PermissionCodeInfos>();
    if (user) {
        const std::vector<std::string> entries = m_users.Entries(user->guid);
        for (const std::string& asked : body.permissionCodeList) {
            const c::PermissionItemSeed* item = ItemOfEntry(asked);
            // An unknown entry is left out of the reply and does not fail the whole question, so
            // the client learns what it holds from what comes back.
            if (!item) {
                continue;
            }
            // The super user is granted every well-formed entry asked about, stored or not. Others
            // need the exact entry, GUID included, and a type that allows it.
            if (user->type == c::kSuperUser ||
                (c::PermissionAllowedForType(item->codeText(), user->type) && Contains(entries, asked))) {
                granted->permissionCodeList.push_back(asked);
            }
        }
    }
    return SuccessReply(granted);
}

HttpReply CUserRoutes::PermissionItems(const RouteCall& /*call*/)
{
    auto list = std::make_shared<protocol::PermissionItemListData>();
    // The callback fills the shared list row by row. When the read fails, the list is dropped with
    // whatever it already holds, so no partial list is sent.
    const bool ok = m_users.store().Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT code, describe FROM permission_items ORDER BY ordinal", {}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            protocol::PermissionItem item;
            // The column numbers follow the order of the SELECT above, so the two must change
            // together.
            item.permissionCode = rs.GetString(0);
            item.describe = rs.GetString(1);
            list->permissionItemList.push_back(item);
        }
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    return SuccessReply(list);
}

} // namespace caddon
