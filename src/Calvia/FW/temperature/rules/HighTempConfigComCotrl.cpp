#include "src/Calvia/FW/temperature/rules/HighTempConfigComCotrl.h"

#include <cmath>
#include <iterator>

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

using Reply = protocol::ComDeviceTempParam;
using Request = protocol::ComDeviceTempParamReq;

// The record's fields with their members in the two bodies: those the
// service holds in thousandths, and those it holds as they are. The unit and
// the device range have their own rules.
struct ScaledField {
    float HighTempConfigParam::*record;
    int Reply::*reply;
    int Request::*request;
};
const ScaledField kScaledFields[] = {
    {&HighTempConfigParam::fEmissivity, &Reply::emissivity, &Request::emissivity},
    {&HighTempConfigParam::fTwoColorSlope, &Reply::slope, &Request::slope},
    {&HighTempConfigParam::fUpperLimitAlarm, &Reply::upperLimitAlarm, &Request::upperLimitAlarm},
    {&HighTempConfigParam::fLowerLimitAlarm, &Reply::lowerLimitAlarm, &Request::lowerLimitAlarm},
    {&HighTempConfigParam::fAnalogSpanStartIO1, &Reply::analogSpanStartTemp1, &Request::analogSpanStartTemp1},
    {&HighTempConfigParam::fAnalogSpanEndIO1, &Reply::analogSpanEndTemp1, &Request::analogSpanEndTemp1},
    {&HighTempConfigParam::fAnalogSpanStartIO2, &Reply::analogSpanStartTemp2, &Request::analogSpanStartTemp2},
    {&HighTempConfigParam::fAnalogSpanEndIO2, &Reply::analogSpanEndTemp2, &Request::analogSpanEndTemp2},
};
struct PlainField {
    std::int32_t HighTempConfigParam::*record;
    int Reply::*reply;
    int Request::*request;
};
const PlainField kPlainFields[] = {
    {&HighTempConfigParam::iColorMode, &Reply::colorMode, &Request::colorMode},
    {&HighTempConfigParam::iReponseTime, &Reply::reponseTime, &Request::reponseTime},
    {&HighTempConfigParam::iTwoCsignalAttenuation, &Reply::csignalattenuationratio,
        &Request::csignalattenuationratio},
    {&HighTempConfigParam::iAnalogOutputModeIO1, &Reply::analogOutputMode1, &Request::analogOutputMode1},
    {&HighTempConfigParam::iAnalogOutputModeIO2, &Reply::analogOutputMode2, &Request::analogOutputMode2},
};

} // namespace

CHighTempConfigComCotrl::CHighTempConfigComCotrl(QWidget* parent) : m_pParent(parent) {}

void CHighTempConfigComCotrl::fromReply(const protocol::ComDeviceTempParam& reply, HighTempConfigParam& out)
{
    for (const ScaledField& f : kScaledFields)
        out.*f.record = thousandths(reply.*f.reply);
    for (const PlainField& f : kPlainFields)
        out.*f.record = reply.*f.reply;
    out.iTempUnit = unitFromService(reply.tempUnit);
    // The device range comes in whole degrees.
    out.fUpperDeviceTemp = static_cast<float>(reply.upperDeviceTemp);
    out.fLowerDeviceTemp = static_cast<float>(reply.lowerDeviceTemp);
}

void CHighTempConfigComCotrl::toRequest(const HighTempConfigParam& in, protocol::ComDeviceTempParamReq& req)
{
    for (const ScaledField& f : kScaledFields)
        req.*f.request = toThousandths(in.*f.record);
    for (const PlainField& f : kPlainFields)
        req.*f.request = in.*f.record;
    req.tempUnit = unitToService(in.iTempUnit);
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
