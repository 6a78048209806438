// The user configuration and its records against the service started in
// this process, with the client's local database in a temporary user-data
// root: log-in and registration, the saved log-in, user changes on the
// service and what the cache keeps of them.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Singleton.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/PermissionController.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

using namespace acceptance;
using clientframework::CSessionManager;
using clientframework::CSwitchUserMgr;
using clientframework::CSwitchUserMgrObserver;
using clientframework::CUserConfig;
using clientframework::LocalUserRecord;
namespace contract = protocol::contract;

namespace {

using Pair = std::pair<int, int>;

// Registration, log-in and password changes through the configuration take this digest. The plain
// text is needed only for CRawSession::login.
std::string digest(const std::string& plain)
{
    return contract::PasswordDigest(plain);
}

// The module part is fixed, so func alone tells the codes of these tests apart. code(2) is the
// code that checkFunPermission(1, 2) asks about in the view test.
std::string code(int func)
{
    return contract::PermissionCodeText(contract::kPermissionModule, func);
}

// The start-up's part before a log-in: the pre-log-in information into the
// session and the clock.
bool preLogin()
{
    protocol::PreInfoData info;
    // A failed request returns before the session or the clock is touched, so both keep what they
    // had.
    if (!clientframework::CPreInfoComm::Request(info, 0)) {
        return false;
    }
    // The session needs this before a log-in or prepareClientPublicKey, because it supplies the
    // service's public key. The tests therefore call preLogin again after each log-out that a
    // log-in follows.
    CSessionManager::getInstance()->setPreInfo(info.preInfo);
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));
    return true;
}

// Collects the notices meant for the pages. Registration lasts as long as the object, and the
// destructor unregisters synchronously before the members go. onNotify and received() share
// m_seen, so both take the mutex.
class PageObserver final : public CSwitchUserMgrObserver {
public:
    PageObserver() { CSwitchUserMgr::Instance()->RegisterObserver(this); }
    ~PageObserver() { CSwitchUserMgr::Instance()->SyncUnregisterObserver(this); }
    void onNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(param);
    }
    std::vector<Param> received()
    {
        // The flush delivers notices still waiting in the loop, so an empty result really means
        // that none was sent. It comes before the lock because onNotify takes the same mutex.
        testpeer::flushNotifyLoop();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<Param> m_seen;
};

// The counterpart of PageObserver for the notifier of the logic layer. It keeps only the kind of
// each notice, which is enough to count them and compare them in order.
class LogicObserver final : public quarrin::ISwitchUserNotifyMgrObserver {
public:
    LogicObserver() { Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().RegisterObserver(this); }
    ~LogicObserver() { Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().SyncUnregisterObserver(this); }
    void onNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kinds.push_back(param.kind);
    }
    std::vector<int> received()
    {
        testpeer::flushNotifyLoop();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_kinds;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_kinds;
};

