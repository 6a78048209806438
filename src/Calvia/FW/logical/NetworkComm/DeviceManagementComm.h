#pragma once

#include "src/Calvia/FW/logical/NetworkComm/RequestBody.h"
#include <string>

namespace protocol {
struct ChannelInfoData;
struct DeviceAddReq;
struct DeviceList;
struct DeviceQueryCondition;
struct DeviceResponseData;
struct DeviceResponseListData;
struct DeviceResultListData;
struct IInboundData;
} // namespace protocol

// The device requests of the device management pages: adding and removing
// through the communication layer with the pages' reporting (operation log
// entries, bottom-right notices), and the requests the client composes
// itself. Each runs synchronously on the calling thread; false means failure
// with the last error set. Device ids and channel numbers are
// percent-encoded into the path, so that no id can change the resource.

namespace clientframework {

class CAddDevice final {
public:
    // One log entry per added device, one notice per refused one; true once
    // the layer gave results, whatever they were. An empty result list is
    // false (with one notice when the layer itself failed).
    static bool request(protocol::DeviceResultListData& out, const protocol::DeviceAddReq& req);
};

class CDeleteDevice final {
public:
    // As CAddDevice; a failure of the whole request is logged, not shown.
    static bool request(protocol::DeviceResultListData& out, const protocol::DeviceList& list);
};

class CRefreshDeviceComm final {
public:
    static bool Request(const std::string& deviceId);
};

class CGetDevicesComm final {
public:
    static bool Request(protocol::DeviceResponseListData& out, const protocol::DeviceQueryCondition& cond);
};

class CGetSingleDeviceComm final {
public:
    static bool Request(protocol::DeviceResponseData& out, const protocol::DeviceQueryCondition& cond,
        const std::string& deviceId);
};

class CChannelInfoComm final {
public:
    static bool Request(protocol::ChannelInfoData& out, const std::string& deviceId, const std::string& channelNo);
};

class CChannelPictureComm final {
public:
    // `renew` takes a new picture, otherwise the stored one is read. `out` is
    // emptied first; a reply cut short fails the request and leaves it empty.
    static bool Request(std::string& out, const std::string& deviceId, const std::string& channelNo, bool renew);
};

} // namespace clientframework
