/*
 * Binds each typed temperature request to its route and passes it to detail::SendJSON, which
 * composes the path from the given ids, sends the request structure and fills the caller's output
 * from the reply. Nothing is stored between calls; what the functions share is the base library's
 * last error. A false leaves its cause there, to be read before another request replaces it.
 */
#include "platform/Vextor/TempComm.h"

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

bool CRealTimeTempComm::request(protocol::ReturnData& env, const std::string& id,
                                const protocol::RealTimeDataReq& req, const std::string&)
{
    // A null reply asks for no "data", so an empty reply body counts as a success here, unlike in
    // the history requests below.
    const bool ok = detail::SendJSON(protocol::routes::kRealTimeTemp, {id}, &req, nullptr);
    // The envelope's pair is the layer's last error after a failure.
    env.code = ok ? Base::Error::ErrorCode() : Base::Error::GetLastError();
    env.msg.clear();
    return ok;
}

bool CHistoricalTempComm::request(protocol::HistoricalTempDataData& out, const std::string& target,
                                  const protocol::HistoricalTempDataReq& req, const std::string&)
{
    return detail::SendJSON(protocol::routes::kHistoricalTemp, {target}, &req, &out);
}

bool CHistoricalTempLongTimeComm::request(protocol::HistoricalTempDataLongTime& out, const std::string& target,
                                          const protocol::HistoricalTempDataReq& req, const std::string&)
{
    return detail::SendJSON(protocol::routes::kHistoricalTempStream, {target}, &req, &out);
}

bool CHistoricalTempExportComm::request(protocol::TempDataIsExport& out, const std::string& target,
                                        const protocol::HistoricalTempDataReq& req)
{
    return detail::SendJSON(protocol::routes::kHistoricalTempExport, {target}, &req, &out);
}

bool CHistoricalRulerComm::request(protocol::HistoricalDataData& out)
{
    return detail::SendJSON(protocol::routes::kHistoricalRules, {}, nullptr, &out);
}

} // namespace tirel