// Each test gets a new CUserConfig, no saved log-in and pre-log-in information already fetched, so
// a test can register or log in at once. The service and the log helpers come from the base
// fixture.
class UserConfigTest : public testsupport::WithUserData<AcceptanceTest> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ready);
        AcceptanceTest::SetUp();
        // Removes a log-in saved earlier; otherwise loadUserList could find a user in a test that
        // expects none.
        LocalUserRecord::clear();
        users = std::make_unique<CUserConfig>();
        ASSERT_TRUE(preLogin());
    }
    void TearDown() override
    {
        // The configuration is shut down and destroyed before the base fixture is taken down, so
        // it does not outlive what it was set up on.
        users->shutdown();
        users.reset();
        AcceptanceTest::TearDown();
    }

    // The super user registered through the configuration, then a fresh
    // log-in with it.
    void registerAndRelogin()
    {
        // Registration alone sends no switch notice, while the log-in that follows sends one.
        // Tests that count notices after this helper start from one, not two.
        ASSERT_TRUE(users->registerAndLogin(kAdminName, digest(kAdminPassword)));
        users->logout();
        ASSERT_TRUE(preLogin());
        ASSERT_TRUE(users->login(kAdminName, digest(kAdminPassword)));
    }

    // A user made the way the administration page makes one.
    UserInfoRecord* addUser(const std::string& name, const std::string& plain, int type)
    {
        // Two steps: insertUserRecord applies the local rules and puts a record without a guid
        // into the cache, then addUser sends it to the service, which gives it its guid. If the
        // second step fails, this returns null but the local record stays in the cache.
        UserInfoRecord* record = users->insertUserRecord(name, digest(plain), type);
        if (!record || !record->addUser(name, digest(plain), type)) {
            ADD_FAILURE() << "adding " << name << " failed: " << lastPair().first << "-" << lastPair().second;
            return nullptr;
        }
        return record;
    }

    // The user as the service has it now.
    protocol::UserInfo serviceUser(const std::string& guid)
    {
        protocol::UserInfo info;
        // Asks the service directly, past the cache, and so needs a running session. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value; after a failure the
        // caller gets a default record.
        EXPECT_TRUE(clientframework::CGetUserAllInfoComm::Request(info, guid)) << guid;
        return info;
    }

    std::vector<std::string> heldCodes(const std::string& guid)
    {
        // Sorted as text, so that a comparison does not depend on the order in which the service
        // lists the codes. Expected lists must be in the same order.
        std::vector<std::string> codes = serviceUser(guid).validPermissionList;
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    // Logs `name` in from scratch (no remembered user).
    bool relogin(const std::string& name, const std::string& plain)
    {
        // The log-out drops the cached records, so pointers taken before this call must be looked
        // up again. If preLogin fails, the log-in is not tried.
        users->logout();
        return preLogin() && users->login(name, digest(plain));
    }

    std::unique_ptr<CUserConfig> users;
};

TEST_F(UserConfigTest, RegistrationAndLogInFillTheUserAndTellThePagesOnlyAfterALogIn)
{
    // Both observers are registered before the registration, so the empty lists checked after it
    // show that it sent nothing.
    PageObserver pages;
    LogicObserver logic;
    EXPECT_FALSE(users->loadUserList()); // nothing saved yet
    EXPECT_EQ(users->getCurrentUser(), nullptr);

    ASSERT_TRUE(users->registerAndLogin(kAdminName, digest(kAdminPassword)));
    UserInfoRecord* current = users->getCurrentUser();
    ASSERT_NE(current, nullptr);
    // A copy, because the record behind current does not survive the log-out below, while the guid
    // is compared in both rounds.
    const std::string guid = current->getGuid();
    EXPECT_FALSE(guid.empty());
    EXPECT_EQ(current->getName(), kAdminName);
    EXPECT_EQ(current->getType(), kLocalSuperUser);
    ASSERT_NE(users->findUser(guid), nullptr);
    // The current user and the cached entry with the same guid are separate objects. The
    // difference matters later: the current user keeps its password digest, the cached entry does
    // not.
    EXPECT_NE(users->findUser(guid), current); // a record of its own
    // Registration also writes the log-in to the local database, with the digest and not the plain
    // password. loadUserList reads it at the next start.
    LocalUserRecord saved;
    ASSERT_TRUE(LocalUserRecord::load(saved));
    EXPECT_EQ(saved.GUID, guid);
    EXPECT_EQ(saved.Name, kAdminName);
    EXPECT_EQ(saved.Password, digest(kAdminPassword));
    EXPECT_TRUE(pages.received().empty());
    EXPECT_TRUE(logic.received().empty());

    // Two rounds show that the cycle can be repeated and that each log-in adds exactly one notice:
    // one in total after round 0, two after round 1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(users->logout());
        EXPECT_EQ(users->getCurrentUser(), nullptr);
        std::vector<UserInfoRecord*> cached;
        users->getUserList(cached);
        EXPECT_TRUE(cached.empty());
        EXPECT_FALSE(CSessionManager::getInstance()->isRunning());

        ASSERT_TRUE(preLogin());
        ASSERT_TRUE(users->login(kAdminName, digest(kAdminPassword)));
        ASSERT_NE(users->getCurrentUser(), nullptr);
        EXPECT_EQ(users->getCurrentUser()->getGuid(), guid);
        EXPECT_TRUE(CSessionManager::getInstance()->isRunning());
        EXPECT_NE(users->findUser(guid), nullptr);
        const auto seen = pages.received();
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(seen.back().kind, CSwitchUserMgrObserver::kUpdateFrame);
        EXPECT_EQ(seen.back().userName, kAdminName);
        // The parentheses build a vector of round + 1 equal entries; braces would make a list of
        // two numbers instead.
        EXPECT_EQ(logic.received(), std::vector<int>(round + 1, quarrin::ISwitchUserNotifyMgrObserver::kUpdateFrame));
    }
}

