#pragma once

// An alarm log query as the alarm log pages run it. The query runs on the
// service: the first request starts it (or asks for a page of the most recent
// query), and while the reply says it is still running the query is polled
// with the returned "queryGuid" once per poll period. A cancel makes the next
// request carry "isCancel", which ends the query on the service.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"

namespace tirel {

class CAlarmLogQuery final {
public:
    static constexpr int kPageSize = 50;
    static constexpr std::chrono::milliseconds kPollPeriod{1000};

    enum class Outcome { Finished, Cancelled, Failed };

    // Tests pass a short period; the pages use kPollPeriod.
    explicit CAlarmLogQuery(std::chrono::milliseconds pollPeriod = kPollPeriod);

    // The first request of a new search: page 1 of kPageSize, newest first.
    static protocol::AlarmLogCondition NewSearch(const protocol::AlarmQueryCondition& criteria);
    // The first request of a page change; it names no query and asks for a
    // page of the client's most recent one.
    static protocol::AlarmLogCondition PageChange(int pageNo, int pageSize);

    // Sends `first`, then polls until a reply is finished (Finished, `out`
    // holds the page), a request after cancel() was sent (Cancelled) or a
    // request fails (Failed, last error set; `out` holds the last reply).
    // The polls ask for page 0 of size 0, as the result page does, unless
    // `keepPageInPolls` repeats the page of `first`, as the export does.
    Outcome run(protocol::AlarmLogResponseData& out, const protocol::AlarmLogCondition& first,
                bool keepPageInPolls = false);

    // From any thread; wakes a waiting poll at once.
    void cancel();
    bool cancelled() const;

private:
    // Waits one poll period; returns early when cancelled.
    void waitPoll();

    const std::chrono::milliseconds m_pollPeriod;
    mutable std::mutex m_mutex; // guards m_cancelled
    std::condition_variable m_wake;
    bool m_cancelled = false;
};

} // namespace tirel
