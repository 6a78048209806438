/*
 * Keeps user accounts, their salted password credentials, login-failure counters and permission
 * entries in the SQLite tables `users` and `user_permissions`. Queries run as callbacks passed to
 * `m_store.Read`, changes as named callbacks passed to `m_store.Write`; a callback leaves its
 * answer in a captured local, and returns false to refuse a write. Checks such as "name is free"
 * or "not locked" sit in the same callback as the statements that depend on them. New credentials
 * are derived before the write starts, and a new guid reaches the caller only after the write
 * succeeded.
 */
#include "platform/Caddon/UserRepository.h"

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"

namespace caddon {
namespace {

using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Params;
using Ostrel::CSQLite3Recordset;
using Ostrel::CSQLite3Value;

// The column order is a contract with `RowOf`, which reads by index: a column added or moved here
// must be changed there too. The trailing space lets callers append "WHERE ..." or "ORDER BY ..."
// directly.
constexpr const char kUserColumns[] =
    "SELECT guid, name, type, pwd_salt, pwd_hash, pwd_iter, failed_logins, locked_until FROM users ";

// Whole seconds, rounded down by the integer division: 1999 ms gives 1. Used for `created_at`.
std::int64_t NowSeconds()
{
    return simsite::Clock::nowMs() / 1000;
}

// Needs a recordset that stands on a row selected through `kUserColumns`; callers check `IsEOF()`
// first.
UserRow RowOf(const CSQLite3Recordset& rs)
{
    UserRow row;
    row.guid = rs.GetString(0);
    row.name = rs.GetString(1);
    row.type = rs.GetInt(2);
    row.credential.salt = rs.GetBlob(3);
    row.credential.hash = rs.GetBlob(4);
    row.credential.iterations = rs.GetInt(5);
    row.failedLogins = rs.GetInt(6);
    row.lockedUntil = rs.GetInt64(7);
    return row;
}

// `exceptGuid` leaves one user out of the search, so that a user who is "renamed" to the name
// already held does not clash with their own row.
bool NameInUse(CSQLite3Conn& db, const std::string& name, const std::string& exceptGuid)
{
    CSQLite3Recordset rs;
    db.Execute("SELECT count(*) FROM users WHERE name = ? AND guid <> ?", {name, exceptGuid}, rs);
    return rs.GetInt(0) > 0;
}

// Must run inside a write callback. The account starts with no failures and no lock, and the
// caller has to check the name beforehand.
void InsertUser(CSQLite3Conn& db, const std::string& guid, const std::string& name, int type, const Credential& c)
{
    db.Execute("INSERT INTO users(guid, name, type, pwd_salt, pwd_hash, pwd_iter, failed_logins, locked_until, "
               "created_at) VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?)",
               {guid, name, type, CSQLite3Value::Blob(c.salt), CSQLite3Value::Blob(c.hash), c.iterations,
                static_cast<long long>(NowSeconds())});
}

// OR IGNORE skips an entry that would break a uniqueness constraint instead of failing the whole
// batch. An empty list writes nothing.
void InsertEntries(CSQLite3Conn& db, const std::string& guid, const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        db.Execute("INSERT OR IGNORE INTO user_permissions(user_guid, entry) VALUES(?, ?)", {guid, entry});
    }
}

} // namespace

CUserRepository::CUserRepository(CStore& store) : m_store(store) {}

bool CUserRepository::AnyUser() const
{
    bool any = false;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT EXISTS(SELECT 1 FROM users)", rs);
        any = rs.GetInt(0) != 0;
        return true;
    });
    return any;
}

std::optional<UserRow> CUserRepository::FindByName(const std::string& name) const
{
    std::optional<UserRow> row;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(std::string(kUserColumns) + "WHERE name = ?", {name}, rs);
        if (!rs.IsEOF()) {
            row = RowOf(rs);
        }
        return true;
    });
    return row;
}

std::optional<UserRow> CUserRepository::FindByGuid(const std::string& guid) const
{
    std::optional<UserRow> row;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(std::string(kUserColumns) + "WHERE guid = ?", {guid}, rs);
        if (!rs.IsEOF()) {
            row = RowOf(rs);
        }
        return true;
    });
    return row;
}

std::vector<UserRow> CUserRepository::All() const
{
    std::vector<UserRow> rows;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        // `created_at` has a resolution of one second, so `rowid` settles the order of users
        // created within the same second.
        db.Execute(std::string(kUserColumns) + "ORDER BY created_at, rowid", {}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            rows.push_back(RowOf(rs));
        }
        return true;
    });
    return rows;
}