TEST_F(UserConfigTest, RefusedLogInKeepsTheRememberedUser)
{
    PageObserver pages;
    registerAndRelogin();
    const std::string guid = users->getCurrentUser()->getGuid();
    // The log-out empties the memory but leaves the saved log-in in the database, so the load
    // below can still find it.
    users->logout();

    // The start-up: the saved log-in is the current user, and grants nothing.
    ASSERT_TRUE(users->loadUserList());
    UserInfoRecord* remembered = users->getCurrentUser();
    ASSERT_NE(remembered, nullptr);
    EXPECT_EQ(remembered->getGuid(), guid);
    EXPECT_EQ(remembered->getName(), kAdminName);
    // The user is a super user on the service, yet the remembered record is only an operator. A
    // super user passes permission checks without the service being asked, so the real type must
    // wait until a log-in confirms it.
    EXPECT_EQ(remembered->getType(), kLocalOperator);
    EXPECT_FALSE(users->hasPermission(code(14)));

    ASSERT_TRUE(preLogin());
    EXPECT_FALSE(users->login(kAdminName, digest("wrong")));
    EXPECT_EQ(lastPair(), Pair(1, 452));
    // Compares the pointers: the refused log-in must leave the same object in place, not an equal
    // copy.
    EXPECT_EQ(users->getCurrentUser(), remembered);
    EXPECT_EQ(remembered->getName(), kAdminName);
    EXPECT_FALSE(CSessionManager::getInstance()->isRunning());
    EXPECT_EQ(pages.received().size(), 1u); // the re-login's only

    // The pre-session is still good for the right password.
    ASSERT_TRUE(users->login(kAdminName, digest(kAdminPassword)));
    // The type rises from operator to super user only now, after the service has accepted the
    // password.
    EXPECT_EQ(users->getCurrentUser()->getType(), kLocalSuperUser);
}

TEST_F(UserConfigTest, LogInWithoutSInfoIsNotSent)
{
    ASSERT_TRUE(users->registerAndLogin(kAdminName, digest(kAdminPassword)));
    users->logout();
    ASSERT_TRUE(preLogin());
    // The log grows through the whole test, so its present length is kept and only text written
    // after it is counted.
    const std::size_t from = serviceLogText().size();
    // A name holding "," makes no sInfo.
    EXPECT_FALSE(users->login("ad,min", digest(kAdminPassword)));
    EXPECT_EQ(lastPair(), Pair(17, 6));
    EXPECT_FALSE(users->registerAndLogin("ad,min", digest(kAdminPassword)));
    EXPECT_EQ(lastPair(), Pair(17, 6));
    // The pair (17, 6) comes from the client itself: no log-in or registration request reached the
    // service for either call.
    EXPECT_EQ(countLinesInLog("framework/users/login", from), 0u);
    EXPECT_EQ(countLinesInLog("framework/users/register", from), 0u);
}

