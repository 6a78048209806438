/*
 * Reads the arming states with a request that has no body, and changes them with one whose reply
 * lists results, so true alone does not describe each device's outcome.
 */
#include "platform/Vextor/GuardComm.h"

#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

bool CGetDeviceGuards::request(protocol::DeviceGuardStateListData& out)
{
    return detail::SendJSON(protocol::routes::kGuardList, {}, nullptr, &out);
}

bool CModifyDeviceGuards::request(protocol::GuardResultListData& out, const protocol::DeviceGuard& body)
{
    return detail::SendJSON(protocol::routes::kGuardModify, {}, &body, &out);
}

} // namespace tirel
