#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// The service's system-wide settings: log retention, storage of temperature
// data and alarm pictures, network grade, temperature unit and the serial
// (RS-485) line. Read with one request (SystemResponseData) and written with
// another (SystemConfigAdd).

namespace protocol {

// One disk on which the service can store pictures. Request and reply: one
// key filter; the parse records no keys.
struct ServerDisks final : IInboundData, IReturnData {
    explicit ServerDisks(const cJSON* item = nullptr) { Parse(item); }
    std::string diskName;
    int diskSize = 0; // whole gigabytes
    int diskUsedSize = 0; // whole gigabytes; free = diskSize - diskUsedSize
    PROTOCOL_KEY_TABLE(ServerDisks)
    const char* GetTypeName() const override { return "serverDisks"; }
};

// The fifteen settings sent to the service. Members and parse follow the
// order of SystemResponse; the service expects the first four written in
// another order, so Build has a table of its own.
struct SystemConfigAdd final : IInboundData {
    explicit SystemConfigAdd(const cJSON* item = nullptr) { Parse(item); }
    int uLogRetentionTime = 0; // a code: 0 two years, 1 one year, 2 six months, 3 "MonthsDGxcJdGw", 4 one month
    bool isEnableTempSave = false;
    int uTempDataSaveInterval = 0; // seconds
    int uPyrometerTempSaveInterval = 0; // milliseconds
    int uNetworkPerfor = 0; // 0 best, 1 better, 2 normal
    bool isEnableAlarmPicSave = false;
    std::string diskName; // one of the disks the service offers
    int uTempUnit = 0; // 0 Celsius, 1 Fahrenheit, 2 kelvin
    std::string comPort; // "COM1" .. "COM32", or a device node ("/dev/ttyUSB0")
    int baudRate = 9600;
    int byteSize = 8;
    int stopBits = 1; // as a code: 0 one stop bit, 2 two
    int parity = 0;
    int decoderType = 0; // 0 Modbus-RTU
    int crcRepalyMode = 0;

    void Parse(const cJSON* item) override;
    cJSON* Build() const override;
    const char* GetTypeName() const override { return "systemConfigAdd"; }
    static const ::protocol::KeyTable<SystemConfigAdd>& Keys();
    static const ::protocol::KeyTable<SystemConfigAdd>& BuildKeys();
};

// The settings as the service reports them, with the disks it offers.
// "serverDisksInfo" is not recorded in the keys seen.
struct SystemResponse final : IReturnData {
    explicit SystemResponse(const cJSON* item = nullptr) { Parse(item); }
    int uLogRetentionTime = 0;
    bool isEnableTempSave = false;
    int uTempDataSaveInterval = 0;
    int uPyrometerTempSaveInterval = 0;
    int uNetworkPerfor = 0;
    bool isEnableAlarmPicSave = false;
    std::string diskName;
    std::vector<ServerDisks> serverDisksInfo;
    int uTempUnit = 0;
    std::string comPort;
    int baudRate = 9600;
    int byteSize = 8;
    int stopBits = 1;
    int parity = 0;
    int decoderType = 0;
    int crcRepalyMode = 0;
    PROTOCOL_KEY_TABLE(SystemResponse)
};

struct SystemResponseData final : IReturnData {
    explicit SystemResponseData(const cJSON* item = nullptr) { Parse(item); }
    SystemResponse systemResponse;
    PROTOCOL_KEY_TABLE(SystemResponseData)
};

} // namespace protocol