// With the client's clock off, the log-in is answered 12; the clock is
// synchronised and a new sInfo made, so the second sending succeeds.
TEST_F(UserConfigTest, LogInWithAStaleClockIsRebuiltOnce)
{
    ASSERT_TRUE(users->registerAndLogin(kAdminName, digest(kAdminPassword)));
    // Ten minutes slow, then ten minutes fast, so the correction is shown to work in both
    // directions.
    for (const int offset : {-600, 600}) {
        SCOPED_TRACE(offset);
        users->logout();
        ASSERT_TRUE(preLogin());
        // preLogin has just set the clock from the service, so this is the right time against
        // which the correction is measured.
        const std::int64_t good = CServerTime::getInstance()->now();
        CServerTime::getInstance()->setServerTime(good + offset);
        EXPECT_TRUE(users->login(kAdminName, digest(kAdminPassword)));
        // Shows that the clock itself was put right and not only that the log-in passed. The two
        // seconds allow for rounding and for the time the log-in took, since good stays fixed
        // while now() runs on.
        EXPECT_LE(std::llabs(CServerTime::getInstance()->now() - good), 2);
    }
}

TEST_F(UserConfigTest, PreparedClientKeyServesTheNextLogInOnce)
{
    ASSERT_TRUE(users->registerAndLogin(kAdminName, digest(kAdminPassword)));
    users->logout();
    ASSERT_TRUE(preLogin());
    // Must follow preLogin, because the key is derived from the service key held in the session.
    ASSERT_TRUE(users->prepareClientPublicKey());
    EXPECT_FALSE(users->pendingClientPublicKeyForTesting().empty());
    ASSERT_TRUE(users->login(kAdminName, digest(kAdminPassword)));
    // The log-in has used the key up, so a later log-in cannot send the same one again.
    EXPECT_TRUE(users->pendingClientPublicKeyForTesting().empty());
    EXPECT_TRUE(users->hasPermission(code(14)));
}

// A prepared key belongs to the service key it was derived from: against a
// restarted service (a new key pair) the log-in makes its own and succeeds
// the first time. A registration or a log-out drops a prepared key too.
TEST_F(UserConfigTest, PreparedClientKeyServesOnlyTheServiceKeyItWasMadeFor)
{
    ASSERT_TRUE(users->prepareClientPublicKey());
    ASSERT_TRUE(users->registerAndLogin(kAdminName, digest(kAdminPassword)));
    EXPECT_TRUE(users->pendingClientPublicKeyForTesting().empty()) << "registration";

    // The session still holds the service key from SetUp, so a key can be prepared here without
    // another preLogin.
    ASSERT_TRUE(users->prepareClientPublicKey());
    users->logout();
    EXPECT_TRUE(users->pendingClientPublicKeyForTesting().empty()) << "log-out";

    ASSERT_TRUE(preLogin());
    ASSERT_TRUE(users->prepareClientPublicKey());
    const std::string oldServerKey = CSessionManager::getInstance()->getServerPublicKey();
    // Restarting on the same folder keeps the registered super user, so only the key pair differs
    // and the log-in below can still succeed.
    const std::string folder = service.folder();
    service.stop();
    ASSERT_TRUE(service.start(folder));
    // The restarted service may listen on another port, so the client is pointed at it before the
    // next request.
    pointClientAt(service.httpPort());
    ASSERT_TRUE(preLogin());
    // A guard: if the service had kept its key, the prepared key would still fit and the rest
    // would prove nothing.
    ASSERT_NE(CSessionManager::getInstance()->getServerPublicKey(), oldServerKey);
    const std::size_t from = serviceLogText().size();
    EXPECT_TRUE(users->login(kAdminName, digest(kAdminPassword)));
    // One line means that the first request was accepted. A log-in sent with the old key and then
    // repeated would leave two.
    EXPECT_EQ(countLinesInLog("framework/users/login", from), 1u);
    EXPECT_TRUE(users->pendingClientPublicKeyForTesting().empty());
    EXPECT_TRUE(users->hasPermission(code(14)));
}

