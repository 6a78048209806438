#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <boost/thread/shared_mutex.hpp>

#include "platform/Base/Noncopyable.h"
#include "platform/Base/ObserverableWrap.h"
#include "platform/Zyr/Zyr.h"
#include "platform/orvo7731/IBaseObserver.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"

namespace clientframework {

// A page that follows the user configuration (the user administration page
// registers; nothing is sent to it today).
class CUserConfigObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        int code = 0;
        std::string text;
    };
    using State = Param; // the name the user pages use
    virtual void onNotify(const Param& param) = 0;

protected:
    ~CUserConfigObserver() = default;
};

// The client's view of its users: log-in and registration, the current user,
// a cache of every user of the service, and the permission check of the
// current session. The configuration holder owns the one instance.
//
// Records are owned here. The current user is a record of its own, never one
// of the cache. A record that a reload of the list drops, or a current user
// that a log-in replaces, is retired, not freed: every pointer handed out
// stays valid until logout, shutdown or (for a cached record) deleteUser.
class CUserConfig final : public orvo7731::IUserConfig,
                          public Base::CObserverableWrap<CUserConfig, CUserConfigObserver>,
                          public Base::CNonThreadSafe {
public:
    CUserConfig() = default;
    ~CUserConfig() override;
    CUserConfig(const CUserConfig&) = delete;
    CUserConfig& operator=(const CUserConfig&) = delete;

    // `password` is the digest the log-in window made. True when the service
    // accepted; what follows the accepted reply (session, push channel, user
    // fetch, list, saved log-in, switch-user notice) does not change that.
    bool login(const std::string& name, const std::string& password);
    // The same through the registration of the first user; no switch-user
    // notice follows.
    bool registerAndLogin(const std::string& name, const std::string& password);
    // Log-out request, session stop, then every record freed, push channel
    // closed, key pair released. Always true.
    bool logout();
    // logout at the client's clean-up.
    bool shutdown();

    // A valid code granted to the current session.
    bool hasPermission(const std::string& code) override;
    // Whether a code is well formed and valid (bit 10), without asking.
    static bool isValidPermissionCode(const std::string& code) { return ::isValidPermissionCode(code); }

    // The start-up task: makes a client key pair, derives the session key
    // from the service key of the pre-log-in information, releases the pair
    // and keeps the public key for the next login. The key serves only while
    // the service key it was derived from is the session manager's; a logout
    // or a registration (which derives a session key of its own) drops it.
    // False when no key could be made (the next login then makes its own).
    bool prepareClientPublicKey();

    // Without a current user, the saved log-in of this machine becomes it
    // (an operator record that grants nothing); with one, the cache is
    // refilled from the service. True when something was filled.
    bool loadUserList();

    // A local record for a user about to be created; null with {2, 453} for
    // a taken name, {2, 1} for an unknown type, {2, 3} for a super user in a
    // non-empty list or another user in an empty one.
    UserInfoRecord* insertUserRecord(const std::string& name, const std::string& password, int type);
    // Deletes on the service, then the first cached record of that guid or
    // name; {2, 450} when the request failed, the reply's result for this
    // guid is not "0-0", or no record matched. An empty guid is a user never
    // saved: nothing is sent and the cached record of that name without a
    // guid goes. The record is freed.
    bool deleteUser(const std::string& guid, const std::string& name);
    // The name the user pages call; forwards to deleteUser.
    bool deleteUsers(const std::string& guid, const std::string& name);
    UserInfoRecord* findUser(const std::string& guid);
    UserInfoRecord* findUserByName(const std::string& name);
    // True with the guid when `name` and `password` are the current user's
    // own (the digest typed at log-in); false for every other name.
    bool findUserGuid(std::string& guid, const std::string& name, const std::string& password);
    bool getUserList(std::vector<UserInfoRecord*>& users);
    bool getUserCopy(UserInfoRecord& user, const std::string& guid);
    bool getUserCopyWithPermissions(UserInfoRecord& user, std::vector<std::string>& codes, const std::string& guid);
    void copyUsers(std::vector<UserInfoRecord>& users);
    // An empty code list for a user whose codes could not be fetched.
    void copyUsersWithPermissions(std::vector<UserInfoRecord>& users, std::vector<std::vector<std::string>>& codes);
    UserInfoRecord* getCurrentUser();
    // base + " " + n for the first n in 1..50 that no cached user has;
    // base + " 50" when all are taken.
    std::string makeUniqueUserName(const std::string& base);

    std::string pendingClientPublicKeyForTesting();

private:
    bool loginOrRegister(const std::string& name, const std::string& password, bool registration);
    void replaceCurrentUser(UserInfoRecord* user);
    // Frees every record: current, cached and retired.
    void freeAllRecords();
    UserInfoRecord* findFirst(const std::string& guid, const std::string& name);

    // Lock order: m_currentMutex, then m_listMutex; m_keyMutex is never held
    // together with another.
    //
    // Guards m_current. Recursive: held from an accepted log-in
    // reply to the end of that log-in (which reloads the list under it), for
    // the clean-up of logout, and for a permission check.
    Zyr_Mutex m_currentMutex;
    UserInfoRecord* m_current = nullptr;

    // Guards m_users and m_retired: shared for lookups and copies, exclusive
    // for changes.
    boost::shared_mutex m_listMutex;
    std::vector<UserInfoRecord*> m_users;
    // Records no longer reachable through the configuration but perhaps
    // still through a pointer handed out; freed by logout and shutdown.
    std::vector<UserInfoRecord*> m_retired;

    // Guards the pending key and the service key it was derived from, held
    // for the whole preparation so a typed log-in waits for the start-up
    // task instead of reading half of it.
    std::mutex m_keyMutex;
    std::string m_pendingClientPublicKey;
    std::string m_pendingServerPublicKey;
};

} // namespace clientframework
