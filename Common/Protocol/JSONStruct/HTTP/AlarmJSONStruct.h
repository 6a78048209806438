#pragma once

// Alarm registration and callback bodies: the registration and unregistration
// of a component for alarms, the alarm callback record, the time image body
// and the ESS callback body. The picture storage source is in
// PicStorageSource.h.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

struct AlarmRegistered final : IInboundData {
    explicit AlarmRegistered(const cJSON* item = nullptr) { Parse(item); }

    int linkageType = 0;
    int alarmClass = 0;
    bool needImage = false;
    std::string componentId;

    PROTOCOL_KEY_TABLE(AlarmRegistered)
    const char* GetTypeName() const override { return "alarmRegistered"; }
};

struct AlarmUnRegistered final : IInboundData {
    explicit AlarmUnRegistered(const cJSON* item = nullptr) { Parse(item); }

    std::string componentId;

    PROTOCOL_KEY_TABLE(AlarmUnRegistered)
    const char* GetTypeName() const override { return "alarmUnRegistered"; }
};

struct AlarmCallBack final : IInboundData {
    explicit AlarmCallBack(const cJSON* item = nullptr) { Parse(item); }

    int connectType = 0;
    int command = 0;
    std::string deviceGuid;
    std::string alarmInfo;
    int len = 0;

    PROTOCOL_KEY_TABLE(AlarmCallBack)
    const char* GetTypeName() const override { return "alarmCallBack"; }
};

struct TimeImage final : IInboundData {
    explicit TimeImage(const cJSON* item = nullptr) { Parse(item); }

    std::string guid;

    PROTOCOL_KEY_TABLE(TimeImage)
    const char* GetTypeName() const override { return "timeImage"; }
};

// The members stand in the order below; on the wire "fileLen" comes before
// "url".
struct EssCallBack final : IInboundData {
    explicit EssCallBack(const cJSON* item = nullptr) { Parse(item); }

    std::string fileName;
    std::string fileBuf;
    std::string url;
    int fileLen = 0;

    PROTOCOL_KEY_TABLE(EssCallBack)
    const char* GetTypeName() const override { return "essCallBack"; }
};

} // namespace protocol
