#pragma once

// Bodies of RS-485 serial devices: the COM-port search, the measuring
// parameters of a serial high-temperature device, and the notice that a
// serial port came or went.

#include <string>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// The order to search one COM port for RS-485 devices. The members stand in
// the order below; the wire order puts "decoderType" before "decoderAddr".
struct SearchComDeviceReq final : IInboundData {
    explicit SearchComDeviceReq(const cJSON* item = nullptr) { Parse(item); }

    std::string comPort;
    int baudRate = 115200;
    int byteSize = 8;
    int stopBits = 1;
    int parity = 0;
    int decoderAddr = 0; // slave address to probe
    int decoderType = 0;
    int crcRepalyMode = 0;

    PROTOCOL_KEY_TABLE(SearchComDeviceReq)
    const char* GetTypeName() const override { return "searchComDeviceReq"; }
};

// The measuring parameters sent to a serial high-temperature device (the
// first sixteen keys of ComDeviceTempParam). Temperatures in thousandths of a
// degree, emissivity and slope in thousandths.
struct ComDeviceTempParamReq final : IInboundData {
    explicit ComDeviceTempParamReq(const cJSON* item = nullptr) { Parse(item); }

    int colorMode = 0;
    int emissivity = 0;
    int slope = 0;
    int tempUnit = 0; // 1 Celsius, 2 Fahrenheit, 3 Kelvin
    int reponseTime = 0;
    int csignalattenuationratio = 0;
    int aimingLaserMode = 0;
    int upperLimitAlarm = 0;
    int lowerLimitAlarm = 0;
    int alarmdeadbandcoefficientsetup = 0;
    int analogSpanStartTemp1 = 0;
    int analogSpanEndTemp1 = 0;
    int analogOutputMode1 = 0;
    int analogSpanStartTemp2 = 0;
    int analogSpanEndTemp2 = 0;
    int analogOutputMode2 = 0;

    PROTOCOL_KEY_TABLE(ComDeviceTempParamReq)
    const char* GetTypeName() const override { return "comDeviceTempParamReq"; }
};

// The measuring parameters as the device reports them, with its measuring
// range (whole degrees) and its answer ("errorCode" 0 = success, a number).
struct ComDeviceTempParam final : IReturnData {
    explicit ComDeviceTempParam(const cJSON* item = nullptr) { Parse(item); }

    int colorMode = 0;
    int emissivity = 0;
    int slope = 0;
    int tempUnit = 0;
    int reponseTime = 0;
    int csignalattenuationratio = 0;
    int aimingLaserMode = 0;
    int upperLimitAlarm = 0;
    int lowerLimitAlarm = 0;
    int alarmdeadbandcoefficientsetup = 0;
    int analogSpanStartTemp1 = 0;
    int analogSpanEndTemp1 = 0;
    int analogOutputMode1 = 0;
    int analogSpanStartTemp2 = 0;
    int analogSpanEndTemp2 = 0;
    int analogOutputMode2 = 0;
    int lowerDeviceTemp = 0;
    int upperDeviceTemp = 0;
    int errorCode = 0;

    PROTOCOL_KEY_TABLE(ComDeviceTempParam)
};

// A serial port came ("change" 0) or went ("change" 1).
struct SerialPortHotPlugEventNotify final : IInboundData {
    explicit SerialPortHotPlugEventNotify(const cJSON* item = nullptr) { Parse(item); }

    std::string comPort;
    int change = 0;

    PROTOCOL_KEY_TABLE(SerialPortHotPlugEventNotify)
    const char* GetTypeName() const override { return "serialPortHotPlugEventNotify"; }
};

} // namespace protocol
