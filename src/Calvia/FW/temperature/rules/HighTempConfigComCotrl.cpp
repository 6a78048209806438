#include "src/Calvia/FW/temperature/rules/HighTempConfigComCotrl.h"

#include <cmath>

#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Vextor/DeviceComm.h"

namespace clientframework {

namespace {

constexpr int kServiceModule = 1;
constexpr int kExchangeFailed = 1;

// The keys of the request that no field of the record holds.
const char* const kKeysNotEdited[] = {"aimingLaserMode", "alarmdeadbandcoefficientsetup"};

float thousandths(int value) { return static_cast<float>(static_cast<double>(value) / 1000.0); }

// A value read and written back unchanged reaches the device unchanged: the
// product is rounded, not cut (0.251F * 1000 is 250.99998).
int toThousandths(float value) { return static_cast<int>(std::lround(static_cast<double>(value) * 1000.0)); }

int unitFromService(int unit)
{
    switch (unit) {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

int unitToService(int unit)
{
    switch (unit) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

} // namespace

CHighTempConfigComCotrl::CHighTempConfigComCotrl(QWidget* parent) : m_pParent(parent) {}

void CHighTempConfigComCotrl::fromReply(const protocol::ComDeviceTempParam& reply, HighTempConfigParam& out)
{
    out.iColorMode = reply.colorMode;
    out.fEmissivity = thousandths(reply.emissivity);
    out.fTwoColorSlope = thousandths(reply.slope);
    out.iTempUnit = unitFromService(reply.tempUnit);
    out.iReponseTime = reply.reponseTime;
    out.iTwoCsignalAttenuation = reply.csignalattenuationratio;
    out.fUpperLimitAlarm = thousandths(reply.upperLimitAlarm);
    out.fLowerLimitAlarm = thousandths(reply.lowerLimitAlarm);
    out.fAnalogSpanStartIO1 = thousandths(reply.analogSpanStartTemp1);
    out.fAnalogSpanEndIO1 = thousandths(reply.analogSpanEndTemp1);
    out.iAnalogOutputModeIO1 = reply.analogOutputMode1;
    out.fAnalogSpanStartIO2 = thousandths(reply.analogSpanStartTemp2);
    out.fAnalogSpanEndIO2 = thousandths(reply.analogSpanEndTemp2);
    out.iAnalogOutputModeIO2 = reply.analogOutputMode2;
    // The device range comes in whole degrees.
    out.fUpperDeviceTemp = static_cast<float>(reply.upperDeviceTemp);
    out.fLowerDeviceTemp = static_cast<float>(reply.lowerDeviceTemp);
}

void CHighTempConfigComCotrl::toRequest(const HighTempConfigParam& in, protocol::ComDeviceTempParamReq& req)
{
    req.colorMode = in.iColorMode;
    req.emissivity = toThousandths(in.fEmissivity);
    req.slope = toThousandths(in.fTwoColorSlope);
    req.tempUnit = unitToService(in.iTempUnit);
    req.reponseTime = in.iReponseTime;
    req.csignalattenuationratio = in.iTwoCsignalAttenuation;
    req.upperLimitAlarm = toThousandths(in.fUpperLimitAlarm);
    req.lowerLimitAlarm = toThousandths(in.fLowerLimitAlarm);
    req.analogSpanStartTemp1 = toThousandths(in.fAnalogSpanStartIO1);
    req.analogSpanEndTemp1 = toThousandths(in.fAnalogSpanEndIO1);
    req.analogOutputMode1 = in.iAnalogOutputModeIO1;
    req.analogSpanStartTemp2 = toThousandths(in.fAnalogSpanStartIO2);
    req.analogSpanEndTemp2 = toThousandths(in.fAnalogSpanEndIO2);
    req.analogOutputMode2 = in.iAnalogOutputModeIO2;
    req.mode = 0; // the list below is left out of the body
    req.items.assign(std::begin(kKeysNotEdited), std::end(kKeysNotEdited));
}

bool CHighTempConfigComCotrl::getTempParam(HighTempConfigParam& out, std::string deviceId)
{
    protocol::ComDeviceTempParam reply;
    if (!tirel::CComDeviceTempParam::request(reply, deviceId)) {
        Base::Error::SetLastError(kServiceModule, kExchangeFailed);
        return false;
    }
    // The record takes the reply also when the device reports an error.
    fromReply(reply, out);
    if (reply.errorCode != 0) {
        Base::Error::SetLastError(kServiceModule, reply.errorCode);
        return false;
    }
    return true;
}

bool CHighTempConfigComCotrl::setTempParam(std::string deviceId, const HighTempConfigParam& in)
{
    protocol::ComDeviceTempParam reply;
    protocol::ComDeviceTempParamReq req;
    toRequest(in, req);
    if (!tirel::CComDeviceSetTempParam::request(reply, req, deviceId)) {
        Base::Error::SetLastError(kServiceModule, kExchangeFailed);
        return false;
    }
    if (reply.errorCode != 0) {
        Base::Error::SetLastError(kServiceModule, reply.errorCode);
        return false;
    }
    return true;
}

} // namespace clientframework
