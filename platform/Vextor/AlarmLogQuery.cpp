/*
 * Runs an alarm log query as a loop of exchanges: run() sends a copy of the first condition, then
 * turns that copy into the poll request until a finished reply, a failure or a sent cancel ends
 * it. The cancel flag is the only state shared between threads. Nothing resets it, so once
 * cancelled, an object sends isCancel in any later run as well.
 */
#include "platform/Vextor/AlarmLogQuery.h"

#include "platform/Vextor/AlarmComm.h"

namespace tirel {

namespace {

void SetPaging(protocol::AlarmLogFilterCondition& filter, int pageNo, int pageSize)
{
    filter.pageNo = pageNo;
    filter.pageSize = pageSize;
    filter.sortRole = "time";
    filter.descending = true;
}

} // namespace

// Before C++17 this definition is needed because the constructor's default argument copies the
// constant through a reference.
constexpr std::chrono::milliseconds CAlarmLogQuery::kPollPeriod;

CAlarmLogQuery::CAlarmLogQuery(std::chrono::milliseconds pollPeriod) : m_pollPeriod(pollPeriod) {}

protocol::AlarmLogCondition CAlarmLogQuery::NewSearch(const protocol::AlarmQueryCondition& criteria)
{
    protocol::AlarmLogCondition cond;
    cond.isQuery = true;
    cond.alarmQueryCondition = criteria;
    cond.alarmLogFilterCondition.pageChangeOnly = false;
    SetPaging(cond.alarmLogFilterCondition, 1, kPageSize);
    return cond;
}

protocol::AlarmLogCondition CAlarmLogQuery::PageChange(int pageNo, int pageSize)
{
    protocol::AlarmLogCondition cond;
    cond.alarmLogFilterCondition.pageChangeOnly = true;
    SetPaging(cond.alarmLogFilterCondition, pageNo, pageSize);
    return cond;
}

CAlarmLogQuery::Outcome CAlarmLogQuery::run(protocol::AlarmLogResponseData& out,
                                            const protocol::AlarmLogCondition& first, bool keepPageInPolls)
{
    protocol::AlarmLogCondition cond(first);
    for (;;) {
        // Read once per round, before sending: a cancel that arrives during an exchange goes out
        // with the next request, unless that exchange already returns a finished reply.
        if (cancelled())
            cond.isCancel = true;
        protocol::AlarmLogResponseDataData reply;
        if (!CGetAlarmLogs::request(reply, cond)) {
            out = reply.alarmLogResponseData;
            return Outcome::Failed;
        }
        out = reply.alarmLogResponseData;
        // Tests the flag that was sent, not cancelled(), so Cancelled is returned only after a
        // request with isCancel has succeeded.
        if (cond.isCancel)
            return Outcome::Cancelled;
        if (out.responseState > 0)
            return Outcome::Finished;

        waitPoll();
        cond.isQuery = false;
        cond.queryGuid = out.queryGuid;
        // From here on the copy is a poll: it no longer starts a search and names the query by the
        // latest reply's GUID. After a first request for page 1 of 50, the polls ask for 1 and 50
        // again with keepPageInPolls, otherwise for 0 and 0.
        cond.alarmLogFilterCondition.pageChangeOnly = true;
        if (keepPageInPolls)
            SetPaging(cond.alarmLogFilterCondition, first.alarmLogFilterCondition.pageNo,
                      first.alarmLogFilterCondition.pageSize);
        else
            SetPaging(cond.alarmLogFilterCondition, 0, 0);
    }
}

void CAlarmLogQuery::cancel()
{
    {
        // Setting the flag under the mutex keeps a waiter from missing it between its check and
        // its sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_wake.notify_all();
}

bool CAlarmLogQuery::cancelled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

void CAlarmLogQuery::waitPoll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate ends the wait at once if the cancel came first, and ignores spurious wake-ups.
    m_wake.wait_for(lock, m_pollPeriod, [this] { return m_cancelled; });
}

} // namespace tirel
