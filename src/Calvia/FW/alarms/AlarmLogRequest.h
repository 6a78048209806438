#pragma once

// The one exchange of an alarm log query that the results page and the
// export panel send (the communication layer's alarm log request), and the
// pause between two polls of a query that is not ready yet. Tests may put
// a scripted service in place of the request and shorten the pause.

#include <functional>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"

namespace clientframework {

using AlarmLogRequest
    = std::function<bool(protocol::AlarmLogResponseDataData& reply, const protocol::AlarmLogCondition& condition)>;

// Sends `condition` and fills `reply`; false (with the last error set) when
// the service did not answer it. Any thread.
bool sendAlarmLogRequest(protocol::AlarmLogResponseDataData& reply, const protocol::AlarmLogCondition& condition);
// Milliseconds between two polls (1000).
int alarmLogPollMs();

// An empty function brings the communication layer back; a poll period
// below 0 brings the 1000 ms back.
void setAlarmLogRequestForTesting(AlarmLogRequest request);
void setAlarmLogPollMsForTesting(int milliseconds);

} // namespace clientframework
