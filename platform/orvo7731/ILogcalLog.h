#pragma once

// The client's log sink, handed to the UI data library's local log manager:
// the manager composes each record and the sink delivers it to the service.

#include <string>

namespace orvo7731 {

class ILogcalLog {
public:
    virtual ~ILogcalLog() = default;

    // Delivers one record: the text {"log": {...}} of the log route.
    // Called on the thread that wrote the log.
    virtual void sendLog(const std::string& record) = 0;
    // The logged-in user of the records: the user's GUID and the user's
    // name encrypted with the session key (Base64 text). Empty texts before
    // a log-in. False when either is not valid.
    virtual bool getLogUser(std::string& userGuid, std::string& encryptedUserName) = 0;
};

} // namespace orvo7731
