#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Temperature data kept by the service: the real-time request, the history of
// a rule (one entry per rule with four parallel sample lists), the size and
// export replies, and the catalogue of devices, channels and rules for which
// history exists. Every body here records every key it finds, list keys and
// nested keys included.
//
// Units: temperatures are integers in thousandths of a degree Celsius; times
// are whole seconds since 1970-01-01 00:00:00 UTC in 32 bits, with a separate
// millisecond member where the service gives one.

namespace protocol {

// Degrees Celsius of a temperature member.
inline double ThousandthsToDegrees(int thousandths)
{
    return thousandths / 1000.0;
}

// Asks the service to push a camera's temperatures. Three of the wire keys end
// in a blank ("interval ", "temperatureDiff ", "sensorType "): the service
// reads them so, and a key without the blank is not theirs.
struct RealTimeDataReq final : IInboundData {
    explicit RealTimeDataReq(const cJSON* item = nullptr) { Parse(item); }
    std::string mode; // the client sends "timing"
    int interval = 0; // "interval "; the client sends 1
    int temperatureDiff = 0; // "temperatureDiff "; the client sends 1
    std::string sensorType; // "sensorType "; the client sends "TemperatureSensor"
    PROTOCOL_KEY_TABLE(RealTimeDataReq)
    const char* GetTypeName() const override { return "realTimeDataReq"; }
};

// The condition of the history, size and export requests.
//
// FilePath is carried for the export only, in the local 8-bit encoding. The
// service writes the export file at this path, so a sender puts nothing in it
// but a file name inside the service's own export folder: no folder part, no
// "..", no absolute path. The service refuses any other path.
struct HistoricalTempDataReq final : IInboundData {
    explicit HistoricalTempDataReq(const cJSON* item = nullptr) { Parse(item); }
    std::string DataType; // see DataTypeOfKind
    std::string FilePath; // export only (see above)
    std::string CameraName; // export only
    std::string RuleName;
    std::string ExportRuler; // export only: MakeExportRuler
    int presetNo = 0; // the client sends 0
    int beginTime = 0; // seconds since 1970 UTC
    int endTime = 0;
    PROTOCOL_KEY_TABLE(HistoricalTempDataReq)
    const char* GetTypeName() const override { return "HistoricalTempDataReq"; }

    // "DataType" of a search's interval kind: 0 "minTempData", 1 "hourTempData",
    // 2 "dailyTempData", 3 "weeklyTempData", 4 "monthlyTempData",
    // 5 "yearlyTempData", any other kind (6 for raw data) "rawTempData".
    static const char* DataTypeOfKind(int kind);
    // "ExportRuler": the four series of a rule as "1" (chosen) or "0", joined
    // by ";", in the order maximum, minimum, average, single measured value.
    static std::string MakeExportRuler(bool maximum, bool minimum, bool average, bool single);
};

struct Timestamps final : IReturnData {
    explicit Timestamps(const cJSON* item = nullptr) { Parse(item); }
    int timestamp = 0; // seconds since 1970 UTC
    int timestampMs = 0; // milliseconds to add
    PROTOCOL_KEY_TABLE(Timestamps)

    // The sample time in seconds, milliseconds included.
    double Seconds() const { return timestamp + timestampMs / 1000.0; }
};

struct MaxTemps final : IReturnData {
    explicit MaxTemps(const cJSON* item = nullptr) { Parse(item); }
    int maxTemp = 0; // thousandths of a degree Celsius
    PROTOCOL_KEY_TABLE(MaxTemps)
};

struct MinTemps final : IReturnData {
    explicit MinTemps(const cJSON* item = nullptr) { Parse(item); }
    int minTemp = 0;
    PROTOCOL_KEY_TABLE(MinTemps)
};

struct AverageTemp final : IReturnData {
    explicit AverageTemp(const cJSON* item = nullptr) { Parse(item); }
    int avgTemp = 0;
    PROTOCOL_KEY_TABLE(AverageTemp)
};

// The history of one rule: sample i is entry i of each of the four lists.
// The service does not promise lists of "number" entries each.
struct RuleTempData final : IReturnData {
    explicit RuleTempData(const cJSON* item = nullptr) { Parse(item); }
    std::string ruleName;
    int number = 0;
    std::vector<Timestamps> timestampsData;
    std::vector<MaxTemps> maxTempsData;
    std::vector<MinTemps> minTempsData;
    std::vector<AverageTemp> averageTempData; // "Temp", not "Temps"
    PROTOCOL_KEY_TABLE(RuleTempData)

    // How many samples a reader may take: "number", cut to the shortest of
    // the four lists (0 for a negative "number").
    int SampleCount() const;
};

struct HistoricalTempData final : IReturnData {
    explicit HistoricalTempData(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int presetNo = 0;
    int beginTime = 0;
    int endTime = 0;
    std::vector<RuleTempData> ruleTempDataList;
    PROTOCOL_KEY_TABLE(HistoricalTempData)
};

struct HistoricalTempDataData final : IReturnData {
    explicit HistoricalTempDataData(const cJSON* item = nullptr) { Parse(item); }
    HistoricalTempData historicalTempData; // key "HistoricalTempData", with a capital H
    PROTOCOL_KEY_TABLE(HistoricalTempDataData)
};

// How many records a history query would return; 0 means nothing to show.
struct HistoricalTempDataLongTime final : IReturnData {
    explicit HistoricalTempDataLongTime(const cJSON* item = nullptr) { Parse(item); }
    int DataSize = 0;
    PROTOCOL_KEY_TABLE(HistoricalTempDataLongTime)
};

// How many records the service wrote into the export file.
struct TempDataIsExport final : IReturnData {
    explicit TempDataIsExport(const cJSON* item = nullptr) { Parse(item); }
    int DataSize = 0;
    PROTOCOL_KEY_TABLE(TempDataIsExport)
};

struct Ruler final : IReturnData {
    explicit Ruler(const cJSON* item = nullptr) { Parse(item); }
    std::string ruleName;
    PROTOCOL_KEY_TABLE(Ruler)
};

struct DeviceChan final : IReturnData {
    explicit DeviceChan(const cJSON* item = nullptr) { Parse(item); }
    int chanNo = 0;
    std::vector<Ruler> rulerList;
    PROTOCOL_KEY_TABLE(DeviceChan)
};

struct DevData final : IReturnData {
    explicit DevData(const cJSON* item = nullptr) { Parse(item); }
    std::string deviceGuid;
    std::vector<DeviceChan> deviceChanList;
    PROTOCOL_KEY_TABLE(DevData)
};

struct HistoricalData final : IReturnData {
    explicit HistoricalData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<DevData> devDataList;
    PROTOCOL_KEY_TABLE(HistoricalData)
};

// The catalogue of devices, channels and rules for which history exists.
struct HistoricalDataData final : IReturnData {
    explicit HistoricalDataData(const cJSON* item = nullptr) { Parse(item); }
    HistoricalData historicalData; // small h, unlike "HistoricalTempData"
    PROTOCOL_KEY_TABLE(HistoricalDataData)
};

} // namespace protocol
