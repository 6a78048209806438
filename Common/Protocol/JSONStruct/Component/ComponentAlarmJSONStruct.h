#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Component messages about alarms, device pass-through calls and frame windows. Every body records the keys it finds.

namespace protocol {

// A call handed through to a device. The buffers are Base64 text, carried as received.
struct AlarmEventSDKPassRequestData final : ILPCData {
    AlarmEventSDKPassRequestData() { Parse(nullptr); }
    std::string func;
    std::string deviceGuid;
    int commandType = 0;
    int channelNo = 0;
    std::string inBufferBase64;
    PROTOCOL_KEY_TABLE(AlarmEventSDKPassRequestData)
    const char* GetMethodName() const override { return "alarmEventSDKPass"; }
};

struct AlarmEventSDKPassResponseData final : ILPCData {
    AlarmEventSDKPassResponseData() { Parse(nullptr); }
    std::string outBufferBase64;
    PROTOCOL_KEY_TABLE(AlarmEventSDKPassResponseData)
    const char* GetMethodName() const override { return "alarmEventSDKPass"; }
};

// The pulse number is "pluseNo" here and "pulseNo" in AlarmPictureRequestData, as the hosts spell them.
struct AlarmMessageRequestData final : ILPCData {
    AlarmMessageRequestData() { Parse(nullptr); }
    std::string alarmGuid;
    std::string objectGuid;
    int objectType = 0;
    std::string objectName;
    std::string deviceGuid;
    int deviceCategory = 0;
    std::string deviceName;
    int alarmType = 0;
    int pluseNo = 0;
    int alarmState = 0;
    std::string alarmDetailInfo;
    std::string occurTime;
    std::vector<std::string> cameraGuidList;
    PROTOCOL_KEY_TABLE(AlarmMessageRequestData)
    const char* GetMethodName() const override { return "alarmMessage"; }
};

struct AlarmPictureRequestData final : ILPCData {
    AlarmPictureRequestData() { Parse(nullptr); }
    std::string alarmGuid;
    int pulseNo = 0;
    std::string cameraGuid;
    std::vector<std::string> pictureUrlList;
    PROTOCOL_KEY_TABLE(AlarmPictureRequestData)
    const char* GetMethodName() const override { return "alarmPicture"; }
};

struct FrameWindStatusNotifyRequestData final : ILPCData {
    FrameWindStatusNotifyRequestData() { Parse(nullptr); }
    int behaviour = 0;
    std::string windName;
    int windLevel = 0;
    PROTOCOL_KEY_TABLE(FrameWindStatusNotifyRequestData)
    const char* GetMethodName() const override { return "frameWindStatusNotify"; }
};

} // namespace protocol
