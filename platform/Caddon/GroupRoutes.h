#pragma once

// The group and element routes: the reads of the communication layer (every
// group, one element) and the group manager's writes (add, rename, move and
// delete groups; import, rename, move, change and delete elements; take the
// element names from their channels). Reads need a session; writes need
// "Group Management" (the dispatcher checks it). Cameras that the user may
// not see are neither listed nor changed.

#include <functional>
#include <string>
#include <utility>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CGroupRepository;
class CPushHub;
class CSessionTable;
class CUserRepository;
struct GroupPushes;

class CGroupRoutes final {
public:
    // Whether an added device is online now (the element's "online").
    using DeviceOnline = std::function<bool(const std::string& deviceGuid)>;

    CGroupRoutes(CGroupRepository& groups, CUserRepository& users, CSessionTable& sessions, CPushHub& pushes);

    // Set before the service serves; null: every element of an added device
    // is reported online.
    void SetDeviceOnline(DeviceOnline online) { m_online = std::move(online); }

    HttpReply List(const RouteCall& call);           // CGetAllGroupsComm
    HttpReply ElementGet(const RouteCall& call);     // CGetGroupSingleElementComm
    HttpReply Create(const RouteCall& call);         // groupAdd
    HttpReply Modify(const RouteCall& call);         // groupModify: "name" or "insertSequence"
    HttpReply Delete(const RouteCall& call);         // groupDelete, all or nothing
    HttpReply ElementsAdd(const RouteCall& call);    // resourceToGroup
    HttpReply ElementModify(const RouteCall& call);  // elementModify: "name", "insertSequence" or "extInfo"
    HttpReply ElementsDelete(const RouteCall& call); // elementDelete, all or nothing
    HttpReply SyncName(const RouteCall& call);       // syncElementNameReq

private:
    bool Online(const std::string& deviceGuid) const;
    void Send(const GroupPushes& pushes, const RouteCall& call) const;

    CGroupRepository& m_groups;
    CUserRepository& m_users;
    CSessionTable& m_sessions;
    CPushHub& m_pushes;
    DeviceOnline m_online;
};

} // namespace caddon
