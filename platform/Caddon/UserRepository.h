#pragma once

// The users and their permission entries in the store. Reads on the
// caller's connection, writes through the store's writer thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Caddon/Credential.h"

namespace caddon {

class CStore;

struct UserRow {
    std::string guid;
    std::string name;
    int type = 0; // wire type 1, 2, 3
    Credential credential;
    int failedLogins = 0;
    std::int64_t lockedUntil = 0; // UTC seconds; 0 not locked
};

class CUserRepository {
public:
    explicit CUserRepository(CStore& store);

    bool AnyUser() const;
    std::optional<UserRow> FindByName(const std::string& name) const;
    std::optional<UserRow> FindByGuid(const std::string& guid) const;
    std::vector<UserRow> All() const;
    // The permission entries held: function codes ("268968960") and
    // resource entries ("resourceGUID,code").
    std::vector<std::string> Entries(const std::string& guid) const;

    // A failed log-in at `now`: the fifth in a row locks the user until
    // now + 600 s and resets the count. True when this failure locked.
    bool RecordFailure(const std::string& guid, std::int64_t now);
    void ResetFailures(const std::string& guid);

    enum class RegisterResult { Ok, UserExists, Error };
    // The super user (wire type 1) with every permission item, only while
    // no user exists; one transaction, so two racing registrations give one
    // Ok. `guid` receives the new user's GUID.
    RegisterResult RegisterSuperUser(const std::string& name, const std::string& digest, std::string& guid);

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
};

} // namespace caddon
