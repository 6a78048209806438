#pragma once

// Alarm output bodies: the list of every alarm output of every device, the
// order that switches one output on or off, and the attribute and status
// records of one output.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// One alarm output.
struct AlarmOutputParam final : IReturnData {
    explicit AlarmOutputParam(const cJSON* item = nullptr) { Parse(item); }

    int id = 0;
    std::string guid; // names the output in the control request
    std::string name;
    bool state = false; // true = on
    std::string deviceGuid;
    std::string deviceIp;

    PROTOCOL_KEY_TABLE(AlarmOutputParam)
};

struct AlarmOutputInfo final : IReturnData {
    explicit AlarmOutputInfo(const cJSON* item = nullptr) { Parse(item); }

    std::vector<AlarmOutputParam> alarmOutputParamList;

    PROTOCOL_KEY_TABLE(AlarmOutputInfo)
};

struct AlarmOutputInfoData final : IReturnData {
    explicit AlarmOutputInfoData(const cJSON* item = nullptr) { Parse(item); }

    AlarmOutputInfo alarmOutputInfo;

    PROTOCOL_KEY_TABLE(AlarmOutputInfoData)
};

// The state to set: true switches the output on, false off.
struct AlarmOutputControl final : IInboundData {
    explicit AlarmOutputControl(const cJSON* item = nullptr) { Parse(item); }

    bool enable = false;

    PROTOCOL_KEY_TABLE(AlarmOutputControl)
    const char* GetTypeName() const override { return "alarmOutputControl"; }
    // Refuses a body whose parse did not find "enable".
    bool Validate(std::string& error) const override;
};

struct AlarmOutputAttr final : IReturnData {
    explicit AlarmOutputAttr(const cJSON* item = nullptr) { Parse(item); }

    std::string name;
    int no = 0;
    bool online = false;

    PROTOCOL_KEY_TABLE(AlarmOutputAttr)
};

struct AlarmOutputAttrData final : IReturnData {
    explicit AlarmOutputAttrData(const cJSON* item = nullptr) { Parse(item); }

    AlarmOutputAttr alarmOutputAttr;

    PROTOCOL_KEY_TABLE(AlarmOutputAttrData)
};

struct AlarmOutputStatusRsp final : IReturnData {
    explicit AlarmOutputStatusRsp(const cJSON* item = nullptr) { Parse(item); }

    std::string status;

    PROTOCOL_KEY_TABLE(AlarmOutputStatusRsp)
};

struct AlarmOutputStatusRspData final : IReturnData {
    explicit AlarmOutputStatusRspData(const cJSON* item = nullptr) { Parse(item); }

    AlarmOutputStatusRsp alarmOutputStatusRsp;

    PROTOCOL_KEY_TABLE(AlarmOutputStatusRspData)
};

} // namespace protocol
