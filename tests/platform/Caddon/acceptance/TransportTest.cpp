// What every reply looks like on the wire: tunnelled methods, raw and
// percent-encoded SIDs, 404 for unknown paths, exact lengths, content types,
// and the refusal of browser-made requests.

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;

namespace {

// Sends hand-built HTTP requests to a running service and checks the status, result code and
// framing of the raw replies. The fixture registers an administrator and logs a raw session in,
// and that session then makes the SIDs the requests carry. A table of requests goes through one
// loop, which compares what differs from row to row and then puts each reply through the same
// envelope checks. A second test sends two requests as one string and searches the joined reply
// text.
const std::string kPrefix = "/atelon/v1/";

class TransportTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the account has to exist before the raw session can log
        // in with its name and password.
        AcceptanceTest::SetUp();
        registerAdmin();
        ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    }
    // A SID of the raw session whose text holds `mark` (Base64 gives one
    // within a few tries).
    std::string sidWith(char mark)
    {
        // The offset runs from 0 to 59 and then starts over, so the time passed in is less than a
        // minute ahead of the server's clock. At second = 60 the offset is 0 again, with the clock
        // read anew.
        for (int second = 0; second < 200; ++second) {
            const std::string sid = raw.sid(raw.serverNow() + second % 60);
            if (sid.find(mark) != std::string::npos) {
                return sid;
            }
        }
        // Empty means that no try held the mark. Callers assert on this before building rows,
        // because the blank row searches its encoded SID for "%2B" and replaces it there.
        return std::string();
    }
    CRawSession raw{"transport"};
};