TEST_F(UserConfigTest, UserChangesReachTheServiceAndTheRecord)
{
    registerAndRelogin();
    UserInfoRecord* op = addUser("op1", "Op-pass-1", kLocalOperator);
    ASSERT_NE(op, nullptr);
    const std::string guid = op->getGuid();
    ASSERT_FALSE(guid.empty());
    EXPECT_EQ(serviceUser(guid).sname, "op1");
    // The numbers differ between the two sides: the local operator, 2, is sent as 3, so the
    // comparison uses the protocol's constant.
    EXPECT_EQ(serviceUser(guid).type, protocol::kUserTypeOperator);
    EXPECT_EQ(users->findUserByName("op1"), op);

    // Rename, then retype.
    ASSERT_TRUE(op->modifyUserNameAndType("op1b", kLocalOperator, true));
    EXPECT_EQ(op->getName(), "op1b");
    EXPECT_EQ(serviceUser(guid).sname, "op1b");
    // The name is unchanged, so this also shows that a user's own name does not count as taken.
    // The type goes back to operator below, as the later steps log in as one.
    ASSERT_TRUE(op->modifyUserNameAndType("op1b", kLocalAdministrator, true));
    EXPECT_EQ(op->getType(), kLocalAdministrator);
    EXPECT_EQ(serviceUser(guid).type, protocol::kUserTypeAdministrator);
    ASSERT_TRUE(op->modifyUserNameAndType("op1b", kLocalOperator, true));

    // Password: a reset by the super user; the new one logs in.
    ASSERT_TRUE(op->modifyPassword("", digest("New-pass-2")));
    EXPECT_TRUE(op->getPassword().empty()); // another user's: not kept
    {
        // A session independent of the client under test, so the new password is proved without
        // logging the super user out. The block ends that session before the test goes on.
        CRawSession raw("users-raw");
        EXPECT_EQ(raw.login(service.httpPort(), "op1b", "New-pass-2"), contract::kSuccessCode);
    }

    // Permissions: held {B, C}, wanted {A, B}: A granted, C withdrawn.
    const std::string a = code(2), b = code(3), c = code(11);
    // Nothing is held yet, so both codes are granted. This sets up the mixed case below, where one
    // code is added, one is kept and one is withdrawn.
    ASSERT_TRUE(op->modifyUserPermissions({b, c}));
    EXPECT_EQ(heldCodes(guid), (std::vector<std::string>{b, c}));
    std::vector<std::string> seen;
    ASSERT_TRUE(op->getUserAllInfo(seen));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, heldCodes(guid));
    ASSERT_TRUE(op->modifyUserPermissions({a, b}));
    std::vector<std::string> wanted{a, b};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(heldCodes(guid), wanted);

    // The super user's own record sends nothing.
    UserInfoRecord* super = users->findUser(users->getCurrentUser()->getGuid());
    ASSERT_NE(super, nullptr);
    const std::size_t from = serviceLogText().size();
    EXPECT_TRUE(super->modifyUserPermissions({a}));
    EXPECT_TRUE(super->modifyUserNameAndType(super->getName(), kLocalOperator, true));
    // The path with the guid would show reads as well as changes, so zero lines rule out both.
    EXPECT_EQ(countLinesInLog("framework/users/" + super->getGuid(), from), 0u);

    // Copies with their codes, as the administration page reads them.
    UserInfoRecord copy;
    std::vector<std::string> codes;
    ASSERT_TRUE(users->getUserCopyWithPermissions(copy, codes, guid));
    EXPECT_EQ(copy.getName(), "op1b");
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, wanted);

    // The operator's own session: what it holds, and nothing else, each
    // answer from one permissions request; an invalid code asks nobody.
    ASSERT_TRUE(relogin("op1b", "New-pass-2"));
    EXPECT_EQ(users->getCurrentUser()->getType(), kLocalOperator);
    // Taken after the log-in, so that requests made during it are not counted among those of the
    // checks.
    const std::size_t asked = serviceLogText().size();
    testpeer::CLogCapture log;
    EXPECT_TRUE(users->hasPermission(a));
    EXPECT_TRUE(users->hasPermission(b));
    EXPECT_FALSE(users->hasPermission(c));
    EXPECT_FALSE(users->hasPermission("1"));
    EXPECT_FALSE(users->hasPermission("1,2," + a));
    // Five checks but three requests: a, b and c are each asked. "1" lacks bit ten and "1,2,..."
    // has three parts, so both are refused and logged on the client.
    EXPECT_EQ(countLinesInLog("[route-framework/permissions]", asked), 3u);
    EXPECT_EQ(log.count("Permission Code is not valid. Permission code is [1]"), 1u);
    EXPECT_EQ(log.count("Permission Code is not valid. Permission code is [1,2," + a + "]"), 1u);
}

