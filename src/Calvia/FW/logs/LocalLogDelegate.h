#pragma once

#include <string>

#include "platform/orvo7731/ILogcalLog.h"

namespace clientframework {

// The UI data library's operation-log sink: posts each record to the
// service's log store and names the logged-in user. Holds no state, so its
// operations may run on any thread at once.
class CLocalLogDelegate final : public orvo7731::ILogcalLog {
public:
    // Synchronous (up to the request time-out per phase). A record that
    // cannot be sent is logged and dropped.
    void sendLog(const std::string& record) override;
    // False (both outputs empty) without a logged-in user, without a session
    // key, or when the name cannot be encrypted.
    bool getLogUser(std::string& userGuid, std::string& encryptedUserName) override;
};

} // namespace clientframework
