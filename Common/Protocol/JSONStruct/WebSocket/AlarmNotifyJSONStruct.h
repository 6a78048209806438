#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Pushes of an alarm and of an alarm's picture.

namespace protocol {

// The alarm carried by "alarmMessage"; only used nested, so no type name.
struct AlarmContent final : IWebsocketData {
    explicit AlarmContent(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int alarmState = 0;
    int eventType = 0;
    int occurTime = 0; // seconds since 1970-01-01 00:00 UTC
    int receiveTime = 0;
    std::string detail;
    std::string objectGuid;
    int objectType = 0;
    std::string objectName;
    std::string deviceGuid;
    int deviceCategory = 0;
    std::string deviceName;
    std::vector<std::string> imageGuidList;
    int presetNo = 0;
    int ruleID = 0;
    int ruleID2 = 0;
    int tempAlarmType = 0;
    PROTOCOL_KEY_TABLE(AlarmContent)
};

struct AlarmMessageNotifyData final : IWebsocketData {
    explicit AlarmMessageNotifyData(const cJSON* item = nullptr) { Parse(item); }
    AlarmContent alarmContent;
    PROTOCOL_KEY_TABLE(AlarmMessageNotifyData)
    const char* GetTypeName() const override { return "alarmMessage"; }
};

// The picture carried by "alarmImage"; only used nested.
struct ImageInfo final : IWebsocketData {
    explicit ImageInfo(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string alarmGuid; // the "guid" of the alarm the picture belongs to
    std::string url;
    std::string code;
    PROTOCOL_KEY_TABLE(ImageInfo)
};

struct AlarmImageNotifyData final : IWebsocketData {
    explicit AlarmImageNotifyData(const cJSON* item = nullptr) { Parse(item); }
    ImageInfo imageInfo;
    PROTOCOL_KEY_TABLE(AlarmImageNotifyData)
    const char* GetTypeName() const override { return "alarmImage"; }
};

} // namespace protocol
