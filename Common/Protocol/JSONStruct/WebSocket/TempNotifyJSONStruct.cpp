/*
 * Connects the JSON keys of the temperature pushes with the members of their structs. The tables
 * run from the smallest part, a temperature feature, through rule and real-time data to the two
 * messages. Each table is built once, on the first call of its Keys method, and then shared by
 * reference.
 */
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(TempFeatureData)

const KeyTable<TempFeatureData>& TempFeatureData::Keys()
{
    using T = TempFeatureData;
    // The temperature and its feature type are separate entries, so a reading is identified by the
    // type beside it and not by its key.
    static const KeyTable<T> keys(
        {
            {"temperature", &T::temperature},
            {"tempFeatureType", &T::tempFeatureType},
            {"capability", &T::capability},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RuleData)

const KeyTable<RuleData>& RuleData::Keys()
{
    using T = RuleData;
    // The keys absTime and absTimeMs are two separate values; neither is computed from the other
    // here.
    static const KeyTable<T> keys(
        {
            {"ruleName", &T::ruleName},
            {"absTime", &T::absTime},
            {"absTimeMs", &T::absTimeMs},
            {"tempFeatureDataList", &T::tempFeatureDataList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RealTimeData)

const KeyTable<RealTimeData>& RealTimeData::Keys()
{
    using T = RealTimeData;
    // Channel and preset stand at this level, once for the whole ruleDataList.
    static const KeyTable<T> keys(
        {
            {"channelNo", &T::channelNo},
            {"presetNo", &T::presetNo},
            {"ruleDataList", &T::ruleDataList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RealTempMessageNotifyData)

const KeyTable<RealTempMessageNotifyData>& RealTempMessageNotifyData::Keys()
{
    using T = RealTempMessageNotifyData;
    // This push names its device with deviceId, not with the guid keys of the device pushes.
    static const KeyTable<T> keys(
        {
            {"deviceId", &T::deviceId},
            {"realTimeData", &T::realTimeData},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HistoricalTempMessageNotifyData)

const KeyTable<HistoricalTempMessageNotifyData>& HistoricalTempMessageNotifyData::Keys()
{
    using T = HistoricalTempMessageNotifyData;
    // The keys equal those of the real-time message, and realTimeData is used for historical
    // values too, so the content alone doesn't show which of the two messages arrived.
    static const KeyTable<T> keys(
        {
            {"deviceId", &T::deviceId},
            {"realTimeData", &T::realTimeData},
        });
    return keys;
}

} // namespace protocol
