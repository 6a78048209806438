/*
 * Ties the JSON keys of the alarm pushes to the struct members that hold their values. Each struct
 * has a Keys method that builds its table on the first call and hands out the same table
 * afterwards. The two push structs have a one-entry table whose member is itself a struct with a
 * table of its own, so an alarm or a picture sits one level below the push data.
 */
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(AlarmContent)

const KeyTable<AlarmContent>& AlarmContent::Keys()
{
    using T = AlarmContent;
    // The key text is the wire name and the member pointer is the target, so renaming a member
    // must leave the text alone.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"alarmState", &T::alarmState},
        {"eventType", &T::eventType},
        {"occurTime", &T::occurTime},
        {"receiveTime", &T::receiveTime},
        {"detail", &T::detail},
        {"objectGuid", &T::objectGuid},
        {"objectType", &T::objectType},
        {"objectName", &T::objectName},
        {"deviceGuid", &T::deviceGuid},
        {"deviceCategory", &T::deviceCategory},
        {"deviceName", &T::deviceName},
        {"imageGuidList", &T::imageGuidList},
        {"presetNo", &T::presetNo},
        {"ruleID", &T::ruleID},
        {"ruleID2", &T::ruleID2},
        {"tempAlarmType", &T::tempAlarmType},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmMessageNotifyData)

const KeyTable<AlarmMessageNotifyData>& AlarmMessageNotifyData::Keys()
{
    using T = AlarmMessageNotifyData;
    // The alarm's own keys belong in the table of AlarmContent, not here.
    static const KeyTable<T> keys({{"alarmContent", &T::alarmContent}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ImageInfo)

const KeyTable<ImageInfo>& ImageInfo::Keys()
{
    using T = ImageInfo;
    // Both guid keys are needed: one names the picture, the other the alarm.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"alarmGuid", &T::alarmGuid},
        {"url", &T::url},
        {"code", &T::code},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmImageNotifyData)

const KeyTable<AlarmImageNotifyData>& AlarmImageNotifyData::Keys()
{
    using T = AlarmImageNotifyData;
    static const KeyTable<T> keys({{"imageInfo", &T::imageInfo}});
    return keys;
}

} // namespace protocol
