#pragma once

// Users, permissions and the system configuration: R7 .. R15 and the
// language route. Rank rules: an administrator manages operators only, an
// operator manages no one and changes only its own password, nobody deletes
// itself or the super user, the super user's type never changes, granted
// entries must be held by the granter (unless the super user grants) and be
// allowed for the target's type.

#include <functional>
#include <memory>
#include <string>

#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

class CPushHub;
class CSessionTable;
class CStore;
class CUserRepository;

class CUserRoutes {
public:
    CUserRoutes(CUserRepository& users, CSessionTable& sessions, CPushHub& pushes);

    HttpReply Add(const RouteCall& call);         // R7
    HttpReply Delete(const RouteCall& call);      // R8
    HttpReply List(const RouteCall& call);        // R9 (body may be absent)
    HttpReply Get(const RouteCall& call);         // R10
    HttpReply Modify(const RouteCall& call);      // R11
    HttpReply Permissions(const RouteCall& call); // R12
    HttpReply PermissionItems(const RouteCall& call); // R13

    // The last step of S4: does the session's user hold function `func` of
    // module 1 (the super user holds everything)?
    bool HoldsFunction(const SessionInfo& session, int func) const;

private:
    CUserRepository& m_users;
    CSessionTable& m_sessions;
    CPushHub& m_pushes;
};

class CSystemConfigRoutes {
public:
    using LanguageChanged = std::function<void(int)>;
    CSystemConfigRoutes(CStore& store, CPushHub& pushes, CSessionTable& sessions, LanguageChanged languageChanged);

    HttpReply Get(const RouteCall& call);      // R14
    HttpReply Set(const RouteCall& call);      // R15; "NetworkPerformance" when "uNetworkPerfor" changed
    HttpReply Language(const RouteCall& call); // framework/system/language: store, then the callback
    // The stored service language (0 English, 1 Chinese).
    int ServiceLanguage() const;

private:
    CStore& m_store;
    CPushHub& m_pushes;
    CSessionTable& m_sessions;
    LanguageChanged m_languageChanged;
};

} // namespace caddon
