#pragma once

// The service's system options through the client's own requests, for tests
// that change one option and keep the others.

#include <memory>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"

namespace acceptance {

// The options as the client's options request reads them.
inline bool readSystemConfig(protocol::SystemResponse& out)
{
    HttpResponseParam reply;
    if (!clientRequest(reply, protocol::routes::kSystemConfigGet))
        return false;
    auto body = std::make_shared<protocol::SystemResponseData>();
    protocol::ReturnData envelope(body);
    if (!envelope.Parse(reply.body))
        return false;
    out = body->systemResponse;
    return true;
}

// The options write that keeps every value as read.
inline protocol::SystemConfigAdd systemConfigWriteOf(const protocol::SystemResponse& r)
{
    protocol::SystemConfigAdd w;
    w.uLogRetentionTime = r.uLogRetentionTime;
    w.isEnableTempSave = r.isEnableTempSave;
    w.uTempDataSaveInterval = r.uTempDataSaveInterval;
    w.uPyrometerTempSaveInterval = r.uPyrometerTempSaveInterval;
    w.uNetworkPerfor = r.uNetworkPerfor;
    w.isEnableAlarmPicSave = r.isEnableAlarmPicSave;
    w.diskName = r.diskName;
    w.uTempUnit = r.uTempUnit;
    w.comPort = r.comPort;
    w.baudRate = r.baudRate;
    w.byteSize = r.byteSize;
    w.stopBits = r.stopBits;
    w.parity = r.parity;
    w.decoderType = r.decoderType;
    w.crcRepalyMode = r.crcRepalyMode;
    return w;
}

inline bool writeSystemConfig(const protocol::SystemConfigAdd& w)
{
    HttpResponseParam reply;
    return clientRequest(reply, protocol::routes::kSystemConfigSet, wrapBody(w));
}

} // namespace acceptance
