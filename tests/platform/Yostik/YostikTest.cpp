/*
 * Drives the Zirk_ calls against a simulated site that is loaded from a JSON text with two
 * devices. The fixture gives each test a new state path and reloads the site, and the tests then
 * check start counting, log-in outcomes, pass-through answers and the handling of unterminated
 * fields. Failed calls return an invalid handle or -1, and the reason is read from
 * Zirk_GetLastError straight afterwards. The log-in table changes the site's state as it runs, so
 * its rows depend on their order.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Yostik/Yostik.h"

namespace {

// Two devices: one with a domain list and a lock after two wrong log-ins,
// one still waiting for activation.
const char* const kSite = R"({"devices":[
 {"id":"P1","guid":"G-P1","serial":"SER-P1","ipv4":"127.0.20.1","port":8000,"user":"admin","password":"right",
  "cloudDomains":"a.RailwayPatrolX.b","lockout":{"attempts":2,"minutes":30},"loginHandle":2001},
 {"id":"P2","guid":"G-P2","ipv4":"127.0.20.2","port":8000,"user":"admin","password":"x","activated":false,
  "loginHandle":2002}]})";

class YostikTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/yostik-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The state path is set before the site is loaded and lies in a new directory, so a test
        // does not pick up the state file of an earlier one.
        simsite::State::instance().setPath(std::string(pattern) + "/site-state.json");
        ASSERT_TRUE(simsite::Site::instance().loadText(kSite));
    }

    static ZIRK_LOGIN_INFO info(const char* address, std::uint16_t port, const char* user, const char* password)
    {
        ZIRK_LOGIN_INFO i;
        // strncpy writes no terminator when the text fills the given count. Stopping one byte
        // short leaves the last byte as the struct had it.
        std::strncpy(i.address, address, sizeof(i.address) - 1);
        i.port = port;
        i.loginMode = 2;
        std::strncpy(i.userName, user, sizeof(i.userName) - 1);
        std::strncpy(i.password, password, sizeof(i.password) - 1);
        return i;
    }
};

TEST_F(YostikTest, StartsAndStopsAreCounted)
{
    // Measured rather than assumed to be 0, so the checks hold even if something else in the
    // process has already started the library.
    const int before = Zirk_StartCountForTesting();
    EXPECT_EQ(Zirk_Init(), 0);
    EXPECT_EQ(Zirk_Init(), 0);
    EXPECT_EQ(Zirk_StartCountForTesting(), before + 2);
    EXPECT_EQ(Zirk_Fini(), 0);
    EXPECT_EQ(Zirk_Fini(), 0);
    EXPECT_EQ(Zirk_StartCountForTesting(), before);
    // Only with no other start outstanding is a further stop really one too many; otherwise it
    // would take away someone else's start.
    if (before == 0) {
        EXPECT_EQ(Zirk_Fini(), -1); // an extra stop is refused, the count stays at 0
        EXPECT_EQ(Zirk_StartCountForTesting(), 0);
    }
}

TEST_F(YostikTest, LogInOutcomesFollowTheSite)
{
    struct Row {
        const char* name;
        ZIRK_LOGIN_INFO login;
        int error; // ZIRK_NOERROR: a handle
        int attemptsLeft;
        bool locked;
    };
    // With a limit of two attempts, a wrong password leaves 1, a good log-in clears the count, a
    // wrong user name leaves 1 again, and the next failure locks the device for 30 minutes. The
    // last row shows that the lock is checked ahead of the password.
    const std::vector<Row> rows{
        {"unknown address", info("127.0.20.9", 8000, "admin", "right"), ZIRK_ERR_CONNECT, 0, false},
        {"wrong port", info("127.0.20.1", 8001, "admin", "right"), ZIRK_ERR_CONNECT, 0, false},
        {"not activated", info("127.0.20.2", 8000, "admin", "x"), ZIRK_ERR_NOT_ACTIVATED, 0, false},
        {"first wrong password", info("127.0.20.1", 8000, "admin", "wrong"), ZIRK_ERR_PASSWORD, 1, false},
        {"right password clears the count", info("127.0.20.1", 8000, "admin", "right"), ZIRK_NOERROR, 0, false},
        {"wrong user", info("127.0.20.1", 8000, "root", "right"), ZIRK_ERR_PASSWORD, 1, false},
        {"last attempt locks", info("127.0.20.1", 8000, "admin", "wrong"), ZIRK_ERR_LOCKED, 0, true},
        {"locked refuses the right password", info("127.0.20.1", 8000, "admin", "right"), ZIRK_ERR_LOCKED, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZIRK_LOGIN_RESULT result;
        const int handle = Zirk_Login(&row.login, &result);
        if (row.error == ZIRK_NOERROR) {
            // Asserted because the handle is used for the log-out below.
            ASSERT_GE(handle, 0);
            EXPECT_STREQ(result.serial, "SER-P1");
            EXPECT_EQ(Zirk_Logout(handle), 0);
            continue;
        }
        EXPECT_EQ(handle, ZIRK_INVALID_HANDLE);
        EXPECT_EQ(Zirk_GetLastError(), row.error);
        EXPECT_EQ(result.attemptsLeft, row.attemptsLeft);
        EXPECT_EQ(result.locked != 0, row.locked);
        if (row.locked) {
            EXPECT_EQ(result.lockedMinutes, 30);
        }
    }
}

TEST_F(YostikTest, PassThroughAnswersTheDomainsWithinTheBuffer)
{
    const ZIRK_LOGIN_INFO login = info("127.0.20.1", 8000, "admin", "right");
    ZIRK_LOGIN_RESULT result;
    const int handle = Zirk_Login(&login, &result);
    ASSERT_GE(handle, 0);

    ZIRK_PASSTHROUGH_REQUEST request;
    request.kind = 2;
    request.module = "DynamicCapability";
    request.command = "GetDomains";
    // Filled with 'z' so that the string comparison passes only if the call writes the terminator
    // itself.
    std::vector<char> buffer(64, 'z');
    ZIRK_PASSTHROUGH_REPLY reply;
    reply.answer = buffer.data();
    reply.answerSize = static_cast<std::uint32_t>(buffer.size());
    ASSERT_EQ(Zirk_PassThrough(handle, &request, &reply), 0);
    EXPECT_STREQ(buffer.data(), "a.RailwayPatrolX.b");
    // The length leaves out the terminator: 18 for this text.
    EXPECT_EQ(reply.answerLength, std::strlen("a.RailwayPatrolX.b"));

    // A buffer too small gets the answer cut, still terminated.
    reply.answerSize = 5;
    ASSERT_EQ(Zirk_PassThrough(handle, &request, &reply), 0);
    // Of the 5 bytes, 4 hold text and the last holds the terminator.
    EXPECT_STREQ(buffer.data(), "a.Ra");

    reply.answer = nullptr;
    EXPECT_EQ(Zirk_PassThrough(handle, &request, &reply), -1);
    EXPECT_EQ(Zirk_GetLastError(), ZIRK_ERR_BUFFER);

    EXPECT_EQ(Zirk_Logout(handle), 0);
    // The buffer is put back so that the closed handle is the only thing wrong with this call.
    reply.answer = buffer.data();
    EXPECT_EQ(Zirk_PassThrough(handle, &request, &reply), -1);
    EXPECT_EQ(Zirk_GetLastError(), ZIRK_ERR_INVALID_HANDLE);
    EXPECT_EQ(Zirk_Logout(handle), -1);
}

TEST_F(YostikTest, FieldsWithoutTerminatorAreReadWithinTheirWidth)
{
    ZIRK_LOGIN_INFO login;
    // memset fills each field to its last byte, leaving no terminator. The read must stop at the
    // field's width, and the resulting address matches no device, hence the connect error.
    std::memset(login.address, '1', sizeof(login.address));
    std::memset(login.userName, 'u', sizeof(login.userName));
    std::memset(login.password, 'p', sizeof(login.password));
    ZIRK_LOGIN_RESULT result;
    EXPECT_EQ(Zirk_Login(&login, &result), ZIRK_INVALID_HANDLE);
    EXPECT_EQ(Zirk_GetLastError(), ZIRK_ERR_CONNECT);
    EXPECT_EQ(Zirk_Login(nullptr, &result), ZIRK_INVALID_HANDLE);
    EXPECT_EQ(Zirk_GetLastError(), ZIRK_ERR_PARAM);
}

} // namespace
