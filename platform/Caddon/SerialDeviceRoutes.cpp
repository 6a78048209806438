#include "platform/Caddon/SerialDeviceRoutes.h"

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"

namespace caddon {

namespace {

namespace c = protocol::contract;
namespace e = deviceerror;


// Add mode of a device on a COM port.
constexpr int kAddModeSerial = 2;
// Longest COM port name taken (a device path such as "/dev/ttyUSB0").
constexpr std::size_t kMaxPortName = 256;
// "change" of a hot-plug notice.
constexpr int kPortArrived = 0;
constexpr int kPortRemoved = 1;

HttpReply BadBody(const char* wireName, const std::string& why = std::string())
{
    std::string text = std::string("the ") + wireName + " body is missing or not valid";
    if (!why.empty())
        text += ": " + why;
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, text);
}

// The sixteen written keys, their member and their place in the site's
// parameter record, in the body's order.
struct Field {
    const char* key;
    int protocol::ComDeviceTempParamReq::*request;
    int protocol::ComDeviceTempParam::*reply;
    int index;
    // The client never reads or sets it and sends 0: a 0 keeps the device's
    // value, so a write never clears what nobody saw.
    bool zeroKeeps;
};

#define TEMP_FIELD(key, index, zeroKeeps) \
    Field { #key, &protocol::ComDeviceTempParamReq::key, &protocol::ComDeviceTempParam::key, index, zeroKeeps }
const Field kFields[] = {
    TEMP_FIELD(colorMode, simsite::kColorMode, false),
    TEMP_FIELD(emissivity, simsite::kEmissivity, false),
    TEMP_FIELD(slope, simsite::kSlope, false),
    TEMP_FIELD(tempUnit, simsite::kTempUnit, false),
    TEMP_FIELD(reponseTime, simsite::kResponseTime, false),
    TEMP_FIELD(csignalattenuationratio, simsite::kSignalAttenuationRatio, false),
    TEMP_FIELD(aimingLaserMode, simsite::kAimingLaserMode, true),
    TEMP_FIELD(upperLimitAlarm, simsite::kUpperLimitAlarm, false),
    TEMP_FIELD(lowerLimitAlarm, simsite::kLowerLimitAlarm, false),
    TEMP_FIELD(alarmdeadbandcoefficientsetup, simsite::kAlarmDeadband, true),
    TEMP_FIELD(analogSpanStartTemp1, simsite::kAnalogSpanStart1, false),
    TEMP_FIELD(analogSpanEndTemp1, simsite::kAnalogSpanEnd1, false),
    TEMP_FIELD(analogOutputMode1, simsite::kAnalogOutputMode1, false),
    TEMP_FIELD(analogSpanStartTemp2, simsite::kAnalogSpanStart2, false),
    TEMP_FIELD(analogSpanEndTemp2, simsite::kAnalogSpanEnd2, false),
    TEMP_FIELD(analogOutputMode2, simsite::kAnalogOutputMode2, false),
};
#undef TEMP_FIELD

// The values a written field may take, bounds included; false for a field
// whose numbering the device keeps to itself (any value passes). The
// temperatures lie in the device's measuring range, given in whole degrees.
bool RangeOf(int index, const simsite::TempParams& device, long long& low, long long& high)
{
    switch (index) {
    case simsite::kEmissivity:
        low = 100, high = 1100; // 0.1 to 1.1
        return true;
    case simsite::kSlope:
        low = 850, high = 1150; // 0.85 to 1.15
        return true;
    case simsite::kTempUnit:
        low = 1, high = 3; // Celsius, Fahrenheit, Kelvin
        return true;
    case simsite::kResponseTime:
        low = 1, high = 10000; // milliseconds
        return true;
    case simsite::kSignalAttenuationRatio:
        low = 0, high = 95; // per cent
        return true;
    case simsite::kAnalogOutputMode1:
        low = 1, high = 1; // 4~20mA
        return true;
    case simsite::kAnalogOutputMode2:
        low = 1, high = 4; // 4~20mA, 0~20mA, 0~5V, 0~10V
        return true;
    case simsite::kUpperLimitAlarm:
    case simsite::kLowerLimitAlarm:
    case simsite::kAnalogSpanStart1:
    case simsite::kAnalogSpanEnd1:
    case simsite::kAnalogSpanStart2:
    case simsite::kAnalogSpanEnd2:
        low = 1000LL * device[simsite::kLowerDeviceTemp];
        high = 1000LL * device[simsite::kUpperDeviceTemp];
        return true;
    default:
        return false;
    }
}

std::shared_ptr<protocol::ComDeviceTempParam> ReplyOf(const simsite::TempParams& params)
{
    auto reply = std::make_shared<protocol::ComDeviceTempParam>();
    for (const Field& f : kFields)
        (*reply).*(f.reply) = params[f.index];
    reply->lowerDeviceTemp = params[simsite::kLowerDeviceTemp];
    reply->upperDeviceTemp = params[simsite::kUpperDeviceTemp];
    reply->errorCode = params[simsite::kErrorCode];
    return reply;
}

// Where the measuring parameters of {dev} live: a COM device on its bus, or
// a pyrometer gateway (a network device) that describes them.
struct ParamSource {
    DeviceRow row;
    simsite::Site::DeviceRef gateway; // empty for a COM device
    simsite::TempParams params {};
};

// The stored device of {dev} with measuring parameters, checked: added
// (else 17-4514), seen by the user (else 1-400 for `func` 0, its right
// otherwise: 1-403), a COM device or a gateway with parameters (else 1-400),
// answering now (else 17-4501). `refusal` holds the reply when false.
bool ResolveParams(CDeviceRepository& devices, const CResourceAccess& access, const RouteCall& call, int func,
    ParamSource& source, HttpReply& refusal)
{
    const std::optional<DeviceRow> found = devices.Find(call.params.at(0));
    if (!found) {
        refusal = EnvelopeReply(e::kModule, e::kGone, "unknown device");
        return false;
    }
    const std::vector<std::string> guids = AccessGuidsOf(devices.store(), found->guid);
    const bool allowed = func == 0 ? access.Sees(*call.session, guids) : access.Holds(*call.session, func, guids);
    if (!allowed) {
        refusal = EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
        return false;
    }
    simsite::Site& site = simsite::Site::instance();
    if (found->addMode != kAddModeSerial) {
        const simsite::Site::DeviceRef device = SiteDeviceOf(*found);
        if (!device || !site.gatewayTempParams(*device.device, source.params)) {
            refusal = EnvelopeReply(c::kServiceModule, c::kCodeBadRequest,
                "the device is neither an RS-485 device nor a pyrometer with measuring parameters");
            return false;
        }
        if (!DeviceOnlineNow(*found)) {
            refusal = EnvelopeReply(e::kModule, e::kUnreachable, "the device does not answer");
            return false;
        }
        source.gateway = device;
        source.row = *found;
        return true;
    }
    simsite::SerialDevice device;
    if (!site.serialDevice(found->comPort, found->comDevAddr, StoredSerialLine(), device)) {
        refusal = EnvelopeReply(e::kModule, e::kUnreachable, "the device does not answer");
        return false;
    }
    source.params = device.tempParam;
    source.row = *found;
    return true;
}

} // namespace

CSerialDeviceRoutes::CSerialDeviceRoutes(CDeviceRepository& devices, const CResourceAccess& access)
    : m_devices(devices), m_access(access)
{
}

HttpReply CSerialDeviceRoutes::Search(const RouteCall& call)
{
    protocol::SearchComDeviceReq body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadBody(body.GetTypeName());
    if (body.comPort.empty() || body.comPort.size() > kMaxPortName)
        return BadBody(body.GetTypeName(), "comPort must hold 1 to 256 characters");
    auto data = std::make_shared<protocol::DeviceResultListData>();
    simsite::SerialDevice found;
    // Only a search in the bus's own settings gets an answer.
    simsite::SerialLine line;
    line.baudRate = body.baudRate;
    line.parity = body.parity;
    line.byteSize = body.byteSize;
    line.stopBits = body.stopBits;
    line.decoderType = body.decoderType;
    if (simsite::Site::instance().serialDevice(body.comPort, body.decoderAddr, line, found)) {
        protocol::DeviceResult result;
        result.alias = found.alias;
        // The key of a found device: the added device's GUID once it is
        // added, else a stable name of its place on the bus, so the three
        // searches of one page give one key per device.
        std::optional<DeviceRow> added;
        m_devices.store().Read([&](Ostrel::CSQLite3Conn& db) {
            added = devicestore::FindDeviceBySerial(db, body.comPort, body.decoderAddr);
            return true;
        });
        result.guid = added ? added->guid : body.comPort + "#" + std::to_string(body.decoderAddr);
        result.deviceCategory = static_cast<int>(simsite::Category::RS485);
        result.comSlaveDevAddr = found.decoderAddr;
        result.code = c::kSuccessCode;
        data->deviceResultList.push_back(std::move(result));
    }
    return SuccessReply(data);
}

HttpReply CSerialDeviceRoutes::TempParams(const RouteCall& call)
{
    ParamSource source;
    HttpReply refusal;
    if (!ResolveParams(m_devices, m_access, call, 0, source, refusal))
        return refusal;
    return SuccessReply(ReplyOf(source.params));
}

HttpReply CSerialDeviceRoutes::SetTempParams(const RouteCall& call)
{
    protocol::ComDeviceTempParamReq body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadBody(body.GetTypeName());
    ParamSource source;
    HttpReply refusal;
    if (!ResolveParams(m_devices, m_access, call, c::kFuncDeviceParamCfg, source, refusal))
        return refusal;
    const simsite::TempParams& current = source.params;
    // A device scripted to refuse answers with its error and keeps its values.
    if (current[simsite::kErrorCode] != 0)
        return SuccessReply(ReplyOf(current));
    simsite::TempParams next = current;
    for (const Field& f : kFields) {
        const int value = body.*(f.request);
        // A key left out keeps the device's value, and so does a 0 for the two
        // settings no client shows.
        if (body.parsedKeys.count(f.key) == 0 || (f.zeroKeeps && value == 0))
            continue;
        // Outside the device's range nothing is written; the device's own
        // value is taken back unchanged whatever it is.
        long long low = 0;
        long long high = 0;
        if (value != current[f.index] && RangeOf(f.index, current, low, high) && (value < low || value > high))
            return BadBody(body.GetTypeName(), std::string(f.key) + " lies outside [" + std::to_string(low) + "-" +
                                                   std::to_string(high) + "]");
        next[f.index] = value;
    }
    simsite::Site& site = simsite::Site::instance();
    const bool stored = source.gateway ? site.setGatewayTempParams(*source.gateway.device, next)
                                       : site.setSerialTempParams(source.row.comPort, source.row.comDevAddr, next);
    if (!stored)
        return EnvelopeReply(e::kModule, e::kUnreachable, "the device did not take the parameters");
    return SuccessReply(ReplyOf(next));
}

HttpReply CSerialDeviceRoutes::HotPlug(const RouteCall& call)
{
    protocol::SerialPortHotPlugEventNotify body;
    if (!protocol::TParseJSONStr(body, call.request.body))
        return BadBody(body.GetTypeName());
    if (body.comPort.empty() || body.comPort.size() > kMaxPortName)
        return BadBody(body.GetTypeName(), "comPort must hold 1 to 256 characters");
    if (body.change != kPortArrived && body.change != kPortRemoved)
        return BadBody(body.GetTypeName(), "change must be 0 or 1");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notices[body.comPort] = Notice {body.change == kPortArrived, simsite::Clock::nowMs()};
    }
    // Bodies of these routes are never logged, the port name included.
    LOG(INFO) << "A serial port " << (body.change == kPortArrived ? "came" : "went") << ".";
    return SuccessReply();
}

bool CSerialDeviceRoutes::HotPlugStateForTesting(const std::string& comPort, bool& present) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_notices.find(comPort);
    if (it == m_notices.end())
        return false;
    present = it->second.present;
    return true;
}

} // namespace caddon
