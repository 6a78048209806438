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

    // A failed log-in at `now`, judged and counted in one write transaction,
    // so that log-ins racing each other never judge more failures than the
    // lock-out allows: a user locked at `now` (by this or a racing failure)
    // is not counted again (AlreadyLocked); otherwise the failure counts and
    // the fifth in a row locks the user until now + 600 s and resets the
    // count (Locked). Error when the user is gone or the store failed.
    enum class FailureResult { Counted, Locked, AlreadyLocked, Error };
    FailureResult RecordFailure(const std::string& guid, std::int64_t now);
    // A right password at `now`: in one write transaction, false when the
    // user is locked at `now` (a racing failure may have locked it since the
    // row was read); otherwise the failure count is cleared.
    bool AcceptLogin(const std::string& guid, std::int64_t now);

    enum class RegisterResult { Ok, UserExists, Error };
    // The super user (wire type 1) with every permission item, only while
    // no user exists; one transaction, so two racing registrations give one
    // Ok. `guid` receives the new user's GUID.
    RegisterResult RegisterSuperUser(const std::string& name, const std::string& digest, std::string& guid);

    enum class ChangeResult { Ok, NotFound, NameTaken, CredentialChanged, Error };
    // A new administrator or operator with its permission entries; `guid`
    // receives the new user's GUID. NameTaken when the name is in use.
    ChangeResult AddUser(const std::string& name, int type, const std::string& digest,
                         const std::vector<std::string>& entries, std::string& guid);
    // Changes what is given, all in one transaction: name and type, the
    // password (a new credential of `digest`), the entries granted and taken.
    // With `expected`, the password is written only while the stored
    // credential is still that one (the one an old password was checked
    // against): when another change replaced it since, nothing is written
    // and the result is CredentialChanged.
    struct Change {
        std::optional<std::string> name;
        std::optional<int> type;
        std::optional<std::string> digest;
        std::optional<Credential> expected;
        std::vector<std::string> grant;
        std::vector<std::string> revoke;
    };
    ChangeResult ModifyUser(const std::string& guid, const Change& change);
    // Deletes every listed user with its entries, or none (NotFound when one
    // of them is gone).
    ChangeResult DeleteUsers(const std::vector<std::string>& guids);

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
};

} // namespace caddon
