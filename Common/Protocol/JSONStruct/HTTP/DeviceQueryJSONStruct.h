#pragma once

// Bodies with which the client asks the service for its devices and with which
// the service describes a device: the query condition, the full record of one
// device with its channels and log-in lock state, and the device list.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// Which devices, and how much of each, the service is to return. The client
// sends "queryType" 1 (device list), 2 (one device to edit) or 3 (one device's
// add mode) and leaves the filter lists empty.
struct DeviceQueryCondition final : IInboundData {
    explicit DeviceQueryCondition(const cJSON* item = nullptr) { Parse(item); }

    int queryType = 0;
    std::vector<int> deviceCategoryFilterList;
    std::vector<std::string> deviceFieldFilterList;
    std::vector<std::string> resourceFieldFilterList;

    PROTOCOL_KEY_TABLE(DeviceQueryCondition)
    const char* GetTypeName() const override { return "deviceQueryCondition"; }
};

// One channel of a device.
struct Channel final : IReturnData {
    explicit Channel(const cJSON* item = nullptr) { Parse(item); }

    int type = 0;
    std::string guid;
    std::string name;
    int no = 0;
    bool enable = false;
    bool online = false;
    bool enablePicture = false;

    PROTOCOL_KEY_TABLE(Channel)
};

// The log-in lock state of a device.
struct LoginFailParam final : IReturnData {
    explicit LoginFailParam(const cJSON* item = nullptr) { Parse(item); }

    bool lock = false;
    int retryTimes = 0;
    int lockTime = 0;

    PROTOCOL_KEY_TABLE(LoginFailParam)
};

// The service's record of one device (33 keys).
struct DeviceResponse final : IReturnData {
    explicit DeviceResponse(const cJSON* item = nullptr) { Parse(item); }

    std::string guid;
    std::string alias;
    int deviceCategory = 0;
    int deviceType = 0;
    int deviceClass = 0;
    int addMode = 0; // numbered as DeviceAddReq::addMode
    std::string address;
    int port = 0;
    std::string username;
    std::string password;
    std::string serialNo;
    bool isOnline = false;
    std::string code; // "module-code"
    std::string loginIp;
    int loginPort = 0;
    LoginFailParam loginFailParam;
    int startChanNo = 0;
    int startDChanNo = 0;
    int startTalkDChan = 0;
    int audioChanNum = 0;
    int encodeType = 0;
    std::string softwareVersion;
    int support = 0;
    int support1 = 0;
    int support2 = 0;
    int support4 = 0; // the key after "support2" is "support4"
    int multiStreamProto = 0;
    int encryptLevel = 0;
    int sdkLoginMode = 0;
    std::vector<Channel> channelList;
    int deviceTypeEx = 0;
    std::string comConnParam;
    int realTimeThermalType = 0;

    PROTOCOL_KEY_TABLE(DeviceResponse)
};

struct DeviceResponseListData final : IReturnData {
    explicit DeviceResponseListData(const cJSON* item = nullptr) { Parse(item); }

    std::vector<DeviceResponse> deviceResponseList;

    PROTOCOL_KEY_TABLE(DeviceResponseListData)
};

} // namespace protocol
