/*
 * Sends the typed device requests through SendJSON, with device and channel ids as route
 * arguments. Passwords are what goes beyond plain forwarding: adding and modifying a device
 * encrypt them in a local copy before sending, and reading a single device decrypts the one in the
 * reply. If either step fails, the call returns false. Calls with a null reply pointer report only
 * success or failure.
 */
#include "platform/Vextor/DeviceComm.h"

#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

namespace routes = protocol::routes;

bool CAddDevice::request(protocol::DeviceResultListData& out, const protocol::DeviceAddReq& req)
{
    // Encryption overwrites the text in place, so it works on a copy; the caller's order keeps its
    // plain password and can be sent again without being encrypted twice.
    protocol::DeviceAddReq sent(req);
    // On failure nothing is sent, so the password never leaves here in the clear.
    if (!detail::EncryptText(sent.password))
        return false;
    return detail::SendJSON(routes::kDeviceAdd, {}, &sent, &out);
}

bool CDeleteDevice::request(protocol::DeviceResultListData& out, const protocol::DeviceList& list)
{
    return detail::SendJSON(routes::kDeviceDelete, {}, &list, &out);
}

bool CSearchComDevice::request(protocol::DeviceResultListData& out, const protocol::SearchComDeviceReq& req)
{
    return detail::SendJSON(routes::kComDeviceSearch, {}, &req, &out);
}

bool CComDeviceTempParam::request(protocol::ComDeviceTempParam& out, const std::string& deviceId)
{
    return detail::SendJSON(routes::kComDeviceTempParamGet, {deviceId}, nullptr, &out);
}

bool CComDeviceSetTempParam::request(protocol::ComDeviceTempParam& out, const protocol::ComDeviceTempParamReq& req,
                                     const std::string& deviceId)
{
    return detail::SendJSON(routes::kComDeviceTempParamSet, {deviceId}, &req, &out);
}

bool CGetSingleDevicesComm::request(protocol::DeviceResponseData& out, const protocol::DeviceQueryCondition& cond,
                                    const std::string& deviceId)
{
    if (!detail::SendJSON(routes::kDeviceGetSingle, {deviceId}, &cond, &out))
        return false;
    // By now `out` is already filled, so false from this step does not mean that `out` is
    // untouched; callers should go by the result, not by the contents.
    return detail::DecryptText(out.deviceResponse.password);
}

bool CModDevice::request(const protocol::DeviceBasicInfo& body, const std::string& deviceId)
{
    // The copy has to carry the body's filter along with its values, because the filter is asked
    // on the copy and the copy is what gets sent.
    protocol::DeviceBasicInfo sent(body);
    // Only a password that the filter lets through travels, and only that one
    // needs the session key.
    if (!sent.IsIgnored("password") && !detail::EncryptText(sent.password))
        return false;
    return detail::SendJSON(routes::kDeviceModify, {deviceId}, &sent, nullptr);
}

bool CComPortHotPlugNotify::request(const protocol::SerialPortHotPlugEventNotify& req)
{
    return detail::SendJSON(routes::kComPortHotPlug, {}, &req, nullptr);
}

bool CRefreshSingleDevice::request(const std::string& deviceId)
{
    return detail::SendJSON(routes::kDeviceRefreshSingle, {deviceId}, nullptr, nullptr);
}

bool CRefreshDevices::request()
{
    return detail::SendJSON(routes::kDeviceRefreshAll, {}, nullptr, nullptr);
}

bool CGetChannelInfoComm::request(protocol::ChannelInfoData& out, const std::string& deviceId,
                                  const std::string& channelId)
{
    // The device id goes before the channel id; both are strings, so the compiler would not notice
    // a swap.
    return detail::SendJSON(routes::kChannelInfo, {deviceId, channelId}, nullptr, &out);
}

} // namespace tirel
