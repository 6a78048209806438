/*
 * Ties the JSON keys of the alarm, pass-through and frame window messages to the members that hold
 * their values. Each type hands out one table through Keys(), built on the first call and shared
 * by all objects of that type; a row pairs the key text with a pointer to a member, so the table
 * itself holds no message data.
 */
#include "Common/Protocol/JSONStruct/Component/ComponentAlarmJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(AlarmEventSDKPassRequestData)

const KeyTable<AlarmEventSDKPassRequestData>& AlarmEventSDKPassRequestData::Keys()
{
    using T = AlarmEventSDKPassRequestData;
    // The key text is what travels, and the member pointer is only the local side: renaming a
    // member must leave the string as it is.
    static const KeyTable<T> keys(
        {
            {"func", &T::func},
            {"deviceGuid", &T::deviceGuid},
            {"commandType", &T::commandType},
            {"channelNo", &T::channelNo},
            {"inBufferBase64", &T::inBufferBase64},
        });
    return keys;
}

// Request and response return the same method name, so the name alone does not tell which of the
// two tables applies.
PROTOCOL_KEY_TABLE_METHODS(AlarmEventSDKPassResponseData)

const KeyTable<AlarmEventSDKPassResponseData>& AlarmEventSDKPassResponseData::Keys()
{
    using T = AlarmEventSDKPassResponseData;
    static const KeyTable<T> keys(
        {
            {"outBufferBase64", &T::outBufferBase64},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmMessageRequestData)

const KeyTable<AlarmMessageRequestData>& AlarmMessageRequestData::Keys()
{
    using T = AlarmMessageRequestData;
    static const KeyTable<T> keys(
        {
            {"alarmGuid", &T::alarmGuid},
            {"objectGuid", &T::objectGuid},
            {"objectType", &T::objectType},
            {"objectName", &T::objectName},
            {"deviceGuid", &T::deviceGuid},
            {"deviceCategory", &T::deviceCategory},
            {"deviceName", &T::deviceName},
            {"alarmType", &T::alarmType},
            {"pluseNo", &T::pluseNo},
            {"alarmState", &T::alarmState},
            {"alarmDetailInfo", &T::alarmDetailInfo},
            {"occurTime", &T::occurTime},
            {"cameraGuidList", &T::cameraGuidList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmPictureRequestData)

const KeyTable<AlarmPictureRequestData>& AlarmPictureRequestData::Keys()
{
    using T = AlarmPictureRequestData;
    // pictureUrlList binds a whole vector of strings to one key, next to scalar members in the
    // same table.
    static const KeyTable<T> keys(
        {
            {"alarmGuid", &T::alarmGuid},
            {"pulseNo", &T::pulseNo},
            {"cameraGuid", &T::cameraGuid},
            {"pictureUrlList", &T::pictureUrlList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(FrameWindStatusNotifyRequestData)

const KeyTable<FrameWindStatusNotifyRequestData>& FrameWindStatusNotifyRequestData::Keys()
{
    using T = FrameWindStatusNotifyRequestData;
    static const KeyTable<T> keys(
        {
            {"behaviour", &T::behaviour},
            {"windName", &T::windName},
            {"windLevel", &T::windLevel},
        });
    // The reference stays valid after the return because the table is static.
    return keys;
}

} // namespace protocol
