#pragma once

// Typed operation-log requests: search (with column filters and paging) and
// the backup of every row of the session's last search.

namespace protocol {
struct LogCodition;
struct LogFilterConditionSupportedData;
} // namespace protocol

namespace tirel {

class CSearchFilterLogsComm final {
public:
    static bool request(protocol::LogFilterConditionSupportedData& out, protocol::LogCodition& cond);
};

class CLogBackupComm final {
public:
    static bool request(protocol::LogFilterConditionSupportedData& out);
};

} // namespace tirel
