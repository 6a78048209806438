/*
 * Tests the HTTP request path against the scripted peer: how a request record appears on the wire,
 * and how a reply ends up in the reply record or in the last error. Some tests pass a record
 * straight to CHTTPBreaker::filter; others use the request classes above it, where the SID is
 * added and a wrong clock is corrected. The last error, the session, the service clock and the
 * breaker's abnormal state are shared by the process, so the order of set-up steps matters within
 * a test.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Brantix/Brantix.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/PeerTest.h"

using namespace testpeer;
using Base::Error::ErrorCode;

namespace {

const std::string kKeepAlive = "/atelon/v1/framework/users/keepalive";
const std::string kPreInfo = "/atelon/v1/framework/users/preinfo";
const std::string kTime = "/atelon/v1/framework/users/time";

class HttpRequestTest : public PeerTest {
protected:
    void SetUp() override
    {
        resetPeer();
        Base::Error::ClearLastError();
    }
    // Also covers a test that an ASSERT has ended before its own call of stop.
    void TearDown() override { clientframework::CSessionManager::getInstance()->stop(); }

    // Fills in only what an exchange needs. Parameters, SID, content type and body stay empty, so
    // each test adds just what it is about.
    HttpRequestParam request(int method, const std::string& path) const
    {
        HttpRequestParam r;
        r.host = "127.0.0.1";
        r.port = s_peer->httpPort();
        r.method = method;
        r.path = path;
        return r;
    }
    // Enters at the breaker, which may refuse the request before the library is used. The library
    // object lives for this one exchange.
    static bool send(HttpResponseParam& response, const HttpRequestParam& r, int timeoutMs = 3000)
    {
        brantix::CBrantix library;
        return CHTTPBreaker::filter(library, response, r, timeoutMs);
    }

};

TEST_F(HttpRequestTest, RequestsReachThePeerAsTheRecordSays)
{
    struct Row {
        const char* name;
        int method;
        std::vector<std::string> params;
        std::string sid;
        std::string contentType;
        std::string wireMethod;
        std::string query; // as sent
        std::string wireContentType;
    };
    const std::string json = protocol::contract::kRequestContentType;
    // Methods 0 and 1 are a plain GET and POST. 2 and 3 both travel as POST with the real verb in
    // MT, and the unknown 7 falls back to GET without a marker. The query keeps a fixed order: the
    // caller's parameters, the marker, then the SID. In "ab+c/d=" the plus sign must become %2B,
    // since a raw one can be read as a space.
    const Row rows[] = {
        {"get", 0, {}, "", "", "GET", "", json},
        {"post", 1, {}, "", "", "POST", "", json},
        {"read marker alone", 2, {}, "", "", "POST", "MT=GET", json},
        {"delete marker then SID", 3, {}, "s1", "", "POST", "MT=DELETE&SID=s1", json},
        {"unknown method is a plain GET", 7, {}, "", "", "GET", "", json},
        {"caller params, marker, SID in order", 2, {"a=1", "b=2"}, "s2", "", "POST", "a=1&b=2&MT=GET&SID=s2", json},
        {"Base64 SID is percent-encoded", 1, {}, "ab+c/d=", "", "POST", "SID=ab%2Bc%2Fd%3D", json},
        {"caller's content type replaces the default", 1, {}, "", "text/plain", "POST", "", "text/plain"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_peer->clearRequests();
        HttpRequestParam r = request(row.method, kKeepAlive);
        r.params = row.params;
        r.sid = row.sid;
        r.contentType = row.contentType;
        // Sent with each method, GET included, and expected to arrive unchanged.
        r.body = "{\"x\":1}";
        HttpResponseParam response;
        ASSERT_TRUE(send(response, r));
        const auto seen = s_peer->requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, row.wireMethod);
        EXPECT_EQ(seen[0].path, kKeepAlive);
        // Without any parameters there must be no trailing question mark either.
        EXPECT_EQ(seen[0].target, row.query.empty() ? kKeepAlive : kKeepAlive + "?" + row.query);
        EXPECT_EQ(seen[0].contentType, row.wireContentType);
        EXPECT_EQ(seen[0].body, "{\"x\":1}");
        if (!row.sid.empty()) {
            // The peer decodes its parameters, so this compares with the original SID, while the
            // target above shows the encoded one.
            EXPECT_EQ(seen[0].param("SID"), row.sid);
        }
    }
}

TEST_F(HttpRequestTest, ReplyCheck)
{
    struct Row {
        const char* name;
        int status;
        std::string contentType;
        std::string body;
        bool ok;
        ErrorCode error; // last error when not ok
        ErrorCode code; // reply record's code when ok
        std::string keptBody; // reply record's body when ok
    };
    const std::string json = "application/json; charset=UTF-8";
    const std::string success = envelope("0-0");
    // The error half of the code decides: "3-0" succeeds and keeps {3, 0}, while "0-5" fails
    // although its module is 0. Only a reply recognised as JSON is examined. Further parameters
    // after the type do not prevent that, but upper-case spelling does, so "{broken" passes as raw
    // bytes there and fails under the usual type.
    const Row rows[] = {
        {"success", 200, json, success, true, {}, {0, 0}, success},
        {"module without error code is success", 200, json, envelope("3-0"), true, {}, {3, 0}, envelope("3-0")},
        {"service error", 200, json, envelope("1-450"), false, {1, 450}, {}, ""},
        {"module 0 error", 200, json, envelope("0-5"), false, {0, 5}, {}, ""},
        {"json with further parameters", 200, json + "; x=y", envelope("1-404"), false, {1, 404}, {}, ""},
        {"raw bytes are not examined", 200, "image/jpeg", std::string("\xFF\xD8\0\x01", 4), true, {}, {0, 0},
            std::string("\xFF\xD8\0\x01", 4)},
        {"upper-case json is raw", 200, "APPLICATION/JSON", "{broken", true, {}, {0, 0}, "{broken"},
        {"unparsable envelope fails", 200, json, "{broken", false, {2, protocol::kInvalidReplyCode}, {}, ""},
        {"http status", 404, json, "no", false, {64, 404}, {}, ""},
        {"empty 200 leaves the record as it was", 200, json, "", true, {}, {0, 0}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_peer->setHandler([&row](const RecordedRequest&) {
            Reply reply;
            reply.status = row.status;
            reply.contentType = row.contentType;
            reply.body = row.body;
            return reply;
        });
        HttpResponseParam response;
        Base::Error::ClearLastError();
        const bool ok = send(response, request(1, kKeepAlive));
        EXPECT_EQ(ok, row.ok);
        if (!row.ok) {
            EXPECT_EQ(Base::Error::GetLastError(), row.error);
            // After a failure the last error is the result, so the reply record is not looked at.
            continue;
        }
        EXPECT_EQ(response.code, row.code);
        EXPECT_EQ(response.body, row.keptBody);
        // A reply without a body leaves even the content type unset.
        EXPECT_EQ(response.contentType, row.body.empty() ? "" : row.contentType);
    }
}

TEST_F(HttpRequestTest, BreakerRefusesAllButTheExactPreInfoPathUntilAPreInfoParses)
{
    CPeerSession peer;
    s_peer->setHandler([&](const RecordedRequest& r) {
        return r.path == kPreInfo ? jsonReply("0-0", peer.preInfoData(1000000)) : jsonReply("0-0");
    });
    // Requests are refused from here on. The state is process-wide, so the pre-log-in request
    // further down also frees the tests that follow.
    CHTTPBreaker::setNetworkAbnormal();

    struct Row {
        std::string path;
        bool sent;
    };
    // The path is compared as a whole: a query or a trailing slash is enough to have the request
    // refused.
    const Row rows[] = {
        {kKeepAlive, false},
        {kPreInfo + "?x=1", false},
        {"/atelon/v1/framework/users/preinfo/", false},
        {kPreInfo, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        s_peer->clearRequests();
        HttpResponseParam response;
        Base::Error::ClearLastError();
        EXPECT_EQ(send(response, request(1, row.path)), row.sent);
        EXPECT_EQ(s_peer->requestCount(), row.sent ? 1u : 0u);
        if (!row.sent) {
            // A refused request never reaches the peer, so the pair {2, 801} is the caller's only
            // sign of the reason.
            EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(2, 801));
        }
    }
    // A plain send of the allowed path does not end the state; a parsed
    // pre-log-in reply does.
    EXPECT_TRUE(CHTTPBreaker::isNetworkAbnormal());
    protocol::PreInfoData info;
    ASSERT_TRUE(clientframework::CPreInfoComm::Request(info, 0));
    EXPECT_EQ(info.preInfo.sessionID, peer.sessionID);
    EXPECT_FALSE(CHTTPBreaker::isNetworkAbnormal());
    HttpResponseParam response;
    EXPECT_TRUE(send(response, request(1, kKeepAlive)));
}

// Code 12 (the service's {1, 12}, or the library's {64, 12} from a status
// of 12) makes exactly one time request and one resend whose SID carries
// the re-synchronised clock; a second 12 is the result.
TEST_F(HttpRequestTest, CodeTwelveResynchronisesOnceAndResendsOnce)
{
    // The clocks lie an hour apart so that the time inside each SID shows which one was used. The
    // first must be more than 60 seconds behind the service, the second between 0 and 5 seconds
    // ahead of the time the peer gave.
    const std::time_t clientClock = 1700000000;
    const std::time_t serviceClock = clientClock + 3600;
    struct Row {
        const char* name;
        bool viaStatus; // {64, 12} instead of {1, 12}
        bool secondAlsoTwelve;
    };
    const Row rows[] = {
        {"service code, then success", false, false},
        {"library code, then success", true, false},
        {"service code twice", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPeerSession peer;
        openSessionDirectly(peer);
        // Gives the client the wrong time, from which the first SID is built.
        CServerTime::getInstance()->setServerTime(clientClock);
        int keepAlives = 0;
        s_peer->setHandler([&](const RecordedRequest& r) {
            if (r.path == kTime) {
                return jsonReply("0-0", "{\"serverTime\":\"" + Base::TimeUtil::TimeT2StrUTCDatetime(serviceClock) + "\"}");
            }
            ++keepAlives;
            // The first keep-alive always gets a 12. The second gets one only in the last row;
            // otherwise it receives "0-0" and the call succeeds.
            if (keepAlives == 1 || row.secondAlsoTwelve) {
                if (row.viaStatus) {
                    Reply reply;
                    // A status other than success is reported as module 64 with the status as its
                    // code, so this yields {64, 12}.
                    reply.status = 12;
                    reply.body = "x";
                    return reply;
                }
                return jsonReply("1-12");
            }
            return jsonReply("0-0");
        });
        s_peer->clearRequests();
        Base::Error::ClearLastError();
        const bool ok = clientframework::CKeepAliveComm::Request(false);
        const auto seen = s_peer->requests();
        // Keep-alive, time request, keep-alive. A longer list would mean that the second 12 had
        // started another round.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].path, kKeepAlive);
        EXPECT_EQ(seen[1].path, kTime);
        // A SID here would carry the very clock that is being corrected.
        EXPECT_FALSE(seen[1].hasParam("SID"));
        EXPECT_EQ(seen[2].path, kKeepAlive);
        std::time_t first = 0;
        std::time_t second = 0;
        ASSERT_TRUE(peer.openSid(seen[0].param("SID"), first));
        ASSERT_TRUE(peer.openSid(seen[2].param("SID"), second));
        EXPECT_LT(first, serviceClock - 60);
        EXPECT_GE(second, serviceClock);
        EXPECT_LE(second, serviceClock + 5);
        EXPECT_EQ(ok, !row.secondAlsoTwelve);
        if (row.secondAlsoTwelve) {
            EXPECT_EQ(Base::Error::GetLastError(), ErrorCode(1, 12));
        }
        clientframework::CSessionManager::getInstance()->stop();
    }
}

// The time request is itself the remedy for a 12. If its own 12 started the remedy again, the two
// would call each other without end.
TEST_F(HttpRequestTest, TimeRequestAnsweredTwelveStartsNoResync)
{
    s_peer->setHandler([](const RecordedRequest&) { return jsonReply("1-12"); });
    protocol::ServerTime reply;
    EXPECT_FALSE(clientframework::CGetServerTimeComm::Request(reply));
    EXPECT_EQ(s_peer->requestCount(), 1u);
}

// A reset, a half body or a stall each fails with module 64 within the
// exchange's time-out, and the next exchange works.
TEST_F(HttpRequestTest, BrokenRepliesFailWithinTheirTimeOut)
{
    // Short, so that the stalled reply does not hold up the run. The limit checked below comes to
    // 4 * 300 + 2000 = 3200 ms.
    const int timeoutMs = 300;
    const Reply::Fault faults[] = {Reply::kResetMidReply, Reply::kHalfBody, Reply::kStall};
    for (const Reply::Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        // The padding makes the body long enough to be broken off in the middle.
        s_peer->setHandler([fault](const RecordedRequest&) {
            Reply reply = jsonReply("0-0", "{\"padding\":\"" + std::string(4000, 'p') + "\"}");
            reply.fault = fault;
            return reply;
        });
        HttpResponseParam response;
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(send(response, request(1, kKeepAlive), timeoutMs));
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - begin).count();
        EXPECT_EQ(Base::Error::GetLastError().module, 64);
        // {64, 12} would be taken for a wrong clock and lead to a resend, so a transfer fault must
        // not carry that code.
        EXPECT_NE(Base::Error::GetLastError().code, 12);
        EXPECT_TRUE(response.body.empty());
        // Bounded by the time-out (with room for a loaded machine), not hung.
        EXPECT_LT(elapsed, 4 * timeoutMs + 2000);
    }
    // A sound reply again: the failed exchanges must not have left the breaker refusing requests.
    s_peer->setHandler([](const RecordedRequest&) { return jsonReply("0-0"); });
    HttpResponseParam response;
    EXPECT_TRUE(send(response, request(1, kKeepAlive)));
}

} // namespace
