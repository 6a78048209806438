/*
 * Lists the JSON keys of the temperature bodies and holds three helpers around them. For a
 * HistoricalTempDataReq, DataTypeOfKind turns a number into a data type name and MakeExportRuler
 * writes four choices as text. HistoricalTempData holds a list of RuleTempData, each with parallel
 * lists of times and temperatures; SampleCount gives the length to which these can be read
 * together. A second tree, HistoricalData, leads from devices through channels to rule names.
 */
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"

#include <algorithm>
#include <cstddef>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(RealTimeDataReq)

const KeyTable<RealTimeDataReq>& RealTimeDataReq::Keys()
{
    using T = RealTimeDataReq;
    // The trailing blanks are part of the service's keys.
    static const KeyTable<T> keys({
        { "mode", &T::mode },
        { "interval ", &T::interval },
        { "temperatureDiff ", &T::temperatureDiff },
        { "sensorType ", &T::sensorType },
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalTempDataReq)

const KeyTable<HistoricalTempDataReq>& HistoricalTempDataReq::Keys()
{
    using T = HistoricalTempDataReq;
    static const KeyTable<T> keys({
        { "DataType", &T::DataType },
        { "FilePath", &T::FilePath },
        { "CameraName", &T::CameraName },
        { "RuleName", &T::RuleName },
        { "ExportRuler", &T::ExportRuler },
        { "presetNo", &T::presetNo },
        { "beginTime", &T::beginTime },
        { "endTime", &T::endTime },
    });
    return keys;
}

// Picks one of six names by position, from 0 "minTempData" to 5 "yearlyTempData"; a kind outside
// that range, such as -1 or 6, gives "rawTempData". The result is never null and points to a
// string literal, so callers must not free it.
const char* HistoricalTempDataReq::DataTypeOfKind(int kind)
{
    // A kind is an index into this array, so reordering or inserting entries would change what
    // existing kinds mean.
    static const char* const kTypes[]
        = { "minTempData", "hourTempData", "dailyTempData", "weeklyTempData", "monthlyTempData", "yearlyTempData" };
    constexpr int kCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));
    return (kind >= 0 && kind < kCount) ? kTypes[kind] : "rawTempData";
}

// Joins the flags in argument order: true, false, true, false gives "1;0;1;0". The text keeps four
// places even when nothing is chosen ("0;0;0;0"), since position alone tells the flags apart.
std::string HistoricalTempDataReq::MakeExportRuler(bool maximum, bool minimum, bool average, bool single)
{
    std::string text;
    for (bool chosen : { maximum, minimum, average, single }) {
        // `text` is empty only before the first flag, so a ';' stands between flags and none leads
        // or trails.
        if (!text.empty())
            text += ';';
        text += chosen ? '1' : '0';
    }
    return text;
}

PROTOCOL_KEY_TABLE_METHODS(Timestamps)

const KeyTable<Timestamps>& Timestamps::Keys()
{
    using T = Timestamps;
    static const KeyTable<T> keys({ { "timestamp", &T::timestamp }, { "timestampMs", &T::timestampMs } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(MaxTemps)

const KeyTable<MaxTemps>& MaxTemps::Keys()
{
    using T = MaxTemps;
    static const KeyTable<T> keys({ { "maxTemp", &T::maxTemp } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(MinTemps)

const KeyTable<MinTemps>& MinTemps::Keys()
{
    using T = MinTemps;
    static const KeyTable<T> keys({ { "minTemp", &T::minTemp } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AverageTemp)

const KeyTable<AverageTemp>& AverageTemp::Keys()
{
    using T = AverageTemp;
    static const KeyTable<T> keys({ { "avgTemp", &T::avgTemp } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RuleTempData)

const KeyTable<RuleTempData>& RuleTempData::Keys()
{
    using T = RuleTempData;
    static const KeyTable<T> keys({
        { "ruleName", &T::ruleName },
        { "number", &T::number },
        { "timestampsData", &T::timestampsData },
        { "maxTempsData", &T::maxTempsData },
        { "minTempsData", &T::minTempsData },
        { "averageTempData", &T::averageTempData },
    });
    return keys;
}

// Takes the smallest of `number` and the four list sizes, so an index from 0 up to but not
// including the result is valid in each list. With `number` 5 and lists of 5, 5, 4 and 5 entries
// it gives 4; one empty list gives 0.
int RuleTempData::SampleCount() const
{
    // Has to come before the cast below: a negative number would turn into a huge size_t and no
    // longer limit the result.
    if (number <= 0)
        return 0;
    const std::size_t shortest = std::min({ timestampsData.size(), maxTempsData.size(), minTempsData.size(),
        averageTempData.size(), static_cast<std::size_t>(number) });
    return static_cast<int>(shortest);
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalTempData)

const KeyTable<HistoricalTempData>& HistoricalTempData::Keys()
{
    using T = HistoricalTempData;
    static const KeyTable<T> keys({
        { "guid", &T::guid },
        { "presetNo", &T::presetNo },
        { "beginTime", &T::beginTime },
        { "endTime", &T::endTime },
        { "ruleTempDataList", &T::ruleTempDataList },
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalTempDataData)

const KeyTable<HistoricalTempDataData>& HistoricalTempDataData::Keys()
{
    using T = HistoricalTempDataData;
    // The key starts with a capital H, unlike the member and unlike the key "historicalData"
    // below, so don't derive it from the member's name.
    static const KeyTable<T> keys({ { "HistoricalTempData", &T::historicalTempData } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalTempDataLongTime)

const KeyTable<HistoricalTempDataLongTime>& HistoricalTempDataLongTime::Keys()
{
    using T = HistoricalTempDataLongTime;
    static const KeyTable<T> keys({ { "DataSize", &T::DataSize } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(TempDataIsExport)

const KeyTable<TempDataIsExport>& TempDataIsExport::Keys()
{
    using T = TempDataIsExport;
    static const KeyTable<T> keys({ { "DataSize", &T::DataSize } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Ruler)

const KeyTable<Ruler>& Ruler::Keys()
{
    using T = Ruler;
    static const KeyTable<T> keys({ { "ruleName", &T::ruleName } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceChan)

const KeyTable<DeviceChan>& DeviceChan::Keys()
{
    using T = DeviceChan;
    static const KeyTable<T> keys({ { "chanNo", &T::chanNo }, { "rulerList", &T::rulerList } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DevData)

const KeyTable<DevData>& DevData::Keys()
{
    using T = DevData;
    // A rule is reached through "devDataList", "deviceChanList" and "rulerList"; the device guid
    // and channel number stand on the levels above it, so code that flattens the tree has to carry
    // them along.
    static const KeyTable<T> keys({ { "deviceGuid", &T::deviceGuid }, { "deviceChanList", &T::deviceChanList } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalData)

const KeyTable<HistoricalData>& HistoricalData::Keys()
{
    using T = HistoricalData;
    static const KeyTable<T> keys({ { "devDataList", &T::devDataList } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalDataData)

const KeyTable<HistoricalDataData>& HistoricalDataData::Keys()
{
    using T = HistoricalDataData;
    static const KeyTable<T> keys({ { "historicalData", &T::historicalData } });
    return keys;
}

} // namespace protocol
