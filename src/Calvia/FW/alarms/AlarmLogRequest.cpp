/*
 * Sends an alarm log query through a replacement function if one is set, otherwise through the
 * communication layer, and holds the poll pause; both settings are shared by the whole process.
 */
#include "src/Calvia/FW/alarms/AlarmLogRequest.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/Vextor/AlarmComm.h"

namespace clientframework {

namespace {

constexpr int kPollMs = 1000;

std::mutex g_mutex; // guards g_request
AlarmLogRequest g_request;
std::atomic<int> g_pollMs { kPollMs };

} // namespace

bool sendAlarmLogRequest(protocol::AlarmLogResponseDataData& reply, const protocol::AlarmLogCondition& condition)
{
    AlarmLogRequest request;
    {
        // Only the copy is made under the lock, so a slow request holds up neither other queries
        // nor a change of the function.
        std::lock_guard<std::mutex> lock(g_mutex);
        request = g_request;
    }
    if (request)
        return request(reply, condition);
    return tirel::CGetAlarmLogs::request(reply, condition);
}

int alarmLogPollMs()
{
    return g_pollMs.load();
}

void setAlarmLogRequestForTesting(AlarmLogRequest request)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_request = std::move(request);
}

void setAlarmLogPollMsForTesting(int milliseconds)
{
    g_pollMs.store(milliseconds < 0 ? kPollMs : milliseconds);
}

} // namespace clientframework