std::vector<std::string> CUserRepository::Entries(const std::string& guid) const
{
    std::vector<std::string> entries;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT entry FROM user_permissions WHERE user_guid = ? ORDER BY rowid", {guid}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            entries.push_back(rs.GetString(0));
        }
        return true;
    });
    return entries;
}

// Counts one failed login, with `now` in seconds. The row is read and updated in one write
// callback, and an unknown guid leaves the result at `Error`.
CUserRepository::FailureResult CUserRepository::RecordFailure(const std::string& guid, std::int64_t now)
{
    FailureResult result = FailureResult::Error;
    m_store.Write("RecordLoginFailure", [&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT failed_logins, locked_until FROM users WHERE guid = ?", {guid}, rs);
        if (rs.IsEOF()) {
            return false;
        }
        // A running lock is neither extended nor counted against. The comparison is strict: with
        // `locked_until` 1000, a failure at 999 finds the lock, while one at 1000 is counted
        // again.
        if (rs.GetInt64(1) > now) {
            result = FailureResult::AlreadyLocked;
            return true;
        }
        const int failures = rs.GetInt(0) + 1;
        if (failures >= protocol::contract::kLockOutFailures) {
            // The counter goes back to 0 as the lock is set, so once the lock has run out the user
            // again has the full number of attempts.
            db.Execute("UPDATE users SET failed_logins = 0, locked_until = ? WHERE guid = ?",
                       {static_cast<long long>(now + protocol::contract::kLockOutSeconds), guid});
            result = FailureResult::Locked;
        } else {
            db.Execute("UPDATE users SET failed_logins = ? WHERE guid = ?", {failures, guid});
            result = FailureResult::Counted;
        }
        return true;
    });
    return result;
}

// Has the last word on a login whose password was already found right: it reads the lock again
// inside the write, and refuses an unknown guid or a lock that is still running.
bool CUserRepository::AcceptLogin(const std::string& guid, std::int64_t now)
{
    bool accepted = false;
    m_store.Write("ResetLoginFailures", [&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT failed_logins, locked_until FROM users WHERE guid = ?", {guid}, rs);
        if (rs.IsEOF()) {
            return false;
        }
        // Returns true because nothing went wrong in the store; `accepted` stays false and the
        // counters are left alone.
        if (rs.GetInt64(1) > now) {
            return true;
        }
        accepted = true;
        // Skips the UPDATE when both values are already 0, the usual case. An expired lock still
        // has a non-zero `locked_until` and is cleared here.
        if (rs.GetInt(0) != 0 || rs.GetInt64(1) != 0) {
            db.Execute("UPDATE users SET failed_logins = 0, locked_until = 0 WHERE guid = ?", {guid});
        }
        return true;
    });
    return accepted;
}

// Creates the first account, and works only while `users` is empty. `guid` is set only on `Ok`.
CUserRepository::RegisterResult CUserRepository::RegisterSuperUser(const std::string& name, const std::string& digest,
                                                                   std::string& guid)
{
    // The slow derivation runs before the write, so the writer is not held.
    Credential credential;
    if (!MakeCredential(digest, credential)) {
        LOG(ERROR) << "Failed to make the credential of a new user.";
        return RegisterResult::Error;
    }
    const std::string newGuid = Base::GuidUtil::CreateGuid();
    bool exists = false;
    const bool ok = m_store.Write("RegisterSuperUser", [&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        // Tested in the same callback as the insert, so an earlier answer from `AnyUser` is not
        // relied on.
        db.Execute("SELECT EXISTS(SELECT 1 FROM users)", rs);
        if (rs.GetInt(0) != 0) {
            exists = true;
            return false;
        }
        InsertUser(db, newGuid, name, protocol::contract::kSuperUser, credential);
        // The first user receives every entry of the permission seed, as its code text.
        std::vector<std::string> entries;
        for (const auto& item : protocol::contract::PermissionSeed()) {
            entries.push_back(item.codeText());
        }
        InsertEntries(db, newGuid, entries);
        return true;
    });
    if (exists) {
        return RegisterResult::UserExists;
    }
    if (!ok) {
        return RegisterResult::Error;
    }
    guid = newGuid;
    return RegisterResult::Ok;
}

