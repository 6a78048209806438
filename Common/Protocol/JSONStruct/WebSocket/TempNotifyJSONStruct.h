#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Pushes of measured temperatures, real-time and historical, of one device channel.

namespace protocol {

// One measured value: temperature in thousandths of a degree Celsius; tempFeatureType 0 maximum, 1 minimum, 2 average, 3 point.
struct TempFeatureData final : IWebsocketData {
    explicit TempFeatureData(const cJSON* item = nullptr) { Parse(item); }
    int temperature = 0;
    int tempFeatureType = 0;
    int capability = 0;
    PROTOCOL_KEY_TABLE(TempFeatureData)
};

// One rule: absTime in seconds since 1970-01-01 UTC plus absTimeMs milliseconds.
struct RuleData final : IWebsocketData {
    explicit RuleData(const cJSON* item = nullptr) { Parse(item); }
    std::string ruleName;
    int absTime = 0;
    int absTimeMs = 0;
    std::vector<TempFeatureData> tempFeatureDataList;
    PROTOCOL_KEY_TABLE(RuleData)
};

struct RealTimeData final : IWebsocketData {
    explicit RealTimeData(const cJSON* item = nullptr) { Parse(item); }
    int channelNo = 0;
    int presetNo = 0;
    std::vector<RuleData> ruleDataList;
    PROTOCOL_KEY_TABLE(RealTimeData)
};

struct RealTempMessageNotifyData final : IWebsocketData {
    explicit RealTempMessageNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string deviceId;
    RealTimeData realTimeData;
    PROTOCOL_KEY_TABLE(RealTempMessageNotifyData)
    const char* GetTypeName() const override { return "RealTempMessage"; }
};

struct HistoricalTempMessageNotifyData final : IWebsocketData {
    explicit HistoricalTempMessageNotifyData(const cJSON* item = nullptr) { Parse(item); }
    std::string deviceId;
    RealTimeData realTimeData;
    PROTOCOL_KEY_TABLE(HistoricalTempMessageNotifyData)
    const char* GetTypeName() const override { return "HistoricalTempMessage"; }
};

} // namespace protocol
