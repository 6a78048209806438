#pragma once

// How the device event log search reads one reply of a camera's device into
// result rows, apart from the page that shows them.

#include <string>
#include <vector>

#include "src/Calvia/FW/alarms/EventLogTypeNames.h"
#include "src/Calvia/FW/logs/LogModels.h"

namespace quarrin {
class EventKeldaProtoWraper;
} // namespace quarrin

namespace clientframework {

// The most rows one search gathers, and the most records asked of one reply.
constexpr int kMaxEventLogRows = 10000;
constexpr int kEventLogResultsPerReply = 100;

// One camera to search in the device event logs.
struct EventSearchCondition {
    std::string startTime; // UTC date-time text
    std::string endTime;
    std::string cameraName;
    std::string resourceId;
    int majorType = 0; // 0 all classes, 1 operation, 2 event, 3 other
    int deviceUserId = -1;
    int channelNo = 0;
};

// How one device reply turns into rows; shared by the search and the
// reply reader's fuzz target.
struct EventLogReplyOutcome {
    bool more = false; // ask again from `nextPosition`
    int nextPosition = 0;
    int rowsAdded = 0;
    bool overCap = false; // a row beyond the cap was offered
};

// The meta identifier asked for a log class (0 or an unknown class: the
// prefix alone).
std::string eventLogMetaIdOf(int majorType);

// Reads one reply of a camera asked at `position` into `rows` (at most
// kMaxEventLogRows in all) with the two name tables. A reply that is not
// "true", says "NO MATCHES", carries a numOfMatches outside 0 to the count
// asked, or adds no row ends the camera's search.
EventLogReplyOutcome readEventLogReply(const quarrin::EventKeldaProtoWraper& reply, int position,
    const EventSearchCondition& condition, const EventNameTable& classNames, const EventNameTable& typeNames,
    std::vector<EventLogRecord>& rows);

// The device's UTC time text as local time of the system's time zone
// ("YYYY-MM-DD HH:MM:SS"); an unreadable text is kept as it is.
std::string eventLogLocalTime(const std::string& utcText);

} // namespace clientframework