TEST_F(UserConfigTest, RefusedChangesLeaveRecordAndCacheAlone)
{
    registerAndRelogin();
    UserInfoRecord* op = addUser("op1", "Op-pass-1", kLocalOperator);
    ASSERT_NE(op, nullptr);
    const std::string guid = op->getGuid();

    // A taken name: refused, nothing changes.
    EXPECT_FALSE(op->modifyUserNameAndType(kAdminName, kLocalAdministrator, true));
    // Name and type are sent together and refused together: the free change to administrator is
    // not applied either.
    EXPECT_EQ(lastPair(), Pair(1, 453));
    EXPECT_EQ(op->getName(), "op1");
    EXPECT_EQ(op->getType(), kLocalOperator);
    EXPECT_EQ(users->findUserByName("op1"), op);
    EXPECT_EQ(serviceUser(guid).sname, "op1");
    EXPECT_EQ(serviceUser(guid).type, protocol::kUserTypeOperator);

    // A second user of a taken name is refused before the service is asked.
    EXPECT_EQ(users->insertUserRecord("op1", digest("x"), kLocalOperator), nullptr);
    // The same 453 as above, but with 2 in front instead of 1: this refusal comes from the local
    // cache, the earlier one from the service.
    EXPECT_EQ(lastPair(), Pair(2, 453));

    // Held codes granted, then the operator logs in and tries to act.
    ASSERT_TRUE(op->modifyUserPermissions({code(2)}));
    ASSERT_TRUE(relogin("op1", "Op-pass-1"));
    // The log-in replaced the cached records, so op must not be used from here on and the record
    // is looked up by its guid.
    UserInfoRecord* self = users->findUser(guid);
    ASSERT_NE(self, nullptr);
    // Copies by value, so that the refused calls below cannot alter the reference they are
    // compared with.
    std::vector<UserInfoRecord> before;
    users->copyUsers(before);

    EXPECT_FALSE(self->modifyUserNameAndType("op9", kLocalAdministrator, true));
    EXPECT_EQ(self->getName(), "op1");
    EXPECT_EQ(self->getType(), kLocalOperator);
    EXPECT_FALSE(self->modifyPassword(digest("wrong-old"), digest("Other-3")));
    EXPECT_EQ(lastPair(), Pair(1, 456));
    EXPECT_FALSE(self->modifyUserPermissions({code(2), code(3)}));
    // The local insertion does not look at the rights of the logged-in user, so it succeeds. The
    // service then refuses the addition, and the record stays in the cache with an empty guid.
    UserInfoRecord* fresh = users->insertUserRecord("op2", digest("Op-pass-2"), kLocalOperator);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->addUser("op2", digest("Op-pass-2"), kLocalOperator));
    EXPECT_TRUE(fresh->getGuid().empty());
    EXPECT_FALSE(users->deleteUser(guid, "op1")); // itself
    EXPECT_EQ(lastPair(), Pair(2, 450));
    EXPECT_EQ(users->findUser(guid), self);

    std::vector<UserInfoRecord> after;
    users->copyUsers(after);
    ASSERT_EQ(after.size(), before.size() + 1); // the local op2 only
    // The new op2 record stands last, so the first before.size() entries can be compared index by
    // index.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].getGuid(), before[i].getGuid());
        EXPECT_EQ(after[i].getName(), before[i].getName());
        EXPECT_EQ(after[i].getType(), before[i].getType());
    }
    EXPECT_EQ(heldCodes(guid), (std::vector<std::string>{code(2)}));
    EXPECT_EQ(serviceUser(guid).sname, "op1");

    // The operator's own password, with the right old one, is its to change.
    EXPECT_TRUE(users->getCurrentUser()->modifyPassword(digest("Op-pass-1"), digest("Other-3")));
    EXPECT_EQ(users->getCurrentUser()->getPassword(), digest("Other-3"));
}

