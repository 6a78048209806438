// The alarm log query: start, polls with the returned query id until the
// service reports it finished, page changes, cancel and failure.

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include "platform/Vextor/AlarmLogQuery.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

using protocol::AlarmLogCondition;
using tirel::CAlarmLogQuery;
using vextortest::ScriptedHttpClient;
using vextortest::VextorSession;

namespace {

// Builds the service's reply for one query id. In these tests the states 0 and -1 keep the polls
// going, while 1 and 2 end the query as finished.
std::string State(const char* guid, int state, int total = 0)
{
    return std::string(R"({"alarmLogResponseData":{"queryGuid":")") + guid + R"(","responseState":)" +
           std::to_string(state) + R"(,"alarmLogResponse":{"total":)" + std::to_string(total) + "}}}";
}

// The condition a request carried.
AlarmLogCondition Sent(const tirel::CommHttpRequest& request)
{
    cJSON* root = cJSON_Parse(request.body.c_str());
    // cJSON_GetObjectItem returns a pointer into root's tree, so the condition is built before the
    // tree is deleted. For a body that is not JSON root is null, which both cJSON calls accept.
    AlarmLogCondition cond(cJSON_GetObjectItem(root, "alarmLogCondition"));
    cJSON_Delete(root);
    return cond;
}

} // namespace

// Three scripted replies make three requests: the search itself and two polls. The search carries
// the criteria and no id, as the service gives the id only in its first answer; the polls carry
// that id.
TEST(AlarmLogQueryTest, NewSearchPollsWithTheQueryIdUntilFinished)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    http.pushData(State("Q1", 0));
    http.pushData(State("Q1", -1));
    http.pushData(State("Q1", 1, 120));

    protocol::AlarmQueryCondition criteria;
    criteria.beginTime = "2026-03-01T00:00:00";
    criteria.objectGuidList = {"E1"};
    // A period of 1 ms keeps the waits between polls short.
    CAlarmLogQuery query(std::chrono::milliseconds(1));
    protocol::AlarmLogResponseData out;
    ASSERT_EQ(query.run(out, CAlarmLogQuery::NewSearch(criteria)), CAlarmLogQuery::Outcome::Finished);
    EXPECT_EQ(out.alarmLogResponse.total, 120);

    const auto sent = http.sent();
    ASSERT_EQ(sent.size(), 3u);
    const AlarmLogCondition first = Sent(sent[0]);
    EXPECT_TRUE(first.isQuery);
    EXPECT_FALSE(first.isCancel);
    EXPECT_EQ(first.queryGuid, "");
    EXPECT_EQ(first.alarmQueryCondition.objectGuidList, criteria.objectGuidList);
    // The test sets no page, so 50 entries, page 1 and newest first are the defaults of a new
    // search.
    EXPECT_EQ(first.alarmLogFilterCondition.pageSize, 50);
    EXPECT_EQ(first.alarmLogFilterCondition.pageNo, 1);
    EXPECT_FALSE(first.alarmLogFilterCondition.pageChangeOnly);
    EXPECT_EQ(first.alarmLogFilterCondition.sortRole, "time");
    EXPECT_TRUE(first.alarmLogFilterCondition.descending);
    // Polls are marked as page changes with page 0 and size 0, yet they repeat the sort order of
    // the search.
    for (std::size_t i = 1; i < sent.size(); ++i) {
        const AlarmLogCondition poll = Sent(sent[i]);
        EXPECT_FALSE(poll.isQuery);
        EXPECT_EQ(poll.queryGuid, "Q1");
        EXPECT_TRUE(poll.alarmLogFilterCondition.pageChangeOnly);
        EXPECT_EQ(poll.alarmLogFilterCondition.pageNo, 0);
        EXPECT_EQ(poll.alarmLogFilterCondition.pageSize, 0);
        EXPECT_EQ(poll.alarmLogFilterCondition.sortRole, "time");
        EXPECT_TRUE(poll.alarmLogFilterCondition.descending);
    }
}

// The same flow as an export, chosen by the third argument of run. Its polls repeat page 3 and
// size 200, where the polls of a new search send zeros.
TEST(AlarmLogQueryTest, ExportPageChangeKeepsItsPageInThePolls)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    http.pushData(State("Q7", 0));
    // State 2 ends the query just as 1 does.
    http.pushData(State("Q7", 2));

    CAlarmLogQuery query(std::chrono::milliseconds(1));
    protocol::AlarmLogResponseData out;
    ASSERT_EQ(query.run(out, CAlarmLogQuery::PageChange(3, 200), true), CAlarmLogQuery::Outcome::Finished);
    const auto sent = http.sent();
    ASSERT_EQ(sent.size(), 2u);
    const AlarmLogCondition change = Sent(sent[0]);
    EXPECT_FALSE(change.isQuery);
    EXPECT_EQ(change.queryGuid, "");
    EXPECT_TRUE(change.alarmLogFilterCondition.pageChangeOnly);
    const AlarmLogCondition poll = Sent(sent[1]);
    EXPECT_EQ(poll.queryGuid, "Q7");
    EXPECT_EQ(poll.alarmLogFilterCondition.pageNo, 3);
    EXPECT_EQ(poll.alarmLogFilterCondition.pageSize, 200);
}

// The poll period is far longer than the test may take: the cancel must wake
// the waiting poll, whose request then carries "isCancel" and ends the query.
TEST(AlarmLogQueryTest, CancelWakesThePollAndTheNextRequestCarriesIt)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    CAlarmLogQuery query(std::chrono::minutes(10));
    // The cancel comes while a request is being sent, when its body is already made. So the first
    // request still says isCancel false, and the cancel has to be remembered for the wait that
    // follows.
    http.onSend = [&] { query.cancel(); };
    http.pushData(State("Q2", 0));
    // Both replies say 0, which would otherwise keep the polls going, so it is the cancel that
    // ends this query.
    http.pushData(State("Q2", 0));

    protocol::AlarmLogResponseData out;
    EXPECT_EQ(query.run(out, CAlarmLogQuery::NewSearch(protocol::AlarmQueryCondition())), CAlarmLogQuery::Outcome::Cancelled);
    const auto sent = http.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(Sent(sent[0]).isCancel);
    EXPECT_TRUE(Sent(sent[1]).isCancel);
    EXPECT_EQ(Sent(sent[1]).queryGuid, "Q2");

    // A query cancelled before it starts sends one cancelling request.
    http.pushData(State("Q3", 0));
    // No new cancel is given here: the one left from the run above must carry over, and even the
    // first request of this run shows it.
    EXPECT_EQ(query.run(out, CAlarmLogQuery::PageChange(2, 50)), CAlarmLogQuery::Outcome::Cancelled);
    EXPECT_TRUE(Sent(http.sent().back()).isCancel);
}

TEST(AlarmLogQueryTest, AFailedRequestEndsTheQueryWithItsError)
{
    ScriptedHttpClient http;
    VextorSession session(&http);
    http.pushData(State("Q4", 0));
    // The code "1-500" in the body is taken apart at the dash and becomes ErrorCode(1, 500).
    http.push({true, R"({"code":"1-500","msg":"","data":{}})", {}});

    CAlarmLogQuery query(std::chrono::milliseconds(1));
    protocol::AlarmLogResponseData out;
    EXPECT_EQ(query.run(out, CAlarmLogQuery::NewSearch(protocol::AlarmQueryCondition())), CAlarmLogQuery::Outcome::Failed);
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(1, 500));
    // Two requests in all: after the failed poll the query neither tries again nor sends a cancel.
    EXPECT_EQ(http.sent().size(), 2u);
}
