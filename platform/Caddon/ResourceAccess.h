#pragma once

// The resource half of the permission rules: which devices and cameras a
// user may see, whether it holds a function on one of them, and which push
// connections a push about them may reach. The super user passes every
// check; super users and administrators see everything; anyone else sees
// what it holds any entry on, and passes a resource check only with the
// entry "<resource GUID>,<code>".

#include <string>
#include <vector>

#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CSessionTable;
class CUserRepository;

class CResourceAccess final {
public:
    CResourceAccess(CUserRepository& users, CSessionTable& sessions);

    // Whether the session's user sees every device and camera.
    bool SeesAll(const SessionInfo& session) const;
    // Whether the user may see a device or camera named by any of `guids`
    // (a device GUID, its channels' GUIDs, the cameras' element GUIDs).
    bool Sees(const SessionInfo& session, const std::vector<std::string>& guids) const;
    // Whether the user holds function `func` of module 1 on a resource named
    // by any of `guids` (the super user always does).
    bool Holds(const SessionInfo& session, int func, const std::vector<std::string>& guids) const;

    // The audience of a push about the resources `guids`: the sessions whose
    // user sees one of them.
    CPushHub::Audience AudienceOf(std::vector<std::string> guids) const;

private:
    struct User;
    bool LoadUser(const std::string& userGuid, User& user) const;

    CUserRepository& m_users;
    CSessionTable& m_sessions;
};

} // namespace caddon
