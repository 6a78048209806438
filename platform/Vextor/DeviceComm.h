#pragma once

// Typed device requests: add, delete, COM search, the temperature parameters
// of a serial device, a single device, a change of a device's basics, the
// serial hot-plug notice, the refresh of one or all devices and a channel's
// record.

#include <string>

namespace protocol {
struct ChannelInfoData;
struct ComDeviceTempParam;
struct ComDeviceTempParamReq;
struct DeviceAddReq;
struct DeviceBasicInfo;
struct DeviceList;
struct DeviceQueryCondition;
struct DeviceResponseData;
struct DeviceResultListData;
struct SearchComDeviceReq;
struct SerialPortHotPlugEventNotify;
} // namespace protocol

namespace tirel {

// The "password" of the order is sent encrypted.
class CAddDevice final {
public:
    static bool request(protocol::DeviceResultListData& out, const protocol::DeviceAddReq& req);
};

class CDeleteDevice final {
public:
    static bool request(protocol::DeviceResultListData& out, const protocol::DeviceList& list);
};

class CSearchComDevice final {
public:
    static bool request(protocol::DeviceResultListData& out, const protocol::SearchComDeviceReq& req);
};

class CComDeviceTempParam final {
public:
    static bool request(protocol::ComDeviceTempParam& out, const std::string& deviceId);
};

class CComDeviceSetTempParam final {
public:
    static bool request(protocol::ComDeviceTempParam& out, const protocol::ComDeviceTempParamReq& req,
                        const std::string& deviceId);
};

// The "password" of the reply is decrypted.
class CGetSingleDevicesComm final {
public:
    static bool request(protocol::DeviceResponseData& out, const protocol::DeviceQueryCondition& cond,
                        const std::string& deviceId);
};

// Sends the body under its own filter; a "password" it writes is encrypted.
class CModDevice final {
public:
    static bool request(const protocol::DeviceBasicInfo& body, const std::string& deviceId);
};

class CComPortHotPlugNotify final {
public:
    static bool request(const protocol::SerialPortHotPlugEventNotify& req);
};

// Asks the service to read one device (or every added device) from the
// device again; only the envelope's code counts.
class CRefreshSingleDevice final {
public:
    static bool request(const std::string& deviceId);
};

class CRefreshDevices final {
public:
    static bool request();
};

// `channelId` is a channel number or a channel GUID.
class CGetChannelInfoComm final {
public:
    static bool request(protocol::ChannelInfoData& out, const std::string& deviceId, const std::string& channelId);
};

} // namespace tirel
