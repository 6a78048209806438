// The automatic log-in against the service of this process.

#include <string>

#include "platform/Base/Error.h"
#include "src/Calvia/FW/login/AutoLogin.h"
#include "tests/src/Calvia/FW/login/service/LoginServiceFixture.h"

using namespace logintest;

namespace {

// Differs from kPassword, so the old and new digests can be told apart in the remembered record.
constexpr char kNewPassword[] = "Newpass12";

class AutoLoginTest : public LoginServiceTest {};

TEST_F(AutoLoginTest, NobodyRememberedSendsNothing)
{
    // The fixture's SetUp clears the remembered record, so there is no user to load.
    EXPECT_FALSE(users()->loadUserList());
    // Marks the end of the service log, so that only requests made by autoLogin are counted.
    const std::size_t from = logNow();
    EXPECT_FALSE(clientframework::autoLogin());
    EXPECT_EQ(requestsSince("framework/users/login", from), 0u);
    EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 0u);
}

TEST_F(AutoLoginTest, TheRememberedUserLogsInWithItsStoredDigest)
{
    registerSuperUser();
    ASSERT_TRUE(users()->loadUserList());
    // Registering also logs in, so the sink is emptied to let the count below cover the automatic
    // log-in alone.
    sink().clear();
    EXPECT_TRUE(clientframework::autoLogin());
    ASSERT_NE(users()->getCurrentUser(), nullptr);
    EXPECT_EQ(users()->getCurrentUser()->getName(), acceptance::kAdminName);
    EXPECT_FALSE(users()->getCurrentUser()->getGuid().empty());
    EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 1u);
}

TEST_F(AutoLoginTest, APasswordChangedElsewhereFailsWithTheServicePair)
{
    registerSuperUser();
    // Keeps a copy of the record with the old digest, because a password change made through this
    // client updates the saved one.
    clientframework::LocalUserRecord remembered;
    ASSERT_TRUE(clientframework::LocalUserRecord::load(remembered));
    // Another client changes the password; this machine still remembers
    // the old digest.
    ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
    ASSERT_TRUE(users()->getCurrentUser()->modifyPassword(digest(kPassword), digest(kNewPassword)));
    users()->logout();
    // Puts the old record back in place of the updated one, as a machine that never heard of the
    // change would have it.
    clientframework::LocalUserRecord::clear();
    clientframework::LocalUserRecord::insert(remembered);
    ASSERT_TRUE(preLogin());
    ASSERT_TRUE(users()->loadUserList());
    sink().clear();

    EXPECT_FALSE(clientframework::autoLogin());
    // Read directly after the failed log-in, before another call can replace the last error.
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    EXPECT_EQ(error.module, 1);
    EXPECT_EQ(error.code, 452);
    EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 0u);
}

TEST_F(AutoLoginTest, APasswordChangedHereIsRememberedForTheNextStart)
{
    registerSuperUser();
    ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
    ASSERT_TRUE(users()->getCurrentUser()->modifyPassword(digest(kPassword), digest(kNewPassword)));
    clientframework::LocalUserRecord remembered;
    ASSERT_TRUE(clientframework::LocalUserRecord::load(remembered));
    EXPECT_EQ(remembered.Password, digest(kNewPassword));
    EXPECT_EQ(remembered.Name, acceptance::kAdminName);

    // The next start: nobody logged in, the remembered user logs in.
    users()->logout();
    // Logging out ended the session, so the pre-log-in data is fetched again before the next
    // log-in, as at a real start.
    ASSERT_TRUE(preLogin());
    ASSERT_TRUE(users()->loadUserList());
    sink().clear();
    EXPECT_TRUE(clientframework::autoLogin());
    EXPECT_EQ(systemLogs(Dorvane::CLocalLogManager::kSystemLogIn), 1u);
}

TEST_F(AutoLoginTest, AnotherUsersPasswordChangeLeavesTheRememberedLogInAlone)
{
    registerSuperUser();
    ASSERT_TRUE(users()->login(acceptance::kAdminName, digest(kPassword)));
    UserInfoRecord* other = addOperator();
    ASSERT_NE(other, nullptr);
    // The super user changes another user's password here and passes an empty old digest. The
    // remembered record belongs to the super user and must keep its name and digest.
    ASSERT_TRUE(other->modifyPassword(std::string(), digest(kNewPassword)));
    clientframework::LocalUserRecord remembered;
    ASSERT_TRUE(clientframework::LocalUserRecord::load(remembered));
    EXPECT_EQ(remembered.Name, acceptance::kAdminName);
    EXPECT_EQ(remembered.Password, digest(kPassword));
}

} // namespace