TEST_F(UserConfigTest, ReloadedListKeepsNoOtherPasswordAndOldPointersStayValid)
{
    registerAndRelogin();
    const std::string adminGuid = users->getCurrentUser()->getGuid();
    ASSERT_NE(addUser("op1", "Op-pass-1", kLocalOperator), nullptr);
    ASSERT_NE(addUser("adm2", "Adm-pass-2", kLocalAdministrator), nullptr);
    UserInfoRecord* before = users->findUserByName("op1");
    ASSERT_NE(before, nullptr);

    // While logged in, this reads the user list from the service. After a log-out, the same call
    // only restores the saved log-in.
    ASSERT_TRUE(users->loadUserList());
    std::vector<UserInfoRecord*> cached;
    users->getUserList(cached);
    ASSERT_EQ(cached.size(), 3u);
    for (const UserInfoRecord* record : cached) {
        SCOPED_TRACE(record->getName());
        // This holds for the super user's cached entry too, although the current user is the same
        // person and keeps a digest.
        EXPECT_TRUE(record->getPassword().empty());
        EXPECT_FALSE(record->getGuid().empty());
    }
    EXPECT_EQ(users->findUserByName("adm2")->getType(), kLocalAdministrator);
    EXPECT_EQ(users->findUserByName("op1")->getType(), kLocalOperator);
    EXPECT_EQ(users->findUser(adminGuid)->getType(), kLocalSuperUser);
    // Dropped by the reload, still readable until log-out.
    EXPECT_EQ(before->getName(), "op1");

    struct Row {
        const char* name;
        std::string password;
        bool found;
    };
    // Only the logged-in user with the right digest is found. The empty-password rows matter
    // because the cached records hold empty passwords, which must not count as a match.
    const Row rows[] = {
        {kAdminName, digest(kAdminPassword), true},
        {kAdminName, digest("wrong"), false},
        {kAdminName, "", false},
        {"op1", digest("Op-pass-1"), false},
        {"op1", "", false},
        {"adm2", digest("Adm-pass-2"), false},
        {"nobody", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.password);
        std::string guid = "untouched";
        EXPECT_EQ(users->findUserGuid(guid, row.name, row.password), row.found);
        // On failure the output keeps its old value, so callers must go by the return value and
        // not by an empty guid.
        EXPECT_EQ(guid, row.found ? adminGuid : "untouched");
    }

    // Deletion: on the service and out of the cache.
    const std::string opGuid = users->findUserByName("op1")->getGuid();
    ASSERT_TRUE(users->deleteUser(opGuid, "op1"));
    EXPECT_EQ(users->findUser(opGuid), nullptr);
    protocol::UserInfo gone;
    EXPECT_FALSE(clientframework::CGetUserAllInfoComm::Request(gone, opGuid));

    // Without the held codes nothing is computed, so nothing is sent.
    UserInfoRecord ghost(opGuid, "op1", "", kLocalOperator, 1);
    const std::size_t from = serviceLogText().size();
    EXPECT_FALSE(ghost.modifyUserPermissions({code(2)}));
    // The single method-2 line is the failed read of the held codes; a change would have been a
    // method-1 line.
    EXPECT_EQ(countLinesInLog("users/" + opGuid + " [route-framework/users/{guid}] [method-2]", from), 1u);
    EXPECT_EQ(countLinesInLog("users/" + opGuid + " [route-framework/users/{guid}] [method-1]", from), 0u);
}

