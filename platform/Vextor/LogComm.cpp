/*
 * Sends the log search with its condition as the body, while the backup sends none and so relies
 * on the session's earlier search; both fill the same reply type.
 */
#include "platform/Vextor/LogComm.h"

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

bool CSearchFilterLogsComm::request(protocol::LogFilterConditionSupportedData& out, protocol::LogCodition& cond)
{
    return detail::SendJSON(protocol::routes::kLogSearch, {}, &cond, &out);
}

bool CLogBackupComm::request(protocol::LogFilterConditionSupportedData& out)
{
    return detail::SendJSON(protocol::routes::kLogBackup, {}, nullptr, &out);
}

} // namespace tirel
