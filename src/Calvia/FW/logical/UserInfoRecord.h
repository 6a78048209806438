#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Local user types: 0 "SuperUser", 1 "Administrator", 2 "Operator".
enum LocalUserType : int {
    kLocalSuperUser = 0,
    kLocalAdministrator = 1,
    kLocalOperator = 2,
};

// The wire "type" of a local type: 0, 1, 2 go as 1, 2, 3; anything else as
// 0, which the service refuses.
int toWireUserType(int localType);
// The local type of a received "type": 1 super user, 2 administrator, and
// every other value the least-privileged type, operator.
int fromWireUserType(int wireType);

// Whether a function permission code is well formed and valid: its number
// (the code itself, or the second part of "resource,code") has bit 10 set.
bool isValidPermissionCode(const std::string& code);
// The permission check of the current session: a valid code that the
// service grants. An invalid code is logged at critical level.
bool checkPermissionCode(const std::string& code);

// What a change of permissions sends: `grant` the wanted codes not held, in
// wanted order; `withdraw` the held codes not wanted, in held order.
void splitPermissionChange(const std::vector<std::string>& wanted, const std::vector<std::string>& held,
    std::vector<std::string>& grant, std::vector<std::string>& withdraw);

// One user as the client holds it. The user configuration owns the records;
// the user pages change the user on the service through a record's own
// operations, which change the record only after the service accepted.
// A record has no lock: one caller thread at a time.
class UserInfoRecord final {
public:
    UserInfoRecord() = default;
    // `ownRecord`: the current user's own record, the only one that keeps a
    // password (the digest typed at log-in); every other record keeps none.
    UserInfoRecord(std::string guid, std::string name, std::string password, int type, std::int64_t extra,
        bool ownRecord = false);

    std::string getGuid() const { return m_guid; }
    std::string getName() const { return m_name; }
    std::string getPassword() const { return m_password; }
    int getType() const { return m_type; }
    std::int64_t getExtra() const { return m_extra; }
    // The same value as the user frame shows it: when the record was made
    // from the log-in or the service data.
    std::int64_t getLoginTime() const { return m_extra; }
    bool isOwnRecord() const { return m_ownRecord; }
    UserInfoRecord copy() const { return *this; }

    // Creates the user on the service; on success the record takes name,
    // type and the new guid (the password is another user's: not kept).
    bool addUser(const std::string& name, const std::string& password, int type);
    // Renames and/or retypes. A super user's type never changes and nobody
    // becomes one; a type outside 0..2 fails with {2, 3}. With `send` the
    // change goes to the service first and the record follows only when it
    // was accepted; without, only the record changes.
    bool modifyUserNameAndType(const std::string& name, int type, bool send);
    // "soldPasswd" goes only when `oldPassword` is not empty. On success the
    // own record keeps the new password.
    bool modifyPassword(const std::string& oldPassword, const std::string& newPassword);
    // Grants the wanted codes the user lacks and withdraws the held codes
    // not wanted. Fails without sending when the held codes cannot be read.
    bool modifyUserPermissions(const std::vector<std::string>& wanted);
    // The user's held codes; `codes` untouched on failure.
    bool getUserAllInfo(std::vector<std::string>& codes) const;
    // A super user at once; otherwise checkPermissionCode.
    bool hasPermission(const std::string& code) const;

private:
    std::string m_guid;
    std::string m_name;
    std::string m_password;
    int m_type = kLocalOperator;
    std::int64_t m_extra = -1; // seconds since 1970 of the service data, -1 when made locally
    bool m_ownRecord = false;
};