TEST_F(TransportTest, RepliesOnTheWire)
{
    // This one SID goes into several rows that expect 0-0, so the table relies on a SID being
    // accepted more than once.
    const std::string sid = raw.sid(raw.serverNow());
    const std::string plus = sidWith('+');
    ASSERT_FALSE(plus.empty());
    const std::string slash = sidWith('/');
    ASSERT_FALSE(slash.empty());
    const std::string userList = "{\"userInfo\":{}}";

    struct Row {
        const char* name;
        std::string method;
        std::string target;
        std::string body;
        std::map<std::string, std::string> headers;
        int status;
        // Empty where the row fixes no exact code; the loop then still demands that the reply
        // carries some code.
        std::string code;
    };
    // The user list is reached by a real GET and by POST with MT=GET on either side of the SID,
    // all expecting 0-0. The blank row swaps the first "%2B" of a good SID for "%20", so one
    // changed character must turn 0-0 into 1-401, still under status 200.
    const Row rows[] = {
        {"POST", "POST", kPrefix + "framework/users/time", "", {}, 200, "0-0"},
        {"GET", "GET", kPrefix + "framework/users?SID=" + percentEncode(sid), userList, {}, 200, "0-0"},
        {"POST with MT=GET", "POST", kPrefix + "framework/users?MT=GET&SID=" + percentEncode(sid), userList, {}, 200,
            "0-0"},
        {"MT before SID or after", "POST", kPrefix + "framework/users?SID=" + percentEncode(sid) + "&MT=GET", userList,
            {}, 200, "0-0"},
        {"POST with MT=DELETE", "POST", kPrefix + "framework/users?MT=DELETE&SID=" + percentEncode(sid),
            "{\"userList\":{\"guidList\":[\"00000000-0000-0000-0000-000000000000\"]}}", {}, 200, ""},
        {"raw SID", "POST", kPrefix + "framework/users/keepalive?SID=" + sid, "", {}, 200, "0-0"},
        {"percent-encoded SID", "POST", kPrefix + "framework/users/keepalive?SID=" + percentEncode(sid), "", {}, 200,
            "0-0"},
        {"raw SID with a +", "POST", kPrefix + "framework/users/keepalive?SID=" + plus, "", {}, 200, "0-0"},
        {"encoded SID with a +", "POST", kPrefix + "framework/users/keepalive?SID=" + percentEncode(plus), "", {}, 200,
            "0-0"},
        {"raw SID with a /", "POST", kPrefix + "framework/users/keepalive?SID=" + slash, "", {}, 200, "0-0"},
        {"+ read as a blank", "POST",
            kPrefix + "framework/users/keepalive?SID=" + percentEncode(plus).replace(percentEncode(plus).find("%2B"), 3, "%20"),
            "", {}, 200, "1-401"},
        {"unquoted charset", "POST", kPrefix + "framework/users?MT=GET&SID=" + percentEncode(sid), userList,
            {{"Content-Type", "application/json; charset=UTF-8"}}, 200, "0-0"},
        {"unknown path", "POST", kPrefix + "framework/nothing", "", {}, 404, "1-404"},
        {"outside the prefix", "POST", "/other/v1/framework/users/time", "", {}, 404, "1-404"},
        {"route with a tail", "POST", kPrefix + "framework/users/time/extra", "", {}, 404, "1-404"},
        {"route under another method", "POST", kPrefix + "framework/permissions/items?SID=" + percentEncode(sid), "",
            {}, 404, "1-404"},
        {"unknown method", "PUT", kPrefix + "framework/users/time", "", {}, 404, "1-404"},
        {"Origin", "POST", kPrefix + "framework/users/time", "", {{"Origin", "http://127.0.0.1"}}, 403, ""},
        {"foreign Host", "POST", kPrefix + "framework/users/time", "", {{"Host", "example.com"}}, 403, ""},
        {"no Host", "POST", kPrefix + "framework/users/time", "", {{"Host", ""}}, 403, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RawReply reply = rawRequest(service.httpPort(), row.method, row.target, row.body, row.headers);
        // Without a reply the checks below mean nothing, so this ends the whole test and the
        // remaining rows do not run.
        ASSERT_TRUE(reply.ok);
        EXPECT_EQ(reply.status, row.status);
        if (!row.code.empty()) {
            EXPECT_EQ(reply.code(), row.code);
        }
        // Every reply: an envelope, its exact length, never chunked.
        EXPECT_FALSE(reply.body.empty());
        EXPECT_EQ(reply.header("content-length"), std::to_string(reply.body.size()));
        EXPECT_EQ(reply.header("transfer-encoding"), "");
        EXPECT_EQ(reply.header("content-type"), protocol::contract::kJsonReplyContentType);
        EXPECT_FALSE(reply.code().empty());
        // The message may be empty only beside code 0-0; a reply with another code has to explain
        // itself.
        EXPECT_FALSE(testpeer::jsonField(reply.body, "", "msg").empty() && reply.code() != "0-0");
    }
}

// Two requests on one connection: keep-alive, and each reply framed exactly.
TEST_F(TransportTest, TwoRequestsOnOneConnection)
{
    // Content-Length: 0 marks where this request ends, so the bytes that follow start the next
    // one. The Host names the local address and port, since a foreign Host is refused with 403.
    const std::string one = "POST " + kPrefix + "framework/users/time HTTP/1.1\r\nHost: 127.0.0.1:"
        + std::to_string(service.httpPort()) + "\r\nContent-Length: 0\r\n\r\n";
    // HTTP/1.1 keeps a connection open by default; Connection: close on the last request asks the
    // service to end it after that reply.
    const std::string closing = "POST " + kPrefix + "framework/users/preinfo HTTP/1.1\r\nHost: 127.0.0.1:"
        + std::to_string(service.httpPort()) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const std::string replies = rawExchange(service.httpPort(), one + closing, 5000);
    std::size_t count = 0;
    // Counts status lines in the joined text; going on from at + 1 keeps the same match from being
    // found twice.
    for (std::size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos;
         at = replies.find("HTTP/1.1 200", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
    // Each text belongs to a different route's reply, so two answers to the same request would not
    // pass.
    EXPECT_NE(replies.find("serverTime"), std::string::npos);
    EXPECT_NE(replies.find("preInfo"), std::string::npos);
}

} // namespace