// The whole road of a view's check: controller, permission manager, user
// configuration, service; a log-in of another user empties the cache.
TEST_F(UserConfigTest, ViewChecksFollowTheLoggedInUser)
{
    registerAndRelogin();
    UserInfoRecord* op = addUser("op1", "Op-pass-1", kLocalOperator);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(op->modifyUserPermissions({code(2)}));
    std::unique_ptr<Dorvane::CPermissionManager> manager(Dorvane::CPermissionManager::CreateInstance());
    // The manager borrows the configuration. It is a local of the test and so is destroyed before
    // TearDown resets users.
    manager->init(users.get());
    auto& controller = clientframework::CPermissionController::Instance();
    // Without this flush, the notice of the log-in in registerAndRelogin could arrive after the
    // connection below and make the count 2.
    testpeer::flushNotifyLoop(); // the log-in's own switch notice
    int switches = 0;
    const auto connection = QObject::connect(&controller, &clientframework::CPermissionController::signalSwitchUser,
        [&switches] { ++switches; });

    EXPECT_TRUE(controller.checkFunPermission14());
    EXPECT_TRUE(controller.checkFunPermission(1, 2));
    ASSERT_TRUE(relogin("op1", "Op-pass-1"));
    testpeer::flushNotifyLoop();
    EXPECT_EQ(switches, 1);
    // The super user's true for this check must be gone from the cache. The operator holds only
    // code(2), so 14 and 3 are refused and 2 passes.
    EXPECT_FALSE(controller.checkFunPermission14());
    EXPECT_TRUE(controller.checkFunPermission(1, 2));
    EXPECT_FALSE(controller.checkFunPermission(1, 3));
    // The controller is a singleton that outlives this test, while the lambda refers to the local
    // counter.
    QObject::disconnect(connection);
}

TEST_F(UserConfigTest, LocalInsertionRulesAndUniqueNames)
{
    // Before any log-in the cache is empty: only a super user goes in.
    EXPECT_EQ(users->insertUserRecord("op", "d", kLocalOperator), nullptr);
    EXPECT_EQ(lastPair(), Pair(2, 3));
    EXPECT_EQ(users->insertUserRecord("x", "d", 3), nullptr);
    // The cache is still empty here, yet the answer is (2, 1) and not (2, 3): the type range is
    // checked before the rule about the first user.
    EXPECT_EQ(lastPair(), Pair(2, 1));
    EXPECT_EQ(users->makeUniqueUserName("User"), "User 1");
    UserInfoRecord* first = users->insertUserRecord("root", "d", kLocalSuperUser);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getExtra(), -1);
    // A second super user is refused with the same pair as an operator in an empty cache.
    EXPECT_EQ(users->insertUserRecord("root2", "d", kLocalSuperUser), nullptr);
    EXPECT_EQ(lastPair(), Pair(2, 3));
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(users->insertUserRecord("User " + std::to_string(n), "d", kLocalOperator), nullptr);
    }
    EXPECT_EQ(users->makeUniqueUserName("User"), "User 4");
    for (int n = 4; n <= 50; ++n) {
        ASSERT_NE(users->insertUserRecord("User " + std::to_string(n), "d", kLocalOperator), nullptr);
    }
    // The numbers end at 50: with 1 to 50 all taken, "User 50" comes back again. Refusing a taken
    // name is left to insertUserRecord.
    EXPECT_EQ(users->makeUniqueUserName("User"), "User 50");
}

} // namespace
