/*
 * Maps each typed alarm call to a route and hands it to the shared sender: JSON replies go through
 * SendJSON, pictures through SendRaw. The braces hold the ids that belong to the route, and a null
 * pointer marks a call without a body or without a reply to fill. The functions keep no state and
 * return the sender's result unchanged.
 */
#include "platform/Vextor/AlarmComm.h"

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

namespace routes = protocol::routes;

bool CAlarmoutputComm::requestAllDeviceAlarmoutput(protocol::AlarmOutputInfoData& out)
{
    return detail::SendJSON(routes::kAlarmOutputList, {}, nullptr, &out);
}

bool CAlarmoutputComm::requestControl(const std::string& deviceId, const std::string& outputId,
                                      const protocol::AlarmOutputControl& body)
{
    // Both ids are plain strings, so swapping them would still compile; the device comes first.
    return detail::SendJSON(routes::kAlarmOutputControl, {deviceId, outputId}, &body, nullptr);
}

bool CGetPicFromPicStorage::request(std::string& picture, const protocol::PicStorageSource& source)
{
    return detail::SendRaw(routes::kPicStoragePicture, {}, &source, picture);
}

bool CGetAlarmPicByGUID::request(std::string& picture, const std::string& guid)
{
    return detail::SendRaw(routes::kAlarmPictureByGuid, {guid}, nullptr, picture);
}

bool CGetAlarmLogs::request(protocol::AlarmLogResponseDataData& out, const protocol::AlarmLogCondition& cond)
{
    return detail::SendJSON(routes::kAlarmLogs, {}, &cond, &out);
}

} // namespace tirel
