/*
 * Binds the JSON keys of the alarm registration and callback bodies to struct members. The
 * constructors call Parse, and Keys() supplies the pairs of key text and member pointer. Each
 * table is a function-local static, built on the first call and shared from then on, so no
 * initialization order between source files can catch it unbuilt.
 */
#include "Common/Protocol/JSONStruct/HTTP/AlarmJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(AlarmRegistered)

const KeyTable<AlarmRegistered>& AlarmRegistered::Keys()
{
    using T = AlarmRegistered;
    static const KeyTable<T> keys({
        {"linkageType", &T::linkageType},
        {"alarmClass", &T::alarmClass},
        {"needImage", &T::needImage},
        {"componentId", &T::componentId},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmUnRegistered)

const KeyTable<AlarmUnRegistered>& AlarmUnRegistered::Keys()
{
    using T = AlarmUnRegistered;
    static const KeyTable<T> keys({
        {"componentId", &T::componentId},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmCallBack)

const KeyTable<AlarmCallBack>& AlarmCallBack::Keys()
{
    using T = AlarmCallBack;
    static const KeyTable<T> keys({
        {"connectType", &T::connectType},
        {"command", &T::command},
        {"deviceGuid", &T::deviceGuid},
        {"alarmInfo", &T::alarmInfo},
        {"len", &T::len},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(TimeImage)

const KeyTable<TimeImage>& TimeImage::Keys()
{
    using T = TimeImage;
    static const KeyTable<T> keys({
        {"guid", &T::guid},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(EssCallBack)

const KeyTable<EssCallBack>& EssCallBack::Keys()
{
    using T = EssCallBack;
    // fileLen stands ahead of url here, though the struct declares them the other way round.
    // Member pointers keep the two orders independent, and sorting these rows by the struct would
    // lose the wire order.
    static const KeyTable<T> keys({
        {"fileName", &T::fileName},
        {"fileBuf", &T::fileBuf},
        {"fileLen", &T::fileLen},
        {"url", &T::url},
    });
    return keys;
}

} // namespace protocol
