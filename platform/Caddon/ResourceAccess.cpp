/*
 * Answers each permission question from the user's row and entries, asked of the repository anew
 * on every call; no result is kept here. Sees and SeesAll share LoadUser, while Holds reads the
 * row itself because its rule for administrators differs. AudienceOf wraps Sees in a callback that
 * the push side runs per session. A user that is not found is refused everywhere.
 */
#include "platform/Caddon/ResourceAccess.h"

#include <algorithm>
#include <optional>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/UserRepository.h"

namespace caddon {

namespace c = protocol::contract;

struct CResourceAccess::User {
    int type = 0;
    std::vector<std::string> entries;
};

namespace {

// The resource GUID of an entry "<resource GUID>,<code>"; empty for a
// function entry.
std::string ResourceOf(const std::string& entry)
{
    // "G1,7" gives "G1"; "7" has no comma and gives an empty text.
    const std::size_t comma = entry.find(',');
    return comma == std::string::npos ? std::string() : entry.substr(0, comma);
}

bool Named(const std::vector<std::string>& guids, const std::string& guid)
{
    // Function entries arrive here as an empty GUID, which must not match an empty element of the
    // list.
    return !guid.empty() && std::find(guids.begin(), guids.end(), guid) != guids.end();
}

} // namespace

CResourceAccess::CResourceAccess(CUserRepository& users, CSessionTable& sessions) : m_users(users), m_sessions(sessions)
{
}

bool CResourceAccess::LoadUser(const std::string& userGuid, User& user) const
{
    const std::optional<UserRow> row = m_users.FindByGuid(userGuid);
    if (!row)
        return false;
    user.type = row->type;
    // Entries stay empty for these two types, so callers must test the type before reading them.
    if (row->type != c::kSuperUser && row->type != c::kAdministrator)
        user.entries = m_users.Entries(userGuid);
    return true;
}

bool CResourceAccess::SeesAll(const SessionInfo& session) const
{
    User user;
    return LoadUser(session.userGuid, user) && (user.type == c::kSuperUser || user.type == c::kAdministrator);
}

bool CResourceAccess::Sees(const SessionInfo& session, const std::vector<std::string>& guids) const
{
    User user;
    if (!LoadUser(session.userGuid, user))
        return false;
    if (user.type == c::kSuperUser || user.type == c::kAdministrator)
        return true;
    return std::any_of(user.entries.begin(), user.entries.end(),
                       [&guids](const std::string& entry) { return Named(guids, ResourceOf(entry)); });
}

bool CResourceAccess::Holds(const SessionInfo& session, int func, const std::vector<std::string>& guids) const
{
    const std::optional<UserRow> row = m_users.FindByGuid(session.userGuid);
    if (!row)
        return false;
    if (row->type == c::kSuperUser)
        return true;
    // Administrators get no shortcut here: they too need an exact entry, and one whose code their
    // type may not have counts for nothing.
    const std::string code = c::PermissionCodeText(c::kPermissionModule, func);
    if (code.empty() || !c::PermissionAllowedForType(code, row->type))
        return false;
    const std::vector<std::string> entries = m_users.Entries(row->guid);
    return std::any_of(guids.begin(), guids.end(), [&](const std::string& guid) {
        return !guid.empty() && std::find(entries.begin(), entries.end(), guid + "," + code) != entries.end();
    });
}

CPushHub::Audience CResourceAccess::AudienceOf(std::vector<std::string> guids) const
{
    // Session and user are looked up when the callback runs, so an ended session fails. It owns
    // the GUIDs but borrows this object, which must outlive it.
    return [this, guids = std::move(guids)](const std::string& sessionId) {
        SessionInfo session;
        return m_sessions.Find(sessionId, session) && Sees(session, guids);
    };
}

} // namespace caddon
