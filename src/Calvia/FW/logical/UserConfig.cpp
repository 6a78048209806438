/*
 * Logs users in and out of the service and owns the records of the current and the cached users. A
 * log-in or registration settles on a client key, encrypts the credentials, sends them and, once
 * accepted, starts the session, connects the push channel, replaces the current user and reloads
 * the list. Records that drop out go to m_retired, because callers hold bare pointers;
 * freeAllRecords releases them with the rest. Lookups read the cache under the shared list lock,
 * while the requests behind a reload or a deletion run with that lock released.
 * prepareClientPublicKey can run ahead to spare a log-in the key derivation.
 */
#include "src/Calvia/FW/logical/UserConfig.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>
#include <utility>

#include <boost/thread/locks.hpp>
#include <QtCore/QDebug>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/Singleton.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"

namespace contract = protocol::contract;

namespace clientframework {

namespace {

// Client-side user checks of module 2.
constexpr int kUserModule = 2;
// Set as the last error beside kUserModule, so a caller that got null from insertUserRecord can
// tell an unknown type, a type not allowed and a taken name apart.
constexpr int kUserUnknownType = 1;
constexpr int kUserTypeNotAllowed = 3;
constexpr int kUserDeleteFailed = 450;
constexpr int kUserNameTaken = 453;

// Bounds the suffix search, so makeUniqueUserName ends even when each candidate is taken.
constexpr int kUniqueNameTries = 50;
constexpr int kWhiteList = 1;
const char kKeyGuid[] = "guid";

using SharedLock = boost::shared_lock<boost::shared_mutex>;
using ExclusiveLock = boost::unique_lock<boost::shared_mutex>;

// This machine's clock, not CServerTime. The value goes into the records built from the service or
// the saved log-in; insertUserRecord passes -1 instead.
std::int64_t wallClockNow()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Depends on the session key in place, the session id and the service time of this moment, so it
// is made after the key step and again for a retry. An empty result means that it could not be
// made.
std::string makeSInfo(const std::string& name, const std::string& password)
{
    return makeLoginInfo(CSessionManager::getInstance()->getSessionID(), name, password,
        CServerTime::getInstance()->getUTCTimeString());
}

} // namespace

// Frees the records only. It sends no log-out and does not stop the session; that is the work of
// logout.
CUserConfig::~CUserConfig()
{
    freeAllRecords();
}

// The pending keys are cleared first, so an early return leaves nothing for loginOrRegister to
// pick up. Both public keys are stored together at the end, since the service key later decides
// whether the client key still fits.
bool CUserConfig::prepareClientPublicKey()
{
    std::lock_guard<std::mutex> lock(m_keyMutex);
    m_pendingClientPublicKey.clear();
    m_pendingServerPublicKey.clear();
    auto* keys = CSessionKeyManager::getInstance();
    const std::string publicKey = keys->generateLocalPublicKey();
    if (publicKey.empty()) {
        return false;
    }
    const std::string serverPublicKey = CSessionManager::getInstance()->getServerPublicKey();
    keys->computeSessionKey(serverPublicKey);
    // The session key is looked up after the release because it has to outlast the key pair: the
    // next login works with it and the stored public key alone.
    keys->freeResource();
    if (!keys->getAES()) {
        // No session key derived from it: the key is of no use to a log-in.
        return false;
    }
    m_pendingClientPublicKey = publicKey;
    m_pendingServerPublicKey = serverPublicKey;
    return true;
}

std::string CUserConfig::pendingClientPublicKeyForTesting()
{
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return m_pendingClientPublicKey;
}

bool CUserConfig::login(const std::string& name, const std::string& password)
{
    return loginOrRegister(name, password, false);
}

bool CUserConfig::registerAndLogin(const std::string& name, const std::string& password)
{
    return loginOrRegister(name, password, true);
}

// Apart from the request it sends, a registration passes over the prepared key, drops the old
// current user before the session starts and gives no switch-user notice. A failure before
// acceptance returns without touching the session, the current user or the cache here.
bool CUserConfig::loginOrRegister(const std::string& name, const std::string& password, bool registration)
{
    protocol::UserRequestInfo request;
    auto* keys = CSessionKeyManager::getInstance();
    {
        std::lock_guard<std::mutex> lock(m_keyMutex);
        const std::string serverPublicKey = CSessionManager::getInstance()->getServerPublicKey();
        // A prepared key is taken only against the service key its session
        // key was derived from: a restarted service answers with a new one.
        const bool usePending = !registration && !m_pendingClientPublicKey.empty()
            && m_pendingServerPublicKey == serverPublicKey;
        // With a matching prepared key the session key is already derived. Otherwise a new pair is
        // made and the session key computed from the present service key. For example, a key
        // prepared against service key A fails the comparison once the service reports B, and a
        // pair for B is made.
        if (usePending) {
            request.clientPublicKey = std::move(m_pendingClientPublicKey);
        } else {
            request.clientPublicKey = keys->generateLocalPublicKey();
            keys->computeSessionKey(serverPublicKey);
        }
        // Once another derivation has replaced its session key, a prepared
        // key matches nothing, so it never outlives this step.
        m_pendingClientPublicKey.clear();
        m_pendingServerPublicKey.clear();
    }
    request.sInfo = makeSInfo(name, password);
    if (request.sInfo.empty()) {
        // No session key, or the encryption failed: a log-in without sInfo
        // would only be refused.
        Base::Error::SetLastError(contract::kAesModule, contract::kAesNullSessionParams);
        qCritical() << "Failed to login.";
        return false;
    }
    request.languageType = static_cast<int>(CClientConfigManager::getInstance()->getTranslator());

    protocol::UserResponseInfoData reply;
    // Captures by reference, so a second call sends the request with the sInfo it holds by then.
    auto send = [&] {
        return registration ? CLoginComm::registerUser(reply, request) : CLoginComm::login(reply, request);
    };
    bool accepted = send();
    if (!accepted && Base::Error::GetLastError().code == contract::kCodeTimeWindow) {
        // The request path has re-synchronised the clock; the same body would
        // carry the stale time again, so the sInfo is made anew.
        request.sInfo = makeSInfo(name, password);
        // There is one retry. An empty sInfo stops the expression before send, and the log-in
        // counts as refused.
        accepted = !request.sInfo.empty() && send();
    }
    if (!accepted) {
        qCritical() << "Failed to login.";
        return false;
    }

    Zyr_Guard guard(m_currentMutex);
    if (registration) {
        replaceCurrentUser(nullptr);
    }
    const protocol::UserResponseInfo& info = reply.userResponseInfo;
    auto* session = CSessionManager::getInstance();
    session->start(info.sToken, static_cast<std::uint16_t>(info.websocketPort));
    // Asked for after start, which has just been given the port from the reply.
    const CSessionManager::Address push = session->getWebSocketAddress();
    CLongConnectionManager::getInstance()->connect(push.host, push.port);

    // The current user is who logged in: the typed name and the guid of the
    // reply; its type is the fetched one, and the least-privileged one until
    // a fetch succeeded.
    int type = kLocalOperator;
    protocol::UserInfo own;
    if (CGetUserAllInfoComm::Request(own, info.guid)) {
        type = fromWireUserType(own.type);
    }
    // The record has to stand before loadUserList runs: without a current user that call would
    // read the saved log-in instead of fetching the list. As an own record it keeps the password
    // digest, which findUserGuid compares later.
    replaceCurrentUser(new (std::nothrow) UserInfoRecord(info.guid, name, password, type, wallClockNow(), true));
    loadUserList();
    if (!info.guid.empty()) {
        // A log-in saved without its guid would name nobody at the next start.
        LocalUserRecord::save(name, password, info.guid);
    }
    if (!registration) {
        CSwitchUserMgr::Instance()->updateFrame(name);
        Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
    }
    return true;
}

bool CUserConfig::logout()
{
    // Sent first: the request needs the session's id (without a session there
    // is nothing to end on the service).
    auto* session = CSessionManager::getInstance();
    if (session->isRunning()) {
        // The outcome is not looked at: the session ends on this side whether or not the service
        // answered.
        CLogoutComm::Request();
    }
    session->stop();
    {
        // A block of its own, so m_keyMutex is released before m_currentMutex is taken.
        std::lock_guard<std::mutex> lock(m_keyMutex);
        m_pendingClientPublicKey.clear();
        m_pendingServerPublicKey.clear();
    }
    Zyr_Guard guard(m_currentMutex);
    freeAllRecords();
    CLongConnectionManager::getInstance()->disconnect();
    CSessionKeyManager::getInstance()->freeResource();
    return true;
}

bool CUserConfig::shutdown()
{
    logout();
    // Catches records that another thread added after logout had let go of its locks. With nothing
    // left it does nothing.
    freeAllRecords();
    return true;
}

bool CUserConfig::hasPermission(const std::string& code)
{
    // The type of m_current plays no part here, so a super user's code is put to the service too.
    // The lock makes the check wait while another thread completes an accepted log-in.
    Zyr_Guard guard(m_currentMutex);
    return checkPermissionCode(code);
}

bool CUserConfig::loadUserList()
{
    // Held through the request as well, so two reloads cannot interleave and enter each user
    // twice.
    Zyr_Guard guard(m_currentMutex);
    if (!m_current) {
        LocalUserRecord saved;
        if (!LocalUserRecord::load(saved)) {
            return false;
        }
        // Nobody has logged in yet: the remembered user is shown, but its
        // record grants nothing until the service names its type.
        m_current = new (std::nothrow)
            UserInfoRecord(saved.GUID, saved.Name, saved.Password, kLocalOperator, wallClockNow(), true);
        return m_current != nullptr;
    }
    {
        // The old records are retired before the request, and the list lock is let go while it
        // runs: lookups go on but find the cache without them until the answer is in. A failed
        // request does not bring them back. Records never saved to the service are retired too.
        ExclusiveLock lock(m_listMutex);
        m_retired.insert(m_retired.end(), m_users.begin(), m_users.end());
        m_users.clear();
    }
    protocol::UserInfo query;
    query.guid = m_current->getGuid();
    query.mode = kWhiteList;
    query.items = {kKeyGuid};
    protocol::UserInfoListData list;
    if (!CGetAllUserBasicInfoComm::Request(list, query)) {
        return false;
    }
    const std::int64_t now = wallClockNow();
    ExclusiveLock lock(m_listMutex);
    for (const protocol::UserInfo& user : list.userInfoList) {
        // The service sends no password; none is kept for other users.
        auto* record = new (std::nothrow) UserInfoRecord(user.guid, user.sname, std::string(),
            fromWireUserType(user.type), now);
        if (record) {
            m_users.push_back(record);
        }
    }
    return true;
}

UserInfoRecord* CUserConfig::insertUserRecord(const std::string& name, const std::string& password, int type)
{
    // Taken exclusively before the name check and kept until the record is in the list, so two
    // threads cannot both find the same name free.
    ExclusiveLock lock(m_listMutex);
    if (findFirst(std::string(), name)) {
        Base::Error::SetLastError(kUserModule, kUserNameTaken);
        return nullptr;
    }
    if (type < kLocalSuperUser || type > kLocalOperator) {
        Base::Error::SetLastError(kUserModule, kUserUnknownType);
        return nullptr;
    }
    // Both sides must agree. An operator in an empty list gives false != true and is refused; a
    // super user in an empty list gives true != true and passes.
    if ((type == kLocalSuperUser) != m_users.empty()) {
        // The super user can only be the first user, and others need one.
        Base::Error::SetLastError(kUserModule, kUserTypeNotAllowed);
        return nullptr;
    }
    // The empty guid marks a user the service does not know yet, which is how deleteUser
    // recognises it. A failed allocation returns null without setting an error.
    auto* record = new (std::nothrow) UserInfoRecord(std::string(), name, password, type, -1);
    if (record) {
        m_users.push_back(record);
    }
    return record;
}

bool CUserConfig::deleteUser(const std::string& guid, const std::string& name)
{
    if (guid.empty()) {
        // A user that was never saved: the service does not know it, so
        // nothing is sent and only its local record goes.
        UserInfoRecord* pending = nullptr;
        {
            ExclusiveLock lock(m_listMutex);
            for (auto it = m_users.begin(); it != m_users.end(); ++it) {
                if ((*it)->getGuid().empty() && (*it)->getName() == name) {
                    pending = *it;
                    m_users.erase(it);
                    // The erase has invalidated the iterator, so the loop must not go on.
                    break;
                }
            }
        }
        if (!pending) {
            Base::Error::SetLastError(kUserModule, kUserDeleteFailed);
            return false;
        }
        // Deleted after the lock is released; once out of the list, no lookup can hand the record
        // out again.
        delete pending;
        return true;
    }
    protocol::UserList users;
    users.guidList.push_back(guid);
    protocol::UserinfoResultListData result;
    if (!CDeleteUsersComm::Request(result, users)) {
        // Replaces whatever error the request left, so callers see one code for each way a
        // deletion fails.
        Base::Error::SetLastError(kUserModule, kUserDeleteFailed);
        return false;
    }
    // The envelope can succeed while the service refused this user: only
    // its own "0-0" is a deletion.
    const auto own = std::find_if(result.userinfoResultList.begin(), result.userinfoResultList.end(),
        [&guid](const protocol::UserinfoResult& item) { return item.guid == guid; });
    if (own == result.userinfoResultList.end() || own->code != protocol::contract::kSuccessCode) {
        Base::Error::SetLastError(kUserModule, kUserDeleteFailed);
        return false;
    }
    UserInfoRecord* record = nullptr;
    {
        ExclusiveLock lock(m_listMutex);
        for (auto it = m_users.begin(); it != m_users.end(); ++it) {
            if ((*it)->getGuid() == guid || (*it)->getName() == name) {
                record = *it;
                m_users.erase(it);
                break;
            }
        }
    }
    // The service has already deleted the user here; false says only that the cache had no record
    // of it, for instance because another thread's loadUserList refilled the list meanwhile.
    if (!record) {
        Base::Error::SetLastError(kUserModule, kUserDeleteFailed);
        return false;
    }
    delete record;
    return true;
}

bool CUserConfig::deleteUsers(const std::string& guid, const std::string& name)
{
    return deleteUser(guid, name);
}

// The caller must hold m_listMutex. It is not taken here because it is not recursive and
// insertUserRecord already holds it exclusively. An empty guid switches the search to the name.
UserInfoRecord* CUserConfig::findFirst(const std::string& guid, const std::string& name)
{
    for (UserInfoRecord* record : m_users) {
        if (guid.empty() ? record->getName() == name : record->getGuid() == guid) {
            return record;
        }
    }
    return nullptr;
}

// Searches the cache, not the current user's own record. Unlike in findFirst, an empty guid is
// compared as it is and finds the first user not saved yet.
UserInfoRecord* CUserConfig::findUser(const std::string& guid)
{
    SharedLock lock(m_listMutex);
    for (UserInfoRecord* record : m_users) {
        if (record->getGuid() == guid) {
            return record;
        }
    }
    return nullptr;
}

UserInfoRecord* CUserConfig::findUserByName(const std::string& name)
{
    SharedLock lock(m_listMutex);
    return findFirst(std::string(), name);
}

bool CUserConfig::findUserGuid(std::string& guid, const std::string& name, const std::string& password)
{
    Zyr_Guard guard(m_currentMutex);
    // The test for an empty stored password keeps a record without one from matching an empty
    // input. On false, guid stays as the caller passed it.
    if (!m_current || m_current->getName() != name || m_current->getPassword().empty()
        || m_current->getPassword() != password) {
        return false;
    }
    guid = m_current->getGuid();
    return true;
}

bool CUserConfig::getUserList(std::vector<UserInfoRecord*>& users)
{
    SharedLock lock(m_listMutex);
    // Copies the pointers, not the records: they stay owned here, and a later deleteUser or logout
    // frees them under the caller.
    users = m_users;
    return true;
}

bool CUserConfig::getUserCopy(UserInfoRecord& user, const std::string& guid)
{
    SharedLock lock(m_listMutex);
    for (const UserInfoRecord* record : m_users) {
        if (record->getGuid() == guid) {
            // Copied under the lock, so the result no longer depends on the record when that is
            // deleted later.
            user = record->copy();
            return true;
        }
    }
    return false;
}

bool CUserConfig::getUserCopyWithPermissions(UserInfoRecord& user, std::vector<std::string>& codes,
    const std::string& guid)
{
    SharedLock lock(m_listMutex);
    for (const UserInfoRecord* record : m_users) {
        if (record->getGuid() == guid) {
            user = record->copy();
            // This asks the service with the shared lock held, which keeps deleteUser from freeing
            // the record meanwhile but makes changes to the list wait. True means the user was
            // found; if the fetch fails, codes keeps its earlier content.
            record->getUserAllInfo(codes);
            return true;
        }
    }
    return false;
}

void CUserConfig::copyUsers(std::vector<UserInfoRecord>& users)
{
    SharedLock lock(m_listMutex);
    users.clear();
    for (const UserInfoRecord* record : m_users) {
        users.push_back(record->copy());
    }
}

void CUserConfig::copyUsersWithPermissions(std::vector<UserInfoRecord>& users,
    std::vector<std::vector<std::string>>& codes)
{
    SharedLock lock(m_listMutex);
    users.clear();
    codes.clear();
    for (const UserInfoRecord* record : m_users) {
        users.push_back(record->copy());
        // New for each user, so a failed fetch adds an empty list and codes[i] still belongs to
        // users[i]. There is one request per user, all under the shared lock.
        std::vector<std::string> held;
        record->getUserAllInfo(held);
        codes.push_back(std::move(held));
    }
}

UserInfoRecord* CUserConfig::getCurrentUser()
{
    // Waits for a log-in being completed on another thread, so the caller gets the user from
    // before or after it. The result can be null.
    Zyr_Guard guard(m_currentMutex);
    return m_current;
}

// With "User 1" cached, the base "User" gives "User 2". The name is not reserved: insertUserRecord
// checks it again and also refuses the fallback if it is still taken.
std::string CUserConfig::makeUniqueUserName(const std::string& base)
{
    SharedLock lock(m_listMutex);
    for (int n = 1; n <= kUniqueNameTries; ++n) {
        const std::string candidate = base + " " + std::to_string(n);
        if (!findFirst(std::string(), candidate)) {
            return candidate;
        }
    }
    return base + " " + std::to_string(kUniqueNameTries);
}

// Takes ownership of user, which may be null. The old record is retired under the list lock, since
// that lock guards m_retired.
void CUserConfig::replaceCurrentUser(UserInfoRecord* user)
{
    Zyr_Guard guard(m_currentMutex);
    if (m_current) {
        ExclusiveLock lock(m_listMutex);
        m_retired.push_back(m_current);
    }
    m_current = user;
}

// A record sits in just one of the three places, so none is deleted twice. Resetting the pointer
// and the lists lets logout, shutdown and the destructor call this one after another. Pointers
// handed out earlier are invalid afterwards.
void CUserConfig::freeAllRecords()
{
    Zyr_Guard guard(m_currentMutex);
    delete m_current;
    m_current = nullptr;
    ExclusiveLock lock(m_listMutex);
    for (UserInfoRecord* record : m_users) {
        delete record;
    }
    m_users.clear();
    for (UserInfoRecord* record : m_retired) {
        delete record;
    }
    m_retired.clear();
}

} // namespace clientframework