// Adds an account with exactly the given entries. `type` and `entries` are stored as passed, so
// the caller must have checked them; `guid` is set only on `Ok`.
CUserRepository::ChangeResult CUserRepository::AddUser(const std::string& name, int type, const std::string& digest,
                                                       const std::vector<std::string>& entries, std::string& guid)
{
    Credential credential;
    if (!MakeCredential(digest, credential)) {
        LOG(ERROR) << "Failed to make the credential of a new user.";
        return ChangeResult::Error;
    }
    const std::string newGuid = Base::GuidUtil::CreateGuid();
    bool taken = false;
    const bool ok = m_store.Write("AddUser", [&](CSQLite3Conn& db) {
        if (NameInUse(db, name, std::string())) {
            taken = true;
            return false;
        }
        InsertUser(db, newGuid, name, type, credential);
        InsertEntries(db, newGuid, entries);
        return true;
    });
    if (taken) {
        return ChangeResult::NameTaken;
    }
    if (!ok) {
        return ChangeResult::Error;
    }
    guid = newGuid;
    return ChangeResult::Ok;
}

// Applies the optional parts of `change` in a single write; an unset part leaves its column as it
// is. Each refusal (`NotFound`, `CredentialChanged`, `NameTaken`) is decided before the first
// UPDATE, so a new check belongs above the name update.
CUserRepository::ChangeResult CUserRepository::ModifyUser(const std::string& guid, const Change& change)
{
    Credential credential;
    // Without a new digest no derivation runs, and the empty `credential` is never written.
    if (change.digest && !MakeCredential(*change.digest, credential)) {
        LOG(ERROR) << "Failed to make the credential of a user.";
        return ChangeResult::Error;
    }
    ChangeResult result = ChangeResult::Error;
    const bool ok = m_store.Write("ModifyUser", [&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT count(*) FROM users WHERE guid = ?", {guid}, rs);
        if (rs.GetInt(0) == 0) {
            result = ChangeResult::NotFound;
            return false;
        }
        if (change.expected) {
            // The check of the old password and this write are one step: a
            // change that landed in between makes this one write nothing.
            CSQLite3Recordset same;
            db.Execute("SELECT count(*) FROM users WHERE guid = ? AND pwd_salt = ? AND pwd_hash = ? AND pwd_iter = ?",
                { guid, CSQLite3Value::Blob(change.expected->salt), CSQLite3Value::Blob(change.expected->hash),
                    change.expected->iterations },
                same);
            if (same.GetInt(0) == 0) {
                result = ChangeResult::CredentialChanged;
                return false;
            }
        }
        if (change.name) {
            if (NameInUse(db, *change.name, guid)) {
                result = ChangeResult::NameTaken;
                return false;
            }
            db.Execute("UPDATE users SET name = ? WHERE guid = ?", {*change.name, guid});
        }
        if (change.type) {
            db.Execute("UPDATE users SET type = ? WHERE guid = ?", {*change.type, guid});
        }
        // Salt, hash and iteration count belong together: a hash can only be verified with the
        // salt and count it was derived with, so all three change in one statement.
        if (change.digest) {
            db.Execute("UPDATE users SET pwd_salt = ?, pwd_hash = ?, pwd_iter = ? WHERE guid = ?",
                       {CSQLite3Value::Blob(credential.salt), CSQLite3Value::Blob(credential.hash),
                        credential.iterations, guid});
        }
        // Revokes come before grants, so an entry named in both lists ends up granted. Revoking an
        // entry the user does not hold deletes nothing and is no error.
        for (const std::string& entry : change.revoke) {
            db.Execute("DELETE FROM user_permissions WHERE user_guid = ? AND entry = ?", {guid, entry});
        }
        InsertEntries(db, guid, change.grant);
        return true;
    });
    // `result` keeps its initial `Error` when the write failed for a reason other than the
    // refusals above.
    return ok ? ChangeResult::Ok : result;
}

// Deletes the listed users in one write. The first guid without a row ends the loop with
// `NotFound`; a guid listed twice does so too, since its second DELETE finds nothing. An empty
// list deletes nothing.
CUserRepository::ChangeResult CUserRepository::DeleteUsers(const std::vector<std::string>& guids)
{
    ChangeResult result = ChangeResult::Error;
    const bool ok = m_store.Write("DeleteUsers", [&](CSQLite3Conn& db) {
        for (const std::string& guid : guids) {
            db.Execute("DELETE FROM users WHERE guid = ?", {guid});
            CSQLite3Recordset rs;
            // `changes()` reports the rows of the latest INSERT, UPDATE or DELETE on this
            // connection, so no other such statement may come between the DELETE and this query.
            db.Execute("SELECT changes()", rs);
            if (rs.GetInt(0) == 0) {
                result = ChangeResult::NotFound;
                return false;
            }
        }
        return true;
    });
    return ok ? ChangeResult::Ok : result;
}

} // namespace caddon
